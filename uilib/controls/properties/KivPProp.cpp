/*
 * Implements the value side of a property row: a typed variant, its text form, its options and the
 * tree of sub-rows it owns. A row reports to its list through m_pWndList, which AddSubItem spreads
 * over the whole added branch; while it is null the row works alone, with default texts and no
 * redrawing. Edited text enters through CommitText, which parses it and tells the list of an
 * accepted change. SetValue sets a value directly, closing and reopening an open editor around it,
 * and sends no change notice.
 */
#include "KivPProp.h"

#include "KivPPropListCore.h"
#include "KivPPropOptions.h"
#include "KivPPropValue.h"

IMPLEMENT_DYNAMIC(CKivPProp, CObject)

CKivPProp::CKivPProp(const CString& strName, const VARIANT& varValue, LPCTSTR lpszDescr, DWORD_PTR dwData,
                     LPCTSTR lpszEditMask, LPCTSTR lpszEditTemplate, LPCTSTR lpszValidChars)
    : m_strName(strName),
      m_dwData(dwData),
      m_strDescr(lpszDescr != nullptr ? lpszDescr : ""),
      m_strEditMask(lpszEditMask != nullptr ? lpszEditMask : ""),
      m_strEditTempl(lpszEditTemplate != nullptr ? lpszEditTemplate : ""),
      m_strValidChars(lpszValidChars != nullptr ? lpszValidChars : "") {
    // VariantCopy clears its target first, so the target must be a valid variant by then.
    VariantInit(&m_varValue);
    VariantCopy(&m_varValue, const_cast<VARIANT*>(&varValue));
    Init();
    // Has to follow Init, which resets both members set here.
    if (m_varValue.vt == VT_BOOL) {
        m_bAllowEdit = FALSE;
        m_dwFlags = KIVP_PROP_HAS_LIST;
    }
}

CKivPProp::CKivPProp(const CString& strGroupName, DWORD_PTR dwData, BOOL bIsValueList)
    : m_strName(strGroupName), m_dwData(dwData) {
    VariantInit(&m_varValue);
    Init();
    m_bGroup = TRUE;
    m_bIsValueList = bIsValueList;
    m_bExpanded = !bIsValueList;
}

void CKivPProp::Init() {
    m_bGroup = FALSE;
    m_bIsValueList = FALSE;
    m_bExpanded = TRUE;
    m_bEnabled = TRUE;
    m_bAllowEdit = TRUE;
    m_dwFlags = 0;
}

CKivPProp::~CKivPProp() {
#ifdef _WIN32
    // Only this class's windows are left to go here: a derived row's own
    // teardown has run in its destructor.
    CKivPProp::OnDestroyWindow();
#endif
    while (!m_lstSubItems.IsEmpty()) delete m_lstSubItems.RemoveHead();
    VariantClear(&m_varValue);
}

// ---- The row tree

BOOL CKivPProp::AddSubItem(CKivPProp* pProp) {
    if (pProp == nullptr || !m_bGroup) return FALSE;
    // Keeps the rows a tree: the second test refuses an ancestor of this row, the third a row
    // already below it. A cycle would make the recursive walks endless.
    if (pProp == this || pProp->IsSubItem(this) || IsSubItem(pProp)) return FALSE;
    if (m_pWndList != nullptr && m_pWndList->HasRow(pProp)) return FALSE;
    pProp->m_pParent = this;
    pProp->SetOwnerList(m_pWndList);
    // From here on this row owns pProp and deletes it in its destructor; after a FALSE the caller
    // still owns it.
    m_lstSubItems.AddTail(pProp);
    return TRUE;
}

CKivPProp* CKivPProp::GetSubItem(int nIndex) const {
    if (nIndex < 0 || nIndex >= GetSubItemsCount()) return nullptr;
    return m_lstSubItems.GetAt(m_lstSubItems.FindIndex(nIndex));
}

// This row's own data is not tested. With duplicates, the first match wins.
CKivPProp* CKivPProp::FindSubItemByData(DWORD_PTR dwData) const {
    for (POSITION pos = m_lstSubItems.GetHeadPosition(); pos != nullptr;) {
        CKivPProp* pProp = m_lstSubItems.GetNext(pos);
        if (pProp->m_dwData == dwData) return pProp;
        if (CKivPProp* pFound = pProp->FindSubItemByData(dwData)) return pFound;
    }
    return nullptr;
}

// A top-level row is at level 0, a row inside one group at level 1.
int CKivPProp::GetHierarchyLevel() const {
    int nLevel = 0;
    for (const CKivPProp* p = m_pParent; p != nullptr; p = p->m_pParent) ++nLevel;
    return nLevel;
}

BOOL CKivPProp::IsSubItem(const CKivPProp* pProp) const {
    if (pProp == this) return TRUE;
    for (POSITION pos = m_lstSubItems.GetHeadPosition(); pos != nullptr;)
        if (m_lstSubItems.GetNext(pos)->IsSubItem(pProp)) return TRUE;
    return FALSE;
}

// The row's own state is left out: a collapsed group is still shown itself.
BOOL CKivPProp::IsParentExpanded() const {
    for (const CKivPProp* p = m_pParent; p != nullptr; p = p->m_pParent)
        if (!p->m_bExpanded) return FALSE;
    return TRUE;
}

// The recursion matters for a group filled before it joined a list, whose sub-rows still hold a
// null pointer.
void CKivPProp::SetOwnerList(CKivPPropListCore* pWndList) {
    m_pWndList = pWndList;
    for (POSITION pos = m_lstSubItems.GetHeadPosition(); pos != nullptr;)
        m_lstSubItems.GetNext(pos)->SetOwnerList(pWndList);
}

void CKivPProp::Expand(BOOL bExpand) {
    // Any non-zero argument becomes TRUE, so the comparison below also works for a value such as
    // 2.
    bExpand = bExpand ? TRUE : FALSE;
    if (m_bExpanded == bExpand || m_lstSubItems.IsEmpty()) return;
    m_bExpanded = bExpand;
    if (m_pWndList != nullptr) m_pWndList->OnRowExpanded(this);
}

BOOL CKivPProp::IsSelected() const { return m_pWndList != nullptr && m_pWndList->GetCurSel() == this; }

// ---- Options

BOOL CKivPProp::AddOption(LPCTSTR lpszOption) {
    CString strOption(lpszOption != nullptr ? lpszOption : "");
    if (KivPFindOption(m_lstOptions, strOption) >= 0) return FALSE;
    m_lstOptions.AddTail(strOption);
    // Assigned, not combined: a spin flag set earlier is lost, so EnableSpinControl has to come
    // after the last AddOption.
    m_dwFlags = KIVP_PROP_HAS_LIST;
    return TRUE;
}

void CKivPProp::RemoveAllOptions() {
    m_lstOptions.RemoveAll();
    // Clears every editor flag, including the list flag that a VT_BOOL row got in its constructor.
    m_dwFlags = 0;
}

CString CKivPProp::GetOption(int nIndex) const { return KivPGetOption(m_lstOptions, nIndex); }

// ---- Value and texts

void CKivPProp::SetValue(const VARIANT& varValue) {
    // An empty variant takes a value of any type; after that only values of the same type pass.
    if (m_varValue.vt != VT_EMPTY && m_varValue.vt != varValue.vt) return;
    // Read before the editor closes, since closing may reset the member and the reopening below
    // depends on it.
    BOOL bInPlaceEdit = m_bInPlaceEdit;
    if (bInPlaceEdit && m_pWndList != nullptr) m_pWndList->OnEndRowEdit(this);
    VariantCopy(&m_varValue, const_cast<VARIANT*>(&varValue));
    Redraw();
    if (bInPlaceEdit && m_pWndList != nullptr) m_pWndList->OnReopenRowEdit(this);
}

void CKivPProp::SetName(LPCTSTR lpszName, BOOL bRedraw) {
    m_strName = lpszName != nullptr ? lpszName : "";
    if (bRedraw) Redraw();
}

void CKivPProp::Enable(BOOL bEnable) {
    if (m_bEnabled != bEnable) {
        m_bEnabled = bEnable;
        Redraw();
    }
}

// The range is stored even when the control is switched off, and the other editor flags are left
// alone.
void CKivPProp::EnableSpinControl(BOOL bEnable, int nMin, int nMax) {
    m_nMinValue = nMin;
    m_nMaxValue = nMax;
    if (bEnable)
        m_dwFlags |= KIVP_PROP_HAS_SPIN;
    else
        m_dwFlags &= ~static_cast<DWORD>(KIVP_PROP_HAS_SPIN);
}

CString CKivPProp::GetTrueText() const { return m_pWndList != nullptr ? m_pWndList->GetTrueText() : CString("True"); }

CString CKivPProp::GetFalseText() const {
    return m_pWndList != nullptr ? m_pWndList->GetFalseText() : CString("False");
}

TCHAR CKivPProp::GetDelimiter() const { return m_pWndList != nullptr ? m_pWndList->GetListDelimiter() : ','; }

// The constructor leaves a composite group's own variant empty, so the group flag has to be tested
// as well.
BOOL CKivPProp::IsEditableType() const { return m_bIsValueList || KivPIsPropValueType(m_varValue.vt); }

CString CKivPProp::FormatProperty() {
    if (m_bIsValueList) {
        CString strText, strSeparator;
        strSeparator.Format("%c ", GetDelimiter());
        for (POSITION pos = m_lstSubItems.GetHeadPosition(); pos != nullptr;) {
            strText += m_lstSubItems.GetNext(pos)->FormatProperty();
            // GetNext has already moved on, so a null position means the last value was just
            // added: 1, 2 and 3 give "1, 2, 3" with no separator at the end.
            if (pos != nullptr) strText += strSeparator;
        }
        return strText;
    }
    CString strText;
    KivPFormatPropValue(m_varValue, GetTrueText(), GetFalseText(), strText);
    return strText;
}

BOOL CKivPProp::TextToValue(const CString& strText) {
    return KivPScanPropValue(m_varValue, strText, GetTrueText());
}

BOOL CKivPProp::CommitText(const CString& strText) {
    // Taken before parsing, because FormatProperty would return the new value afterwards. It
    // compares texts, not values.
    BOOL bChanged = strText != FormatProperty();
    BOOL bTaken = FALSE;
    if (m_bIsValueList) {
        // Every piece is read into a copy first, so that a piece that holds
        // no value leaves all sub-items as they were.
        CStringArray pieces;
        KivPSplitCompositeText(strText, GetDelimiter(), pieces);
        std::vector<CKivPProp*> targets;
        // The shorter side sets the count: two pieces for three sub-items change the first two and
        // leave the third alone, and surplus pieces are ignored.
        for (POSITION pos = m_lstSubItems.GetHeadPosition(); pos != nullptr && targets.size() < (size_t)pieces.GetSize();)
            targets.push_back(m_lstSubItems.GetNext(pos));
        bTaken = TRUE;
        std::vector<VARIANT> saved(targets.size());
        size_t nDone = 0;
        for (; nDone < targets.size(); ++nDone) {
            VariantInit(&saved[nDone]);
            // TextToValue writes straight into the sub-item, so the old value is kept here for a
            // rollback.
            VariantCopy(&saved[nDone], &targets[nDone]->m_varValue);
            if (!targets[nDone]->TextToValue(pieces[static_cast<INT_PTR>(nDone)])) {
                bTaken = FALSE;
                // Counts the refused sub-item too, so that it is restored with the rest: a refusal
                // at index 1 gives nDone 2, and entries 0 and 1 are put back.
                ++nDone;
                break;
            }
        }
        for (size_t i = 0; i < nDone; ++i) {
            if (!bTaken) VariantCopy(&targets[i]->m_varValue, &saved[i]);
            // VARIANT has no destructor, so each saved copy, which may own a string, is released
            // here whether or not the text was taken.
            VariantClear(&saved[i]);
        }
    } else {
        bTaken = TextToValue(strText);
    }
    // A composite row sends one notice, for itself and not for each sub-item.
    if (bTaken && bChanged && m_pWndList != nullptr) m_pWndList->OnPropertyChanged(this);
    return bTaken;
}

CString CKivPProp::GetNameTooltip() { return m_bNameIsTruncated ? m_strName : CString(); }

CString CKivPProp::GetValueTooltip() { return m_bValueIsTruncated ? FormatProperty() : CString(); }

void CKivPProp::Redraw() {
    if (m_pWndList != nullptr) m_pWndList->OnRedrawRow(this);
}
