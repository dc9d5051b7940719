// Conversions between the layout code's plain rectangles and the window
// rectangles of Windows code.
#pragma once

#include <windows.h>

#include "KivPGeometry.h"

inline KivPRc KivPRcFromRect(const RECT& r) { return KivPRc{r.left, r.top, r.right, r.bottom}; }
inline RECT KivPRectFromRc(const KivPRc& rc) { return RECT{rc.left, rc.top, rc.right, rc.bottom}; }
