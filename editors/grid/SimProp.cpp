#include "SimProp.h"

#include <cmath>
#include <cstdio>
#include <deque>
#include <vector>

#include "KivPPropListCore.h"
#include "KivPPropOptions.h"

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

CSimProp::CSimProp(const CString& strGroupName, DWORD_PTR dwData) : CKivPProp(strGroupName, dwData, FALSE) {}

CSimProp::CSimProp(const CString& strName, const VARIANT& varValue, LPCTSTR lpszDescr, DWORD_PTR dwData,
                   LPCTSTR lpszEditMask, LPCTSTR lpszEditTemplate, LPCTSTR lpszValidChars, LPCTSTR lpszScanFormat,
                   LPCTSTR lpszPrintFormat)
    : CKivPProp(strName, varValue, lpszDescr, dwData, lpszEditMask, lpszEditTemplate, lpszValidChars),
      m_strScanFormat(SimPropFormatOrDefault(lpszScanFormat)),
      m_strPrintFormat(SimPropFormatOrDefault(lpszPrintFormat)) {}

CSimProp::~CSimProp() = default;

BOOL CSimProp::AppendOption(LPCTSTR lpszText, BOOL bRefuseDuplicates) {
    CString strText(lpszText != nullptr ? lpszText : "");
    if (bRefuseDuplicates && KivPFindOption(m_lstOptions, strText) >= 0) return FALSE;
    m_lstOptions.AddTail(strText);
    m_dwFlags = KIVP_PROP_HAS_LIST;
    return TRUE;
}

void CSimProp::SetOptionIndex(int nIndex) {
    if (nIndex < 0 || nIndex >= GetOptionCount()) return;
    CKivPTextValue value(GetOption(nIndex));
    SetValue(value);
    m_nOptionIndex = nIndex;
}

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
    for (const CKivPProp* p = this; p != nullptr; p = p->GetParent())
        if (p->IsGroup() && p->GetData() == dwData) return const_cast<CSimProp*>(static_cast<const CSimProp*>(p));
    return nullptr;
}

CString CSimProp::FormatProperty() {
    if (m_varValue.vt != VT_R8) return CKivPProp::FormatProperty();
    CString strText;
    strText.Format(m_strPrintFormat, m_varValue.dblVal);
    return strText;
}

BOOL CSimProp::ScanDouble(const CString& strText, double& dValue) const {
    double d = 0.0;
    if (std::sscanf(strText, m_strScanFormat, &d) != 1 || !std::isfinite(d)) return FALSE;
    dValue = d;
    return TRUE;
}

BOOL CSimProp::TextToValue(const CString& strText) {
    if (m_varValue.vt != VT_R8) return CKivPProp::TextToValue(strText);
    double d = 0.0;
    if (!ScanDouble(strText, d)) return FALSE;
    m_varValue.dblVal = d;
    return TRUE;
}

BOOL CSimProp::AddSubItemAndShow(CKivPProp* pProp) {
    if (!AddSubItem(pProp)) return FALSE;
#ifdef _WIN32
    CKivPPropList* pList = GetListWnd();
    if (pList != nullptr && pList->GetSafeHwnd() != nullptr) {
        pList->AdjustLayout();
        CRect rect(m_Rect.left, m_Rect.top, m_Rect.right, m_Rect.bottom);
        pList->RedrawWindow(rect, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    }
#endif
    return TRUE;
}

BOOL CSimProp::Delete() {
    CKivPPropListCore* pCore = GetOwnerList();
#ifdef _WIN32
    CKivPPropList* pList = GetListWnd();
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
                strName.Format("%s %i", lpszBaseName, nCount);
                p->SetName(strName, TRUE);
            }
        }
        if (nDepthLimit != -1 && p->GetHierarchyLevel() >= nDepthLimit) continue;
        for (int i = 0; i < p->GetSubItemsCount(); ++i) queue.push_back(p->GetSubItem(i));
    }
    return nCount;
}
