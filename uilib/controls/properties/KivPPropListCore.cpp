/*
 * Keeps a tree of rows and turns a client rectangle into places for them. CalcLayout sets
 * m_nRowHeight, m_rectList and the scroll range, then PlaceRows writes a rectangle into each row.
 * Hit tests, divider limits and scroll targets read those stored values back, so they hold only
 * after a layout, and the rows must be placed again when m_nVertScrollOffset, the rows or their
 * expansion change. The scroll methods only compute a first row and leave the offset as it is. The
 * list owns its top-level rows until RemoveRow hands them back.
 */
#include "KivPPropListCore.h"

#include <algorithm>

namespace {

// Scroll-bar codes (the values of the Win32 SB_ constants).
enum : UINT {
    kLineUp = 0,
    kLineDown = 1,
    kPageUp = 2,
    kPageDown = 3,
    kThumbPosition = 4,
    kThumbTrack = 5,
    kTop = 6,
    kBottom = 7,
};

}  // namespace

CKivPPropListCore::CKivPPropListCore() = default;

// The derived window is already gone at this point, so virtual calls made while the rows are
// deleted reach this class's empty versions.
CKivPPropListCore::~CKivPPropListCore() { DeleteAllRows(); }

// ---- Rows

int CKivPPropListCore::AddRow(CKivPProp* pProp) {
    // HasRow looks below the top level too, so a nested row is refused as well. After -1 the list
    // is unchanged and the caller still owns the row.
    if (pProp == nullptr || HasRow(pProp)) return -1;
    // A row that holds one of the list's rows below it cannot come in either.
    for (POSITION pos = m_lstProps.GetHeadPosition(); pos != nullptr;)
        if (pProp->IsSubItem(m_lstProps.GetNext(pos))) return -1;
    // The owner is set before the row joins the list. No rectangle is given here: the row has no
    // place until the next PlaceRows.
    pProp->SetOwnerList(this);
    m_lstProps.AddTail(pProp);
    return GetPropertyCount() - 1;
}

CKivPProp* CKivPPropListCore::GetProperty(int nIndex) const {
    // Only top-level rows are counted. The range is checked first because GetAt needs a valid
    // position.
    if (nIndex < 0 || nIndex >= GetPropertyCount()) return nullptr;
    return m_lstProps.GetAt(m_lstProps.FindIndex(nIndex));
}

CKivPProp* CKivPPropListCore::FindItemByData(DWORD_PTR dwData, BOOL bSearchSubItems) const {
    for (POSITION pos = m_lstProps.GetHeadPosition(); pos != nullptr;) {
        CKivPProp* pProp = m_lstProps.GetNext(pos);
        // A row is compared before its sub-items, so with equal data words the upper row wins. 0
        // is compared like any other value.
        if (pProp->GetData() == dwData) return pProp;
        if (bSearchSubItems)
            if (CKivPProp* pFound = pProp->FindSubItemByData(dwData)) return pFound;
    }
    return nullptr;
}

BOOL CKivPPropListCore::HasRow(const CKivPProp* pProp) const {
    for (POSITION pos = m_lstProps.GetHeadPosition(); pos != nullptr;)
        if (m_lstProps.GetNext(pos)->IsSubItem(pProp)) return TRUE;
    return FALSE;
}

BOOL CKivPPropListCore::RemoveRow(CKivPProp* pProp) {
    if (pProp == nullptr || !HasRow(pProp)) return FALSE;
    // The selection is settled while the row is still linked: an open editor is closed through the
    // row's list, and m_pSel must not keep pointing into a branch the caller may delete.
    if (m_pSel != nullptr && pProp->IsSubItem(m_pSel)) {
        if (m_pSel->m_bInPlaceEdit) OnEndRowEdit(m_pSel);
        m_pSel = nullptr;
    }
    // A nested row is taken out of its parent's list and a top-level row out of m_lstProps.
    // m_pParent decides which, so it may be cleared only after this.
    CKivPPropRows& siblings = pProp->m_pParent != nullptr ? pProp->m_pParent->m_lstSubItems : m_lstProps;
    POSITION pos = siblings.Find(pProp);
    if (pos != nullptr) siblings.RemoveAt(pos);
    pProp->m_pParent = nullptr;
    pProp->SetOwnerList(nullptr);
    return TRUE;
}

void CKivPPropListCore::DeleteAllRows() {
    // Cleared first, so that m_pSel never points at a deleted row. The loop takes each top-level
    // row off the list before deleting it.
    m_pSel = nullptr;
    while (!m_lstProps.IsEmpty()) delete m_lstProps.RemoveHead();
}

void CKivPPropListCore::SetBoolLabels(LPCTSTR lpszTrue, LPCTSTR lpszFalse) {
    // A null label becomes an empty text; it does not bring back the default label.
    m_strTrue = lpszTrue != nullptr ? lpszTrue : "";
    m_strFalse = lpszFalse != nullptr ? lpszFalse : "";
}

// ---- Geometry

KivPPropListLayout CKivPPropListCore::CalcLayout(const KivPRc& rectClient, int nTextHeight, int nScrollBarWidth) {
    KivPPropListLayout layout;
    // A text height of 16 gives rows of 20 pixels and a header of 24.
    m_nRowHeight = nTextHeight + 4;
    if (m_bHeaderCtrl) {
        m_nHeaderHeight = m_nRowHeight + 4;
        layout.rectHeader = KivPRc{rectClient.left, rectClient.top, rectClient.right, rectClient.top + m_nHeaderHeight};
    } else {
        m_nHeaderHeight = 0;
    }
    m_rectList = rectClient;
    m_rectList.top += m_nHeaderHeight;

    // A height of -1 means that no description height is set, and no space is taken. Otherwise the
    // height gets at least one row, then is cut so that the list keeps one row. The second limit
    // wins in a small window, and the result is stored for later layouts.
    if (m_bDescriptionArea && m_nDescrHeight != -1) {
        m_nDescrHeight = std::max(m_nDescrHeight, m_nRowHeight);
        m_nDescrHeight = std::min(m_nDescrHeight, m_rectList.Height() - m_nRowHeight);
        m_rectList.bottom -= m_nDescrHeight;
    }

    // One row less than fits makes a page. A list 276 high with rows of 20 gives 13 - 1 = 12, so
    // 12 shown rows do not scroll and 13 do.
    m_nVertScrollPage = m_nRowHeight > 0 ? m_rectList.Height() / m_nRowHeight - 1 : 0;
    m_nVertScrollTotal = GetShownRowCount();
    if (m_nVertScrollTotal <= m_nVertScrollPage) {
        m_nVertScrollTotal = 0;
        m_nVertScrollPage = 0;
    }
    m_nVertScrollOffset = std::max(0, std::min(m_nVertScrollOffset, m_nVertScrollTotal));

    // The bar's width is taken from the list before the rows are placed, so that they end at the
    // bar's left edge.
    if (m_nVertScrollTotal > 0) {
        m_rectList.right -= nScrollBarWidth;
        layout.rectScrollBar = KivPRc{m_rectList.right, m_rectList.top, m_rectList.right + nScrollBarWidth,
                                      m_rectList.bottom};
    }
    PlaceRows();
    return layout;
}

void CKivPPropListCore::PlaceRows() {
    // Starts above the list by the rows scrolled away. With top 24, offset 3 and rows of 20, y
    // starts at -37 and the row with index 3 lands at 23, one pixel above the list's top.
    int y = m_rectList.top - m_nVertScrollOffset * m_nRowHeight - 1;
    for (POSITION pos = m_lstProps.GetHeadPosition(); pos != nullptr;) PlaceRow(m_lstProps.GetNext(pos), y, TRUE);
}

void CKivPPropListCore::PlaceRow(CKivPProp* pProp, int& y, BOOL bShown) {
    KivPRc rectOld = pProp->m_Rect;
    if (bShown) {
        pProp->m_Rect = KivPRc{m_rectList.left + m_nRowHeight * pProp->GetHierarchyLevel(), y, m_rectList.right,
                               y + m_nRowHeight};
        // Only the vertical edges follow the row here; left and right stay as they were.
        if (!pProp->m_rectButton.IsEmpty()) {
            pProp->m_rectButton.top = pProp->m_Rect.top + 1;
            pProp->m_rectButton.bottom = pProp->m_Rect.bottom;
        }
        y += m_nRowHeight;
    } else {
        // Hidden rows are emptied and do not advance y. The recursion still visits them, so that
        // no row under a collapsed parent keeps an old place.
        pProp->m_Rect = KivPRc{};
        pProp->m_rectButton = KivPRc{};
    }
    pProp->OnRectChanged(rectOld);
    for (POSITION pos = pProp->m_lstSubItems.GetHeadPosition(); pos != nullptr;)
        PlaceRow(pProp->m_lstSubItems.GetNext(pos), y, bShown && pProp->m_bExpanded);
}

void CKivPPropListCore::AppendShownRows(CKivPProp* pProp, std::vector<CKivPProp*>& rows) {
    rows.push_back(pProp);
    // Stopping here hides the whole branch, even when rows deeper down are marked expanded.
    if (!pProp->m_bExpanded) return;
    for (POSITION pos = pProp->m_lstSubItems.GetHeadPosition(); pos != nullptr;)
        AppendShownRows(pProp->m_lstSubItems.GetNext(pos), rows);
}

void CKivPPropListCore::GetShownRows(std::vector<CKivPProp*>& rows) const {
    rows.clear();
    for (POSITION pos = m_lstProps.GetHeadPosition(); pos != nullptr;) AppendShownRows(m_lstProps.GetNext(pos), rows);
}

int CKivPPropListCore::GetShownRowCount() const {
    std::vector<CKivPProp*> rows;
    GetShownRows(rows);
    return static_cast<int>(rows.size());
}

CKivPProp* CKivPPropListCore::HitTest(KivPPt pt, KivPPropHit* pHit) const {
    if (pHit != nullptr) *pHit = KIVP_PROP_HIT_NONE;
    if (pt.x < m_rectList.left || pt.x >= m_rectList.right) return nullptr;
    std::vector<CKivPProp*> rows;
    GetShownRows(rows);
    for (CKivPProp* pProp : rows) {
        const KivPRc& rc = pProp->m_Rect;
        if (rc.IsEmpty() || pt.y < rc.top || pt.y >= rc.bottom) continue;
        if (pHit != nullptr) {
            // The expand box is the first m_nRowHeight pixels of a group row, measured from its
            // indented left edge. It is tested before the value column.
            if (pProp->m_bGroup && pt.x >= rc.left && pt.x < rc.left + m_nRowHeight)
                *pHit = KIVP_PROP_HIT_EXPAND;
            else if (pProp->HasValueColumn() && pt.x > GetColumnDividerX())
                *pHit = KIVP_PROP_HIT_VALUE;
            else
                *pHit = KIVP_PROP_HIT_NAME;
        }
        return pProp;
    }
    return nullptr;
}

KivPRc CKivPPropListCore::CalcButtonRect(const CKivPProp* pProp) const {
    if (pProp == nullptr || !pProp->HasButton() || pProp->m_Rect.IsEmpty()) return KivPRc{};
    const KivPRc& rc = pProp->m_Rect;
    // For a row ending at x = 200 with height 20 the button runs from 183 to 200, and starts one
    // pixel below the row's top.
    return KivPRc{rc.right - m_nRowHeight + 3, rc.top + 1, rc.right, rc.bottom};
}

BOOL CKivPPropListCore::IsOnColumnDivider(KivPPt pt) const {
    return pt.y >= m_rectList.top && pt.y < m_rectList.bottom && std::abs(pt.x - GetColumnDividerX()) <= 2;
}

BOOL CKivPPropListCore::IsOnDescriptionDivider(KivPPt pt) const {
    return m_bDescriptionArea && std::abs(pt.y - GetDescriptionDividerY()) <= 2;
}

int CKivPPropListCore::ClampNameWidth(int x, int nClientWidth, int nScrollBarWidth) const {
    // The lower limit is applied last and wins in a narrow window. A client width of 200 with a
    // bar of 17 allows at most 178.
    return std::max(m_nRowHeight, std::min(x, nClientWidth - nScrollBarWidth - 5));
}

int CKivPPropListCore::ClampDescriptionTrackY(int y, const KivPRc& rectClient) const {
    // With a client from 0 to 300, a header of 24 and rows of 20, y stays between 44 and 280,
    // which leaves a row's height on either side.
    return std::max(rectClient.top + m_nHeaderHeight + m_nRowHeight, std::min(y, rectClient.bottom - m_nRowHeight));
}

int CKivPPropListCore::CalcDescriptionHeight(int y, const KivPRc& rectClient) const {
    // The 2 added pixels end the list just above the drop: y = 200 in a client 300 high gives 102,
    // so the list ends at 198.
    return std::max(m_nRowHeight, rectClient.Height() - std::max(y, m_nHeaderHeight + m_nRowHeight) + 2);
}

int CKivPPropListCore::ClampFirstVisible(int nFirst) const {
    // With nothing to scroll the first row stays at the top (the range below
    // would otherwise let a wheel turn move it by one).
    if (m_nVertScrollTotal <= 0) return 0;
    // The last start goes one row past the last full page. 13 rows with a page of 12 allow 0 to 2.
    return std::max(0, std::min(nFirst, m_nVertScrollTotal - m_nVertScrollPage + 1));
}

int CKivPPropListCore::CalcScrollTarget(UINT nSBCode, int nPos) const {
    int nFirst = m_nVertScrollOffset;
    switch (nSBCode) {
    case kLineUp: --nFirst; break;
    case kLineDown: ++nFirst; break;
    case kPageUp: nFirst -= m_nVertScrollPage; break;
    case kPageDown: nFirst += m_nVertScrollPage; break;
    case kThumbPosition:
    case kThumbTrack: nFirst = nPos; break;
    case kTop: nFirst = 0; break;
    // Deliberately past the range; ClampFirstVisible brings it back to the last allowed start.
    case kBottom: nFirst = m_nVertScrollTotal; break;
    default: break;
    }
    return ClampFirstVisible(nFirst);
}

int CKivPPropListCore::CalcEnsureVisible(const CKivPProp* pProp) const {
    if (pProp == nullptr || pProp->m_Rect.IsEmpty() || m_nRowHeight <= 0) return m_nVertScrollOffset;
    const KivPRc& rc = pProp->m_Rect;
    // Rows begin one pixel above the list's top, hence the -1 here and below. A row cut off at the
    // bottom counts as out of view.
    if (rc.top >= m_rectList.top - 1 && rc.bottom <= m_rectList.bottom) return m_nVertScrollOffset;
    // The row's index among the shown rows, from its place; a row above
    // comes to the top, a row below to the bottom (one line for the next).
    int nIndex = (rc.top - (m_rectList.top - 1)) / m_nRowHeight + m_nVertScrollOffset;
    if (rc.top < m_rectList.top - 1)
        return ClampFirstVisible(nIndex);
    // For a list 276 high and rows of 20 this is 257 / 20 = 12. The row with index 15 then asks
    // for first row 3 and ends up fully in view near the bottom.
    int nFullRows = (m_rectList.Height() + 1 - m_nRowHeight) / m_nRowHeight;
    int nFirst = nIndex - std::max(nFullRows, 0);
    return ClampFirstVisible(nFirst);
}

CKivPProp* CKivPPropListCore::GetLastShownRow() const {
    if (m_lstProps.IsEmpty()) return nullptr;
    CKivPProp* pProp = m_lstProps.GetTail();
    while (pProp->m_bExpanded && !pProp->m_lstSubItems.IsEmpty()) pProp = pProp->m_lstSubItems.GetTail();
    return pProp;
}

CKivPProp* CKivPPropListCore::GetRowAbove(const CKivPProp* pProp) const {
    std::vector<CKivPProp*> rows;
    GetShownRows(rows);
    auto it = std::find(rows.begin(), rows.end(), pProp);
    // A row that is hidden, null or not in the list is not found and gives null, just like the
    // first row.
    return (it == rows.end() || it == rows.begin()) ? nullptr : *(it - 1);
}

CKivPProp* CKivPPropListCore::GetRowBelow(const CKivPProp* pProp) const {
    std::vector<CKivPProp*> rows;
    GetShownRows(rows);
    auto it = std::find(rows.begin(), rows.end(), pProp);
    return (it == rows.end() || it + 1 == rows.end()) ? nullptr : *(it + 1);
}
