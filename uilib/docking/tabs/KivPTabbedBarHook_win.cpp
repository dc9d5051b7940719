// The tab windows' hook into the docking layer.
#include "KivPTabbedBarHook.h"

#include "KivPBaseTabWnd.h"
#include "KivPBaseTabbedBar.h"
#include "KivPDockManager.h"
#include "KivPDockUtils.h"
#include "KivPDockingCBWrapper.h"
#include "KivPMiniFrameWnd.h"

namespace {

CKivPBaseTabbedBar* TabbedBarOf(CKivPBaseTabWnd* pTabWnd) {
    CWnd* pParent = pTabWnd != nullptr ? pTabWnd->GetParent() : nullptr;
    return pParent != nullptr && pParent->IsKindOf(RUNTIME_CLASS(CKivPBaseTabbedBar))
               ? static_cast<CKivPBaseTabbedBar*>(pParent)
               : nullptr;
}

struct PaneSearch {
    HWND hOwner;
    int nID;
    CKivPDockingControlBar* pFound;
};

BOOL CALLBACK FindPaneIn(HWND hWnd, LPARAM lParam) {
    auto* s = reinterpret_cast<PaneSearch*>(lParam);
    if (::GetDlgCtrlID(hWnd) != s->nID) return TRUE;
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (pWnd == nullptr || !pWnd->IsKindOf(RUNTIME_CLASS(CKivPDockingControlBar)) ||
        pWnd->IsKindOf(RUNTIME_CLASS(CKivPBaseTabbedBar)))
        return TRUE;
    s->pFound = static_cast<CKivPDockingControlBar*>(pWnd);
    return FALSE;
}

BOOL CALLBACK FindPaneInMiniFrames(HWND hWnd, LPARAM lParam) {
    auto* s = reinterpret_cast<PaneSearch*>(lParam);
    if (::GetWindow(hWnd, GW_OWNER) != s->hOwner) return TRUE;
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (pWnd == nullptr || !pWnd->IsKindOf(RUNTIME_CLASS(CKivPMiniFrameWnd))) return TRUE;
    ::EnumChildWindows(hWnd, FindPaneIn, lParam);
    return s->pFound == nullptr;
}

// A docking pane with this id among the windows of the frame (docked,
// tabbed elsewhere or auto-hidden) or floating in a mini frame it owns.
CKivPDockingControlBar* FindPane(CWnd* pFrame, int nID) {
    if (pFrame == nullptr || pFrame->GetSafeHwnd() == nullptr) return nullptr;
    PaneSearch search{pFrame->m_hWnd, nID, nullptr};
    ::EnumChildWindows(pFrame->m_hWnd, FindPaneIn, reinterpret_cast<LPARAM>(&search));
    if (search.pFound == nullptr)
        ::EnumThreadWindows(::GetCurrentThreadId(), FindPaneInMiniFrames, reinterpret_cast<LPARAM>(&search));
    return search.pFound;
}

class CKivPTabbedBarHook : public CKivPTabDockHook {
public:
    BOOL IsDockingBar(CWnd* pWnd) override {
        return pWnd != nullptr && pWnd->IsKindOf(RUNTIME_CLASS(CKivPDockingControlBar));
    }
    // A plain window put in a tab that may be torn off goes into a docking
    // wrapper: only a docking bar can float on its own.
    CWnd* CreateWrapper(CWnd* pWnd, LPCTSTR lpszLabel, BOOL bDetachable) override {
        if (!bDetachable || pWnd == nullptr || pWnd->GetSafeHwnd() == nullptr || IsDockingBar(pWnd)) return pWnd;
        // Only the tabs of a tabbed bar (not, say, the MDI tabs' windows).
        CWnd* pParent = pWnd->GetParent();
        CKivPBaseTabbedBar* pTabbedBar =
            pParent != nullptr ? DYNAMIC_DOWNCAST(CKivPBaseTabbedBar, pParent->GetParent()) : nullptr;
        if (pTabbedBar == nullptr) return pWnd;
        CRect rect;
        pWnd->GetWindowRect(rect);
        pParent->ScreenToClient(rect);
        auto* pWrapper = new CKivPDockingCBWrapper;
        const DWORD dwStyle = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | CBRS_ALIGN_TOP |
                              (pWnd->GetStyle() & WS_VISIBLE);
        if (!pWrapper->Create(lpszLabel != nullptr ? lpszLabel : "", pParent, rect, FALSE,
                              static_cast<UINT>(pWnd->GetDlgCtrlID()), dwStyle)) {
            delete pWrapper;  // no window: the plain window stays as it was
            return pWnd;
        }
        pWrapper->m_bAutoDelete = TRUE;
        pWrapper->m_pDockSite = pTabbedBar->GetDockSiteFrame();
        pWrapper->SetWrappedWnd(pWnd);
        pWnd->ShowWindow(SW_SHOWNOACTIVATE);
        return pWrapper;
    }
    CWnd* Unwrap(CWnd* pWnd) override {
        auto* pWrapper = DYNAMIC_DOWNCAST(CKivPDockingCBWrapper, pWnd);
        return pWrapper != nullptr && pWrapper->GetWrappedWnd() != nullptr ? pWrapper->GetWrappedWnd() : pWnd;
    }
    BOOL DetachTab(CKivPBaseTabWnd* pTabWnd, int iTab, int nDockMethod, BOOL bHide) override {
        CKivPBaseTabbedBar* pTabbedBar = TabbedBarOf(pTabWnd);
        CWnd* pWnd = pTabWnd->GetTabWnd(iTab);
        if (pTabbedBar == nullptr || pWnd == nullptr) return FALSE;
        // Only a pane that may float leaves by itself.
        if (pWnd->IsKindOf(RUNTIME_CLASS(CKivPBaseControlBar)) && !static_cast<CKivPBaseControlBar*>(pWnd)->CanFloat())
            return FALSE;
        return pTabbedBar->DetachControlBar(pWnd, iTab, nDockMethod, bHide);
    }
    BOOL AttachRestoredBar(CKivPBaseTabWnd* pTabWnd, int nBarID) override {
        CKivPBaseTabbedBar* pTabbedBar = TabbedBarOf(pTabWnd);
        if (pTabbedBar == nullptr) return FALSE;
        CWnd* pFrame = pTabbedBar->GetDockSiteFrame();
        if (pFrame == nullptr) pFrame = pTabbedBar->GetTopLevelFrame();
        // The frame's dock manager knows its panes wherever they are.
        CKivPDockingControlBar* pBar = nullptr;
        if (CKivPDockManager* pManager = CKivPDockManager::FromFrame(pFrame))
            pBar = DYNAMIC_DOWNCAST(CKivPDockingControlBar, pManager->FindBarByID(static_cast<UINT>(nBarID), TRUE));
        if (pBar == nullptr) pBar = FindPane(pFrame, nBarID);
        if (pBar == nullptr || pBar == pTabbedBar) return FALSE;
        // Out of whatever holds it now.
        if (CKivPBaseTabbedBar* pOther = pBar->GetParentTabbedBar()) {
            if (pOther == pTabbedBar) return TRUE;
            pOther->RemoveControlBar(pBar);
        }
        if (pBar->IsAutoHideMode()) pBar->SetAutoHideMode(FALSE, pBar->GetCurrentAlignment());
        return pBar->AttachToTabWnd(pTabbedBar, KIVP_DM_RECT, FALSE) != nullptr;
    }
    void OnActiveTabChanged(CKivPBaseTabWnd* pTabWnd) override {
        if (CKivPBaseTabbedBar* pTabbedBar = TabbedBarOf(pTabWnd)) pTabbedBar->FollowActiveTab();
    }
};

}  // namespace

void KivPInstallTabbedBarHook() {
    static CKivPTabbedBarHook hook;
    CKivPBaseTabWnd::SetDockHook(&hook);
}
