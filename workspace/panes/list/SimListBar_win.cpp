/*
 * Creates the list as the pane's child, keeps it one pixel inside the client area on every resize,
 * and paints a line in the margin left free.
 */
#include "SimListBar.h"

BEGIN_MESSAGE_MAP(CSimListBar, CKivPDockingControlBar)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_PAINT()
END_MESSAGE_MAP()

CSimListBar::CSimListBar() = default;

CSimListBar::~CSimListBar() = default;

int CSimListBar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CKivPDockingControlBar::OnCreate(lpCreateStruct) == -1) return -1;
    const DWORD dwStyle = WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL | LVS_OWNERDRAWFIXED | LVS_ALIGNLEFT;
    if (!m_wndList.Create(dwStyle, CRect(0, 0, 0, 0), this, kListID)) return -1;
    m_wndList.InitColumns();
    return 0;
}

void CSimListBar::OnSize(UINT nType, int cx, int cy) {
    CKivPDockingControlBar::OnSize(nType, cx, cy);
    // A size message can come before the list has a window. A 200 by 100 client area gives a 198
    // by 98 list at (1, 1).
    if (m_wndList.GetSafeHwnd() != nullptr)
        m_wndList.SetWindowPos(nullptr, 1, 1, cx - 2, cy - 2, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CSimListBar::OnPaint() {
    // Constructed before the early return, since it validates the area; otherwise WM_PAINT would
    // keep coming.
    CPaintDC dc(this);
    if (m_wndList.GetSafeHwnd() == nullptr) return;
    CRect rect;
    m_wndList.GetWindowRect(rect);
    ScreenToClient(rect);
    rect.InflateRect(1, 1);
    const COLORREF crShadow = ::GetSysColor(COLOR_BTNSHADOW);
    dc.Draw3dRect(rect, crShadow, crShadow);
}
