#include <gtest/gtest.h>

#include "KivPCustomizeRules.h"

namespace {

TEST(CustomizeRules, CatalogueTexts) {
    struct Case {
        const char* text;
        bool keep;
        const char* expected;
    } cases[] = {
        {"&Open\tCtrl+O", false, "Open"},
        {"&Open\tCtrl+O", true, "&Open"},
        {"Save &As...", false, "Save As..."},
        {"\tCtrl+Q", false, ""},
        {"Plain", false, "Plain"},
    };
    for (const Case& c : cases) EXPECT_STREQ(KivPCatalogText(c.text, c.keep).GetString(), c.expected) << c.text;
    EXPECT_STREQ(KivPCommandShortName("Open a file\nOpen").GetString(), "Open");
    EXPECT_STREQ(KivPCommandShortName("Only a prompt").GetString(), "");
    EXPECT_STREQ(KivPMenuPathText("File", "Save as\tF12").GetString(), "FileSaveAs");
    EXPECT_STREQ(KivPMenuPathText("Edit Extras", "Go to line").GetString(), "EditExtrasGoToLine");
}

// Three 20-pixel buttons in a row at x 0..60, a second row of one button
// at y 22; a column of the same buttons for the vertical bar.
TEST(CustomizeRules, DropIndexOnRowsAndColumns) {
    const std::vector<KivPRc> row = {{0, 0, 20, 22}, {20, 0, 40, 22}, {40, 0, 60, 22}, {0, 22, 20, 44}};
    const KivPRc client{0, 0, 100, 44};
    struct Case {
        int x, y, index, markerCentre;
    } cases[] = {
        {5, 5, 0, 0},      // nearer the left edge of the first button
        {15, 5, 1, 20},    // nearer its right edge: after it
        {45, 10, 2, 40},   // the third button's left half
        {90, 10, 3, 60},   // past the end of the row
        {15, 30, 4, 20},   // second row, after its only button
        {2, 30, 3, 0},     // second row, before it
        {15, -4, 1, 20},   // above the bar: the first row
    };
    for (const Case& c : cases) {
        KivPRc marker;
        EXPECT_EQ(KivPFindDropIndex(row, true, {c.x, c.y}, client, marker), c.index) << c.x << "," << c.y;
        EXPECT_EQ((marker.left + marker.right) / 2, c.markerCentre) << c.x << "," << c.y;
        EXPECT_EQ(marker.Width(), 6);
    }
    const std::vector<KivPRc> column = {{0, 0, 24, 20}, {0, 20, 24, 40}};
    KivPRc marker;
    EXPECT_EQ(KivPFindDropIndex(column, false, {5, 3}, client, marker), 0);
    EXPECT_EQ(KivPFindDropIndex(column, false, {5, 17}, client, marker), 1);
    EXPECT_EQ((marker.top + marker.bottom) / 2, 20);
    EXPECT_EQ(KivPFindDropIndex(column, false, {5, 90}, client, marker), 2);
    // An empty bar takes the button at 0, the whole client area marked.
    EXPECT_EQ(KivPFindDropIndex({}, true, {50, 10}, client, marker), 0);
    EXPECT_TRUE(marker == client);
}

TEST(CustomizeRules, SeparatorGestureNeedsSixPixels) {
    struct Case {
        int start, drop;
        KivPSeparatorGesture gesture;
    } cases[] = {
        {100, 106, KivPSeparatorGesture::Insert}, {100, 105, KivPSeparatorGesture::None},
        {100, 95, KivPSeparatorGesture::None},    {100, 94, KivPSeparatorGesture::Remove},
        {100, 100, KivPSeparatorGesture::None},
    };
    for (const Case& c : cases) EXPECT_EQ(KivPSeparatorGestureFor(c.start, c.drop), c.gesture) << c.drop;
}

TEST(CustomizeRules, CommandListTextsAndOrder) {
    // Two "Close" commands are told apart by their custom texts; a lone
    // custom text shows only in all commands.
    const std::vector<KivPCatalogEntryText> entries = {
        {"Close", "FileClose"}, {"Close", "WindowClose"}, {"Open", "FileOpen"}, {"Cut", ""}};
    std::vector<CString> shown = KivPCommandListTexts(entries, false);
    EXPECT_STREQ(shown[0].GetString(), "FileClose");
    EXPECT_STREQ(shown[1].GetString(), "WindowClose");
    EXPECT_STREQ(shown[2].GetString(), "Open");
    EXPECT_STREQ(shown[3].GetString(), "Cut");
    shown = KivPCommandListTexts(entries, true);
    EXPECT_STREQ(shown[2].GetString(), "FileOpen");
    EXPECT_STREQ(shown[3].GetString(), "Cut");

    std::vector<CString> sorted;
    for (const char* s : {"Paste", "Copy", "Zoom", "Cut", "About"})
        sorted.insert(sorted.begin() + KivPSortedInsertIndex(sorted, s), CString(s));
    std::string joined;
    for (const CString& s : sorted) joined += std::string(s.GetString()) + " ";
    EXPECT_EQ(joined, "About Copy Cut Paste Zoom ");

    EXPECT_FALSE(KivPToolbarNameAcceptable(""));
    EXPECT_TRUE(KivPToolbarNameAcceptable("Mine"));
}

// A 1280 x 1000 work area with the sheet in its middle (455..826 across,
// 328..696 down); the window is 70 x 45.
TEST(CustomizeRules, WindowPlacedClearOfTheSheet) {
    const KivPRc work{0, 0, 1280, 1000};
    const KivPRc sheet{455, 328, 826, 696};
    struct Case {
        const char* what;
        KivPRc sheet, wnd, expected;
    } cases[] = {
        {"beside the sheet already", sheet, {100, 100, 170, 145}, {100, 100, 170, 145}},
        {"touching its edge only", sheet, {826, 500, 896, 545}, {826, 500, 896, 545}},
        {"under it: on its right", sheet, {640, 512, 710, 557}, {834, 512, 904, 557}},
        {"no room on the right: on its left",
         {600, 328, 1240, 696},
         {640, 512, 710, 557},
         {522, 512, 592, 557}},
        {"partly below the work area: kept on it",
         {455, 600, 826, 1000},
         {640, 990, 710, 1035},
         {834, 955, 904, 1000}},
        {"no room at either side: below", {40, 100, 1240, 696}, {640, 512, 710, 557}, {640, 704, 710, 749}},
        {"nor below: above", {40, 100, 1240, 990}, {640, 512, 710, 557}, {640, 47, 710, 92}},
        {"the sheet covers the work area: it stays", work, {640, 512, 710, 557}, {640, 512, 710, 557}},
    };
    for (const Case& c : cases) {
        const KivPRc rc = KivPPlaceClearOf(c.wnd, c.sheet, work, 8);
        EXPECT_TRUE(rc == c.expected) << c.what << ": " << rc.left << "," << rc.top << "," << rc.right << ","
                                      << rc.bottom;
    }
}

}  // namespace
