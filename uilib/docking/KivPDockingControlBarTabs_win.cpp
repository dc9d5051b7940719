// The docking pane dragged over other panes: its docking status, docking
// beside a pane or at the frame's edge, and becoming a tab.
#include "KivPDockingControlBar.h"

#include "KivPBaseTabbedBar.h"
#include "KivPTabbedControlBar.h"

int CKivPDockingControlBar::GetDockingStatus(CPoint, int) { return KIVP_DOCK_STATUS_NONE; }
CKivPDockingControlBar* CKivPDockingControlBar::AttachToTabWnd(CKivPDockingControlBar*, int, BOOL,
                                                               CKivPBaseTabbedBar**) {
    return nullptr;
}
CKivPBaseTabbedBar* CKivPDockingControlBar::CreateTabbedControlBar() { return nullptr; }
BOOL CKivPDockingControlBar::ReplaceTabbedBar(CKivPBaseTabbedBar*) { return FALSE; }
CKivPBaseTabbedBar* CKivPDockingControlBar::GetParentTabbedBar() const { return nullptr; }
CKivPBaseControlBar* CKivPDockingControlBar::MoveByMouse(BOOL& bDocked) { return CKivPControlBar::MoveByMouse(bDocked); }
BOOL CKivPDockingControlBar::IsLeavingDockBar(int nSensitivity, CKivPDockBar** ppDockBar) {
    return CKivPControlBar::IsLeavingDockBar(nSensitivity, ppDockBar);
}
BOOL CKivPDockingControlBar::Dock(CKivPDockBar* pDockBar, LPCRECT lpRect, int nDockMethod) {
    return CKivPControlBar::Dock(pDockBar, lpRect, nDockMethod);
}
// The flag goes up before the base class starts the drag, so code the base runs on the way already
// sees it. OnContextMenu reads it to keep menus away during a drag.
void CKivPDockingControlBar::EnterDragMode(BOOL bChangeHotPoint) {
    m_bCaptionDrag = TRUE;
    CKivPControlBar::EnterDragMode(bChangeHotPoint);
}
// bDocked is written on each call, so a caller need not set it beforehand.
int CKivPDockingControlBar::DockByStatus(CPoint, BOOL& bDocked) {
    bDocked = FALSE;
    return KIVP_DOCK_STATUS_NONE;
}
void CKivPDockingControlBar::UpdateCaptionButtonsState() {}
BOOL CKivPDockingControlBar::PreTranslateMessage(MSG* pMsg) { return CKivPControlBar::PreTranslateMessage(pMsg); }
// SetFocus sends its focus messages before it returns, so the pane has already gone through the
// focus change when the base class handles the click.
void CKivPDockingControlBar::OnRButtonDown(UINT nFlags, CPoint point) {
    SetFocus();
    CKivPControlBar::OnRButtonDown(nFlags, point);
}
// While m_bCaptionDrag is set the request is dropped: the base class does not hear of it, so it
// cannot open a menu in the middle of a drag.
void CKivPDockingControlBar::OnContextMenu(CWnd* pWnd, CPoint point) {
    if (m_bCaptionDrag) return;
    CKivPControlBar::OnContextMenu(pWnd, point);
}
BOOL CKivPDockingControlBar::OnToolTipText(UINT, NMHDR*, LRESULT*) { return FALSE; }
