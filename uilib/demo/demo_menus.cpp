// kivdemo's menus (--menu N takes menu resource N instead, 129 being a
// smaller one): the frame's menu (resource 128: File with the recent
// files, Edit with a default item and a column break, View with a checked
// item, two radio items and one without handler, Window, Help) shown on the
// library's menu bar, its accelerators, and a status bar with the message
// pane, the CAP, NUM and SCRL indicators, a progress bar and an animation.
//
// Verbs: menu TITLE[/ITEM[/ITEM...]] (opens the menus along the path and
// chooses the last item when it is a command; logs "MENU path"),
// menu-close (closes every open pop-up), recent [NAME...] (the recent-file
// list), status TEXT (the message pane's text), maximize-child [nomin]
// (a new MDI child, maximised; nomin: without its minimise box),
// sysmenu-dblclk (a double click on the maximised child's icon),
// menubar-key VK (a key to the menu bar itself, as when it has the focus),
// activate (waits up to 3 s for the frame to be the active window: a
// pop-up closes when its application loses the activation; menu does the
// same first).
// The dump lists the menu bar's items, the open pop-ups (level, rectangle,
// direction, scrollable, items) and the status panes.
#include "demo_extension.h"
#include "KivPDockManager.h"

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include "KivPFrameDocking.h"
#include "KivPMdiChildButtons.h"
#include "KivPMenuBar.h"
#include "KivPPopupMenu.h"
#include "KivPStatusBar.h"
#include "KivPToolbarMenuButton.h"
#include "afxres.h"
#include "uiharness.h"

namespace {

UINT g_uiMenuId = 128;  // --menu N: another menu resource
const UINT kViewLarge = 32781, kViewSmall = 32782;
const UINT kIndicatorProgress = 0xE70E, kIndicatorAnimation = 0xE70F;
const UINT kIndicators[] = {0, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL, kIndicatorProgress,
                            kIndicatorAnimation};

// The lock-key indicators show while their key is on, as the library's
// frames update them (the host's frame has no handlers for them).
class CDemoStatusBar : public CKivPStatusBar {
public:
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override {
        CKivPStatusBar::OnUpdateCmdUI(pTarget, bDisableIfNoHndler);
        const struct {
            UINT id;
            int vk;
        } keys[] = {{ID_INDICATOR_CAPS, VK_CAPITAL}, {ID_INDICATOR_NUM, VK_NUMLOCK}, {ID_INDICATOR_SCRL, VK_SCROLL}};
        for (const auto& k : keys) {
            const int i = CommandToIndex(k.id);
            if (i < 0) continue;
            const UINT nOld = GetPaneStyle(i);
            const UINT nNew = (::GetKeyState(k.vk) & 1) ? nOld & ~SBPS_DISABLED : nOld | SBPS_DISABLED;
            if (nNew != nOld) SetPaneStyle(i, nNew);
        }
    }
};

CKivPMenuBar g_wndMenuBar;
CDemoStatusBar g_wndStatusBar;
HIMAGELIST g_hAnimation = nullptr;
HHOOK g_hKeyHook = nullptr;

// The frame's keys reach the menu bar first (Alt alone, F10, Alt+letter),
// as the library's frames hand them over.
LRESULT CALLBACK MenuBarKeyHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && wParam == PM_REMOVE && g_wndMenuBar.GetSafeHwnd() != nullptr) {
        auto* pMsg = reinterpret_cast<MSG*>(lParam);
        if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && g_wndMenuBar.TranslateFrameMessage(pMsg))
            pMsg->message = WM_NULL;
    }
    return ::CallNextHookEx(g_hKeyHook, code, wParam, lParam);
}

// A menu text without its mnemonic marks, shortcut and trailing dots.
std::string PlainText(const CString& strText) {
    std::string s;
    for (const char* p = strText; *p != '\0' && *p != '\t'; p++)
        if (*p != '&') s += *p;
    while (!s.empty() && (s.back() == '.' || s.back() == ' ')) s.pop_back();
    return s;
}

// Four frames of a turning square for the animation pane.
HIMAGELIST MakeAnimation() {
    HIMAGELIST hList = ::ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 4, 0);
    if (hList == nullptr) return nullptr;
    HDC hScreen = ::GetDC(nullptr);
    for (int i = 0; i < 4; i++) {
        HDC hMem = ::CreateCompatibleDC(hScreen);
        HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, 16, 16);
        HGDIOBJ hOld = ::SelectObject(hMem, hBitmap);
        RECT rect = {0, 0, 16, 16};
        ::FillRect(hMem, &rect, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        RECT quarter = {(i % 2) * 8, (i / 2) * 8, (i % 2) * 8 + 8, (i / 2) * 8 + 8};
        HBRUSH hBrush = ::CreateSolidBrush(RGB(0, 0, 160));
        ::FillRect(hMem, &quarter, hBrush);
        ::DeleteObject(hBrush);
        ::SelectObject(hMem, hOld);
        ::ImageList_AddMasked(hList, hBitmap, RGB(255, 255, 255));
        ::DeleteObject(hBitmap);
        ::DeleteDC(hMem);
    }
    ::ReleaseDC(nullptr, hScreen);
    return hList;
}

BOOL CreateMenus(CFrameWnd* pFrame) {
    // The accelerators of menu 128 replace the host's few.
    if (HACCEL hAccel = ::LoadAcceleratorsA(AfxGetResourceHandle(), MAKEINTRESOURCEA(g_uiMenuId))) {
        if (pFrame->m_hAccelTable != nullptr) ::DestroyAcceleratorTable(pFrame->m_hAccelTable);
        pFrame->m_hAccelTable = hAccel;
    }
    if (!g_wndMenuBar.Create(pFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP)) return FALSE;
    if (!g_wndMenuBar.TakeFrameMenu(pFrame, g_uiMenuId)) return FALSE;
    g_wndMenuBar.EnableDocking(CBRS_ALIGN_ANY);
    if (!KivPDockControlBar(pFrame, &g_wndMenuBar, CBRS_ALIGN_TOP)) return FALSE;

    if (!g_wndStatusBar.Create(pFrame) ||
        !g_wndStatusBar.SetIndicators(kIndicators, static_cast<int>(sizeof kIndicators / sizeof kIndicators[0])))
        return FALSE;
    g_wndStatusBar.SetPaneWidth(4, 80);
    g_wndStatusBar.EnablePaneProgressBar(4, 100, TRUE);
    g_wndStatusBar.SetPaneProgress(4, 40);
    g_hAnimation = MakeAnimation();
    if (g_hAnimation != nullptr) g_wndStatusBar.SetPaneAnimation(5, g_hAnimation, 300);
    g_wndStatusBar.SetTipText(5, "Working");
    // A frame with a dock manager lays out only the bars it knows.
    if (CKivPDockManager* pManager = CKivPDockManager::FromFrame(pFrame)) pManager->AddControlBar(&g_wndStatusBar);
    g_hKeyHook = ::SetWindowsHookExA(WH_GETMESSAGE, MenuBarKeyHook, nullptr, ::GetCurrentThreadId());
    pFrame->RecalcLayout();
    return TRUE;
}

// The menu as kivdemo wants it: the checked and radio items and the
// default item a menu resource cannot say.
void PrepareMenu(HMENU& hMenu) {
    HMENU hLoaded = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(g_uiMenuId));
    if (hLoaded == nullptr) return;
    if (hMenu != nullptr) ::DestroyMenu(hMenu);
    hMenu = hLoaded;
    if (g_uiMenuId != 128) return;
    ::SetMenuDefaultItem(::GetSubMenu(hMenu, 1), ID_EDIT_COPY, FALSE);
    ::CheckMenuRadioItem(::GetSubMenu(hMenu, 2), kViewLarge, kViewSmall, kViewSmall, MF_BYCOMMAND);
}

// The frame active: a window of another program that came up meanwhile
// would close the pop-ups as soon as they open.
BOOL ActivateFrame(CFrameWnd* pFrame) {
    for (int i = 0; i < 30 && ::GetActiveWindow() != pFrame->GetSafeHwnd(); i++) {
        pFrame->SetForegroundWindow();
        pFrame->SetActiveWindow();
        UiPumpUntil([&] { return ::GetActiveWindow() == pFrame->GetSafeHwnd(); }, 100);
    }
    return ::GetActiveWindow() == pFrame->GetSafeHwnd();
}

// Opens the menus along "File/Open" and chooses its last item.
BOOL MenuVerb(CFrameWnd* pFrame, const std::string& path, std::string& error, const DemoLog& log) {
    ActivateFrame(pFrame);
    std::vector<std::string> parts;
    std::stringstream ss(path);
    for (std::string part; std::getline(ss, part, '/');) parts.push_back(part);
    if (parts.empty()) {
        error = "menu needs TITLE[/ITEM...]";
        return TRUE;
    }
    int iTitle = -1;
    for (int i = 0; i < g_wndMenuBar.GetCount(); i++)
        if (PlainText(g_wndMenuBar.GetButton(i)->m_strText) == parts[0]) iTitle = i;
    auto* pTitle = DYNAMIC_DOWNCAST(CKivPToolbarMenuButton, static_cast<CObject*>(g_wndMenuBar.GetButton(iTitle)));
    if (pTitle == nullptr) {
        error = "no menu " + parts[0];
        return TRUE;
    }
    if (!pTitle->IsDroppedDown()) pTitle->OnClick(&g_wndMenuBar, FALSE);
    UiPump();
    CKivPPopupMenu* pPopup = pTitle->GetPopupMenu();
    // The button whose menu the path opens last (none once an item is chosen).
    CKivPToolbarMenuButton* pOpener = pTitle;
    for (size_t n = 1; n < parts.size(); n++) {
        if (pPopup == nullptr) {
            error = "the menu of " + parts[n - 1] + " did not open";
            return TRUE;
        }
        CKivPPopupMenuBar* pBar = pPopup->GetMenuBar();
        int iItem = -1;
        for (int i = 0; i < pBar->GetCount(); i++)
            if (PlainText(pBar->GetButton(i)->m_strText) == parts[n]) iItem = i;
        auto* pItem = DYNAMIC_DOWNCAST(CKivPToolbarMenuButton, static_cast<CObject*>(pBar->GetButton(iItem)));
        if (pItem == nullptr) {
            error = "no item " + parts[n];
            return TRUE;
        }
        pBar->SetHighlighted(iItem);
        if (pItem->m_nID == (UINT)-1 || !pItem->GetCommands().IsEmpty()) {
            if (!pItem->IsDroppedDown()) pItem->OpenPopupMenu(pBar);
            UiPump();
            pPopup = pItem->GetPopupMenu();
            pOpener = pItem;
            continue;
        }
        pOpener = nullptr;
        if (n + 1 != parts.size()) {
            error = parts[n] + " has no submenu";
            return TRUE;
        }
        pBar->OnSendCommand(pItem);  // the chain closes: nothing of it is used after this
        UiPump();
    }
    if (pOpener != nullptr) {
        // A path that ends on a menu leaves it open: shown, with its items,
        // once its opening animation (its timer) has ended.
        const bool bOpen = UiPumpUntil(
            [&] {
                CKivPPopupMenu* p = pOpener->GetPopupMenu();
                return p != nullptr && ::IsWindowVisible(p->GetSafeHwnd()) && p->GetMenuItemCount() > 0 &&
                       p->IsAnimationDone();
            },
            3000);
        if (!bOpen) {
            error = "the menu of " + parts.back() + " did not open";
            return TRUE;
        }
    }
    log("MENU " + path);
    return TRUE;
}

void CloseAllPopups() {
    for (int i = 0; i < 10 && CKivPPopupMenu::m_pActivePopupMenu != nullptr; i++) {
        CKivPPopupMenu* p = CKivPPopupMenu::m_pActivePopupMenu;
        while (p->GetParentPopupMenu() != nullptr) p = p->GetParentPopupMenu();
        p->DestroyWindow();
        UiPump();
    }
}

BOOL MaximizeChildVerb(CFrameWnd* pFrame, const std::string& args, std::string& error, const DemoLog& log) {
    auto* pMdi = DYNAMIC_DOWNCAST(CMDIFrameWnd, pFrame);
    if (pMdi == nullptr) {
        error = "the frame is no MDI frame";
        return TRUE;
    }
    auto* pChild = new CMDIChildWnd;
    DWORD dwStyle = WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE;
    if (args.find("nomin") != std::string::npos) dwStyle &= ~WS_MINIMIZEBOX;
    if (!pChild->Create(nullptr, "child", dwStyle, CFrameWnd::rectDefault, pMdi)) {
        error = "the child was not created";
        return TRUE;
    }
    pMdi->MDIMaximize(pChild);
    UiPump();
    g_wndMenuBar.SyncMaximizeMode();
    UiPump();
    log(UiFormat("MAXIMIZED %d", g_wndMenuBar.IsMaximizeMode() ? 1 : 0));
    return TRUE;
}

BOOL Verb(CFrameWnd* pFrame, const std::string& name, const std::string& args, std::string& error,
          const DemoLog& log) {
    if (name == "menu") return MenuVerb(pFrame, args, error, log);
    if (name == "activate") {
        if (!ActivateFrame(pFrame)) error = "the frame did not become active";
        return TRUE;
    }
    if (name == "menu-close") {
        CloseAllPopups();
        return TRUE;
    }
    if (name == "recent") {
        CWinApp* pApp = AfxGetApp();
        if (pApp->m_pRecentFileList == nullptr)
            pApp->m_pRecentFileList = new CRecentFileList(0, "Recent File List", "File%d", 4);
        std::stringstream ss(args);
        std::vector<std::string> names;
        for (std::string n; ss >> n;) names.push_back(n);
        for (int i = 0; i < pApp->m_pRecentFileList->GetSize(); i++)
            (*pApp->m_pRecentFileList)[i] = i < static_cast<int>(names.size()) ? names[static_cast<size_t>(i)].c_str() : "";
        return TRUE;
    }
    if (name == "status") {
        if (!g_wndStatusBar.SetPaneText(0, args.c_str())) error = "the status text was not set";
        return TRUE;
    }
    if (name == "maximize-child") return MaximizeChildVerb(pFrame, args, error, log);
    if (name == "menubar-key") {
        const UINT vk = static_cast<UINT>(std::strtoul(args.c_str(), nullptr, 0));
        MSG msg = {g_wndMenuBar.m_hWnd, WM_KEYDOWN, vk, 1};
        if (!g_wndMenuBar.PreTranslateMessage(&msg)) g_wndMenuBar.SendMessage(WM_KEYDOWN, vk, 1);
        UiPump();
        log(UiFormat("MENUBAR HOT %d", g_wndMenuBar.GetHotIndex()));
        return TRUE;
    }
    if (name == "sysmenu-dblclk") {
        CKivPToolbarButton* pFirst = g_wndMenuBar.GetButton(0);
        if (pFirst == nullptr || !pFirst->IsKindOf(RUNTIME_CLASS(CKivPToolbarSystemMenuButton))) {
            error = "no maximised child's icon";
            return TRUE;
        }
        pFirst->OnDblClk(&g_wndMenuBar);
        UiPump();
        g_wndMenuBar.SyncMaximizeMode();
        return TRUE;
    }
    return FALSE;
}

void DumpRect(std::ostream& out, const CRect& r) {
    out << "[" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "]";
}

void Dump(std::ostream& out, CFrameWnd* pFrame) {
    out << ", \"frameMenu\": " << (::GetMenu(pFrame->GetSafeHwnd()) == nullptr ? "null" : "\"set\"");
    // Pop-ups never take the activation from the frame.
    out << ", \"frameActive\": " << (::GetActiveWindow() == pFrame->GetSafeHwnd() ? "true" : "false");
    CRect rectClient;
    pFrame->GetClientRect(&rectClient);
    out << ", \"frameClientWidth\": " << rectClient.Width();
    CRect rectBar;
    g_wndMenuBar.GetWindowRect(&rectBar);
    pFrame->ScreenToClient(&rectBar);
    out << ", \"menuBar\": {\"rect\": ";
    DumpRect(out, rectBar);
    out << ", \"maximizeMode\": " << (g_wndMenuBar.IsMaximizeMode() ? "true" : "false")
        << ", \"hot\": " << g_wndMenuBar.GetHotIndex() << ", \"items\": [";
    for (int i = 0; i < g_wndMenuBar.GetCount(); i++) {
        CKivPToolbarButton* pButton = g_wndMenuBar.GetButton(i);
        out << (i ? ", " : "") << "{\"text\": " << DemoJsonString(static_cast<LPCSTR>(pButton->m_strText))
            << ", \"class\": " << DemoJsonString(pButton->GetRuntimeClass()->m_lpszClassName) << ", \"style\": \""
            << UiFormat("%x", pButton->m_nStyle) << "\", \"rect\": ";
        DumpRect(out, pButton->Rect());
        out << "}";
    }
    out << "]}";
    // The open chain, outermost first.
    std::vector<CKivPPopupMenu*> chain;
    for (CKivPPopupMenu* p = CKivPPopupMenu::m_pActivePopupMenu; p != nullptr; p = p->GetParentPopupMenu())
        chain.insert(chain.begin(), p);
    out << ", \"popups\": [";
    for (size_t level = 0; level < chain.size(); level++) {
        CKivPPopupMenu* p = chain[level];
        CRect rect;
        p->GetWindowRect(&rect);
        out << (level ? ", " : "") << "{\"level\": " << level << ", \"rect\": ";
        DumpRect(out, rect);
        out << ", \"direction\": " << p->GetDropDirection() << ", \"scrollable\": "
            << (p->IsScrollable() ? "true" : "false") << ", \"items\": [";
        for (int i = 0; i < p->GetMenuItemCount(); i++) {
            CKivPToolbarButton* pItem = p->GetMenuItem(i);
            out << (i ? ", " : "") << "{\"id\": " << static_cast<int>(pItem->m_nID)
                << ", \"text\": " << DemoJsonString(static_cast<LPCSTR>(pItem->m_strText)) << ", \"style\": \""
                << UiFormat("%x", pItem->m_nStyle) << "\"}";
        }
        out << "]}";
    }
    out << "], \"statusPanes\": [";
    for (int i = 0; i < g_wndStatusBar.GetCount(); i++) {
        CRect rect;
        g_wndStatusBar.GetItemRect(i, &rect);
        out << (i ? ", " : "") << "{\"id\": " << g_wndStatusBar.GetItemID(i) << ", \"rect\": ";
        DumpRect(out, rect);
        out << ", \"style\": \"" << UiFormat("%x", g_wndStatusBar.GetPaneStyle(i)) << "\", \"text\": "
            << DemoJsonString(static_cast<LPCSTR>(g_wndStatusBar.GetPaneText(i))) << "}";
    }
    out << "], \"statusGrip\": " << g_wndStatusBar.GetGripWidth();
}

void Exit() {
    CloseAllPopups();
    if (g_hKeyHook != nullptr) ::UnhookWindowsHookEx(g_hKeyHook);
    g_hKeyHook = nullptr;
}

int Option(const std::string& option, const std::string& value) {
    if (option != "--menu") return 0;
    g_uiMenuId = static_cast<UINT>(std::strtoul(value.c_str(), nullptr, 0));
    return 2;
}

DemoRegistration g_registration([] {
    DemoExtension e;
    e.name = "menus";
    e.option = Option;
    e.beforeFrame = PrepareMenu;
    e.create = CreateMenus;
    e.verb = Verb;
    e.dump = Dump;
    e.exit = Exit;
    return e;
}());

}  // namespace
