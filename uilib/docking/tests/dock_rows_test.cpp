#include <gtest/gtest.h>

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
