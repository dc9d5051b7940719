// The column bookkeeping of the sorted list: which columns are hidden, the
// width each had before it was hidden, and the display order. Hidden
// columns have width 0 and stand first in the display order (the most
// recently hidden first); the visible ones follow in the order the user
// gave them, which hiding and showing leave as it was.
#pragma once

#include <cstddef>
#include <vector>

class CColumnLayout {
public:
    // Columns in their natural order, none hidden.
    void Reset(int nCount);
    int GetCount() const { return static_cast<int>(m_full.size()); }
    bool IsHidden(int nCol) const;
    int GetSavedWidth(int nCol) const;
    int HiddenCount() const { return static_cast<int>(m_hidden.size()); }
    // The column's place in the order the columns have when all show.
    int GetPosition(int nCol) const;

    // The header's order array (display place -> column).
    std::vector<int> GetOrder() const;
    // Takes a header order as it stands (after a restore of saved places);
    // false, changing nothing, unless it is a permutation of the columns.
    // Hidden columns are taken from the front of it.
    bool SetOrder(const std::vector<int>& order);

    // Hides the column (never column 0) that is nWidth wide; false when
    // refused.
    bool Hide(int nCol, int nWidth);
    // Shows a hidden column; nWidth answers the width it had.
    bool Show(int nCol, int& nWidth);
    // A header drag from display place nFrom to nTo: refused from or into
    // the hidden columns; otherwise the columns in between shift by one.
    bool Drop(int nFrom, int nTo);

private:
    std::vector<int> m_full;        // every column, in the order they show when none is hidden
    std::vector<int> m_hidden;      // hidden columns, most recently hidden first
    std::vector<int> m_savedWidth;  // per column
};

// Per-column display places from a header order array, and back.
std::vector<int> ZorOrderFromPositions(const std::vector<int>& positions);
std::vector<int> ZorPositionsFromOrder(const std::vector<int>& order);
