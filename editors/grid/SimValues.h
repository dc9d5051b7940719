// The grid's values as the pages read and write them: rows are built from
// the simulation's fields and their values read back as text, integers and
// doubles whatever type the row holds.
#pragma once

#include "KivPVariant.h"
#include "SimProp.h"

class CKivPPropListCore;

VARIANT SimDoubleValue(double d);
VARIANT SimFloatValue(float f);

CString SimVarText(const VARIANT& var);
long SimVarLong(const VARIANT& var);
double SimVarDouble(const VARIANT& var);

// Value rows of the common kinds (empty formats: "%lg").
CSimProp* SimTextRow(LPCTSTR lpszName, LPCTSTR lpszText, LPCTSTR lpszDescr, DWORD_PTR dwData);
CSimProp* SimLongRow(LPCTSTR lpszName, long nValue, LPCTSTR lpszDescr, DWORD_PTR dwData);
CSimProp* SimDoubleRow(LPCTSTR lpszName, double dValue, LPCTSTR lpszDescr, DWORD_PTR dwData,
                       LPCTSTR lpszScanFormat = nullptr, LPCTSTR lpszPrintFormat = nullptr);

// A row of the grid by its data word (searching sub-items), as a
// simulation row; null when there is none.
CSimProp* SimFindRow(const CKivPPropListCore& grid, DWORD_PTR dwData);
// A row's value as a double, or the default when the row is missing.
double SimRowDouble(const CKivPProp* pRow, double dDefault = 0.0);
// The row of a group with the data word, null when the group or row is missing.
CKivPProp* SimGroupRow(const CKivPProp* pGroup, DWORD_PTR id);
// That row's value as a double, or the default.
inline double SimGroupDouble(const CKivPProp* pGroup, DWORD_PTR id, double dDefault = 0.0) {
    return SimRowDouble(SimGroupRow(pGroup, id), dDefault);
}

// The first problem a page's check finds: the row to select and the text.
struct SimFault {
    CKivPProp* pRow = nullptr;
    CString strText;
    bool IsFault() const { return !strText.IsEmpty(); }
};
// A fault on the row with the text of string nID (the fallback when the
// program's table lacks it).
SimFault SimMakeFault(CKivPProp* pRow, UINT nID, const char* fallback);

// A value the row must not hold below zero (or at zero): the fault names
// the row, as the other refusals do.
SimFault SimPositiveFault(CKivPProp* pRow);

// A number typed into the row that it refuses (see CSimProp::TextToValue):
// the fault names the row and repeats the text.
SimFault SimBadValueFault(CSimProp* pRow, const CString& strText);
