// Private messages of the main frame that the tree posts and that the
// model's message list does not name yet: the value between WM_SIM_OUTPUT
// and WM_SIM_OPENGRAPH asks the main frame to close a graph's window and to
// remove the graph from its simulation.
#pragma once

#include "SimMessages.h"

#ifndef WM_SIM_DELETEGRAPH
#define WM_SIM_DELETEGRAPH (WM_APP + 0x19)
#endif
static_assert(WM_SIM_DELETEGRAPH == WM_SIM_OPENGRAPH - 1, "message values");
