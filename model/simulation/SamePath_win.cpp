#include <windows.h>

#include <string>

#include "SimulationList.h"

namespace {
std::wstring Wide(LPCTSTR p) {
    if (p == nullptr || *p == '\0') return std::wstring();
    int n = MultiByteToWideChar(1252, 0, p, -1, nullptr, 0);
    std::wstring w(static_cast<size_t>(n > 0 ? n : 1), L'\0');
    if (n > 0) MultiByteToWideChar(1252, 0, p, -1, &w[0], n);
    w.resize(wcslen(w.c_str()));
    return w;
}
}  // namespace

// The comparison the file system makes of names: ordinal, ignoring case.
// The program's strings are Windows-1252 whatever the system code page.
bool ZorSamePath(LPCTSTR a, LPCTSTR b) {
    std::wstring wa = Wide(a), wb = Wide(b);
    return CompareStringOrdinal(wa.c_str(), static_cast<int>(wa.size()), wb.c_str(), static_cast<int>(wb.size()),
                                TRUE) == CSTR_EQUAL;
}
