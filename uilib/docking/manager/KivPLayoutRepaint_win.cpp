#include "KivPLayoutRepaint.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace {

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

// A callback of the system's calling convention (a lambda converts to it on
// 64-bit Windows only, where there is one convention).
BOOL CALLBACK CKivPLayoutRepaint::AddPlace(HWND h, LPARAM l) {
    Place place{h, {}, {}, ::IsWindowVisible(h)};
    ::GetWindowRect(h, &place.rectWindow);
    ::GetClientRect(h, &place.rectClient);
    ::MapWindowPoints(h, nullptr, reinterpret_cast<POINT*>(&place.rectClient), 2);
    reinterpret_cast<std::vector<Place>*>(l)->push_back(place);
    return TRUE;
}

std::vector<CKivPLayoutRepaint::Place> CKivPLayoutRepaint::Snapshot(HWND hFrame) {
    std::vector<Place> places;
    // Every window inside the frame, at any depth (floating frames are
    // windows of their own, not inside it).
    ::EnumChildWindows(hFrame, AddPlace, reinterpret_cast<LPARAM>(&places));
    return places;
}

void CKivPLayoutRepaint::Begin(HWND hFrame) {
    if (m_nDepth++ > 0) return;
    m_hFrame = hFrame;
    m_before.clear();
    if (m_hFrame != nullptr && ::IsWindow(m_hFrame)) m_before = Snapshot(m_hFrame);
}

void CKivPLayoutRepaint::RepaintWhole(HWND hWnd) {
    ::RedrawWindow(hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

void CKivPLayoutRepaint::End() {
    if (m_nDepth <= 0 || --m_nDepth > 0) return;
    const HWND hFrame = m_hFrame;
    m_hFrame = nullptr;
    std::vector<Place> before;
    before.swap(m_before);
    if (hFrame == nullptr || !::IsWindow(hFrame) || !::IsWindowVisible(hFrame) || ::IsIconic(hFrame)) return;

    std::unordered_map<HWND, const Place*> was;
    for (const Place& p : before) was[p.hWnd] = &p;
    const std::vector<Place> after = Snapshot(hFrame);
    std::unordered_set<HWND> changed;
    for (const Place& p : after) {
        if (!p.bVisible) continue;  // what a hidden window leaves, the system gives its parent
        auto it = was.find(p.hWnd);
        if (it == was.end() || !it->second->bVisible || !SameRect(it->second->rectWindow, p.rectWindow) ||
            !SameRect(it->second->rectClient, p.rectClient))
            changed.insert(p.hWnd);
    }
    // A window repainted whole takes its children along: only the
    // outermost changed windows are asked.
    for (const Place& p : after) {
        if (changed.count(p.hWnd) == 0) continue;
        bool bInsideChanged = false;
        for (HWND h = ::GetParent(p.hWnd); h != nullptr && h != hFrame && !bInsideChanged; h = ::GetParent(h))
            bInsideChanged = changed.count(h) != 0;
        if (!bInsideChanged) RepaintWhole(p.hWnd);
    }
    // Whatever lies under the part of the frame that still waits for its
    // background is painted again after it (a frame that clips its
    // children fills none of theirs).
    if ((::GetWindowLongPtrA(hFrame, GWL_STYLE) & WS_CLIPCHILDREN) == 0) {
        HRGN hrgn = ::CreateRectRgn(0, 0, 0, 0);
        if (hrgn != nullptr) {
            if (::GetUpdateRgn(hFrame, hrgn, FALSE) > NULLREGION)
                ::RedrawWindow(hFrame, nullptr, hrgn, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
            ::DeleteObject(hrgn);
        }
    }
}
