/*
 * Carries values between the simulation's fields and the grid's rows. Numbers are wrapped in
 * variants to build rows, and the readers turn a row's variant back into text, a long or a double
 * according to its type tag. Lookups pass a missing row or group on as null, so a chain of them
 * ends in the caller's default. The fault builders pair a row with the message a page shows.
 */
#include "SimValues.h"

#include <cstdlib>

#include "KivPPropListCore.h"
#include "KivPPropValue.h"
#include "SimSheetRules.h"
#include "simsheet_ids.h"

VARIANT SimDoubleValue(double d) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_R8;
    v.dblVal = d;
    return v;
}

VARIANT SimFloatValue(float f) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_R4;
    v.fltVal = f;
    return v;
}

CString SimVarText(const VARIANT& var) {
    if (var.vt == VT_BSTR) return KivPBstrText(var.bstrVal);
    CString strText;
    if (var.vt == VT_R8) {
        // Six significant digits, so the text is for show: 1234567.0 becomes "1.23457e+06" and
        // does not read back exactly.
        strText.Format("%lg", var.dblVal);
        return strText;
    }
    KivPFormatPropValue(var, "True", "False", strText);
    return strText;
}

// Reals lose their fraction towards zero (-3.7 gives -3). Text is read up to the first character
// that does not fit, so "12.5" gives 12 and "abc" gives 0.
long SimVarLong(const VARIANT& var) {
    switch (var.vt) {
    case VT_I4: return var.lVal;
    case VT_INT: return var.intVal;
    case VT_I2: return var.iVal;
    case VT_UI4: return static_cast<long>(var.ulVal);
    case VT_R8: return static_cast<long>(var.dblVal);
    case VT_R4: return static_cast<long>(var.fltVal);
    // VARIANT_TRUE is -1, hence the mapping to 1.
    case VT_BOOL: return var.boolVal != VARIANT_FALSE ? 1 : 0;
    case VT_BSTR: return std::strtol(KivPBstrText(var.bstrVal), nullptr, 10);
    default: return 0;
    }
}

double SimVarDouble(const VARIANT& var) {
    switch (var.vt) {
    case VT_R8: return var.dblVal;
    case VT_R4: return var.fltVal;
    case VT_BSTR: return std::strtod(KivPBstrText(var.bstrVal), nullptr);
    // Integers and switches go through the long reader; a type it does not know ends as 0.0.
    default: return static_cast<double>(SimVarLong(var));
    }
}

CSimProp* SimTextRow(LPCTSTR lpszName, LPCTSTR lpszText, LPCTSTR lpszDescr, DWORD_PTR dwData) {
    CKivPTextValue value(lpszText);
    return new CSimProp(lpszName, value, lpszDescr, dwData);
}

CSimProp* SimLongRow(LPCTSTR lpszName, long nValue, LPCTSTR lpszDescr, DWORD_PTR dwData) {
    return new CSimProp(lpszName, KivPLongValue(nValue), lpszDescr, dwData);
}

CSimProp* SimDoubleRow(LPCTSTR lpszName, double dValue, LPCTSTR lpszDescr, DWORD_PTR dwData,
                       LPCTSTR lpszScanFormat, LPCTSTR lpszPrintFormat) {
    return new CSimProp(lpszName, SimDoubleValue(dValue), lpszDescr, dwData, nullptr, nullptr, nullptr,
                        lpszScanFormat, lpszPrintFormat);
}

CSimProp* SimFindRow(const CKivPPropListCore& grid, DWORD_PTR dwData) {
    // The cast is unchecked and relies on the grid holding only CSimProp rows; null stays null.
    return static_cast<CSimProp*>(grid.FindItemByData(dwData, TRUE));
}

double SimRowDouble(const CKivPProp* pRow, double dDefault) {
    // The default stands only for a missing row: one holding the text "abc" gives 0, not dDefault.
    return pRow != nullptr ? SimVarDouble(pRow->GetValue()) : dDefault;
}

CKivPProp* SimGroupRow(const CKivPProp* pGroup, DWORD_PTR id) {
    return pGroup != nullptr ? pGroup->FindSubItemByData(id) : nullptr;
}

SimFault SimMakeFault(CKivPProp* pRow, UINT nID, const char* fallback) {
    SimFault fault;
    fault.pRow = pRow;
    fault.strText = SimLoadString(nID, fallback);
    return fault;
}

SimFault SimPositiveFault(CKivPProp* pRow) {
    SimFault fault = SimMakeFault(pRow, IDS_MSG_POSITIVE, "El parámetro ha de ser positivo");
    // Without a row the message stands alone, with no path before it.
    if (pRow != nullptr) fault.strText = AsSimProp(pRow)->GetPathName() + ": " + fault.strText;
    return fault;
}

SimFault SimBadValueFault(CSimProp* pRow, const CString& strText) {
    SimFault fault;
    fault.pRow = pRow;
    const bool bInteger = pRow != nullptr && pRow->IsInteger();
    const CString strFormat =
        bInteger ? SimLoadString(IDS_MSG_BAD_INTEGER, "%s: \"%s\" no es un número entero válido")
                 : SimLoadString(IDS_MSG_BAD_REAL,
                                 "%s: \"%s\" no es un número válido (escriba, por ejemplo, 2.5 o 1e15, con punto "
                                 "decimal)");
    // The name fills the first %s and the typed text the second, so a translated string must keep
    // both in that order.
    fault.strText.Format(strFormat, pRow != nullptr ? static_cast<LPCTSTR>(pRow->GetPathName()) : "",
                         static_cast<LPCTSTR>(strText));
    return fault;
}
