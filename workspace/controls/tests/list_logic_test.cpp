// The window-free rules of the GUI's list controls: sorted insertion and
// re-positioning, column hiding and dragging, history order, row colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "ColumnLayout.h"
#include "HistoryList.h"
#include "ListColours.h"
#include "SortKey.h"
#include "SortedPosition.h"

namespace {

// Rows carry (key, id); the comparison looks at the key only, so equal keys
// show where ties go.
struct Row {
    int key, id;
};

// Asks for the index before touching the rows, since the callback reads them by position; a
// negative result means the new row sorts before row k.
int Insert(std::vector<Row>& rows, int nRequested, Row r) {
    int at = ZorSortedPosition(nRequested, static_cast<int>(rows.size()), [&](int k) {
        return r.key < rows[static_cast<size_t>(k)].key ? -1 : r.key > rows[static_cast<size_t>(k)].key ? 1 : 0;
    });
    rows.insert(rows.begin() + at, r);
    return at;
}

TEST(SortedPosition, RowsInsertedInAnyOrderComeOutSorted) {
    std::mt19937 rng(7);
    for (int round = 0; round < 50; ++round) {
        std::vector<Row> rows;
        for (int i = 0; i < 40; ++i) {
            // Size plus one lets the request reach the end and keeps the modulus from being zero
            // while the list is empty.
            int requested = static_cast<int>(rng() % (rows.size() + 1));
            Insert(rows, requested, {static_cast<int>(rng() % 10), i});
        }
        EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.key < b.key; }));
    }
}

TEST(SortedPosition, TiesKeepTheRequestedIndexOrStayNextToTheirEquals) {
    std::vector<Row> rows = {{1, 0}, {2, 1}, {2, 2}, {2, 3}, {5, 4}};
    struct Case {
        int requested, key, want;
    } cases[] = {
        {2, 2, 2},  // among its equals: where asked
        {0, 2, 1},  // asked too high up: before the equal rows, after the smaller one
        {5, 2, 4},  // asked too far down: after the equal rows
        {5, 9, 5},  {0, 0, 0}, {9, 3, 4}, {-3, 6, 5},
    };
    // Out-of-range requests are accepted too: with {9, 3, 4}, key 3 fits only between the last 2
    // and the 5, hence index 4.
    for (const Case& c : cases) {
        std::vector<Row> copy = rows;
        EXPECT_EQ(Insert(copy, c.requested, {c.key, 99}), c.want) << c.requested << " " << c.key;
    }
}

TEST(SortedPosition, AnEditedRowMovesToItsNewPlace) {
    std::vector<int> keys = {1, 3, 5, 7, 9};
    struct Case {
        int row, newKey, want;
    } cases[] = {{0, 8, 3}, {4, 0, 0}, {2, 6, 2}, {2, 4, 2}, {1, 9, 3}, {3, 10, 4}};
    for (const Case& c : cases) {
        std::vector<int> k = keys;
        // The new key is stored before the search, so the list is out of order at this one row
        // while the callback reads it.
        k[static_cast<size_t>(c.row)] = c.newKey;
        int at = ZorRepositionRow(c.row, static_cast<int>(k.size()), [&](int other) {
            return c.newKey < k[static_cast<size_t>(other)] ? -1 : c.newKey > k[static_cast<size_t>(other)] ? 1 : 0;
        });
        EXPECT_EQ(at, c.want) << c.row << "->" << c.newKey;
        int moved = k[static_cast<size_t>(c.row)];
        // The index counts positions with the row taken out, so erase comes first: row 0 changed
        // to 8 leaves 3, 5, 7, 9 and goes in at 3.
        k.erase(k.begin() + c.row);
        k.insert(k.begin() + at, moved);
        EXPECT_TRUE(std::is_sorted(k.begin(), k.end()));
    }
}

// Every mark, every move of a five-row list: the marked row is still the
// one marked after the move.
TEST(SortedPosition, AMarkFollowsItsRowWhenAnotherRowMoves) {
    const std::vector<char> rows = {'a', 'b', 'c', 'd', 'e'};
    for (int from = 0; from < 5; ++from)
        for (int to = 0; to < 5; ++to) {
            std::vector<char> moved = rows;
            const char row = moved[static_cast<size_t>(from)];
            moved.erase(moved.begin() + from);
            moved.insert(moved.begin() + to, row);
            // Moving row 0 to 3 gives b, c, d, a, e: mark 0 becomes 3, marks 1 to 3 drop by one
            // and mark 4 stays.
            for (int mark = 0; mark < 5; ++mark)
                EXPECT_EQ(moved[static_cast<size_t>(ZorIndexAfterMove(mark, from, to))], rows[static_cast<size_t>(mark)])
                    << "mark " << mark << ", row " << from << "->" << to;
            EXPECT_EQ(ZorIndexAfterMove(-1, from, to), -1);
        }
}

TEST(ColumnLayout, HiddenColumnsGoFirstAndComeBackToTheirPlace) {
    CColumnLayout layout;
    layout.Reset(5);
    EXPECT_FALSE(layout.Hide(0, 50));  // column 0 always shows
    ASSERT_TRUE(layout.Hide(3, 70));
    EXPECT_EQ(layout.GetOrder(), (std::vector<int>{3, 0, 1, 2, 4}));
    ASSERT_TRUE(layout.Hide(1, 40));
    EXPECT_EQ(layout.GetOrder(), (std::vector<int>{1, 3, 0, 2, 4}));
    // A second Hide is refused, and its width of 0 must not replace the stored 40, which Show
    // hands back below.
    EXPECT_FALSE(layout.Hide(1, 0));
    EXPECT_EQ(layout.HiddenCount(), 2);

    int width = 0;
    ASSERT_TRUE(layout.Show(3, width));
    EXPECT_EQ(width, 70);
    EXPECT_EQ(layout.GetOrder(), (std::vector<int>{1, 0, 2, 3, 4}));
    ASSERT_TRUE(layout.Show(1, width));
    EXPECT_EQ(width, 40);
    EXPECT_EQ(layout.GetOrder(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_FALSE(layout.Show(1, width));
}

TEST(ColumnLayout, DragsMoveVisibleColumnsOnly) {
    CColumnLayout layout;
    layout.Reset(4);
    ASSERT_TRUE(layout.Hide(2, 30));  // {2, 0, 1, 3}
    // Both arguments are positions: hidden column 2 holds position 0, so a drag to it or from it
    // is refused.
    EXPECT_FALSE(layout.Drop(3, 0));
    EXPECT_FALSE(layout.Drop(0, 2));
    EXPECT_EQ(layout.GetOrder(), (std::vector<int>{2, 0, 1, 3}));
    ASSERT_TRUE(layout.Drop(3, 1));
    EXPECT_EQ(layout.GetOrder(), (std::vector<int>{2, 3, 0, 1}));
    EXPECT_FALSE(layout.Drop(1, 7));
    // The hidden column comes back where it stood among the others.
    int width = 0;
    // Column 2 returns to position 2, its index before it was hidden, although the drag has since
    // put column 1 after it.
    ASSERT_TRUE(layout.Show(2, width));
    EXPECT_EQ(layout.GetOrder(), (std::vector<int>{3, 0, 2, 1}));
    EXPECT_EQ(layout.GetPosition(2), 2);
    // Column 1 appears twice and column 2 is absent, so this is no permutation; the refusal must
    // leave the order as it was.
    EXPECT_FALSE(layout.SetOrder({0, 1, 1, 3}));
    EXPECT_EQ(layout.GetOrder(), (std::vector<int>{3, 0, 2, 1}));
}

TEST(ColumnLayout, OrderAndPositionsConvert) {
    std::vector<int> order = {2, 0, 3, 1};
    // An order holds the column at each position, the result the position of each column: column 2
    // comes first, so entry 2 is 0.
    EXPECT_EQ(ZorPositionsFromOrder(order), (std::vector<int>{1, 3, 0, 2}));
    EXPECT_EQ(ZorOrderFromPositions(ZorPositionsFromOrder(order)), order);
}

TEST(HistoryList, MostRecentFirstWithoutDuplicates) {
    std::vector<CString> h;
    // Entries are trimmed, blank ones are dropped and a repeated one moves to the front, so seven
    // pushes leave four.
    for (const char* t : {"alpha", "  beta ", "gamma", "alpha", "", "   ", "Beta"}) ZorHistoryPush(h, t);
    ASSERT_EQ(h.size(), 4u);
    EXPECT_STREQ(h[0], "Beta");  // letter case counts: another entry
    EXPECT_STREQ(h[1], "alpha");
    EXPECT_STREQ(h[2], "gamma");
    EXPECT_STREQ(h[3], "beta");
    // The limit is the highest index kept, not a count: indices 0 to 10 make 11 entries, the last
    // one named Hosts10.
    EXPECT_EQ(ZorHistorySaveCount(30, 10), 11);
    EXPECT_EQ(ZorHistorySaveCount(4, 10), 4);
    EXPECT_STREQ(ZorHistoryValueName("Hosts", 10), "Hosts10");
}

TEST(ListColours, BlendsRoundAsTheListDrawsThem) {
    const COLORREF w = 0xFFFFFF, h = 0x6A240A;  // white window, a dark blue highlight
    EXPECT_EQ(ZorBlendColour(w, h, ZorBlend::Eighth), 0xECE4E0u);
    EXPECT_EQ(ZorBlendColour(w, h, ZorBlend::Quarter), 0xDAC8C2u);
    // Two parts window to one of highlight, per channel: the top byte is (2*255 + 106)/3 = 205.33
    // and comes out as 206, rounded up, whereas Eighth takes 236.375 to 236.
    EXPECT_EQ(ZorBlendColour(w, h, ZorBlend::Third), 0xCEB6AEu);
    EXPECT_EQ(ZorBlendColour(w, h, ZorBlend::Half), 0xB59285u);
    for (ZorBlend b : {ZorBlend::Eighth, ZorBlend::Quarter, ZorBlend::Third, ZorBlend::Half})
        EXPECT_EQ(ZorBlendColour(0x123456, 0x123456, b), 0x123456u);
}

}  // namespace

namespace {

TEST(SortKey, SameColumnFlipsOtherColumnStartsAscending) {
    int item = 0;
    bool ascending = true;
    ZorSortByClickedColumn(item, ascending, 3);
    // The key is the column number when ascending and 100 more when descending.
    EXPECT_EQ(ZorSortKey(item, ascending), 3);
    ZorSortByClickedColumn(item, ascending, 3);
    EXPECT_EQ(ZorSortKey(item, ascending), 103);
    ZorSortByClickedColumn(item, ascending, 3);
    EXPECT_EQ(ZorSortKey(item, ascending), 3);
    // This click leaves column 3 descending, so the next one shows that a new column does not
    // inherit the direction.
    ZorSortByClickedColumn(item, ascending, 3);
    ZorSortByClickedColumn(item, ascending, 5);
    EXPECT_EQ(ZorSortKey(item, ascending), 5);
}

}  // namespace
