// Drawing of the graph control: frame, caption, plot area with grid, axis
// labels and titles, the visible elements' lines and point symbols and an
// optional legend. One routine for the window, the bitmap file, the
// clipboard and the printer, so that all of them show the same plot.
#pragma once

#include <windows.h>

#include "GraphState.h"

namespace ntgraph {

void PaintGraph(HDC hdc, const RECT& rc, const GraphState& state);

// The plot as a 24-bit bottom-up DIB (BITMAPINFOHEADER followed by the
// rows, each padded to 4 bytes): what the bitmap file and the clipboard get.
std::string RenderDib(const GraphState& state, int cx, int cy);

}  // namespace ntgraph
