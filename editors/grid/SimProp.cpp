/*
 * Implements the rows of the property grid: their option lists, the search for rows by their data
 * value, the conversion between text and number, and removal from the grid. Typed text passes
 * AcceptsText, which checks it against the type and range of the row's value, before TextToValue
 * changes anything. Doubles are read and printed with the row's own formats, while other types are
 * left to the base class once checked. Redrawing is compiled for Windows only, so the rest works
 * on the grid's core without a window.
 */
#include "SimProp.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <vector>

#include "KivPPropListCore.h"
#include "KivPPropOptions.h"
#include "SimPageTexts.h"

#ifdef _WIN32
#include "KivPPropList.h"
#endif

IMPLEMENT_DYNAMIC(CSimProp, CKivPProp)

namespace {
const char kSimPropDefaultFormat[] = "%lg";

CString SimPropFormatOrDefault(LPCTSTR lpszFormat) {
    return lpszFormat != nullptr && *lpszFormat != '\0' ? CString(lpszFormat) : CString(kSimPropDefaultFormat);
}
}  // namespace

CSimProp::CSimProp(const CString& strGroupName, DWORD_PTR dwData)
    : CKivPProp(SimPageText(strGroupName), dwData, FALSE) {}

CSimProp::CSimProp(const CString& strName, const VARIANT& varValue, LPCTSTR lpszDescr, DWORD_PTR dwData,
                   LPCTSTR lpszEditMask, LPCTSTR lpszEditTemplate, LPCTSTR lpszValidChars, LPCTSTR lpszScanFormat,
                   LPCTSTR lpszPrintFormat)
    : CKivPProp(SimPageText(strName), varValue, SimPageText(lpszDescr), dwData, lpszEditMask, lpszEditTemplate,
                lpszValidChars),
      m_strScanFormat(SimPropFormatOrDefault(lpszScanFormat)),
      m_strPrintFormat(SimPropFormatOrDefault(lpszPrintFormat)) {}

CSimProp::~CSimProp() = default;

BOOL CSimProp::AppendOption(LPCTSTR lpszText, BOOL bRefuseDuplicates) {
    CString strText(lpszText != nullptr ? lpszText : "");
    // A refused duplicate leaves the list as it was. A null text counts as an empty option.
    if (bRefuseDuplicates && KivPFindOption(m_lstOptions, strText) >= 0) return FALSE;
    m_lstOptions.AddTail(strText);
    m_dwFlags = KIVP_PROP_HAS_LIST;
    return TRUE;
}

void CSimProp::SetOptionIndex(int nIndex) {
    if (nIndex < 0 || nIndex >= GetOptionCount()) return;
    CKivPTextValue value(GetOption(nIndex));
    SetValue(value);
    // Stored after SetValue, so the index stands whatever SetValue does to it. An index outside
    // the list was ignored above.
    m_nOptionIndex = nIndex;
}

// With FALSE the stored index comes back as it is, even if it fits no option. With TRUE an index
// out of range is replaced by a search for the row's text, and the number of options stands for
// "not found": 3 in a list of three.
int CSimProp::GetOptionIndex(BOOL bUseStored) const {
    if (!bUseStored) return m_nOptionIndex;
    if (m_nOptionIndex >= 0 && m_nOptionIndex < GetOptionCount()) return m_nOptionIndex;
    const CString strText = const_cast<CSimProp*>(this)->FormatProperty();
    int nFound = KivPFindOption(m_lstOptions, strText);
    return nFound >= 0 ? nFound : GetOptionCount();
}

CSimProp* CSimProp::FindNthSubItemByData(int n, DWORD_PTR dwData) const {
    int nSeen = 0;
    // Depth first, each sub-item before its own sub-items.
    std::vector<const CKivPProp*> stack;
    // Pushed in reverse, so that the first sub-item is popped first and matches are met in display
    // order. The row itself is not searched, and n counts from 0: n = 1 gives the second match.
    for (int i = GetSubItemsCount() - 1; i >= 0; --i) stack.push_back(GetSubItem(i));
    while (!stack.empty()) {
        const CKivPProp* p = stack.back();
        stack.pop_back();
        if (p->GetData() == dwData) {
            if (nSeen == n) return const_cast<CSimProp*>(static_cast<const CSimProp*>(p));
            ++nSeen;
        }
        for (int i = p->GetSubItemsCount() - 1; i >= 0; --i) stack.push_back(p->GetSubItem(i));
    }
    return nullptr;
}

CSimProp* CSimProp::FindParentGroup(DWORD_PTR dwData) const {
    // The search starts at the row itself, so a group with this data finds itself before its
    // parents.
    for (const CKivPProp* p = this; p != nullptr; p = p->GetParent())
        if (p->IsGroup() && p->GetData() == dwData) return const_cast<CSimProp*>(static_cast<const CSimProp*>(p));
    return nullptr;
}

CString CSimProp::FormatProperty() {
    // Only VT_R8 goes through the print format, which must therefore take exactly one double. A
    // VT_R4 value is formatted by the base class.
    if (m_varValue.vt != VT_R8) return CKivPProp::FormatProperty();
    CString strText;
    strText.Format(m_strPrintFormat, m_varValue.dblVal);
    return strText;
}

BOOL CSimProp::ScanDouble(const CString& strText, double& dValue) const {
    CString strTrimmed = strText;
    strTrimmed.Trim();
    if (strTrimmed.IsEmpty()) return FALSE;
    // "%n" counts what the format took: the rest must be nothing.
    const CString strFormat = m_strScanFormat + "%n";
    double d = 0.0;
    int nTaken = -1;
    // sscanf does not count "%n", so 1 means that the number was read. For "12.5 ab" nTaken is 4
    // but the length 7, and the text is refused. The finite check turns away "inf" and "nan",
    // which the format would accept. On failure dValue is untouched.
    if (std::sscanf(strTrimmed, strFormat, &d, &nTaken) != 1 || nTaken != strTrimmed.GetLength() ||
        !std::isfinite(d))
        return FALSE;
    dValue = d;
    return TRUE;
}

// Accepts an optional sign and decimal digits, with blanks around them but none inside: "12.5"
// stops at the point and is refused. llValue is written only on success.
bool SimScanWholeInteger(const CString& strText, long long llMin, long long llMax, long long& llValue) {
    CString strTrimmed = strText;
    strTrimmed.Trim();
    const char* p = strTrimmed;
    bool bNegative = false;
    if (*p == '+' || *p == '-') bNegative = (*p++ == '-');
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
    long long v = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
        v = v * 10 + (*p - '0');
        // Checked at each digit, so v is at most 4294967295 before the next multiplication and
        // cannot overflow a long long, however long the text is.
        if (v > 0xFFFFFFFFLL) return false;  // beyond every integer a row holds
    }
    if (*p != '\0') return false;
    if (bNegative) v = -v;
    if (v < llMin || v > llMax) return false;
    llValue = v;
    return true;
}

bool CSimProp::IsInteger() const {
    switch (m_varValue.vt) {
    case VT_I2:
    case VT_I4:
    case VT_INT:
    case VT_UI2:
    case VT_UI4:
    case VT_UINT: return !m_bIsValueList;
    default: return false;
    }
}

bool CSimProp::IsNumeric() const {
    return IsInteger() || (!m_bIsValueList && (m_varValue.vt == VT_R8 || m_varValue.vt == VT_R4));
}

bool CSimProp::AcceptsText(const CString& strText) const {
    if (m_bIsValueList) return true;
    double d = 0.0;
    long long ll = 0;
    switch (m_varValue.vt) {
    case VT_R8: return ScanDouble(strText, d) != FALSE;
    // A number can be finite as a double and still too large for a float: 1e39 is refused here, as
    // a float ends near 3.4e38.
    case VT_R4: return ScanDouble(strText, d) != FALSE && std::isfinite(static_cast<float>(d));
    case VT_I2: return SimScanWholeInteger(strText, SHRT_MIN, SHRT_MAX, ll);
    case VT_I4:
    case VT_INT: return SimScanWholeInteger(strText, INT32_MIN, INT32_MAX, ll);
    case VT_UI2: return SimScanWholeInteger(strText, 0, USHRT_MAX, ll);
    case VT_UI4:
    case VT_UINT: return SimScanWholeInteger(strText, 0, UINT32_MAX, ll);
    default: return true;
    }
}

BOOL CSimProp::TextToValue(const CString& strText) {
    // Refused text leaves the value as it was. For integers and floats this is also the range
    // check ahead of the base class's conversion.
    if (!AcceptsText(strText)) return FALSE;
    if (m_varValue.vt != VT_R8) return CKivPProp::TextToValue(strText);
    double d = 0.0;
    ScanDouble(strText, d);
    m_varValue.dblVal = d;
    return TRUE;
}

CString CSimProp::GetPathName() const {
    CString strPath = m_strName;
    // Walks up and puts each parent in front, so a row B in a group A reads "A / B".
    for (const CKivPProp* p = GetParent(); p != nullptr; p = p->GetParent()) strPath = p->GetName() + " / " + strPath;
    return strPath;
}

BOOL CSimProp::AddSubItemAndShow(CKivPProp* pProp) {
    if (!AddSubItem(pProp)) return FALSE;
#ifdef _WIN32
    CKivPPropList* pList = GetListWnd();
    if (pList != nullptr && pList->GetSafeHwnd() != nullptr) {
        // The layout comes first because it places the rows; m_Rect is read only afterwards.
        pList->AdjustLayout();
        CRect rect(m_Rect.left, m_Rect.top, m_Rect.right, m_Rect.bottom);
        pList->RedrawWindow(rect, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    }
#endif
    return TRUE;
}

// The row deletes itself, so the caller's pointer is dead on return and the row must have been
// created with new.
BOOL CSimProp::Delete() {
    CKivPPropListCore* pCore = GetOwnerList();
#ifdef _WIN32
    CKivPPropList* pList = GetListWnd();
    // Clears the selection while the row still exists, so that the list does not go on pointing at
    // a deleted one. The list is fetched before the row is unlinked, as it is needed again for the
    // redraw.
    if (pList != nullptr) pList->SetCurSel(nullptr, FALSE);
#endif
    if (pCore != nullptr && pCore->HasRow(this)) {
        pCore->RemoveRow(this);
    } else if (m_pParent != nullptr) {
        // A group not yet in a grid: unlink from it directly.
        CSimProp* pParent = static_cast<CSimProp*>(m_pParent);
        POSITION pos = pParent->m_lstSubItems.Find(this);
        if (pos != nullptr) pParent->m_lstSubItems.RemoveAt(pos);
        m_pParent = nullptr;
    }
#ifdef _WIN32
    if (pList != nullptr && pList->GetSafeHwnd() != nullptr) {
        pList->AdjustLayout();
        pList->Invalidate();
    }
#endif
    delete this;
    return TRUE;
}

// Counts the rows with the given data and, if a base name is passed, renames them "name 1", "name
// 2" and so on. The walk goes level by level: with matching top rows A and B and a match inside A,
// A gets 1, B gets 2 and the inner row 3. With pStart only that row and what lies below it are
// visited.
int SimNumberRows(const CKivPPropListCore& grid, DWORD_PTR dwData, LPCTSTR lpszBaseName, int nDepthLimit,
                  CKivPProp* pStart) {
    std::deque<CKivPProp*> queue;
    if (pStart != nullptr) {
        queue.push_back(pStart);
    } else {
        for (int i = 0; i < grid.GetPropertyCount(); ++i) queue.push_back(grid.GetProperty(i));
    }
    int nCount = 0;
    while (!queue.empty()) {
        CKivPProp* p = queue.front();
        queue.pop_front();
        if (p->GetData() == dwData) {
            ++nCount;
            if (lpszBaseName != nullptr) {
                CString strName;
                strName.Format("%s %i", static_cast<LPCTSTR>(SimPageText(lpszBaseName)), nCount);
                p->SetName(strName, TRUE);
            }
        }
        // A row at the depth limit has been counted already; only its sub-items are left out. A
        // limit of -1 means none.
        if (nDepthLimit != -1 && p->GetHierarchyLevel() >= nDepthLimit) continue;
        for (int i = 0; i < p->GetSubItemsCount(); ++i) queue.push_back(p->GetSubItem(i));
    }
    return nCount;
}
