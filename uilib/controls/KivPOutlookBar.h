// The outlook-style bar: a docking bar whose tabs are the stacked page
// buttons of a CKivPOutlookWnd, each page a column of large buttons
// (CKivPOutlookBarPane). It keeps the pages made at run time (custom
// pages) and the number of visible page buttons in the registry, under
// "<section>KivPOutlookBar-<index>" in the value "KivPOutlookCustomPages".
#pragma once

#include "KivPDockingControlBar.h"
#include "KivPOutlookBarPane.h"
#include "KivPOutlookWnd.h"

#include <vector>

class CKivPOutlookBar : public CKivPDockingControlBar {
    DECLARE_SERIAL(CKivPOutlookBar)
public:
    CKivPOutlookBar();
    ~CKivPOutlookBar() override;

    // A docking bar without gripper whose tabs are outlook pages. With
    // library style 0x10 it may dock at every side and docks at its frame's
    // default place.
    virtual BOOL Create(LPCTSTR lpszCaption, CWnd* pParentWnd, const RECT& rect, UINT nID, DWORD dwStyle,
                        DWORD dwLibraryStyle = KIVP_CBRS_RESIZE, CCreateContext* pContext = nullptr);
    using CKivPDockingControlBar::Create;

    CKivPOutlookWnd* GetUnderlinedWindow() const { return m_pTabWnd; }
    // Adds a page (a child of this bar) as the last tab.
    void AddTab(CWnd* pWnd, LPCTSTR lpszLabel, UINT uiImageId = (UINT)-1, BOOL bDetachable = TRUE);

    BOOL CanAcceptBar(const CKivPBaseControlBar* pBar) const override;
    virtual void GetTabArea(CRect& rectTabAreaTop, CRect& rectTabAreaBottom) const;
    // 0 none, 2 dock at a side, 3 attach as a page.
    virtual int GetDockingStatus(CPoint pt, int nSensitivity);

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
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

    CKivPOutlookWnd* m_pTabWnd = nullptr;  // deletes itself with its window
    std::vector<CKivPOutlookBarPane*> m_lstCustomPages;  // owned
};
