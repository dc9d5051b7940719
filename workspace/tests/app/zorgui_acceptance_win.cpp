// The desktop program seen from outside, as a user starts it: the registry
// it writes on a first run, its main window, a second start, the clamps of
// stored preferences, the graph control's registration and the interface
// language. Each case starts zorgui.exe in a working folder of its own and
// drives its windows through uidriver.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <vector>

#include <windows.h>
#include <tlhelp32.h>

#include "ZorguiHarness.h"
#include "source_path.h"
#include "windows_path.h"

using namespace zorgui_test;

namespace {

const char kClsidKey[] = "CLSID\\{C9FE01C2-2746-479B-96AB-E0BE9931B018}";
const int kMenuBarId = 0xE81B, kToolBarId = 0xE800, kStatusBarId = 0xE801;

// The main window's bar with that id (a dock bar may carry the same id).
std::string BarById(const std::vector<ChildWindow>& children, int id) {
    for (const ChildWindow& w : children)
        if (w.id == id && w.cls.rfind("KivDockBar", 0) != 0) return w.hwnd;
    return std::string();
}

// The titles of the main window's menu bar (a busy program that has just
// started may not answer at once: asked again for a while).
std::vector<std::string> MenuTitles(const std::vector<ChildWindow>& children) {
    const std::string hMenuBar = BarById(children, kMenuBarId);
    std::vector<std::string> titles;
    if (!hMenuBar.empty()) WaitFor([&] { return !(titles = ButtonTexts(hMenuBar)).empty(); }, 10000, 500);
    return titles;
}

class ZorguiAcceptance : public ::testing::Test {
protected:
    void SetUp() override {
        DeleteKeyTree(HKEY_CURRENT_USER, kAppKey);
        ASSERT_TRUE(FindTopWindow("", kMainTitle, 0).empty()) << "a zorgui of another test is still running";
    }
    void TearDown() override { DeleteKeyTree(HKEY_CURRENT_USER, kAppKey); }

    // Stores ConfirmExit 0 so that a close ends the program at once.
    static void NoExitQuestion() { WriteDword(kPrefsKey, "ConfirmExit", 0); }

    // Closes the main window (answering the exit question when one comes)
    // and waits for the end of the program.
    static void CloseProgram(Program& program, const std::string& hMain) {
        EXPECT_TRUE(CloseProgramAndWait(program, hMain));
    }
};

}  // namespace

TEST_F(ZorguiAcceptance, FirstRunShowsTheMainWindowRefusesASecondInstanceAndStoresTheDefaults) {
    TempFolder work("zorgui-first");
    Program first;
    const std::string hMain = StartProgram(first, work.Path());
    ASSERT_FALSE(hMain.empty()) << "no main window";

    const std::vector<ChildWindow> children = Children(hMain);
    const std::vector<std::string> titles = {"&Archivo", "&Simulación", "&Ver", "&Herramientas", "Ay&uda"};
    EXPECT_EQ(MenuTitles(children), titles) << ChildrenDump(children);
    EXPECT_EQ(WindowText(BarById(children, kToolBarId)), "Standard");
    EXPECT_FALSE(BarById(children, kStatusBarId).empty());
    EXPECT_FALSE(SnapWindow(hMain, "zorgui_main").empty());
    // An empty command line opens no document window.
    std::string hClient;
    for (const ChildWindow& w : children)
        if (w.cls == "MDIClient") hClient = w.hwnd;
    ASSERT_FALSE(hClient.empty());
    EXPECT_TRUE(Children(hClient).empty());
    EXPECT_TRUE(HasChild(children, "Lista de simulaciones")) << ChildrenDump(children);
    // The status bar keeps the window's bottom edge; the list, docked at the
    // bottom, ends on top of it.
    {
        auto handle = [](const std::string& h) {
            return reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::strtoull(h.c_str(), nullptr, 0)));
        };
        std::string hList;
        for (const ChildWindow& w : children)
            if (w.text == "Lista de simulaciones") hList = w.hwnd;
        RECT rectClient{}, rectStatus{}, rectList{};
        ::GetClientRect(handle(hMain), &rectClient);
        ::MapWindowPoints(handle(hMain), nullptr, reinterpret_cast<POINT*>(&rectClient), 2);
        ::GetWindowRect(handle(BarById(children, kStatusBarId)), &rectStatus);
        ::GetWindowRect(handle(hList), &rectList);
        EXPECT_EQ(rectStatus.bottom, rectClient.bottom);
        EXPECT_EQ(rectList.bottom, rectStatus.top);
    }
    // One tree per simulation is the default: without simulations there is
    // no tree pane yet (the shared one is shown in the workspace case).
    EXPECT_FALSE(HasChild(children, "Árbol de simulaciones")) << ChildrenDump(children);
    // The program made its folders in its working folder.
    EXPECT_NE(::GetFileAttributesA((work.Path() + "\\sims").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(::GetFileAttributesA((work.Path() + "\\data").c_str()), INVALID_FILE_ATTRIBUTES);

    // A second start says so and ends; the first runs on.
    Program second;
    ASSERT_TRUE(second.Start(ExePath(), work.Path()));
    EXPECT_EQ(AnswerBox(), "Otra instancia está ya en ejecución");
    EXPECT_TRUE(second.WaitForExit(kStartWait));
    EXPECT_TRUE(IsWindowAlive(hMain));
    EXPECT_TRUE(first.IsRunning());

    // The exit question: No keeps everything, Yes ends and stores the
    // preferences.
    Driver("close " + hMain);
    std::string hQuestion = FindTopWindow("#32770", kBoxTitle, 10000);
    ASSERT_FALSE(hQuestion.empty());
    EXPECT_EQ(MessageBoxText(hQuestion), "¿Realmente desea salir?");
    SendCommand(hQuestion, IDNO);
    // The close handler has returned once the question is gone and the
    // window's thread takes messages again.
    EXPECT_TRUE(WaitGone(hQuestion, 10000));
    EXPECT_TRUE(Answers(hMain));
    EXPECT_TRUE(first.IsRunning());
    DWORD value = 0;
    EXPECT_FALSE(ReadDword(kPrefsKey, "Lang", value)) << "nothing is saved before the end";
    CloseProgram(first, hMain);

    struct {
        const char* name;
        DWORD value;
    } expected[] = {{"StdRefreshTimeOut", 5000}, {"LinesGrpPreview", 15}, {"AppLook", 2}, {"Lang", 1},
                    {"LoadWsp", 1},              {"ConfirmExit", 1},      {"MultipleSimTree", 1}, {"OutlookTabs", 0}};
    for (const auto& e : expected) {
        ASSERT_TRUE(ReadDword(kPrefsKey, e.name, value)) << e.name;
        EXPECT_EQ(value, e.value) << e.name;
    }
}

TEST_F(ZorguiAcceptance, StoredPreferencesOutOfRangeAreClampedAtLoad) {
    struct {
        DWORD refreshStored, refreshLoaded, linesStored, linesLoaded;
    } cases[] = {{500, 1000, 0, 3}, {99999, 30000, 50, 20}, {1000, 1000, 3, 3}, {30000, 30000, 20, 20}};
    for (const auto& c : cases) {
        TempFolder work("zorgui-clamp");
        DeleteKeyTree(HKEY_CURRENT_USER, kAppKey);
        NoExitQuestion();
        WriteDword(kPrefsKey, "StdRefreshTimeOut", c.refreshStored);
        WriteDword(kPrefsKey, "LinesGrpPreview", c.linesStored);
        Program program;
        const std::string hMain = StartProgram(program, work.Path());
        ASSERT_FALSE(hMain.empty());
        CloseProgram(program, hMain);
        DWORD refresh = 0, lines = 0;
        ASSERT_TRUE(ReadDword(kPrefsKey, "StdRefreshTimeOut", refresh));
        ASSERT_TRUE(ReadDword(kPrefsKey, "LinesGrpPreview", lines));
        EXPECT_EQ(refresh, c.refreshLoaded) << "stored " << c.refreshStored;
        EXPECT_EQ(lines, c.linesLoaded) << "stored " << c.linesStored;
    }
}

TEST_F(ZorguiAcceptance, GraphControlIsRegisteredAgainWhenItsKeyIsGone) {
    TempFolder work("zorgui-clsid");
    NoExitQuestion();
    DeleteKeyTree(HKEY_CLASSES_ROOT, kClsidKey);
    ASSERT_FALSE(KeyExists(HKEY_CLASSES_ROOT, kClsidKey));
    Program program;
    const std::string hMain = StartProgram(program, work.Path());
    ASSERT_FALSE(hMain.empty());
    EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, kClsidKey));
    EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, std::string(kClsidKey) + "\\InprocServer32"));
    CloseProgram(program, hMain);
}

TEST_F(ZorguiAcceptance, WithoutTheGraphControlFileItTellsTheUserAndEnds) {
    // A program folder with the program alone.
    TempFolder folder("zorgui-noocx");
    TempFolder work("zorgui-noocx-work");
    ASSERT_TRUE(CopyInto(ExePath(), folder.Path()));
    DeleteKeyTree(HKEY_CLASSES_ROOT, kClsidKey);
    Program program;
    ASSERT_TRUE(program.Start(folder.Path() + "\\zorgui.exe", work.Path()));
    EXPECT_EQ(AnswerBox(), "Imposible cargar \"NTGraph.ocx\"");
    EXPECT_EQ(AnswerBox(),
              "Un componente esencial para el correcto funcionamiento de la aplicación no puede hallarse o está "
              "corrupto: \"NTGraph.ocx\".\nImposible continuar!\nContacte con el autor del programa para obtener "
              "soporte.");
    EXPECT_TRUE(program.WaitForExit(kStartWait));
    EXPECT_TRUE(FindTopWindow("", kMainTitle, 0).empty());
    // A registration whose file has gone is mended from the program's own
    // copy: the control registered by a program that was moved or removed.
    TempFolder moved("zorgui-moved");
    ASSERT_TRUE(CopyInto(ExePath(), moved.Path()));
    ASSERT_TRUE(CopyInto(ProgramFolder() + "\\NTGraph.ocx", moved.Path()));
    NoExitQuestion();
    Program first;
    std::string hMain = StartProgram(first, work.Path(), moved.Path() + "\\zorgui.exe");
    ASSERT_FALSE(hMain.empty());
    CloseProgram(first, hMain);
    ASSERT_TRUE(::DeleteFileA((moved.Path() + "\\NTGraph.ocx").c_str()));
    Program second;
    hMain = StartProgram(second, work.Path());
    ASSERT_FALSE(hMain.empty()) << "the stale registration was not replaced";
    CloseProgram(second, hMain);
}

TEST_F(ZorguiAcceptance, EnglishInterfaceWithAndWithoutTheLanguageLibrary) {
    TempFolder folder("zorgui-lang");
    TempFolder work("zorgui-lang-work");
    ASSERT_TRUE(CopyInto(ExePath(), folder.Path()));
    ASSERT_TRUE(CopyInto(ProgramFolder() + "\\NTGraph.ocx", folder.Path()));
    const std::string exe = folder.Path() + "\\zorgui.exe";

    // Without the library: message 498, then the Spanish interface. (One
    // shared tree, so that both panes show without simulations.)
    NoExitQuestion();
    WriteDword(kPrefsKey, "Lang", 0);
    WriteDword(kPrefsKey, "MultipleSimTree", 0);
    {
        Program program;
        ASSERT_TRUE(program.Start(exe, work.Path()));
        const std::string text = AnswerBox();
        EXPECT_EQ(text.rfind("Error al cargar la DLL de recursos de idioma \"en_EN.dll\": ", 0), 0u) << text;
        const std::string hMain = FindTopWindow("", kMainTitle, kStartWait);
        ASSERT_FALSE(hMain.empty()) << "start-up did not go on";
        const std::vector<std::string> titles = {"&Archivo", "&Simulación", "&Ver", "&Herramientas", "Ay&uda"};
        EXPECT_EQ(MenuTitles(Children(hMain)), titles);
        CloseProgram(program, hMain);
    }
    // With it: the English texts. A change of language made through the
    // preferences also drops the saved layout of the bars (it holds the
    // menu bar's titles); the registry is changed by hand here, so that is
    // done by hand too.
    ASSERT_TRUE(CopyInto(ProgramFolder() + "\\en_EN.dll", folder.Path()));
    DeleteKeyTree(HKEY_CURRENT_USER, std::string(kAppKey) + "\\Tesmor GUI\\Settings");
    {
        Program program;
        const std::string hMain = StartProgram(program, work.Path(), exe);
        ASSERT_FALSE(hMain.empty());
        const std::vector<ChildWindow> children = Children(hMain);
        const std::vector<std::string> titles = {"&File", "&Simulation", "&View", "&Tools", "&Help"};
        EXPECT_EQ(MenuTitles(children), titles) << ChildrenDump(children);
        EXPECT_TRUE(HasChild(children, "Simulations List")) << ChildrenDump(children);
        EXPECT_TRUE(HasChild(children, "Simulations Tree")) << ChildrenDump(children);
        // The English help file, when the build has one.
        if (CopyInto(ProgramFolder() + "\\zorgui_en.chm", folder.Path())) {
            SendCommand(hMain, 0xE143);
            const std::string hHelp = FindTopWindow("", "Tesmor GUI Help", 20000);
            EXPECT_FALSE(hHelp.empty()) << "the help viewer did not show zorgui_en.chm";
            if (!hHelp.empty()) Driver("close " + hHelp);
        }
        CloseProgram(program, hMain);
    }
}

TEST_F(ZorguiAcceptance, PrivateMessagesNamingNothingOpenChangeNothing) {
    // Run threads and panes post these with simulations, results, graphs
    // and bars that may have gone meanwhile: the main frame must look them
    // up before it uses them.
    TempFolder work("zorgui-stale");
    NoExitQuestion();
    Program program;
    const std::string hMain = StartProgram(program, work.Path());
    ASSERT_FALSE(hMain.empty());
    const char* stale = "0x7FFE12340000";
    const struct {
        unsigned message;
        bool simInLParam;
    } messages[] = {{0x800a, true},  {0x800b, true},  {0x800e, false}, {0x800f, false}, {0x8010, false},
                    {0x8011, false}, {0x8012, false}, {0x8013, false}, {0x8014, false}, {0x8015, false},
                    {0x8016, false}, {0x8017, false}, {0x8018, false}, {0x8019, false}, {0x801a, false},
                    {0x801b, false}, {0x801d, false}};
    for (const auto& m : messages) {
        const std::string args = "post " + hMain + " " + std::to_string(m.message) + " " +
                                 (m.simInLParam ? std::string("0 ") + stale : std::string(stale) + " " + stale);
        EXPECT_EQ(Driver(args).code, 0u) << m.message;
    }
    EXPECT_TRUE(PostedHandled(SimulationsList(hMain))) << "the program stopped taking messages";
    EXPECT_TRUE(program.IsRunning());
    EXPECT_TRUE(IsWindowAlive(hMain));
    CloseProgram(program, hMain);
}

TEST_F(ZorguiAcceptance, WorkspaceReopensItsSimulationsWithATreeBarEach) {
    TempFolder work("zorgui-wsp");
    ASSERT_TRUE(MakeExampleWorkspace(work.Path()));
    NoExitQuestion();
    const int kFirstBar = 0xA000;
    for (int session = 0; session < 2; session++) {
        Program program;
        const std::string hMain = StartProgram(program, work.Path());
        ASSERT_FALSE(hMain.empty());
        const std::string hList = SimulationsList(hMain);
        std::vector<ChildWindow> children = Children(hMain);
        ASSERT_FALSE(hList.empty()) << ChildrenDump(children);
        const std::vector<std::string> rows = ListRows(hList);
        ASSERT_EQ(rows.size(), 2u);
        // Sorted by name, ascending.
        EXPECT_EQ(rows[0].substr(0, rows[0].find('\t')), "as-amorphous");
        EXPECT_EQ(rows[1].substr(0, rows[1].find('\t')), "si-boron");
        // One tree bar per simulation (the preference's default), titled with
        // its name, its id from the range no command uses.
        std::vector<int> barIds;
        for (const ChildWindow& w : children)
            if ((w.text == "si-boron" || w.text == "as-amorphous") && w.id > 0) barIds.push_back(w.id);
        ASSERT_EQ(barIds.size(), 2u) << ChildrenDump(children);
        for (int id : barIds) EXPECT_TRUE(id == kFirstBar || id == kFirstBar + 1) << id;
        if (session == 0) {
            CloseProgram(program, hMain);
            EXPECT_TRUE(HasBarState(kFirstBar));
            EXPECT_TRUE(HasBarState(kFirstBar + 1));
            continue;
        }
        // Closing the simulation of the second row (si-boron, opened first:
        // the first bar) drops its bar and the bar's saved layout.
        int siBoronBar = 0;
        for (const ChildWindow& w : children)
            if (w.text == "si-boron") siBoronBar = w.id;
        CommandOnListRow(hList, 1, 163);
        WaitFor([&] { return ListRows(hList).size() == 1 && !HasChild(Children(hMain), "si-boron"); }, 10000);
        children = Children(hMain);
        EXPECT_EQ(ListRows(FindByClass(children, "SysListView32")).size(), 1u);
        EXPECT_FALSE(HasChild(children, "si-boron")) << ChildrenDump(children);
        EXPECT_TRUE(HasChild(children, "as-amorphous"));
        EXPECT_FALSE(HasBarState(siBoronBar));
        EXPECT_FALSE(SnapWindow(hMain, "zorgui_workspace").empty());
        CloseProgram(program, hMain);
        EXPECT_FALSE(HasBarState(siBoronBar));
    }
    // One shared tree: both simulations in it, in the list's order.
    WriteDword(kPrefsKey, "MultipleSimTree", 0);
    Program program;
    const std::string hMain = StartProgram(program, work.Path());
    ASSERT_FALSE(hMain.empty());
    LoadedMainParts(hMain);
    const std::vector<ChildWindow> children = Children(hMain);
    EXPECT_TRUE(HasChild(children, "Árbol de simulaciones")) << ChildrenDump(children);
    const std::string hTree = FindByClass(children, "SysTreeView32");
    ASSERT_FALSE(hTree.empty());
    std::vector<std::string> tops;
    std::istringstream in(Driver("tree " + hTree).out);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != ' ') tops.push_back(line);
    EXPECT_EQ(tops, (std::vector<std::string>{"as-amorphous"})) << "si-boron was closed in the last session";
    EXPECT_FALSE(SnapWindow(hMain, "zorgui_shared_tree").empty());
    CloseProgram(program, hMain);
}

TEST_F(ZorguiAcceptance, ADuplicateIsNeverSavedOverAnOpenSimulation) {
    TempFolder work("zorgui-copy");
    ASSERT_TRUE(MakeExampleWorkspace(work.Path()));
    NoExitQuestion();
    WriteDword(kPrefsKey, "MultipleSimTree", 0);
    const std::string openSim = work.Path() + "\\sims\\si-boron.sim";
    const std::string before = FileBytes(openSim);
    Program program;
    const std::string hMain = StartProgram(program, work.Path());
    ASSERT_FALSE(hMain.empty());
    const std::string hList = SimulationsList(hMain);
    ASSERT_FALSE(hList.empty());
    // "Duplicar" on the first row, saved under the file of the other open
    // simulation, the overwrite question answered Yes.
    CommandOnListRow(hList, 0, 166);
    std::string hSave = FindTopWindow("#32770", "Save As", 10000);
    ASSERT_FALSE(hSave.empty());
    for (const ChildWindow& w : Children(hSave))
        if (w.cls == "Edit" && w.id == 1148) Driver("settext " + w.hwnd + " si-boron.sim");
    SendCommand(hSave, IDOK);
    const std::string hReplace = FindTopWindow("#32770", "Error", 5000);
    if (!hReplace.empty()) SendCommand(hReplace, IDYES);
    EXPECT_EQ(AnswerBox(10000), "No se puede añadir la misma simulación mas de una vez");
    // The dialog asks again; cancelled, nothing is added or written.
    hSave = FindTopWindow("#32770", "Save As", 10000);
    ASSERT_FALSE(hSave.empty());
    SendCommand(hSave, IDCANCEL);
    EXPECT_TRUE(WaitGone(hSave, 10000));
    EXPECT_TRUE(PostedHandled(hList));
    EXPECT_EQ(ListRows(hList).size(), 2u);
    EXPECT_TRUE(FileBytes(openSim) == before) << "the open simulation's file was overwritten";
    CloseProgram(program, hMain);
}

TEST_F(ZorguiAcceptance, HelpTopicsOpenTheCompiledHelpFile) {
    if (::GetFileAttributesA((ProgramFolder() + "\\zorgui.chm").c_str()) == INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "built without chmcmd: no help file";
    TempFolder work("zorgui-help");
    NoExitQuestion();
    Program program;
    const std::string hMain = StartProgram(program, work.Path());
    ASSERT_FALSE(hMain.empty());
    SendCommand(hMain, 0xE143);  // Temas de Ayuda
    const std::string hHelp = FindTopWindow("", "Ayuda de Tesmor GUI", 20000);
    EXPECT_FALSE(hHelp.empty()) << "the help viewer did not show zorgui.chm";
    if (!hHelp.empty()) Driver("close " + hHelp);
    CloseProgram(program, hMain);
}

namespace {

// Moves the tree's selection with keys (virtual-key codes), then
// double-clicks its first row: the tree acts on the selected node. Returns
// once the program has handled all of it.
void SelectAndDoubleClick(const std::string& hTree, const std::vector<int>& keys) {
    for (int key : keys) Driver("post " + hTree + " 256 " + std::to_string(key) + " 0");  // WM_KEYDOWN
    Driver("post " + hTree + " 515 1 " + std::to_string((8 << 16) | 60));  // WM_LBUTTONDBLCLK
    EXPECT_TRUE(PostedHandled(hTree));
}

}  // namespace

TEST_F(ZorguiAcceptance, OutputViewsOpenFromTheTreeOnceEachAndAreReadOnly) {
    TempFolder work("zorgui-output");
    ASSERT_TRUE(MakeExampleWorkspace(work.Path()));
    NoExitQuestion();
    WriteDword(kPrefsKey, "MultipleSimTree", 0);
    Program program;
    const std::string hMain = StartProgram(program, work.Path());
    ASSERT_FALSE(hMain.empty());
    const MainParts parts = LoadedMainParts(hMain);
    const std::string& hTree = parts.hTree;
    const std::string& hClient = parts.hClient;
    ASSERT_FALSE(hTree.empty());
    ASSERT_FALSE(hClient.empty());
    Driver("click " + hTree + " 60 8");
    const int kHome = 0x24, kDown = 0x28, kExpand = 0x6B;
    // First simulation, "Salida", "Standard".
    const std::vector<int> toStandard = {kHome, kExpand, kDown, kDown, kExpand, kDown};
    SelectAndDoubleClick(hTree, toStandard);
    std::vector<int> toError = toStandard;
    toError.push_back(kDown);
    SelectAndDoubleClick(hTree, toError);
    // Asked again, the standard output's window is brought forward, not
    // opened twice.
    SelectAndDoubleClick(hTree, toStandard);
    std::vector<std::string> titles;
    std::string hText;
    for (const ChildWindow& w : Children(hClient)) {
        if (!w.text.empty() && w.text != " ") titles.push_back(w.text);
        if (w.cls.rfind("RichEdit", 0) == 0 && hText.empty()) hText = w.hwnd;
    }
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles, (std::vector<std::string>{"as-amorphous - StdErr", "as-amorphous - StdOut"}));
    ASSERT_FALSE(hText.empty());
    const std::string before = WindowText(hText);
    Driver("post " + hText + " 258 65 0");  // WM_CHAR 'A'
    EXPECT_TRUE(PostedHandled(hTree));
    EXPECT_EQ(WindowText(hText), before) << "the output view took a typed character";
    EXPECT_FALSE(SnapWindow(hMain, "zorgui_output_views").empty());
    CloseProgram(program, hMain);
}

namespace {

std::string At(POINT pt) { return std::to_string(pt.x) + " " + std::to_string(pt.y); }

RECT ScreenRect(HWND h) {
    RECT rc{};
    ::GetWindowRect(h, &rc);
    return rc;
}

// The client area of a window of the program on the screen.
RECT ClientOnScreen(HWND h) {
    RECT rc{};
    ::GetClientRect(h, &rc);
    ::MapWindowPoints(h, nullptr, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

bool HasStyle(HWND h, LONG_PTR style) { return (::GetWindowLongPtrA(h, GWL_STYLE) & style) == style; }

}  // namespace

// An output window dragged by its caption so that it reaches beyond the
// documents area (past its right and bottom edges) brings the documents
// area's scroll bars; clicks on their arrows bring its far corner into view,
// and the bars go once the window is maximised.
TEST_F(ZorguiAcceptance, AnOutputWindowBeyondTheDocumentsScrollsIntoView) {
    TempFolder work("zorgui-mdi-scroll");
    ASSERT_TRUE(MakeExampleWorkspace(work.Path()));
    NoExitQuestion();
    WriteDword(kPrefsKey, "MultipleSimTree", 0);
    Program program;
    const std::string hMain = StartProgram(program, work.Path());
    ASSERT_FALSE(hMain.empty());
    const MainParts parts = LoadedMainParts(hMain);
    ASSERT_FALSE(parts.hTree.empty());
    ASSERT_FALSE(parts.hClient.empty());
    Driver("click " + parts.hTree + " 60 8");
    const int kHome = 0x24, kDown = 0x28, kExpand = 0x6B;
    SelectAndDoubleClick(parts.hTree, {kHome, kExpand, kDown, kDown, kExpand, kDown});  // "Salida", "Standard"
    std::string hFrameText;
    WaitFor(
        [&] {
            for (const ChildWindow& w : Children(parts.hClient))
                if (w.text.size() > 9 && w.text.compare(w.text.size() - 9, 9, " - StdOut") == 0) hFrameText = w.hwnd;
            return !hFrameText.empty();
        },
        10000, 250);
    ASSERT_FALSE(hFrameText.empty()) << ChildrenDump(Children(parts.hClient));
    HWND hClient = ToHwnd(parts.hClient), hFrame = ToHwnd(hFrameText);
    ASSERT_FALSE(HasStyle(hFrame, WS_MAXIMIZE)) << "the output window opened maximised";
    ASSERT_TRUE(WaitPainted(hMain));
    EXPECT_FALSE(HasStyle(hClient, WS_HSCROLL) || HasStyle(hClient, WS_VSCROLL)) << "bars before the drag";

    // The caption taken at its left end and dropped near the documents
    // area's bottom right corner, as a hand drags it.
    const RECT rcFrame = ScreenRect(hFrame), rcInner = ClientOnScreen(hFrame);
    const POINT from{rcFrame.left + 40, (rcFrame.top + rcInner.top) / 2};
    RECT rcDocs = ClientOnScreen(hClient);
    const POINT to{rcDocs.right - 120, rcDocs.bottom - 60};
    std::string drag = "mousemove --sync " + At(from) + " sleep 0.3 mousedown 1 sleep 0.4";
    for (int step = 1; step <= 16; step++)
        drag += " mousemove " + At(POINT{from.x + (to.x - from.x) * step / 16, from.y + (to.y - from.y) * step / 16}) +
                " sleep 0.08";
    std::string error;
    ASSERT_TRUE(XDoTool(drag + " sleep 0.4 mouseup 1", &error)) << error;
    ASSERT_TRUE(WaitFor([&] { return ScreenRect(hFrame).left > rcFrame.left + 100; }, 10000, 100))
        << "the drag did not move the window";
    // Both bars come: the window's far corner lies beyond both edges.
    EXPECT_TRUE(WaitFor([&] { return HasStyle(hClient, WS_HSCROLL) && HasStyle(hClient, WS_VSCROLL); }, 10000, 100))
        << "no scroll bars: horizontal " << HasStyle(hClient, WS_HSCROLL) << ", vertical "
        << HasStyle(hClient, WS_VSCROLL);
    ASSERT_TRUE(WaitPainted(hMain));
    EXPECT_FALSE(SnapWindow(hMain, "zorgui_output_beyond_documents").empty());

    // Clicks on the right arrow, then on the down arrow, until the window's
    // far edge is in view: it comes to lie on the documents area's edge.
    const int cxArrow = ::GetSystemMetrics(SM_CXHSCROLL), cyArrow = ::GetSystemMetrics(SM_CYVSCROLL);
    for (const bool bHorz : {true, false}) {
        rcDocs = ClientOnScreen(hClient);
        const POINT arrow = bHorz ? POINT{rcDocs.right - cxArrow / 2, rcDocs.bottom + cyArrow / 2}
                                  : POINT{rcDocs.right + cxArrow / 2, rcDocs.bottom - cyArrow / 2};
        auto farEdge = [&] { return bHorz ? ScreenRect(hFrame).right : ScreenRect(hFrame).bottom; };
        auto docsEdge = [&] { return bHorz ? ClientOnScreen(hClient).right : ClientOnScreen(hClient).bottom; };
        // (A move to where the pointer already is would wait for a motion
        // that never comes: the pointer goes to the arrow once.)
        ASSERT_TRUE(XDoTool("mousemove --sync " + At(arrow), &error)) << error;
        // One click scrolls one line: a tenth of the documents area, at
        // least an arrow's length, and never past the window's far edge.
        // (How far the window reaches beyond depends on where the drag
        // ended, which a loaded machine may cut short.)
        const int overhang = farEdge() - docsEdge();
        ASSERT_GT(overhang, 0) << (bHorz ? "right" : "bottom") << " edge not beyond the documents area";
        const int line = std::max(bHorz ? cxArrow : cyArrow,
                                  static_cast<int>(bHorz ? rcDocs.right - rcDocs.left : rcDocs.bottom - rcDocs.top) / 10);
        int clicks = 0;
        while (clicks < 60 && farEdge() > docsEdge()) {
            const int before = farEdge();
            ASSERT_TRUE(XDoTool("click 1", &error)) << error;
            clicks++;
            ASSERT_TRUE(WaitFor([&] { return farEdge() < before; }, 5000, 50))
                << (bHorz ? "the right" : "the down") << " arrow's click " << clicks << " did not scroll";
            if (clicks == 1) {
                EXPECT_EQ(before - farEdge(), std::min(overhang, line))
                    << (bHorz ? "the right" : "the down") << " arrow's first click, " << overhang << " px beyond";
            }
        }
        EXPECT_EQ(farEdge(), docsEdge()) << (bHorz ? "right" : "bottom") << " edge after " << clicks << " clicks";
    }
    ASSERT_TRUE(WaitPainted(hMain));
    EXPECT_FALSE(SnapWindow(hMain, "zorgui_output_scrolled_into_view").empty());

    // Maximised, the window fills the documents area: no bars.
    Driver("post " + hFrameText + " 274 " + std::to_string(SC_MAXIMIZE) + " 0");  // WM_SYSCOMMAND
    EXPECT_TRUE(
        WaitFor([&] { return !HasStyle(hClient, WS_HSCROLL) && !HasStyle(hClient, WS_VSCROLL); }, 10000, 100))
        << "bars with the output window maximised";
    CloseProgram(program, hMain);
}

namespace {

const char kSimSheetTitle[] = "Propiedades de la Simulación";

// The catalogues the program ships in its data folder: isotopes, and the
// run's default table and result file names (empty). Without them the
// sheets report each missing file before they open.
void WriteDataCatalogues(const std::string& folder) {
    const struct {
        const char* name;
        const char* text;
    } files[] = {{"isotopes.dat", "14 28.976495 \"Si29\"\n14 29.973770 \"Si30\"\n"},
                 {"tbldefup.dat", ""},
                 {"tbldefdw.dat", ""},
                 {"resdefdw.dat", ""}};
    for (const auto& file : files) {
        if (FILE* f = std::fopen((folder + "\\data\\" + file.name).c_str(), "wb")) {
            std::fputs(file.text, f);
            std::fclose(f);
        }
    }
}

}  // namespace

#ifdef ZOR_ZORSIM_EXE
// "Iniciar" on a simulation whose run was never set up shows the run sheet;
// with the engine version chosen, "Ejecutar" runs the engine of this build
// locally: the row ends "Finalizada" with its end time, and the result
// files lie in the simulation's folder.
TEST_F(ZorguiAcceptance, LocalRunFromTheRunSheetFinishes) {
    TempFolder work("zorgui-run");
    ASSERT_TRUE(MakeExampleWorkspace(work.Path(), zor_windows_path(ZOR_ZORSIM_EXE)));
    // The engine has run here before: the run is the sheet's, not the
    // building of the engine's tables on a first run.
    ASSERT_TRUE(CopyEngineTables(work.Path() + "\\sims\\Tables"))
        << "no tables of the engine's first run (the test app_engine_tables makes them)";
    NoExitQuestion();
    WriteDword(kPrefsKey, "MultipleSimTree", 0);
    WriteDataCatalogues(work.Path());
    Program program;
    const std::string hMain = StartProgram(program, work.Path());
    ASSERT_FALSE(hMain.empty());
    const std::string hList = SimulationsList(hMain);
    ASSERT_FALSE(hList.empty());
    // si-boron: its crystalline target needs the electron density tables.
    const std::string hSheet = OpenRunSheet(hList, 1);
    ASSERT_FALSE(hSheet.empty()) << "no run sheet";
    std::vector<ChildWindow> children = Children(hSheet);
    ASSERT_EQ(WindowText(ChildById(children, IDOK)), "Ejecutar") << ChildrenDump(children);
    // The workspace offers one engine for a local run: it is the choice.
    EXPECT_EQ(ComboSelection(ChildById(children, 1082)), 0) << ChildrenDump(children);
    EXPECT_EQ(WindowText(ChildById(children, 1085)), "Motor local");
    EXPECT_FALSE(SnapWindow(hSheet, "zorgui_run_sheet").empty());
    SendCommand(hSheet, IDOK);  // Ejecutar
    EXPECT_TRUE(WaitGone(hSheet, 10000));
    // The state column: "Simulando" while the engine runs (a short run may
    // end between two looks), then "Finalizada".
    std::vector<std::string> states;
    std::string row;
    size_t rowCount = 0;
    std::vector<std::string> cells;
    WaitFor(
        [&] {
            const std::vector<std::string> rows = ListRows(hList);
            rowCount = rows.size();
            if (rowCount != 2) return true;
            row = rows[1];
            cells = RowCells(row);
            if (cells.size() < 6) return true;
            if (states.empty() || states.back() != cells[1]) states.push_back(cells[1]);
            return cells[1] == "Finalizada";
        },
        480000, 200);
    ASSERT_EQ(rowCount, 2u);
    ASSERT_GE(cells.size(), 6u) << row;
    if (cells[1] == "Finalizada") {
        EXPECT_EQ(cells[3], "zorsim") << row;
        EXPECT_EQ(cells[5].size(), 11u) << row;
        EXPECT_EQ(cells[5].rfind("0d00h", 0), 0u) << row;
    }
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.back(), "Finalizada") << row;
    for (const std::string& state : states)
        EXPECT_TRUE(state == "Parada" || state == "Simulando" || state == "Finalizada") << state;
    EXPECT_NE(::GetFileAttributesA((work.Path() + "\\sims\\si-boron\\Parameters.out").c_str()),
              INVALID_FILE_ATTRIBUTES);
    // The run simulated ions: its depth profile has points with a
    // concentration, and the plot commands name it. (Without its tables
    // the engine ends at once, leaving both empty.)
    int points = 0, filled = 0;
    CountProfilePoints(FileBytes(work.Path() + "\\sims\\si-boron\\Histo1D.01_01"), points, filled);
    EXPECT_GT(points, 10);
    EXPECT_GT(filled, 0);
    EXPECT_NE(FileBytes(work.Path() + "\\sims\\si-boron\\gnuplot0.dat").find("plot "), std::string::npos);
    EXPECT_FALSE(SnapWindow(hMain, "zorgui_local_run").empty());
    CloseProgram(program, hMain);
}

namespace {

// How many engine processes run in this session.
int EngineProcesses() {
    HANDLE snap = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snap == INVALID_HANDLE_VALUE) return -1;
    int n = 0;
    PROCESSENTRY32 entry;
    entry.dwSize = sizeof entry;
    for (BOOL more = ::Process32First(snap, &entry); more; more = ::Process32Next(snap, &entry))
        if (lstrcmpiA(entry.szExeFile, "zorsim.exe") == 0) ++n;
    ::CloseHandle(snap);
    return n;
}

// The lock files below the folder: a table being built, a results folder
// in use.
std::vector<std::string> LockFiles(const std::string& folder) {
    std::vector<std::string> found;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->path().extension() == ".lock") found.push_back(it->path().string());
    return found;
}

}  // namespace

// "Detener" on a run that is still going (the first run of a fresh
// workspace builds the engine's tables, which takes a while): the row shows
// "Simulando" while the engine runs, then "Parada", and no engine process
// is left behind, nor a lock file of the tables it was building (the stop
// ends the engine at once, without its destructors).
TEST_F(ZorguiAcceptance, StoppingALocalRunLeavesItStoppedWithoutEngine) {
    TempFolder work("zorgui-stop");
    ASSERT_TRUE(MakeExampleWorkspace(work.Path(), zor_windows_path(ZOR_ZORSIM_EXE)));
    NoExitQuestion();
    WriteDword(kPrefsKey, "MultipleSimTree", 0);
    WriteDataCatalogues(work.Path());
    ASSERT_EQ(EngineProcesses(), 0);
    Program program;
    const std::string hMain = StartProgram(program, work.Path());
    ASSERT_FALSE(hMain.empty());
    const std::string hList = SimulationsList(hMain);
    ASSERT_FALSE(hList.empty());
    const std::string hSheet = OpenRunSheet(hList, 1);  // si-boron
    ASSERT_FALSE(hSheet.empty()) << "no run sheet";
    const std::vector<ChildWindow> children = Children(hSheet);
    ASSERT_TRUE(ChooseEngineVersion(children)) << ChildrenDump(children);
    SendCommand(hSheet, IDOK);  // Ejecutar
    ASSERT_TRUE(WaitGone(hSheet, 10000));
    const bool engineSeen =
        WaitFor([&] { return RowState(hList, 1) == "Simulando" && EngineProcesses() > 0; }, 30000);
    ASSERT_TRUE(engineSeen) << RowState(hList, 1);
    EXPECT_FALSE(SnapWindow(hMain, "zorgui_running").empty());
    std::vector<std::string> held;
    WaitFor([&] { return !(held = LockFiles(work.Path())).empty(); }, 30000);
    EXPECT_FALSE(held.empty()) << "the engine held no lock file while it built its tables";
    SendCommand(hList, 162);  // Detener
    std::string state;
    WaitFor([&] { return (state = RowState(hList, 1)) != "Simulando"; }, 30000);
    EXPECT_EQ(state, "Parada");
    int engines = -1;
    WaitFor([&] { return (engines = EngineProcesses()) == 0; }, 10000);
    EXPECT_EQ(engines, 0) << "the engine still runs after Detener";
    EXPECT_EQ(LockFiles(work.Path()), std::vector<std::string>{});
    // It stays stopped: nothing reports it finished later (the run's last
    // word, posted to the main window, has come through by now).
    EXPECT_TRUE(PostedHandled(hList));
    EXPECT_EQ(RowState(hList, 1), "Parada");
    CloseProgram(program, hMain);
}
#endif

// "Propiedades" on a workspace simulation opens its sheet; Cancel closes it
// and leaves the simulation's file as it was, and the program goes on.
TEST_F(ZorguiAcceptance, SimulationSheetOpensOnAWorkspaceSimulationAndCancelChangesNothing) {
    TempFolder work("zorgui-simsheet");
    ASSERT_TRUE(MakeExampleWorkspace(work.Path()));
    NoExitQuestion();
    WriteDword(kPrefsKey, "MultipleSimTree", 0);
    WriteDataCatalogues(work.Path());
    const std::string simFile = work.Path() + "\\sims\\as-amorphous.sim";
    const std::string before = FileBytes(simFile);
    Program program;
    const std::string hMain = StartProgram(program, work.Path());
    ASSERT_FALSE(hMain.empty());
    const std::string hList = SimulationsList(hMain);
    ASSERT_FALSE(hList.empty());
    CommandOnListRow(hList, 0, 160);  // Propiedades on as-amorphous
    const std::string hSheet = FindTopWindow("#32770", kSimSheetTitle, 20000);
    ASSERT_FALSE(hSheet.empty()) << "no simulation sheet";
    WaitFor([&] { return Answers(hSheet) && !ChildById(Children(hSheet), IDCANCEL).empty(); }, 20000);
    const std::vector<ChildWindow> children = Children(hSheet);
    EXPECT_FALSE(ChildById(children, IDOK).empty()) << ChildrenDump(children);
    EXPECT_FALSE(ChildById(children, IDCANCEL).empty()) << ChildrenDump(children);
    EXPECT_FALSE(SnapWindow(hSheet, "zorgui_simulation_sheet").empty());
    SendCommand(hSheet, IDCANCEL);
    EXPECT_TRUE(WaitGone(hSheet, 10000));
    EXPECT_TRUE(program.IsRunning());
    EXPECT_TRUE(FileBytes(simFile) == before) << "Cancel rewrote the simulation";
    // The list still shows the simulation, under its name.
    const std::vector<std::string> rows = ListRows(hList);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].substr(0, rows[0].find('\t')), "as-amorphous");
    // A new simulation opens the same sheet under its own caption; Cancel
    // adds nothing.
    SendCommand(hMain, 0xE100);
    const std::string hNew = FindTopWindow("#32770", "Nueva Simulación", 20000);
    ASSERT_FALSE(hNew.empty()) << "no sheet for a new simulation";
    SendCommand(hNew, IDCANCEL);
    EXPECT_TRUE(WaitGone(hNew, 10000));
    EXPECT_EQ(ListRows(hList).size(), 2u);
    CloseProgram(program, hMain);
}

// "Opciones..." opens the preferences sheet; OK saves the preferences at
// once (before, nothing is stored until the program ends), and one tree for
// all simulations chosen there rebuilds the panes at once.
TEST_F(ZorguiAcceptance, PreferencesSheetOpensAndOkSavesThePreferences) {
    TempFolder work("zorgui-prefs");
    ASSERT_TRUE(MakeExampleWorkspace(work.Path()));
    Program program;
    const std::string hMain = StartProgram(program, work.Path());
    ASSERT_FALSE(hMain.empty());
    LoadedMainParts(hMain);
    EXPECT_TRUE(HasChild(Children(hMain), "si-boron"));
    EXPECT_FALSE(HasChild(Children(hMain), "Árbol de simulaciones"));
    DWORD value = 0;
    EXPECT_FALSE(ReadDword(kPrefsKey, "Lang", value));
    SendCommand(hMain, 180);
    const std::string hSheet = FindTopWindow("#32770", "Preferencias", 20000);
    ASSERT_FALSE(hSheet.empty()) << "no preferences sheet";
    const int kMultipleTrees = 1206;
    std::string hMultiple;
    WaitFor(
        [&] {
            for (const ChildWindow& w : Children(hSheet))
                if (w.id == kMultipleTrees && w.cls == "Button") hMultiple = w.hwnd;
            return !hMultiple.empty() && Answers(hSheet);
        },
        20000);
    EXPECT_FALSE(SnapWindow(hSheet, "zorgui_preferences_sheet").empty());
    ASSERT_FALSE(hMultiple.empty()) << ChildrenDump(Children(hSheet));
    Driver("post " + hMultiple + " 245 0 0");  // BM_CLICK: unchecked
    EXPECT_TRUE(WaitFor([&] { return ButtonCheck(hMultiple) == BST_UNCHECKED; }, 10000, 100));
    SendCommand(hSheet, IDOK);
    EXPECT_TRUE(WaitGone(hSheet, 10000));
    // The sheet's window goes before the program has written every value.
    WaitFor(
        [] {
            DWORD d = 0;
            return ReadDword(kPrefsKey, "StdRefreshTimeOut", d) && ReadDword(kPrefsKey, "MultipleSimTree", d) &&
                   ReadDword(kPrefsKey, "AppLook", d);
        },
        10000, 100);
    EXPECT_TRUE(ReadDword(kPrefsKey, "Lang", value));
    EXPECT_EQ(value, 1u);
    EXPECT_TRUE(ReadDword(kPrefsKey, "StdRefreshTimeOut", value));
    EXPECT_EQ(value, 5000u);
    EXPECT_TRUE(ReadDword(kPrefsKey, "MultipleSimTree", value));
    EXPECT_EQ(value, 0u);
    WaitFor(
        [&] {
            const std::vector<ChildWindow> panes = Children(hMain);
            return HasChild(panes, "Árbol de simulaciones") && !HasChild(panes, "si-boron");
        },
        10000);
    const std::vector<ChildWindow> children = Children(hMain);
    EXPECT_TRUE(HasChild(children, "Árbol de simulaciones")) << ChildrenDump(children);
    EXPECT_FALSE(HasChild(children, "si-boron")) << ChildrenDump(children);
    // The customisation sheet opens beside the main window, with the
    // program's Spanish caption, and closes.
    SendCommand(hMain, 0x8002);
    const std::string hCustomize = FindTopWindow("#32770", "Personalizar", 20000);
    EXPECT_FALSE(hCustomize.empty()) << "no customisation sheet";
    if (!hCustomize.empty()) {
        EXPECT_FALSE(SnapWindow(hCustomize, "zorgui_customize_sheet").empty());
        SendCommand(hCustomize, IDCANCEL);
        EXPECT_TRUE(WaitGone(hCustomize, 10000));
    }
    EXPECT_TRUE(program.IsRunning());
    CloseProgram(program, hMain);
}

// The examples' workspace, as tools/gui.sh makes it, runs each example with
// the number of ions of its input in examples/.
TEST_F(ZorguiAcceptance, ExamplesWorkspaceRunsTheIonsOfTheInputs) {
    TempFolder work("zorgui-examples-ions");
    Program examples;
    ASSERT_TRUE(examples.Start(zor_windows_path(ZOR_ZORGUI_EXAMPLES_EXE), work.Path(), "C:\\zor\\zorsim.exe"));
    ASSERT_TRUE(examples.WaitForExit(kStartWait));
    auto ions = [](const std::string& input) {
        const size_t at = input.find("NumberOfImplants");
        return at == std::string::npos ? -1L : std::strtol(input.c_str() + at + 16, nullptr, 10);
    };
    for (const char* name : {"si-boron", "as-amorphous", "oxide-si", "damage-lowtemp"}) {
        const std::string made = FileBytes(work.Path() + "\\sims\\" + name + ".in");
        const std::string given = FileBytes(zor_windows_path(zor_source_path("examples")) + "\\" + name + ".in");
        EXPECT_EQ(ions(made), ions(given)) << name;
    }
}

namespace {

// The commands a user can reach from the program's menus, context menus and
// tool bar, each with the state that enables it ("always", "selection":
// a simulation is selected, "idle"/"running": the selected one's run,
// "document": a window of the kind is active, "tree": on that kind of node
// of the tree) and what it does. A command of the resources without a case
// here is a command nobody has looked at.
struct CommandCase {
    UINT id;
    const char* enabled;
    const char* does;
};
const CommandCase kCommandCases[] = {
    {0xE100, "always", "new simulation sheet"},
    {0xE101, "always", "open dialog for a .sim file"},
    {182, "selection", "save dialog (save as)"},
    {0xE106, "always", "print setup dialog"},
    {0xE141, "always", "ends the program (exit question)"},
    {161, "idle", "run sheet, then the run"},
    {162, "running", "stops the run"},
    {0x8003, "always", "tool bars list"},
    {0xE801, "always", "shows or hides the status bar"},
    {185, "always", "full screen"},
    {180, "always", "preferences sheet"},
    {0x8002, "always", "customisation sheet"},
    {0xE143, "always", "help file"},
    {0xE140, "always", "about box"},
    {0xE145, "always", "context help"},
    {0xE102, "document", "closes the active window"},
    {0xE107, "document", "prints the active view"},
    {0xE109, "document", "print preview"},
    {0xE122, "document", "copies the selected text"},
    {0xE123, "never", "cut (read-only output)"},
    {0xE125, "never", "paste (read-only output)"},
    {0xE132, "document", "cascades the windows"},
    {0xE133, "document", "tiles the windows"},
    {0xE131, "minimised window", "arranges the icons"},
    {0x8023, "always", "shows or hides the simulation list"},
    {0x8018, "one tree", "shows or hides the simulation tree"},
    {0xE800, "always", "shows or hides the standard bar"},
    {160, "selection", "property sheet"},
    {163, "selection", "closes the simulation"},
    {166, "selection", "duplicates the simulation (save dialog)"},
    {167, "selection", "replicas of the simulation, as many as asked"},
    {495, "tree: result", "deletes the result"},
    {413, "tree: graph", "deletes the graph"},
    {492, "graph", "copies the plot"},
    {493, "graph", "saves the plot as a bitmap"},
    {494, "graph", "prints the plot"},
};

// The commands of a menu resource, in order, popups walked.
void MenuCommands(HMENU hMenu, std::vector<UINT>& ids) {
    for (int i = 0; i < ::GetMenuItemCount(hMenu); ++i) {
        if (HMENU hSub = ::GetSubMenu(hMenu, i))
            MenuCommands(hSub, ids);
        else if (const UINT id = ::GetMenuItemID(hMenu, i); id != 0 && id != static_cast<UINT>(-1))
            ids.push_back(id);
    }
}

// Every command of the menus and the tool bar of a module, by resource:
// the main window's menu, the documents' menu, the text views' context
// menu, the bars' menu, the simulations' menu and the graphs' menu; the
// tool bar's buttons.
std::map<std::string, std::vector<UINT>> ModuleCommands(HMODULE hModule) {
    std::map<std::string, std::vector<UINT>> commands;
    for (int menu : {128, 129, 130, 131, 164, 491}) {
        HMENU hMenu = ::LoadMenuA(hModule, MAKEINTRESOURCEA(menu));
        if (hMenu == nullptr) continue;
        MenuCommands(hMenu, commands["menu " + std::to_string(menu)]);
        ::DestroyMenu(hMenu);
    }
    // A tool bar resource: version, button size, count, then the ids.
    if (HRSRC hRes = ::FindResourceA(hModule, MAKEINTRESOURCEA(128), MAKEINTRESOURCEA(241))) {
        const WORD* p = static_cast<const WORD*>(::LockResource(::LoadResource(hModule, hRes)));
        std::vector<UINT>& bar = commands["tool bar 128"];
        for (WORD i = 0; p != nullptr && i < p[3]; ++i)
            if (p[4 + i] != 0) bar.push_back(p[4 + i]);
    }
    return commands;
}

}  // namespace

// Every command of the program's menus, context menus and tool bar, in
// Spanish and in English: each has a case in the table above, and the two
// languages offer the same commands in the same places.
TEST_F(ZorguiAcceptance, EveryCommandOfTheMenusAndToolBarHasACaseInBothLanguages) {
    HMODULE hSpanish = ::LoadLibraryExA(ExePath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    HMODULE hEnglish = ::LoadLibraryExA((ProgramFolder() + "\\en_EN.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(hSpanish, nullptr);
    ASSERT_NE(hEnglish, nullptr);
    const auto spanish = ModuleCommands(hSpanish);
    EXPECT_EQ(spanish.size(), 7u);
    // The tool bar holds no text: the program's own serves both languages.
    auto menus = spanish;
    menus.erase("tool bar 128");
    EXPECT_EQ(menus, ModuleCommands(hEnglish));
    std::string walked, missing;
    for (const auto& [where, ids] : spanish) {
        walked += where + ":";
        for (UINT id : ids) {
            // The user tool bars' items stand for bars that may not exist.
            if (id >= 0x8019 && id <= 0x8022) continue;
            walked += " " + std::to_string(id);
            bool known = false;
            for (const CommandCase& c : kCommandCases) known = known || c.id == id;
            if (!known) missing += where + ": " + std::to_string(id) + "\n";
        }
        walked += "\n";
    }
    std::printf("Commands walked:\n%s", walked.c_str());
    EXPECT_EQ(missing, "") << "commands without a case";
    ::FreeLibrary(hEnglish);
    ::FreeLibrary(hSpanish);
}
