/*
 * Holds the checks and conversions applied to settings on their way between the fields and the
 * store. Numbers are clamped, column layouts are accepted or refused, and arrays become byte
 * strings with a fixed byte order. The encoders and decoders must mirror each other.
 */
#include "PrefsRules.h"

#include <algorithm>

int ZorClampRefreshTimeOut(int nMilliseconds) { return std::clamp(nMilliseconds, kPrefsRefreshMin, kPrefsRefreshMax); }

int ZorClampLinesGrpPreview(int nLines) { return std::clamp(nLines, kPrefsPreviewMin, kPrefsPreviewMax); }

CString ZorFolderWithOneBackslash(LPCTSTR lpszFolder) {
    CString folder = lpszFolder != nullptr ? lpszFolder : "";
    // The empty test comes first, so a folder made only of separators never leads to index -1. It
    // ends, like a null folder, as a single backslash.
    while (!folder.IsEmpty() && (folder[folder.GetLength() - 1] == '\\' || folder[folder.GetLength() - 1] == '/'))
        folder.Truncate(folder.GetLength() - 1);
    folder += '\\';
    return folder;
}

bool ZorIsPermutation(const int* pOrder, int nCount) {
    std::vector<bool> seen(static_cast<size_t>(std::max(nCount, 0)), false);
    for (int i = 0; i < nCount; ++i) {
        int n = pOrder[i];
        // With nCount values all in range and none repeated, every index must occur. For {0, 2, 2}
        // the second 2 is already marked and the order is refused.
        if (n < 0 || n >= nCount || seen[static_cast<size_t>(n)]) return false;
        seen[static_cast<size_t>(n)] = true;
    }
    return true;
}

bool ZorIsUsableColumnLayout(const int* pOrder, const WORD* pWidths, int nCount) {
    if (!ZorIsPermutation(pOrder, nCount)) return false;
    return std::all_of(pWidths, pWidths + nCount, [](WORD w) { return w >= kPrefsMinColumnWidth; });
}

std::vector<BYTE> ZorEncodeInts(const int* pValues, int nCount) {
    std::vector<BYTE> data;
    for (int i = 0; i < nCount; ++i) {
        // Unsigned, so the shifts work on the bit pattern: 258 gives the bytes 2, 1, 0, 0 and -1
        // gives four bytes of 255.
        auto u = static_cast<UINT>(pValues[i]);
        for (int b = 0; b < 4; ++b) data.push_back(static_cast<BYTE>(u >> (8 * b)));
    }
    return data;
}

std::vector<BYTE> ZorEncodeWords(const WORD* pValues, int nCount) {
    std::vector<BYTE> data;
    for (int i = 0; i < nCount; ++i) {
        data.push_back(static_cast<BYTE>(pValues[i]));
        data.push_back(static_cast<BYTE>(pValues[i] >> 8));
    }
    return data;
}

bool ZorDecodeInts(const std::vector<BYTE>& data, int* pValues, int nCount) {
    // Checked before the first write, which keeps the output untouched on failure. Bytes beyond
    // nCount elements are ignored.
    if (data.size() < static_cast<size_t>(nCount) * 4) return false;
    for (int i = 0; i < nCount; ++i) {
        UINT u = 0;
        for (int b = 0; b < 4; ++b) u |= static_cast<UINT>(data[static_cast<size_t>(4 * i + b)]) << (8 * b);
        pValues[i] = static_cast<int>(u);
    }
    return true;
}

bool ZorDecodeWords(const std::vector<BYTE>& data, WORD* pValues, int nCount) {
    if (data.size() < static_cast<size_t>(nCount) * 2) return false;
    for (int i = 0; i < nCount; ++i)
        pValues[i] = static_cast<WORD>(data[static_cast<size_t>(2 * i)] | (data[static_cast<size_t>(2 * i + 1)] << 8));
    return true;
}
