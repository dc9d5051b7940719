/*
 * Checks a packed device-independent bitmap and writes it out as a bitmap file. KivPParseDib
 * proves that header, colour table and pixel rows fit in the block and works out where the pixels
 * start; KivPWriteBmpFile needs that offset for the 14-byte file header. The file is built under a
 * temporary name and then moved over the target.
 */
#include "KivPBmpFile.h"

#include <cstdio>
#include <cstdint>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// The top byte is widened first: 0x80 or more shifted by 24 would not fit a signed int.
uint32_t Le32(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t Le16(const BYTE* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

void PutLe32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; i++)
        s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Windows replaces an existing target only when told to, while rename does so by itself on POSIX
// systems.
bool MoveOver(const std::string& from, const char* to) {
#ifdef _WIN32
    return MoveFileExA(from.c_str(), to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
    return std::rename(from.c_str(), to) == 0;
#endif
}

}  // namespace

bool KivPParseDib(const BYTE* p, size_t n, KivPDibLayout* pLayout) {
    if (p == nullptr || n < 40)
        return false;
    const size_t header = Le32(p);
    if (header < 40 || header > n)
        return false;
    const int32_t width = static_cast<int32_t>(Le32(p + 4));
    const int32_t height = static_cast<int32_t>(Le32(p + 8));
    const uint16_t bitCount = Le16(p + 14);
    const uint32_t compression = Le32(p + 16);
    const uint32_t clrUsed = Le32(p + 32);
    if (width <= 0 || height == 0 || height == INT32_MIN)
        return false;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        return false;
    // Bit-field masks are not written by the strips and not read back.
    if (compression != 0)
        return false;
    size_t colors = clrUsed != 0 ? clrUsed : (bitCount <= 8 ? (size_t{1} << bitCount) : 0);
    if (bitCount <= 8 && colors > (size_t{1} << bitCount))
        return false;
    // Dividing avoids an overflow in 4 * colors and keeps the subtraction below from wrapping.
    if (colors > (n - header) / 4)
        return false;
    // Rows are padded to four bytes: 10 pixels of 8 bits give 111 / 32 = 3 words, or 12 bytes.
    // Even the largest width and height keep stride * rows within 64 bits.
    const uint64_t stride = ((static_cast<uint64_t>(width) * bitCount + 31) / 32) * 4;
    const uint64_t rows = height < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(height)) : static_cast<uint64_t>(height);
    if (stride * rows > n - header - 4 * colors)
        return false;
    if (pLayout != nullptr) {
        pLayout->nHeaderSize = header;
        pLayout->nColors = colors;
        // Counted from the start of the file: 14 + 40 + 4 * 256 = 1078 for a 256-colour bitmap.
        pLayout->nBitsOffset = 14 + header + 4 * colors;
    }
    return true;
}

BOOL KivPWriteBmpFile(LPCTSTR lpszPath, const BYTE* pDib, size_t nDibSize) {
    KivPDibLayout layout;
    if (lpszPath == nullptr || *lpszPath == 0 || !KivPParseDib(pDib, nDibSize, &layout) || nDibSize > 0x7FFFFFF0)
        return FALSE;
    std::string fileHeader = "BM";
    PutLe32(fileHeader, static_cast<uint32_t>(nDibSize + 14));
    PutLe32(fileHeader, 0);  // two reserved words
    PutLe32(fileHeader, static_cast<uint32_t>(layout.nBitsOffset));

    const std::string temp = std::string(lpszPath) + ".kivtmp";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (f == nullptr)
        return FALSE;
    bool ok = std::fwrite(fileHeader.data(), 1, fileHeader.size(), f) == fileHeader.size() &&
              std::fwrite(pDib, 1, nDibSize, f) == nDibSize;
    // The file is closed even after a failed write, and a failed close counts too, since buffered
    // bytes may be lost there.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok || !MoveOver(temp, lpszPath)) {
        std::remove(temp.c_str());
        return FALSE;
    }
    return TRUE;
}
