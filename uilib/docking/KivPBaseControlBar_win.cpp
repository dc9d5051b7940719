/*
 * Wraps a plain MFC window as a bar that docking code can create, show, move and query. CreateEx
 * records the library style that CanFloat later reads, while IsVisible and GetDockMode also
 * consult the state shared through KivPBarGlobals. Moves take effect at once, even when the caller
 * is batching them. With no override the answers are docked, not tabbed and in no mini frame.
 */
#include "KivPBaseControlBar.h"

#include "KivPBarGlobals.h"
#include "KivPDockBar.h"
#include "KivPDockBarRow.h"
#include "KivPDockUtils.h"

IMPLEMENT_DYNAMIC(CKivPBaseControlBar, CWnd)

BEGIN_MESSAGE_MAP(CKivPBaseControlBar, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
END_MESSAGE_MAP()

const char CKivPBaseControlBar::m_szRegEntry[] = "KivPBaseControlBars";

CKivPBaseControlBar::CKivPBaseControlBar() { m_rectBar.SetRectEmpty(); }
CKivPBaseControlBar::~CKivPBaseControlBar() = default;

BOOL CKivPBaseControlBar::IsDocked() const { return TRUE; }
BOOL CKivPBaseControlBar::IsTabbed() const { return FALSE; }
// During a restore the remembered flag answers instead of the window. Otherwise only the bar's own
// WS_VISIBLE bit counts, so a bar inside a hidden parent is still visible here.
BOOL CKivPBaseControlBar::IsVisible() const {
    if (KivPBarGlobals::bRestoringDockState) return m_bRecentVisibleState;
    return (GetStyle() & WS_VISIBLE) != 0;
}
// Matches the class name along the whole base chain, so bars derived from the pane class count
// too, and this file needs no header of that class.
BOOL CKivPBaseControlBar::IsDockingBar() const { return KivPIsKindOfName(this, "CKivPDockingControlBar"); }
CFrameWnd* CKivPBaseControlBar::GetDockSiteFrame() const { return m_pDockSite; }
// A mode of 0 means none was set for this bar, so the shared default applies.
int CKivPBaseControlBar::GetDockMode() const { return m_nDockMode != 0 ? m_nDockMode : KivPBarGlobals::nDefaultDockMode; }
HICON CKivPBaseControlBar::GetBarIcon(BOOL bBig) {
    return reinterpret_cast<HICON>(SendMessage(WM_GETICON, bBig ? 1 : 0, 0));
}
BOOL CKivPBaseControlBar::CanFloat() const { return (m_dwLibraryStyle & KIVP_CBRS_FLOAT) != 0; }
BOOL CKivPBaseControlBar::ShowControlBar(BOOL bShow, BOOL, BOOL) {
    ShowWindow(bShow ? SW_SHOWNOACTIVATE : SW_HIDE);
    return TRUE;
}
CWnd* CKivPBaseControlBar::GetParentMiniFrame(BOOL) const { return nullptr; }
BOOL CKivPBaseControlBar::LoadState(LPCTSTR, int, UINT) { return FALSE; }
BOOL CKivPBaseControlBar::SaveState(LPCTSTR, int, UINT) { return FALSE; }
// The window moves immediately and nothing joins the deferred batch. The handle goes back
// unchanged so that a caller can keep chaining it.
HDWP CKivPBaseControlBar::MoveBar(CRect rectNew, BOOL bRepaint, HDWP hdwp) {
    MoveWindow(rectNew, bRepaint);
    return hdwp;
}
HDWP CKivPBaseControlBar::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags,
                                       HDWP hdwp) {
    CWnd::SetWindowPos(pWndInsertAfter, x, y, cx, cy, nFlags);
    return hdwp;
}
BOOL CKivPBaseControlBar::CreateEx(DWORD dwStyleEx, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                                   const RECT& rect, CWnd* pParentWnd, UINT nID, DWORD dwLibraryStyle,
                                   CCreateContext*) {
    // Stored before the window exists because creation already sends messages, and their handlers
    // may ask for these flags.
    m_dwLibraryStyle = dwLibraryStyle;
    return CWnd::CreateEx(dwStyleEx, lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID);
}
CSize CKivPBaseControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
    // 32767 stands for as long as possible: stretched and horizontal gives (32767, 0), stretched
    // and vertical gives (0, 32767).
    if (!bStretch) return CSize(0, 0);
    return bHorz ? CSize(32767, 0) : CSize(0, 32767);
}
void CKivPBaseControlBar::DoPaint(CDC*) {}
void CKivPBaseControlBar::AdjustDockingLayout() {}
CWnd* CKivPBaseControlBar::GetCommandTarget() const { return GetOwner(); }
BOOL CKivPBaseControlBar::IsInDialog() const { return m_bIsDlgControl; }
void CKivPBaseControlBar::DockToFrame(BOOL) {}
BOOL CKivPBaseControlBar::PreTranslateMessage(MSG* pMsg) { return CWnd::PreTranslateMessage(pMsg); }
LRESULT CKivPBaseControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return CWnd::WindowProc(message, wParam, lParam);
}
void CKivPBaseControlBar::Serialize(CArchive&) {}
void CKivPBaseControlBar::OnPaint() { Default(); }
BOOL CKivPBaseControlBar::OnEraseBkgnd(CDC*) { return TRUE; }
void CKivPBaseControlBar::OnSize(UINT nType, int cx, int cy) { CWnd::OnSize(nType, cx, cy); }
LRESULT CKivPBaseControlBar::OnIdleUpdateCmdUI(WPARAM, LPARAM) { return 0; }
LRESULT CKivPBaseControlBar::OnHelpHitTest(WPARAM, LPARAM) { return 0; }
