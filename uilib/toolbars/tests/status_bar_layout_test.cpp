#include <gtest/gtest.h>

#include "KivPStatusBarLayout.h"

namespace {

KivPStatusPaneGeom Pane(int text, int icon = 0, unsigned style = 0) {
    KivPStatusPaneGeom p;
    p.textWidth = text;
    p.iconWidth = icon;
    p.style = style;
    return p;
}

// A 600-wide bar 20 high inside (left inset 4, top 2), gap 2, scroll bar 16.
KivPStatusLayoutParams Params(bool grip, int width = 600) {
    KivPStatusLayoutParams p;
    p.inside = {4, 2, 4 + width, 22};
    p.rightBorder = 0;
    p.topBorder = 2;
    p.gap = 2;
    p.sizeGrip = grip;
    p.scrollWidth = 16;
    return p;
}

}  // namespace

TEST(StatusBarLayout, StretchPaneTakesTheFreeWidthAndTheRestFollow) {
    // Message pane (stretch, no borders), CAP 30, NUM 28, an icon pane 16
    // with text 20 (4 between them).
    std::vector<KivPStatusPaneGeom> panes = {Pane(100, 0, KIVP_SBPS_STRETCH | KIVP_SBPS_NOBORDERS), Pane(30),
                                             Pane(28), Pane(20, 16)};
    KivPStatusLayoutResult r = KivPLayoutStatusPanes(panes, Params(false));
    // Used: (100+4+2) + (30+4+2) + (28+4+2) + (40+4+2) = 222; free = 600 + 2 - 222 = 380.
    EXPECT_EQ(panes[0].rect, (KivPRc{4, 2, 4 + 100 + 380 + 4, 22}));
    EXPECT_EQ(panes[1].rect, (KivPRc{490, 2, 524, 22}));
    EXPECT_EQ(panes[2].rect, (KivPRc{526, 2, 558, 22}));
    EXPECT_EQ(panes[3].rect, (KivPRc{560, 2, 604, 22}));
    // The last pane ends at the inside right edge exactly.
    EXPECT_EQ(panes.back().rect.right, Params(false).inside.right);
    EXPECT_EQ(r.gripWidth, 0);
    EXPECT_TRUE(r.gripRect.IsEmpty());
    EXPECT_EQ(r.usableRight, 605);  // inside right + right border + 1

    // Only the first stretching pane stretches.
    std::vector<KivPStatusPaneGeom> two = {Pane(50, 0, KIVP_SBPS_STRETCH), Pane(50, 0, KIVP_SBPS_STRETCH)};
    KivPLayoutStatusPanes(two, Params(false));
    EXPECT_EQ(two[1].rect.Width(), 54);
    EXPECT_EQ(two[0].rect.left, 4);
    EXPECT_EQ(two[1].rect.right, 604);
}

TEST(StatusBarLayout, GripTakesTheCornerAndClipsTheLastPane) {
    std::vector<KivPStatusPaneGeom> panes = {Pane(100, 0, KIVP_SBPS_STRETCH), Pane(30)};
    KivPStatusLayoutResult r = KivPLayoutStatusPanes(panes, Params(true));
    // min(16 + 1, inside height 20) = 17.
    EXPECT_EQ(r.gripWidth, 17);
    EXPECT_EQ(r.usableRight, 604 - 17);
    EXPECT_EQ(r.gripRect, (KivPRc{587, 2, 604, 22}));
    // The stretching pane gives up the grip's width, so the last pane
    // keeps its own width and ends at the grip.
    EXPECT_EQ(panes[1].rect, (KivPRc{553, 2, 587, 22}));
    EXPECT_EQ(panes[0].rect.right + 2, panes[1].rect.left);

    // A low bar: the grip is no wider than the inside height.
    KivPStatusLayoutParams low = Params(true);
    low.inside.bottom = low.inside.top + 10;
    r = KivPLayoutStatusPanes(panes, low);
    EXPECT_EQ(r.gripWidth, 10);
    EXPECT_EQ(r.gripRect.Width(), 10);
}

TEST(StatusBarLayout, PanesPastTheRightEdgeAreHiddenNotSqueezed) {
    std::vector<KivPStatusPaneGeom> panes = {Pane(60), Pane(60), Pane(60), Pane(60)};
    KivPLayoutStatusPanes(panes, Params(false, 150));
    // 4 + 64 = 68, 70..134, 136..154 (cut at the usable edge 155), then none.
    EXPECT_EQ(panes[0].rect, (KivPRc{4, 2, 68, 22}));
    EXPECT_EQ(panes[1].rect, (KivPRc{70, 2, 134, 22}));
    EXPECT_EQ(panes[2].rect, (KivPRc{136, 2, 155, 22}));
    EXPECT_TRUE(panes[3].rect.IsEmpty());
    EXPECT_EQ(panes[3].rect, KivPRc{});

    // No free width: the stretching pane keeps its own width.
    std::vector<KivPStatusPaneGeom> tight = {Pane(100, 0, KIVP_SBPS_STRETCH), Pane(100)};
    KivPLayoutStatusPanes(tight, Params(false, 150));
    EXPECT_EQ(tight[0].rect.Width(), 104);

    // An empty bar, and a zero-width bar, lay out without trouble.
    std::vector<KivPStatusPaneGeom> none;
    KivPStatusLayoutResult r = KivPLayoutStatusPanes(none, Params(true, 0));
    EXPECT_EQ(r.gripWidth, 17);
    std::vector<KivPStatusPaneGeom> one = {Pane(10)};
    KivPLayoutStatusPanes(one, Params(true, 0));
    EXPECT_TRUE(one[0].rect.IsEmpty());
}

TEST(StatusBarLayout, HeightAndGripHitArea) {
    EXPECT_EQ(KivPStatusBarHeight(13, 0, 2, 0), 19);
    EXPECT_EQ(KivPStatusBarHeight(13, 32, 2, 0), 38);  // a tall icon wins

    const KivPRc inside{4, 2, 604, 22};
    EXPECT_EQ(KivPStatusGripHitRect(inside, 17, 22), (KivPRc{588, 2, 604, 22}));
    EXPECT_EQ(KivPStatusGripHitRect(inside, 17, 8), (KivPRc{596, 2, 604, 22}));  // no wider than the bar is high
    EXPECT_TRUE(KivPStatusGripHitRect(inside, 0, 22).IsEmpty());
}

TEST(StatusBarLayout, PaneParts) {
    struct Case {
        unsigned style;
        bool image;
        int iconW, iconH, total;
        KivPRc inner, icon, text, progress;
    } cases[] = {
        // Bordered text pane: 2 in at the sides, 1 at top and bottom.
        {0, false, 0, 0, -1, {12, 3, 98, 21}, {}, {12, 3, 98, 21}, {}},
        // Borderless: the whole pane.
        {KIVP_SBPS_NOBORDERS, false, 0, 0, 0, {10, 2, 100, 22}, {}, {10, 2, 100, 22}, {}},
        // Icon 16 x 16 centred in 18 rows: one row down; text 4 after it.
        {0, true, 16, 16, 0, {12, 3, 98, 21}, {12, 4, 28, 20}, {32, 3, 98, 21}, {}},
        // An icon taller than the pane sits at the top.
        {0, true, 16, 32, 0, {12, 3, 98, 21}, {12, 3, 28, 35}, {32, 3, 98, 21}, {}},
        // An icon width without an image list draws nothing there.
        {0, false, 16, 16, 0, {12, 3, 98, 21}, {}, {12, 3, 98, 21}, {}},
        // A progress bar one pixel inside the text area.
        {0, false, 0, 0, 100, {12, 3, 98, 21}, {}, {12, 3, 98, 21}, {13, 4, 97, 20}},
    };
    for (const Case& c : cases) {
        KivPStatusPaneParts parts = KivPStatusPaneLayout(KivPRc{10, 2, 100, 22}, c.style, c.image, c.iconW, c.iconH,
                                                         c.total);
        EXPECT_EQ(parts.inner, c.inner) << c.style << " " << c.iconW << " " << c.total;
        EXPECT_EQ(parts.icon, c.icon) << c.iconH;
        EXPECT_EQ(parts.text, c.text) << c.iconH;
        EXPECT_EQ(parts.progress, c.progress) << c.total;
    }
    EXPECT_EQ(KivPStatusPaneInvalidRect(KivPRc{10, 2, 100, 22}, KIVP_SBPS_NOBORDERS), (KivPRc{10, 2, 100, 21}));
    EXPECT_EQ(KivPStatusPaneInvalidRect(KivPRc{10, 2, 100, 22}, 0), (KivPRc{11, 3, 99, 21}));
}

TEST(StatusBarLayout, PaneIndexAndAnimationFrames) {
    const std::vector<unsigned> styles = {0, KIVP_SBPS_STRETCH, 0, KIVP_SBPS_STRETCH};
    EXPECT_EQ(KivPStatusResolvePaneIndex(0, styles), 0);
    EXPECT_EQ(KivPStatusResolvePaneIndex(3, styles), 3);
    EXPECT_EQ(KivPStatusResolvePaneIndex(4, styles), -1);
    EXPECT_EQ(KivPStatusResolvePaneIndex(-1, styles), -1);
    EXPECT_EQ(KivPStatusResolvePaneIndex(255, styles), 1);  // the first stretching pane
    EXPECT_EQ(KivPStatusResolvePaneIndex(255, {0, 0}), -1);
    EXPECT_EQ(KivPStatusResolvePaneIndex(0, {}), -1);
    EXPECT_EQ(KivPStatusResolvePaneIndex(255, {}), -1);
    // With 255 panes or more, 255 is an ordinary index.
    std::vector<unsigned> many(300, 0);
    many[7] = KIVP_SBPS_STRETCH;
    EXPECT_EQ(KivPStatusResolvePaneIndex(255, many), 255);
    std::vector<unsigned> exactly(255, 0);
    EXPECT_EQ(KivPStatusResolvePaneIndex(255, exactly), -1);

    EXPECT_EQ(KivPStatusNextFrame(0, 4), 1);
    EXPECT_EQ(KivPStatusNextFrame(3, 4), 0);
    EXPECT_EQ(KivPStatusNextFrame(9, 4), 0);  // a frame past the end (the list shrank) wraps
    EXPECT_EQ(KivPStatusNextFrame(0, 0), 0);
}
