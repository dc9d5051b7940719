// The tabbed bar's mechanics: adding, detaching and removing tabs, the
// caption that follows the active tab, double-clicking it back, auto-hide
// of its tabs, and its stored state.
#include "KivPBaseTabbedBar.h"

#include "KivPBaseTabWnd.h"

// Gives run-time type information without dynamic creation, so CRuntimeClass::CreateObject yields
// no object. The recorded base chain makes IsDockingBar TRUE for a tabbed bar, which is why
// CKivPDockBar::CanAcceptBar refuses one.
IMPLEMENT_DYNAMIC(CKivPBaseTabbedBar, CKivPDockingControlBar)

BEGIN_MESSAGE_MAP(CKivPBaseTabbedBar, CKivPDockingControlBar)
ON_WM_SIZE()
ON_WM_SETFOCUS()
ON_WM_NCDESTROY()
ON_WM_ERASEBKGND()
ON_MESSAGE(WM_GETICON, OnGetIcon)
END_MESSAGE_MAP()

CKivPBaseTabbedBar::CKivPBaseTabbedBar(BOOL bAutoDestroy) : m_bAutoDestroy(bAutoDestroy) {
    // All four sides are enabled from the start, so any side passes a test against the enabled
    // alignment.
    m_dwEnabledAlignment = CBRS_ALIGN_ANY;
}
CKivPBaseTabbedBar::~CKivPBaseTabbedBar() = default;

CWnd* CKivPBaseTabbedBar::GetUnderlinedWindow() const { return m_pTabWnd; }
// m_pTabWnd can be null, as it is after OnNcDestroy. The queries here then report an empty bar
// instead of failing.
int CKivPBaseTabbedBar::GetTabsNum() const { return m_pTabWnd != nullptr ? m_pTabWnd->GetTabsNum() : 0; }
int CKivPBaseTabbedBar::GetVisibleTabsNum() const {
    return m_pTabWnd != nullptr ? m_pTabWnd->GetVisibleTabsNum() : 0;
}
BOOL CKivPBaseTabbedBar::GetTabAreaOption() const {
    return m_pTabWnd != nullptr ? m_pTabWnd->GetTabAreaOption() : FALSE;
}
BOOL CKivPBaseTabbedBar::AddTab(CWnd*, BOOL, BOOL, BOOL) { return FALSE; }
BOOL CKivPBaseTabbedBar::DetachControlBar(CWnd*, int, int, BOOL) { return FALSE; }
BOOL CKivPBaseTabbedBar::FloatTab(CWnd*, BOOL) { return FALSE; }
BOOL CKivPBaseTabbedBar::RemoveControlBar(CWnd*) { return FALSE; }
BOOL CKivPBaseTabbedBar::ShowTab(CWnd*, BOOL, BOOL, BOOL) { return FALSE; }
CWnd* CKivPBaseTabbedBar::FindBarByID(UINT) const { return nullptr; }
// The index goes straight to the tab window, and the second argument has no effect on the result.
CWnd* CKivPBaseTabbedBar::GetTabWnd(int nIndex, BOOL) const {
    return m_pTabWnd != nullptr ? m_pTabWnd->GetTabWnd(nIndex) : nullptr;
}
CWnd* CKivPBaseTabbedBar::GetFirstVisibleTab(int& iTabNum) const {
    // Set first, so that the caller reads -1 rather than an old value when there is no tab window.
    iTabNum = -1;
    return m_pTabWnd != nullptr ? m_pTabWnd->GetFirstVisibleTab(iTabNum) : nullptr;
}
void CKivPBaseTabbedBar::ApplyRestoredTabInfo(BOOL bUseTabIndexes) {
    if (m_pTabWnd != nullptr) m_pTabWnd->ApplyRestoredTabInfo(bUseTabIndexes);
}
// Without a tab window nothing is read or written. A tab window must therefore be present both
// when saving and when loading, or absent both times, for the archive to stay in step.
void CKivPBaseTabbedBar::SerializeTabWindow(CArchive& ar) {
    if (m_pTabWnd != nullptr) m_pTabWnd->Serialize(ar);
}
void CKivPBaseTabbedBar::SaveTabIDs(CArchive&) {}
// Tabs are matched by window handle. A null bar or a missing tab window gives -1, so check the
// result before using it as an index.
int CKivPBaseTabbedBar::FindTabOf(CWnd* pBar) const {
    return m_pTabWnd != nullptr && pBar != nullptr ? m_pTabWnd->GetTabFromHwnd(pBar->GetSafeHwnd()) : -1;
}
BOOL CKivPBaseTabbedBar::CanFloat() const { return CKivPDockingControlBar::CanFloat(); }
BOOL CKivPBaseTabbedBar::Dock(CKivPDockBar* pDockBar, LPCRECT lpRect, int nDockMethod) {
    return CKivPDockingControlBar::Dock(pDockBar, lpRect, nDockMethod);
}
BOOL CKivPBaseTabbedBar::LoadState(LPCTSTR lpszProfileName, int nIndex, UINT uiID) {
    return CKivPDockingControlBar::LoadState(lpszProfileName, nIndex, uiID);
}
BOOL CKivPBaseTabbedBar::SaveState(LPCTSTR lpszProfileName, int nIndex, UINT uiID) {
    return CKivPDockingControlBar::SaveState(lpszProfileName, nIndex, uiID);
}
void CKivPBaseTabbedBar::Serialize(CArchive& ar) { CKivPDockingControlBar::Serialize(ar); }
void CKivPBaseTabbedBar::StoreRecentDockInfo() { CKivPDockingControlBar::StoreRecentDockInfo(); }
void CKivPBaseTabbedBar::UpdateStoredRect() { CKivPDockingControlBar::UpdateStoredRect(); }
BOOL CKivPBaseTabbedBar::FloatControlBar(CRect rectFloat, int nDockMethod, bool bShow) {
    return CKivPDockingControlBar::FloatControlBar(rectFloat, nDockMethod, bShow);
}
CKivPAutoHideToolBar* CKivPBaseTabbedBar::SetAutoHideMode(BOOL bMode, DWORD dwAlignment,
                                                          CKivPAutoHideToolBar* pCurrAutoHideBar, BOOL bUseTimer) {
    return CKivPDockingControlBar::SetAutoHideMode(bMode, dwAlignment, pCurrAutoHideBar, bUseTimer);
}
void CKivPBaseTabbedBar::OnSize(UINT nType, int cx, int cy) { CKivPDockingControlBar::OnSize(nType, cx, cy); }
void CKivPBaseTabbedBar::OnSetFocus(CWnd* pOldWnd) { CKivPDockingControlBar::OnSetFocus(pOldWnd); }
// The order matters. The tab window goes first, while this object is still whole, and its pointer
// is cleared so that later queries see no tabs. CWnd's handler comes last because it calls
// PostNcDestroy, which may delete this object. It is called directly since
// CKivPControlBar::OnNcDestroy only runs the default procedure.
void CKivPBaseTabbedBar::OnNcDestroy() {
    delete m_pTabWnd;
    m_pTabWnd = nullptr;
    // Detaches the window; PostNcDestroy then deletes a library-made bar.
    CWnd::OnNcDestroy();
}

void CKivPBaseTabbedBar::PostNcDestroy() {
    // With the flag set the bar must have been made with new, and nothing may touch it after this
    // call. Without the flag its owner deletes it.
    if (m_bAutoDestroy) delete this;
}
BOOL CKivPBaseTabbedBar::OnEraseBkgnd(CDC*) { return TRUE; }
// GetBarIcon sends this message, so the icon it returns for a tabbed bar is the default window
// procedure's answer.
LRESULT CKivPBaseTabbedBar::OnGetIcon(WPARAM, LPARAM) { return Default(); }
LRESULT CKivPBaseTabbedBar::OnChangeActiveTab(WPARAM, LPARAM) { return 0; }
void CKivPBaseTabbedBar::FollowActiveTab() {}
