// The arithmetic of the tab window over plain rectangles: where the tab
// strip, its buttons and the page go for each tab style, how wide each tab
// is (and how tabs shrink when they cannot scroll), how far the strip
// scrolls, which tab a point hits and which tab the keyboard moves to. The
// window class measures texts and moves windows; everything it decides with
// those measurements is here, so it can be tested without a display.
#pragma once

#include <vector>

#include "KivPGeometry.h"

// The tab styles a tab window is created with.
enum KivPTabStyle : int {
    KIVP_TAB_3D = 0,             // 3-D tabs, no buttons
    KIVP_TAB_FLAT = 1,           // flat tabs with go-to-first/left/right/go-to-last buttons
    KIVP_TAB_FLAT_SCROLLBAR = 2, // flat, with a horizontal scroll bar shared with the page
    KIVP_TAB_3D_SCROLLED = 3,    // 3-D with scroll buttons
    KIVP_TAB_3D_ONENOTE = 4,     // 3-D, overlapping tabs that scroll by whole tabs
};

inline bool KivPTabIsFlat(int style) { return style == KIVP_TAB_FLAT || style == KIVP_TAB_FLAT_SCROLLBAR; }
inline bool KivPTabHasScrollButtons(int style) { return style != KIVP_TAB_3D; }

// Pixels around a tab's label and between tabs.
const int kKivPTabTextMargin = 4;
const int kKivPTabSpacing = 4;
// What one press of a scroll button moves the strip (but in style 4).
const int kKivPTabScrollStep = 20;
// The grip between flat tabs and the shared scroll bar.
const int kKivPTabSplitterWidth = 5;

// Side length of every scroll/close button: the theme's extra border + the
// standard image width + 4; 3-D styles 2 more, but never more than the
// strip height less 4.
int KivPTabButtonSize(int style, int extraBorderCx, int imageCx, int tabsHeight);

// ---- Layout of the whole window
struct KivPTabLayoutIn {
    KivPRc client;
    int style = KIVP_TAB_3D;
    bool tabsAtTop = false;
    int tabsHeight = 0;       // H
    int borderSize = 0;       // B
    int buttonCount = 0;      // buttons created (the close button is the last)
    bool hasCloseButton = false;
    bool tabsHidden = false;  // hide-single-tab or hide-no-tabs applies
    int buttonSize = 0;       // KivPTabButtonSize
};
struct KivPTabLayoutOut {
    KivPRc tabsArea;               // where the tabs are drawn
    KivPRc windowsArea;            // where the tabs' windows go
    std::vector<KivPRc> buttons;   // per created button, in creation order (empty: hidden)
};
KivPTabLayoutOut KivPLayoutTabWindow(const KivPTabLayoutIn& in);

// ---- Tab rectangles
struct KivPTabItem {
    bool visible = true;
    int textWidth = 0;        // the label measured in the font the tab is drawn with
    bool hasImage = false;    // an icon or an image index other than -1
    bool iconOnly = false;    // the label is not drawn
};
struct KivPTabRowIn {
    KivPRc tabsArea;
    int style = KIVP_TAB_3D;
    bool tabsAtTop = false;
    int tabsHeight = 0;      // H: flat tabs lean out by H / 2
    int imageWidth = 0;      // the tab window's image width
    int scrollOffset = 0;
    bool hideAll = false;    // no visible tab, H 0, or a single tab hidden
};
struct KivPTabRowOut {
    std::vector<KivPRc> rects;    // per tab; empty for hidden tabs
    std::vector<bool> truncated;  // the tab was shrunk below its label (show its tool tip)
    int totalWidth = 0;
};
// The natural width of one tab (before shrinking).
int KivPTabNaturalWidth(const KivPTabItem& tab, int style, int imageWidth, int areaHeight);
KivPTabRowOut KivPLayoutTabRow(const KivPTabRowIn& in, const std::vector<KivPTabItem>& tabs);

// ---- Scrolling
struct KivPTabScroll {
    int offset = 0;
    int maxOffset = 0;
    int firstVisible = 0;  // style 4 only
};
// Keeps the offset within range once the tabs' total width is known;
// true when the offset changed (the tabs must be laid out again).
bool KivPClampTabScroll(KivPTabScroll& s, int style, int tabCount, int totalWidth, int areaWidth);

enum KivPTabButtonId : int {
    KIVP_TABBTN_FIRST = 0,  // scroll to the first tab (flat)
    KIVP_TABBTN_LEFT = 1,
    KIVP_TABBTN_RIGHT = 2,
    KIVP_TABBTN_LAST = 3,   // scroll to the last tab (flat)
    KIVP_TABBTN_CLOSE = 4,
};
// The buttons a style creates, in creation (and placement) order.
std::vector<int> KivPTabButtonsOfStyle(int style);

// One press of a scroll button; tabWidths are the widths of the tabs'
// rectangles. True when the offset changed.
bool KivPTabScrollByButton(KivPTabScroll& s, int button, int style, const std::vector<int>& tabWidths,
                           int areaHeight);
// Enabled states of scroll-left and scroll-right (3-D styles).
struct KivPTabButtonStates {
    bool left = false, right = false;
};
KivPTabButtonStates KivPTabScrollButtonStates(const KivPTabScroll& s, int style, int tabCount, int lastTabRight,
                                              int areaRight);
// Scrolls so that tab `index` (rectangle rc, laid out at the current
// offset) is inside the area. False when style 4 runs out of tabs.
bool KivPTabEnsureVisible(KivPTabScroll& s, int style, int index, KivPRc rc, const KivPRc& area,
                          const std::vector<int>& tabWidths);

// ---- Hit test
// The tab under pt, or -1. Style 4 tests the active tab first and gives
// the visible tab before it for a point in the active tab's left corner.
int KivPTabHitTest(KivPPt pt, const KivPRc& tabsArea, int style, const std::vector<KivPRc>& rects,
                   const std::vector<bool>& visible, int activeTab);

// ---- Which tab
// The next (or previous) visible tab after `from`, cyclically; `from`
// itself when it is the only visible one; -1 when no tab is visible.
int KivPNextVisibleTab(const std::vector<bool>& visible, int from, bool forward);
// The tab to activate after the active tab `index` was hidden: the last
// visible tab before it, else the nearest after it, else -1.
int KivPTabAfterHiding(const std::vector<bool>& visible, int index);
// Where InsertTab puts a tab: positions below 0 or beyond the count append.
int KivPTabInsertPosition(int position, int count);

// ---- The shared scroll bar (style 2)
// Its width after the window was sized to `width`.
int KivPSharedScrollBarWidth(int width, int areaHeight, int cxVScroll, int cxHScroll);
struct KivPSharedScrollBarPlace {
    KivPRc scrollBar;  // empty when there is none
    KivPRc splitter;
    KivPRc tabsArea;   // what is left of the tabs area
};
KivPSharedScrollBarPlace KivPPlaceSharedScrollBar(const KivPRc& tabsArea, int scrollBarWidth, bool tabsShown,
                                                 int cxHScroll);
// The width while the splitter is dragged to x.
int KivPSplitterDragWidth(const KivPRc& tabsArea, int x, int cxHScroll);
