/*
 * Shows a chosen frame menu in the live menu bar, or a registered context menu in a pop-up, so
 * that its items can be customised in place. Whenever a menu is about to leave the bar or the
 * pop-up, its items go to the menu state cache together with its HMENU, so saving has to come
 * before the bar is rebuilt or the pop-up closed. The page and the menu bar point at each other
 * from OnInitDialog until OnDestroy. Animation and shadow choices stay in the page's members until
 * OnDestroy writes them to the toolbar statics.
 */
#include "KivPMenuPage.h"

#include "KivPContextMenuManager.h"
#include "KivPFrameCore.h"
#include "KivPFrameWnd.h"
#include "KivPMDIFrameWnd.h"
#include "KivPMenuBar.h"
#include "KivPMenuStateCache.h"
#include "KivPPagesRes.h"
#include "KivPPagesStrings.h"
#include "KivPPopupMenu.h"
#include "KivPToolBar.h"
#include "KivPToolbarCustomize.h"
#include "afxdocview.h"

IMPLEMENT_DYNAMIC(CKivPMenuPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CKivPMenuPage, CPropertyPage)
ON_CBN_SELCHANGE(KIVP_IDC_MENU_FRAME_MENUS, OnSelchangeMenuList)
ON_CBN_SELCHANGE(KIVP_IDC_MENU_CONTEXT_MENUS, OnSelchangeContextMenu)
ON_BN_CLICKED(KIVP_IDC_MENU_RESET_FRAME, OnResetFrameMenu)
ON_BN_CLICKED(KIVP_IDC_MENU_RESET_CONTEXT, OnResetContextMenu)
ON_WM_DESTROY()
END_MESSAGE_MAP()

int CKivPMenuPage::m_xLastContextMenu = 100;
// Both coordinates are static and so outlive the page: the first pop-up opens at 100, 100, later
// ones where CloseContextPopup last found one.
int CKivPMenuPage::m_yLastContextMenu = 100;

namespace {

// The choices of the animation combo, in the order of the animation types
// (texts of the program's language).
const UINT kAnimations[] = {KIVP_IDS_ANIMATION_NONE, KIVP_IDS_ANIMATION_UNFOLD, KIVP_IDS_ANIMATION_SLIDE,
                            KIVP_IDS_ANIMATION_FADE};

// Gives null for a null pointer and for any other kind of template, so callers need a single test.
CMultiDocTemplate* MultiDocTemplate(CDocTemplate* p) {
    return p != nullptr && p->IsKindOf(RUNTIME_CLASS(CMultiDocTemplate)) ? static_cast<CMultiDocTemplate*>(p)
                                                                          : nullptr;
}

// Accepts a null window or one without a handle and falls back to the system's application icon.
HICON ClassIcon(CWnd* pWnd) {
    HICON hIcon = pWnd != nullptr && pWnd->GetSafeHwnd() != nullptr
                      ? reinterpret_cast<HICON>(::GetClassLongPtrA(pWnd->GetSafeHwnd(), GCLP_HICON))
                      : nullptr;
    return hIcon != nullptr ? hIcon : ::LoadIcon(nullptr, IDI_APPLICATION);
}

// The template must not be null; an icon that cannot be loaded is replaced by the system's
// application icon.
HICON TemplateIcon(CMultiDocTemplate* pTemplate) {
    HICON hIcon = nullptr;
    if (CWinApp* pApp = AfxGetApp()) hIcon = pApp->LoadIcon(pTemplate->m_nIDResource);
    return hIcon != nullptr ? hIcon : ::LoadIcon(nullptr, IDI_APPLICATION);
}

}  // namespace

// Seeds the animation type and shadow flag from the toolbar statics, so the first data exchange
// shows the settings in force.
CKivPMenuPage::CKivPMenuPage(CFrameWnd* pParentFrame, BOOL bAutoSet)
    : CPropertyPage(KIVP_IDD_MENU_PAGE),
      m_iMenuAnimationType(CKivPToolBar::m_nMenuAnimation),
      m_bMenuShadows(CKivPToolBar::m_bMenuShadows),
      m_bAutoSet(bAutoSet),
      m_pParentFrame(pParentFrame) {}

void CKivPMenuPage::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, KIVP_IDC_MENU_FRAME_MENUS, m_wndMenuesList);
    DDX_Control(pDX, KIVP_IDC_MENU_CONTEXT_MENUS, m_wndContextMenus);
    DDX_Control(pDX, KIVP_IDC_MENU_ANIMATION, m_wndMenuAnimations);
    DDX_Control(pDX, KIVP_IDC_MENU_ICON, m_wndIcon);
    DDX_Check(pDX, KIVP_IDC_MENU_SHADOWS, m_bMenuShadows);
    // The animation type doubles as the combo index: type 2 selects the third text,
    // KIVP_IDS_ANIMATION_SLIDE. The order of kAnimations must therefore not change on its own.
    DDX_CBIndex(pDX, KIVP_IDC_MENU_ANIMATION, m_iMenuAnimationType);
}

// Looks for the sheet as set, then as parent, then as the active one. Without a sheet the flags
// are 0, which hides both the shadow and the animation controls.
UINT CKivPMenuPage::SheetFlags() const {
    CKivPToolbarCustomize* pSheet = m_pOwnerSheet;
    if (pSheet == nullptr) pSheet = DYNAMIC_DOWNCAST(CKivPToolbarCustomize, GetParent());
    if (pSheet == nullptr) pSheet = CKivPToolbarCustomize::GetActiveSheet();
    return pSheet != nullptr ? pSheet->GetFlags() : 0;
}

// The window handle is kept beside the pointer so that a pop-up already gone can be detected
// without touching the object.
CKivPPopupMenu* CKivPMenuPage::GetContextPopup() const {
    // The pop-up deletes itself when its window goes: the window decides.
    return m_pContextMenu != nullptr && ::IsWindow(m_hContextMenuWnd) ? m_pContextMenu : nullptr;
}

void CKivPMenuPage::SetIcon(HICON hIcon) {
    if (m_wndIcon.GetSafeHwnd() != nullptr) m_wndIcon.SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(hIcon));
}

// Uses the HMENU the bar holds at this moment, so it has to run before CreateFromMenu gives the
// bar another one. Without a bar window it does nothing.
void CKivPMenuPage::SaveBarState() {
    if (m_pMenuBar == nullptr || m_pMenuBar->GetSafeHwnd() == nullptr) return;
    m_pMenuBar->SetHot(-1);
    if (m_pMenuBar->GetHMenu() != nullptr)
        KivMenuStateCache().SaveMenuBar(m_pMenuBar->GetHMenu(), m_pMenuBar, m_pMenuBar->GetCount());
}

BOOL CKivPMenuPage::OnInitDialog() {
    // The combo has its choices before the exchange selects one.
    if (CWnd* pAnim = GetDlgItem(KIVP_IDC_MENU_ANIMATION))
        for (const UINT nID : kAnimations) {
            const CString str = KivPPagesString(nID);
            // The text is sent to the control directly because m_wndMenuAnimations is attached
            // only during the exchange in the base OnInitDialog.
            pAnim->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(str.GetString()));
        }
    CPropertyPage::OnInitDialog();

    CObList& bars = CKivPToolBar::GetAllToolbars();
    // The first menu bar with a live window is taken, and the loop stops there.
    for (POSITION pos = bars.GetHeadPosition(); pos != nullptr && m_pMenuBar == nullptr;) {
        CObject* pObj = bars.GetNext(pos);
        auto* pBar = DYNAMIC_DOWNCAST(CKivPMenuBar, pObj);
        if (pBar != nullptr && ::IsWindow(pBar->GetSafeHwnd())) m_pMenuBar = pBar;
    }

    if (m_pMenuBar != nullptr) {
        // The bar keeps a raw pointer to this page, which OnDestroy clears again.
        m_pMenuBar->m_pCustomizeMenuPage = this;
        m_hmenuCurr = m_pMenuBar->GetDefaultMenu();
        // OnSelchangeMenuList saves the bar only if m_hmenuSelected is set, which it is not on the
        // first call below, so the bar's present items are saved here.
        SaveBarState();
        int iCurrMenu = -1;
        if (m_bAutoSet && AfxGetApp() != nullptr) {
            for (POSITION pos = AfxGetApp()->GetFirstDocTemplatePosition(); pos != nullptr;) {
                CMultiDocTemplate* pTemplate = MultiDocTemplate(AfxGetApp()->GetNextDocTemplate(pos));
                // A template without a shared menu has nothing the bar could show.
                if (pTemplate == nullptr || pTemplate->m_hMenuShared == nullptr) continue;
                bool bListed = false;
                for (int i = 0; i < m_wndMenuesList.GetCount() && !bListed; i++) {
                    auto* pListed = reinterpret_cast<CMultiDocTemplate*>(m_wndMenuesList.GetItemData(i));
                    // Templates with the same resource ID are listed once, under the first one
                    // met.
                    bListed = pListed != nullptr && pListed->m_nIDResource == pTemplate->m_nIDResource;
                }
                if (bListed) continue;
                CString strName;
                pTemplate->GetDocString(strName, CDocTemplate::fileNewName);
                const int i = m_wndMenuesList.AddString(strName);
                m_wndMenuesList.SetItemData(i, reinterpret_cast<DWORD_PTR>(pTemplate));
                // A template whose shared menu is the bar's default menu is preselected instead of
                // the "default" entry.
                if (pTemplate->m_hMenuShared == m_hmenuCurr) iCurrMenu = i;
            }
        }
        const int iDefault = m_wndMenuesList.AddString(KivPPagesString(KIVP_IDS_DEFAULT_MENU));
        // Item data 0 stands for the bar's default menu; the handlers read it back as a null
        // template.
        m_wndMenuesList.SetItemData(iDefault, 0);
        if (iCurrMenu < 0) {
            iCurrMenu = iDefault;
            m_bIsDefaultMenuLoaded = TRUE;
        }
        m_wndMenuesList.SetCurSel(iCurrMenu);
        // SetCurSel sends no notification, so the handler is called to show the chosen menu.
        OnSelchangeMenuList();
    } else {
        // Without a menu bar there is no frame menu to edit: the choice and its reset are disabled
        // and the description says why. The context menu part is still set up.
        m_wndMenuesList.EnableWindow(FALSE);
        if (CWnd* p = GetDlgItem(KIVP_IDC_MENU_RESET_FRAME)) p->EnableWindow(FALSE);
        m_strMenuDescr = KivPPagesString(KIVP_IDS_CANT_CUSTOMIZE_MENUS);
        SetDlgItemText(KIVP_IDC_MENU_DESCRIPTION, m_strMenuDescr);
    }

    // OnSelchangeContextMenu takes index 0 to mean that no context menu is wanted, so this entry
    // goes in first.
    m_wndContextMenus.AddString(KivPPagesString(KIVP_IDS_NO_CONTEXT_MENU));
    m_wndContextMenus.SetCurSel(0);
    if (CKivPContextMenuManager* pManager = CKivPContextMenuManager::Instance()) {
        CStringList names;
        pManager->GetMenuNames(names);
        for (POSITION pos = names.GetHeadPosition(); pos != nullptr;) m_wndContextMenus.AddString(names.GetNext(pos));
        // The entry for no menu is counted as well: with no registered names the count is 1 and
        // the combo is disabled.
        const BOOL bAny = m_wndContextMenus.GetCount() > 1;
        m_wndContextMenus.EnableWindow(bAny);
        if (CWnd* p = GetDlgItem(KIVP_IDC_MENU_CONTEXT_LABEL)) p->EnableWindow(bAny);
    } else {
        // With no context menu manager the whole group is hidden rather than disabled.
        for (int nID : {KIVP_IDC_MENU_CONTEXT_LABEL, KIVP_IDC_MENU_CONTEXT_MENUS, KIVP_IDC_MENU_HINT,
                        KIVP_IDC_MENU_CONTEXT_GROUP, KIVP_IDC_MENU_RESET_CONTEXT})
            if (CWnd* p = GetDlgItem(nID)) p->ShowWindow(SW_HIDE);
    }
    // There is nothing to reset until a pop-up is open; OnSelchangeContextMenu enables the button
    // then.
    if (CWnd* p = GetDlgItem(KIVP_IDC_MENU_RESET_CONTEXT)) p->EnableWindow(FALSE);

    // Hidden controls still take part in the data exchange, so OnDestroy writes back the values
    // they were given at the start.
    const UINT uiFlags = SheetFlags();
    if (!(uiFlags & KIVP_CUSTOMIZE_MENU_SHADOWS))
        if (CWnd* p = GetDlgItem(KIVP_IDC_MENU_SHADOWS)) p->ShowWindow(SW_HIDE);
    if (!(uiFlags & KIVP_CUSTOMIZE_MENU_ANIMATIONS)) {
        for (int nID : {KIVP_IDC_MENU_ANIMATION_LABEL, KIVP_IDC_MENU_ANIMATION})
            if (CWnd* p = GetDlgItem(nID)) p->ShowWindow(SW_HIDE);
    }
    return TRUE;
}

// Saves the items of the menu being left, then rebuilds the bar from the chosen template's shared
// menu or from the default menu.
void CKivPMenuPage::OnSelchangeMenuList() {
    if (m_pMenuBar == nullptr) return;
    if (m_hmenuSelected != nullptr) SaveBarState();
    const int iSel = m_wndMenuesList.GetCurSel();
    // With no selection the bar keeps the menu it has; clearing m_hmenuSelected makes the next
    // choice skip its save.
    if (iSel == CB_ERR) {
        m_strMenuDescr.Empty();
        SetDlgItemText(KIVP_IDC_MENU_DESCRIPTION, m_strMenuDescr);
        SetIcon(nullptr);
        m_hmenuSelected = nullptr;
        return;
    }
    HMENU hMenu = nullptr;
    HICON hIcon = nullptr;
    auto* pTemplate = reinterpret_cast<CMultiDocTemplate*>(m_wndMenuesList.GetItemData(iSel));
    if (pTemplate != nullptr) {
        pTemplate->GetDocString(m_strMenuDescr, CDocTemplate::regFileTypeName);
        hIcon = TemplateIcon(pTemplate);
        hMenu = pTemplate->m_hMenuShared;
    } else {
        m_strMenuDescr = KivPPagesString(KIVP_IDS_DEFAULT_MENU_DESCR);
        hIcon = ClassIcon(AfxGetMainWnd() != nullptr ? AfxGetMainWnd() : m_pParentFrame);
        hMenu = m_pMenuBar->GetDefaultMenu();
    }
    m_wndMenuesList.GetLBText(iSel, m_strMenuName);
    // Whether this is the default menu is decided by comparing handles, not by pTemplate, because
    // a template's shared menu can be the default menu itself.
    m_pMenuBar->CreateFromMenu(hMenu, hMenu == m_pMenuBar->GetDefaultMenu(), TRUE);
    SetIcon(hIcon);
    SetDlgItemText(KIVP_IDC_MENU_DESCRIPTION, m_strMenuDescr);
    m_hmenuSelected = hMenu;
}

// Reloads the chosen menu from its resource after a prompt, then moves the page and the frame to
// the new handle before the old menu is discarded.
void CKivPMenuPage::OnResetFrameMenu() {
    if (m_pMenuBar == nullptr) return;
    const int iSel = m_wndMenuesList.GetCurSel();
    if (iSel == CB_ERR) return;
    CString strName;
    m_wndMenuesList.GetLBText(iSel, strName);
    CString strPrompt;
    strPrompt.Format(KivPPagesString(KIVP_IDS_RESET_MENU_PROMPT), strName.GetString());
    if (AfxMessageBox(strPrompt, MB_YESNO | MB_ICONQUESTION) != IDYES) return;

    auto* pTemplate = reinterpret_cast<CMultiDocTemplate*>(m_wndMenuesList.GetItemData(iSel));
    HMENU hOldMenu = m_pMenuBar->ReloadMenuFromResource(pTemplate);
    // A null result means no old menu was handed back, so the handles kept here stay as they are.
    if (hOldMenu == nullptr) return;
    HMENU hNew = pTemplate != nullptr ? pTemplate->m_hMenuShared : m_pMenuBar->GetDefaultMenu();
    SaveBarState();
    // m_hmenuCurr changes only if it was the menu just replaced; another menu's handle is left
    // alone.
    if (hOldMenu == m_hmenuCurr) m_hmenuCurr = hNew;
    m_hmenuSelected = hNew;
    // Given a null menu, the MFC frame chooses for itself between the active document's menu and
    // its own default.
    if (m_pParentFrame != nullptr) m_pParentFrame->OnUpdateFrameMenu(nullptr);
    // Comes after the members and the frame have been updated, so that they do not go on using the
    // discarded handle.
    m_pMenuBar->DiscardMenu(hOldMenu);
    m_pMenuBar->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

// The combo entries hold templates, not menu handles, which is why the new handles can be read
// through the current selection.
void CKivPMenuPage::OnMenuBarReset() {
    // The menus listed were replaced: the handles are those of the entries.
    if (m_pMenuBar == nullptr) return;
    const int iSel = m_wndMenuesList.GetCurSel();
    auto* pTemplate =
        iSel == CB_ERR ? nullptr : reinterpret_cast<CMultiDocTemplate*>(m_wndMenuesList.GetItemData(iSel));
    if (iSel != CB_ERR)
        m_hmenuSelected = pTemplate != nullptr ? pTemplate->m_hMenuShared : m_pMenuBar->GetDefaultMenu();
    // Replaced only if the handle no longer names a menu; one that survived the reset is kept.
    if (!::IsMenu(m_hmenuCurr)) m_hmenuCurr = m_pMenuBar->GetDefaultMenu();
}

// Position and items are read before WM_CLOSE, because the pop-up object does not outlive its
// window. If it has already gone, the last position stays and just the members are cleared.
void CKivPMenuPage::CloseContextPopup() {
    CKivPPopupMenu* pPopup = GetContextPopup();
    if (pPopup != nullptr) {
        CRect rect;
        pPopup->GetWindowRect(&rect);
        m_xLastContextMenu = rect.left;
        m_yLastContextMenu = rect.top;
        CKivPPopupMenuBar* pBar = pPopup->GetMenuBar();
        KivMenuStateCache().SaveMenuBar(pPopup->GetHMenu(), pBar, pBar->GetCount());
        pPopup->SendMessage(WM_CLOSE);
    }
    m_pContextMenu = nullptr;
    m_hContextMenuWnd = nullptr;
}

// Closes the previous pop-up first, then opens the chosen menu. The reset button starts disabled
// and is enabled only when every step has succeeded.
void CKivPMenuPage::OnSelchangeContextMenu() {
    if (CWnd* p = GetDlgItem(KIVP_IDC_MENU_RESET_CONTEXT)) p->EnableWindow(FALSE);
    CloseContextPopup();
    const int iSel = m_wndContextMenus.GetCurSel();
    // Covers both index 0, the entry for no menu, and CB_ERR, which is -1.
    if (iSel <= 0) return;
    CKivPContextMenuManager* pManager = CKivPContextMenuManager::Instance();
    if (pManager == nullptr) return;
    m_wndContextMenus.GetLBText(iSel, m_strContextMenuName);
    m_uiContextMenuResId = 0;
    HMENU hMenu = pManager->GetMenuByName(m_strContextMenuName, &m_uiContextMenuResId);
    // The items shown are those of the first submenu. A name without a menu, or a menu without a
    // submenu at position 0, ends in a beep.
    HMENU hPopup = hMenu != nullptr ? ::GetSubMenu(hMenu, 0) : nullptr;
    if (hPopup == nullptr) {
        ::MessageBeep(static_cast<UINT>(-1));
        return;
    }
    auto* pPopup = new CKivPPopupMenu;
    // The manager keeps the menu: the pop-up must not destroy it.
    pPopup->m_bAutoDestroyMenu = FALSE;
    CWnd* pOwner = GetTopLevelFrame();
    if (pOwner == nullptr) pOwner = m_pParentFrame;
    if (!pPopup->Create(pOwner, m_xLastContextMenu, m_yLastContextMenu, hPopup, FALSE, FALSE)) {
        // The members are set only after a successful Create, so after a failure GetContextPopup
        // still returns null.
        delete pPopup;
        AfxMessageBox("Can't create context menu!");
        return;
    }
    m_pContextMenu = pPopup;
    m_hContextMenuWnd = pPopup->GetSafeHwnd();
    if (CWnd* p = GetDlgItem(KIVP_IDC_MENU_RESET_CONTEXT)) p->EnableWindow(TRUE);
}

// Refills the open pop-up in place from the manager's menu instead of closing and reopening it.
void CKivPMenuPage::OnResetContextMenu() {
    CKivPPopupMenu* pPopup = GetContextPopup();
    CKivPContextMenuManager* pManager = CKivPContextMenuManager::Instance();
    if (pPopup == nullptr || pManager == nullptr) return;
    CString strPrompt;
    strPrompt.Format(KivPPagesString(KIVP_IDS_RESET_MENU_PROMPT), m_strContextMenuName.GetString());
    if (AfxMessageBox(strPrompt, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    HMENU hMenu = pManager->GetMenuByName(m_strContextMenuName);
    HMENU hPopup = hMenu != nullptr ? ::GetSubMenu(hMenu, 0) : nullptr;
    if (hPopup == nullptr) {
        ::MessageBeep(static_cast<UINT>(-1));
        return;
    }
    CKivPPopupMenuBar* pBar = pPopup->GetMenuBar();
    pBar->ImportFromMenu(hPopup, TRUE);
    // Sent after the items are imported and before the layout is computed, so changes the frame
    // makes to the pop-up are included. The resource ID is the one stored when the menu was
    // opened.
    if (m_pParentFrame != nullptr)
        m_pParentFrame->SendMessage(KIVTOOLBAR_RESETCONTEXTMENU, static_cast<WPARAM>(m_uiContextMenuResId),
                                    reinterpret_cast<LPARAM>(pPopup));
    // Shows the pop-up without activating it, so the active window stays as it is.
    pPopup->ShowWindow(SW_SHOWNOACTIVATE);
    pPopup->RecalcLayout();
    pBar->AdjustLayout();
    pPopup->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

// Reads the controls first, while they still exist: a parent gets WM_DESTROY before its children
// are destroyed.
void CKivPMenuPage::OnDestroy() {
    UpdateData();
    CKivPToolBar::m_nMenuAnimation = m_iMenuAnimationType;
    CKivPToolBar::m_bMenuShadows = m_bMenuShadows;
    if (m_pMenuBar != nullptr && ::IsWindow(m_pMenuBar->GetSafeHwnd())) {
        // The shown menu's items have to be saved before the bar is rebuilt from the default menu
        // below.
        SaveBarState();
        // Customising ends with the menu bar on its default menu, whatever
        // menu the page showed.
        m_pMenuBar->CreateFromMenu(m_pMenuBar->GetDefaultMenu(), TRUE, TRUE);
        // The page is going away, so the bar must not keep a pointer to it.
        m_pMenuBar->m_pCustomizeMenuPage = nullptr;
    }
    CloseContextPopup();
    CPropertyPage::OnDestroy();
}
