/*
 * Acts as the container for rows of control bars at a side of a frame. It owns the rows in its
 * list and deletes them in its destructor, while CreateRow is where a row object is made. Calls
 * that dock, move or look up bars leave the layout alone and answer FALSE, null or zero.
 * CanAcceptBar separates ordinary bars from docking panes, and the frame's layout pass reaches the
 * bar through WM_SIZEPARENT.
 */
#include "KivPDockBar.h"

#include "KivPBarGlobals.h"
#include "KivPControlBar.h"
#include "KivPDockBarRow.h"

IMPLEMENT_DYNCREATE(CKivPDockBar, CKivPBaseControlBar)

BEGIN_MESSAGE_MAP(CKivPDockBar, CKivPBaseControlBar)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_CONTEXTMENU()
ON_WM_DESTROY()
ON_WM_NCDESTROY()
ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
END_MESSAGE_MAP()

CKivPDockBar::CKivPDockBar() {}
CKivPDockBar::~CKivPDockBar() {
    // GetNext moves pos on before the row is deleted, so the walk never depends on a dead row. The
    // list frees its own nodes afterwards. Rows in it must have been made with new and must not be
    // deleted elsewhere while still listed.
    for (POSITION pos = m_lstDockBarRows.GetHeadPosition(); pos != nullptr;)
        delete static_cast<CKivPDockBarRow*>(m_lstDockBarRows.GetNext(pos));
}
BOOL CKivPDockBar::IsAnyBarFlagged() const { return FALSE; }
CKivPDockBarRow* CKivPDockBar::CreateRow(CKivPDockBar* pParent, int nOffset, int nHeight) {
    return new CKivPDockBarRow(pParent, nOffset, nHeight);
}
void CKivPDockBar::DockControlBar(CKivPControlBar*, int, LPCRECT) {}
BOOL CKivPDockBar::DockControlBarLeftOf(CKivPControlBar*, CKivPControlBar*) { return FALSE; }
void CKivPDockBar::RemoveControlBar(CKivPControlBar*) {}
BOOL CKivPDockBar::MoveControlBar(CKivPControlBar*, UINT, int, int) { return FALSE; }
void CKivPDockBar::OnInsertRow(POSITION) {}
void CKivPDockBar::OnRemoveRow(POSITION, BOOL) {}
int CKivPDockBar::OnResizeRow(CKivPDockBarRow*, int) { return 0; }
void CKivPDockBar::OnShowRow(POSITION, BOOL) {}
void CKivPDockBar::AdjustLayout(LPCRECT) {}
void CKivPDockBar::RepositionBars() {}
BOOL CKivPDockBar::ShowControlBar(CKivPBaseControlBar*, BOOL, BOOL, BOOL) { return FALSE; }
CKivPControlBar* CKivPDockBar::ControlBarFromPoint(CPoint) { return nullptr; }
void CKivPDockBar::AdjustDockingLayout() {}
BOOL CKivPDockBar::SetWindowPosRect(const CWnd*, LPCRECT, UINT) { return FALSE; }
BOOL CKivPDockBar::Create(DWORD dwAlignment, const RECT& rect, CWnd* pParentWnd, DWORD dwControlBarStyle,
                          CCreateContext* pContext) {
    // The leading 0 is the extended window style; the other arguments go through in the same
    // order.
    return CreateEx(0, dwAlignment, rect, pParentWnd, dwControlBarStyle, pContext);
}
BOOL CKivPDockBar::CreateEx(DWORD, DWORD, const RECT&, CWnd*, DWORD, CCreateContext*) { return FALSE; }
BOOL CKivPDockBar::CanAcceptBar(const CKivPBaseControlBar* pBar) const {
    // Null is refused, and so is a pane or tabbed bar, since IsDockingBar finds the pane class
    // among its bases.
    return pBar != nullptr && !pBar->IsDockingBar();
}
CSize CKivPDockBar::CalcFixedLayout(BOOL, BOOL) { return CSize(0, 0); }
void CKivPDockBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {}
CKivPDockBarRow* CKivPDockBar::AddRow(POSITION, int) { return nullptr; }
void CKivPDockBar::RemoveRow(CKivPDockBarRow*) {}
int CKivPDockBar::ResizeRow(CKivPDockBarRow*, int, BOOL) { return 0; }
void CKivPDockBar::ShowRow(CKivPDockBarRow*, BOOL, BOOL) {}
void CKivPDockBar::ResizeDockBar(int, BOOL) {}
CKivPDockBarRow* CKivPDockBar::RowFromPoint(CPoint, bool& bBefore) {
    // Written even though no row is found, so the caller's flag is never left unset.
    bBefore = false;
    return nullptr;
}
CKivPDockBarRow* CKivPDockBar::RowFromClientRect(RECT) { return nullptr; }
CKivPDockBarRow* CKivPDockBar::RowFromControlBar(const CKivPControlBar*) const { return nullptr; }
int CKivPDockBar::GetRowIndex(const CKivPDockBarRow*) const { return 0; }
CKivPControlBar* CKivPDockBar::FindBarByID(UINT) { return nullptr; }
void CKivPDockBar::SwapRows(CKivPDockBarRow*, CKivPDockBarRow*) {}
int CKivPDockBar::GetThickness() const { return 0; }
void CKivPDockBar::OnPaint() { Default(); }
// TRUE tells Windows the background is dealt with, so it is not erased with the class brush.
BOOL CKivPDockBar::OnEraseBkgnd(CDC*) { return TRUE; }
void CKivPDockBar::OnContextMenu(CWnd*, CPoint) {}
void CKivPDockBar::OnDestroy() { Default(); }
void CKivPDockBar::OnNcDestroy() { Default(); }
// MFC sends this while a frame lays out its children. The rectangle passed in lParam is left as it
// is, so the bar takes no room from the frame's remaining client area.
LRESULT CKivPDockBar::OnSizeParent(WPARAM, LPARAM) { return 0; }
