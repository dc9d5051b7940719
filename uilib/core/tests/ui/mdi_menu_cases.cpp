// The menu an MDI frame shows while no document is active: a frame that
// handed its window's menu to its menu bar at creation keeps that menu as
// its own through LoadFrame, so closing the last document brings the
// frame's titles back and the frame's key saves them, never the
// document's. And the keys by which a user reaches the menu bar of such a
// frame without the mouse (Alt alone, F10). (Menus 28572 and 28570 of the
// menu-bar state cases.)
#include "uiharness.h"

#include "KivPMDIFrameWnd.h"
#include "KivPMenuBar.h"
#include "KivPPopupMenu.h"
#include "KivPWorkspace.h"
#include "afxdocview.h"

#include <sstream>
#include <string>

namespace {

const UINT kFrameMenu = 28572, kDocMenu = 28570;

// Binds its menu bar in WM_CREATE, as an application does.
class CMenuBarFrame : public CKivPMDIFrameWnd {
public:
    CKivPMenuBar m_bar;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct) {
        if (CKivPMDIFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
        if (!m_bar.Create(this)) return -1;
        SetMenuBar(&m_bar);
        m_bar.EnableDocking(CBRS_ALIGN_ANY);
        EnableDocking(CBRS_ALIGN_ANY);
        DockControlBar(&m_bar);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CMenuBarFrame, CKivPMDIFrameWnd)
ON_WM_CREATE()
END_MESSAGE_MAP()

std::string Titles(CKivPMenuBar& bar) {
    std::string s;
    for (int i = 0; i < bar.GetCount(); i++) s += (s.empty() ? "" : "|") + std::string(bar.GetButton(i)->m_strText);
    return s;
}

// A frame loaded from menu 28572, its workspace section emptied before and
// after.
struct LoadedFrame {
    CMenuBarFrame* pFrame = new CMenuBarFrame;
    LoadedFrame() {
        UI_CHECK(pFrame->LoadFrame(kFrameMenu, WS_OVERLAPPEDWINDOW), "frame loaded");
        pFrame->ShowWindow(SW_SHOWNORMAL);
        pFrame->RecalcLayout();
        UiPump();
    }
    ~LoadedFrame() {
        // The document type owns its menu: the bar leaves it before it goes.
        pFrame->m_bar.CreateFromMenu(pFrame->GetDefaultMenu(), TRUE);
        pFrame->DestroyWindow();
        UiPump();
    }
};

struct Workspace {
    CKivPWorkspace ws{TRUE};
    CString path;
    Workspace() {
        if (AfxGetApp()->m_pszRegistryKey == nullptr) AfxGetApp()->SetRegistryKey("ZorUiTest");
        ws.SetRegistryBase("UiMdiMenu");
        ws.CleanState();
        path = ws.GetRegSectionPath();
    }
    ~Workspace() { ws.CleanState(); }
};

}  // namespace

UI_TEST(MDIFrameKeepsItsMenuForTheTimeNoDocumentIsActive) {
    Workspace state;
    auto* pTemplate = new CMultiDocTemplate(kDocMenu, nullptr, nullptr, nullptr);
    AfxGetApp()->AddDocTemplate(pTemplate);
    {
        LoadedFrame fx;
        CMenuBarFrame* pFrame = fx.pFrame;
        UI_CHECK(pFrame->GetDefaultMenu() != nullptr && ::IsMenu(pFrame->GetDefaultMenu()), "the frame core's menu");
        UI_CHECK(pFrame->m_hMenuDefault == pFrame->GetDefaultMenu(), "the frame's default menu %p, the bar's %p",
                 static_cast<void*>(pFrame->m_hMenuDefault), static_cast<void*>(pFrame->GetDefaultMenu()));
        UI_CHECK(::GetMenu(pFrame->GetSafeHwnd()) == nullptr, "the window shows a menu of its own");
        UI_CHECK_EQ_STR(Titles(pFrame->m_bar), "&File|&Help");

        // A document of the type active, then none: the frame's menu again,
        // as the frame updates it when its last child goes.
        pFrame->MDISetMenu(pTemplate->m_hMenuShared, nullptr);
        UI_CHECK_EQ_STR(Titles(pFrame->m_bar), "&File|&Edit|&Window|&Help");
        pFrame->OnUpdateFrameMenu(nullptr);
        UI_CHECK_EQ_STR(Titles(pFrame->m_bar), "&File|&Help");
        UI_CHECK(pFrame->m_bar.GetHMenu() == pFrame->GetDefaultMenu(), "the bar shows another menu");

        // Saved while the document's menu shows: each under its own key.
        pFrame->MDISetMenu(pTemplate->m_hMenuShared, nullptr);
        UI_CHECK(pFrame->m_bar.SaveState(state.path), "saved");
        UI_CHECK_EQ_STR(Titles(pFrame->m_bar), "&File|&Edit|&Window|&Help");
    }
    {
        // The next start, no document: the frame's own titles.
        LoadedFrame fx;
        fx.pFrame->m_bar.LoadState(state.path);
        UI_CHECK_EQ_STR(Titles(fx.pFrame->m_bar), "&File|&Help");
        fx.pFrame->MDISetMenu(pTemplate->m_hMenuShared, nullptr);
        UI_CHECK_EQ_STR(Titles(fx.pFrame->m_bar), "&File|&Edit|&Window|&Help");
    }
    CPtrList& list = AfxGetApp()->m_pDocManager->m_templateList;
    if (POSITION pos = list.Find(pTemplate)) list.RemoveAt(pos);
    delete pTemplate;
}

namespace {

// Counts the key releases this thread takes from its queue, whoever then
// consumes them: the end of a key sequence given through the X server.
struct KeyUpCounter {
    static int count;
    HHOOK hHook;
    KeyUpCounter() : hHook(::SetWindowsHookExA(WH_GETMESSAGE, Hook, nullptr, ::GetCurrentThreadId())) {}
    ~KeyUpCounter() { ::UnhookWindowsHookEx(hHook); }
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        const auto* pMsg = reinterpret_cast<const MSG*>(lParam);
        if (code == HC_ACTION && wParam == PM_REMOVE && (pMsg->message == WM_KEYUP || pMsg->message == WM_SYSKEYUP))
            count++;
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
};
int KeyUpCounter::count = 0;

// The keys released by an xdotool key sequence ("alt+f Down": three).
int ReleasesOf(const std::string& keys) {
    std::istringstream in(keys);
    int n = 0;
    for (std::string key; in >> key;) {
        n++;
        for (char c : key) n += c == '+' ? 1 : 0;
    }
    return n;
}

// A frame that lets the system have Alt or F10 enters the window's own
// menu loop, which keeps the thread until a key or click ends it: ended
// after a while, so that such a key fails the case instead of stopping it.
struct SystemMenuLoopGuard {
    UINT_PTR nTimer;
    explicit SystemMenuLoopGuard(UINT nMs) : nTimer(::SetTimer(nullptr, 0, nMs, OnTimer)) {}
    ~SystemMenuLoopGuard() { ::KillTimer(nullptr, nTimer); }
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD) { ::EndMenu(); }
};

void CloseMenus() {
    for (int i = 0; i < 10 && CKivPPopupMenu::m_pActivePopupMenu != nullptr; i++) {
        CKivPPopupMenu* p = CKivPPopupMenu::m_pActivePopupMenu;
        while (p->GetParentPopupMenu() != nullptr) p = p->GetParentPopupMenu();
        p->DestroyWindow();
        UiPump();
    }
}

}  // namespace

// Real keys through the X server on a frame with the focus: Alt pressed
// and released alone, or F10, lights the first title and gives the bar the
// keyboard, where the arrows walk the titles and open their menus, and
// Alt alone again, or Esc, gives the keyboard back. Alt with a letter opens
// that title's menu instead, and Shift+F10 is not the bar's.
UI_TEST(MDIFrameMenuBarTakesTheKeysOnAltAloneAndF10) {
    Workspace state;
    LoadedFrame fx;
    CMenuBarFrame* pFrame = fx.pFrame;
    CKivPMenuBar& bar = pFrame->m_bar;
    UI_CHECK_EQ_STR(Titles(bar), "&File|&Help");
    pFrame->SetForegroundWindow();
    UI_CHECK(UiPumpUntil([&] { return ::GetForegroundWindow() == pFrame->m_hWnd; }, 5000), "the frame in front");
    KeyUpCounter releases;
    SystemMenuLoopGuard guard(static_cast<UINT>(2000 * UiTimeScale()));

    // lit: the title lit after the keys (-1 none); keyboard: whether the
    // bar has the focus (-1 either); menu: whether a title's menu is open.
    struct Case {
        const char* keys;
        int lit, keyboard;
        bool menu;
    };
    const Case cases[] = {
        {"alt", 0, 1, false},           {"F10", 0, 1, false},              {"alt alt", -1, 0, false},
        {"F10 alt", -1, 0, false},      {"alt Right", 1, 1, false},        {"F10 Left", 1, 1, false},
        {"F10 Right Right", 0, 1, false}, {"alt Escape", -1, 0, false},    {"F10 Escape", -1, 0, false},
        {"alt Down", 0, -1, true},      {"F10 Right Return", 1, -1, true}, {"alt+f", 0, -1, true},
        {"shift+F10", -1, 0, false},    {"ctrl+alt", -1, 0, false},
    };
    for (const Case& k : cases) {
        // From a frame at rest: no menu, nothing lit, the focus its own.
        CloseMenus();
        bar.Deactivate();
        pFrame->SetFocus();
        UiPump();
        const int nBefore = KeyUpCounter::count;
        UI_CHECK(UiXdo(std::string("key --delay 80 ") + k.keys), "%s", k.keys);
        const int nReleases = ReleasesOf(k.keys);
        // An open menu may keep the last release for itself.
        UI_CHECK(UiPumpUntil(
                     [&] {
                         return KeyUpCounter::count - nBefore >= nReleases ||
                                (k.menu && CKivPPopupMenu::m_pActivePopupMenu != nullptr);
                     },
                     5000),
                 "%s: %d of %d keys", k.keys, KeyUpCounter::count - nBefore, nReleases);
        UiPump();
        const bool bMenu = CKivPPopupMenu::m_pActivePopupMenu != nullptr;
        const bool bKeyboard = ::GetFocus() == bar.m_hWnd;
        if (k.menu && bMenu) UiCapture(::GetDesktopWindow()).SavePng("mdi_menu_keys_menu");
        UI_CHECK(bar.GetHotIndex() == k.lit, "%s: title %d lit, expected %d", k.keys, bar.GetHotIndex(), k.lit);
        UI_CHECK(k.keyboard < 0 || bKeyboard == (k.keyboard == 1), "%s: the bar %s the keyboard", k.keys,
                 bKeyboard ? "has" : "has not");
        UI_CHECK(bMenu == k.menu, "%s: a menu %s", k.keys, bMenu ? "open" : "not open");
        UI_CHECK(::IsWindow(pFrame->m_hWnd), "%s: the frame went", k.keys);
    }
    CloseMenus();
    bar.Deactivate();
}
