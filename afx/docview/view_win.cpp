// CView and CScrollView: windows that show a document.
#include "../win/threadstate.h"
#include "afxpreview.h"

// Ties a window to a document and turns window messages into drawing, activation, command and
// scrolling calls. A view joins its document in OnCreate and leaves it in the destructor, and the
// window's last message deletes the object. Painting and printing both go through OnPrepareDC,
// where CScrollView shifts the origin by the scroll position. CScrollView keeps its sizes in
// device units and the position only in the scroll bars, and a map mode of 0 means that no sizes
// have been set yet.
IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_MOUSEACTIVATE()
    ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdateMessage)
    ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_DIRECT, OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
END_MESSAGE_MAP()

CView::CView() : m_pDocument(nullptr) {}

// Unhooks the view so that the document does not keep a pointer to a deleted object.
CView::~CView() {
    if (m_pDocument != nullptr) m_pDocument->RemoveView(this);
}

// Fills in a window class only when the caller named none, registering the classes first because
// creation fails with an unregistered one.
BOOL CView::PreCreateWindow(CREATESTRUCT& cs) {
    if (cs.lpszClass == nullptr) {
        AfxRegisterLayerClasses();
        cs.lpszClass = s_szFrameOrViewClass;
    }
    // A border asked for is drawn as a sunken client edge.
    if (cs.style & WS_BORDER) {
        cs.dwExStyle |= WS_EX_CLIENTEDGE;
        cs.style &= ~static_cast<DWORD>(WS_BORDER);
    }
    return TRUE;
}

// The creation parameter carries the CCreateContext. Without one, or without a document in it, the
// view starts with no document, which is why other methods test m_pDocument for null.
int CView::OnCreate(LPCREATESTRUCT lpcs) {
    if (CWnd::OnCreate(lpcs) == -1) return -1;
    auto* pContext = static_cast<CCreateContext*>(lpcs->lpCreateParams);
    if (pContext != nullptr && pContext->m_pCurrentDoc != nullptr) pContext->m_pCurrentDoc->AddView(this);
    return 0;
}

// The frame must drop its active view while the window still exists, or it would go on pointing at
// a view that PostNcDestroy deletes.
void CView::OnDestroy() {
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame != nullptr && pFrame->GetActiveView() == this) pFrame->SetActiveView(nullptr);
    CWnd::OnDestroy();
}

// The window owns the object, so a view has to be created with new and must not be touched after
// its window is gone.
void CView::PostNcDestroy() { delete this; }

void CView::OnPaint() {
    PAINTSTRUCT ps;
    HDC hDC = ::BeginPaint(m_hWnd, &ps);
    CDC* pDC = AfxDCFromHandle(hDC);
    OnPrepareDC(pDC);
    OnDraw(pDC);
    ::EndPaint(m_hWnd, &ps);
}

int CView::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
    int nResult = CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
    if (nResult == MA_NOACTIVATE || nResult == MA_NOACTIVATEANDEAT) return nResult;
    // A click makes this the active view of its frame.
    CFrameWnd* pParentFrame = GetParentFrame();
    if (pParentFrame != nullptr) {
        CView* pView = pParentFrame->GetActiveView();
        HWND hWndFocus = ::GetFocus();
        // When this view is already active but the focus lies outside it and its children,
        // changing the active view would change nothing, so OnActivateView is called directly to
        // take the focus back.
        if (pView == this && m_hWnd != hWndFocus && !::IsChild(m_hWnd, hWndFocus)) OnActivateView(TRUE, this, this);
        else pParentFrame->SetActiveView(this);
    }
    return nResult;
}

LRESULT CView::OnInitialUpdateMessage(WPARAM, LPARAM) {
    OnInitialUpdate();
    return 0;
}

void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

// The default ignores the hint and repaints the whole window. An override can use the hint to
// invalidate less.
void CView::OnUpdate(CView* pSender, LPARAM, CObject*) {
    (void)pSender;
    Invalidate(TRUE);
}

void CView::OnActivateView(BOOL bActivate, CView* pActivateView, CView*) {
    if (bActivate && pActivateView == this) {
        // Take the focus unless a child of ours has it.
        HWND hWndFocus = ::GetFocus();
        if (hWndFocus != m_hWnd && !::IsChild(m_hWnd, hWndFocus)) SetFocus();
    }
}

void CView::OnActivateFrame(UINT, CFrameWnd*) {}

void CView::OnPrepareDC(CDC*, CPrintInfo* pInfo) {
    // A view that does not say how many pages it has prints one.
    if (pInfo != nullptr && pInfo->GetMaxPage() == 0xFFFF) pInfo->m_bContinuePrinting = pInfo->m_nCurPage == 1;
}

BOOL CView::IsSelected(const CObject*) const { return FALSE; }


BOOL CView::OnScroll(UINT, UINT, BOOL) { return FALSE; }
BOOL CView::OnScrollBy(CSize, BOOL) { return FALSE; }

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // The view's own handlers, then its document's (and the template's).
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    if (m_pDocument != nullptr) {
        // The document may close the view's frame while handling: keep the
        // route from using a dangling view.
        CDocument* pDocument = m_pDocument;
        return pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
    return FALSE;
}

// ---- CScrollView

IMPLEMENT_DYNAMIC(CScrollView, CView)

const SIZE CScrollView::sizeDefault = {0, 0};

BEGIN_MESSAGE_MAP(CScrollView, CView)
    ON_WM_SIZE()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

CScrollView::CScrollView() : m_nMapMode(0), m_bCenter(FALSE), m_bInsideUpdate(FALSE) {}

namespace {

// Logical to device units of a mapping mode (MM_TEXT: the same).
CSize LogicalToDevice(HWND hWnd, int nMapMode, CSize size) {
    // In MM_TEXT, or before a mode is set, one unit is one pixel and no device context is needed.
    if (nMapMode == MM_TEXT || nMapMode == 0) return size;
    HDC hDC = ::GetDC(hWnd);
    ::SetMapMode(hDC, nMapMode);
    POINT pt = {size.cx, size.cy};
    ::LPtoDP(hDC, &pt, 1);
    POINT org = {0, 0};
    ::LPtoDP(hDC, &org, 1);
    ::ReleaseDC(hWnd, hDC);
    // Subtracting the converted origin leaves a pure length, and abs removes the sign that modes
    // with y pointing up give to heights. If 100 units map to 96 pixels, a height of 200 converts
    // to -192 and is returned as 192.
    return CSize(std::abs(pt.x - org.x), std::abs(pt.y - org.y));
}

}  // namespace

// May be called before the window exists: the sizes are then only stored, and the first OnSize
// sets up the bars.
void CScrollView::SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage, const SIZE& sizeLine) {
    m_nMapMode = nMapMode;
    m_totalLog = sizeTotal;
    m_totalDev = LogicalToDevice(m_hWnd, nMapMode, sizeTotal);
    m_pageDev = LogicalToDevice(m_hWnd, nMapMode, sizePage);
    m_lineDev = LogicalToDevice(m_hWnd, nMapMode, sizeLine);
    // MM_TEXT sizes come back from LogicalToDevice unchanged, so a negative height can still
    // arrive here.
    if (m_totalDev.cy < 0) m_totalDev.cy = -m_totalDev.cy;
    // Defaults: a tenth of the size per page, a tenth of a page per line.
    if (m_pageDev.cx == 0) m_pageDev.cx = m_totalDev.cx / 10;
    // A total of 1000 gives a page of 100 and then a line of 10. The page has to be settled before
    // the line, which is derived from it.
    if (m_pageDev.cy == 0) m_pageDev.cy = m_totalDev.cy / 10;
    if (m_lineDev.cx == 0) m_lineDev.cx = m_pageDev.cx / 10;
    if (m_lineDev.cy == 0) m_lineDev.cy = m_pageDev.cy / 10;
    if (m_hWnd != nullptr) {
        UpdateBars();
        Invalidate(TRUE);
    }
}

void CScrollView::SetScaleToFitSize(SIZE sizeTotal) { SetScrollSizes(MM_TEXT, sizeTotal); }

CPoint CScrollView::GetDeviceScrollPosition() const {
    return CPoint(GetScrollPos(SB_HORZ), GetScrollPos(SB_VERT));
}

// The bars count pixels downwards, so in a mode with y pointing up the returned y is zero or
// negative. ScrollToPosition expects the same convention.
CPoint CScrollView::GetScrollPosition() const {
    CPoint pt = GetDeviceScrollPosition();
    if (m_nMapMode != MM_TEXT && m_nMapMode != 0) {
        HDC hDC = ::GetDC(m_hWnd);
        ::SetMapMode(hDC, m_nMapMode);
        ::DPtoLP(hDC, &pt, 1);
        ::ReleaseDC(m_hWnd, hDC);
    }
    return pt;
}

void CScrollView::GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const {
    nMapMode = m_nMapMode;
    sizeTotal = m_totalDev;
    sizePage = m_pageDev;
    sizeLine = m_lineDev;
}

void CScrollView::ScrollToPosition(POINT pt) {
    if (m_nMapMode != MM_TEXT && m_nMapMode != 0) {
        HDC hDC = ::GetDC(m_hWnd);
        ::SetMapMode(hDC, m_nMapMode);
        ::LPtoDP(hDC, &pt, 1);
        ::ReleaseDC(m_hWnd, hDC);
    }
    ScrollToDevicePosition(pt);
}

// Each bar limits the position to its own range, so it is read back after being set, and the
// window contents move by the distance really travelled. A request for 900 where the bar stops at
// 700 scrolls only to 700.
void CScrollView::ScrollToDevicePosition(POINT ptDev) {
    int xOrig = GetScrollPos(SB_HORZ);
    SetScrollPos(SB_HORZ, ptDev.x);
    int yOrig = GetScrollPos(SB_VERT);
    SetScrollPos(SB_VERT, ptDev.y);
    ScrollWindow(xOrig - GetScrollPos(SB_HORZ), yOrig - GetScrollPos(SB_VERT));
}

void CScrollView::UpdateBars() {
    // Showing or hiding a bar changes the client area and sends WM_SIZE, whose handler calls this
    // method again. The flag cuts that recursion off.
    if (m_bInsideUpdate) return;
    m_bInsideUpdate = TRUE;
    CRect rectClient;
    GetClientRect(&rectClient);
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_PAGE | SIF_RANGE;
    si.nMin = 0;
    // The range includes its last value, hence the minus one. With a total of 1000 and a client
    // width of 300, the range is 0 to 999 and the last reachable position is 700.
    si.nMax = m_totalDev.cx > 0 ? m_totalDev.cx - 1 : 0;
    si.nPage = static_cast<UINT>(rectClient.Width());
    SetScrollInfo(SB_HORZ, &si, TRUE);
    si.nMax = m_totalDev.cy > 0 ? m_totalDev.cy - 1 : 0;
    si.nPage = static_cast<UINT>(rectClient.Height());
    SetScrollInfo(SB_VERT, &si, TRUE);
    m_bInsideUpdate = FALSE;
}

void CScrollView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
    HDC hDC = AfxHandleFromDC(pDC);
    if (hDC != nullptr && m_nMapMode != 0) {
        ::SetMapMode(hDC, m_nMapMode);
        // A scroll position of 50 puts the origin at -50, so that the document's pixel 50 lands on
        // the window's upper edge and OnDraw can ignore scrolling.
        CPoint ptVpOrg = -GetDeviceScrollPosition();
        ::SetViewportOrgEx(hDC, ptVpOrg.x, ptVpOrg.y, nullptr);
    }
    CView::OnPrepareDC(pDC, pInfo);
}

void CScrollView::OnSize(UINT nType, int cx, int cy) {
    CView::OnSize(nType, cx, cy);
    // Until SetScrollSizes has run there is no total to build a range from.
    if (m_nMapMode != 0) UpdateBars();
}

namespace {

// The scroll position a scroll-bar code asks for (0xFF: no change).
int ScrollTarget(UINT nCode, UINT nPos, int nCurrent, int nLine, int nPage) {
    switch (nCode) {
        case SB_TOP: return 0;
        case SB_BOTTOM: return INT_MAX;
        case SB_LINEUP: return nCurrent - nLine;
        case SB_LINEDOWN: return nCurrent + nLine;
        case SB_PAGEUP: return nCurrent - nPage;
        case SB_PAGEDOWN: return nCurrent + nPage;
        case SB_THUMBTRACK: return static_cast<int>(nPos);
        // The 0xFF of the axis that is not scrolled ends here, as do codes such as SB_ENDSCROLL,
        // and leaves the position alone.
        default: return nCurrent;
    }
}

}  // namespace

// The low byte of the code drives the horizontal axis and the high byte the vertical one, which is
// how OnHScroll and OnVScroll pack it.
BOOL CScrollView::OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll) {
    int x = GetScrollPos(SB_HORZ);
    int y = GetScrollPos(SB_VERT);
    int xNew = ScrollTarget(LOBYTE(nScrollCode), nPos, x, m_lineDev.cx, m_pageDev.cx);
    int yNew = ScrollTarget(HIBYTE(nScrollCode), nPos, y, m_lineDev.cy, m_pageDev.cy);
    // INT_MAX - x cannot overflow; OnScrollBy clamps to the range.
    return OnScrollBy(CSize(xNew - x, yNew - y), bDoScroll);
}

// Limits the target to the bar's range and returns whether anything would move. From 690, a step
// of 40 with a limit of 700 moves by 10. With bDoScroll FALSE it only answers the question.
BOOL CScrollView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll) {
    int xOrig = GetScrollPos(SB_HORZ);
    int x = std::max(0, std::min<int>(xOrig + sizeScroll.cx, GetScrollLimit(SB_HORZ)));
    int yOrig = GetScrollPos(SB_VERT);
    int y = std::max(0, std::min<int>(yOrig + sizeScroll.cy, GetScrollLimit(SB_VERT)));
    if (x == xOrig && y == yOrig) return FALSE;
    if (bDoScroll) {
        ScrollWindow(xOrig - x, yOrig - y);
        if (x != xOrig) SetScrollPos(SB_HORZ, x);
        if (y != yOrig) SetScrollPos(SB_VERT, y);
    }
    return TRUE;
}

void CScrollView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*) { OnScroll(MAKEWORD(nSBCode, 0xFF), nPos); }
void CScrollView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*) { OnScroll(MAKEWORD(0xFF, nSBCode), nPos); }

BOOL CScrollView::OnMouseWheel(UINT, short zDelta, CPoint) {
    // A positive delta means the wheel was turned forward, towards lower positions: 120 gives -3
    // lines, or -30 pixels with a line of 10.
    int nLines = -zDelta / WHEEL_DELTA * 3;
    return OnScrollBy(CSize(0, nLines * (m_lineDev.cy > 0 ? m_lineDev.cy : 1)), TRUE);
}

// Resizes the frame by the difference between the size the document needs and the present one, so
// borders and bars keep their room. A frame 500 wide with 320 needed and 400 present becomes 420
// wide.
void CScrollView::ResizeParentToFit(BOOL bShrinkOnly) {
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame == nullptr) return;
    CRect rectClient;
    GetWindowRect(&rectClient);
    CRect rect = rectClient;
    CalcWindowRect(&rect, 1);
    rectClient.left += rectClient.left - rect.left;
    rectClient.top += rectClient.top - rect.top;
    rectClient.right = rectClient.left + m_totalDev.cx;
    rectClient.bottom = rectClient.top + m_totalDev.cy;
    CalcWindowRect(&rectClient, 1);
    pFrame->ScreenToClient(&rectClient);
    CRect rectFrame;
    pFrame->GetWindowRect(&rectFrame);
    CSize size(rectFrame.Width() + rectClient.Width() - rect.Width(), rectFrame.Height() + rectClient.Height() - rect.Height());
    if (bShrinkOnly) {
        // Width and height are capped separately, so one can shrink while the other stays as it
        // is.
        size.cx = std::min<LONG>(size.cx, static_cast<LONG>(rectFrame.Width()));
        size.cy = std::min<LONG>(size.cy, static_cast<LONG>(rectFrame.Height()));
    }
    pFrame->SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}
