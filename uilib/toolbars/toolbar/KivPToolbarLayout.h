// Placing the buttons of a tool bar: rows (or a column) of button sizes,
// separators that would start a row or follow another separator take no
// room, buttons that do not fit beside the chevron move into its hidden
// list, wrapped rows lie 5 pixels apart, and the row breaking for a width.
// Works on sizes the buttons computed; the bar applies the rectangles.
#pragma once

#include <vector>

#include "KivPGeometry.h"

struct KivPLayoutButton {
    KivPSz size;
    bool separator = false;
    bool textBelow = false;  // takes the row height in a horizontal bar
    bool wrap = false;       // a new row starts after this button
    // Results.
    KivPRc rect;
    bool hidden = false;
};

struct KivPLayoutParams {
    KivPRc client;
    bool horz = true;
    bool floating = false;
    bool textLabels = false;
    int rowHeight = 22;
    // The chevron takes part only when the bar has one, is docked and the
    // library is not customising.
    bool chevron = false;
    KivPSz chevronSize;
    bool chevronHasCustomizeCommand = false;
};

struct KivPLayoutResult {
    std::vector<int> hiddenInChevron;  // indices of buttons moved behind the chevron
    bool chevronShown = false;
    KivPRc chevronRect;
};

const int KIVP_ROW_GAP = 5;

KivPLayoutResult KivPPlaceButtons(std::vector<KivPLayoutButton>& buttons, const KivPLayoutParams& p);

// Sets the wrap flags for rows of at most nWidth (a separator never starts
// a row; no row starts below nHeightLimit) and answers the number of rows.
int KivPWrapButtons(std::vector<KivPLayoutButton>& buttons, int nWidth, int nHeightLimit);
