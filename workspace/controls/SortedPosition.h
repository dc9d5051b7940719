// Where a row goes in a list kept sorted by a comparison function. The list
// is sorted already; the caller names the index it would like and a
// comparison of the new row's data with the data of any row.
#pragma once

// cmp(row) < 0: the new row belongs before that row; > 0: after it.
// Rows that compare equal keep the requested index, or, when the search has
// to move, the new row goes after the equal ones above it and before the
// equal ones below it.
template <class Compare>
int ZorSortedPosition(int nRequested, int nCount, Compare cmp) {
    if (nRequested < 0) nRequested = 0;
    if (nRequested > nCount) nRequested = nCount;
    if (nRequested > 0 && cmp(nRequested - 1) < 0) {
        // Downward: the first row above that compares greater, all rows
        // from it to the requested place being greater.
        int lo = 0, hi = nRequested - 1;  // the answer lies in [lo, hi]
        while (lo < hi) {
            int mid = lo + (hi - lo) / 2;
            if (cmp(mid) < 0)
                hi = mid;
            else
                lo = mid + 1;
        }
        return lo;
    }
    if (nRequested < nCount && cmp(nRequested) > 0) {
        // Upward: before the first row below that is not smaller.
        int lo = nRequested + 1, hi = nCount;  // the answer lies in [lo, hi]
        while (lo < hi) {
            int mid = lo + (hi - lo) / 2;
            if (cmp(mid) > 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    }
    return nRequested;
}

// The new index of row nRow of a sorted list after its data changed: the
// position among the other rows (as if it were taken out), which is its
// index once it is taken out and inserted again.
template <class Compare>
int ZorRepositionRow(int nRow, int nCount, Compare cmpRow) {
    return ZorSortedPosition(nRow, nCount - 1, [&](int k) { return cmpRow(k < nRow ? k : k + 1); });
}

// Where a row that stood at nMark stands after row nFrom moved to nTo (both
// indices in the list as it is before and after the move): the rows between
// the two places shift by one towards the old place.
inline int ZorIndexAfterMove(int nMark, int nFrom, int nTo) {
    if (nMark < 0) return nMark;
    if (nMark == nFrom) return nTo;
    if (nFrom < nTo && nMark > nFrom && nMark <= nTo) return nMark - 1;
    if (nTo < nFrom && nMark >= nTo && nMark < nFrom) return nMark + 1;
    return nMark;
}
