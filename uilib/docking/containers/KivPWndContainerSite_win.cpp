/*
 * Connects a docking group to a real window and to its frame's dock manager. Coordinates, sliders,
 * batched moves and reparenting are handled on m_pWnd, which is not owned, while questions about
 * the frame go through the link's static function pointers. All sites share those pointers, which
 * start null, so each use tests its pointer and has its own result for the null case.
 */
#include "KivPWndContainerSite.h"

#include "KivPBarGlobals.h"
#include "KivPSlider.h"

bool (*KivPDockManagerLink::pfnHasDockManager)(CWnd*) = nullptr;
KivPContainerBar* (*KivPDockManagerLink::pfnFindDockingBar)(CWnd*, int) = nullptr;
bool (*KivPDockManagerLink::pfnGetOuterEdges)(CWnd*, RECT*) = nullptr;
bool (*KivPDockManagerLink::pfnGetDocumentsArea)(CWnd*, RECT*) = nullptr;
bool (*KivPDockManagerLink::pfnGetDocumentsLeastSize)(CWnd*, SIZE*) = nullptr;
void (*KivPDockManagerLink::pfnRegisterBar)(CWnd*, KivPContainerBar*, bool) = nullptr;
void (*KivPDockManagerLink::pfnRemoveBar)(CWnd*, CWnd*, bool) = nullptr;

KivPRc CKivPWndContainerSite::ScreenToSite(const KivPRc& rcScreen) const {
    CRect rc = KivPToCRect(rcScreen);
    if (m_pWnd && m_pWnd->GetSafeHwnd()) m_pWnd->ScreenToClient(&rc);
    return KivPFromRect(rc);
}

// FALSE makes a slider for a tree, without a manager until SetSliderManager gives it one. Once
// created, it is deleted along with its window, so it is disposed of by DestroySlider.
KivPContainerSlider* CKivPWndContainerSite::CreateSlider(const KivPRc& rcClient, unsigned dwStyle, int nID) {
    auto* pSlider = new CKivPSlider(FALSE, m_pWnd);
    if (!pSlider->Create(WS_VISIBLE | dwStyle, KivPToCRect(rcClient), m_pWnd, static_cast<UINT>(nID))) {
        delete pSlider;
        return nullptr;
    }
    return pSlider;
}

KivPContainerSlider* CKivPWndContainerSite::CreateSavedSlider(const KivPSliderRecord& rec) {
    auto* pSlider = new CKivPSlider(FALSE, m_pWnd);
    if (!pSlider->CreateFromRecord(rec, m_pWnd)) {
        delete pSlider;
        return nullptr;
    }
    return pSlider;
}

KivPDefer CKivPWndContainerSite::BeginDefer(int nWindows) { return ::BeginDeferWindowPos(nWindows); }

void CKivPWndContainerSite::EndDefer(KivPDefer hdwp) {
    if (hdwp) ::EndDeferWindowPos(static_cast<HDWP>(hdwp));
}

bool CKivPWndContainerSite::HasDockManager() const {
    return KivPDockManagerLink::pfnHasDockManager && KivPDockManagerLink::pfnHasDockManager(m_pWnd);
}

KivPContainerBar* CKivPWndContainerSite::FindDockingBar(int nID) const {
    return KivPDockManagerLink::pfnFindDockingBar ? KivPDockManagerLink::pfnFindDockingBar(m_pWnd, nID) : nullptr;
}

KivPRc CKivPWndContainerSite::GetOuterEdges() const {
    CRect rc;
    if (KivPDockManagerLink::pfnGetOuterEdges && KivPDockManagerLink::pfnGetOuterEdges(m_pWnd, &rc))
        return KivPFromRect(rc);
    // Without a dock manager: the whole client area of the group's window.
    if (m_pWnd == nullptr || !m_pWnd->GetSafeHwnd()) return {};
    // A client area of 800 by 600 with its corner at (100, 50) on the screen ends as (100, 50,
    // 900, 650).
    m_pWnd->GetClientRect(&rc);
    m_pWnd->ClientToScreen(&rc);
    return KivPFromRect(rc);
}

KivPRc CKivPWndContainerSite::GetDocumentsArea() const {
    CRect rc;
    if (KivPDockManagerLink::pfnGetDocumentsArea && KivPDockManagerLink::pfnGetDocumentsArea(m_pWnd, &rc))
        return KivPFromRect(rc);
    return {};
}

KivPSz CKivPWndContainerSite::GetDocumentsLeastSize() const {
    SIZE size{};
    if (KivPDockManagerLink::pfnGetDocumentsLeastSize && KivPDockManagerLink::pfnGetDocumentsLeastSize(m_pWnd, &size))
        return {size.cx, size.cy};
    return KivPContainerSite::GetDocumentsLeastSize();
}

void CKivPWndContainerSite::RegisterBar(KivPContainerBar* pBar, bool bAtTail) {
    if (KivPDockManagerLink::pfnRegisterBar) KivPDockManagerLink::pfnRegisterBar(m_pWnd, pBar, bAtTail);
}

void CKivPWndContainerSite::Adopt(CWnd* pChild) {
    if (pChild == nullptr || !pChild->GetSafeHwnd() || m_pWnd == nullptr || !m_pWnd->GetSafeHwnd()) return;
    // The window keeps its place on the screen under its new parent.
    CRect rc;
    // Measured before SetParent, which keeps the coordinates relative to the parent and so can
    // shift the window on the screen. A child at (500, 300), under a parent whose client area
    // starts at (100, 50), is placed at (400, 250).
    pChild->GetWindowRect(&rc);
    pChild->SetParent(m_pWnd);
    m_pWnd->ScreenToClient(&rc);
    pChild->SetWindowPos(nullptr, rc.left, rc.top, rc.Width(), rc.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

// A bar that is not a window casts to null, which Adopt ignores.
void CKivPWndContainerSite::AdoptBar(KivPContainerBar* pBar) { Adopt(dynamic_cast<CWnd*>(pBar)); }

void CKivPWndContainerSite::AdoptSlider(KivPContainerSlider* pSlider) {
    auto* pWnd = dynamic_cast<CKivPSlider*>(pSlider);
    Adopt(pWnd);
    // Later removals are reported to the dock manager with this window, so it must no longer name
    // the one the slider has left.
    if (pWnd) pWnd->m_pDockSiteWnd = m_pWnd;
}

bool CKivPWndContainerSite::IsMiniFrame() const { return KivPIsKindOfName(m_pWnd, "CKivPMiniFrameWnd") != FALSE; }

bool CKivPWndContainerSite::IsMultiMiniFrame() const {
    return KivPIsKindOfName(m_pWnd, "CKivPMultiMiniFrameWnd") != FALSE;
}

bool CKivPWndContainerSite::IsOnCaption(KivPPt pt) const {
    if (m_pWnd == nullptr || !m_pWnd->GetSafeHwnd()) return false;
    // The window's own hit test decides. The screen point travels as two 16-bit halves: an x of
    // -10, on a monitor to the left, is packed as 0xFFF6 and read back signed as -10.
    return m_pWnd->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y)) == HTCAPTION;
}
