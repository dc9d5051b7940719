/*
 * Implements the docking control bar's window creation, border and gripper geometry, and the
 * sizing and moving that its dock row asks for. Sizes start at CalcFixedLayout, which gets them
 * from CalcInsideRect; StoreDefaultSizeRect keeps the result in m_rectSavedDockedRect, and the
 * shrink and stretch methods measure the live window against that rectangle. RecalcSize ties these
 * together: it resizes the window, stores the new size and lets the row rearrange if it changed.
 * The saved and virtual rectangles are in the parent's client coordinates, while GetWindowRect
 * gives screen coordinates, so the methods map between the two.
 */
#include "KivPControlBar.h"

#include "KivPBarGlobals.h"
#include "KivPDockBar.h"
#include "KivPDockBarRow.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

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

CKivPControlBar::CKivPControlBar() { m_pMiniFrameRTC = nullptr; }

// AllocElements gets m_pData from calloc, so it has to be given back with free, not delete.
// Elements that own something get no destructor call.
CKivPControlBar::~CKivPControlBar() { std::free(m_pData); }

// ---- Creation

BOOL CKivPControlBar::Create(LPCTSTR lpszClassName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                             DWORD dwLibraryStyle) {
    return CreateEx(0, lpszClassName, nullptr, dwStyle, rect, pParentWnd, nID, dwLibraryStyle);
}

// Creates the window through the base class and then fills the recent dock rectangles, which need
// the finished window and its parent. On failure it returns FALSE with m_nID already set.
BOOL CKivPControlBar::CreateEx(DWORD dwStyleEx, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                               const RECT& rect, CWnd* pParentWnd, UINT nID, DWORD dwLibraryStyle,
                               CCreateContext* pContext) {
    CString className;
    if (lpszClassName == nullptr) {
        // className has to live until the base call returns, because lpszClassName points into its
        // buffer.
        className = KivPRegisterBarClass("KivControlBar");
        lpszClassName = className;
    }
    m_nID = nID;
    if (!CKivPBaseControlBar::CreateEx(dwStyleEx, lpszClassName, lpszWindowName,
                                       dwStyle | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, rect, pParentWnd, nID,
                                       dwLibraryStyle, pContext))
        return FALSE;
    // rect comes in the parent's client coordinates; without a parent it is taken as screen
    // coordinates already.
    CRect rectScreen = rect;
    if (pParentWnd != nullptr) pParentWnd->ClientToScreen(rectScreen);
    CKivPRecentDockInfo& info = m_recentDockInfo;
    // Only an empty rectangle is filled, so a floating place set before the window was created
    // survives.
    if (info.m_rectRecentFloatingRect.IsRectEmpty()) info.m_rectRecentFloatingRect = rectScreen;
    // Kept for GetFloatRectToUse, which tells by comparison whether the floating place has changed
    // since creation.
    m_rectCreationFloat = info.m_rectRecentFloatingRect;
    if (info.m_rectRecentDocked.IsRectEmpty()) info.m_rectRecentDocked = rectScreen;
    if (!rectScreen.IsRectEmpty()) info.m_rectRecentInMiniFrame = rectScreen;
    SetOwner(pParentWnd);
    StoreDefaultSizeRect();
    if (CanFloat()) m_dragFrameImpl.Init(this);
    return TRUE;
}

// Gives an empty rectangle for a docking bar whose floating place is still the one from creation,
// so the caller can tell that no other place has been recorded. Other bars get the stored
// rectangle as it is.
CRect CKivPControlBar::GetFloatRectToUse() const {
    const CRect& rect = m_recentDockInfo.m_rectRecentFloatingRect;
    return IsDockingBar() && rect == m_rectCreationFloat ? CRect() : rect;
}

// ---- Element array and borders

BOOL CKivPControlBar::AllocElements(int nElements, int cbElement) {
    // Replaces the array with a zeroed one; old elements are not carried over. Zero elements frees
    // the array and succeeds, while a negative count or an element size below 1 is refused with
    // the old array untouched.
    if (nElements < 0 || cbElement <= 0) return FALSE;
    if (nElements == 0) {
        std::free(m_pData);
        m_pData = nullptr;
        m_nCount = 0;
        return TRUE;
    }
    // The product must fit before anything is allocated.
    if (static_cast<size_t>(nElements) > SIZE_MAX / static_cast<size_t>(cbElement)) return FALSE;
    void* pNew = std::calloc(static_cast<size_t>(nElements), static_cast<size_t>(cbElement));
    if (pNew == nullptr) return FALSE;
    // The old array goes only after the new one exists, so a failed allocation leaves m_pData and
    // m_nCount valid and matching.
    std::free(m_pData);
    m_pData = pNew;
    m_nCount = nElements;
    return TRUE;
}

void CKivPControlBar::SetBorders(int cxLeft, int cyTop, int cxRight, int cyBottom) {
    m_cxLeftBorder = cxLeft;
    m_cyTopBorder = cyTop;
    m_cxRightBorder = cxRight;
    m_cyBottomBorder = cyBottom;
}

// The four fields are border widths here, not the edges of an area.
void CKivPControlBar::SetBordersFromRect(LPCRECT lpRect) {
    SetBorders(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

// Tells by class names up the parent chain whether the bar is a tab: either inside a docking
// wrapper whose parent is a tab window, or directly in a tab window that belongs to a tabbed bar
// or tabbed toolbar. FromHandlePermanent finds only windows that already have a permanent object,
// so no temporary one is made.
BOOL CKivPControlBar::IsTabbed() const {
    CWnd* pParent = CWnd::FromHandlePermanent(::GetParent(m_hWnd));
    if (KivPIsKindOfName(pParent, "CKivPDockingCBWrapper"))
        return KivPIsKindOfName(CWnd::FromHandlePermanent(::GetParent(pParent->m_hWnd)), "CKivPBaseTabWnd");
    if (!KivPIsKindOfName(pParent, "CKivPBaseTabWnd")) return FALSE;
    CWnd* pOwner = CWnd::FromHandlePermanent(::GetParent(pParent->m_hWnd));
    return KivPIsKindOfName(pOwner, "CKivPBaseTabbedBar") || KivPIsKindOfName(pOwner, "CKivPTabbedToolbar");
}

int CKivPControlBar::GetGripperWidth() const { return (m_dwBarStyle & CBRS_GRIPPER) ? 8 : 0; }

// Shrinks rect in place by the borders whose style bits are set and by the gripper. A floating or
// tabbed bar has neither, so its rectangle comes back unchanged.
void CKivPControlBar::CalcInsideRect(CRect& rect, BOOL bHorz) const {
    if (!IsDocked() || IsTabbed()) return;
    if (m_dwBarStyle & CBRS_BORDER_LEFT) rect.left += m_cxLeftBorder;
    if (m_dwBarStyle & CBRS_BORDER_TOP) rect.top += m_cyTopBorder;
    if (m_dwBarStyle & CBRS_BORDER_RIGHT) rect.right -= m_cxRightBorder;
    if (m_dwBarStyle & CBRS_BORDER_BOTTOM) rect.bottom -= m_cyBottomBorder;
    // The gripper stands before the client area: at the left of a
    // horizontal bar, at the top of a vertical one.
    if (bHorz) rect.left += GetGripperWidth();
    else rect.top += GetGripperWidth();
}

CSize CKivPControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
    if (bStretch) return CKivPBaseControlBar::CalcFixedLayout(bStretch, bHorz);
    // A plain bar is as large as its borders and gripper.
    CRect rect(0, 0, 0, 0);
    // Insetting an empty rectangle turns it inside out, and the negated size is the space the
    // borders and gripper take. With left and right borders of 2 and a gripper of 8 on a docked
    // horizontal bar, left becomes 10 and right -2: width -12, result 12.
    CalcInsideRect(rect, bHorz);
    return CSize(-rect.Width(), -rect.Height());
}

void CKivPControlBar::DoPaint(CDC* pDC) { CKivPBaseControlBar::DoPaint(pDC); }

// ---- Sizes used by the rows

int CKivPControlBar::IsShrunk() const {
    // The result is a number of pixels, not a flag: a stored length of 200 and a current one of
    // 150 give 50, and a bar at or above its stored length gives 0.
    CRect rect;
    GetWindowRect(rect);
    const int nLen = IsHorizontal() ? rect.Width() : rect.Height();
    const int nStored = IsHorizontal() ? m_rectSavedDockedRect.Width() : m_rectSavedDockedRect.Height();
    return nLen >= nStored ? 0 : nStored - nLen;
}

// How far the bar can still shrink along its row before it reaches m_sizeMin; a bar already below
// the minimum gives 0, not a negative number.
int CKivPControlBar::GetAvailableShrink() const {
    CRect rect;
    GetWindowRect(rect);
    const int n = IsHorizontal() ? rect.Width() - m_sizeMin.cx : rect.Height() - m_sizeMin.cy;
    return n > 0 ? n : 0;
}

// The offset runs along the bar's length. rect is a copy, so the caller's rectangle stays as it
// was even when CalcSizingRect enlarges this one to the minimum size.
HDWP CKivPControlBar::MoveInRow(CRect rect, int nOffset, HDWP hdwp) {
    if (IsHorizontal()) rect.OffsetRect(nOffset, 0);
    else rect.OffsetRect(0, nOffset);
    CSize sizeDiff;
    CalcSizingRect(rect, sizeDiff);
    return MoveBar(rect, TRUE, hdwp);
}

// Enlarges rect to the minimum size by moving its right and bottom edges, so the position holds.
// sizeDiff is the change against the window's present size, negative where the bar gets smaller.
void CKivPControlBar::CalcSizingRect(CRect& rect, CSize& sizeDiff) {
    if (rect.Width() < m_sizeMin.cx) rect.right = rect.left + m_sizeMin.cx;
    if (rect.Height() < m_sizeMin.cy) rect.bottom = rect.top + m_sizeMin.cy;
    CRect rectWindow;
    GetWindowRect(rectWindow);
    sizeDiff = rect.Size() - rectWindow.Size();
}

// Changes the length at the right or bottom edge and returns what was really applied, with its
// sign. Growth only wins back what the bar lost against its stored size, and 65535 asks for all of
// it. With 20 pixels of shrink available, a request of -30 applies -20.
int CKivPControlBar::StretchBar(int nLength, HDWP* pHdwp) {
    int nApplied = 0;
    if (nLength > 0) nApplied = nLength == 65535 ? IsShrunk() : std::min(nLength, IsShrunk());
    else if (nLength < 0) nApplied = -std::min(-nLength, GetAvailableShrink());
    if (nApplied == 0) return 0;
    CRect rect;
    GetWindowRect(rect);
    if (CWnd* pParent = GetParent()) pParent->ScreenToClient(rect);
    if (IsHorizontal()) rect.right += nApplied;
    else rect.bottom += nApplied;
    HDWP hdwp = MoveBar(rect, TRUE, pHdwp != nullptr ? *pHdwp : nullptr);
    // Deferred positioning can hand back a new handle, so the caller's has to be replaced before
    // it is used again.
    if (pHdwp != nullptr) *pHdwp = hdwp;
    return nApplied;
}

void CKivPControlBar::MoveAcrossRow(int nOffset) {
    CRect rect;
    GetWindowRect(rect);
    if (CWnd* pParent = GetParent()) pParent->ScreenToClient(rect);
    const CPoint offset = IsHorizontal() ? CPoint(0, nOffset) : CPoint(nOffset, 0);
    rect.OffsetRect(offset);
    SetWindowPos(nullptr, rect.left, rect.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE, nullptr);
    // Both kept rectangles move with the window; otherwise the next size comparison or virtual
    // placement would still use the old row position.
    m_rectVirtual.OffsetRect(offset);
    m_rectSavedDockedRect.OffsetRect(offset);
}

// Brings the window to its fixed size and, for a docked bar, passes a changed size on to the row
// and the dock bar. An undocked bar stops after the resize and keeps its saved rectangle.
void CKivPControlBar::RecalcSize() {
    const CSize size = CalcFixedLayout(FALSE, IsHorizontal());
    CRect rect;
    GetWindowRect(rect);
    if (rect.Size() != size)
        SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE, nullptr);
    if (m_pParentDockBar == nullptr) return;
    // Copied first because StoreDefaultSizeRect overwrites the member. When the two are equal the
    // row is left alone, which saves a needless rearrangement.
    const CRect rectOld = m_rectSavedDockedRect;
    StoreDefaultSizeRect();
    if (rectOld == m_rectSavedDockedRect) return;
    if (m_pDockBarRow != nullptr) {
        // The row takes the bar's new thickness (a taller bar, or the
        // tallest one grown smaller) and makes room along it.
        const int nThickest = m_pDockBarRow->GetMaxBarThickness(FALSE);
        if (nThickest > 0 && nThickest != m_pDockBarRow->GetRowHeight())
            m_pParentDockBar->ResizeRow(m_pDockBarRow, nThickest, FALSE);
        m_pDockBarRow->ArrangeBars(this);
    }
    AdjustDockingLayout();
}

// ---- Row geometry

void CKivPControlBar::StoreDefaultSizeRect() {
    const CSize size = CalcFixedLayout(FALSE, IsHorizontal());
    StoreSizedRect(size.cx, size.cy);
}

// The position is taken from the window as it stands and only the size from the arguments, so the
// window has to be in its place before this is called.
void CKivPControlBar::StoreSizedRect(int cx, int cy) {
    CRect rect;
    GetWindowRect(rect);
    if (CWnd* pParent = GetParent()) pParent->ScreenToClient(rect);
    m_rectSavedDockedRect.SetRect(rect.left, rect.top, rect.left + cx, rect.top + cy);
}

// m_rectVirtual is held in the parent's client coordinates; the caller gets screen coordinates.
void CKivPControlBar::GetVirtualRect(CRect& rectVirtual) const {
    rectVirtual = m_rectVirtual;
    if (CWnd* pParent = GetParent()) pParent->ClientToScreen(rectVirtual);
}

// Pass bMapToParent as FALSE when rect is already in the parent's client coordinates; a screen
// rectangle stored without mapping would be shifted twice by GetVirtualRect.
void CKivPControlBar::SetVirtualRect(const CRect& rect, BOOL bMapToParent) {
    m_rectVirtual = rect;
    if (bMapToParent)
        if (CWnd* pParent = GetParent()) pParent->ScreenToClient(m_rectVirtual);
}

void CKivPControlBar::UpdateVirtualRect() {
    CRect rect;
    GetWindowRect(rect);
    SetVirtualRect(rect);
}

void CKivPControlBar::UpdateVirtualRect(CPoint ptOffset) {
    CRect rect;
    GetWindowRect(rect);
    rect.OffsetRect(ptOffset);
    SetVirtualRect(rect);
}

// Compares only the leading edges along the dock bar: TRUE when rect starts before this bar, FALSE
// when they start together. bScreen says which coordinates rect is in, and the bar's own rectangle
// is mapped to match. A bar without a dock bar answers TRUE.
BOOL CKivPControlBar::IsLastBarAfter(CRect rect, BOOL bScreen) const {
    if (m_pParentDockBar == nullptr) return TRUE;
    CRect rectBar;
    GetWindowRect(rectBar);
    if (!bScreen) m_pParentDockBar->ScreenToClient(rectBar);
    return m_pParentDockBar->IsHorizontal() ? rect.left < rectBar.left : rect.top < rectBar.top;
}

// One side in common between the other bar's current alignment and the sides enabled here is
// enough.
BOOL CKivPControlBar::CanAcceptAlignmentOf(const CKivPBaseControlBar* pBar) const {
    return pBar != nullptr && (pBar->GetCurrentAlignment() & GetEnabledAlignment()) != 0;
}

// Default hands the message to the window procedure directly, so the base class handler does not
// run.
void CKivPControlBar::OnWindowPosChanging(WINDOWPOS*) { Default(); }
