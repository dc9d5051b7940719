// kivdemo: the docking UI library's test host. The library's MDI frame that runs a
// script of verbs from a timer, with the message pump running between
// verbs, and logs what reaches the frame.
//
//   kivdemo [--profile P] [--log FILE] [--script "verb; verb; ..."]
//
// The first verb runs once the frame has settled (see Unsettled below): shown,
// every message of its start handled and its layout done.
// Verbs: cmd ID (a WM_COMMAND posted to the frame), handled ID (waits until the
// frame has had every "cmd ID" posted so far and the messages and idle work
// that follow are done), settled (waits until the frame is as the first verb
// finds it), sleep MS (a pause of that time, the messages and idle work going
// on: for scripts run by hand), resize W H,
// dump FILE (window tree, dock bars with their rows and tool bars with their
// buttons, as JSON), snap FILE.png|FILE.bmp (the
// client area), expect-log TEXT (fails unless the log has a line TEXT),
// expect-no-log TEXT (fails if it has; TEXT* matches by prefix in both),
// paint OP ARGS (one theme operation into a small surface), probe X Y (logs
// "PIXEL X Y RRGGBB" of that surface), close (WM_CLOSE: the UI state is
// saved), quit; the bar verbs: click BAR IDX [right|double] (IDX -1: the
// bar's empty end; a left click logs "STYLE IDX hex" of the button), hover BAR IDX (logs "HOT i" and "TIP text"), key VK
// [ctrl] [shift] [alt], drag-bar BAR DX DY [ctrl], dock BAR SIDE,
// large-icons on|off, save and load (the workspace state). BAR is
// "Standard" or a dock bar's side (top, bottom, left, right). The frame's
// verbs (children, MDI tabs, full screen, keys, WM_MENUCHAR, print
// preview) are in demo_frames.cpp. A failing verb ends the program with
// exit code 2.
// --look classic|2000 picks the drawing look; --syscolors classic sets the
// classic grey system colours (face 192, white highlight).
// --registry-binary "KEY|NAME|HEX" writes the binary value NAME (the bytes
// HEX) under HKEY_CURRENT_USER\KEY before the program reads its settings:
// a test that starts the program on many saved values needs no other
// program to write each one.
#include "afxwin.h"
#include "uiharness.h"

#include "KivPContextMenuManager.h"
#include "KivPMDIFrameWnd.h"
#include "KivPToolBar.h"
#include "KivPUserToolsManager.h"
#include "afxres.h"
#include "demo_bars.h"
#include "demo_extension.h"
#include "demo_frames.h"
#include "KivPSystemData.h"
#include "KivPVisualManager.h"
#include "KivPWorkspace.h"
#include "demo_paint.h"
#include "demo_script_watch.h"

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return std::string();
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// "KEY|NAME|HEX" into HKEY_CURRENT_USER; false when the text or the
// registry refuses it.
bool WriteRegistryBinary(const std::string& text) {
    const size_t bar1 = text.find('|'), bar2 = bar1 == std::string::npos ? bar1 : text.find('|', bar1 + 1);
    if (bar2 == std::string::npos) return false;
    const std::string key = text.substr(0, bar1), name = text.substr(bar1 + 1, bar2 - bar1 - 1);
    const std::string hex = text.substr(bar2 + 1);
    if (hex.size() % 2 != 0) return false;
    std::vector<BYTE> bytes;
    for (size_t i = 0; i < hex.size(); i += 2) {
        char* end = nullptr;
        const std::string pair = hex.substr(i, 2);
        const unsigned long v = std::strtoul(pair.c_str(), &end, 16);
        if (end != pair.c_str() + 2) return false;
        bytes.push_back(static_cast<BYTE>(v));
    }
    HKEY hKey = nullptr;
    if (::RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &hKey, nullptr) !=
        ERROR_SUCCESS)
        return false;
    const LONG rc = ::RegSetValueExA(hKey, name.c_str(), 0, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size()));
    ::RegCloseKey(hKey);
    return rc == ERROR_SUCCESS;
}

void DumpWindow(std::ostream& out, HWND hWnd, int depth) {
    char cls[128] = {};
    ::GetClassNameA(hWnd, cls, sizeof cls);
    RECT rcWnd, rcClient;
    ::GetWindowRect(hWnd, &rcWnd);
    ::GetClientRect(hWnd, &rcClient);
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    std::string indent(static_cast<size_t>(depth) * 2, ' ');
    out << indent << "{\"class\": " << DemoJsonString(cls) << ", \"object\": "
        << DemoJsonString(pWnd != nullptr ? pWnd->GetRuntimeClass()->m_lpszClassName : "") << ", \"text\": "
        << DemoJsonString(UiWindowText(hWnd)) << ", \"id\": " << ::GetDlgCtrlID(hWnd)
        << ", \"visible\": " << (::IsWindowVisible(hWnd) ? "true" : "false") << ", \"window\": [" << rcWnd.left << ", "
        << rcWnd.top << ", " << rcWnd.right << ", " << rcWnd.bottom << "], \"client\": [" << rcClient.left << ", "
        << rcClient.top << ", " << rcClient.right << ", " << rcClient.bottom << "], \"children\": [";
    bool first = true;
    for (HWND hChild = ::GetTopWindow(hWnd); hChild != nullptr; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
        out << (first ? "\n" : ",\n");
        first = false;
        DumpWindow(out, hChild, depth + 1);
    }
    out << (first ? "" : "\n" + indent) << "]}";
}

}  // namespace

// The commands of the "Standard" bar that have handlers; Paste is always
// disabled, Grid is a check button, Undo has no handler at all.
const UINT ID_VIEW_GRID = 32771;

// The library's MDI frame (docking, menu bar, user tool bars, MDI tabs,
// full screen, the Window menu's list) with the commands the bars send.
class CDemoFrame : public CKivPMDIFrameWnd {
public:
    std::ofstream* pLog = nullptr;
    BOOL m_bGrid = FALSE;
    // The commands that reached the frame, by id (the verb "handled").
    std::map<UINT, int> m_commandsSeen;

    afx_msg void OnHandled() {}
    afx_msg void OnGrid() { m_bGrid = !m_bGrid; }
    afx_msg void OnUpdatePaste(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    afx_msg void OnUpdateGrid(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_bGrid); }
    afx_msg void OnFullScreen() { GetFrameCore().FullScreen().ToggleFullScreen(this); }

    void Log(const std::string& line) {
        if (pLog != nullptr && pLog->is_open()) {
            *pLog << line << "\n";
            pLog->flush();
        }
    }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        Log(UiFormat("CMD %u", static_cast<unsigned>(LOWORD(wParam))));
        m_commandsSeen[LOWORD(wParam)]++;
        return CKivPMDIFrameWnd::OnCommand(wParam, lParam);
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message >= 0xC000 && message <= 0xFFFF) {
            char name[256] = {};
            if (::GetClipboardFormatNameA(message, name, sizeof name) > 0)
                Log(UiFormat("MSG %s w=%llu l=%lld", name, static_cast<unsigned long long>(wParam),
                             static_cast<long long>(lParam)));
        }
        return CKivPMDIFrameWnd::WindowProc(message, wParam, lParam);
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDemoFrame, CKivPMDIFrameWnd)
ON_COMMAND(ID_FILE_NEW, OnHandled)
ON_COMMAND(ID_FILE_OPEN, OnHandled)
ON_COMMAND(ID_FILE_SAVE, OnHandled)
ON_COMMAND(ID_EDIT_CUT, OnHandled)
ON_COMMAND(ID_EDIT_COPY, OnHandled)
ON_COMMAND(ID_EDIT_FIND, OnHandled)
ON_COMMAND(ID_FILE_PRINT, OnHandled)
ON_COMMAND(ID_APP_ABOUT, OnHandled)
ON_COMMAND(ID_VIEW_GRID, OnGrid)
ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdatePaste)
ON_UPDATE_COMMAND_UI(ID_VIEW_GRID, OnUpdateGrid)
ON_COMMAND(kDemoFullScreenCommand, OnFullScreen)
END_MESSAGE_MAP()

class CDemoApp : public CWinApp, public CKivPWorkspace {
public:
    CDemoApp() : CWinApp("kivdemo"), CKivPWorkspace(TRUE) {}

    std::vector<std::string> m_verbs;
    size_t m_nextVerb = 0;
    // The "cmd" verbs posted so far, by id (the verb "handled").
    std::map<UINT, int> m_commandsPosted;
    bool m_bInVerb = false;
    std::ofstream m_log;
    std::string m_logPath;
    int m_exitCode = 0;
    CDemoFrame* m_pFrame = nullptr;
    // Made with a script, for the whole run (see demo_script_watch.h).
    CDemoScriptWatch* m_pWatch = nullptr;

    void WatchStep(const std::string& what) {
        if (m_pWatch != nullptr) m_pWatch->Step(what.size() > 200 ? what.substr(0, 200) + "..." : what);
    }

    BOOL InitInstance() override {
        std::string profile = "default";
        std::string script, look = "classic", sysColors;
        for (int i = 1; i < __argc; i++) {
            std::string a = __argv[i];
            std::string next = i + 1 < __argc ? __argv[i + 1] : "";
            if (a == "--profile") profile = next, i++;
            else if (a == "--script") script = next, i++;
            else if (a == "--log") m_logPath = next, i++;
            else if (a == "--look") look = next, i++;
            else if (a == "--syscolors") sysColors = next, i++;
            else if (a == "--registry-binary") {
                if (!WriteRegistryBinary(next)) {
                    std::fprintf(stderr, "kivdemo: cannot write the registry value %s\n", next.c_str());
                    return FALSE;
                }
                i++;
            }
            else {
                int used = 0;
                for (auto& e : DemoExtensions())
                    if (e.option && (used = e.option(a, next)) > 0) break;
                if (used <= 0) {
                    std::fprintf(stderr, "kivdemo: unknown option %s\n", a.c_str());
                    return FALSE;
                }
                i += used - 1;
            }
        }
        if (sysColors == "classic") {
            const int elements[] = {COLOR_BTNFACE, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW, COLOR_3DLIGHT};
            const COLORREF colours[] = {RGB(192, 192, 192), RGB(255, 255, 255), RGB(128, 128, 128),
                                        RGB(223, 223, 223)};
            ::SetSysColors(4, elements, colours);
            KivGlobalData().RefreshSystemColours();
        }
        CKivPVisualManager::SelectVisualTheme(nullptr);
        CKivPVisualManager::GetInstance()->look2000 = look == "2000";
        // Each profile keeps its own settings, so runs do not disturb each other.
        SetRegistryKey("Zor");
        SetOwnedProfileName(profile);
        SetRegistryBase("Settings");
        CreateKeyboardManager();
        CreateContextMenuManager();
        CreateMouseManager();
        // The user tools take the commands 32900-32910; the bar's last
        // button is the first of them.
        new CKivPUserToolsManager(32900, 32910);
        if (!m_logPath.empty()) m_log.open(m_logPath, std::ios::out | std::ios::trunc);
        std::stringstream ss(script);
        std::string verb;
        while (std::getline(ss, verb, ';')) {
            verb = Trim(verb);
            if (!verb.empty()) m_verbs.push_back(verb);
        }
        // A step of a script may take long on a busy machine (the bounds
        // grow with the suite's time scale), never this long: a minute
        // (times the scale) is named, two and a half end the run.
        if (!m_verbs.empty()) m_pWatch = new CDemoScriptWatch(60 * UiTimeScale(), 150 * UiTimeScale());
        WatchStep("starting: the frame, its bars and its saved state");

        HMENU hMenu = ::CreateMenu();
        HMENU hFile = ::CreatePopupMenu();
        ::AppendMenuA(hFile, MF_STRING, ID_FILE_NEW, "&New");
        ::AppendMenuA(hFile, MF_STRING, ID_APP_EXIT, "E&xit");
        ::AppendMenuA(hMenu, MF_POPUP, reinterpret_cast<UINT_PTR>(hFile), "&File");
        HMENU hWindow = ::CreatePopupMenu();
        ::AppendMenuA(hWindow, MF_STRING, ID_WINDOW_NEW, "&New Window");
        ::AppendMenuA(hWindow, MF_STRING, ID_WINDOW_CASCADE, "&Cascade");
        ::AppendMenuA(hWindow, MF_STRING, ID_WINDOW_TILE_HORZ, "&Tile");
        ::AppendMenuA(hMenu, MF_POPUP, reinterpret_cast<UINT_PTR>(hWindow), "&Window");

        for (auto& e : DemoExtensions())
            if (e.beforeFrame) e.beforeFrame(hMenu);
        m_pFrame = new CDemoFrame;
        m_pFrame->pLog = &m_log;
        m_pFrame->m_strTitle = "kivdemo";
        if (!m_pFrame->CreateEx(0, nullptr, "kivdemo", WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, 0, 0, 800, 600, nullptr,
                                hMenu)) {
            std::fprintf(stderr, "kivdemo: the main window was not created\n");
            return FALSE;
        }
        m_pMainWnd = m_pFrame;
        ACCEL accels[] = {{FCONTROL | FVIRTKEY, 'N', ID_FILE_NEW},
                          {FCONTROL | FVIRTKEY, 'O', ID_FILE_OPEN},
                          {FCONTROL | FVIRTKEY, 'S', ID_FILE_SAVE}};
        m_pFrame->m_hAccelTable = ::CreateAcceleratorTableA(accels, 3);
        if (!DemoCreateBars(m_pFrame)) {
            std::fprintf(stderr, "kivdemo: the bars were not created\n");
            return FALSE;
        }
        for (auto& e : DemoExtensions())
            if (e.create && !e.create(m_pFrame)) {
                std::fprintf(stderr, "kivdemo: %s was not created\n", e.name);
                return FALSE;
            }
        CKivPWorkspace::LoadState(nullptr, m_pFrame);
        if (CKivPUserToolsManager* pTools = CKivPUserToolsManager::Instance())
            m_pFrame->Log(UiFormat("TOOLS %d", static_cast<int>(pTools->GetUserTools().GetCount())));
        // A frame saved maximised comes back maximised.
        m_pFrame->ShowWindow(m_nCmdShow == SW_SHOWMAXIMIZED ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
        m_pFrame->UpdateWindow();
        if (!m_verbs.empty()) m_pFrame->SetTimer(1, 200, nullptr);
        WatchStep("started: waiting for the first verb (the script's timer)");
        return TRUE;
    }

    void SetOwnedProfileName(const std::string& name) {
        ::free(const_cast<LPTSTR>(m_pszProfileName));
        m_pszProfileName = _strdup(name.c_str());
    }

    BOOL PreTranslateMessage(MSG* pMsg) override {
        if (pMsg->message == WM_TIMER && pMsg->wParam == 1 && m_pFrame != nullptr &&
            pMsg->hwnd == m_pFrame->m_hWnd) {
            // A verb that pumps messages must not run the next one inside
            // it: a "close" there would lose the end of the program.
            if (!m_bInVerb) {
                m_bInVerb = true;
                const size_t nVerb = m_nextVerb;
                if (nVerb < m_verbs.size()) WatchStep("running verb " + std::to_string(nVerb + 1) + ": " + m_verbs[nVerb]);
                RunNextVerb();
                m_bInVerb = false;
                if (m_verbs.empty() || m_nextVerb == nVerb) {
                    // A failure has said where it stopped; a tick after the
                    // last verb changes nothing.
                } else if (m_nextVerb < m_verbs.size()) {
                    WatchStep("waiting for verb " + std::to_string(m_nextVerb + 1) + " (the script's timer) after " +
                              m_verbs[m_nextVerb - 1]);
                } else {
                    // A script that leaves the frame open (no close or quit
                    // at its end) hands it to the user: nothing is watched.
                    const std::string& last = m_verbs.back();
                    const bool bEnds = last == "quit" || last == "close";
                    WatchStep(bEnds ? "ending after the last verb: " + last : std::string());
                }
            }
            return TRUE;
        }
        return CWinApp::PreTranslateMessage(pMsg);
    }

    int ExitInstance() override {
        WatchStep("ending: the message loop has ended");
        for (auto& e : DemoExtensions())
            if (e.exit) e.exit();
        CleanUpUiLibrary();
        int n = CWinApp::ExitInstance();
        // Every way out with a failure says why (the script's failures have
        // said it already).
        if (m_exitCode == 0 && n != 0) std::fprintf(stderr, "kivdemo: the message loop ended with code %d\n", n);
        return m_exitCode != 0 ? m_exitCode : n;
    }

    void Fail(const std::string& why) {
        std::fprintf(stderr, "kivdemo: %s\n", why.c_str());
        m_exitCode = 2;
        m_verbs.clear();
        WatchStep("ending after a failure: " + why);
        m_pFrame->KillTimer(1);
        m_pFrame->SendMessage(WM_CLOSE);
    }

    // What is still missing before the frame counts as settled; "" once it
    // is: shown and not minimised; nothing but timers left in its queue
    // once the pump has run (what the start or a verb posted, the
    // activation and the painting that Wine sends late); and no layout
    // left for idle time in the frame (a floating frame lays itself out at
    // once). The pump before each look runs the idle work, so the bars
    // show their commands' states by then. The activation is not waited
    // for: the verbs that need it (activate, menu) take it themselves, the
    // others post their input to the window they mean, and another
    // program on the same display may hold it meanwhile.
    std::string Unsettled() const {
        const HWND hFrame = m_pFrame->GetSafeHwnd();
        if (!::IsWindowVisible(hFrame) || ::IsIconic(hFrame)) return "the frame is not shown";
        const DWORD dwQueued = HIWORD(::GetQueueStatus(QS_ALLINPUT)) & ~static_cast<DWORD>(QS_TIMER);
        if (dwQueued != 0) return UiFormat("messages keep coming (queue status %04lx)", dwQueued);
        if (m_pFrame->m_bInRecalcLayout || (m_pFrame->m_nIdleFlags & idleLayout) != 0)
            return "the frame's layout is not done";
        return std::string();
    }

    // Waits (bounded, the bound growing with the time scale) until the
    // frame has settled; "" or what it still lacks then.
    std::string Settle() {
        std::string missing;
        UiPumpUntil(
            [&] {
                missing = Unsettled();
                return missing.empty();
            },
            5000);
        return missing;
    }

    void RunNextVerb() {
        if (m_nextVerb >= m_verbs.size()) {
            m_pFrame->KillTimer(1);
            return;
        }
        if (m_nextVerb == 0) {
            // The first verb finds the frame as a user would at the start:
            // shown, with the bars laid out and their states shown;
            // whatever the machine's load.
            const std::string missing = Settle();
            if (!missing.empty()) return Fail("the frame did not settle after its start: " + missing);
        }
        std::string verb = m_verbs[m_nextVerb++];
        std::string name = verb.substr(0, verb.find(' '));
        std::string arg = verb.find(' ') == std::string::npos ? "" : Trim(verb.substr(verb.find(' ') + 1));
        HWND hWnd = m_pFrame->m_hWnd;
        if (name == "cmd") {
            const unsigned long wParam = std::strtoul(arg.c_str(), nullptr, 0);
            m_pFrame->PostMessage(WM_COMMAND, static_cast<WPARAM>(wParam));
            m_commandsPosted[LOWORD(wParam)]++;
        } else if (name == "handled") {
            // A posted command has run once the frame has had it (its
            // OnCommand counts it); what it set off (a window made, a bar
            // shown or hidden, a relayout) is done once the queue is empty
            // and the idle work (the bars' states) has run.
            const UINT nID = LOWORD(std::strtoul(arg.c_str(), nullptr, 0));
            const int nPosted = m_commandsPosted[nID];
            if (nPosted == 0) return Fail("handled " + arg + ": no cmd " + arg + " came before it");
            const bool bReached = UiPumpUntil(
                [&] {
                    auto it = m_pFrame->m_commandsSeen.find(nID);
                    return it != m_pFrame->m_commandsSeen.end() && it->second >= nPosted;
                },
                5000);
            if (!bReached) return Fail("the frame did not get the command " + arg);
            const std::string missing = Settle();
            if (!missing.empty()) return Fail("after the command " + arg + ": " + missing);
        } else if (name == "settled") {
            const std::string missing = Settle();
            if (!missing.empty()) return Fail("the frame did not settle: " + missing);
        } else if (name == "sleep") {
            // A pause of a fixed time, the program's messages and idle work
            // going on, as a user's would: for scripts run by hand. A
            // test's script waits for what it needs (handled, settled, the
            // verbs' own waits) instead.
            UiPumpFor(std::atoi(arg.c_str()));
        } else if (name == "resize") {
            int cx = 0, cy = 0;
            if (std::sscanf(arg.c_str(), "%d %d", &cx, &cy) != 2) return Fail("resize needs W H");
            m_pFrame->SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER);
        } else if (name == "dump") {
            std::ofstream out(arg, std::ios::out | std::ios::trunc);
            out << "{\"window\": ";
            DumpWindow(out, hWnd, 0);
            DemoDumpBars(out, m_pFrame);
            for (auto& e : DemoExtensions())
                if (e.dump) e.dump(out, m_pFrame);
            out << "}\n";
            if (!out) return Fail("cannot write " + arg);
        } else if (name == "snap") {
            ::RedrawWindow(hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            UiCapture capture(hWnd);
            bool ok;
            if (arg.size() > 4 && lstrcmpiA(arg.c_str() + arg.size() - 4, ".bmp") == 0) ok = SaveBmp(capture, arg);
            else ok = capture.SavePngTo(arg);
            if (!ok) return Fail("cannot write " + arg);
        } else if (name == "expect-log" || name == "expect-no-log") {
            // TEXT* matches every line that starts with TEXT.
            const bool bPrefix = !arg.empty() && arg.back() == '*';
            const std::string text = bPrefix ? arg.substr(0, arg.size() - 1) : arg;
            std::ifstream in(m_logPath);
            std::string line;
            bool found = false;
            while (std::getline(in, line))
                if (bPrefix ? line.compare(0, text.size(), text) == 0 : line == text) found = true;
            if (name == "expect-log" && !found) return Fail("the log has no line \"" + arg + "\"");
            if (name == "expect-no-log" && found) return Fail("the log has a line \"" + arg + "\"");
        } else if (name == "paint") {
            std::string op = arg.substr(0, arg.find(' '));
            std::string rest = arg.find(' ') == std::string::npos ? "" : Trim(arg.substr(arg.find(' ') + 1));
            std::string error = DemoPaint(op, rest);
            if (!error.empty()) return Fail(error);
        } else if (name == "probe") {
            int x = 0, y = 0;
            COLORREF c = 0;
            if (std::sscanf(arg.c_str(), "%d %d", &x, &y) != 2 || !DemoProbe(x, y, c))
                return Fail("probe needs X Y inside a painted surface");
            m_pFrame->Log(UiFormat("PIXEL %d %d %02X%02X%02X", x, y, GetRValue(c), GetGValue(c), GetBValue(c)));
        } else if (name == "save") {
            if (!CKivPWorkspace::SaveState(nullptr, m_pFrame)) return Fail("the state was not saved");
        } else if (name == "load") {
            CKivPWorkspace::LoadState(nullptr, m_pFrame);
        } else if (name == "close") {
            m_pFrame->KillTimer(1);
            m_pFrame->PostMessage(WM_CLOSE);
        } else if (name == "quit") {
            m_pFrame->KillTimer(1);
            m_pFrame->PostMessage(WM_CLOSE);
        } else {
            std::string error;
            const DemoLog log = [this](const std::string& line) { m_pFrame->Log(line); };
            BOOL taken = DemoBarVerb(m_pFrame, name, arg, error, log);
            for (auto& e : DemoExtensions())
                if (!taken && e.verb) taken = e.verb(m_pFrame, name, arg, error, log);
            if (!taken) return Fail("unknown verb: " + verb);
            if (!error.empty()) return Fail(error);
        }
    }

    static bool SaveBmp(const UiCapture& capture, const std::string& path) {
        int cx = capture.Width(), cy = capture.Height();
        int stride = (cx * 3 + 3) & ~3;
        BITMAPFILEHEADER bfh{};
        BITMAPINFOHEADER bih{};
        bih.biSize = sizeof bih;
        bih.biWidth = cx;
        bih.biHeight = cy;
        bih.biPlanes = 1;
        bih.biBitCount = 24;
        bfh.bfType = 0x4D42;
        bfh.bfOffBits = sizeof bfh + sizeof bih;
        bfh.bfSize = bfh.bfOffBits + static_cast<DWORD>(stride * cy);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&bfh), sizeof bfh);
        out.write(reinterpret_cast<const char*>(&bih), sizeof bih);
        std::vector<char> row(static_cast<size_t>(stride), '\0');
        for (int y = cy - 1; y >= 0; y--) {
            for (int x = 0; x < cx; x++) {
                COLORREF c = capture.Pixel(x, y);
                row[static_cast<size_t>(x) * 3] = static_cast<char>(GetBValue(c));
                row[static_cast<size_t>(x) * 3 + 1] = static_cast<char>(GetGValue(c));
                row[static_cast<size_t>(x) * 3 + 2] = static_cast<char>(GetRValue(c));
            }
            out.write(row.data(), stride);
        }
        return static_cast<bool>(out);
    }
};

CDemoApp theApp;

// A crash names its exception and address before the program ends, so that
// a failed run is never silent.
LONG WINAPI ReportCrash(EXCEPTION_POINTERS* pInfo) {
    const EXCEPTION_RECORD* pRecord = pInfo != nullptr ? pInfo->ExceptionRecord : nullptr;
    std::fprintf(stderr, "kivdemo: exception %08lx at %p\n", pRecord != nullptr ? pRecord->ExceptionCode : 0ul,
                 pRecord != nullptr ? pRecord->ExceptionAddress : nullptr);
    std::fflush(stderr);
    return EXCEPTION_EXECUTE_HANDLER;
}

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow) {
    ::SetUnhandledExceptionFilter(ReportCrash);
    std::set_terminate([] {
        std::fprintf(stderr, "kivdemo: ended by an uncaught C++ exception\n");
        std::fflush(stderr);
        std::abort();
    });
    UiSetFixedSysColors();
    const int n = AfxWinMain(hInstance, hPrevInstance, lpCmdLine, nCmdShow);
    if (n == -1 && theApp.m_exitCode == 0) std::fprintf(stderr, "kivdemo: the program did not start\n");
    return n;
}
