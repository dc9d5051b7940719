// A row of the simulation pages' grid: the library's property row with
// its own floating-point formats, the index of the chosen option (element
// choices may repeat a symbol, so the text alone does not tell which one was
// chosen), and lookups by the row's data word.
//
// Everything but the in-place editing builds on every platform, so that the
// pages' fill, check and store rules are tested without a window.
#pragma once

#include "KivPProp.h"

class CKivPPropListCore;

class CSimProp : public CKivPProp {
    DECLARE_DYNAMIC(CSimProp)
public:
    // Names and descriptions are given in Spanish and shown in the
    // interface language (SimPageText).
    // A group row (never a composite one).
    CSimProp(const CString& strGroupName, DWORD_PTR dwData);
    // A value row. Empty formats mean "%lg".
    CSimProp(const CString& strName, const VARIANT& varValue, LPCTSTR lpszDescr, DWORD_PTR dwData,
             LPCTSTR lpszEditMask = nullptr, LPCTSTR lpszEditTemplate = nullptr, LPCTSTR lpszValidChars = nullptr,
             LPCTSTR lpszScanFormat = nullptr, LPCTSTR lpszPrintFormat = nullptr);
    ~CSimProp() override;

    const CString& GetScanFormat() const { return m_strScanFormat; }
    const CString& GetPrintFormat() const { return m_strPrintFormat; }

    // Appends an option; with bRefuseDuplicates an option equal to one
    // already listed is refused (FALSE).
    BOOL AppendOption(LPCTSTR lpszText, BOOL bRefuseDuplicates);
    // Shows the option and remembers its index; ignored out of range.
    void SetOptionIndex(int nIndex);
    // Remembers the index without touching the value (the value is the
    // option's text already).
    void StoreOptionIndex(int nIndex) { m_nOptionIndex = nIndex; }
    // bUseStored FALSE: the remembered index as it stands. TRUE: the
    // remembered index when it names an option, else the first option equal
    // to the shown text, else the option count (no option).
    int GetOptionIndex(BOOL bUseStored) const;

    // Depth first below this row: the n-th (0-based) row with the data word.
    CSimProp* FindNthSubItemByData(int n, DWORD_PTR dwData) const;
    // This row or the nearest group above it with the data word.
    CSimProp* FindParentGroup(DWORD_PTR dwData) const;

    CString FormatProperty() override;
    // Numbers must be typed whole: "2,5", "25abc", an empty text or one
    // beyond the row's range are refused (FALSE) and leave the value as it
    // was, so that nothing the user did not type is ever stored.
    BOOL TextToValue(const CString& strText) override;
    // Whether the text would be taken by TextToValue, without storing it.
    bool AcceptsText(const CString& strText) const;
    // Whether the row holds a whole number (else a real when IsNumeric).
    bool IsInteger() const;
    bool IsNumeric() const;
    // The row's name with the names of the groups above it ("Eje Vertical /
    // X"), to name it in a message.
    CString GetPathName() const;

    // Adds the row below this one and, when this row is in a grid already,
    // shows it there at once.
    BOOL AddSubItemAndShow(CKivPProp* pProp);
    // Takes the row (with its sub-items) out of its grid, or out of its
    // group when it is in none, and deletes it; the selection is cleared
    // first (an open editor closes without saving).
    BOOL Delete();

#ifdef _WIN32
    // The text of the open in-place editor (empty when none is open).
    CString GetEditText() const;
    BOOL OnUpdateValue() override;
    void OnClickButton(CPoint point) override;
    BOOL OnDblClick(CPoint point) override;
#endif

protected:
    CString m_strScanFormat;
    CString m_strPrintFormat;
    int m_nOptionIndex = 0;

    // Reads the whole text (blanks at either end aside) with the scan
    // format: FALSE when anything is left over or it is no finite number.
    BOOL ScanDouble(const CString& strText, double& dValue) const;
};
// The grid holds only simulation rows: a library row seen as one.
inline CSimProp* AsSimProp(CKivPProp* p) { return static_cast<CSimProp*>(p); }


// Reads a whole number typed with an optional sign and nothing else
// (blanks at either end aside), within [llMin, llMax].
bool SimScanWholeInteger(const CString& strText, long long llMin, long long llMax, long long& llValue);

// Visits rows breadth first (from pStart, or from every top-level row when
// it is null), not descending below rows at or beyond nDepthLimit (-1: no
// limit); every visited row with the data word is counted and, when a base
// name is given (in Spanish, shown in the interface language), named
// "<base> <count>". The count.
int SimNumberRows(const CKivPPropListCore& grid, DWORD_PTR dwData, LPCTSTR lpszBaseName, int nDepthLimit,
                  CKivPProp* pStart);
