// The outlook-style bar: a docking bar whose tabs are the stacked page
// buttons of a CKivPOutlookWnd, each page a column of large buttons
// (CKivPOutlookBarPane). It keeps the pages made at run time (custom
// pages) and the number of visible page buttons in the registry, under
// "<section>KivPOutlookBar-<index>" in the value "KivPOutlookCustomPages".
#pragma once

#include "KivPBaseTabbedBar.h"
#include "KivPOutlookBarPane.h"
#include "KivPOutlookWnd.h"

#include <vector>

// The library makes one of these (or a class derived from it) as the tab
// group of docking panes dropped onto each other when their tabbed-bar class
// says so: the panes then become its pages.
class CKivPOutlookBar : public CKivPBaseTabbedBar {
    DECLARE_SERIAL(CKivPOutlookBar)
public:
    CKivPOutlookBar();
    ~CKivPOutlookBar() override;

    // A docking bar without gripper whose tabs are outlook pages. With
    // library style 0x10 it may dock at every side and docks at its frame's
    // default place.
    virtual BOOL Create(LPCTSTR lpszCaption, CWnd* pParentWnd, const RECT& rect, UINT nID, DWORD dwStyle,
                        DWORD dwLibraryStyle = KIVP_CBRS_RESIZE, CCreateContext* pContext = nullptr);
    // The library's form, used when it makes the bar as a tab group.
    using CKivPBaseTabbedBar::Create;

    CKivPOutlookWnd* GetUnderlinedWindow() const override;
    // Adds a page (a child of this bar) as the last tab.
    void AddTab(CWnd* pWnd, LPCTSTR lpszLabel, UINT uiImageId = (UINT)-1, BOOL bDetachable = TRUE);
    // A docking pane (or another tab group) dropped on the bar: a new page.
    using CKivPBaseTabbedBar::AddTab;

    BOOL CanAcceptBar(const CKivPBaseControlBar* pBar) const override;
    // Floating, it takes docking panes dropped onto it as pages.
    BOOL TakesPanesWhileFloating() const override { return CanFloat(); }
    void GetTabArea(CRect& rectTabAreaTop, CRect& rectTabAreaBottom) const override;
    // 0 none, 2 dock at a side, 3 attach as a page.
    int GetDockingStatus(CPoint pt, int nSensitivity) override;

    BOOL SaveState(LPCTSTR lpszProfileName = nullptr, int nIndex = -1, UINT uiID = (UINT)-1) override;
    // FALSE when no record is stored (nothing is created then).
    BOOL LoadState(LPCTSTR lpszProfileName = nullptr, int nIndex = -1, UINT uiID = (UINT)-1) override;
    // The key of the record: "<path>KivPOutlookBar-<index>", or with an id
    // "<path>sKivPOutlookBar-<index><id in hex>".
    CString GetRegistryKey(LPCTSTR lpszProfileName, int nIndex, UINT uiID) const;

    const std::vector<CKivPOutlookBarPane*>& GetCustomPages() const { return m_lstCustomPages; }

    static const char* const kRecordValue;  // "KivPOutlookCustomPages"

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

    // The tab window is the base's (owned by it): a CKivPOutlookWnd.
    std::vector<CKivPOutlookBarPane*> m_lstCustomPages;  // owned
};
