// The colours of the flat (XP) look, computed from the system colours. Plain
// arithmetic, so the rules are checked on every platform.
#pragma once

#include "afx.h"

struct KivPXPColorInputs {
    COLORREF window = 0;      // COLOR_WINDOW
    COLORREF face = 0;        // the bar face
    COLORREF shadow = 0;      // the bar shadow
    COLORREF darkShadow = 0;  // COLOR_3DDKSHADOW
    COLORREF selection = 0;   // COLOR_HIGHLIGHT
    int bitsPerPixel = 32;
};

struct KivPXPColors {
    COLORREF menuFace = 0;          // menus and disabled menu-button highlights
    COLORREF barFace = 0;           // tool bars and the image strip of menus
    COLORREF darkFace = 0;
    COLORREF lightFace = 0;         // bars drawn in the button colour set, tab areas
    COLORREF highlight = 0;         // hot buttons and menu items
    COLORREF pressedHighlight = 0;  // pressed buttons
    COLORREF checked = 0;           // checked buttons
    COLORREF separator = 0;         // the separator pen
    COLORREF lightShadow = 0;       // tab frames
    COLORREF shadow = 0;
    COLORREF menuBorder = 0;        // menus and dropped menu buttons
    COLORREF highlightBorder = 0;   // hot, pressed and checked items
    COLORREF caption = 0;           // captions and borders of floating tool bars
};

// Below 9 bits per pixel nothing is blended: the plain system colours.
KivPXPColors KivPComputeXPColors(const KivPXPColorInputs& in);

// The colour of text drawn on a hot item: black on a light fill (every
// channel at least 129), else white.
COLORREF KivPTextOnHighlight(COLORREF fill);
