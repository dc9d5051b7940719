// The customisation sheet's Keyboard, Menu, Mouse and Options pages over a
// library frame: what each control writes to the library-wide settings and
// managers, and what each page shows.
#include "uiharness.h"

#include "KivPContextMenuManager.h"
#include "KivPDockManager.h"
#include "KivPFrameWnd.h"
#include "KivPKeyboardManager.h"
#include "KivPKeyboardPage.h"
#include "KivPMenuBar.h"
#include "KivPMenuPage.h"
#include "KivPMouseManager.h"
#include "KivPMousePage.h"
#include "KivPPopupMenu.h"
#include "KivPRegistry.h"
#include "KivPOptionsPage.h"
#include "KivPPagesRes.h"
#include "KivPToolBar.h"
#include "KivPToolbarCustomize.h"
#include "KivPToolbarsPage.h"
#include "KivPCustomizeRes.h"
#include "KivPVisualManager.h"
#include "KivPVisualManagerXP.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The first three are resource ids: two menus and an accelerator table. The cases count on their
// contents: the frame menu has two titles, the context menu three items, and the table two keys,
// Ctrl+O for Open and Ctrl+Shift+G for Grid. Changing one of these resources shifts the counts
// checked below.
const UINT kFrameMenu = 28510, kContextMenu = 28520, kAccel = 28530;
const UINT kOpen = 28301, kClose = 28302, kGrid = 28303;

// CView leaves OnDraw pure virtual, so an empty override is the least that gives a view which can
// be created. The fixture uses it as the frame's active view.
class CPagesView : public CView {
public:
    void OnDraw(CDC*) override {}
};

// A library frame that records the registered messages it receives.
class CPagesFrame : public CKivPFrameWnd {
public:
    // One entry for each registered message in order of arrival, as name, " w=" and the decimal
    // wParam. Nothing clears it, so Got answers for the frame's whole life and not for the last
    // step alone.
    std::vector<std::string> m_messages;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // RegisterWindowMessage hands out ids in 0xC000 to 0xFFFF. The number can differ from one
        // session to the next, so the name is what gets recorded.
        if (message >= 0xC000 && message <= 0xFFFF) {
            char name[128] = {};
            // Registered messages and clipboard formats share one atom table, which is why the
            // clipboard call yields a message's name. An id without a name returns 0 and is not
            // recorded.
            if (::GetClipboardFormatNameA(message, name, sizeof name) > 0)
                m_messages.push_back(UiFormat("%s w=%llu", name, static_cast<unsigned long long>(wParam)));
        }
        // Every message goes on to the library frame, recorded or not, so the recording does not
        // change how the frame behaves.
        return CKivPFrameWnd::WindowProc(message, wParam, lParam);
    }
    // A prefix match lets a caller leave the wParam open: a bare name fits any value, while "NAME
    // w=28510" asks for that menu. The match is open at the end, so "w=28510" would also accept
    // "w=285101".
    bool Got(const std::string& prefix) const {
        for (const std::string& m : m_messages)
            if (m.compare(0, prefix.size(), prefix) == 0) return true;
        return false;
    }
};

// The sheet with the pages under test: the sheet's own when it builds
// them, else made here and added in the sheet's order.
class CPagesSheet : public CKivPToolbarCustomize {
public:
    // Each page is looked up by runtime class first and made only when the sheet has none, so no
    // page appears twice. The static_cast rests on Find having tested the class, and a null result
    // stays null through the cast. bMenuBar has an effect only when the Options page is made here.
    CPagesSheet(CFrameWnd* pFrame, UINT uiFlags, BOOL bMenuBar) : CKivPToolbarCustomize(pFrame, FALSE, uiFlags) {
        m_pKeyboard = static_cast<CKivPKeyboardPage*>(Find(RUNTIME_CLASS(CKivPKeyboardPage)));
        if (m_pKeyboard == nullptr) {
            m_pKeyboard = Own(new CKivPKeyboardPage(pFrame, FALSE));
            // A keyboard page made here has to be told the sheet's name for the category of all
            // commands; a page found in the sheet is taken as it is.
            m_pKeyboard->SetAllCategory(GetAllCommandsName());
        }
        m_pMenu = static_cast<CKivPMenuPage*>(Find(RUNTIME_CLASS(CKivPMenuPage)));
        if (m_pMenu == nullptr) m_pMenu = Own(new CKivPMenuPage(pFrame, FALSE));
        m_pMouse = static_cast<CKivPMousePage*>(Find(RUNTIME_CLASS(CKivPMousePage)));
        if (m_pMouse == nullptr) m_pMouse = Own(new CKivPMousePage);
        m_pOptions = static_cast<CKivPOptionsPage*>(Find(RUNTIME_CLASS(CKivPOptionsPage)));
        if (m_pOptions == nullptr) m_pOptions = Own(new CKivPOptionsPage(bMenuBar));
    }
    // Deletes only what Own added; pages that Find returned are left to the base class. This body
    // runs before the base destructor, so the sheet's base part still exists while the pages go.
    ~CPagesSheet() override {
        for (CPropertyPage* p : m_owned) delete p;
    }
    CKivPMousePage* Mouse() const { return m_pMouse; }
    CKivPKeyboardPage* Keyboard() const { return m_pKeyboard; }
    CKivPOptionsPage* Options() const { return m_pOptions; }
    CKivPMenuPage* Menu() const { return m_pMenu; }
    // Makes the page the active one and returns it.
    CPropertyPage* Show(CPropertyPage* pPage) {
        // A property sheet creates a page's window when the page is first activated. Before this
        // call GetDlgItem on the page has no window to search, so the cases go through Show before
        // they touch a control.
        SetActivePage(pPage);
        UiPump();
        UI_CHECK(pPage->GetSafeHwnd() != nullptr, "page not created");
        return pPage;
    }

private:
    // Takes the first page of the class or of a class derived from it, and returns null when there
    // is none, which the constructor reads as the order to make one.
    CPropertyPage* Find(CRuntimeClass* pClass) const {
        for (int i = 0; i < GetPageCount(); i++)
            if (GetPage(i)->IsKindOf(pClass)) return GetPage(i);
        return nullptr;
    }
    // The page learns its owner sheet before it is added. Returning T* keeps the exact type for
    // the caller's member, while m_owned holds the base pointer; CPropertyPage's virtual
    // destructor makes the delete through that base correct.
    template <class T>
    T* Own(T* pPage) {
        pPage->SetOwnerSheet(this);
        AddPage(pPage);
        m_owned.push_back(pPage);
        return pPage;
    }
    // Owned pages only; it stays empty when the sheet built all four pages itself.
    std::vector<CPropertyPage*> m_owned;
    CKivPKeyboardPage* m_pKeyboard = nullptr;
    CKivPMousePage* m_pMouse = nullptr;
    CKivPMenuPage* m_pMenu = nullptr;
    CKivPOptionsPage* m_pOptions = nullptr;
};

// A shown frame with an active view and, on request, a docked menu bar holding the frame's menu.
// The destructor takes it all down in a fixed order, so a case may leave its sheet open and still
// end with no window of its own. Managers a case needs are declared before the fixture, so that
// they outlive it.
struct PagesFixture {
    CPagesFrame* pFrame = nullptr;
    // Null unless the fixture was built with true. The fixture owns the bar object and deletes it
    // after its window is gone.
    CKivPMenuBar* pMenuBar = nullptr;
    explicit PagesFixture(bool bMenuBar = false) {
        pFrame = new CPagesFrame;
        UI_CHECK(pFrame->Create(nullptr, "pages", WS_OVERLAPPEDWINDOW, CRect(40, 40, 760, 520)), "frame");
        auto* pView = new CPagesView;
        // The id AFX_IDW_PANE_FIRST makes this the child that the frame's layout stretches over
        // the free client area, so the 10 by 10 rectangle is only a starting value.
        UI_CHECK(pView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), pFrame,
                               AFX_IDW_PANE_FIRST),
                 "view");
        pFrame->SetActiveView(pView);
        pFrame->ShowWindow(SW_SHOWNORMAL);
        if (bMenuBar) {
            // The frame must accept docking before a bar can be docked to it; the bar's own
            // EnableDocking and the DockControlBar call below build on this.
            UI_CHECK(pFrame->EnableDocking(CBRS_ALIGN_ANY), "docking");
            ::SetMenu(pFrame->m_hWnd, ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(kFrameMenu)));
            pMenuBar = new CKivPMenuBar;
            UI_CHECK(pMenuBar->Create(pFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP), "menu bar");
            // The frame hands its menu to the bar; its menu resource is the
            // default one (the frame was not loaded from resources).
            pFrame->SetMenuBar(pMenuBar);
            pMenuBar->SetDefaultMenuId(kFrameMenu);
            // Two titles on the bar and no menu left on the window show that the menu moved over
            // and was not copied. The cases take this count of 2 as their starting point.
            UI_CHECK(pMenuBar->GetCount() == 2 && ::GetMenu(pFrame->m_hWnd) == nullptr, "menu not taken");
            pMenuBar->EnableDocking(CBRS_ALIGN_ANY);
            pFrame->GetDockManager()->DockControlBar(pMenuBar);
            // Docking changes the room left for the view, so the layout is computed again before
            // the first messages are pumped.
            pFrame->RecalcLayout();
        }
        UiPump();
    }
    // The order matters. The sheet goes first because it works on the frame and the bar. The frame
    // then lets go of the menu bar before the bar's window and object are destroyed, or it would
    // hold a dangling pointer. The frame's window goes last, and pFrame has no delete because an
    // MFC frame deletes itself when its window is destroyed.
    ~PagesFixture() {
        if (CKivPToolbarCustomize* pSheet = CKivPToolbarCustomize::GetActiveSheet()) pSheet->DestroyWindow();
        // The customise mode is static, so it would outlast this fixture and reach the next case.
        CKivPToolBar::SetCustomizeMode(FALSE);
        pFrame->SetMenuBar(nullptr);
        if (pMenuBar != nullptr && pMenuBar->GetSafeHwnd() != nullptr) pMenuBar->DestroyWindow();
        delete pMenuBar;
        if (::IsWindow(pFrame->m_hWnd)) pFrame->DestroyWindow();
        UiPump();
    }
};

// Reads the control's own WS_VISIBLE bit and not IsWindowVisible, so a hidden parent page does not
// change the answer. A control that does not exist counts as not visible, which means a negated
// check passes for a missing control too.
bool Visible(CWnd* pPage, int nID) {
    CWnd* p = pPage->GetDlgItem(nID);
    return p != nullptr && (p->GetStyle() & WS_VISIBLE) != 0;
}
// A control that does not exist counts as not enabled, as in Visible.
bool Enabled(CWnd* pPage, int nID) {
    CWnd* p = pPage->GetDlgItem(nID);
    return p != nullptr && p->IsWindowEnabled();
}
// A control's notification as the control sends it.
void Notify(CWnd* pPage, int nID, UINT nCode) {
    CWnd* p = pPage->GetDlgItem(nID);
    UI_CHECK(p != nullptr, "control %d", nID);
    // WM_COMMAND carries the id in the low word, the code in the high word and the control's
    // handle in lParam. The cases need this because SetCurSel on a combo or list box sends no
    // notification: after SetCurSel(1) the page learns of the choice only through this message.
    pPage->SendMessage(WM_COMMAND, MAKEWPARAM(nID, nCode), reinterpret_cast<LPARAM>(p->m_hWnd));
}
// BM_SETCHECK changes the box without telling the parent, so the BN_CLICKED is sent separately,
// and after it, since a handler that reads the box must find the new state. bCheck is the state
// wanted and not a toggle.
void Click(CWnd* pPage, int nID, bool bCheck) {
    CWnd* p = pPage->GetDlgItem(nID);
    UI_CHECK(p != nullptr, "control %d", nID);
    p->SendMessage(BM_SETCHECK, bCheck ? BST_CHECKED : BST_UNCHECKED);
    pPage->SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), reinterpret_cast<LPARAM>(p->m_hWnd));
}

// Restores the library-wide options a case changes.
struct OptionsSaver {
    // The member initialisers take the snapshot at construction, so the object has to be declared
    // before the case writes any option.
    BOOL tips = CKivPToolBar::m_bShowTooltips, keys = CKivPToolBar::m_bShowShortcutKeys,
         recent = CKivPToolBar::m_bRecentlyUsedMenus, delay = CKivPToolBar::m_bShowAllMenusDelay,
         large = CKivPToolBar::m_bLargeIcons, look = CKivPVisualManager::GetInstance()->IsLook2000();
    ~OptionsSaver() {
        CKivPToolBar::m_bShowTooltips = tips;
        CKivPToolBar::m_bShowShortcutKeys = keys;
        CKivPToolBar::m_bRecentlyUsedMenus = recent;
        CKivPToolBar::m_bShowAllMenusDelay = delay;
        // Unlike the plain flags, the icon size is changed through a function, so it is called
        // only when the size really differs from the saved one.
        if (CKivPToolBar::m_bLargeIcons != large) CKivPToolBar::SetLargeIcons(large);
        CKivPVisualManager::GetInstance()->SetLook2000(look);
        // The list of always-shown commands is set back to empty and not to an earlier content,
        // since no copy of it is taken.
        CKivPToolBar::SetAlwaysShownCommands(CList<UINT, UINT>());
    }
};

}  // namespace

// The boxes write the library-wide options at once; a greyed dependent box
// keeps its value; the personalised-menu group shows only with a menu bar
// and personalised menus; "Look 2000" only with its sheet flag.
UI_TEST(OptionsPageWritesTheLibraryOptions) {
    // Stands outside the inner blocks, so the options are restored only after each fixture and its
    // sheet are gone.
    OptionsSaver saved;
    // The options are set before the sheet exists, so the boxes start from known values whatever
    // an earlier case left behind.
    CKivPToolBar::m_bShowTooltips = TRUE;
    CKivPToolBar::m_bShowShortcutKeys = TRUE;
    CKivPToolBar::m_bRecentlyUsedMenus = TRUE;
    CKivPToolBar::AddAlwaysShownCommand(57600);
    {
        PagesFixture fx(true);
        auto* pSheet = new CPagesSheet(fx.pFrame, KIVP_CUSTOMIZE_LOOK2000, TRUE);
        UI_CHECK(pSheet->Create(), "sheet");
        auto* pPage = static_cast<CKivPOptionsPage*>(pSheet->Show(pSheet->Options()));
        UI_CHECK(Visible(pPage, KIVP_IDC_OPT_LOOK2000) && Visible(pPage, KIVP_IDC_OPT_RESET_USAGE) &&
                     Visible(pPage, KIVP_IDC_OPT_RECENT_FIRST) && Visible(pPage, KIVP_IDC_OPT_PERSONAL_GROUP),
                 "a box is hidden");
        // Hidden alone would not do: in a Windows dialog a control that is hidden but still
        // enabled can answer its mnemonic, so both states are checked.
        UI_CHECK(!Visible(pPage, KIVP_IDC_OPT_VISUALIZATIONS) && !Enabled(pPage, KIVP_IDC_OPT_VISUALIZATIONS),
                 "visualizations shown");
        UiCapture shot(pSheet->m_hWnd);
        shot.SavePng("customize_options");

        Click(pPage, KIVP_IDC_OPT_SHOW_TIPS, false);
        UI_CHECK(!CKivPToolBar::m_bShowTooltips, "tips still on");
        UI_CHECK(!Enabled(pPage, KIVP_IDC_OPT_SHORTCUT_KEYS), "shortcut box not greyed");
        // Greying must touch neither the box nor the option behind it: the check mark and the
        // static flag are looked at separately, as one could change without the other.
        UI_CHECK(pPage->IsDlgButtonChecked(KIVP_IDC_OPT_SHORTCUT_KEYS) == BST_CHECKED, "shortcut box lost its value");
        UI_CHECK(CKivPToolBar::m_bShowShortcutKeys, "shortcut option changed");
        Click(pPage, KIVP_IDC_OPT_SHOW_TIPS, true);
        UI_CHECK(CKivPToolBar::m_bShowTooltips && Enabled(pPage, KIVP_IDC_OPT_SHORTCUT_KEYS), "tips back");
        Click(pPage, KIVP_IDC_OPT_SHORTCUT_KEYS, false);
        UI_CHECK(!CKivPToolBar::m_bShowShortcutKeys, "shortcut option kept");

        Click(pPage, KIVP_IDC_OPT_RECENT_FIRST, false);
        UI_CHECK(!CKivPToolBar::m_bRecentlyUsedMenus && !Enabled(pPage, KIVP_IDC_OPT_MENUS_DELAY), "recent first");
        // Recent-first goes back on before the delay box is clicked, since the check above has
        // just seen that box greyed without it.
        Click(pPage, KIVP_IDC_OPT_RECENT_FIRST, true);
        Click(pPage, KIVP_IDC_OPT_MENUS_DELAY, false);
        UI_CHECK(CKivPToolBar::m_bRecentlyUsedMenus && !CKivPToolBar::m_bShowAllMenusDelay, "menus delay");

        const BOOL bLarge = CKivPToolBar::m_bLargeIcons;
        // The wanted state is the opposite of the present one, so the click is a real change from
        // either start: with bLarge 0 the box is checked and 1 is expected, with bLarge 1 it is
        // cleared and 0 is expected. Look 2000 below follows the same pattern.
        Click(pPage, KIVP_IDC_OPT_LARGE_ICONS, !bLarge);
        UI_CHECK(CKivPToolBar::IsLargeIcons() == !bLarge, "large icons");
        const BOOL bLook = CKivPVisualManager::GetInstance()->IsLook2000();
        Click(pPage, KIVP_IDC_OPT_LOOK2000, !bLook);
        UI_CHECK(CKivPVisualManager::GetInstance()->IsLook2000() == !bLook, "look 2000");

        // The usage record goes only on Yes.
        CKivPToolBar::AddCommandUsage(57601);
        {
            // The reader has to be in place before the message goes out: the prompt is modal, so
            // SendMessage does not return until the box has been answered. The block ends the
            // reader before the next one with the other answer starts.
            UiMessageBoxReader no(IDNO);
            pPage->SendMessage(WM_COMMAND, MAKEWPARAM(KIVP_IDC_OPT_RESET_USAGE, BN_CLICKED));
            UI_CHECK(no.Count() == 1, "no prompt");
            UI_CHECK(no.Text().find("It will not undo any explicit customizations.") != std::string::npos, "prompt %s",
                     no.Text().c_str());
        }
        UI_CHECK(CKivPToolBar::UsageCount().GetTotal() > 0, "usage reset on No");
        {
            UiMessageBoxReader yes(IDYES);
            pPage->SendMessage(WM_COMMAND, MAKEWPARAM(KIVP_IDC_OPT_RESET_USAGE, BN_CLICKED));
        }
        UI_CHECK(CKivPToolBar::UsageCount().GetTotal() == 0, "usage kept on Yes");
    }
    // No menu bar (and no sheet flag): neither the group nor Look 2000.
    {
        PagesFixture fx;
        auto* pSheet = new CPagesSheet(fx.pFrame, 0, FALSE);
        UI_CHECK(pSheet->Create(), "sheet");
        auto* pPage = static_cast<CKivPOptionsPage*>(pSheet->Show(pSheet->Options()));
        // Each control must be both hidden and disabled, so that none can be reached by its
        // mnemonic. The tips box below shows that the page itself is up and that not everything on
        // it is hidden.
        for (int nID : {KIVP_IDC_OPT_RECENT_FIRST, KIVP_IDC_OPT_MENUS_DELAY, KIVP_IDC_OPT_RESET_USAGE,
                        KIVP_IDC_OPT_PERSONAL_GROUP, KIVP_IDC_OPT_PERSONAL_LINE, KIVP_IDC_OPT_LOOK2000})
            UI_CHECK(!Visible(pPage, nID) && !Enabled(pPage, nID), "control %d shown", nID);
        UI_CHECK(Visible(pPage, KIVP_IDC_OPT_SHOW_TIPS), "tips hidden");
    }
    // A look without a 2000 variant: the flag is dropped and the box hidden.
    {
        CKivPVisualManager* pOld = CKivPVisualManager::GetCurrent();
        // The class is noted, not just the pointer, because the look is restored by class. It
        // stays null when there was no current manager.
        CRuntimeClass* pOldClass = pOld != nullptr ? pOld->GetRuntimeClass() : nullptr;
        CKivPVisualManager::SelectVisualTheme(RUNTIME_CLASS(CKivPVisualManagerXP));
        UINT uiFlags = 0;
        // Starts as TRUE so that a sheet which could not be created fails the check below and does
        // not pass as "hidden".
        BOOL bShown = TRUE;
        {
            PagesFixture fx(true);
            auto* pSheet = new CPagesSheet(fx.pFrame, KIVP_CUSTOMIZE_LOOK2000, TRUE);
            uiFlags = pSheet->GetFlags();
            if (pSheet->Create()) {
                auto* pPage = static_cast<CKivPOptionsPage*>(pSheet->Show(pSheet->Options()));
                bShown = Visible(pPage, KIVP_IDC_OPT_LOOK2000) || Enabled(pPage, KIVP_IDC_OPT_LOOK2000);
            }
        }
        // Null stands for the classic look, and it is also what gets passed when no manager was
        // set before. The checks on the noted values come after this line, so their outcome cannot
        // leave the XP look selected for later cases.
        CKivPVisualManager::SelectVisualTheme(pOldClass == RUNTIME_CLASS(CKivPVisualManager) ? nullptr : pOldClass);
        UI_CHECK(!(uiFlags & KIVP_CUSTOMIZE_LOOK2000), "flag kept under the XP look");
        UI_CHECK(!bShown, "Look 2000 shown under the XP look");
    }
}

// The frame menu is shown and reset on the menu bar; a context menu opens
// as a pop-up, item 0 opens nothing, a reset refills the pop-up; closing
// the sheet stores the animation and shadows and leaves the default menu.
UI_TEST(MenuPageFrameAndContextMenus) {
    const int nAnimation = CKivPToolBar::m_nMenuAnimation;
    const BOOL bShadows = CKivPToolBar::m_bMenuShadows;
    // Declared before the fixture block, so the manager is still there when the sheet and the
    // frame are destroyed.
    CKivPContextMenuManager manager;
    UI_CHECK(manager.AddMenu("Edit menu", kContextMenu), "context menu");
    {
        PagesFixture fx(true);
        // The old handle is kept to show later that the reset loaded a new menu and destroyed this
        // one.
        HMENU hDefault = fx.pMenuBar->GetDefaultMenu();
        auto* pSheet = new CPagesSheet(fx.pFrame, KIVP_CUSTOMIZE_MENU_SHADOWS | KIVP_CUSTOMIZE_MENU_ANIMATIONS, TRUE);
        UI_CHECK(pSheet->Create(), "sheet");
        auto* pPage = static_cast<CKivPMenuPage*>(pSheet->Show(pSheet->Menu()));
        UI_CHECK(pPage->GetMenuBar() == fx.pMenuBar, "menu bar not found");
        UI_CHECK(pPage->FrameMenus().GetCount() == 1 && pPage->FrameMenus().GetCurSel() == 0, "frame menus");
        CString str;
        pPage->FrameMenus().GetLBText(0, str);
        UI_CHECK_EQ_STR(std::string(str.GetString()), "Default Menu");
        UI_CHECK_EQ_STR(UiWindowText(pPage->GetDlgItem(KIVP_IDC_MENU_DESCRIPTION)->m_hWnd),
                        "Default application menu. Appears when no documents are open.");
        UI_CHECK(Visible(pPage, KIVP_IDC_MENU_SHADOWS) && Visible(pPage, KIVP_IDC_MENU_ANIMATION), "options hidden");
        // Two entries: item 0, which opens nothing, and the one menu added to the manager above.
        UI_CHECK(pPage->ContextMenus().GetCount() == 2 && pPage->ContextMenus().GetCurSel() == 0, "context combo");
        UI_CHECK(Enabled(pPage, KIVP_IDC_MENU_CONTEXT_MENUS) && !Enabled(pPage, KIVP_IDC_MENU_RESET_CONTEXT),
                 "context controls");

        // Reset of the default menu: the titles come back, the frame is told.
        const int nTitles = fx.pMenuBar->GetCount();
        fx.pMenuBar->RemoveButton(0);
        UI_CHECK(fx.pMenuBar->GetCount() == nTitles - 1, "title not removed");
        {
            UiMessageBoxReader yes(IDYES);
            pPage->SendMessage(WM_COMMAND, MAKEWPARAM(KIVP_IDC_MENU_RESET_FRAME, BN_CLICKED));
            UI_CHECK(yes.Count() == 1, "no prompt");
            UI_CHECK_EQ_STR(yes.Text(),
                            "All your changes will be lost! Do you really want to reset the menu 'Default Menu'?");
        }
        UI_CHECK(fx.pMenuBar->GetCount() == nTitles, "titles %d, expected %d", fx.pMenuBar->GetCount(), nTitles);
        UI_CHECK(fx.pFrame->Got(UiFormat("KIVTOOLBAR_RESETMENU w=%u", kFrameMenu)), "no reset message");
        // The bar must hold a new, live handle, the old one must be dead, and the frame must hold
        // the same handle as the bar. If the frame were not updated with the bar, it would go on
        // using a destroyed menu.
        UI_CHECK(fx.pMenuBar->GetDefaultMenu() != hDefault && ::IsMenu(fx.pMenuBar->GetDefaultMenu()),
                 "default menu not replaced");
        UI_CHECK(!::IsMenu(hDefault), "old menu kept");
        UI_CHECK(fx.pFrame->GetDefaultMenu() == fx.pMenuBar->GetDefaultMenu(), "frame keeps the destroyed menu");

        // Item 1 opens the context menu; item 0 closes it and opens nothing.
        pPage->ContextMenus().SetCurSel(1);
        Notify(pPage, KIVP_IDC_MENU_CONTEXT_MENUS, CBN_SELCHANGE);
        UI_CHECK(pPage->GetContextPopup() != nullptr, "popup not made");
        UiPump();
        // Read again after pumping, since the messages handled in between could have closed the
        // pop-up that was there right after the notification.
        CKivPPopupMenu* pPopup = pPage->GetContextPopup();
        UI_CHECK(pPopup != nullptr, "no context popup");
        UI_CHECK(pPopup->GetMenuItemCount() == 3, "items %d", pPopup->GetMenuItemCount());
        UI_CHECK(Enabled(pPage, KIVP_IDC_MENU_RESET_CONTEXT), "reset greyed");
        UiCapture shot(pSheet->m_hWnd);
        shot.SavePng("customize_menu");
        pPage->ContextMenus().SetCurSel(0);
        Notify(pPage, KIVP_IDC_MENU_CONTEXT_MENUS, CBN_SELCHANGE);
        UiPump();
        UI_CHECK(pPage->GetContextPopup() == nullptr && !Enabled(pPage, KIVP_IDC_MENU_RESET_CONTEXT), "item 0");

        // A reset of the context menu refills the pop-up.
        pPage->ContextMenus().SetCurSel(1);
        Notify(pPage, KIVP_IDC_MENU_CONTEXT_MENUS, CBN_SELCHANGE);
        UiPump();
        // Choosing item 0 closed the former pop-up, so the earlier pointer must not be used and
        // the new one is fetched.
        pPopup = pPage->GetContextPopup();
        UI_CHECK(pPopup != nullptr, "popup reopened");
        pPopup->GetMenuBar()->RemoveButton(0);
        {
            UiMessageBoxReader yes(IDYES);
            pPage->SendMessage(WM_COMMAND, MAKEWPARAM(KIVP_IDC_MENU_RESET_CONTEXT, BN_CLICKED));
        }
        UiPump();
        // The page is asked for its pop-up again, so the check holds whether the reset refilled
        // the same window or made another. The count goes from 3 to 2 by RemoveButton and back to
        // 3.
        UI_CHECK(pPage->GetContextPopup() != nullptr && pPage->GetContextPopup()->GetMenuItemCount() == 3,
                 "popup not refilled");
        UI_CHECK(fx.pFrame->Got(UiFormat("KIVTOOLBAR_RESETCONTEXTMENU w=%u", kContextMenu)), "no context reset message");

        // Animation and shadows go to the library on closing.
        CComboBox* pAnim = static_cast<CComboBox*>(pPage->GetDlgItem(KIVP_IDC_MENU_ANIMATION));
        UI_CHECK(pAnim->GetCount() == 4, "animations %d", pAnim->GetCount());
        // No notification follows the two changes, so they can reach the library only when the
        // sheet closes. Entry 2 of the list is expected as the value 2 in m_nMenuAnimation, and
        // the shadows box is set against the saved value so that the change shows from either
        // start.
        pAnim->SetCurSel(2);
        pPage->CheckDlgButton(KIVP_IDC_MENU_SHADOWS, bShadows ? BST_UNCHECKED : BST_CHECKED);
        // Taken before closing, as the reset above replaced the default menu and hDefault is no
        // longer a valid handle.
        HMENU hShownDefault = fx.pMenuBar->GetDefaultMenu();
        pSheet->SendMessage(WM_COMMAND, IDCANCEL);
        UiPump();
        UI_CHECK(CKivPToolbarCustomize::GetActiveSheet() == nullptr, "sheet open");
        UI_CHECK(CKivPToolBar::m_nMenuAnimation == 2, "animation %d", CKivPToolBar::m_nMenuAnimation);
        UI_CHECK(CKivPToolBar::m_bMenuShadows == !bShadows, "shadows");
        UI_CHECK(fx.pMenuBar->GetHMenu() == hShownDefault, "bar not on its default menu");
    }
    // No menu bar: the frame menus are greyed, context menus still offered.
    {
        PagesFixture fx(false);
        auto* pSheet = new CPagesSheet(fx.pFrame, 0, FALSE);
        UI_CHECK(pSheet->Create(), "sheet");
        auto* pPage = static_cast<CKivPMenuPage*>(pSheet->Show(pSheet->Menu()));
        UI_CHECK(!Enabled(pPage, KIVP_IDC_MENU_FRAME_MENUS) && !Enabled(pPage, KIVP_IDC_MENU_RESET_FRAME), "frame menus");
        UI_CHECK_EQ_STR(UiWindowText(pPage->GetDlgItem(KIVP_IDC_MENU_DESCRIPTION)->m_hWnd), "Can't customize menues!");
        UI_CHECK(Enabled(pPage, KIVP_IDC_MENU_CONTEXT_MENUS), "context menus greyed");
        UI_CHECK(!Visible(pPage, KIVP_IDC_MENU_SHADOWS) && !Visible(pPage, KIVP_IDC_MENU_ANIMATION), "options shown");
    }
    // Both values are static members that the closing sheet has overwritten, so they are put back
    // for the cases that follow.
    CKivPToolBar::m_nMenuAnimation = nAnimation;
    CKivPToolBar::m_bMenuShadows = bShadows;
}

namespace {

// A key message through the edit's pre-translation, as the message loop
// hands it over; TRUE: the edit kept it.
BOOL EditKey(CWnd* pEdit, UINT message, UINT vk) {
    MSG msg = {};
    msg.hwnd = pEdit->m_hWnd;
    msg.message = message;
    msg.wParam = vk;
    // The low word is the repeat count, one press. A real key-up also has bits 30 and 31 set, key
    // was down and key is being released, so the value becomes 0xC0000001.
    msg.lParam = 1;
    if (message == WM_KEYUP) msg.lParam |= 0xC0000000;
    // Calls the pre-translation directly, without the queue or the focus, so the result depends
    // only on the edit and not on which window is active.
    return pEdit->PreTranslateMessage(&msg);
}

bool TableHas(HACCEL hAccel, BYTE fVirt, WORD key, WORD cmd) {
    ACCEL table[64];
    // At most 64 entries are copied; one beyond that would not be found.
    const int n = ::CopyAcceleratorTableA(hAccel, table, 64);
    // The mask 0x1D keeps FVIRTKEY (1), FSHIFT (4), FCONTROL (8) and FALT (0x10) and drops
    // FNOINVERT (2), which says nothing about the key. Ctrl+Shift+G is asked for as 0x0D, and an
    // entry stored as 0x0F still matches.
    for (int i = 0; i < n; i++)
        if ((table[i].fVirt & 0x1D) == fVirt && table[i].key == key && table[i].cmd == cmd) return true;
    return false;
}

// The frame menu's commands in the sheet, a category for each menu.
void AddFrameMenuCommands(CPagesSheet* pSheet) {
    CMenu menu;
    UI_CHECK(menu.LoadMenu(kFrameMenu), "menu");
    for (int i = 0; i < static_cast<int>(menu.GetMenuItemCount()); i++) {
        CString strName;
        menu.GetMenuString(i, strName, MF_BYPOSITION);
        // The menu text carries the mnemonic mark, so a title such as "&File" has to become "File"
        // before it can serve as a category name.
        strName.Remove('&');
        pSheet->AddMenuCommands(menu.GetSubMenu(i), TRUE, strName);
    }
}

}  // namespace

// A taken key shows its owner and cannot be assigned; a free one is put in
// the frame's real table; Tab alone leaves the edit empty; a key is
// removed; "Reset All" tells the frame.
UI_TEST(KeyboardPageAssignsAndRemovesShortcuts) {
    CKivPKeyboardManager manager;
    PagesFixture fx(false);
    // The frame was made with Create and not loaded from resources, so its accelerator table is
    // set by hand. This happens before the sheet is built, so the page finds the keys when it
    // fills its lists.
    fx.pFrame->m_hAccelTable = ::LoadAcceleratorsA(AfxGetResourceHandle(), MAKEINTRESOURCEA(kAccel));
    UI_CHECK(fx.pFrame->m_hAccelTable != nullptr, "accelerators");
    auto* pSheet = new CPagesSheet(fx.pFrame, 0, FALSE);
    // Commands go in before Create, so the page has its categories when it is first shown.
    AddFrameMenuCommands(pSheet);
    UI_CHECK(pSheet->Create(), "sheet");
    auto* pPage = static_cast<CKivPKeyboardPage*>(pSheet->Show(pSheet->Keyboard()));

    // Categories with commands only ("New Menu" holds a menu prototype).
    std::string categories;
    for (int i = 0; i < pPage->Categories().GetCount(); i++) {
        CString str;
        pPage->Categories().GetLBText(i, str);
        categories += std::string(str.GetString()) + "|";
    }
    UI_CHECK_EQ_STR(categories, "File|View|All Commands|");
    UI_CHECK(pPage->Targets().GetCount() == 1 && pPage->Targets().GetCurSel() == 0, "targets");
    CString strTarget;
    pPage->Targets().GetLBText(0, strTarget);
    UI_CHECK_EQ_STR(std::string(strTarget.GetString()), "Default");
    UI_CHECK(pPage->Commands().GetCount() == 2 && pPage->Commands().GetCurSel() == 0, "commands of File");
    UI_CHECK(pPage->CurrentKeys().GetCount() == 1, "keys of Open: %d", pPage->CurrentKeys().GetCount());
    // Nothing is selected in the key list and no key has been typed, so neither button has
    // anything to act on.
    UI_CHECK(!Enabled(pPage, KIVP_IDC_KBD_REMOVE) && !Enabled(pPage, KIVP_IDC_KBD_ASSIGN), "buttons");

    CWnd* pEdit = &pPage->NewKey();
    // The focus by a click; Ctrl+Shift+G belongs to Grid.
    MSG click = {};
    click.hwnd = pEdit->m_hWnd;
    click.message = WM_LBUTTONDOWN;
    // A result of TRUE means the edit took the click itself.
    UI_CHECK(pEdit->PreTranslateMessage(&click), "click passed on");
    EditKey(pEdit, WM_KEYDOWN, VK_CONTROL);
    EditKey(pEdit, WM_KEYDOWN, VK_SHIFT);
    UI_CHECK(EditKey(pEdit, WM_KEYDOWN, 'G'), "key passed on");
    UI_CHECK(!UiWindowText(pEdit->m_hWnd).empty(), "no key text");
    UI_CHECK_EQ_STR(std::string(pPage->GetAssignedTo().GetString()), "Grid");
    UI_CHECK(Visible(pPage, KIVP_IDC_KBD_ASSIGNED_LABEL) && !Enabled(pPage, KIVP_IDC_KBD_ASSIGN), "taken key");
    // The message reaches the page even though the button is greyed, so this tests that the
    // handler itself refuses a taken key and does not rely on the button's state.
    pPage->SendMessage(WM_COMMAND, MAKEWPARAM(KIVP_IDC_KBD_ASSIGN, BN_CLICKED));
    UI_CHECK(!TableHas(fx.pFrame->m_hAccelTable, FVIRTKEY | FCONTROL | FSHIFT, 'G', kOpen), "taken key bound twice");

    // Ctrl+Shift+A is free: assigned to Open in the frame's table.
    // A new press starts a new combination.
    EditKey(pEdit, WM_KEYUP, 'G');
    // Releasing G ended the combination, though Ctrl and Shift were not released. The next key
    // down therefore clears the text first, and Ctrl alone must leave the edit empty at this
    // point.
    EditKey(pEdit, WM_KEYDOWN, VK_CONTROL);
    UI_CHECK(UiWindowText(pEdit->m_hWnd).empty(), "old combination kept");
    EditKey(pEdit, WM_KEYDOWN, VK_SHIFT);
    EditKey(pEdit, WM_KEYDOWN, 'A');
    UI_CHECK_EQ_STR(std::string(pPage->GetAssignedTo().GetString()), "[Unassigned]");
    UI_CHECK(Enabled(pPage, KIVP_IDC_KBD_ASSIGN), "assign greyed");
    UiPump();
    UiCapture shot(pSheet->m_hWnd);
    shot.SavePng("customize_keyboard");
    // The count is that of the page's working copy. It starts with the resource's 2 entries and is
    // 3 after the assignment.
    const int nBefore = pPage->GetAccelCount();
    pPage->SendMessage(WM_COMMAND, MAKEWPARAM(KIVP_IDC_KBD_ASSIGN, BN_CLICKED));
    UI_CHECK(pPage->GetAccelCount() == nBefore + 1, "working copy %d -> %d, edit '%s'", nBefore, pPage->GetAccelCount(),
             UiWindowText(pEdit->m_hWnd).c_str());
    // The handle is read from the frame each time and not kept in a local: Windows cannot edit an
    // accelerator table in place, so a change means a new table and a new handle.
    UI_CHECK(TableHas(fx.pFrame->m_hAccelTable, FVIRTKEY | FCONTROL | FSHIFT, 'A', kOpen), "not in the table");
    UI_CHECK(TableHas(fx.pFrame->m_hAccelTable, FVIRTKEY | FCONTROL, 'O', kOpen), "old key lost");
    UI_CHECK(pPage->CurrentKeys().GetCount() == 2, "two keys of Open: %d", pPage->CurrentKeys().GetCount());
    UI_CHECK(UiWindowText(pEdit->m_hWnd).empty() && !Enabled(pPage, KIVP_IDC_KBD_ASSIGN), "edit not reset");

    // Tab alone: passed on for the dialog, the edit stays empty.
    EditKey(pEdit, WM_KEYUP, VK_SHIFT);
    // With both modifiers released, the Tab that follows counts as Tab alone. The edit returns
    // FALSE for it, which lets the dialog move the focus.
    EditKey(pEdit, WM_KEYUP, VK_CONTROL);
    UI_CHECK(!EditKey(pEdit, WM_KEYDOWN, VK_TAB), "Tab kept");
    UI_CHECK(UiWindowText(pEdit->m_hWnd).empty(), "Tab shown: %s", UiWindowText(pEdit->m_hWnd).c_str());

    // The new key removed again.
    int iNew = -1;
    for (int i = 0; i < pPage->CurrentKeys().GetCount(); i++) {
        // The item data is the index into the page's table, so the list position need not match
        // the table position. The letter is enough to find the new entry, as Open's other key is
        // O.
        const int iEntry = static_cast<int>(pPage->CurrentKeys().GetItemData(i));
        if (pPage->GetAccelTable()[iEntry].key == 'A') iNew = i;
    }
    UI_CHECK(iNew >= 0, "new key not listed");
    pPage->CurrentKeys().SetCurSel(iNew);
    // Setting the selection sends nothing, so the page is told by hand; only then does it enable
    // Remove.
    Notify(pPage, KIVP_IDC_KBD_CURRENT_KEYS, LBN_SELCHANGE);
    UI_CHECK(Enabled(pPage, KIVP_IDC_KBD_REMOVE), "remove greyed");
    pPage->SendMessage(WM_COMMAND, MAKEWPARAM(KIVP_IDC_KBD_REMOVE, BN_CLICKED));
    UI_CHECK(!TableHas(fx.pFrame->m_hAccelTable, FVIRTKEY | FCONTROL | FSHIFT, 'A', kOpen), "key not removed");
    UI_CHECK(TableHas(fx.pFrame->m_hAccelTable, FVIRTKEY | FCONTROL | FSHIFT, 'G', kGrid), "other key lost");
    UI_CHECK(pPage->CurrentKeys().GetCount() == 1, "keys of Open after removal");

    // Grid's key goes; Open's, the last of the table, cannot: a table
    // is never empty, and the list keeps showing what the table holds.
    pPage->Categories().SetCurSel(1);
    // Index 1 is "View" in the order File, View, All Commands checked above. Its only command,
    // Grid, owns the only key shown.
    Notify(pPage, KIVP_IDC_KBD_CATEGORY, CBN_SELCHANGE);
    UI_CHECK(pPage->Commands().GetCount() == 1 && pPage->CurrentKeys().GetCount() == 1, "View: Grid and its key");
    pPage->CurrentKeys().SetCurSel(0);
    Notify(pPage, KIVP_IDC_KBD_CURRENT_KEYS, LBN_SELCHANGE);
    pPage->SendMessage(WM_COMMAND, MAKEWPARAM(KIVP_IDC_KBD_REMOVE, BN_CLICKED));
    UI_CHECK(!TableHas(fx.pFrame->m_hAccelTable, FVIRTKEY | FCONTROL | FSHIFT, 'G', kGrid), "Grid's key kept");
    // Two entries were left after the new key was removed, and now there is one. That makes Ctrl+O
    // the last entry for the step below.
    UI_CHECK(pPage->GetAccelCount() == 1, "working copy %d", pPage->GetAccelCount());
    pPage->Categories().SetCurSel(0);
    Notify(pPage, KIVP_IDC_KBD_CATEGORY, CBN_SELCHANGE);
    pPage->CurrentKeys().SetCurSel(0);
    Notify(pPage, KIVP_IDC_KBD_CURRENT_KEYS, LBN_SELCHANGE);
    pPage->SendMessage(WM_COMMAND, MAKEWPARAM(KIVP_IDC_KBD_REMOVE, BN_CLICKED));
    // CreateAcceleratorTable needs at least one entry, so there is no empty table to put in place
    // of this one. The table, the working copy and the list must all still hold Ctrl+O; if they
    // drifted apart, the page would show a state the frame does not have.
    UI_CHECK(TableHas(fx.pFrame->m_hAccelTable, FVIRTKEY | FCONTROL, 'O', kOpen), "last key gone");
    UI_CHECK(pPage->GetAccelCount() == 1 && pPage->CurrentKeys().GetCount() == 1, "last key shown removed");

    {
        UiMessageBoxReader yes(IDYES);
        pPage->SendMessage(WM_COMMAND, MAKEWPARAM(KIVP_IDC_KBD_RESET_ALL, BN_CLICKED));
        UI_CHECK(yes.Count() == 1, "no prompt");
        UI_CHECK_EQ_STR(yes.Text(),
                        "All your changes will be lost! Do you really want to reset the keyboard assignments?");
    }
    // The name is matched letter for letter as it is spelled here. With no "w=" part, any wParam
    // is accepted.
    UI_CHECK(fx.pFrame->Got("KIVTOOLBAR_RESETKEYBAORD"), "no reset message");
    (void)kClose;
}

// Views listed alphabetically; the selected view shows its double-click
// command; "Associate" without a pick leaves none; a pick binds it.
UI_TEST(MousePageBindsDoubleClickCommands) {
    CKivPMouseManager manager;
    // The ids and the order of adding both differ from the order of the names, so the sorted list
    // Beams (2), Graphs (1), Tables (3) can come only from sorting by name.
    UI_CHECK(manager.AddView(3, "Tables") && manager.AddView(1, "Graphs") && manager.AddView(2, "Beams"), "views");
    manager.SetCommandForDblClick(1, kGrid);
    PagesFixture fx(false);
    auto* pSheet = new CPagesSheet(fx.pFrame, 0, FALSE);
    CMenu menu;
    UI_CHECK(menu.LoadMenu(kFrameMenu), "menu");
    pSheet->AddMenuCommands(menu.GetSubMenu(0), TRUE, "File");
    pSheet->AddMenuCommands(menu.GetSubMenu(1), TRUE, "View");
    UI_CHECK(pSheet->Create(), "sheet");
    auto* pPage = static_cast<CKivPMousePage*>(pSheet->Show(pSheet->Mouse()));

    std::string views;
    for (int i = 0; i < pPage->Views().GetItemCount(); i++)
        views += std::string(pPage->Views().GetItemText(i, 0).GetString()) + "|";
    UI_CHECK_EQ_STR(views, "Beams|Graphs|Tables|");
    // GetCurrentView gives the view's id and not its row: row 0 is Beams, whose id is 2.
    UI_CHECK(pPage->Views().GetItemState(0, LVIS_SELECTED) != 0 && pPage->GetCurrentView() == 2, "first view");
    UI_CHECK(pPage->IsDlgButtonChecked(KIVP_IDC_MOUSE_NO_DBLCLK) == BST_CHECKED &&
                 !Enabled(pPage, KIVP_IDC_MOUSE_COMMANDS),
             "Beams has no command");

    // Selecting "Graphs" in the list view shows its command.
    pPage->Views().SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    UiPump();
    UI_CHECK(pPage->GetCurrentView() == 1, "current view %d", pPage->GetCurrentView());
    UI_CHECK(pPage->IsDlgButtonChecked(KIVP_IDC_MOUSE_USE_DBLCLK) == BST_CHECKED &&
                 Enabled(pPage, KIVP_IDC_MOUSE_COMMANDS),
             "Graphs has a command");
    const int iSel = pPage->Commands().GetCurSel();
    UI_CHECK(iSel != LB_ERR, "command not selected");
    CString strCmd;
    pPage->Commands().GetText(iSel, strCmd);
    UI_CHECK_EQ_STR(std::string(strCmd.GetString()), "Grid");
    UiPump();
    UiCapture shot(pSheet->m_hWnd);
    shot.SavePng("customize_mouse");

    // "Beams": Associate and leave: no command; a pick binds; "No" unbinds.
    pPage->SelectView(0);
    // The message sent below does not move the check mark between the radio buttons as a real
    // click would, so both are set by hand first.
    pPage->CheckDlgButton(KIVP_IDC_MOUSE_NO_DBLCLK, BST_UNCHECKED);
    pPage->CheckDlgButton(KIVP_IDC_MOUSE_USE_DBLCLK, BST_CHECKED);
    pPage->SendMessage(WM_COMMAND, MAKEWPARAM(KIVP_IDC_MOUSE_USE_DBLCLK, BN_CLICKED));
    // 0 is the manager's answer for a view without a command. "Associate" only opens the command
    // list; nothing is bound until a command is picked.
    UI_CHECK(Enabled(pPage, KIVP_IDC_MOUSE_COMMANDS) && manager.GetViewDblClickCommand(2) == 0, "associate");
    int iOpen = -1, iNewMenu = -1;
    for (int i = 0; i < pPage->Commands().GetCount(); i++) {
        pPage->Commands().GetText(i, strCmd);
        if (strCmd == "Open") iOpen = i;
        if (strCmd == "New Menu") iNewMenu = i;
    }
    UI_CHECK(iOpen >= 0 && iNewMenu >= 0, "Open or New Menu not listed");
    // The menu prototype has no command a double click could run.
    pPage->Commands().SetCurSel(iNewMenu);
    Notify(pPage, KIVP_IDC_MOUSE_COMMANDS, LBN_SELCHANGE);
    UI_CHECK(manager.GetViewDblClickCommand(2) == 0, "menu prototype bound: %u", manager.GetViewDblClickCommand(2));
    pPage->Commands().SetCurSel(iOpen);
    Notify(pPage, KIVP_IDC_MOUSE_COMMANDS, LBN_SELCHANGE);
    UI_CHECK(manager.GetViewDblClickCommand(2) == kOpen, "pick not bound");
    // Graphs keeps its own command, which shows that the pick went to the current view only.
    UI_CHECK(manager.GetViewDblClickCommand(1) == kGrid, "other view changed");
    pPage->SendMessage(WM_COMMAND, MAKEWPARAM(KIVP_IDC_MOUSE_NO_DBLCLK, BN_CLICKED));
    // "No" must clear all the traces of the binding at once: the manager's entry, the enabled
    // state of the list, its selection and the description text.
    UI_CHECK(manager.GetViewDblClickCommand(2) == 0 && !Enabled(pPage, KIVP_IDC_MOUSE_COMMANDS) &&
                 pPage->Commands().GetCurSel() == LB_ERR && pPage->GetDescription().IsEmpty(),
             "no double click");
}

// A context menu changed on the Menu page pops up as the user left it, not
// as its resource made it; Reset All on the Toolbars page brings the
// frame's menu back with the tool bars, and the frame hears of it.
UI_TEST(MenuPageCustomisedContextMenuStaysAndResetAllResetsTheMenus) {
    CKivPContextMenuManager manager;
    UI_CHECK(manager.AddMenu("Edit menu", kContextMenu), "context menu");
    PagesFixture fx(true);
    auto* pSheet = new CPagesSheet(fx.pFrame, 0, TRUE);
    UI_CHECK(pSheet->Create(), "sheet");
    auto* pPage = static_cast<CKivPMenuPage*>(pSheet->Show(pSheet->Menu()));
    pPage->ContextMenus().SetCurSel(1);
    Notify(pPage, KIVP_IDC_MENU_CONTEXT_MENUS, CBN_SELCHANGE);
    UiPump();
    CKivPPopupMenu* pPopup = pPage->GetContextPopup();
    UI_CHECK(pPopup != nullptr && pPopup->GetMenuItemCount() == 3, "the context menu on the page");
    // The text of item 1 is noted as the mark for the rest of the case: once the first item is
    // gone, this text must come first wherever the menu is shown.
    const std::string strSecond(pPopup->GetMenuItem(1)->m_strText);
    {
        // The user drags the first item off the menu and lets it go where
        // no window is.
        CKivPPopupMenuBar* pBar = pPopup->GetMenuBar();
        CRect rectItem;
        pBar->GetItemRect(0, &rectItem);
        // The drag helper works with the real pointer, so the item's rectangle is turned into
        // screen coordinates.
        pBar->ClientToScreen(&rectItem);
        // 60 pixels in from the bottom right corner: on a 1920 by 1080 screen this is (1860,
        // 1020). A window lying there could take the drop or change its meaning, so the point is
        // tested before the drag.
        const CPoint ptEmpty(::GetSystemMetrics(SM_CXSCREEN) - 60, ::GetSystemMetrics(SM_CYSCREEN) - 60);
        const HWND hUnder = ::WindowFromPoint(ptEmpty);
        UI_CHECK(hUnder == nullptr || hUnder == ::GetDesktopWindow(), "a window lies at the drop point");
        UI_CHECK(UiXdoDrag(rectItem.CenterPoint(), ptEmpty), "drag off the menu");
        // The order of the two conditions matters: if the page has no pop-up any more, the wait
        // ends without reading pPopup, which may then point to a destroyed menu. The check for the
        // same pop-up follows before the pointer is used again.
        UiPumpUntil([&] { return pPage->GetContextPopup() == nullptr || pPopup->GetMenuItemCount() == 2; }, 5000);
        UI_CHECK(pPage->GetContextPopup() == pPopup, "the context menu closed");
        UI_CHECK(pPopup->GetMenuItemCount() == 2, "%d items after the drag", pPopup->GetMenuItemCount());
        UI_CHECK_EQ_STR(std::string(pPopup->GetMenuItem(0)->m_strText), strSecond);
    }
    pPage->ContextMenus().SetCurSel(0);
    Notify(pPage, KIVP_IDC_MENU_CONTEXT_MENUS, CBN_SELCHANGE);
    UiPump();

    const int nTitles = fx.pMenuBar->GetCount();
    fx.pMenuBar->RemoveButton(0);
    CPropertyPage* pBars = nullptr;
    // CPagesSheet has no accessor for the Toolbars page, so it is looked up among the sheet's
    // pages by class.
    for (int i = 0; i < pSheet->GetPageCount(); i++)
        if (pSheet->GetPage(i)->IsKindOf(RUNTIME_CLASS(CKivPToolbarsPage))) pBars = pSheet->GetPage(i);
    UI_CHECK(pBars != nullptr, "the Toolbars page");
    pSheet->Show(pBars);
    {
        // The user's click on Reset All, and Yes to its question.
        UiMessageBoxReader yes(IDYES);
        const HWND hResetAll = ::GetDlgItem(pBars->m_hWnd, KIVP_IDC_RESET_ALL);
        UI_CHECK(::IsWindowVisible(hResetAll), "Reset All shown");
        pSheet->SetForegroundWindow();
        // The click below is real pointer input and goes to whatever window lies on top, so the
        // case first waits until the sheet is in the foreground.
        UiPumpUntil([&] { return ::GetForegroundWindow() == pSheet->m_hWnd; }, 2000);
        CRect rectReset;
        ::GetWindowRect(hResetAll, &rectReset);
        UI_CHECK(UiXdoClick(rectReset.CenterPoint()), "click on Reset All");
        // The click arrives through the message queue, so the case pumps until the prompt has been
        // answered and the titles are back. The checks after it tell which of the two failed.
        UiPumpUntil([&] { return yes.Count() == 1 && fx.pMenuBar->GetCount() == nTitles; }, 5000);
        UI_CHECK(yes.Count() == 1, "no prompt");
    }
    UI_CHECK(fx.pMenuBar->GetCount() == nTitles, "titles %d after Reset All, expected %d", fx.pMenuBar->GetCount(),
             nTitles);
    UI_CHECK(fx.pFrame->Got(UiFormat("KIVTOOLBAR_RESETMENU w=%u", kFrameMenu)), "no reset message");
    UI_CHECK(::IsMenu(fx.pMenuBar->GetDefaultMenu()) && fx.pFrame->GetDefaultMenu() == fx.pMenuBar->GetDefaultMenu(),
             "the frame keeps another menu");
    pSheet->SendMessage(WM_COMMAND, IDCANCEL);
    UiPump();
    // Closing the sheet puts the bar on its default menu again, and the reset must survive that.
    UI_CHECK(fx.pMenuBar->GetCount() == nTitles, "titles %d after the sheet closed", fx.pMenuBar->GetCount());

    // The next pop-up of the context menu, as the program shows it.
    CKivPPopupMenu* pShown = manager.ShowPopupMenu(::GetSubMenu(manager.GetMenuByName("Edit menu"), 0), 200, 200,
                                                   fx.pFrame, TRUE, TRUE, FALSE);
    UI_CHECK(pShown != nullptr, "context menu shown");
    UiPump();
    const int nItems = pShown->GetMenuItemCount();
    // With no items the text is left empty and GetMenuItem(0) is not called. Both values are read
    // before the pop-up is destroyed, and the checks come after, when no menu is open any more.
    const std::string strFirst(nItems > 0 ? pShown->GetMenuItem(0)->m_strText : "");
    pShown->DestroyWindow();
    UiPump();
    UI_CHECK(nItems == 2, "%d items at the next pop-up", nItems);
    UI_CHECK_EQ_STR(strFirst, strSecond);

    // The state as the workspace saves it when the program ends and reads
    // it at the next start, with nothing kept in between.
    auto shownItems = [&] {
        CKivPPopupMenu* p = manager.ShowPopupMenu(::GetSubMenu(manager.GetMenuByName("Edit menu"), 0), 200, 200,
                                                  fx.pFrame, TRUE, TRUE, FALSE);
        UI_CHECK(p != nullptr, "context menu shown");
        UiPump();
        // Joins the item texts with a bar between them, so n items give n - 1 bars: three items
        // read "a|b|c" and two read "b|c".
        std::string texts;
        for (int i = 0; i < p->GetMenuItemCount(); i++)
            texts += (i > 0 ? "|" : "") + std::string(static_cast<LPCSTR>(p->GetMenuItem(i)->m_strText));
        p->DestroyWindow();
        UiPump();
        return texts;
    };
    const CString path = "Software\\ZorUiTest\\ContextMenus\\";
    UI_CHECK(manager.SaveState(path), "saved");
    // Dropping the state between saving and loading is what gives the test its force: without it,
    // the menu read back could simply be the changed one still in memory. strAll is taken here to
    // show that the full menu is back before LoadState.
    UI_CHECK(manager.ResetState(), "forgotten");
    const std::string strAll = shownItems();
    UI_CHECK(manager.LoadState(path), "loaded");
    const std::string strRead = shownItems();
    {
        CKivPRegistryPtr holder;
        // The test's key is removed before the results are checked, so a failed check leaves
        // nothing in the registry for the next run.
        holder.Create(false, false).DeleteKey(path);
    }
    UI_CHECK(strAll.compare(0, strSecond.size(), strSecond) != 0, "the menu kept its change without its state: %s",
             strAll.c_str());
    // The restored menu must begin with the former second item and hold exactly one bar, which
    // means two items: the first was removed and no other was lost.
    const bool bSecondFirst = strRead.compare(0, strSecond.size(), strSecond) == 0;
    UI_CHECK(bSecondFirst && std::count(strRead.begin(), strRead.end(), '|') == 1, "read back: %s", strRead.c_str());
}

// A menu left open while customising (the Menu page's context menu stays
// open for drops) takes none of the keys the user types into the sheet:
// the Keyboard page's key box gets its combination.
UI_TEST(KeysTypedInTheSheetReachItWhileAMenuStaysOpen) {
    CKivPContextMenuManager manager;
    UI_CHECK(manager.AddMenu("Edit menu", kContextMenu), "context menu");
    CKivPKeyboardManager keys;
    PagesFixture fx(true);
    fx.pFrame->m_hAccelTable = ::LoadAcceleratorsA(AfxGetResourceHandle(), MAKEINTRESOURCEA(kAccel));
    auto* pSheet = new CPagesSheet(fx.pFrame, 0, TRUE);
    AddFrameMenuCommands(pSheet);
    UI_CHECK(pSheet->Create(), "sheet");
    auto* pMenuPage = static_cast<CKivPMenuPage*>(pSheet->Show(pSheet->Menu()));
    pMenuPage->ContextMenus().SetCurSel(1);
    Notify(pMenuPage, KIVP_IDC_MENU_CONTEXT_MENUS, CBN_SELCHANGE);
    UiPump();
    CKivPPopupMenu* pPopup = pMenuPage->GetContextPopup();
    // The library's static pointer to the active menu must name this pop-up, or the keys typed
    // below would not meet the open menu this case is about.
    UI_CHECK(pPopup != nullptr && CKivPPopupMenu::m_pActivePopupMenu == pPopup, "the context menu open");

    auto* pPage = static_cast<CKivPKeyboardPage*>(pSheet->Show(pSheet->Keyboard()));
    // Changing the page must leave the menu open; otherwise the key test below would run with no
    // menu at all.
    UI_CHECK(pMenuPage->GetContextPopup() == pPopup, "the context menu closed with its page");
    pSheet->SetForegroundWindow();
    UiPumpUntil([&] { return ::GetForegroundWindow() == pSheet->m_hWnd; }, 2000);
    CWnd* pEdit = &pPage->NewKey();
    CRect rectEdit;
    pEdit->GetWindowRect(&rectEdit);
    UI_CHECK(UiXdoClick(rectEdit.CenterPoint()), "click on the key box");
    UiPumpUntil([&] { return ::GetFocus() == pEdit->m_hWnd; }, 3000);
    UI_CHECK(::GetFocus() == pEdit->m_hWnd, "the key box has no focus");
    // These are real key events that pass through the message loop, unlike EditKey, which calls
    // the edit directly. Only this way does an open menu get a chance to take them.
    UI_CHECK(UiXdo("key --clearmodifiers ctrl+shift+a"), "keys");
    UiPumpUntil([&] { return !UiWindowText(pEdit->m_hWnd).empty(); }, 3000);
    UI_CHECK(!UiWindowText(pEdit->m_hWnd).empty(), "the key box stayed empty");
    // The table holds no Ctrl+Shift+A, so this text also shows that the whole combination arrived:
    // the same keys without their last letter would not name a shortcut.
    UI_CHECK_EQ_STR(std::string(pPage->GetAssignedTo().GetString()), "[Unassigned]");
    UI_CHECK(::IsWindow(pPopup->m_hWnd), "the context menu went away");
    // The window handle is kept because the pop-up object may be gone once its window is
    // destroyed. After the sheet closes, only the handle is asked about and pPopup is not used
    // again.
    const HWND hPopup = pPopup->m_hWnd;
    // The pointer leaves the sheet before it goes: a sheet destroyed under
    // the pointer left the next case's floating frame deaf to its first
    // click under Wine.
    UI_CHECK(UiXdo("mousemove --sync 1200 1000"), "pointer away");
    pSheet->SendMessage(WM_COMMAND, IDCANCEL);
    UiPumpUntil([&] { return !::IsWindow(hPopup); }, 3000);
    UI_CHECK(!::IsWindow(hPopup), "the context menu outlived the sheet");
    // Besides the window, the static pointer must be cleared, or later cases would start with an
    // active menu that no longer exists.
    UI_CHECK(CKivPPopupMenu::m_pActivePopupMenu == nullptr, "a menu is still the active one");
}
