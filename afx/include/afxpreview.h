// Print preview: a view that takes the frame's place of the view being
// previewed and draws its pages (one or two side by side) scaled into the
// window, with a bar window above it for the preview's buttons.
// Windows builds only; include afxwin.h.
#pragma once

#include "afxwin.h"

#ifdef _WIN32

#include "afxdlgs.h"


// What printing (and the preview) knows of the job: the printer's dialog
// and device, the page range, the page being drawn and its rectangle.
struct CPrintInfo {
    CPrintInfo();
    ~CPrintInfo();
    CPrintInfo(const CPrintInfo&) = delete;
    CPrintInfo& operator=(const CPrintInfo&) = delete;

    void SetMinPage(UINT nMinPage) { m_nMinPage = nMinPage; }
    void SetMaxPage(UINT nMaxPage) { m_nMaxPage = nMaxPage; }
    UINT GetMinPage() const { return m_nMinPage; }
    UINT GetMaxPage() const { return m_nMaxPage; }
    // The pages to print: those the user chose in the print dialog, else
    // all of them.
    UINT GetFromPage() const;
    UINT GetToPage() const;

    CPrintDialog* m_pPD;      // the printer and the user's choices
    BOOL m_bDirect;           // no print dialog: the default printer
    BOOL m_bPreview;
    BOOL m_bContinuePrinting;
    UINT m_nCurPage;
    UINT m_nNumPreviewPages;  // pages side by side: 1 or 2
    CString m_strPageDesc;    // "one page\nseveral pages" formats
    CRect m_rectDraw;
    UINT m_nMinPage;
    UINT m_nMaxPage;
};

// What the frame had before the preview took its place.
struct CPrintPreviewState {
    CPrintPreviewState();
    UINT nIDMainPane;
    HMENU hMenu;
    DWORD dwStates;
    HWND hWndFocus;
    HACCEL hAccelTable;
};

class CPreviewView : public CScrollView {
    DECLARE_DYNCREATE(CPreviewView)
public:
    CPreviewView();
    ~CPreviewView() override;

    // Binds the preview to the view it shows; FALSE when that view has no
    // pages to show.
    virtual BOOL SetPrintView(CView* pPrintView);
    // The page text ("Page 2", "Pages 2-3") goes to the frame's status.
    virtual void OnDisplayPageNumber(UINT nPage, UINT nPagesDisplayed);
    // The page text of the page description: its first line for one page,
    // its second for several.
    CString FormatPageDescription(UINT nPage, UINT nPagesDisplayed) const;
    virtual void SetCurrentPage(UINT nPage, BOOL bClearRatios);
    // Back to the view that was previewed.
    virtual void ClosePreview();

    void OnDraw(CDC* pDC) override;
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;

    UINT GetPages() const { return m_nPages; }
    UINT GetCurrentPage() const { return m_nCurrentPage; }
    // How near the page is shown: 0 fitted to the window, 1 and 2 larger
    // (one page, with scroll bars when it does not fit).
    int GetZoomState() const { return m_nZoomState; }
    enum { ZOOM_OUT = 0, ZOOM_MIDDLE = 1, ZOOM_IN = 2 };

    CView* m_pOrigView = nullptr;
    // What the preview stands in for: the frame's main pane (its view, or
    // an MDI frame's MDI client), hidden meanwhile, and the frame's active
    // view before.
    HWND m_hWndMainPane = nullptr;
    CView* m_pPrevActiveView = nullptr;
    CView* m_pPrintView = nullptr;
    CPrintPreviewState* m_pPreviewState = nullptr;
    // The strip above the pages where the preview's buttons live (a plain
    // child window of the frame, AFX_IDW_PREVIEW_BAR).
    CWnd* m_pToolBar = nullptr;
    CPrintInfo* m_pPreviewInfo = nullptr;
    UINT m_nPages = 1;
    UINT m_nCurrentPage = 1;
    UINT m_nMaxPages = 2;
    BOOL m_bPageNumDisplayed = FALSE;
    int m_nZoomState = ZOOM_OUT;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnPreviewClose();
    afx_msg void OnNumPageChange();
    afx_msg void OnNextPage();
    afx_msg void OnPrevPage();
    afx_msg void OnUpdateNumPageChange(CCmdUI* pCmdUI);
    afx_msg void OnUpdateNextPage(CCmdUI* pCmdUI);
    afx_msg void OnUpdatePrevPage(CCmdUI* pCmdUI);
    afx_msg void OnPreviewPrint();
    afx_msg void OnZoomIn();
    afx_msg void OnZoomOut();
    afx_msg void OnUpdateZoomIn(CCmdUI* pCmdUI);
    afx_msg void OnUpdateZoomOut(CCmdUI* pCmdUI);

protected:
    // The size of one page on the screen at the current zoom.
    CSize PageSizeOnScreen() const;
    void SetZoomState(int nZoomState);
    // The pages drawn side by side: one while zoomed.
    UINT PagesShown() const { return m_nZoomState == ZOOM_OUT ? m_nPages : 1; }

protected:
    DECLARE_MESSAGE_MAP()
};

// Shows the print preview of pView in its top-level frame (an MDI child's
// view is previewed in the MDI frame) with a preview view of the
// given class (CPreviewView or derived); nIDResource names the bar's
// resource for the class to load. FALSE when the preview could not start.
BOOL AFXAPI AfxDoPrintPreview(CView* pView, UINT nIDResource, CRuntimeClass* pPreviewViewClass,
                              CPrintPreviewState* pState);

#endif  // _WIN32
