#include "KivPPrintPreview.h"

#include <cstring>

#include "KivPDockManager.h"
#include "KivPStatusBar.h"
#include "KivPToolbarButton.h"

IMPLEMENT_DYNAMIC(CKivPPrintPreviewToolBar, CKivPToolBar)

BEGIN_MESSAGE_MAP(CKivPPrintPreviewToolBar, CKivPToolBar)
ON_WM_CONTEXTMENU()
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

const DWORD kPreviewBarStyle = WS_CHILD | WS_VISIBLE | CBRS_GRIPPER | CBRS_TOP | CBRS_HIDE_INPLACE;

struct DefaultButton {
    UINT nID;
    const char* text;
};

// The preview's commands, as text buttons, when the application has no
// bar resource for them.
const DefaultButton kDefaultButtons[] = {
    {AFX_ID_PREVIEW_PRINT, "&Print..."},   {AFX_ID_PREVIEW_NEXT, "&Next Page"},
    {AFX_ID_PREVIEW_PREV, "Pre&v Page"},   {AFX_ID_PREVIEW_NUMPAGE, "&Two Page"},
    {KIVP_ID_PREVIEW_ONEPAGE, "&One Page"}, {AFX_ID_PREVIEW_ZOOMIN, "Zoom &In"},
    {AFX_ID_PREVIEW_ZOOMOUT, "Zoom &Out"}, {AFX_ID_PREVIEW_CLOSE, "&Close"},
};

// The bar's title (its caption when it floats): the short text of the
// print-preview command in the program's resources, which are in the
// interface's language; the library's own when the program has none.
CString PreviewBarTitle() {
    char szText[257] = {};
    if (::LoadStringA(AfxGetResourceHandle(), ID_FILE_PRINT_PREVIEW, szText, 256) > 0) {
        const char* pNewLine = std::strchr(szText, '\n');
        if (pNewLine != nullptr && pNewLine[1] != '\0') return CString(pNewLine + 1);
    }
    return CString("Print Preview");
}

}  // namespace

void CKivPPrintPreviewToolBar::OnContextMenu(CWnd*, CPoint) {
    // No bars menu and no customisation while previewing.
}

void CKivPPrintPreviewToolBar::OnDestroy() {
    if (CKivPDockManager* pDockManager = CKivPDockManager::FromFrame(GetTopLevelFrame()))
        pDockManager->RemoveControlBarFromDockManager(this, FALSE, FALSE, FALSE);
    CKivPToolBar::OnDestroy();
}

INT_PTR CKivPPrintPreviewToolBar::OnToolHitTest(CPoint point, TOOLINFOA* pTI) const {
    return CKivPToolBar::OnToolHitTest(point, pTI);
}

IMPLEMENT_DYNCREATE(CKivPPrintPreviewView, CPreviewView)

BEGIN_MESSAGE_MAP(CKivPPrintPreviewView, CPreviewView)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_SIZE()
ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_NUMPAGE, OnUpdatePreviewNumPage)
END_MESSAGE_MAP()

CKivPPrintPreviewView::CKivPPrintPreviewView() { m_bCenter = TRUE; }

CKivPPrintPreviewView::~CKivPPrintPreviewView() = default;

void CKivPPrintPreviewView::InsertDefaultButtons() {
    // Their texts as the program words them (in its language), else the
    // library's.
    for (const DefaultButton& b : kDefaultButtons) {
        CKivPToolbarButton button(b.nID, -1, "", FALSE, TRUE);
        button.m_bText = TRUE;
        button.m_bImage = FALSE;
        SetButtonText(&button);
        m_wndToolBar.InsertButton(button);
    }
}

void CKivPPrintPreviewView::SetButtonText(CKivPToolbarButton* pButton) {
    // The bar's resource gives images only: the text comes from the
    // command's string, else the library's own.
    if (!pButton->m_strText.IsEmpty() || m_wndToolBar.SetDefaultText(pButton)) return;
    for (const DefaultButton& b : kDefaultButtons)
        if (b.nID == pButton->m_nID) pButton->m_strText = b.text;
}

int CKivPPrintPreviewView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CPreviewView::OnCreate(lpCreateStruct) == -1) return -1;
    CFrameWnd* pFrame = GetParentFrame();
    // The bar lives in the frame beside its other bars (hidden meanwhile),
    // laid out by the dock manager at the top.
    if (!m_wndToolBar.Create(pFrame, kPreviewBarStyle, AFX_IDW_PREVIEW_BAR + 1)) return -1;
    BOOL bLoaded = m_wndToolBar.LoadToolBar(KIVP_IDR_PRINT_PREVIEW, 0, 0, TRUE);
    // A language library holds texts only: the bar and its pictures are then
    // the program's own; its texts still come from the library below.
    const HINSTANCE hResource = AfxGetResourceHandle();
    if (!bLoaded && hResource != AfxGetInstanceHandle()) {
        AfxSetResourceHandle(AfxGetInstanceHandle());
        bLoaded = m_wndToolBar.LoadToolBar(KIVP_IDR_PRINT_PREVIEW, 0, 0, TRUE);
        AfxSetResourceHandle(hResource);
    }
    if (!bLoaded) InsertDefaultButtons();
    m_wndToolBar.SetWindowText(PreviewBarTitle());

    m_iPagesBtnIndex = m_wndToolBar.CommandToIndex(AFX_ID_PREVIEW_NUMPAGE);
    if (CKivPToolbarButton* pPages = m_wndToolBar.GetButton(m_iPagesBtnIndex))
        m_iTwoPageImageIndex = pPages->GetImage();
    const int iOnePage = m_wndToolBar.CommandToIndex(KIVP_ID_PREVIEW_ONEPAGE);
    if (CKivPToolbarButton* pOne = m_wndToolBar.GetButton(iOnePage)) {
        m_iOnePageImageIndex = pOne->GetImage();
        m_wndToolBar.RemoveButton(iOnePage);
        m_iPagesBtnIndex = m_wndToolBar.CommandToIndex(AFX_ID_PREVIEW_NUMPAGE);
    }
    if (CKivPToolbarButton* pPrint = m_wndToolBar.GetButton(m_wndToolBar.CommandToIndex(AFX_ID_PREVIEW_PRINT))) {
        pPrint->m_bText = TRUE;
        pPrint->m_bImage = pPrint->GetImage() >= 0;
        SetButtonText(pPrint);
    }
    if (CKivPToolbarButton* pClose = m_wndToolBar.GetButton(m_wndToolBar.CommandToIndex(AFX_ID_PREVIEW_CLOSE))) {
        pClose->m_bText = TRUE;
        pClose->m_bImage = FALSE;
        SetButtonText(pClose);
    }
    if (CKivPDockManager* pDockManager = CKivPDockManager::FromFrame(pFrame))
        pDockManager->AddControlBar(&m_wndToolBar, FALSE, FALSE, FALSE);
    m_wndToolBar.AdjustLayout();

    m_pWndStatusBar = DYNAMIC_DOWNCAST(CKivPStatusBar, pFrame->GetDlgItem(AFX_IDW_STATUS_BAR));
    if (m_pWndStatusBar != nullptr) m_pWndStatusBar->SetPaneText(m_pWndStatusBar->CommandToIndex(KIVP_PREVIEW_PAGE_PANE), "");
    m_bInitialized = TRUE;
    AdjustToolBar();
    return 0;
}

void CKivPPrintPreviewView::AdjustToolBar() {
    if (!m_bInitialized || m_wndToolBar.GetSafeHwnd() == nullptr) return;
    CFrameWnd* pFrame = GetParentFrame();
    CRect rectClient;
    pFrame->GetClientRect(rectClient);
    const CSize size = m_wndToolBar.CalcFixedLayout(FALSE, TRUE);
    if (m_pToolBar != nullptr && m_pToolBar->GetSafeHwnd() != nullptr)
        m_pToolBar->SetWindowPos(nullptr, 0, 0, rectClient.Width(), 1, SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
    m_wndToolBar.SetWindowPos(nullptr, 0, 0, rectClient.Width(), size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    pFrame->RecalcLayout();
    pFrame->UpdateWindow();
}

void CKivPPrintPreviewView::OnSize(UINT nType, int cx, int cy) {
    CPreviewView::OnSize(nType, cx, cy);
    // The frame lays the preview out itself; re-entering it here would loop.
    static BOOL bInSize = FALSE;
    if (bInSize) return;
    bInSize = TRUE;
    if (m_wndToolBar.GetSafeHwnd() != nullptr) {
        CRect rectClient;
        GetParentFrame()->GetClientRect(rectClient);
        CRect rectBar;
        m_wndToolBar.GetWindowRect(rectBar);
        if (rectBar.Width() != rectClient.Width()) AdjustToolBar();
    }
    bInSize = FALSE;
}

void CKivPPrintPreviewView::OnDestroy() {
    if (m_pWndStatusBar != nullptr && ::IsWindow(m_pWndStatusBar->GetSafeHwnd()))
        m_pWndStatusBar->SetPaneText(m_pWndStatusBar->CommandToIndex(KIVP_PREVIEW_PAGE_PANE), "");
    if (m_wndToolBar.GetSafeHwnd() != nullptr) m_wndToolBar.DestroyWindow();
    CPreviewView::OnDestroy();
}

void CKivPPrintPreviewView::OnUpdatePreviewNumPage(CCmdUI* pCmdUI) {
    CPreviewView::OnUpdateNumPageChange(pCmdUI);
    CKivPToolbarButton* pButton = m_wndToolBar.GetButton(m_iPagesBtnIndex);
    if (pButton == nullptr) return;
    const int iImage = m_nPages == 1 ? m_iOnePageImageIndex : m_iTwoPageImageIndex;
    if (pButton->m_bUserButton) pButton->m_iUserImage = iImage;
    else pButton->SetImage(iImage);
    if (pButton->m_iImage < 0 && pButton->m_iUserImage < 0)
        pButton->m_strText = m_nPages == 1 ? "&Two Page" : "&One Page";
    m_wndToolBar.InvalidateRect(pButton->Rect());
}

void CKivPPrintPreviewView::OnDisplayPageNumber(UINT nPage, UINT nPagesDisplayed) {
    if (m_pWndStatusBar == nullptr || !::IsWindow(m_pWndStatusBar->GetSafeHwnd()) || m_pPreviewInfo == nullptr) {
        CPreviewView::OnDisplayPageNumber(nPage, nPagesDisplayed);
        return;
    }
    const int iPane = m_pWndStatusBar->CommandToIndex(KIVP_PREVIEW_PAGE_PANE);
    if (iPane < 0) {
        // A status bar without the page pane shows it as the frame's message.
        CPreviewView::OnDisplayPageNumber(nPage, nPagesDisplayed);
        return;
    }
    const CString strText = FormatPageDescription(nPage, nPagesDisplayed);
    m_pWndStatusBar->SetPaneText(iPane, strText, TRUE);
    m_pWndStatusBar->UpdateWindow();
}

BOOL KivPDoPrintPreview(CView* pView) {
    return AfxDoPrintPreview(pView, KIVP_IDR_PRINT_PREVIEW, RUNTIME_CLASS(CKivPPrintPreviewView),
                             new CPrintPreviewState);
}
