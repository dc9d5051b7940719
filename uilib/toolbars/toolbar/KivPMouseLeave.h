// Mouse-leave tracking of the library's bars and hosted controls.
#pragma once

#include "afxwin.h"

// Asks for one WM_MOUSELEAVE when the cursor leaves the window's client
// area (or another window covers the cursor), within 100 ms: a timer of
// the thread looks every 100 ms, so no timer of the window is taken and
// the system's hover time does not delay it. FALSE for a record
// that is too small, without TME_LEAVE or for no window.
BOOL TrackMouseLeave(TRACKMOUSEEVENT* pTrack);
