// Where the frame of a drop-down tool-bar button opens: under (or beside)
// its button, pulled back inside the work area; near the bottom it opens
// above the button instead.
#pragma once

#include "KivPGeometry.h"

struct KivPDropDownPlaceInput {
    KivPPt anchor;          // requested top-left (screen)
    KivPSz size;            // the frame's size
    KivPRc workArea;        // the monitor's work area
    bool hasButton = true;  // opened from a button (not at a free point)
    bool horzBar = true;    // the button sits in a horizontal bar
    int buttonHeight = 0;   // the button's height
    int barLeft = 0;        // left edge of the bar's window (screen)
};

// The frame's top-left; it keeps its size.
KivPPt KivPPlaceDropDownFrame(const KivPDropDownPlaceInput& in);
