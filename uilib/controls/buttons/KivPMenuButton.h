// A button that drops a menu when pressed (below it, or to its right) and
// reports the chosen command: the parent gets WM_COMMAND with the button's
// id and reads m_nMenuResult. A menu closed without a choice sends nothing.
#pragma once

#include "KivPButton.h"

class CKivPMenuButton : public CKivPButton {
    DECLARE_DYNCREATE(CKivPMenuButton)
public:
    CKivPMenuButton();
    ~CKivPMenuButton() override;

    CSize SizeToContent(BOOL bCalcOnly = FALSE) override;
    virtual void OnShowMenu();
    BOOL IsMenuOpen() const { return m_bMenuIsActive; }

    BOOL m_bRightArrow = FALSE;  // the menu opens at the top-right corner
    HMENU m_hMenu = nullptr;     // a pop-up menu; the button does not own it
    int m_nMenuResult = 0;       // the command last chosen, 0 none
    BOOL m_bStayPressed = FALSE;
    BOOL m_bOSMenu = TRUE;  // the system's menu rather than the context-menu manager's

protected:
    void OnDraw(CDC* pDC, const CRect& rect, UINT uiState) override;
    CSize GetArrowSize() const;

    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg UINT OnGetDlgCode();
    DECLARE_MESSAGE_MAP()

protected:
    BOOL m_bMenuIsActive = FALSE;
};
