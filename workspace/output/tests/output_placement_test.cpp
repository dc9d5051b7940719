// Where a reloaded output view goes, and the preference it follows.
#include "OutputPlacement.h"

#include <gtest/gtest.h>

TEST(OutputPlacement, FollowsTheEndOrKeepsTheLine) {
    struct Case {
        bool bAuto;
        int before, count;
        bool atEnd;
        int line;
    } cases[] = {
        {true, 40, 100, true, 0},     // auto-scroll: the end, whatever was shown
        {false, 40, 100, false, 40},  // off: the line being read stays on top
        {false, 0, 0, false, 0},      // empty text
        {false, 40, 10, false, 9},    // a new run's shorter text: its last line
        {false, 40, 0, false, 0},
        {false, -3, 5, false, 0},
    };
    for (const Case& c : cases) {
        OutputPlacement p = PlaceAfterReload(c.bAuto, c.before, c.count);
        EXPECT_EQ(p.bCaretAtEnd, c.atEnd) << c.before << " " << c.count;
        if (!c.atEnd) EXPECT_EQ(p.nFirstLine, c.line) << c.before << " " << c.count;
    }
}

namespace {
bool g_pref = false;
bool Pref() { return g_pref; }
}  // namespace

TEST(OutputPlacement, PreferenceSourceDefaultsToOn) {
    EXPECT_TRUE(OutputViewPrefs::AutoScrollText());
    EXPECT_EQ(OutputViewPrefs::SetAutoScrollSource(&Pref), nullptr);
    EXPECT_FALSE(OutputViewPrefs::AutoScrollText());
    g_pref = true;
    EXPECT_TRUE(OutputViewPrefs::AutoScrollText());
    EXPECT_EQ(OutputViewPrefs::SetAutoScrollSource(nullptr), &Pref);
    g_pref = false;
    EXPECT_TRUE(OutputViewPrefs::AutoScrollText());
}
