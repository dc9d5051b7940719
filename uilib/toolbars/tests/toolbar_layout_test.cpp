#include <gtest/gtest.h>

#include "KivPToolbarLayout.h"

namespace {

// "B" a 25 x 24 button (23 x 22 plus a 2-pixel theme extra), "S" a separator
// of 8, "w" a wider 40-pixel button.
std::vector<KivPLayoutButton> Bar(const char* pattern) {
    std::vector<KivPLayoutButton> v;
    for (const char* c = pattern; *c; c++) {
        KivPLayoutButton b;
        b.separator = *c == 'S';
        b.size = *c == 'S' ? KivPSz{8, 24} : *c == 'w' ? KivPSz{40, 24} : KivPSz{25, 24};
        v.push_back(b);
    }
    return v;
}

TEST(ToolbarLayout, ButtonsStartOnePixelInAndSeparatorsTakeEight) {
    auto bar = Bar("BBSBSSB");
    KivPLayoutParams p;
    p.client = {0, 0, 400, 24};
    p.rowHeight = 24;
    KivPLayoutResult r = KivPPlaceButtons(bar, p);
    const int lefts[] = {1, 26, 51, 59, 84, 92, 92};
    const bool hidden[] = {false, false, false, false, false, true, false};
    for (size_t i = 0; i < bar.size(); i++) {
        EXPECT_EQ(bar[i].rect.left, lefts[i]) << i;
        EXPECT_EQ(bar[i].hidden, hidden[i]) << i;
    }
    EXPECT_EQ(bar[0].rect, (KivPRc{1, 0, 26, 24}));
    EXPECT_EQ(bar[2].rect.Width(), 8);
    EXPECT_EQ(bar[5].rect.Width(), 0);  // a separator after a separator takes no room
    EXPECT_FALSE(r.chevronShown);

    // A separator that starts a row takes no room either.
    auto lead = Bar("SB");
    KivPPlaceButtons(lead, p);
    EXPECT_TRUE(lead[0].hidden);
    EXPECT_EQ(lead[1].rect.left, 1);
}

TEST(ToolbarLayout, NarrowBarsMoveButtonsBehindTheChevron) {
    KivPLayoutParams p;
    p.rowHeight = 24;
    p.chevron = true;
    p.chevronSize = {13, 24};
    struct Case {
        const char* bar;
        int width;
        std::vector<int> hiddenIn;
    } cases[] = {
        {"BBBB", 200, {}},         // everything fits: no chevron
        {"BBBB", 101, {}},         // the last button may use the chevron's room
        {"BBBB", 100, {3}},
        {"BBBB", 70, {2, 3}},
        {"BBwB", 85, {2, 3}},      // the wide button goes, ...
        {"BBwBB", 90, {2, 4}},     // ... and a later, smaller one still fits
    };
    for (const Case& c : cases) {
        auto bar = Bar(c.bar);
        p.client = {0, 0, c.width, 24};
        KivPLayoutResult r = KivPPlaceButtons(bar, p);
        EXPECT_EQ(r.hiddenInChevron, c.hiddenIn) << c.bar << " in " << c.width;
        EXPECT_EQ(r.chevronShown, !c.hiddenIn.empty()) << c.bar << " in " << c.width;
        for (int i : c.hiddenIn)
            EXPECT_TRUE(bar[static_cast<size_t>(i)].hidden);
        if (r.chevronShown) {
            EXPECT_EQ(r.chevronRect, (KivPRc{c.width - 13, 0, c.width - 1, 24}));
            for (const KivPLayoutButton& b : bar) {
                if (!b.hidden) {
                    EXPECT_LE(b.rect.right, c.width - 13);
                }
            }
        }
    }
}

TEST(ToolbarLayout, WrappedRowsAndCentredFloatingRows) {
    auto bar = Bar("BBBBB");
    EXPECT_EQ(KivPWrapButtons(bar, 60, 32767), 3);
    EXPECT_TRUE(bar[1].wrap);
    EXPECT_TRUE(bar[3].wrap);
    KivPLayoutParams p;
    p.client = {0, 0, 60, 100};
    p.rowHeight = 24;
    KivPPlaceButtons(bar, p);
    EXPECT_EQ(bar[2].rect, (KivPRc{1, 29, 26, 53}));  // next row: row height + 5 below
    EXPECT_EQ(bar[4].rect.top, 58);

    // Floating with text labels: each row centred in the client width.
    p.floating = true;
    p.textLabels = true;
    KivPPlaceButtons(bar, p);
    EXPECT_EQ(bar[0].rect.left, 1 + (60 - 50 - 1) / 2);
    EXPECT_EQ(bar[4].rect.left, 1 + (60 - 25 - 1) / 2);

    // A separator never starts a row, and a height limit stops wrapping.
    auto sep = Bar("BBSBB");
    EXPECT_EQ(KivPWrapButtons(sep, 55, 32767), 2);
    EXPECT_FALSE(sep[1].wrap);
    EXPECT_TRUE(sep[2].wrap);  // the separator ends the row
    auto tall = Bar("BBBBB");
    EXPECT_EQ(KivPWrapButtons(tall, 60, 20), 1);
}

TEST(ToolbarLayout, VerticalBarsStackInOneColumn) {
    auto bar = Bar("BSB");
    bar[1].size = {25, 8};
    KivPLayoutParams p;
    p.horz = false;
    p.client = {0, 0, 25, 200};
    p.chevron = true;
    p.chevronSize = {25, 13};
    KivPLayoutResult r = KivPPlaceButtons(bar, p);
    EXPECT_EQ(bar[0].rect, (KivPRc{0, 1, 25, 25}));
    EXPECT_EQ(bar[1].rect, (KivPRc{0, 25, 25, 33}));
    EXPECT_EQ(bar[2].rect.top, 33);
    EXPECT_FALSE(r.chevronShown);
    p.client = {0, 0, 25, 50};
    r = KivPPlaceButtons(bar, p);
    EXPECT_EQ(r.hiddenInChevron, std::vector<int>{2});
    EXPECT_EQ(r.chevronRect, (KivPRc{0, 36, 25, 49}));
}

}  // namespace
