// kivdemo's looks: the flat (XP) and 2003 drawing themes next to the
// classic one.
//
// Options: --look classic|2000|xp|2003 (the host reads classic and 2000
// itself; this part picks xp and 2003 once the frame exists),
// --theme-name FILE,COLOR (the visual style's file and colour name the 2003
// look sees instead of the system's), --bpp N (the colour depth the looks
// assume, e.g. 8 for the unblended colours).
// Verbs: look [classic|2000|xp|2003] (switches the look of the running
// frame; logs "LOOK class luna=.. scheme=.. bpp=.. highlight=.."),
// looks-scene (a status bar with a progress pane and two MDI children, so
// that every look shows the same scene), status-fill 0|1 (the 2003 look's
// status-bar fill), looks-menu FILE.png (opens a pop-up menu with a hot,
// a checked and a disabled item and shoots it).
// Dump: "look" with the current theme's class and scheme.
#include "demo_extension.h"

#include "KivPContextMenuManager.h"
#include "KivPPopupMenu.h"
#include "KivPStatusBar.h"
#include "KivPSystemData.h"
#include "KivPVisualManager2003.h"
#include "KivPVisualManagerXP.h"
#include "afxres.h"
#include "uiharness.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string g_look;
bool g_themeNameGiven = false;
std::string g_themeFile, g_themeColour;
int g_bpp = 0;
CKivPStatusBar g_statusBar;

// The look named on the command line (the host may already have taken
// the option; the arguments are the same either way).
std::string LookFromCommandLine() {
    for (int i = 1; i + 1 < __argc; i++)
        if (std::string(__argv[i]) == "--look") return __argv[i + 1];
    return "";
}

BOOL ApplyLook(const std::string& look) {
    CRuntimeClass* pClass = nullptr;
    if (look == "xp") pClass = RUNTIME_CLASS(CKivPVisualManagerXP);
    else if (look == "2003") pClass = RUNTIME_CLASS(CKivPVisualManager2003);
    else if (look != "classic" && look != "2000") return FALSE;
    CKivPVisualManager::SelectVisualTheme(pClass);
    CKivPVisualManager* pTheme = CKivPVisualManager::GetInstance();
    if (pClass == nullptr) pTheme->look2000 = look == "2000";
    if (g_bpp > 0) {
        // Selecting refreshed the depth from the screen: the forced one
        // goes back and the colours follow it.
        KivGlobalData().bitsPerPixel = g_bpp;
        pTheme->OnUpdateSystemColors();
    }
    if (CWnd* pMain = AfxGetMainWnd())
        ::RedrawWindow(pMain->GetSafeHwnd(), nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    g_look = look;
    return TRUE;
}

const char* SchemeName(KivPColorScheme scheme) {
    return scheme == KivPColorScheme::Olive ? "olive" : scheme == KivPColorScheme::Silver ? "silver" : "blue";
}

CKivPStatusBar* StatusBar(CFrameWnd* pFrame) {
    // Another part of the host may have made the frame's status bar.
    auto* pBar = DYNAMIC_DOWNCAST(CKivPStatusBar, pFrame->GetDlgItem(AFX_IDW_STATUS_BAR));
    if (pBar != nullptr) return pBar;
    if (::IsWindow(g_statusBar.GetSafeHwnd())) return &g_statusBar;
    static const UINT indicators[] = {0, ID_INDICATOR_CAPS, ID_INDICATOR_NUM};
    if (!g_statusBar.Create(pFrame) || !g_statusBar.SetIndicators(indicators, 3)) return nullptr;
    return &g_statusBar;
}

std::string SceneError(CFrameWnd* pFrame) {
    CKivPStatusBar* pBar = StatusBar(pFrame);
    if (pBar == nullptr) return "the status bar was not created";
    pBar->SetPaneText(0, "Ready");
    pBar->SetPaneWidth(1, 120);
    pBar->EnablePaneProgressBar(1, 100, TRUE);
    pBar->SetPaneProgress(1, 40);
    auto* pMDI = DYNAMIC_DOWNCAST(CMDIFrameWnd, pFrame);
    if (pMDI != nullptr && ::GetWindow(pMDI->m_hWndMDIClient, GW_CHILD) == nullptr) {
        const CRect rects[] = {CRect(10, 10, 330, 210), CRect(60, 60, 380, 260)};
        const char* titles[] = {"Implant 1", "Implant 2"};
        for (int i = 0; i < 2; i++) {
            auto* pChild = new CMDIChildWnd;
            if (!pChild->Create(nullptr, titles[i], WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, rects[i], pMDI))
                return "an MDI child was not created";
        }
    }
    pFrame->RecalcLayout();
    return "";
}

// "LOOK class [luna=0|1 scheme=blue|olive|silver] bpp=N [highlight=RRGGBB]"
// for the log.
std::string LookLine() {
    CKivPVisualManager* pTheme = CKivPVisualManager::GetInstance();
    std::string line = std::string("LOOK ") + pTheme->GetRuntimeClass()->m_lpszClassName;
    if (auto* p2003 = dynamic_cast<CKivPVisualManager2003*>(pTheme))
        line += std::string(" luna=") + (p2003->isLuna ? "1" : "0") + " scheme=" + SchemeName(p2003->kind.scheme);
    line += " bpp=" + std::to_string(KivGlobalData().bitsPerPixel);
    if (auto* pXP = dynamic_cast<CKivPVisualManagerXP*>(pTheme)) {
        char buf[32];
        std::snprintf(buf, sizeof buf, " highlight=%02X%02X%02X", GetRValue(pXP->highlightColor),
                      GetGValue(pXP->highlightColor), GetBValue(pXP->highlightColor));
        line += buf;
    }
    return line;
}

// The host's grid command: checked while the grid is on (cmd 32771).
const UINT kGridCommand = 32771;

// Opens a pop-up menu of the library over the frame (plain, checked,
// disabled and submenu items, the second one hot) and shoots it.
std::string MenuShot(CFrameWnd* pFrame, const std::string& path) {
    CKivPContextMenuManager* pManager = CKivPContextMenuManager::Instance();
    if (pManager == nullptr) return "no context-menu manager";
    HMENU hMenu = ::CreatePopupMenu();
    HMENU hSub = ::CreatePopupMenu();
    ::AppendMenuA(hSub, MF_STRING, ID_FILE_NEW, "&New");
    ::AppendMenuA(hMenu, MF_STRING, ID_FILE_NEW, "&New\tCtrl+N");
    ::AppendMenuA(hMenu, MF_STRING, ID_FILE_OPEN, "&Open...\tCtrl+O");
    ::AppendMenuA(hMenu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuA(hMenu, MF_STRING | MF_CHECKED, kGridCommand, "&Grid");
    ::AppendMenuA(hMenu, MF_STRING | MF_GRAYED, ID_EDIT_PASTE, "&Paste");
    ::AppendMenuA(hMenu, MF_POPUP, reinterpret_cast<UINT_PTR>(hSub), "&Recent");
    CRect rect;
    pFrame->GetWindowRect(&rect);
    // The host's script runs from the frame's timer 1: held while the menu
    // is pumped here, so that no further verb runs inside this one.
    pFrame->KillTimer(1);
    CKivPPopupMenu* pMenu = pManager->ShowPopupMenu(hMenu, rect.left + 120, rect.top + 120, pFrame, FALSE, TRUE);
    if (pMenu == nullptr) {
        pFrame->SetTimer(1, 200, nullptr);
        ::DestroyMenu(hMenu);
        return "the pop-up menu was not shown";
    }
    const HWND hPopup = pMenu->GetSafeHwnd();
    // The menu is open once its opening animation (its timer) has ended.
    UiPumpUntil([&] { return !::IsWindow(hPopup) || pMenu->IsAnimationDone(); }, 3000);
    ::SendMessageA(hPopup, WM_KEYDOWN, VK_DOWN, 0);
    ::SendMessageA(hPopup, WM_KEYDOWN, VK_DOWN, 0);
    UiPump();
    ::RedrawWindow(hPopup, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
    UiPump();
    const bool ok = UiCapture(hPopup).SavePngTo(path);
    if (::IsWindow(hPopup)) ::SendMessageA(hPopup, WM_CLOSE, 0, 0);
    ::DestroyMenu(hMenu);
    UiPump();
    pFrame->SetTimer(1, 200, nullptr);
    return ok ? "" : "cannot write " + path;
}

void Dump(std::ostream& out, CFrameWnd*) {
    CKivPVisualManager* pTheme = CKivPVisualManager::GetInstance();
    out << ", \"look\": {\"class\": " << DemoJsonString(pTheme->GetRuntimeClass()->m_lpszClassName)
        << ", \"bitsPerPixel\": " << KivGlobalData().bitsPerPixel;
    if (auto* p2003 = dynamic_cast<CKivPVisualManager2003*>(pTheme)) {
        const char* scheme = SchemeName(p2003->kind.scheme);
        out << ", \"luna\": " << (p2003->isLuna ? "true" : "false") << ", \"scheme\": \"" << scheme
            << "\", \"colorName\": " << DemoJsonString(p2003->colorSchemeName)
            << ", \"statusBarFaceFill\": " << (CKivPVisualManager2003::IsStatusBarThemeFill() ? 1 : 0);
    }
    if (auto* pXP = dynamic_cast<CKivPVisualManagerXP*>(pTheme)) {
        char buf[96];
        std::snprintf(buf, sizeof buf, ", \"highlight\": \"%02X%02X%02X\", \"checked\": \"%02X%02X%02X\"",
                      GetRValue(pXP->highlightColor), GetGValue(pXP->highlightColor), GetBValue(pXP->highlightColor),
                      GetRValue(pXP->checkedColor), GetGValue(pXP->checkedColor), GetBValue(pXP->checkedColor));
        out << buf;
    }
    out << "}";
}

DemoRegistration g_registration([] {
    DemoExtension e;
    e.name = "looks";
    e.option = [](const std::string& option, const std::string& value) -> int {
        if (option == "--theme-name") {
            const size_t comma = value.find(',');
            g_themeFile = value.substr(0, comma);
            g_themeColour = comma == std::string::npos ? "" : value.substr(comma + 1);
            g_themeNameGiven = true;
            return 2;
        }
        if (option == "--bpp") {
            g_bpp = std::atoi(value.c_str());
            return g_bpp > 0 ? 2 : 0;
        }
        // The host reads --look itself; when it does not, the value is
        // taken here.
        if (option == "--look") return 2;
        return 0;
    };
    e.create = [](CFrameWnd*) -> BOOL {
        if (g_themeNameGiven)
            CKivPVisualManager2003::SetThemeNameProvider([](std::string& file, std::string& colour) {
                file = g_themeFile;
                colour = g_themeColour;
                return true;
            });
        const std::string look = LookFromCommandLine();
        if (look.empty() && g_bpp == 0) return TRUE;
        if (!ApplyLook(look.empty() ? "classic" : look)) {
            std::fprintf(stderr, "kivdemo: unknown look %s\n", look.c_str());
            return FALSE;
        }
        return TRUE;
    };
    e.verb = [](CFrameWnd* pFrame, const std::string& name, const std::string& args, std::string& error,
                const DemoLog& log) -> BOOL {
        if (name == "look") {
            if (!args.empty() && !ApplyLook(args)) error = "look needs classic, 2000, xp or 2003";
            else log(LookLine());
            return TRUE;
        }
        if (name == "looks-scene") {
            error = SceneError(pFrame);
            return TRUE;
        }
        if (name == "looks-menu") {
            error = MenuShot(pFrame, args);
            return TRUE;
        }
        if (name == "status-fill") {
            if (args != "0" && args != "1") error = "status-fill needs 0 or 1";
            else CKivPVisualManager2003::EnableStatusBarThemeFill(args == "1");
            return TRUE;
        }
        return FALSE;
    };
    e.dump = Dump;
    e.exit = [] {
        CKivPVisualManager2003::SetThemeNameProvider(nullptr);
        if (::IsWindow(g_statusBar.GetSafeHwnd())) g_statusBar.DestroyWindow();
    };
    return e;
}());

}  // namespace
