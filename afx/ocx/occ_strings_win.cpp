/*
 * Converts in both directions through the ANSI code page, measuring each result with a first call
 * before filling it with a second.
 */
#include "ocx/occ_strings.h"

BSTR AfxAnsiToBstr(LPCTSTR lpsz) {
    if (lpsz == nullptr) lpsz = "";
    int n = ::MultiByteToWideChar(CP_ACP, 0, lpsz, -1, nullptr, 0);
    BSTR b = ::SysAllocStringLen(nullptr, static_cast<UINT>(n > 0 ? n - 1 : 0));
    // n includes the terminator: "abc" gives 4, for a BSTR of length 3. SysAllocStringLen adds
    // room for the terminator itself.
    if (b != nullptr && n > 1) ::MultiByteToWideChar(CP_ACP, 0, lpsz, -1, b, n);
    return b;
}

CString AfxWideToAnsi(LPCWSTR p, int len) {
    CString s;
    if (p == nullptr || len <= 0) return s;
    int n = ::WideCharToMultiByte(CP_ACP, 0, p, len, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return s;
    LPTSTR buf = s.GetBuffer(n);
    ::WideCharToMultiByte(CP_ACP, 0, p, len, buf, n, nullptr, nullptr);
    s.ReleaseBuffer(n);
    return s;
}

CString AfxBstrToAnsi(BSTR b) { return b ? AfxWideToAnsi(b, static_cast<int>(::SysStringLen(b))) : CString(); }
