#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "KivPDockRows.h"

namespace {

KivPRowBar Bar(int id, int pos, int len, int thick = 26, int minLen = 20) {
    KivPRowBar b;
    b.id = id;
    b.pos = b.virtPos = pos;
    b.len = b.fullLen = len;
    b.minLen = minLen;
    b.thick = thick;
    return b;
}

KivPRowModel Row(int length, std::initializer_list<KivPRowBar> bars) {
    KivPRowModel r;
    r.rowLength = length;
    r.height = 26;
    r.bars = bars;
    return r;
}

TEST(DockRows, OverlongRowShrinksFromTheLastBarAndKeepsTheStart) {
    struct Case {
        int rowLength;
        std::vector<int> lens;  // expected lengths after arranging
    } cases[] = {
        {300, {100, 100, 100}},  // fits
        {260, {100, 100, 60}},   // the last bar gives first
        {200, {100, 80, 20}},    // then the one before it
        {150, {100, 30, 20}},
        {50, {20, 20, 20}},      // smallest lengths do not fit: overflow at the end only
    };
    for (const Case& c : cases) {
        KivPRowModel r = Row(c.rowLength, {Bar(1, 0, 100), Bar(2, 100, 100), Bar(3, 200, 100)});
        r.ArrangeBars(-1);
        for (size_t i = 0; i < 3; i++)
            EXPECT_EQ(r.bars[i].len, c.lens[i]) << c.rowLength << " bar " << i;
        EXPECT_EQ(r.bars[0].pos, 0) << c.rowLength;
        EXPECT_TRUE(r.Invariant()) << c.rowLength;
    }
    // A bar dragged before the start comes back to it, pushing the others.
    KivPRowModel r = Row(400, {Bar(1, -30, 100), Bar(2, 80, 100)});
    r.ArrangeBars(0);
    EXPECT_EQ(r.bars[0].pos, 0);
    EXPECT_EQ(r.bars[1].pos, 100);
}

TEST(DockRows, DraggingAlongTheRow) {
    // With swapping the next bar changes sides as soon as the two overlap.
    KivPRowModel swap = Row(400, {Bar(1, 0, 100), Bar(2, 100, 100)});
    swap.MoveBar(1, 10, true);
    ASSERT_EQ(swap.bars[0].id, 2);
    EXPECT_EQ(swap.bars[1].id, 1);
    EXPECT_EQ(swap.bars[0].pos, 0);
    EXPECT_EQ(swap.bars[1].pos, 100);
    EXPECT_TRUE(swap.Invariant());

    // Without swapping the next bar is pushed ahead by the overlap, and comes
    // back when the dragged bar returns.
    KivPRowModel push = Row(400, {Bar(1, 0, 100), Bar(2, 120, 100)});
    push.MoveBar(1, 50, false);
    EXPECT_EQ(push.bars[0].pos, 50);
    EXPECT_EQ(push.bars[1].pos, 150);
    EXPECT_TRUE(push.Invariant());
    push.MoveBar(1, -50, false);
    EXPECT_EQ(push.bars[0].pos, 0);
    EXPECT_TRUE(push.Invariant());

    // A drag cannot push the others past the row's end.
    KivPRowModel full = Row(250, {Bar(1, 0, 100), Bar(2, 120, 100)});
    full.MoveBar(1, 200, false);
    EXPECT_EQ(full.bars[0].pos, 50);  // only the free 50 pixels
    EXPECT_EQ(full.bars[1].End(), 250);
    EXPECT_TRUE(full.Invariant());
}

// The steps the row's rules are made of.
TEST(DockRows, ShiftingBarsTheGapsTakeUpThePush) {
    struct Case {
        const char* what;
        int from, delta;
        bool forward, hideMiddle;
        std::vector<int> pos;  // expected leading edges
    } cases[] = {
        {"forward from the first", -1, 30, true, false, {30, 130, 260}},
        {"forward, a gap left over", -1, 80, true, false, {80, 180, 280}},
        {"backward from the last", -1, -60, false, false, {0, 100, 200}},
        {"backward from the middle", 1, -20, false, false, {-10, 90, 260}},
        {"a hidden bar is passed over", -1, 30, true, true, {30, 110, 260}},
        {"a push the wrong way does nothing", -1, -30, true, false, {0, 110, 260}},
    };
    for (const Case& c : cases) {
        KivPRowModel r = Row(600, {Bar(1, 0, 100), Bar(2, 110, 100), Bar(3, 260, 100)});
        r.bars[1].visible = !c.hideMiddle;
        r.ShiftBars(c.from, c.delta, c.forward);
        for (size_t i = 0; i < 3; i++)
            EXPECT_EQ(r.bars[i].pos, c.pos[i]) << c.what << ", bar " << i;
    }
}

TEST(DockRows, HowFarABarMayMove) {
    // 400 long: [0,100) [150,250) [300,350); the bars on the side of the
    // move pack in front of it.
    struct Case {
        int bar, d, allowed;
    } cases[] = {
        {0, 500, 150}, {0, -10, 0}, {1, 20, 20}, {1, 500, 100}, {1, -200, -50}, {2, -500, -100}, {2, 80, 50},
    };
    KivPRowModel r = Row(400, {Bar(1, 0, 100), Bar(2, 150, 100), Bar(3, 300, 50)});
    for (const Case& c : cases)
        EXPECT_EQ(r.CanMoveBar(c.bar, c.d), c.allowed) << "bar " << c.bar << " by " << c.d;
}

TEST(DockRows, ClampingIntoTheRowPushesNeighboursAndKeepsTheUsersPlace) {
    // A bar past the row's end comes back inside; the bar before it gives way.
    KivPRowModel end = Row(300, {Bar(1, 100, 100), Bar(2, 200, 130)});
    end.ClampBarToRect(1, 0, 300);
    EXPECT_EQ(end.bars[1].End(), 300);
    EXPECT_EQ(end.bars[0].pos, 70);
    EXPECT_EQ(end.bars[1].virtPos, 200);  // where it goes back to when room returns
    EXPECT_TRUE(end.Invariant());

    // A bar before the row's start comes forward.
    KivPRowModel start = Row(300, {Bar(1, -20, 100), Bar(2, 150, 100)});
    start.ClampBarToRect(0, 0, 300);
    EXPECT_EQ(start.bars[0].pos, 0);
    EXPECT_EQ(start.bars[0].virtPos, -20);
    EXPECT_EQ(start.bars[1].pos, 150);

    // Inside already: nothing moves.
    KivPRowModel inside = Row(300, {Bar(1, 10, 100), Bar(2, 150, 100)});
    inside.ClampBarToRect(1, 0, 300);
    EXPECT_EQ(inside.bars[0].pos, 10);
    EXPECT_EQ(inside.bars[1].pos, 150);
}

TEST(DockRows, ASwapLetsBarsPushedAheadComeBack) {
    // The third bar was pushed 100 pixels off its place; swapping the first
    // two frees the second bar's length less the step, and it comes back
    // by that much.
    KivPRowModel r = Row(600, {Bar(1, 0, 100), Bar(2, 100, 100), Bar(3, 300, 100)});
    r.bars[2].pos = 400;
    r.MoveBar(1, 10, true);
    ASSERT_EQ(r.bars[0].id, 2);
    EXPECT_EQ(r.bars[0].pos, 0);
    EXPECT_EQ(r.bars[1].pos, 100);
    EXPECT_EQ(r.bars[2].pos, 310);
    EXPECT_TRUE(r.Invariant());
}

TEST(DockRows, RowDragDecision) {
    struct Case {
        int d, e, bars, rowHeight;
        KivPRowDrag expect;
    } cases[] = {
        {17, 26, 2, 26, KivPRowDrag::StayInRow},        // no more than 2/3 of the thickness
        {18, 26, 2, 26, KivPRowDrag::NewRowBefore},
        {-18, 26, 2, 26, KivPRowDrag::NewRowAfter},
        {18, 26, 1, 26, KivPRowDrag::ToRowUnderCentre}, // alone in its row: joins another
        {30, 26, 2, 26, KivPRowDrag::ToRowUnderCentre}, // past the row
    };
    for (const Case& c : cases)
        EXPECT_EQ(KivPDecideRowDrag(c.d, c.e, c.bars, c.rowHeight), c.expect) << c.d << " " << c.bars;
}

// A dock bar with rows: offsets and thickness follow rows added, hidden,
// shrunk and removed.
TEST(DockRows, DockBarThicknessIsTheSumOfVisibleRows) {
    KivPDockModel dock;
    dock.AddRow(-1, 26, 600);
    dock.rows[0].InsertByPosition(Bar(1, 0, 100, 26));
    dock.rows[0].InsertByPosition(Bar(2, 150, 100, 40));
    dock.ResizeRow(0, 40);
    dock.AddRow(-1, 26, 600);
    dock.rows[1].InsertByPosition(Bar(3, 0, 100, 26));
    EXPECT_EQ(dock.thickness, 66);
    EXPECT_EQ(dock.rows[1].offset, 40);
    ASSERT_TRUE(dock.Invariant());

    // Removing the tallest bar shrinks the row (and the dock bar).
    dock.RemoveBar(0, 2);
    EXPECT_EQ(dock.rows[0].height, 26);
    EXPECT_EQ(dock.thickness, 52);
    EXPECT_EQ(dock.rows[1].offset, 26);
    EXPECT_TRUE(dock.Invariant());
    // A shrink below the bars' thickness is refused.
    EXPECT_EQ(dock.ResizeRow(0, 10), 0);

    // A row whose bars are all hidden takes no room; showing one brings it back.
    dock.ShowBar(0, 1, false);
    EXPECT_FALSE(dock.rows[0].visible);
    EXPECT_EQ(dock.rows[0].FixedThickness(), 0);
    EXPECT_EQ(dock.thickness, 26);
    EXPECT_EQ(dock.rows[1].offset, 0);
    EXPECT_TRUE(dock.Invariant());
    dock.ShowBar(0, 1, true);
    EXPECT_EQ(dock.thickness, 52);
    EXPECT_TRUE(dock.Invariant());

    // Removing the last bar of a row removes the row.
    dock.RemoveBar(1, 3);
    EXPECT_EQ(dock.rows.size(), 1u);
    EXPECT_EQ(dock.thickness, 26);
    EXPECT_TRUE(dock.Invariant());
}

TEST(DockRows, DraggingOutOfATwoBarRowMakesANewRow) {
    for (bool before : {true, false}) {
        KivPDockModel dock;
        dock.AddRow(-1, 26, 600);
        dock.rows[0].InsertByPosition(Bar(1, 0, 100));
        dock.rows[0].InsertByPosition(Bar(2, 200, 100));
        int at = dock.MoveBarToNewRow(0, 2, before);
        ASSERT_EQ(dock.rows.size(), 2u);
        EXPECT_EQ(at, before ? 0 : 1);
        EXPECT_EQ(dock.rows[static_cast<size_t>(at)].bars[0].id, 2);
        EXPECT_EQ(dock.rows[static_cast<size_t>(at)].bars[0].pos, 200);  // keeps its place along the row
        EXPECT_EQ(dock.thickness, 52);
        EXPECT_TRUE(dock.Invariant());
    }
}

// A frame edge that moves along the row (left or right for a row along the
// top, top or bottom for one along a side). Each scenario is written for
// the far edge (right, bottom); the near edge (left, top) gives and takes
// its room at the row's start instead, the bars keeping their distance from
// the row's end where they can.
TEST(DockRows, AFrameEdgeGivesAndTakesRoomAlongTheRow) {
    struct Placed {
        int pos, len;
    };
    struct Case {
        const char* what;
        int rowLength, newLength;
        bool expand;
        std::vector<KivPRowBar> bars;
        std::vector<Placed> farEdge, nearEdge;
    };
    auto shrunk = [](KivPRowBar b, int len) {
        b.len = len;
        return b;
    };
    auto pushed = [](KivPRowBar b, int pos) {
        b.pos = pos;
        return b;
    };
    const Case cases[] = {
        {"free room at the far end takes the loss", 400, 300, false,
         {Bar(1, 0, 100), Bar(2, 150, 100)}, {{0, 100}, {150, 100}}, {{0, 100}, {100, 100}}},
        {"the gaps close, then the bar by the edge shrinks", 300, 180, false,
         {Bar(1, 0, 100), Bar(2, 150, 100)}, {{0, 100}, {100, 80}}, {{0, 80}, {80, 100}}},
        {"bars that cannot shrink enough overflow at the end", 300, 100, false,
         {Bar(1, 0, 100, 26, 60), Bar(2, 100, 100, 26, 60)}, {{0, 60}, {60, 60}}, {{0, 60}, {60, 60}}},
        {"a shrunk bar grows back and returns to its place", 180, 300, true,
         {Bar(1, 0, 100), shrunk(pushed(Bar(2, 150, 100), 100), 80)}, {{0, 100}, {150, 100}},
         {{100, 100}, {200, 100}}},
        {"a pushed bar returns by what the edge moved", 250, 270, true,
         {Bar(1, 0, 100), pushed(Bar(2, 150, 100), 100)}, {{0, 100}, {120, 100}}, {{20, 100}, {140, 100}}},
        {"a pushed bar returns to its place, no further", 250, 400, true,
         {Bar(1, 0, 100), pushed(Bar(2, 150, 100), 100)}, {{0, 100}, {150, 100}}, {{150, 100}, {300, 100}}},
        {"room for nobody's use changes nothing", 300, 400, true,
         {Bar(1, 0, 100), Bar(2, 150, 100)}, {{0, 100}, {150, 100}}, {{100, 100}, {250, 100}}},
    };
    for (const Case& c : cases) {
        for (const int side : {1, 2, 3, 6}) {
            const bool bNear = side == 1 || side == 3;
            KivPRowModel r = Row(c.rowLength, {});
            r.bars = c.bars;
            r.horizontal = side == 1 || side == 2;
            r.ResizeEdge(side, c.newLength, c.expand, std::abs(c.newLength - c.rowLength));
            EXPECT_EQ(r.rowLength, c.newLength) << c.what << ", side " << side;
            const std::vector<Placed>& expect = bNear ? c.nearEdge : c.farEdge;
            ASSERT_EQ(r.bars.size(), expect.size()) << c.what;
            for (size_t i = 0; i < expect.size(); i++) {
                EXPECT_EQ(r.bars[i].id, c.bars[i].id) << c.what << ", side " << side << ": the order";
                EXPECT_EQ(r.bars[i].pos, expect[i].pos) << c.what << ", side " << side << ", bar " << i;
                EXPECT_EQ(r.bars[i].len, expect[i].len) << c.what << ", side " << side << ", bar " << i;
            }
            EXPECT_TRUE(r.Invariant()) << c.what << ", side " << side;
        }
    }
}

// An edge across the row (the bottom of the frame for a row along its top)
// leaves the row's length as it was: shrunk bars stay shrunk, pushed bars
// stay where they are, whether the frame grew or shrank.
TEST(DockRows, AnEdgeAlongTheRowLeavesItsBarsAlone) {
    for (const bool horizontal : {true, false}) {
        for (const int side : {1, 2, 3, 6}) {
            if ((side == 1 || side == 2) == horizontal)
                continue;
            for (const bool expand : {true, false}) {
                KivPRowModel r = Row(250, {Bar(1, 0, 100), Bar(2, 150, 100)});
                r.horizontal = horizontal;
                r.bars[0].len = 70;   // shrunk
                r.bars[1].pos = 100;  // pushed back from 150
                r.ResizeEdge(side, 250, expand, 300);
                EXPECT_EQ(r.bars[0].pos, 0) << side << " " << expand;
                EXPECT_EQ(r.bars[0].len, 70) << side << " " << expand;
                EXPECT_EQ(r.bars[1].pos, 100) << side << " " << expand;
                EXPECT_EQ(r.bars[1].len, 100) << side << " " << expand;
            }
        }
    }
}

// A main window made tiny, then middling, then maximised, one frame-edge
// call per size as the dock bar makes them: a bar that takes any length (a
// stretched menu bar) spans the row again, and the bars of a shared row
// get their full lengths and their places back.
TEST(DockRows, BarsShrunkByATinyFrameGrowBackWithIt) {
    KivPRowBar menu = Bar(1, 0, 1270, 22, 30);
    menu.fullLen = 1270 + 65535;
    KivPRowModel menuRow = Row(1270, {menu});
    KivPRowModel toolRow = Row(1270, {Bar(2, 0, 224, 26, 40), Bar(3, 230, 150, 26, 40)});
    int length = 1270;
    for (const int next : {112, 392, 1270}) {
        for (KivPRowModel* r : {&menuRow, &toolRow}) {
            r->ResizeEdge(2, next, next > length, std::abs(next - length));
            EXPECT_TRUE(r->Invariant()) << next;
        }
        length = next;
        if (next == 112) {
            EXPECT_EQ(menuRow.bars[0].len, 112);
            EXPECT_EQ(toolRow.bars[0].len + toolRow.bars[1].len, 112);
        }
    }
    EXPECT_EQ(menuRow.bars[0].pos, 0);
    EXPECT_EQ(menuRow.bars[0].len, 1270);
    EXPECT_EQ(toolRow.bars[0].pos, 0);
    EXPECT_EQ(toolRow.bars[0].len, 224);
    EXPECT_EQ(toolRow.bars[1].pos, 230);
    EXPECT_EQ(toolRow.bars[1].len, 150);
}

// Random frame edges, growing and shrinking, keep every invariant.
TEST(DockRows, InvariantsHoldUnderRandomFrameEdges) {
    uint32_t x = 2024;
    auto next = [&x]() {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return x;
    };
    const int sides[] = {-1, 1, 2, 3, 6};
    for (int round = 0; round < 200; round++) {
        KivPRowModel r = Row(400, {});
        r.horizontal = next() % 2 == 0;
        for (int i = 0, n = 1 + static_cast<int>(next() % 4); i < n; i++)
            r.InsertByPosition(Bar(i + 1, static_cast<int>(next() % 400), 30 + static_cast<int>(next() % 120), 26, 20));
        for (int step = 0; step < 20; step++) {
            const int newLength = 20 + static_cast<int>(next() % 600);
            const int side = sides[next() % 5];
            r.ResizeEdge(side, side == -1 ? r.rowLength : newLength, newLength > r.rowLength,
                         std::abs(newLength - r.rowLength));
            ASSERT_TRUE(r.Invariant()) << "round " << round << ", step " << step;
            for (const KivPRowBar& b : r.bars)
                ASSERT_TRUE(b.len >= std::min(b.minLen, b.fullLen) && b.len <= b.fullLen) << "round " << round;
        }
    }
}

// Random operations keep every invariant.
TEST(DockRows, InvariantsHoldUnderRandomOperations) {
    uint32_t x = 12345;
    auto next = [&x]() {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return x;
    };
    KivPDockModel dock;
    int nextId = 1;
    for (int step = 0; step < 3000; step++) {
        if (dock.rows.empty() || next() % 8 == 0) {
            int r = dock.AddRow(static_cast<int>(next() % (dock.rows.size() + 1)), 26, 400);
            dock.rows[static_cast<size_t>(r)].InsertByPosition(
                Bar(nextId++, static_cast<int>(next() % 400), 40 + static_cast<int>(next() % 120),
                    20 + static_cast<int>(next() % 20), 20));
            dock.ResizeRow(r, dock.rows[static_cast<size_t>(r)].MaxThickness(true));
        }
        int r = static_cast<int>(next() % dock.rows.size());
        KivPRowModel& row = dock.rows[static_cast<size_t>(r)];
        int id = row.bars[next() % row.bars.size()].id;
        switch (next() % 6) {
        case 0:
            row.MoveBar(id, static_cast<int>(next() % 200) - 100, next() % 2 == 0);
            break;
        case 1:
            dock.ShowBar(r, id, next() % 3 != 0);
            break;
        case 2:
            dock.RemoveBar(r, id);
            break;
        case 3:
            row.InsertByPosition(Bar(nextId++, static_cast<int>(next() % 400), 60, 26, 20));
            if (row.MaxThickness(true) > row.height)
                dock.ResizeRow(r, row.MaxThickness(true));
            break;
        case 4:
            dock.MoveBarToNewRow(r, id, next() % 2 == 0);
            break;
        default:
            row.StretchBars();
            break;
        }
        ASSERT_TRUE(dock.Invariant()) << "step " << step;
    }
}

}  // namespace
