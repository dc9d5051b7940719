// The desktop program seen from outside: the buttons of the "Nueva
// Simulación" sheet's pages under the program's own look (the 2003 look,
// buttons drawn by the visual style) show their texts; they were drawn as
// empty boxes. Starts zorgui.exe in a working folder of its own and reads
// its windows through uidriver.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <windows.h>

#include "ZorguiHarness.h"

using namespace zorgui_test;

namespace {

const int kNewSimulation = 0xE100;
const UINT kPsmSetCurSel = WM_USER + 101;

}  // namespace

TEST(ZorguiSheetButtons, NewSimulationPagesShowTheirButtonTexts) {
    DeleteKeyTree(HKEY_CURRENT_USER, kAppKey);
    ASSERT_TRUE(FindTopWindow("", kMainTitle, 0).empty()) << "a zorgui of another test is still running";
    TempFolder work("zorgui-sheet-buttons");
    ASSERT_TRUE(MakeExampleWorkspace(work.Path()));
    WriteDword(kPrefsKey, "ConfirmExit", 0);
    Program program;
    const std::string hMain = StartProgram(program, work.Path());
    ASSERT_FALSE(hMain.empty()) << "no main window";
    ASSERT_FALSE(LoadedMainParts(hMain).hList.empty());
    SendCommand(hMain, kNewSimulation);
    const std::string hSheet = FindTopWindow("#32770", "Nueva Simulación", 20000);
    ASSERT_FALSE(hSheet.empty()) << "no sheet for a new simulation";
    EXPECT_TRUE(WaitPainted(hSheet));

    const struct {
        int index;
        const char* caption;
        const char* shot;
        size_t buttons;
    } pages[] = {
        {1, "Átomos", "zorgui_sheet_buttons_atoms", 2},
        {2, "Material Blanco", "zorgui_sheet_buttons_target", 5},
        {5, "Frenado y Potenciales", "zorgui_sheet_buttons_potentials", 2},
        // Last: a new simulation's implants page names no projectile yet and
        // refuses to be left.
        {3, "Implantes", "zorgui_sheet_buttons_implants", 8},
    };
    // The program's text colour for buttons: the system's, as the test sees it.
    const COLORREF clrText = ::GetSysColor(COLOR_BTNTEXT), clrGray = ::GetSysColor(COLOR_GRAYTEXT);
    for (const auto& page : pages) {
        Driver("post " + hSheet + " " + std::to_string(kPsmSetCurSel) + " " + std::to_string(page.index) + " 0");
        std::string hPage;
        WaitFor([&] { return !(hPage = SheetPage(hSheet, page.caption)).empty(); }, 10000, 250);
        ASSERT_FALSE(hPage.empty()) << page.caption << "\n" << ChildrenDump(Children(hSheet));
        // The pixels below are read once the page has drawn itself.
        EXPECT_TRUE(WaitPainted(hSheet)) << page.caption;
        EXPECT_FALSE(SnapWindow(hSheet, page.shot).empty());
        std::vector<std::string> empty;
        size_t nButtons = 0;
        for (const ChildWindow& w : Children(hPage)) {
            if (w.cls != "Button" || w.text.empty()) continue;
            ++nButtons;
            // Inside the frame only the text (and a menu button's arrow)
            // has the text colour.
            HWND h = reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::stoull(w.hwnd, nullptr, 0)));
            const int n = CountColourInside(w.hwnd, ::IsWindowEnabled(h) ? clrText : clrGray, 4);
            if (n < 20) empty.push_back(w.text + " (" + std::to_string(n) + ")");
        }
        EXPECT_EQ(nButtons, page.buttons) << page.caption << "\n" << ChildrenDump(Children(hPage));
        EXPECT_TRUE(empty.empty()) << page.caption << ": buttons without their text: "
                                   << ::testing::PrintToString(empty);
    }
    SendCommand(hSheet, IDCANCEL);
    EXPECT_TRUE(WaitGone(hSheet, 10000));
    Driver("close " + hMain);
    EXPECT_TRUE(program.WaitForExit(kStartWait));
    DeleteKeyTree(HKEY_CURRENT_USER, kAppKey);
}
