// A four-function calculator with memory: a display and 26 keys laid out
// in rows, driven by the mouse or the keyboard. It is created as a child
// control in a rectangle, or inside its pop-up for an edit with a browse
// button, where "=" writes the result into the edit and closes the pop-up.
//
// The keys are tool-bar button objects laid out and drawn by this window
// itself; it stands apart from the pop-up menu bar of the menus, which it
// will join when that bar exists (status-bar prompts, tool-bar
// customisation and serialisation of the bar come with it).
#pragma once

#include "afxwin.h"
#include "afxgdi.h"
#include "afxcoll.h"

#include "KivPCalcEngine.h"
#include "KivPToolbarButton.h"

class CKivPCalculator;
class CKivPCalcEdit;

// One key: its text, digit (-1 for other keys), command and key codes.
class CCalculatorButton : public CKivPToolbarButton {
    DECLARE_SERIAL(CCalculatorButton)
public:
    CCalculatorButton();
    CCalculatorButton(LPCTSTR lpszText, short nDigit, int nCommand, UINT uiKey, UINT uiKey2, BOOL bKeyDown,
                      BOOL bNeedCtrl, BOOL bExtra = FALSE);
    void Serialize(CArchive& ar) override;

    // Whether a key message (key-down or character) with this code, Ctrl
    // held or not, stands for this key.
    BOOL Matches(UINT uiCode, BOOL bKeyDown, BOOL bCtrlHeld) const;

    short m_nDigit = -1;
    int m_nCommand = 0;
    UINT m_uiKey = 0, m_uiKey2 = 0;
    BOOL m_bKeyDown = FALSE;  // a virtual key of WM_KEYDOWN, else a character
    BOOL m_bNeedCtrl = FALSE;
    BOOL m_bExtra = FALSE;
    CKivPCalculator* m_pCalculator = nullptr;
};

// The display: its text and the memory indicator.
class CCalculatorDisplay : public CKivPToolbarButton {
    DECLARE_SERIAL(CCalculatorDisplay)
public:
    CCalculatorDisplay() { m_strText = "0"; }
    void Serialize(CArchive& ar) override;
    BOOL m_bMem = FALSE;
};

class CKivPCalculator : public CWnd {
    DECLARE_DYNCREATE(CKivPCalculator)
public:
    CKivPCalculator();
    CKivPCalculator(double dblValue, UINT uiID, CKivPCalcEdit* pEdit);
    ~CKivPCalculator() override;

    // A child control in a rectangle of a dialog (or any parent); uiID is
    // its id and its command id.
    virtual BOOL CreateControl(CWnd* pParentWnd, const CRect& rect, UINT uiID);
    // The calculator of a pop-up: a child of the pop-up, owned by pOwner.
    BOOL CreatePopupChild(CWnd* pPopup, CWnd* pOwner, const CRect& rect);

    // Extra keys after the standard ones ("&" marks a key's character).
    void SetAdditionalCommands(const CStringList& lstCommands);
    // An extra key's command when no edit owns the calculator.
    virtual void OnUserCommand(UINT /*uiCmd*/) {}

    double GetValue() const { return m_engine.GetValue(); }
    void SetValue(double dblValue);
    CString GetDisplay() const { return CString(m_engine.GetDisplay()); }
    CKivPCalcEngine& GetEngine() { return m_engine; }

    // The size the keys need (text measured in the library's regular font).
    CSize CalcSize();
    // The key at a client point, or -1; and the keys in order (display first).
    int HitTest(CPoint point) const;
    const CObList& GetButtons() const { return m_Buttons; }
    CKivPToolbarButton* GetButton(int i) const;
    // Runs the key of a button index (as a click on it does).
    void PressButton(int i);
    int GetHighlighted() const { return m_iHighlighted; }
    CRect GetDisplayRect() const { return m_rectDisplay; }

protected:
    virtual void Rebuild();
    virtual void PushDigit(short nDigit);
    // The first key (in order) for a key code; NULL when none.
    virtual CCalculatorButton* FindKey(UINT uiCode, BOOL bKeyDown);
    virtual BOOL OnDrawButton(CDC* pDC, CRect rect, CCalculatorButton* pButton, int nState);
    virtual BOOL OnDrawDisplay(CDC* pDC, CRect rect, CCalculatorDisplay* pDisplay);

    void OnKeyCommand(CCalculatorButton* pButton);
    void AdjustLayout();
    void UpdateDisplay();
    void ClosePopup();
    void ResetState();
    BOOL IsPopup() const { return m_pPopupWnd != nullptr; }

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint pos);
    afx_msg UINT OnGetDlgCode();
    DECLARE_MESSAGE_MAP()

protected:
    CKivPCalcEngine m_engine;
    UINT m_uiCmd = 0;
    int m_nVertMargin = 3, m_nHorzMargin = 3;
    CRect m_rectDisplay;
    int m_nRows = 5, m_nColumns = 5;
    CStringList m_lstExtCommands;
    CKivPCalcEdit* m_pEdit = nullptr;
    CWnd* m_pPopupWnd = nullptr;  // the pop-up holding the calculator, NULL for a plain control
    CObList m_Buttons;
    int m_iHighlighted = -1, m_iPressed = -1;
    BOOL m_bTracked = FALSE;
};
