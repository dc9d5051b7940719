/*
 * Draws, drags and places a splitter bar that, as a default slider, also carries a tree of docked
 * bars. Creation makes the window and, for a default slider, the manager to which group calls are
 * forwarded; changes to the group end in a visibility check, or in removal of the slider once the
 * group is empty. A drag shares the capture flag, the outline and its limits, in screen
 * coordinates, from button down to StopTracking, and a release resizes the neighbours through
 * Move. The window's end deletes the manager or detaches from it.
 */
#include "KivPSlider.h"

#include "KivPBarPaintLock.h"

#include <cstdio>

#include "KivPBarContainerManager.h"
#include "KivPBarGlobals.h"
#include "KivPDockUtils.h"
#include "KivPMemDC.h"
#include "KivPSystemData.h"
#include "KivPVisualManager.h"
#include "KivPWndContainerSite.h"

IMPLEMENT_DYNCREATE(CKivPSlider, CKivPBaseControlBar)

BEGIN_MESSAGE_MAP(CKivPSlider, CKivPBaseControlBar)
ON_WM_CREATE()
ON_WM_SETCURSOR()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_CANCELMODE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_DESTROY()
ON_WM_NCDESTROY()
END_MESSAGE_MAP()

namespace {

// The library's cursors for dragging sliders, else the system's sizing ones.
constexpr UINT kCursorVertSlider = 30980;  // left-right
constexpr UINT kCursorHorzSlider = 30981;  // up-down

HCURSOR LoadSliderCursor(UINT nID, LPCSTR lpszSystem) {
    HCURSOR h = ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nID));
    return h ? h : ::LoadCursorA(nullptr, lpszSystem);
}

// The name carries the instance, style, cursor and brush in hex, so equal settings find the class
// already registered. At its longest it has 10 characters of prefix, four values of 8 digits and 3
// colons, 45 in all, within the 64. The pointer returned is to the static buffer, which the next
// call rewrites.
LPCSTR SliderClassName() {
    static char szName[64];
    HINSTANCE hInst = AfxGetInstanceHandle();
    HCURSOR hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    HBRUSH hBrush = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    std::snprintf(szName, sizeof szName, "KivSlider:%x:%x:%x:%x", static_cast<UINT>(reinterpret_cast<UINT_PTR>(hInst)),
                  static_cast<UINT>(CS_DBLCLKS), static_cast<UINT>(reinterpret_cast<UINT_PTR>(hCursor)),
                  static_cast<UINT>(reinterpret_cast<UINT_PTR>(hBrush)));
    WNDCLASSA wc{};
    if (!::GetClassInfoA(hInst, szName, &wc)) {
        wc = WNDCLASSA{};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = hInst;
        wc.hCursor = hCursor;
        wc.hbrBackground = hBrush;
        wc.lpszClassName = szName;
        if (!AfxRegisterClass(&wc)) AfxThrowResourceException();
    }
    return szName;
}

}  // namespace

CKivPSlider::CKivPSlider() : CKivPSlider(FALSE, nullptr) {}

// Only stores its arguments. The manager is made in CreateEx; until then a default slider has no
// group, and calls that change the group do nothing or return FALSE.
CKivPSlider::CKivPSlider(BOOL bDefaultSlider, CWnd* pDockSite)
    : m_bDefaultSlider(bDefaultSlider), m_pDockSiteWnd(pDockSite) {
    m_rectDragBounds.SetRectEmpty();
    m_rectTrackLimits.SetRectEmpty();
}

CKivPSlider::~CKivPSlider() {
    // Only when the window never existed: otherwise WM_NCDESTROY has done it.
    if (m_bDefaultSlider) delete m_pContainerManager;
}

// ---- Creation

BOOL CKivPSlider::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, CCreateContext* pContext) {
    return CreateEx(0, dwStyle, rect, pParentWnd, nID, pContext);
}

BOOL CKivPSlider::CreateEx(DWORD dwStyleEx, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                           CCreateContext* pContext) {
    LPCSTR lpszClass = SliderClassName();
    m_nID = nID;
    m_dwSliderStyle = dwStyle;
    // Thickness is measured across the bar, so m_dwSliderStyle must be set before IsHorizontal is
    // asked. A horizontal slider created at (0, 100, 300, 104) gets 104 - 100 = 4.
    m_nSize = IsHorizontal() ? rect.bottom - rect.top : rect.right - rect.left;
    if (m_pDockSiteWnd == nullptr) m_pDockSiteWnd = pParentWnd;
    // The manager is made once and before the window, so messages sent during creation already
    // find it. It is handed a bare pointer to m_pSite, which must outlive it: the destructor
    // deletes the manager in its body, before the members go.
    if (m_bDefaultSlider && m_pContainerManager == nullptr) {
        m_pSite = std::make_unique<CKivPWndContainerSite>(m_pDockSiteWnd);
        m_pContainerManager = new CKivPBarContainerManager;
        m_pContainerManager->Create(m_pSite.get(), this);
    }
    CFrameWnd* pFrame = DYNAMIC_DOWNCAST(CFrameWnd, pParentWnd);
    CKivPBaseControlBar::m_pDockSite = pFrame ? pFrame : (pParentWnd ? pParentWnd->GetParentFrame() : nullptr);
    return CKivPBaseControlBar::CreateEx(dwStyleEx, lpszClass, nullptr,
                                         dwStyle | WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, rect, pParentWnd,
                                         nID, 0, pContext);
}

int CKivPSlider::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CKivPBaseControlBar::OnCreate(lpCreateStruct) == -1) return -1;
    CKivPSystemData& data = KivGlobalData();
    if (data.splitVertCursor == nullptr) data.splitVertCursor = LoadSliderCursor(kCursorVertSlider, IDC_SIZEWE);
    if (data.splitHorzCursor == nullptr) data.splitHorzCursor = LoadSliderCursor(kCursorHorzSlider, IDC_SIZENS);
    return 0;
}

// ---- Queries

BOOL CKivPSlider::HasVisibleContents() const {
    return m_pContainerManager ? m_pContainerManager->IsRootContainerVisible() : TRUE;
}

CSize CKivPSlider::CalcFixedLayout(BOOL, BOOL) {
    CRect rc;
    GetWindowRect(&rc);
    CSize size(rc.Width(), rc.Height());
    if (m_pContainerManager) {
        KivPSz minSize;
        m_pContainerManager->GetMinSize(minSize);
        size.cx += minSize.cx;
        size.cy += minSize.cy;
    }
    return size;
}

int CKivPSlider::GetVisibleBarCount() const {
    return m_pContainerManager ? m_pContainerManager->GetVisibleBarCount() : 0;
}

// Reads the window's own WS_VISIBLE bit, unlike IsWindowVisible, which also looks at the parents:
// a shown slider in a hidden frame counts as visible and is saved so.
bool CKivPSlider::IsSliderVisible() const { return GetSafeHwnd() && (GetStyle() & WS_VISIBLE) != 0; }

void CKivPSlider::ShowSlider(bool bShow) {
    if (GetSafeHwnd()) ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

KivPRc CKivPSlider::GetSliderWindowRect() const {
    CRect rc;
    if (GetSafeHwnd()) GetWindowRect(&rc);
    return KivPFromRect(rc);
}

// The caller must go on with the returned handle, because DeferWindowPos may hand back a new one,
// or null when it fails. A null handle passed in means an immediate move. The rectangle is in the
// parent's client coordinates.
KivPDefer CKivPSlider::MoveSlider(const KivPRc& rc, KivPDefer hdwp) {
    if (!GetSafeHwnd()) return hdwp;
    if (hdwp)
        return ::DeferWindowPos(static_cast<HDWP>(hdwp), m_hWnd, nullptr, rc.left, rc.top, rc.Width(), rc.Height(),
                                SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(nullptr, rc.left, rc.top, rc.Width(), rc.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    return nullptr;
}

// Move uses only the component across the bar, so the same offset goes into both and the
// orientation needs no test here.
void CKivPSlider::MoveSliderBy(int nOffset) { Move(CPoint(nOffset, nOffset), FALSE); }

void CKivPSlider::SetSliderManager(CKivPBarContainerManager* pManager) {
    // A default slider's manager is its own.
    if (!m_bDefaultSlider) m_pContainerManager = pManager;
}

// Without a window no WM_NCDESTROY will come to delete the object, so its deletion has to be asked
// for here.
void CKivPSlider::DestroySlider() {
    if (GetSafeHwnd())
        DestroyWindow();  // the object goes with its window
    else
        AfxDeleteWhenUnwound(this);
}

// The rectangle is saved in the parent's client coordinates because loading passes it back as a
// child window's rectangle. Visibility is read from the window, as m_dwSliderStyle keeps the bit
// from creation and ShowSlider does not update it.
KivPSliderRecord CKivPSlider::GetSliderRecord() const {
    KivPSliderRecord rec;
    rec.dwAlignment = GetCurrentAlignment();
    rec.bBaseVisible = IsVisible();
    rec.nID = static_cast<int>(m_nID);
    rec.nStep = m_nStep;
    CRect rc;
    if (GetSafeHwnd()) {
        GetWindowRect(&rc);
        if (CWnd* pParent = GetParent()) pParent->ScreenToClient(&rc);
    }
    rec.rect = KivPFromRect(rc);
    rec.bVisible = IsSliderVisible();
    rec.dwSliderStyle = rec.bVisible ? (m_dwSliderStyle | WS_VISIBLE) : (m_dwSliderStyle & ~WS_VISIBLE);
    rec.nSize = m_nSize;
    rec.bDefaultSlider = m_bDefaultSlider;
    rec.nMinOffset = m_nMinOffset;
    rec.nMaxOffset = m_nMaxOffset;
    if (m_bDefaultSlider) rec.nSqueezedFrom = m_nSqueezedFrom;
    return rec;
}

// ---- Saved layouts

void CKivPSlider::ApplyRecord(const KivPSliderRecord& rec) {
    // These values must be in place before CreateEx: m_bDefaultSlider decides there whether a
    // manager is made, and the style gives the orientation. The record's nSize is not taken, since
    // CreateEx measures the thickness from the rectangle.
    m_dwBarStyle |= rec.dwAlignment & CBRS_ALIGN_ANY;
    m_bRecentVisibleState = rec.bBaseVisible;
    m_nID = static_cast<UINT>(rec.nID);
    m_nStep = rec.nStep;
    m_dwSliderStyle = rec.bVisible ? (rec.dwSliderStyle | WS_VISIBLE) : (rec.dwSliderStyle & ~WS_VISIBLE);
    m_bDefaultSlider = rec.bDefaultSlider != FALSE;
    m_nMinOffset = rec.nMinOffset;
    m_nMaxOffset = rec.nMaxOffset;
    m_nSqueezedFrom = m_bDefaultSlider ? rec.nSqueezedFrom : 0;
}

BOOL CKivPSlider::CreateFromRecord(const KivPSliderRecord& rec, CWnd* pParent) {
    m_pDockSiteWnd = pParent;
    ApplyRecord(rec);
    return CreateEx(0, m_dwSliderStyle, KivPToCRect(rec.rect), pParent, m_nID);
}

void CKivPSlider::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        GetSliderRecord().Write(ar);
        if (m_pContainerManager && m_bDefaultSlider) m_pContainerManager->Serialize(ar);
        return;
    }
    // The slider's values and, for a default slider, its whole group are
    // read and checked before the window is made.
    KivPSliderRecord rec;
    rec.Read(ar);
    KivPManagerRecord group;
    if (rec.bDefaultSlider) {
        group.Read(ar);
        // A temporary site is enough to ask the question. Throwing here, before ApplyRecord,
        // leaves the slider's fields unchanged and no window behind.
        if (!CKivPWndContainerSite(m_pDockSiteWnd).HasDockManager())
            AfxThrowArchiveException(CArchiveException::genericException);
    }
    ApplyRecord(rec);
    if (!CreateEx(0, m_dwSliderStyle, KivPToCRect(rec.rect), m_pDockSiteWnd, m_nID))
        AfxThrowResourceException();
    // A manager is certain to exist only after CreateEx, so the group read earlier is loaded into
    // it last.
    if (rec.bDefaultSlider && m_pContainerManager) m_pContainerManager->LoadRecord(group);
}

// ---- The group

void CKivPSlider::AddControlBar(KivPContainerBar* pBar) {
    if (m_pContainerManager == nullptr) return;
    m_pContainerManager->AddControlBar(pBar);
    CheckVisibility();
}

void CKivPSlider::AddRecentControlBar(KivPContainerBar* pBar, CKivPBarContainer* pRecentContainer) {
    if (m_pContainerManager == nullptr) return;
    m_pContainerManager->AddControlBarToRecentContainer(pBar, pRecentContainer);
    CheckVisibility();
}

BOOL CKivPSlider::InsertControlBar(KivPContainerBar* pBar, KivPContainerBar* pTarget, DWORD dwAlignment, BOOL) {
    if (m_pContainerManager == nullptr) return FALSE;
    BOOL bResult = m_pContainerManager->InsertControlBar(pBar, pTarget, dwAlignment);
    CheckVisibility();
    return bResult;
}

BOOL CKivPSlider::AddControlBarByRecentInfo(KivPContainerBar* pBar, const RecentDockPosition& recent) {
    if (m_pContainerManager == nullptr) return FALSE;
    const BOOL bResult = m_pContainerManager->AddControlBarByRecentInfo(pBar, recent);
    CheckVisibility();
    return bResult;
}

void CKivPSlider::RemoveControlBar(KivPContainerBar* pBar) {
    if (m_pContainerManager == nullptr) return;
    m_pContainerManager->RemoveControlBar(pBar);
    if (KivPDockManagerLink::pfnRemoveBar)
        KivPDockManagerLink::pfnRemoveBar(m_pDockSiteWnd, dynamic_cast<CWnd*>(pBar), false);
    // An emptied group takes its slider with it, unless the removed bar still remembers this
    // slider; then the slider stays with an empty group. The test is right only once the bar is
    // out of the tree, so it follows the manager's removal. RemoveSelf may destroy the window,
    // hence the return without CheckVisibility.
    if (m_pContainerManager->IsEmpty() && !(pBar && pBar->RemembersSlider(this))) {
        RemoveSelf();
        return;
    }
    CheckVisibility();
}

void CKivPSlider::DestroyIfEmpty() {
    if (m_pContainerManager && m_pContainerManager->IsEmpty()) RemoveSelf();
}

void CKivPSlider::RemoveSelf() {
    // Through the dock manager when there is one (it forgets the slider
    // and destroys it), else the window goes at once.
    if (KivPDockManagerLink::pfnRemoveBar)
        KivPDockManagerLink::pfnRemoveBar(m_pDockSiteWnd, this, true);
    else
        DestroyWindow();
}

BOOL CKivPSlider::ReplaceControlBar(KivPContainerBar* pBarOld, KivPContainerBar* pBarNew) {
    if (m_pContainerManager == nullptr) return FALSE;
    BOOL bResult = m_pContainerManager->ReplaceControlBar(pBarOld, pBarNew);
    CheckVisibility();
    return bResult;
}

void CKivPSlider::StretchSlider(int nEdge, BOOL bExpand, int nOffset) {
    if (m_pContainerManager == nullptr) return;
    // The 50 is only the batch's starting capacity, which Windows enlarges as needed. The manager
    // may change the handle through the reference, so the batch is ended with the value that comes
    // back.
    HDWP hdwp = ::BeginDeferWindowPos(50);
    KivPDefer defer = hdwp;
    m_pContainerManager->StretchBarContainers(nEdge, bExpand, nOffset, defer);
    if (defer) ::EndDeferWindowPos(static_cast<HDWP>(defer));
    CheckVisibility();
}

// Applies to default sliders only, as they stand for a whole group; a slider inside a tree is
// shown and hidden through ShowSlider. In auto-hide mode the group's state does not decide.
void CKivPSlider::CheckVisibility() {
    if (!m_bDefaultSlider || m_bAutoHideMode || m_pContainerManager == nullptr || !GetSafeHwnd()) return;
    ShowWindow(m_pContainerManager->CheckForVisibility() ? SW_SHOW : SW_HIDE);
}

void CKivPSlider::ShowControlBar(KivPContainerBar* pBar, BOOL bShow, BOOL bDelay) {
    if (m_pContainerManager == nullptr) return;
    if (m_bAutoHideMode) {
        ShowWindow(SW_SHOW);
        return;
    }
    if (!bDelay) ShowWindow(m_pContainerManager->CheckForVisibility() ? SW_SHOW : SW_HIDE);
    BOOL bLeft;
    if (CKivPBarContainer* pNode = m_pContainerManager->FindContainer(pBar, bLeft)) pNode->OnShowControlBar(pBar, bShow);
}

BOOL CKivPSlider::CalcDockTarget(CWnd* pDragged, CPoint pt, RECT* pRectResult, BOOL* pbDockable,
                                 CKivPBaseControlBar** ppTarget) {
    return CKivPDockUtils::Global().CalcDockTarget(m_pContainerManager, pDragged, pt, pRectResult, pbDockable,
                                                   ppTarget);
}

// Splits the rectangle so that the slider lies on the side facing the client area. Docked left,
// with x from 0 to 200 and m_nSize 4, the slider gets 196 to 200 and the bars 0 to 196; docked
// right, the slider gets 0 to 4 and the bars 4 to 200.
void CKivPSlider::RepositionSlider(CRect& rect, HDWP* phdwp) {
    CRect rcSlider = rect, rcRest = rect;
    switch (GetCurrentAlignment()) {
    case CBRS_ALIGN_LEFT:
        rcSlider.left = rcSlider.right - m_nSize;
        rcRest.right = rcSlider.left;
        break;
    case CBRS_ALIGN_RIGHT:
        rcSlider.right = rcSlider.left + m_nSize;
        rcRest.left = rcSlider.right;
        break;
    case CBRS_ALIGN_TOP:
        rcSlider.top = rcSlider.bottom - m_nSize;
        rcRest.bottom = rcSlider.top;
        break;
    case CBRS_ALIGN_BOTTOM:
        rcSlider.bottom = rcSlider.top + m_nSize;
        rcRest.top = rcSlider.bottom;
        break;
    default: break;
    }
    // Each step may return another handle, so the last one is written back for the caller, who has
    // to end the batch.
    HDWP hdwp = phdwp ? *phdwp : nullptr;
    hdwp = MoveBar(rcSlider, TRUE, hdwp);
    if (m_pContainerManager) {
        KivPDefer defer = hdwp;
        m_pContainerManager->ResizeBarContainers(KivPFromRect(rcRest), defer);
        hdwp = static_cast<HDWP>(defer);
    }
    if (phdwp) *phdwp = hdwp;
}

// ---- Dragging

void CKivPSlider::DrawOutline(const CRect* pRect, const CRect* pLast) {
    // The outline inverts screen pixels, so drawing the last rectangle again with the same
    // thickness erases it. A null pRect only erases, a null pLast only draws. Half the size on
    // each side fills the bar: with m_nSize 4, two edges of 2 pixels meet.
    const int h = m_nSize / 2;
    CWindowDC dc(nullptr);
    CRect rcEmpty(0, 0, 0, 0);
    dc.DrawDragRect(pRect ? pRect : &rcEmpty, pRect ? CSize(h, h) : CSize(0, 0), pLast, CSize(h, h));
}

void CKivPSlider::OnLButtonDown(UINT nFlags, CPoint point) {
    if (!m_bCaptured) {
        m_bCaptured = true;
        SetCapture();
        CRect rc;
        GetWindowRect(&rc);
        DrawOutline(&rc, nullptr);
        m_rectDragBounds = rc;
        if (m_pContainerManager) m_pContainerManager->GetMinMaxOffset(this, m_nMinOffset, m_nMaxOffset, m_nStep);
        // The offsets widen the slider's rectangle to the range the whole outline may cover. A
        // horizontal slider at 200 to 204 with offsets -150 and 100 gets the limits 50 to 304.
        m_rectTrackLimits = rc;
        if (IsHorizontal()) {
            m_rectTrackLimits.top += m_nMinOffset;
            m_rectTrackLimits.bottom += m_nMaxOffset;
        } else {
            m_rectTrackLimits.left += m_nMinOffset;
            m_rectTrackLimits.right += m_nMaxOffset;
        }
    }
    CKivPBaseControlBar::OnLButtonDown(nFlags, point);
}

void CKivPSlider::OnMouseMove(UINT nFlags, CPoint point) {
    if (!m_bCaptured) {
        CKivPBaseControlBar::OnMouseMove(nFlags, point);
        return;
    }
    ClientToScreen(&point);
    // The outline centres on the cursor along the slider's axis, kept
    // within the limits with its length.
    const int h = m_nSize / 2;
    // With m_nSize 4 and limits 50 to 304, a cursor at 40 gives 38 to 42, moved to 50 to 54; a
    // cursor at 400 gives 398 to 402, moved to 300 to 304. The high limit is tested last, so it
    // wins when the range is shorter than the slider.
    auto place = [&](LONG& nFirst, LONG& nLast, LONG nCursor, LONG nLow, LONG nHigh, LONG nKept) {
        nFirst = nCursor - h;
        nLast = nFirst + m_nSize;
        if (nFirst < nLow) {
            nFirst = nLow;
            nLast = nFirst + nKept;
        }
        if (nLast > nHigh) {
            nLast = nHigh;
            nFirst = nLast - nKept;
        }
    };
    CRect rc = m_rectDragBounds;
    if (IsHorizontal())
        place(rc.top, rc.bottom, point.y, m_rectTrackLimits.top, m_rectTrackLimits.bottom, m_rectDragBounds.Height());
    else
        place(rc.left, rc.right, point.x, m_rectTrackLimits.left, m_rectTrackLimits.right, m_rectDragBounds.Width());
    DrawOutline(&rc, &m_rectDragBounds);
    m_rectDragBounds = rc;
}

void CKivPSlider::OnLButtonUp(UINT, CPoint) { StopTracking(TRUE); }

// A cancel, for example when a dialog opens during the drag, erases the outline and leaves the
// slider where it was.
void CKivPSlider::OnCancelMode() {
    StopTracking(FALSE);
    CKivPBaseControlBar::OnCancelMode();
}

void CKivPSlider::StopTracking(BOOL bMoveSlider) {
    if (!m_bCaptured) return;
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    CPoint ptOffset = m_rectDragBounds.TopLeft() - rcWindow.TopLeft();
    // Erased before Move: once the windows beneath have repainted, inverting the same pixels again
    // would leave marks instead of removing the outline.
    DrawOutline(nullptr, &m_rectDragBounds);
    if (bMoveSlider) Move(ptOffset, TRUE);
    m_rectDragBounds.SetRectEmpty();
    m_bCaptured = false;  // before the release: it sends WM_CAPTURECHANGED
    ReleaseCapture();
}

// Positive offsets mean down or right. The target is worked out from the slider's place before the
// neighbours and the layout change, and the slider's own window is placed last.
void CKivPSlider::Move(CPoint ptOffset, BOOL bAdjustLayout) {
    CRect rc;
    GetWindowRect(&rc);
    const int nDelta = IsHorizontal() ? ptOffset.y : ptOffset.x;
    // A size chosen by hand replaces the one a small frame took away; a
    // drag that ends where it began (held at a limit) chooses none.
    if (nDelta != 0) m_nSqueezedFrom = 0;
    if (IsHorizontal())
        rc.OffsetRect(0, nDelta);
    else
        rc.OffsetRect(nDelta, 0);
    HDWP hdwp = ::BeginDeferWindowPos(50);
    if (m_pContainerManager) {
        KivPDefer defer = hdwp;
        m_pContainerManager->OnMoveSlider(this, nDelta, defer);
        hdwp = static_cast<HDWP>(defer);
    }
    if (hdwp) ::EndDeferWindowPos(hdwp);
    if (bAdjustLayout) AdjustDockingLayout();
    if (CWnd* pParent = GetParent()) pParent->ScreenToClient(&rc);
    SetWindowPos(nullptr, rc.left, rc.top, rc.Width(), rc.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CKivPSlider::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    if (nHitTest == HTCLIENT) {
        CKivPSystemData& data = KivGlobalData();
        HCURSOR h = IsHorizontal() ? data.splitHorzCursor : data.splitVertCursor;
        if (h) {
            ::SetCursor(h);
            return TRUE;
        }
    }
    return CKivPBaseControlBar::OnSetCursor(pWnd, nHitTest, message);
}

// ---- Painting and end of life

void CKivPSlider::OnPaint() {
    CKivPBarPaintLock paintLock;
    CPaintDC dc(this);
    CKivPMemDC memDC(dc, this);
    CRect rc;
    GetClientRect(&rc);
    CKivPVisualManager::GetInstance()->OnDrawSlider(&memDC.GetDC(), rc, GetCurrentAlignment(), m_bAutoHideMode);
}

// TRUE tells Windows that the background is done: OnPaint draws through a memory DC, and erasing
// first would make the strip flicker.
BOOL CKivPSlider::OnEraseBkgnd(CDC*) { return TRUE; }

void CKivPSlider::OnDestroy() {
    // The outline must be erased and the capture released while the window still exists, since
    // StopTracking reads its rectangle.
    if (m_bCaptured) StopTracking(FALSE);
    CKivPBaseControlBar::OnDestroy();
}

void CKivPSlider::OnNcDestroy() {
    if (m_bDefaultSlider) {
        // The field is cleared before the delete, so a call back into the slider while the manager
        // goes finds no group, and the destructor later has only null to delete.
        CKivPBarContainerManager* pManager = m_pContainerManager;
        m_pContainerManager = nullptr;
        delete pManager;
    } else if (m_pContainerManager) {
        // A slider in a tree does not own the manager; the tree must drop its pointer because this
        // object is about to be deleted.
        m_pContainerManager->ForgetSlider(this);
        m_pContainerManager = nullptr;
    }
    CKivPBaseControlBar::OnNcDestroy();
}

// A handler of the slider, or of the drop that emptied its group, may still
// be on the stack: the object goes once they have returned.
void CKivPSlider::PostNcDestroy() { AfxDeleteWhenUnwound(this); }
