/*
 * Runs a property sheet whose pages can be chosen from an outlook bar, a tree or a tab window
 * instead of the system's tab strip. OnInitDialog lets the base build the sheet, creates the
 * navigation for m_look, hides the strip and lays everything out anew. A choice in the navigation
 * goes through ActivateFromNavigation to the base; an activated page comes back through
 * OnActivatePage, which moves the mark in the navigation and places the page. As each direction
 * can set off the other, m_bIsInSelectTree and a briefly cleared m_pParent break the circle.
 */
#include "KivPPropertySheet.h"

#include "KivPSystemData.h"

IMPLEMENT_DYNAMIC(CKivPPropertySheet, CPropertySheet)

namespace {

const UINT kOutlookBarId = 0xE800;
const UINT kTreeId = 101;
const UINT kTabId = 102;
// The same value as ID_APPLY_NOW; PlaceButtons finds the buttons by these ids.
const UINT kApplyId = 0x3021;
const UINT kHelpId = 9;
const DWORD kPaneStyle = 0x50402808;  // child, visible, gripper, top, bottom border, hide in place

}  // namespace

// ---- The outlook page and the tab window of the sheet

BOOL CKivPPropSheetPane::OnSendCommand(const CKivPToolbarButton* pButton) {
    // Buttons are added in page order, so a button's index is also its page's index.
    const int iButton = ButtonToIndex(pButton);
    if (m_pParent != nullptr && iButton >= 0) m_pParent->ActivateFromNavigation(iButton);
    return TRUE;
}

// Scrolls the pane one step at a time until the button lies within the client area, first upwards,
// then downwards. The button's rectangle is read again for each step.
void CKivPPropSheetPane::EnsureVisible(int iButton) {
    CKivPToolbarButton* pButton = GetButton(iButton);
    if (pButton == nullptr || GetSafeHwnd() == nullptr) return;
    CRect rectClient;
    GetClientRect(rectClient);
    // nGuard limits the steps to the number of buttons, so the loop ends even if the rectangle
    // never comes into view.
    for (int nGuard = GetCount(); nGuard > 0 && pButton->Rect().top < rectClient.top && GetScrollOffset() > 0; nGuard--)
        ScrollUp();
    for (int nGuard = GetCount(); nGuard > 0 && pButton->Rect().bottom > rectClient.bottom && HasMoreButtonsBelow(); nGuard--) {
        const int nOld = GetScrollOffset();
        ScrollDown();
        // An offset that did not change means that the pane cannot scroll further.
        if (nOld == GetScrollOffset()) break;
    }
}

BOOL CKivPPropSheetTab::SetActiveTab(int iTab) {
    if (m_pParent != nullptr && m_pParent->GetSafeHwnd() != nullptr && iTab != m_iActiveTab &&
        iTab >= 0 && iTab < m_iTabsNum) {
        // The sheet is asked before the tab moves, so a page that refuses to be left keeps its
        // tab. The current tab and indexes out of range skip the question.
        if (!m_pParent->ActivateFromNavigation(iTab)) return FALSE;
    }
    const BOOL bOk = CKivPTabWnd::SetActiveTab(iTab);
    PlaceActivePage();
    return bOk;
}

void CKivPPropSheetTab::RecalcLayout() {
    CKivPTabWnd::RecalcLayout();
    PlaceActivePage();
}

void CKivPPropSheetTab::PlaceActivePage() {
    // OnActivatePage clears m_pParent for a moment; nothing is placed then, as PlacePage does it
    // afterwards.
    if (m_pParent == nullptr || GetSafeHwnd() == nullptr) return;
    CWnd* pPage = GetActiveWnd();
    if (pPage == nullptr || pPage->GetSafeHwnd() == nullptr) return;
    CRect rect = m_rectWndArea;
    // The page is positioned in the sheet's coordinates, but m_rectWndArea is in those of the tab
    // window.
    MapWindowPoints(m_pParent, rect);
    pPage->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- The sheet

CKivPPropertySheet::CKivPPropertySheet() : m_Impl(*this) { CommonInit(); }

CKivPPropertySheet::CKivPPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(nIDCaption, pParentWnd, iSelectPage), m_Impl(*this) {
    CommonInit();
}

CKivPPropertySheet::CKivPPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(pszCaption, pParentWnd, iSelectPage), m_Impl(*this) {
    CommonInit();
}

CKivPPropertySheet::~CKivPPropertySheet() {
    // A category holds its pages and subcategories as plain pointers, so deleting it leaves them
    // alone.
    for (CKivPPropSheetCategory* pCategory : m_lstTreeCategories) delete pCategory;
}

// Both windows report the user's choice through m_pParent; without it a click would change no page
// of the sheet.
void CKivPPropertySheet::CommonInit() {
    m_wndPane1.m_pParent = this;
    m_wndTab.m_pParent = this;
}

void CKivPPropertySheet::SetLook(PropSheetLook look, int nNavControlWidth) {
    // Only stored here: the navigation is built from it in OnInitDialog, so a later call creates
    // no window.
    m_look = look;
    m_nBarWidth = nNavControlWidth;
    if (look != PropSheetLook_Tabs) EnableStackedTabs(FALSE);
}

BOOL CKivPPropertySheet::SetIconsList(UINT uiImageListResID, int cx, COLORREF clrTransparent) {
    HBITMAP hBmp = static_cast<HBITMAP>(
        ::LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(uiImageListResID), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (hBmp == nullptr) return FALSE;
    BITMAP bmp{};
    ::GetObject(hBmp, sizeof(bmp), &bmp);
    // Depths not listed, such as 1 or 4 bits, use ILC_COLOR4.
    UINT nFlags = bmp.bmBitsPixel == 8 ? ILC_COLOR8 : bmp.bmBitsPixel == 16 ? ILC_COLOR16
                  : bmp.bmBitsPixel == 24 ? ILC_COLOR24 : bmp.bmBitsPixel == 32 ? ILC_COLOR32 : ILC_COLOR4;
    if (clrTransparent != (COLORREF)-1) nFlags |= ILC_MASK;
    // The old icons go only once the new bitmap has loaded, so a failed call keeps them.
    m_Icons.DeleteImageList();
    // The list starts empty and takes its height from the bitmap. The number of images follows
    // from the width: 64 pixels with cx = 16 give 4.
    m_Icons.Create(cx, bmp.bmHeight, nFlags, 0, 0);
    if (clrTransparent != (COLORREF)-1) ::ImageList_AddMasked(m_Icons.GetSafeHandle(), hBmp, clrTransparent);
    else ::ImageList_Add(m_Icons.GetSafeHandle(), hBmp, nullptr);
    ::DeleteObject(hBmp);
    return TRUE;
}

void CKivPPropertySheet::SetIconsList(HIMAGELIST hIcons) {
    m_Icons.DeleteImageList();
    // The sheet owns the duplicate and the caller keeps its own list; null just removes the icons.
    if (hIcons != nullptr) m_Icons.Attach(::ImageList_Duplicate(hIcons));
}

void CKivPPropertySheet::AddPage(CPropertyPage* pPage) {
    // The base goes first: then the page has its index, GetPageCount() - 1, and the strip has the
    // title that AddPageToNavigation reads.
    CPropertySheet::AddPage(pPage);
    if (GetSafeHwnd() != nullptr && m_look != PropSheetLook_Tabs) AddPageToNavigation(pPage, GetPageCount() - 1);
}

CWnd* CKivPPropertySheet::GetNavigationWnd() {
    switch (m_look) {
        case PropSheetLook_OutlookBar:
            return m_wndOutlookBar.GetSafeHwnd() != nullptr ? &m_wndOutlookBar : nullptr;
        case PropSheetLook_Tree:
            return m_wndTree.GetSafeHwnd() != nullptr ? &m_wndTree : nullptr;
        case PropSheetLook_OneNoteTabs:
            return m_wndTab.GetSafeHwnd() != nullptr ? &m_wndTab : nullptr;
        default:
            return nullptr;
    }
}

// Creates the window for the chosen look and fills it with the pages added so far. On NULL,
// OnInitDialog leaves the system's tab strip showing.
CWnd* CKivPPropertySheet::InitNavigationControl() {
    switch (m_look) {
        case PropSheetLook_OutlookBar: {
            if (!m_wndOutlookBar.Create("", this, CRect(0, 0, 100, 100), kOutlookBarId,
                                        WS_CHILD | WS_VISIBLE | CBRS_ALIGN_LEFT, 0))
                return nullptr;
            if (!m_wndPane1.Create(&m_wndOutlookBar, kPaneStyle, 1)) return nullptr;
            m_wndPane1.SetOwner(this);
            // The one page needs no page button of its own.
            m_wndOutlookBar.GetUnderlinedWindow()->HideSingleTab(TRUE);
            m_wndOutlookBar.AddTab(&m_wndPane1, "", (UINT)-1, FALSE);
            m_wndPane1.EnableTextLabels(TRUE);
            for (int i = 0; i < GetPageCount(); i++) AddPageToNavigation(GetPage(i), i);
            return &m_wndOutlookBar;
        }
        case PropSheetLook_Tree: {
            if (!m_wndTree.CreateEx(WS_EX_CLIENTEDGE, WC_TREEVIEW, "",
                                    WS_CHILD | WS_VISIBLE | WS_TABSTOP | TVS_HASLINES | TVS_LINESATROOT |
                                        TVS_HASBUTTONS | TVS_SHOWSELALWAYS,
                                    CRect(0, 0, 100, 100), this, kTreeId))
                return nullptr;
            if (m_Icons.GetSafeHandle() != nullptr) {
                m_wndTree.SetImageList(&m_Icons, TVSIL_NORMAL);
                m_wndTree.SetImageList(&m_Icons, TVSIL_STATE);
            }
            // Categories come before pages, because a page's item is inserted under its category's
            // m_hTreeItem.
            for (CKivPPropSheetCategory* pCategory : m_lstTreeCategories) AddCategoryToTree(pCategory);
            for (int i = 0; i < GetPageCount(); i++) AddPageToNavigation(GetPage(i), i);
            return &m_wndTree;
        }
        case PropSheetLook_OneNoteTabs: {
            if (!m_wndTab.Create(CKivPTabWnd::STYLE_3D_ONENOTE, CRect(0, 0, 100, 100), this, kTabId,
                                 CKivPTabWnd::LOCATION_TOP, FALSE))
                return nullptr;
            m_wndTab.HideInactiveWindows(FALSE);
            if (m_Icons.GetSafeHandle() != nullptr) m_wndTab.SetImageList(m_Icons.GetSafeHandle());
            // The first tab added activates its page: the sheet's start page
            // is the one to keep.
            CPropertyPage* pStartPage = GetActivePage();
            for (int i = 0; i < GetPageCount(); i++) AddPageToNavigation(GetPage(i), i);
            SetActivePage(pStartPage);
            return &m_wndTab;
        }
        default:
            return nullptr;
    }
}

// Inserts the category before its subcategories, which read its m_hTreeItem as their parent.
void CKivPPropertySheet::AddCategoryToTree(CKivPPropSheetCategory* pCategory) {
    HTREEITEM hParent = pCategory->m_pParentCategory != nullptr ? pCategory->m_pParentCategory->m_hTreeItem : TVI_ROOT;
    TVINSERTSTRUCT tvis{};
    tvis.hParent = hParent;
    tvis.hInsertAfter = TVI_LAST;
    tvis.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    tvis.item.pszText = const_cast<LPSTR>(static_cast<LPCTSTR>(pCategory->m_strName));
    tvis.item.lParam = reinterpret_cast<LPARAM>(pCategory);
    // No fixed image: the tree asks through TVN_GETDISPINFO, and OnNotify answers by the state at
    // that moment.
    tvis.item.iImage = tvis.item.iSelectedImage = I_IMAGECALLBACK;
    pCategory->m_hTreeItem =
        reinterpret_cast<HTREEITEM>(m_wndTree.SendMessage(TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&tvis)));
    for (CKivPPropSheetCategory* pSub : pCategory->m_lstSubCategories) AddCategoryToTree(pSub);
}

void CKivPPropertySheet::AddPageToNavigation(CPropertyPage* pPage, int nPage) {
    CString strTitle;
    // The title comes from the system's tab strip, which the base has already filled; the strip
    // must therefore exist even when it is hidden.
    if (CTabCtrl* pTabs = GetTabControl()) {
        char szText[256] = {};
        TCITEM item{};
        item.mask = TCIF_TEXT;
        item.pszText = szText;
        // One less than the buffer, so its last character stays zero; a longer title is cut.
        item.cchTextMax = 255;
        pTabs->SendMessage(TCM_GETITEMA, static_cast<WPARAM>(nPage), reinterpret_cast<LPARAM>(&item));
        strTitle = szText;
    }
    switch (m_look) {
        case PropSheetLook_OutlookBar: {
            // Images go by page number: with 3 images, pages 0 to 2 get an icon and page 3 gets a
            // button with image -1.
            HICON hIcon = m_Icons.GetSafeHandle() != nullptr && nPage < ::ImageList_GetImageCount(m_Icons.GetSafeHandle())
                              ? ::ImageList_GetIcon(m_Icons.GetSafeHandle(), nPage, ILD_NORMAL)
                              : nullptr;
            // Command ids start at 1: page 0 has id 1.
            if (hIcon != nullptr) m_wndPane1.AddButton(hIcon, strTitle, static_cast<UINT>(nPage + 1));
            else m_wndPane1.AddButton(-1, strTitle, static_cast<UINT>(nPage + 1));
            break;
        }
        case PropSheetLook_Tree: {
            auto* pKivPage = DYNAMIC_DOWNCAST(CKivPPropertyPage, pPage);
            TVINSERTSTRUCT tvis{};
            tvis.hParent = pKivPage != nullptr && pKivPage->m_pCategory != nullptr ? pKivPage->m_pCategory->m_hTreeItem
                                                                                    : TVI_ROOT;
            tvis.hInsertAfter = TVI_LAST;
            tvis.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
            tvis.item.pszText = const_cast<LPSTR>(static_cast<LPCTSTR>(strTitle));
            // OnTreeSelChanged and OnNotify turn this pointer back into an object, so the page
            // must live as long as its item.
            tvis.item.lParam = reinterpret_cast<LPARAM>(pPage);
            tvis.item.iImage = tvis.item.iSelectedImage = I_IMAGECALLBACK;
            HTREEITEM hItem =
                reinterpret_cast<HTREEITEM>(m_wndTree.SendMessage(TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&tvis)));
            // OnActivatePage finds the item through this handle. A plain CPropertyPage has no
            // place for it, so the tree selection does not follow such a page.
            if (pKivPage != nullptr) pKivPage->m_hTreeNode = hItem;
            break;
        }
        case PropSheetLook_OneNoteTabs:
            m_wndTab.AddTab(pPage, strTitle, m_Icons.GetSafeHandle() != nullptr ? static_cast<UINT>(nPage) : (UINT)-1,
                            FALSE);
            break;
        default:
            break;
    }
}

CRect CKivPPropertySheet::GetPageRect() {
    CRect rect;
    if (m_look == PropSheetLook_OneNoteTabs && m_wndTab.GetSafeHwnd() != nullptr) {
        // The tab window's content area takes the place of the strip's display area in this look.
        rect = m_wndTab.GetWndArea();
        m_wndTab.MapWindowPoints(this, rect);
        return rect;
    }
    CTabCtrl* pTabs = GetTabControl();
    // The empty rectangle tells PlacePage to leave the page where it is.
    if (pTabs == nullptr) return rect;
    pTabs->GetClientRect(rect);
    // FALSE turns the strip's whole rectangle into the area left for pages below its tabs. This
    // works while the strip is hidden.
    pTabs->SendMessage(TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&rect));
    pTabs->MapWindowPoints(this, rect);
    return rect;
}

void CKivPPropertySheet::PlacePage(CWnd* pPage) {
    // With the standard tab strip the system's own placing stands.
    if (pPage == nullptr || pPage->GetSafeHwnd() == nullptr || m_look == PropSheetLook_Tabs) return;
    const CRect rect = GetPageRect();
    if (!rect.IsRectEmpty())
        pPage->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CKivPPropertySheet::OnInitDialog() {
    CRect rectClient;
    GetClientRect(rectClient);
    // The base creates the tab strip and its titles, on which all the steps below depend.
    const BOOL bResult = CPropertySheet::OnInitDialog();
    CWnd* pNav = InitNavigationControl();
    CTabCtrl* pTabs = GetTabControl();

    if (m_look == PropSheetLook_OneNoteTabs && pTabs != nullptr && pNav != nullptr) {
        CRect rectTab;
        pTabs->GetWindowRect(rectTab);
        ScreenToClient(rectTab);
        // The tab window takes over the strip's rectangle, 2 pixels wider on each side.
        rectTab.InflateRect(2, 0);
        m_wndTab.MoveWindow(rectTab);
        pTabs->ShowWindow(SW_HIDE);
        // The sheet already shows this page, so ActivateFromNavigation agrees at once and only the
        // tab moves.
        m_wndTab.SetActiveTab(GetActiveIndex());
        m_wndTab.PlaceActivePage();
    } else if ((m_look == PropSheetLook_OutlookBar || m_look == PropSheetLook_Tree) && pTabs != nullptr &&
               pNav != nullptr) {
        pTabs->ShowWindow(SW_HIDE);
        CRect rectItem;
        pTabs->SendMessage(TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&rectItem));
        // Height of the row of tabs with a margin: items 18 pixels high give 23.
        const int nTabsHeight = rectItem.Height() + 5;
        // Wider by the navigation, lower by the tab strip it no longer shows.
        CRect rectWindow;
        GetWindowRect(rectWindow);
        // With a bar of 100 and nTabsHeight = 23, a window of 300 by 200 becomes 400 by 192.
        SetWindowPos(nullptr, 0, 0, rectWindow.Width() + m_nBarWidth, rectWindow.Height() - nTabsHeight + 15,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        CRect rectNew;
        GetClientRect(rectNew);
        // The hidden strip still says where the pages stand.
        pTabs->SetWindowPos(nullptr, m_nBarWidth, -nTabsHeight, rectNew.Width() - m_nBarWidth,
                            rectNew.Height() - 10, SWP_NOZORDER | SWP_NOACTIVATE);
        CRect rectTabs;
        pTabs->GetWindowRect(rectTabs);
        ScreenToClient(rectTabs);
        // The navigation ends where the strip ends, which leaves the row of buttons free below it.
        CRect rectNav(rectNew.left, rectNew.top, rectNew.left + m_nBarWidth, rectTabs.bottom);
        rectNav.DeflateRect(1, 1);
        pNav->MoveWindow(rectNav);
        for (int i = 0; i < GetPageCount(); i++) PlacePage(GetPage(i));
        const int nActive = GetActiveIndex();
        // Forgets any button marked while the base was starting up; OnActivatePage then sets the
        // mark afresh.
        m_nActivePage = -1;
        OnActivatePage(GetActivePage());
        SetActivePage(nActive);
    }
    // Comes last, since it measures the client area in its final size.
    PlaceButtons();
    return bResult;
}

// Moves the visible buttons as a group into the bottom right corner, 5 pixels from each edge,
// keeping the gaps between them.
void CKivPPropertySheet::PlaceButtons() {
    CRect rectClient;
    GetClientRect(rectClient);
    const UINT ids[] = {IDOK, IDCANCEL, kApplyId, kHelpId};
    CWnd* buttons[4] = {};
    int nLast = -1;
    for (int i = 0; i < 4; i++) {
        CWnd* pButton = GetDlgItem(ids[i]);
        // The style bit is tested because IsWindowVisible would also ask whether the sheet is
        // showing, which it need not be yet during OnInitDialog.
        if (pButton == nullptr || (pButton->GetStyle() & WS_VISIBLE) == 0) continue;
        if (ids[i] == kHelpId && (m_psh.dwFlags & PSH_HASHELP) == 0) continue;
        if (ids[i] == kApplyId && (m_psh.dwFlags & PSH_NOAPPLYNOW) != 0) continue;
        buttons[i] = pButton;
        // The last button found in the order of ids is taken as the rightmost one and sets the
        // shift for all.
        nLast = i;
    }
    if (nLast < 0) return;
    CRect rectLast;
    buttons[nLast]->GetWindowRect(rectLast);
    ScreenToClient(rectLast);
    // In a client area 400 wide, a last button ending at 290 gives dx = 105; a button starting at
    // 215 moves to 320.
    const int dx = rectClient.right - 5 - rectLast.right;
    for (CWnd* pButton : buttons) {
        if (pButton == nullptr) continue;
        CRect rect;
        pButton->GetWindowRect(rect);
        ScreenToClient(rect);
        pButton->SetWindowPos(nullptr, rect.left + dx, rectClient.bottom - 5 - rect.Height(), 0, 0,
                              SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

BOOL CKivPPropertySheet::ActivateFromNavigation(int nPage) {
    CWaitCursor wait;
    if (nPage == GetActiveIndex()) return TRUE;
    SetActivePage(nPage);
    // The index is compared afterwards because the current page can refuse to be left, and then it
    // is still the active one.
    return GetActiveIndex() == nPage;
}

// Brings the navigation into line with a page that is becoming active.
// CKivPPropertyPage::OnSetActive calls it, and OnInitDialog does so once for the start page.
void CKivPPropertySheet::OnActivatePage(CPropertyPage* pPage) {
    if (pPage == nullptr) return;
    switch (m_look) {
        case PropSheetLook_OutlookBar: {
            if (m_nActivePage >= 0) {
                if (CKivPToolbarButton* pButton = m_wndPane1.GetButton(m_nActivePage))
                    pButton->m_nStyle &= ~TBBS_CHECKED_BIT;
            }
            m_nActivePage = GetPageIndex(pPage);
            // Posted, so the marking and scrolling happen after the page change is through.
            // ShowOutlookButton reads m_nActivePage only then, so several messages in a row all
            // settle on the latest page.
            if (GetSafeHwnd() != nullptr) PostMessage(WM_SHOW_OUTLOOK_BUTTON, 0, 0);
            break;
        }
        case PropSheetLook_Tree: {
            auto* pKivPage = DYNAMIC_DOWNCAST(CKivPPropertyPage, pPage);
            if (pKivPage != nullptr && pKivPage->m_hTreeNode != nullptr && m_wndTree.GetSafeHwnd() != nullptr) {
                // If the change came from the tree, its selection is already moving and must not
                // be set again from inside its own notification.
                if (!m_bIsInSelectTree)
                    m_wndTree.SendMessage(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(pKivPage->m_hTreeNode));
                m_wndTree.SendMessage(TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(pKivPage->m_hTreeNode));
                // The images depend on which page is active, so the items have to be drawn again.
                m_wndTree.Invalidate();
            }
            break;
        }
        case PropSheetLook_OneNoteTabs: {
            const int nPage = GetPageIndex(pPage);
            if (m_wndTab.GetSafeHwnd() != nullptr && nPage >= 0 && nPage != m_wndTab.GetActiveTab()) {
                // The sheet already chose the page: only the tab follows.
                CKivPPropertySheet* pParent = m_wndTab.m_pParent;
                // Without a parent, a layout run during the call does not place a page, and the
                // qualified call below passes by the override that would ask the sheet again.
                m_wndTab.m_pParent = nullptr;
                m_wndTab.CKivPTabWnd::SetActiveTab(nPage);
                m_wndTab.m_pParent = pParent;
            }
            break;
        }
        default:
            break;
    }
    // For the tab strip look this does nothing; otherwise the page is put in its area on each
    // activation.
    PlacePage(pPage);
}

void CKivPPropertySheet::ShowOutlookButton() {
    if (m_wndPane1.GetSafeHwnd() == nullptr) return;
    // Goes through all buttons, not just the previous one, so exactly the button at m_nActivePage
    // ends up checked; with -1 none is.
    for (int i = 0; i < m_wndPane1.GetCount(); i++) {
        CKivPToolbarButton* pButton = m_wndPane1.GetButton(i);
        if (i == m_nActivePage) pButton->m_nStyle |= TBBS_CHECKED_BIT;
        else pButton->m_nStyle &= ~TBBS_CHECKED_BIT;
    }
    m_wndPane1.EnsureVisible(m_nActivePage);
    m_wndPane1.Invalidate();
}

// Takes the page out of the tree and out of its category, but not out of the sheet itself.
void CKivPPropertySheet::OnRemoveTreePage(CPropertyPage* pPage) {
    auto* pKivPage = DYNAMIC_DOWNCAST(CKivPPropertyPage, pPage);
    if (pKivPage == nullptr) return;
    if (pKivPage->m_hTreeNode != nullptr && m_wndTree.GetSafeHwnd() != nullptr)
        m_wndTree.SendMessage(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(pKivPage->m_hTreeNode));
    // A stale handle would make OnActivatePage select a deleted item.
    pKivPage->m_hTreeNode = nullptr;
    if (CKivPPropSheetCategory* pCategory = pKivPage->m_pCategory) {
        auto& pages = pCategory->m_lstPages;
        pages.erase(std::remove(pages.begin(), pages.end(), pKivPage), pages.end());
    }
}

// Searches depth first: a category's own pages come before those of its subcategories. If it has
// none, its first subcategory is empty and the second holds two pages, the result is the first of
// those two; NULL means no page at any level.
CPropertyPage* CKivPPropertySheet::FindFirstPage(CKivPPropSheetCategory* pCategory) const {
    if (pCategory == nullptr) return nullptr;
    if (!pCategory->m_lstPages.empty()) return pCategory->m_lstPages.front();
    for (CKivPPropSheetCategory* pSub : pCategory->m_lstSubCategories)
        if (CPropertyPage* pPage = FindFirstPage(pSub)) return pPage;
    return nullptr;
}

// Follows a selection in the tree: a page's item activates that page, a category's item the first
// page found below it.
void CKivPPropertySheet::OnTreeSelChanged(NMTREEVIEW* pNMTreeView) {
    HTREEITEM hItem = pNMTreeView->itemNew.hItem;
    if (hItem == nullptr) return;
    const LPARAM lData = pNMTreeView->itemNew.lParam;
    CObject* pObject = reinterpret_cast<CObject*>(lData);
    // Tells OnActivatePage, which runs inside ActivateFromNavigation, to leave the tree's
    // selection alone.
    m_bIsInSelectTree = TRUE;
    if (pObject != nullptr && pObject->IsKindOf(RUNTIME_CLASS(CPropertyPage))) {
        auto* pPage = static_cast<CPropertyPage*>(pObject);
        // Taken before the attempt, so the selection can go back to this page's item.
        CPropertyPage* pOld = GetActivePage();
        if (!ActivateFromNavigation(GetPageIndex(pPage))) {
            // The page did not let itself be left: its item again.
            auto* pOldKiv = DYNAMIC_DOWNCAST(CKivPPropertyPage, pOld);
            // Cleared before the item is selected again: that sends a new notification which comes
            // back here, finds its page already active and changes nothing.
            m_bIsInSelectTree = FALSE;
            if (pOldKiv != nullptr && pOldKiv->m_hTreeNode != nullptr)
                m_wndTree.SendMessage(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(pOldKiv->m_hTreeNode));
        }
    } else if (pObject != nullptr) {
        // Items carry either a page or a category, so whatever is not a CPropertyPage is a
        // category.
        auto* pCategory = static_cast<CKivPPropSheetCategory*>(pObject);
        if (CPropertyPage* pPage = FindFirstPage(pCategory)) {
            ActivateFromNavigation(GetPageIndex(pPage));
            m_bIsInSelectTree = FALSE;
            // The selection moves on from the category to the item of the page now wanted.
            if (auto* pKiv = DYNAMIC_DOWNCAST(CKivPPropertyPage, pPage); pKiv != nullptr && pKiv->m_hTreeNode)
                m_wndTree.SendMessage(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(pKiv->m_hTreeNode));
        }
    }
    m_bIsInSelectTree = FALSE;
}

BOOL CKivPPropertySheet::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    auto* pHdr = reinterpret_cast<NMHDR*>(lParam);
    if (m_look == PropSheetLook_Tree && pHdr != nullptr && pHdr->hwndFrom == m_wndTree.GetSafeHwnd()) {
        // Both the ANSI and the wide code are accepted, as the tree may send either.
        if (pHdr->code == TVN_SELCHANGEDA || pHdr->code == TVN_SELCHANGEDW) {
            OnTreeSelChanged(reinterpret_cast<NMTREEVIEW*>(lParam));
            *pResult = 0;
            return TRUE;
        }
        if (pHdr->code == TVN_GETDISPINFOA || pHdr->code == TVN_GETDISPINFOW) {
            auto* pInfo = reinterpret_cast<NMTVDISPINFO*>(lParam);
            CObject* pObject = reinterpret_cast<CObject*>(pInfo->item.lParam);
            int nImage = -1;
            // A plain CPropertyPage matches neither branch and keeps image -1.
            if (pObject != nullptr && pObject->IsKindOf(RUNTIME_CLASS(CKivPPropertyPage))) {
                auto* pPage = static_cast<CKivPPropertyPage*>(pObject);
                // With m_nIcon = 2 and m_nSelIconNum = 3, the active page shows 3 and any other
                // time 2. With both at -1, the page at index 4 shows image 4.
                nImage = pPage == GetActivePage() && pPage->m_nSelIconNum >= 0 ? pPage->m_nSelIconNum : pPage->m_nIcon;
                // A page without an icon of its own shows the sheet's icon
                // of its place, as the outlook buttons and the tabs do.
                if (nImage < 0) nImage = GetPageIndex(pPage);
            } else if (pObject != nullptr && !pObject->IsKindOf(RUNTIME_CLASS(CPropertyPage))) {
                auto* pCategory = static_cast<CKivPPropSheetCategory*>(pObject);
                const BOOL bExpanded = (pInfo->item.state & TVIS_EXPANDED) != 0;
                nImage = bExpanded ? pCategory->m_nSelectedIcon : pCategory->m_nIcon;
            }
            // Only the fields the tree asked for are filled in.
            if (pInfo->item.mask & TVIF_IMAGE) pInfo->item.iImage = nImage;
            if (pInfo->item.mask & TVIF_SELECTEDIMAGE) pInfo->item.iSelectedImage = nImage;
            *pResult = 0;
            return TRUE;
        }
    }
    return CPropertySheet::OnNotify(wParam, lParam, pResult);
}

LRESULT CKivPPropertySheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SHOW_OUTLOOK_BUTTON:
            ShowOutlookButton();
            return 0;
        case WM_ACTIVATE:
            m_Impl.OnActivate(LOWORD(wParam), reinterpret_cast<HWND>(lParam));
            break;
        case WM_NCACTIVATE:
            // The flag is changed before the base sees it, since the base draws the caption from
            // it.
            wParam = m_Impl.OnNcActivate(static_cast<BOOL>(wParam));
            break;
        default:
            break;
    }
    return CPropertySheet::WindowProc(message, wParam, lParam);
}

BOOL CKivPPropertySheet::PreTranslateMessage(MSG* pMsg) {
    // An open popup menu comes before the sheet's own keys, so Escape, for instance, goes to the
    // menu and not to the sheet.
    if (m_Impl.PreTranslateMessage(pMsg)) return TRUE;
    return CPropertySheet::PreTranslateMessage(pMsg);
}
