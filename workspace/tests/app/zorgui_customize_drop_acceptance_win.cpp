// The customisation sheet stays in front of the frame while the user
// edits the tool bars with the real pointer through the X server
// (xdotool): after a click on a tool bar button and after a button dragged
// off its bar (which removes it), the sheet still lies over the frame and
// a click on its close button reaches it.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "XInput.h"
#include "ZorguiHarness.h"
#include "ZorguiProgramTest.h"

using namespace zorgui_test;

namespace {

const int kCustomize = 0x8002;     // Herramientas > Personalizar...
const int kStandardBar = 0xE800;  // the standard tool bar

POINT Middle(const RECT& rc) { return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}; }

std::string At(POINT pt) { return std::to_string(pt.x) + " " + std::to_string(pt.y); }

// Whether the window a click at the point reaches belongs to the sheet.
bool SheetTakesClickAt(const std::string& hSheet, POINT pt) {
    return ::GetAncestor(::WindowFromPoint(pt), GA_ROOT) == ToHwnd(hSheet);
}

// Whether the sheet lies in front of the frame in the window order.
bool SheetAboveFrame(const std::string& hSheet, const std::string& hMain) {
    for (HWND h = ::GetTopWindow(nullptr); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT)) {
        if (h == ToHwnd(hSheet)) return true;
        if (h == ToHwnd(hMain)) return false;
    }
    return false;
}

class ZorguiCustomizeDrop : public ZorguiProgramTest {};

}  // namespace

TEST_F(ZorguiCustomizeDrop, TheSheetStaysInFrontOfTheFrameItEdits) {
    TempFolder work("zorgui-customize-drop");
    ASSERT_TRUE(MakeExampleWorkspace(work.Path()));
    Program program;
    const std::string hMain = StartProgram(program, work.Path());
    ASSERT_FALSE(hMain.empty());
    LoadedMainParts(hMain);
    const std::string hBar = ChildById(Children(hMain), kStandardBar);
    ASSERT_FALSE(hBar.empty()) << ChildrenDump(Children(hMain));
    const size_t buttons = ButtonTexts(hBar).size();
    ASSERT_GE(buttons, 3u);

    SendCommand(hMain, kCustomize);
    const std::string hSheet = FindTopWindow("#32770", "Personalizar", 20000);
    ASSERT_FALSE(hSheet.empty()) << "no customisation sheet";
    ASSERT_TRUE(WaitPainted(hSheet));
    const std::string hClose = ChildById(Children(hSheet), IDCANCEL);
    ASSERT_FALSE(hClose.empty());
    const POINT close = Middle(WindowRect(hClose));
    ASSERT_TRUE(SheetTakesClickAt(hSheet, close)) << "the sheet is not in front when it opens";

    // The tool bar's second button (its first is the new-simulation one),
    // clicked, then dragged into the documents: the bar loses it.
    const RECT rcBar = WindowRect(hBar);
    const POINT second{rcBar.left + 42, (rcBar.top + rcBar.bottom) / 2};
    XDo("mousemove --sync " + At(second) + " sleep 0.2 click 1");
    ASSERT_TRUE(PostedHandled(hMain));
    EXPECT_TRUE(SheetAboveFrame(hSheet, hMain)) << "a click on the bar put the frame over the sheet";
    EXPECT_TRUE(SheetTakesClickAt(hSheet, close)) << "after a click on the bar";

    const POINT docs = Middle(WindowRect(LoadedMainParts(hMain).hClient));
    std::string drag = "mousemove --sync " + At(second) + " sleep 0.2 mousedown 1 sleep 0.3";
    for (int step = 1; step <= 12; step++)
        drag += " mousemove " + At(POINT{second.x + (docs.x - 120 - second.x) * step / 12,
                                         second.y + (docs.y - 150 - second.y) * step / 12}) +
                " sleep 0.06";
    XDo(drag + " sleep 0.3 mouseup 1");
    ASSERT_TRUE(WaitFor([&] { return ButtonTexts(hBar).size() == buttons - 1; }, 10000))
        << "the button dragged off the bar is still there";
    ASSERT_TRUE(PostedHandled(hMain));
    WaitPainted(hMain);
    SnapWindow(hMain, "zorgui_customize_drop_after");
    EXPECT_TRUE(SheetAboveFrame(hSheet, hMain)) << "the drop put the frame over the sheet";
    EXPECT_TRUE(SheetTakesClickAt(hSheet, close)) << "after the drop";

    // The user's click on Close reaches the sheet, which closes.
    XDo("mousemove --sync " + At(close) + " sleep 0.2 click 1");
    EXPECT_TRUE(WaitGone(hSheet, 10000)) << "the click on Close did not reach the sheet";
    EXPECT_TRUE(CloseProgramAndWait(program, hMain));
}
