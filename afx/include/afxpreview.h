// Print preview: a view that takes the frame's place of the view being
// previewed and draws its pages (one or two side by side) scaled into the
// window, with a bar window above it for the preview's buttons.
// Windows builds only; include afxwin.h.
#pragma once

#include "afxwin.h"

#ifdef _WIN32

#define AFX_ID_PREVIEW_CLOSE 0xE300
#define AFX_ID_PREVIEW_NUMPAGE 0xE301
#define AFX_ID_PREVIEW_NEXT 0xE302
#define AFX_ID_PREVIEW_PREV 0xE303
#define AFX_ID_PREVIEW_PRINT 0xE304
#define AFX_ID_PREVIEW_ZOOMIN 0xE305
#define AFX_ID_PREVIEW_ZOOMOUT 0xE306
// "Page %u\nPages %u-%u": one page, several pages.
#define AFX_IDS_PREVIEWPAGEDESC 0xEF1F

// What printing (and the preview) knows of the job: the page range, the
// page being drawn and its rectangle.
struct CPrintInfo {
    CPrintInfo();
    void SetMinPage(UINT nMinPage) { m_nMinPage = nMinPage; }
    void SetMaxPage(UINT nMaxPage) { m_nMaxPage = nMaxPage; }
    UINT GetMinPage() const { return m_nMinPage; }
    UINT GetMaxPage() const { return m_nMaxPage; }
    UINT GetFromPage() const { return m_nMinPage; }
    UINT GetToPage() const { return m_nMaxPage; }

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

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnPreviewClose();
    afx_msg void OnNumPageChange();
    afx_msg void OnNextPage();
    afx_msg void OnPrevPage();
    afx_msg void OnUpdateNumPageChange(CCmdUI* pCmdUI);
    afx_msg void OnUpdateNextPage(CCmdUI* pCmdUI);
    afx_msg void OnUpdatePrevPage(CCmdUI* pCmdUI);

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
