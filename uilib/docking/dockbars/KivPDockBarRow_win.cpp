/*
 * Rearranging the bars here is a round trip: BuildModel reads the bars' windows into numbers, a
 * rule of the row model runs on them, and ApplyModel writes positions, lengths and virtual
 * rectangles back. No model outlives the call that built it, so the lasting state is the bar list,
 * the windows and each bar's m_rectVirtual. Model ids are indexes into the bar list and go stale
 * once that list changes. A bar that joins is placed as a window first, then inserted by position,
 * and only then arranged with its neighbours. Changes of thickness and visibility go through the
 * parent dock bar, which also removes the row when its last bar leaves.
 */
#include "KivPDockBarRow.h"

#include "KivPControlBar.h"
#include "KivPDockBar.h"
#include "KivPSystemData.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CKivPDockBarRow, CObject)

CKivPDockBarRow::CKivPDockBarRow(CKivPDockBar* pParent, int nOffset, int nHeight)
    : m_nRowHeight(nHeight),
      m_nRowOffset(nOffset),
      m_dwRowAlignment(pParent != nullptr ? pParent->GetCurrentAlignment() : CBRS_ALIGN_TOP),
      m_pParentDockBar(pParent) {}

// The list holds plain pointers, so the bars outlive the row. Their m_pDockBarRow is not cleared
// here; RemoveControlBar does that as a bar leaves.
CKivPDockBarRow::~CKivPDockBarRow() = default;

// ---- Geometry

void CKivPDockBarRow::GetRowRect(RECT* pRect) const {
    // Without a dock bar window the row has no place on screen. The empty rectangle is the signal
    // for this: GetClientRect and OnResizeEdge test for it, and ArrangeBars stops at the row
    // length of 0 that follows from it.
    if (m_pParentDockBar == nullptr || m_pParentDockBar->m_hWnd == nullptr) {
        ::SetRectEmpty(pRect);
        return;
    }
    m_pParentDockBar->GetWindowRect(pRect);
    // The row keeps the dock bar's full length and is cut down only across it. In a horizontal
    // dock bar with its top at 100, a row with offset 30 and height 26 runs from 130 to 156.
    if (IsHorizontal()) {
        pRect->top += m_nRowOffset;
        pRect->bottom = pRect->top + m_nRowHeight;
    } else {
        pRect->left += m_nRowOffset;
        pRect->right = pRect->left + m_nRowHeight;
    }
}

void CKivPDockBarRow::GetClientRect(RECT* pRect) const {
    GetRowRect(pRect);
    if (::IsRectEmpty(pRect)) return;
    m_pParentDockBar->ScreenToClient(pRect);
    // Taking the offset out again makes the rectangle start at the row itself across its
    // direction: a band at client 30 to 56 becomes 0 to 26. A caller that places a window must
    // therefore add m_nRowOffset, as ArrangeAutoHideBars does.
    if (IsHorizontal()) ::OffsetRect(pRect, 0, -m_nRowOffset);
    else ::OffsetRect(pRect, -m_nRowOffset, 0);
}

// This tests the bar's own style bit and not whether it can be seen on screen, so bars still count
// while their dock bar is hidden. DockControlBarLeftOf sets m_bIgnoreBarVisibility for its
// duration, which makes hidden bars count too.
BOOL CKivPDockBarRow::BarCounts(const CKivPControlBar* pBar) const {
    return m_bIgnoreBarVisibility || (pBar->GetStyle() & WS_VISIBLE) != 0;
}

// An index past the end gives null, which ApplyModel skips. The list is walked from an end on each
// call, which is acceptable for the few bars of a row.
CKivPControlBar* CKivPDockBarRow::BarAt(int i) const {
    POSITION pos = m_lstControlBars.FindIndex(i);
    return pos != nullptr ? static_cast<CKivPControlBar*>(m_lstControlBars.GetAt(pos)) : nullptr;
}

// ---- The row as plain numbers

KivPRowModel CKivPDockBarRow::BuildModel(BOOL) const {
    const BOOL bHorz = IsHorizontal();
    KivPRowModel model;
    CRect rectRow;
    GetRowRect(rectRow);
    model.rowLength = bHorz ? rectRow.Width() : rectRow.Height();
    model.offset = m_nRowOffset;
    model.height = m_nRowHeight;
    model.visible = m_bVisible != FALSE;
    model.extraThickness = m_nExtraThickness;
    model.horizontal = bHorz != FALSE;
    int i = 0;
    for (POSITION pos = m_lstControlBars.GetHeadPosition(); pos != nullptr; i++) {
        const CKivPControlBar* pBar = static_cast<const CKivPControlBar*>(m_lstControlBars.GetNext(pos));
        CRect rect;
        pBar->GetWindowRect(rect);
        m_pParentDockBar->ScreenToClient(rect);
        KivPRowBar bar;
        // The id is the bar's index in the list and the sole link from a model entry back to its
        // window. Hidden bars are put into the model as well, since leaving them out would shift
        // the ids of those after them.
        bar.id = i;
        bar.pos = bHorz ? rect.left : rect.top;
        bar.len = bHorz ? rect.Width() : rect.Height();
        bar.thick = bHorz ? rect.Height() : rect.Width();
        // IsShrunk yields an amount in pixels, not just yes or no: a bar now 80 long and shrunk by
        // 20 has a full length of 100.
        bar.fullLen = bar.len + pBar->IsShrunk();
        // The cap keeps minLen from exceeding the present length. A bar that is 40 long with a
        // minimum size of 60 enters the model with a minLen of 40.
        bar.minLen = std::min(bar.len, static_cast<int>(bHorz ? pBar->GetMinSize().cx : pBar->GetMinSize().cy));
        bar.virtPos = bHorz ? pBar->m_rectVirtual.left : pBar->m_rectVirtual.top;
        bar.visible = BarCounts(pBar) != FALSE;
        bar.mayShare = pBar->MayShareRow() != FALSE;
        model.bars.push_back(bar);
    }
    return model;
}

void CKivPDockBarRow::ApplyModel(const KivPRowModel& model, CKivPControlBar* pExclude, BOOL bBatch) {
    const BOOL bHorz = IsHorizontal();
    // The extra thickness moves the bars only when it lies before them: offset 30 with 4 extra
    // puts them at 34. Otherwise they start at the row's offset and the extra room is left behind
    // them.
    const int nCross = m_nRowOffset + (m_nExtraAlignment == 1 ? m_nExtraThickness : 0);
    // In a batch the windows keep their places until its end: each bar's
    // new rectangle is worked out here rather than read back.
    HDWP hdwp = bBatch ? ::BeginDeferWindowPos(static_cast<int>(model.bars.size())) : nullptr;
    for (const KivPRowBar& bar : model.bars) {
        CKivPControlBar* pBar = BarAt(bar.id);
        // An excluded bar keeps both its window and its virtual rectangle.
        if (pBar == nullptr || pBar == pExclude) continue;
        CRect rect;
        pBar->GetWindowRect(rect);
        m_pParentDockBar->ScreenToClient(rect);
        const int nLen = bHorz ? rect.Width() : rect.Height();
        int nNewLen = nLen;
        // StretchBar is asked for a difference and its return value is what counts. If a bar of
        // 100 should become 70 and answers -24 to the request for -30, its new length is taken as
        // 76. It gets the address of the batch handle because deferring a window move can replace
        // that handle.
        if (bar.len != nLen) nNewLen += pBar->StretchBar(bar.len - nLen, hdwp != nullptr ? &hdwp : nullptr);
        const CPoint pt = bHorz ? CPoint(bar.pos, nCross) : CPoint(nCross, bar.pos);
        if (pt != rect.TopLeft() || nNewLen != nLen)
            hdwp = pBar->SetWindowPos(nullptr, pt.x, pt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE, hdwp);
        // Outside a batch the window has already moved, so its real rectangle is read back. In a
        // batch that would still give the old place.
        if (bBatch) {
            rect = CRect(pt, bHorz ? CSize(nNewLen, rect.Height()) : CSize(rect.Width(), nNewLen));
        } else {
            pBar->GetWindowRect(rect);
            m_pParentDockBar->ScreenToClient(rect);
        }
        // The virtual rectangle takes the bar's present size but the model's virtPos, not the
        // place where the bar now stands. A bar pushed to 50 with a virtPos of 120 keeps 120, and
        // RepositionBars can later send it back there.
        if (bHorz) rect.OffsetRect(bar.virtPos - rect.left, 0);
        else rect.OffsetRect(0, bar.virtPos - rect.top);
        pBar->m_rectVirtual = rect;
    }
    if (hdwp != nullptr) ::EndDeferWindowPos(hdwp);
}

// ---- Sizes

void CKivPDockBarRow::GetAvailableRect(RECT* pRect) const {
    GetRowRect(pRect);
    // In spite of its name, nUsed is the length left free. With a row of 500 and bars of 180 and
    // 120 the result is the first 200 pixels of the row, wherever the bars stand, and an overfull
    // row gives a rectangle without length.
    const int nUsed = GetAvailableLength(FALSE);
    if (IsHorizontal()) pRect->right = pRect->left + std::max(0, nUsed);
    else pRect->bottom = pRect->top + std::max(0, nUsed);
}

int CKivPDockBarRow::GetVisibleBarCount() const {
    int n = 0;
    for (POSITION pos = m_lstControlBars.GetHeadPosition(); pos != nullptr;)
        if (BarCounts(static_cast<CKivPControlBar*>(m_lstControlBars.GetNext(pos)))) n++;
    return n;
}

// Only lengths are subtracted, so gaps between bars count as free. The result is negative when the
// bars need more than the row has: 500 less 300 and 250 gives -50.
int CKivPDockBarRow::GetAvailableLength(BOOL bVirtual) const {
    const BOOL bHorz = IsHorizontal();
    CRect rectRow;
    GetRowRect(rectRow);
    int n = bHorz ? rectRow.Width() : rectRow.Height();
    for (POSITION pos = m_lstControlBars.GetHeadPosition(); pos != nullptr;) {
        const CKivPControlBar* pBar = static_cast<const CKivPControlBar*>(m_lstControlBars.GetNext(pos));
        if (!BarCounts(pBar)) continue;
        CRect rect;
        if (bVirtual) rect = pBar->m_rectVirtual;
        else pBar->GetWindowRect(rect);
        n -= bHorz ? rect.Width() : rect.Height();
    }
    return n;
}

CSize CKivPDockBarRow::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
    // A hidden row reports no thickness, so it takes no room across the dock bar, while its length
    // stays as good as unlimited.
    if (!m_bVisible) return bHorz ? CSize(32767, 0) : CSize(0, 32767);
    CSize total(0, 0);
    for (POSITION pos = m_lstControlBars.GetHeadPosition(); pos != nullptr;) {
        CKivPControlBar* pBar = static_cast<CKivPControlBar*>(m_lstControlBars.GetNext(pos));
        if (!BarCounts(pBar)) continue;
        const CSize size = pBar->CalcFixedLayout(bStretch, bHorz);
        if (bHorz) {
            total.cx += size.cx;
            total.cy = std::max(total.cy, size.cy);
        } else {
            total.cx = std::max(total.cx, size.cx);
            total.cy += size.cy;
        }
    }
    // The reference changes total in place. The extra thickness is added only to a row that has
    // some already, so a row whose bars are all hidden stays at 0. Horizontal bars of 100 by 24
    // and 80 by 28 with 2 extra give 180 by 30.
    LONG& nThickness = bHorz ? total.cy : total.cx;
    if (nThickness > 0) nThickness += m_nExtraThickness;
    return total;
}

int CKivPDockBarRow::GetMaxBarThickness(BOOL bCountHidden) const {
    const BOOL bHorz = IsHorizontal();
    int n = 0;
    for (POSITION pos = m_lstControlBars.GetHeadPosition(); pos != nullptr;) {
        const CKivPControlBar* pBar = static_cast<const CKivPControlBar*>(m_lstControlBars.GetNext(pos));
        if (bCountHidden && !m_bIgnoreBarVisibility && !BarCounts(pBar)) continue;
        CRect rect;
        pBar->GetWindowRect(rect);
        n = std::max(n, static_cast<int>(bHorz ? rect.Height() : rect.Width()));
    }
    // A result of 0 stays 0 and gets no extra thickness, as in CalcFixedLayout.
    return n > 0 && m_nExtraThickness != 0 ? n + m_nExtraThickness : n;
}

int CKivPDockBarRow::GetLastBarEnd() const {
    if (m_lstControlBars.IsEmpty()) return 0;
    // The tail is the last bar only because the list is kept in order along the row. Its
    // visibility is not asked, so a hidden last bar also sets the end.
    const CKivPControlBar* pBar = static_cast<const CKivPControlBar*>(m_lstControlBars.GetTail());
    CRect rect;
    pBar->GetWindowRect(rect);
    m_pParentDockBar->ScreenToClient(rect);
    return IsHorizontal() ? rect.right : rect.bottom;
}

// Hidden bars are asked too, so a row stays closed to others while its unshareable bar is hidden.
BOOL CKivPDockBarRow::HasBarThatCannotShare() const {
    for (POSITION pos = m_lstControlBars.GetHeadPosition(); pos != nullptr;)
        if (!static_cast<CKivPControlBar*>(m_lstControlBars.GetNext(pos))->MayShareRow()) return TRUE;
    return FALSE;
}

// ---- Bars coming and going

void CKivPDockBarRow::AddControlBar(CKivPControlBar* pBar, int, LPCRECT lpRect, BOOL bAppend) {
    const BOOL bHorz = IsHorizontal();
    CRect rectRow;
    GetRowRect(rectRow);
    int nAlong = 0, nCross = m_nRowOffset;
    if (lpRect != nullptr && !::IsRectEmpty(lpRect)) {
        // Only the start of the given screen rectangle is used, while the size comes from
        // CalcFixedLayout below. A rectangle at 340 over a row that starts at 300 puts the bar 40
        // along the row.
        nAlong = bHorz ? lpRect->left - rectRow.left : lpRect->top - rectRow.top;
    } else {
        if (bAppend) {
            // An end of 0 means there is nothing to keep a distance from, so the bar starts at 0
            // without spacing. With an end of 200 and a spacing of 4 it would start at 204.
            const int nEnd = GetLastBarEnd();
            if (nEnd > 0) nAlong = nEnd + KivGlobalData().autoHideToolBarSpacing;
        }
        if (m_nExtraAlignment == 1) nCross += m_nExtraThickness;
    }
    const CSize size = pBar->CalcFixedLayout(FALSE, bHorz);
    const CPoint pt = bHorz ? CPoint(nAlong, nCross) : CPoint(nCross, nAlong);
    // The window must stand in place before the insertion, which finds the bar's slot in the list
    // from its window rectangle.
    pBar->SetWindowPos(nullptr, pt.x, pt.y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED,
                       nullptr);
    InsertControlBarByPosition(pBar);
    // Inserting may have moved the bar to make it fit. Taking the virtual rectangle afterwards
    // makes the arranged place the one it later returns to.
    pBar->UpdateVirtualRect();
}

void CKivPDockBarRow::AddControlBarAt(CKivPControlBar* pBar, BOOL bAtCursor) {
    const BOOL bHorz = IsHorizontal();
    CRect rectWnd;
    pBar->GetWindowRect(rectWnd);
    int nAlong = 0;
    if (!bAtCursor) {
        CRect rect = rectWnd;
        m_pParentDockBar->ScreenToClient(rect);
        nAlong = bHorz ? rect.left : rect.top;
    } else {
        CPoint ptCursor;
        ::GetCursorPos(&ptCursor);
        m_pParentDockBar->ScreenToClient(&ptCursor);
        CRect rectClient;
        pBar->GetClientRect(rectClient);
        pBar->ClientToScreen(rectClient);
        const CPoint hot = pBar->GetDragOffset();
        // This keeps the grabbed point under the cursor. The drag offset counts from the client
        // area, so the border before it comes off as well: cursor 250, offset 12 and border 3 put
        // the window at 235.
        nAlong = bHorz ? ptCursor.x - hot.x - (rectClient.left - rectWnd.left)
                       : ptCursor.y - hot.y - (rectClient.top - rectWnd.top);
    }
    const CPoint pt = bHorz ? CPoint(nAlong, m_nRowOffset) : CPoint(m_nRowOffset, nAlong);
    pBar->SetWindowPos(nullptr, pt.x, pt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE, nullptr);
    InsertControlBarByPosition(pBar);
    pBar->UpdateVirtualRect();
}

// The bar's window must already be placed, and the bar should not be in this list yet, because it
// is added without a check for duplicates.
void CKivPDockBarRow::InsertControlBarByPosition(CKivPControlBar* pBar) {
    CRect rect;
    pBar->GetWindowRect(rect);
    POSITION posBefore = nullptr;
    for (POSITION pos = m_lstControlBars.GetHeadPosition(); pos != nullptr;) {
        POSITION posCur = pos;
        CKivPControlBar* pOther = static_cast<CKivPControlBar*>(m_lstControlBars.GetNext(pos));
        // The new bar goes before the first bar that reports itself as lying after the rectangle.
        // If none does, it becomes the last.
        if (pOther != pBar && pOther->IsLastBarAfter(rect)) {
            posBefore = posCur;
            break;
        }
    }
    if (posBefore != nullptr) m_lstControlBars.InsertBefore(posBefore, pBar);
    else m_lstControlBars.AddTail(pBar);
    pBar->m_pDockBarRow = this;
    UpdateVisibility(TRUE);
    const int nThickness = IsHorizontal() ? rect.Height() : rect.Width();
    // The row only grows here, and its new height includes the extra thickness: a bar 30 thick
    // with 4 extra turns a row of 26 into one of 34. Arranging comes last so that it works with
    // the final height.
    if (nThickness > m_nRowHeight) m_pParentDockBar->ResizeRow(this, m_nExtraThickness + nThickness, TRUE);
    ArrangeBars(pBar);
}

void CKivPDockBarRow::RemoveControlBar(CKivPControlBar* pBar) {
    POSITION posBar = m_lstControlBars.Find(pBar);
    if (posBar == nullptr) return;
    // The bar shows all it can again before it goes elsewhere.
    pBar->StretchBar(65535, nullptr);
    // The model is built after the bar is back at full length and while it is still in the list,
    // so that the ids agree with the index counted next.
    KivPRowModel model = BuildModel(FALSE);
    int id = 0;
    for (POSITION pos = m_lstControlBars.GetHeadPosition(); pos != posBar; id++) m_lstControlBars.GetNext(pos);
    m_lstControlBars.RemoveAt(posBar);
    // The link is cut before the row can be deleted below, so the bar is not left pointing to a
    // row that is gone.
    pBar->m_pDockBarRow = nullptr;
    if (m_lstControlBars.IsEmpty()) {
        m_pParentDockBar->RemoveRow(this);  // deletes this row
        return;
    }
    // The others return toward where the user put them and take back the
    // room (ids of the bars after the removed one move down by one).
    model.RemoveBar(id);
    // After removing id 1 from 0, 1, 2, 3 the entries 2 and 3 become 1 and 2. Without this
    // ApplyModel would look up the wrong windows, because the list has already closed the gap.
    for (KivPRowBar& bar : model.bars)
        if (bar.id > id) bar.id--;
    ApplyModel(model);
    UpdateVisibility(FALSE);
    const int nThickest = GetMaxBarThickness(FALSE);
    // The row gives up height that only the removed bar needed: if a bar of 30 leaves and the
    // thickest remaining one is 24, the row goes down to 24.
    if (nThickest < m_nRowHeight) m_pParentDockBar->ResizeRow(this, nThickest, TRUE);
}

BOOL CKivPDockBarRow::ReplaceControlBar(CKivPControlBar* pOld, CKivPControlBar* pNew) {
    POSITION pos = m_lstControlBars.Find(pOld);
    if (pos == nullptr) return FALSE;
    // The new bar takes over the old one's slot, so the order along the row holds. Neither window
    // is moved or sized here; that is left to the caller.
    m_lstControlBars.SetAt(pos, pNew);
    pOld->m_pDockBarRow = nullptr;
    pNew->m_pDockBarRow = this;
    return TRUE;
}

// ---- Showing

void CKivPDockBarRow::UpdateVisibility(BOOL bDelay) {
    BOOL bVisible = FALSE;
    // The style is read directly and not through BarCounts, so m_bIgnoreBarVisibility cannot make
    // a row of hidden bars show itself.
    for (POSITION pos = m_lstControlBars.GetHeadPosition(); pos != nullptr && !bVisible;)
        bVisible = (static_cast<CKivPControlBar*>(m_lstControlBars.GetNext(pos))->GetStyle() & WS_VISIBLE) != 0;
    if (bVisible != m_bVisible) ShowRow(bVisible, bDelay);
}

void CKivPDockBarRow::ShowRow(BOOL bShow, BOOL bDelay) {
    if (m_bVisible == bShow) return;
    // The flag changes before the dock bar is told, so that IsVisible and CalcFixedLayout already
    // answer with the new state if it asks while laying out.
    m_bVisible = bShow;
    m_pParentDockBar->ShowRow(this, bShow, !bDelay);
}

BOOL CKivPDockBarRow::ShowControlBar(CKivPControlBar* pBar, BOOL bShow, BOOL bDelay) {
    if (m_lstControlBars.Find(pBar) == nullptr) return FALSE;
    // The window changes first because UpdateVisibility and the model both read its style. Showing
    // it this way does not activate it.
    pBar->ShowWindow(bShow ? SW_SHOWNOACTIVATE : SW_HIDE);
    UpdateVisibility(bDelay);
    if (bShow) ArrangeBars(pBar);
    else StretchBars();
    if (!bDelay) {
        CRect rect;
        GetClientRect(rect);
        // The row's own rectangle and side -1 mean that no edge moved and the bars are just fitted
        // again. A delayed call skips this and the layout of the dock bar.
        OnResizeEdge(rect, -1, FALSE, 0);
        m_pParentDockBar->AdjustDockingLayout();
    }
    return TRUE;
}

// ---- Arranging

int CKivPDockBarRow::Resize(int nDelta) {
    // The height is set before the bars are told, so a bar that asks the row from OnRowResized
    // gets the new value. The rows after this one are not moved here.
    m_nRowHeight += nDelta;
    for (POSITION pos = m_lstControlBars.GetHeadPosition(); pos != nullptr;)
        static_cast<CKivPControlBar*>(m_lstControlBars.GetNext(pos))->OnRowResized();
    return nDelta;
}

void CKivPDockBarRow::Move(int nDelta) {
    for (POSITION pos = m_lstControlBars.GetHeadPosition(); pos != nullptr;)
        static_cast<CKivPControlBar*>(m_lstControlBars.GetNext(pos))->MoveAcrossRow(nDelta);
    // The offset has to follow the windows, because ApplyModel places bars from it. If it kept its
    // old value, the next arrangement would put the bars back on the former band.
    m_nRowOffset += nDelta;
}

void CKivPDockBarRow::ArrangeBars(CKivPControlBar* pBar) {
    if (m_lstControlBars.IsEmpty()) return;
    KivPRowModel model = BuildModel(FALSE);
    // A row without length, for instance in a dock bar that has no window yet, gives nothing to
    // fit the bars to, so they are left as they are.
    if (model.rowLength <= 0) return;
    // It stays -1 when pBar is null or not in this row, and the model then arranges without a bar
    // to start from.
    int nFrom = -1, i = 0;
    for (POSITION pos = m_lstControlBars.GetHeadPosition(); pos != nullptr; i++)
        if (m_lstControlBars.GetNext(pos) == pBar) nFrom = i;
    model.ArrangeBars(nFrom);
    ApplyModel(model);
}

void CKivPDockBarRow::StretchBars() {
    if (m_lstControlBars.IsEmpty()) return;
    KivPRowModel model = BuildModel(FALSE);
    model.StretchBars();
    ApplyModel(model);
}

void CKivPDockBarRow::RepositionBars(BOOL bFromVirtual, CKivPControlBar* pExclude) {
    if (!bFromVirtual) {
        for (POSITION pos = m_lstControlBars.GetHeadPosition(); pos != nullptr;) {
            CKivPControlBar* pBar = static_cast<CKivPControlBar*>(m_lstControlBars.GetNext(pos));
            if (pBar != pExclude && BarCounts(pBar)) pBar->UpdateVirtualRect();
        }
        return;
    }
    KivPRowModel model = BuildModel(FALSE);
    // Hidden bars keep their present position. No overlap rule runs afterwards, so the bars land
    // exactly on their virtual positions.
    for (KivPRowBar& bar : model.bars)
        if (bar.visible) bar.pos = bar.virtPos;
    ApplyModel(model, pExclude);
}

int CKivPDockBarRow::IndexOf(const CKivPControlBar* pBar) const {
    int i = 0;
    for (POSITION pos = m_lstControlBars.GetHeadPosition(); pos != nullptr; i++)
        if (m_lstControlBars.GetNext(pos) == pBar) return i;
    return -1;
}

void CKivPDockBarRow::ApplyModelOrder(KivPRowModel model, BOOL bBatch) {
    CObList order;
    // The new order is collected first, since BarAt looks the ids up in the old list. If the
    // model's ids run 1, 0, 2 over bars A, B, C, the list becomes B, A, C and the ids are
    // renumbered to 0, 1, 2 so that ApplyModel finds the right windows.
    for (const KivPRowBar& bar : model.bars) order.AddTail(BarAt(bar.id));
    for (size_t i = 0; i < model.bars.size(); i++) model.bars[i].id = static_cast<int>(i);
    m_lstControlBars.RemoveAll();
    m_lstControlBars.AddTail(&order);
    ApplyModel(model, nullptr, bBatch);
}

void CKivPDockBarRow::MoveControlBar(CKivPControlBar* pBar, int dx, int dy, BOOL bSwap, HDWP*) {
    const int id = IndexOf(pBar);
    if (id < 0) return;
    KivPRowModel model = BuildModel(FALSE);
    model.MoveBar(id, IsHorizontal() ? dx : dy, bSwap != FALSE);
    // The model may have reordered the bars (a swap): the list follows it.
    ApplyModelOrder(std::move(model));
}

void CKivPDockBarRow::SetBarPosition(CKivPControlBar* pBar, int nOffset) {
    const int i = IndexOf(pBar);
    if (i < 0) return;
    KivPRowModel model = BuildModel(FALSE);
    model.SetBarPosition(i, nOffset);
    ApplyModel(model);
}

void CKivPDockBarRow::SetBarLength(CKivPControlBar* pBar, int nLength) {
    const int i = IndexOf(pBar);
    if (i < 0) return;
    KivPRowModel model = BuildModel(FALSE);
    model.SetBarLength(i, nLength);
    ApplyModel(model);
}

void CKivPDockBarRow::MoveBarAlong(CKivPControlBar* pBar, int nLength, BOOL bForward, HDWP*) {
    const int i = IndexOf(pBar);
    if (i < 0 || nLength == 0) return;
    KivPRowModel model = BuildModel(FALSE);
    model.MoveBarAlong(i, nLength, bForward != FALSE);
    ApplyModel(model);
}

void CKivPDockBarRow::ResolveOverlaps(CKivPControlBar* pBar, BOOL bForward, HDWP*) {
    KivPRowModel model = BuildModel(FALSE);
    model.ResolveOverlaps(IndexOf(pBar), bForward != FALSE);
    ApplyModel(model);
}

void CKivPDockBarRow::ShiftBars(CKivPControlBar* pFrom, int nDelta, BOOL bForward) {
    KivPRowModel model = BuildModel(FALSE);
    model.ShiftBars(pFrom != nullptr ? IndexOf(pFrom) : -1, nDelta, bForward != FALSE);
    ApplyModel(model);
}

int CKivPDockBarRow::CanMoveBar(CKivPControlBar* pBar, int nDistance) const {
    const int i = IndexOf(pBar);
    // The question is put to a temporary model, so no window moves. A bar that is not in the row
    // can move by 0.
    return i < 0 ? 0 : BuildModel(FALSE).CanMoveBar(i, nDistance);
}

void CKivPDockBarRow::ClampBarToRect(CKivPControlBar* pBar, const RECT* lpBounds) {
    const int i = IndexOf(pBar);
    if (i < 0 || lpBounds == nullptr) return;
    CRect rectBounds(lpBounds);
    // The conversion works on a copy, so the caller's rectangle stays in screen coordinates.
    m_pParentDockBar->ScreenToClient(rectBounds);
    const BOOL bHorz = IsHorizontal();
    const int nStart = bHorz ? rectBounds.left : rectBounds.top;
    const int nEnd = bHorz ? rectBounds.right : rectBounds.bottom;
    KivPRowModel model = BuildModel(FALSE);
    model.ClampBarToRect(i, nStart, nEnd);
    // The order is written back along with the positions, so the list still matches the row if
    // clamping changes the sequence.
    ApplyModelOrder(std::move(model));
}

void CKivPDockBarRow::RearrangeStored() {
    if (m_lstControlBars.IsEmpty()) return;
    KivPRowModel model = BuildModel(TRUE);
    if (model.rowLength <= 0) return;
    model.ArrangeBars(-1);
    ApplyModel(model);
}

void CKivPDockBarRow::OnResizeEdge(LPCRECT lpRectNew, int nSide, BOOL bExpand, int nAmount) {
    // With no bar that counts there is nothing to fit, and the dock bar's new size is simply
    // ignored.
    if (m_lstControlBars.IsEmpty() || GetVisibleBarCount() == 0) return;
    CRect rectRow;
    GetRowRect(rectRow);
    if (rectRow.IsRectEmpty()) return;
    const BOOL bHorz = IsHorizontal();
    const CRect rectNew(lpRectNew);
    if (HasBarThatCannotShare()) {
        // A bar alone by its nature (a menu bar) spans the whole row.
        CKivPControlBar* pFirst = static_cast<CKivPControlBar*>(m_lstControlBars.GetHead());
        const CSize size = bHorz ? CSize(rectNew.Width(), m_nRowHeight) : CSize(m_nRowHeight, rectNew.Height());
        pFirst->SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE, nullptr);
        pFirst->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        return;
    }
    KivPRowModel model = BuildModel(FALSE);
    // Only the length of the new rectangle matters to the model. The results go out as one batch,
    // so the windows change together and not one after the other.
    model.ResizeEdge(nSide, bHorz ? rectNew.Width() : rectNew.Height(), bExpand != FALSE, nAmount);
    ApplyModelOrder(std::move(model), TRUE);
}

int CKivPDockBarRow::ArrangeAutoHideBars(int nStart, int nSpacing) {
    // The margin of an auto-hide button: a bar that continues a group
    // meets the previous bar across it.
    const int nButtonMargin = 1;
    const BOOL bHorz = IsHorizontal();
    CRect rectRow;
    GetClientRect(rectRow);
    int nPos = (bHorz ? rectRow.left : rectRow.top) + nStart;
    BOOL bFirst = TRUE;
    for (POSITION pos = m_lstControlBars.GetHeadPosition(); pos != nullptr;) {
        CKivPControlBar* pBar = static_cast<CKivPControlBar*>(m_lstControlBars.GetNext(pos));
        if (!BarCounts(pBar)) continue;
        // Stepping back over the spacing and the margin makes bars of a group overlap by one
        // pixel. With spacing 4 and two bars of 50 from 0, the second would start at 54 but goes
        // to 49. The first counted bar is never pulled back, even if the bar that opens its group
        // is hidden.
        if (!bFirst && !pBar->m_bFirstInGroup) nPos -= nButtonMargin + nSpacing;
        CRect rect;
        pBar->GetWindowRect(rect);
        const CPoint pt = bHorz ? CPoint(nPos, m_nRowOffset) : CPoint(m_nRowOffset, nPos);
        pBar->SetWindowPos(nullptr, pt.x, pt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE, nullptr);
        nPos += (bHorz ? rect.Width() : rect.Height()) + nSpacing;
        bFirst = FALSE;
    }
    // The result includes the spacing after the last bar, so it is where a following bar would
    // start.
    return nPos;
}

void CKivPDockBarRow::CollectGroup(CKivPControlBar* pBar, CObList& lst) const {
    POSITION pos = m_lstControlBars.Find(pBar);
    if (pos == nullptr) return;
    // Collecting runs from pBar toward the end of the row, so bars of the same group before it are
    // left out; pass the group's first bar to get the whole group. Hidden bars are included, and
    // lst is added to, not cleared.
    lst.AddTail(m_lstControlBars.GetNext(pos));
    while (pos != nullptr) {
        CKivPControlBar* pNext = static_cast<CKivPControlBar*>(m_lstControlBars.GetNext(pos));
        if (pNext->m_bFirstInGroup) break;
        lst.AddTail(pNext);
    }
}
