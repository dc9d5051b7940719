// The ".bmp" file form of a packed device-independent bitmap (header,
// colour table, bits), as user-image strips are saved. The file is written
// beside the target under a temporary name and then moved over it, so that
// a write that fails (full disk, no rights) leaves the old strip whole.
#pragma once

#include <cstddef>

#include "afx.h"

struct KivPDibLayout {
    size_t nHeaderSize = 0;
    size_t nColors = 0;      // colour-table entries
    size_t nBitsOffset = 0;  // from the start of the file
};

// Checks that the block is a packed DIB whose header, colour table and bits
// fit its size; fills the layout.
bool KivPParseDib(const BYTE* pDib, size_t nDibSize, KivPDibLayout* pLayout);

// FALSE when the DIB is not sound or the file cannot be written; the target
// is then unchanged.
BOOL KivPWriteBmpFile(LPCTSTR lpszPath, const BYTE* pDib, size_t nDibSize);
