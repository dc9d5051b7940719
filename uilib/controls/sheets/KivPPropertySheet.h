// A property sheet whose pages are reached through the standard tab strip,
// an outlook bar at the left (one large button per page), a tree at the
// left, or the library's own tab window in place of the tab strip.
#pragma once

#include "afxdlgs.h"
#include "afxcmn.h"

#include "KivPDlgImpl.h"
#include "KivPOutlookBar.h"
#include "KivPOutlookBarPane.h"
#include "KivPPropertyPage.h"
#include "KivPTabWnd.h"

#include <algorithm>
#include <vector>

class CKivPPropertySheet;

// A group of pages in the tree (none is made by this library yet: the tree
// shows the pages at its root).
class CKivPPropSheetCategory : public CObject {
public:
    CKivPPropSheetCategory(LPCTSTR lpszName, int nIcon, int nSelectedIcon, CKivPPropSheetCategory* pParent = nullptr)
        : m_strName(lpszName), m_nIcon(nIcon), m_nSelectedIcon(nSelectedIcon), m_pParentCategory(pParent) {}
    CString m_strName;
    int m_nIcon, m_nSelectedIcon;
    HTREEITEM m_hTreeItem = nullptr;
    CKivPPropSheetCategory* m_pParentCategory;
    std::vector<CKivPPropSheetCategory*> m_lstSubCategories;
    std::vector<CKivPPropertyPage*> m_lstPages;
};

// The sheet's outlook page: a click on a button activates its page.
class CKivPPropSheetPane : public CKivPOutlookBarPane {
public:
    CKivPPropertySheet* m_pParent = nullptr;
    BOOL OnSendCommand(const CKivPToolbarButton* pButton) override;
    void EnsureVisible(int iButton);
};

// The sheet's tab window: a tab changes only when the sheet lets the page go.
class CKivPPropSheetTab : public CKivPTabWnd {
public:
    CKivPPropertySheet* m_pParent = nullptr;
    BOOL SetActiveTab(int iTab) override;
    void RecalcLayout() override;
    // The active page moved into the content area (in sheet coordinates).
    void PlaceActivePage();
};

class CKivPPropertySheet : public CPropertySheet {
    DECLARE_DYNAMIC(CKivPPropertySheet)
public:
    enum PropSheetLook {
        PropSheetLook_Tabs = 0,
        PropSheetLook_OutlookBar = 1,
        PropSheetLook_Tree = 2,
        PropSheetLook_OneNoteTabs = 3,
    };
    // The message the sheet posts itself to check and show the outlook
    // button of the active page.
    enum { WM_SHOW_OUTLOOK_BUTTON = 0x7E9 };

    CKivPPropertySheet();
    explicit CKivPPropertySheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    explicit CKivPPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    ~CKivPPropertySheet() override;

    // Before the window exists. A look other than the tab strip shows one
    // row of tabs, never stacked rows.
    void SetLook(PropSheetLook look, int nNavControlWidth = 100);
    PropSheetLook GetLook() const { return m_look; }
    int GetNavigationWidth() const { return m_nBarWidth; }
    // The page icons: a bitmap resource cut into images cx wide, masked by
    // clrTransparent (-1: no mask). FALSE when the bitmap does not load.
    BOOL SetIconsList(UINT uiImageListResID, int cx, COLORREF clrTransparent = RGB(255, 0, 255));
    // The same from an image list (copied).
    void SetIconsList(HIMAGELIST hIcons);
    HIMAGELIST GetIconsList() const { return m_Icons.GetSafeHandle(); }

    // Adds the page; once the window exists it also gets its navigation item.
    void AddPage(CPropertyPage* pPage);
    CKivPTabWnd& GetTab() { return m_wndTab; }
    CKivPOutlookBar& GetOutlookBar() { return m_wndOutlookBar; }
    CKivPOutlookBarPane& GetOutlookPane() { return m_wndPane1; }
    CTreeCtrl& GetTree() { return m_wndTree; }
    int GetHighlightedButton() const { return m_nActivePage; }
    // The window that navigates (NULL with the tab strip).
    CWnd* GetNavigationWnd();

    virtual void OnActivatePage(CPropertyPage* pPage);
    virtual CWnd* InitNavigationControl();
    virtual void OnRemoveTreePage(CPropertyPage* pPage);

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // Activates a page from the navigation, under the wait cursor; FALSE
    // when the current page refuses to be left.
    BOOL ActivateFromNavigation(int nPage);
    // Where pages stand (sheet client coordinates).
    CRect GetPageRect();

protected:
    void CommonInit();
    void AddPageToNavigation(CPropertyPage* pPage, int nPage);
    void AddCategoryToTree(CKivPPropSheetCategory* pCategory);
    void PlaceButtons();
    void PlacePage(CWnd* pPage);
    void ShowOutlookButton();
    void OnTreeSelChanged(NMTREEVIEW* pNMTreeView);
    CPropertyPage* FindFirstPage(CKivPPropSheetCategory* pCategory) const;

    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    PropSheetLook m_look = PropSheetLook_Tabs;
    CKivPOutlookBar m_wndOutlookBar;
    CKivPPropSheetPane m_wndPane1;
    CKivPPropSheetTab m_wndTab;
    CTreeCtrl m_wndTree;
    int m_nBarWidth = 100;
    int m_nActivePage = -1;
    CImageList m_Icons;
    std::vector<CKivPPropSheetCategory*> m_lstTreeCategories;  // owned
    BOOL m_bIsInSelectTree = FALSE;
    CKivPDlgImpl m_Impl;

    friend class CKivPPropSheetPane;
    friend class CKivPPropSheetTab;
};
