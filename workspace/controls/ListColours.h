// The colours of the sorted list's rows: blends of the window colour and the
// highlight colour, channel by channel.
#pragma once

#include "afx.h"

enum class ZorBlend {
    Eighth,   // (7w + h + 4) / 8: a selected row of a list without the focus
    Quarter,  // (3w + h + 2) / 4: a selected row of the focused list
    Third,    // (2w + h + 2) / 3: a row the owner marks
    Half,     // (w + h + 1) / 2: the focus frame of a row not selected
};

COLORREF ZorBlendColour(COLORREF crWindow, COLORREF crHighlight, ZorBlend blend);
