/*
 * Checks the arithmetic of a tab strip on plain values: widths, styles and rectangles go in, and
 * rectangles, scroll offsets or tab indexes come out. The tests go from the width of one tab to
 * the row, then to the window around it, and on to scrolling, hit testing, choosing a tab and the
 * scroll bar that shares the strip. Right and bottom edges are exclusive, so a width is right less
 * left. Scroll calls change the KivPTabScroll they are given, so where one object is carried from
 * call to call, the order of the statements matters.
 */
#include <gtest/gtest.h>

#include "KivPTabGeometry.h"

// Found by argument lookup (KivPRc is global), so failures print the rectangles.
static std::ostream& operator<<(std::ostream& os, const KivPRc& r) {
    return os << "{" << r.left << "," << r.top << "," << r.right << "," << r.bottom << "}";
}

namespace {

// The text argument is a width in pixels, not a caption. The defaults give a visible tab with text
// and no image.
KivPTabItem Tab(int text, bool image = false, bool visible = true, bool iconOnly = false) {
    KivPTabItem t;
    t.textWidth = text;
    t.hasImage = image;
    t.visible = visible;
    t.iconOnly = iconOnly;
    return t;
}

// Each width is for an image 16 wide and an area 20 high. A hidden tab answers 0 whatever its
// text, so callers can add widths up without testing for visibility.
TEST(TabGeometry, NaturalWidthIsTextPlusMarginsSpacingAndImage) {
    struct Case {
        KivPTabItem tab;
        int style, expect;
    } cases[] = {
        {Tab(40), KIVP_TAB_3D, 52},                          // 40 + 2*4 + 4
        {Tab(40, true), KIVP_TAB_3D, 68},                    // + image 16
        {Tab(40, true, true, true), KIVP_TAB_FLAT, 28},      // icon only: no text
        {Tab(40), KIVP_TAB_3D_ONENOTE, 80},                  // + area height 20 + 2*4
        {Tab(40, false, false), KIVP_TAB_3D, 0},             // hidden
    };
    for (const Case& c : cases) EXPECT_EQ(KivPTabNaturalWidth(c.tab, c.style, 16, 20), c.expect) << c.style;
}

// One pixel follows each tab, so 52-pixel tabs advance by 53 and three of them total 159. With
// KIVP_TAB_3D_ONENOTE the advance is 80 - 15 + 1 = 66, which puts the second tab at 76 and the
// total at 198. Flat rectangles are 10 wider than their 53 advance, so neighbours overlap, and the
// total is 159 + 10. Scrolling by 30 moves the rectangles but leaves the total alone. Tabs are 18
// high in an area of 20, and the spare 2 pixels lie above them when the tabs are at the top, below
// them otherwise.
TEST(TabGeometry, RowPerStyleLocationAndOffset) {
    struct Case {
        int style;
        bool top;
        int offset;
        KivPRc first, second;
        int total;
    } cases[] = {
        {KIVP_TAB_3D, false, 0, {10, 100, 62, 118}, {63, 100, 115, 118}, 159},
        {KIVP_TAB_3D, true, 0, {10, 102, 62, 120}, {63, 102, 115, 120}, 159},
        // Overlap of area height - spacing - 1 = 15.
        {KIVP_TAB_3D_ONENOTE, false, 0, {10, 100, 90, 118}, {76, 100, 156, 118}, 198},
        // Flat tabs lean out by H / 2, and the row ends with one more half.
        {KIVP_TAB_FLAT, false, 0, {10, 100, 72, 118}, {63, 100, 125, 118}, 169},
        {KIVP_TAB_3D_SCROLLED, false, 30, {-20, 100, 32, 118}, {33, 100, 85, 118}, 159},
    };
    for (const Case& c : cases) {
        KivPTabRowIn in;
        in.tabsArea = {10, 100, 310, 120};
        in.style = c.style;
        in.tabsAtTop = c.top;
        in.tabsHeight = 20;
        in.scrollOffset = c.offset;
        KivPTabRowOut out = KivPLayoutTabRow(in, {Tab(40), Tab(40), Tab(40)});
        EXPECT_EQ(out.rects[0], c.first) << "style " << c.style;
        EXPECT_EQ(out.rects[1], c.second) << "style " << c.style;
        EXPECT_EQ(out.totalWidth, c.total) << "style " << c.style;
    }
}

TEST(TabGeometry, HiddenTabsTakeNoRoomAndHideAllEmptiesEverything) {
    KivPTabRowIn in;
    in.tabsArea = {0, 0, 300, 20};
    in.tabsHeight = 20;
    KivPTabRowOut out = KivPLayoutTabRow(in, {Tab(40), Tab(40, false, false), Tab(40)});
    EXPECT_TRUE(out.rects[1].IsEmpty());
    // 52 for the first tab and its one pixel; the hidden tab adds not even a gap.
    EXPECT_EQ(out.rects[2].left, 53);
    in.hideAll = true;
    out = KivPLayoutTabRow(in, {Tab(40)});
    EXPECT_TRUE(out.rects[0].IsEmpty());
    in.hideAll = false;
    out = KivPLayoutTabRow(in, {Tab(40, false, false)});
    EXPECT_TRUE(out.rects[0].IsEmpty());
    EXPECT_EQ(out.totalWidth, 0);
}

TEST(TabGeometry, TabsWithoutScrollButtonsShrinkFairly) {
    KivPTabRowIn in;
    in.tabsArea = {0, 0, 100, 20};
    in.tabsHeight = 20;
    in.imageWidth = 16;
    // Natural 22, 92, 92: fair share 100/3 - 1 = 32; the narrow tab leaves
    // 10, shared by the two wide ones: each gets 37.
    KivPTabRowOut out = KivPLayoutTabRow(in, {Tab(10), Tab(80), Tab(80)});
    EXPECT_EQ(out.rects[0], (KivPRc{0, 0, 22, 18}));
    EXPECT_EQ(out.rects[1], (KivPRc{23, 0, 60, 18}));
    EXPECT_EQ(out.rects[2], (KivPRc{61, 0, 98, 18}));
    // Only tabs that got less than their natural width are marked as truncated; the first kept its
    // 22.
    EXPECT_EQ(out.truncated, (std::vector<bool>{false, true, true}));
    // 22 + 37 + 37 and a pixel after each tab make 99.
    EXPECT_LE(out.totalWidth, in.tabsArea.Width());

    // Too narrow for spacing and image: (area + 2 * spacing) / count; an
    // icon-only tab keeps its image and margins.
    in.tabsArea = {0, 0, 30, 20};
    out = KivPLayoutTabRow(in, {Tab(50, true), Tab(50, true, true, true), Tab(50, true)});
    // (30 + 2 * 4) / 3 = 12. The icon-only tab keeps 16 + 2 * 4 = 24, so the first two alone pass
    // the area's 30: at this size the row is no longer held to the area.
    EXPECT_EQ(out.rects[0].Width(), 12);
    EXPECT_EQ(out.rects[1].Width(), 24);

    // A style that scrolls never shrinks.
    in.tabsArea = {0, 0, 100, 20};
    in.style = KIVP_TAB_3D_SCROLLED;
    out = KivPLayoutTabRow(in, {Tab(10), Tab(80), Tab(80)});
    EXPECT_EQ(out.rects[1].Width(), 92);
    EXPECT_EQ(out.totalWidth, 209);
}

TEST(TabGeometry, ButtonSizePerStyle) {
    EXPECT_EQ(KivPTabButtonSize(KIVP_TAB_FLAT, 0, 9, 20), 13);
    // Here the cap of H - 4 is 16, so 15 stands; in the next case it is 13 and cuts the size.
    EXPECT_EQ(KivPTabButtonSize(KIVP_TAB_3D_SCROLLED, 0, 9, 20), 15);
    EXPECT_EQ(KivPTabButtonSize(KIVP_TAB_3D_SCROLLED, 0, 9, 17), 13);  // at most H - 4
    EXPECT_EQ(KivPTabButtonSize(KIVP_TAB_3D_SCROLLED, 2, 9, 30), 17);
}

// The B of 2 puts the page 3 pixels inside the client. For 3-D tabs at the bottom, the strip
// starts at 100 - 20 = 80 and the page ends 4 above it, at 76. Scrolled buttons are packed from
// the right edge, 200 - 2 = 198, and the strip stops 4 before the first of them. Flat buttons
// start at the left instead: 3 + 5 * 13 = 68, where the strip begins. If that lies beyond the
// right side, the buttons stay where they are and the strip takes the whole width behind them.
TEST(TabGeometry, WindowLayoutPerStyle) {
    // Marks a button that keeps its place in the list but has an empty rectangle, so the indexes
    // of the others do not shift.
    const KivPRc none{};
    struct Case {
        const char* what;
        int style;
        bool top, close, hidden;
        int B, buttons, size;
        KivPRc client;
        KivPRc area, page;
        std::vector<KivPRc> rects;
    } cases[] = {
        {"3-D bottom", KIVP_TAB_3D, false, false, false, 2, 0, 0, {0, 0, 200, 100},
         {2, 80, 194, 100}, {3, 3, 197, 76}, {}},
        {"3-D top", KIVP_TAB_3D, true, false, false, 2, 0, 0, {0, 0, 200, 100},
         {2, 0, 194, 20}, {3, 24, 197, 97}, {}},
        {"3-D scrolled", KIVP_TAB_3D_SCROLLED, false, true, false, 2, 3, 15, {0, 0, 200, 100},
         {2, 80, 149, 100}, {3, 3, 197, 76},
         {{153, 82, 168, 97}, {168, 82, 183, 97}, {183, 82, 198, 97}}},
        {"3-D scrolled, no close", KIVP_TAB_3D_SCROLLED, false, false, false, 2, 3, 15, {0, 0, 200, 100},
         {2, 80, 164, 100}, {3, 3, 197, 76},
         {{168, 82, 183, 97}, {183, 82, 198, 97}, none}},
        {"style 4: scroll-left at the left end", KIVP_TAB_3D_ONENOTE, false, true, false, 2, 3, 15,
         {0, 0, 200, 100}, {17, 80, 164, 100}, {3, 3, 197, 76},
         {{2, 82, 17, 97}, {168, 82, 183, 97}, {183, 82, 198, 97}}},
        {"flat bottom", KIVP_TAB_FLAT, false, true, false, 2, 5, 13, {0, 0, 200, 100},
         {68, 79, 196, 99}, {3, 3, 197, 79},
         {{3, 82, 16, 95}, {16, 82, 29, 95}, {29, 82, 42, 95}, {42, 82, 55, 95}, {55, 82, 68, 95}}},
        {"flat top without border gains a pixel", KIVP_TAB_FLAT, true, true, false, 0, 5, 13, {0, 0, 200, 100},
         {66, 0, 200, 20}, {0, 19, 200, 100},
         {{1, 3, 14, 16}, {14, 3, 27, 16}, {27, 3, 40, 16}, {40, 3, 53, 16}, {53, 3, 66, 16}}},
        {"flat without room", KIVP_TAB_FLAT, false, true, false, 2, 5, 13, {0, 0, 60, 100},
         {3, 79, 57, 99}, {3, 3, 57, 79},
         {{3, 82, 16, 95}, {16, 82, 29, 95}, {29, 82, 42, 95}, {42, 82, 55, 95}, {55, 82, 68, 95}}},
        {"tabs hidden", KIVP_TAB_3D_SCROLLED, false, true, true, 2, 3, 15, {0, 0, 200, 100},
         {2, 100, 194, 100}, {3, 3, 197, 97}, {none, none, none}},
    };
    for (const Case& c : cases) {
        KivPTabLayoutIn in;
        in.client = c.client;
        in.style = c.style;
        in.tabsAtTop = c.top;
        in.tabsHeight = 20;
        in.borderSize = c.B;
        in.buttonCount = c.buttons;
        in.hasCloseButton = c.close;
        in.tabsHidden = c.hidden;
        in.buttonSize = c.size;
        KivPTabLayoutOut out = KivPLayoutTabWindow(in);
        EXPECT_EQ(out.tabsArea, c.area) << c.what;
        EXPECT_EQ(out.windowsArea, c.page) << c.what;
        // Stops the test on a wrong count, because the loop below would index past the end of
        // out.buttons.
        ASSERT_EQ(out.buttons.size(), c.rects.size()) << c.what;
        for (size_t i = 0; i < c.rects.size(); i++) EXPECT_EQ(out.buttons[i], c.rects[i]) << c.what << " button " << i;
    }
    // Flat strip higher than the window: no strip.
    KivPTabLayoutIn in;
    in.client = {0, 0, 200, 21};
    in.style = KIVP_TAB_FLAT;
    in.tabsHeight = 20;
    in.borderSize = 2;
    // The strip's 20 pixels are fewer than the client's 21, yet with a border of 2 the answer is
    // an empty area.
    EXPECT_TRUE(KivPLayoutTabWindow(in).tabsArea.IsEmpty());
}

TEST(TabGeometry, ScrollButtonsAndClamp) {
    KivPTabScroll s;
    // The maximum is 300 - 200 = 100. The result tells whether the offset moved, not whether
    // maxOffset changed, so this is false. The button calls below rely on the maximum stored here.
    EXPECT_FALSE(KivPClampTabScroll(s, KIVP_TAB_3D_SCROLLED, 3, 300, 200));
    EXPECT_EQ(s.maxOffset, 100);
    // Scroll-left at 0 changes nothing (and so redraws nothing).
    EXPECT_FALSE(KivPTabScrollByButton(s, KIVP_TABBTN_LEFT, KIVP_TAB_3D_SCROLLED, {}, 20));
    EXPECT_TRUE(KivPTabScrollByButton(s, KIVP_TABBTN_RIGHT, KIVP_TAB_3D_SCROLLED, {}, 20));
    EXPECT_EQ(s.offset, 20);
    EXPECT_TRUE(KivPTabScrollByButton(s, KIVP_TABBTN_LAST, KIVP_TAB_FLAT, {}, 20));
    EXPECT_EQ(s.offset, 100);
    EXPECT_FALSE(KivPTabScrollByButton(s, KIVP_TABBTN_RIGHT, KIVP_TAB_FLAT, {}, 20));  // at the end
    EXPECT_TRUE(KivPTabScrollByButton(s, KIVP_TABBTN_FIRST, KIVP_TAB_FLAT, {}, 20));
    EXPECT_EQ(s.offset, 0);
    // The zero widths do not matter to this style: the answers come from the offset of 0 and the
    // maximum of 100 already in s.
    EXPECT_FALSE(KivPTabScrollButtonStates(s, KIVP_TAB_3D_SCROLLED, 3, 0, 0).left);
    EXPECT_TRUE(KivPTabScrollButtonStates(s, KIVP_TAB_3D_SCROLLED, 3, 0, 0).right);

    // Clamp: above the maximum and below 0; style 4 keeps only the lower
    // bound; no buttons or no tabs reset everything.
    s.offset = 150;
    EXPECT_TRUE(KivPClampTabScroll(s, KIVP_TAB_3D_SCROLLED, 3, 300, 200));
    EXPECT_EQ(s.offset, 100);
    s.offset = -5;
    EXPECT_TRUE(KivPClampTabScroll(s, KIVP_TAB_FLAT, 3, 300, 200));
    EXPECT_EQ(s.offset, 0);
    s.offset = 150;
    EXPECT_FALSE(KivPClampTabScroll(s, KIVP_TAB_3D_ONENOTE, 3, 300, 200));
    s.firstVisible = 2;
    EXPECT_TRUE(KivPClampTabScroll(s, KIVP_TAB_3D, 3, 300, 200));
    EXPECT_EQ(s.offset + s.maxOffset + s.firstVisible, 0);
    s.offset = 10;
    EXPECT_TRUE(KivPClampTabScroll(s, KIVP_TAB_FLAT, 0, 0, 200));
    EXPECT_EQ(s.offset, 0);

    // Style 4 moves by whole tabs.
    KivPTabScroll t;
    const std::vector<int> widths{80, 80, 80};
    EXPECT_TRUE(KivPTabScrollByButton(t, KIVP_TABBTN_RIGHT, KIVP_TAB_3D_ONENOTE, widths, 20));
    EXPECT_EQ(t.offset, 65);  // 80 - 20 + 4 + 1
    // The offset and firstVisible have to move together, since this style scrolls by tab and not
    // by a fixed number of pixels.
    EXPECT_EQ(t.firstVisible, 1);
    EXPECT_TRUE(KivPTabScrollByButton(t, KIVP_TABBTN_LEFT, KIVP_TAB_3D_ONENOTE, widths, 20));
    EXPECT_EQ(t.offset, 0);  // 65 - 66, kept at 0
    EXPECT_EQ(t.firstVisible, 0);
    EXPECT_FALSE(KivPTabScrollByButton(t, KIVP_TABBTN_LEFT, KIVP_TAB_3D_ONENOTE, widths, 20));
    EXPECT_TRUE(KivPTabScrollButtonStates(t, KIVP_TAB_3D_ONENOTE, 3, 250, 200).right);
    t.firstVisible = 2;
    // The offset is still 0 here, so for this style firstVisible decides: nothing follows the last
    // of three tabs.
    EXPECT_FALSE(KivPTabScrollButtonStates(t, KIVP_TAB_3D_ONENOTE, 3, 250, 200).right);
    EXPECT_TRUE(KivPTabScrollButtonStates(t, KIVP_TAB_3D_ONENOTE, 3, 250, 200).left);
}

// The rectangle is the tab's present place, and the offset moves by the overhang: 170 - 100 = 70
// on the right, -30 on the left. The result is not clamped, as the -30 shows. True also covers a
// tab that needs no move or cannot be helped by one; false here means an index beyond the widths.
TEST(TabGeometry, EnsureVisible) {
    const KivPRc area{0, 0, 100, 20};
    const std::vector<int> widths{50, 50, 50, 50};
    struct Case {
        int style, index;
        KivPRc rc;
        bool ok;
        int offset;
    } cases[] = {
        {KIVP_TAB_3D_SCROLLED, 2, {120, 0, 170, 18}, true, 70},  // right overhang
        {KIVP_TAB_FLAT, 0, {-30, 0, 20, 18}, true, -30},         // left of the area
        {KIVP_TAB_3D_SCROLLED, 1, {50, 0, 200, 18}, true, 0},    // wider than the area: left as is
        {KIVP_TAB_3D, 3, {150, 0, 200, 18}, true, 0},            // no scroll buttons
        {KIVP_TAB_3D_SCROLLED, 4, {0, 0, 1, 1}, false, 0},        // out of range
    };
    for (const Case& c : cases) {
        KivPTabScroll s;
        EXPECT_EQ(KivPTabEnsureVisible(s, c.style, c.index, c.rc, area, widths), c.ok) << c.index;
        EXPECT_EQ(s.offset, c.offset) << c.index;
    }
    // Style 4 advances the first visible tab until the tab fits.
    const std::vector<int> wide{80, 80, 80, 80};
    KivPTabScroll s;
    // The tab ends at 278 and each step takes off 80 - 20 + 4 + 1 = 65. After one step it ends at
    // 213, after two at 148, which fits in 150.
    EXPECT_TRUE(KivPTabEnsureVisible(s, KIVP_TAB_3D_ONENOTE, 3, {198, 0, 278, 18}, {0, 0, 150, 20}, wide));
    EXPECT_EQ(s.firstVisible, 2);
    EXPECT_EQ(s.offset, 130);
    s = {};
    s.firstVisible = 3;
    // The wanted tab is already the first visible one, so there is nothing left to advance past,
    // although it still overhangs.
    EXPECT_FALSE(KivPTabEnsureVisible(s, KIVP_TAB_3D_ONENOTE, 3, {400, 0, 480, 18}, {0, 0, 150, 20}, wide));
    // Left of the area: the tab becomes the first visible.
    s = {};
    s.offset = 130;
    s.firstVisible = 2;
    EXPECT_TRUE(KivPTabEnsureVisible(s, KIVP_TAB_3D_ONENOTE, 0, {-130, 0, -50, 18}, {0, 0, 150, 20}, wide));
    EXPECT_EQ(s.firstVisible, 0);
    EXPECT_EQ(s.offset, 0);
}

TEST(TabGeometry, HitTestAndTheOverlappingCorner) {
    const KivPRc area{0, 0, 300, 20};
    const std::vector<KivPRc> rects{{0, 0, 80, 20}, {65, 0, 145, 20}, {130, 0, 210, 20}};
    const std::vector<bool> all{true, true, true};
    // Neighbours overlap by 15 pixels, so a point can lie in two rectangles and the order of
    // testing decides. In the corner case with tab 1 hidden, the answer is tab 0 even though its
    // rectangle ends at 80: the visible tab before is taken without testing its rectangle.
    struct Case {
        KivPPt pt;
        int style, active;
        std::vector<bool> visible;
        int expect;
    } cases[] = {
        {{132, 1}, KIVP_TAB_3D_ONENOTE, 2, all, 1},                 // in the corner: the tab before
        {{132, 1}, KIVP_TAB_3D_ONENOTE, 2, {true, false, true}, 0},  // ... skipping a hidden one
        {{132, 19}, KIVP_TAB_3D_ONENOTE, 2, all, 2},                // low in the tab: outside the corner
        {{170, 10}, KIVP_TAB_3D_ONENOTE, 2, all, 2},
        {{2, 1}, KIVP_TAB_3D_ONENOTE, 0, all, 0},                   // the first tab has none before it
        {{70, 10}, KIVP_TAB_3D_ONENOTE, 0, all, 0},                 // the active tab is tested first
        {{70, 10}, KIVP_TAB_3D, 1, all, 0},                         // others: the first that holds it
        {{250, 10}, KIVP_TAB_3D, 0, all, -1},
        {{70, 25}, KIVP_TAB_3D, 0, all, -1},                        // outside the tabs area
    };
    for (const Case& c : cases)
        EXPECT_EQ(KivPTabHitTest(c.pt, area, c.style, rects, c.visible, c.active), c.expect)
            << c.pt.x << "," << c.pt.y << " style " << c.style;
}

TEST(TabGeometry, WhichTabNext) {
    const std::vector<bool> all{true, true, true}, none{false, false, false}, middle{false, true, false},
        ends{true, false, true};
    EXPECT_EQ(KivPNextVisibleTab(all, 2, true), 0);  // Ctrl+PgDn on the last: the first
    EXPECT_EQ(KivPNextVisibleTab(all, 0, false), 2);
    EXPECT_EQ(KivPNextVisibleTab(none, 1, true), -1);  // no visible tab: no endless loop
    EXPECT_EQ(KivPNextVisibleTab({}, 0, true), -1);
    // The search goes all the way round and may come back to the tab it started from.
    EXPECT_EQ(KivPNextVisibleTab(middle, 1, true), 1);
    EXPECT_EQ(KivPNextVisibleTab(ends, 0, true), 2);
    EXPECT_EQ(KivPNextVisibleTab(ends, -1, true), 0);  // no active tab yet

    // Hiding the active third of five: the second.
    EXPECT_EQ(KivPTabAfterHiding({true, true, false, true, true}, 2), 1);
    EXPECT_EQ(KivPTabAfterHiding({false, false, false, true}, 0), 3);
    EXPECT_EQ(KivPTabAfterHiding({false, false}, 1), -1);

    EXPECT_EQ(KivPTabInsertPosition(10, 3), 3);  // beyond the count appends
    EXPECT_EQ(KivPTabInsertPosition(-1, 3), 3);
    EXPECT_EQ(KivPTabInsertPosition(1, 3), 1);
}

TEST(TabGeometry, SharedScrollBar) {
    // All three widths lose the same 98 first, leaving 302, 52 and 22. Half of 52 is 26, under the
    // least width of 2 * 16 = 32, so the bar takes all 52; 22 is too small even whole.
    EXPECT_EQ(KivPSharedScrollBarWidth(400, 17, 16, 16), 151);  // half of 302
    EXPECT_EQ(KivPSharedScrollBarWidth(150, 17, 16, 16), 52);   // half too small: all of it
    EXPECT_EQ(KivPSharedScrollBarWidth(120, 17, 16, 16), 0);    // w at most 2 * SM_CXHSCROLL: none

    const KivPRc area{66, 0, 400, 17};
    KivPSharedScrollBarPlace p = KivPPlaceSharedScrollBar(area, 100, true, 16);
    // The bar takes the last 100 pixels, the splitter the 5 before it, and the tabs end where the
    // splitter starts.
    EXPECT_EQ(p.scrollBar, (KivPRc{300, 1, 400, 15}));
    EXPECT_EQ(p.splitter, (KivPRc{295, 0, 300, 17}));
    EXPECT_EQ(p.tabsArea.right, 295);
    EXPECT_TRUE(KivPPlaceSharedScrollBar(area, 20, true, 16).scrollBar.IsEmpty());
    EXPECT_TRUE(KivPPlaceSharedScrollBar(area, 100, false, 16).splitter.IsEmpty());
    EXPECT_EQ(KivPPlaceSharedScrollBar(area, 100, false, 16).tabsArea, area);

    // The width runs from the dragged position to the right edge: 400 - 100. At 390 only 10 would
    // remain, so 32 is used; at 0 the limit is 334 - 5 = 329.
    EXPECT_EQ(KivPSplitterDragWidth(area, 100, 16), 300);
    EXPECT_EQ(KivPSplitterDragWidth(area, 390, 16), 32);   // at least 2 * SM_CXHSCROLL
    EXPECT_EQ(KivPSplitterDragWidth(area, 0, 16), 329);    // at most the area less the splitter
}

}  // namespace
