/*
 * Keeps the full order of all columns apart from the list of hidden ones, and builds the header's
 * order from the two on request. Hiding and showing change only the hidden list, so a column
 * returns to its old place. Reset must come first, as it sizes the arrays that the other methods
 * index by column.
 */
#include "ColumnLayout.h"

#include <algorithm>

void CColumnLayout::Reset(int nCount) {
    nCount = std::max(nCount, 0);
    m_full.resize(static_cast<size_t>(nCount));
    for (int i = 0; i < nCount; ++i) m_full[static_cast<size_t>(i)] = i;
    m_hidden.clear();
    m_savedWidth.assign(static_cast<size_t>(nCount), 0);
}

bool CColumnLayout::IsHidden(int nCol) const {
    return std::find(m_hidden.begin(), m_hidden.end(), nCol) != m_hidden.end();
}

int CColumnLayout::GetSavedWidth(int nCol) const {
    return nCol >= 0 && nCol < GetCount() ? m_savedWidth[static_cast<size_t>(nCol)] : 0;
}

int CColumnLayout::GetPosition(int nCol) const {
    auto it = std::find(m_full.begin(), m_full.end(), nCol);
    return it == m_full.end() ? -1 : static_cast<int>(it - m_full.begin());
}

std::vector<int> CColumnLayout::GetOrder() const {
    std::vector<int> order = m_hidden;
    for (int col : m_full)
        if (!IsHidden(col)) order.push_back(col);
    return order;
}

bool CColumnLayout::SetOrder(const std::vector<int>& order) {
    if (order.size() != m_full.size()) return false;
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    // Once sorted, a permutation of n columns reads 0 to n-1, so a duplicate, a gap or a -1 fails
    // here.
    for (size_t i = 0; i < sorted.size(); ++i)
        if (sorted[i] != static_cast<int>(i)) return false;
    // Hidden columns keep their places in the full order; the visible ones
    // take the order given.
    std::vector<int> full;
    for (int col : order)
        if (!IsHidden(col)) full.push_back(col);
    // With the full order 0,1,2,3, column 1 hidden and 1,3,0,2 given, the visible ones make 3,0,2.
    // Column 1 then goes back in at its old place 1, giving 3,1,0,2.
    for (int col : m_full) {
        if (!IsHidden(col)) continue;
        size_t at = std::min(static_cast<size_t>(GetPosition(col)), full.size());
        full.insert(full.begin() + static_cast<std::ptrdiff_t>(at), col);
    }
    m_full = full;
    return true;
}

bool CColumnLayout::Hide(int nCol, int nWidth) {
    if (nCol <= 0 || nCol >= GetCount() || IsHidden(nCol)) return false;
    m_savedWidth[static_cast<size_t>(nCol)] = nWidth;
    m_hidden.insert(m_hidden.begin(), nCol);
    return true;
}

bool CColumnLayout::Show(int nCol, int& nWidth) {
    auto it = std::find(m_hidden.begin(), m_hidden.end(), nCol);
    // nWidth is left untouched when the column is not hidden.
    if (it == m_hidden.end()) return false;
    m_hidden.erase(it);
    nWidth = m_savedWidth[static_cast<size_t>(nCol)];
    return true;
}

bool CColumnLayout::Drop(int nFrom, int nTo) {
    int n = GetCount(), nHidden = HiddenCount();
    if (nFrom < nHidden || nFrom >= n || nTo < nHidden || nTo >= n) return false;
    std::vector<int> order = GetOrder();
    int col = order[static_cast<size_t>(nFrom)];
    order.erase(order.begin() + nFrom);
    // nTo is the place after the removal. With 2,0,1,3 and column 2 hidden, a drag from 1 to 3
    // gives 2,1,3,0.
    order.insert(order.begin() + nTo, col);
    return SetOrder(order);
}

std::vector<int> ZorOrderFromPositions(const std::vector<int>& positions) {
    std::vector<int> order(positions.size(), -1);
    for (size_t col = 0; col < positions.size(); ++col) {
        int p = positions[col];
        // Positions 2,0,1 give the order 1,2,0. Places out of range are skipped, and of two
        // columns with the same place the later wins. A place nobody claims stays -1, which
        // SetOrder refuses.
        if (p >= 0 && static_cast<size_t>(p) < order.size()) order[static_cast<size_t>(p)] = static_cast<int>(col);
    }
    return order;
}

// The inverse: the order 1,2,0 gives the positions 2,0,1 again.
std::vector<int> ZorPositionsFromOrder(const std::vector<int>& order) {
    std::vector<int> positions(order.size(), -1);
    for (size_t place = 0; place < order.size(); ++place) {
        int col = order[place];
        if (col >= 0 && static_cast<size_t>(col) < positions.size())
            positions[static_cast<size_t>(col)] = static_cast<int>(place);
    }
    return positions;
}
