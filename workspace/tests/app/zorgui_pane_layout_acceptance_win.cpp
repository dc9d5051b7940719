// The workspace panes moved with the mouse as a user moves them: the list
// of simulations dragged off the bottom floats as a frame that fits the
// screen, dropped at the right edge it docks without covering the
// documents, dropped on the simulations' trees it becomes one of their
// tabs, and the group set to auto-hide; closed and started again, the
// program shows the panes as they were closed. The mouse is this
// process's own input, which the program reads as a user's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <windows.h>

#include "XInput.h"
#include "ZorguiHarness.h"

using namespace zorgui_test;

namespace {

const int kListBarId = 0x8023;
const int kFirstTreeBarId = 0xA000, kLastTreeBarId = 0xA3FF;
const UINT kHitPin = 9;  // the pin caption button's hit-test code

void SendMouse(DWORD dwFlags, POINT pt) {
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dx = static_cast<LONG>((pt.x * 65535LL) / (::GetSystemMetrics(SM_CXSCREEN) - 1));
    in.mi.dy = static_cast<LONG>((pt.y * 65535LL) / (::GetSystemMetrics(SM_CYSCREEN) - 1));
    in.mi.dwFlags = dwFlags | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
    ::SendInput(1, &in, sizeof in);
}

// A drag with the left button, in steps, as a hand makes it (the pauses
// are the hand's pace, not waits for the program: the caller waits for
// what the drag does).
void Drag(POINT from, POINT to) {
    SendMouse(0, from);
    ::Sleep(150);
    SendMouse(MOUSEEVENTF_LEFTDOWN, from);
    ::Sleep(250);
    for (int step = 1; step <= 12; step++) {
        SendMouse(0, POINT{from.x + (to.x - from.x) * step / 12, from.y + (to.y - from.y) * step / 12});
        ::Sleep(60);
    }
    ::Sleep(300);
    SendMouse(MOUSEEVENTF_LEFTUP, to);
}

// A click after the pointer rests on the spot (a caption button lights up
// under the pointer before it takes a press); the caller waits for what it
// does.
void Click(POINT pt) {
    SendMouse(0, POINT{pt.x - 6, pt.y});
    ::Sleep(200);
    SendMouse(0, pt);
    ::Sleep(300);
    SendMouse(MOUSEEVENTF_LEFTDOWN, pt);
    ::Sleep(150);
    SendMouse(MOUSEEVENTF_LEFTUP, pt);
}

RECT RectOf(HWND h) {
    RECT rc{};
    ::GetWindowRect(h, &rc);
    return rc;
}

// A point in a pane's caption (above its client area), left of its buttons.
POINT CaptionPoint(HWND h) {
    const RECT rc = RectOf(h);
    return POINT{rc.left + 24, rc.top + 7};
}

std::string Text(const RECT& rc) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "[%ld %ld %ld %ld]", rc.left, rc.top, rc.right, rc.bottom);
    return buf;
}

HWND ListPane(const std::string& hMain) {
    const std::string h = ChildById(Children(hMain), kListBarId);
    return h.empty() ? nullptr : ToHwnd(h);
}

std::vector<HWND> TreePanes(const std::string& hMain) {
    std::vector<HWND> panes;
    for (const ChildWindow& w : Children(hMain))
        if (w.id >= kFirstTreeBarId && w.id <= kLastTreeBarId) panes.push_back(ToHwnd(w.hwnd));
    return panes;
}

// Whether a tree pane shows (slid out of its strip).
bool ATreePaneShows(const std::string& hMain) {
    for (HWND h : TreePanes(hMain))
        if (::IsWindowVisible(h)) return true;
    return false;
}

// Every window of the main window as a user sees it: class (without the
// handles a registered class name carries), id (none for the sliders,
// numbered afresh at each start), shown, and where when shown.
// The list pane and its slider are left out: slid out from its strip
// while it keeps the focus, it shows over the documents until the user
// moves on, which is not the layout.
using Seen = std::tuple<std::string, int, bool, std::string>;
std::vector<Seen> Layout(const std::string& hMain, HWND hSkip) {
    std::vector<Seen> seen;
    const RECT rcSkip = RectOf(hSkip);
    for (const ChildWindow& w : Children(hMain)) {
        HWND h = ToHwnd(w.hwnd);
        if (h == hSkip || ::IsChild(hSkip, h)) continue;
        // Sliders: the list's, and hidden ones (an auto-hidden pane keeps
        // one each, unseen), are no part of what a user sees.
        if (w.cls.rfind("KivSlider", 0) == 0 && (RectOf(h).left == rcSkip.right || !::IsWindowVisible(h))) continue;
        const std::string cls = w.cls.substr(0, w.cls.find(':'));
        // A hidden window's place is nobody's to see (a pane slid in lies
        // off the frame).
        const bool bShown = ::IsWindowVisible(h) != FALSE;
        seen.emplace_back(cls, cls == "KivSlider" ? 0 : w.id, bShown, bShown ? Text(RectOf(h)) : std::string());
    }
    std::sort(seen.begin(), seen.end());
    return seen;
}

// The layout once the main window has drawn itself and two looks a moment
// apart agree (a pane sliding in or out moves in steps).
std::vector<Seen> SettledLayout(const std::string& hMain, HWND hSkip) {
    std::vector<Seen> last = Layout(hMain, hSkip);
    WaitFor(
        [&] {
            WaitPainted(hMain);
            std::vector<Seen> now = Layout(hMain, hSkip);
            const bool same = now == last;
            last = std::move(now);
            return same;
        },
        10000, 250);
    return last;
}

std::string Describe(const std::vector<Seen>& layout) {
    std::string s;
    for (const Seen& w : layout)
        s += std::get<0>(w) + " [" + std::to_string(std::get<1>(w)) + "] " + (std::get<2>(w) ? "shown " : "hidden ") +
             std::get<3>(w) + "\n";
    return s;
}

RECT WorkArea() {
    RECT rc{};
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rc, 0);
    return rc;
}

class ZorguiPaneLayout : public ::testing::Test {
protected:
    void SetUp() override {
        DeleteKeyTree(HKEY_CURRENT_USER, kAppKey);
        ASSERT_TRUE(FindTopWindow("", kMainTitle, 0).empty()) << "a zorgui of another test is still running";
    }
    void TearDown() override { DeleteKeyTree(HKEY_CURRENT_USER, kAppKey); }
};

}  // namespace

TEST_F(ZorguiPaneLayout, DraggedPanesFitTheScreenAndComeBackAsTheyWereClosed) {
    TempFolder work("zorgui-pane-layout");
    ASSERT_TRUE(MakeExampleWorkspace(work.Path()));
    WriteDword(kPrefsKey, "LoadWsp", 1);
    WriteDword(kPrefsKey, "ConfirmExit", 0);
    std::vector<Seen> closed;
    {
        Program program;
        const std::string hMain = StartProgram(program, work.Path());
        ASSERT_FALSE(hMain.empty());
        const MainParts parts = LoadedMainParts(hMain);
        HWND hList = ListPane(hMain);
        ASSERT_NE(hList, nullptr) << ChildrenDump(Children(hMain));
        const HWND hMainWnd = ToHwnd(hMain), hClient = ToHwnd(parts.hClient);
        RECT rcMain{};
        ::GetClientRect(hMainWnd, &rcMain);
        ::MapWindowPoints(hMainWnd, nullptr, reinterpret_cast<POINT*>(&rcMain), 2);
        const LONG cxMain = rcMain.right - rcMain.left;
        ::SetForegroundWindow(hMainWnd);

        // Off the bottom edge: a frame of its own, wholly on the screen and
        // not as wide as the edge it left.
        const POINT grab = CaptionPoint(hList);
        Drag(grab, POINT{grab.x + 200, grab.y - 300});
        ASSERT_TRUE(WaitFor([&] { return ::GetAncestor(hList, GA_ROOT) != hMainWnd; }, 5000)) << "the list did not float";
        const HWND hFrame = ::GetAncestor(hList, GA_ROOT);
        // Placed once it has been drawn where it stays.
        WaitPainted(std::to_string(reinterpret_cast<UINT_PTR>(hFrame)));
        WaitPainted(hMain);
        const RECT rcFrame = RectOf(hFrame), rcWork = WorkArea();
        EXPECT_TRUE(rcFrame.left >= rcWork.left && rcFrame.top >= rcWork.top && rcFrame.right <= rcWork.right &&
                    rcFrame.bottom <= rcWork.bottom)
            << "floating frame " << Text(rcFrame) << " work area " << Text(rcWork);
        EXPECT_LE(rcFrame.right - rcFrame.left, (rcWork.right - rcWork.left) / 2) << Text(rcFrame);
        EXPECT_FALSE(SnapWindow(hMain, "zorgui_pane_layout_floating").empty());

        // Its frame dropped at the right edge: docked there, the documents
        // keeping a third of the frame.
        RECT rcCaption = RectOf(hFrame);
        Drag(POINT{rcCaption.left + 30, rcCaption.top + 9}, POINT{rcMain.right - 4, (rcMain.top + rcMain.bottom) / 2});
        ASSERT_TRUE(WaitFor([&] { return ::GetAncestor(hList, GA_ROOT) == hMainWnd; }, 5000)) << "the list did not dock";
        WaitPainted(hMain);
        const RECT rcDocked = RectOf(hList), rcDocs = RectOf(hClient);
        EXPECT_GE(3 * (rcDocs.right - rcDocs.left), cxMain - 3) << "documents " << Text(rcDocs) << " list "
                                                                << Text(rcDocked);
        EXPECT_GT(rcDocked.left, (rcMain.left + rcMain.right) / 2) << "the list is not at the right: " << Text(rcDocked);

        // Onto the trees' caption: one of their tabs.
        const std::vector<HWND> trees = TreePanes(hMain);
        ASSERT_FALSE(trees.empty());
        HWND hTreeGroup = ::GetParent(::GetParent(trees.front()));
        Drag(CaptionPoint(hList), POINT{(RectOf(hTreeGroup).left + RectOf(hTreeGroup).right) / 2,
                                        RectOf(hTreeGroup).top + 7});
        ASSERT_TRUE(WaitFor([&] { return ::GetParent(::GetParent(hList)) == hTreeGroup; }, 5000))
            << "the list is not a tab of the trees\n"
            << ChildrenDump(Children(hMain));
        WaitPainted(hMain);

        // The group's pin: the panes go to the strip at their side.
        const RECT rcGroup = RectOf(hTreeGroup);
        POINT pin{0, rcGroup.top + 7};
        for (LONG x = rcGroup.right - 2; x > rcGroup.right - 90 && pin.x == 0; x--)
            if (::SendMessageA(hTreeGroup, WM_NCHITTEST, 0, MAKELPARAM(x, pin.y)) == kHitPin) pin.x = x - 3;
        ASSERT_NE(pin.x, 0) << "no pin in the trees' caption " << Text(rcGroup);
        Click(pin);
        // The tabbed group goes, its panes each pinned to the strip.
        const bool bHidden = WaitFor([&] { return !::IsWindow(hTreeGroup); }, 5000);
        if (!bHidden) SnapWindow(hMain, "zorgui_pane_layout_pinned");
        ASSERT_TRUE(bHidden) << "the group was not auto-hidden (pin at " << pin.x << "," << pin.y << " in "
                             << Text(rcGroup) << ")";
        // The pointer rests on the strip's last button (its pane slides
        // out, the one that had the focus in), then on the documents: every
        // pane slides in.
        const std::vector<ChildWindow> strips = Children(hMain);
        LONG yLast = 0;
        POINT last{0, 0};
        for (const ChildWindow& w : strips) {
            const RECT rc = RectOf(ToHwnd(w.hwnd));
            if (w.id == -1 && w.cls.rfind("KivControlBar", 0) == 0 && ::IsWindowVisible(ToHwnd(w.hwnd)) &&
                rc.top > yLast) {
                yLast = rc.top;
                last = POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
            }
        }
        ASSERT_NE(yLast, 0) << "no auto-hide strip\n" << ChildrenDump(strips);
        SendMouse(0, last);
        WaitFor([&] { return ATreePaneShows(hMain) || ::IsWindowVisible(hList); }, 10000);
        SendMouse(0, POINT{(rcMain.left + rcMain.right) / 2 + 100, (rcMain.top + rcMain.bottom) / 2});
        WaitFor([&] { return !ATreePaneShows(hMain); }, 10000);
        closed = SettledLayout(hMain, hList);
        EXPECT_FALSE(SnapWindow(hMain, "zorgui_pane_layout_closed").empty());
        ASSERT_TRUE(CloseProgramAndWait(program, hMain));
    }
    Program program;
    const std::string hMain = StartProgram(program, work.Path());
    ASSERT_FALSE(hMain.empty());
    LoadedMainParts(hMain);
    const std::vector<Seen> restarted = SettledLayout(hMain, ListPane(hMain));
    EXPECT_FALSE(SnapWindow(hMain, "zorgui_pane_layout_restarted").empty());
    EXPECT_EQ(restarted, closed) << "closed:\n" << Describe(closed) << "restarted:\n" << Describe(restarted);
    EXPECT_TRUE(CloseProgramAndWait(program, hMain));
}

namespace {

// The docked panes a user sees: the shown tree (the trees are tabs of one
// group at the left) and the list of simulations at the bottom.
std::vector<RECT> PaneRects(const std::string& hMain) {
    std::vector<RECT> rects;
    for (HWND h : TreePanes(hMain))
        if (::IsWindowVisible(h)) rects.push_back(RectOf(h));
    if (HWND hList = ListPane(hMain)) rects.push_back(RectOf(hList));
    return rects;
}

std::string Describe(const std::vector<RECT>& rects) {
    std::string s;
    for (const RECT& rc : rects) s += Text(rc) + " ";
    return s;
}

// The trees' group as wide and the list as high as they were, within a
// few pixels.
bool SameThickness(const std::vector<RECT>& now, const std::vector<RECT>& before) {
    if (now.size() != 2 || before.size() != 2) return false;
    return std::abs((now[0].right - now[0].left) - (before[0].right - before[0].left)) <= 3 &&
           std::abs((now[1].bottom - now[1].top) - (before[1].bottom - before[1].top)) <= 3;
}

const int kTopDockBarId = 0xE81B;

// The strip of bars along the top of the main window (the menu bar and
// the tool bar in their rows) and each bar in it, by control id: a strip
// left thinner than its rows cuts the tool bar off and starts the panes
// too high. Without bLengths only where the bars lie across the strip.
std::string TopBars(const std::string& hMain, bool bLengths = true) {
    const std::vector<ChildWindow> children = Children(hMain);
    const std::string hDock = ChildById(children, kTopDockBarId);
    if (hDock.empty()) return "no top dock bar";
    const HWND hDockWnd = ToHwnd(hDock);
    std::vector<std::string> bars;
    for (const ChildWindow& w : children) {
        const HWND h = ToHwnd(w.hwnd);
        if (::GetParent(h) != hDockWnd || !::IsWindowVisible(h)) continue;
        const RECT rc = RectOf(h);
        bars.push_back(std::to_string(w.id) + " " +
                       (bLengths ? Text(rc) : std::to_string(rc.top) + ".." + std::to_string(rc.bottom)));
    }
    std::sort(bars.begin(), bars.end());
    std::string s = "strip " + Text(RectOf(hDockWnd));
    for (const std::string& bar : bars) s += ", bar " + bar;
    return s;
}

const int kMenuBarId = 0xE81B, kToolBarId = 0xE800;

// What the top strip does not show of its bars, in words (empty when it
// shows them whole): the menu bar as wide as the strip, and every button
// of the tool bar in a place of its own before the chevron, its last
// button (a button the chevron hides keeps the place of the one after it,
// or lies under the chevron).
std::string TopBarsCut(const std::string& hMain) {
    const std::vector<ChildWindow> children = Children(hMain);
    const HWND hDock = ToHwnd(ChildById(children, kTopDockBarId));
    HWND hMenu = nullptr;
    std::string hTool;
    for (const ChildWindow& w : children) {
        const HWND h = ToHwnd(w.hwnd);
        if (::GetParent(h) != hDock) continue;
        if (w.id == kMenuBarId) hMenu = h;
        if (w.id == kToolBarId) hTool = w.hwnd;
    }
    if (hDock == nullptr || hMenu == nullptr || hTool.empty()) return "no strip, menu bar or tool bar";
    std::string cut;
    RECT rcDock{}, rcMenu{};
    ::GetClientRect(hDock, &rcDock);
    ::GetWindowRect(hMenu, &rcMenu);
    if (rcMenu.right - rcMenu.left != rcDock.right) {
        cut += "the menu bar is " + std::to_string(rcMenu.right - rcMenu.left) + " wide in a strip of " +
               std::to_string(rcDock.right) + "; ";
    }
    std::vector<RECT> rects;
    std::vector<std::string> texts;
    std::istringstream in(Driver("buttonstates " + hTool).out);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        long id = 0, state = 0, style = 0;
        RECT rc{};
        fields >> id >> state >> style >> rc.left >> rc.top >> rc.right >> rc.bottom;
        std::string text;
        std::getline(fields >> std::ws, text);
        rects.push_back(rc);
        texts.push_back(text);
    }
    if (rects.size() < 2) return cut + "the tool bar has no buttons";
    const RECT chevron = rects.back();
    long end = 0;
    for (size_t i = 0; i + 1 < rects.size(); i++) {
        if (rects[i].left < end || (chevron.right > chevron.left && rects[i].right > chevron.left))
            cut += "button " + std::to_string(i) + " \"" + texts[i] + "\" hidden at " + Text(rects[i]) + "; ";
        end = std::max(end, rects[i].right);
    }
    return cut;
}

// The main window restored and made as small as a hand drags it.
void MakeTiny(const std::string& hMain) {
    Driver("post " + hMain + " 274 61728 0");  // WM_SYSCOMMAND SC_RESTORE
    PostedHandled(hMain);
    ::SetWindowPos(ToHwnd(hMain), nullptr, 0, 0, 120, 80, SWP_NOMOVE | SWP_NOZORDER);
    PostedHandled(hMain);
    WaitPainted(hMain);
}

void Maximise(const std::string& hMain) {
    Driver("post " + hMain + " 274 61488 0");  // WM_SYSCOMMAND SC_MAXIMIZE
    PostedHandled(hMain);
    WaitPainted(hMain);
}

}  // namespace

// The main window made tiny and maximised again gives the docked groups
// their thickness back, and the menu bar and tool bar their rows where they
// were; made tiny again and closed, the program starts with the groups as
// thick and the bars as they were before the squeeze, not the strips the
// tiny window left of them.
TEST_F(ZorguiPaneLayout, GroupsTakeTheirThicknessBackAfterATinyWindowAndARestart) {
    TempFolder work("zorgui-pane-squeeze");
    ASSERT_TRUE(MakeExampleWorkspace(work.Path()));
    WriteDword(kPrefsKey, "LoadWsp", 1);
    WriteDword(kPrefsKey, "ConfirmExit", 0);
    std::vector<RECT> before;
    std::string barsBefore;
    {
        Program program;
        const std::string hMain = StartProgram(program, work.Path());
        ASSERT_FALSE(hMain.empty());
        LoadedMainParts(hMain);
        WaitPainted(hMain);
        before = PaneRects(hMain);
        ASSERT_EQ(before.size(), 2u) << ChildrenDump(Children(hMain));
        barsBefore = TopBars(hMain);
        const std::string rowsBefore = TopBars(hMain, false);

        ASSERT_EQ(TopBarsCut(hMain), "") << "at the start";

        // Maximised straight from tiny, and through a middling size.
        for (const bool bMiddling : {false, true}) {
            const char* what = bMiddling ? "after a tiny window and 400 x 300" : "after a tiny window";
            MakeTiny(hMain);
            if (bMiddling) {
                ::SetWindowPos(ToHwnd(hMain), nullptr, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER);
                PostedHandled(hMain);
            }
            Maximise(hMain);
            WaitFor(
                [&] {
                    return SameThickness(PaneRects(hMain), before) && TopBars(hMain, false) == rowsBefore &&
                           TopBarsCut(hMain).empty();
                },
                5000);
            if (bMiddling) {
                EXPECT_FALSE(SnapWindow(hMain, "zorgui_pane_squeeze_maximised").empty());
            }
            EXPECT_TRUE(SameThickness(PaneRects(hMain), before))
                << what << ": " << Describe(PaneRects(hMain)) << "before: " << Describe(before);
            EXPECT_EQ(TopBars(hMain, false), rowsBefore) << what;
            EXPECT_EQ(TopBarsCut(hMain), "") << what << ": " << TopBars(hMain) << " (at the start: " << barsBefore
                                             << ")";
        }

        MakeTiny(hMain);
        ASSERT_TRUE(CloseProgramAndWait(program, hMain));
    }
    Program program;
    const std::string hMain = StartProgram(program, work.Path());
    ASSERT_FALSE(hMain.empty());
    LoadedMainParts(hMain);
    if (!::IsZoomed(ToHwnd(hMain))) Maximise(hMain);
    WaitFor([&] { return SameThickness(PaneRects(hMain), before) && TopBars(hMain) == barsBefore; }, 5000);
    EXPECT_FALSE(SnapWindow(hMain, "zorgui_pane_squeeze_restarted").empty());
    EXPECT_TRUE(SameThickness(PaneRects(hMain), before))
        << "after a restart: " << Describe(PaneRects(hMain)) << "before: " << Describe(before);
    EXPECT_EQ(TopBars(hMain), barsBefore) << "after a restart";
    EXPECT_TRUE(CloseProgramAndWait(program, hMain));
}

namespace {

// A drag with the left button through the X server, in steps, as a hand
// makes it (the pauses are the hand's pace; the caller waits for what the
// drag does).
void HandDrag(POINT from, POINT to) {
    std::string cmd = "mousemove --sync " + std::to_string(from.x) + " " + std::to_string(from.y) +
                      " sleep 0.15 mousedown 1 sleep 0.25";
    for (int step = 1; step <= 12; step++)
        cmd += " mousemove " + std::to_string(from.x + (to.x - from.x) * step / 12) + " " +
               std::to_string(from.y + (to.y - from.y) * step / 12) + " sleep 0.06";
    XDo(cmd + " sleep 0.3 mouseup 1");
}

// The slider of a docked group: the shown slider along the group's edge
// that faces the documents (above the list, right of the trees).
HWND GroupSlider(const std::string& hMain, HWND hGroup, bool bAbove) {
    const RECT rcGroup = RectOf(hGroup);
    for (const ChildWindow& w : Children(hMain)) {
        const HWND h = ToHwnd(w.hwnd);
        if (w.cls.rfind("KivSlider", 0) != 0 || !::IsWindowVisible(h)) continue;
        const RECT rc = RectOf(h);
        if (bAbove ? (rc.bottom <= rcGroup.top && rc.bottom >= rcGroup.top - 8 && rc.left <= rcGroup.left &&
                      rc.right >= rcGroup.right)
                   : (rc.left >= rcGroup.right && rc.left <= rcGroup.right + 8 && rc.top <= rcGroup.top &&
                      rc.bottom >= rcGroup.bottom))
            return h;
    }
    return nullptr;
}

// A docked group's slider dragged by hand toward the documents, to the
// point given along its axis (beyond the drag's limit: as far as it goes).
void DragGroupSlider(const std::string& hMain, HWND hGroup, bool bList, LONG nTo) {
    const HWND hSlider = GroupSlider(hMain, hGroup, bList);
    ASSERT_NE(hSlider, nullptr) << "no slider by the group " << Text(RectOf(hGroup)) << "\n"
                                << ChildrenDump(Children(hMain));
    const RECT rc = RectOf(hSlider);
    const POINT from{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    HandDrag(from, bList ? POINT{from.x, nTo} : POINT{nTo, from.y});
    PostedHandled(hMain);
    WaitPainted(hMain);
}

// The trees' tabbed group (the tree pages are its tabs).
HWND TreeGroup(const std::string& hMain) {
    for (HWND h : TreePanes(hMain))
        if (::IsWindowVisible(h)) return ::GetParent(::GetParent(h));
    return nullptr;
}

SIZE SizeOf(const RECT& rc) { return SIZE{rc.right - rc.left, rc.bottom - rc.top}; }

}  // namespace

// The list dragged to two thirds of the maximised main window's height and
// the trees as wide as they go, the window restored and its corner dragged
// by hand until it is about 500 x 400: the documents keep 50 pixels each
// way and the trees keep their caption and tabs (the list took all the
// height, the trees' group had none and the documents no room at all);
// drags toward the documents take nothing more from them; maximised again,
// the panes are as large as they were.
TEST_F(ZorguiPaneLayout, PanesGiveWayToTheDocumentsInASmallMainWindow) {
    TempFolder work("zorgui-pane-small");
    ASSERT_TRUE(MakeExampleWorkspace(work.Path()));
    WriteDword(kPrefsKey, "LoadWsp", 1);
    WriteDword(kPrefsKey, "ConfirmExit", 0);
    Program program;
    const std::string hMain = StartProgram(program, work.Path());
    ASSERT_FALSE(hMain.empty());
    const MainParts parts = LoadedMainParts(hMain);
    const HWND hMainWnd = ToHwnd(hMain), hClient = ToHwnd(parts.hClient);
    if (!::IsZoomed(hMainWnd)) Maximise(hMain);
    ::SetForegroundWindow(hMainWnd);
    WaitPainted(hMain);
    const HWND hList = ListPane(hMain);
    ASSERT_NE(hList, nullptr) << ChildrenDump(Children(hMain));
    ASSERT_NE(TreeGroup(hMain), nullptr) << ChildrenDump(Children(hMain));

    const RECT rcMax = RectOf(hMainWnd);
    DragGroupSlider(hMain, hList, true, rcMax.top + (rcMax.bottom - rcMax.top) / 3);
    DragGroupSlider(hMain, TreeGroup(hMain), false, ::GetSystemMetrics(SM_CXSCREEN) - 2);
    const std::vector<RECT> large = PaneRects(hMain);
    const SIZE docsLarge = SizeOf(RectOf(hClient)), listLarge = SizeOf(RectOf(hList));
    EXPECT_FALSE(SnapWindow(hMain, "zorgui_pane_small_large").empty());
    ASSERT_EQ(large.size(), 2u) << ChildrenDump(Children(hMain));
    // The trees' drag stopped with the documents at their least width.
    EXPECT_TRUE(docsLarge.cx >= 46 && docsLarge.cx <= 120 && listLarge.cy > (rcMax.bottom - rcMax.top) / 2)
        << "documents " << Text(RectOf(hClient)) << " panes " << Describe(large);

    // Restored, then its corner dragged by hand to about 500 x 400.
    Driver("post " + hMain + " 274 61728 0");  // WM_SYSCOMMAND SC_RESTORE
    PostedHandled(hMain);
    ASSERT_TRUE(WaitFor([&] { return !::IsZoomed(hMainWnd); }, 5000));
    WaitPainted(hMain);
    const RECT rcRestored = RectOf(hMainWnd);
    const POINT corner{rcRestored.right - 2, rcRestored.bottom - 2};
    HandDrag(corner, POINT{rcRestored.left + 500 - 2, rcRestored.top + 400 - 2});
    const bool bSized = WaitFor(
        [&] {
            const SIZE now = SizeOf(RectOf(hMainWnd));
            return std::abs(now.cx - 500) <= 4 && std::abs(now.cy - 400) <= 4;
        },
        5000);
    ASSERT_TRUE(bSized) << "the corner drag left the main window at " << Text(RectOf(hMainWnd)) << " from "
                        << Text(rcRestored);
    PostedHandled(hMain);
    WaitPainted(hMain);

    for (int nDrags = 0; nDrags < 2; nDrags++) {
        const char* when = nDrags == 0 ? "made small" : "dragged toward the documents";
        if (nDrags == 1) {
            DragGroupSlider(hMain, hList, true, 2);
            if (HWND hGroup = TreeGroup(hMain))
                DragGroupSlider(hMain, hGroup, false, ::GetSystemMetrics(SM_CXSCREEN) - 2);
        }
        const SIZE docs = SizeOf(RectOf(hClient));
        const HWND hGroup = TreeGroup(hMain);
        ASSERT_NE(hGroup, nullptr) << when;
        const SIZE trees = SizeOf(RectOf(hGroup)), list = SizeOf(RectOf(hList));
        EXPECT_TRUE(docs.cx >= 46 && docs.cy >= 46)
            << when << ": documents " << Text(RectOf(hClient)) << " in a main window " << Text(RectOf(hMainWnd))
            << ", trees " << Text(RectOf(hGroup)) << ", list " << Text(RectOf(hList));
        // The trees' group keeps its caption and tabs, the list some height.
        EXPECT_TRUE(trees.cy >= 40 && trees.cx >= 40 && list.cy >= 40)
            << when << ": trees " << Text(RectOf(hGroup)) << ", list " << Text(RectOf(hList)) << " in a main window "
            << Text(RectOf(hMainWnd));
        EXPECT_FALSE(SnapWindow(hMain, nDrags == 0 ? "zorgui_pane_small" : "zorgui_pane_small_dragged").empty());
    }

    Maximise(hMain);
    WaitFor([&] { return SameThickness(PaneRects(hMain), large); }, 5000);
    EXPECT_TRUE(SameThickness(PaneRects(hMain), large))
        << "maximised again: " << Describe(PaneRects(hMain)) << "before: " << Describe(large);
    EXPECT_TRUE(CloseProgramAndWait(program, hMain));
}
