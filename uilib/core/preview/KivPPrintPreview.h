// The library's print preview: the preview's buttons on a library tool bar
// docked through the frame's dock manager (which hides the frame's other
// bars meanwhile), and the page text in pane 255 of a library status bar.
#pragma once

#include "afxwin.h"
#include "afxpreview.h"

#include "KivPToolBar.h"

class CKivPStatusBar;

const UINT KIVP_IDR_PRINT_PREVIEW = 16960;      // the preview bar's tool-bar resource
const UINT KIVP_ID_PREVIEW_ONEPAGE = 16959;     // its one-page image's button
const UINT KIVP_PREVIEW_PAGE_PANE = 0xFF;       // the status pane of the page text

class CKivPPrintPreviewToolBar : public CKivPToolBar {
    DECLARE_DYNAMIC(CKivPPrintPreviewToolBar)
public:
    INT_PTR OnToolHitTest(CPoint point, TOOLINFOA* pTI) const override;

protected:
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
};

class CKivPPrintPreviewView : public CPreviewView {
    DECLARE_DYNCREATE(CKivPPrintPreviewView)
public:
    CKivPPrintPreviewView();
    ~CKivPPrintPreviewView() override;

    void OnDisplayPageNumber(UINT nPage, UINT nPagesDisplayed) override;
    CKivPPrintPreviewToolBar& GetToolBar() { return m_wndToolBar; }
    CKivPStatusBar* GetStatusBar() const { return m_pWndStatusBar; }
    // The number-of-pages button's image for one and for two pages.
    int GetOnePageImage() const { return m_iOnePageImageIndex; }
    int GetTwoPageImage() const { return m_iTwoPageImageIndex; }

    CKivPPrintPreviewToolBar m_wndToolBar;
    int m_iOnePageImageIndex = -1;
    int m_iTwoPageImageIndex = -1;
    int m_iPagesBtnIndex = -1;
    CKivPStatusBar* m_pWndStatusBar = nullptr;
    BOOL m_bIsStatusBarSimple = FALSE;
    BOOL m_bInitialized = FALSE;

protected:
    // Lays the bar out across the frame and the frame around it.
    void AdjustToolBar();
    // Buttons of the preview's commands when the bar's resource is missing.
    void InsertDefaultButtons();
    void SetButtonText(CKivPToolbarButton* pButton);
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnUpdatePreviewNumPage(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()
};

// Starts the library's print preview of pView (its OnPreparePrinting says
// which pages); FALSE when it could not start.
BOOL KivPDoPrintPreview(CView* pView);
