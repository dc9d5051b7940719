#include "afxdlginit.h"

#include <cstdint>

namespace {

unsigned ReadWord(const unsigned char* p) { return p[0] | (p[1] << 8); }

uint32_t ReadDword(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

bool AfxParseDlgInit(const unsigned char* pData, size_t nSize, std::vector<AfxDlgInitRecord>& records) {
    records.clear();
    if (pData == nullptr) return nSize == 0;
    size_t at = 0;
    while (at + 2 <= nSize) {
        AfxDlgInitRecord r;
        r.nControl = ReadWord(pData + at);
        if (r.nControl == 0) return true;
        if (nSize - at < 8) return false;
        r.nMessage = ReadWord(pData + at + 2);
        const uint32_t nLength = ReadDword(pData + at + 4);
        at += 8;
        if (nLength > nSize - at) return false;
        r.data.assign(reinterpret_cast<const char*>(pData + at), nLength);
        at += nLength;
        records.push_back(std::move(r));
    }
    // Data without an end mark ends where the resource does; a lone byte
    // after the last record cannot start one.
    return at == nSize;
}
