// A single-line edit with a small button in its non-client area at the
// right end. In calculator mode the button (or Alt+Down, Alt+Right) drops
// the calculator below the edit, the edit takes only number characters and
// the calculator's "=" writes the result into it. In file mode the button
// opens the open-file dialog, in folder mode the folder browser, and the
// chosen path goes into the edit.
#pragma once

#include "afxwin.h"
#include "afxgdi.h"
#include "afxstdctrl.h"
#include "afxcoll.h"

class CKivPCalculator;
class CKivPCalculatorPopup;

class CKivPCalcEdit : public CEdit {
    DECLARE_DYNAMIC(CKivPCalcEdit)
public:
    enum BrowseMode { BrowseMode_None = 0, BrowseMode_Folder = 1, BrowseMode_Calculator = 2, BrowseMode_File = 3 };

    CKivPCalcEdit();
    ~CKivPCalcEdit() override;

    void EnableCalculatorButton(const CStringList* plstAdditionalCommands = nullptr);
    void EnableFileBrowseButton(LPCTSTR lpszDefExt = nullptr, LPCTSTR lpszFilter = nullptr);
    void EnableFolderBrowseButton();
    // Drawn on the button when there are no glyphs.
    void SetBrowseButtonText(LPCTSTR lpszText);

    virtual void OnBrowse();
    virtual void OnDrawBrowseButton(CDC* pDC, CRect rect, BOOL bIsButtonPressed, BOOL bIsButtonHot);
    virtual void OnChangeLayout();
    // After the button set the text: EN_CHANGE and EN_UPDATE to the owner.
    virtual void OnAfterUpdate();
    virtual BOOL IsValidCalcChar(UINT nChar);
    // An extra calculator key was pressed (nothing happens here).
    virtual void OnCalculatorUserCommand(CKivPCalculator* pCalculator, UINT uiCmd);

    int GetMode() const { return m_nMode; }
    // In window coordinates of the edit.
    CRect GetButtonRect() const { return m_rectBtn; }
    CKivPCalculatorPopup* GetCalculatorPopup() const { return m_pCalcPopup; }
    BOOL IsButtonPressed() const { return m_bIsButtonPressed; }
    BOOL IsButtonHot() const { return m_bIsButtonHighlighted; }

    // The open pop-up, cleared by the pop-up's calculator when it goes.
    CKivPCalculatorPopup* m_pCalcPopup = nullptr;

protected:
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void LoadGlyphs();
    // Screen point to the edit's window coordinates.
    CPoint ToWindow(CPoint ptScreen) const;
    void RedrawFrame();

    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg void OnNcPaint();
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnNcLButtonDblClk(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcMouseMove(UINT nHitTest, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnCancelMode();
    DECLARE_MESSAGE_MAP()

protected:
    CRect m_rectBtn;
    BOOL m_bIsButtonPressed = FALSE;
    BOOL m_bIsButtonHighlighted = FALSE;
    BOOL m_bIsButtonCaptured = FALSE;
    int m_nMode = BrowseMode_None;
    CImageList m_ImageBrowse;
    CSize m_sizeImage;
    CString m_strLabel;
    CString m_strDefFileExt;
    CString m_strFileFilter;
    int m_nBrowseButtonWidth = 20;
    CStringList m_lstCalcAdditionalCommands;
};
