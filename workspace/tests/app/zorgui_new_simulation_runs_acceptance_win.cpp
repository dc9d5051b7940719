// A simulation made from nothing, as a user makes one: "Nueva Simulación"
// (its target page brings silicon in, its implants page takes silicon as
// the projectile), OK and the save dialog, then "Iniciar" with the run
// sheet. Locally with the Windows engine of this build; remotely against
// the loopback OpenSSH server of the SSH tests (when the program runs under
// ssh/tests/sshd_fixture.sh), with the Linux engine of this build uploaded.
// Each case starts zorgui.exe in a working folder of its own and drives its
// windows through uidriver.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "ZorguiHarness.h"
#include "sshd_fixture_env.h"
#include "windows_path.h"

using namespace zorgui_test;

namespace {

const int kNewSimulation = 0xE100;
const int kIniciar = 161;
const UINT kPsmSetCurSel = WM_USER + 101;
const UINT kCbSetCurSel = 0x014E, kBmClick = 0x00F5;
const int kVkHome = 0x24, kVkDown = 0x28;

void WriteFile(const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fputs(text.c_str(), f);
    std::fclose(f);
}

// A working folder with no simulation yet: the one engine version (that
// engine), the density tables the engine builds its own from, and the
// program's default list of tables to send with a run, which names the
// silicon table.
void MakeEmptyWorkspace(const std::string& folder, const std::string& engine) {
    ASSERT_TRUE(MakeExampleWorkspace(folder, engine));
    WriteFile(folder + "\\data\\workspace.dat", "");
    WriteFile(folder + "\\data\\tbldefup.dat", "N14.den\r\n");
    ASSERT_NE(::GetFileAttributesA((folder + "\\sims\\Tables\\N14.den").c_str()), INVALID_FILE_ATTRIBUTES);
}

// Shows the page at that index of a sheet (as a click on its tab does) and
// answers its window once it is there.
std::string ShowPage(const std::string& hSheet, int index, const std::string& caption) {
    Driver("post " + hSheet + " " + std::to_string(kPsmSetCurSel) + " " + std::to_string(index) + " 0");
    std::string hPage;
    WaitFor([&] { return !(hPage = SheetPage(hSheet, caption)).empty(); }, 10000, 250);
    ::Sleep(1000);
    return hPage;
}

// The property grid of a page: its one child window of the class library's
// own (the page's other children are buttons, statics and the browser).
std::string PageGrid(const std::string& hPage) {
    for (const ChildWindow& w : Children(hPage))
        if (w.cls.find("Afx") != std::string::npos && (w.id == -1 || w.id == 0xFFFF)) return w.hwnd;
    return std::string();
}

// "Nueva Simulación" to the save dialog's OK: the target page is shown (it
// brings the elements of its layer, silicon, into the atoms page), the
// implants page's first projectile becomes silicon (keys to its grid, as a
// user moves there and types the symbol's first letter), OK, and the file
// name the save dialog proposes. The simulation's title ("" when it failed).
std::string MakeSimulationThroughTheSheet(const std::string& hMain, const std::string& folder) {
    SendCommand(hMain, kNewSimulation);
    const std::string hSheet = FindTopWindow("#32770", "Nueva Simulación", 20000);
    EXPECT_FALSE(hSheet.empty()) << "no sheet for a new simulation";
    if (hSheet.empty()) return std::string();
    ::Sleep(1500);
    const std::string hTarget = ShowPage(hSheet, 2, "Material Blanco");
    EXPECT_FALSE(hTarget.empty()) << ChildrenDump(Children(hSheet));
    const std::string hImplants = ShowPage(hSheet, 3, "Implantes");
    EXPECT_FALSE(hImplants.empty()) << ChildrenDump(Children(hSheet));
    const std::string hGrid = hImplants.empty() ? std::string() : PageGrid(hImplants);
    EXPECT_FALSE(hGrid.empty()) << ChildrenDump(Children(hImplants));
    if (hGrid.empty()) return std::string();
    // "Sub-Implante 1", "Energía", "Usar Miller", "Proyectiles", "Proyectil 1".
    Driver("post " + hGrid + " 256 " + std::to_string(kVkHome) + " 0");  // WM_KEYDOWN
    for (int i = 0; i < 4; ++i) Driver("post " + hGrid + " 256 " + std::to_string(kVkDown) + " 0");
    Driver("post " + hGrid + " 258 83 0");  // WM_CHAR 'S'
    ::Sleep(1000);
    EXPECT_FALSE(SnapWindow(hSheet, "zorgui_new_simulation_implants").empty());
    SendCommand(hSheet, IDOK);
    const std::string hSave = FindTopWindow("#32770", "Save As", 20000);
    EXPECT_FALSE(hSave.empty()) << "no save dialog after OK";
    if (hSave.empty()) return std::string();
    std::string file;
    for (const ChildWindow& w : Children(hSave))
        if (w.cls == "Edit" && w.id == 1148) file = WindowText(w.hwnd);
    EXPECT_EQ(file.rfind("Simulacion", 0), 0u) << "the save dialog proposes the simulation's name";
    SendCommand(hSave, IDOK);
    EXPECT_TRUE(WaitGone(hSave, 10000));
    EXPECT_TRUE(WaitGone(hSheet, 10000));
    const std::string title = file.substr(0, file.rfind(".sim"));
    // The files of the simulation: the engine's input names silicon as the
    // first element and as the projectile. The program writes them once
    // the sheet has gone, in its own time.
    const std::string inPath = folder + "\\sims\\" + title + ".in";
    EXPECT_TRUE(WaitFor([&] { return FileBytes(inPath) != "<missing>"; }, 20000)) << inPath;
    const std::string input = FileBytes(inPath);
    EXPECT_NE(FileBytes(folder + "\\sims\\" + title + ".sim"), "<missing>");
    EXPECT_NE(input.find("Projectiles\t\t1"), std::string::npos) << input;
    EXPECT_NE(input.find("Si"), std::string::npos) << input;
    return title;
}

// The list's one row, once the program has shown it.
std::vector<std::string> OnlyRow(const std::string& hList) {
    std::vector<std::string> rows;
    WaitFor([&] { return (rows = ListRows(hList)).size() == 1; }, 10000, 250);
    return rows.size() == 1 ? RowCells(rows[0]) : std::vector<std::string>();
}

// The text of the simulation's "Error" view (its node under "Salida" of
// the tree, double-clicked), "" when it did not open.
std::string ErrorViewText(const std::string& hTree, const std::string& hClient, const std::string& title) {
    const int kHome = 0x24, kExpand = 0x6B;
    Driver("click " + hTree + " 60 8");  // the tree moves its selection only with the focus
    for (int key : {kHome, kExpand, kVkDown, kVkDown, kExpand, kVkDown, kVkDown})
        Driver("post " + hTree + " 256 " + std::to_string(key) + " 0");  // WM_KEYDOWN
    ::Sleep(1700);
    Driver("post " + hTree + " 515 1 " + std::to_string((8 << 16) | 60));  // WM_LBUTTONDBLCLK
    std::string hFrame;
    WaitFor(
        [&] {
            for (const ChildWindow& w : Children(hClient))
                if (w.text == title + " - StdErr") hFrame = w.hwnd;
            return !hFrame.empty();
        },
        5000, 250);
    if (hFrame.empty()) return std::string();
    for (const ChildWindow& w : Children(hFrame))
        if (w.cls.rfind("RichEdit", 0) == 0) return WindowText(w.hwnd);
    return std::string();
}

// The engine's depth profile has points with a concentration.
void ExpectAProfile(const std::string& path) {
    int points = 0, filled = 0;
    CountProfilePoints(FileBytes(path), points, filled);
    EXPECT_GT(points, 10) << path;
    EXPECT_GT(filled, 0) << path;
}

class ZorguiNewSimulationRuns : public ::testing::Test {
protected:
    void SetUp() override {
        DeleteKeyTree(HKEY_CURRENT_USER, kAppKey);
        ASSERT_TRUE(FindTopWindow("", kMainTitle, 0).empty()) << "a zorgui of another test is still running";
        WriteDword(kPrefsKey, "ConfirmExit", 0);
        WriteDword(kPrefsKey, "MultipleSimTree", 0);
    }
    void TearDown() override { DeleteKeyTree(HKEY_CURRENT_USER, kAppKey); }

    static void CloseProgram(Program& program, const std::string& hMain) {
        EXPECT_TRUE(CloseProgramAndWait(program, hMain));
    }
};

}  // namespace

#ifdef ZOR_ZORSIM_EXE
// The run sheet with the version chosen and the run directory typed (the
// locked folders follow it): "Ejecutar" runs the Windows engine, the row
// ends "Finalizada", and the results lie in the simulation's folder.
TEST_F(ZorguiNewSimulationRuns, MadeThroughTheSheetRunsLocally) {
    TempFolder work("zorgui-new-local");
    MakeEmptyWorkspace(work.Path(), zor_windows_path(ZOR_ZORSIM_EXE));
    if (HasFatalFailure()) return;
    Program program;
    const std::string hMain = StartProgram(program, work.Path());
    ASSERT_FALSE(hMain.empty());
    const std::string hList = SimulationsList(hMain);
    ASSERT_FALSE(hList.empty());
    ASSERT_TRUE(ListRows(hList).empty());

    const std::string title = MakeSimulationThroughTheSheet(hMain, work.Path());
    ASSERT_FALSE(title.empty());
    std::vector<std::string> cells = OnlyRow(hList);
    ASSERT_GE(cells.size(), 3u);
    EXPECT_EQ(cells[0], title);
    EXPECT_EQ(cells[1], "Parada");
    EXPECT_EQ(cells[2], "Local");

    const std::string hSheet = OpenRunSheet(hList, 0);
    ASSERT_FALSE(hSheet.empty()) << "no run sheet";
    const std::vector<ChildWindow> children = Children(hSheet);
    ASSERT_TRUE(ChooseEngineVersion(children)) << ChildrenDump(children);
    const std::string hFiles = ShowPage(hSheet, 1, "Ficheros y Rutas");
    ASSERT_FALSE(hFiles.empty()) << ChildrenDump(Children(hSheet));
    const std::vector<ChildWindow> files = Children(hFiles);
    Driver("settext " + ChildById(files, 1077) + " " + title);
    ::Sleep(500);
    EXPECT_EQ(WindowText(ChildById(files, 1117)), title + "/Tables");
    EXPECT_EQ(WindowText(ChildById(files, 1118)), title + "/D" + title + ".in");
    EXPECT_FALSE(SnapWindow(hSheet, "zorgui_new_simulation_run_files").empty());
    SendCommand(hSheet, IDOK);  // Ejecutar
    ASSERT_TRUE(WaitGone(hSheet, 10000));

    cells = WaitRunEnd(hList, 480000);
    ASSERT_GE(cells.size(), 6u) << "the run did not end";
    EXPECT_EQ(cells[1], "Finalizada");
    EXPECT_EQ(cells[3], "zorsim");
    const std::string results = work.Path() + "\\sims\\" + title + "\\";
    EXPECT_NE(FileBytes(results + "Parameters.out"), "<missing>");
    ExpectAProfile(results + "Histo1D.01_01");
    EXPECT_FALSE(SnapWindow(hMain, "zorgui_new_simulation_local_run").empty());
    CloseProgram(program, hMain);
}
#endif

#ifdef ZOR_NATIVE_ZORSIM
// The same, run on the loopback OpenSSH server: the connection typed into
// the run sheet (password login, a Unix shell), the Linux engine as the
// version, the run directory under the test user's home. The engine, the
// input and the silicon table go up; the results come down into the
// simulation's folder.
TEST_F(ZorguiNewSimulationRuns, MadeThroughTheSheetRunsRemotely) {
    if (const std::string why = SshdSkipReason(); !why.empty()) GTEST_SKIP() << why;
    const std::string engine = zor_windows_path(ZOR_NATIVE_ZORSIM);
    if (::GetFileAttributesA(engine.c_str()) == INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "no native engine at " << ZOR_NATIVE_ZORSIM;
    ForgetSshdHostKeys(SshdPort());
    const std::string tag = SshdUniqueTag("zorgui-new-");
    const std::string remoteHome = zor_windows_path("/home/" + SshdEnv("BRISCA_SSHD_USER") + "/" + tag);
    const std::string remote = remoteHome + "\\run\\";
    // The test user's folder is left as it was, whatever the outcome.
    struct RemoveAtEnd {
        std::string path;
        ~RemoveAtEnd() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    } removeAtEnd{remoteHome};
    TempFolder work("zorgui-new-remote");
    MakeEmptyWorkspace(work.Path(), engine);
    if (HasFatalFailure()) return;
    Program program;
    const std::string hMain = StartProgram(program, work.Path());
    ASSERT_FALSE(hMain.empty());
    const std::string hList = SimulationsList(hMain);
    ASSERT_FALSE(hList.empty());

    const std::string title = MakeSimulationThroughTheSheet(hMain, work.Path());
    ASSERT_FALSE(title.empty());
    ASSERT_FALSE(OnlyRow(hList).empty());

    const std::string hSheet = OpenRunSheet(hList, 0);
    ASSERT_FALSE(hSheet.empty()) << "no run sheet";
    std::vector<ChildWindow> children = Children(hSheet);
    Driver("post " + ChildById(children, 1139) + " " + std::to_string(kBmClick) + " 0 0");  // not local
    ::Sleep(500);
    Driver("settext " + ChildById(children, 1075) + " " + SshdEnv("BRISCA_SSHD_HOST"));
    Driver("settext " + ChildById(children, 1098) + " " + SshdEnv("BRISCA_SSHD_PORT"));
    Driver("settext " + ChildById(children, 1076) + " " + SshdEnv("BRISCA_SSHD_USER"));
    Driver("settext " + ChildById(children, 1100) + " " + SshdEnv("BRISCA_SSHD_PASSWORD"));
    Driver("post " + ChildById(children, 1103) + " " + std::to_string(kCbSetCurSel) + " 1 0");  // Unix-Like
    ASSERT_TRUE(ChooseEngineVersion(children)) << ChildrenDump(children);
    EXPECT_FALSE(SnapWindow(hSheet, "zorgui_new_simulation_remote_connection").empty());
    const std::string hFiles = ShowPage(hSheet, 1, "Ficheros y Rutas");
    ASSERT_FALSE(hFiles.empty()) << "the connection page was refused\n" << ChildrenDump(Children(hSheet));
    const std::vector<ChildWindow> files = Children(hFiles);
    Driver("settext " + ChildById(files, 1077) + " /" + tag + "/run");
    ::Sleep(500);
    EXPECT_EQ(WindowText(ChildById(files, 1117)), "/" + tag + "/run/Tables");
    SendCommand(hSheet, IDOK);  // Ejecutar
    ASSERT_TRUE(WaitGone(hSheet, 10000));
    std::vector<std::string> cells = OnlyRow(hList);
    ASSERT_GE(cells.size(), 3u);
    EXPECT_EQ(cells[2], SshdEnv("BRISCA_SSHD_HOST")) << "the row names the host";

    cells = WaitRunEnd(hList, 300000);
    std::string box;
    if (cells.empty()) {
        const std::string hBox = FindTopWindow("#32770", kBoxTitle, 0);
        if (!hBox.empty()) box = MessageBoxText(hBox);
    }
    ASSERT_GE(cells.size(), 6u) << "the run did not end " << box;
    EXPECT_EQ(cells[1], "Finalizada");
    EXPECT_TRUE(FindTopWindow("#32770", kBoxTitle, 0).empty()) << "a message box after the run";
    // Up: the engine, the input, the table the default list names.
    EXPECT_EQ(FileBytes(remote + "zorsim"), FileBytes(engine));
    EXPECT_EQ(FileBytes(remote + title + ".in"), FileBytes(work.Path() + "\\sims\\" + title + ".in"));
    EXPECT_EQ(FileBytes(remote + "Tables\\N14.den"), FileBytes(work.Path() + "\\sims\\Tables\\N14.den"));
    // Down, into the simulation's folder, equal to what the engine wrote.
    const std::string results = work.Path() + "\\sims\\" + title + "\\";
    for (const char* f : {"Parameters.out", "Histo1D.01_01"}) {
        const std::string there = FileBytes(remote + "D" + title + ".in\\" + f);
        EXPECT_NE(there, "<missing>") << f;
        EXPECT_EQ(FileBytes(results + f), there) << f;
    }
    ExpectAProfile(results + "Histo1D.01_01");
    EXPECT_FALSE(SnapWindow(hMain, "zorgui_new_simulation_remote_run").empty());

    // Without the silicon table, here and there, the engine stops at once
    // with its error code (300, which the remote shell gives as 44): the
    // row ends "Parada", not "Finalizada", and the error view shows the
    // engine's message with the run's reason under it.
    std::error_code ec;
    std::filesystem::remove_all(remote + "Tables", ec);
    ASSERT_TRUE(::DeleteFileA((work.Path() + "\\sims\\Tables\\N14.den").c_str()));
    const std::string hAgain = OpenRunSheet(hList, 0);
    ASSERT_FALSE(hAgain.empty()) << "no run sheet";
    SendCommand(hAgain, IDOK);  // Ejecutar, with the settings of the last run
    ASSERT_TRUE(WaitGone(hAgain, 10000));
    ::Sleep(1500);
    cells = WaitRunEnd(hList, 120000);
    ASSERT_GE(cells.size(), 6u) << "the run did not end";
    EXPECT_EQ(cells[1], "Parada") << "a remote run whose engine failed";
    ::Sleep(1500);
    EXPECT_EQ(RowCells(ListRows(hList).at(0)).at(1), "Parada") << "nothing reports it finished later";
    EXPECT_TRUE(FindTopWindow("#32770", kBoxTitle, 0).empty()) << "the reason is in the output, not in a box";
    const std::string why = "Ejecución remota fallida: el motor terminó con el código 44\r\n";
    const std::string err = FileBytes(results + title + "_stderr");
    EXPECT_NE(err.find("# Error"), std::string::npos) << err;
    ASSERT_GE(err.size(), why.size()) << err;
    EXPECT_EQ(err.substr(err.size() - why.size()), why) << err;
    const std::string hTree = LoadedMainParts(hMain).hTree;
    const std::string hClient = LoadedMainParts(hMain).hClient;
    const std::string view = ErrorViewText(hTree, hClient, title);
    EXPECT_NE(view.find("# Error"), std::string::npos) << view << Driver("tree " + hTree).out;
    EXPECT_NE(view.find("Ejecución remota fallida: el motor terminó con el código 44"), std::string::npos) << view;
    EXPECT_FALSE(SnapWindow(hMain, "zorgui_new_simulation_remote_failed").empty());
    CloseProgram(program, hMain);
}
#endif
