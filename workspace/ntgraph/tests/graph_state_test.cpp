// The graph control's state: which element the element properties address
// as elements come and go, points, the range, and the dump that tests of the
// hosting program read.
#include "GraphState.h"

#include <gtest/gtest.h>

using namespace ntgraph;

TEST(GraphState, ElementPropertiesFollowTheSelectionAsElementsComeAndGo) {
    GraphState s;
    int32_t v = 0;
    EXPECT_EQ(s.Selected(), -1);
    // No element: element properties are refused, not dropped silently.
    EXPECT_FALSE(s.SetNumber(kElementLineColor, 0x123456));
    EXPECT_FALSE(s.GetNumber(kElementLineColor, v));

    EXPECT_EQ(s.AddElement(), 0);
    EXPECT_EQ(s.AddElement(), 1);
    EXPECT_EQ(s.AddElement(), 2);
    ASSERT_TRUE(s.GetNumber(kElementIndex, v));
    EXPECT_EQ(v, 2);  // a new element is the selected one
    for (int i = 0; i < 3; i++) {
        ASSERT_TRUE(s.SetNumber(kElementIndex, i));
        ASSERT_TRUE(s.SetNumber(kElementLineColor, 0x100 * (i + 1)));
    }
    EXPECT_FALSE(s.SetNumber(kElementIndex, 3));
    EXPECT_FALSE(s.SetNumber(kElementIndex, -1));
    EXPECT_EQ(s.Selected(), 2);

    // Removing element 0 moves the others down; the selection stays on the
    // element it addressed.
    ASSERT_TRUE(s.DeleteElement(0));
    EXPECT_EQ(s.Selected(), 1);
    ASSERT_TRUE(s.GetNumber(kElementLineColor, v));
    EXPECT_EQ(v, 0x300);
    EXPECT_EQ(s.Elements()[0].lineColor, 0x200u);
    // Removing the selected last one selects the new last one.
    ASSERT_TRUE(s.DeleteElement(1));
    EXPECT_EQ(s.Selected(), 0);
    EXPECT_FALSE(s.DeleteElement(1));
    ASSERT_TRUE(s.DeleteElement(0));
    EXPECT_EQ(s.Selected(), -1);
    EXPECT_FALSE(s.GetNumber(kElementShow, v));
}

TEST(GraphState, PointsRangeAndSettingsAppearInTheDump) {
    GraphState s;
    EXPECT_FALSE(s.PlotXY(1, 2, 0));  // no element yet
    s.AddElement();
    EXPECT_TRUE(s.PlotXY(1.5, 2, 0));
    EXPECT_TRUE(s.PlotY(7, 0));
    EXPECT_TRUE(s.PlotY(8, 0));
    EXPECT_FALSE(s.PlotY(8, 1));
    s.SetRange(-1, 2.5, 0, 1e-3);
    ASSERT_TRUE(s.SetText(kCaption, "Gráfica 0000"));
    ASSERT_TRUE(s.SetNumber(kShowGrid, 5));  // a flag reads back as 0 or 1
    ASSERT_TRUE(s.SetNumber(kPlotAreaColor, 0x00FF00));
    ASSERT_TRUE(s.SetNumber(kElementWidth, 0));  // at least one pixel
    EXPECT_FALSE(s.SetText(kShowGrid, "x"));
    EXPECT_FALSE(s.SetNumber(kCaption, 1));
    EXPECT_FALSE(s.SetNumber(9999, 1));

    const std::string dump = s.Dump();
    for (const char* line : {"property -518 Caption \"Gráfica 0000\"\n", "property 7 ShowGrid 1\n",
                             "property 22 PlotAreaColor 0x00FF00\n", "property 40 FormatAxisBottom \"%g\"\n",
                             "range -1 2.5 0 0.001\n", "elements 1 selected 0\n",
                             "element 0 linecolor 0x000000 pointcolor 0xFF0000 linetype 0 pointsymbol 0 width 1 "
                             "solid 1 show 1 points 3\n",
                             "point 0 1.5 2\npoint 0 1 7\npoint 0 2 8\n"})
        EXPECT_NE(dump.find(line), std::string::npos) << line << "\nin:\n" << dump;
}

TEST(GraphState, LabelFormatsAreUsedOnlyWhenTheyFormatOneNumber) {
    struct Case {
        const char* format;
        const char* expected;
    } cases[] = {
        {"%g", "2.5"},          {"%.3f", "2.500"},      {"x=%+8.2e m", "x=+2.50e+00 m"}, {"%5.1f%%", "  2.5%"},
        {"%s", "2.5"},          {"%n", "2.5"},          {"%g %g", "2.5"},                {"", "2.5"},
        {"no number", "2.5"},   {"%d", "2.5"},          {"%", "2.5"},                    {"%99999.1f", "2.5"},
    };
    for (const Case& c : cases) EXPECT_EQ(GraphState::FormatNumber(c.format, 2.5), c.expected) << c.format;
}
