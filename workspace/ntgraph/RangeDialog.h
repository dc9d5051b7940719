// The control's own property dialog, shown on a double click in the plot:
// the four ends of the plotted range. The program reads the range back
// afterwards and keeps it with the graph.
#pragma once

#include <windows.h>

namespace ntgraph {

// The dialog's edit fields, x minimum to y maximum.
constexpr int kRangeEditFirst = 1001;

// Shows the dialog over hOwner with the range (x minimum, x maximum,
// y minimum, y maximum); true with the new range after OK. A range whose
// minimum is not below its maximum, or a text that is not a number, is
// refused with a beep and the dialog stays.
bool EditRange(HWND hOwner, double range[4]);

// The four texts as a range, or false (also tested by the dialog).
bool ParseRange(const wchar_t* const texts[4], double range[4]);

}  // namespace ntgraph
