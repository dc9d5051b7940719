#include <gtest/gtest.h>

#include "KivPPaneSizing.h"

namespace {

const KivPRc kWork{0, 0, 1280, 994};

TEST(PaneSizing, DefaultFloatSizeKeepsSmallPanesAndShrinksEdgeWidePanes) {
    struct Case {
        KivPSz docked, expect;
    } cases[] = {
        {{200, 150}, {200, 150}},    // an ordinary pane floats as it was
        {{1288, 150}, {426, 150}},   // along the whole bottom edge: a third of the width
        {{220, 900}, {220, 331}},    // along a whole side: a third of the height
        {{10, 5}, {120, 80}},        // never smaller than a usable frame
        {{0, 0}, {120, 80}},         // a pane never shown
    };
    for (const Case& c : cases) {
        const KivPSz got = KivPDefaultFloatSize(c.docked, kWork);
        EXPECT_EQ(got, c.expect) << c.docked.cx << "x" << c.docked.cy;
    }
    // A work area smaller than the minimum still gets the minimum (the fit
    // below then shrinks it).
    EXPECT_EQ(KivPDefaultFloatSize({500, 500}, KivPRc{0, 0, 200, 150}), (KivPSz{120, 80}));
}

TEST(PaneSizing, FitRectInWorkAreaKeepsEveryEdgeOnTheScreen) {
    struct Case {
        KivPRc in, expect;
    } cases[] = {
        {{100, 100, 400, 300}, {100, 100, 400, 300}},        // inside: kept
        {{-8, 700, 1280, 900}, {0, 700, 1280, 900}},         // as wide as the screen
        {{500, 800, 1788, 1000}, {0, 794, 1280, 994}},       // wider and below: shrunk, moved
        {{1200, 100, 1500, 300}, {980, 100, 1280, 300}},     // close button off the right edge
        {{-250, -40, 50, 160}, {0, 0, 300, 200}},            // off the top-left corner
        {{10, 10, 2000, 2000}, {0, 0, 1280, 994}},           // larger both ways: the work area
    };
    for (const Case& c : cases) {
        KivPRc r = c.in;
        KivPFitRectInWorkArea(&r, kWork);
        EXPECT_EQ(r, c.expect) << c.in.left << "," << c.in.top << "," << c.in.right << "," << c.in.bottom;
        EXPECT_TRUE(r.left >= kWork.left && r.top >= kWork.top && r.right <= kWork.right && r.bottom <= kWork.bottom);
    }
    // An offset work area (a task bar at the left and top).
    KivPRc r{0, 0, 300, 200};
    KivPFitRectInWorkArea(&r, KivPRc{40, 30, 1280, 1024});
    EXPECT_EQ(r, (KivPRc{40, 30, 340, 230}));
    KivPFitRectInWorkArea(nullptr, kWork);  // no crash
}

TEST(PaneSizing, DockedExtentTakesTheRecentSizeAndLeavesTheDocumentsTheirShare) {
    struct Case {
        int recent, frame, free, expect;
        const char* what;
    } cases[] = {
        {250, 1280, 1280, 250, "the width it had at that side"},
        {0, 1280, 1280, 320, "never docked there: a quarter of the frame"},
        {1270, 1280, 1280, 854, "a frame-wide float: the documents keep a third"},
        {0, 1280, 600, 174, "others took room: only what is left over a third"},
        {300, 1280, 400, 24, "no room left: the smallest pane, the documents untouched"},
        {0, 0, 0, 24, "a frame not laid out yet"},
    };
    for (const Case& c : cases) EXPECT_EQ(KivPDockedExtent(c.recent, c.frame, c.free), c.expect) << c.what;
}

}  // namespace
