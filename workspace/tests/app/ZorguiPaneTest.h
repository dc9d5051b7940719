// The set-up shared by the tests that move the workspace panes with the
// real pointer through the X server (xdotool): a workspace of their own
// loaded at each start, no exit question, the program's registry key
// cleared before and after; and what such a test looks at: every window of
// the program's thread, rectangles, drags as a hand makes them.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "XInput.h"
#include "ZorguiHarness.h"

namespace zorgui_test {

inline RECT RectOf(HWND h) {
    RECT rc{};
    ::GetWindowRect(h, &rc);
    return rc;
}

inline std::string Text(const RECT& rc) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "[%ld %ld %ld %ld]", rc.left, rc.top, rc.right, rc.bottom);
    return buf;
}

inline POINT Middle(const RECT& rc) { return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}; }

// Every window of the program's thread: its top-level windows and all
// their descendants.
inline std::vector<HWND> ProgramWindows(HWND hMain) {
    struct Walk {
        std::vector<HWND> found;
    } walk;
    ::EnumThreadWindows(
        ::GetWindowThreadProcessId(hMain, nullptr),
        [](HWND h, LPARAM l) -> BOOL {
            auto* w = reinterpret_cast<Walk*>(l);
            w->found.push_back(h);
            ::EnumChildWindows(
                h,
                [](HWND c, LPARAM l2) -> BOOL {
                    reinterpret_cast<Walk*>(l2)->found.push_back(c);
                    return TRUE;
                },
                l);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&walk));
    return walk.found;
}

inline void MoveTo(POINT pt) { XDo("mousemove --sync " + std::to_string(pt.x) + " " + std::to_string(pt.y)); }

// A drag with the left button, in steps, as a hand makes it (the pauses
// are the hand's pace; the caller waits for what the drag does). A hand
// that watches what it pulls keeps the button down at the end until
// held() returns (a busy program may take the moves long after they were
// made, and a release it sees first ends the drag where it began).
inline void Drag(POINT from, POINT to, const std::function<void()>& held = nullptr) {
    std::string cmd = "mousemove --sync " + std::to_string(from.x) + " " + std::to_string(from.y) +
                      " sleep 0.15 mousedown 1 sleep 0.25";
    for (int step = 1; step <= 12; step++)
        cmd += " mousemove " + std::to_string(from.x + (to.x - from.x) * step / 12) + " " +
               std::to_string(from.y + (to.y - from.y) * step / 12) + " sleep 0.06";
    if (held) {
        XDo(cmd);
        held();
        cmd.clear();
    }
    XDo(cmd + " sleep 0.3 mouseup 1");
}

// The program's main window, as text and as a handle, and its documents.
struct PaneCtx {
    std::string hMain;
    HWND main = nullptr;
    HWND client = nullptr;
};

class ZorguiPaneTest : public ::testing::Test {
protected:
    void SetUp() override {
        DeleteKeyTree(HKEY_CURRENT_USER, kAppKey);
        ASSERT_TRUE(FindTopWindow("", kMainTitle, 0).empty()) << "a zorgui of another test is still running";
        ASSERT_TRUE(MakeExampleWorkspace(work.Path()));
        WriteDword(kPrefsKey, "LoadWsp", 1);
        WriteDword(kPrefsKey, "ConfirmExit", 0);
    }
    void TearDown() override { DeleteKeyTree(HKEY_CURRENT_USER, kAppKey); }

    // Starts the program on the workspace, the pointer resting on the
    // documents, once its panes are there and drawn.
    bool Start(Program& program, PaneCtx& c) {
        c.hMain = StartProgram(program, work.Path());
        if (c.hMain.empty()) return false;
        const MainParts parts = LoadedMainParts(c.hMain);
        c.main = ToHwnd(c.hMain);
        c.client = ToHwnd(parts.hClient);
        ::SetForegroundWindow(c.main);
        MoveTo(Middle(RectOf(c.client)));
        return c.client != nullptr && WaitPainted(c.hMain);
    }

    TempFolder work{"zorgui-panes"};
};

}  // namespace zorgui_test
