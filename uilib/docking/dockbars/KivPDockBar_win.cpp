/*
 * Keeps a strip of docked bars along one edge of a parent window, arranged in rows stacked across
 * its thickness. Adding, removing, resizing or showing a row first shifts the rows listed after
 * it, then grows or shrinks the window by the same amount in ResizeDockBar, which can ask the
 * parent for a new layout. During the frame's layout pass OnSizeParent refits the rows to the new
 * length, then takes the strip's thickness out of the room left. The rows belong to the dock bar
 * and are deleted with it, while the control bars are only pointed to.
 */
#include "KivPDockBar.h"

#include "KivPBarPaintLock.h"
#include "KivPDockManager.h"

#include "afxdlgs.h"

#include "KivPBarGlobals.h"
#include "KivPControlBar.h"
#include "KivPDockBarRow.h"
#include "KivPDockUtils.h"
#include "KivPVisualManager.h"

#include <cstdlib>

IMPLEMENT_DYNCREATE(CKivPDockBar, CKivPBaseControlBar)

BEGIN_MESSAGE_MAP(CKivPDockBar, CKivPBaseControlBar)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_CONTEXTMENU()
ON_WM_DESTROY()
ON_WM_NCDESTROY()
ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
END_MESSAGE_MAP()

namespace {

CKivPDockBarRow* RowAt(const CObList& rows, POSITION pos) {
    return pos != nullptr ? static_cast<CKivPDockBarRow*>(rows.GetAt(pos)) : nullptr;
}

}  // namespace

CKivPDockBar::CKivPDockBar() {}

// Deletes the rows still listed. A row taken out by RemoveRow is no longer in the list and is
// disposed of there, so neither path deletes it twice.
CKivPDockBar::~CKivPDockBar() {
    for (POSITION pos = m_lstDockBarRows.GetHeadPosition(); pos != nullptr;)
        delete static_cast<CKivPDockBarRow*>(m_lstDockBarRows.GetNext(pos));
}

// ---- Creation

BOOL CKivPDockBar::Create(DWORD dwAlignment, const RECT& rect, CWnd* pParentWnd, DWORD dwControlBarStyle,
                          CCreateContext* pContext) {
    return CreateEx(0, dwAlignment, rect, pParentWnd, dwControlBarStyle, pContext);
}

// The caller's rectangle is ignored: the bar spans the parent's client area along its edge, and
// the layout pass sets the real place later.
BOOL CKivPDockBar::CreateEx(DWORD dwStyleEx, DWORD dwAlignment, const RECT&, CWnd* pParentWnd,
                            DWORD dwControlBarStyle, CCreateContext* pContext) {
    // Other style bits are dropped, so the switch below can compare against a single edge. A value
    // naming no edge, or several, ends in the default case and fails the creation.
    dwAlignment &= CBRS_ALIGN_ANY;
    m_dwEnabledAlignment |= dwAlignment;
    SetBarAlignment(dwAlignment);
    const CString className = KivPRegisterBarClass("KivDockBar");
    // Zero thickness on its edge until a bar docks.
    CRect rect;
    pParentWnd->GetClientRect(rect);
    switch (dwAlignment) {
        case CBRS_ALIGN_TOP: rect.bottom = rect.top; m_nDockBarID = AFX_IDW_DOCKBAR_TOP; break;
        case CBRS_ALIGN_LEFT: rect.right = rect.left; m_nDockBarID = AFX_IDW_DOCKBAR_LEFT; break;
        case CBRS_ALIGN_RIGHT: rect.left = rect.right; m_nDockBarID = AFX_IDW_DOCKBAR_RIGHT; break;
        case CBRS_ALIGN_BOTTOM: rect.top = rect.bottom; m_nDockBarID = AFX_IDW_DOCKBAR_BOTTOM; break;
        default: return FALSE;
    }
    // WS_VISIBLE is not among these bits, and OnSizeParent gives a dock bar without it no room in
    // the frame.
    const DWORD dwStyle = dwAlignment | WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    if (!CKivPBaseControlBar::CreateEx(dwStyleEx, className, nullptr, dwStyle, rect, pParentWnd, m_nDockBarID,
                                       dwControlBarStyle, pContext))
        return FALSE;
    return TRUE;
}

void CKivPDockBar::PostNcDestroy() { AfxDeleteWhenUnwound(this); }

// ---- Queries

BOOL CKivPDockBar::CanAcceptBar(const CKivPBaseControlBar* pBar) const {
    // A dock bar cannot be docked inside another dock bar.
    return pBar != nullptr && !pBar->IsDockingBar();
}

BOOL CKivPDockBar::IsAnyBarFlagged() const {
    for (POSITION pos = m_lstControlBars.GetHeadPosition(); pos != nullptr;)
        if (static_cast<CKivPControlBar*>(m_lstControlBars.GetNext(pos))->IsDragging()) return TRUE;
    return FALSE;
}

// Measured from the window as it stands, not summed from the rows, so it can differ from what the
// rows need while the frame is too small. CalcFixedLayout gives the summed value.
int CKivPDockBar::GetThickness() const {
    CRect rect;
    GetWindowRect(rect);
    return IsHorizontal() ? rect.Height() : rect.Width();
}

CKivPDockBarRow* CKivPDockBar::RowFromControlBar(const CKivPControlBar* pBar) const {
    for (POSITION pos = m_lstDockBarRows.GetHeadPosition(); pos != nullptr;) {
        CKivPDockBarRow* pRow = static_cast<CKivPDockBarRow*>(m_lstDockBarRows.GetNext(pos));
        // CObList::Find takes a non-const pointer, hence the cast; the bar itself is not changed.
        if (pRow->GetControlBarList().Find(const_cast<CKivPControlBar*>(pBar)) != nullptr) return pRow;
    }
    return nullptr;
}

int CKivPDockBar::GetRowIndex(const CKivPDockBarRow* pRow) const {
    int i = 0;
    for (POSITION pos = m_lstDockBarRows.GetHeadPosition(); pos != nullptr; i++)
        if (m_lstDockBarRows.GetNext(pos) == pRow) return i;
    // A row that is not in the list gives 0, the same as the first row, so callers must pass a row
    // of this dock bar.
    return 0;
}

CKivPControlBar* CKivPDockBar::FindBarByID(UINT nID) {
    for (POSITION pos = m_lstControlBars.GetHeadPosition(); pos != nullptr;) {
        CKivPControlBar* pBar = static_cast<CKivPControlBar*>(m_lstControlBars.GetNext(pos));
        if (static_cast<UINT>(pBar->GetDlgCtrlID()) == nID) return pBar;
    }
    return nullptr;
}

// Takes screen coordinates, since it compares with window rectangles. Where bars overlap, the one
// earlier in the list wins.
CKivPControlBar* CKivPDockBar::ControlBarFromPoint(CPoint ptScreen) {
    for (POSITION pos = m_lstControlBars.GetHeadPosition(); pos != nullptr;) {
        CKivPControlBar* pBar = static_cast<CKivPControlBar*>(m_lstControlBars.GetNext(pos));
        CRect rect;
        pBar->GetWindowRect(rect);
        if (rect.PtInRect(ptScreen)) return pBar;
    }
    return nullptr;
}

// Finds the visible row under a screen point. With no row hit, bBefore tells whether the point
// lies above a horizontal dock bar or left of a vertical one; it is false both past the far side
// and in an uncovered part of the window. When a row is returned, bBefore is false and says
// nothing.
CKivPDockBarRow* CKivPDockBar::RowFromPoint(CPoint pt, bool& bBefore) {
    bBefore = false;
    for (POSITION pos = m_lstDockBarRows.GetHeadPosition(); pos != nullptr;) {
        CKivPDockBarRow* pRow = static_cast<CKivPDockBarRow*>(m_lstDockBarRows.GetNext(pos));
        if (!pRow->IsVisible()) continue;
        CRect rect;
        pRow->GetRowRect(rect);
        if (rect.PtInRect(pt)) return pRow;
    }
    CRect rectWnd;
    GetWindowRect(rectWnd);
    bBefore = IsHorizontal() ? pt.y < rectWnd.top : pt.x < rectWnd.left;
    return nullptr;
}

// Only the top left corner decides, turned into screen coordinates for RowFromPoint; the size of
// the rectangle plays no part.
CKivPDockBarRow* CKivPDockBar::RowFromClientRect(RECT rect) {
    CPoint pt(rect.left, rect.top);
    ClientToScreen(&pt);
    bool bBefore = false;
    return RowFromPoint(pt, bBefore);
}

// ---- Rows

CKivPDockBarRow* CKivPDockBar::CreateRow(CKivPDockBar* pParent, int nOffset, int nHeight) {
    CKivPDockBarRow* pRow = new CKivPDockBarRow(pParent, nOffset, nHeight);
    // A row whose Create fails is deleted here, so callers get either a usable row or null and
    // have nothing to free.
    if (!pRow->Create()) {
        delete pRow;
        return nullptr;
    }
    return pRow;
}

// Puts a new row in front of posBefore, or at the end when posBefore is null. Its offset is the
// sum of the visible rows before it: with rows of 20 and 30, a row put before the second starts at
// 20 and the second moves on by nHeight.
CKivPDockBarRow* CKivPDockBar::AddRow(POSITION posBefore, int nHeight) {
    int nOffset = 0;
    for (POSITION pos = m_lstDockBarRows.GetHeadPosition(); pos != nullptr && pos != posBefore;) {
        CKivPDockBarRow* pRow = static_cast<CKivPDockBarRow*>(m_lstDockBarRows.GetNext(pos));
        if (pRow->IsVisible()) nOffset += pRow->GetRowHeight();
    }
    // The row exists before the dock bar grows, so a failed row leaves the
    // thickness as it was.
    CKivPDockBarRow* pRow = CreateRow(this, nOffset, nHeight);
    if (pRow == nullptr) return nullptr;
    if (posBefore != nullptr) {
        // OnInsertRow needs the row already in the list, as it shifts the rows that follow this
        // position. A row added at the tail has none to shift.
        OnInsertRow(m_lstDockBarRows.InsertBefore(posBefore, pRow));
    } else {
        m_lstDockBarRows.AddTail(pRow);
    }
    ResizeDockBar(nHeight, TRUE);
    return pRow;
}

void CKivPDockBar::RemoveRow(CKivPDockBarRow* pRow) {
    POSITION pos = m_lstDockBarRows.Find(pRow);
    if (pos == nullptr) return;
    // Read before anything changes: a hidden row took no room, so its removal must not shrink the
    // window.
    const BOOL bVisible = pRow->IsVisible();
    OnRemoveRow(pos, FALSE);
    // The row leaves the list before ResizeDockBar, because that can start a parent layout which
    // walks the rows again.
    m_lstDockBarRows.RemoveAt(pos);
    if (bVisible) ResizeDockBar(-pRow->GetRowHeight(), TRUE);
    // A row's arrangement may be what emptied it (a bar leaving while the
    // row lays its bars out).
    AfxDeleteWhenUnwound(pRow);
}

// Returns the change really made, which can be 0 or less than asked. A row with bars is not made
// thinner than they need: a horizontal row of 40 whose bars need 30 refuses 25 but accepts 32.
int CKivPDockBar::ResizeRow(CKivPDockBarRow* pRow, int nNewHeight, BOOL bAdjustLayout) {
    const int nDelta = nNewHeight - pRow->GetRowHeight();
    if (nDelta == 0) return 0;
    if (nDelta < 0 && !pRow->IsEmpty()) {
        const CSize size = pRow->CalcFixedLayout(TRUE, IsHorizontal());
        if (nNewHeight < (IsHorizontal() ? size.cy : size.cx)) return 0;
    }
    const int nApplied = OnResizeRow(pRow, nDelta);
    // A hidden row takes no room: its new height shows with it.
    if (pRow->IsVisible()) ResizeDockBar(nApplied, bAdjustLayout);
    return nApplied;
}

// Shifts the later rows and resizes the window, but neither sets nor checks the row's own visible
// state. Call it once for each real change, or the height is counted twice.
void CKivPDockBar::ShowRow(CKivPDockBarRow* pRow, BOOL bShow, BOOL bAdjustLayout) {
    POSITION pos = m_lstDockBarRows.Find(pRow);
    if (pos == nullptr) return;
    OnShowRow(pos, bShow);
    ResizeDockBar(bShow ? pRow->GetRowHeight() : -pRow->GetRowHeight(), bAdjustLayout);
}

void CKivPDockBar::OnInsertRow(POSITION pos) {
    const int nHeight = RowAt(m_lstDockBarRows, pos)->GetRowHeight();
    // Steps past the inserted row, which already has its offset; only the rows after it move.
    m_lstDockBarRows.GetNext(pos);
    while (pos != nullptr) static_cast<CKivPDockBarRow*>(m_lstDockBarRows.GetNext(pos))->Move(nHeight);
}

void CKivPDockBar::OnRemoveRow(POSITION pos, BOOL bByShow) {
    CKivPDockBarRow* pRow = RowAt(m_lstDockBarRows, pos);
    // A hidden row had its room given back when it was hidden, so removing it shifts nothing. When
    // called for hiding, the row may already report itself hidden, and bByShow makes the shift go
    // ahead.
    if (!pRow->IsVisible() && !bByShow) return;
    const int nHeight = pRow->GetRowHeight();
    m_lstDockBarRows.GetNext(pos);
    while (pos != nullptr) static_cast<CKivPDockBarRow*>(m_lstDockBarRows.GetNext(pos))->Move(-nHeight);
}

int CKivPDockBar::OnResizeRow(CKivPDockBarRow* pRow, int nDelta) {
    // The row may take only part of nDelta. The rows after it move by the part applied, otherwise
    // gaps or overlaps would open between rows.
    const int nApplied = pRow->Resize(nDelta);
    if (!pRow->IsVisible()) return nApplied;
    POSITION pos = m_lstDockBarRows.Find(pRow);
    m_lstDockBarRows.GetNext(pos);
    while (pos != nullptr) static_cast<CKivPDockBarRow*>(m_lstDockBarRows.GetNext(pos))->Move(nApplied);
    return nApplied;
}

void CKivPDockBar::OnShowRow(POSITION pos, BOOL bShow) {
    if (bShow) OnInsertRow(pos);
    else OnRemoveRow(pos, TRUE);
}

// Trades the places of two rows with no other visible row between them; other pairs are left
// alone. Hidden rows in between keep their list positions, as only the two list entries are
// exchanged.
void CKivPDockBar::SwapRows(CKivPDockBarRow* pRowA, CKivPDockBarRow* pRowB) {
    POSITION posA = m_lstDockBarRows.Find(pRowA), posB = m_lstDockBarRows.Find(pRowB);
    if (posA == nullptr || posB == nullptr || pRowA == pRowB) return;
    // Only neighbours among the visible rows change places.
    auto nextVisible = [this](POSITION pos, bool bForward) -> CKivPDockBarRow* {
        if (bForward) m_lstDockBarRows.GetNext(pos);
        else m_lstDockBarRows.GetPrev(pos);
        while (pos != nullptr) {
            CKivPDockBarRow* pRow = RowAt(m_lstDockBarRows, pos);
            if (pRow->IsVisible()) return pRow;
            if (bForward) m_lstDockBarRows.GetNext(pos);
            else m_lstDockBarRows.GetPrev(pos);
        }
        return nullptr;
    };
    const bool bBAfterA = nextVisible(posA, true) == pRowB;
    if (!bBAfterA && nextVisible(posA, false) != pRowB) return;
    m_lstDockBarRows.SetAt(posA, pRowB);
    m_lstDockBarRows.SetAt(posB, pRowA);
    const int hA = pRowA->GetRowHeight(), hB = pRowB->GetRowHeight();
    // Each row moves by the height of the other. With A of 20 at offset 0 and B of 30 at 20, B
    // goes to 0 and A to 30, so the rows after them need no shift.
    pRowB->Move(bBAfterA ? -hA : hA);
    pRowA->Move(bBAfterA ? hB : -hB);
    RepositionBars();
}

// Grows or shrinks the window by nDelta on the side facing the middle of the parent, so that the
// docked edge stays put. A bottom bar moves its top and a right bar its left.
void CKivPDockBar::ResizeDockBar(int nDelta, BOOL bAdjustLayout) {
    if (nDelta == 0) return;
    CRect rect;
    GetWindowRect(rect);
    // MoveBar gets parent client coordinates, while GetWindowRect gives screen ones.
    if (CWnd* pParent = GetParent()) pParent->ScreenToClient(rect);
    switch (GetCurrentAlignment()) {
        case CBRS_ALIGN_BOTTOM: rect.top -= nDelta; break;
        case CBRS_ALIGN_RIGHT: rect.left -= nDelta; break;
        case CBRS_ALIGN_LEFT: rect.right += nDelta; break;
        default: rect.bottom += nDelta; break;
    }
    MoveBar(rect, TRUE, nullptr);
    if (bAdjustLayout) AdjustDockingLayout();
}

// ---- Layout

CSize CKivPDockBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
    for (POSITION pos = m_lstDockBarRows.GetHeadPosition(); pos != nullptr;) {
        CKivPDockBarRow* pRow = static_cast<CKivPDockBarRow*>(m_lstDockBarRows.GetNext(pos));
        if (!pRow->IsVisible()) continue;
        const CSize size = pRow->CalcFixedLayout(bStretch, bHorz);
        const int nThickness = IsHorizontal() ? size.cy : size.cx;
        // A thickness of 0 is ignored, so the row keeps its height. FALSE keeps this resize from
        // calling RecalcLayout while a layout may already be running.
        if (nThickness > 0 && nThickness != pRow->GetRowHeight()) ResizeRow(pRow, nThickness, FALSE);
    }
    CRect rect;
    GetWindowRect(rect);
    CSize size = rect.Size();
    // Without rows there is nothing to sum, and the window's own size is the answer.
    if (m_lstDockBarRows.IsEmpty()) return size;
    // The dock bar is as thick as its shown rows, whatever its window was
    // left with: a frame too small for the rows squeezes the window, and
    // the rows must get their room back once the frame is large again.
    int nRows = 0;
    for (POSITION pos = m_lstDockBarRows.GetHeadPosition(); pos != nullptr;) {
        const CKivPDockBarRow* pRow = static_cast<CKivPDockBarRow*>(m_lstDockBarRows.GetNext(pos));
        if (pRow->IsVisible()) nRows += pRow->GetRowHeight();
    }
    if (IsHorizontal()) size.cy = nRows;
    else size.cx = nRows;
    return size;
}

// Passes the change in size on to the rows, as if the right or bottom edge had been dragged by
// that amount. With a client width of 500 and a new width of 460, each row gets a shrink of 40 at
// its right edge.
void CKivPDockBar::AdjustLayout(LPCRECT lpRectNew) {
    CRect rectClient;
    GetClientRect(rectClient);
    const CRect rectNew(lpRectNew);
    const int dW = rectNew.Width() - rectClient.Width(), dH = rectNew.Height() - rectClient.Height();
    for (POSITION pos = m_lstDockBarRows.GetHeadPosition(); pos != nullptr;) {
        CKivPDockBarRow* pRow = static_cast<CKivPDockBarRow*>(m_lstDockBarRows.GetNext(pos));
        // With the size unchanged there is no edge to move, so the rows are only arranged again
        // from what they have stored.
        if (dW == 0 && dH == 0) {
            pRow->RearrangeStored();
            continue;
        }
        if (dW != 0) pRow->OnResizeEdge(lpRectNew, WMSZ_RIGHT, dW > 0, std::abs(dW));
        if (dH != 0) pRow->OnResizeEdge(lpRectNew, WMSZ_BOTTOM, dH > 0, std::abs(dH));
    }
}

void CKivPDockBar::RepositionBars() {
    for (POSITION pos = m_lstDockBarRows.GetHeadPosition(); pos != nullptr;)
        static_cast<CKivPDockBarRow*>(m_lstDockBarRows.GetNext(pos))->RepositionBars(FALSE, nullptr);
}

// A frame parent lays itself out at once. For a dialog only a shared flag is set, and other
// parents are left as they are.
void CKivPDockBar::AdjustDockingLayout() {
    CWnd* pParent = GetParent();
    if (pParent == nullptr) return;
    if (pParent->IsKindOf(RUNTIME_CLASS(CFrameWnd))) static_cast<CFrameWnd*>(pParent)->RecalcLayout(FALSE);
    else if (pParent->IsKindOf(RUNTIME_CLASS(CDialog))) CKivPDockUtils::Global().m_bIsDialog = TRUE;
}

BOOL CKivPDockBar::SetWindowPosRect(const CWnd* pInsertAfter, LPCRECT lpRect, UINT nFlags) {
    return CWnd::SetWindowPos(pInsertAfter, lpRect->left, lpRect->top, lpRect->right - lpRect->left,
                              lpRect->bottom - lpRect->top, nFlags | SWP_NOACTIVATE);
}

void CKivPDockBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {}

// The frame's layout pass: the dock bar takes its thickness from the edge
// of the room left and lays its rows out along the new length.
LRESULT CKivPDockBar::OnSizeParent(WPARAM, LPARAM lParam) {
    AFX_SIZEPARENTPARAMS* pLayout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    // A frame with a dock manager lays its dock bars out in its own pass.
    if (CKivPDockManager::FromFrame(GetParent()) != nullptr) return 0;
    // A hidden dock bar takes no room but keeps its length along the edge.
    const BOOL bVisible = (GetStyle() & WS_VISIBLE) != 0;
    const BOOL bHorz = IsHorizontal();
    auto place = [&](int nThickness) {
        CRect rect = pLayout->rect;
        switch (GetCurrentAlignment()) {
            case CBRS_ALIGN_TOP: rect.bottom = rect.top + nThickness; break;
            case CBRS_ALIGN_BOTTOM: rect.top = rect.bottom - nThickness; break;
            case CBRS_ALIGN_LEFT: rect.right = rect.left + nThickness; break;
            default: rect.left = rect.right - nThickness; break;
        }
        return rect;
    };
    // MFC passes a null hDWP when it only asks how much room is left; then no row or window may be
    // changed.
    if (pLayout->hDWP != nullptr) {
        // Rows first re-fit to the new length (which may change their
        // thickness), then the dock bar takes what it needs.
        CalcFixedLayout(FALSE, bHorz);
        const CRect rectNew = place(GetThickness());
        if (GetThickness() > 0) AdjustLayout(rectNew);
    }
    // Worked out before pLayout->rect shrinks below, as place measures from the edge of the room
    // still left. The thickness is read again because AdjustLayout may have changed it.
    const CRect rect = place(GetThickness());
    const int nThickness = bVisible ? GetThickness() : 0;
    switch (GetCurrentAlignment()) {
        case CBRS_ALIGN_TOP: pLayout->rect.top += nThickness; break;
        case CBRS_ALIGN_BOTTOM: pLayout->rect.bottom -= nThickness; break;
        case CBRS_ALIGN_LEFT: pLayout->rect.left += nThickness; break;
        default: pLayout->rect.right -= nThickness; break;
    }
    if (bHorz) pLayout->sizeTotal.cy += nThickness;
    else pLayout->sizeTotal.cx += nThickness;
    if (pLayout->hDWP != nullptr) {
        CRect rectOld;
        GetWindowRect(rectOld);
        GetParent()->ScreenToClient(rectOld);
        // An unchanged rectangle is not queued. DeferWindowPos can return a different handle, so
        // the result is stored for the windows laid out after this one.
        if (rectOld != rect)
            pLayout->hDWP = ::DeferWindowPos(pLayout->hDWP, m_hWnd, nullptr, rect.left, rect.top, rect.Width(),
                                             rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return 0;
}

// ---- Painting and messages

void CKivPDockBar::OnPaint() {
    CKivPBarPaintLock paintLock;
    // Nothing is drawn here, but CPaintDC must still be created: it validates the update region,
    // without which WM_PAINT would keep coming. The background is filled in OnEraseBkgnd.
    CPaintDC dc(this);
}

BOOL CKivPDockBar::OnEraseBkgnd(CDC* pDC) {
    CRect rect;
    GetClientRect(rect);
    CKivPVisualManager::GetInstance()->OnFillBarBackground(pDC, this, rect, rect);
    // TRUE tells Windows that the background is done, so it does not erase it again.
    return TRUE;
}

void CKivPDockBar::OnContextMenu(CWnd*, CPoint point) {
    // No menu while menus are suppressed or a bar is being dragged.
    if (KivPBarGlobals::bSuppressContextMenus || IsAnyBarFlagged()) return;
    CWnd* pTarget = KivPBarGlobals::hWndMenuTarget != nullptr ? CWnd::FromHandle(KivPBarGlobals::hWndMenuTarget)
                                                               : GetTopLevelFrame();
    if (pTarget == nullptr) return;
    // Each screen coordinate is packed into 16 bits. One left of or above the primary monitor is
    // negative and must be sign extended by the receiver.
    pTarget->SendMessage(KivPPopupMenuMessage(), 0, MAKELPARAM(point.x, point.y));
}

void CKivPDockBar::OnDestroy() {
    // The bars go with this window: they must not lay out a dock bar that
    // is being destroyed.
    for (POSITION pos = m_lstControlBars.GetHeadPosition(); pos != nullptr;) {
        CKivPControlBar* pBar = static_cast<CKivPControlBar*>(m_lstControlBars.GetNext(pos));
        pBar->m_pParentDockBar = nullptr;
        pBar->m_pDockBarRow = nullptr;
    }
    m_lstControlBars.RemoveAll();
    Default();
}

void CKivPDockBar::OnNcDestroy() { Default(); }
