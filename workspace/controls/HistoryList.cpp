/*
 * Holds the rules of the history on plain strings and vectors, with no window or registry
 * involved.
 */
#include "HistoryList.h"

#include <algorithm>

bool ZorHistoryPush(std::vector<CString>& entries, LPCTSTR lpszText) {
    CString text = lpszText != nullptr ? lpszText : "";
    text.Trim(" \t");
    if (text.IsEmpty()) return false;
    auto it = std::find_if(entries.begin(), entries.end(), [&](const CString& e) { return e.Compare(text) == 0; });
    if (it != entries.end()) entries.erase(it);
    entries.insert(entries.begin(), text);
    return true;
}

// With 15 entries and a maximum of 10 this gives 11; a negative result becomes 0.
int ZorHistorySaveCount(int nEntries, int nMaxCount) { return std::max(0, std::min(nEntries, nMaxCount + 1)); }

CString ZorHistoryValueName(LPCTSTR lpszPrefix, int n) {
    CString name;
    name.Format("%s%d", lpszPrefix != nullptr ? lpszPrefix : "", n);
    return name;
}
