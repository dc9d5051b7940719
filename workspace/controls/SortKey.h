// The sort key of a list sorted by one column: the column (0..) ascending,
// the column plus 100 descending.
#pragma once

constexpr int kSortDescendingOffset = 100;

// A click on a column header: the same column again flips the direction,
// another column starts ascending.
inline void ZorSortByClickedColumn(int& nSortItem, bool& bAscending, int nClicked) {
    bAscending = nClicked == nSortItem ? !bAscending : true;
    nSortItem = nClicked;
}

inline int ZorSortKey(int nSortItem, bool bAscending) {
    return bAscending ? nSortItem : nSortItem + kSortDescendingOffset;
}
