/*
 * Turns a VARIANT into the text shown for it and edited text back into the VARIANT, with var.vt
 * choosing the conversion both ways. Reading parses into a local first and writes to the VARIANT
 * only after the checks pass. Integers share ScanInteger, which is given the limits of the target
 * type. Three switches list the same types, so a new type has to be added to each of them.
 */
#include "KivPPropValue.h"

#include "KivPGlobalStrings.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>

const char kivPropErrorText[] = "*** error ***";

namespace {

// Leading blanks, an optional sign, then at least one digit; stops at the
// first character that is no digit. FALSE when there is no digit or the
// number leaves [llMin, llMax].
BOOL ScanInteger(const CString& strText, long long llMin, long long llMax, long long& llValue) {
    const char* p = strText;
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    bool bNegative = false;
    if (*p == '+' || *p == '-') bNegative = (*p++ == '-');
    if (!std::isdigit(static_cast<unsigned char>(*p))) return FALSE;
    long long v = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
        v = v * 10 + (*p - '0');
        // Tested after each digit, so v is at most 4294967295 before the next multiplication and
        // cannot overflow: "99999999999" is refused at its tenth digit.
        if (v > 0xFFFFFFFFLL) return FALSE;  // beyond every type the rows hold
    }
    if (bNegative) v = -v;
    // The sign is applied before the range test, so "-5" fails for the unsigned types, whose
    // minimum is 0, and "70000" fails for VT_I2. "12abc" passes as 12.
    if (v < llMin || v > llMax) return FALSE;
    llValue = v;
    return TRUE;
}

}  // namespace

BOOL KivPIsPropValueType(VARTYPE vt) {
    switch (vt) {
    case VT_UI1:
    case VT_I2:
    case VT_I4:
    case VT_INT:
    case VT_UI2:
    case VT_UI4:
    case VT_UINT:
    case VT_R4:
    case VT_R8:
    case VT_BSTR:
    case VT_BOOL:
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL KivPFormatPropValue(const VARIANT& var, LPCTSTR lpszTrue, LPCTSTR lpszFalse, CString& strText) {
    strText.Empty();
    switch (var.vt) {
    case VT_UI1:
        // A zero byte leaves the text empty, and KivPScanPropValue reads empty text as 0 again, so
        // the value survives a round trip.
        if (var.bVal != 0) strText.Format(kivPropFormats[0], static_cast<int>(var.bVal));
        return TRUE;
    case VT_I2:
        strText.Format(kivPropFormats[1], static_cast<int>(var.iVal));
        return TRUE;
    case VT_I4:
        strText.Format(kivPropFormats[2], static_cast<long>(var.lVal));
        return TRUE;
    case VT_INT:
        strText.Format(kivPropFormats[2], static_cast<long>(var.intVal));
        return TRUE;
    case VT_UI2:
        strText.Format(kivPropFormats[3], static_cast<unsigned>(var.uiVal));
        return TRUE;
    case VT_UI4:
        strText.Format(kivPropFormats[4], static_cast<unsigned>(var.ulVal));
        return TRUE;
    case VT_UINT:
        strText.Format(kivPropFormats[4], static_cast<unsigned>(var.uintVal));
        return TRUE;
    case VT_R4:
        strText.Format(kivPropFormats[5], static_cast<double>(var.fltVal));
        return TRUE;
    case VT_R8:
        strText.Format(kivPropFormats[6], var.dblVal);
        return TRUE;
    case VT_BSTR:
        strText = KivPBstrText(var.bstrVal);
        return TRUE;
    case VT_BOOL:
        // Compared with VARIANT_FALSE, so a nonzero boolVal other than VARIANT_TRUE also shows as
        // true.
        strText = var.boolVal != VARIANT_FALSE ? lpszTrue : lpszFalse;
        return TRUE;
    default:
        strText = kivPropErrorText;
        return FALSE;
    }
}

BOOL KivPScanPropValue(VARIANT& var, const CString& strText, LPCTSTR lpszTrue) {
    long long v = 0;
    switch (var.vt) {
    case VT_UI1:
        var.bVal = static_cast<BYTE>(strText.IsEmpty() ? 0 : strText[0]);
        return TRUE;
    case VT_I2:
        if (!ScanInteger(strText, SHRT_MIN, SHRT_MAX, v)) return FALSE;
        var.iVal = static_cast<SHORT>(v);
        return TRUE;
    case VT_I4:
        if (!ScanInteger(strText, INT32_MIN, INT32_MAX, v)) return FALSE;
        var.lVal = static_cast<LONG>(v);
        return TRUE;
    case VT_INT:
        if (!ScanInteger(strText, INT32_MIN, INT32_MAX, v)) return FALSE;
        var.intVal = static_cast<INT>(v);
        return TRUE;
    case VT_UI2:
        if (!ScanInteger(strText, 0, USHRT_MAX, v)) return FALSE;
        var.uiVal = static_cast<USHORT>(v);
        return TRUE;
    case VT_UI4:
        if (!ScanInteger(strText, 0, UINT32_MAX, v)) return FALSE;
        var.ulVal = static_cast<ULONG>(v);
        return TRUE;
    case VT_UINT:
        if (!ScanInteger(strText, 0, UINT32_MAX, v)) return FALSE;
        var.uintVal = static_cast<UINT>(v);
        return TRUE;
    case VT_R4: {
        float f = 0;
        // "%f" accepts "inf" and "nan" as well, which is why a successful read still needs the
        // finite test. Text after the number is ignored: "1.5x" gives 1.5.
        if (std::sscanf(strText, "%f", &f) != 1 || !std::isfinite(f)) return FALSE;
        var.fltVal = f;
        return TRUE;
    }
    case VT_R8: {
        double d = 0;
        if (std::sscanf(strText, "%lf", &d) != 1 || !std::isfinite(d)) return FALSE;
        var.dblVal = d;
        return TRUE;
    }
    case VT_BSTR: {
        BSTR bstr = KivPAllocBstr(strText);
        // The new string is allocated before the old one is freed, so a failed allocation leaves
        // the value intact. The VARIANT must own its bstrVal, since it is freed here.
        if (bstr == nullptr) return FALSE;
        SysFreeString(var.bstrVal);
        var.bstrVal = bstr;
        return TRUE;
    }
    case VT_BOOL:
        // Text is never refused for a switch: with "True" as lpszTrue, "true" differs in case and
        // gives VARIANT_FALSE.
        var.boolVal = strText == lpszTrue ? VARIANT_TRUE : VARIANT_FALSE;
        return TRUE;
    default:
        return FALSE;
    }
}

void KivPSplitCompositeText(const CString& strText, TCHAR chDelimiter, CStringArray& pieces) {
    pieces.RemoveAll();
    int nStart = 0;
    for (;;) {
        int nEnd = strText.Find(chDelimiter, nStart);
        CString strPiece = nEnd < 0 ? strText.Mid(nStart) : strText.Mid(nStart, nEnd - nStart);
        strPiece.Trim();
        pieces.Add(strPiece);
        // The last piece is added before the loop ends, so there is one piece more than there are
        // delimiters: "4,,5," cut at commas gives "4", "", "5" and "".
        if (nEnd < 0) break;
        nStart = nEnd + 1;
    }
}
