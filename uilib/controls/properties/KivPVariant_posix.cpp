// The stand-in of the system's VARIANT helpers: a BSTR is a counted wide
// string whose length sits just before its first character.
#include "KivPVariant.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace {

// Windows-1252 code points 0x80..0x9F; 0 marks the five unused slots.
const wchar_t k1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

// Overwrites the whole VARIANT without looking at it, so it suits raw memory; a BSTR still held
// would be lost, which is what VariantClear is for.
void VariantInit(VARIANT* pvarg) {
    std::memset(pvarg, 0, sizeof(VARIANT));
    pvarg->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANT* pvarg) {
    if (pvarg == nullptr) return E_INVALIDARG;
    // Only VT_BSTR owns memory here; other types are just reset. The VT_EMPTY left behind makes a
    // second clear harmless.
    if (pvarg->vt == VT_BSTR) SysFreeString(pvarg->bstrVal);
    VariantInit(pvarg);
    return S_OK;
}

HRESULT VariantCopy(VARIANT* pvargDest, const VARIANT* pvargSrc) {
    if (pvargDest == nullptr || pvargSrc == nullptr) return E_INVALIDARG;
    if (pvargDest == pvargSrc) return S_OK;
    // The new string is made before the destination is touched, so a failed allocation leaves the
    // old value in place.
    VARIANT copy = *pvargSrc;
    if (pvargSrc->vt == VT_BSTR && pvargSrc->bstrVal != nullptr) {
        copy.bstrVal = SysAllocStringLen(pvargSrc->bstrVal, SysStringLen(pvargSrc->bstrVal));
        if (copy.bstrVal == nullptr) return E_OUTOFMEMORY;
    }
    VariantClear(pvargDest);
    *pvargDest = copy;
    return S_OK;
}

// The count is in characters, not bytes. With 4-byte wchar_t and unsigned int, cch = 2 takes 4 + 3
// * 4 = 16 bytes, and the returned pointer is block + 4. A null pch gives cch zeros to fill in
// later.
BSTR SysAllocStringLen(const OLECHAR* pch, unsigned int cch) {
    auto* block = static_cast<unsigned char*>(std::malloc(sizeof(unsigned int) + (cch + 1) * sizeof(OLECHAR)));
    if (block == nullptr) return nullptr;
    std::memcpy(block, &cch, sizeof(cch));
    BSTR bstr = reinterpret_cast<BSTR>(block + sizeof(unsigned int));
    if (pch != nullptr)
        std::memcpy(bstr, pch, cch * sizeof(OLECHAR));
    else
        std::memset(bstr, 0, cch * sizeof(OLECHAR));
    bstr[cch] = 0;
    return bstr;
}

BSTR SysAllocString(const OLECHAR* psz) {
    if (psz == nullptr) return nullptr;
    return SysAllocStringLen(psz, static_cast<unsigned int>(std::wcslen(psz)));
}

void SysFreeString(BSTR bstr) {
    // malloc returned the address of the count, so free needs that one.
    if (bstr != nullptr) std::free(reinterpret_cast<unsigned char*>(bstr) - sizeof(unsigned int));
}

unsigned int SysStringLen(BSTR bstr) {
    if (bstr == nullptr) return 0;
    unsigned int n;
    std::memcpy(&n, reinterpret_cast<unsigned char*>(bstr) - sizeof(unsigned int), sizeof(n));
    return n;
}

BSTR KivPAllocBstr(LPCTSTR lpszText) {
    // Null becomes an empty string here, whereas SysAllocString returns null for it.
    if (lpszText == nullptr) lpszText = "";
    size_t n = std::strlen(lpszText);
    BSTR bstr = SysAllocStringLen(nullptr, static_cast<unsigned int>(n));
    if (bstr == nullptr) return nullptr;
    for (size_t i = 0; i < n; ++i) {
        auto c = static_cast<unsigned char>(lpszText[i]);
        // Byte 0x80 becomes 0x20AC; byte 0x81 finds 0 in the table and stays 0x81.
        wchar_t w = (c >= 0x80 && c < 0xA0) ? k1252High[c - 0x80] : static_cast<wchar_t>(c);
        bstr[i] = w != 0 ? w : static_cast<wchar_t>(c);
    }
    return bstr;
}
