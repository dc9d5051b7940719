/*
 * Decodes packed little-endian records into entries, keeping those read before the first one that
 * does not fit.
 */
#include "DialogLists.h"

#include <cstring>

namespace {

unsigned ReadWord(const unsigned char* p) { return static_cast<unsigned>(p[0] | (p[1] << 8)); }

}  // namespace

std::vector<DialogListEntry> ZorParseDialogLists(const unsigned char* pData, size_t nSize) {
    std::vector<DialogListEntry> entries;
    size_t at = 0;
    while (pData != nullptr && at + 2 <= nSize) {
        const unsigned nControl = ReadWord(pData + at);
        if (nControl == 0) break;
        if (at + 8 > nSize) break;
        const unsigned nMessage = ReadWord(pData + at + 2);
        const size_t nLength = static_cast<size_t>(ReadWord(pData + at + 4)) | (static_cast<size_t>(ReadWord(pData + at + 6)) << 16);
        at += 8;
        // Comparing with the bytes left, not adding to the offset, keeps a huge length from
        // wrapping the sum.
        if (nLength > nSize - at) break;
        const char* pText = reinterpret_cast<const char*>(pData + at);
        // The stored length counts the terminator; strnlen drops it.
        entries.push_back({nControl, nMessage, std::string(pText, strnlen(pText, nLength))});
        at += nLength;
    }
    return entries;
}
