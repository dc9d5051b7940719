#include <gtest/gtest.h>

#include "KivPDropDownPlace.h"

namespace {

KivPDropDownPlaceInput Input(int x, int y) {
    KivPDropDownPlaceInput in;
    in.anchor = {x, y};
    in.size = {100, 40};
    in.workArea = {0, 0, 800, 600};
    in.buttonHeight = 22;
    in.barLeft = 700;
    return in;
}

TEST(DropDownPlace, OpensWhereAskedWhenItFits) {
    const KivPPt pt = KivPPlaceDropDownFrame(Input(100, 200));
    EXPECT_EQ(pt.x, 100);
    EXPECT_EQ(pt.y, 200);
}

TEST(DropDownPlace, NearTheBottomOpensAboveItsButton) {
    // Anchored under a button whose top is at 578 - 22 = 556: the frame ends
    // 4 pixels above that top.
    const KivPPt pt = KivPPlaceDropDownFrame(Input(100, 578));
    EXPECT_EQ(pt.y, 578 - 40 - 22 - 4);
    EXPECT_EQ(pt.x, 100);
    // Without a button it only moves up by its height, never above 0.
    KivPDropDownPlaceInput in = Input(100, 578);
    in.hasButton = false;
    EXPECT_EQ(KivPPlaceDropDownFrame(in).y, 538);
    in.anchor.y = 20;
    in.size.cy = 700;
    EXPECT_EQ(KivPPlaceDropDownFrame(in).y, 0);
}

TEST(DropDownPlace, PastTheRightEdgeSlidesBackOrOpensOnTheBarsOtherSide) {
    struct Case {
        bool horz;
        int x;
    };
    // Under a horizontal bar: 3 pixels inside the edge; beside a vertical
    // bar: left of the bar's window.
    for (const Case& c : {Case{true, 800 - 100 - 3}, Case{false, 700 - 100}}) {
        KivPDropDownPlaceInput in = Input(760, 100);
        in.horzBar = c.horz;
        EXPECT_EQ(KivPPlaceDropDownFrame(in).x, c.x) << (c.horz ? "horizontal" : "vertical");
    }
}

}  // namespace
