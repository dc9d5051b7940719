/*
 * Runs a pop-up menu window: it fills a menu bar from an HMENU or saved state, places the window
 * on its monitor, and handles keys, scrolling, shadow, opening animation and tearing off. Create
 * stores its arguments and makes the window; OnCreate then runs InitMenuBar, which ends in
 * RecalcLayout, so the size is known before the shadow is copied and the window shown. Pop-ups
 * form a chain through their parent buttons, and a static pointer names the innermost one. A
 * thread message hook, kept while pop-up objects exist, sends keys to that one and closes the
 * chain on an outside press. Closing ends in PostNcDestroy, which deletes the object, so callers
 * must not touch a pop-up after closing it.
 */
#include "KivPPopupMenu.h"

#include "KivPMenuStateCache.h"

#include "KivPButtonText.h"
#include "KivPCustomizeStrings.h"
#include "KivPCommandManager.h"
#include "KivPDialog.h"
#include "KivPContextMenuManager.h"
#include "KivPFrameCore.h"
#include "KivPMiniFrameWnd.h"
#include "KivPMenuIdTable.h"
#include "KivPMenuImages.h"
#include "KivPMenuLogic.h"
#include "KivPMenuSound.h"
#include "KivPMenuStateCache.h"
#include "KivPPropertyPage.h"
#include "KivPShowAllButton.h"
#include "KivPSystemData.h"
#include "KivPToolBar.h"
#include "KivPToolbarMenuButton.h"
#include "KivPUserTool.h"
#include "KivPUserToolsManager.h"
#include "KivPVisualManager.h"

#include <vector>

IMPLEMENT_SERIAL(CKivPPopupMenu, CMiniFrameWnd, VERSIONABLE_SCHEMA | 1)

BEGIN_MESSAGE_MAP(CKivPPopupMenu, CMiniFrameWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_MOUSEACTIVATE()
ON_WM_DESTROY()
ON_WM_KEYDOWN()
ON_WM_ERASEBKGND()
ON_WM_TIMER()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_ACTIVATEAPP()
ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CKivPPopupMenu* CKivPPopupMenu::m_pActivePopupMenu = nullptr;
// Shared by all pop-ups: once one menu is expanded, menus opened later import their full item list
// too, until the flag is cleared. OnDestroy clears it when a menu without a parent button goes.
BOOL CKivPPopupMenu::m_bForceShowAllCommands = FALSE;
// Milliseconds between animation frames; it is both the timer interval and a value handed to
// KivPAnimationTick.
int CKivPPopupMenu::m_nAnimationSpeed = 30;

namespace {

// The look's frame round the items, on each side.
int MenuBorder() { return CKivPVisualManager::GetInstance()->GetPopupMenuBorderSize(); }
// Both timers belong to the pop-up window, so their ids must differ; OnTimer passes other ids on
// to the base class.
const UINT_PTR kTimerAnimation = 1, kTimerScroll = 2;
const UINT kBarId = 1;
// Posted by PostShowAllCommands and answered in WindowProc, not in the message map.
const UINT kMsgShowAll = WM_USER + 0x3A1;
// RecalcLayout adds this height to the window and UpdateScrollButtons takes it off again for the
// strip, so both must use the same value.
const int kTearOffHeight = 10;
const UINT_PTR kTearOffTool = 1;

// A torn-off menu's bar: it goes with its window.
class CTearOffToolBar : public CKivPToolBar {
protected:
    void PostNcDestroy() override { delete this; }
};

// While pop-ups exist, keys go to the innermost one (they never take the
// focus) and a button press outside the chain closes it (not while
// customising).
HHOOK g_hKeyHook = nullptr;
// Counts pop-up objects, not windows: the constructor raises it and the destructor lowers it, and
// the hook lives from the first object to the last.
int g_nPopups = 0;

// Climbs the parent buttons to the outermost pop-up, which is the argument itself for a context
// menu or a menu dropped from a bar. Null gives null.
CKivPPopupMenu* RootOf(CKivPPopupMenu* pPopup) {
    while (pPopup != nullptr && pPopup->GetParentPopupMenu() != nullptr) pPopup = pPopup->GetParentPopupMenu();
    return pPopup;
}

// True for the pop-up frame and also for child windows inside it, since the test is made on the
// root window. The permanent handle map is used, so a window without a lasting MFC object gives
// FALSE and no temporary wrapper is made.
BOOL IsPopupWindow(HWND hWnd) {
    HWND hRoot = ::GetAncestor(hWnd, GA_ROOT);
    CWnd* pWnd = CWnd::FromHandlePermanent(hRoot);
    return pWnd != nullptr && pWnd->IsKindOf(RUNTIME_CLASS(CKivPPopupMenu));
}

// A control hosted in a pop-up (the calculator of a calculator pop-up, say):
// neither the pop-up frame nor a bar of menu items. Its input is its own.
BOOL IsHostedInPopup(HWND hWnd) {
    if (hWnd == nullptr || !IsPopupWindow(hWnd)) return FALSE;
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (pWnd == nullptr || pWnd->IsKindOf(RUNTIME_CLASS(CKivPPopupMenu))) return FALSE;
    // A menu bar inside a pop-up decides for itself whether it wants its keys; when it does, the
    // hook leaves its messages alone.
    if (auto* pBar = DYNAMIC_DOWNCAST(CKivPPopupMenuBar, pWnd)) return pBar->HandlesOwnKeys();
    return !pWnd->IsKindOf(RUNTIME_CLASS(CKivPToolBar));
}

// Whether a key aimed at hWnd belongs to the open menu: it does unless the
// window lies in another top-level window than the frame the menu opened for.
BOOL KeyForMenuFrame(CKivPPopupMenu* pActive, HWND hWnd) {
    // The owner chain is walked from the outermost pop-up to find the frame. With no frame or no
    // target window the key is taken as the menu's.
    CKivPPopupMenu* pRoot = RootOf(pActive);
    CWnd* pFrame = pRoot != nullptr ? pRoot->GetTopLevelFrameOfOwner() : nullptr;
    if (pFrame == nullptr || hWnd == nullptr) return TRUE;
    const HWND hRoot = ::GetAncestor(hWnd, GA_ROOT);
    return hRoot == pFrame->GetSafeHwnd() || IsPopupWindow(hRoot);
}

// A WH_GETMESSAGE hook sees a message before the thread dispatches it and may change it in place,
// which is how keys are taken from the focus window. Presses of mouse buttons are not altered: the
// window that was clicked still gets them after the chain has closed.
LRESULT CALLBACK MenuMessageHook(int code, WPARAM wParam, LPARAM lParam) {
    // A message that was merely peeked at passes the hook again when it is removed from the queue;
    // acting on removal alone handles each key once.
    if (code == HC_ACTION && wParam == PM_REMOVE) {
        auto* pMsg = reinterpret_cast<MSG*>(lParam);
        CKivPPopupMenu* pActive = CKivPPopupMenu::m_pActivePopupMenu;
        if (pActive != nullptr && ::IsWindow(pActive->GetSafeHwnd()) && !IsHostedInPopup(pMsg->hwnd)) {
            switch (pMsg->message) {
            case WM_KEYDOWN:
            case WM_SYSKEYDOWN:
            case WM_KEYUP:
            case WM_SYSKEYUP:
            case WM_CHAR:
            case WM_SYSCHAR: {
                // While customising, a menu may stay open beside the sheet
                // (for drops); what the user types into the sheet or its
                // dialogs is theirs.
                if (CKivPToolBar::IsCustomizeMode() && !KeyForMenuFrame(pActive, pMsg->hwnd)) break;
                // The number is kept first because the next line overwrites it. As WM_NULL the
                // message means nothing to the focus window, and no WM_CHAR is translated from it.
                const UINT message = pMsg->message;
                pMsg->message = WM_NULL;
                // Key downs are passed on, system ones as plain WM_KEYDOWN, so Alt combinations
                // reach OnKeyDown too. Key-up and character messages are swallowed without being
                // forwarded.
                if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN)
                    ::SendMessageA(pActive->GetSafeHwnd(), WM_KEYDOWN, pMsg->wParam, pMsg->lParam);
                break;
            }
            case WM_LBUTTONDOWN:
            case WM_RBUTTONDOWN:
            case WM_MBUTTONDOWN:
            case WM_NCLBUTTONDOWN:
            case WM_NCRBUTTONDOWN:
            case WM_NCMBUTTONDOWN: {
                // While customising, menus stay open for the buttons and
                // commands the user drags into them from the bars and the
                // sheet: the press that starts such a drag is outside.
                if (IsPopupWindow(pMsg->hwnd) || CKivPToolBar::IsCustomizeMode()) break;
                // Closing works from the root: submenu windows are owned by their parent menu's
                // window, and Windows destroys owned windows along with their owner. One
                // DestroyWindow therefore takes the whole chain.
                CKivPPopupMenu* pRoot = RootOf(pActive);
                CKivPToolBar* pOrigin = pRoot != nullptr ? pRoot->GetParentToolBar() : nullptr;
                // The bar the chain hangs from handles its own buttons.
                if (pOrigin != nullptr && pMsg->hwnd == pOrigin->GetSafeHwnd()) break;
                if (pRoot != nullptr && !pRoot->GetKeepOpen()) pRoot->DestroyWindow();
                break;
            }
            default: break;
            }
        }
    }
    return ::CallNextHookEx(g_hKeyHook, code, wParam, lParam);
}

}  // namespace

// Adjusts the shared animation setting to the display, picks the shadow depth and installs the
// hook for the first pop-up. The animation setting is static, so a change made here also holds for
// menus opened later.
CKivPPopupMenu::CKivPPopupMenu() {
    // A remote session shows no menu animation, nor does a screen without
    // the colours to fade.
    if (KivGlobalData().isRemoteSession ||
        (CKivPToolBar::m_nMenuAnimation == KivPAnimFade && KivGlobalData().bitsPerPixel < 9))
        CKivPToolBar::m_nMenuAnimation = KivPAnimNone;
    // This is just the wanted depth. CheckShadow sets it back to 0 when the shadow would not fit
    // inside the frame, which is why ShowAllCommands makes the same choice again.
    if (CKivPToolBar::m_bMenuShadows && !CKivPToolBar::IsCustomizeMode() && KivGlobalData().bitsPerPixel >= 9)
        m_iShadowSize = CKivPVisualManager::GetInstance()->shadowDepth;
    m_rectScrollUp.SetRectEmpty();
    m_rectScrollDn.SetRectEmpty();
    if (g_nPopups++ == 0 && g_hKeyHook == nullptr)
        g_hKeyHook = ::SetWindowsHookExA(WH_GETMESSAGE, MenuMessageHook, nullptr, ::GetCurrentThreadId());
}

// Undoes what the constructor and SuspendPersonalizedMenus set up, also for an object whose window
// was never created. The hook goes with the last object.
CKivPPopupMenu::~CKivPPopupMenu() {
    RestorePersonalizedMenus();
    if (m_pActivePopupMenu == this) m_pActivePopupMenu = nullptr;
    if (--g_nPopups == 0 && g_hKeyHook != nullptr) {
        ::UnhookWindowsHookEx(g_hKeyHook);
        g_hKeyHook = nullptr;
    }
}

CSize CKivPPopupMenu::GetMenuImageSize() { return CKivPToolBar::GetMenuImageSize(); }

// Tells commands that stand for changing or built-in entries, such as recent files and the user
// tools placeholder, from ordinary ones; CreateTearOffBar leaves the former out. 0xF000 is inside
// its range and 0xF1F0 outside. A submenu's id, (UINT)-1, also lies above 0xFF00, so a caller has
// to test for submenus before asking here.
BOOL CKivPPopupMenu::IsSystemCommand(UINT uiCmd) {
    CKivPUserToolsManager* pTools = CKivPUserToolsManager::Instance();
    if (pTools != nullptr && pTools->GetPlaceholderCmd() != 0 && uiCmd == pTools->GetPlaceholderCmd()) return TRUE;
    return (uiCmd >= KIVP_ID_FILE_MRU_FILE1 && uiCmd <= KIVP_ID_FILE_MRU_LAST) || (uiCmd >= 0xF000 && uiCmd < 0xF1F0) ||
           uiCmd >= 0xFF00 || (uiCmd >= 57872 && uiCmd <= 57887);
}

// The parent is found through the button that opened this menu, provided that button sits in
// another pop-up's bar. A context menu and a menu dropped from an ordinary tool bar give null, and
// so does any pop-up once OnDestroy has cleared m_pParentBtn.
CKivPPopupMenu* CKivPPopupMenu::GetParentPopupMenu() const {
    if (m_pParentBtn == nullptr || m_pParentBtn->m_pWndParent == nullptr) return nullptr;
    auto* pBar = DYNAMIC_DOWNCAST(CKivPPopupMenuBar, m_pParentBtn->m_pWndParent);
    return pBar != nullptr ? pBar->GetPopup() : nullptr;
}

// The bar holding the parent button, which may be the menu bar of a parent pop-up. Callers that
// want a real tool bar have to rule out CKivPPopupMenuBar themselves.
CKivPToolBar* CKivPPopupMenu::GetParentToolBar() const {
    if (m_pParentBtn == nullptr) return nullptr;
    return DYNAMIC_DOWNCAST(CKivPToolBar, m_pParentBtn->m_pWndParent);
}

// Null when the lit item is not a menu button, for instance a separator or a hosted control of
// another class.
CKivPToolbarMenuButton* CKivPPopupMenu::GetSelItem() {
    return DYNAMIC_DOWNCAST(CKivPToolbarMenuButton,
                            static_cast<CObject*>(m_wndMenuBar.GetButton(m_wndMenuBar.GetHighlightedIndex())));
}

// ---- Creation --------------------------------------------------------------------------------

BOOL CKivPPopupMenu::Create(CWnd* pWndParent, int x, int y, HMENU hMenu, BOOL bLocked, BOOL bOwnMessage) {
    // CS_SAVEBITS lets Windows keep the covered pixels, so that closing a short-lived window asks
    // for less repainting below.
    LPCTSTR lpszClass = AfxRegisterWndClass(CS_SAVEBITS, ::LoadCursor(nullptr, IDC_ARROW),
                                            reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), nullptr);
    // These members are set before CreateEx because OnCreate runs inside that call and already
    // reads the menu handle, location, owner and message window.
    m_hMenu = hMenu;
    m_ptLocation = m_ptLocationInitial = CPoint(x, y);
    m_bOwnMessage = bOwnMessage;
    // A submenu takes over tracking mode, width limit and, unless it has its own, the message
    // window, so that its commands go where those of the parent menu go.
    if (CKivPPopupMenu* pParentPopup = GetParentPopupMenu()) {
        m_bTrackMode = pParentPopup->m_bTrackMode;
        if (!bOwnMessage) m_pMessageWnd = pParentPopup->m_pMessageWnd;
        m_iMaxWidth = pParentPopup->m_iMaxWidth;
    }
    if (bOwnMessage) m_pMessageWnd = pWndParent;
    HWND hOwner = pWndParent != nullptr ? ::GetAncestor(pWndParent->GetSafeHwnd(), GA_ROOT) : nullptr;
    m_pOwnerWnd = pWndParent;
    // The 10 by 10 size is provisional; RecalcLayout sets the real one during OnCreate. When
    // creation fails, MFC still runs PostNcDestroy, which deletes this object, so nothing may
    // touch a member after the failure and the caller must drop its pointer.
    if (!CWnd::CreateEx(WS_EX_TOOLWINDOW, lpszClass, "", WS_POPUP, x, y, 10, 10, hOwner, nullptr)) return FALSE;
    // For a right-aligned menu x names its last column. With x = 500 and a width of 200 the left
    // edge becomes 301, so the menu covers columns 301 to 500. This has to wait until the width is
    // known, and the second layout then checks the new spot.
    if (m_bRightAlign) {
        m_ptLocation.x = x + 1 - m_FinalSize.cx;
        RecalcLayout();
    }
    if (bLocked) m_wndMenuBar.m_bLocked = TRUE;
    CheckShadow();
    // The order matters: CheckShadow copies the screen while the window is still hidden and may
    // drop the shadow, and the animation then takes the final shadow size and sets its first frame
    // before the window appears.
    if (CKivPToolBar::m_nMenuAnimation != KivPAnimNone && !CKivPToolBar::IsCustomizeMode()) StartAnimation();
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // A menu opened from a button, such as a submenu, makes no sound here.
    if (m_pParentBtn == nullptr) CKivPMenuSound::Play(CKivPMenuSound::SoundPopup);
    return TRUE;
}

// Passes the pop-up's settings to the bar before InitMenuBar fills and measures it. A result of -1
// makes Windows destroy the half-made window, so a refused menu never appears.
int CKivPPopupMenu::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
    m_wndMenuBar.m_bTrackMode = m_bTrackMode;
    m_wndMenuBar.m_iMaxWidth = m_iMaxWidth;
    // In palette mode the row count comes from the button that opens the menu.
    if (m_pParentBtn != nullptr && m_pParentBtn->m_bMenuPaletteMode) {
        m_wndMenuBar.m_bPaletteMode = TRUE;
        m_wndMenuBar.m_iPaletteRows = m_pParentBtn->m_nPaletteRows;
    }
    // The rectangle is a placeholder: UpdateScrollButtons moves the bar to its place once the
    // layout is known.
    if (!m_wndMenuBar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect(1, 1, 1, 1), kBarId))
        return -1;
    m_wndMenuBar.SetBarStyle(CBRS_ALIGN_TOP);
    m_wndMenuBar.SetOwner(m_pOwnerWnd != nullptr ? m_pOwnerWnd : GetParent());
    if (!InitMenuBar()) return -1;
    return 0;
}

// Fills the bar and lays the window out. It runs during creation and again from ShowAllCommands on
// the same bar. The steps that add items come before the final RecalcLayout, so that the measured
// size includes them. FALSE means the import failed or the frame refused the menu.
BOOL CKivPPopupMenu::InitMenuBar() {
    // A context menu shows what the user made of it on the Menu page;
    // without such a state the items come from the menu.
    const BOOL bCustomised = m_hMenu != nullptr && m_pParentBtn == nullptr &&
                             KivMenuStateCache().LoadMenuBar(m_hMenu, &m_wndMenuBar) && m_wndMenuBar.GetCount() > 0;
    if (m_hMenu != nullptr && !bCustomised) {
        // A menu from a button leaves rarely used items out just when personalised menus are on
        // and nothing has forced the full list. A context menu always asks for everything.
        const BOOL bShowAll =
            m_pParentBtn == nullptr || !CKivPToolBar::m_bRecentlyUsedMenus || m_bForceShowAllCommands;
        if (!m_wndMenuBar.ImportFromMenu(m_hMenu, bShowAll)) return FALSE;
    }
    // The recent files in place of their placeholder.
    CWinApp* pApp = AfxGetApp();
    // Skipped while customising: SaveCustomizedItems would otherwise write the expanded file names
    // back into the button in place of the placeholder.
    if (pApp != nullptr && pApp->m_pRecentFileList != nullptr && !CKivPToolBar::IsCustomizeMode()) {
        int iAt = -1;
        for (int i = 0; i < m_wndMenuBar.GetCount(); i++) {
            CKivPToolbarButton* pButton = m_wndMenuBar.GetButton(i);
            // Command and label must both match, so an item that has this command but another text
            // is not replaced.
            if (pButton->m_nID == KIVP_ID_FILE_MRU_FILE1 && pButton->m_strText == "Recent File") {
                iAt = i;
                break;
            }
        }
        if (iAt >= 0) {
            // One name is pushed for each slot of the list, an empty one where no display name can
            // be had, so that positions in the vector stay equal to positions in the list.
            std::vector<std::string> names;
            char szDir[MAX_PATH + 1] = {};
            const int nDir = static_cast<int>(::GetCurrentDirectoryA(MAX_PATH, szDir));
            CRecentFileList* pList = pApp->m_pRecentFileList;
            for (int i = 0; i < pList->GetSize(); i++) {
                CString strName;
                if (!pList->GetDisplayName(strName, i, szDir, nDir)) strName.Empty();
                names.push_back(static_cast<LPCSTR>(strName));
            }
            const std::vector<KivPMenuEntry> files = KivPRecentFileEntries(names);
            // The files go in after the placeholder, which then goes; with
            // none, the separators around it meet and become one.
            int iInsert = iAt + 1;
            for (const KivPMenuEntry& e : files) {
                // The bar owns the item once it is inserted; a negative result means it was not
                // taken and has to be deleted here. Inserting behind the placeholder keeps iAt
                // valid: with the placeholder at 5, two files go to 6 and 7 and end at 5 and 6
                // after it is removed.
                auto* pItem = new CKivPToolbarMenuButton(e.command, nullptr, -1, e.text.c_str());
                pItem->m_bText = TRUE;
                pItem->m_bImage = FALSE;
                if (m_wndMenuBar.InsertButtonPtr(pItem, iInsert) < 0) delete pItem;
                else iInsert++;
            }
            m_wndMenuBar.RemoveButton(iAt);
        }
    }
    // Left out while customising for the same reason as the recent files: the placeholder itself
    // must survive being saved.
    if (!CKivPToolBar::IsCustomizeMode()) ExpandUserTools();
    // Command states come from the frame, without disabling what it does not handle.
    CWnd* pTarget = m_pMessageWnd != nullptr ? m_pMessageWnd : GetTopLevelFrameOfOwner();
    // The qualified call runs the tool bar's own update and bypasses any override in the menu bar
    // class. In track mode the pass is skipped and the items keep the state they were filled with.
    if (auto* pFrame = DYNAMIC_DOWNCAST(CFrameWnd, pTarget)) {
        if (!m_bTrackMode) m_wndMenuBar.CKivPToolBar::OnUpdateCmdUI(pFrame, FALSE);
    }
    m_wndMenuBar.m_bCustomizeEntries = CCustomizeButton::FillBarSubmenu(this);
    CCustomizeButton::InsertHiddenMenuButtons(this);
    CCustomizeButton::SetUpRowToggle(this);
    // Comes after the items are in place because the frame may add to them or refuse the menu, and
    // before the layout because this call can append the item that shows all commands.
    if (!ActivateInOwner(GetTopLevelFrameOfOwner(), this)) return FALSE;
    RecalcLayout(TRUE);
    return TRUE;
}

// Replaces the first placeholder by the user's tools. For Open, placeholder, Exit with two tools,
// the separator goes to 2, the tools to 3 and 4 and another separator to 5; removing the
// placeholder leaves Open, separator, two tools, separator, Exit.
void CKivPPopupMenu::ExpandUserTools() {
    CKivPUserToolsManager* pTools = CKivPUserToolsManager::Instance();
    // A command of 0 means that no placeholder is defined, and the menu is left as it is.
    const UINT uiPlaceholder = pTools != nullptr ? pTools->GetPlaceholderCmd() : 0;
    if (uiPlaceholder == 0) return;
    CKivPPopupMenuBar& bar = m_wndMenuBar;
    int iAt = -1;
    for (int i = 0; i < bar.GetCount() && iAt < 0; i++)
        if (bar.GetButton(i)->m_nID == uiPlaceholder) iAt = i;
    if (iAt < 0) return;
    // The tools go in after the placeholder, set off by separators where
    // the menu goes on before or after them.
    const CObList& tools = pTools->GetUserTools();
    int iInsert = iAt + 1;
    // The insert position advances only if the separator really went in, so that the next item
    // never leaves a gap.
    auto insertSeparator = [&] {
        if (bar.InsertSeparator(iInsert) >= 0) iInsert++;
    };
    if (!tools.IsEmpty() && iAt > 0 && !bar.GetButton(iAt - 1)->IsSeparator()) insertSeparator();
    for (POSITION pos = tools.GetHeadPosition(); pos != nullptr;) {
        auto* pTool = static_cast<CKivPUserTool*>(tools.GetNext(pos));
        const UINT uiCmd = pTool->GetCommandId();
        // Without a command manager, or for a command without a picture, the index is -1 and the
        // tool is shown as text alone.
        const int iImage = GetCommandManager() != nullptr ? GetCommandManager()->GetCmdImage(uiCmd, FALSE) : -1;
        auto* pItem = new CKivPToolbarMenuButton(uiCmd, nullptr, iImage, pTool->m_strLabel);
        pItem->m_bText = TRUE;
        pItem->m_bImage = iImage >= 0;
        if (bar.InsertButtonPtr(pItem, iInsert) < 0) delete pItem;
        else iInsert++;
    }
    // This may put a separator next to one the menu already had; the loop at the end merges the
    // two.
    if (!tools.IsEmpty() && iInsert < bar.GetCount()) insertSeparator();
    // Every placeholder goes, and separators that then meet become one.
    for (int i = bar.GetCount() - 1; i >= 0; i--)
        if (i < bar.GetCount() && bar.GetButton(i)->m_nID == uiPlaceholder) bar.RemoveButton(i);
    // The index stays put after a removal, so a run of three separators shrinks to one: position 1
    // is removed twice before the loop moves on.
    for (int i = 1; i < bar.GetCount();) {
        if (bar.GetButton(i)->IsSeparator() && bar.GetButton(i - 1)->IsSeparator()) bar.RemoveButton(i);
        else i++;
    }
}

// Walks up the owner windows, not the parent buttons, so it still works in OnDestroy after the
// parent button has been cleared. Pop-ups are frame windows themselves through CMiniFrameWnd and
// have to be skipped by name. Null if no owner is such a frame.
CWnd* CKivPPopupMenu::GetTopLevelFrameOfOwner() const {
    HWND hOwner = ::GetWindow(m_hWnd, GW_OWNER);
    while (hOwner != nullptr) {
        CWnd* pWnd = CWnd::FromHandlePermanent(hOwner);
        if (pWnd != nullptr && pWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)) && !pWnd->IsKindOf(RUNTIME_CLASS(CKivPPopupMenu)))
            return pWnd;
        hOwner = ::GetWindow(hOwner, GW_OWNER);
    }
    return nullptr;
}

// A menu owned by a tool bar sends its commands to the frame around that bar; any other living
// owner gets them itself. Without a living owner the frame found through the owner chain is used.
CWnd* CKivPPopupMenu::GetCommandTarget() const {
    if (m_pOwnerWnd == nullptr || !::IsWindow(m_pOwnerWnd->GetSafeHwnd())) return GetTopLevelFrameOfOwner();
    if (m_pOwnerWnd->IsKindOf(RUNTIME_CLASS(CKivPToolBar))) {
        CWnd* pFrame = m_pOwnerWnd->GetTopLevelFrame();
        return pFrame != nullptr ? pFrame : GetTopLevelFrameOfOwner();
    }
    return m_pOwnerWnd;
}

namespace {

// A library dialog or property page that the menu's commands go to learns
// which menu is open over it (NULL: none): it hands it keys, and a click
// outside closes it.
void TellDialogOwner(CWnd* pMessageWnd, CKivPPopupMenu* pPopup) {
    // A null or any other kind of window matches neither cast, and nothing is told.
    if (auto* pDialog = DYNAMIC_DOWNCAST(CKivPDialog, pMessageWnd))
        pDialog->SetActiveMenu(pPopup);
    else if (auto* pPage = DYNAMIC_DOWNCAST(CKivPPropertyPage, pMessageWnd))
        pPage->SetActiveMenu(pPopup);
}

}  // namespace

// Makes a pop-up the innermost of its chain. It serves the opening of a menu, and also CloseMenu,
// which calls it with a null frame to hand the role back to the parent. FALSE means the frame
// refused, which makes InitMenuBar and with it the creation fail.
BOOL CKivPPopupMenu::ActivateInOwner(CWnd* pFrame, CKivPPopupMenu* pPopup) {
    // The frame records one chain: its innermost pop-up.
    if (pPopup == nullptr || pPopup->m_bClosing) return TRUE;
    TellDialogOwner(pPopup->m_pMessageWnd, pPopup);
    m_pActivePopupMenu = pPopup;
    // The library frame fills its lists in (windows, tool bars) or refuses.
    if (!KivPFrameOnShowPopupMenu(pFrame, pPopup)) return FALSE;
    // A menu from a button that left rarely used items out ends with the
    // item that brings them back.
    CKivPPopupMenuBar& bar = pPopup->m_wndMenuBar;
    if (pPopup->m_pParentBtn != nullptr && !bar.m_bAreAllCommandsShown) {
        const int nCount = bar.GetCount();
        CKivPToolbarButton* pLast = nCount > 0 ? bar.GetButton(nCount - 1) : nullptr;
        // The last item is checked because this runs again when a submenu closes and its parent
        // becomes active; without the test a second such button would be added.
        if (pLast == nullptr || !pLast->IsKindOf(RUNTIME_CLASS(CKivPShowAllButton))) {
            auto* pShowAll = new CKivPShowAllButton;
            if (bar.InsertButtonPtr(pShowAll) < 0) delete pShowAll;
        }
    }
    return TRUE;
}

// Turns personalised menus off for as long as this pop-up lives. The early return matters: a
// second call would save the FALSE set by the first, and the user's setting would be lost.
void CKivPPopupMenu::SuspendPersonalizedMenus() {
    if (m_bRestorePersonalizedMenus) return;
    m_bSavedPersonalizedMenus = CKivPToolBar::m_bRecentlyUsedMenus;
    CKivPToolBar::m_bRecentlyUsedMenus = FALSE;
    m_bRestorePersonalizedMenus = TRUE;
}

// Called from both OnDestroy and the destructor; the flag makes the second call do nothing.
void CKivPPopupMenu::RestorePersonalizedMenus() {
    if (!m_bRestorePersonalizedMenus) return;
    CKivPToolBar::m_bRecentlyUsedMenus = m_bSavedPersonalizedMenus;
    m_bRestorePersonalizedMenus = FALSE;
}

// Rebuilds the open menu with its full item list, in the same window. It applies just to menus
// opened from a button, since a context menu is not shortened.
void CKivPPopupMenu::ShowAllCommands() {
    if (m_pParentBtn == nullptr || GetSafeHwnd() == nullptr || m_bClosing) return;
    m_bForceShowAllCommands = TRUE;
    CKivPMenuSound::Play(CKivPMenuSound::SoundPopup);
    // Hidden until the end because CheckShadow copies the screen again: a visible menu would end
    // up in the picture of what lies beneath its own shadow.
    ShowWindow(SW_HIDE);
    // RecalcLayout overwrites m_ptLocation with the adjusted spot, so the rebuild starts from the
    // point first asked for, scrolled to the top.
    m_ptLocation = m_ptLocationInitial;
    m_wndMenuBar.SetFirstVisibleRow(0);
    if (!InitMenuBar()) {
        PostMessage(WM_CLOSE);
        return;
    }
    if (m_bRightAlign) {
        // The same right-edge sum as in Create, now with the width of the longer list.
        m_ptLocation.x = m_ptLocationInitial.x + 1 - m_FinalSize.cx;
        RecalcLayout();
    }
    // The shadow is measured again for the new size.
    if (CKivPToolBar::m_bMenuShadows && !CKivPToolBar::IsCustomizeMode() && KivGlobalData().bitsPerPixel >= 9)
        m_iShadowSize = CKivPVisualManager::GetInstance()->shadowDepth;
    // Needed after the shadow size is chosen, because the window's outer size includes it.
    RecalcLayout();
    CheckShadow();
    ShowWindow(SW_SHOWNOACTIVATE);
    // The button on the parent bar is redrawn at once, provided its window still exists.
    if (m_pParentBtn != nullptr && m_pParentBtn->m_pWndParent != nullptr &&
        ::IsWindow(m_pParentBtn->m_pWndParent->GetSafeHwnd())) {
        CRect rect = m_pParentBtn->Rect();
        m_pParentBtn->m_pWndParent->InvalidateRect(&rect);
        m_pParentBtn->m_pWndParent->UpdateWindow();
    }
}

// Posting lets the handler that asks for the expansion return before the bar it may belong to is
// refilled.
void CKivPPopupMenu::PostShowAllCommands() {
    if (GetSafeHwnd() != nullptr) PostMessage(kMsgShowAll);
}

// ---- Placement -------------------------------------------------------------------------------

void CKivPPopupMenu::RecalcLayout(BOOL) {
    // SetWindowPos below sends WM_SIZE, and the flag keeps that from laying the window out a
    // second time. It also stops a nested call of this method.
    if (GetSafeHwnd() == nullptr || m_wndMenuBar.GetSafeHwnd() == nullptr || m_bInPlacement) return;
    m_bInPlacement = TRUE;
    KivPPopupPlaceInput in;
    MONITORINFO mi = {};
    mi.cbSize = sizeof(mi);
    // The monitor nearest the wanted point limits the menu, so it stays on the screen it was
    // opened on. If its data cannot be had, the work area of the primary monitor serves.
    HMONITOR hMonitor = ::MonitorFromPoint(m_ptLocation, MONITOR_DEFAULTTONEAREST);
    CRect rectWork;
    if (hMonitor != nullptr && ::GetMonitorInfoA(hMonitor, &mi)) rectWork = mi.rcWork;
    else ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rectWork, 0);
    in.work = {rectWork.left, rectWork.top, rectWork.right, rectWork.bottom};
    in.location = {m_ptLocation.x, m_ptLocation.y};
    const CSize sizeBar = m_wndMenuBar.CalcMenuSize();
    const int nBorder = MenuBorder();
    // The bar plus a border on both sides, and the tear-off strip if there is one: a bar of 180 by
    // 220 with a border of 3 and a strip gives 186 by 236. A logo at the left or right then widens
    // the window, one at the top or bottom makes it taller.
    in.size = {sizeBar.cx + 2 * nBorder, sizeBar.cy + 2 * nBorder + (HasTearOffStrip() ? kTearOffHeight : 0)};
    if (m_nLogoLocation == 0 || m_nLogoLocation == 1) in.size.cx += m_nLogoWidth;
    else in.size.cy += m_nLogoWidth;
    in.rightAligned = m_bRightAlign != FALSE;
    in.direction = m_iDropDirection;
    in.border = nBorder;
    in.rowHeight = m_wndMenuBar.GetMenuRowHeight();
    in.growsSideways = CKivPToolBar::m_nMenuAnimation == KivPAnimUnfold || CKivPToolBar::m_nMenuAnimation == KivPAnimFade;
    in.kind = KivPPopupContext;
    // Three cases: a pop-up parent makes this a submenu, placed against that window; an ordinary
    // bar makes it a dropped menu, placed against its button; with neither it is a context menu at
    // the given point.
    if (CKivPPopupMenu* pParent = GetParentPopupMenu()) {
        in.kind = KivPPopupSubmenu;
        CRect rectParent;
        pParent->GetWindowRect(&rectParent);
        in.parentLeft = rectParent.left;
        // The overlap applies only while the parent's bar reports this very button as the one
        // whose menu is dropped down.
        in.overlap = CKivPVisualManager::GetInstance()->IsMenuOverlap() && m_pParentBtn != nullptr &&
                     pParent->GetMenuBar()->GetDroppedDownMenu() == m_pParentBtn;
    } else if (CKivPToolBar* pBar = GetParentToolBar()) {
        in.kind = pBar->IsHorizontal() ? KivPPopupFromBar : KivPPopupFromVertBar;
        // The button's rectangle is turned into screen coordinates because the work area and the
        // location are in them as well.
        CRect rectButton = m_pParentBtn->Rect();
        pBar->ClientToScreen(&rectButton);
        in.anchor = {rectButton.left, rectButton.top, rectButton.right, rectButton.bottom};
    }
    // KivPPlacePopup does the sums; its answers are kept in members because scrolling, animation
    // and shadow read them later. The location may differ from the one asked for, which is why
    // m_ptLocationInitial exists beside it.
    const KivPPopupPlacement p = KivPPlacePopup(in);
    m_ptLocation = CPoint(p.location.x, p.location.y);
    m_iDropDirection = p.direction;
    m_bScrollable = p.scrollable;
    m_bGrowFromLeft = p.growFromLeft;
    m_bGrowFromTop = p.growFromTop;
    m_FinalSize = CSize(p.size.cx, p.size.cy);
    // An arrow button is one menu image high plus the border above and below: 16 and a border of 3
    // give 22.
    m_iScrollBtnHeight = GetMenuImageSize().cy + 2 * nBorder;
    // m_FinalSize never includes the shadow; the window itself is larger by it at the right and at
    // the bottom.
    SetWindowPos(nullptr, m_ptLocation.x, m_ptLocation.y, m_FinalSize.cx + m_iShadowSize,
                 m_FinalSize.cy + m_iShadowSize, SWP_NOZORDER | SWP_NOACTIVATE);
    UpdateScrollButtons(TRUE);
    m_bInPlacement = FALSE;
}

// ---- Shadow ----------------------------------------------------------------------------------

namespace {

// The window system may keep what was painted off the screen until the
// thread next waits (under Wine, windows paint into memory that reaches
// the display then): a wait of no time hands it over, so that the screen
// read after it sees what was just painted.
void FlushPaintingToScreen() {
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT);
}

}  // namespace

// Decides whether the shadow can be drawn and, if so, copies the screen under the menu. The shadow
// is given up unless menu and shadow lie wholly inside the frame: with a frame ending at 1000, a
// menu at 850 that is 148 wide with a shadow of 4 reaches 1002 and loses it.
void CKivPPopupMenu::CheckShadow() {
    m_bmpUnder.DeleteObject();
    if (m_iShadowSize <= 0) return;
    CRect rectWithShadow(m_ptLocation, CSize(m_FinalSize.cx + m_iShadowSize, m_FinalSize.cy + m_iShadowSize));
    // The frame the chain belongs to (a submenu's owner is its parent menu).
    CWnd* pTopFrame = GetTopLevelFrameOfOwner();
    HWND hTop = pTopFrame != nullptr ? pTopFrame->GetSafeHwnd() : ::GetWindow(m_hWnd, GW_OWNER);
    CRect rectTop;
    if (hTop != nullptr) ::GetWindowRect(hTop, &rectTop);
    CRect rectBoth;
    if (hTop == nullptr || !rectBoth.IntersectRect(rectTop, rectWithShadow) || rectBoth != rectWithShadow) {
        // The window shrinks to the bare menu. The placement flag silences OnSize for that step,
        // so the bar and arrows are laid out afterwards by the explicit call.
        m_iShadowSize = 0;
        m_bInPlacement = TRUE;
        SetWindowPos(nullptr, 0, 0, m_FinalSize.cx, m_FinalSize.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        m_bInPlacement = FALSE;
        UpdateScrollButtons(TRUE);
        return;
    }
    // What the shadow falls on must be on the screen before it is copied.
    ::UpdateWindow(hTop);
    FlushPaintingToScreen();
    HDC hScreen = ::GetDC(nullptr);
    HDC hMem = ::CreateCompatibleDC(hScreen);
    // The picture covers the menu and its shadow, with its origin at m_ptLocation; the other
    // shadow methods subtract that point to find their place in it.
    HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, rectWithShadow.Width(), rectWithShadow.Height());
    if (hMem != nullptr && hBitmap != nullptr) {
        // The bitmap is taken out of the memory context before m_bmpUnder takes ownership of it,
        // and CheckShadow's first line frees it when the next picture is made.
        HGDIOBJ hOld = ::SelectObject(hMem, hBitmap);
        ::BitBlt(hMem, 0, 0, rectWithShadow.Width(), rectWithShadow.Height(), hScreen, rectWithShadow.left,
                 rectWithShadow.top, SRCCOPY);
        ::SelectObject(hMem, hOld);
        m_bmpUnder.Attach(hBitmap);
    } else if (hBitmap != nullptr) {
        ::DeleteObject(hBitmap);
    }
    if (hMem != nullptr) ::DeleteDC(hMem);
    ::ReleaseDC(nullptr, hScreen);
}

// Refreshes the picture under the shadow after something below it was repainted, then repaints the
// shadow from it. Just the parts of the shadow that meet the given screen rectangle are treated.
void CKivPPopupMenu::RepaintShadow(const CRect& rectScreen) {
    if (m_iShadowSize <= 0 || m_bmpUnder.GetSafeHandle() == nullptr || GetSafeHwnd() == nullptr) return;
    CRect rectWindow;
    GetWindowRect(&rectWindow);
    const int d = m_iShadowSize;
    // The right strip has the full height and the bottom strip stops short of it, so the corner
    // belongs to one strip only. For a window of 104 by 204 with d = 4 they are 100..104 by 0..204
    // and 0..100 by 200..204.
    const CRect strips[2] = {CRect(rectWindow.right - d, rectWindow.top, rectWindow.right, rectWindow.bottom),
                             CRect(rectWindow.left, rectWindow.bottom - d, rectWindow.right - d, rectWindow.bottom)};
    CRect parts[2];
    // A slot is used up only by a strip that meets the rectangle; an empty result is overwritten
    // by the next strip.
    int nParts = 0;
    for (const CRect& strip : strips)
        if (parts[nParts].IntersectRect(strip, rectScreen)) nParts++;
    if (nParts == 0) return;
    // What lies below shows for a moment through holes in the window, is
    // painted there at once and copied into the picture the shadow darkens.
    HRGN hWindowRgn = ::CreateRectRgn(0, 0, rectWindow.Width(), rectWindow.Height());
    // A window region is measured from the window's own corner, hence the shift away from screen
    // coordinates.
    for (int i = 0; i < nParts; i++) {
        CRect part = parts[i];
        part.OffsetRect(-rectWindow.left, -rectWindow.top);
        HRGN hHole = ::CreateRectRgnIndirect(&part);
        ::CombineRgn(hWindowRgn, hWindowRgn, hHole, RGN_DIFF);
        ::DeleteObject(hHole);
    }
    ::SetWindowRgn(m_hWnd, hWindowRgn, FALSE);  // the window owns the region now
    // The frame and the parent menus can all show beneath this shadow, so each repaints the
    // uncovered parts at once before the screen is read.
    std::vector<HWND> below;
    if (CWnd* pTop = GetTopLevelFrameOfOwner()) below.push_back(pTop->GetSafeHwnd());
    for (CKivPPopupMenu* pParent = GetParentPopupMenu(); pParent != nullptr; pParent = pParent->GetParentPopupMenu())
        below.push_back(pParent->GetSafeHwnd());
    for (HWND hBelow : below)
        for (int i = 0; i < nParts; i++) {
            CRect part = parts[i];
            ::MapWindowPoints(nullptr, hBelow, reinterpret_cast<POINT*>(&part), 2);
            ::RedrawWindow(hBelow, &part, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        }
    ::GdiFlush();
    FlushPaintingToScreen();
    HDC hScreen = ::GetDC(nullptr);
    HDC hMem = ::CreateCompatibleDC(hScreen);
    if (hMem != nullptr) {
        HGDIOBJ hOld = ::SelectObject(hMem, m_bmpUnder.GetSafeHandle());
        // Copies just the refreshed parts, shifted from screen to picture coordinates by
        // m_ptLocation.
        for (int i = 0; i < nParts; i++)
            ::BitBlt(hMem, parts[i].left - m_ptLocation.x, parts[i].top - m_ptLocation.y, parts[i].Width(),
                     parts[i].Height(), hScreen, parts[i].left, parts[i].top, SRCCOPY);
        ::SelectObject(hMem, hOld);
        ::DeleteDC(hMem);
    }
    ::ReleaseDC(nullptr, hScreen);
    ::SetWindowRgn(m_hWnd, nullptr, FALSE);
    // The region is lifted again without a redraw, so the strips have to be invalidated here to
    // get their shadow back.
    for (int i = 0; i < nParts; i++) {
        CRect part = parts[i];
        ScreenToClient(&part);
        InvalidateRect(&part, FALSE);
    }
    UpdateWindow();
}

// Goes from the innermost pop-up outwards and stops at the first one without a window. The static
// flag breaks the circle in which RepaintShadow redraws windows that then ask for this again.
void CKivPPopupMenu::RepaintAllShadows(const CRect& rectScreen) {
    // Repainting below a pop-up paints the windows that asked for it again.
    static BOOL s_bRepainting = FALSE;
    if (s_bRepainting) return;
    s_bRepainting = TRUE;
    for (CKivPPopupMenu* pPopup = m_pActivePopupMenu; pPopup != nullptr && ::IsWindow(pPopup->GetSafeHwnd());
         pPopup = pPopup->GetParentPopupMenu())
        pPopup->RepaintShadow(rectScreen);
    s_bRepainting = FALSE;
}

// For a window that has painted itself while menus are open. One that lies inside a pop-up is
// ignored, since it is above the shadow's background and not part of it.
void CKivPPopupMenu::RepaintShadowsOver(CWnd* pWnd) {
    if (m_pActivePopupMenu == nullptr || pWnd == nullptr || pWnd->GetSafeHwnd() == nullptr) return;
    for (CWnd* p = pWnd->GetParent(); p != nullptr; p = p->GetParent())
        if (p->IsKindOf(RUNTIME_CLASS(CKivPPopupMenu))) return;
    CRect rect;
    pWnd->GetWindowRect(&rect);
    RepaintAllShadows(rect);
}

void CKivPPopupMenu::DrawShadow(CDC* pDC, const CRect& rectMenu) {
    if (m_iShadowSize <= 0 || m_bmpUnder.GetSafeHandle() == nullptr) return;
    // The strips first show what lies beneath, which the theme then darkens.
    CRect rectWindow;
    GetWindowRect(&rectWindow);
    // While the menu grows from its right or bottom edge, the window's corner is not yet at
    // m_ptLocation. With the location at 100 and the window at 150, dx is 50 and the strips are
    // read 50 pixels further into the picture.
    const int dx = rectWindow.left - m_ptLocation.x, dy = rectWindow.top - m_ptLocation.y;
    CDC dcMem;
    dcMem.CreateCompatibleDC(pDC);
    CBitmap* pOld = dcMem.SelectObject(&m_bmpUnder);
    const int d = m_iShadowSize;
    pDC->BitBlt(rectMenu.right, rectMenu.top, d, rectMenu.Height() + d, &dcMem, rectMenu.right + dx,
                rectMenu.top + dy, SRCCOPY);
    pDC->BitBlt(rectMenu.left, rectMenu.bottom, rectMenu.Width() + d, d, &dcMem, rectMenu.left + dx,
                rectMenu.bottom + dy, SRCCOPY);
    dcMem.SelectObject(pOld);
    // A menu dropped from a bar's button leaves that button out of its
    // shadow (a submenu's parent item is no such button).
    CRect rectButton;
    CKivPToolBar* pBar = GetParentToolBar();
    // The button is given to the theme in this window's client coordinates, like the menu
    // rectangle beside it.
    if (pBar != nullptr && !pBar->IsKindOf(RUNTIME_CLASS(CKivPPopupMenuBar)) && pBar->GetSafeHwnd() != nullptr) {
        rectButton = m_pParentBtn->Rect();
        pBar->ClientToScreen(&rectButton);
        ScreenToClient(&rectButton);
    }
    CKivPVisualManager::GetInstance()->OnDrawMenuShadow(pDC, rectMenu, rectButton, d, 100, 65, nullptr, nullptr);
}

// ---- Opening animation -----------------------------------------------------------------------

void CKivPPopupMenu::StartAnimation() {
    // Starts from a fresh record, since ShowAllCommands and earlier settings must not leak into
    // it; the type is then checked against the colour depth once more.
    m_animation = KivPAnimation();
    m_animation.type = CKivPToolBar::m_nMenuAnimation;
    if (m_animation.type == KivPAnimFade && KivGlobalData().bitsPerPixel < 9) m_animation.type = KivPAnimNone;
    m_animation.finalSize = {m_FinalSize.cx, m_FinalSize.cy};
    m_animation.shadow = m_iShadowSize;
    m_animation.columnStep = m_wndMenuBar.GetColumnWidth();
    m_animation.rowStep = m_wndMenuBar.GetMenuRowHeight();
    KivPAnimationStart(m_animation);
    // Without an animation the window already has its final size, and no timer is started.
    if (m_animation.done) return;
    // Opacity can be set only on a layered window; ApplyAnimationFrame takes the style off again
    // after the last step.
    if (m_animation.type == KivPAnimFade) ModifyStyleEx(0, WS_EX_LAYERED);
    // The first frame is applied before Create shows the window, so the full menu does not flash
    // up first.
    ApplyAnimationFrame();
    m_dwLastAnimTick = ::GetTickCount();
    SetTimer(kTimerAnimation, static_cast<UINT>(m_nAnimationSpeed), nullptr);
}

void CKivPPopupMenu::ApplyAnimationFrame() {
    if (m_animation.type == KivPAnimFade) {
        // The step may overshoot 100, which would overflow the byte; 50 per cent gives 50 * 255 /
        // 100 = 127.
        const int nPercent = m_animation.fadePercent > 100 ? 100 : m_animation.fadePercent;
        ::SetLayeredWindowAttributes(m_hWnd, 0, static_cast<BYTE>(nPercent * 255 / 100), LWA_ALPHA);
        if (m_animation.done) ModifyStyleEx(WS_EX_LAYERED, 0);
        return;
    }
    // The window grows from the corner at its anchor: the edges it
    // overflowed stay where the placement put them.
    const CSize sizeFull(m_FinalSize.cx + m_iShadowSize, m_FinalSize.cy + m_iShadowSize);
    // The shown size is cut to the full size, so a last step that is too large cannot make the
    // window bigger than its layout.
    const CSize sizeShown(m_animation.shown.cx < sizeFull.cx ? m_animation.shown.cx : sizeFull.cx,
                          m_animation.shown.cy < sizeFull.cy ? m_animation.shown.cy : sizeFull.cy);
    // When growing leftwards the right edge stays fixed: with the location at 100, a full width of
    // 200 and 50 shown, x is 250 and the edge remains at 300.
    const int x = m_bGrowFromLeft ? m_ptLocation.x : m_ptLocation.x + sizeFull.cx - sizeShown.cx;
    const int y = m_bGrowFromTop ? m_ptLocation.y : m_ptLocation.y + sizeFull.cy - sizeShown.cy;
    // The flag keeps OnSize from fitting the bar to the small window, so the growing window
    // uncovers a bar that is already laid out in full.
    m_bInPlacement = TRUE;
    SetWindowPos(nullptr, x, y, sizeShown.cx, sizeShown.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    m_bInPlacement = FALSE;
}

// Divides the client area: shadow, border, logo and tear-off strip come off first, then the scroll
// arrows, and the bar gets what is left. The shares must match what RecalcLayout added, and
// GetLogoRect repeats the first three steps. bForce repaints the window even if the arrows have
// not changed.
void CKivPPopupMenu::UpdateScrollButtons(BOOL bForce) {
    if (m_wndMenuBar.GetSafeHwnd() == nullptr) return;
    CRect rect;
    GetClientRect(&rect);
    rect.right -= m_iShadowSize;
    rect.bottom -= m_iShadowSize;
    const int nBorder = MenuBorder();
    rect.DeflateRect(nBorder, nBorder);
    switch (m_nLogoLocation) {
    case 0: rect.left += m_nLogoWidth; break;
    case 1: rect.right -= m_nLogoWidth; break;
    case 2: rect.top += m_nLogoWidth; break;
    default: rect.bottom -= m_nLogoWidth; break;
    }
    // An empty rectangle contains no point, so without a strip the mouse handlers find nothing
    // there. The same holds for the two arrow rectangles.
    m_rectTearOff.SetRectEmpty();
    if (HasTearOffStrip()) {
        m_rectTearOff = CRect(rect.left, rect.top, rect.right, rect.top + kTearOffHeight);
        rect.top = m_rectTearOff.bottom;
        UpdateTearOffTip();
    }
    const CRect rectOldUp = m_rectScrollUp, rectOldDn = m_rectScrollDn;
    m_rectScrollUp.SetRectEmpty();
    m_rectScrollDn.SetRectEmpty();
    if (m_bScrollable) {
        const int nRow = m_wndMenuBar.GetMenuRowHeight();
        // The up arrow exists only when rows are hidden above; at the first row its space goes to
        // the items.
        if (m_wndMenuBar.GetFirstVisibleRow() > 0) {
            m_rectScrollUp = CRect(rect.left, rect.top, rect.right, rect.top + m_iScrollBtnHeight);
            rect.top = m_rectScrollUp.bottom + nBorder;
        }
        const int nFull = m_wndMenuBar.CalcMenuSize().cy;
        // The height from the first visible row to the end: 600 in full with rows of 20 and 5 rows
        // scrolled off leaves 500. If that exceeds the room left, say 300, the down arrow is
        // needed.
        const int nBelow = nFull - nRow * m_wndMenuBar.GetFirstVisibleRow();
        if (nBelow > rect.Height()) {
            m_rectScrollDn = CRect(rect.left, rect.bottom - m_iScrollBtnHeight, rect.right, rect.bottom);
            rect.bottom = m_rectScrollDn.top - nBorder;
        }
    }
    m_wndMenuBar.SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                              SWP_NOZORDER | SWP_NOACTIVATE);
    m_wndMenuBar.AdjustLocations();
    m_wndMenuBar.Invalidate();
    // While scrolling, the frame around the bar is repainted only if an arrow appeared, went or
    // moved.
    if (bForce || rectOldUp != m_rectScrollUp || rectOldDn != m_rectScrollDn) {
        Invalidate();
        UpdateWindow();
    }
}

// Brings the item lit by a key into view. KivPScrollRowToShow returns the row to begin with, and
// nothing is laid out again if that is the current one.
void CKivPPopupMenu::ScrollToSelection() {
    if (!m_bScrollable) return;
    CKivPToolbarButton* pButton = m_wndMenuBar.GetButton(m_wndMenuBar.GetHighlightedIndex());
    if (pButton == nullptr) return;
    CRect rectBar;
    m_wndMenuBar.GetClientRect(&rectBar);
    const CRect rectItem = pButton->Rect();
    const int iRow = KivPScrollRowToShow(m_wndMenuBar.GetFirstVisibleRow(), rectItem.top, rectItem.bottom, rectBar.top,
                                         rectBar.bottom, m_wndMenuBar.GetMenuRowHeight(), m_wndMenuBar.GetCount(),
                                         m_FinalSize.cy);
    if (iRow != m_wndMenuBar.GetFirstVisibleRow()) {
        m_wndMenuBar.SetFirstVisibleRow(iRow);
        UpdateScrollButtons(FALSE);
    }
}

// ---- Keys ------------------------------------------------------------------------------------

void CKivPPopupMenu::OnKeyDown(UINT nChar, UINT, UINT) {
    // Fetched once up front: it may be an ordinary tool bar, a parent pop-up's bar or null, and
    // left and right behave differently in each case.
    CKivPToolBar* pParentBar = GetParentToolBar();
    switch (nChar) {
    // Escape closes this one level; in the outermost menu the focus goes to the bar it hangs from.
    case VK_ESCAPE: CloseMenu(TRUE); return;
    case VK_LEFT: {
        if (m_pParentBtn == nullptr) return;  // a context menu ignores it
        if (auto* pPopupBar = DYNAMIC_DOWNCAST(CKivPPopupMenuBar, pParentBar)) {
            (void)pPopupBar;
            CloseMenu(FALSE);  // back to the parent menu
            return;
        }
        // In a menu dropped from a tool bar, left moves to the bar's previous menu. That may close
        // this pop-up, so the method returns at once.
        if (pParentBar != nullptr) {
            pParentBar->PrevMenu();
            return;
        }
        CloseMenu(FALSE);
        return;
    }
    case VK_RIGHT: {
        CKivPToolbarMenuButton* pSel = GetSelItem();
        // An item with id -1 or with commands of its own has a submenu. Right opens it if needed
        // and sends it Home, so that its first item is lit. A disabled item falls through and the
        // key moves along the bar instead.
        if (pSel != nullptr && (pSel->m_nID == (UINT)-1 || !pSel->GetCommands().IsEmpty()) &&
            !(pSel->m_nStyle & TBBS_DISABLED_BIT)) {
            if (!pSel->IsDroppedDown()) pSel->OpenPopupMenu(&m_wndMenuBar);
            if (CKivPPopupMenu* pSub = pSel->GetPopupMenu()) pSub->SendMessage(WM_KEYDOWN, VK_HOME);
            return;
        }
        if (pParentBar != nullptr && !pParentBar->IsKindOf(RUNTIME_CLASS(CKivPPopupMenuBar))) {
            pParentBar->NextMenu();
            return;
        }
        if (CKivPPopupMenu* pParent = GetParentPopupMenu()) {
            // The outermost menu's bar moves on to its next menu.
            CKivPPopupMenu* pRoot = RootOf(pParent);
            if (CKivPToolBar* pOrigin = pRoot->GetParentToolBar()) pOrigin->NextMenu();
        }
        return;
    }
    case VK_DOWN:
        // Ctrl+Down expands a shortened menu; once all commands are shown it is an ordinary Down.
        if ((::GetKeyState(VK_CONTROL) & 0x8000) && !m_wndMenuBar.m_bAreAllCommandsShown) {
            ShowAllCommands();
            return;
        }
        [[fallthrough]];
    case VK_HOME:
    case VK_END:
    case VK_UP:
        // While customising, the arrow keys do not move the selection in the menu.
        if (!CKivPToolBar::IsCustomizeMode()) {
            m_wndMenuBar.OnKey(nChar);
            ScrollToSelection();
        }
        return;
    case VK_RETURN:
        if (!CKivPToolBar::IsCustomizeMode()) m_wndMenuBar.OnKey(nChar);  // may close this pop-up
        return;
    default: break;
    }
    m_wndMenuBar.OnKey(nChar);  // may close this pop-up: nothing after it
}

// ---- Closing ---------------------------------------------------------------------------------

void CKivPPopupMenu::SaveCustomizedItems() {
    if (!CKivPToolBar::IsCustomizeMode()) return;
    for (CKivPPopupMenu* pPopup = this; pPopup != nullptr; pPopup = pPopup->GetParentPopupMenu()) {
        CKivPToolbarMenuButton* pButton = pPopup->GetParentButton();
        if (pButton == nullptr || pButton->m_bMenuPaletteMode || pPopup->GetSafeHwnd() == nullptr) break;
        // The handle is a temporary carrier between bar and button and is destroyed in each round.
        HMENU hMenu = pPopup->GetMenuBar()->BuildMenuHandle();
        if (hMenu == nullptr) break;
        pButton->CreateFromMenu(hMenu);
        ::DestroyMenu(hMenu);
    }
}

// Closes this level alone and makes the parent active again. bSetFocusToBar matters only for the
// outermost menu. The flag set first turns a nested call into a no-op.
void CKivPPopupMenu::CloseMenu(BOOL bSetFocusToBar) {
    if (m_bClosing || GetSafeHwnd() == nullptr) return;
    m_bClosing = TRUE;
    SaveCustomizedItems();
    CKivPPopupMenu* pParent = GetParentPopupMenu();
    if (pParent != nullptr) {
        // Without this, OnDestroy could post a close to the parent as well, and Escape would take
        // more than one level.
        m_bCloseParentOnDestroy = FALSE;
        ActivateInOwner(nullptr, pParent);
    } else {
        if (m_pActivePopupMenu == this) m_pActivePopupMenu = nullptr;
        TellDialogOwner(m_pMessageWnd, nullptr);
        CKivPToolBar* pBar = GetParentToolBar();
        if (bSetFocusToBar && pBar != nullptr && ::IsWindow(pBar->GetSafeHwnd())) pBar->SetFocus();
    }
    // Sent, not posted: when it returns the object has been deleted, so this must stay the last
    // statement.
    SendMessage(WM_CLOSE);
}

LRESULT CKivPPopupMenu::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Answered here so that CFrameWnd's own close handling, which deals with documents and the
    // main window, does not run for a menu. DestroyWindow deletes the object, hence the plain
    // return.
    if (message == WM_CLOSE) {
        DestroyWindow();
        return 0;
    }
    if (message == kMsgShowAll) {
        ShowAllCommands();
        return 0;
    }
    return CMiniFrameWnd::WindowProc(message, wParam, lParam);
}

void CKivPPopupMenu::OnActivateApp(BOOL bActive, DWORD) {
    // The menu closes when another application comes forward, unless it is being customised or
    // told to stay. The close is posted so that the activation change finishes first.
    if (!bActive && !CKivPToolBar::IsCustomizeMode() && !GetKeepOpen()) PostMessage(WM_CLOSE);
}

// A click in the menu leaves activation and focus with the frame, which is why keys have to come
// through the hook.
int CKivPPopupMenu::OnMouseActivate(CWnd*, UINT, UINT) { return MA_NOACTIVATE; }

// Unlinks the pop-up from its button, the chain, the dialog and the frame while its window still
// exists. It runs for each way of closing, also where CloseMenu was not involved, so it repeats
// some of that method's steps.
void CKivPPopupMenu::OnDestroy() {
    KillTimer(kTimerScroll);
    RestorePersonalizedMenus();
    if (m_wndTearOffTip.GetSafeHwnd() != nullptr) m_wndTearOffTip.DestroyWindow();
    // Must be read before m_pParentBtn is cleared, since GetParentPopupMenu depends on it; the
    // lines below use this saved pointer.
    CKivPPopupMenu* pParent = GetParentPopupMenu();
    // Also needs the parent button and a live window, so it comes before both are given up.
    if (m_pParentBtn != nullptr) SaveCustomizedItems();
    CKivPToolbarMenuButton* pButton = m_pParentBtn;
    // Cleared before the button is told, so that nothing called from OnPopupGone can reach the
    // button through this menu.
    m_pParentBtn = nullptr;
    if (pButton != nullptr) pButton->OnPopupGone(this);
    if (m_pActivePopupMenu == this) m_pActivePopupMenu = pParent;
    // Only if this menu is the one recorded does the dialog get a new one: the parent if its
    // window lives, otherwise none.
    if (CKivPDlgImpl::GetActiveMenu() == this)
        TellDialogOwner(m_pMessageWnd, pParent != nullptr && ::IsWindow(pParent->GetSafeHwnd()) ? pParent : nullptr);
    // The library frame hears of it (a bar that took the keyboard for the
    // menu gives it back).
    KivPFrameOnClosePopupMenu(GetTopLevelFrameOfOwner(), this);
    // The last menu of a chain gone, the status bar shows the idle prompt
    // again (closed with no command it kept the prompt of the item last lit).
    if (pParent == nullptr) {
        CWnd* pFrame = GetTopLevelFrameOfOwner();
        if (pFrame != nullptr && ::IsWindow(pFrame->GetSafeHwnd()))
            pFrame->SendMessage(WM_SETMESSAGESTRING, KIVP_IDS_IDLEMESSAGE);
    }
    // A context menu's expansion ends with it; a bar's ends with its menu mode.
    if (pButton == nullptr) m_bForceShowAllCommands = FALSE;
    // When the flag is still set the parent closes too, and its own OnDestroy carries this
    // outwards level by level. Posting lets this window finish first.
    if (pParent != nullptr && m_bCloseParentOnDestroy && !CKivPToolBar::IsCustomizeMode() &&
        ::IsWindow(pParent->GetSafeHwnd()))
        pParent->PostMessage(WM_CLOSE);
    CMiniFrameWnd::OnDestroy();
}

// The last call for the window. The menu handle is destroyed only if it was marked for that,
// belongs to this pop-up and is not held by the context menu manager. Since the object deletes
// itself here, pop-ups must be created with new.
void CKivPPopupMenu::PostNcDestroy() {
    if (m_pActivePopupMenu == this) m_pActivePopupMenu = nullptr;
    // The context-menu manager keeps the menus it registered: only a menu
    // handed over for this pop-up alone goes with it.
    if (m_bAutoDestroyMenu && m_bOwnedMenu && m_hMenu != nullptr) {
        CKivPContextMenuManager* pManager = CKivPContextMenuManager::Instance();
        if (pManager == nullptr || !pManager->HoldsMenu(m_hMenu)) ::DestroyMenu(m_hMenu);
    }
    m_hMenu = nullptr;
    delete this;
}

// Posted, so the command runs after the current handler has returned and the menu has had a chance
// to close. FALSE tells the caller that no living message window is set.
BOOL CKivPPopupMenu::SendCommand(UINT uiCmd) {
    if (m_pMessageWnd == nullptr || !::IsWindow(m_pMessageWnd->GetSafeHwnd())) return FALSE;
    m_pMessageWnd->PostMessage(WM_COMMAND, uiCmd, 0);
    return TRUE;
}

void CKivPPopupMenu::ResetItems() {
    for (int i = 0; i < m_wndMenuBar.GetCount(); i++) m_wndMenuBar.GetButton(i)->OnCancelMode();
}

// The frame's own routing comes first; what it leaves unhandled is offered to the message window,
// if that still exists.
BOOL CKivPPopupMenu::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (CMiniFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return m_pMessageWnd != nullptr && ::IsWindow(m_pMessageWnd->GetSafeHwnd()) &&
           m_pMessageWnd->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// Returns 4 outside the window, 1 for the shadow at the right, 2 for the one at the bottom, 3 for
// the logo, 5 for the tear-off strip and 0 for the rest. The right side is tested before the
// bottom, so the corner gives 1.
int CKivPPopupMenu::HitTest(CPoint point) const {
    CRect rect;
    GetClientRect(&rect);
    if (!rect.PtInRect(point)) return 4;
    if (m_iShadowSize > 0 && point.x > rect.right - m_iShadowSize) return 1;
    if (m_iShadowSize > 0 && point.y > rect.bottom - m_iShadowSize) return 2;
    if (GetLogoRect().PtInRect(point)) return 3;
    if (m_rectTearOff.PtInRect(point)) return 5;
    return 0;
}

void CKivPPopupMenu::SetLogo(int nWidth, int nLocation) {
    // A negative width means no logo, and a location outside 0 to 3 becomes 0, so the switches on
    // it meet only left, right, top and bottom.
    m_nLogoWidth = nWidth > 0 ? nWidth : 0;
    m_nLogoLocation = nLocation >= 0 && nLocation <= 3 ? nLocation : 0;
}

// Cuts the same margins off in the same order as UpdateScrollButtons; if one changes, the other
// has to follow or the logo and the items overlap.
CRect CKivPPopupMenu::GetLogoRect() const {
    if (m_nLogoWidth <= 0 || GetSafeHwnd() == nullptr) return CRect(0, 0, 0, 0);
    CRect rect;
    GetClientRect(&rect);
    rect.right -= m_iShadowSize;
    rect.bottom -= m_iShadowSize;
    rect.DeflateRect(MenuBorder(), MenuBorder());
    switch (m_nLogoLocation) {
    case 0: rect.right = rect.left + m_nLogoWidth; break;
    case 1: rect.left = rect.right - m_nLogoWidth; break;
    case 2: rect.bottom = rect.top + m_nLogoWidth; break;
    default: rect.top = rect.bottom - m_nLogoWidth; break;
    }
    return rect;
}

// ---- Painting and scrolling ------------------------------------------------------------------

void CKivPPopupMenu::OnSize(UINT nType, int cx, int cy) {
    // CWnd's version is called on purpose: CFrameWnd's would call RecalcLayout and so place the
    // window again from within its own resizing.
    CWnd::OnSize(nType, cx, cy);
    if (!m_bInPlacement) UpdateScrollButtons(TRUE);
}

// Nothing is erased because OnPaint covers the client area itself, which avoids flicker.
BOOL CKivPPopupMenu::OnEraseBkgnd(CDC*) { return TRUE; }

void CKivPPopupMenu::DrawScrollButton(CDC* pDC, const CRect& rect, BOOL bUp) {
    if (rect.IsRectEmpty()) return;
    pDC->FillSolidRect(&rect, KivGlobalData().buttonFaceColor);
    CKivPMenuImages::DrawCentred(pDC, bUp ? CKivPMenuImages::IdArowUp : CKivPMenuImages::IdArowDown, rect);
    // The raised edge marks the arrow that is scrolling at the moment.
    if ((bUp && m_iScrollDirection < 0) || (!bUp && m_iScrollDirection > 0))
        pDC->Draw3dRect(&rect, KivGlobalData().buttonHighlightColor, KivGlobalData().buttonShadowColor);
}

void CKivPPopupMenu::OnPaint() {
    CPaintDC dc(this);
    CRect rect;
    GetClientRect(&rect);
    rect.right -= m_iShadowSize;
    rect.bottom -= m_iShadowSize;
    // The shadow comes first and the menu face is painted over its own area afterwards; border,
    // logo, arrows and strip then go on top. The items are drawn by the bar, a child window.
    DrawShadow(&dc, rect);
    dc.FillSolidRect(&rect, KivGlobalData().buttonFaceColor);
    CKivPVisualManager::GetInstance()->OnDrawMenuBorder(&dc, this, rect);
    if (m_nLogoWidth > 0) KivPFrameDrawMenuLogo(GetTopLevelFrameOfOwner(), &dc, this, GetLogoRect());
    DrawScrollButton(&dc, m_rectScrollUp, TRUE);
    DrawScrollButton(&dc, m_rectScrollDn, FALSE);
    if (!m_rectTearOff.IsRectEmpty())
        CKivPVisualManager::GetInstance()->OnDrawMenuTearOffStrip(&dc, m_rectTearOff,
                                                                  m_bTearOffPressed || m_bTearOffLit);
}

// ---- Tear-off --------------------------------------------------------------------------------

void CKivPPopupMenu::UpdateTearOffTip() {
    // The tip is created the first time a strip is laid out; later layouts only move its
    // rectangle. If creation fails, the next layout tries again.
    if (m_wndTearOffTip.GetSafeHwnd() == nullptr) {
        if (!m_wndTearOffTip.Create(this, TTS_ALWAYSTIP)) return;
        m_wndTearOffTip.Activate(TRUE);
        if (KivGlobalData().maxToolTipWidth != -1) m_wndTearOffTip.SetMaxTipWidth(KivGlobalData().maxToolTipWidth);
        m_wndTearOffTip.AddTool(this, KivPCustomizeString(KIVP_IDS_TEAR_OFF_TIP), &m_rectTearOff, kTearOffTool);
        return;
    }
    m_wndTearOffTip.SetToolRect(this, kTearOffTool, &m_rectTearOff);
}

BOOL CKivPPopupMenu::PreTranslateMessage(MSG* pMsg) {
    // A tooltip control learns of the mouse through relayed messages; without this the tip would
    // not appear.
    if (m_wndTearOffTip.GetSafeHwnd() != nullptr && pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MOUSELAST)
        m_wndTearOffTip.RelayEvent(pMsg);
    return CMiniFrameWnd::PreTranslateMessage(pMsg);
}

BOOL CKivPPopupMenu::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const auto* pHeader = reinterpret_cast<const NMHDR*>(lParam);
    if (pHeader != nullptr && m_wndTearOffTip.GetSafeHwnd() != nullptr &&
        pHeader->hwndFrom == m_wndTearOffTip.GetSafeHwnd() && (pHeader->code == TTN_SHOW || pHeader->code == TTN_POP)) {
        // The strip is lit for as long as its tip is shown.
        m_bTearOffLit = pHeader->code == TTN_SHOW;
        InvalidateRect(&m_rectTearOff);
        UpdateWindow();
        *pResult = 0;
        return TRUE;
    }
    return CMiniFrameWnd::OnNotify(wParam, lParam, pResult);
}

// Both RecalcLayout and UpdateScrollButtons ask this, so the strip's height is added and taken off
// under the same condition.
BOOL CKivPPopupMenu::HasTearOffStrip() const {
    return m_pParentBtn != nullptr && m_pParentBtn->IsTearOffMenu() && !CKivPToolBar::IsCustomizeMode();
}

void CKivPPopupMenu::OnLButtonDown(UINT nFlags, CPoint point) {
    if (!m_rectTearOff.PtInRect(point) || CKivPToolBar::IsCustomizeMode()) {
        CMiniFrameWnd::OnLButtonDown(nFlags, point);
        return;
    }
    // Pressing alone tears nothing off: OnMouseMove does that once the pointer leaves the strip
    // with the button down. The capture makes sure that this move is seen even outside the window.
    m_bTearOffPressed = m_bTearOffTracking = TRUE;
    SetCapture();
    InvalidateRect(&m_rectTearOff);
}

void CKivPPopupMenu::OnLButtonUp(UINT nFlags, CPoint point) {
    if (!m_bTearOffTracking) {
        CMiniFrameWnd::OnLButtonUp(nFlags, point);
        return;
    }
    // Released within the strip, the press ends without effect.
    m_bTearOffPressed = m_bTearOffTracking = FALSE;
    if (GetCapture() == this) ::ReleaseCapture();
    InvalidateRect(&m_rectTearOff);
}

// Makes a tool bar from the menu handle, not from the items on show, so it does not depend on
// which items were left out. Null if there is no frame or menu, or if the bar cannot be created.
CKivPToolBar* CKivPPopupMenu::CreateTearOffBar(CFrameWnd* pFrame, UINT uiID, LPCTSTR lpszName) {
    if (pFrame == nullptr || m_hMenu == nullptr) return nullptr;
    auto* pBar = new CTearOffToolBar;
    if (!pBar->CreateEx(pFrame, TBSTYLE_FLAT, 0x50402808, CRect(1, 1, 1, 1), uiID)) {
        delete pBar;
        return nullptr;
    }
    pBar->SetWindowText(lpszName);
    const int nCount = ::GetMenuItemCount(m_hMenu);
    for (int i = 0; i < nCount; i++) {
        // GetMenuItemID gives 0 for a separator and -1 for an item that opens a submenu; the
        // branches below rest on that.
        const UINT uiCmd = ::GetMenuItemID(m_hMenu, i);
        char szText[256] = {};
        ::GetMenuStringA(m_hMenu, static_cast<UINT>(i), szText, sizeof szText - 1, MF_BYPOSITION);
        std::string label, shortcut;
        KivPSplitMenuText(szText, label, shortcut);
        if (uiCmd == 0) {
            // A separator at the very end of the menu is dropped.
            if (i + 1 < nCount) pBar->InsertSeparator();
        } else if (uiCmd == (UINT)-1) {
            auto* pButton = new CKivPToolbarMenuButton((UINT)-1, ::GetSubMenu(m_hMenu, i), -1, label.c_str());
            // Each submenu button gets an id of its own, so that it can be torn off in turn.
            pButton->SetTearOff(CKivPMenuIdTable::TakeItemId(pButton->m_strText));
            pButton->m_bText = TRUE;
            pButton->m_bImage = FALSE;
            if (pBar->InsertButtonPtr(pButton) < 0) delete pButton;
        } else if (!IsSystemCommand(uiCmd)) {
            CKivPToolbarButton button(uiCmd, -1, label.c_str());
            button.m_bText = TRUE;
            button.m_bImage = FALSE;
            pBar->InsertButton(button);
        }
    }
    pBar->SetBarStyle(pBar->GetBarStyle() | 0x34);
    pBar->EnableDocking(CBRS_ALIGN_ANY);
    return pBar;
}

// The lambda supplies the bar, while TearOffWith does the floating and tracking, so another kind
// of bar can be torn off through the same steps.
BOOL CKivPPopupMenu::TearOff(CPoint ptScreen) {
    return TearOffWith(ptScreen, [this](CFrameWnd* pFrame, UINT uiID, LPCTSTR lpszName) {
        return CreateTearOffBar(pFrame, uiID, lpszName);
    });
}

// Finds or makes the bar, floats it at the given screen point and lets it follow the mouse. TRUE
// means it was placed and the chain has been asked to close. FALSE means nothing was torn off; a
// bar made here has then been removed again.
BOOL CKivPPopupMenu::TearOffWith(CPoint ptScreen,
                                 const std::function<CKivPToolBar*(CFrameWnd*, UINT, LPCTSTR)>& make) {
    if (m_pParentBtn == nullptr || !m_pParentBtn->IsTearOffMenu()) return FALSE;
    auto* pFrame = DYNAMIC_DOWNCAST(CFrameWnd, GetTopLevelFrameOfOwner());
    if (pFrame == nullptr) return FALSE;
    const UINT uiID = m_pParentBtn->GetTearOffBarID();
    // A menu torn off before has its bar still: it is shown again.
    CKivPToolBar* pBar = nullptr;
    for (POSITION pos = CKivPToolBar::GetAllToolbars().GetHeadPosition(); pos != nullptr;) {
        auto* p = static_cast<CKivPToolBar*>(CKivPToolBar::GetAllToolbars().GetNext(pos));
        // Id and frame must both match, so that a second main window does not take over the first
        // one's bar.
        if (p->GetSafeHwnd() != nullptr && static_cast<UINT>(p->GetDlgCtrlID()) == uiID &&
            p->GetTopLevelFrame() == pFrame)
            pBar = p;
    }
    const bool bMade = pBar == nullptr;
    if (bMade) {
        CString strName = m_pParentBtn->m_strText;
        // The ampersand marks the access key in a menu text and would show up in the bar's title.
        strName.Remove('&');
        pBar = make(pFrame, uiID, strName);
        if (pBar == nullptr) return FALSE;
        // The frame lists it, to save it and to make it again at the next start.
        if (CKivPFrameCore* pCore = KivPGetFrameCore(pFrame)) pCore->AddTearOffBar(pBar);
    }
    // The bar floats with its top-left at the cursor (a docked one leaves
    // its place first; one already floating has its frame moved there).
    // Not as a mouse float: that would start the frame's own move, which
    // takes the mouse the placement below needs.
    const HWND hBar = pBar->GetSafeHwnd();
    const CSize size = pBar->CalcFixedLayout(FALSE, TRUE);
    auto* pMiniFrame = DYNAMIC_DOWNCAST(CKivPMiniFrameWnd, pBar->GetParentMiniFrame(TRUE));
    if (pMiniFrame == nullptr) {
        // The client size is enlarged by 8 and 24 for the floating frame: a bar of 200 by 26 asks
        // for 208 by 50.
        pBar->FloatControlBar(CRect(ptScreen, CSize(size.cx + 8, size.cy + 24)), KIVP_DM_RECT);
        pMiniFrame = DYNAMIC_DOWNCAST(CKivPMiniFrameWnd, pBar->GetParentMiniFrame(TRUE));
    } else {
        pMiniFrame->SetWindowPos(nullptr, ptScreen.x, ptScreen.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (pMiniFrame == nullptr) {
        // No frame to place: a bar just made would be left in the main
        // frame's corner; one the user had docked stays where it is.
        if (bMade && ::IsWindow(hBar)) ::DestroyWindow(hBar);
        return FALSE;
    }
    pBar->ShowWindow(SW_SHOWNA);
    pMiniFrame->ShowWindow(SW_SHOWNA);
    // The frame follows the mouse until the button is released (the chain
    // closes) or the user gives up (the bar goes, this pop-up shows again).
    // The placement runs its own message loop inside this pop-up's mouse
    // handler: this pop-up may be gone when it returns, so nothing after it
    // touches the object, only window handles taken before.
    const HWND hSelf = m_hWnd;
    // The root's handle is taken now, because the chain can no longer be walked once this object
    // is gone.
    CKivPPopupMenu* pRoot = RootOf(this);
    const HWND hRoot = pRoot != nullptr ? pRoot->GetSafeHwnd() : nullptr;
    if (!pMiniFrame->StartTearOff(this)) {
        // Refused (the mouse held by another window), the bar goes as a
        // cancelled one does, and the pop-up it hid comes back.
        if (::IsWindow(hBar)) {
            // The bar is taken out of its floating frame before it is destroyed, so the frame does
            // not keep a pointer to it.
            if (auto* pHolder = DYNAMIC_DOWNCAST(CKivPMiniFrameWnd, pBar->GetParentMiniFrame(TRUE)))
                pHolder->RemoveControlBar(pBar, FALSE, FALSE);
            ::DestroyWindow(hBar);
        }
        if (::IsWindow(hSelf) && !::IsWindowVisible(hSelf)) ::ShowWindow(hSelf, SW_SHOWNOACTIVATE);
        // A bar made for this tear-off is gone with it: the frame forgets it
        // (the pointer is only its key there; the object may be deleted).
        if (bMade)
            if (CKivPFrameCore* pCore = KivPGetFrameCore(pFrame)) pCore->RemoveTearOffBar(pBar);
        return FALSE;
    }
    // Last: the whole chain closes.
    if (hRoot != nullptr && ::IsWindow(hRoot)) ::PostMessageA(hRoot, WM_CLOSE, 0, 0);
    return TRUE;
}

void CKivPPopupMenu::OnMouseMove(UINT nFlags, CPoint point) {
    if (m_bTearOffTracking && !m_rectTearOff.PtInRect(point)) {
        // Flags and capture are given up before TearOff, because the floating frame's tracking
        // needs the mouse for itself.
        m_bTearOffPressed = m_bTearOffTracking = FALSE;
        if (GetCapture() == this) ::ReleaseCapture();
        ClientToScreen(&point);
        TearOff(point);  // this pop-up may be gone now: nothing after it
        return;
    }
    CMiniFrameWnd::OnMouseMove(nFlags, point);
    // Over an arrow the scroll timer starts. Leaving the arrow is not handled here: the timer
    // notices it and stops itself.
    int iDir = 0;
    if (m_rectScrollUp.PtInRect(point) && m_wndMenuBar.GetFirstVisibleRow() > 0) iDir = -1;
    else if (m_rectScrollDn.PtInRect(point)) iDir = 1;
    // Nothing happens while the pointer stays on the same arrow; setting the timer again at each
    // move would keep putting off its next tick.
    if (iDir != 0 && iDir != m_iScrollDirection) {
        m_iScrollDirection = iDir;
        InvalidateRect(iDir < 0 ? &m_rectScrollUp : &m_rectScrollDn);
        SetTimer(kTimerScroll, 80, nullptr);
    }
}

void CKivPPopupMenu::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kTimerAnimation) {
        const DWORD dwNow = ::GetTickCount();
        // The time really elapsed is passed, so late timer messages do not slow the animation. The
        // unsigned difference also holds when the tick count wraps round to 0.
        KivPAnimationTick(m_animation, dwNow - m_dwLastAnimTick, m_nAnimationSpeed);
        m_dwLastAnimTick = dwNow;
        if (m_animation.done) KillTimer(kTimerAnimation);
        ApplyAnimationFrame();
        return;
    }
    if (nIDEvent != kTimerScroll) {
        CMiniFrameWnd::OnTimer(nIDEvent);
        return;
    }
    // The position is asked for anew at each tick because no mouse message arrives once the
    // pointer has left the window.
    CPoint pt;
    ::GetCursorPos(&pt);
    ScreenToClient(&pt);
    // No row limit is needed here: UpdateScrollButtons empties an arrow's rectangle when nothing
    // is left on that side, and the next tick then ends in the last branch, which stops the timer.
    if (m_iScrollDirection < 0 && m_rectScrollUp.PtInRect(pt)) {
        m_wndMenuBar.SetFirstVisibleRow(m_wndMenuBar.GetFirstVisibleRow() - 1);
        UpdateScrollButtons(FALSE);
    } else if (m_iScrollDirection > 0 && m_rectScrollDn.PtInRect(pt)) {
        m_wndMenuBar.SetFirstVisibleRow(m_wndMenuBar.GetFirstVisibleRow() + 1);
        UpdateScrollButtons(FALSE);
    } else {
        KillTimer(kTimerScroll);
        m_iScrollDirection = 0;
        InvalidateRect(&m_rectScrollUp);
        InvalidateRect(&m_rectScrollDn);
    }
}

BOOL CKivPPopupMenu::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    // Over the tear-off strip the pointer says the menu can be dragged off.
    if (!m_rectTearOff.IsRectEmpty()) {
        CPoint pt;
        ::GetCursorPos(&pt);
        ScreenToClient(&pt);
        if (m_rectTearOff.PtInRect(pt)) {
            ::SetCursor(KivGlobalData().sizeAllCursor != nullptr ? KivGlobalData().sizeAllCursor
                                                                  : ::LoadCursor(nullptr, IDC_SIZEALL));
            // TRUE stops further handling, which would put the arrow cursor back.
            return TRUE;
        }
    }
    return CMiniFrameWnd::OnSetCursor(pWnd, nHitTest, message);
}
