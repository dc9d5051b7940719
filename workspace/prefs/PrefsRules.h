// The rules of the preferences that need no registry and no window: the
// ranges of the clamped settings, the base folder taken from the current
// directory, and when a stored column layout of the simulation table may be
// used.
#pragma once

#include <vector>

#include "afx.h"

constexpr int kPrefsRefreshMin = 1000;
constexpr int kPrefsRefreshMax = 30000;
constexpr int kPrefsPreviewMin = 3;
constexpr int kPrefsPreviewMax = 20;
// Narrower columns are taken as a layout never saved by the table.
constexpr int kPrefsMinColumnWidth = 2;

int ZorClampRefreshTimeOut(int nMilliseconds);
int ZorClampLinesGrpPreview(int nLines);

// The folder with its trailing backslashes and slashes removed and exactly
// one backslash appended ("C:\\" stays "C:\\", never "C:\\\\").
CString ZorFolderWithOneBackslash(LPCTSTR lpszFolder);

// Whether the first nCount values are each of 0..nCount-1 exactly once.
bool ZorIsPermutation(const int* pOrder, int nCount);
// A stored column layout is used only when its order is a permutation and
// no column is narrower than kPrefsMinColumnWidth.
bool ZorIsUsableColumnLayout(const int* pOrder, const WORD* pWidths, int nCount);

// Little-endian arrays of the table-state values; a value shorter than
// nCount elements decodes as absent (false, output untouched).
std::vector<BYTE> ZorEncodeInts(const int* pValues, int nCount);
std::vector<BYTE> ZorEncodeWords(const WORD* pValues, int nCount);
bool ZorDecodeInts(const std::vector<BYTE>& data, int* pValues, int nCount);
bool ZorDecodeWords(const std::vector<BYTE>& data, WORD* pValues, int nCount);
