// Print preview: the preview view stands in for the frame's view, hidden
// meanwhile, and draws the pages of the previewed view scaled to fit.
#include "afxwin.h"
#include "afxpreview.h"

// Runs print preview inside a frame window. AfxDoPrintPreview records the frame's state, creates a
// CPreviewView in the place of the main pane and swaps window ids; ClosePreview puts things back
// and destroys the preview. In between, SetPrintView has the previewed view prepare a CPrintInfo,
// which carries the page number, page limits and drawing rectangle between the two. Page and zoom
// commands change m_nCurrentPage, m_nPages or m_nZoomState and invalidate the window, and OnDraw
// then calls the previewed view's OnPrint for the pages shown. The printer's device context, if
// there is one, sets the page size and the drawing units.
CPrintPreviewState::CPrintPreviewState()
    : nIDMainPane(AFX_IDW_PANE_FIRST), hMenu(nullptr), dwStates(0), hWndFocus(nullptr), hAccelTable(nullptr) {}

IMPLEMENT_DYNCREATE(CPreviewView, CScrollView)

BEGIN_MESSAGE_MAP(CPreviewView, CScrollView)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_COMMAND(AFX_ID_PREVIEW_CLOSE, OnPreviewClose)
ON_COMMAND(AFX_ID_PREVIEW_NUMPAGE, OnNumPageChange)
ON_COMMAND(AFX_ID_PREVIEW_NEXT, OnNextPage)
ON_COMMAND(AFX_ID_PREVIEW_PREV, OnPrevPage)
ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_NUMPAGE, OnUpdateNumPageChange)
ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_NEXT, OnUpdateNextPage)
ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_PREV, OnUpdatePrevPage)
ON_COMMAND(AFX_ID_PREVIEW_PRINT, OnPreviewPrint)
ON_COMMAND(AFX_ID_PREVIEW_ZOOMIN, OnZoomIn)
ON_COMMAND(AFX_ID_PREVIEW_ZOOMOUT, OnZoomOut)
ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_ZOOMIN, OnUpdateZoomIn)
ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_ZOOMOUT, OnUpdateZoomOut)
END_MESSAGE_MAP()

namespace {

const int kPageGap = 8;  // pixels around and between the pages

// The printer of a preview (nullptr when the view gave none).
HDC PreviewPrinter(const CPrintInfo* pInfo) {
    // A null result makes PageSizeOnScreen assume its default sheet and OnDraw use screen pixels,
    // and leaves out OnBeginPrinting and OnEndPrinting.
    return pInfo != nullptr && pInfo->m_pPD != nullptr ? pInfo->m_pPD->m_pd.hDC : nullptr;
}

}  // namespace

CPreviewView::CPreviewView() = default;

// Both objects belong to this view. OnDestroy has destroyed the strip's window before, but not the
// CWnd object.
CPreviewView::~CPreviewView() {
    delete m_pPreviewInfo;
    delete m_pToolBar;
}

int CPreviewView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CScrollView::OnCreate(lpCreateStruct) == -1) return -1;
    // The strip above the pages: the frame lays it out like a bar.
    m_pToolBar = new CWnd;
    // The strip is a child of the frame, not of this view, so it does not go away with the view's
    // window; OnDestroy has to destroy it.
    CFrameWnd* pFrame = GetParentFrame();
    if (!m_pToolBar->CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), pFrame,
                              AFX_IDW_PREVIEW_BAR)) {
        delete m_pToolBar;
        m_pToolBar = nullptr;
        // Returning -1 makes the creation of the window fail, so no preview runs without its
        // strip.
        return -1;
    }
    return 0;
}

void CPreviewView::OnDestroy() {
    if (m_pToolBar != nullptr && ::IsWindow(m_pToolBar->GetSafeHwnd())) m_pToolBar->DestroyWindow();
    CScrollView::OnDestroy();
}

BOOL CPreviewView::SetPrintView(CView* pPrintView) {
    m_pPrintView = pPrintView;
    // Allocated before the checks below; if they fail, the destructor frees it.
    m_pPreviewInfo = new CPrintInfo;
    m_pPreviewInfo->m_bPreview = TRUE;
    // This is the one failing exit, and it comes before OnBeginPrinting, so no OnEndPrinting is
    // owed after a FALSE.
    if (pPrintView == nullptr || !pPrintView->OnPreparePrinting(m_pPreviewInfo)) return FALSE;
    CString strDesc;
    if (strDesc.LoadString(AFX_IDS_PREVIEWPAGEDESC) && !strDesc.IsEmpty()) m_pPreviewInfo->m_strPageDesc = strDesc;
    // The view lays its pages out on the printer: then it knows how many.
    if (HDC hPrinter = PreviewPrinter(m_pPreviewInfo))
        pPrintView->OnBeginPrinting(AfxDCFromHandle(hPrinter), m_pPreviewInfo);
    // Only an exact 2 gives two pages; other values, 0 among them, show one.
    m_nPages = m_pPreviewInfo->m_nNumPreviewPages == 2 ? 2 : 1;
    SetZoomState(ZOOM_OUT);
    SetCurrentPage(m_pPreviewInfo->GetMinPage(), TRUE);
    return TRUE;
}

// Gives the size of one page in screen pixels for the current zoom. For a printer with 4800 x 6000
// pixels at 600 per inch the page is 8 x 10 inches; at a scale of 60 pixels per inch it becomes
// 480 x 600.
CSize CPreviewView::PageSizeOnScreen() const {
    CRect rectClient;
    GetClientRect(rectClient);
    // The sheet's size in inches: the printer's, else an A4 sheet.
    double cxInch = 210 / 25.4, cyInch = 297 / 25.4;
    if (HDC hPrinter = PreviewPrinter(m_pPreviewInfo)) {
        // Resolution divided by pixels per inch gives inches. The max keeps a reported density of
        // 0 from dividing by zero.
        cxInch = static_cast<double>(::GetDeviceCaps(hPrinter, HORZRES)) / std::max(1, ::GetDeviceCaps(hPrinter, LOGPIXELSX));
        cyInch = static_cast<double>(::GetDeviceCaps(hPrinter, VERTRES)) / std::max(1, ::GetDeviceCaps(hPrinter, LOGPIXELSY));
        if (cxInch <= 0 || cyInch <= 0) cxInch = 210 / 25.4, cyInch = 297 / 25.4;
    }
    // Fitted: the pages side by side inside the window.
    auto fitScale = [&](UINT nPages) {
        // With an 816 x 616 window and an 8 x 10 inch page, one page has (816 - 16) x (616 - 16) =
        // 800 x 600 pixels, and the smaller of 100 and 60 is taken. Two pages have (816 - 24) / 2
        // = 396 pixels each in width, so the scale drops to 49.5.
        const double cxRoom = (rectClient.Width() - static_cast<int>(nPages + 1) * kPageGap) / static_cast<double>(nPages);
        const double cyRoom = rectClient.Height() - 2 * kPageGap;
        // In a window smaller than the gaps the room is negative; the scale then stops at 0, so no
        // page gets a negative size.
        return std::max(0.0, std::min(cxRoom / cxInch, cyRoom / cyInch));
    };
    double scale = fitScale(m_nPages);
    if (m_nZoomState != ZOOM_OUT) {
        // Nearer: the sheet's own size on the screen at most, and twice the
        // fitted page at least; the middle step half-way there.
        HDC hScreen = ::GetDC(nullptr);
        const double actual = ::GetDeviceCaps(hScreen, LOGPIXELSY);
        ::ReleaseDC(nullptr, hScreen);
        const double fit = fitScale(1);
        // With a fit of 60 and a 96 dpi screen, nearest is max(96, 120) = 120 and the middle step
        // is (60 + 120) / 2 = 90.
        const double nearest = std::max(actual, 2 * fit);
        scale = m_nZoomState == ZOOM_IN ? nearest : (fit + nearest) / 2;
    }
    return CSize(static_cast<int>(cxInch * scale), static_cast<int>(cyInch * scale));
}

void CPreviewView::SetZoomState(int nZoomState) {
    // Clamped here, so the zoom commands can add or subtract 1 without checking the limits.
    m_nZoomState = std::max<int>(ZOOM_OUT, std::min<int>(ZOOM_IN, nZoomState));
    if (m_nZoomState == ZOOM_OUT) {
        // A fitted page needs no scrolling, and a 1 x 1 area leaves nothing to scroll.
        SetScrollSizes(MM_TEXT, CSize(1, 1));
    } else {
        const CSize size = PageSizeOnScreen();
        // The area is the page with a gap on both sides; a scroll page is a quarter of the sheet
        // and a line a fortieth. A 960 x 1200 page gives an area of 976 x 1216 with steps of 240 x
        // 300 and 24 x 30.
        SetScrollSizes(MM_TEXT, CSize(size.cx + 2 * kPageGap, size.cy + 2 * kPageGap), CSize(size.cx / 4, size.cy / 4),
                       CSize(size.cx / 40, size.cy / 40));
    }
    if (m_pPreviewInfo != nullptr) OnDisplayPageNumber(m_nCurrentPage, PagesShown());
    if (GetSafeHwnd() != nullptr) Invalidate();
}

void CPreviewView::OnPreviewPrint() {
    // The preview goes first: the print dialog then belongs to the view.
    CView* pView = m_pPrintView;
    // Closing destroys this view, so the pointer and the handle are copied to locals first. The
    // window is tested again afterwards, before the print command is sent to it.
    const HWND hView = pView != nullptr ? pView->GetSafeHwnd() : nullptr;
    ClosePreview();
    if (hView != nullptr && ::IsWindow(hView)) pView->SendMessage(WM_COMMAND, ID_FILE_PRINT);
}

void CPreviewView::OnZoomIn() { SetZoomState(m_nZoomState + 1); }
void CPreviewView::OnZoomOut() { SetZoomState(m_nZoomState - 1); }
void CPreviewView::OnUpdateZoomIn(CCmdUI* pCmdUI) { pCmdUI->Enable(m_nZoomState < ZOOM_IN); }
void CPreviewView::OnUpdateZoomOut(CCmdUI* pCmdUI) { pCmdUI->Enable(m_nZoomState > ZOOM_OUT); }

// Keeps the page between the limits in m_pPreviewInfo, so callers may pass one beyond the end. The
// upper limit is applied last and wins if the two ever cross.
void CPreviewView::SetCurrentPage(UINT nPage, BOOL) {
    if (m_pPreviewInfo == nullptr) return;
    const UINT nMin = m_pPreviewInfo->GetMinPage();
    const UINT nMax = m_pPreviewInfo->GetMaxPage();
    if (nPage < nMin) nPage = nMin;
    if (nPage > nMax) nPage = nMax;
    m_nCurrentPage = nPage;
    m_pPreviewInfo->m_nCurPage = nPage;
    OnDisplayPageNumber(m_nCurrentPage, PagesShown());
    if (GetSafeHwnd() != nullptr) Invalidate();
}

// The description holds two formats split by a newline, the first for one page and the second for
// a pair. With page 3 and two displayed, nLast is 4: the pair format is used if the maximum is 4
// or more, but with a maximum of 3 the text names page 3 alone.
CString CPreviewView::FormatPageDescription(UINT nPage, UINT nPagesDisplayed) const {
    CString strText;
    if (m_pPreviewInfo == nullptr) return strText;
    const CString& strDesc = m_pPreviewInfo->m_strPageDesc;
    const int iNewLine = strDesc.Find('\n');
    const UINT nLast = nPage + nPagesDisplayed - 1;
    if (nPagesDisplayed > 1 && nLast <= m_pPreviewInfo->GetMaxPage() && iNewLine >= 0)
        strText.Format(strDesc.Mid(iNewLine + 1), nPage, nLast);
    else strText.Format(iNewLine >= 0 ? strDesc.Left(iNewLine) : strDesc, nPage);
    return strText;
}

void CPreviewView::OnDisplayPageNumber(UINT nPage, UINT nPagesDisplayed) {
    if (m_pPreviewInfo == nullptr) return;
    const CString strText = FormatPageDescription(nPage, nPagesDisplayed);
    // SendMessage returns only after the frame has handled the text, so a pointer into the local
    // string is good for the whole call.
    if (CFrameWnd* pFrame = GetParentFrame())
        pFrame->SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(strText)));
    m_bPageNumDisplayed = TRUE;
}

void CPreviewView::OnDraw(CDC* pDC) {
    HDC hDC = pDC->GetSafeHdc();
    CRect rectClient;
    GetClientRect(rectClient);
    // Drawn in client pixels, the scroll position taken off by hand.
    const CPoint ptScroll = GetDeviceScrollPosition();
    ::SetViewportOrgEx(hDC, 0, 0, nullptr);
    pDC->FillSolidRect(rectClient, ::GetSysColor(COLOR_APPWORKSPACE));
    if (m_pPrintView == nullptr || m_pPreviewInfo == nullptr) return;
    HDC hPrinter = PreviewPrinter(m_pPreviewInfo);
    const CSize sizePage = PageSizeOnScreen();
    const UINT nShown = PagesShown();
    // Each page brings one gap and the last gap is taken off again: two pages of 396 give 2 * 404
    // - 8 = 800. In a client area 816 wide they start at (816 - 800) / 2 = 8 and at 8 + 404 = 412.
    const int cxAll = static_cast<int>(nShown) * (sizePage.cx + kPageGap) - kPageGap;
    int x = std::max<int>(kPageGap, (rectClient.Width() - cxAll) / 2) - ptScroll.x;
    const int y =
        (m_nZoomState == ZOOM_OUT ? std::max<int>(kPageGap, (rectClient.Height() - sizePage.cy) / 2) : kPageGap) -
        ptScroll.y;
    for (UINT i = 0; i < nShown; i++, x += sizePage.cx + kPageGap) {
        const UINT nPage = m_nCurrentPage + i;
        // When the first page shown is the last one there is, the second place stays empty.
        if (nPage > m_pPreviewInfo->GetMaxPage()) break;
        CRect rectPage(x, y, x + sizePage.cx, y + sizePage.cy);
        pDC->FillSolidRect(rectPage, RGB(255, 255, 255));
        pDC->FrameRect(rectPage, CBrush::FromHandle(static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH))));
        // Saved for each page, so that the clipping, the mapping and whatever the view selects do
        // not carry over to the next sheet.
        const int nSaved = pDC->SaveDC();
        // Set while the units are still client pixels. Windows keeps the clip region in device
        // units, so it still fits the sheet after the mapping changes below.
        pDC->IntersectClipRect(rectPage);
        m_pPreviewInfo->m_nCurPage = nPage;
        // Called before the mapping is set, so the sheet's scale and origin replace any the view
        // chose here.
        m_pPrintView->OnPrepareDC(pDC, m_pPreviewInfo);
        if (hPrinter != nullptr) {
            // The view draws in the printer's pixels, scaled onto the sheet.
            const int cxPrinter = ::GetDeviceCaps(hPrinter, HORZRES), cyPrinter = ::GetDeviceCaps(hPrinter, VERTRES);
            ::SetMapMode(hDC, MM_ANISOTROPIC);
            ::SetWindowExtEx(hDC, cxPrinter, cyPrinter, nullptr);
            ::SetViewportExtEx(hDC, rectPage.Width(), rectPage.Height(), nullptr);
            ::SetWindowOrgEx(hDC, 0, 0, nullptr);
            ::SetViewportOrgEx(hDC, rectPage.left, rectPage.top, nullptr);
            m_pPreviewInfo->m_rectDraw = CRect(0, 0, cxPrinter, cyPrinter);
        } else {
            ::SetViewportOrgEx(hDC, rectPage.left, rectPage.top, nullptr);
            m_pPreviewInfo->m_rectDraw = CRect(0, 0, rectPage.Width(), rectPage.Height());
        }
        m_pPrintView->OnPrint(pDC, m_pPreviewInfo);
        pDC->RestoreDC(nSaved);
    }
    // The loop leaves the number of the last page drawn here; the first page shown is put back.
    m_pPreviewInfo->m_nCurPage = m_nCurrentPage;
}

void CPreviewView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
    CScrollView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

// Undoes AfxDoPrintPreview. The view's own id is cleared first, so that it and the main pane do
// not both hold the first pane's id once that is handed back.
void CPreviewView::ClosePreview() {
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame == nullptr) return;
    CPrintPreviewState* pState = m_pPreviewState;
    // The main pane gets its place and id back, then the frame leaves
    // preview mode and lays itself out.
    ::SetWindowLongPtrA(m_hWnd, GWLP_ID, 0);
    if (m_hWndMainPane != nullptr && ::IsWindow(m_hWndMainPane)) {
        ::SetWindowLongPtrA(m_hWndMainPane, GWLP_ID, static_cast<LONG_PTR>(pState->nIDMainPane));
        ::ShowWindow(m_hWndMainPane, SW_SHOW);
    }
    CView* pPrev = m_pPrevActiveView;
    if (pPrev != nullptr && !::IsWindow(pPrev->GetSafeHwnd())) pPrev = nullptr;
    pFrame->SetActiveView(pPrev, pPrev != nullptr);
    pFrame->OnSetPreviewMode(FALSE, pState);
    // Ends the printing that SetPrintView began. OnEndPrinting comes first, while m_pPreviewInfo
    // still exists; it goes with this object.
    if (m_pPrintView != nullptr && m_pPreviewInfo != nullptr) {
        if (HDC hPrinter = PreviewPrinter(m_pPreviewInfo))
            m_pPrintView->OnEndPrinting(AfxDCFromHandle(hPrinter), m_pPreviewInfo);
        m_pPrintView->OnEndPrintPreview(nullptr, m_pPreviewInfo, CPoint(0, 0), this);
    }
    // The focus returns only after the old pane is shown again and the frame has left preview
    // mode.
    if (pState != nullptr && pState->hWndFocus != nullptr && ::IsWindow(pState->hWndFocus)) ::SetFocus(pState->hWndFocus);
    delete pState;
    m_pPreviewState = nullptr;
    // The view object goes with its window, so no member may be used from here on; the layout call
    // below works through the local pFrame.
    DestroyWindow();
    pFrame->RecalcLayout();
}

void CPreviewView::OnPreviewClose() { ClosePreview(); }

void CPreviewView::OnNumPageChange() {
    m_nPages = m_nPages == 1 ? 2 : 1;
    // The copy in the print info is kept in step with m_nPages, so the previewed view sees the
    // current number.
    if (m_pPreviewInfo != nullptr) m_pPreviewInfo->m_nNumPreviewPages = m_nPages;
    // Two pages are shown fitted to the window.
    SetZoomState(ZOOM_OUT);
    SetCurrentPage(m_nCurrentPage, TRUE);
}

void CPreviewView::OnNextPage() { SetCurrentPage(m_nCurrentPage + 1, TRUE); }
void CPreviewView::OnPrevPage() {
    // From page 0 the subtraction would wrap round to a huge unsigned number, which SetCurrentPage
    // would turn into the last page.
    if (m_nCurrentPage > 1) SetCurrentPage(m_nCurrentPage - 1, TRUE);
}

void CPreviewView::OnUpdateNumPageChange(CCmdUI* pCmdUI) {
    const BOOL bSeveral = m_pPreviewInfo != nullptr && m_pPreviewInfo->GetMaxPage() > m_pPreviewInfo->GetMinPage();
    // Stays enabled while two pages are shown, even for a document of one page, so the user can go
    // back to one.
    pCmdUI->Enable(bSeveral || m_nPages == 2);
}

void CPreviewView::OnUpdateNextPage(CCmdUI* pCmdUI) {
    // Compares the last page on view with the maximum: at page 3 with two shown, 3 + 2 - 1 = 4, so
    // a maximum of 4 disables the command.
    pCmdUI->Enable(m_pPreviewInfo != nullptr && m_nCurrentPage + PagesShown() - 1 < m_pPreviewInfo->GetMaxPage());
}

void CPreviewView::OnUpdatePrevPage(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_pPreviewInfo != nullptr && m_nCurrentPage > m_pPreviewInfo->GetMinPage());
}

// Takes over pState whatever the outcome: the failing exits delete it, and after success
// ClosePreview does.
BOOL AFXAPI AfxDoPrintPreview(CView* pView, UINT, CRuntimeClass* pPreviewViewClass, CPrintPreviewState* pState) {
    if (pView == nullptr || pPreviewViewClass == nullptr || pState == nullptr) {
        delete pState;
        return FALSE;
    }
    CFrameWnd* pFrame = pView->GetTopLevelFrame();
    if (pFrame == nullptr) pFrame = pView->GetParentFrame();
    CObject* pObject = pPreviewViewClass->CreateObject();
    // The class may be some other type, for which the cast gives null; the object is then deleted
    // through pObject.
    auto* pPreview = DYNAMIC_DOWNCAST(CPreviewView, pObject);
    if (pFrame == nullptr || pPreview == nullptr) {
        delete pObject;
        delete pState;
        return FALSE;
    }
    pState->nIDMainPane = AFX_IDW_PANE_FIRST;
    // Focus and active view are noted before the frame changes mode and the preview is activated,
    // as ClosePreview needs the earlier ones.
    pState->hWndFocus = ::GetFocus();
    CWnd* pMainPane = pFrame->GetDlgItem(AFX_IDW_PANE_FIRST);
    pPreview->m_pOrigView = pView;
    pPreview->m_pPreviewState = pState;
    pPreview->m_hWndMainPane = pMainPane != nullptr ? pMainPane->GetSafeHwnd() : nullptr;
    pPreview->m_pPrevActiveView = pFrame->GetActiveView();
    // The frame hides what the preview does not need first.
    pFrame->OnSetPreviewMode(TRUE, pState);
    CRect rectPane(0, 0, 0, 0);
    if (pMainPane != nullptr) {
        pMainPane->GetWindowRect(rectPane);
        pFrame->ScreenToClient(rectPane);
    }
    // The main pane still holds the first pane's id, so the preview starts under a spare one. The
    // ids are swapped only after creation and SetPrintView have succeeded, which leaves the pane
    // untouched on failure.
    const UINT nTempID = AFX_IDW_PANE_LAST;
    if (!pPreview->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rectPane, pFrame, nTempID, nullptr) ||
        !pPreview->SetPrintView(pView)) {
        if (::IsWindow(pPreview->GetSafeHwnd())) pPreview->DestroyWindow();
        else delete pPreview;
        // The frame was already switched to preview mode, so it is switched back while pState
        // still exists.
        pFrame->OnSetPreviewMode(FALSE, pState);
        delete pState;
        return FALSE;
    }
    if (pMainPane != nullptr) {
        ::SetWindowLongPtrA(pMainPane->m_hWnd, GWLP_ID, AFX_IDW_PANE_LAST - 1);
        pMainPane->ShowWindow(SW_HIDE);
    }
    ::SetWindowLongPtrA(pPreview->m_hWnd, GWLP_ID, AFX_IDW_PANE_FIRST);
    // The preview now holds the first pane's id, so the layout that follows gives it the main
    // pane's place.
    pFrame->SetActiveView(pPreview, TRUE);
    pFrame->RecalcLayout();
    return TRUE;
}
