// Result files as the graphs read them: the points a curve takes from each
// line, the preview of the curve columns dialog with its column count, the
// reading of a real file (also while it is open for writing), and where the
// graph form's controls go when the view is resized.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GraphFormLayout.h"
#include "ResultFile.h"

namespace {

namespace fs = std::filesystem;
using resultfile::CurvePoint;

struct PointCase {
    const char* line;
    int x, y;
    CurvePoint::Kind kind;
    double px, py;
};

TEST(ResultFileCurve, EachLineGivesAPointOnlyWhenItHasTheYColumn) {
    const PointCase cases[] = {
        {"1 2 3", 1, 2, CurvePoint::xy, 1, 2},
        {"  \t1.5e2\t-3.25   7", 3, 1, CurvePoint::xy, 7, 150},
        {"1 2 3", 0, 3, CurvePoint::yOnly, 0, 3},       // x column 0: against the point number
        {"1 2", 4, 2, CurvePoint::yOnly, 0, 2},         // x beyond the line's fields
        {"1 2", 1, 3, CurvePoint::none, 0, 0},          // no y: nothing
        {"# 1 2 3", 1, 2, CurvePoint::none, 0, 0},      // comment
        {"   # 1 2 3", 1, 2, CurvePoint::none, 0, 0},   // comment after blanks
        {"", 1, 2, CurvePoint::none, 0, 0},
        {" \t \r", 1, 2, CurvePoint::none, 0, 0},
        {"1 abc", 1, 2, CurvePoint::xy, 1, 0},          // not a number: 0
        {"4 5\r", 1, 2, CurvePoint::xy, 4, 5},          // a stray carriage return
        {"1 2 x y z", 2, 1, CurvePoint::xy, 2, 1},      // fields after both columns are not read
    };
    for (const PointCase& c : cases) {
        CurvePoint p = resultfile::PointOf(c.line, c.x, c.y);
        EXPECT_EQ(p.kind, c.kind) << "\"" << c.line << "\" [" << c.x << ":" << c.y << "]";
        if (p.kind == CurvePoint::none) continue;
        EXPECT_EQ(p.y, c.py) << c.line;
        if (p.kind == CurvePoint::xy) {
            EXPECT_EQ(p.x, c.px) << c.line;
        }
    }
}

resultfile::Preview PreviewOf(const std::vector<std::string>& lines) {
    resultfile::Preview preview;
    for (const std::string& l : lines) {
        if (!preview.WantsMore()) break;
        preview.AddLine(l);
    }
    return preview;
}

TEST(ResultFilePreview, CountsTheColumnsOfTheDataSkippingComments) {
    resultfile::Preview p = PreviewOf({"# depth profile", "", "  # x y z", "0 1.5e3 -2", "1\t+2.5 3e-4", "2 3 4"});
    EXPECT_TRUE(p.Usable());
    EXPECT_EQ(p.Columns(), 3);
    EXPECT_EQ(p.Text(), "# depth profile\r\n\r\n  # x y z\r\n0 1.5e3 -2\r\n1\t+2.5 3e-4\r\n2 3 4\r\n");
}

TEST(ResultFilePreview, RefusesFilesWithoutTwoColumnsOfNumbers) {
    const std::vector<std::vector<std::string>> unusable = {
        {},                              // empty
        {"# only a comment", ""},        // no data line
        {"1", "2"},                      // one column
        {"1 2 3", "4 5"},                // a line with another number of fields
        {"1 2", "3 x"},                  // not a number
        {"1 2", "3 4E5"},                // exponents are written in lower case
    };
    for (const auto& lines : unusable) {
        resultfile::Preview p = PreviewOf(lines);
        EXPECT_FALSE(p.Usable()) << (lines.empty() ? "(empty)" : lines.back());
    }
    // Reading stops at the first bad line: what follows is not shown.
    resultfile::Preview p = PreviewOf({"1 2", "a b", "3 4"});
    EXPECT_FALSE(p.WantsMore());
    EXPECT_EQ(p.Text(), "1 2\r\na b\r\n");
}

class ResultFileOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        m_path = (fs::temp_directory_path() / "zor_result_file_test.dat").string();
        std::ofstream(m_path, std::ios::binary) << "# comment\r\n1 10\r\n\r\n2 20\r\n3 30\r\n4 40\r\n";
    }
    void TearDown() override { fs::remove(m_path); }
    std::string m_path;
};

TEST_F(ResultFileOnDisk, ReadsAtMostTheLinesAskedForWithoutLineEnds) {
    std::vector<std::string> lines;
    CString error;
    ASSERT_TRUE(resultfile::ReadLines(m_path.c_str(), 3, [&](const std::string& l) {
        lines.push_back(l);
        return true;
    }, error));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(resultfile::PointOf(lines[1], 1, 2).y, 10);

    lines.clear();
    ASSERT_TRUE(resultfile::ReadLines(m_path.c_str(), -1, [&](const std::string& l) {
        lines.push_back(l);
        return lines.size() < 2;  // the reader may stop early
    }, error));
    EXPECT_EQ(lines.size(), 2u);
}

TEST_F(ResultFileOnDisk, ReadsAFileStillOpenForWritingAndReportsAMissingOne) {
    // The engine may still be writing its results.
    FILE* writer = std::fopen(m_path.c_str(), "ab");
    ASSERT_NE(writer, nullptr);
    std::fputs("5 50\n", writer);
    std::fflush(writer);
    int points = 0;
    CString error;
    EXPECT_TRUE(resultfile::ReadLines(m_path.c_str(), -1, [&](const std::string& l) {
        points += resultfile::PointOf(l, 1, 2).kind == CurvePoint::xy;
        return true;
    }, error));
    std::fclose(writer);
    EXPECT_EQ(points, 5);

    fs::remove(m_path);
    error.Empty();
    EXPECT_FALSE(resultfile::ReadLines(m_path.c_str(), -1, [](const std::string&) { return true; }, error));
    EXPECT_FALSE(error.IsEmpty());
}

TEST(GraphFormLayout, TheListKeepsToTheRightEdgeAndTheGraphTakesTheRest) {
    graphform::Places form;
    form.graph = {6, 6, 456, 377};
    form.list = {462, 6, 624, 250};
    form.besideList = {{462, 257, 540, 280}, {546, 257, 624, 280}};
    // Wider and taller.
    graphform::Places p = graphform::Layout(form, 1000, 700);
    EXPECT_EQ(p.list, (graphform::Box{833, 6, 995, 250}));
    EXPECT_EQ(p.besideList[0], (graphform::Box{833, 257, 911, 280}));
    EXPECT_EQ(p.besideList[1], (graphform::Box{917, 257, 995, 280}));
    EXPECT_EQ(p.graph, (graphform::Box{6, 6, 828, 695}));
    // Too small for the graph: it shrinks to nothing, never below.
    p = graphform::Layout(form, 150, 4);
    EXPECT_EQ(p.graph.Width(), 0);
    EXPECT_EQ(p.graph.Height(), 0);

    EXPECT_TRUE(graphform::MovesControls(false, 100, 100, 630, 390));
    EXPECT_FALSE(graphform::MovesControls(true, 629, 800, 630, 390));
    EXPECT_FALSE(graphform::MovesControls(true, 800, 389, 630, 390));
    EXPECT_TRUE(graphform::MovesControls(true, 630, 390, 630, 390));
}

}  // namespace
