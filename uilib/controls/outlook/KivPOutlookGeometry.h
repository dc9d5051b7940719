// Where the outlook window puts its page buttons and its page, and where an
// outlook page puts its column of large buttons and its two scroll arrows.
// Plain rectangles, so that the rules build and are tested everywhere.
#pragma once

#include "KivPGeometry.h"

#include <vector>

// The stack of page buttons: the buttons of the tabs up to the active one
// at the top, the page below them, the later tabs' buttons at the bottom.
struct KivPOutlookStack {
    std::vector<KivPRc> buttons;  // one per tab; empty for an invisible tab
    KivPRc page;                  // where the active tab's window goes
};

// client: the window's client rectangle already deflated by its border;
// visible: one flag per tab; bHideSingle: a lone visible tab shows no button.
KivPOutlookStack KivPOutlookStackLayout(const KivPRc& client, const std::vector<bool>& visible, int iActive,
                                        int nButtonHeight, bool bHideSingle);

// One outlook page's column of buttons.
struct KivPOutlookColumnIn {
    KivPRc client;
    std::vector<KivPSz> sizes;  // each button's measured size
    int nScrollOffset = 0;      // pixels scrolled away at the top
    int nFirstVisible = 0;      // index of the first visible button
    KivPSz scrollButton;        // the size of the scroll arrows
};
struct KivPOutlookColumn {
    std::vector<KivPRc> buttons;
    bool bMoreBelow = false;  // the column is longer than the client area
    bool bShowUp = false, bShowDown = false;
    KivPRc up, down;  // the scroll arrows where they are shown
};
KivPOutlookColumn KivPOutlookColumnLayout(const KivPOutlookColumnIn& in);
