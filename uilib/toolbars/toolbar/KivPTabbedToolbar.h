// A tool bar whose client area is a tab window: other tool bars are added
// as its pages, so one docked bar shows one of several tool bars at a time.
#pragma once

#include "KivPTabWnd.h"
#include "KivPToolBar.h"

class CKivPTabbedToolbar : public CKivPToolBar {
    DECLARE_SERIAL(CKivPTabbedToolbar)
public:
    CKivPTabbedToolbar();
    ~CKivPTabbedToolbar() override;

    BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP,
                  CRect rcBorders = CRect(1, 1, 1, 1), UINT nID = AFX_IDW_TOOLBAR) override;
    using CKivPToolBar::CreateEx;

    // Makes the bar a page: its text labels the tab, it loses its gripper
    // and becomes the active page.
    virtual BOOL AddTab(CKivPToolBar* pNewBar, BOOL bVisible = TRUE, BOOL bDetachable = FALSE);
    CKivPTabWnd* GetTabWnd() const { return m_pTabWnd; }

    void AdjustLayout() override;
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;

    static const UINT nTabWndId = 101;

protected:
    CKivPTabWnd* m_pTabWnd = nullptr;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()
};
