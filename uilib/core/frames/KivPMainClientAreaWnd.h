// The MDI client window of a library MDI frame, subclassed: one tab per
// visible MDI child (title and small icon) kept in step with the children,
// scroll bars of its own for children that reach beyond it, the MDI menu
// messages routed through the frame's menu bar, and the background left to
// the frame when it wants to paint it.
#pragma once

#include "afxwin.h"
#include "afxtempl.h"

#include "KivPMDIClientScroller.h"
#include "KivPTabWnd.h"

// Posted (or sent) to the client to refresh the tabs; wParam: redraw.
const UINT KIVP_WM_UPDATE_MDI_TABS = WM_USER + 101;

class CKivPMainClientAreaWnd : public CWnd {
    DECLARE_DYNAMIC(CKivPMainClientAreaWnd)
public:
    CKivPMainClientAreaWnd();
    ~CKivPMainClientAreaWnd() override;

    void EnableMDITabs(BOOL bEnable = TRUE, BOOL bIcons = TRUE,
                       CKivPTabWnd::Location tabLocation = CKivPTabWnd::LOCATION_TOP, BOOL bHideNoTabs = FALSE,
                       CKivPTabWnd::Style style = CKivPTabWnd::STYLE_3D_SCROLLED);
    BOOL AreMDITabs() const { return m_bTabIsEnabled; }
    // Whether the tab strip takes its place above (or below) the client:
    // tabs on, and, when they hide without children, at least one tab.
    BOOL IsTabStripShown() const;
    // Adds a tab for every new visible child, removes those of hidden ones,
    // refreshes titles and icons; bRedraw scrolls the active tab into view.
    void UpdateTabs(BOOL bRedraw = FALSE);
    void SetActiveTab(HWND hwnd);
    CKivPTabWnd& GetMDITabs() { return m_wndTab; }
    CKivPMDIClientScroller& GetScroller() { return m_scroller; }
    // The tab index of a child, -1 when it has none.
    int FindTab(HWND hwnd) const;
    int GetIconCount() const { return m_nIcons; }

    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CKivPTabWnd m_wndTab;
    int m_tabLocation = 0;
    BOOL m_bTabIsEnabled = FALSE;
    BOOL m_bTabIsVisible = FALSE;
    HIMAGELIST m_hImageList = nullptr;
    BOOL m_bShowIcons = TRUE;
    BOOL m_bHideNoTabs = FALSE;
    CMap<HICON, HICON, int, int> m_mapIcons{10};
    int m_nIcons = 0;
    // Set while the tabs are brought in step with the children.
    BOOL m_bUpdatingTabs = FALSE;
    CKivPMDIClientScroller m_scroller{this};

protected:
    LRESULT OnMDIDestroy(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetMenu(WPARAM wParam, LPARAM lParam);
    LRESULT OnRefreshMenu(WPARAM wParam, LPARAM lParam);
    BOOL OnEraseBkgnd(CDC* pDC);
    int IconIndex(HICON hIcon);
};
