// The row names, descriptions and option texts of the simulation pages in
// the interface language. The code writes each text in Spanish, as the
// program's own string table holds it; that text finds its string (numbers
// 8600 on, pagetexts.rc and its English in the sheet's English fragment),
// which is loaded in the interface language. A text the table lacks (a
// symbol, a material's name) is shown as it is.
#pragma once

#include "afx.h"

CString SimPageText(LPCTSTR lpszSpanish);
// The string number of the text, 0 when the table lacks it.
UINT SimPageTextID(LPCTSTR lpszSpanish);
// Every number and Spanish text of the table, in order (for the checks of
// the resource scripts).
struct SimPageTextEntry {
    UINT nID;
    const char* pszSpanish;
};
const SimPageTextEntry* SimPageTextTable(size_t& nCount);
