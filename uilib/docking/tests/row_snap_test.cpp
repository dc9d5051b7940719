// A floating tool bar's frame sized by a side snaps to the layouts its
// buttons make in rows.
#include <gtest/gtest.h>

#include <algorithm>

#include "KivPRowSnap.h"

namespace {

// Seven buttons 23 pixels wide and 22 high wrapped into rows, with a
// 4-pixel border around them: what a tool bar answers.
KivPSz SevenButtons(int nWidth) {
    const int nPerRow = std::clamp((nWidth - 4) / 23, 1, 7);
    const int nRows = (7 + nPerRow - 1) / nPerRow;
    return {4 + 23 * std::min(nPerRow, 7), 4 + 22 * nRows};
}

}  // namespace

TEST(RowSnap, SidesWrapTheButtonsToTheWidthOrTheHeightAsked) {
    struct Case {
        KivPSz wanted;
        bool bByHeight;
        KivPSz expected;
    } cases[] = {
        {{165, 26}, false, {165, 26}},   // one row, exactly
        {{150, 26}, false, {142, 48}},   // narrower: six a row, two rows
        {{60, 26}, false, {50, 92}},     // two a row, four rows
        {{2, 26}, false, {27, 158}},     // one a row, never thinner
        {{900, 26}, false, {165, 26}},   // wider than one row: one row
        {{165, 48}, true, {96, 48}},     // two rows: the narrowest of two rows
        {{165, 60}, true, {96, 48}},     // between two and three rows: two
        {{165, 70}, true, {73, 70}},     // three rows
        {{165, 10}, true, {165, 26}},    // lower than a row: one row
        {{165, 900}, true, {27, 158}},   // taller than a column: one column
    };
    for (const Case& c : cases) {
        const KivPSz got = KivPSnapToRows(SevenButtons, 165, c.wanted, c.bByHeight);
        EXPECT_EQ(got.cx, c.expected.cx) << c.wanted.cx << "x" << c.wanted.cy << " by height " << c.bByHeight;
        EXPECT_EQ(got.cy, c.expected.cy) << c.wanted.cx << "x" << c.wanted.cy << " by height " << c.bByHeight;
    }
}
