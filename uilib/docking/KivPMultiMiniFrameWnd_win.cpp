// The floating frame of several docking panes: the panes it holds, its
// caption, layout and saved state.
#include "KivPMultiMiniFrameWnd.h"

#include "KivPDockingControlBar.h"

namespace {

// The same registered message as the single frame's (registered by name,
// so the value is the same whatever the order of start-up).
const UINT g_nCheckEmptyMessage = ::RegisterWindowMessageA("KIVPMSG_CHECKEMPTYMINIFRAME");

}  // namespace

// The archive stores the class name and schema number, so renaming the class cuts it off from
// saved data. VERSIONABLE_SCHEMA lets Serialize see an older number instead of MFC rejecting the
// object outright.
IMPLEMENT_SERIAL(CKivPMultiMiniFrameWnd, CKivPMiniFrameWnd, VERSIONABLE_SCHEMA | 2)

BEGIN_MESSAGE_MAP(CKivPMultiMiniFrameWnd, CKivPMiniFrameWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_SIZING()
ON_WM_GETMINMAXINFO()
ON_WM_LBUTTONDBLCLK()
ON_WM_SETFOCUS()
ON_REGISTERED_MESSAGE(g_nCheckEmptyMessage, OnCheckEmptyMiniFrame)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

CKivPMultiMiniFrameWnd::CKivPMultiMiniFrameWnd() : m_site(this) {}

CKivPMultiMiniFrameWnd::~CKivPMultiMiniFrameWnd() = default;

// Gives null both when the manager has no bars and when its first bar is not a docking pane; it
// does not go on to look for a later pane.
CKivPDockingControlBar* CKivPMultiMiniFrameWnd::FirstBar() const {
    return dynamic_cast<CKivPDockingControlBar*>(m_barContainerManager.GetFirstControlBar());
}

// Keeps the window handle of the first pane, not a pointer, and clears it when there is none. The
// handle does not follow the manager by itself, so it has to be set again when the first pane
// changes.
void CKivPMultiMiniFrameWnd::SetEmbeddedFromManager() {
    CKivPDockingControlBar* pBar = FirstBar();
    m_hEmbeddedBar = pBar != nullptr ? pBar->m_hWnd : nullptr;
}

void CKivPMultiMiniFrameWnd::AfterGroupChange() {}

// Answers for the panes, not for the frame's own window: one visible pane is enough, and a frame
// whose panes are all hidden gives FALSE.
BOOL CKivPMultiMiniFrameWnd::IsBarVisible() const { return m_barContainerManager.GetVisibleBarCount() > 0; }

// Counts the manager's whole list, while IsBarVisible goes by the visible count, so a non-zero
// result here does not mean that something is showing.
int CKivPMultiMiniFrameWnd::GetControlBarCount() const {
    return static_cast<int>(m_barContainerManager.GetBars().size());
}

// The cast goes through the docking pane class although the return type is the base bar. A first
// visible bar of another class therefore gives null, as does having no visible bar.
CKivPBaseControlBar* CKivPMultiMiniFrameWnd::GetFirstVisibleBar() const {
    return dynamic_cast<CKivPDockingControlBar*>(m_barContainerManager.GetFirstVisibleBar());
}

BOOL CKivPMultiMiniFrameWnd::AllBarsPassDockingTest() const { return m_barContainerManager.AllBarsPassDockingTest(); }

void CKivPMultiMiniFrameWnd::AddControlBar(CKivPBaseControlBar* pBar) { CKivPMiniFrameWnd::AddControlBar(pBar); }

void CKivPMultiMiniFrameWnd::RemoveControlBar(CKivPBaseControlBar* pBar, BOOL bDestroy, BOOL bHideWhenEmpty) {
    CKivPMiniFrameWnd::RemoveControlBar(pBar, bDestroy, bHideWhenEmpty);
}

void CKivPMultiMiniFrameWnd::ReplaceControlBar(CKivPBaseControlBar* pOld, CKivPBaseControlBar* pNew) {
    CKivPMiniFrameWnd::ReplaceControlBar(pOld, pNew);
}

CKivPBaseControlBar* CKivPMultiMiniFrameWnd::GetControlBar() const { return CKivPMiniFrameWnd::GetControlBar(); }

CKivPBaseControlBar* CKivPMultiMiniFrameWnd::BarFromPoint(CPoint ptScreen, BOOL bVisibleOnly) const {
    return CKivPMiniFrameWnd::BarFromPoint(ptScreen, bVisibleOnly);
}

void CKivPMultiMiniFrameWnd::ValidateBar() { CKivPMiniFrameWnd::ValidateBar(); }

CString CKivPMultiMiniFrameWnd::GetCaptionText() const { return CKivPMiniFrameWnd::GetCaptionText(); }

void CKivPMultiMiniFrameWnd::OnBarFloated(int nDockMethod) { CKivPMiniFrameWnd::OnBarFloated(nDockMethod); }

void CKivPMultiMiniFrameWnd::RecalcLayout() { CKivPMiniFrameWnd::RecalcLayout(); }

void CKivPMultiMiniFrameWnd::AdjustBarWindowToContainer() { CKivPMiniFrameWnd::AdjustBarWindowToContainer(); }

void CKivPMultiMiniFrameWnd::UpdateBarGrippers() {}

void CKivPMultiMiniFrameWnd::OnShowControlBar(CKivPBaseControlBar*, BOOL) {}

// Both outputs are cleared before the FALSE, so a caller that reads them anyway finds an empty
// rectangle and no edge rather than leftovers from an earlier target.
BOOL CKivPMultiMiniFrameWnd::CalcDockTarget(CKivPBaseControlBar*, CPoint, CRect& rectTarget, DWORD& dwAlignment) {
    rectTarget.SetRectEmpty();
    dwAlignment = 0;
    return FALSE;
}

BOOL CKivPMultiMiniFrameWnd::CanAcceptBar(const CKivPBaseControlBar*) const { return FALSE; }

BOOL CKivPMultiMiniFrameWnd::DockBar(CKivPDockingControlBar*) { return TRUE; }

BOOL CKivPMultiMiniFrameWnd::DockFrameInto(CKivPMultiMiniFrameWnd*, int) { return TRUE; }

BOOL CKivPMultiMiniFrameWnd::DockFrame(int nDockMode, CKivPBaseControlBar* pTarget) {
    return CKivPMiniFrameWnd::DockFrame(nDockMode, pTarget);
}

void CKivPMultiMiniFrameWnd::DockBarToRecentPlace(CKivPDockingControlBar*) {}

void CKivPMultiMiniFrameWnd::StoreRecentContainer(CKivPDockingControlBar*, BOOL) {}

BOOL CKivPMultiMiniFrameWnd::DockBarBack() { return CKivPMiniFrameWnd::DockBarBack(); }

void CKivPMultiMiniFrameWnd::CloseMiniFrame() { CKivPMiniFrameWnd::CloseMiniFrame(); }

void CKivPMultiMiniFrameWnd::StartRollUpIfAllowed() { CKivPMiniFrameWnd::StartRollUpIfAllowed(); }

void CKivPMultiMiniFrameWnd::StopRollUpIfNotAllowed() { CKivPMiniFrameWnd::StopRollUpIfNotAllowed(); }

BOOL CKivPMultiMiniFrameWnd::SaveState(LPCTSTR lpszProfileName, UINT uiID) {
    return CKivPMiniFrameWnd::SaveState(lpszProfileName, uiID);
}

BOOL CKivPMultiMiniFrameWnd::LoadState(LPCTSTR lpszProfileName, UINT uiID) {
    return CKivPMiniFrameWnd::LoadState(lpszProfileName, uiID);
}

BOOL CKivPMultiMiniFrameWnd::RestoreBarFromState(CKivPDockManager* pDockManager) {
    return CKivPMiniFrameWnd::RestoreBarFromState(pDockManager);
}

void CKivPMultiMiniFrameWnd::Serialize(CArchive& ar) { CKivPMiniFrameWnd::Serialize(ar); }

// The base class must succeed first. Returning -1 makes Windows give up creating the window, and
// in that case the container manager is left uncreated.
int CKivPMultiMiniFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CKivPMiniFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
    // The manager gets the address of m_site, a member tied to this frame in the constructor, so
    // it must not be used beyond the frame's lifetime. The two null arguments mean it starts
    // without anything else handed over.
    m_barContainerManager.Create(&m_site, nullptr, nullptr);
    return 0;
}

void CKivPMultiMiniFrameWnd::OnSize(UINT nType, int cx, int cy) { CKivPMiniFrameWnd::OnSize(nType, cx, cy); }

// Goes straight to CWnd, unlike the neighbouring handlers, so sizing code in CKivPMiniFrameWnd is
// bypassed. The rectangle Windows proposes is not changed here.
void CKivPMultiMiniFrameWnd::OnSizing(UINT fwSide, LPRECT pRect) { CWnd::OnSizing(fwSide, pRect); }

void CKivPMultiMiniFrameWnd::OnGetMinMaxInfo(MINMAXINFO* lpMMI) { CKivPMiniFrameWnd::OnGetMinMaxInfo(lpMMI); }

void CKivPMultiMiniFrameWnd::OnLButtonDblClk(UINT nFlags, CPoint point) {
    CKivPMiniFrameWnd::OnLButtonDblClk(nFlags, point);
}

void CKivPMultiMiniFrameWnd::OnSetFocus(CWnd* pOldWnd) { CKivPMiniFrameWnd::OnSetFocus(pOldWnd); }

// Reached through the registered message in the map above. The base class's result goes back to
// the sender unchanged, so a sender using SendMessage gets the base's answer.
LRESULT CKivPMultiMiniFrameWnd::OnCheckEmptyMiniFrame(WPARAM wParam, LPARAM lParam) {
    return CKivPMiniFrameWnd::OnCheckEmptyMiniFrame(wParam, lParam);
}

// Handling the message here ends its search through the message maps, so a handler for it in a
// base class does not run for this frame.
LRESULT CKivPMultiMiniFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM) { return 0; }
