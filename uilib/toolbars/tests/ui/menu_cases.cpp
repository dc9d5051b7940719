// Pop-up menus, the menu button and the menu bar: menus converted to item
// trees and back, pop-ups placed within the work area near its edges,
// submenus beside their item, keys that walk, open, choose and close,
// commands that arrive posted, the show delay, tall menus that scroll, the
// recent files and the menu bar built from a frame's menu with its Alt and
// F10 keys; items wider than a menu cut to a width, and the image of an
// item chosen while customising.
#include "uiharness.h"

#include <functional>
#include "tear_off_menus_on.h"

#include "KivPCommandManager.h"
#include "KivPContextMenuManager.h"
#include "KivPCustomizeRes.h"
#include "KivPFrameDocking.h"
#include "KivPFrameWnd.h"
#include "KivPHelpComboBoxButton.h"
#include "KivPMenuBar.h"
#include "KivPMenuLogic.h"
#include "KivPPopupMenu.h"
#include "KivPPopupMenuBar.h"
#include "KivPToolbarMenuButton.h"
#include "KivPUserTool.h"
#include "KivPUserToolsManager.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

const UINT kNew = 28401, kOpen = 28402, kSave = 28403, kExit = 28404, kCut = 28411, kCopy = 28412, kPaste = 28413,
           kZoomIn = 28421, kZoomOut = 28422, kGrid = 28431, kAbout = 28441;
const unsigned kTearOff = 34567;

// A frame that records the commands reaching it and hands its keys to
// its menu bar first.
class CMenuFrame : public CFrameWnd {
public:
    std::vector<UINT> m_commands;
    CKivPMenuBar* m_pMenuBar = nullptr;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        m_commands.push_back(LOWORD(wParam));
        return CFrameWnd::OnCommand(wParam, lParam);
    }
    BOOL PreTranslateMessage(MSG* pMsg) override {
        if (m_pMenuBar != nullptr && m_pMenuBar->TranslateFrameMessage(pMsg)) return TRUE;
        return CFrameWnd::PreTranslateMessage(pMsg);
    }
    afx_msg void OnAny(UINT) {}
    afx_msg void OnUpdateGrid(CCmdUI* pCmdUI) { pCmdUI->SetCheck(1); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CMenuFrame, CFrameWnd)
ON_COMMAND_RANGE(28401, 28441, OnAny)
ON_UPDATE_COMMAND_UI(28431, OnUpdateGrid)
END_MESSAGE_MAP()

// "&File" {New, Open, -, "Recent File", -, Exit}, "&Edit" {Cut (default),
// Copy, Paste | break}, "&View" {Zoom > {In, Out} (tear-off), -, Grid
// (checked)}, "&Help" {About}.
HMENU BuildMainMenu() {
    HMENU hFile = ::CreatePopupMenu();
    ::AppendMenuA(hFile, MF_STRING, kNew, "&New\tCtrl+N");
    ::AppendMenuA(hFile, MF_STRING, kOpen, "&Open...");
    ::AppendMenuA(hFile, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuA(hFile, MF_STRING, KIVP_ID_FILE_MRU_FILE1, "Recent File");
    ::AppendMenuA(hFile, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuA(hFile, MF_STRING, kExit, "E&xit");
    HMENU hEdit = ::CreatePopupMenu();
    ::AppendMenuA(hEdit, MF_STRING, kCut, "Cu&t");
    ::AppendMenuA(hEdit, MF_STRING, kCopy, "&Copy");
    ::AppendMenuA(hEdit, MF_STRING | MF_MENUBREAK, kPaste, "&Paste");
    ::SetMenuDefaultItem(hEdit, kCut, FALSE);
    HMENU hZoom = ::CreatePopupMenu();
    ::AppendMenuA(hZoom, MF_STRING, kZoomIn, "Zoom &In");
    ::AppendMenuA(hZoom, MF_STRING, kZoomOut, "Zoom &Out");
    HMENU hView = ::CreatePopupMenu();
    ::AppendMenuA(hView, MF_POPUP, reinterpret_cast<UINT_PTR>(hZoom),
                  KivPEncodeTearOffText(kTearOff, "&Zoom").c_str());
    ::AppendMenuA(hView, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuA(hView, MF_STRING | MF_CHECKED, kGrid, "&Grid");
    HMENU hHelp = ::CreatePopupMenu();
    ::AppendMenuA(hHelp, MF_STRING, kAbout, "&About");
    HMENU hMain = ::CreateMenu();
    ::AppendMenuA(hMain, MF_POPUP, reinterpret_cast<UINT_PTR>(hFile), "&File");
    ::AppendMenuA(hMain, MF_POPUP, reinterpret_cast<UINT_PTR>(hEdit), "&Edit");
    ::AppendMenuA(hMain, MF_POPUP, reinterpret_cast<UINT_PTR>(hView), "&View");
    ::AppendMenuA(hMain, MF_POPUP, reinterpret_cast<UINT_PTR>(hHelp), "&Help");
    return hMain;
}

std::string MenuText(HMENU hMenu, int i) {
    char sz[256] = {};
    ::GetMenuStringA(hMenu, static_cast<UINT>(i), sz, sizeof sz - 1, MF_BYPOSITION);
    return sz;
}

CRect WorkArea() {
    CRect rect;
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rect, 0);
    return rect;
}

CRect WindowRect(CWnd* pWnd) {
    CRect rect;
    pWnd->GetWindowRect(&rect);
    return rect;
}

// A frame with a menu bar built from BuildMainMenu.
struct MenuFixture {
    CMenuFrame* pFrame = nullptr;
    std::unique_ptr<CKivPMenuBar> menuBar;

    explicit MenuFixture(bool bWithBar = true) {
        pFrame = new CMenuFrame;
        UI_CHECK(pFrame->Create(nullptr, "menus", WS_OVERLAPPEDWINDOW, CRect(40, 40, 640, 440)), "frame");
        ::SetMenu(pFrame->m_hWnd, BuildMainMenu());
        pFrame->ShowWindow(SW_SHOWNORMAL);
        pFrame->SetForegroundWindow();
        if (bWithBar) {
            UI_CHECK(KivPEnableFrameDocking(pFrame, CBRS_ALIGN_ANY), "dock bars");
            menuBar = std::make_unique<CKivPMenuBar>();
            UI_CHECK(menuBar->Create(pFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP), "menu bar");
            UI_CHECK(menuBar->TakeFrameMenu(pFrame), "frame menu taken");
            menuBar->EnableDocking(CBRS_ALIGN_ANY);
            UI_CHECK(KivPDockControlBar(pFrame, menuBar.get(), CBRS_ALIGN_TOP), "docked");
            pFrame->m_pMenuBar = menuBar.get();
            pFrame->RecalcLayout();
        }
        // The menus close when the application is deactivated: they open
        // once the frame is the active window.
        UiPumpUntil([this] { return ::GetForegroundWindow() == pFrame->m_hWnd; }, 2000);
    }
    ~MenuFixture() {
        CloseAllPopups();
        pFrame->m_pMenuBar = nullptr;
        if (menuBar && menuBar->GetSafeHwnd() != nullptr) menuBar->DestroyWindow();
        menuBar.reset();
        pFrame->DestroyWindow();
        UiPump();
    }
    static void CloseAllPopups() {
        for (int i = 0; i < 10 && CKivPPopupMenu::m_pActivePopupMenu != nullptr; i++) {
            CKivPPopupMenu* p = CKivPPopupMenu::m_pActivePopupMenu;
            while (p->GetParentPopupMenu() != nullptr) p = p->GetParentPopupMenu();
            p->DestroyWindow();
            UiPump();
        }
    }
    HWND Frame() const { return pFrame->m_hWnd; }
    // A context menu of the frame's File menu at a screen point.
    CKivPPopupMenu* ContextMenu(HMENU hMenu, int x, int y) {
        auto* pPopup = new CKivPPopupMenu;
        pPopup->m_bAutoDestroyMenu = FALSE;
        if (!pPopup->Create(pFrame, x, y, hMenu, FALSE, TRUE)) return nullptr;
        UiPump();
        return pPopup;
    }
};

}  // namespace

UI_TEST(MenuButtonConvertsMenusToItemsAndBack) {
    TearOffMenusOn tearOffMenus;
    HMENU hMain = BuildMainMenu();
    CKivPToolbarMenuButton button(0, hMain, -1, "main");
    UI_CHECK(button.GetCommands().GetCount() == 4, "%d titles", static_cast<int>(button.GetCommands().GetCount()));
    auto* pView = static_cast<CKivPToolbarMenuButton*>(button.GetCommands().GetAt(button.GetCommands().FindIndex(2)));
    auto* pZoom = static_cast<CKivPToolbarMenuButton*>(pView->GetCommands().GetHead());
    UI_CHECK(pZoom->GetTearOffBarID() == kTearOff, "tear-off id %u", pZoom->GetTearOffBarID());
    UI_CHECK_EQ_STR(std::string(pZoom->m_strText), "&Zoom");

    HMENU hBack = button.CreateMenu();
    UI_CHECK(hBack != nullptr, "menu built");
    UI_CHECK(::GetMenuItemCount(hBack) == 4, "titles back");
    for (int iTitle = 0; iTitle < 4; iTitle++) {
        HMENU a = ::GetSubMenu(hMain, iTitle), b = ::GetSubMenu(hBack, iTitle);
        UI_CHECK(a != nullptr && b != nullptr, "submenu %d", iTitle);
        UI_CHECK_EQ_STR(MenuText(hBack, iTitle), MenuText(hMain, iTitle));
        UI_CHECK(::GetMenuItemCount(a) == ::GetMenuItemCount(b), "items of %d", iTitle);
        UI_CHECK(::GetMenuDefaultItem(a, FALSE, GMDI_USEDISABLED) == ::GetMenuDefaultItem(b, FALSE, GMDI_USEDISABLED),
                 "default item of %d", iTitle);
        for (int i = 0; i < ::GetMenuItemCount(a); i++) {
            UI_CHECK(::GetMenuItemID(a, i) == ::GetMenuItemID(b, i), "id %d.%d", iTitle, i);
            UI_CHECK((::GetMenuState(a, i, MF_BYPOSITION) & (MF_SEPARATOR | MF_MENUBREAK | MF_POPUP)) ==
                         (::GetMenuState(b, i, MF_BYPOSITION) & (MF_SEPARATOR | MF_MENUBREAK | MF_POPUP)),
                     "state %d.%d", iTitle, i);
            UI_CHECK_EQ_STR(MenuText(b, i), MenuText(a, i));
        }
    }
    // The tear-off id travels in the submenu's text.
    std::string rest;
    UI_CHECK(KivPDecodeTearOffText(MenuText(::GetSubMenu(hBack, 2), 0), &rest) == kTearOff, "encoded id");
    UI_CHECK(::GetMenuDefaultItem(::GetSubMenu(hBack, 1), FALSE, 0) == kCut, "default Cut");
    ::DestroyMenu(hBack);
    ::DestroyMenu(hMain);

    // A plain command has no menu; menu-only gives an empty one.
    CKivPToolbarMenuButton plain(kOpen, nullptr, -1, "Open");
    UI_CHECK(plain.CreateMenu() == nullptr, "plain command");
    plain.m_bMenuOnly = TRUE;
    HMENU hEmpty = plain.CreateMenu();
    UI_CHECK(hEmpty != nullptr && ::GetMenuItemCount(hEmpty) == 0, "menu-only");
    ::DestroyMenu(hEmpty);
}

UI_TEST(MenuContextMenuStaysInTheWorkAreaAndNeverActivates) {
    MenuFixture fx(false);
    HMENU hMain = ::GetMenu(fx.Frame());
    HMENU hFile = ::GetSubMenu(hMain, 0);
    const CRect work = WorkArea();
    HWND hActive = ::GetActiveWindow();

    // Near the bottom: it moves up by its own height.
    const int y = work.bottom - 10;
    CKivPPopupMenu* pPopup = fx.ContextMenu(hFile, 200, y);
    UI_CHECK(pPopup != nullptr, "pop-up");
    CRect rect = WindowRect(pPopup);
    UI_CHECK(rect.bottom == y && rect.top == y - rect.Height(), "rect (%ld,%ld)-(%ld,%ld) for y %d", rect.left,
             rect.top, rect.right, rect.bottom, y);
    UI_CHECK(pPopup->SendMessage(WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(fx.Frame()), HTCLIENT) == MA_NOACTIVATE,
             "no activation");
    UI_CHECK(!(pPopup->GetExStyle() & WS_EX_APPWINDOW), "no task-bar button");
    // A click on the frame of the pop-up (not an item) leaves the activation where it was.
    UiClick(pPopup->m_hWnd, 0, 0);
    UI_CHECK(::IsWindow(pPopup->m_hWnd), "still open");
    UI_CHECK(::GetActiveWindow() == hActive, "activation kept");
    pPopup->DestroyWindow();
    UiPump();

    // Near the right edge: it ends inside the work area.
    pPopup = fx.ContextMenu(hFile, work.right - 5, 100);
    rect = WindowRect(pPopup);
    UI_CHECK(rect.right <= work.right && rect.left >= work.left, "x %ld..%ld within %ld", rect.left, rect.right,
             work.right);
    pPopup->DestroyWindow();
    UiPump();

    // An empty menu is a 50 x 20 box inside the frame.
    HMENU hEmpty = ::CreatePopupMenu();
    pPopup = fx.ContextMenu(hEmpty, 100, 100);
    CRect rectBar;
    pPopup->GetMenuBar()->GetClientRect(&rectBar);
    UI_CHECK(rectBar.Width() == 50 && rectBar.Height() == 20, "empty bar %ldx%ld", rectBar.Width(), rectBar.Height());
    pPopup->DestroyWindow();
    UiPump();
    ::DestroyMenu(hEmpty);
}

UI_TEST(MenuKeysOpenSubmenusBesideTheirItemAndChooseCommands) {
    MenuFixture fx(false);
    HMENU hView = ::GetSubMenu(::GetMenu(fx.Frame()), 2);
    CKivPPopupMenu* pPopup = fx.ContextMenu(hView, 300, 200);
    UI_CHECK(pPopup != nullptr, "View pop-up");
    // Down highlights the first item (the Zoom submenu); Right opens it.
    UiKey(fx.Frame(), VK_DOWN);
    UI_CHECK(pPopup->GetMenuBar()->GetHighlightedIndex() == 0, "Zoom lit");
    UiKey(fx.Frame(), VK_RIGHT);
    CKivPPopupMenu* pSub = CKivPPopupMenu::m_pActivePopupMenu;
    UI_CHECK(pSub != nullptr && pSub != pPopup && pSub->GetParentPopupMenu() == pPopup, "submenu open");
    const CRect rectParent = WindowRect(pPopup), rectSub = WindowRect(pSub);
    CRect rectItem = pPopup->GetMenuItem(0)->Rect();
    pPopup->GetMenuBar()->ClientToScreen(&rectItem);
    // Beside the parent's menu, over its shadow.
    UI_CHECK(rectSub.left == rectParent.right - pPopup->m_iShadowSize + 1, "beside: sub left %ld, parent right %ld",
             rectSub.left, rectParent.right);
    UI_CHECK(std::abs(rectSub.top - (rectItem.top - 2)) <= 2, "level: sub top %ld, item top %ld", rectSub.top,
             rectItem.top);
    UI_CHECK(pSub->GetDropDirection() == KivPDropRight, "direction %d", pSub->GetDropDirection());
    UI_CHECK(pSub->GetMenuBar()->GetHighlightedIndex() == 0, "first item of the submenu lit");

    // Escape closes one level.
    HWND hSub = pSub->m_hWnd;
    UiKey(fx.Frame(), VK_ESCAPE);
    UiPump();
    UI_CHECK(!::IsWindow(hSub), "submenu closed");
    UI_CHECK(::IsWindow(pPopup->m_hWnd) && CKivPPopupMenu::m_pActivePopupMenu == pPopup, "parent still open");

    // Right, Down, Enter: Zoom Out arrives as a posted WM_COMMAND and the chain closes.
    UiKey(fx.Frame(), VK_RIGHT);
    UiKey(fx.Frame(), VK_DOWN);
    fx.pFrame->m_commands.clear();
    UiKey(fx.Frame(), VK_RETURN);
    UiPump();
    UI_CHECK(fx.pFrame->m_commands.size() == 1 && fx.pFrame->m_commands[0] == kZoomOut, "%d commands, first %u",
             static_cast<int>(fx.pFrame->m_commands.size()),
             fx.pFrame->m_commands.empty() ? 0u : fx.pFrame->m_commands[0]);
    UI_CHECK(CKivPPopupMenu::m_pActivePopupMenu == nullptr, "chain closed");

    // Mnemonic: G runs Grid.
    pPopup = fx.ContextMenu(hView, 300, 200);
    fx.pFrame->m_commands.clear();
    UiKey(fx.Frame(), 'G');
    UiPump();
    UI_CHECK(fx.pFrame->m_commands.size() == 1 && fx.pFrame->m_commands[0] == kGrid, "mnemonic G");
    UI_CHECK(CKivPPopupMenu::m_pActivePopupMenu == nullptr, "closed after the mnemonic");
}

UI_TEST(MenuSubmenuAtTheRightEdgeOpensToTheLeft) {
    MenuFixture fx(false);
    HMENU hView = ::GetSubMenu(::GetMenu(fx.Frame()), 2);
    const CRect work = WorkArea();
    CKivPPopupMenu* pPopup = fx.ContextMenu(hView, work.right - 60, 200);
    const CRect rectParent = WindowRect(pPopup);
    UiKey(fx.Frame(), VK_DOWN);
    UiKey(fx.Frame(), VK_RIGHT);
    CKivPPopupMenu* pSub = CKivPPopupMenu::m_pActivePopupMenu;
    UI_CHECK(pSub != nullptr && pSub != pPopup, "submenu");
    const CRect rectSub = WindowRect(pSub);
    UI_CHECK(rectSub.right == rectParent.left && pSub->GetDropDirection() == KivPDropLeft,
             "sub (%ld..%ld), parent left %ld, direction %d", rectSub.left, rectSub.right, rectParent.left,
             pSub->GetDropDirection());
}

// Writes or (text null) removes "MenuShowDelay" of the user's desktop
// settings and reads it into the menus again.
static void SetMenuShowDelayValue(const char* pText) {
    HKEY hKey = nullptr;
    if (::RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey,
                          nullptr) != ERROR_SUCCESS)
        return;
    if (pText != nullptr)
        ::RegSetValueExA(hKey, "MenuShowDelay", 0, REG_SZ, reinterpret_cast<const BYTE*>(pText),
                         static_cast<DWORD>(std::strlen(pText) + 1));
    else
        ::RegDeleteValueA(hKey, "MenuShowDelay");
    ::RegCloseKey(hKey);
    CKivPPopupMenuBar::ReadMenuShowDelay();
}

// The submenu's close timer is driven through its message: the cursor is
// parked away from the menus so that the timer's check sees it gone.
UI_TEST(MenuShowDelayClosesHoveredAwaySubmenusAfterTheDelay) {
    MenuFixture fx(false);
    HMENU hView = ::GetSubMenu(::GetMenu(fx.Frame()), 2);
    char szSaved[64] = {};
    DWORD cbSaved = sizeof szSaved;
    bool bHadValue = false;
    HKEY hDesktop = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, KEY_READ, &hDesktop) == ERROR_SUCCESS) {
        bHadValue = ::RegQueryValueExA(hDesktop, "MenuShowDelay", nullptr, nullptr, reinterpret_cast<BYTE*>(szSaved),
                                       &cbSaved) == ERROR_SUCCESS;
        ::RegCloseKey(hDesktop);
    }
    // The registry value as the menus read it: clamped, 500 when missing.
    const struct {
        const char* text;
        int delay;
    } values[] = {{"400", 400}, {"9000", 5000}, {nullptr, 500}, {"0", 0}, {"-20", 0}};
    for (const auto& v : values) {
        SetMenuShowDelayValue(v.text);
        UI_CHECK(CKivPPopupMenuBar::m_nMenuShowDelay == v.delay, "\"%s\" -> %d", v.text ? v.text : "(none)",
                 CKivPPopupMenuBar::m_nMenuShowDelay);
    }
    ::SetCursorPos(2, 2);
    CKivPPopupMenu* pPopup = fx.ContextMenu(hView, 300, 200);
    CKivPPopupMenuBar* pBar = pPopup->GetMenuBar();
    const int iGrid = pBar->CommandToIndex(kGrid);
    auto openZoom = [&]() {
        pBar->SetHot(0);
        if (!pBar->GetButton(0)->IsDroppedDown()) pBar->OnKey(VK_RETURN);
        UiPump();
        CKivPPopupMenu* pSub = CKivPPopupMenu::m_pActivePopupMenu;
        UI_CHECK(pSub != nullptr && pSub != pPopup, "submenu open");
        return pSub->m_hWnd;
    };

    // "0" closes a hovered-away submenu at once.
    HWND hSub = openZoom();
    pBar->SetHot(iGrid);
    UiPump();
    UI_CHECK(!::IsWindow(hSub), "0: closed at once");

    // "400": the submenu waits 399 ms, then its timer closes it.
    SetMenuShowDelayValue("400");
    hSub = openZoom();
    pBar->SetHot(iGrid);
    UiPump();
    UI_CHECK(::IsWindow(hSub) && pBar->m_nPendingCloseDelay == 399, "waits %d ms", pBar->m_nPendingCloseDelay);
    pBar->SendMessage(WM_TIMER, 2);
    UiPump();
    UI_CHECK(!::IsWindow(hSub) && pBar->m_nPendingCloseDelay == 0, "closed by its timer");

    // Returning before the delay keeps it, and its timer then closes nothing.
    hSub = openZoom();
    pBar->SetHot(iGrid);
    pBar->SetHot(0);
    UI_CHECK(pBar->m_nPendingCloseDelay == 0 && pBar->m_pDelayedClosePopupMenuButton == nullptr, "close cancelled");
    pBar->SendMessage(WM_TIMER, 2);
    UiPump();
    UI_CHECK(::IsWindow(hSub), "kept open");

    // A key in the parent menu closes it at once.
    pBar->OnKey(VK_DOWN);
    UiPump();
    UI_CHECK(!::IsWindow(hSub), "closed by the key");

    // One run with the real timer, with room to spare.
    hSub = openZoom();
    pBar->SetHot(iGrid);
    UiPumpUntil([&] { return !::IsWindow(hSub); }, 4000);
    UI_CHECK(!::IsWindow(hSub), "the real timer closed it");

    SetMenuShowDelayValue(bHadValue ? szSaved : nullptr);
}

UI_TEST(MenuTrackModeReturnsTheCommandAndPostsNothing) {
    MenuFixture fx(false);
    CKivPContextMenuManager manager;
    HMENU hFile = ::GetSubMenu(::GetMenu(fx.Frame()), 0);
    fx.pFrame->m_commands.clear();
    // The keys wait in the queue until the modal run pumps them.
    BYTE state[256];
    ::GetKeyboardState(state);
    const LPARAM lDown = 1 | (static_cast<LPARAM>(::MapVirtualKeyA(VK_DOWN, 0)) << 16);
    ::PostMessageA(fx.Frame(), WM_KEYDOWN, VK_DOWN, lDown);
    ::PostMessageA(fx.Frame(), WM_KEYDOWN, VK_DOWN, lDown);
    ::PostMessageA(fx.Frame(), WM_KEYDOWN, VK_RETURN, 1);
    const UINT uiCmd = manager.TrackPopupMenu(hFile, 100, 100, fx.pFrame);
    UiPump();
    UI_CHECK(uiCmd == kOpen, "tracked %u", uiCmd);
    UI_CHECK(fx.pFrame->m_commands.empty(), "%d commands posted", static_cast<int>(fx.pFrame->m_commands.size()));
}

UI_TEST(MenuTallMenuScrollsWithoutAnUpButtonAtTheTop) {
    MenuFixture fx(false);
    HMENU hTall = ::CreatePopupMenu();
    for (int i = 0; i < 80; i++) {
        char sz[32];
        std::snprintf(sz, sizeof sz, "Item %d", i + 1);
        ::AppendMenuA(hTall, MF_STRING, 29000 + i, sz);
    }
    CKivPPopupMenu* pPopup = fx.ContextMenu(hTall, 100, 50);
    const CRect work = WorkArea();
    const CRect rect = WindowRect(pPopup);
    UI_CHECK(pPopup->IsScrollable(), "scrollable");
    UI_CHECK(rect.top >= work.top && rect.bottom <= work.bottom, "within the work area");
    UI_CHECK(pPopup->GetScrollUpRect().IsRectEmpty() && !pPopup->GetScrollDownRect().IsRectEmpty(),
             "down button only");
    // End walks to the last item and the menu scrolls to it.
    UiKey(fx.Frame(), VK_END);
    UiPump();
    UI_CHECK(pPopup->GetMenuBar()->GetFirstVisibleRow() > 0, "scrolled");
    UI_CHECK(!pPopup->GetScrollUpRect().IsRectEmpty(), "up button shown");
    CRect rectItem = pPopup->GetMenuItem(79)->Rect(), rectBar;
    pPopup->GetMenuBar()->GetClientRect(&rectBar);
    UI_CHECK(rectItem.bottom <= rectBar.bottom && rectItem.top >= rectBar.top, "last item visible");
    pPopup->DestroyWindow();
    UiPump();
    ::DestroyMenu(hTall);
}

UI_TEST(MenuRecentFilesFillThePlaceholder) {
    MenuFixture fx(false);
    CWinApp* pApp = AfxGetApp();
    UI_CHECK(pApp != nullptr, "app");
    CRecentFileList* pSaved = pApp->m_pRecentFileList;
    CRecentFileList list(0, "Recent File List", "File%d", 4);
    list[0] = "C:\\data\\alpha.zor";
    list[1] = "C:\\data\\beta.zor";
    list[2] = "C:\\data\\gamma.zor";
    pApp->m_pRecentFileList = &list;
    // Each pop-up gets its own copy, as menu buttons give them.
    CKivPToolbarMenuButton file(0, ::GetSubMenu(::GetMenu(fx.Frame()), 0), -1, "&File");
    HMENU hFile = file.CreateMenu();
    CKivPPopupMenu* pPopup = fx.ContextMenu(hFile, 100, 100);
    CKivPPopupMenuBar* pBar = pPopup->GetMenuBar();
    const int iFirst = pBar->CommandToIndex(KIVP_ID_FILE_MRU_FILE1);
    UI_CHECK(iFirst == 3, "first file at %d", iFirst);
    for (int i = 0; i < 3; i++) {
        CKivPToolbarButton* pButton = pBar->GetButton(iFirst + i);
        UI_CHECK(pButton->m_nID == KIVP_ID_FILE_MRU_FILE1 + i, "command %u", pButton->m_nID);
        UI_CHECK(std::string(pButton->m_strText).rfind("&" + std::to_string(i + 1) + " ", 0) == 0, "text %s",
                 static_cast<LPCSTR>(pButton->m_strText));
    }
    pPopup->DestroyWindow();
    UiPump();

    // An empty list takes the placeholder and the separator after it away.
    ::DestroyMenu(hFile);
    list[0] = list[1] = list[2] = "";
    hFile = file.CreateMenu();
    pPopup = fx.ContextMenu(hFile, 100, 100);
    pBar = pPopup->GetMenuBar();
    std::string items;
    for (int i = 0; i < pBar->GetCount(); i++) items += std::string(pBar->GetButton(i)->m_strText) + "|";
    UI_CHECK(pBar->GetCount() == 4, "%d items: %s", pBar->GetCount(), items.c_str());
    UI_CHECK(pBar->GetButton(2)->IsSeparator() && pBar->GetButton(3)->m_nID == kExit, "New Open - Exit");
    pPopup->DestroyWindow();
    UiPump();
    ::DestroyMenu(hFile);
    pApp->m_pRecentFileList = pSaved;
}

UI_TEST(MenuUserToolsFillTheirPlaceholder) {
    MenuFixture fx(false);
    const UINT kPlaceholder = 28450, kFirstTool = 28460;
    CKivPUserToolsManager tools(kFirstTool, kFirstTool + 9);
    tools.SetPlaceholderCmd(kPlaceholder);
    // Items: a command id, 0 a separator, P the placeholder. The expected
    // menu names the tools T.
    const UINT P = kPlaceholder;
    struct Case {
        const char* name;
        int nTools;
        std::vector<UINT> items;
        const char* expected;
    } cases[] = {
        {"between commands", 2, {kNew, P, kExit}, "N - T T - X"},
        {"between separators", 2, {kNew, 0, P, 0, kExit}, "N - T T - X"},
        {"at the end", 2, {kNew, P}, "N - T T"},
        {"alone", 1, {P}, "T"},
        {"twice", 1, {kNew, P, kOpen, P}, "N - T - O"},
        {"no tools", 0, {kNew, 0, P, 0, kExit}, "N - X"},
    };
    for (const Case& c : cases) {
        while (!tools.GetUserTools().IsEmpty()) tools.RemoveTool(static_cast<CKivPUserTool*>(tools.GetUserTools().GetHead()));
        for (int i = 0; i < c.nTools; i++) tools.CreateNewTool()->m_strLabel = "Tool";
        HMENU hMenu = ::CreatePopupMenu();
        for (UINT id : c.items)
            ::AppendMenuA(hMenu, id == 0 ? MF_SEPARATOR : MF_STRING, id, id == P ? "User Tool" : "Item");
        CKivPPopupMenu* pPopup = fx.ContextMenu(hMenu, 100, 100);
        CKivPPopupMenuBar* pBar = pPopup->GetMenuBar();
        std::string seen;
        UINT uiNextTool = kFirstTool;
        for (int i = 0; i < pBar->GetCount(); i++) {
            CKivPToolbarButton* pButton = pBar->GetButton(i);
            std::string item = pButton->IsSeparator() ? "-" : pButton->m_nID == kNew ? "N" : pButton->m_nID == kOpen ? "O"
                               : pButton->m_nID == kExit ? "X" : "?";
            if (pButton->m_nID == uiNextTool && pButton->m_strText == "Tool") {
                item = "T";
                uiNextTool++;
            }
            seen += (seen.empty() ? "" : " ") + item;
        }
        pPopup->DestroyWindow();
        UiPump();
        ::DestroyMenu(hMenu);
        UI_CHECK(seen == c.expected, "%s: \"%s\", expected \"%s\"", c.name, seen.c_str(), c.expected);
    }
    // The placeholder is never a rarely used item, nor a command a bar may take.
    UI_CHECK(CKivPPopupMenu::IsSystemCommand(kPlaceholder), "placeholder counts as a system command");
    CKivPToolbarButton placeholder(kPlaceholder, -1, "User Tool");
    UI_CHECK(!placeholder.IsCommandPermitted(), "placeholder permitted on bars");
}

UI_TEST(MenuBarHelpComboEndsTheRowAndSendsItsQuestion) {
    MenuFixture fx;
    CKivPMenuBar* pBar = fx.menuBar.get();
    const UINT kHelpCombo = 28445;
    pBar->EnableHelpCombobox(kHelpCombo, "Type a question", 120);
    fx.pFrame->RecalcLayout();
    UiPump();
    CHelpComboBoxButton* pHelp = pBar->GetHelpCombobox();
    UI_CHECK(pHelp != nullptr && pBar->GetCount() == 5 && pBar->GetButton(4) == pHelp, "the combo after the titles");
    UI_CHECK(pHelp->GetComboBox() != nullptr && ::IsWindowVisible(pHelp->GetHwnd()), "combo window shown");
    // Flush with the row's far end, the titles where they were.
    CRect rectClient;
    pBar->GetClientRect(&rectClient);
    UI_CHECK(pHelp->Rect().right == rectClient.right - 1 && pHelp->Rect().Width() == 120, "combo at %ld..%ld of %ld",
             pHelp->Rect().left, pHelp->Rect().right, rectClient.right);
    UI_CHECK(pBar->GetButton(0)->Rect().left < 10 && pBar->GetButton(3)->Rect().right < pHelp->Rect().left,
             "titles moved");
    // A button dropped at the row's far end goes in before the combo.
    CRect rectDrag;
    const int iDrop = pBar->FindDropIndex(CPoint(rectClient.right - 3, rectClient.CenterPoint().y), rectDrag);
    UI_CHECK(iDrop == 4 && rectDrag.right <= pHelp->Rect().left + 3, "dropped at %d (marker at %ld)", iDrop,
             rectDrag.left);
    // Empty and without the focus, the edit shows the prompt in grey.
    CEdit* pEdit = pHelp->GetEditCtrl();
    UI_CHECK(pEdit != nullptr, "edit");
    pEdit->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    UiPump();
    const COLORREF crGray = ::GetSysColor(COLOR_GRAYTEXT);
    int nGray = 0;
    {
        UiCapture cap(pEdit->m_hWnd);
        for (int y = 0; y < cap.Height(); y++)
            for (int x = 0; x < cap.Width(); x++) nGray += cap.Pixel(x, y) == crGray;
    }
    UiCapture(fx.pFrame->m_hWnd).SavePng("menu_bar_help_combo");
    UI_CHECK(nGray > 10, "%d grey pixels of the prompt", nGray);
    // A question typed and Enter: the frame gets the combo's command.
    fx.pFrame->m_commands.clear();
    pEdit->SetFocus();
    pEdit->SetWindowText("layers");
    UiKey(pEdit->m_hWnd, VK_RETURN);
    UiPump();
    UI_CHECK(std::count(fx.pFrame->m_commands.begin(), fx.pFrame->m_commands.end(), kHelpCombo) >= 1,
             "the question's command did not reach the frame");
    UI_CHECK_EQ_STR(std::string(pHelp->GetText()), "layers");
    // Its archive keeps the prompt; another menu shown gets a combo too.
    std::vector<BYTE> bytes = KivPButtonToBytes(*pHelp);
    std::unique_ptr<CKivPToolbarButton> pRead(KivPButtonFromBytes(bytes.data(), bytes.size()));
    auto* pHelpRead = DYNAMIC_DOWNCAST(CHelpComboBoxButton, pRead.get());
    UI_CHECK(pHelpRead != nullptr && pHelpRead->GetPrompt() == "Type a question", "prompt read back");
    HMENU hOther = ::CreateMenu();
    ::AppendMenuA(hOther, MF_STRING, kAbout, "&About");
    pBar->CreateFromMenu(hOther);
    UiPump();
    UI_CHECK(pBar->GetCount() == 2 && pBar->GetHelpCombobox() != nullptr, "%d buttons on the other menu",
             pBar->GetCount());
    // Docked at a side, the combo is hidden.
    UI_CHECK(KivPDockControlBar(fx.pFrame, pBar, CBRS_ALIGN_LEFT), "docked left");
    fx.pFrame->RecalcLayout();
    UiPump();
    UI_CHECK(!::IsWindowVisible(pBar->GetHelpCombobox()->GetHwnd()), "combo shown on a vertical bar");
}

namespace {

// A library frame that gives every pop-up a logo band and paints it.
class CLogoFrame : public CKivPFrameWnd {
public:
    int m_nLocation = 0;
    int m_nPaints = 0;
    CRect m_rectPainted;
    BOOL OnPopupMenuShown(CKivPPopupMenu* pPopup) override {
        pPopup->SetLogo(24, m_nLocation);
        return TRUE;
    }
    void OnFrameHook3(CDC* pDC, CKivPPopupMenu*, const CRect& rect) override {
        m_nPaints++;
        m_rectPainted = rect;
        pDC->FillSolidRect(rect, RGB(200, 0, 0));
    }
};

}  // namespace

UI_TEST(MenuLogoBandIsPaintedByTheFrameBesideTheItems) {
    auto* pFrame = new CLogoFrame;
    UI_CHECK(pFrame->Create(nullptr, "logo", WS_OVERLAPPEDWINDOW, CRect(40, 40, 640, 440)), "frame");
    pFrame->ShowWindow(SW_SHOWNORMAL);
    UiPump();
    struct Side {
        int nLocation;
        const char* name;
    } sides[] = {{0, "left"}, {1, "right"}, {2, "top"}, {3, "bottom"}};
    CSize sizePlain;
    for (const Side& side : sides) {
        pFrame->m_nLocation = side.nLocation;
        pFrame->m_nPaints = 0;
        HMENU hMenu = ::CreatePopupMenu();
        ::AppendMenuA(hMenu, MF_STRING, kNew, "&New");
        ::AppendMenuA(hMenu, MF_STRING, kOpen, "&Open...");
        auto* pPopup = new CKivPPopupMenu;
        UI_CHECK(pPopup->Create(pFrame, 120, 120, hMenu, FALSE, TRUE), "%s: popup", side.name);
        UiPump();
        pPopup->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        const CRect rectLogo = pPopup->GetLogoRect();
        CRect rectBar;
        pPopup->GetMenuBar()->GetWindowRect(&rectBar);
        pPopup->ScreenToClient(&rectBar);
        CRect rectOverlap;
        const bool bApart = !rectOverlap.IntersectRect(rectLogo, rectBar);
        const int nHit = pPopup->HitTest(rectLogo.CenterPoint());
        UiCapture shot(pPopup->m_hWnd);
        const COLORREF crLogo = shot.Pixel(rectLogo.CenterPoint().x, rectLogo.CenterPoint().y);
        if (side.nLocation == 0) shot.SavePng("menu_logo_left");
        pPopup->DestroyWindow();
        UiPump();
        UI_CHECK(pFrame->m_nPaints > 0 && pFrame->m_rectPainted == rectLogo, "%s: painted %d times", side.name,
                 pFrame->m_nPaints);
        const bool bAcross = side.nLocation >= 2;
        UI_CHECK((bAcross ? rectLogo.Height() : rectLogo.Width()) == 24, "%s: band %ldx%ld", side.name,
                 rectLogo.Width(), rectLogo.Height());
        UI_CHECK(bApart, "%s: the items lie under the band", side.name);
        UI_CHECK(nHit == 3, "%s: hit test %d", side.name, nHit);
        UI_CHECK(crLogo == RGB(200, 0, 0), "%s: band shows %06lx", side.name, static_cast<unsigned long>(crLogo));
    }
    pFrame->DestroyWindow();
    UiPump();
}

UI_TEST(MenuBarShowsTheFrameMenuAndOpensMenusByKey) {
    MenuFixture fx;
    CKivPMenuBar* pBar = fx.menuBar.get();
    UI_CHECK(::GetMenu(fx.Frame()) == nullptr, "the frame has no Win32 menu");
    UI_CHECK(pBar->GetCount() == 4, "%d titles", pBar->GetCount());
    const char* titles[] = {"&File", "&Edit", "&View", "&Help"};
    for (int i = 0; i < 4; i++) UI_CHECK_EQ_STR(std::string(pBar->GetButtonText(i)), titles[i]);
    // Stretched across the frame's top side.
    CRect rectBar, rectClient;
    pBar->GetWindowRect(&rectBar);
    fx.pFrame->GetClientRect(&rectClient);
    UI_CHECK(rectBar.Width() >= rectClient.Width() - 4, "bar %ld wide, frame client %ld", rectBar.Width(),
             rectClient.Width());

    // Alt+E opens Edit below its title.
    ::PostMessageA(fx.Frame(), WM_SYSKEYDOWN, 'E', 0x20000000 | 1);
    UiPump();
    CKivPPopupMenu* pPopup = CKivPPopupMenu::m_pActivePopupMenu;
    UI_CHECK(pPopup != nullptr && pPopup->GetParentButton() != nullptr, "Edit open");
    UI_CHECK_EQ_STR(std::string(pPopup->GetParentButton()->m_strText), "&Edit");
    UI_CHECK(pPopup->GetMenuBar()->GetHighlightedIndex() == 0, "its first item lit (%d)",
             pPopup->GetMenuBar()->GetHighlightedIndex());
    CRect rectTitle = pPopup->GetParentButton()->Rect();
    pBar->ClientToScreen(&rectTitle);
    const CRect rectPopup = WindowRect(pPopup);
    UI_CHECK(rectPopup.top == rectTitle.bottom - 1 && rectPopup.left == rectTitle.left, "below the title");
    UI_CHECK(pPopup->GetDropDirection() == KivPDropBelow, "direction");
    // The column break puts Paste beside Cut and Copy.
    CKivPPopupMenuBar* pMenuBar = pPopup->GetMenuBar();
    UI_CHECK(pMenuBar->GetButton(2)->Rect().left > pMenuBar->GetButton(0)->Rect().right - 1 &&
                 pMenuBar->GetButton(2)->Rect().top == pMenuBar->GetButton(0)->Rect().top,
             "second column");

    // Right in the menu goes on to View; Left back to Edit.
    UiKey(fx.Frame(), VK_RIGHT);
    pPopup = CKivPPopupMenu::m_pActivePopupMenu;
    UI_CHECK(pPopup != nullptr && std::string(pPopup->GetParentButton()->m_strText) == "&View", "View open");
    UiKey(fx.Frame(), VK_LEFT);
    pPopup = CKivPPopupMenu::m_pActivePopupMenu;
    UI_CHECK(pPopup != nullptr && std::string(pPopup->GetParentButton()->m_strText) == "&Edit", "Edit again");
    UiKey(fx.Frame(), VK_ESCAPE);
    UiPump();
    UI_CHECK(CKivPPopupMenu::m_pActivePopupMenu == nullptr, "closed");

    // F10 lights the first title; Left goes round to the last.
    ::PostMessageA(fx.Frame(), WM_SYSKEYDOWN, VK_F10, 1);
    UiPump();
    UI_CHECK(pBar->GetHotIndex() == 0, "F10: first title lit (%d)", pBar->GetHotIndex());
    UiKey(pBar->m_hWnd, VK_LEFT);
    UI_CHECK(pBar->GetHotIndex() == 3, "Left: last title (%d)", pBar->GetHotIndex());
    UiKey(pBar->m_hWnd, VK_DOWN);
    pPopup = CKivPPopupMenu::m_pActivePopupMenu;
    UI_CHECK(pPopup != nullptr && std::string(pPopup->GetParentButton()->m_strText) == "&Help", "Help open");
    fx.pFrame->m_commands.clear();
    UiKey(fx.Frame(), VK_RETURN);
    UiPump();
    UI_CHECK(fx.pFrame->m_commands.size() == 1 && fx.pFrame->m_commands[0] == kAbout, "About chosen");

    // A command of a submenu reaches the frame too (its pop-up is gone by
    // then): Alt+V lights the first item, the Zoom submenu, which Right opens.
    ::PostMessageA(fx.Frame(), WM_SYSKEYDOWN, 'V', 0x20000000 | 1);
    UiPump();
    UiKey(fx.Frame(), VK_RIGHT);
    fx.pFrame->m_commands.clear();
    UiKey(fx.Frame(), VK_RETURN);
    UiPump();
    UI_CHECK(fx.pFrame->m_commands.size() == 1 && fx.pFrame->m_commands[0] == kZoomIn, "Zoom In chosen (%d commands)",
             static_cast<int>(fx.pFrame->m_commands.size()));
    UI_CHECK(CKivPPopupMenu::m_pActivePopupMenu == nullptr, "all closed");
}

UI_TEST(MenuBarHoverOpensTheNeighbourAndScreenshots) {
    MenuFixture fx;
    CKivPMenuBar* pBar = fx.menuBar.get();
    // A click on View opens it; moving over Edit opens Edit instead.
    CRect rectView = pBar->GetButton(2)->Rect();
    UiClick(pBar->m_hWnd, rectView.CenterPoint().x, rectView.CenterPoint().y);
    CKivPPopupMenu* pPopup = CKivPPopupMenu::m_pActivePopupMenu;
    UI_CHECK(pPopup != nullptr && std::string(pPopup->GetParentButton()->m_strText) == "&View", "View open");
    // The Zoom submenu open beside its item, for the screenshot.
    UiKey(fx.Frame(), VK_DOWN);
    UiKey(fx.Frame(), VK_RIGHT);
    UiPump();
    UI_CHECK(CKivPPopupMenu::m_pActivePopupMenu != pPopup, "Zoom open");
    {
        // The checked Grid item shows its check mark: dark pixels in its
        // image area, once the menus' painting is on the screen.
        CKivPToolbarButton* pGrid = pPopup->GetMenuItem(pPopup->GetMenuBar()->CommandToIndex(kGrid));
        CRect rectGrid = pGrid->Rect();
        pPopup->GetMenuBar()->ClientToScreen(&rectGrid);
        int nDark = 0;
        UiPumpUntil(
            [&] {
                UiCapture shot(::GetDesktopWindow());
                nDark = 0;
                for (int x = rectGrid.left + 2; x < rectGrid.left + 22; x++)
                    for (int y = rectGrid.top; y < rectGrid.bottom; y++)
                        if (GetRValue(shot.Pixel(x, y)) < 60 && GetGValue(shot.Pixel(x, y)) < 60) nDark++;
                return nDark >= 5;
            },
            2000);
        UiCapture shot(::GetDesktopWindow());
        UI_CHECK(!shot.SavePng("menu_view_submenu").empty(), "screenshot");
        UI_CHECK(nDark >= 5, "check mark pixels %d", nDark);
    }
    UiKey(fx.Frame(), VK_ESCAPE);
    UiPump();
    CRect rectEdit = pBar->GetButton(1)->Rect();
    pBar->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(rectEdit.CenterPoint().x, rectEdit.CenterPoint().y));
    UiPump();
    pPopup = CKivPPopupMenu::m_pActivePopupMenu;
    UI_CHECK(pPopup != nullptr && std::string(pPopup->GetParentButton()->m_strText) == "&Edit", "Edit open by hover");
    UiCapture frameShot(fx.Frame());
    frameShot.SavePng("menu_bar");
}

// A window-enumeration callback: a plain function, since the 32-bit
// build's callbacks are __stdcall, which no lambda converts to.
static BOOL CALLBACK CountWindow(HWND, LPARAM lParam) {
    ++*reinterpret_cast<int*>(lParam);
    return TRUE;
}

UI_TEST(MenuRoundsLeaveNoWindowsOrGdiObjectsBehind) {
    MenuFixture fx;
    CKivPMenuBar* pBar = fx.menuBar.get();
    auto openViewAndZoom = [&]() {
        pBar->GetButton(2)->OnClick(pBar, FALSE);
        UiPump();
        CKivPPopupMenu* pPopup = CKivPPopupMenu::m_pActivePopupMenu;
        UI_CHECK(pPopup != nullptr, "View open");
        pPopup->GetMenuBar()->SetHot(0);
        pPopup->GetMenuBar()->OnKey(VK_RETURN);
        UiPump();
        UI_CHECK(CKivPPopupMenu::m_pActivePopupMenu != pPopup, "Zoom open");
        // The mouse moves over the neighbour (the bar ignores the first
        // move after it opened): the submenu closes or waits to close.
        CKivPPopupMenuBar* pViewBar = pPopup->GetMenuBar();
        const CPoint ptGrid = pViewBar->GetButton(pViewBar->CommandToIndex(kGrid))->Rect().CenterPoint();
        pViewBar->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(ptGrid.x, ptGrid.y));
        pViewBar->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(ptGrid.x, ptGrid.y + 1));
        UI_CHECK(pViewBar->GetHighlightedIndex() == pViewBar->CommandToIndex(kGrid), "Grid lit by the mouse");
        UI_CHECK(pViewBar->m_pDelayedClosePopupMenuButton != nullptr || CKivPPopupMenu::m_pActivePopupMenu == pPopup,
                 "Zoom closing");
        UiKey(fx.Frame(), VK_ESCAPE);
        UiKey(fx.Frame(), VK_ESCAPE);
        UiPump();
        UI_CHECK(CKivPPopupMenu::m_pActivePopupMenu == nullptr, "all closed");
    };
    openViewAndZoom();  // first use loads fonts, glyphs and classes
    auto threadWindows = []() {
        int n = 0;
        ::EnumThreadWindows(::GetCurrentThreadId(), CountWindow, reinterpret_cast<LPARAM>(&n));
        return n;
    };
    const int nWindows = threadWindows();
    HANDLE hProcess = ::GetCurrentProcess();
    const DWORD nGdi = ::GetGuiResources(hProcess, GR_GDIOBJECTS);
    const DWORD nUser = ::GetGuiResources(hProcess, GR_USEROBJECTS);
    // 60 rounds in the everyday run; the heap-checked run asks for more.
    const char* pRounds = std::getenv("ZOR_MENU_ROUNDS");
    const int nRounds = pRounds != nullptr && std::atoi(pRounds) > 0 ? std::atoi(pRounds) : 60;
    for (int i = 0; i < nRounds; i++) openViewAndZoom();
    const DWORD nGdiAfter = ::GetGuiResources(hProcess, GR_GDIOBJECTS);
    const DWORD nUserAfter = ::GetGuiResources(hProcess, GR_USEROBJECTS);
    UI_CHECK(threadWindows() == nWindows, "windows %d -> %d", nWindows, threadWindows());
    UI_CHECK(nGdiAfter == nGdi, "GDI objects %lu -> %lu", static_cast<unsigned long>(nGdi),
             static_cast<unsigned long>(nGdiAfter));
    UI_CHECK(nUserAfter <= nUser + 2, "USER objects %lu -> %lu", static_cast<unsigned long>(nUser),
             static_cast<unsigned long>(nUserAfter));
}

UI_TEST(MenuOpeningAnimationsEndAtTheFullSize) {
    MenuFixture fx(false);
    HMENU hView = ::GetSubMenu(::GetMenu(fx.Frame()), 2);
    const int nSaved = CKivPToolBar::m_nMenuAnimation;
    CSize sizeFull;
    {
        CKivPPopupMenu* pPopup = fx.ContextMenu(hView, 300, 200);
        sizeFull = WindowRect(pPopup).Size();
        pPopup->DestroyWindow();
        UiPump();
    }
    for (int type : {static_cast<int>(KivPAnimUnfold), static_cast<int>(KivPAnimSlide), static_cast<int>(KivPAnimFade), 9}) {
        CKivPToolBar::m_nMenuAnimation = type;
        auto* pPopup = new CKivPPopupMenu;
        pPopup->m_bAutoDestroyMenu = FALSE;
        UI_CHECK(pPopup->Create(fx.pFrame, 300, 200, hView, FALSE, TRUE), "pop-up %d", type);
        const CSize sizeStart = WindowRect(pPopup).Size();
        if (type == KivPAnimUnfold) UI_CHECK(sizeStart.cx < sizeFull.cx && sizeStart.cy < sizeFull.cy, "unfold starts small");
        if (type == KivPAnimSlide) UI_CHECK(sizeStart.cx == sizeFull.cx && sizeStart.cy < sizeFull.cy, "slide starts low");
        if (type == KivPAnimFade) UI_CHECK(pPopup->GetExStyle() & WS_EX_LAYERED, "fade is layered");
        if (type == 9) UI_CHECK(pPopup->IsAnimationDone() && sizeStart == sizeFull, "unknown type: none");
        UiPumpUntil([&] { return pPopup->IsAnimationDone() != FALSE; }, 2000);
        UI_CHECK(pPopup->IsAnimationDone(), "animation %d ended", type);
        UI_CHECK(WindowRect(pPopup).Size() == sizeFull && WindowRect(pPopup).TopLeft() == CPoint(300, 200),
                 "full size at its place (%d)", type);
        UI_CHECK(!(pPopup->GetExStyle() & WS_EX_LAYERED), "opaque at the end (%d)", type);
        pPopup->DestroyWindow();
        UiPump();
    }
    CKivPToolBar::m_nMenuAnimation = nSaved;
}

// The menu bar's rows are the menus' own height whatever size the tool
// bars' buttons take; once a title shows a picture, the row takes the tool
// bars' button height so that the picture fits.
UI_TEST(MenuBarRowTakesTheButtonHeightOnceATitleShowsAPicture) {
    struct RestoreSizes {
        CSize button = CKivPToolBar::m_sizeButton, image = CKivPToolBar::m_sizeImage;
        ~RestoreSizes() { CKivPToolBar::SetSizes(button, image); }
    } restore;
    CKivPToolBar::SetSizes(CSize(40, 38), CSize(32, 32));
    MenuFixture fx;
    CKivPMenuBar* pBar = fx.menuBar.get();
    UiPump();
    const int nPlain = pBar->GetButton(0)->Rect().Height();
    UI_CHECK(nPlain < 30, "titles without pictures: a row of %d pixels, not the tool bars' 38", nPlain);
    for (int i = 0; i < pBar->GetCount(); i++)
        UI_CHECK(pBar->GetButton(i)->Rect().Height() == nPlain, "title %d as high as the first", i);

    CKivPToolbarButton* pEdit = pBar->GetButton(1);
    pEdit->m_iImage = 0;
    pEdit->m_bImage = TRUE;
    pBar->AdjustLayout();
    fx.pFrame->RecalcLayout();
    UiPump();
    CRect rectClient;
    pBar->GetClientRect(&rectClient);
    UI_CHECK(pEdit->Rect().Height() == 38 && pBar->GetButton(0)->Rect().Height() == 38,
             "with a picture the row is 38 high (%d, %d)", pEdit->Rect().Height(), pBar->GetButton(0)->Rect().Height());
    UI_CHECK(rectClient.Height() >= 38, "the bar holds the row (%ld)", rectClient.Height());

    pEdit->m_iImage = -1;
    pEdit->m_bImage = FALSE;
    pBar->AdjustLayout();
    UiPump();
    UI_CHECK(pEdit->Rect().Height() == nPlain, "without it again %d", pEdit->Rect().Height());
}

// The status prompt once a menu of the bar closes with no command (Esc, or
// a click on its title again): the frame's idle prompt, not the item's
// prompt or the empty one of the title the menu was opened from.
UI_TEST(MenuBarClosedWithNoCommandLeavesTheIdlePrompt) {
    MenuFixture fx;
    CKivPMenuBar* pBar = fx.menuBar.get();
    const CRect rectEdit = pBar->GetButton(1)->Rect();
    struct Close {
        const char* how;
        std::function<void()> close;
    };
    const Close closes[] = {
        {"Esc", [&] { UiKey(fx.Frame(), VK_ESCAPE); }},
        {"its title clicked again",
         [&] { UiClick(pBar->m_hWnd, rectEdit.CenterPoint().x, rectEdit.CenterPoint().y); }},
    };
    for (const Close& c : closes) {
        fx.pFrame->SetMessageText(AFX_IDS_IDLEMESSAGE);
        UiClick(pBar->m_hWnd, rectEdit.CenterPoint().x, rectEdit.CenterPoint().y);
        CKivPPopupMenu* pPopup = CKivPPopupMenu::m_pActivePopupMenu;
        UI_CHECK(pPopup != nullptr, "%s: Edit not open", c.how);
        // An item lit shows its prompt.
        UiKey(fx.Frame(), VK_DOWN);
        UI_CHECK(fx.pFrame->m_nIDLastMessage != AFX_IDS_IDLEMESSAGE, "%s: no item's prompt", c.how);
        c.close();
        UiPump();
        UI_CHECK(CKivPPopupMenu::m_pActivePopupMenu == nullptr, "%s: still open", c.how);
        UI_CHECK(fx.pFrame->m_nIDLastMessage == AFX_IDS_IDLEMESSAGE, "%s: prompt %u left", c.how,
                 fx.pFrame->m_nIDLastMessage);
        // The bar leaves its menu mode.
        UiKey(fx.Frame(), VK_ESCAPE);
        UiPump();
    }
}

// A menu cut to a width marks the items wider than it (they show their
// labels shortened), not the others. While customising, the context menu
// of a menu item never offers "&Image", offers "&Text" and "Image &and
// Text" for an item with an image, checked as its command shows its image
// in menus, and choosing one switches that; an item without an image
// offers neither.
UI_TEST(MenuItemsMarkedWiderThanTheMenuAndTheirImageChosenWhileCustomising) {
    MenuFixture fx(false);
    const UINT kPictured = 28495, kPlain = 28496;
    HMENU hMenu = ::CreatePopupMenu();
    ::AppendMenuA(hMenu, MF_STRING, kPictured, "Cut");
    ::AppendMenuA(hMenu, MF_STRING, kPlain, "Paste the clipboard's contents at the very end of the document");
    struct Width {
        int nMax;
        bool bLongFits;
    };
    for (const Width& w : {Width{160, false}, Width{-1, true}}) {
        auto* pPopup = new CKivPPopupMenu;
        pPopup->m_bAutoDestroyMenu = FALSE;
        pPopup->m_iMaxWidth = w.nMax;
        UI_CHECK(pPopup->Create(fx.pFrame, 100, 50, hMenu, FALSE, TRUE), "menu cut to %d", w.nMax);
        UiPump();
        CKivPPopupMenuBar* pBar = pPopup->GetMenuBar();
        const CSize size = pBar->CalcMenuSize();
        UI_CHECK(w.nMax < 0 ? size.cx > 160 : size.cx == w.nMax, "cut to %d: %ld wide", w.nMax, size.cx);
        UI_CHECK(pBar->GetButton(0)->m_bWholeText && (pBar->GetButton(1)->m_bWholeText != FALSE) == w.bLongFits,
                 "cut to %d: short item marked %d, long %d", w.nMax, pBar->GetButton(0)->m_bWholeText,
                 pBar->GetButton(1)->m_bWholeText);
        UiCapture(pBar->m_hWnd).SavePng(w.nMax > 0 ? "menu_cut_to_width" : "menu_uncut");
        pPopup->DestroyWindow();
        UiPump();
    }

    CKivPToolBar::DefaultImages().SetAt(kPictured, 0);
    GetCommandManager()->EnableMenuItemImage(kPictured, TRUE);
    CKivPToolBar::SetCustomizeMode(TRUE);
    auto* pPopup = new CKivPPopupMenu;
    pPopup->m_bAutoDestroyMenu = FALSE;
    UI_CHECK(pPopup->Create(fx.pFrame, 100, 50, hMenu, FALSE, TRUE), "menu while customising");
    UiPump();
    CKivPPopupMenuBar* pBar = pPopup->GetMenuBar();
    UI_CHECK(pBar->GetButton(0)->GetImage() >= 0 && pBar->GetButton(1)->GetImage() < 0, "images %d %d",
             pBar->GetButton(0)->GetImage(), pBar->GetButton(1)->GetImage());
    // An item selected as a click selects it while customising (the
    // release waits in the queue, so a drag ends before it begins).
    auto select = [&](int i) {
        const CPoint pt = pBar->GetButton(i)->Rect().CenterPoint();
        pBar->PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
        pBar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
        UiPump();
        UI_CHECK(pBar->GetSelectedIndex() == i, "item %d not selected (%d)", i, pBar->GetSelectedIndex());
    };
    // The states the item's context menu shows: enabled and checked, of
    // "&Image", "&Text" and "Image &and Text".
    auto states = [&](int i) {
        CMenu menu;
        menu.Attach(::CreatePopupMenu());
        ::AppendMenuA(menu.m_hMenu, MF_STRING, KIVP_ID_IMAGE_ONLY, "&Image");
        ::AppendMenuA(menu.m_hMenu, MF_STRING, KIVP_ID_TEXT_ONLY, "&Text");
        ::AppendMenuA(menu.m_hMenu, MF_STRING, KIVP_ID_IMAGE_AND_TEXT, "Image &and Text");
        UI_CHECK(pBar->ApplyButtonStateToMenu(pBar->GetButton(i), &menu), "item %d: no menu state", i);
        std::string s;
        for (UINT nID : {KIVP_ID_IMAGE_ONLY, KIVP_ID_TEXT_ONLY, KIVP_ID_IMAGE_AND_TEXT}) {
            const UINT st = menu.GetMenuState(nID, MF_BYCOMMAND);
            s += (st & MF_GRAYED) ? "-" : "+";
            s += (st & MF_CHECKED) ? "v " : "_ ";
        }
        menu.DestroyMenu();
        return s;
    };
    select(0);
    UI_CHECK_EQ_STR(states(0), "-_ +_ +v ");
    pBar->SendMessage(WM_COMMAND, KIVP_ID_TEXT_ONLY, 0);
    UI_CHECK(GetCommandManager()->IsMenuItemWithoutImage(kPictured), "\"&Text\" left the image on");
    UI_CHECK_EQ_STR(states(0), "-_ +v +_ ");
    pBar->SendMessage(WM_COMMAND, KIVP_ID_IMAGE_AND_TEXT, 0);
    UI_CHECK(!GetCommandManager()->IsMenuItemWithoutImage(kPictured), "\"Image &and Text\" left the image off");
    UI_CHECK_EQ_STR(states(0), "-_ +_ +v ");
    select(1);
    UI_CHECK_EQ_STR(states(1), "-_ -v -_ ");
    pPopup->DestroyWindow();
    UiPump();
    CKivPToolBar::SetCustomizeMode(FALSE);
    CKivPToolBar::DefaultImages().RemoveKey(kPictured);
    ::DestroyMenu(hMenu);
}
