// The library's MDI frame: its placement kept in the workspace and put
// back (and refused when it would be out of reach), WM_MENUCHAR answered by
// a tool bar, commands refused while customising, keys for an open pop-up
// menu, the user tool bars' limit and menu, torn-off bars' keys, a new
// window of a maximised child, Alt+F4 on a minimised frame.
#include "frame_support.h"

#include "KivPCalendarBar.h"
#include "KivPColorBar.h"
#include "KivPCustomizeMenuButton.h"
#include "KivPFrameCore.h"
#include "KivPGlobalStrings.h"
#include "KivPPopupMenu.h"
#include "KivPPopupMenuBar.h"
#include "KivPRegistry.h"
#include "KivPToolBar.h"
#include "KivPToolbarComboBoxButton.h"
#include "KivPToolbarEditBoxButton.h"
#include "KivPToolbarMenuButton.h"
#include "afxres.h"

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// kCmdGo is put on buttons and menu items, kCmdNew on the accelerator and on plain WM_COMMAND
// messages. With two ids a test can tell which route ran a command.
const UINT kCmdGo = 0x7001;
const UINT kCmdNew = 0x7002;

// Writes a saved placement into the fixture's section.
void StorePlacement(UiFrameWorkspace& w, const CRect& rect, int nShowCmd) {
    // The 0 is the flags value. The tests vary the rectangle and the show command and leave the
    // flags alone.
    UI_CHECK(w.ws.StoreWindowPlacement(rect, 0, nShowCmd), "placement stored");
}

// SPI_GETWORKAREA gives the primary monitor's screen area without the taskbar, in screen
// coordinates, so it can be compared directly with GetWindowRect.
CRect WorkArea() {
    CRect rect;
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rect, 0);
    return rect;
}

// A visible tool bar of the frame with one text button "&Go".
CKivPToolBar* AddGoBar(CFrameWnd* pFrame) {
    // The caller owns the bar. The tests that use it destroy its window and then delete the object
    // themselves.
    auto* pBar = new CKivPToolBar;
    UI_CHECK(pBar->Create(pFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP, 0x7800), "bar created");
    // The ampersand makes G the button's mnemonic, which the WM_MENUCHAR test relies on.
    CKivPToolbarButton button(kCmdGo, -1, "&Go");
    button.m_bText = TRUE;
    button.m_bImage = FALSE;
    pBar->InsertButton(button);
    // The bar is placed by hand because it is neither docked nor laid out here. Without this it
    // would have no useful size.
    pBar->SetWindowPos(nullptr, 0, 0, 80, 24, SWP_NOZORDER | SWP_SHOWWINDOW);
    return pBar;
}

// A pop-up menu that records the keys it is sent.
class CRecordingPopup : public CKivPPopupMenu {
public:
    // Points to the test's own vector, which has to outlive the pop-up. When it is null the keys
    // are still swallowed but not recorded.
    std::vector<WPARAM>* pKeys = nullptr;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_KEYDOWN && pKeys != nullptr) pKeys->push_back(wParam);
        // The base class gets no WM_KEYDOWN, so a recorded Escape does not close the pop-up. A
        // test that opens one must destroy it itself.
        if (message == WM_KEYDOWN) return 0;
        return CKivPPopupMenu::WindowProc(message, wParam, lParam);
    }
};

CRecordingPopup* OpenPopup(CFrameWnd* pFrame, std::vector<WPARAM>& keys) {
    HMENU hMenu = ::CreatePopupMenu();
    ::AppendMenuA(hMenu, MF_STRING, kCmdGo, "&Go");
    auto* pPopup = new CRecordingPopup;
    // Set before Create, so that a key arriving while the pop-up is being made would be recorded
    // too.
    pPopup->pKeys = &keys;
    UI_CHECK(pPopup->Create(pFrame, 100, 100, hMenu, FALSE, TRUE), "pop-up created");
    UiPump();
    // The key test below means nothing unless the pop-up is registered as the active one, so that
    // is checked here.
    UI_CHECK(CKivPPopupMenu::m_pActivePopupMenu == pPopup, "the pop-up is the open one");
    return pPopup;
}

// Reads by position, not by command id. The buffer starts out empty, so a position without an item
// gives "", and a label that does not fit the 128 bytes is cut.
std::string MenuItemText(HMENU hMenu, int i) {
    char sz[128] = "";
    ::GetMenuStringA(hMenu, static_cast<UINT>(i), sz, sizeof sz, MF_BYPOSITION);
    return sz;
}

// Looks below HKEY_CURRENT_USER. A failure to open the key for reading, whatever its cause, counts
// as "no such key".
bool KeyExists(const CString& path) {
    CString strKey = path;
    // One trailing backslash is dropped, so "A\B\" is looked up as "A\B". The IsEmpty test comes
    // first because an empty path would be indexed at -1.
    if (!strKey.IsEmpty() && strKey[strKey.GetLength() - 1] == '\\') strKey = strKey.Left(strKey.GetLength() - 1);
    HKEY hKey = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, strKey, 0, KEY_READ, &hKey) != ERROR_SUCCESS) return false;
    ::RegCloseKey(hKey);
    return true;
}

// A tool bar whose default buttons (what a reset restores) are given.
class CDefaultsBar : public CKivPToolBar {
public:
    // Appends, so the order of the calls is the default order of the buttons. The bar's current
    // buttons are not changed.
    void AddDefault(UINT uiCmd, LPCTSTR lpszText) {
        auto* pButton = new CKivPToolbarButton(uiCmd, -1, lpszText);
        pButton->m_bText = TRUE;
        pButton->m_bImage = FALSE;
        m_OrigButtons.AddTail(pButton);
    }
};

// Writes a menu as one string that a test can compare at once: labels with their ampersands,
// joined by "|", and "-" for a separator, as in "&Go|-|&Reset Toolbar".
std::string PopupItems(CKivPPopupMenu* pPopup) {
    std::string s;
    for (int i = 0; i < pPopup->GetMenuItemCount(); i++) {
        CKivPToolbarButton* pItem = pPopup->GetMenuItem(i);
        // Both branches on the right are std::string, so the "|" literal is joined to a string and
        // not added to a pointer.
        s += (i > 0 ? "|" : "") + (pItem->IsSeparator() ? std::string("-") : std::string(pItem->m_strText));
    }
    return s;
}

// Opens the menu button at index i of the pop-up and answers its submenu.
CKivPPopupMenu* OpenSubmenu(CKivPPopupMenu* pPopup, int i) {
    // DYNAMIC_DOWNCAST gives null when the item is of another class, which is how an index that
    // names a plain command shows up.
    auto* pItem = DYNAMIC_DOWNCAST(CKivPToolbarMenuButton, static_cast<CObject*>(pPopup->GetMenuItem(i)));
    UI_CHECK(pItem != nullptr, "item %d is no menu", i);
    // The item is highlighted before it opens, the state it would be in if the user had moved to
    // it by mouse or keys.
    pPopup->GetMenuBar()->SetHighlighted(i);
    UI_CHECK(pItem->OpenPopupMenu(pPopup->GetMenuBar()), "submenu %d", i);
    UiPump();
    return pItem->GetPopupMenu();
}

}  // namespace

UI_TEST(FramePlacementIsSavedAndRestored) {
    // Declared outside the blocks so that it outlives the three frames made in turn. What one
    // frame saves on closing is what the next one finds.
    UiFrameWorkspace w;
    {
        UiFrameFixture fx(CRect(10, 10, 410, 310));
        // Position 100,120 and size 600 by 400 give the rectangle 100,120,700,520 expected below.
        // It differs from the one given to the fixture, so saving the original request would be
        // noticed.
        fx.m_pFrame->SetWindowPos(nullptr, 100, 120, 600, 400, SWP_NOZORDER);
        fx.m_pFrame->SendMessage(WM_CLOSE);
        UiPump();
        UI_CHECK(!::IsWindow(fx.m_pFrame->GetSafeHwnd()), "closed");
        // The window is gone, and an MFC frame object goes with its window. The fixture must
        // therefore hold no pointer to it when its destructor runs.
        fx.m_pFrame = nullptr;
    }
    CRect rectSaved;
    // -1 is neither SW_SHOWNORMAL (1) nor SW_SHOWMAXIMIZED (3), so a show command that was not
    // filled in fails the checks.
    int nFlags = -1, nShowCmd = -1;
    UI_CHECK(w.ws.LoadWindowPlacement(rectSaved, nFlags, nShowCmd), "a placement was saved");
    UI_CHECK(rectSaved == CRect(100, 120, 700, 520) && nShowCmd == SW_SHOWNORMAL, "saved %ld,%ld,%ld,%ld show %d",
             rectSaved.left, rectSaved.top, rectSaved.right, rectSaved.bottom, nShowCmd);
    {
        // The next frame asks for another place and gets the saved one.
        UiFrameFixture fx(CRect(0, 0, 300, 200));
        CRect rect;
        fx.m_pFrame->GetWindowRect(rect);
        // The size must match as well as the corner. The request was 300 by 200, the saved
        // placement is 600 by 400.
        UI_CHECK(rect == CRect(100, 120, 700, 520), "restored at %ld,%ld,%ld,%ld", rect.left, rect.top, rect.right,
                 rect.bottom);
        // Maximised, the frame says so on closing.
        fx.m_pFrame->ShowWindow(SW_MAXIMIZE);
        UiPump();
        fx.m_pFrame->SendMessage(WM_CLOSE);
        UiPump();
        fx.m_pFrame = nullptr;
    }
    UI_CHECK(w.ws.LoadWindowPlacement(rectSaved, nFlags, nShowCmd) && nShowCmd == SW_SHOWMAXIMIZED,
             "maximised saved as %d", nShowCmd);
    {
        // A maximised placement creates the frame over the whole work area.
        CWinApp* pApp = AfxGetApp();
        // Making the frame changes the application's m_nCmdShow, which all tests share. The old
        // value is taken before the fixture exists, the new one is read right after, and the old
        // one is put back before the checks.
        const int nOldCmdShow = pApp->m_nCmdShow;
        UiFrameFixture fx(CRect(0, 0, 300, 200));
        const int nCmdShow = pApp->m_nCmdShow;
        pApp->m_nCmdShow = nOldCmdShow;
        CRect rect;
        fx.m_pFrame->GetWindowRect(rect);
        // Both halves matter: the rectangle covers the work area, and the wish to be maximised is
        // handed on through m_nCmdShow.
        UI_CHECK(rect == WorkArea() && nCmdShow == SW_SHOWMAXIMIZED, "maximised placement gave %ld,%ld,%ld,%ld (%d)",
                 rect.left, rect.top, rect.right, rect.bottom, nCmdShow);
    }
}

UI_TEST(FramePlacementOutOfReachKeepsTheRequestedRectangle) {
    struct Case {
        const char* what;
        CRect saved;
    };
    // The first case supposes that no monitor reaches 5000,5000. The second is 0 wide and 0 high.
    // The third has right less than left, so its width is 100 - 400 = -300. In all three the frame
    // must take the rectangle it asked for.
    const Case cases[] = {
        {"off the screen", CRect(5000, 5000, 5400, 5300)},
        {"of no size", CRect(200, 200, 200, 200)},
        {"upside down", CRect(400, 400, 100, 100)},
    };
    for (const Case& c : cases) {
        // A new workspace per case keeps one placement from reaching the next. It stands before fx
        // so that it is destroyed after the frame.
        UiFrameWorkspace w;
        StorePlacement(w, c.saved, SW_SHOWNORMAL);
        UiFrameFixture fx(CRect(30, 40, 530, 440));
        CRect rect;
        fx.m_pFrame->GetWindowRect(rect);
        UI_CHECK(rect == CRect(30, 40, 530, 440), "%s: frame at %ld,%ld,%ld,%ld", c.what, rect.left, rect.top,
                 rect.right, rect.bottom);
    }
}

UI_TEST(FrameMenuCharGoesToItsToolBars) {
    UiFrameFixture fx;
    CKivPToolBar* pBar = AddGoBar(fx.m_pFrame);
    UiPump();
    // The low word carries the character and the high word the kind of menu. No menu handle goes
    // with it, so the answer has to come from the bars.
    const LRESULT l = fx.m_pFrame->SendMessage(WM_MENUCHAR, MAKEWPARAM('G', MF_POPUP), 0);
    // The expected answer has 2 in its low word and 0xFFFF in its high word. The cast to DWORD
    // compares 32 bits whatever the width of LRESULT.
    UI_CHECK(static_cast<DWORD>(l) == 0xFFFF0002u, "WM_MENUCHAR gave %08lX", static_cast<unsigned long>(l));
    // Pumped before counting, so that a command that was posted and not sent is counted too.
    UiPump();
    UI_CHECK(UiCommandCount(fx.m_pFrame, kCmdGo) == 1, "the bar's button ran %d times",
             UiCommandCount(fx.m_pFrame, kCmdGo));
    // A letter no bar takes goes to the default handling.
    const LRESULT lOther = fx.m_pFrame->SendMessage(WM_MENUCHAR, MAKEWPARAM('Q', MF_POPUP), 0);
    UI_CHECK(static_cast<DWORD>(lOther) != 0xFFFF0002u, "Q taken");
    pBar->DestroyWindow();
    delete pBar;
}

UI_TEST(FrameRefusesCommandsWhileCustomising) {
    UiFrameFixture fx;
    // The mode is static and so shared by all tool bars. It is switched off again before the
    // checks, or later tests would find their commands refused as well.
    CKivPToolBar::SetCustomizeMode(TRUE);
    // One command goes straight to OnCommand, to see its return value, and the other through the
    // window as a message, to cover the usual route.
    const BOOL bHandled = fx.m_pFrame->OnCommand(kCmdGo, 0);
    fx.m_pFrame->SendMessage(WM_COMMAND, kCmdNew);
    CKivPToolBar::SetCustomizeMode(FALSE);
    UI_CHECK(!bHandled && UiCommandCount(fx.m_pFrame, kCmdGo) == 0 && UiCommandCount(fx.m_pFrame, kCmdNew) == 0,
             "commands ran while customising");
    // The command that was refused now has to run. This shows that the zero count came from the
    // mode and not from a command that is not counted at all.
    fx.m_pFrame->SendMessage(WM_COMMAND, kCmdNew);
    UI_CHECK(UiCommandCount(fx.m_pFrame, kCmdNew) == 1, "the command after customising");
}

UI_TEST(FrameKeysGoToAnOpenPopup) {
    UiFrameFixture fx;
    // Ctrl+N, given as a virtual key. The frame's accelerator table is replaced by this single
    // entry.
    ACCEL accel = {FCONTROL | FVIRTKEY, 'N', static_cast<WORD>(kCmdNew)};
    fx.m_pFrame->m_hAccelTable = ::CreateAcceleratorTableA(&accel, 1);
    // The pop-up keeps a pointer to this vector, so it has to live until the pop-up is destroyed
    // further down.
    std::vector<WPARAM> keys;
    CRecordingPopup* pPopup = OpenPopup(fx.m_pFrame, keys);
    // The accelerator's key reaches the pop-up, not the command.
    MSG msg{};
    // The message is built by hand and addressed to the frame, not the pop-up, because keyboard
    // messages go to the window with the focus while a menu is open.
    msg.hwnd = fx.m_pFrame->m_hWnd;
    msg.message = WM_KEYDOWN;
    msg.wParam = 'N';
    // A repeat count of 1, with the other bits clear.
    msg.lParam = 1;
    BYTE saved[256], state[256];
    ::GetKeyboardState(saved);
    std::memcpy(state, saved, sizeof state);
    // The high bit means "down". Accelerators are matched against the key state and not the
    // message, so without it Ctrl+N would not match and the test would pass for the wrong reason.
    state[VK_CONTROL] = 0x80;
    ::SetKeyboardState(state);
    // The saved key state is put back straight after this call, before the check, so a failure
    // does not leave Ctrl looking pressed.
    const BOOL bConsumed = fx.m_pFrame->PreTranslateMessage(&msg);
    ::SetKeyboardState(saved);
    UI_CHECK(bConsumed && keys.size() == 1 && keys[0] == 'N', "consumed %d, %d keys", bConsumed,
             static_cast<int>(keys.size()));
    // An accelerator's command that comes anyway closes the pop-up (Escape)
    // and runs nothing.
    fx.m_pFrame->SendMessage(WM_COMMAND, MAKEWPARAM(kCmdNew, 1));
    // The high word 1 in the message marks a command as coming from an accelerator. The Escape is
    // the second recorded key, after the N.
    UI_CHECK(keys.size() == 2 && keys[1] == VK_ESCAPE && UiCommandCount(fx.m_pFrame, kCmdNew) == 0,
             "%d keys, command ran %d times", static_cast<int>(keys.size()), UiCommandCount(fx.m_pFrame, kCmdNew));
    // The recording pop-up swallowed the Escape and is still open, so it is closed here by hand.
    pPopup->DestroyWindow();
    UiPump();
    // With no pop-up open the accelerator runs its command.
    UiKey(fx.m_pFrame->m_hWnd, 'N', true);
    // The count was 0 up to here, so 1 means that this key press ran the command.
    UI_CHECK(UiCommandCount(fx.m_pFrame, kCmdNew) == 1, "accelerator ran %d times", UiCommandCount(fx.m_pFrame, kCmdNew));
}

UI_TEST(FrameUserToolbarsStopAtTheirRange) {
    UiFrameWorkspace w;
    UiFrameFixture fx;
    CKivPFrameCore& core = fx.m_pFrame->GetFrameCore();
    // The range includes both ends: 59441 - 59432 + 1 = 10 bars. With a null path the workspace's
    // own path is used, as the next check shows.
    UI_CHECK(core.InitUserToolbars(nullptr, 59432, 59441), "range set");
    UI_CHECK(core.GetUserToolbarsRegPath() == w.Path(), "path %s", static_cast<LPCTSTR>(core.GetUserToolbarsRegPath()));
    for (int i = 0; i < 10; i++) {
        CString name;
        name.Format("Mine %d", i + 1);
        // The name travels as a pointer in lParam. SendMessage returns only after the message is
        // handled, so the local string lives long enough for the call.
        const LRESULT l = fx.m_pFrame->SendMessage(KIVTOOLBAR_CREATE, 0, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(name)));
        UI_CHECK(l != 0, "bar %d not made", i + 1);
    }
    UI_CHECK(core.GetUserToolbarCount() == 10, "%d bars", core.GetUserToolbarCount());
    {
        // The reader has to exist before the message is sent, because the message box runs inside
        // SendMessage and would otherwise wait for a user.
        UiMessageBoxReader reader(IDOK);
        const LRESULT l = fx.m_pFrame->SendMessage(KIVTOOLBAR_CREATE, 0, reinterpret_cast<LPARAM>("Eleventh"));
        UI_CHECK(l == 0 && reader.Count() == 1, "eleventh bar %p, %d boxes", reinterpret_cast<void*>(l), reader.Count());
        UI_CHECK_EQ_STR(reader.Text(), "You can't create more than 10 user-defined toolbars!");
    }
    // The menu of user bars: item n names bar n; after deleting the second
    // bar every remaining item is still visited (none is skipped).
    CKivPToolBar* pSecond = core.GetUserToolbarByIndex(1);
    // The second request passes a pointer to a bar that is already deleted and expects 0. The
    // handler may look the pointer up among its bars but must not follow it before that.
    UI_CHECK(fx.m_pFrame->SendMessage(KIVTOOLBAR_DELETE, 0, reinterpret_cast<LPARAM>(pSecond)) != 0, "deleted");
    UI_CHECK(fx.m_pFrame->SendMessage(KIVTOOLBAR_DELETE, 0, reinterpret_cast<LPARAM>(pSecond)) == 0,
             "deleted twice");
    HMENU hMenu = ::CreatePopupMenu();
    ::AppendMenuA(hMenu, MF_STRING, 100, "Keep");
    // Ten placeholder items, one for each id from 32793 to 32802. With "Keep", which lies outside
    // the range, the menu has 11 items.
    for (UINT id = 32793; id <= 32802; id++) ::AppendMenuA(hMenu, MF_STRING, id, "x");
    core.FillUserToolbarsMenu(hMenu, 32793, 32802);
    // Nine bars are left for ten placeholders, so one item goes: 11 - 1 = 10. "Keep" stays at
    // position 0 and the bars fill positions 1 to 9, with "Mine 3" directly after "Mine 1".
    UI_CHECK(::GetMenuItemCount(hMenu) == 10, "%d items", ::GetMenuItemCount(hMenu));
    UI_CHECK_EQ_STR(MenuItemText(hMenu, 0), "Keep");
    UI_CHECK_EQ_STR(MenuItemText(hMenu, 1), "Mine 1");
    UI_CHECK_EQ_STR(MenuItemText(hMenu, 2), "Mine 3");
    UI_CHECK_EQ_STR(MenuItemText(hMenu, 9), "Mine 10");
    ::DestroyMenu(hMenu);
}

UI_TEST(FrameTearOffKeysAreAllReplaced) {
    UiFrameWorkspace w;
    UiFrameFixture fx;
    // The saved bars live in keys named base, a hyphen and a number, for example base + "-1".
    const CString base = w.Path() + kivTearOffBarsValue;
    // Each key from the top (a registry object creates below the key it
    // has open); "012" as written by hand, with a leading zero.
    for (const char* n : {"0", "1", "3", "7", "012"}) {
        CKivPRegistryPtr holder;
        CKivPRegistry& reg = holder.Create(false, false);
        // "012" checks that keys are removed by the name they really have. A name made anew from
        // the parsed number would have no leading zero and would miss the key.
        UI_CHECK(reg.CreateKey(base + "-" + n), "key %s", n);
    }
    // A hidden bar first, a shown one second: the shown one keeps number 1.
    CKivPToolBar* pHidden = AddGoBar(fx.m_pFrame);
    // A bar that is hidden when the frame saves gets no key, but it still takes up a number in the
    // list.
    pHidden->ShowWindow(SW_HIDE);
    CKivPToolBar* pShown = AddGoBar(fx.m_pFrame);
    pShown->SetWindowText("Torn");
    CKivPFrameCore& core = fx.m_pFrame->GetFrameCore();
    // The order of these two calls sets the numbers: the hidden bar is 0 and the shown one is 1.
    core.AddTearOffBar(pHidden);
    core.AddTearOffBar(pShown);
    UI_CHECK(core.SaveTearOffBars(), "saved");
    // Key 0 must go although a bar stands at place 0, since that bar is hidden. 3 and 7 lie beyond
    // the end of the list.
    for (int n : {0, 3, 7}) {
        CString key;
        key.Format("%s-%d", static_cast<LPCTSTR>(base), n);
        UI_CHECK(!KeyExists(key), "stale key %d left", n);
    }
    UI_CHECK(!KeyExists(base + "-012"), "stale key 012 left");
    CString key1;
    key1.Format("%s-%d", static_cast<LPCTSTR>(base), 1);
    CKivPRegistryPtr holder;
    // The second argument is true where a test reads keys and false where it creates them.
    CKivPRegistry& reg = holder.Create(false, true);
    CString name;
    int id = 0;
    UI_CHECK(reg.Open(key1) && reg.Read("Name", name) && reg.Read("ID", id), "key 1 values");
    // "Torn" and 0x7800 show that key 1 was written anew. The key made by hand above had no
    // values.
    UI_CHECK(name == "Torn" && id == 0x7800, "name %s id %d", static_cast<LPCTSTR>(name), id);
    // The bars leave the core's list before they are deleted, so the core keeps no pointer to a
    // dead bar when the frame closes.
    core.RemoveTearOffBar(pHidden);
    core.RemoveTearOffBar(pShown);
    for (CKivPToolBar* p : {pHidden, pShown}) {
        p->DestroyWindow();
        delete p;
    }
}

namespace {

// A bar as a menu torn off the frame's menus gives: text buttons, floating
// or docked at the top.
CKivPToolBar* TornBar(CFrameWnd* pFrame, UINT nID, const char* name, std::initializer_list<UINT> commands,
                      bool bFloat) {
    auto* pBar = new CKivPToolBar;
    UI_CHECK(pBar->CreateEx(pFrame, TBSTYLE_FLAT, kKivUserToolbarStyle, CRect(1, 1, 1, 1), nID), "bar %s", name);
    pBar->SetWindowText(name);
    for (UINT uiCmd : commands) {
        // The label is made from the decimal id, so 0x7011 reads "Cmd 28689".
        CKivPToolbarButton button(uiCmd, -1, UiFormat("Cmd %u", uiCmd).c_str());
        button.m_bText = TRUE;
        button.m_bImage = FALSE;
        pBar->InsertButton(button);
    }
    // Docking has to be enabled on the bar before it is floated or docked below.
    pBar->EnableDocking(CBRS_ALIGN_ANY);
    // The floating rectangle is 120 by 60. In the other case the cast picks the library frame's
    // own DockControlBar, so pFrame must really be a CKivPMDIFrameWnd.
    if (bFloat) pBar->FloatControlBar(CRect(300, 300, 420, 360), KIVP_DM_RECT);
    else static_cast<CKivPMDIFrameWnd*>(pFrame)->DockControlBar(pBar);
    return pBar;
}

// Builds the same names as base in the test above. For n = 2 the key ends in "-2".
CString TearOffKey(UiFrameWorkspace& w, int n) {
    CString key;
    key.Format("%s%s-%d", static_cast<LPCTSTR>(w.Path()), kivTearOffBarsValue, n);
    return key;
}

}  // namespace

// Torn-off bars are saved with the frame and made again at the next start:
// the shown ones, numbered by their place in the frame's list (a hidden one
// leaves a gap), with their names, buttons and places; a second save leaves
// no key of the first behind, gap or not.
UI_TEST(FrameTornOffBarsComeBackAtTheNextStart) {
    UiFrameWorkspace w;
    // Keeps the pointers past the end of the block. The bars' windows go with the frame, but the
    // C++ objects remain to be deleted here.
    std::vector<CKivPToolBar*> first;
    {
        UiFrameFixture fx;
        // The frame has to accept docking before a bar can be docked to it.
        UI_CHECK(fx.m_pFrame->EnableDocking(CBRS_ALIGN_ANY), "docking");
        first.push_back(TornBar(fx.m_pFrame, 0x7A01, "Zoom", {0x7011, 0x7012}, true));
        first.push_back(TornBar(fx.m_pFrame, 0x7A02, "Hidden", {0x7013}, true));
        first.push_back(TornBar(fx.m_pFrame, 0x7A03, "Docked", {0x7014}, false));
        // Hides the bar at place 1 but leaves it in the list, which makes the gap in the key
        // numbers.
        first[1]->ShowControlBar(FALSE, FALSE, FALSE);
        CKivPFrameCore& core = fx.m_pFrame->GetFrameCore();
        // Adds the bars in the order they were made, so Zoom is 0, Hidden is 1 and Docked is 2.
        for (CKivPToolBar* p : first) core.AddTearOffBar(p);
        // The layout is brought up to date before saving, so that the docked bar is stored at its
        // real place.
        fx.m_pFrame->RecalcLayout();
        UiPump();
        UI_CHECK(w.ws.SaveState(nullptr, fx.m_pFrame), "saved");
        UI_CHECK(KeyExists(TearOffKey(w, 0)) && !KeyExists(TearOffKey(w, 1)) && KeyExists(TearOffKey(w, 2)),
                 "keys 0 and 2, none for the hidden bar");
    }
    // The frame went with its windows; these bars were the test's own.
    for (CKivPToolBar* p : first) delete p;

    UiFrameFixture fx;
    UI_CHECK(fx.m_pFrame->EnableDocking(CBRS_ALIGN_ANY), "docking");
    // Making a new frame on the same workspace must not clear the keys, as LoadState reads them
    // next.
    UI_CHECK(KeyExists(TearOffKey(w, 0)) && KeyExists(TearOffKey(w, 2)), "keys kept");
    UI_CHECK(w.ws.LoadState(nullptr, fx.m_pFrame), "loaded");
    fx.m_pFrame->RecalcLayout();
    UiPump();
    CKivPFrameCore& core = fx.m_pFrame->GetFrameCore();
    // The bars are found by their control ids. The pointers in first are dead by now, and the
    // loaded bars are new objects.
    auto* pZoom = DYNAMIC_DOWNCAST(CKivPToolBar, core.FindTearOffBar(0x7A01));
    auto* pDocked = DYNAMIC_DOWNCAST(CKivPToolBar, core.FindTearOffBar(0x7A03));
    UI_CHECK(pZoom != nullptr && pDocked != nullptr && core.FindTearOffBar(0x7A02) == nullptr,
             "Zoom and Docked back, Hidden not (%d in the list)",
             static_cast<int>(core.GetTearOffBars().GetCount()));
    // The rest of the test follows both pointers, so it stops here if either bar is absent.
    if (pZoom == nullptr || pDocked == nullptr) return;
    CString name;
    pZoom->GetWindowText(name);
    UI_CHECK_EQ_STR(std::string(name), "Zoom");
    // Both the number of buttons and their order have to survive the save.
    UI_CHECK(pZoom->GetCount() == 2 && pZoom->GetButton(0)->m_nID == 0x7011 && pZoom->GetButton(1)->m_nID == 0x7012,
             "Zoom's two buttons (%d)", pZoom->GetCount());
    // A floating bar sits in a mini frame of its own, so a non-null parent mini frame means
    // floating and a null one means docked.
    UI_CHECK(pZoom->IsWindowVisible() && pZoom->GetParentMiniFrame() != nullptr, "Zoom floats again");
    UI_CHECK(pDocked->IsWindowVisible() && pDocked->GetParentMiniFrame() == nullptr, "Docked is docked again");
    // Both saved bars are already in the list, so the second load makes 0 and the count stays at
    // 2.
    UI_CHECK(core.LoadTearOffBars() == 0 && core.GetTearOffBars().GetCount() == 2, "a second load makes no twins");

    // Zoom hidden: Docked is now the list's second (key 1); keys 0 and 2 of
    // the first save go.
    pZoom->ShowControlBar(FALSE, FALSE, FALSE);
    UI_CHECK(w.ws.SaveState(nullptr, fx.m_pFrame), "saved again");
    // Zoom still holds place 0 but is hidden and Docked stands at place 1. Key 1, which the first
    // save did not write, is therefore the one that exists now.
    UI_CHECK(!KeyExists(TearOffKey(w, 0)) && KeyExists(TearOffKey(w, 1)) && !KeyExists(TearOffKey(w, 2)),
             "only key 1");
    CKivPRegistryPtr holder;
    CKivPRegistry& reg = holder.Create(false, true);
    int id = 0;
    // The id proves that key 1 belongs to the docked bar, and not just that some key of that name
    // exists.
    UI_CHECK(reg.Open(TearOffKey(w, 1)) && reg.Read("ID", id) && id == 0x7A03, "key 1 is Docked (%d)", id);
}

// A colour grid and a calendar torn off their pop-ups come back at the
// next start as what they were: the grid with its colours and the command
// it sets, the calendar showing today's month and announcing to its
// command; both float again.
UI_TEST(FrameTornOffColourAndCalendarBarsComeBack) {
    UiFrameWorkspace w;
    const COLORREF colours[] = {RGB(255, 0, 0), RGB(0, 160, 0), RGB(0, 0, 255)};
    std::vector<CKivPToolBar*> first;
    {
        UiFrameFixture fx;
        UI_CHECK(fx.m_pFrame->EnableDocking(CBRS_ALIGN_ANY), "docking");
        CArray<COLORREF, COLORREF> grid;
        for (COLORREF c : colours) grid.Add(c);
        CList<COLORREF, COLORREF> noDocColours;
        // This bar and the calendar below play the part of the pop-ups. They get no window and
        // serve as the sources for the copies that are torn off.
        CKivPColorBar popupColours(grid, colours[1], "Automático", "Más colores...", nullptr, noDocColours, 3, -1, -1,
                                   RGB(0, 0, 0), 0x7B10, nullptr);
        // A fixed day in March 2026. The bar that comes back is asked for today's cell instead, so
        // the shown month is not expected to be kept.
        CKivPCalendarBar popupDate(COleDateTime(2026, 3, 14, 0, 0, 0), 0x7B11, nullptr);
        // The copies take over the source's contents. The second argument is the command the copy
        // works for, checked after loading through GetCommandID.
        auto* pColour = new CKivPColorBar(popupColours, 0x7B10);
        auto* pDate = new CKivPCalendarBar(popupDate, 0x7B11);
        int n = 0;
        for (CKivPToolBar* p : std::initializer_list<CKivPToolBar*>{pColour, pDate}) {
            // The qualified call runs the tool bar's own CreateEx, even if a derived class has
            // another. The ids are 0x7A21 for the colours and 0x7A22 for the calendar.
            UI_CHECK(p->CKivPToolBar::CreateEx(fx.m_pFrame, TBSTYLE_FLAT, kKivUserToolbarStyle, CRect(1, 1, 1, 1),
                                              0x7A21 + n),
                     "bar %d", n);
            p->SetWindowText(n == 0 ? "Colores" : "Fecha");
            p->EnableDocking(CBRS_ALIGN_ANY);
            // The 200 pixel step keeps the two 120 wide bars apart: the first spans x 300 to 420,
            // the second 500 to 620.
            p->FloatControlBar(CRect(300 + 200 * n, 300, 420 + 200 * n, 420), KIVP_DM_RECT);
            fx.m_pFrame->GetFrameCore().AddTearOffBar(p);
            first.push_back(p);
            n++;
        }
        // Run once the windows exist. The calendar is handed its own style back, so this changes
        // none of its flags.
        pColour->Rebuild();
        pDate->SetCalendarStyle(pDate->m_dwStyle);
        UiPump();
        UI_CHECK(w.ws.SaveState(nullptr, fx.m_pFrame), "saved");
    }
    for (CKivPToolBar* p : first) delete p;

    UiFrameFixture fx;
    UI_CHECK(fx.m_pFrame->EnableDocking(CBRS_ALIGN_ANY), "docking");
    UI_CHECK(w.ws.LoadState(nullptr, fx.m_pFrame), "loaded");
    UiPump();
    CKivPFrameCore& core = fx.m_pFrame->GetFrameCore();
    auto* pColour = DYNAMIC_DOWNCAST(CKivPColorBar, core.FindTearOffBar(0x7A21));
    auto* pDate = DYNAMIC_DOWNCAST(CKivPCalendarBar, core.FindTearOffBar(0x7A22));
    UI_CHECK(pColour != nullptr && pDate != nullptr, "colour bar %p, calendar %p", static_cast<void*>(pColour),
             static_cast<void*>(pDate));
    if (pColour == nullptr || pDate == nullptr) return;

    // Collects the plain colour cells in bar order. The automatic and the "more colours" buttons
    // are noted separately, and text buttons and the current-colour box are left out.
    std::vector<COLORREF> cells;
    bool bAutomatic = false, bOther = false;
    for (int i = 0; i < pColour->GetCount(); i++) {
        CColorButton* pButton = pColour->GetColorButton(i);
        // GetColorButton gives null for an entry that is not a colour button, and such an entry is
        // passed over.
        if (pButton == nullptr) continue;
        UI_CHECK(pButton->m_pParentBar == pColour, "cell %d belongs to no bar", i);
        if (pButton->m_bIsAutomatic) bAutomatic = true;
        else if (pButton->m_bIsOther) bOther = true;
        else if (!pButton->IsText() && !pButton->m_bIsCurrentBox) cells.push_back(pButton->m_Color);
    }
    // Compares the order as well as the values. The extra parentheses keep the commas in the
    // braces from splitting the macro's arguments.
    UI_CHECK((cells == std::vector<COLORREF>{colours[0], colours[1], colours[2]}), "%zu colour cells", cells.size());
    UI_CHECK(bAutomatic && bOther, "automatic %d, other %d", bAutomatic, bOther);
    UI_CHECK(pColour->GetCommandID() == 0x7B10, "colour command %u", pColour->GetCommandID());

    UI_CHECK(pDate->GetCommandID() == 0x7B11 && pDate->IsAnnouncing(), "calendar command %u, announcing %d",
             pDate->GetCommandID(), pDate->IsAnnouncing());
    // An exact comparison, so a style flag beyond these two would fail as well as a lost one.
    UI_CHECK(pDate->GetCalendarStyle() == (KIVP_CAL_NAVIGATION | KIVP_CAL_POPUP), "calendar style %lx",
             pDate->GetCalendarStyle());
    // FindCell gives an index, and a negative one means that the date is not on the shown page.
    UI_CHECK(pDate->FindCell(CKivPCalendarBar::Today()) >= 0, "today has no cell");
    for (CKivPToolBar* p : std::initializer_list<CKivPToolBar*>{pColour, pDate}) {
        CString name;
        p->GetWindowText(name);
        UI_CHECK(p->IsWindowVisible() && p->GetParentMiniFrame() != nullptr, "%s does not float",
                 static_cast<LPCTSTR>(name));
    }
    CString name;
    pDate->GetWindowText(name);
    UI_CHECK_EQ_STR(std::string(name), "Fecha");
}

// Damaged or foreign saved entries make no bar and stop nothing.
UI_TEST(FrameTornOffBarsSkipDamagedEntries) {
    UiFrameWorkspace w;
    {
        CKivPRegistryPtr holder;
        CKivPRegistry& reg = holder.Create(false, false);
        // Five arbitrary bytes where a bar's saved state belongs. The id and the name beside them
        // are well formed, so the state alone makes the entry unusable.
        BYTE junk[] = {0xFF, 0xFF, 0x01, 0x00, 0x7F};
        UI_CHECK(reg.CreateKey(TearOffKey(w, 0)) && reg.Write("ID", 0x7A05) && reg.Write("Name", "Junk") &&
                     reg.Write("State", junk, sizeof junk),
                 "junk entry");
    }
    {
        CKivPRegistryPtr holder;
        CKivPRegistry& reg = holder.Create(false, false);
        // The opposite case: nothing is garbled, but the entry holds an id and no name or state.
        UI_CHECK(reg.CreateKey(TearOffKey(w, 4)) && reg.Write("ID", 0x7A06), "entry without name or state");
    }
    UiFrameFixture fx;
    UI_CHECK(fx.m_pFrame->EnableDocking(CBRS_ALIGN_ANY), "docking");
    CKivPFrameCore& core = fx.m_pFrame->GetFrameCore();
    UI_CHECK(core.LoadTearOffBars() == 0 && core.GetTearOffBars().IsEmpty(), "nothing made");
    // GetDlgItem searches the frame's child windows by id. A bar that was created and then given
    // up when its state failed to load would be found here.
    UI_CHECK(fx.m_pFrame->GetDlgItem(0x7A05) == nullptr, "no half-made bar left");
}

UI_TEST(FrameNewWindowKeepsTheChildMaximized) {
    UiFrameFixture fx;
    CKivPMDIChildWnd* pChild = fx.NewChild();
    // The state to be kept has to exist first: the child is maximised before the second window is
    // asked for.
    fx.m_pFrame->MDIMaximize(pChild);
    UiPump();
    // The new child frame belongs to the application's main window.
    CWinApp* pApp = AfxGetApp();
    // The main window is a field of the application and shared by the tests. It is lent to this
    // frame for one command and put back before the checks.
    CWnd* pOldMain = pApp->m_pMainWnd;
    pApp->m_pMainWnd = fx.m_pFrame;
    fx.m_pFrame->SendMessage(WM_COMMAND, ID_WINDOW_NEW);
    pApp->m_pMainWnd = pOldMain;
    UiPump();
    BOOL bMaximized = FALSE;
    // Gives the active child and, through the argument, whether it is maximised. The active one
    // has to be the new window and not the first.
    CMDIChildWnd* pActive = fx.m_pFrame->MDIGetActive(&bMaximized);
    UI_CHECK(fx.ChildCount() == 2 && pActive != pChild && bMaximized, "%d children, new active %d, maximised %d",
             fx.ChildCount(), pActive != pChild, bMaximized);
}

UI_TEST(FrameAltF4ClosesAMinimizedFrame) {
    UiFrameFixture fx;
    fx.m_pFrame->ShowWindow(SW_MINIMIZE);
    UiPump();
    UI_CHECK(fx.m_pFrame->IsIconic(), "minimised");
    // The handle is kept because the frame object is no longer there to ask once the window has
    // closed.
    const HWND hWnd = fx.m_pFrame->m_hWnd;
    // Bit 0 is a repeat count of 1, the scan code starts at bit 16, and bit 29 says that Alt is
    // down. With F4's usual scan code 0x3E this gives 0x203E0001.
    LPARAM l = 1 | (static_cast<LPARAM>(::MapVirtualKeyA(VK_F4, 0)) << 16) | (1LL << 29);
    // Posted and not sent, so that the key passes through the message loop as a real one does.
    UiPostAndPump(hWnd, WM_SYSKEYDOWN, VK_F4, l);
    // The added bits 30 and 31 mark a release: the key was down before and is now going up.
    UiPostAndPump(hWnd, WM_SYSKEYUP, VK_F4, l | (3LL << 30));
    UiPump();
    UI_CHECK(!::IsWindow(hWnd), "the minimised frame is still open");
    fx.m_pFrame = nullptr;
}

UI_TEST(FrameToolbarOptionsOfferTheDefaultsTakenOffTheBar) {
    UiFrameFixture fx;
    fx.m_pFrame->EnableDocking(CBRS_ALIGN_ANY);
    // "&Go" and "&Back" on the bar; its defaults were Go, Stop, Back.
    auto* pBar = new CDefaultsBar;
    UI_CHECK(pBar->Create(fx.m_pFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP, 0x7802), "bar");
    // The u suffix makes both list elements UINT. With a plain int beside kCmdGo the list's type
    // could not be deduced.
    for (UINT uiCmd : {kCmdGo, 0x7004u}) {
        CKivPToolbarButton button(uiCmd, -1, uiCmd == kCmdGo ? "&Go" : "&Back");
        button.m_bText = TRUE;
        button.m_bImage = FALSE;
        pBar->InsertButton(button);
    }
    // The defaults have Stop at index 1, while the bar itself has Go at 0 and Back at 1. That
    // difference is what the menu has to offer.
    pBar->AddDefault(kCmdGo, "&Go");
    pBar->AddDefault(0x7003, "&Stop");
    pBar->AddDefault(0x7004, "&Back");
    pBar->SetWindowText("Moves");
    pBar->EnableCustomizeButton(TRUE, 0x7010, "&Customize...");
    pBar->EnableDocking(CBRS_ALIGN_ANY);
    fx.m_pFrame->DockControlBar(pBar);
    fx.m_pFrame->RecalcLayout();
    UiPump();

    // Toolbar Options > Add or Remove Buttons > Moves.
    auto* pChevron = static_cast<CCustomizeButton*>(pBar->GetChevron());
    UI_CHECK(pChevron != nullptr && pChevron->OnClick(pBar, FALSE), "the chevron opens");
    UiPump();
    CKivPPopupMenu* pOptions = pChevron->GetPopupMenu();
    UI_CHECK(pOptions != nullptr && pOptions->GetMenuItemCount() >= 2, "options menu");
    // The submenu is the last item but one, so the menu needs at least two items, as checked just
    // above. With exactly two it is index 0.
    CKivPPopupMenu* pBars = OpenSubmenu(pOptions, pOptions->GetMenuItemCount() - 2);
    UI_CHECK(pBars != nullptr && pBars->GetMenuItemCount() == 1, "bars: %s", PopupItems(pBars).c_str());
    CKivPPopupMenu* pEntries = OpenSubmenu(pBars, 0);
    // Stop is offered at its default place, unchecked.
    UI_CHECK_EQ_STR(PopupItems(pEntries), "&Go|&Stop|&Back|-|&Reset Toolbar");
    // Item 1 is "&Stop", as the string compared above has shown, so the cast is to the class of
    // that entry.
    auto* pStop = static_cast<CKivPCustomizeMenuButton*>(pEntries->GetMenuItem(1));
    UI_CHECK(!pStop->m_bExistsOnBar && !(pStop->m_nStyle & TBBS_CHECKED_BIT), "Stop listed as on the bar");
    // Choosing it puts it back there.
    pEntries->GetMenuBar()->OnSendCommand(pStop);
    UiPump();
    // Index 1 puts Stop between Go and Back. Had it been appended, it would be at 2.
    UI_CHECK(pBar->CommandToIndex(0x7003) == 1, "Stop at %d", pBar->CommandToIndex(0x7003));
    // Closes a pop-up that is still open before the bar it was opened from is destroyed.
    if (CKivPPopupMenu::m_pActivePopupMenu != nullptr) CKivPPopupMenu::m_pActivePopupMenu->SendMessage(WM_CLOSE);
    UiPump();
    pBar->DestroyWindow();
    delete pBar;
}

UI_TEST(FrameRefusingAPopupClosesIt) {
    // A frame that says no to a pop-up: the pop-up is not made.
    class CRefusingFrame : public CUiFrame {
    public:
        // Counts how often the frame is asked. Exactly 1 is expected, so a pop-up refused without
        // asking, or asked about twice, also fails.
        int m_nAsked = 0;
        BOOL OnPopupMenuShown(CKivPPopupMenu*) override {
            m_nAsked++;
            return FALSE;
        }
    };
    // Made directly and not through the fixture, because the test needs its own frame class.
    auto* pFrame = new CRefusingFrame;
    UI_CHECK(pFrame->Create(nullptr, "refusing", WS_OVERLAPPEDWINDOW, CRect(60, 60, 460, 360)), "frame");
    pFrame->ShowWindow(SW_SHOWNORMAL);
    HMENU hMenu = ::CreatePopupMenu();
    ::AppendMenuA(hMenu, MF_STRING, kCmdGo, "&Go");
    auto* pPopup = new CKivPPopupMenu;
    const BOOL bCreated = pPopup->Create(pFrame, 100, 100, hMenu, FALSE, TRUE);
    UiPump();
    UI_CHECK(!bCreated && pFrame->m_nAsked == 1 && CKivPPopupMenu::m_pActivePopupMenu == nullptr,
             "created %d, asked %d", bCreated, pFrame->m_nAsked);
    // There is no delete after this, since an MFC frame object deletes itself when its window is
    // destroyed.
    pFrame->DestroyWindow();
    UiPump();
}

UI_TEST(FrameAltClickOnAToolbarControlGoesToItsBar) {
    // A bar with a drop-down combo box and an edit box: with Alt (or while
    // customising) a click on either control, or on the combo's edit, is
    // the bar's, so that the button can be dragged; a plain click is the
    // control's.
    class CClickBar : public CKivPToolBar {
    public:
        // Clicks that reach the bar. The count is set back to 0 before each case.
        int m_nClicks = 0;
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
            // The click is counted and goes no further, so no drag or button press starts and
            // disturbs the next case.
            if (message == WM_LBUTTONDOWN) {
                m_nClicks++;
                return 0;
            }
            return CKivPToolBar::WindowProc(message, wParam, lParam);
        }
    };
    UiFrameFixture fx;
    auto* pBar = new CClickBar;
    UI_CHECK(pBar->Create(fx.m_pFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP, 0x7803), "bar");
    // CBS_DROPDOWN gives the combo box an edit control of its own, which is a third window that a
    // click can land on.
    CKivPToolbarComboBoxButton combo(0x7005, -1, CBS_DROPDOWN, 120);
    combo.AddItem("One");
    pBar->InsertButton(combo);
    CKivPToolbarEditBoxButton edit(0x7006, -1, ES_AUTOHSCROLL, 80);
    pBar->InsertButton(edit);
    pBar->SetWindowPos(nullptr, 0, 0, 300, 28, SWP_NOZORDER | SWP_SHOWWINDOW);
    // The layout places the buttons and their controls. The rectangles read into the cases below
    // depend on it.
    pBar->AdjustLayout();
    UiPump();
    auto* pCombo = static_cast<CKivPToolbarComboBoxButton*>(pBar->GetButton(0));
    auto* pEdit = static_cast<CKivPToolbarEditBoxButton*>(pBar->GetButton(1));
    UI_CHECK(pCombo->GetHwnd() != nullptr && pCombo->GetEditCtrl() != nullptr && pEdit->GetHwnd() != nullptr,
             "the controls were not made");
    CKivPFrameCore& core = fx.m_pFrame->GetFrameCore();
    struct Case {
        const char* what;
        HWND hTarget;
        CRect rect;
        bool bAlt;
        bool bTaken;
    };
    // The last case uses the combo's rectangle with the frame's window as the target. The point
    // alone must therefore not decide it, the clicked window has to count.
    const Case cases[] = {
        {"the combo box with Alt", pCombo->GetHwnd(), pCombo->Rect(), true, true},
        {"the combo's edit with Alt", pCombo->GetEditCtrl()->GetSafeHwnd(), pCombo->Rect(), true, true},
        {"the edit box with Alt", pEdit->GetHwnd(), pEdit->Rect(), true, true},
        {"the combo's edit without Alt", pCombo->GetEditCtrl()->GetSafeHwnd(), pCombo->Rect(), false, false},
        {"another window with Alt", fx.m_pFrame->m_hWnd, pCombo->Rect(), true, false},
    };
    BYTE saved[256], state[256];
    ::GetKeyboardState(saved);
    for (const Case& c : cases) {
        std::memcpy(state, saved, sizeof state);
        // Alt is set outright in both directions, so the case without Alt holds even if the key
        // was down in the saved state.
        state[VK_MENU] = c.bAlt ? 0x80 : 0;
        ::SetKeyboardState(state);
        CPoint pt = c.rect.CenterPoint();
        // Button rectangles are in the bar's client coordinates, while ProcessMouseClick is given
        // a point on the screen.
        pBar->ClientToScreen(&pt);
        pBar->m_nClicks = 0;
        const BOOL bTaken = core.ProcessMouseClick(WM_LBUTTONDOWN, pt, c.hTarget);
        ::SetKeyboardState(saved);
        // The !! turns the BOOL into a plain true or false for the comparison. A taken click has
        // to reach the bar once, and one that is not taken must not reach it at all.
        UI_CHECK(!!bTaken == c.bTaken && pBar->m_nClicks == (c.bTaken ? 1 : 0), "%s: taken %d, bar clicked %d",
                 c.what, bTaken, pBar->m_nClicks);
    }
    pBar->DestroyWindow();
    delete pBar;
}

UI_TEST(FrameMenuFromADockedBarGivesTheFocusBack) {
    // An edit has the keyboard; a docked bar's menu button opens its menu
    // (the bar takes the focus meanwhile); once the menu closes, by a
    // choice or by Escape, the edit has the keyboard again.
    UiFrameFixture fx;
    // With this on, MFC greys menu items for which it finds no command handler, and the "&Go" item
    // has to stay choosable.
    fx.m_pFrame->m_bAutoMenuEnable = FALSE;
    fx.m_pFrame->EnableDocking(CBRS_ALIGN_ANY);
    CKivPMDIChildWnd* pChild = fx.NewChild();
    // The edit sits in the child's view, away from the bar, so it loses the focus when the bar
    // takes it.
    auto* pEditWnd = new CEdit;
    UI_CHECK(pEditWnd->Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 200, 30), pChild->GetActiveView(), 501),
             "edit");
    auto* pBar = new CKivPToolBar;
    UI_CHECK(pBar->Create(fx.m_pFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP, 0x7805), "bar");
    HMENU hMenu = ::CreatePopupMenu();
    ::AppendMenuA(hMenu, MF_STRING, kCmdGo, "&Go");
    CKivPToolbarMenuButton menuButton((UINT)-1, hMenu, -1, "&Menu");
    menuButton.m_bText = TRUE;
    menuButton.m_bImage = FALSE;
    // The menu handle is destroyed right after this, so the button in the bar cannot depend on it
    // later.
    pBar->InsertButton(menuButton);
    ::DestroyMenu(hMenu);
    pBar->EnableDocking(CBRS_ALIGN_ANY);
    fx.m_pFrame->DockControlBar(pBar);
    fx.m_pFrame->RecalcLayout();
    UiPump();
    // The button is fetched from the bar, as the clicks must go to the one the bar holds and not
    // to the local menuButton.
    auto* pButton = static_cast<CKivPToolbarMenuButton*>(pBar->GetButton(0));
    for (const char* how : {"choice", "escape"}) {
        pEditWnd->SetFocus();
        UiPump();
        // The starting point has to be right in both rounds, or a focus that was already lost
        // would be blamed on the menu.
        UI_CHECK(::GetFocus() == pEditWnd->m_hWnd, "%s: the edit has no focus", how);
        UI_CHECK(pButton->OnClick(pBar, FALSE), "%s: the menu opens", how);
        UiPump();
        CKivPPopupMenu* pPopup = pButton->GetPopupMenu();
        UI_CHECK(pPopup != nullptr, "%s: no pop-up", how);
        // The choice goes through the menu bar's own command path with the first item. Escape is
        // sent to the pop-up as a key message.
        if (std::string(how) == "choice") pPopup->GetMenuBar()->OnSendCommand(pPopup->GetMenuItem(0));
        else pPopup->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
        // Closing and the return of the focus may take several messages, so both are waited for,
        // up to the limit of 2000. The result is not used here: the two checks below tell which
        // condition failed.
        UiPumpUntil([&] { return CKivPPopupMenu::m_pActivePopupMenu == nullptr && ::GetFocus() == pEditWnd->m_hWnd; },
                    2000);
        UI_CHECK(CKivPPopupMenu::m_pActivePopupMenu == nullptr, "%s: a pop-up is still open", how);
        UI_CHECK(::GetFocus() == pEditWnd->m_hWnd, "%s: focus on %p (bar %p, edit %p)", how,
                 static_cast<void*>(::GetFocus()), static_cast<void*>(pBar->m_hWnd),
                 static_cast<void*>(pEditWnd->m_hWnd));
    }
    pBar->DestroyWindow();
    delete pBar;
    // The edit was made with new and an MFC control does not delete itself, so its window is
    // destroyed first and then the object.
    pEditWnd->DestroyWindow();
    delete pEditWnd;
}
