#include "KivPMouseLeave.h"

#include <map>

namespace {

// The windows whose leave is awaited, by the thread timer that watches each.
// Thread timers are the library's own: no timer id of the window is taken,
// and the look does not wait for the system's hover time.
thread_local std::map<UINT_PTR, HWND> t_leaveWatches;

void CALLBACK LeaveWatchTick(HWND, UINT, UINT_PTR idTimer, DWORD) {
    auto it = t_leaveWatches.find(idTimer);
    if (it == t_leaveWatches.end()) {
        ::KillTimer(nullptr, idTimer);
        return;
    }
    const HWND hWnd = it->second;
    if (::IsWindow(hWnd)) {
        POINT pt = {};
        ::GetCursorPos(&pt);
        RECT rect = {};
        ::GetClientRect(hWnd, &rect);
        ::MapWindowPoints(hWnd, nullptr, reinterpret_cast<POINT*>(&rect), 2);
        if (::PtInRect(&rect, pt) && ::WindowFromPoint(pt) == hWnd) return;
    }
    ::KillTimer(nullptr, idTimer);
    t_leaveWatches.erase(it);
    if (::IsWindow(hWnd)) ::PostMessageA(hWnd, WM_MOUSELEAVE, 0, 0);
}

}  // namespace

BOOL TrackMouseLeave(TRACKMOUSEEVENT* pTrack) {
    if (pTrack == nullptr || pTrack->cbSize < 16 || !::IsWindow(pTrack->hwndTrack) || !(pTrack->dwFlags & TME_LEAVE))
        return FALSE;
    // One watch per window: asked again while it runs, it goes on.
    for (const auto& watch : t_leaveWatches)
        if (watch.second == pTrack->hwndTrack) return TRUE;
    const UINT_PTR idTimer = ::SetTimer(nullptr, 0, 100, LeaveWatchTick);
    if (idTimer == 0) return FALSE;
    t_leaveWatches[idTimer] = pTrack->hwndTrack;
    return TRUE;
}
