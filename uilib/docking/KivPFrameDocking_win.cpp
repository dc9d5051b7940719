/*
 * Ties each frame edge to MFC's standard dock bar ID and uses the frame's child windows as the
 * record of which dock bars exist. Creating, hit testing and docking all look bars up through
 * KivPGetDockBar, so an edge has to be enabled before a bar can dock there.
 */
#include "KivPFrameDocking.h"

#include "KivPControlBar.h"
#include "KivPDockBar.h"

namespace {

const DWORD kEdges[] = {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT};

// Takes exactly one edge: a mix such as top and left together matches no case and gives 0, which
// KivPGetDockBar answers with null.
UINT DockBarId(DWORD dwAlignment) {
    switch (dwAlignment) {
        case CBRS_ALIGN_TOP: return AFX_IDW_DOCKBAR_TOP;
        case CBRS_ALIGN_LEFT: return AFX_IDW_DOCKBAR_LEFT;
        case CBRS_ALIGN_RIGHT: return AFX_IDW_DOCKBAR_RIGHT;
        case CBRS_ALIGN_BOTTOM: return AFX_IDW_DOCKBAR_BOTTOM;
        default: return 0;
    }
}

}  // namespace

CKivPDockBar* KivPGetDockBar(CWnd* pFrame, DWORD dwAlignment) {
    const UINT nID = DockBarId(dwAlignment);
    if (pFrame == nullptr || pFrame->m_hWnd == nullptr || nID == 0) return nullptr;
    HWND hWnd = ::GetDlgItem(pFrame->m_hWnd, static_cast<int>(nID));
    // A child with this ID that has no permanent CWnd, or is of another class, also gives null.
    return DYNAMIC_DOWNCAST(CKivPDockBar, CWnd::FromHandlePermanent(hWnd));
}

BOOL KivPEnableFrameDocking(CFrameWnd* pFrame, DWORD dwDockStyle) {
    for (DWORD dwEdge : kEdges) {
        if (!(dwDockStyle & dwEdge) || KivPGetDockBar(pFrame, dwEdge) != nullptr) continue;
        CKivPDockBar* pDockBar = new CKivPDockBar;
        if (!pDockBar->Create(dwEdge, CRect(0, 0, 0, 0), pFrame)) {
            // Dock bars made for earlier edges stay with the frame, and a later call skips them.
            delete pDockBar;
            return FALSE;
        }
    }
    pFrame->RecalcLayout();
    return TRUE;
}

CKivPDockBar* KivPDockBarFromPoint(CWnd* pFrame, CPoint ptScreen, int nSensitivity, DWORD dwEnabled) {
    // The order settles overlaps: near a corner the top bar wins over the left one.
    for (DWORD dwEdge : {CBRS_ALIGN_TOP, CBRS_ALIGN_LEFT, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_RIGHT}) {
        if (!(dwEnabled & dwEdge)) continue;
        CKivPDockBar* pDockBar = KivPGetDockBar(pFrame, dwEdge);
        if (pDockBar == nullptr) continue;
        CRect rect;
        pDockBar->GetWindowRect(rect);
        // Inflating lets an empty dock bar be hit: one of no height at y = 100 with a sensitivity
        // of 10 catches y from 90 to 109.
        rect.InflateRect(nSensitivity, nSensitivity);
        if (rect.PtInRect(ptScreen)) return pDockBar;
    }
    return nullptr;
}

BOOL KivPDockControlBar(CFrameWnd* pFrame, CKivPControlBar* pBar, DWORD dwAlignment, LPCRECT lpRect) {
    CKivPDockBar* pDockBar = KivPGetDockBar(pFrame, dwAlignment);
    if (pDockBar == nullptr || pBar == nullptr) return FALSE;
    CRect rect(0, 0, 0, 0);
    if (lpRect != nullptr) {
        rect = *lpRect;
        pDockBar->ScreenToClient(rect);
    }
    // The dock bar puts a bar docked by rectangle at its recent place.
    pBar->GetRecentDockInfo().m_rectRecentDocked = rect;
    return pBar->DockToBar(pDockBar, lpRect != nullptr ? &rect : nullptr, KIVP_DM_RECT);
}
