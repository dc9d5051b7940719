/*
 * Creates the simulation tree as a child of the docking pane, keeps it one pixel inside the client
 * area and paints a frame in that margin.
 */
#include "WorkSpaceBar2.h"

IMPLEMENT_DYNCREATE(CWorkSpaceBar2, CKivPDockingControlBar)

BEGIN_MESSAGE_MAP(CWorkSpaceBar2, CKivPDockingControlBar)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_PAINT()
END_MESSAGE_MAP()

CWorkSpaceBar2::CWorkSpaceBar2() = default;
CWorkSpaceBar2::~CWorkSpaceBar2() = default;

int CWorkSpaceBar2::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CKivPDockingControlBar::OnCreate(lpCreateStruct) == -1) return -1;
    // Returning -1 makes the creation of the pane fail as well.
    if (!m_wndTree.Create(CSimTreeCtrl::kStyle, CRect(0, 0, 0, 0), this, CSimTreeCtrl::kID)) return -1;
    return 0;
}

// The tree fills the pane but for a one-pixel frame.
void CWorkSpaceBar2::OnSize(UINT nType, int cx, int cy) {
    CKivPDockingControlBar::OnSize(nType, cx, cy);
    // A size message can arrive before the tree exists. A 200 by 300 pane gives a 198 by 298 tree
    // at (1, 1).
    if (m_wndTree.GetSafeHwnd() != nullptr)
        m_wndTree.SetWindowPos(nullptr, 1, 1, cx - 2, cy - 2, SWP_NOACTIVATE | SWP_NOZORDER);
}

void CWorkSpaceBar2::OnPaint() {
    CPaintDC dc(this);
    if (m_wndTree.GetSafeHwnd() == nullptr) return;
    CRect rect;
    m_wndTree.GetWindowRect(rect);
    ScreenToClient(rect);
    rect.InflateRect(1, 1);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    dc.Draw3dRect(rect, shadow, shadow);
}
