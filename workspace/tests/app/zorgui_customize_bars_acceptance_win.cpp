// Tool bars customised as a user does it, with the real pointer and keys
// through the X server (xdotool): a new tool bar made on the sheet takes a
// command dragged from the sheet's list, a tool bar button dragged onto the
// menu bar stays there while the user goes between the sheet and the
// frame, and both are there again after a restart.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "XInput.h"
#include "ZorguiHarness.h"
#include "ZorguiProgramTest.h"

using namespace zorgui_test;

namespace {

const int kCustomize = 0x8002;      // Ver > Barras de herramientas > Personalizar...
const int kStandardBar = 0xE800;    // the standard tool bar
const int kMenuBarId = 0xE81B;      // the menu bar (docked at the top)
const int kNewBarButton = 16615;    // "Nueva..." on the sheet's tool bars page
const int kCommandsList = 16602;    // the commands of the sheet's first page
const char kBarName[] = "Ficheros";

POINT Middle(const RECT& rc) { return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}; }

std::string At(POINT pt) { return std::to_string(pt.x) + " " + std::to_string(pt.y); }

// A press at from, a hand's move in steps to to, and the release there.
void Drag(POINT from, POINT to) {
    std::string drag = "mousemove --sync " + At(from) + " sleep 0.3 mousedown 1 sleep 0.4";
    for (int step = 1; step <= 16; step++)
        drag += " mousemove " + At(POINT{from.x + (to.x - from.x) * step / 16, from.y + (to.y - from.y) * step / 16}) +
                " sleep 0.08";
    XDo(drag + " sleep 0.5 mouseup 1");
}

// The menu bar: a tool bar window of the frame with the top dock bar's id.
std::string MenuBar(const std::string& hMain) {
    for (const ChildWindow& w : Children(hMain))
        if (w.id == kMenuBarId && w.cls.rfind("KivToolBar", 0) == 0) return w.hwnd;
    return std::string();
}

// The tool bar inside the floating frame of that title ("" when none).
std::string FloatingBar(const std::string& title, int waitMs) {
    const std::string hFrame = FindTopWindow("", title, waitMs);
    if (hFrame.empty()) return std::string();
    for (const ChildWindow& w : Children(hFrame))
        if (w.cls.rfind("KivToolBar", 0) == 0) return w.hwnd;
    return std::string();
}

// The commands of a bar's buttons in their order (0 for a separator or a
// menu title): a button shown by its image alone has no text to tell it by.
std::vector<int> Commands(const std::string& hBar) {
    std::vector<int> ids;
    std::istringstream in(Driver("buttonstates " + hBar).out);
    for (std::string line; std::getline(in, line);) ids.push_back(std::atoi(line.c_str()));
    return ids;
}

bool Holds(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

class ZorguiCustomizeBars : public ZorguiProgramTest {};

}  // namespace

TEST_F(ZorguiCustomizeBars, ANewBarAndTheMenuBarKeepTheCommandsDroppedOntoThem) {
    TempFolder work("zorgui-customize-bars");
    ASSERT_TRUE(MakeExampleWorkspace(work.Path()));
    Program program;
    std::string hMain = StartProgram(program, work.Path());
    ASSERT_FALSE(hMain.empty());
    const MainParts parts = LoadedMainParts(hMain);
    const std::string hStandard = ChildById(Children(hMain), kStandardBar);
    const std::string hMenu = MenuBar(hMain);
    ASSERT_FALSE(hStandard.empty() || hMenu.empty()) << ChildrenDump(Children(hMain));
    const std::vector<int> standard = Commands(hStandard);
    const std::vector<int> titles = Commands(hMenu);
    ASSERT_GE(standard.size(), 3u);
    ASSERT_NE(standard[1], 0) << "the standard bar's second button is no command";
    ASSERT_EQ(titles.size(), 5u);

    SendCommand(hMain, kCustomize);
    const std::string hSheet = FindTopWindow("#32770", "Personalizar", 20000);
    ASSERT_FALSE(hSheet.empty()) << "no customisation sheet";
    ASSERT_TRUE(WaitPainted(hSheet));
    // The sheet opens in the middle of the screen, where a new bar floats
    // too; the user leaves it there.
    const RECT rcSheet = WindowRect(hSheet);

    // The tool bars page, its "Nueva..." button and a name typed for the bar.
    XDo("mousemove --sync " + At(POINT{rcSheet.left + 100, rcSheet.top + 10}) + " click 1");
    Keys("ctrl+Tab");
    std::string hNew;
    ASSERT_TRUE(WaitFor([&] { return !(hNew = ChildById(Children(hSheet), kNewBarButton)).empty(); }, 10000))
        << "no tool bars page: " << ChildrenDump(Children(hSheet));
    ClickOn(hNew);
    const std::string hAsk = FindTopWindow("#32770", "Nombre de la Barra", 10000);
    ASSERT_FALSE(hAsk.empty()) << "no question for the bar's name";
    ASSERT_TRUE(WaitPainted(hAsk));
    Type(kBarName);
    Keys("Return");
    const std::string hBar = FloatingBar(kBarName, 10000);
    ASSERT_FALSE(hBar.empty()) << "no new tool bar floats";
    EXPECT_TRUE(Commands(hBar).empty());
    // Empty, it still has the room of a button for a drop.
    const RECT rcBar = WindowRect(hBar);
    EXPECT_GE(rcBar.right - rcBar.left, 20) << "the new bar is " << rcBar.right - rcBar.left << " pixels wide";
    // Its floating frame lies beside the sheet, not under it, where the
    // next click on the sheet would hide it.
    const RECT rcFloating = WindowRect(FindTopWindow("", kBarName, 1000));
    RECT rcMeet{};
    EXPECT_FALSE(::IntersectRect(&rcMeet, &rcFloating, &rcSheet))
        << "the new bar floats at " << rcFloating.left << "," << rcFloating.top << " under the sheet at "
        << rcSheet.left << "," << rcSheet.top << " - " << rcSheet.right << "," << rcSheet.bottom;
    SnapScreenArea(hMain, "zorgui_customize_bars_new_bar");

    // Back on the commands page, the first command of the list dragged onto
    // the new bar.
    XDo("mousemove --sync " + At(POINT{rcSheet.left + 100, rcSheet.top + 10}) + " click 1");
    Keys("ctrl+shift+Tab");
    std::string hCommands;
    ASSERT_TRUE(WaitFor([&] { return !(hCommands = ChildById(Children(hSheet), kCommandsList)).empty(); }, 10000));
    ASSERT_TRUE(WaitPainted(hSheet));
    POINT first{40, 9};
    ::ClientToScreen(ToHwnd(hCommands), &first);
    Drag(first, Middle(WindowRect(hBar)));
    EXPECT_TRUE(WaitFor([&] { return Commands(hBar).size() == 1; }, 10000))
        << "the command dropped onto the new bar is not there";

    // The standard bar's second button dragged past the menu bar's titles.
    const RECT rcStandard = WindowRect(hStandard);
    const RECT rcMenu = WindowRect(hMenu);
    Drag(POINT{rcStandard.left + 42, (rcStandard.top + rcStandard.bottom) / 2},
         POINT{rcMenu.left + 420, (rcMenu.top + rcMenu.bottom) / 2});
    EXPECT_TRUE(WaitFor([&] { return Commands(hStandard).size() == standard.size() - 1; }, 10000))
        << "the button did not leave the standard bar";
    ASSERT_TRUE(PostedHandled(hMain));
    WaitPainted(hMain);
    std::vector<int> menu = Commands(hMenu);
    EXPECT_EQ(menu.size(), titles.size() + 1) << "the button dropped onto the menu bar is not there";
    const int moved = standard[1];
    EXPECT_TRUE(Holds(menu, moved)) << moved;

    // The user goes to the sheet and back to the frame: each activation of
    // the frame hands it its menu again, which must not undo the drop.
    XDo("mousemove --sync " + At(POINT{rcSheet.left + 100, rcSheet.top + 10}) + " click 1");
    ASSERT_TRUE(PostedHandled(hSheet));
    ClickOn(parts.hClient);
    ASSERT_TRUE(PostedHandled(hMain));
    WaitPainted(hMain);
    menu = Commands(hMenu);
    EXPECT_EQ(menu.size(), titles.size() + 1) << "the frame's activation took the dropped button off the menu bar";
    EXPECT_TRUE(Holds(menu, moved));
    SnapWindow(hMain, "zorgui_customize_bars_menu");

    XDo("mousemove --sync " + At(Middle(WindowRect(ChildById(Children(hSheet), IDCANCEL)))) + " click 1");
    ASSERT_TRUE(WaitGone(hSheet, 10000));
    ASSERT_TRUE(CloseProgramAndWait(program, hMain));

    // A restart brings both back.
    Program again;
    hMain = StartProgram(again, work.Path());
    ASSERT_FALSE(hMain.empty());
    LoadedMainParts(hMain);
    menu = Commands(MenuBar(hMain));
    EXPECT_EQ(menu.size(), titles.size() + 1);
    EXPECT_TRUE(Holds(menu, moved)) << "after the restart";
    const std::string hBarAgain = FloatingBar(kBarName, 20000);
    EXPECT_FALSE(hBarAgain.empty()) << "the new bar is gone after the restart";
    if (!hBarAgain.empty()) {
        EXPECT_EQ(Commands(hBarAgain).size(), 1u);
    }
    EXPECT_TRUE(CloseProgramAndWait(again, hMain));
}
