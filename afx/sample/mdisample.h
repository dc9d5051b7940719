// A small MDI program on the window layer alone: one document kind whose
// view, document and application each take part in the command route.
// Used by the sample program and by the window tests.
#pragma once

#include "afxwin.h"
#include "resource.h"

#include <string>
#include <vector>

// Everything the sample's handlers did, in order ("view", "doc", "app"...).
std::vector<std::string>& SampleLog();

class CSampleDoc : public CDocument {
    DECLARE_DYNCREATE(CSampleDoc)
public:
    BOOL m_bMarked = FALSE;
    void Serialize(CArchive& ar) override;
    afx_msg BOOL OnRoute(UINT nID);
    afx_msg void OnMark();
    afx_msg void OnUpdateMark(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()
};

class CSampleView : public CView {
    DECLARE_DYNCREATE(CSampleView)
public:
    static const COLORREF kBackground;
    void OnDraw(CDC* pDC) override;
    CSampleDoc* GetDocument() const { return static_cast<CSampleDoc*>(m_pDocument); }
    afx_msg void OnPaint();
    afx_msg BOOL OnRoute(UINT nID);
    afx_msg void OnChange();
    afx_msg void OnFail();
    afx_msg void OnLocked();
    afx_msg void OnUpdateLocked(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()

private:
    void Paint(HDC hDC);
};

class CSampleChildFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CSampleChildFrame)
public:
    afx_msg void OnChildKey();
    DECLARE_MESSAGE_MAP()
};

class CSampleMainFrame : public CMDIFrameWnd {
    DECLARE_DYNCREATE(CSampleMainFrame)
public:
    afx_msg void OnFrameKey();
    DECLARE_MESSAGE_MAP()
};

// The application's part of the route.
class CSampleCommands : public CCmdTarget {
public:
    afx_msg void OnRoute();
    afx_msg void OnFileNew();
    afx_msg void OnAppExit();
    DECLARE_MESSAGE_MAP()
};

// Registers the document template with the application and creates the
// main frame (made the application's main window); NULL on failure.
CSampleMainFrame* SampleCreateMainFrame(CWinApp* pApp);
