// The geometry of a status bar over plain rectangles: where each pane goes
// (the stretching pane takes what the others leave, panes past the right
// edge are hidden rather than squeezed), the size grip, the bar's height,
// the parts of one pane (icon, text, progress bar) and what to repaint when
// a pane changes. The window class feeds it from its pane records.
#pragma once

#include <vector>

#include "KivPGeometry.h"

// Pane style bits (the high bits of a pane's style word).
enum : unsigned {
    KIVP_SBPS_NOBORDERS = 0x00000100u,
    KIVP_SBPS_POPOUT = 0x00000200u,
    KIVP_SBPS_DISABLED = 0x04000000u,
    KIVP_SBPS_STRETCH = 0x08000000u,
};

struct KivPStatusPaneGeom {
    int textWidth = 0;
    int iconWidth = 0;
    unsigned style = 0;
    KivPRc rect;  // result: empty when the pane starts past the usable right edge
};

struct KivPStatusLayoutParams {
    KivPRc inside;         // the client rectangle less the bar's insets
    int rightBorder = 0;   // the bar's right inset
    int topBorder = 0;     // the bar's top inset
    int gap = 0;           // between panes
    bool sizeGrip = false; // the bar has the grip style and its frame is not maximised
    int scrollWidth = 0;   // the system's vertical scroll bar width
};

struct KivPStatusLayoutResult {
    int gripWidth = 0;
    int usableRight = 0;  // panes end here at the latest
    KivPRc gripRect;      // empty without a grip
};

KivPStatusLayoutResult KivPLayoutStatusPanes(std::vector<KivPStatusPaneGeom>& panes, const KivPStatusLayoutParams& p);

// The bar's height: the text height or the tallest icon, whichever is
// larger, with the top and bottom insets and 4 pixels of pane border.
int KivPStatusBarHeight(int textHeight, int tallestIcon, int topInset, int bottomInset);

// The corner that sizes the frame (the size-box hit area): the right end
// of the inside rectangle, one pixel narrower than the grip and no wider
// than the bar is high. Empty without a grip.
KivPRc KivPStatusGripHitRect(const KivPRc& inside, int gripWidth, int barHeight);

// Where one pane's contents go.
struct KivPStatusPaneParts {
    KivPRc inner;     // inside the border (the whole pane without borders)
    KivPRc icon;      // empty without an image
    KivPRc text;      // the text area after the icon
    KivPRc progress;  // empty unless the pane shows a progress bar
};

// rect: the pane; hasImage: an image list with a positive icon width;
// progressTotal > 0 makes a progress bar in place of the text.
KivPStatusPaneParts KivPStatusPaneLayout(const KivPRc& rect, unsigned style, bool hasImage, int iconWidth,
                                         int iconHeight, int progressTotal);

// What is invalidated when a pane's text or image changes: the pane less
// one pixel at the bottom for a borderless pane, else one pixel all round.
KivPRc KivPStatusPaneInvalidRect(const KivPRc& rect, unsigned style);

// The pane index an operation names: -1 when out of range; 255 names the
// first stretching pane (looked up only while there are 1 to 254 panes).
int KivPStatusResolvePaneIndex(int index, const std::vector<unsigned>& styles);

// The frame shown after the current one of an animation (wrapping to 0).
int KivPStatusNextFrame(int current, int frameCount);
