// The menu bar and the tool bar that a start shows with no document open
// are the main window's own, whatever the last session had open when it
// ended: its documents' menu ("Edición", "Ventana") belongs to them only,
// and the "Standard" bar looks the same at every start.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <windows.h>

#include "ZorguiHarness.h"

using namespace zorgui_test;

namespace {

const int kMenuBarId = 0xE81B, kToolBarId = 0xE800;

const std::vector<std::string> kFrameTitles = {"&Archivo", "&Simulación", "&Ver", "&Herramientas", "Ay&uda"};
const std::vector<std::string> kDocumentTitles = {"&Archivo",      "&Edición",  "&Simulación", "&Ver",
                                                  "&Herramientas", "Ve&ntana", "Ay&uda"};

// The main window's bar with that id (a dock bar may carry the same id).
std::string BarById(const std::vector<ChildWindow>& children, int id) {
    for (const ChildWindow& w : children)
        if (w.id == id && w.cls.rfind("KivDockBar", 0) != 0) return w.hwnd;
    return std::string();
}

// A bar's button texts (a busy program that has just started may not
// answer at once: asked again for a while).
std::vector<std::string> BarTexts(const std::string& hMain, int id) {
    const std::string hBar = BarById(Children(hMain), id);
    std::vector<std::string> texts;
    if (!hBar.empty()) WaitFor([&] { return !(texts = ButtonTexts(hBar)).empty(); }, 10000, 500);
    return texts;
}

// Waits for the menu bar to show those titles; the titles it shows last.
std::vector<std::string> WaitForTitles(const std::string& hMain, const std::vector<std::string>& titles) {
    std::vector<std::string> shown;
    WaitFor([&] { return (shown = BarTexts(hMain, kMenuBarId)) == titles; }, 5000, 250);
    return shown;
}

// What a start shows of the "Standard" bar: its buttons (texts, the chevron
// "&Personalizar..." last) and its size on the screen, which grows by the
// chevron's room when the chevron shows.
struct ToolBarLook {
    std::vector<std::string> texts;
    long width = 0, height = 0;
};
ToolBarLook LookOfToolBar(const std::string& hMain) {
    ToolBarLook look;
    look.texts = BarTexts(hMain, kToolBarId);
    RECT rect{};
    ::GetWindowRect(ToHwnd(BarById(Children(hMain), kToolBarId)), &rect);
    look.width = rect.right - rect.left;
    look.height = rect.bottom - rect.top;
    return look;
}

std::string Joined(const std::vector<std::string>& texts) {
    std::string s;
    for (const std::string& t : texts) s += "[" + t + "]";
    return s;
}

// Moves the tree's selection with keys (virtual-key codes), then
// double-clicks its first row: the tree acts on the selected node.
void SelectAndDoubleClick(const std::string& hTree, const std::vector<int>& keys) {
    for (int key : keys) Driver("post " + hTree + " 256 " + std::to_string(key) + " 0");  // WM_KEYDOWN
    Driver("post " + hTree + " 515 1 " + std::to_string((8 << 16) | 60));  // WM_LBUTTONDBLCLK
    EXPECT_TRUE(PostedHandled(hTree));
}

// The document windows in the MDI client (the title " " is the tab strip's).
std::vector<ChildWindow> DocumentWindows(const std::string& hClient) {
    std::vector<ChildWindow> docs;
    for (const ChildWindow& w : Children(hClient))
        if (w.text.find(" - Std") != std::string::npos) docs.push_back(w);
    return docs;
}

class ZorguiMenuState : public ::testing::Test {
protected:
    void SetUp() override {
        DeleteKeyTree(HKEY_CURRENT_USER, kAppKey);
        ASSERT_TRUE(FindTopWindow("", kMainTitle, 0).empty()) << "a zorgui of another test is still running";
    }
    void TearDown() override { DeleteKeyTree(HKEY_CURRENT_USER, kAppKey); }

    // Ends as soon as the program has (a wait for an exit question that
    // never comes would run to its bound at every close).
    static void CloseProgram(Program& program, const std::string& hMain) {
        EXPECT_TRUE(CloseProgramAndWait(program, hMain));
    }
};

}  // namespace

// The simulations' trees as outlook pages, no document ever opened: the
// second start shows the frame's menu and the same tool bar as the first.
TEST_F(ZorguiMenuState, OutlookPagesLeaveTheFrameMenuForTheNextStart) {
    TempFolder work("zorgui-menu-outlook");
    ASSERT_TRUE(MakeExampleWorkspace(work.Path()));
    WriteDword(kPrefsKey, "OutlookTabs", 1);
    WriteDword(kPrefsKey, "MultipleSimTree", 1);
    WriteDword(kPrefsKey, "LoadWsp", 1);
    WriteDword(kPrefsKey, "ConfirmExit", 0);
    ToolBarLook first;
    for (int run = 0; run < 2; run++) {
        Program program;
        const std::string hMain = StartProgram(program, work.Path());
        ASSERT_FALSE(hMain.empty()) << "no main window in run " << run;
        const MainParts parts = LoadedMainParts(hMain);
        ASSERT_TRUE(DocumentWindows(parts.hClient).empty()) << "run " << run;
        EXPECT_EQ(WaitForTitles(hMain, kFrameTitles), kFrameTitles) << "run " << run;
        const ToolBarLook look = LookOfToolBar(hMain);
        ASSERT_FALSE(look.texts.empty()) << "run " << run;
        EXPECT_EQ(look.texts.back(), "&Personalizar...") << "the chevron is the last button";
        if (run == 0) first = look;
        EXPECT_EQ(Joined(look.texts), Joined(first.texts)) << "run " << run;
        EXPECT_EQ(look.width, first.width) << "run " << run << ": the tool bar changed its size (its chevron)";
        EXPECT_EQ(look.height, first.height) << "run " << run;
        EXPECT_FALSE(SnapWindow(hMain, run == 0 ? "zorgui_menu_outlook" : "zorgui_menu_outlook_again").empty());
        CloseProgram(program, hMain);
    }
}

// A document's window brings its menu and takes it away when it closes;
// left open at the end, the next start (which opens no document) still
// shows the frame's menu.
TEST_F(ZorguiMenuState, ADocumentLeftOpenAtTheEndLeavesTheFrameMenuForTheNextStart) {
    TempFolder work("zorgui-menu-document");
    ASSERT_TRUE(MakeExampleWorkspace(work.Path()));
    WriteDword(kPrefsKey, "MultipleSimTree", 0);
    WriteDword(kPrefsKey, "ConfirmExit", 0);
    const int kHome = 0x24, kDown = 0x28, kExpand = 0x6B;
    // First simulation, "Salida", "Standard".
    const std::vector<int> toStandard = {kHome, kExpand, kDown, kDown, kExpand, kDown};
    ToolBarLook first;
    {
        Program program;
        const std::string hMain = StartProgram(program, work.Path());
        ASSERT_FALSE(hMain.empty()) << "no main window";
        const MainParts parts = LoadedMainParts(hMain);
        ASSERT_FALSE(parts.hTree.empty() || parts.hClient.empty());
        EXPECT_EQ(WaitForTitles(hMain, kFrameTitles), kFrameTitles);
        first = LookOfToolBar(hMain);
        Driver("click " + parts.hTree + " 60 8");
        SelectAndDoubleClick(parts.hTree, toStandard);
        WaitFor([&] { return DocumentWindows(parts.hClient).size() == 1; }, 10000);
        std::vector<ChildWindow> docs = DocumentWindows(parts.hClient);
        ASSERT_EQ(docs.size(), 1u) << ChildrenDump(Children(parts.hClient));
        EXPECT_EQ(WaitForTitles(hMain, kDocumentTitles), kDocumentTitles);

        // Its window closed, the frame's menu comes back.
        Driver("close " + docs[0].hwnd);
        EXPECT_TRUE(WaitGone(docs[0].hwnd, 5000));
        EXPECT_EQ(WaitForTitles(hMain, kFrameTitles), kFrameTitles) << "the document's menu stayed";

        // Opened again and left open at the end.
        SelectAndDoubleClick(parts.hTree, toStandard);
        WaitFor([&] { return DocumentWindows(parts.hClient).size() == 1; }, 10000);
        docs = DocumentWindows(parts.hClient);
        ASSERT_EQ(docs.size(), 1u) << ChildrenDump(Children(parts.hClient));
        EXPECT_EQ(WaitForTitles(hMain, kDocumentTitles), kDocumentTitles);
        EXPECT_FALSE(SnapWindow(hMain, "zorgui_menu_document").empty());
        CloseProgram(program, hMain);
    }
    Program program;
    const std::string hMain = StartProgram(program, work.Path());
    ASSERT_FALSE(hMain.empty()) << "no main window at the second start";
    const MainParts parts = LoadedMainParts(hMain);
    ASSERT_TRUE(DocumentWindows(parts.hClient).empty()) << ChildrenDump(Children(parts.hClient));
    EXPECT_EQ(WaitForTitles(hMain, kFrameTitles), kFrameTitles);
    const ToolBarLook look = LookOfToolBar(hMain);
    EXPECT_EQ(Joined(look.texts), Joined(first.texts));
    EXPECT_EQ(look.width, first.width) << "the tool bar changed its size (its chevron)";
    EXPECT_FALSE(SnapWindow(hMain, "zorgui_menu_document_again").empty());
    // The document's menu is still its own.
    Driver("click " + parts.hTree + " 60 8");
    SelectAndDoubleClick(parts.hTree, toStandard);
    WaitFor([&] { return DocumentWindows(parts.hClient).size() == 1; }, 10000);
    ASSERT_EQ(DocumentWindows(parts.hClient).size(), 1u) << ChildrenDump(Children(parts.hClient));
    EXPECT_EQ(WaitForTitles(hMain, kDocumentTitles), kDocumentTitles);
    CloseProgram(program, hMain);
}

namespace {

struct PopupSearch {
    DWORD pid = 0;
    HWND hMain = nullptr;
    std::vector<HWND> found;
};

// Visible top-level windows of the program other than its main window and
// its tool tips: an open pop-up menu.
BOOL CALLBACK CollectPopups(HWND h, LPARAM lParam) {
    auto* search = reinterpret_cast<PopupSearch*>(lParam);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(h, &pid);
    char cls[64] = "";
    ::GetClassNameA(h, cls, sizeof cls);
    if (pid == search->pid && h != search->hMain && ::IsWindowVisible(h) &&
        std::string(cls).find("tooltips") == std::string::npos)
        search->found.push_back(h);
    return TRUE;
}

}  // namespace

// Personalised menus on and nothing used yet: the chevron's pop-up lists
// the buttons that do not fit on the narrowed tool bar, then its Spanish
// quick customisation entries.
TEST_F(ZorguiMenuState, TheChevronListsTheHiddenButtonsWithPersonalisedMenus) {
    TempFolder work("zorgui-menu-chevron");
    ASSERT_TRUE(MakeExampleWorkspace(work.Path()));
    WriteDword(kPrefsKey, "ConfirmExit", 0);
    Program program;
    const std::string hMain = StartProgram(program, work.Path());
    ASSERT_FALSE(hMain.empty()) << "no main window";
    EXPECT_EQ(WaitForTitles(hMain, kFrameTitles), kFrameTitles);
    const HWND hwndMain = ToHwnd(hMain);
    ::ShowWindow(hwndMain, SW_RESTORE);
    ::SetWindowPos(hwndMain, nullptr, 0, 0, 160, 400, SWP_NOZORDER | SWP_NOACTIVATE);
    const std::string hBar = BarById(Children(hMain), kToolBarId);
    ASSERT_FALSE(hBar.empty());
    RECT rect{};
    WaitFor([&] {
        ::GetClientRect(ToHwnd(hBar), &rect);
        return rect.right > 0 && rect.right < 160;
    }, 5000);
    // The bar has laid out its buttons for the new width (the chevron among
    // them) once the window has no part left to paint.
    WaitPainted(hMain);
    ::GetClientRect(ToHwnd(hBar), &rect);
    SnapWindow(hMain, "zorgui_chevron_narrow");
    // The chevron is the bar's last button, at its right end.
    Driver("click " + hBar + " " + std::to_string(rect.right - 6) + " " + std::to_string(rect.bottom / 2));
    PopupSearch search;
    search.hMain = hwndMain;
    ::GetWindowThreadProcessId(hwndMain, &search.pid);
    std::vector<std::string> items;
    WaitFor([&] {
        search.found.clear();
        ::EnumWindows(CollectPopups, reinterpret_cast<LPARAM>(&search));
        for (HWND h : search.found) {
            char sz[32];
            std::snprintf(sz, sizeof sz, "0x%llx", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(h)));
            for (const ChildWindow& w : Children(sz)) {
                std::vector<std::string> texts = ButtonTexts(w.hwnd);
                if (!texts.empty()) items = texts;
            }
        }
        return !items.empty();
    }, 5000, 250);
    ASSERT_FALSE(items.empty()) << "no pop-up";
    const std::string all = Joined(items);
    EXPECT_NE(all.find("[&Agregar o quitar botones]"), std::string::npos) << all;
    ASSERT_GE(items.size(), 3u) << all << " (bar " << rect.right << " wide)";
    EXPECT_NE(items.front(), "&Agregar o quitar botones") << "no hidden button listed: " << all;
    EXPECT_FALSE(items.front().empty()) << all;
    SnapScreenArea(hMain, "zorgui_chevron_popup");
    CloseProgram(program, hMain);
}
