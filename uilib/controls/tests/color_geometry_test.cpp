// The colour pickers' arithmetic: hexagon cells and their hit tests, the
// honeycomb and grey row layouts, the luminance bar and spectrum mappings
// and the custom page's 0..255 fields.
#include "KivPColorGeometry.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

TEST(ColorHexCell, CornersAndInsidePoints) {
    // d = 20: h = 10, s = 11 (20 * 0.57735 truncated), s/2 = 5.
    KivPHexCell cell = KivPMakeHexCell(50, 40, 20, RGB(1, 2, 3));
    const int expected[6][2] = {{40, 35}, {50, 30}, {60, 35}, {60, 45}, {50, 50}, {40, 45}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(cell.corners[i].x, expected[i][0]) << i;
        EXPECT_EQ(cell.corners[i].y, expected[i][1]) << i;
    }
    struct Probe { int x, y; bool inside; } probes[] = {
        {50, 40, true},  {41, 40, true},  {59, 44, true},  {50, 31, true},  {50, 49, true},
        {39, 40, false}, {61, 40, false}, {50, 29, false}, {50, 51, false},
        // Beyond the slanted edges near the corners of the bounding box.
        {41, 31, false}, {59, 31, false}, {41, 49, false}, {59, 49, false},
    };
    for (const Probe& p : probes) EXPECT_EQ(KivPHexCellContains(cell, p.x, p.y), p.inside) << p.x << "," << p.y;
}

TEST(ColorHexCell, ChannelsSnapToStandardLevels) {
    struct Case { int c, tol, expected; } cases[] = {
        {0, 6, 0},     {5, 6, 0},     {6, 6, 6},       // below the tolerance only
        {255, 6, 255}, {250, 6, 255}, {249, 6, 249},
        {122, 6, 128}, {134, 6, 128}, {135, 6, 135},  // within the tolerance of 128
        {186, 6, 192}, {198, 6, 192}, {199, 6, 199},
        {100, 1, 100}, {128, 0, 128}, {200, 0, 200},
    };
    for (const Case& c : cases) EXPECT_EQ(KivPSnapChannel(c.c, c.tol), c.expected) << c.c << " tol " << c.tol;
    EXPECT_EQ(KivPSnapColor(RGB(3, 130, 252), 5), RGB(0, 128, 255));
}

TEST(ColorHoneycomb, HasWhiteCentreAndSixRingsOfDistinctCells) {
    const int cx = 200, cy = 170;
    std::vector<KivPHexCell> cells = KivPHoneycombCells(cx, cy);
    ASSERT_EQ(cells.size(), 127u);
    // The square area is centred; the cell size is its width / 13 + 1.
    EXPECT_EQ(cells[0].x, 100);
    EXPECT_EQ(cells[0].y, 85);
    EXPECT_EQ(cells[0].size, 170 / 13 + 1);
    EXPECT_EQ(cells[0].color, RGB(255, 255, 255));
    EXPECT_EQ(KivPHitTestCells(cells, 100, 85), 0);
    // Every cell has a centre of its own, inside the client area, and the
    // hit test at a centre finds that very cell.
    std::set<std::pair<int, int>> centres;
    for (size_t i = 0; i < cells.size(); ++i) {
        const KivPHexCell& c = cells[i];
        EXPECT_TRUE(centres.insert({c.x, c.y}).second) << "cell " << i;
        EXPECT_GE(c.corners[0].x, 0);
        EXPECT_LT(c.corners[2].x, cx);
        EXPECT_GE(c.corners[1].y, 0);
        EXPECT_LT(c.corners[4].y, cy);
        EXPECT_EQ(KivPHitTestCells(cells, c.x, c.y), static_cast<int>(i));
    }
    // Ring 1 starts right of the centre at hue 0: the lightest red; ring 6
    // starts there too, darker. Outside the rings nothing is hit.
    EXPECT_EQ(cells[1].x, 100 + 14);
    EXPECT_EQ(GetRValue(cells[1].color), 255);
    EXPECT_EQ(GetGValue(cells[1].color), GetBValue(cells[1].color));
    EXPECT_GT(GetGValue(cells[1].color), 200);
    const KivPHexCell& outer = cells[1 + 6 * (1 + 2 + 3 + 4 + 5)];
    EXPECT_EQ(outer.x, 100 + 6 * 14);
    EXPECT_EQ(GetGValue(outer.color), 0);
    EXPECT_EQ(GetBValue(outer.color), 0);
    EXPECT_LT(GetRValue(outer.color), 160);
    EXPECT_EQ(KivPHitTestCells(cells, 2, 2), -1);
    EXPECT_EQ(KivPFindCellByColor(cells, RGB(255, 255, 255)), 0);
    EXPECT_EQ(KivPFindCellByColor(cells, RGB(1, 2, 3)), -1);
}

TEST(ColorHoneycomb, TinyAreaStillGivesAllCells) {
    EXPECT_EQ(KivPHoneycombCells(0, 0).size(), 127u);
    EXPECT_EQ(KivPHoneycombCells(10, 300).size(), 127u);
}

TEST(ColorGreyRow, WhiteGreysBlackLeftToRight) {
    std::vector<KivPHexCell> cells = KivPGreyRowCells(230, 34);
    ASSERT_EQ(cells.size(), 17u);
    // min(230 / 13, 34 / 2 - 2) = 15, made even: 14.
    EXPECT_EQ(cells[1].size, 14);
    EXPECT_EQ(cells.front().size, 28);
    EXPECT_EQ(cells.back().size, 28);
    EXPECT_EQ(cells.front().color, RGB(255, 255, 255));
    EXPECT_EQ(cells.back().color, RGB(0, 0, 0));
    // Greys step 15 darker from 240; 195 and 135 snap to the standard
    // 192 and 128.
    const int greys[15] = {240, 225, 210, 192, 180, 165, 150, 128, 120, 105, 90, 75, 60, 45, 30};
    for (int i = 0; i < 15; ++i) {
        const KivPHexCell& c = cells[static_cast<size_t>(i) + 1];
        EXPECT_EQ(c.color, RGB(greys[i], greys[i], greys[i])) << i;
        EXPECT_LT(cells[static_cast<size_t>(i)].x, c.x) << i;
        // Two heights, alternating.
        if (i > 0) {
            EXPECT_NE(c.y, cells[static_cast<size_t>(i)].y) << i;
        }
    }
    for (size_t i = 0; i < cells.size(); ++i) EXPECT_EQ(KivPHitTestCells(cells, cells[i].x, cells[i].y), static_cast<int>(i));
    EXPECT_GE(cells.front().corners[0].x, 0);
    EXPECT_LT(cells.back().corners[2].x, 230);
    EXPECT_TRUE(KivPGreyRowCells(20, 5).empty());
}

TEST(ColorPickerMapping, LuminanceBarRunsFromTopToBottomOfInsetBar) {
    const int cy = 111;  // rows 5..105
    EXPECT_DOUBLE_EQ(KivPLuminanceFromY(5, cy), 1.0);
    EXPECT_DOUBLE_EQ(KivPLuminanceFromY(105, cy), 0.0);
    EXPECT_DOUBLE_EQ(KivPLuminanceFromY(55, cy), 0.5);
    EXPECT_DOUBLE_EQ(KivPLuminanceFromY(0, cy), 1.0);    // above the bar
    EXPECT_DOUBLE_EQ(KivPLuminanceFromY(110, cy), 0.0);  // below it
    for (int y = 5; y <= 105; ++y) EXPECT_EQ(KivPLuminanceToY(KivPLuminanceFromY(y, cy), cy), y);
    EXPECT_EQ(KivPLuminanceToY(2.0, cy), 5);
    EXPECT_EQ(KivPLuminanceToY(-1.0, cy), 105);
    // A control too low for a bar does not divide by zero.
    EXPECT_DOUBLE_EQ(KivPLuminanceFromY(3, 8), 1.0);
    EXPECT_DOUBLE_EQ(KivPLuminanceFromY(9, 8), 0.0);
}

TEST(ColorPickerMapping, SpectrumPositionsRoundTrip) {
    const int cx = 180, cy = 140;
    for (int x = 0; x < cx; ++x) EXPECT_EQ(KivPHueToX(KivPHueFromX(x, cx), cx), x);
    for (int y = 0; y < cy; ++y) EXPECT_EQ(KivPSaturationToY(KivPSaturationFromY(y, cy), cy), y);
    EXPECT_DOUBLE_EQ(KivPSaturationFromY(0, cy), 1.0);
    EXPECT_DOUBLE_EQ(KivPHueFromX(0, cx), 0.0);
    EXPECT_DOUBLE_EQ(KivPHueFromX(5, 0), 0.0);
    EXPECT_DOUBLE_EQ(KivPSaturationFromY(5, 0), 0.0);
    // Arrow keys step by 0.05 and stop at the ends.
    EXPECT_DOUBLE_EQ(KivPStepFraction(1.0, 0.05), 1.0);
    EXPECT_DOUBLE_EQ(KivPStepFraction(0.02, -0.05), 0.0);
    EXPECT_NEAR(KivPStepFraction(0.5, 0.05), 0.55, 1e-12);
}

TEST(ColorCustomFields, FieldsOfEdgeColours) {
    struct Case { COLORREF color; int h, s, l; } cases[] = {
        {RGB(0, 0, 0), 0, 0, 0},
        {RGB(255, 255, 255), 0, 0, 255},
        {RGB(128, 128, 128), 0, 0, 128},
        {RGB(255, 0, 0), 0, 255, 128},
        {RGB(0, 255, 0), 85, 255, 128},
        {RGB(0, 0, 255), 170, 255, 128},
        {RGB(255, 255, 0), 43, 255, 128},
    };
    for (const Case& c : cases) {
        KivPColorFields f = KivPFieldsFromColor(c.color);
        EXPECT_EQ(f.red, GetRValue(c.color));
        EXPECT_EQ(f.green, GetGValue(c.color));
        EXPECT_EQ(f.blue, GetBValue(c.color));
        EXPECT_EQ(f.hue, c.h) << std::hex << c.color;
        EXPECT_EQ(f.saturation, c.s) << std::hex << c.color;
        EXPECT_EQ(f.luminance, c.l) << std::hex << c.color;
    }
}

TEST(ColorCustomFields, HueSaturationLuminanceFieldsGiveBackTheColour) {
    for (COLORREF color : {RGB(0, 0, 0), RGB(255, 255, 255), RGB(128, 128, 128), RGB(255, 0, 0), RGB(0, 255, 0),
                           RGB(0, 0, 255), RGB(200, 120, 40), RGB(10, 60, 230)}) {
        KivPColorFields f = KivPFieldsFromColor(color);
        COLORREF back = KivPColorFromHLSFields(f.hue, f.luminance, f.saturation);
        // A field value n stands for (n + 0.5) / 255: half a step of each of
        // three components, which moves a saturated channel by up to 5.
        EXPECT_NEAR(GetRValue(back), GetRValue(color), 5) << std::hex << color;
        EXPECT_NEAR(GetGValue(back), GetGValue(color), 5) << std::hex << color;
        EXPECT_NEAR(GetBValue(back), GetBValue(color), 5) << std::hex << color;
    }
    EXPECT_DOUBLE_EQ(KivPFieldToFraction(255), 1.0);
    EXPECT_EQ(KivPFractionToField(1.0), 255);
    EXPECT_EQ(KivPFractionToField(0.5), 128);
    EXPECT_EQ(KivPFractionToField(-0.2), 0);
}

TEST(ColorCustomFields, FieldTextIsANumberFrom0To255) {
    struct Case { const char* text; KivPFieldText kind; int value; } cases[] = {
        {"0", KivPFieldText::Valid, 0},     {"255", KivPFieldText::Valid, 255}, {" 17 ", KivPFieldText::Valid, 17},
        {"007", KivPFieldText::Valid, 7},   {"", KivPFieldText::Empty, -5},     {"  ", KivPFieldText::Empty, -5},
        {"256", KivPFieldText::Invalid, -5}, {"-1", KivPFieldText::Invalid, -5}, {"1e2", KivPFieldText::Invalid, -5},
        {"0255", KivPFieldText::Invalid, -5}, {"99999999999", KivPFieldText::Invalid, -5},
        {"+3", KivPFieldText::Invalid, -5},
    };
    for (const Case& c : cases) {
        int n = -5;
        EXPECT_EQ(KivPParseColorField(c.text, n), c.kind) << '"' << c.text << '"';
        EXPECT_EQ(n, c.value) << '"' << c.text << '"';
    }
}
