// kivdemo's floating bars: the verbs that float a bar, move its floating
// frame by the caption, double-click it, drag a slider, show or hide a bar,
// and the dump of every floating frame, slider and tab window.
//
//   float BAR X Y           floats BAR with its frame at X Y (screen); a
//                           pane made with CBRS_FLOAT_MULTI dropped at a
//                           point of a multi mini frame joins that frame
//   drag-frame BAR DX DY [esc|cancel]
//                           presses on the caption of BAR's floating frame
//                           and moves by DX DY in ten steps; then releases,
//                           or sends Esc or WM_CANCELMODE before releasing
//   drag-frame-to BAR X Y   the same drag, ending with the cursor at X Y
//                           (screen); over another frame of several panes
//                           the frame joins it
//   drag-frame-to-edge BAR left|right|top|bottom
//                           the same drag, ending 5 pixels inside that edge
//                           of the main frame's client area, half-way along
//   dblclick-frame BAR      double click on the frame's caption
//   drag-slider ID D [cancel]
//                           drags slider ID by D pixels across its length
//   show-bar BAR on|off     ShowControlBar
//   float-round [BAR [N [settings]]]
//                           N rounds (default 1) of float, drag, close
//                           (WM_CLOSE), show and double click back of BAR
//                           (default "Standard"); fails when a round does
//                           not end with the bar docked and shown. With
//                           "settings" every step is followed by a setting
//                           change (WM_SETTINGCHANGE to every top-level
//                           window, as the system sends it)
//   setting-change [FLAGS]  one such setting change (wParam FLAGS)
//   counts mark|check       logs "COUNTS windows user-objects gdi-objects";
//                           check fails when they differ from the mark
//                           (mark first gives the window system's cache
//                           of window DCs room to spare)
// BAR is "Standard" (or the tool bar's id) or a bar's control id. --fresh
// removes what earlier runs stored under the profile before the frame
// loads it. With
// --float-panes two docking panes, 211 "Uno" and 212 "Dos", float together
// (CBRS_FLOAT_MULTI) and start docked at the right, one above the other.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "KivPBarContainerManager.h"
#include "KivPBaseTabWnd.h"
#include "KivPDockBar.h"
#include "KivPDockingControlBar.h"
#include "KivPMultiMiniFrameWnd.h"
#include "KivPSlider.h"
#include "KivPToolBar.h"
#include "afxres.h"
#include "demo_bars.h"
#include "demo_extension.h"
#include "uiharness.h"

namespace {

bool g_bPanes = false;
bool g_bFresh = false;  // --fresh: the profile's stored settings are removed first

// A pane that shows a coloured client area.
class CDemoFloatPane : public CKivPDockingControlBar {
public:
    explicit CDemoFloatPane(COLORREF clr) : m_clr(clr) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_PAINT) {
            CPaintDC dc(this);
            CRect rect;
            GetClientRect(rect);
            dc.FillSolidRect(&rect, m_clr);
            return 0;
        }
        return CKivPDockingControlBar::WindowProc(message, wParam, lParam);
    }
    COLORREF m_clr;
};

// Made with the frame, destroyed with its windows; the objects stay ours.
CDemoFloatPane* g_pUno = nullptr;
CDemoFloatPane* g_pDos = nullptr;

std::vector<std::string> Words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

struct FindID {
    int nID;
    HWND hFound;
};

BOOL CALLBACK FindBarProc(HWND hWnd, LPARAM lParam) {
    auto* pFind = reinterpret_cast<FindID*>(lParam);
    if (::GetDlgCtrlID(hWnd) != pFind->nID) return TRUE;
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (pWnd == nullptr || !pWnd->IsKindOf(RUNTIME_CLASS(CKivPBaseControlBar))) return TRUE;
    pFind->hFound = hWnd;
    return FALSE;
}

// A bar by name or id: docked in the frame, or floating.
CKivPBaseControlBar* FindBar(CFrameWnd* pFrame, const std::string& name) {
    if (name == "Standard") return DemoStandardBar();
    const int nID = std::atoi(name.c_str());
    if (nID == 0) return nullptr;
    if (CWnd* pBar = CKivPMiniFrameWnd::FindFloatingBarByID(static_cast<UINT>(nID)))
        return DYNAMIC_DOWNCAST(CKivPBaseControlBar, pBar);
    FindID find{nID, nullptr};
    ::EnumChildWindows(pFrame->m_hWnd, FindBarProc, reinterpret_cast<LPARAM>(&find));
    // Floating bars are children of their pop-up frames.
    for (HWND hFrame : CKivPMiniFrameWnd::GetFrames())
        if (find.hFound == nullptr && ::IsWindow(hFrame))
            ::EnumChildWindows(hFrame, FindBarProc, reinterpret_cast<LPARAM>(&find));
    return find.hFound != nullptr ? DYNAMIC_DOWNCAST(CKivPBaseControlBar, CWnd::FromHandlePermanent(find.hFound))
                                  : nullptr;
}

CKivPMiniFrameWnd* FrameOf(CKivPBaseControlBar* pBar) {
    CWnd* pFrame = pBar != nullptr ? pBar->GetParentMiniFrame() : nullptr;
    return pFrame != nullptr ? DYNAMIC_DOWNCAST(CKivPMiniFrameWnd, pFrame) : nullptr;
}

// The multi mini frame whose window holds the point, if any.
CKivPMultiMiniFrameWnd* MultiFrameAt(CPoint pt) {
    for (HWND hFrame : CKivPMiniFrameWnd::GetFrames()) {
        CRect rect;
        if (!::IsWindow(hFrame) || !::IsWindowVisible(hFrame) || !::GetWindowRect(hFrame, &rect) ||
            !rect.PtInRect(pt))
            continue;
        if (auto* pMulti = DYNAMIC_DOWNCAST(CKivPMultiMiniFrameWnd, CWnd::FromHandlePermanent(hFrame)))
            return pMulti;
    }
    return nullptr;
}

// A point of the caption left of the buttons, in the frame's client
// coordinates (where its caption clicks arrive).
CPoint CaptionPoint(CKivPMiniFrameWnd* pFrame) {
    CRect rectCaption;
    pFrame->GetCaptionRect(rectCaption);
    CPoint pt(rectCaption.left + 6, rectCaption.CenterPoint().y);
    pFrame->ScreenToClient(&pt);
    return pt;
}

void Rect(std::ostream& out, const CRect& r) {
    out << "[" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "]";
}

std::string ClassName(HWND hWnd) {
    char sz[256] = "";
    ::GetClassNameA(hWnd, sz, sizeof sz);
    return sz;
}

std::string WindowText(CWnd* pWnd) {
    CString str;
    pWnd->GetWindowText(str);
    return static_cast<LPCTSTR>(str);
}

BOOL CreatePanes(CFrameWnd* pFrame) {
    if (!g_bPanes) return TRUE;
    g_pUno = new CDemoFloatPane(RGB(0xF0, 0xF0, 0xA0));
    g_pDos = new CDemoFloatPane(RGB(0xA0, 0xC0, 0xF0));
    const DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_RIGHT | CBRS_FLOAT_MULTI;
    if (!g_pUno->Create("Uno", pFrame, CRect(0, 0, 180, 200), TRUE, 211, dwStyle) ||
        !g_pDos->Create("Dos", pFrame, CRect(0, 0, 180, 150), TRUE, 212, dwStyle))
        return FALSE;
    g_pUno->EnableDocking(CBRS_ALIGN_ANY);
    g_pDos->EnableDocking(CBRS_ALIGN_ANY);
    return g_pUno->DockToFrameEdge(CBRS_ALIGN_RIGHT) && g_pDos->DockToBarSide(g_pUno, CBRS_ALIGN_BOTTOM);
}

// Mouse messages as a drag by hand would send them, the cursor moving too.
void MoveTo(CWnd* pWnd, CPoint ptScreen) {
    ::SetCursorPos(ptScreen.x, ptScreen.y);
    CPoint pt = ptScreen;
    pWnd->ScreenToClient(&pt);
    pWnd->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
}

BOOL FloatVerb(CFrameWnd* pFrame, const std::vector<std::string>& w, std::string& error) {
    CKivPBaseControlBar* pBar = w.size() == 3 ? FindBar(pFrame, w[0]) : nullptr;
    if (pBar == nullptr) {
        error = "float needs a bar and a point";
        return TRUE;
    }
    const CPoint pt(std::atoi(w[1].c_str()), std::atoi(w[2].c_str()));
    auto* pPane = DYNAMIC_DOWNCAST(CKivPDockingControlBar, pBar);
    CKivPMultiMiniFrameWnd* pMulti = pPane != nullptr ? MultiFrameAt(pt) : nullptr;
    if (pMulti != nullptr && FrameOf(pBar) != pMulti) {
        // Dropped on a frame of several panes: it joins beside the pane
        // under the point.
        ::SetCursorPos(pt.x, pt.y);
        if (pMulti->DockBar(pPane)) error = "the frame refused the pane";
        UiPump();
        return TRUE;
    }
    CRect rectBar;
    pBar->GetWindowRect(rectBar);
    if (CKivPMiniFrameWnd* pOld = FrameOf(pBar); pOld != nullptr && !pBar->IsDocked()) {
        // Already floating alone: the frame moves.
        pOld->SetWindowPos(nullptr, pt.x, pt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else if (!pBar->FloatControlBar(CRect(pt, rectBar.Size()), 4 /* at a rectangle */, true)) {
        error = "the bar did not float";
    }
    UiPump();
    return TRUE;
}

BOOL DragFrameVerb(const std::vector<std::string>& w, CFrameWnd* pFrame, std::string& error) {
    CKivPBaseControlBar* pBar = w.size() >= 3 ? FindBar(pFrame, w[0]) : nullptr;
    CKivPMiniFrameWnd* pMini = FrameOf(pBar);
    if (pMini == nullptr) {
        error = "drag-frame needs a floating bar, dx and dy";
        return TRUE;
    }
    const int dx = std::atoi(w[1].c_str()), dy = std::atoi(w[2].c_str());
    const std::string end = w.size() > 3 ? w[3] : "";
    const CPoint pt = CaptionPoint(pMini);
    CPoint ptScreen = pt;
    pMini->ClientToScreen(&ptScreen);
    ::SetCursorPos(ptScreen.x, ptScreen.y);
    const HWND hMini = pMini->m_hWnd;
    pMini->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    // Whatever window holds the capture gets the drag (the frame, or the
    // bar once it has docked on the way).
    for (int i = 1; i <= 10; i++) {
        CWnd* pCapture = CWnd::GetCapture();
        if (pCapture == nullptr) break;
        MoveTo(pCapture, CPoint(ptScreen.x + dx * i / 10, ptScreen.y + dy * i / 10));
    }
    if (end == "esc") {
        if (CWnd* pCapture = CWnd::GetCapture()) pCapture->SendMessage(WM_CHAR, VK_ESCAPE, 1);
    } else if (end == "cancel") {
        if (CWnd* pCapture = CWnd::GetCapture()) pCapture->SendMessage(WM_CANCELMODE);
    }
    if (CWnd* pCapture = CWnd::GetCapture()) {
        CPoint ptUp(ptScreen.x + dx, ptScreen.y + dy);
        pCapture->ScreenToClient(&ptUp);
        pCapture->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(ptUp.x, ptUp.y));
    }
    (void)hMini;
    UiPump();
    return TRUE;
}

BOOL DragSliderVerb(const std::vector<std::string>& w, CFrameWnd* pFrame, std::string& error) {
    CKivPSlider* pSlider = w.size() >= 2 ? DYNAMIC_DOWNCAST(CKivPSlider, FindBar(pFrame, w[0])) : nullptr;
    if (pSlider == nullptr) {
        error = "drag-slider needs a slider id and an offset";
        return TRUE;
    }
    const int d = std::atoi(w[1].c_str());
    CRect rect;
    pSlider->GetWindowRect(rect);
    const CPoint ptStart = rect.CenterPoint();
    const CPoint ptEnd = pSlider->IsHorizontal() ? CPoint(ptStart.x, ptStart.y + d) : CPoint(ptStart.x + d, ptStart.y);
    ::SetCursorPos(ptStart.x, ptStart.y);
    CPoint pt = ptStart;
    pSlider->ScreenToClient(&pt);
    pSlider->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    for (int i = 1; i <= 10; i++)
        MoveTo(pSlider, ptStart + CSize((ptEnd.x - ptStart.x) * i / 10, (ptEnd.y - ptStart.y) * i / 10));
    if (w.size() > 2 && w[2] == "cancel") pSlider->SendMessage(WM_CANCELMODE);
    pt = ptEnd;
    pSlider->ScreenToClient(&pt);
    pSlider->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    UiPump();
    return TRUE;
}

BOOL CALLBACK CountChildProc(HWND, LPARAM lParam) {
    ++*reinterpret_cast<int*>(lParam);
    return TRUE;
}

BOOL CALLBACK CountProc(HWND hWnd, LPARAM lParam) {
    ++*reinterpret_cast<int*>(lParam);
    ::EnumChildWindows(hWnd, CountChildProc, lParam);
    return TRUE;
}

// The windows of the thread and the process's user and GDI objects.
std::string Counts() {
    int nWindows = 0;
    ::EnumThreadWindows(::GetCurrentThreadId(), CountProc, reinterpret_cast<LPARAM>(&nWindows));
    return UiFormat("%d %lu %lu", nWindows, ::GetGuiResources(::GetCurrentProcess(), GR_USEROBJECTS),
                    UiGdiObjectCount());
}

std::string g_strCountsMark;

// The window system keeps the device contexts it lends to windows (each a
// DC, its visible region and a bitmap) for reuse, and makes one more when a
// window asks while every kept one is bound to another window: how many it
// keeps follows the most that were bound at once, which the timing of
// paints on a busy machine changes. Before the counts are marked it is
// given room to spare, so that the check sees only what the rounds lose (a
// DC lost per round still shows, a hundredfold).
void RoomInTheDcCache() {
    const int kRoom = 32;
    std::vector<HWND> windows;
    std::vector<HDC> dcs;
    for (int i = 0; i < kRoom; i++) {
        HWND hWnd = ::CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "", WS_POPUP, 0, 0, 8, 8, nullptr, nullptr, nullptr,
                                      nullptr);
        if (hWnd == nullptr) break;
        windows.push_back(hWnd);
        dcs.push_back(::GetDC(hWnd));
    }
    for (size_t i = 0; i < windows.size(); i++) {
        ::ReleaseDC(windows[i], dcs[i]);
        ::DestroyWindow(windows[i]);
    }
    UiPump();
}

BOOL CALLBACK CollectProc(HWND hWnd, LPARAM lParam);

// WM_SETTINGCHANGE as the system broadcasts it: to every top-level window
// of the thread.
void SettingChange(WPARAM uFlags) {
    std::vector<HWND> tops;
    ::EnumThreadWindows(::GetCurrentThreadId(), CollectProc, reinterpret_cast<LPARAM>(&tops));
    for (HWND h : tops)
        if (::IsWindow(h)) ::SendMessageA(h, WM_SETTINGCHANGE, uFlags, 0);
    UiPump();
}

BOOL Verb(CFrameWnd* pFrame, const std::string& name, const std::string& args, std::string& error, const DemoLog& log) {
    const std::vector<std::string> w = Words(args);
    if (name == "float-round") {
        // Rounds of float, drag, close, show and dock back of BAR; after
        // each the bar is docked and shown, and no floating frame is left.
        const std::string bar = w.empty() ? "Standard" : w[0];
        const int nRounds = w.size() > 1 ? std::atoi(w[1].c_str()) : 1;
        // "settings": a setting change comes after every step.
        const bool bSettings = w.size() > 2 && w[2] == "settings";
        const DemoLog quiet = [](const std::string&) {};
        const auto step = [&](const char* verb, const std::string& verbArgs) {
            Verb(pFrame, verb, verbArgs, error, quiet);
            if (bSettings) SettingChange(SPI_SETNONCLIENTMETRICS);
        };
        for (int i = 1; i <= nRounds && error.empty(); i++) {
            step("float", bar + " 300 300");
            step("drag-frame", bar + " 12 8");
            if (CKivPMiniFrameWnd* pMini = FrameOf(FindBar(pFrame, bar))) pMini->SendMessage(WM_CLOSE);
            UiPump();
            if (bSettings) SettingChange(0);
            step("show-bar", bar + " on");
            step("dblclick-frame", bar);
            CKivPBaseControlBar* pBar = FindBar(pFrame, bar);
            if (!error.empty()) {
                error = UiFormat("round %d: ", i) + error;
            } else if (pBar == nullptr || FrameOf(pBar) != nullptr || !pBar->IsWindowVisible()) {
                error = UiFormat("round %d: %s is not docked and shown", i, bar.c_str());
            } else {
                for (HWND hFrame : CKivPMiniFrameWnd::GetFrames())
                    if (::IsWindow(hFrame) && ::IsWindowVisible(hFrame))
                        error = UiFormat("round %d: a floating frame is left", i);
            }
        }
        return TRUE;
    }
    if (name == "counts") {
        // mark: remember the counts; check: fail when they changed since.
        // A check waits up to two seconds (times the suite's time scale,
        // ZOR_TIME_SCALE) for them to come back: on a busy machine a late
        // timer (a tip, a delayed repaint) may hold a few objects for a
        // moment; what a round leaks stays.
        if (args == "mark") RoomInTheDcCache();
        std::string now = Counts();
        if (args == "check" && now != g_strCountsMark)
            UiPumpUntil(
                [&] {
                    now = Counts();
                    return now == g_strCountsMark;
                },
                2000);
        log("COUNTS " + now);
        if (args == "mark")
            g_strCountsMark = now;
        else if (args == "check" && now != g_strCountsMark)
            error = "windows or objects left: " + g_strCountsMark + " before, " + now + " after";
        return TRUE;
    }
    if (name == "setting-change") {
        SettingChange(w.empty() ? 0 : static_cast<WPARAM>(std::strtoul(w[0].c_str(), nullptr, 0)));
        return TRUE;
    }
    if (name == "float") return FloatVerb(pFrame, w, error);
    if (name == "drag-frame") return DragFrameVerb(w, pFrame, error);
    if (name == "drag-frame-to") {
        // The caption's grab point goes to X Y.
        CKivPMiniFrameWnd* pMini = w.size() == 3 ? FrameOf(FindBar(pFrame, w[0])) : nullptr;
        if (pMini == nullptr) {
            error = "drag-frame-to needs a floating bar and a point";
            return TRUE;
        }
        CPoint pt = CaptionPoint(pMini);
        pMini->ClientToScreen(&pt);
        const std::vector<std::string> moved = {w[0], std::to_string(std::atoi(w[1].c_str()) - pt.x),
                                                std::to_string(std::atoi(w[2].c_str()) - pt.y)};
        return DragFrameVerb(moved, pFrame, error);
    }
    if (name == "drag-frame-to-edge") {
        CRect rect;
        pFrame->GetClientRect(rect);
        pFrame->ClientToScreen(rect);
        const std::string side = w.size() == 2 ? w[1] : "";
        CPoint pt = rect.CenterPoint();
        if (side == "left") pt.x = rect.left + 5;
        else if (side == "right") pt.x = rect.right - 6;
        else if (side == "top") pt.y = rect.top + 5;
        else if (side == "bottom") pt.y = rect.bottom - 6;
        else {
            error = "drag-frame-to-edge needs a floating bar and a side";
            return TRUE;
        }
        return Verb(pFrame, "drag-frame-to", w[0] + " " + std::to_string(pt.x) + " " + std::to_string(pt.y), error,
                    log);
    }
    if (name == "drag-slider") return DragSliderVerb(w, pFrame, error);
    if (name == "dblclick-frame") {
        CKivPMiniFrameWnd* pMini = w.size() == 1 ? FrameOf(FindBar(pFrame, w[0])) : nullptr;
        if (pMini == nullptr) {
            error = "dblclick-frame needs a floating bar";
            return TRUE;
        }
        const CPoint pt = CaptionPoint(pMini);
        pMini->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
        UiPump();
        return TRUE;
    }
    if (name == "show-bar") {
        CKivPBaseControlBar* pBar = w.size() == 2 ? FindBar(pFrame, w[0]) : nullptr;
        if (pBar == nullptr || (w[1] != "on" && w[1] != "off")) {
            error = "show-bar needs a bar and on or off";
            return TRUE;
        }
        pBar->ShowControlBar(w[1] == "on", FALSE, FALSE);
        UiPump();
        return TRUE;
    }
    return FALSE;
}

// ---- Dump

BOOL CALLBACK CollectProc(HWND hWnd, LPARAM lParam) {
    reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hWnd);
    return TRUE;
}

// Every window below the frame and below the floating frames.
std::vector<CWnd*> AllWindows(CFrameWnd* pFrame) {
    std::vector<HWND> handles;
    ::EnumChildWindows(pFrame->m_hWnd, CollectProc, reinterpret_cast<LPARAM>(&handles));
    for (HWND hFrame : CKivPMiniFrameWnd::GetFrames())
        if (::IsWindow(hFrame)) ::EnumChildWindows(hFrame, CollectProc, reinterpret_cast<LPARAM>(&handles));
    std::vector<CWnd*> windows;
    for (HWND h : handles)
        if (CWnd* p = CWnd::FromHandlePermanent(h)) windows.push_back(p);
    return windows;
}

void DumpMiniFrames(std::ostream& out) {
    out << ", \"miniFrames\": [";
    bool first = true;
    for (HWND hFrame : CKivPMiniFrameWnd::GetFrames()) {
        auto* pMini = DYNAMIC_DOWNCAST(CKivPMiniFrameWnd, CWnd::FromHandlePermanent(hFrame));
        if (pMini == nullptr || !::IsWindow(hFrame)) continue;
        CRect rect;
        pMini->GetWindowRect(rect);
        out << (first ? "\n  " : ",\n  ") << "{\"class\": " << DemoJsonString(ClassName(hFrame))
            << ", \"type\": \"" << pMini->GetRuntimeClass()->m_lpszClassName << "\", \"rect\": ";
        first = false;
        Rect(out, rect);
        out << ", \"visible\": " << (pMini->IsWindowVisible() ? "true" : "false")
            << ", \"caption\": " << DemoJsonString(static_cast<LPCTSTR>(pMini->GetCaptionText()))
            << ", \"barCount\": " << pMini->GetControlBarCount() << ", \"bars\": [";
        bool firstBar = true;
        for (CWnd* p = pMini->GetWindow(GW_CHILD); p != nullptr; p = p->GetNextWindow()) {
            auto* pBar = DYNAMIC_DOWNCAST(CKivPBaseControlBar, CWnd::FromHandlePermanent(p->m_hWnd));
            if (pBar == nullptr || DYNAMIC_DOWNCAST(CKivPSlider, pBar) != nullptr) continue;
            CRect rectBar;
            pBar->GetWindowRect(rectBar);
            out << (firstBar ? "" : ", ") << "{\"id\": " << pBar->GetDlgCtrlID() << ", \"rect\": ";
            Rect(out, rectBar);
            out << ", \"visible\": " << (pBar->IsWindowVisible() ? "true" : "false") << "}";
            firstBar = false;
        }
        out << "], \"buttons\": [";
        bool firstButton = true;
        for (CKivPCaptionButton* pButton : pMini->GetCaptionButtonList()) {
            out << (firstButton ? "" : ", ") << "{\"hit\": " << pButton->GetHit() << ", \"rect\": ";
            Rect(out, pButton->GetRect());
            out << ", \"hidden\": " << (pButton->m_bHidden ? "true" : "false") << "}";
            firstButton = false;
        }
        out << "]}";
    }
    out << "]";
}

void DumpSliders(std::ostream& out, const std::vector<CWnd*>& windows) {
    out << ",\n\"sliders\": [";
    bool first = true;
    for (CWnd* pWnd : windows) {
        auto* pSlider = DYNAMIC_DOWNCAST(CKivPSlider, pWnd);
        if (pSlider == nullptr) continue;
        CRect rect;
        pSlider->GetWindowRect(rect);
        out << (first ? "\n  " : ",\n  ") << "{\"id\": " << pSlider->GetDlgCtrlID()
            << ", \"default\": " << (pSlider->IsDefault() ? "true" : "false")
            << ", \"horizontal\": " << (pSlider->IsHorizontal() ? "true" : "false")
            << ", \"alignment\": " << pSlider->GetCurrentAlignment()
            << ", \"visible\": " << (pSlider->IsWindowVisible() ? "true" : "false") << ", \"rect\": ";
        first = false;
        Rect(out, rect);
        int nMin = 0, nMax = 0, nStep = 0;
        if (CKivPBarContainerManager* pManager = pSlider->GetContainerManager()) {
            pManager->GetMinMaxOffset(pSlider, nMin, nMax, nStep);
            out << ", \"bars\": [";
            bool firstBar = true;
            for (KivPContainerBar* pBar : pManager->GetBars()) {
                out << (firstBar ? "" : ", ") << pBar->GetContainerBarID();
                firstBar = false;
            }
            out << "]";
        }
        out << ", \"limits\": [" << nMin << ", " << nMax << "]}";
    }
    out << "]";
}

void DumpTabWindows(std::ostream& out, const std::vector<CWnd*>& windows) {
    out << ",\n\"tabWindows\": [";
    bool first = true;
    for (CWnd* pWnd : windows) {
        auto* pTabWnd = DYNAMIC_DOWNCAST(CKivPBaseTabWnd, pWnd);
        if (pTabWnd == nullptr) continue;
        CRect rect;
        pTabWnd->GetWindowRect(rect);
        out << (first ? "\n  " : ",\n  ") << "{\"id\": " << pTabWnd->GetDlgCtrlID() << ", \"rect\": ";
        first = false;
        Rect(out, rect);
        out << ", \"active\": " << pTabWnd->GetActiveTab() << ", \"tabs\": [";
        for (int i = 0; i < pTabWnd->GetTabsNum(); i++) {
            CString strLabel;
            pTabWnd->GetTabLabel(i, strLabel);
            CRect rectTab;
            pTabWnd->GetTabRect(i, rectTab);
            out << (i == 0 ? "" : ", ") << "{\"label\": " << DemoJsonString(static_cast<LPCTSTR>(strLabel))
                << ", \"visible\": " << (pTabWnd->IsTabVisible(i) ? "true" : "false") << ", \"rect\": ";
            Rect(out, rectTab);
            out << "}";
        }
        out << "]}";
    }
    out << "]";
}

// The style word and place of every control bar (floating ones included).
void DumpBarStyles(std::ostream& out, CFrameWnd* pFrame, const std::vector<CWnd*>& windows) {
    out << ",\n\"barStyles\": [";
    bool first = true;
    std::vector<CWnd*> bars = windows;
    if (std::find(bars.begin(), bars.end(), DemoStandardBar()) == bars.end()) bars.push_back(DemoStandardBar());
    for (CWnd* pWnd : bars) {
        auto* pBar = DYNAMIC_DOWNCAST(CKivPControlBar, pWnd);
        if (pBar == nullptr || pBar->m_hWnd == nullptr || DYNAMIC_DOWNCAST(CKivPDockBar, pWnd) != nullptr) continue;
        char szStyle[16];
        std::snprintf(szStyle, sizeof szStyle, "%04lx", static_cast<unsigned long>(pBar->GetBarStyle() & 0xFFFF));
        CWnd* pParent = pBar->GetParent();
        out << (first ? "\n  " : ",\n  ") << "{\"id\": " << pBar->GetDlgCtrlID() << ", \"name\": "
            << DemoJsonString(WindowText(pBar)) << ", \"style\": \"" << szStyle
            << "\", \"floating\": " << (pBar->IsFloating() ? "true" : "false")
            << ", \"visible\": " << (pBar->IsWindowVisible() ? "true" : "false") << ", \"parentClass\": "
            << DemoJsonString(pParent != nullptr ? ClassName(pParent->m_hWnd) : "");
        CRect rectBar;
        pBar->GetWindowRect(rectBar);
        out << ", \"rect\": ";
        Rect(out, rectBar);
        if (CKivPDockBar* pDockBar = pBar->GetParentDockBar())
            out << ", \"dockBar\": " << pDockBar->GetDlgCtrlID() << ", \"row\": " << pDockBar->GetRowIndex(pBar->GetDockBarRow());
        out << "}";
        first = false;
    }
    out << "]";
    (void)pFrame;
}

BOOL CALLBACK FindMdiClientProc(HWND hWnd, LPARAM lParam) {
    if (ClassName(hWnd) != "MDIClient") return TRUE;
    *reinterpret_cast<HWND*>(lParam) = hWnd;
    return FALSE;
}

void Dump(std::ostream& out, CFrameWnd* pFrame) {
    const std::vector<CWnd*> windows = AllWindows(pFrame);
    // Where the documents go (screen): what the docked bars leave.
    HWND hMdiClient = nullptr;
    ::EnumChildWindows(pFrame->m_hWnd, FindMdiClientProc, reinterpret_cast<LPARAM>(&hMdiClient));
    if (hMdiClient != nullptr) {
        CRect rect;
        ::GetWindowRect(hMdiClient, &rect);
        out << ", \"mdiClient\": ";
        Rect(out, rect);
    }
    DumpMiniFrames(out);
    DumpSliders(out, windows);
    DumpTabWindows(out, windows);
    DumpBarStyles(out, pFrame, windows);
}

void Exit() {
    // The windows went with the frame; the objects are deleted here.
    delete g_pUno;
    delete g_pDos;
    g_pUno = g_pDos = nullptr;
}

DemoRegistration g_reg([] {
    DemoExtension e;
    e.name = "float";
    e.option = [](const std::string& option, const std::string&) {
        if (option == "--float-panes") {
            g_bPanes = true;
            return 1;
        }
        if (option == "--fresh") {
            g_bFresh = true;
            return 1;
        }
        return 0;
    };
    e.beforeFrame = [](HMENU&) {
        // What an earlier run stored under the profile goes before the
        // frame would load it: every run starts from the same layout.
        CWinApp* pApp = AfxGetApp();
        if (!g_bFresh || pApp->m_pszRegistryKey == nullptr || pApp->m_pszProfileName == nullptr) return;
        const std::string key = std::string("Software\\") + pApp->m_pszRegistryKey + "\\" + pApp->m_pszProfileName;
        ::RegDeleteTreeA(HKEY_CURRENT_USER, key.c_str());
    };
    e.create = CreatePanes;
    e.verb = Verb;
    e.dump = Dump;
    e.exit = Exit;
    return e;
}());

}  // namespace
