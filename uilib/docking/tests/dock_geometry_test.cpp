/*
 * Checks three rectangle helpers used for docking, each through a table of inputs and expected
 * results: turning a rectangle, finding which edge a point is near, and bringing a rectangle back
 * to the work area. The turning and work area helpers change the rectangle in place, so their
 * loops start from a fresh copy for each case. The edge test returns whether it found a side and
 * hands the side back through a pointer.
 */
#include <gtest/gtest.h>

#include "KivPDockGeometry.h"

namespace {

TEST(DockGeometry, RotateRectTurnsOnlyTheKnownAngles) {
    // The edges change places and are not sorted afterwards: at 90 the old bottom, 40, becomes the
    // left and the old left, 10, the top. Note that 275 gives the same result as -90, while 270
    // changes nothing.
    struct Case {
        int angle;
        KivPRc expect;
    } cases[] = {
        {90, {40, 10, 20, 30}},  {180, {10, 40, 30, 20}}, {-90, {20, 30, 40, 10}},
        {275, {20, 30, 40, 10}}, {270, {10, 20, 30, 40}}, {0, {10, 20, 30, 40}},
        {45, {10, 20, 30, 40}},
    };
    for (const Case& c : cases) {
        KivPRc r{10, 20, 30, 40};
        KivPRotateRect(&r, c.angle);
        EXPECT_EQ(r, c.expect) << "angle " << c.angle;
    }
    KivPRotateRect(nullptr, 90);  // no crash
}

TEST(DockGeometry, CheckAlignmentStripsInOrder) {
    const KivPRc rc{100, 100, 300, 200};
    // With a sensitivity of 15, a caption of 40 makes the top strip 55 deep, so y = 150 falls in
    // it. A tab height of 20 makes the bottom strip 35 deep, which takes in y = 170.
    struct Case {
        KivPPt pt;
        bool outer;
        // One bit for each side: 0x1000 left, 0x2000 top, 0x4000 right, 0x8000 bottom.
        unsigned enabled;
        int caption, tab;
        bool found;
        unsigned align;
    } cases[] = {
        // The top-left corner square lies in the top and the left strip: top wins.
        {{100, 100}, false, 0xF000, 0, 0, true, 0x2000},
        {{100, 100}, false, 0xD000, 0, 0, true, 0x1000},  // top disabled: left
        {{200, 150}, false, 0xF000, 0, 0, false, 0},       // middle
        {{200, 150}, false, 0xF000, 40, 0, true, 0x2000},  // caption widens the top strip
        {{200, 190}, false, 0xF000, 0, 0, true, 0x8000},
        {{200, 170}, false, 0xF000, 0, 20, true, 0x8000},  // tab area at the bottom
        {{295, 150}, false, 0xF000, 0, 0, true, 0x4000},
        {{295, 150}, false, 0xB000, 0, 0, false, 0},       // right disabled
        {{200, 105}, true, 0xF000, 0, 0, false, 0},        // outer test: inside is nothing
        {{200, 95}, true, 0xF000, 0, 0, true, 0x2000},
        {{95, 150}, true, 0xF000, 0, 0, true, 0x1000},
        {{200, 205}, true, 0xF000, 0, 0, true, 0x8000},
        {{305, 150}, true, 0xF000, 0, 0, true, 0x4000},
        {{320, 150}, true, 0xF000, 0, 0, false, 0},        // beyond the sensitivity
    };
    for (const Case& c : cases) {
        unsigned align = 0;
        bool found = KivPCheckAlignmentRect(c.pt, rc, 15, c.outer, c.caption, c.tab, c.enabled, &align);
        EXPECT_EQ(found, c.found) << c.pt.x << "," << c.pt.y;
        if (c.found) {
            EXPECT_EQ(align, c.align) << c.pt.x << "," << c.pt.y;
        }
    }
}

TEST(DockGeometry, AdjustRectToWorkAreaBringsLostRectanglesBack) {
    const KivPRc work{0, 0, 1000, 700};
    const KivPRc margins{5, 6, 7, 8};
    // A moved rectangle keeps its size: with margins, one lost to the right ends at 1000 - 7 = 993
    // and starts at 793, still 200 wide.
    struct Case {
        KivPRc in;
        bool withMargins;
        KivPRc out;
    } cases[] = {
        {{-300, 100, -100, 200}, true, {-5, 100, 195, 200}},     // wholly left
        {{-300, 100, -100, 200}, false, {0, 100, 200, 200}},
        {{1200, 100, 1400, 200}, true, {793, 100, 993, 200}},    // wholly right
        {{100, 900, 300, 1000}, false, {100, 600, 300, 700}},    // wholly below: back on screen
        {{100, 900, 300, 1000}, true, {100, 592, 300, 692}},
        {{100, -400, 300, -300}, false, {100, 0, 300, 100}},     // wholly above
        {{100, -400, 300, -300}, true, {100, 6, 300, 106}},
        {{100, 100, 300, 200}, true, {100, 100, 300, 200}},      // on the work area: kept
        {{-150, 100, 50, 200}, false, {-150, 100, 50, 200}},     // partly visible: kept
    };
    for (const Case& c : cases) {
        KivPRc r = c.in;
        KivPAdjustRectToWorkArea(&r, work, c.withMargins ? &margins : nullptr);
        EXPECT_EQ(r, c.out) << c.in.left << "," << c.in.top;
    }
}

}  // namespace
