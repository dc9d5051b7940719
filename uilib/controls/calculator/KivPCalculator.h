// A four-function calculator with memory: a display and 26 keys laid out
// in rows, driven by the mouse or the keyboard. It is a pop-up menu bar
// whose buttons are the display and the keys, so it lives where such bars
// live: in its pop-up under an edit with a browse button (where "=" writes
// the result into the edit and closes the pop-up), as a child control in a
// rectangle of a dialog, or in a tool bar. As a bar it shows the status-bar
// prompt of its command for the key under the mouse, gives its keys tool
// tips and keeps off the mouse while tool bars are being customised.
#pragma once

#include "afxwin.h"
#include "afxgdi.h"
#include "afxcoll.h"

#include "KivPCalcEngine.h"
#include "KivPPopupMenuBar.h"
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
    // Placed on a calculator: the key knows it.
    void OnChangeParentWnd(CWnd* pWndParent) override;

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

class CKivPCalculator : public CKivPPopupMenuBar {
    DECLARE_SERIAL(CKivPCalculator)
    friend class CKivPCalculatorPopup;

public:
    CKivPCalculator();
    CKivPCalculator(double dblValue, UINT uiID, CKivPCalcEdit* pEdit);
    ~CKivPCalculator() override;

    // A child control in a rectangle of a dialog (or any parent); uiID is
    // its id and its command id.
    virtual BOOL CreateControl(CWnd* pParentWnd, const CRect& rect, UINT uiID);

    // Extra keys after the standard ones ("&" marks a key's character).
    void SetAdditionalCommands(const CStringList& lstCommands);
    // An extra key's command when no edit owns the calculator.
    virtual void OnUserCommand(UINT /*uiCmd*/) {}

    double GetValue() const { return m_engine.GetValue(); }
    void SetValue(double dblValue);
    CString GetDisplay() const { return CString(m_engine.GetDisplay()); }
    CKivPCalcEngine& GetEngine() { return m_engine; }
    UINT GetCommandID() const { return m_uiCmd; }
    BOOL IsPopup() const { return m_pPopupWnd != nullptr; }

    // The size the keys need (text measured in the library's regular font).
    CSize CalcSize();
    // The key at a client point, or -1 (the display is no key).
    int HitTest(CPoint point) override;
    // The keys in order, the display first.
    const CObList& GetButtons() const { return GetAllButtons(); }
    // Runs the key of a button index (as a click on it does).
    void PressButton(int i);
    int GetHighlighted() const { return m_iHighlighted; }
    // The tip control of the keys (one tool per key while the bar shows tips).
    CToolTipCtrl& GetKeyTips() { return m_wndToolTip; }
    CRect GetDisplayRect() const { return m_rectDisplay; }

    // ---- Bar overrides
    CSize CalcLayout(DWORD, int = -1) override { return CalcSize(); }
    CSize CalcFixedLayout(BOOL, BOOL) override { return CalcSize(); }
    void AdjustLocations() override;
    void AdjustLayout() override;
    BOOL OnSendCommand(const CKivPToolbarButton* pButton) override;
    BOOL DrawButton(CDC* pDC, CKivPToolbarButton* pButton, CKivPButtonImages* pImages, BOOL bHighlighted,
                    BOOL bDrawDisabledImages) override;
    BOOL OnUserToolTip(CKivPToolbarButton* pButton, CString& strText) const override;
    // The keys have no command of their own: the calculator's speaks for
    // every key (the idle prompt when it has none).
    void ShowCommandMessageString(UINT uiCmdId) override;
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}
    BOOL OnKey(UINT) override { return FALSE; }
    BOOL HandlesOwnKeys() const override { return TRUE; }
    void Serialize(CArchive& ar) override;

protected:
    virtual void Rebuild();
    virtual void PushDigit(short nDigit);
    // The first key (in order) for a key code; NULL when none.
    virtual CCalculatorButton* FindKey(UINT uiCode, BOOL bKeyDown);
    virtual BOOL OnDrawButton(CDC* pDC, CRect rect, CCalculatorButton* pButton, int nState);
    virtual BOOL OnDrawDisplay(CDC* pDC, CRect rect, CCalculatorDisplay* pDisplay);

    void OnKeyCommand(CCalculatorButton* pButton);
    void UpdateDisplay();
    void ClosePopup();
    void ResetState();
    void UpdateKeyTips();
    // A tool-bar calculator while tool bars are being customised.
    BOOL IgnoresMouse() const;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

protected:
    CKivPCalcEngine m_engine;
    UINT m_uiCmd = 0;
    int m_nVertMargin = 3, m_nHorzMargin = 3;
    CRect m_rectDisplay;
    int m_nRows = 5, m_nColumns = 5;
    CStringList m_lstExtCommands;
    CKivPCalcEdit* m_pEdit = nullptr;
    CWnd* m_pPopupWnd = nullptr;  // the pop-up holding the calculator, NULL otherwise
};
