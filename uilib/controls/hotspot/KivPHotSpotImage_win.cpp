/*
 * Shows a scrollable bitmap as an owner-drawn button in which rectangles of the picture are
 * separate click targets. Hot spots are kept in image coordinates: HitTestImage adds the scroll
 * position to a client point, while PrepareDC and InvalidateHotSpot subtract it. Mouse moves
 * choose m_pHot and take the capture, a press records m_pPressed, and a release over the same spot
 * stores m_nClickedID and sends BN_CLICKED to the parent. DrawItem paints the second bitmap
 * clipped to the pressed or hot rectangle. SetImage empties the hot spot list, so spots have to be
 * added after it.
 */
#include "KivPHotSpotImage.h"

#include "KivPButton.h"
#include "KivPMemDC.h"

namespace {

// Setting the scroll bars sends WM_SIZE, which sets them again: the guard
// stops that re-entry.
bool g_bSettingScrollBars = false;

// The bitmap starts at logical (0, 0); scrolling comes from the viewport origin set by PrepareDC,
// and the clip region decides which part is seen.
void DrawBitmapAt(HDC hDC, HBITMAP hBitmap, int cx, int cy) {
    ::DrawStateA(hDC, nullptr, nullptr, reinterpret_cast<LPARAM>(hBitmap), 0, 0, 0, cx, cy, DST_BITMAP | DSS_NORMAL);
}

}  // namespace

IMPLEMENT_DYNAMIC(CKivPHotSpotImage, CButton)

BEGIN_MESSAGE_MAP(CKivPHotSpotImage, CButton)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_MOUSEMOVE()
    ON_WM_SETCURSOR()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_CANCELMODE()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_MOUSEWHEEL()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CKivPHotSpotImage::CKivPHotSpotImage() = default;

CKivPHotSpotImage::~CKivPHotSpotImage() {
    // The list and handles are emptied before the window goes, so a message sent during its
    // destruction finds nothing to hit or draw.
    RemoveAllHotSpots();
    DeleteImages();
    DestroyWindow();
}

void CKivPHotSpotImage::DeleteImages() {
    if (m_bDeleteImages) {
        if (m_hImage) ::DeleteObject(m_hImage);
        if (m_hHotImage) ::DeleteObject(m_hHotImage);
    }
    // Cleared even when the caller keeps ownership, so a stale handle is never drawn.
    m_hImage = m_hHotImage = nullptr;
}

BOOL CKivPHotSpotImage::Create(const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CButton::Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW | WS_HSCROLL | WS_VSCROLL, rect, pParentWnd,
                           nID);
}

int CKivPHotSpotImage::OnCreate(LPCREATESTRUCT lpcs) {
    if (CButton::OnCreate(lpcs) == -1) return -1;
    UpdateScrollBars();
    return 0;
}

// A control attached to an existing dialog button gets no WM_CREATE, so the owner-draw style and
// the bars are also set here.
void CKivPHotSpotImage::PreSubclassWindow() {
    CButton::PreSubclassWindow();
    ModifyStyle(0, BS_OWNERDRAW);
    UpdateScrollBars();
}

void CKivPHotSpotImage::OnSize(UINT nType, int cx, int cy) {
    CButton::OnSize(nType, cx, cy);
    UpdateScrollBars();
}

void CKivPHotSpotImage::UpdateScrollBars() {
    if (g_bSettingScrollBars || !::IsWindow(m_hWnd)) return;
    g_bSettingScrollBars = true;
    // Showing one bar narrows the client area under the other: set both
    // again until the pages match the client size (at most twice more).
    CRect rc, rcBefore;
    // With 17-pixel bars, a 320x190 picture in a 300x200 client needs all three passes: the
    // horizontal bar cuts the height to 183, the second pass then shows the vertical bar, which
    // cuts the width to 283, and the third sets the pages to 283 and 183.
    for (int i = 0; i < 3; ++i) {
        GetClientRect(&rc);
        if (i > 0 && rc == rcBefore) break;
        rcBefore = rc;
        // SIF_POS is left out, so the current scroll position is not reset.
        SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE, 0, m_nWidth, static_cast<UINT>(rc.Width()), 0, 0};
        SetScrollInfo(SB_HORZ, &si, TRUE);
        si.nMax = m_nHeight;
        si.nPage = static_cast<UINT>(rc.Height());
        SetScrollInfo(SB_VERT, &si, TRUE);
    }
    g_bSettingScrollBars = false;
}

void CKivPHotSpotImage::SetImage(HBITMAP hImage, HBITMAP hHotImage, BOOL bDelete) {
    // Owned old bitmaps are deleted first, so the new handles must not be the ones the control
    // already owns.
    DeleteImages();
    RemoveAllHotSpots();
    m_hImage = hImage;
    m_hHotImage = hHotImage;
    m_bDeleteImages = bDelete;
    // The size stays 0 by 0 without an image or when GetObject fails.
    m_nWidth = m_nHeight = 0;
    if (hImage) {
        BITMAP bm{};
        if (::GetObjectA(hImage, sizeof bm, &bm)) {
            m_nWidth = bm.bmWidth;
            m_nHeight = bm.bmHeight;
        }
    }
    // Integer division: a picture 640 wide scrolls 6 pixels a line and 64 a page.
    m_nLineX = m_nWidth / 100;
    m_nLineY = m_nHeight / 100;
    m_nPageX = m_nWidth / 10;
    m_nPageY = m_nHeight / 10;
    if (::IsWindow(m_hWnd)) {
        UpdateScrollBars();
        Invalidate();
    }
}

BOOL CKivPHotSpotImage::AddHotSpot(UINT nID, const CRect& rectImage) {
    // Ids are unique in the list, because the parent tells the spots apart by m_nClickedID alone.
    if (FindHotSpot(nID)) return FALSE;
    m_HotSpots.AddTail(new CKivPHotSpot(nID, rectImage));
    return TRUE;
}

void CKivPHotSpotImage::RemoveAllHotSpots() {
    while (!m_HotSpots.IsEmpty()) delete m_HotSpots.RemoveHead();
    // Both point into the list just deleted and would dangle otherwise.
    m_pHot = m_pPressed = nullptr;
}

CKivPHotSpot* CKivPHotSpotImage::FindHotSpot(UINT nID) const {
    for (POSITION pos = m_HotSpots.GetHeadPosition(); pos;) {
        auto* p = static_cast<CKivPHotSpot*>(m_HotSpots.GetNext(pos));
        if (p->m_nID == nID) return p;
    }
    return nullptr;
}

void CKivPHotSpotImage::PrepareDC(CDC* pDC) {
    // Scrolled right by 100, image column 100 lands on client column 0.
    pDC->SetViewportOrg(-GetScrollPos(SB_HORZ), -GetScrollPos(SB_VERT));
}

CKivPHotSpot* CKivPHotSpotImage::HitTestImage(CPoint point) {
    CPoint ptScreen = point;
    ClientToScreen(&ptScreen);
    // Under capture, points outside the control or over a window covering it arrive too; they
    // count as no hit.
    if (::WindowFromPoint(ptScreen) != m_hWnd) return nullptr;
    // With scroll position (100, 50), client point (10, 20) becomes image point (110, 70). Where
    // spots overlap, the one added first wins.
    point.Offset(GetScrollPos(SB_HORZ), GetScrollPos(SB_VERT));
    for (POSITION pos = m_HotSpots.GetHeadPosition(); pos;) {
        auto* p = static_cast<CKivPHotSpot*>(m_HotSpots.GetNext(pos));
        if (p->HitTest(point)) return p;
    }
    return nullptr;
}

void CKivPHotSpotImage::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    CKivPMemDC memDC(*pDC, this);
    CDC& dc = memDC.GetDC();
    CRect rcClient;
    GetClientRect(&rcClient);
    // Filled before PrepareDC shifts the origin, since rcClient is in client coordinates.
    dc.FillSolidRect(&rcClient, m_clrBack);
    int nSaved = dc.SaveDC();
    PrepareDC(&dc);
    OnDrawImage(&dc, CRect(0, 0, m_nWidth, m_nHeight));
    // A pressed spot keeps the highlight even when the mouse has moved onto another one.
    if (CKivPHotSpot* p = m_pPressed ? m_pPressed : m_pHot) {
        // Only the hot spot's own rectangle shows the highlighted picture.
        int nSpot = dc.SaveDC();
        dc.IntersectClipRect(&p->m_rect);
        OnDrawHotSpot(&dc, p->m_rect, p);
        dc.RestoreDC(nSpot);
    }
    dc.RestoreDC(nSaved);
}

void CKivPHotSpotImage::OnDrawImage(CDC* pDC, CRect rect) {
    if (!m_hImage) return;
    int nSaved = pDC->SaveDC();
    pDC->IntersectClipRect(&rect);
    DrawBitmapAt(pDC->GetSafeHdc(), m_hImage, m_nWidth, m_nHeight);
    pDC->RestoreDC(nSaved);
}

void CKivPHotSpotImage::OnDrawHotSpot(CDC* pDC, CRect, CKivPHotSpot*) {
    // The whole highlighted picture is drawn at the same origin as the normal one; DrawItem's clip
    // cuts out the spot, so both bitmaps must line up.
    if (m_hHotImage) DrawBitmapAt(pDC->GetSafeHdc(), m_hHotImage, m_nWidth, m_nHeight);
}

void CKivPHotSpotImage::InvalidateHotSpot(CKivPHotSpot* pHotSpot) {
    // Without a highlighted picture the spot looks the same in every state, so nothing needs
    // repainting.
    if (!pHotSpot || !m_hHotImage) return;
    CRect rc = pHotSpot->m_rect;
    rc.OffsetRect(-GetScrollPos(SB_HORZ), -GetScrollPos(SB_VERT));
    InvalidateRect(&rc, FALSE);
}

void CKivPHotSpotImage::OnMouseMove(UINT nFlags, CPoint point) {
    CButton::OnMouseMove(nFlags, point);
    CKivPHotSpot* pNew = HitTestImage(point);
    if (pNew == m_pHot) return;
    if (!pNew) {
        InvalidateHotSpot(m_pHot);
        m_pHot = nullptr;
        // While a button press is pending the capture is kept, so the release still arrives here.
        if (!m_pPressed && ::GetCapture() == m_hWnd) ::ReleaseCapture();
        return;
    }
    if (!m_pHot) {
        // Another window's capture is respected: the spot does not become hot.
        if (::GetCapture() != nullptr && ::GetCapture() != m_hWnd) return;
        // Capture is taken on mere hovering, so that the move that leaves the control is still
        // seen and the highlight removed.
        SetCapture();
    } else {
        InvalidateHotSpot(m_pHot);
    }
    m_pHot = pNew;
    InvalidateHotSpot(m_pHot);
}

BOOL CKivPHotSpotImage::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    CPoint pt;
    ::GetCursorPos(&pt);
    ScreenToClient(&pt);
    if (nHitTest == HTCLIENT && HitTestImage(pt)) {
        ::SetCursor(KivPHandCursor());
        return TRUE;
    }
    return CButton::OnSetCursor(pWnd, nHitTest, message);
}

void CKivPHotSpotImage::OnLButtonDown(UINT, CPoint point) {
    // Not passed on: the button's own click would send a second command.
    m_nClickedID = 0;
    m_pPressed = HitTestImage(point);
    SetFocus();
}

void CKivPHotSpotImage::OnLButtonDblClk(UINT nFlags, CPoint point) { OnLButtonDown(nFlags, point); }

void CKivPHotSpotImage::OnLButtonUp(UINT, CPoint point) {
    if (!m_pHot && !m_pPressed) return;
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    CKivPHotSpot* pUnder = HitTestImage(point);
    // A click needs press, hover and release on one spot: pressing A and releasing on B gives
    // none.
    CKivPHotSpot* pClicked = (pUnder && pUnder == m_pHot && pUnder == m_pPressed) ? pUnder : nullptr;
    InvalidateHotSpot(m_pHot);
    InvalidateHotSpot(m_pPressed);
    // State is reset before the parent is told, as its handler may call SetImage and delete the
    // spots; the id is copied out of pClicked first.
    m_pHot = m_pPressed = nullptr;
    if (pClicked) {
        m_nClickedID = pClicked->m_nID;
        if (CWnd* pParent = GetParent())
            pParent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), BN_CLICKED),
                                 reinterpret_cast<LPARAM>(m_hWnd));
    }
}

void CKivPHotSpotImage::OnCancelMode() {
    CButton::OnCancelMode();
    InvalidateHotSpot(m_pHot);
    InvalidateHotSpot(m_pPressed);
    // Cleared before the capture is released, so no half-finished click survives a cancel.
    m_pHot = m_pPressed = nullptr;
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
}

void CKivPHotSpotImage::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    if (pScrollBar) return;  // only the control's own bar
    // 0xFF matches no case in OnScroll, so the other axis keeps its position.
    OnScroll(MAKEWORD(nSBCode, 0xFF), nPos);
}

void CKivPHotSpotImage::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    if (pScrollBar) return;
    OnScroll(MAKEWORD(0xFF, nSBCode), nPos);
}

BOOL CKivPHotSpotImage::OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll) {
    auto step = [&](UINT nCode, int nCur, int nLine, int nPage, int nMax) {
        switch (nCode) {
        case SB_TOP: return 0;
        // INT_MAX stands for the far end: the caller subtracts the current position, OnScrollBy
        // adds it back without overflow and clamps to the limit.
        case SB_BOTTOM: return nMax;
        case SB_LINEUP: return nCur - nLine;
        case SB_LINEDOWN: return nCur + nLine;
        case SB_PAGEUP: return nCur - nPage;
        case SB_PAGEDOWN: return nCur + nPage;
        case SB_THUMBTRACK: return static_cast<int>(nPos);
        default: return nCur;
        }
    };
    int x = GetScrollPos(SB_HORZ), y = GetScrollPos(SB_VERT);
    int nx = step(LOBYTE(nScrollCode), x, m_nLineX, m_nPageX, INT_MAX);
    int ny = step(HIBYTE(nScrollCode), y, m_nLineY, m_nPageY, INT_MAX);
    return OnScrollBy(CSize(nx - x, ny - y), bDoScroll);
}

// Returns whether the position would change; with bDoScroll FALSE it only answers and moves
// nothing.
BOOL CKivPHotSpotImage::OnScrollBy(CSize sizeScroll, BOOL bDoScroll) {
    auto clamp = [&](int nBar, DWORD dwBarStyle, int nDelta) {
        int nCur = GetScrollPos(nBar);
        if (!(GetStyle() & dwBarStyle)) return nCur;
        int nNew = nCur + nDelta;
        int nLimit = GetScrollLimit(nBar);
        // The upper limit is applied first, so a negative limit, as when the picture is smaller
        // than the page, still ends at 0.
        if (nNew > nLimit) nNew = nLimit;
        if (nNew < 0) nNew = 0;
        return nNew;
    };
    int x = GetScrollPos(SB_HORZ), y = GetScrollPos(SB_VERT);
    int nx = clamp(SB_HORZ, WS_HSCROLL, sizeScroll.cx);
    int ny = clamp(SB_VERT, WS_VSCROLL, sizeScroll.cy);
    if (nx == x && ny == y) return FALSE;
    if (bDoScroll) {
        SetScrollPos(SB_HORZ, nx);
        SetScrollPos(SB_VERT, ny);
        Invalidate(FALSE);
    }
    return TRUE;
}

BOOL CKivPHotSpotImage::OnMouseWheel(UINT nFlags, short zDelta, CPoint) {
    if (nFlags & (MK_SHIFT | MK_CONTROL)) return FALSE;
    bool bVert = (GetStyle() & WS_VSCROLL) && GetScrollLimit(SB_VERT) > 0;
    bool bHorz = (GetStyle() & WS_HSCROLL) && GetScrollLimit(SB_HORZ) > 0;
    if (!bVert && !bHorz) return FALSE;
    // Each full notch is four lines: a delta of -240 gives 8 lines down, and less than one notch
    // gives 0.
    int nLines = (zDelta < 0 ? -zDelta : zDelta) / WHEEL_DELTA * 4;
    int nSign = zDelta < 0 ? 1 : -1;
    // The wheel moves sideways only when there is nothing to scroll vertically.
    if (bVert) return OnScrollBy(CSize(0, nSign * nLines * m_nLineY));
    return OnScrollBy(CSize(nSign * nLines * m_nLineX, 0));
}

BOOL CKivPHotSpotImage::OnEraseBkgnd(CDC*) { return TRUE; }  // DrawItem fills it all
