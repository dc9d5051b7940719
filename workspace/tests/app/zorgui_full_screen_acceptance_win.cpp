// Full screen and back, as a user goes there and back (F11, the floating
// "Close Full Screen" button, Escape): the menu bar and the tool bar come
// back exactly where they were, in their rows and order, each time and after
// the program is closed and started again.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "XInput.h"
#include "ZorguiHarness.h"
#include "ZorguiProgramTest.h"

using namespace zorgui_test;

namespace {

const int kMenuBarId = 0xE81B, kToolBarId = 0xE800;
const int kHome = 0x24, kDown = 0x28, kExpand = 0x6B;

// The main window's bar with that id (its dock bar may carry the same id).
std::string BarById(const std::string& hMain, int id) {
    for (const ChildWindow& w : Children(hMain))
        if (w.id == id && w.cls.rfind("KivDockBar", 0) != 0) return w.hwnd;
    return std::string();
}

std::string Text(const RECT& rc) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "[%ld %ld %ld %ld]", rc.left, rc.top, rc.right, rc.bottom);
    return buf;
}

// Where the two bars are, relative to the main window's client area.
std::string Bars(const std::string& hMain) {
    std::string out;
    for (int id : {kMenuBarId, kToolBarId}) {
        const std::string h = BarById(hMain, id);
        RECT rc = WindowRect(h);
        ::MapWindowPoints(HWND_DESKTOP, ToHwnd(hMain), reinterpret_cast<POINT*>(&rc), 2);
        out += (id == kMenuBarId ? "menu bar " : " tool bar ") +
               (h.empty() || !::IsWindowVisible(ToHwnd(h)) ? std::string("not shown") : Text(rc));
    }
    return out;
}

bool FullScreen(const std::string& hMain) {
    POINT corner{0, 0};
    ::ClientToScreen(ToHwnd(hMain), &corner);
    return corner.y <= 0 && WindowRect(hMain).top < 0;
}

// The program's visible top-level windows other than its main window.
struct TopSearch {
    DWORD pid = 0;
    HWND hMain = nullptr;
    std::vector<HWND> found;
};
BOOL CALLBACK CollectTop(HWND h, LPARAM lParam) {
    auto* search = reinterpret_cast<TopSearch*>(lParam);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(h, &pid);
    if (pid == search->pid && h != search->hMain && ::IsWindowVisible(h)) search->found.push_back(h);
    return TRUE;
}

// The floating bar's one button, "Close Full Screen": the first button of
// the tool bar in a window of its own.
void ClickCloseFullScreen(const std::string& hMain) {
    std::string hBar, line;
    WaitFor(
        [&] {
            TopSearch search;
            search.hMain = ToHwnd(hMain);
            ::GetWindowThreadProcessId(search.hMain, &search.pid);
            ::EnumWindows(CollectTop, reinterpret_cast<LPARAM>(&search));
            for (HWND h : search.found) {
                char handle[32];
                std::snprintf(handle, sizeof handle, "0x%llX",
                              static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(h)));
                for (const ChildWindow& w : Children(handle))
                    if (w.cls.rfind("KivToolBar", 0) == 0) {
                        line = Driver("buttonstates " + w.hwnd).out;
                        if (line.rfind("185\t", 0) == 0) {
                            hBar = w.hwnd;
                            return true;
                        }
                    }
            }
            return false;
        },
        5000, 100);
    ASSERT_FALSE(hBar.empty()) << "no full-screen bar";
    // id, state, style, then the button's rectangle in the bar.
    long id = 0, state = 0, style = 0, l = 0, t = 0, r = 0, b = 0;
    std::sscanf(line.c_str(), "%ld\t%ld\t%ld\t%ld\t%ld\t%ld\t%ld", &id, &state, &style, &l, &t, &r, &b);
    ClickClient(hBar, (l + r) / 2, (t + b) / 2);
}

// Its standard output open (a full screen shows the active document).
void OpenOutputView(const std::string& hTree) {
    Driver("click " + hTree + " 60 8");
    for (int key : {kHome, kExpand, kDown, kDown, kExpand, kDown})
        Driver("post " + hTree + " 256 " + std::to_string(key) + " 0");  // WM_KEYDOWN
    Driver("post " + hTree + " 515 1 " + std::to_string((8 << 16) | 60));  // WM_LBUTTONDBLCLK
    EXPECT_TRUE(PostedHandled(hTree));
}

class ZorguiFullScreen : public ZorguiProgramTest {};

}  // namespace

TEST_F(ZorguiFullScreen, TheBarsComeBackWhereTheyWereAfterEachWayBack) {
    TempFolder work("zorgui-full-screen");
    ASSERT_TRUE(MakeExampleWorkspace(work.Path()));
    std::string placed;
    {
        Program program;
        const std::string hMain = StartProgram(program, work.Path());
        ASSERT_FALSE(hMain.empty());
        const MainParts parts = LoadedMainParts(hMain);
        ASSERT_FALSE(parts.hTree.empty());
        OpenOutputView(parts.hTree);
        placed = Bars(hMain);
        const RECT frame = WindowRect(hMain);
        ASSERT_EQ(placed.find("not shown"), std::string::npos) << placed;

        // Each way back, twice over (a second trip starts from the layout
        // the first one brought back).
        const struct {
            const char* name;
            void (*back)(const std::string& hMain);
        } ways[] = {
            {"the floating button", ClickCloseFullScreen},
            {"F11", [](const std::string&) { Keys("F11"); }},
            {"Escape", [](const std::string&) { Keys("Escape"); }},
            {"the floating button again", ClickCloseFullScreen},
        };
        for (const auto& way : ways) {
            SCOPED_TRACE(way.name);
            ClickOn(parts.hClient);
            Keys("F11");
            ASSERT_TRUE(WaitFor([&] { return FullScreen(hMain); }, 10000, 100)) << "F11 did not fill the screen";
            PostedHandled(hMain);
            way.back(hMain);
            EXPECT_TRUE(WaitFor(
                [&] {
                    const RECT now = WindowRect(hMain);
                    return ::EqualRect(&now, &frame) != FALSE;
                },
                10000, 100))
                << "the window is not back in its place";
            PostedHandled(hMain);
            EXPECT_EQ(Bars(hMain), placed);
        }
        EXPECT_TRUE(CloseProgramAndWait(program, hMain));
    }
    // Started again: the layout saved at the close is the normal one.
    Program program;
    const std::string hMain = StartProgram(program, work.Path());
    ASSERT_FALSE(hMain.empty());
    LoadedMainParts(hMain);
    PostedHandled(hMain);
    EXPECT_EQ(Bars(hMain), placed);
    EXPECT_TRUE(CloseProgramAndWait(program, hMain));
}
