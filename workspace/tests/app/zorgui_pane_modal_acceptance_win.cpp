// A floating pane while the program waits for an answer: the exit question
// and the about box, opened from the keyboard over the main window, show
// in front of the pane's floating frame, and the frame stays in front of
// the main window on the screen while they are up and after they are
// answered. What is checked is the screen as the X server shows it (the
// pointer finds windows there), not only the program's window order.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "XInput.h"
#include "ZorguiHarness.h"
#include "ZorguiPaneTest.h"
#include "uiharness.h"

using namespace zorgui_test;

namespace {

const int kListBarId = 0x8023;
const int kStatusBar = 0xE801;

HWND PaneById(HWND hMain, int id) {
    for (HWND h : ProgramWindows(hMain))
        if ((::GetWindowLongPtrA(h, GWL_STYLE) & WS_CHILD) && ::GetDlgCtrlID(h) == id) return h;
    return nullptr;
}

HWND FrameOf(HWND hPane) { return hPane != nullptr ? ::GetAncestor(hPane, GA_ROOT) : nullptr; }

// What the screen hides of each window ("" when every one shows its own
// picture where none of the windows before it in the list lies), after
// waiting up to waitMs for all of them to show; the last screen read goes
// to *shot.
std::string WaitSeenOnScreen(const std::vector<HWND>& windows, int waitMs, WindowPixels* shot) {
    std::string hidden;
    const RECT all{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    WaitFor(
        [&] {
            std::string error;
            if (!ReadScreenPixels(all, *shot, &error)) {
                hidden = "the screen could not be read: " + error;
                return false;
            }
            hidden.clear();
            for (size_t i = 0; i < windows.size(); i++) {
                const HWND h = windows[i];
                const std::string why =
                    HiddenOnScreen(h, *shot, std::vector<HWND>(windows.begin(), windows.begin() + i));
                if (!why.empty()) hidden += Text(RectOf(h)) + ": " + why + "\n";
            }
            return hidden.empty();
        },
        waitMs, 300);
    return hidden;
}

void SaveScreen(const WindowPixels& shot, const std::string& name) {
    if (!shot.pixels.empty()) UiWritePng(UiArtefactDir() + "\\" + name + ".png", shot.cx, shot.cy, shot.pixels.data());
}

class ZorguiPaneModal : public ZorguiPaneTest {};

}  // namespace

TEST_F(ZorguiPaneModal, FloatingPaneStaysAboveTheMainWindowWhileAQuestionIsUp) {
    WriteDword(kPrefsKey, "ConfirmExit", 1);
    Program program;
    PaneCtx c;
    ASSERT_TRUE(Start(program, c));
    const HWND hList = PaneById(c.main, kListBarId);
    ASSERT_NE(hList, nullptr);
    // The list dragged by its caption to the middle of the main window,
    // where the questions come up over it.
    const RECT rcList = RectOf(hList);
    const POINT middle = Middle(RectOf(c.main));
    Drag(POINT{rcList.left + 24, rcList.top + 7}, POINT{middle.x - 80, middle.y - 60});
    ASSERT_TRUE(WaitFor([&] { return Answers(c.hMain, 2000) && FrameOf(hList) != c.main; }, 8000))
        << "the list did not float";
    const HWND hFrame = FrameOf(hList);
    ASSERT_TRUE(WaitPainted(c.hMain));

    const struct {
        const char* name;
        const char* keys;   // what opens it
        const char* title;  // its caption
        int answer;         // the button clicked to answer it
    } cases[] = {
        {"exit_question", "alt+a s", kBoxTitle, IDNO},
        {"about_box", "alt+u d", "Acerca de Tesmor GUI", IDOK},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // The focus comes into the main window first, which raises it on
        // the screen; its floating frame comes back in front of it.
        ClickOn(ChildById(Children(c.hMain), kStatusBar));
        WindowPixels shot;
        std::string hidden = WaitSeenOnScreen({hFrame}, 10000, &shot);
        EXPECT_EQ(hidden, "") << "before the question";

        Keys(k.keys);
        const std::string hBox = FindTopWindow("#32770", k.title, 20000);
        ASSERT_FALSE(hBox.empty()) << k.keys << " opened nothing";
        const HWND box = ToHwnd(hBox);
        EXPECT_EQ(::GetWindow(box, GW_OWNER), c.main);
        if (k.answer == IDNO) {
            EXPECT_NE(MessageBoxText(hBox).find("Realmente desea salir?"), std::string::npos);
        }
        // The box lies over the frame, so that the screen shows which of
        // the two is in front.
        RECT both{};
        const RECT rcFrame = RectOf(hFrame), rcBox = RectOf(box);
        EXPECT_TRUE(::IntersectRect(&both, &rcFrame, &rcBox)) << Text(rcFrame) << " " << Text(rcBox);
        WaitPainted(hBox);
        hidden = WaitSeenOnScreen({box, hFrame}, 10000, &shot);
        SaveScreen(shot, std::string("zorgui_pane_modal_") + k.name);
        EXPECT_EQ(hidden, "") << "while the question is up";

        ClickOn(ChildById(Children(hBox), k.answer));
        ASSERT_TRUE(WaitGone(hBox, 10000)) << "the click did not answer it";
        ASSERT_TRUE(Answers(c.hMain));
        EXPECT_TRUE(program.IsRunning());
        hidden = WaitSeenOnScreen({hFrame}, 10000, &shot);
        SaveScreen(shot, std::string("zorgui_pane_modal_") + k.name + "_answered");
        EXPECT_EQ(hidden, "") << "after the answer";
    }
    EXPECT_TRUE(CloseProgramAndWait(program, c.hMain));
}
