// The colour bar's grid, size and button placement.
#include "KivPColorBarLayout.h"

#include <gtest/gtest.h>

TEST(ColorBarGrid, ColumnsAndRowsPerSetting) {
    struct Case {
        int n, requested;
        KivPColorDock dock;
        int horzRows, vertCols, columns, rows;
    } cases[] = {
        {20, 0, KivPColorFloating, 0, 0, 5, 4},       // sqrt(20) = 4, plus one
        {16, 0, KivPColorFloating, 0, 0, 5, 4},       // sqrt(16) = 4, plus one: 4 rows, the last one short
        {20, 8, KivPColorFloating, 0, 0, 8, 3},       // requested columns, rows rounded up
        {20, 0, KivPColorDockedHorz, 2, 0, 10, 2},    // docked horizontally: the set rows
        {20, 0, KivPColorDockedHorz, 3, 0, 7, 3},
        {20, 0, KivPColorDockedVert, 0, 3, 3, 7},     // docked vertically: the set columns
        {20, 6, KivPColorDockedVert, 0, 0, 6, 4},     // docked but nothing set: requested columns
        {0, 0, KivPColorFloating, 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        const KivPColorGrid g = KivPColorGridSize(c.n, c.requested, c.dock, c.horzRows, c.vertCols);
        EXPECT_EQ(g.columns, c.columns) << c.n << " colours, requested " << c.requested;
        EXPECT_EQ(g.rows, c.rows) << c.n << " colours, requested " << c.requested;
    }
}

TEST(ColorBarSize, ExtraHeightOnlyForTheTextButtonsAndDocumentRow) {
    KivPColorBarMetrics m;  // 16 x 16 cells, text 24, margins 4
    const KivPColorGrid g{5, 4};
    int cx = 0, cy = 0;
    KivPColorBarSize(g, m, {}, cx, cy);
    EXPECT_EQ(cx, 5 * 16 + 8);
    EXPECT_EQ(cy, 4 * 16 + 8);  // grid only: no extra part
    KivPColorBarSize(g, m, {true, true, false, 0}, cx, cy);
    EXPECT_EQ(cy, 24 + 24 + 4 * 16 + 8);
    KivPColorBarSize(g, m, {false, true, false, 0}, cx, cy);
    EXPECT_EQ(cy, 4 + 24 + 4 * 16 + 8);  // the other button alone keeps a margin above
    KivPColorBarSize(g, m, {true, true, true, 6}, cx, cy);
    EXPECT_EQ(cy, 24 + 24 + (4 + 16 * 2 + 4 + 24) + 4 * 16 + 8);  // 6 document colours: 2 rows of 5
}

TEST(ColorBarLayout, CellsWrapTextButtonsTakeTheWidthAndTheBoxSitsBesideOther) {
    KivPColorBarMetrics m;
    std::vector<KivPColorItemKind> items{KivPColorItemAutomatic};
    for (int i = 0; i < 7; i++) items.push_back(KivPColorItemCell);
    items.push_back(KivPColorItemSeparator);
    items.push_back(KivPColorItemSeparator);  // collapses into the first
    items.push_back(KivPColorItemOther);
    items.push_back(KivPColorItemCurrentBox);
    const KivPColorRect client{0, 0, 5 * 16 + 8, 200};
    auto r = KivPColorBarLayout(items, client, m, true, true);
    EXPECT_EQ(r[0].left, 4);
    EXPECT_EQ(r[0].right, 84);
    EXPECT_EQ(r[0].bottom - r[0].top, 24 - 2);
    // The first cell below the automatic button, the sixth wraps to the next row.
    EXPECT_EQ(r[1].top, 4 + 24);
    EXPECT_EQ(r[1].left, 4);
    EXPECT_EQ(r[5].left, 4 + 4 * 16);
    EXPECT_EQ(r[6].left, 4);
    EXPECT_EQ(r[6].top, 4 + 24 + 16);
    // The separator starts a new row after the started one; the second is gone.
    EXPECT_EQ(r[8].top, 4 + 24 + 16 + 16 + 4 + 1);
    EXPECT_TRUE(r[9].IsEmpty());
    // The other button leaves one cell for the current-colour box, centred on it.
    EXPECT_EQ(r[10].right, 84 - 16);
    EXPECT_EQ(r[11].left, 84 - 16);
    EXPECT_EQ(r[11].right, 84);
    EXPECT_EQ((r[11].top + r[11].bottom) / 2, (r[10].top + r[10].bottom) / 2);
    // Without the box the other button takes the whole width.
    r = KivPColorBarLayout(items, client, m, true, false);
    EXPECT_EQ(r[10].right, 84);
    EXPECT_TRUE(r[11].IsEmpty());
}

TEST(ColorBarLayout, ALongLabelWidensTheBarAndTheGridKeepsItsColumnsCentred) {
    KivPColorBarMetrics m;
    const KivPColorGrid g{5, 2};
    KivPColorBarParts parts{true, true, true, 2};
    int cx = 0, cy = 0;
    parts.textWidth = 60;  // narrower than five cells: the grid decides
    KivPColorBarSize(g, m, parts, cx, cy);
    EXPECT_EQ(cx, 5 * 16 + 8);
    parts.textWidth = 120;  // a label wider than the grid
    KivPColorBarSize(g, m, parts, cx, cy);
    EXPECT_EQ(cx, 120 + 8);

    std::vector<KivPColorItemKind> items{KivPColorItemAutomatic};
    for (int i = 0; i < 7; i++) items.push_back(KivPColorItemCell);
    items.push_back(KivPColorItemSeparator);
    items.push_back(KivPColorItemLabel);
    items.push_back(KivPColorItemDocumentCell);
    const KivPColorRect client{0, 0, cx, 300};
    auto r = KivPColorBarLayout(items, client, m, true, false, 0, 0, 5);
    // Text buttons span the whole bar; the cells wrap after five, in rows
    // centred in it: (120 - 80) / 2 = 20 to each side.
    EXPECT_EQ(r[0].left, 4);
    EXPECT_EQ(r[0].right, 124);
    EXPECT_EQ(r[9].right, 124);
    EXPECT_EQ(r[1].left, 4 + 20);
    EXPECT_EQ(r[5].right, 4 + 20 + 80);
    EXPECT_EQ(r[6].left, 4 + 20);
    EXPECT_EQ(r[6].top, r[1].top + 16);
    EXPECT_EQ(r[10].left, 4 + 20);  // document cells line up with the grid
    // Without a column count the cells fill the width as before.
    r = KivPColorBarLayout(items, client, m, true, false);
    EXPECT_EQ(r[1].left, 4);
    EXPECT_EQ(r[7].left, 4 + 6 * 16);
}

TEST(ColorBarLayout, DocumentPartHiddenInADockedBar) {
    KivPColorBarMetrics m;
    std::vector<KivPColorItemKind> items{KivPColorItemCell, KivPColorItemSeparator, KivPColorItemLabel,
                                         KivPColorItemDocumentCell};
    auto r = KivPColorBarLayout(items, {0, 0, 100, 100}, m, false, false);
    EXPECT_FALSE(r[0].IsEmpty());
    EXPECT_TRUE(r[2].IsEmpty());
    EXPECT_TRUE(r[3].IsEmpty());
}

TEST(ColorBarColumnsForRect, FirstCountWhoseCellsOverflowTheHeight) {
    // 20 colours in 100 x 100 less margins 4: c = 20 -> cell 4, 1 row = 4 > 92? no ... c = 4 -> cell 23,
    // 5 rows = 115 > 92 yes: 5 columns.
    EXPECT_EQ(KivPColorColumnsForRect(20, 100, 100, 4, 4), 5);
    EXPECT_EQ(KivPColorColumnsForRect(0, 100, 100, 4, 4), -1);
}
