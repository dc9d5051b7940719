// Where a pop-up that takes the size of the one control it carries (the
// colour bar's, the calculator's) stands on the screen.
#pragma once

#include <windows.h>

// The top-left corner for a pop-up of that size wanted at pt: moved so that
// the pop-up stays wholly on the work area of the monitor nearest pt (its
// right and bottom edges first, so that a pop-up larger than the work area
// keeps its top-left corner on it); pt itself when the monitor cannot be
// asked.
inline POINT KivPKeepOnWorkArea(POINT pt, int cx, int cy) {
    MONITORINFO mi = {};
    mi.cbSize = sizeof(mi);
    if (::GetMonitorInfoA(::MonitorFromPoint(pt, MONITOR_DEFAULTTONEAREST), &mi)) {
        if (pt.x + cx > mi.rcWork.right) pt.x = mi.rcWork.right - cx;
        if (pt.y + cy > mi.rcWork.bottom) pt.y = mi.rcWork.bottom - cy;
        if (pt.x < mi.rcWork.left) pt.x = mi.rcWork.left;
        if (pt.y < mi.rcWork.top) pt.y = mi.rcWork.top;
    }
    return pt;
}
