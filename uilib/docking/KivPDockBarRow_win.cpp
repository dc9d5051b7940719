/*
 * Represents one row of a dock bar, made by CKivPDockBar::CreateRow and deleted with the bar when
 * it is in the bar's row list. The constructor keeps the height, the offset and the parent, and
 * copies the parent's alignment, or 0 without a parent. The row claims no space: sizes and counts
 * are zero and rectangles are empty. Calls that add, move or stretch bars change nothing.
 */
#include "KivPDockBarRow.h"

#include "KivPControlBar.h"
#include "KivPDockBar.h"

IMPLEMENT_DYNAMIC(CKivPDockBarRow, CObject)

CKivPDockBarRow::CKivPDockBarRow(CKivPDockBar* pParent, int nOffset, int nHeight)
    : m_nRowHeight(nHeight), m_nRowOffset(nOffset), m_dwRowAlignment(pParent != nullptr ? pParent->GetCurrentAlignment() : 0),
      m_pParentDockBar(pParent) {}
CKivPDockBarRow::~CKivPDockBarRow() = default;
// The rectangle is always written, as (0, 0, 0, 0), so the caller never reads uninitialised
// values.
void CKivPDockBarRow::GetAvailableRect(RECT* pRect) const { ::SetRectEmpty(pRect); }
int CKivPDockBarRow::GetVisibleBarCount() const { return 0; }
CSize CKivPDockBarRow::CalcFixedLayout(BOOL, BOOL) { return CSize(0, 0); }
void CKivPDockBarRow::AddControlBar(CKivPControlBar*, int, LPCRECT, BOOL) {}
void CKivPDockBarRow::AddControlBarAt(CKivPControlBar*, BOOL) {}
void CKivPDockBarRow::RemoveControlBar(CKivPControlBar*) {}
// Handing back the start means this row uses up no length: a start of 40 returns 40.
int CKivPDockBarRow::ArrangeAutoHideBars(int nStart, int) { return nStart; }
// The delta comes back whole, so Resize(5) returns 5.
int CKivPDockBarRow::Resize(int nDelta) { return nDelta; }
void CKivPDockBarRow::Move(int) {}
void CKivPDockBarRow::ArrangeBars(CKivPControlBar*) {}
void CKivPDockBarRow::OnResizeEdge(LPCRECT, int, BOOL, int) {}
void CKivPDockBarRow::UpdateVisibility(BOOL) {}
void CKivPDockBarRow::ShowRow(BOOL, BOOL) {}
BOOL CKivPDockBarRow::ReplaceControlBar(CKivPControlBar*, CKivPControlBar*) { return FALSE; }
BOOL CKivPDockBarRow::ShowControlBar(CKivPControlBar*, BOOL, BOOL) { return FALSE; }
int CKivPDockBarRow::GetAvailableLength(BOOL) const { return 0; }
BOOL CKivPDockBarRow::HasBarThatCannotShare() const { return FALSE; }
void CKivPDockBarRow::InsertControlBarByPosition(CKivPControlBar*) {}
void CKivPDockBarRow::MoveControlBar(CKivPControlBar*, int, int, BOOL, HDWP*) {}
void CKivPDockBarRow::StretchBars() {}
void CKivPDockBarRow::RepositionBars(BOOL, CKivPControlBar*) {}
void CKivPDockBarRow::RearrangeStored() {}
int CKivPDockBarRow::GetMaxBarThickness(BOOL) const { return 0; }
int CKivPDockBarRow::GetLastBarEnd() const { return 0; }
void CKivPDockBarRow::CollectGroup(CKivPControlBar*, CObList&) const {}
void CKivPDockBarRow::GetRowRect(RECT* pRect) const { ::SetRectEmpty(pRect); }
void CKivPDockBarRow::GetClientRect(RECT* pRect) const { ::SetRectEmpty(pRect); }
BOOL CKivPDockBarRow::BarCounts(const CKivPControlBar*) const { return FALSE; }
KivPRowModel CKivPDockBarRow::BuildModel(BOOL) const { return KivPRowModel(); }
void CKivPDockBarRow::ApplyModel(const KivPRowModel&, CKivPControlBar*) {}
// Null for any index, so callers must test the result before using it.
CKivPControlBar* CKivPDockBarRow::BarAt(int) const { return nullptr; }
