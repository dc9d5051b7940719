// The dock bar's docking: where a docked bar goes, bars leaving, and the
// drag of a docked bar along and across the rows.
#include "KivPDockBar.h"

#include "KivPBarGlobals.h"
#include "KivPControlBar.h"
#include "KivPDockBarRow.h"

#include <algorithm>
#include <cstdlib>

namespace {

int Thickness(const CSize& size, BOOL bHorz) { return bHorz ? size.cy : size.cx; }

}  // namespace

void CKivPDockBar::DockControlBar(CKivPControlBar* pBar, int nDockMethod, LPCRECT lpRect) {
    if (pBar == nullptr || m_lstControlBars.Find(pBar) != nullptr) return;
    if (pBar->GetParent() != this) pBar->OnDockedIntoBar(this, nDockMethod);
    const BOOL bHorz = IsHorizontal();
    CRect rectWork(0, 0, 0, 0);
    if (lpRect != nullptr) rectWork = *lpRect;
    const int nNewRowHeight = Thickness(pBar->CalcFixedLayout(FALSE, bHorz), bHorz);
    CKivPRecentDockInfo& recent = pBar->GetRecentDockInfo();

    bool bBefore = false;
    CKivPDockBarRow* pRow = nullptr;
    if (nDockMethod == KIVP_DM_MOUSE) {
        CPoint ptCursor;
        ::GetCursorPos(&ptCursor);
        pRow = RowFromPoint(ptCursor, bBefore);
    } else {
        if (nDockMethod == KIVP_DM_DBL_CLICK && recent.m_pRecentDockBarRow != nullptr &&
            m_lstDockBarRows.Find(recent.m_pRecentDockBarRow) != nullptr) {
            pRow = recent.m_pRecentDockBarRow;
        } else {
            const int nRows = static_cast<int>(m_lstDockBarRows.GetCount());
            int n = std::max(0, recent.m_nRecentRowIndex);
            if (KivPBarGlobals::bRestoringDockState) {
                // A restored layout makes the rows up to the bar's index;
                // an index beyond the rows there are adds one row, never
                // more (a stored index cannot make a dock bar huge).
                n = std::min(n, nRows);
                while (static_cast<int>(m_lstDockBarRows.GetCount()) <= n)
                    if (AddRow(nullptr, nNewRowHeight) == nullptr) break;
                POSITION pos = m_lstDockBarRows.FindIndex(std::min(n, static_cast<int>(m_lstDockBarRows.GetCount()) - 1));
                pRow = pos != nullptr ? static_cast<CKivPDockBarRow*>(m_lstDockBarRows.GetAt(pos)) : nullptr;
            } else if (n < nRows && nDockMethod == KIVP_DM_DBL_CLICK) {
                pRow = static_cast<CKivPDockBarRow*>(m_lstDockBarRows.GetAt(m_lstDockBarRows.FindIndex(n)));
            } else if (nDockMethod == KIVP_DM_DBL_CLICK && !recent.m_rectRecentDocked.IsRectEmpty()) {
                pRow = RowFromClientRect(recent.m_rectRecentDocked);
            } else if (nDockMethod == KIVP_DM_RECT && lpRect != nullptr) {
                pRow = RowFromClientRect(*lpRect);
            }
            if (pRow == nullptr) pRow = AddRow(nullptr, nNewRowHeight);
        }
        rectWork = recent.m_rectRecentDocked;
        ClientToScreen(rectWork);
    }

    // A bar joins the row when every bar there may share it and either the
    // bar itself may share or the row is empty; otherwise it gets a row of
    // its own next to that one.
    if (pRow != nullptr && (pRow->HasBarThatCannotShare() || (!pBar->MayShareRow() && !pRow->IsEmpty()))) {
        POSITION pos = m_lstDockBarRows.Find(pRow);
        if (!bBefore) m_lstDockBarRows.GetNext(pos);
        pRow = AddRow(pos, nNewRowHeight);
    } else if (pRow == nullptr) {
        pRow = AddRow(bBefore ? m_lstDockBarRows.GetHeadPosition() : nullptr, nNewRowHeight);
    }
    if (pRow == nullptr) return;

    pRow->AddControlBar(pBar, nDockMethod, rectWork.IsRectEmpty() ? nullptr : &rectWork, FALSE);
    const int nThickness = Thickness(pBar->CalcFixedLayout(FALSE, bHorz), bHorz);
    if (nThickness != nNewRowHeight && nThickness > pRow->GetRowHeight()) ResizeRow(pRow, nThickness, TRUE);
    m_lstControlBars.AddTail(pBar);
    // Shown first: a hidden dock bar takes no room in the frame's layout.
    ShowWindow(SW_SHOW);
    AdjustDockingLayout();
}

BOOL CKivPDockBar::DockControlBarLeftOf(CKivPControlBar* pBar, CKivPControlBar* pLeftOf) {
    CKivPDockBarRow* pRow = RowFromControlBar(pLeftOf);
    if (pRow == nullptr || pBar == nullptr || pBar == pLeftOf) return FALSE;
    CRect rectRef;
    pLeftOf->GetWindowRect(rectRef);
    ScreenToClient(rectRef);
    const BOOL bHorz = IsHorizontal();
    if (pBar->GetParent() != this || pBar->GetParentDockBar() != this) pBar->OnDockedIntoBar(this, KIVP_DM_RECT);
    pBar->OnDockNotify(this, KIVP_DM_RECT, 0);
    const CSize size = pBar->CalcFixedLayout(FALSE, bHorz);
    // The bar lands before the reference bar, 10 pixels away.
    CRect rect = bHorz ? CRect(rectRef.left - size.cx - 10, rectRef.top, rectRef.left - 10, rectRef.bottom)
                       : CRect(rectRef.left, rectRef.top - size.cy - 10, rectRef.right, rectRef.top - 10);
    ClientToScreen(rect);
    pRow->m_bIgnoreBarVisibility = TRUE;
    pRow->AddControlBar(pBar, KIVP_DM_RECT, rect, FALSE);
    if (m_lstControlBars.Find(pBar) == nullptr) {
        POSITION pos = m_lstControlBars.Find(pLeftOf);
        if (pos != nullptr) m_lstControlBars.InsertAfter(pos, pBar);
        else m_lstControlBars.AddTail(pBar);
    }
    ShowWindow(SW_SHOW);
    AdjustDockingLayout();
    RepositionBars();
    pRow->m_bIgnoreBarVisibility = FALSE;
    return TRUE;
}

void CKivPDockBar::RemoveControlBar(CKivPControlBar* pBar) {
    POSITION pos = m_lstControlBars.Find(pBar);
    if (pos != nullptr) m_lstControlBars.RemoveAt(pos);
    if (CKivPDockBarRow* pRow = RowFromControlBar(pBar)) pRow->RemoveControlBar(pBar);
}

BOOL CKivPDockBar::ShowControlBar(CKivPBaseControlBar* pBar, BOOL bShow, BOOL bDelay, BOOL) {
    if (pBar == nullptr || !pBar->IsKindOf(RUNTIME_CLASS(CKivPControlBar))) return FALSE;
    CKivPControlBar* pControlBar = static_cast<CKivPControlBar*>(pBar);
    CKivPDockBarRow* pRow = RowFromControlBar(pControlBar);
    if (pRow == nullptr) return FALSE;
    return pRow->ShowControlBar(pControlBar, bShow, bDelay);
}

BOOL CKivPDockBar::MoveControlBar(CKivPControlBar* pBar, UINT, int dx, int dy) {
    CKivPDockBarRow* pRow = RowFromControlBar(pBar);
    if (pRow == nullptr) return FALSE;
    const BOOL bHorz = IsHorizontal();
    // Everything in screen coordinates: the bar where the cursor would put
    // it, and its row.
    CRect rectNew;
    pBar->GetWindowRect(rectNew);
    rectNew.OffsetRect(dx, dy);
    CRect rectRow;
    pRow->GetRowRect(rectRow);

    CKivPDockBar* pDockBarUnder = nullptr;
    if (pBar->IsLeavingDockBar(KivPBarGlobals::nDockSensitivity, &pDockBarUnder)) {
        // It floats if it can (with a mini frame); otherwise it stays and
        // the drag goes on inside the dock bar.
        pBar->FloatControlBar(rectNew, KIVP_DM_MOUSE, true);
        if (pBar->GetParentDockBar() != this) return TRUE;
    }

    bool bBefore = false;
    CKivPDockBarRow* pRowUnder = RowFromPoint(rectNew.CenterPoint(), bBefore);
    const int d = bHorz ? std::min(rectRow.top - rectNew.top, rectRow.bottom - rectNew.bottom)
                        : std::min(rectRow.left - rectNew.left, rectRow.right - rectNew.right);
    const int e = bHorz ? rectNew.Height() : rectNew.Width();
    const int nRowHeight = pRow->GetRowHeight();

    if (std::abs(d) > 2 * e / 3) {
        if (pRow->GetControlBarList().GetCount() > 1 && d < nRowHeight) {
            // Out of a shared row into a new one: before it when dragged
            // toward the dock bar's start, else before the next visible row.
            POSITION pos = m_lstDockBarRows.Find(pRow);
            if (d < 0) {
                m_lstDockBarRows.GetNext(pos);
                while (pos != nullptr && !static_cast<CKivPDockBarRow*>(m_lstDockBarRows.GetAt(pos))->IsVisible())
                    m_lstDockBarRows.GetNext(pos);
            }
            pRow->RemoveControlBar(pBar);
            CKivPDockBarRow* pNewRow = AddRow(pos, e);
            if (pNewRow != nullptr) pNewRow->AddControlBarAt(pBar, TRUE);
            else pRow->AddControlBarAt(pBar, TRUE);
            pBar->m_bMovedToAnotherRow = TRUE;
            return FALSE;
        }
        if (pRowUnder != nullptr && pRowUnder != pRow) {
            if (pRow->HasBarThatCannotShare()) {
                SwapRows(pRowUnder, pRow);
            } else if (pRowUnder->HasBarThatCannotShare()) {
                SwapRows(pRow, pRowUnder);
            } else {
                pRow->RemoveControlBar(pBar);  // may delete the row: pRow is not used again
                pRowUnder->AddControlBarAt(pBar, TRUE);
            }
            pBar->m_bMovedToAnotherRow = TRUE;
            return FALSE;
        }
    }
    if (std::abs(d) < rectRow.Height()) {
        HDWP hdwp = ::BeginDeferWindowPos(static_cast<int>(pRow->GetControlBarList().GetCount()));
        pRow->MoveControlBar(pBar, dx, dy, TRUE, &hdwp);
        if (hdwp != nullptr) ::EndDeferWindowPos(hdwp);
    }
    return FALSE;
}
