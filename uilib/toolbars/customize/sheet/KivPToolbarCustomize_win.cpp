/*
 * Builds the sheet's pages and command catalogue in the constructor, then runs the sheet as a
 * modeless window over the frame. Create makes the window, registers the sheet as the active one
 * and switches customise mode on; OnDestroy takes both back, and PostNcDestroy deletes the object.
 * Menus, user tools and direct AddButton calls all feed m_catalog, and the Fill methods copy its
 * names and button pointers into the pages' lists. g_pActiveSheet is the shared link by which
 * other code finds the open sheet.
 */
#include "KivPToolbarCustomize.h"

#include "KivPBarGlobals.h"
#include "KivPCustomizeRules.h"
#include "KivPCommandManager.h"
#include "KivPCustomizePage.h"
#include "KivPCustomizeStrings.h"
#include "KivPFrameCore.h"
#include "KivPKeyboardManager.h"
#include "KivPMDIFrameWnd.h"
#include "KivPFrameWnd.h"
#include "KivPMenuBar.h"
#include "KivPMouseManager.h"
#include "KivPContextMenuManager.h"
#include "KivPToolBar.h"
#include "KivPToolbarButton.h"
#include "KivPToolbarMenuButton.h"
#include "KivPToolbarsPage.h"
#include "KivPKeyboardPage.h"
#include "KivPMenuPage.h"
#include "KivPMousePage.h"
#include "KivPOptionsPage.h"
#include "KivPToolsPage.h"
#include "KivPUserTool.h"
#include "KivPUserToolsManager.h"
#include "KivPVisualManager.h"
#include "KivPWorkspace.h"
#include "afxdocview.h"

IMPLEMENT_DYNAMIC(CKivPToolbarCustomize, CPropertySheet)

BEGIN_MESSAGE_MAP(CKivPToolbarCustomize, CPropertySheet)
ON_WM_DESTROY()
ON_WM_HELPINFO()
ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

namespace {

// Set by Create once the window exists and cleared in OnDestroy, with the destructor as a second
// place. While CPropertySheet::Create is still running it is not yet set, so a page initialised
// then needs its own owner pointer.
CKivPToolbarCustomize* g_pActiveSheet = nullptr;

// The MDI window list of a Window menu.
bool IsWindowListCommand(UINT nID) { return nID >= 57648 && nID <= 57663; }

// The buffer starts zeroed, so an item without text, such as a separator, gives an empty string.
// Ampersands and a shortcut after a tab are still in the result.
CString MenuItemText(const CMenu* pMenu, int i) {
    char sz[1024] = {};
    ::GetMenuStringA(pMenu->GetSafeHmenu(), static_cast<UINT>(i), sz, sizeof sz - 1, MF_BYPOSITION);
    return CString(sz);
}

}  // namespace

CKivPToolbarCustomize* CKivPToolbarCustomize::GetActiveSheet() { return g_pActiveSheet; }

void KivPCustomizeSheetBarShown(CKivPToolBar* pBar, BOOL bShow) {
    if (g_pActiveSheet != nullptr) g_pActiveSheet->ShowToolBar(pBar, bShow);
}

// The initialiser of m_catalog reads m_strAllCommands, so that member must stay declared before it
// in the class.
CKivPToolbarCustomize::CKivPToolbarCustomize(CFrameWnd* pWndParentFrame, BOOL bAutoSetFromMenus, UINT uiFlags,
                                             CList<CRuntimeClass*, CRuntimeClass*>* pCustomPages)
    : m_pParentFrame(pWndParentFrame),
      m_bAutoSetFromMenus(bAutoSetFromMenus),
      m_uiFlags(uiFlags),
      m_strAllCommands(KivPCustomizeString(KIVP_IDS_ALL_COMMANDS)),
      m_catalog(m_strAllCommands, (uiFlags & KIVP_CUSTOMIZE_NO_LOCALIZATION) != 0) {
    // An object of any other class is deleted at once. Those kept belong to the sheet, which
    // deletes them in its destructor.
    if (pCustomPages != nullptr) {
        for (POSITION pos = pCustomPages->GetHeadPosition(); pos != nullptr;) {
            CRuntimeClass* pClass = pCustomPages->GetNext(pos);
            CObject* pObj = pClass != nullptr ? pClass->CreateObject() : nullptr;
            if (pObj != nullptr && pObj->IsKindOf(RUNTIME_CLASS(CPropertyPage))) m_listCustomPages.AddTail(pObj);
            else delete pObj;
        }
    }
    // The look-2000 choice only where the current look has one.
    if (!CKivPVisualManager::GetInstance()->IsLook2000Allowed()) m_uiFlags &= ~static_cast<UINT>(KIVP_CUSTOMIZE_LOOK2000);
    // Bit 0x40 has no name among the constructor flags and is dropped whatever the caller passed,
    // so GetFlags does not report it.
    m_uiFlags &= ~0x40u;

    // What the catalogue may hold, and where texts of commands come from.
    CKivPCommandCatalog::Hooks& hooks = m_catalog.GetHooks();
    // A button must pass both tests, its own and the one the tool bars apply to its command id.
    // The hooks are in place before this constructor adds its first button further down.
    hooks.permitted = [](const CKivPToolbarButton& b) {
        return b.IsCommandPermitted() && CKivPToolBar::IsCommandPermitted(b.m_nID);
    };
    // An id inside the tools' range counts as a tool even when FindTool has none for it; the label
    // is then left as it was.
    hooks.userTool = [](UINT nID, CString& label) {
        CKivPUserToolsManager* pTools = CKivPUserToolsManager::Instance();
        if (pTools == nullptr || nID < pTools->GetFirstCmd() || nID > pTools->GetLastCmd()) return false;
        if (CKivPUserTool* pTool = pTools->FindTool(nID)) label = pTool->m_strLabel;
        return true;
    };
    hooks.commandString = [](UINT nID) {
        CString str;
        str.LoadString(nID);
        return str;
    };
    hooks.added = [](CKivPToolbarButton* pButton) { pButton->OnAddToCustomizePage(); };

    m_pCustomizePage = new CKivPCustomizePage;
    m_pToolbarsPage = new CKivPToolbarsPage(m_pParentFrame);
    m_pCustomizePage->SetOwnerSheet(this);
    m_pToolbarsPage->SetSheetFlags(m_uiFlags);
    BOOL bMenuBar = FALSE;
    if (auto* pMDIFrame = DYNAMIC_DOWNCAST(CKivPMDIFrameWnd, m_pParentFrame)) bMenuBar = pMDIFrame->GetMenuBar() != nullptr;
    else if (auto* pFrame = DYNAMIC_DOWNCAST(CKivPFrameWnd, m_pParentFrame)) bMenuBar = pFrame->GetMenuBar() != nullptr;
    if (!(m_uiFlags & KIVP_CUSTOMIZE_NOTOOLS)) m_pToolsPage = new CKivPToolsPage;
    auto* pKeyboardPage = new CKivPKeyboardPage(m_pParentFrame, m_bAutoSetFromMenus);
    pKeyboardPage->SetOwnerSheet(this);
    pKeyboardPage->SetAllCategory(m_strAllCommands);
    m_pKeyboardPage = pKeyboardPage;
    auto* pMenuPage = new CKivPMenuPage(m_pParentFrame, m_bAutoSetFromMenus);
    pMenuPage->SetOwnerSheet(this);
    m_pMenuPage = pMenuPage;
    auto* pMousePage = new CKivPMousePage;
    pMousePage->SetOwnerSheet(this);
    m_pMousePage = pMousePage;
    auto* pOptionsPage = new CKivPOptionsPage(bMenuBar);
    pOptionsPage->SetOwnerSheet(this);
    m_pOptionsPage = pOptionsPage;
    // The order of these calls also fixes the page index the frame receives with
    // KIVTOOLBAR_CUSTOMIZEHELP. A page left out moves the later ones down: without the tools page
    // the keyboard page has index 2 instead of 3.
    AddPage(m_pCustomizePage);
    AddPage(m_pToolbarsPage);
    // The user-tools, keyboard, menu and mouse pages go here, in that order,
    // when they exist and their managers do.
    if (m_pToolsPage != nullptr && !(m_uiFlags & KIVP_CUSTOMIZE_NOTOOLS) && CKivPUserToolsManager::Instance() != nullptr)
        AddPage(m_pToolsPage);
    if (m_pKeyboardPage != nullptr && CKivPKeyboardManager::Instance() != nullptr && m_pParentFrame != nullptr &&
        m_pParentFrame->m_hAccelTable != nullptr)
        AddPage(m_pKeyboardPage);
    if (m_pMenuPage != nullptr && (CKivPContextMenuManager::Instance() != nullptr || bMenuBar)) AddPage(m_pMenuPage);
    if (m_pMousePage != nullptr && CKivPMouseManager::Instance() != nullptr) AddPage(m_pMousePage);
    for (POSITION pos = m_listCustomPages.GetHeadPosition(); pos != nullptr;)
        AddPage(static_cast<CPropertyPage*>(m_listCustomPages.GetNext(pos)));
    if (m_pOptionsPage != nullptr) AddPage(m_pOptionsPage);

    Construct(KivPCustomizeString(KIVP_IDS_CUSTOMIZE), m_pParentFrame);
    m_pCustomizePage->SetAllCategory(m_strAllCommands);
    if (m_bAutoSetFromMenus) SetupFromMenus();

    // The prototype of an empty menu the user drags onto a bar.
    CKivPToolbarMenuButton newMenu(0, nullptr, -1, KivPCustomizeString(KIVP_IDS_NEW_MENU));
    // The same id marks the popup buttons made in AddMenuCommands: it stands for a menu, not for a
    // command. Code that takes an id from a catalogued button in order to run it has to refuse
    // this value, as the mouse page does.
    newMenu.m_nID = 0xFFFFFFFFu;
    const CString strNewMenu = KivPCustomizeString(KIVP_IDS_NEW_MENU);
    AddButton(strNewMenu, newMenu);
}

CKivPToolbarCustomize::~CKivPToolbarCustomize() {
    if (g_pActiveSheet == this) g_pActiveSheet = nullptr;
    if (CKivPCustomizeHooks::GetActive() == this) CKivPCustomizeHooks::SetActive(nullptr);
    // All pages are deleted through these pointers, because one that was created but not added is
    // missing from the sheet's own page list.
    delete m_pCustomizePage;
    delete m_pToolbarsPage;
    delete m_pToolsPage;
    delete m_pKeyboardPage;
    delete m_pMenuPage;
    delete m_pMousePage;
    delete m_pOptionsPage;
    while (!m_listCustomPages.IsEmpty()) delete m_listCustomPages.RemoveHead();
}

// ---- The catalogue ---------------------------------------------------------------------------

void CKivPToolbarCustomize::AddButton(LPCTSTR lpszCategory, const CKivPToolbarButton& button, int iInsertAfter) {
    m_catalog.AddButton(lpszCategory != nullptr ? lpszCategory : "", button, iInsertAfter);
}

// Walks one menu and calls itself for each popup in it. With automatic setup a top-level "&File"
// popup becomes the category "File", and its commands go there with a path text built from "File"
// and their own text. FALSE is returned only when there is no menu; an empty one gives TRUE.
BOOL CKivPToolbarCustomize::AddMenuCommands(const CMenu* pMenu, BOOL bPopup, LPCTSTR lpszCategory,
                                            LPCTSTR lpszMenuPath) {
    if (pMenu == nullptr || pMenu->GetSafeHmenu() == nullptr) return FALSE;
    const bool bKeep = m_catalog.KeepAmpersands();
    const CString strPath = lpszMenuPath != nullptr ? lpszMenuPath : "";
    BOOL bWindowsList = FALSE;
    const int nCount = pMenu->GetMenuItemCount();
    for (int i = 0; i < nCount; i++) {
        const UINT nID = pMenu->GetMenuItemID(i);
        CString strText = MenuItemText(pMenu, i);
        if (!bKeep) strText.Remove('&');
        if (nID == 0) continue;  // a separator
        // GetMenuItemID returns -1 for an item that opens a submenu, so what passes here is a
        // plain command.
        if (nID != static_cast<UINT>(-1)) {
            // Window list entries depend on the child windows open at the moment, so they are not
            // catalogued. The flag lets the code after the loop add the frame's windows dialog
            // command in their place.
            if (bPopup && IsWindowListCommand(nID)) {
                bWindowsList = TRUE;
                continue;
            }
            // The tools' placeholder stands for the tools themselves.
            CKivPUserToolsManager* pTools = CKivPUserToolsManager::Instance();
            if (lpszCategory != nullptr && pTools != nullptr && pTools->GetPlaceholderCmd() != 0 &&
                nID == pTools->GetPlaceholderCmd()) {
                AddToolsCommands(lpszCategory);
                continue;
            }
            const int iImage = GetCommandManager() != nullptr ? GetCommandManager()->GetCmdImage(nID, FALSE) : -1;
            CKivPToolbarButton button(nID, iImage, strText);
            if (!strPath.IsEmpty()) button.m_strTextCustom = KivPMenuPathText(strPath, strText);
            AddButton(lpszCategory != nullptr ? lpszCategory : m_strAllCommands.GetString(), button);
            continue;
        }
        CMenu* pSub = pMenu->GetSubMenu(i);
        if (pSub == nullptr) continue;
        CString strName = strText;
        strName.Remove('&');
        // A category handed down wins over the popup's own name, so a popup nested in "File" stays
        // in "File" instead of opening a category of its own.
        const CString strCategory = lpszCategory != nullptr ? CString(lpszCategory) : strName;
        if (m_bAutoSetFromMenus) {
            // Only a popup inside another popup becomes a menu button of its own; a popup at the
            // top level merely supplies the category.
            if (bPopup) {
                CKivPToolbarMenuButton menuButton(0, pSub->GetSafeHmenu(), -1, strText);
                menuButton.m_nID = static_cast<UINT>(-1);
                AddButton(strCategory, menuButton);
            }
            AddMenuCommands(pSub, TRUE, strCategory, strPath + strName);
        } else {
            AddMenuCommands(pSub, TRUE, nullptr, nullptr);
        }
    }
    // Added once, however many list entries were skipped, and only for an MDI frame that has a
    // windows dialog command.
    if (bWindowsList && lpszCategory != nullptr) {
        if (auto* pMDIFrame = DYNAMIC_DOWNCAST(CKivPMDIFrameWnd, m_pParentFrame)) {
            const UINT uiCmd = pMDIFrame->GetWindowsDialogCommand();
            if (uiCmd != 0) {
                CKivPToolbarButton button(uiCmd, -1, pMDIFrame->m_strWindowsDlgMenuText);
                AddButton(lpszCategory, button);
            }
        }
    }
    return TRUE;
}

// The menus of the document templates come first, then the frame's default menu, each walked as a
// top level. The default menu is looked for in the frame core, then in the menu bar, then in the
// frame itself, and the first handle that is not null is used.
void CKivPToolbarCustomize::SetupFromMenus() {
    if (CWinApp* pApp = AfxGetApp()) {
        for (POSITION pos = pApp->GetFirstDocTemplatePosition(); pos != nullptr;) {
            auto* pTemplate = DYNAMIC_DOWNCAST(CMultiDocTemplate, pApp->GetNextDocTemplate(pos));
            if (pTemplate != nullptr && pTemplate->m_hMenuShared != nullptr)
                AddMenuCommands(CMenu::FromHandle(pTemplate->m_hMenuShared), FALSE);
        }
    }
    HMENU hDefault = nullptr;
    CKivPMenuBar* pMenuBar = nullptr;
    if (CKivPFrameCore* pCore = KivPGetFrameCore(m_pParentFrame)) {
        hDefault = pCore->GetDefaultMenu();
        pMenuBar = pCore->GetMenuBar();
    }
    if (pMenuBar == nullptr && m_pParentFrame != nullptr) {
        // A menu bar the frame core was not told about.
        for (POSITION pos = CKivPToolBar::GetAllToolbars().GetHeadPosition(); pos != nullptr && pMenuBar == nullptr;) {
            auto* pBar = static_cast<CKivPToolBar*>(CKivPToolBar::GetAllToolbars().GetNext(pos));
            // The window test comes first because GetTopLevelFrame needs a window; the comparison
            // keeps out menu bars that belong to other frames.
            if (pBar->GetSafeHwnd() != nullptr && pBar->IsKindOf(RUNTIME_CLASS(CKivPMenuBar)) &&
                pBar->GetTopLevelFrame() == m_pParentFrame)
                pMenuBar = static_cast<CKivPMenuBar*>(pBar);
        }
    }
    if (hDefault == nullptr && pMenuBar != nullptr) hDefault = pMenuBar->GetDefaultMenu();
    if (hDefault == nullptr && m_pParentFrame != nullptr) hDefault = m_pParentFrame->m_hMenuDefault;
    if (hDefault != nullptr) AddMenuCommands(CMenu::FromHandle(hDefault), FALSE);
}

void CKivPToolbarCustomize::AddToolsCommands(LPCTSTR lpszCategory) {
    CKivPUserToolsManager* pTools = CKivPUserToolsManager::Instance();
    if (pTools == nullptr) return;
    for (POSITION pos = pTools->GetUserTools().GetHeadPosition(); pos != nullptr;) {
        auto* pTool = static_cast<CKivPUserTool*>(pTools->GetUserTools().GetNext(pos));
        CKivPToolbarButton button(pTool->GetCommandId(), 0, pTool->m_strLabel);
        AddButton(lpszCategory, button);
    }
}

void CKivPToolbarCustomize::FillCategoriesComboBox(CComboBox& wndCategory, BOOL bAddEmpty) const {
    for (const auto& entry : m_catalog.Categories(bAddEmpty != FALSE)) {
        // The returned index, not a counter, ties the pointer to its entry, because a sorted box
        // chooses the position itself. Errors are negative, and then there is no entry to attach
        // data to.
        const int i = wndCategory.AddString(entry.first);
        if (i >= 0) wndCategory.SetItemDataPtr(i, entry.second);
    }
}

void CKivPToolbarCustomize::FillCategoriesListBox(CListBox& wndCategory, BOOL bAddEmpty) const {
    for (const auto& entry : m_catalog.Categories(bAddEmpty != FALSE)) {
        const int i = wndCategory.AddString(entry.first);
        if (i >= 0) wndCategory.SetItemDataPtr(i, entry.second);
    }
}

void CKivPToolbarCustomize::FillAllCommandsList(CListBox& wndListOfCommands) const {
    wndListOfCommands.ResetContent();
    CObList* pAll = m_catalog.GetList(m_strAllCommands);
    if (pAll == nullptr) return;
    for (POSITION pos = pAll->GetHeadPosition(); pos != nullptr;) {
        auto* pButton = static_cast<CKivPToolbarButton*>(pAll->GetNext(pos));
        const int i =
            wndListOfCommands.AddString(pButton->m_strTextCustom.IsEmpty() ? pButton->m_strText : pButton->m_strTextCustom);
        // The item data are the catalogue's own buttons, not copies: users of the list must not
        // delete them, and may follow them only while the catalogue holds them.
        if (i >= 0) wndListOfCommands.SetItemDataPtr(i, pButton);
    }
}

CString CKivPToolbarCustomize::GetCommandName(UINT uiCmd) const { return m_catalog.GetCommandName(uiCmd); }

// ---- Pages -----------------------------------------------------------------------------------

void CKivPToolbarCustomize::ShowToolBar(CKivPToolBar* pToolBar, BOOL bShow) {
    if (m_pToolbarsPage != nullptr) m_pToolbarsPage->ShowToolBar(pToolBar, bShow);
}

void CKivPToolbarCustomize::EnableUserDefinedToolbars(BOOL bEnable) {
    if (m_pToolbarsPage != nullptr) m_pToolbarsPage->EnableUserDefinedToolbars(bEnable);
}

// ---- The window ------------------------------------------------------------------------------

BOOL CKivPToolbarCustomize::Create() {
    // The Help button serves every page: the sheet control greys it on a
    // page that says it has no help.
    if (!(m_uiFlags & KIVP_CUSTOMIZE_NOHELP))
        for (int i = 0; i < GetPageCount(); i++) GetPage(i)->m_psp.dwFlags |= PSP_HASHELP;
    const DWORD dwExStyle = (m_uiFlags & KIVP_CUSTOMIZE_CONTEXT_HELP) ? WS_EX_CONTEXTHELP : 0;
    if (!CPropertySheet::Create(m_pParentFrame, static_cast<DWORD>(-1), dwExStyle)) return FALSE;
    if (dwExStyle != 0) ModifyStyleEx(0, WS_EX_CONTEXTHELP);
    // Registration comes before customise mode, because switching the mode sends
    // KIVTOOLBAR_CUSTOMIZE to the frame, and a handler may already ask for the active sheet.
    g_pActiveSheet = this;
    CKivPCustomizeHooks::SetActive(this);
    EnableCustomizeMode(TRUE);
    return TRUE;
}

BOOL CKivPToolbarCustomize::OnInitDialog() {
    CPropertySheet::OnInitDialog();
    CWnd* pCancel = GetDlgItem(IDCANCEL);
    CWnd* pOK = GetDlgItem(IDOK);
    CWnd* pApply = GetDlgItem(0x3021);
    if (pOK != nullptr) {
        // OK gives up the default style that Close takes below, so that Enter goes to a button the
        // user can see.
        pOK->ModifyStyle(BS_DEFPUSHBUTTON, 0);
        pOK->ShowWindow(SW_HIDE);
        pOK->EnableWindow(FALSE);
    }
    if (pApply != nullptr) {
        pApply->ShowWindow(SW_HIDE);
        pApply->EnableWindow(FALSE);
    }
    if (pCancel != nullptr) {
        // Close is the one button that ends the sheet, in a row of its own
        // under the pages.
        pCancel->ShowWindow(SW_SHOW);
        pCancel->EnableWindow(TRUE);
        pCancel->ModifyStyle(0, BS_DEFPUSHBUTTON);
        pCancel->SetWindowText(KivPCustomizeString(KIVP_IDS_CLOSE));
        CRect rectButton;
        pCancel->GetWindowRect(&rectButton);
        ScreenToClient(&rectButton);
        CRect rectWindow;
        GetWindowRect(&rectWindow);
        // The window grows by one button height plus 16 to make the row: a 300 pixel sheet with a
        // 23 pixel button becomes 339 high. The client area is measured only after this, and the
        // button is then placed from its right edge.
        SetWindowPos(nullptr, 0, 0, rectWindow.Width(), rectWindow.Height() + rectButton.Height() + 16,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        CRect rectClient;
        GetClientRect(&rectClient);
        pCancel->SetWindowPos(nullptr, rectClient.right - rectButton.Width() - 8, rectButton.top + 4, 0, 0,
                              SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // Read again after the move, because the Help button takes its top and, without a bitmap,
        // its size from this rectangle.
        pCancel->GetWindowRect(&rectButton);
        ScreenToClient(&rectButton);
        if (CWnd* pHelp = GetDlgItem(IDHELP)) {
            if (m_uiFlags & KIVP_CUSTOMIZE_NOHELP) {
                pHelp->ShowWindow(SW_HIDE);
                pHelp->EnableWindow(FALSE);
            } else {
                auto hBitmap = static_cast<HBITMAP>(::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(KIVP_IDB_HELP),
                                                                  IMAGE_BITMAP, 0, 0,
                                                                  LR_LOADMAP3DCOLORS | LR_LOADTRANSPARENT));
                CSize size(rectButton.Height(), rectButton.Height());
                if (hBitmap != nullptr) {
                    BITMAP bm = {};
                    ::GetObject(hBitmap, sizeof bm, &bm);
                    // Leaves four pixels on each side: a bitmap of 16 by 15 gives a button of 24
                    // by 23.
                    size = CSize(bm.bmWidth + 8, bm.bmHeight + 8);
                    pHelp->ModifyStyle(0, BS_BITMAP);
                    pHelp->SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap));
                } else {
                    pHelp->SetWindowText("?");
                }
                pHelp->ShowWindow(SW_SHOW);
                pHelp->EnableWindow(TRUE);
                pHelp->SetWindowPos(nullptr, 8, rectButton.top, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
            }
        }
    }
    // Centred on the frame whose bars it edits (not over them at the
    // screen's corner), and owned by it so that it stays above it.
    if (m_pParentFrame != nullptr && ::IsWindow(m_pParentFrame->GetSafeHwnd())) CenterWindow(m_pParentFrame);
    return TRUE;
}

void CKivPToolbarCustomize::EnableCustomizeMode(BOOL bEnable) {
    // Without a frame window only the tool bars' mode changes, since there are no child windows to
    // disable and no one to tell.
    if (m_pParentFrame == nullptr || m_pParentFrame->GetSafeHwnd() == nullptr) {
        CKivPToolBar::SetCustomizeMode(bEnable);
        m_bCustomizeModeOn = bEnable;
        return;
    }
    HCURSOR hOldCursor = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
    // Windows of the frame that are no bars are out of reach while the
    // bars are rearranged.
    for (HWND hChild = ::GetTopWindow(m_pParentFrame->m_hWnd); hChild != nullptr;
         hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
        // FromHandlePermanent returns null for a window that has no lasting MFC object, hence the
        // additional test by window class name.
        CWnd* pChild = CWnd::FromHandlePermanent(hChild);
        char szClass[64] = {};
        ::GetClassNameA(hChild, szClass, sizeof szClass);
        const bool bBar = (pChild != nullptr && (KivPIsKindOfName(pChild, "CDockBar") ||
                                                 KivPIsKindOfName(pChild, "CKivPDockBar") ||
                                                 KivPIsKindOfName(pChild, "CKivPOutlookBar") ||
                                                 KivPIsKindOfName(pChild, "CReBar") ||
                                                 KivPIsKindOfName(pChild, "CKivPToolBar") ||
                                                 KivPIsKindOfName(pChild, "CToolBar"))) ||
                          lstrcmpiA(szClass, "ReBarWindow32") == 0 || lstrcmpiA(szClass, "ToolbarWindow32") == 0;
        if (!bBar) ::EnableWindow(hChild, !bEnable);
    }
    ::LockWindowUpdate(m_pParentFrame->m_hWnd);
    // The bars switch before the message goes out, so the frame's handler finds the new mode in
    // force. The lock around both steps holds back drawing until they are done.
    CKivPToolBar::SetCustomizeMode(bEnable);
    m_pParentFrame->SendMessage(KIVTOOLBAR_CUSTOMIZE, static_cast<WPARAM>(bEnable));
    ::LockWindowUpdate(nullptr);
    m_bCustomizeModeOn = bEnable;
    if (!bEnable) {
        // Focus goes back to the active view or, failing that, to the active child frame; the main
        // frame itself is not chosen. The message is posted, so it is handled only after the
        // current one has been dealt with.
        CFrameWnd* pActive = m_pParentFrame->GetActiveFrame();
        CWnd* pFocus = pActive != nullptr ? pActive->GetActiveView() : nullptr;
        if (pFocus == nullptr && pActive != m_pParentFrame) pFocus = pActive;
        if (pFocus != nullptr && pFocus->GetSafeHwnd() != nullptr) pFocus->PostMessage(WM_SETFOCUS);
    }
    ::SetCursor(hOldCursor);
}

BOOL CKivPToolbarCustomize::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
    case IDCANCEL:
        // Invalid user tools keep the sheet open and bring their page to the front, so that the
        // entries can be corrected before closing.
        if (m_pToolsPage != nullptr && CKivPUserToolsManager::Instance() != nullptr &&
            !CheckToolsValidity(CKivPUserToolsManager::Instance()->GetUserTools())) {
            if (GetActivePage() != m_pToolsPage) SetActivePage(m_pToolsPage);
            return TRUE;
        }
        // PostNcDestroy deletes the sheet during this call, so no member may be touched
        // afterwards.
        DestroyWindow();
        return TRUE;
    case IDHELP:
        if (m_pParentFrame != nullptr)
            m_pParentFrame->SendMessage(KIVTOOLBAR_CUSTOMIZEHELP, static_cast<WPARAM>(GetActiveIndex()),
                                        reinterpret_cast<LPARAM>(this));
        return TRUE;
    default: break;
    }
    return CPropertySheet::OnCommand(wParam, lParam);
}

BOOL CKivPToolbarCustomize::OnHelpInfo(HELPINFO* pHelpInfo) {
    if ((m_uiFlags & KIVP_CUSTOMIZE_CONTEXT_HELP) && pHelpInfo != nullptr && pHelpInfo->iContextType == HELPINFO_WINDOW) {
        // Control 16601 asks for topic 16601 + 266240 = 282841, the same offset GetContextHelpIds
        // uses. Requests that do not enter this branch go to the frame, just as the Help button
        // does.
        if (CWinApp* pApp = AfxGetApp())
            pApp->WinHelp(static_cast<DWORD_PTR>(pHelpInfo->iCtrlId) + 0x41000, HELP_CONTEXTPOPUP);
        return TRUE;
    }
    if (m_pParentFrame != nullptr)
        m_pParentFrame->SendMessage(KIVTOOLBAR_CUSTOMIZEHELP, static_cast<WPARAM>(GetActiveIndex()),
                                    reinterpret_cast<LPARAM>(this));
    return TRUE;
}

const DWORD* CKivPToolbarCustomize::GetContextHelpIds() {
    // The controls of the Commands, Toolbars, Menu, Mouse, Keyboard and
    // Options pages, in runs of consecutive ids.
    static DWORD ids[2 * 34 + 2];
    // The first entry is 0 only before the table is filled, so this runs on the first call. The
    // runs hold 3 + 7 + 6 + 4 + 7 + 7 = 34 ids, which makes 68 values and the closing pair; adding
    // an id means enlarging the array.
    if (ids[0] == 0) {
        const struct {
            DWORD first, last;
        } runs[] = {{16601, 16603}, {16611, 16617}, {16621, 16626}, {16631, 16634}, {16641, 16647}, {16651, 16657}};
        size_t i = 0;
        for (const auto& run : runs)
            for (DWORD nID = run.first; nID <= run.last; nID++) {
                ids[i++] = nID;
                ids[i++] = nID + 0x41000;
            }
        ids[i++] = 0;
        ids[i] = 0;
    }
    return ids;
}

void CKivPToolbarCustomize::OnContextMenu(CWnd* pWnd, CPoint /*point*/) {
    if (!(m_uiFlags & KIVP_CUSTOMIZE_CONTEXT_HELP)) return;
    if (CKivPWorkspace* pWorkspace = CKivPWorkspace::WorkspaceInstance())
        pWorkspace->OnContextHelp(pWnd, GetContextHelpIds());
}

void CKivPToolbarCustomize::OnDestroy() {
    // Unregistered before the mode is switched off, so code reached from EnableCustomizeMode no
    // longer finds this sheet. The flag test keeps a window destroyed before Create got that far
    // from switching off a mode it had not switched on.
    if (g_pActiveSheet == this) g_pActiveSheet = nullptr;
    if (CKivPCustomizeHooks::GetActive() == this) CKivPCustomizeHooks::SetActive(nullptr);
    if (m_bCustomizeModeOn) EnableCustomizeMode(FALSE);
    CPropertySheet::OnDestroy();
}

void CKivPToolbarCustomize::PostNcDestroy() {
    CPropertySheet::PostNcDestroy();
    // The sheet must therefore be allocated with new and not be used once its window is gone. The
    // page windows are destroyed by now, so the destructor can delete the page objects.
    delete this;
}
