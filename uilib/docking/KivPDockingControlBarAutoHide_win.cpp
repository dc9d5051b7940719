// The docking pane's auto-hide mode: pinning it to an auto-hide strip,
// sliding it out over the frame and back, and leaving auto-hide.
#include "KivPDockingControlBar.h"

#include "KivPAutoHideButton.h"
#include "KivPAutoHideDockBar.h"
#include "KivPAutoHideToolBar.h"
#include "KivPSlider.h"

// These four settings are statics, so one value serves all docking panes in the process and a
// change reaches panes that already exist.
int CKivPDockingControlBar::m_nDefaultAnimationMode = 1;
int CKivPDockingControlBar::m_nSlideSteps = 12;
UINT CKivPDockingControlBar::m_nSlideDefaultTimeOut = 1;
UINT CKivPDockingControlBar::m_nTimeOutBeforeAutoHide = 700;

CKivPAutoHideToolBar* CKivPDockingControlBar::SetAutoHideMode(BOOL, DWORD, CKivPAutoHideToolBar*, BOOL) {
    return nullptr;
}
void CKivPDockingControlBar::ToggleAutoHide() {}
void CKivPDockingControlBar::UnSetAutoHideMode(CKivPDockingControlBar*) {}
BOOL CKivPDockingControlBar::CheckAutoHideCondition() { return FALSE; }
BOOL CKivPDockingControlBar::CheckStopSlideCondition(BOOL) { return TRUE; }
void CKivPDockingControlBar::OnSlide(BOOL) {}
void CKivPDockingControlBar::Slide(BOOL, BOOL) {}
CKivPAutoHideDockBar* CKivPDockingControlBar::GetAutoHideDockBar() const { return nullptr; }
void CKivPDockingControlBar::KillAutoHideTimers() {}
// The pane's current alignment doubles as its auto-hide edge, so there is no second value here to
// keep in step with it.
DWORD CKivPDockingControlBar::GetAutoHideAlignment() const { return GetCurrentAlignment(); }
void CKivPDockingControlBar::OnTimer(UINT_PTR nIDEvent) { CKivPControlBar::OnTimer(nIDEvent); }
// A pane in auto-hide mode counts as not visible even while its window is out on the screen. Code
// that needs the window's real state must test WS_VISIBLE, as
// CKivPAutoHideButton::ShowAttachedWindow does.
BOOL CKivPDockingControlBar::IsVisible() const { return m_bAutoHideMode ? FALSE : CKivPControlBar::IsVisible(); }
