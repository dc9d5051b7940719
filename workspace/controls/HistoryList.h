// The entries of a history combo box: most recent first, no entry twice.
#pragma once

#include <vector>

#include "afx.h"

// Trims blanks at both ends, puts the text at the top and removes an older
// entry with exactly the same text. Answers false for a blank text, which
// changes nothing.
bool ZorHistoryPush(std::vector<CString>& entries, LPCTSTR lpszText);
// How many entries a history of that maximum writes: one more than the
// maximum, so that the entry pushed out by the newest is kept once more.
int ZorHistorySaveCount(int nEntries, int nMaxCount);
// The name of the value of entry n: the prefix followed by the number.
CString ZorHistoryValueName(LPCTSTR lpszPrefix, int n);
