/*
 * Gives the MDI client scroll bars of its own and moves the children when they are used. Update
 * measures the client area together with the visible children and sets or hides each bar to fit;
 * OnScroll turns a bar message into a distance, has MoveChildren shift the windows, then calls
 * Update to measure again. The children's places are the only record of the scrolling, so outside
 * a thumb drag a bar's position is put back to 0. PostUpdate gathers several requests into one
 * posted message.
 */
#include "KivPMDIClientScroller.h"

#include <algorithm>

namespace {

BOOL HasBar(HWND hWnd, int nBar) {
    const LONG_PTR style = ::GetWindowLongPtrA(hWnd, GWL_STYLE);
    return (style & (nBar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL)) != 0;
}

}  // namespace

CRect CKivPMDIClientScroller::ScrollExtent() const {
    HWND hClient = m_pClient->GetSafeHwnd();
    CRect rectExtent;
    ::GetClientRect(hClient, &rectExtent);
    for (HWND hChild = ::GetWindow(hClient, GW_CHILD); hChild != nullptr; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
        const LONG_PTR style = ::GetWindowLongPtrA(hChild, GWL_STYLE);
        if (!(style & WS_VISIBLE)) continue;
        // The empty rectangle tells Update that a child is maximised, and both bars go.
        if (style & WS_MAXIMIZE) return CRect(0, 0, 0, 0);
        CRect rectChild;
        ::GetWindowRect(hChild, &rectChild);
        ::MapWindowPoints(nullptr, hClient, reinterpret_cast<LPPOINT>(&rectChild), 2);
        // In a client 800 wide, a child at -50 to 300 makes the extent -50 to 800.
        rectExtent.UnionRect(rectExtent, rectChild);
    }
    return rectExtent;
}

BOOL CKivPMDIClientScroller::SetBar(int nBar, int nLow, int nHigh, int nPage) {
    HWND hClient = m_pClient->GetSafeHwnd();
    const BOOL bHad = HasBar(hClient, nBar);
    // That extent is 850 against a page of 800, so a bar is needed; an equal extent needs none.
    const BOOL bNeed = nPage > 0 && nHigh - nLow > nPage;
    if (!bNeed) {
        if (bHad) ::ShowScrollBar(hClient, nBar, FALSE);
        return bHad;
    }
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = nLow;
    // The system counts both ends of the range, so -50 to 800 is set as -50 to 799.
    si.nMax = nHigh - 1;
    si.nPage = static_cast<UINT>(nPage);
    si.nPos = 0;
    ::SetScrollInfo(hClient, nBar, &si, TRUE);
    if (!HasBar(hClient, nBar)) ::ShowScrollBar(hClient, nBar, TRUE);
    return !bHad;
}

void CKivPMDIClientScroller::Update() {
    HWND hClient = m_pClient->GetSafeHwnd();
    // A dragged thumb is read against the range set before the drag, so nothing is measured until
    // the drag ends.
    if (hClient == nullptr || m_bUpdating || IsTracking()) return;
    m_bUpdating = TRUE;
    // A bar that comes or goes changes the room for the other one: a few
    // rounds settle both.
    for (int nRound = 0; nRound < 3; nRound++) {
        CRect rectClient;
        ::GetClientRect(hClient, &rectClient);
        const CRect rectExtent = ScrollExtent();
        const BOOL bMaximised = rectExtent.IsRectEmpty();
        BOOL bChanged = SetBar(SB_HORZ, rectExtent.left, rectExtent.right, bMaximised ? 0 : rectClient.Width());
        // The height was read before the horizontal bar came or went; a change there calls for
        // another round.
        bChanged |= SetBar(SB_VERT, rectExtent.top, rectExtent.bottom, bMaximised ? 0 : rectClient.Height());
        if (!bChanged) break;
    }
    m_bUpdating = FALSE;
}

void CKivPMDIClientScroller::PostUpdate() {
    if (m_bPosted || m_bUpdating || m_pClient->GetSafeHwnd() == nullptr) return;
    // A failed post leaves the flag FALSE, so a later call can try again.
    m_bPosted = m_pClient->PostMessage(KIVP_WM_UPDATE_MDI_SCROLL);
}

void CKivPMDIClientScroller::OnUpdatePosted() {
    m_bPosted = FALSE;
    Update();
}

void CKivPMDIClientScroller::MoveChildren(int dx, int dy) {
    if (dx == 0 && dy == 0) return;
    HWND hClient = m_pClient->GetSafeHwnd();
    int nChildren = 0;
    for (HWND h = ::GetWindow(hClient, GW_CHILD); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT)) nChildren++;
    HDWP hdwp = ::BeginDeferWindowPos(nChildren);
    // Hidden children move too and keep their place relative to the others.
    for (HWND hChild = ::GetWindow(hClient, GW_CHILD); hChild != nullptr; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
        CRect rectChild;
        ::GetWindowRect(hChild, &rectChild);
        ::MapWindowPoints(nullptr, hClient, reinterpret_cast<LPPOINT>(&rectChild), 2);
        const UINT uFlags = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
        if (hdwp != nullptr)
            hdwp = ::DeferWindowPos(hdwp, hChild, nullptr, rectChild.left + dx, rectChild.top + dy, 0, 0, uFlags);
        else ::SetWindowPos(hChild, nullptr, rectChild.left + dx, rectChild.top + dy, 0, 0, uFlags);
    }
    if (hdwp != nullptr) ::EndDeferWindowPos(hdwp);
    ::RedrawWindow(hClient, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void CKivPMDIClientScroller::EndTracking() {
    m_nTrackBar = -1;
    m_nTracked = 0;
}

void CKivPMDIClientScroller::OnScroll(int nBar, UINT nCode, int nThumb) {
    HWND hClient = m_pClient->GetSafeHwnd();
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    if (!::GetScrollInfo(hClient, nBar, &si) || si.nPage == 0) return;
    const int nFirst = si.nMin;
    // With the range -50 to 799 and a page of 800 this is 0, so the view can move between -50 and
    // 0.
    const int nLast = std::max(si.nMin, si.nMax - static_cast<int>(si.nPage) + 1);
    const int nPage = static_cast<int>(si.nPage);
    const int nLine = std::max(::GetSystemMetrics(nBar == SB_HORZ ? SM_CXHSCROLL : SM_CYVSCROLL), nPage / 10);
    // Where the view is now, in the bar's range: the start position plus
    // what a thumb drag has moved so far.
    const int nNow = si.nPos + (m_nTrackBar == nBar ? m_nTracked : 0);
    int nNew = nNow;
    switch (nCode) {
    case SB_LINEUP: nNew = nNow - nLine; break;
    case SB_LINEDOWN: nNew = nNow + nLine; break;
    case SB_PAGEUP: nNew = nNow - nPage; break;
    case SB_PAGEDOWN: nNew = nNow + nPage; break;
    case SB_TOP: nNew = nFirst; break;
    case SB_BOTTOM: nNew = nLast; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        if (m_nTrackBar != nBar) {
            m_nTrackBar = nBar;
            m_nTracked = 0;
        }
        nNew = nThumb;
        break;
    case SB_ENDSCROLL:
        EndTracking();
        // Tracking has to end first, or Update would return at once.
        Update();
        return;
    default: return;
    }
    nNew = std::min(std::max(nNew, nFirst), nLast);
    // A thumb dragged to -30 and then to -45 gives -30 and then -15: the children go 30 to the
    // right, then 15 more.
    const int nDelta = nNew - nNow;
    if (m_nTrackBar == nBar) m_nTracked += nDelta;
    MoveChildren(nBar == SB_HORZ ? -nDelta : 0, nBar == SB_VERT ? -nDelta : 0);
    if (nCode == SB_THUMBPOSITION) EndTracking();
    // The bar shows the new place at once, except under a dragged thumb.
    Update();
}
