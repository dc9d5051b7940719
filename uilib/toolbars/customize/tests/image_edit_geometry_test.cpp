#include <gtest/gtest.h>

#include "KivPImageEditGeometry.h"

namespace {

TEST(ImageEditGeometry, CellSizeIsTheAreaLessItsFrameOverTheImage) {
    struct {
        KivPSz area, image, cell;
    } cases[] = {
        {{130, 130}, {16, 15}, {8, 8}},  // 128 / 16 and 128 / 15
        {{162, 152}, {16, 15}, {10, 10}},
        {{34, 32}, {16, 15}, {2, 2}},
        {{10, 10}, {16, 15}, {1, 1}},  // too small an area still gives 1-pixel cells
        {{1, 0}, {16, 15}, {1, 1}},
        {{130, 130}, {0, 0}, {1, 1}},  // an empty image divides by nothing
    };
    for (const auto& c : cases) {
        KivPSz cell = KivPImageCellSize(c.area, c.image);
        EXPECT_EQ(cell, c.cell) << c.area.cx << "x" << c.area.cy;
    }
}

TEST(ImageEditGeometry, PointsMapToClampedPixels) {
    const KivPSz cell{8, 8}, image{16, 15};
    struct {
        KivPPt point, pixel;
    } cases[] = {
        {{1, 1}, {0, 0}},     {{8, 8}, {0, 0}},     {{9, 9}, {1, 1}},       {{128, 120}, {15, 14}},
        {{400, 400}, {15, 14}},  // beyond the grid: the last pixel
        {{-20, -3}, {0, 0}},     // left of or above it: the first
        {{0, 0}, {0, 0}},
    };
    for (const auto& c : cases) {
        KivPPt p = KivPImagePixelAt(c.point, cell, image);
        EXPECT_EQ(p.x, c.pixel.x) << c.point.x << "," << c.point.y;
        EXPECT_EQ(p.y, c.pixel.y) << c.point.x << "," << c.point.y;
    }
    // A zero cell (never made by KivPImageCellSize) does not divide by zero.
    EXPECT_EQ(KivPImagePixelAt({50, 50}, {0, 0}, image).x, 15);
}

TEST(ImageEditGeometry, ShapesIncludeBothEndPixelsWhicheverWayTheyAreDragged) {
    EXPECT_EQ(KivPImageShapeRect({2, 3}, {6, 9}), (KivPRc{2, 3, 7, 10}));
    EXPECT_EQ(KivPImageShapeRect({6, 9}, {2, 3}), (KivPRc{2, 3, 7, 10}));
    EXPECT_EQ(KivPImageShapeRect({6, 3}, {2, 9}), (KivPRc{2, 3, 7, 10}));
    EXPECT_EQ(KivPImageShapeRect({4, 4}, {4, 4}), (KivPRc{4, 4, 5, 5}));
}

TEST(ImageEditGeometry, PastedBitmapsAreCentredOrCut) {
    const KivPSz image{16, 15};
    struct {
        KivPSz pasted;
        KivPPt origin;
    } cases[] = {
        {{16, 15}, {0, 0}}, {{8, 5}, {4, 5}}, {{40, 40}, {0, 0}},  // larger: its top-left part
        {{40, 5}, {0, 5}},                                          // wider only: cut across, centred down
        {{1, 1}, {7, 7}},
    };
    for (const auto& c : cases) {
        KivPPt o = KivPImagePasteOrigin(image, c.pasted);
        EXPECT_EQ(o.x, c.origin.x) << c.pasted.cx;
        EXPECT_EQ(o.y, c.origin.y) << c.pasted.cy;
    }
}

TEST(ImageEditGeometry, PreviewIsCentred) {
    EXPECT_EQ(KivPImagePreviewRect({10, 20, 110, 60}, {16, 15}), (KivPRc{52, 32, 68, 47}));
}

TEST(ImageEditGeometry, GridPlacesCellsInRowsAndScrollsByRows) {
    // Cells of 22 x 22 (16 x 15 images), a 150 x 80 client, a 16-pixel bar:
    // the cells lie between x = 4 and 150 - 17 - 4 = 129, so four per row
    // (the fifth would end at 130).
    KivPImageGridLayout l = KivPLayoutImageGrid({0, 0, 150, 80}, 16, 10, {22, 22});
    ASSERT_EQ(l.cells.size(), 10u);
    EXPECT_EQ(l.cells[0], (KivPRc{4, 5, 26, 27}));
    EXPECT_EQ(l.cells[1].left, 30);
    EXPECT_EQ(l.cells[3].right, 104);
    EXPECT_EQ(l.cells[4], (KivPRc{4, 32, 26, 54}));
    EXPECT_EQ(l.step, 27);
    EXPECT_EQ(l.rows, 3);
    EXPECT_EQ(l.rowsPerPage, 2);
    EXPECT_EQ(l.scrollRange, 27);

    EXPECT_EQ(KivPImageGridScroll(0, 1, 0, l), 27);    // line down
    EXPECT_EQ(KivPImageGridScroll(27, 1, 0, l), 27);   // clamped at the range
    EXPECT_EQ(KivPImageGridScroll(27, 0, 0, l), 0);    // line up
    EXPECT_EQ(KivPImageGridScroll(0, 0, 0, l), 0);     // clamped at the top
    EXPECT_EQ(KivPImageGridScroll(0, 5, 15, l), 27);   // thumb: rounded to a row
    EXPECT_EQ(KivPImageGridScroll(0, 5, 12, l), 0);
    EXPECT_EQ(KivPImageGridScroll(0, 7, 0, l), 27);    // bottom
    EXPECT_EQ(KivPImageGridScroll(0, 3, 0, l), 27);    // page down

    // Everything fits: no range.
    l = KivPLayoutImageGrid({0, 0, 150, 80}, 16, 3, {22, 22});
    EXPECT_EQ(l.rows, 1);
    EXPECT_EQ(l.scrollRange, 0);
    // A cell wider than the grid is cut to it, alone in its row.
    l = KivPLayoutImageGrid({0, 0, 40, 80}, 16, 2, {22, 22});
    EXPECT_EQ(l.cells[0].right, 40 - 17 - 4);
    EXPECT_EQ(l.cells[1].top, 5 + 27);
}

}  // namespace
