/*
 * Adds borders, a control id and a virtual rectangle to the base bar. Both creation paths end in
 * the base class's CreateEx, and size calculation, painting and serialization go there too. Mouse,
 * capture and destruction messages are handed to the default window procedure. Requests to dock,
 * float or restore a place answer FALSE, and the calls that return a deferred-position handle or a
 * bar still give the caller something to go on with.
 */
#include "KivPControlBar.h"

#include "KivPBarGlobals.h"
#include "KivPDockBar.h"
#include "KivPDockBarRow.h"

#include <cstdlib>
#include <cstring>

// Dynamic creation builds the object with the constructor that takes no arguments, so that
// constructor has to stay.
IMPLEMENT_DYNCREATE(CKivPControlBar, CKivPBaseControlBar)

BEGIN_MESSAGE_MAP(CKivPControlBar, CKivPBaseControlBar)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDBLCLK()
ON_WM_NCDESTROY()
ON_WM_CONTEXTMENU()
ON_WM_CANCELMODE()
ON_WM_CHAR()
ON_WM_DESTROY()
ON_WM_CAPTURECHANGED()
ON_WM_WINDOWPOSCHANGING()
END_MESSAGE_MAP()

const char CKivPControlBar::m_szCtrlBarRegEntry[] = "KivControlBars";

CKivPControlBar::CKivPControlBar() {}
// The block is released with free, so it must come from malloc or its relatives, never from new. A
// null pointer is fine.
CKivPControlBar::~CKivPControlBar() { std::free(m_pData); }

BOOL CKivPControlBar::Create(LPCTSTR lpszClassName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                             DWORD dwLibraryStyle) {
    return CreateEx(0, lpszClassName, nullptr, dwStyle, rect, pParentWnd, nID, dwLibraryStyle);
}
BOOL CKivPControlBar::CreateEx(DWORD dwStyleEx, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                               const RECT& rect, CWnd* pParentWnd, UINT nID, DWORD dwLibraryStyle,
                               CCreateContext* pContext) {
    // Kept before the window is created, so that handlers running during creation already see the
    // id. The same number becomes the child window's id.
    m_nID = nID;
    return CKivPBaseControlBar::CreateEx(dwStyleEx, lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID,
                                         dwLibraryStyle, pContext);
}
BOOL CKivPControlBar::AllocElements(int, int) { return FALSE; }
void CKivPControlBar::SetBorders(int cxLeft, int cyTop, int cxRight, int cyBottom) {
    m_cxLeftBorder = cxLeft;
    m_cyTopBorder = cyTop;
    m_cxRightBorder = cxRight;
    m_cyBottomBorder = cyBottom;
}
// The rectangle carries four border widths, not an area: {1, 2, 3, 4} means 1 at the left, 2 at
// the top, 3 at the right and 4 at the bottom.
void CKivPControlBar::SetBordersFromRect(LPCRECT lpRect) {
    SetBorders(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}
void CKivPControlBar::CalcInsideRect(CRect&, BOOL) const {}
int CKivPControlBar::GetGripperWidth() const { return 0; }
CSize CKivPControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
    return CKivPBaseControlBar::CalcFixedLayout(bStretch, bHorz);
}
void CKivPControlBar::DoPaint(CDC* pDC) { CKivPBaseControlBar::DoPaint(pDC); }
int CKivPControlBar::IsShrunk() const { return 0; }
int CKivPControlBar::GetAvailableShrink() const { return 0; }
void CKivPControlBar::OnDockedIntoBar(CKivPDockBar*, int) {}
BOOL CKivPControlBar::DockToRecentPos() { return FALSE; }
// The handle is passed through untouched, so a batch begun by the caller stays valid.
HDWP CKivPControlBar::MoveInRow(CRect, int, HDWP hdwp) { return hdwp; }
int CKivPControlBar::StretchBar(int, HDWP*) { return 0; }
// The caller gets this same bar back with bDocked cleared, so it needs no null check and must not
// treat the bar as docked.
CKivPBaseControlBar* CKivPControlBar::MoveByMouse(BOOL& bDocked) {
    bDocked = FALSE;
    return this;
}
BOOL CKivPControlBar::IsLeavingDockBar(int, CKivPDockBar** ppDockBar) {
    // The out pointer is optional. When given, it is cleared so that no old dock bar is taken for
    // the answer.
    if (ppDockBar != nullptr) *ppDockBar = nullptr;
    return FALSE;
}
BOOL CKivPControlBar::DockToRestoredPlace() { return FALSE; }
void CKivPControlBar::OnBeforeDockRequest() {}
void CKivPControlBar::RecalcSize() {}
void CKivPControlBar::ChangeParent(CWnd*, int) {}
BOOL CKivPControlBar::Dock(CKivPDockBar*, LPCRECT, int) { return FALSE; }
void CKivPControlBar::EnterDragMode(BOOL) {}
void CKivPControlBar::StoreRecentDockInfo() {}
void CKivPControlBar::MoveAcrossRow(int) {}
BOOL CKivPControlBar::DockToBar(CKivPDockBar*, LPCRECT, int) { return FALSE; }
BOOL CKivPControlBar::FloatControlBar(CRect, int, bool) { return FALSE; }
void CKivPControlBar::OnBeforeChangeParent(CWnd*, BOOL) {}
void CKivPControlBar::OnAfterChangeParent(CWnd*) {}
void CKivPControlBar::UndockControlBar(BOOL) {}
BOOL CKivPControlBar::CanAcceptAlignmentOf(const CKivPBaseControlBar* pBar) const {
    // One shared bit is enough. A bar at the top (CBRS_ALIGN_TOP, 0x2000) against CBRS_ALIGN_ANY
    // (0xF000) leaves 0x2000 and is accepted, while a bar with no alignment bits is refused.
    return pBar != nullptr && (pBar->GetCurrentAlignment() & GetEnabledAlignment()) != 0;
}
BOOL CKivPControlBar::LoadState(LPCTSTR, int, UINT) { return FALSE; }
BOOL CKivPControlBar::SaveState(LPCTSTR, int, UINT) { return FALSE; }
void CKivPControlBar::Serialize(CArchive& ar) { CKivPBaseControlBar::Serialize(ar); }
void CKivPControlBar::StoreDefaultSizeRect() {}
void CKivPControlBar::StoreSizedRect(int, int) {}
void CKivPControlBar::GetVirtualRect(CRect& rectVirtual) const { rectVirtual = m_rectVirtual; }
void CKivPControlBar::SetVirtualRect(const CRect& rect, BOOL) { m_rectVirtual = rect; }
void CKivPControlBar::UpdateVirtualRect() {}
void CKivPControlBar::UpdateVirtualRect(CPoint) {}
BOOL CKivPControlBar::IsLastBarAfter(CRect, BOOL) const { return TRUE; }
// Default resends the message being handled with its original parameters, so changing the
// handler's arguments would have no effect on it.
void CKivPControlBar::OnLButtonDown(UINT, CPoint) { Default(); }
void CKivPControlBar::OnLButtonUp(UINT, CPoint) { Default(); }
void CKivPControlBar::OnMouseMove(UINT, CPoint) { Default(); }
void CKivPControlBar::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CKivPControlBar::OnNcDestroy() { Default(); }
// The message stops here. The default procedure would pass it on to the parent window, which could
// then open its own menu.
void CKivPControlBar::OnContextMenu(CWnd*, CPoint) {}
void CKivPControlBar::OnCancelMode() { Default(); }
void CKivPControlBar::OnChar(UINT, UINT, UINT) { Default(); }
void CKivPControlBar::OnDestroy() { Default(); }
void CKivPControlBar::OnCaptureChanged(CWnd*) { Default(); }
void CKivPControlBar::OnWindowPosChanging(WINDOWPOS*) { Default(); }
