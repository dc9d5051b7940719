// A list of file names with a search that ignores letter case.
#pragma once

#include "afx.h"
#include "afxcoll.h"

class CFileNameList : public CStringList {
public:
    // The first entry from start (inclusive; the head when none) equal to
    // the name without regard to letter case.
    CFileNameList() : CStringList(10) {}
    POSITION Find(LPCTSTR lpszName, POSITION start = nullptr) const;
};

// Appends each line of a text file (without its line end) to the list;
// reports message 415 when the file cannot be opened or read.
bool ReadNameList(LPCTSTR lpszPath, CStringList& list);
