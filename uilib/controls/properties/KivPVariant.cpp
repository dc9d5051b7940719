/*
 * Converts between Windows-1252 text and BSTR and builds the VARIANT values given to rows.
 */
#include "KivPVariant.h"

#include <string>

#ifdef _WIN32

BSTR KivPAllocBstr(LPCTSTR lpszText) {
    if (lpszText == nullptr) lpszText = "";
    // A length of -1 counts the closing zero too, so "abc" needs 4 characters and SysAllocString
    // finds its end.
    int n = ::MultiByteToWideChar(1252, 0, lpszText, -1, nullptr, 0);
    std::wstring wide(n > 0 ? static_cast<size_t>(n) : 1, L'\0');
    if (n > 0) ::MultiByteToWideChar(1252, 0, lpszText, -1, &wide[0], n);
    return ::SysAllocString(wide.c_str());
}

#endif

CString KivPBstrText(BSTR bstr) {
    if (bstr == nullptr) return CString();
    return CString(AfxWideTo1252(bstr, SysStringLen(bstr)));
}

VARIANT KivPLongValue(LONG nValue) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = nValue;
    return v;
}

VARIANT KivPBoolValue(BOOL bValue) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BOOL;
    v.boolVal = bValue ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
}

CKivPTextValue::CKivPTextValue(LPCTSTR lpszText) {
    VariantInit(&m_var);
    m_var.vt = VT_BSTR;
    m_var.bstrVal = KivPAllocBstr(lpszText);
}

// Frees the BSTR; copying is disabled so that it is freed once.
CKivPTextValue::~CKivPTextValue() { VariantClear(&m_var); }
