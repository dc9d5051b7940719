#include "KivPTabbedToolbar.h"

#include <algorithm>

IMPLEMENT_SERIAL(CKivPTabbedToolbar, CKivPToolBar, VERSIONABLE_SCHEMA | 2)

BEGIN_MESSAGE_MAP(CKivPTabbedToolbar, CKivPToolBar)
ON_WM_CREATE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CKivPTabbedToolbar::CKivPTabbedToolbar() { m_cxLeftBorder = m_cxRightBorder = m_cyTopBorder = m_cyBottomBorder = 0; }

CKivPTabbedToolbar::~CKivPTabbedToolbar() { delete m_pTabWnd; }

BOOL CKivPTabbedToolbar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, CRect rcBorders, UINT nID) {
    // The tool bars' own window class and creation path.
    if (!CKivPToolBar::CreateEx(pParentWnd, dwCtrlStyle, dwStyle, rcBorders, nID)) return FALSE;
    SetBorders(0, 0, 0, 0);
    return TRUE;
}

int CKivPTabbedToolbar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CKivPToolBar::OnCreate(lpCreateStruct) == -1) return -1;
    CRect rect;
    GetClientRect(rect);
    m_pTabWnd = new CKivPTabWnd;
    if (!m_pTabWnd->Create(CKivPTabWnd::STYLE_3D, rect, this, nTabWndId, CKivPBaseTabWnd::LOCATION_TOP, FALSE)) {
        delete m_pTabWnd;
        m_pTabWnd = nullptr;
        return -1;
    }
    // The pages are tool bars: they stay in their tabs and keep their colours.
    m_pTabWnd->EnableTabSwap(FALSE);
    m_pTabWnd->EnableTabRename(FALSE);
    m_pTabWnd->EnableHotTracking(FALSE);
    return 0;
}

void CKivPTabbedToolbar::OnDestroy() {
    CKivPToolBar::OnDestroy();
    delete m_pTabWnd;
    m_pTabWnd = nullptr;
}

BOOL CKivPTabbedToolbar::AddTab(CKivPToolBar* pNewBar, BOOL bVisible, BOOL bDetachable) {
    if (m_pTabWnd == nullptr || pNewBar == nullptr || pNewBar->GetSafeHwnd() == nullptr) return FALSE;
    pNewBar->SetParent(m_pTabWnd);
    pNewBar->SetOwner(GetParentFrame());
    CString strLabel;
    pNewBar->GetWindowText(strLabel);
    pNewBar->SetBarStyle(pNewBar->GetBarStyle() & ~CBRS_GRIPPER);
    m_pTabWnd->AddTab(pNewBar, strLabel, (UINT)-1, bDetachable);
    const int iTab = m_pTabWnd->GetTabsNum() - 1;
    if (m_pTabWnd->GetSafeHwnd() != nullptr) m_pTabWnd->SetActiveTab(iTab);
    m_pTabWnd->ShowTab(iTab, bVisible);
    AdjustLayout();
    return TRUE;
}

LRESULT CKivPTabbedToolbar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    static const UINT uiChangeActiveTab = ::RegisterWindowMessageA("KIVM_ONCHANGE_ACTIVE_TAB");
    // Pages differ in height: the bar follows the active one.
    if (message == uiChangeActiveTab) {
        const LRESULT lResult = CKivPToolBar::WindowProc(message, wParam, lParam);
        AdjustLayout();
        return lResult;
    }
    return CKivPToolBar::WindowProc(message, wParam, lParam);
}

void CKivPTabbedToolbar::AdjustLayout() {
    if (m_pTabWnd == nullptr || m_pTabWnd->GetSafeHwnd() == nullptr) {
        CKivPToolBar::AdjustLayout();
        return;
    }
    m_pTabWnd->RecalcLayout();
    // As wide as the widest page, as high as the tabs, the active page and
    // the tab window's frame.
    int cxPages = 0, cyActive = 0;
    for (int i = 0; i < m_pTabWnd->GetTabsNum(); i++) {
        auto* pBar = DYNAMIC_DOWNCAST(CKivPToolBar, m_pTabWnd->GetTabWndNoWrapper(i));
        if (pBar == nullptr) continue;
        const CSize size = pBar->CalcFixedLayout(FALSE, TRUE);
        cxPages = std::max<int>(cxPages, size.cx);
        if (i == m_pTabWnd->GetActiveTab()) cyActive = size.cy;
    }
    const int nBorder = m_pTabWnd->GetTabBorderSize();
    // The gripper and borders lie outside the client area: the tab window
    // fills the client from its corner, and the bar's size adds them again.
    CRect rectClient;
    GetClientRect(rectClient);
    const int cx = std::max<int>(cxPages + 2 * nBorder + 2, rectClient.Width());
    const int cy = m_pTabWnd->GetTabsHeight() + cyActive + 2 + 2 * nBorder;
    m_pTabWnd->SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
    m_pTabWnd->RecalcLayout();

    const CSize size = CalcFixedLayout(FALSE, IsHorizontal());
    CWnd::SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The dock bar (or else the frame) makes room for the new size.
    AdjustDockingLayout();
}

CSize CKivPTabbedToolbar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
    if (m_pTabWnd == nullptr || m_pTabWnd->GetSafeHwnd() == nullptr)
        return CKivPToolBar::CalcFixedLayout(bStretch, bHorz);
    CRect rectTab;
    m_pTabWnd->GetWindowRect(rectTab);
    // The bar's own insets: its borders and the gripper.
    CRect rectInside(0, 0, 1000, 1000);
    CalcInsideRect(rectInside, bHorz);
    return CSize(rectTab.Width() + 1000 - rectInside.Width(), rectTab.Height() + 1000 - rectInside.Height());
}
