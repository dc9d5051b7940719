#include "KivPFrameDocking.h"

#include "KivPBarGlobals.h"
#include "KivPControlBar.h"
#include "KivPDockBar.h"
#include "KivPDockManager.h"

namespace {


UINT DockBarId(DWORD dwAlignment) {
    switch (dwAlignment) {
        case CBRS_ALIGN_TOP: return AFX_IDW_DOCKBAR_TOP;
        case CBRS_ALIGN_LEFT: return AFX_IDW_DOCKBAR_LEFT;
        case CBRS_ALIGN_RIGHT: return AFX_IDW_DOCKBAR_RIGHT;
        case CBRS_ALIGN_BOTTOM: return AFX_IDW_DOCKBAR_BOTTOM;
        default: return 0;
    }
}

// The id of the anchor, in the frame's control-bar range so that the
// frame's RecalcLayout asks it for its room.
const UINT kAnchorID = AFX_IDW_CONTROLBAR_LAST - 1;

}  // namespace

// A hidden, empty child of a plain frame that owns the frame's dock manager
// and runs its layout pass when the frame lays out its bars. It stays the
// last of the frame's children, so the frame's other bars (a status bar)
// have taken their room before it is asked.
class CKivPDockLayoutAnchor : public CWnd {
public:
    CKivPDockManager m_manager;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_SIZEPARENT) {
            auto* pLayout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
            HDWP hdwp = pLayout->hDWP;
            const CRect rect = m_manager.RunLayout(pLayout->rect, hdwp, hdwp == nullptr);
            if (hdwp != nullptr) pLayout->hDWP = hdwp;
            pLayout->rect = rect;
            return 0;
        }
        if (message == WM_DESTROY) m_manager.Create(nullptr);
        return CWnd::WindowProc(message, wParam, lParam);
    }
    void PostNcDestroy() override { AfxDeleteWhenUnwound(this); }
};

CKivPDockManager* KivPAttachDockManager(CFrameWnd* pFrame) {
    if (pFrame == nullptr || pFrame->GetSafeHwnd() == nullptr) return nullptr;
    if (CKivPDockManager* pManager = CKivPDockManager::FromFrame(pFrame)) return pManager;
    auto* pAnchor = new CKivPDockLayoutAnchor;
    if (!pAnchor->CreateEx(0, "Static", "", WS_CHILD, CRect(0, 0, 0, 0), pFrame, kAnchorID)) {
        delete pAnchor;
        return nullptr;
    }
    ::SetWindowPos(pAnchor->m_hWnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    pAnchor->m_manager.Create(pFrame);
    pAnchor->m_manager.m_hLayoutAnchor = pAnchor->m_hWnd;
    return &pAnchor->m_manager;
}

CKivPDockBar* KivPGetDockBar(CWnd* pFrame, DWORD dwAlignment) {
    const UINT nID = DockBarId(dwAlignment);
    if (pFrame == nullptr || pFrame->m_hWnd == nullptr || nID == 0) return nullptr;
    if (CKivPDockManager* pManager = CKivPDockManager::FromFrame(pFrame)) {
        CKivPDockBar* pDockBar = pManager->FindDockBar(dwAlignment, TRUE);
        if (pDockBar != nullptr && !KivPIsKindOfName(pDockBar, "CKivPAutoHideDockBar")) return pDockBar;
    }
    HWND hWnd = ::GetDlgItem(pFrame->m_hWnd, static_cast<int>(nID));
    return DYNAMIC_DOWNCAST(CKivPDockBar, CWnd::FromHandlePermanent(hWnd));
}

BOOL KivPEnableFrameDocking(CFrameWnd* pFrame, DWORD dwDockStyle) {
    CKivPDockManager* pManager = KivPAttachDockManager(pFrame);
    if (pManager == nullptr) return FALSE;
    if (!pManager->EnableDocking(dwDockStyle)) return FALSE;
    pFrame->RecalcLayout();
    return TRUE;
}

CKivPDockBar* KivPDockBarFromPoint(CWnd* pFrame, CPoint ptScreen, int nSensitivity, DWORD dwEnabled) {
    for (DWORD dwEdge : {CBRS_ALIGN_TOP, CBRS_ALIGN_LEFT, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_RIGHT}) {
        if (!(dwEnabled & dwEdge)) continue;
        CKivPDockBar* pDockBar = KivPGetDockBar(pFrame, dwEdge);
        if (pDockBar == nullptr) continue;
        CRect rect;
        pDockBar->GetWindowRect(rect);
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
