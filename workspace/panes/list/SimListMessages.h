// The message the simulation list posts to the main frame after its order
// may have changed: wParam the list's comparison function, lParam the sort
// key; the main frame sorts the single simulation tree with them.
#pragma once

#include "SimMessages.h"

#ifndef WM_SIM_SORT
#define WM_SIM_SORT (WM_APP + 0x0c)
#endif
