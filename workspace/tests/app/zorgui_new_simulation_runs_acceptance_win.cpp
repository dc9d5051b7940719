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
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ZorguiHarness.h"
#include "RunWindows.h"
#include "ZorguiProgramTest.h"
#include "sshd_fixture_env.h"
#include "windows_path.h"

using namespace zorgui_test;

namespace {

const int kNewSimulation = 0xE100;
const int kIniciar = 161;
const UINT kPsmSetCurSel = WM_USER + 101;
const UINT kCbSetCurSel = 0x014E, kBmClick = 0x00F5;
const int kVkHome = 0x24, kVkDown = 0x28;

// A working folder with no simulation yet: the one engine version (that
// engine), the density tables the engine builds its own from, and the
// program's default list of tables to send with a run, which names the
// silicon table.
void MakeEmptyWorkspace(const std::string& folder, const std::string& engine) {
    ASSERT_TRUE(MakeExampleWorkspace(folder, engine));
    ASSERT_TRUE(WriteFileText(folder + "\\data\\workspace.dat", ""));
    ASSERT_TRUE(WriteFileText(folder + "\\data\\tbldefup.dat", "N14.den\r\n"));
    ASSERT_NE(::GetFileAttributesA((folder + "\\sims\\Tables\\N14.den").c_str()), INVALID_FILE_ATTRIBUTES);
}

// Shows the page at that index of a sheet (as a click on its tab does) and
// answers its window once it is there.
std::string ShowPage(const std::string& hSheet, int index, const std::string& caption) {
    Driver("post " + hSheet + " " + std::to_string(kPsmSetCurSel) + " " + std::to_string(index) + " 0");
    std::string hPage;
    WaitFor([&] { return !(hPage = SheetPage(hSheet, caption)).empty(); }, 10000, 250);
    if (!hPage.empty()) WaitPainted(hSheet);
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
    WaitPainted(hSheet);
    const std::string hTarget = ShowPage(hSheet, 2, "Material Blanco");
    EXPECT_FALSE(hTarget.empty()) << ChildrenDump(Children(hSheet));
    const std::string hImplants = ShowPage(hSheet, 3, "Implantes");
    EXPECT_FALSE(hImplants.empty()) << ChildrenDump(Children(hSheet));
    const std::string hGrid = hImplants.empty() ? std::string() : PageGrid(hImplants);
    EXPECT_FALSE(hGrid.empty()) << ChildrenDump(Children(hImplants));
    if (hGrid.empty()) return std::string();
    // A click into the grid gives it the keys, as a user's would (the page
    // was shown by message, so the focus is still where the sheet opened).
    Driver("click " + hGrid + " 60 27");
    EXPECT_TRUE(PostedHandled(hGrid));
    // "Sub-Implante 1", "Energía", "Usar Miller", "Proyectiles", "Proyectil 1".
    Driver("post " + hGrid + " 256 " + std::to_string(kVkHome) + " 0");  // WM_KEYDOWN
    for (int i = 0; i < 4; ++i) Driver("post " + hGrid + " 256 " + std::to_string(kVkDown) + " 0");
    Driver("post " + hGrid + " 258 83 0");  // WM_CHAR 'S'
    EXPECT_TRUE(PostedHandled(hGrid));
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

// Every file below a folder with its last write time (folders that cannot
// be read are left out; links are not followed).
void ListFiles(const std::string& folder, std::map<std::string, ULONGLONG>& files) {
    WIN32_FIND_DATAA found;
    HANDLE h = ::FindFirstFileA((folder + "\\*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        const std::string name = found.cFileName;
        if (name == "." || name == "..") continue;
        const std::string path = folder + "\\" + name;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            ListFiles(path, files);
        else
            files[path] = (static_cast<ULONGLONG>(found.ftLastWriteTime.dwHighDateTime) << 32) |
                          found.ftLastWriteTime.dwLowDateTime;
    } while (::FindNextFileA(h, &found));
    ::FindClose(h);
}

// The files of the drive that are new or written since the snapshot.
std::vector<std::string> WrittenSince(const std::string& drive, const std::map<std::string, ULONGLONG>& before) {
    std::map<std::string, ULONGLONG> after;
    ListFiles(drive, after);
    std::vector<std::string> written;
    for (const auto& [path, time] : after) {
        const auto was = before.find(path);
        if (was == before.end() || was->second != time) written.push_back(path);
    }
    return written;
}

// The files that were written on the drive since the snapshot, split into
// those inside the workspace (relative to it) and those elsewhere, leaving
// out the temporary folder, where other tests work meanwhile.
void SplitWritten(const std::string& drive, const std::map<std::string, ULONGLONG>& before,
                  const std::string& workspace, std::string& inside, std::string& outside) {
    char temp[MAX_PATH] = "";
    ::GetTempPathA(MAX_PATH, temp);
    const std::string tempFolder = temp, workFolder = workspace + "\\";
    for (const std::string& path : WrittenSince(drive, before)) {
        if (_strnicmp(path.c_str(), workFolder.c_str(), workFolder.size()) == 0)
            inside += path.substr(workFolder.size()) + "\n";
        else if (_strnicmp(path.c_str(), tempFolder.c_str(), tempFolder.size()) != 0)
            outside += path + "\n";
    }
}

// The list's one row, once the program has shown it.
std::vector<std::string> OnlyRow(const std::string& hList) {
    std::vector<std::string> rows;
    WaitFor([&] { return (rows = ListRows(hList)).size() == 1; }, 10000, 250);
    return rows.size() == 1 ? RowCells(rows[0]) : std::vector<std::string>();
}

// The engine's depth profile has points with a concentration.
void ExpectAProfile(const std::string& path) {
    int points = 0, filled = 0;
    CountProfilePoints(FileBytes(path), points, filled);
    EXPECT_GT(points, 10) << path;
    EXPECT_GT(filled, 0) << path;
}

class ZorguiNewSimulationRuns : public ZorguiProgramTest {
protected:

    static void CloseProgram(Program& program, const std::string& hMain) {
        EXPECT_TRUE(CloseProgramAndWait(program, hMain));
    }
};

}  // namespace

#ifdef ZOR_ZORSIM_EXE
// The run sheet offers the one engine and the simulation's own folder in
// the workspace ("sims\\" + its name), as the examples have: "Ejecutar"
// runs the Windows engine, the row ends "Finalizada", the results lie in
// the simulation's folder, and every file the run wrote on the drive lies
// inside the workspace.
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
    EXPECT_EQ(ComboSelection(ChildById(children, 1082)), 0) << "the one local engine is the choice";
    const std::string hFiles = ShowPage(hSheet, 1, "Ficheros y Rutas");
    ASSERT_FALSE(hFiles.empty()) << ChildrenDump(Children(hSheet));
    const std::vector<ChildWindow> files = Children(hFiles);
    EXPECT_EQ(WindowText(ChildById(files, 1077)), title + "\\");
    EXPECT_EQ(WindowText(ChildById(files, 1117)), "Tables");
    EXPECT_EQ(WindowText(ChildById(files, 1118)), title + "\\D" + title + ".in");
    EXPECT_FALSE(SnapWindow(hSheet, "zorgui_new_simulation_run_files").empty());
    // The engine has run in the workspace before (the silicon target is the
    // examples' si-boron's): the run is the sheet's, not the building of
    // the engine's tables on a first run.
    ASSERT_TRUE(CopyEngineTables(work.Path() + "\\sims\\Tables"))
        << "no tables of the engine's first run (the test app_engine_tables makes them)";
    const std::string drive = work.Path().substr(0, 2);
    std::map<std::string, ULONGLONG> before;
    ListFiles(drive, before);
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
    std::string inside, outside;
    SplitWritten(drive, before, work.Path(), inside, outside);
    std::printf("Files the run wrote in the workspace:\n%s", inside.c_str());
    EXPECT_EQ(outside, "") << "files written outside the workspace";
    EXPECT_NE(inside.find("sims\\" + title + "\\D" + title + ".in\\"), std::string::npos) << inside;
    CloseProgram(program, hMain);
}

// The results folders of the workspace named after that title: the
// simulation's own ("sims\\" + title) and those of files of that name kept
// elsewhere ("sims\\" + title + "-" and a tag), each with the last write
// time of its "Parameters.out" (0 when it has none).
std::map<std::string, ULONGLONG> ResultFolders(const std::string& sims, const std::string& title) {
    std::map<std::string, ULONGLONG> folders;
    WIN32_FIND_DATAA found;
    HANDLE h = ::FindFirstFileA((sims + title + "*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return folders;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
        std::map<std::string, ULONGLONG> files;
        ListFiles(sims + found.cFileName, files);
        const auto parameters = files.find(sims + found.cFileName + "\\Parameters.out");
        folders[found.cFileName] = parameters != files.end() ? parameters->second : 0;
    } while (::FindNextFileA(h, &found));
    ::FindClose(h);
    return folders;
}

// Two simulations whose files have one name, in two folders: each run's
// results are collected in a folder of its own, and the second run leaves
// the first one's results as they were.
TEST_F(ZorguiNewSimulationRuns, FilesOfOneNameInTwoFoldersKeepTheirResultsApart) {
    TempFolder work("zorgui-same-name");
    ASSERT_TRUE(MakeExampleWorkspace(work.Path(), zor_windows_path(ZOR_ZORSIM_EXE), "as-amorphous"));
    const std::string sims = work.Path() + "\\sims\\", other = work.Path() + "\\otra\\";
    ASSERT_TRUE(::CreateDirectoryA(other.c_str(), nullptr));
    ASSERT_TRUE(::CopyFileA((sims + "as-amorphous.sim").c_str(), (other + "as-amorphous.sim").c_str(), TRUE));
    ASSERT_TRUE(WriteFileText(work.Path() + "\\data\\workspace.dat",
                              sims + "as-amorphous.sim\r\n" + other + "as-amorphous.sim\r\n"));
    ASSERT_TRUE(CopyEngineTables(sims + "Tables"))
        << "no tables of the engine's first run (the test app_engine_tables makes them)";
    Program program;
    const std::string hMain = StartProgram(program, work.Path());
    ASSERT_FALSE(hMain.empty());
    const std::string hList = SimulationsList(hMain);
    ASSERT_FALSE(hList.empty());
    ASSERT_TRUE(WaitFor([&] { return ListRows(hList).size() == 2; }, 10000)) << Driver("listview " + hList).out;

    std::map<std::string, ULONGLONG> firstRun;
    for (int row = 0; row < 2; ++row) {
        const std::string hSheet = OpenRunSheet(hList, row);
        ASSERT_FALSE(hSheet.empty()) << "no run sheet for row " << row;
        SendCommand(hSheet, IDOK);  // Ejecutar
        ASSERT_TRUE(WaitGone(hSheet, 10000));
        ASSERT_TRUE(WaitFor([&] { return RowState(hList, static_cast<size_t>(row)) == "Finalizada"; }, 300000, 250))
            << Driver("listview " + hList).out;
        const std::map<std::string, ULONGLONG> folders = ResultFolders(sims, "as-amorphous");
        int withResults = 0;
        for (const auto& [name, time] : folders) withResults += time != 0;
        EXPECT_EQ(withResults, row + 1) << "after run " << row + 1;
        if (row == 0) {
            firstRun = folders;
            continue;
        }
        ASSERT_EQ(folders.size(), 2u);
        EXPECT_EQ(folders.count("as-amorphous"), 1u);
        // The first run's results are untouched by the second.
        for (const auto& [name, time] : firstRun)
            if (time != 0) EXPECT_EQ(folders.at(name), time) << name;
    }
    CloseProgram(program, hMain);
}

// A length-prefixed string of the simulation file's archive (under 255
// characters).
static std::string Stored(const std::string& text) { return std::string(1, static_cast<char>(text.size())) + text; }

// A simulation file stored with the run folders of earlier versions (the
// run directory "/zor/", its tables and results below it): its local run
// goes to the simulation's own folder in the workspace, as a new one's
// does, and writes nothing at the root of the drive.
TEST_F(ZorguiNewSimulationRuns, StoredWithTheDrivesRootRunsInsideTheWorkspace) {
    TempFolder work("zorgui-root-default");
    ASSERT_TRUE(MakeExampleWorkspace(work.Path(), zor_windows_path(ZOR_ZORSIM_EXE), "as-amorphous"));
    const std::string sims = work.Path() + "\\sims\\", simPath = sims + "as-amorphous.sim";
    std::string bytes = FileBytes(simPath);
    const std::string folders =
        Stored("as-amorphous\\") + Stored("Tables\\") + Stored("as-amorphous\\Das-amorphous.in\\");
    const size_t at = bytes.find(folders);
    ASSERT_NE(at, std::string::npos) << "the examples' run folders in " << simPath;
    bytes.replace(at, folders.size(), Stored("/zor/") + Stored("/zor/Tables") + Stored("/zor/Das-amorphous.in"));
    ASSERT_TRUE(WriteFileText(simPath, bytes));
    ASSERT_TRUE(CopyEngineTables(sims + "Tables"))
        << "no tables of the engine's first run (the test app_engine_tables makes them)";
    Program program;
    const std::string hMain = StartProgram(program, work.Path());
    ASSERT_FALSE(hMain.empty());
    const std::string hList = SimulationsList(hMain);
    ASSERT_FALSE(hList.empty());
    ASSERT_FALSE(OnlyRow(hList).empty());

    const std::string hSheet = OpenRunSheet(hList, 0);
    ASSERT_FALSE(hSheet.empty()) << "no run sheet";
    const std::string hFiles = ShowPage(hSheet, 1, "Ficheros y Rutas");
    ASSERT_FALSE(hFiles.empty()) << ChildrenDump(Children(hSheet));
    const std::vector<ChildWindow> files = Children(hFiles);
    EXPECT_EQ(WindowText(ChildById(files, 1077)), "as-amorphous\\");
    EXPECT_EQ(WindowText(ChildById(files, 1117)), "Tables");
    EXPECT_EQ(WindowText(ChildById(files, 1118)), "as-amorphous\\Das-amorphous.in");
    const std::string drive = work.Path().substr(0, 2);
    std::map<std::string, ULONGLONG> before;
    ListFiles(drive, before);
    SendCommand(hSheet, IDOK);  // Ejecutar
    ASSERT_TRUE(WaitGone(hSheet, 10000));
    const std::vector<std::string> cells = WaitRunEnd(hList, 300000);
    ASSERT_GE(cells.size(), 6u) << "the run did not end";
    EXPECT_EQ(cells[1], "Finalizada");
    EXPECT_NE(FileBytes(sims + "as-amorphous\\Parameters.out"), "<missing>");
    std::string inside, outside;
    SplitWritten(drive, before, work.Path(), inside, outside);
    std::printf("Files the run wrote in the workspace:\n%s", inside.c_str());
    EXPECT_EQ(outside, "") << "files written outside the workspace";
    EXPECT_NE(inside.find("sims\\as-amorphous\\Das-amorphous.in\\"), std::string::npos) << inside;
    EXPECT_EQ(::GetFileAttributesA((drive + "\\zor\\as-amorphous.in").c_str()), INVALID_FILE_ATTRIBUTES);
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
    EXPECT_TRUE(PostedHandled(hSheet));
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
    WaitFor([&] { return WindowText(ChildById(files, 1117)) == "/" + tag + "/run/Tables"; }, 5000, 100);
    EXPECT_EQ(WindowText(ChildById(files, 1117)), "/" + tag + "/run/Tables");
    const std::string userFolder = "/home/" + SshdEnv("BRISCA_SSHD_USER") + "/" + tag;
    ASSERT_TRUE(GiveRemoteEngineTable(userFolder, userFolder + "/run"))
        << "no silicon table of the engine's first run (the test app_engine_tables makes it)";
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

    // Without the silicon table, here and there, the run stops before the
    // engine would (it could only fail for it): the row ends "Parada", not
    // "Finalizada", and the error view names the table and where it was
    // looked for.
    std::error_code ec;
    std::filesystem::remove_all(remote + "Tables", ec);
    ASSERT_TRUE(::DeleteFileA((work.Path() + "\\sims\\Tables\\N14.den").c_str()));
    const std::string hAgain = OpenRunSheet(hList, 0);
    ASSERT_FALSE(hAgain.empty()) << "no run sheet";
    SendCommand(hAgain, IDOK);  // Ejecutar, with the settings of the last run
    ASSERT_TRUE(WaitGone(hAgain, 10000));
    // The row shows the last run's end until this one has started.
    const std::vector<std::string> lastRun = cells;
    WaitFor([&] { return OnlyRow(hList) != lastRun; }, 30000, 250);
    cells = WaitRunEnd(hList, 120000);
    ASSERT_GE(cells.size(), 6u) << "the run did not end";
    EXPECT_EQ(cells[1], "Parada") << "a remote run whose engine failed";
    // Whatever the run's end posted has been handled.
    EXPECT_TRUE(PostedHandled(hList));
    EXPECT_EQ(RowCells(ListRows(hList).at(0)).at(1), "Parada") << "nothing reports it finished later";
    EXPECT_TRUE(FindTopWindow("#32770", kBoxTitle, 0).empty()) << "the reason is in the output, not in a box";
    const std::string why = "Ejecución remota fallida: falta la tabla N14.den: no está en " + work.Path() +
                            "\\sims\\Tables\\ ni en ";
    const std::string err = FileBytes(results + title + "_stderr");
    const size_t at = err.find(why);
    EXPECT_NE(at, std::string::npos) << err;
    if (at != std::string::npos) {
        const std::string tail = "/" + tag + "/run/Tables/ de " + SshdEnv("BRISCA_SSHD_HOST") + "\r\n";
        EXPECT_EQ(err.substr(err.size() - tail.size()), tail) << err;
    }
    const std::string hTree = LoadedMainParts(hMain).hTree;
    const std::string hClient = LoadedMainParts(hMain).hClient;
    const std::string view = ErrorViewText(hTree, hClient, title, "Ejecución remota fallida: falta la tabla N14.den");
    EXPECT_NE(view.find("Ejecución remota fallida: falta la tabla N14.den"), std::string::npos)
        << view << Driver("tree " + hTree).out;
    EXPECT_FALSE(SnapWindow(hMain, "zorgui_new_simulation_remote_failed").empty());
    CloseProgram(program, hMain);
}
#endif

#if defined(ZOR_NATIVE_ZORSIM) && defined(ZOR_ZORSIM_EXE)
namespace {

const int kSaveAs = 182;

// "Guardar Como..." on a row of the list, under a new file name.
void SaveRowAs(const std::string& hList, int row, const std::string& file) {
    Driver("click " + hList + " 30 " + std::to_string(27 + 17 * row));
    SendCommand(hList, kSaveAs);
    const std::string hSave = FindTopWindow("#32770", "Save As", 10000);
    ASSERT_FALSE(hSave.empty()) << "no save dialog";
    for (const ChildWindow& w : Children(hSave))
        if (w.cls == "Edit" && w.id == 1148) Driver("settext " + w.hwnd + " \"" + file + "\"");
    SendCommand(hSave, IDOK);
    EXPECT_TRUE(WaitGone(hSave, 10000));
}

// The names a combo box of the program lists, ";" after each (asked in
// UTF-16, which crosses between processes whole; the names are ASCII).
std::string ComboNames(const std::string& hCombo) {
    HWND h = ToHwnd(hCombo);
    std::string names;
    const int n = static_cast<int>(::SendMessageW(h, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        wchar_t name[256] = L"";
        ::SendMessageW(h, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(name));
        for (const wchar_t* p = name; *p != 0; ++p) names += static_cast<char>(*p);
        names += ";";
    }
    return names;
}

// A result file of the simulation plotted from the tree: its node under
// "Ficheros", "Crear Gr\xe1fica", columns 1 and 2; the graph's frame, ""
// when none came.
std::string PlotResult(const std::string& hTree, const std::string& hClient, const std::string& name,
                       const std::string& file) {
    // The simulation's place on the first level, and the file's among the
    // simulation's files.
    int simPlace = -1, filePlace = -1, sims = 0, files = 0;
    bool inSim = false, inFiles = false;
    std::istringstream lines(Driver("tree " + hTree).out);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (line[0] != ' ') {
            inSim = line == name;
            if (inSim) simPlace = sims;
            ++sims;
            inFiles = false;
            continue;
        }
        if (!inSim) continue;
        if (line.rfind("  ", 0) == 0 && line.size() > 2 && line[2] != ' ') {
            inFiles = line == "  Ficheros";
            continue;
        }
        if (!inFiles || line.size() <= 4 || line[4] == ' ') continue;
        ++files;
        if (line == "    " + file) filePlace = files;
    }
    EXPECT_GE(simPlace, 0) << Driver("tree " + hTree).out;
    EXPECT_GT(filePlace, 0) << Driver("tree " + hTree).out;
    if (simPlace < 0 || filePlace <= 0) return std::string();
    // Down the tree by places (the handles cross between processes; the
    // texts were read above): the simulation, its third node "Ficheros",
    // the file, the file's second node "Crear Gr\xe1fica".
    HWND h = ToHwnd(hTree);
    auto nth = [h](LPARAM parent, int n) {
        LPARAM item = parent == 0 ? ::SendMessageW(h, TVM_GETNEXTITEM, TVGN_ROOT, 0)
                                  : ::SendMessageW(h, TVM_GETNEXTITEM, TVGN_CHILD, parent);
        for (int i = 0; i < n && item != 0; ++i) item = ::SendMessageW(h, TVM_GETNEXTITEM, TVGN_NEXT, item);
        if (item != 0) ::SendMessageW(h, TVM_EXPAND, TVE_EXPAND, item);
        return item;
    };
    LPARAM item = 0;
    for (int n : {simPlace, 2, filePlace - 1, 1}) {
        item = nth(item, n);
        if (item == 0) break;
    }
    EXPECT_NE(item, 0) << "no such node";
    if (item == 0) return std::string();
    Driver("click " + hTree + " 60 8");  // the focus
    PostedHandled(hTree);
    ::SendMessageW(h, TVM_SELECTITEM, TVGN_CARET, item);
    PostedHandled(hTree);
    Driver("post " + hTree + " 515 1 " + std::to_string((8 << 16) | 60));  // WM_LBUTTONDBLCLK
    const std::string hDlg = FindTopWindow("#32770", "", 20000);
    EXPECT_FALSE(hDlg.empty()) << "no curve columns dialog";
    if (hDlg.empty()) return std::string();
    EXPECT_EQ(WindowText(hDlg).rfind("Cambiar ejes: ", 0), 0u) << WindowText(hDlg);
    const std::vector<ChildWindow> fields = Children(hDlg);
    Driver("settext " + ChildById(fields, 1128) + " 1");
    Driver("settext " + ChildById(fields, 1129) + " 2");
    SendCommand(hDlg, IDOK);
    EXPECT_TRUE(WaitGone(hDlg, 10000));
    std::string hFrame;
    WaitFor(
        [&] {
            for (const ChildWindow& w : Children(hClient))
                if (w.text == name + " - Gráfica 0000") hFrame = w.hwnd;
            return !hFrame.empty();
        },
        10000, 250);
    return hFrame;
}

}  // namespace

// The examples' workspace as tools/gui.sh writes it (the Windows engine
// and the Linux one as versions), a simulation made there through the sheet
// and saved under a new name with "Guardar Como...": the run sheet offers
// the Linux engine alone for a Unix shell, and the run on the loopback
// OpenSSH server takes up the density table the simulation needs without
// being told, ends "Finalizada", brings its results down and plots one.
// Then an engine that fails remotely (its tables taken away by the
// environment script) ends "Parada" with its message and exit code in the
// Error view, and a connection that the server drops mid-run ends "Parada"
// with the program's own message naming the host.
TEST_F(ZorguiNewSimulationRuns, RenamedInTheExamplesWorkspaceRunsOnTheUnixHost) {
    if (const std::string why = SshdSkipReason(); !why.empty()) GTEST_SKIP() << why;
    const std::string engine = zor_windows_path(ZOR_NATIVE_ZORSIM);
    if (::GetFileAttributesA(engine.c_str()) == INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "no native engine at " << ZOR_NATIVE_ZORSIM;
    ForgetSshdHostKeys(SshdPort());
    const std::string host = SshdEnv("BRISCA_SSHD_HOST");
    const std::string tag = SshdUniqueTag("zorgui-unix-");
    const std::string remoteHome = zor_windows_path("/home/" + SshdEnv("BRISCA_SSHD_USER") + "/" + tag);
    const std::string remote = remoteHome + "\\run\\";
    struct RemoveAtEnd {
        std::string path;
        ~RemoveAtEnd() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    } removeAtEnd{remoteHome};
    TempFolder work("zorgui-unix-remote");
    ASSERT_TRUE(MakeExampleWorkspace(work.Path(), zor_windows_path(ZOR_ZORSIM_EXE), kTwoExamples, engine));
    // Scripts the later runs source in the run folder: one takes the tables
    // away from the engine; one puts a slow stand-in in the engine's place
    // and has the server drop the connection once it runs.
    ASSERT_TRUE(WriteFileText(work.Path() + "\\sims\\falla.sh", "rm -f Tables/N14.den Tables/EDT_Si*\n"));
    const std::string cutShort =
        "rm -f *_stderr; mv -f zorsim zorsim.real\n"
        "printf '#!/bin/sh\\nsleep 120\\nexec ./zorsim.real \"$@\"\\n' > zorsim; chmod +x zorsim\n"
        "(while ! ls *_stderr >/dev/null 2>&1; do sleep 0.2; done; sleep 1; kill -9 $PPID) >/dev/null 2>&1 &\n";
    ASSERT_TRUE(WriteFileText(work.Path() + "\\sims\\corta.sh", cutShort));
    Program program;
    const std::string hMain = StartProgram(program, work.Path());
    ASSERT_FALSE(hMain.empty());
    const MainParts parts = LoadedMainParts(hMain);
    const std::string hList = parts.hList;
    ASSERT_FALSE(hList.empty());
    ASSERT_TRUE(WaitFor([&] { return ListRows(hList).size() == 2; }, 10000)) << "the examples are not listed";

    const std::string made = MakeSimulationThroughTheSheet(hMain, work.Path());
    ASSERT_FALSE(made.empty());
    ASSERT_TRUE(WaitFor([&] { return RowOf(hList, made) >= 0; }, 10000));
    // Saved under a new file: the simulation keeps its name in the list,
    // its input and results take the file's.
    const std::string title = "Implantaci\xf3n B";
    const int row = RowOf(hList, made);
    SaveRowAs(hList, row, title + ".sim");
    const std::string sims = work.Path() + "\\sims\\";
    ASSERT_TRUE(WaitFor([&] { return FileBytes(sims + title + ".in") != "<missing>"; }, 10000));
    ASSERT_EQ(RowOf(hList, made), row) << Driver("listview " + hList).out;

    // The run sheet: remote, a Unix shell; of the two versions only the
    // Linux one can run there, and it is the one chosen.
    std::string hSheet = OpenRunSheet(hList, row);
    ASSERT_FALSE(hSheet.empty()) << "no run sheet";
    std::vector<ChildWindow> children = Children(hSheet);
    const std::string hVersion = ChildById(children, 1082);
    EXPECT_EQ(ComboNames(hVersion), "zorsim;") << "a local run takes the Windows engine";
    Driver("post " + ChildById(children, 1139) + " " + std::to_string(kBmClick) + " 0 0");  // not local
    EXPECT_TRUE(PostedHandled(hSheet));
    Driver("settext " + ChildById(children, 1075) + " " + host);
    Driver("settext " + ChildById(children, 1098) + " " + SshdEnv("BRISCA_SSHD_PORT"));
    Driver("settext " + ChildById(children, 1076) + " " + SshdEnv("BRISCA_SSHD_USER"));
    Driver("settext " + ChildById(children, 1100) + " " + SshdEnv("BRISCA_SSHD_PASSWORD"));
    ChooseShell(hSheet, 1);  // Unix-Like
    EXPECT_EQ(ComboNames(hVersion), "zorsim-linux;");
    Pick(SheetPage(hSheet, "Conexi\xf3n"), hVersion, 1082, 0);
    EXPECT_NE(WindowText(ChildById(children, 1085)).find("Linux"), std::string::npos);
    EXPECT_FALSE(SnapWindow(hSheet, "zorgui_remote_unix_connection").empty());
    const std::string hFiles = ShowPage(hSheet, 1, "Ficheros y Rutas");
    ASSERT_FALSE(hFiles.empty()) << "the connection page was refused\n" << ChildrenDump(Children(hSheet));
    const std::vector<ChildWindow> files = Children(hFiles);
    // The results folder names the input as it is now called, in the
    // simulation's own folder, written for the Unix shell chosen.
    EXPECT_EQ(WindowText(ChildById(files, 1118)), title + "/D" + title + ".in");
    Driver("settext " + ChildById(files, 1077) + " /" + tag + "/run");
    WaitFor([&] { return WindowText(ChildById(files, 1117)) == "/" + tag + "/run/Tables"; }, 5000, 100);
    EXPECT_EQ(WindowText(ChildById(files, 1117)), "/" + tag + "/run/Tables");
    EXPECT_EQ(WindowText(ChildById(files, 1118)), "/" + tag + "/run/D" + title + ".in");
    EXPECT_FALSE(SnapWindow(hSheet, "zorgui_remote_unix_files").empty());
    SendCommand(hSheet, IDOK);  // Ejecutar
    ASSERT_TRUE(WaitGone(hSheet, 10000));

    std::vector<std::string> cells = WaitRowEnd(hList, row, 400000);
    std::string box;
    if (const std::string hBox = FindTopWindow("#32770", kBoxTitle, 0); !hBox.empty()) box = MessageBoxText(hBox);
    ASSERT_GE(cells.size(), 6u) << "the run did not end " << box;
    EXPECT_EQ(cells[1], "Finalizada") << box << FileBytes(sims + title + "\\" + title + "_stderr");
    EXPECT_EQ(cells[2], host);
    EXPECT_EQ(cells[3], "zorsim-linux");
    EXPECT_TRUE(box.empty()) << box;
    // Up: the Linux engine and the density table of silicon, listed nowhere.
    EXPECT_EQ(FileBytes(remote + "zorsim"), FileBytes(engine));
    EXPECT_EQ(FileBytes(remote + "Tables\\N14.den"), FileBytes(sims + "Tables\\N14.den"));
    // Down, into the folder of the simulation's new name. (The remote
    // folder's name holds the byte of the name as it is here, which the Z:
    // drive of this test cannot name: the copies are checked for what the
    // engine writes.)
    const std::string results = sims + title + "\\";
    EXPECT_NE(FileBytes(results + "Parameters.out").find("NumberOfImplants"), std::string::npos);
    ExpectAProfile(results + "Histo1D.01_01");

    // The StdOut view: the engine's text, none of the shell's.
    Driver("click " + hList + " 30 " + std::to_string(27 + 17 * row));
    const std::string out = OutputViewText(parts.hTree, parts.hClient, made, false, "[ZOR] Tesmor");
    EXPECT_NE(out.find("[ZOR] Tesmor"), std::string::npos) << out;
    for (const char* shell : {"\x1b", "[?2004", ".:vor-prompt:.#", "logout", "2>"})
        EXPECT_EQ(out.find(shell), std::string::npos) << shell << "\n" << out;
    EXPECT_FALSE(SnapWindow(hMain, "zorgui_remote_unix_stdout").empty());
    // And a downloaded result plotted.
    Driver("click " + hList + " 30 " + std::to_string(27 + 17 * row));
    const std::string hGraph = PlotResult(parts.hTree, parts.hClient, made, "Histo1D.01_01");
    EXPECT_FALSE(hGraph.empty()) << ChildrenDump(Children(parts.hClient));
    EXPECT_FALSE(SnapWindow(hMain, "zorgui_remote_unix_graph").empty());

    // The engine stops remotely: its message and its exit code (300, which
    // the remote shell gives as 44) in the Error view.
    hSheet = OpenRunSheet(hList, row);
    ASSERT_FALSE(hSheet.empty()) << "no run sheet";
    children = Children(hSheet);
    Driver("settext " + ChildById(children, 1106) + " ./falla.sh");
    Driver("settext " + ChildById(children, 1100) + " " + SshdEnv("BRISCA_SSHD_PASSWORD"));
    SendCommand(hSheet, IDOK);
    ASSERT_TRUE(WaitGone(hSheet, 10000));
    // The row shows the last run's end until this one has started.
    const std::vector<std::string> lastRun = cells;
    WaitFor(
        [&] {
            const std::vector<std::string> rows = ListRows(hList);
            return static_cast<size_t>(row) < rows.size() && RowCells(rows[static_cast<size_t>(row)]) != lastRun;
        },
        30000, 250);
    cells = WaitRowEnd(hList, row, 200000);
    ASSERT_GE(cells.size(), 6u) << "the run did not end";
    EXPECT_EQ(cells[1], "Parada");
    EXPECT_TRUE(FindTopWindow("#32770", kBoxTitle, 0).empty()) << "the reason is in the output, not in a box";
    Driver("click " + hList + " 30 " + std::to_string(27 + 17 * row));
    const std::string failed = "Ejecuci\xf3n remota fallida: el motor termin\xf3 con el c\xf3" "digo 44";
    const std::string err = ErrorViewText(parts.hTree, parts.hClient, made, failed);
    EXPECT_NE(err.find("# Error"), std::string::npos) << err;
    EXPECT_NE(err.find(failed), std::string::npos) << err;
    EXPECT_FALSE(SnapWindow(hMain, "zorgui_remote_unix_error_view").empty());
    // The graph still open plots the earlier run's file, and says so.
    EXPECT_EQ(WindowText(hGraph), made + " - Gr\xe1" "fica 0000 (de una ejecuci\xf3n anterior)");

    // The server drops the connection while the engine runs.
    hSheet = OpenRunSheet(hList, row);
    ASSERT_FALSE(hSheet.empty()) << "no run sheet";
    children = Children(hSheet);
    Driver("settext " + ChildById(children, 1106) + " ./corta.sh");
    Driver("settext " + ChildById(children, 1100) + " " + SshdEnv("BRISCA_SSHD_PASSWORD"));
    SendCommand(hSheet, IDOK);
    ASSERT_TRUE(WaitGone(hSheet, 10000));
    const std::string lost = "Se perdi\xf3 la conexi\xf3n con " + host + " durante la ejecuci\xf3n remota";
    const std::string hBox = FindTopWindow("#32770", kBoxTitle, 200000);
    ASSERT_FALSE(hBox.empty()) << "no message for the lost connection";
    EXPECT_EQ(MessageBoxText(hBox), lost);
    EXPECT_FALSE(SnapWindow(hBox, "zorgui_remote_unix_connection_lost").empty());
    // The run ends "Parada" while the message is still up, within seconds:
    // its workers wait neither for the user nor for the window's thread,
    // which answers all the while.
    const DWORD told = ::GetTickCount();
    cells = WaitRowEnd(hList, row, 30000);
    const DWORD untilStopped = ::GetTickCount() - told;
    ASSERT_GE(cells.size(), 6u) << "the run did not end within 30 s of the message";
    EXPECT_EQ(cells[1], "Parada");
    EXPECT_LT(untilStopped, static_cast<DWORD>(ScaledWait(30000)));
    EXPECT_TRUE(Answers(hMain, 1000)) << "the main window does not answer";
    EXPECT_TRUE(IsWindowAlive(hBox)) << "the message went before its OK";
    SendCommand(hBox, IDOK);
    EXPECT_TRUE(WaitGone(hBox, 5000)) << "OK on the message";
    Driver("click " + hList + " 30 " + std::to_string(27 + 17 * row));
    const std::string why = ErrorViewText(parts.hTree, parts.hClient, made, "Ejecuci\xf3n remota fallida: " + lost);
    EXPECT_NE(why.find("Ejecuci\xf3n remota fallida: " + lost), std::string::npos) << why;
    CloseProgram(program, hMain);
}
#endif
