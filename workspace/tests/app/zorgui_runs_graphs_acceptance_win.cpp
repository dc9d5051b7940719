// The desktop program seen from outside, with the examples' simulations set
// to run the engine of this build: a run whose engine refuses to go on ends
// stopped and its error view says why; a graph made from a run's depth
// profile is plotted, saved with its simulation and comes back the same
// after an exit and a restart; simulations get a tree bar each.
// Each case starts zorgui.exe in a working folder of its own and drives its
// windows through uidriver.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <windows.h>
#include <winsock.h>

#include "FilePrinter.h"
#include "ZorguiHarness.h"
#include "ZorguiProgramTest.h"
#include "XInput.h"
#include "windows_path.h"

#ifdef ZOR_ZORSIM_EXE

using namespace zorgui_test;

namespace {

// Tree keys: the tree acts on the node the keys select.
const int kHome = 0x24, kDown = 0x28, kExpand = 0x6B, kCollapse = 0x6D;
// The curve columns dialog and the graph form.
const int kXColumn = 1128, kYColumn = 1129, kCurveList = 1132, kGraphControl = 1133, kChangeAxes = 1136;
const int kSaveAsBitmap = 493, kSaveAs = 182, kStart = 161;

std::string FindByText(const std::vector<ChildWindow>& children, const std::string& text) {
    for (const ChildWindow& w : children)
        if (w.text == text) return w.hwnd;
    return std::string();
}

void CloseProgram(Program& program, const std::string& hMain) { EXPECT_TRUE(CloseProgramAndWait(program, hMain)); }

// A workspace of the examples' si-boron alone, its run on the engine of
// this build, with the catalogues the sheets read.
void MakeRunWorkspace(const std::string& folder) {
    Program examples;
    ASSERT_TRUE(examples.Start(zor_windows_path(ZOR_ZORGUI_EXAMPLES_EXE), folder,
                               zor_windows_path(ZOR_ZORSIM_EXE) + " --quick " + kTwoExamples));
    ASSERT_TRUE(examples.WaitForExit(kStartWait));
    std::istringstream listed(FileBytes(folder + "\\data\\workspace.dat"));
    std::string kept;
    for (std::string line; std::getline(listed, line);)
        if (line.find("si-boron") != std::string::npos) kept += line + "\n";
    ASSERT_FALSE(kept.empty());
    const struct {
        const char* name;
        std::string text;
    } files[] = {{"workspace.dat", kept},
                 {"isotopes.dat", "14 28.976495 \"Si29\"\n14 29.973770 \"Si30\"\n"},
                 {"tbldefup.dat", ""},
                 {"tbldefdw.dat", ""},
                 {"resdefdw.dat", ""}};
    for (const auto& file : files) {
        FILE* f = std::fopen((folder + "\\data\\" + file.name).c_str(), "wb");
        ASSERT_NE(f, nullptr) << file.name;
        std::fputs(file.text.c_str(), f);
        std::fclose(f);
    }
}

// "Iniciar" on the first row, the engine chosen in the run sheet,
// "Ejecutar".
void StartFirstRow(const std::string& hList) {
    const std::string hSheet = OpenRunSheet(hList, 0);
    ASSERT_FALSE(hSheet.empty()) << "no run sheet";
    const std::vector<ChildWindow> children = Children(hSheet);
    EXPECT_TRUE(ChooseEngineVersion(children)) << ChildrenDump(children);
    Driver("command " + hSheet + " 1");  // Ejecutar
    EXPECT_TRUE(WaitGone(hSheet, 10000));
}

// The first row's cells once its run has an end ("Hora Fin" filled in);
// empty (and a failure) when the run never ended. The first run of a fresh
// workspace builds the engine's tables: that takes a while.
std::vector<std::string> WaitFirstRunEnd(const std::string& hList) {
    std::vector<std::string> cells = WaitRunEnd(hList, 480000);
    if (cells.empty()) ADD_FAILURE() << "the run did not end (" << ListRows(hList).size() << " rows)";
    return cells;
}

std::vector<std::string> RunFirstRow(const std::string& hList) {
    StartFirstRow(hList);
    return WaitFirstRunEnd(hList);
}

// Whether the first row's run, started, ends "Finalizada".
bool RunFinishes(const std::string& hList) {
    const std::vector<std::string> cells = RunFirstRow(hList);
    EXPECT_GE(cells.size(), 2u);
    return cells.size() >= 2 && cells[1] == "Finalizada";
}

// The text of the output view titled so (its rich edit), "" without one.
std::string OutputViewText(const std::string& hClient, const std::string& title) {
    const std::string hFrame = FindByText(Children(hClient), title);
    if (hFrame.empty()) return std::string();
    for (const ChildWindow& w : Children(hFrame))
        if (w.cls.rfind("RichEdit", 0) == 0) return WindowText(w.hwnd);
    return std::string();
}

// The tree's lines (two blanks of indentation per level).
std::vector<std::string> TreeLines(const std::string& hTree) {
    std::vector<std::string> lines;
    std::istringstream in(Driver("tree " + hTree).out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Keys to the tree (virtual-key codes), after a click on its first row
// that gives it the focus: it moves its selection only then. Returns once
// the program has handled them.
void PressKeys(const std::string& hTree, const std::vector<int>& keys) {
    Driver("click " + hTree + " 60 8");
    for (int key : keys) Driver("post " + hTree + " 256 " + std::to_string(key) + " 0");  // WM_KEYDOWN
    EXPECT_TRUE(PostedHandled(hTree));
}

// Selects a node with keys, then double-clicks: the tree acts on the
// selected node.
void SelectAndDoubleClick(const std::string& hTree, const std::vector<int>& keys) {
    PressKeys(hTree, keys);
    Driver("post " + hTree + " 515 1 " + std::to_string((8 << 16) | 60));  // WM_LBUTTONDBLCLK
    EXPECT_TRUE(PostedHandled(hTree));
}

// The frame with that title among the documents, waiting up to waitMs for
// it ("" when it did not come).
std::string WaitDocument(const std::string& hClient, const std::string& title, int waitMs) {
    std::string hFrame;
    WaitFor([&] { return !(hFrame = FindByText(Children(hClient), title)).empty(); }, waitMs, 250);
    return hFrame;
}

// A file's bytes once they hold that text, waiting up to waitMs; the bytes
// read last.
std::string WaitFileHolds(const std::string& path, const std::string& text, int waitMs) {
    std::string bytes;
    WaitFor([&] { return (bytes = FileBytes(path)).find(text) != std::string::npos; }, waitMs, 250);
    return bytes;
}


// The data lines of a result file that hold at least a y column of 2, and
// the number of fields of its first data line.
void CountData(const std::string& text, int& points, int& columns, double* maxX = nullptr, double* maxY = nullptr) {
    points = 0;
    columns = 0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::vector<std::string> f;
        for (std::string s; fields >> s;) f.push_back(s);
        if (f.empty() || f[0][0] == '#') continue;
        if (columns == 0) columns = static_cast<int>(f.size());
        if (f.size() < 2) continue;
        ++points;
        if (maxX != nullptr) *maxX = std::max(*maxX, std::atof(f[0].c_str()));
        if (maxY != nullptr) *maxY = std::max(*maxY, std::atof(f[1].c_str()));
    }
}

// The graph control's dump, once it has settled on the wanted number of
// points of its one element ("" when it never did).
std::string WaitForDump(const std::string& path, int points) {
    const std::string wanted = " points " + std::to_string(points) + "\n";
    std::string dump;
    if (WaitFor(
            [&] {
                dump = FileBytes(path);
                return dump.find("elements 1 ") != std::string::npos && dump.find(wanted) != std::string::npos;
            },
            20000, 250))
        return dump;
    ADD_FAILURE() << "dump never showed " << points << " points:\n" << dump;
    return std::string();
}

// The curve columns dialog that comes next: its caption names the file.
std::string CurveDialog() {
    const std::string hDlg = FindTopWindow("#32770", "", 20000);
    if (hDlg.empty()) SnapWindow(FindTopWindow("", kMainTitle, 0), "zorgui_no_curve_dialog");
    EXPECT_FALSE(hDlg.empty()) << "no curve columns dialog";
    if (!hDlg.empty()) {
        EXPECT_EQ(WindowText(hDlg).rfind("Cambiar ejes: ", 0), 0u) << WindowText(hDlg);
        EXPECT_TRUE(CentredOver(hDlg, FindTopWindow("", kMainTitle, 0))) << "the dialog is not over the main window";
    }
    return hDlg;
}

void SetColumns(const std::string& hDlg, const std::string& x, const std::string& y) {
    const std::vector<ChildWindow> children = Children(hDlg);
    Driver("settext " + ChildById(children, kXColumn) + " " + x);
    Driver("settext " + ChildById(children, kYColumn) + " " + y);
}

// "Crear Gráfica" on the run's depth profile ("Ficheros" > "Histo1D.01_01"),
// columns 1 and 2: the graph's frame ("" when it did not come).
std::string MakeProfileGraph(const std::string& hTree, const std::string& hClient) {
    int place = -1, files = 0;
    bool inFiles = false;
    for (const std::string& line : TreeLines(hTree)) {
        if (line == "  Ficheros") {
            inFiles = true;
            continue;
        }
        if (!inFiles) continue;
        if (line.rfind("    ", 0) != 0) break;
        if (line.size() > 4 && line[4] == ' ') continue;
        ++files;
        if (line == "    Histo1D.01_01") place = files;
    }
    EXPECT_GT(place, 0) << Driver("tree " + hTree).out;
    if (place <= 0) return std::string();
    std::vector<int> keys = {kHome, kExpand, kDown, kDown, kDown, kExpand};
    keys.insert(keys.end(), place, kDown);
    keys.insert(keys.end(), {kExpand, kDown, kDown});
    SelectAndDoubleClick(hTree, keys);
    const std::string hDlg = CurveDialog();
    if (hDlg.empty()) return std::string();
    SetColumns(hDlg, "1", "2");
    Driver("command " + hDlg + " 1");
    EXPECT_TRUE(WaitGone(hDlg, 10000));
    return WaitDocument(hClient, "si-boron - Gráfica 0000", 10000);
}

// A dialog of the program other than the one given (the file dialog's
// question whether to replace a file), as uidriver writes handles.
std::string OtherDialog(const std::string& exclude, int waitMs) {
    struct Search {
        std::string exclude, found;
    } search{exclude, std::string()};
    WaitFor([&] {
        ::EnumWindows(
            [](HWND hWnd, LPARAM lParam) -> BOOL {
                auto* s = reinterpret_cast<Search*>(lParam);
                char cls[64] = "";
                ::GetClassNameA(hWnd, cls, sizeof cls);
                char handle[32];
                std::snprintf(handle, sizeof handle, "0x%llX",
                              static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(hWnd)));
                if (std::string(cls) == "#32770" && ::IsWindowVisible(hWnd) &&
                    _stricmp(handle, s->exclude.c_str()) != 0) {
                    s->found = handle;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        return !search.found.empty();
    }, waitMs, 250);
    return search.found;
}

// Where two images of a file part: their sizes and the bytes around the
// first difference, for the message of a failed comparison.
std::string WhereTheyDiffer(const std::string& a, const std::string& b) {
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) at++;
    auto around = [at](const std::string& s) {
        std::string out;
        const size_t from = at < 16 ? 0 : at - 16;
        for (size_t i = from; i < s.size() && i < at + 32; i++) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(s[i]));
            out += hex;
        }
        return out;
    };
    return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + ", first difference at " +
           std::to_string(at) + ": " + around(a) + " / " + around(b);
}

// "Guardar Como..." on the first row, under the simulation's own file name,
// the question whether to replace it answered Yes.
// The file's last write time, 0 when it cannot be read.
ULONGLONG WriteTime(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    return (static_cast<ULONGLONG>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
}

// Saves the first row's simulation over its file (simFile) and waits until
// the file has been written anew: the save renames a complete new file over
// it, so a new write time means it is complete.
void SaveFirstRowOverItself(const std::string& hList, const std::string& simFile) {
    const ULONGLONG before = WriteTime(simFile);
    Driver("click " + hList + " 30 27");
    Driver("command " + hList + " " + std::to_string(kSaveAs));
    const std::string hSave = FindTopWindow("#32770", "Save As", 10000);
    ASSERT_FALSE(hSave.empty());
    for (const ChildWindow& w : Children(hSave))
        if (w.cls == "Edit" && w.id == 1148) Driver("settext " + w.hwnd + " si-boron.sim");
    Driver("command " + hSave + " 1");
    const std::string hReplace = OtherDialog(hSave, 5000);
    ASSERT_FALSE(hReplace.empty()) << "no question whether to replace the file";
    Driver("command " + hReplace + " 6");  // Yes
    EXPECT_TRUE(WaitGone(hSave, 10000));
    EXPECT_TRUE(WaitFor([&] { return WriteTime(simFile) != before; }, 20000, 100)) << "the file was not written";
}

class ZorguiRunsGraphs : public ZorguiProgramTest {};

}  // namespace

// The engine cannot run without the density tables of its elements: it
// says so on its standard error and ends with its error code. The row then
// ends "Parada", never "Finalizada", and the simulation's "Error" view
// shows the engine's message with the run's reason under it.
TEST_F(ZorguiRunsGraphs, ARunWhoseEngineFailsEndsStoppedAndItsErrorViewSaysWhy) {
    TempFolder work("zorgui-failed-run");
    MakeRunWorkspace(work.Path());
    for (const char* table : {"N05.den", "N14.den", "N33.den"})
        ::DeleteFileA((work.Path() + "\\sims\\Tables\\" + table).c_str());
    Program program;
    const std::string hMain = StartProgram(program, work.Path());
    ASSERT_FALSE(hMain.empty());
    const auto [hList, hTree, hClient] = LoadedMainParts(hMain);
    ASSERT_FALSE(hList.empty());
    ASSERT_FALSE(hTree.empty());
    // Never run: the row says so with the stopped state, and no end time.
    std::vector<std::string> rows;
    WaitFor([&] { return !(rows = ListRows(hList)).empty(); }, 5000, 250);
    ASSERT_EQ(rows.size(), 1u);
    std::vector<std::string> cells = RowCells(rows[0]);
    ASSERT_GE(cells.size(), 6u);
    EXPECT_EQ(cells[1], "Parada");
    EXPECT_TRUE(cells[5].empty());

    cells = RunFirstRow(hList);
    ASSERT_GE(cells.size(), 6u);
    EXPECT_EQ(cells[1], "Parada") << "a run whose engine failed";
    EXPECT_EQ(cells[5].rfind("0d00h", 0), 0u) << cells[5];
    // Whatever the run's end posted has been handled.
    EXPECT_TRUE(PostedHandled(hList));
    EXPECT_EQ(RowState(hList, 0), "Parada") << "nothing reports it finished later";

    // "Salida", "Error".
    SelectAndDoubleClick(hTree, {kHome, kExpand, kDown, kDown, kExpand, kDown, kDown});
    const std::string hErrFrame = WaitDocument(hClient, "si-boron - StdErr", 5000);
    if (hErrFrame.empty()) SnapWindow(hMain, "zorgui_failed_run_no_view");
    ASSERT_FALSE(hErrFrame.empty()) << ChildrenDump(Children(hClient)) << Driver("tree " + hTree).out;
    std::string hText;
    for (const ChildWindow& w : Children(hErrFrame))
        if (w.cls.rfind("RichEdit", 0) == 0 && hText.empty()) hText = w.hwnd;
    ASSERT_FALSE(hText.empty()) << ChildrenDump(Children(hErrFrame));
    const std::string text = WindowText(hText);
    const size_t engineSays = text.find("# Error: ");
    const size_t runSays = text.find("Ejecución local fallida: el motor terminó con el código 300");
    EXPECT_NE(engineSays, std::string::npos) << text;
    EXPECT_NE(runSays, std::string::npos) << text;
    EXPECT_LT(engineSays, runSays) << text;
    EXPECT_FALSE(SnapWindow(hMain, "zorgui_failed_run").empty());
    CloseProgram(program, hMain);
}

// A port of this machine that refuses connections: bound, never listening,
// for as long as the object lives.
class RefusingPort {
public:
    RefusingPort() {
        WSADATA wsa;
        m_started = ::WSAStartup(MAKEWORD(2, 2), &wsa) == 0;
        m_socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int size = sizeof a;
        if (m_socket != INVALID_SOCKET && ::bind(m_socket, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
            ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&a), &size) == 0)
            m_port = ntohs(a.sin_port);
    }
    ~RefusingPort() {
        if (m_socket != INVALID_SOCKET) ::closesocket(m_socket);
        if (m_started) ::WSACleanup();
    }
    int Port() const { return m_port; }

private:
    bool m_started = false;
    SOCKET m_socket = INVALID_SOCKET;
    int m_port = 0;
};

// The one document frame with that title, waiting up to waitMs until its
// text holds WANTED: its text ("" when there was no such frame, with how
// many there were after it).
std::string OnlyFrameText(const std::string& hClient, const std::string& title, const std::string& wanted, int waitMs) {
    std::string text;
    int frames = 0;
    WaitFor(
        [&] {
            frames = 0;
            text.clear();
            for (const ChildWindow& w : Children(hClient)) {
                if (w.text != title) continue;
                ++frames;
                for (const ChildWindow& c : Children(w.hwnd))
                    if (c.cls.rfind("RichEdit", 0) == 0) text = WindowText(c.hwnd);
            }
            return frames == 1 && text.find(wanted) != std::string::npos;
        },
        waitMs, 250);
    return frames == 1 ? text : "<" + std::to_string(frames) + " frames titled " + title + ">";
}

// A run's reason closes its "Error" view in the interface's language, and
// the view follows each run wherever it goes: first a run on a host that
// refuses the connection (the reason in a message box and in the view),
// then one here whose engine refuses to go on (the engine cannot run
// without the density tables of its elements). The view then shows this
// run's standard error, not the remote host's of the run before.
TEST_F(ZorguiRunsGraphs, TheErrorViewFollowsEachRunInTheInterfacesLanguage) {
    RefusingPort refusing;
    ASSERT_NE(refusing.Port(), 0);
    const std::string port = std::to_string(refusing.Port());
    const struct {
        bool english;
        const char* stopped;
        std::string refused, remoteFailed, localFailed;
    } languages[] = {
        {false, "Parada", "el servidor 127.0.0.1 no acepta conexiones en el puerto " + port,
         "Ejecución remota fallida: ", "Ejecución local fallida: el motor terminó con el código 300"},
        {true, "Stopped", "the server 127.0.0.1 accepts no connections on port " + port, "Remote run failed: ",
         "Local run failed: the engine ended with the code 300"},
    };
    for (const auto& language : languages) {
        SCOPED_TRACE(language.english ? "English" : "Spanish");
        TempFolder work("zorgui-error-view");
        MakeRunWorkspace(work.Path());
        for (const char* table : {"N05.den", "N14.den", "N33.den"})
            ::DeleteFileA((work.Path() + "\\sims\\Tables\\" + table).c_str());
        if (language.english) WriteDword(kPrefsKey, "Lang", 0);
        Program program;
        const std::string hMain = StartProgram(program, work.Path());
        ASSERT_FALSE(hMain.empty());
        const auto [hList, hTree, hClient] = LoadedMainParts(hMain);
        ASSERT_FALSE(hList.empty());

        // On the host: not local, a port that refuses.
        std::string hSheet = OpenRunSheet(hList, 0);
        ASSERT_FALSE(hSheet.empty()) << "no run sheet";
        std::vector<ChildWindow> children = Children(hSheet);
        Driver("post " + ChildById(children, 1139) + " 245 0 0");  // BM_CLICK: not local
        EXPECT_TRUE(PostedHandled(hSheet));
        Driver("settext " + ChildById(children, 1075) + " 127.0.0.1");
        Driver("settext " + ChildById(children, 1098) + " " + port);
        Driver("settext " + ChildById(children, 1076) + " nadie");
        Driver("settext " + ChildById(children, 1100) + " clave");
        EXPECT_TRUE(ChooseEngineVersion(children)) << ChildrenDump(children);
        Driver("command " + hSheet + " 1");
        EXPECT_TRUE(WaitGone(hSheet, 10000));
        const std::string hBox = FindTopWindow("#32770", kBoxTitle, 60000);
        ASSERT_FALSE(hBox.empty()) << "no message for the refused connection";
        EXPECT_EQ(MessageBoxText(hBox), language.refused);
        ClickOn(ChildById(Children(hBox), IDOK));
        EXPECT_TRUE(WaitGone(hBox, 10000)) << "OK on the message";
        std::vector<std::string> cells = WaitFirstRunEnd(hList);
        ASSERT_GE(cells.size(), 2u);
        EXPECT_EQ(cells[1], language.stopped);
        // "Salida", "Error".
        SelectAndDoubleClick(hTree, {kHome, kExpand, kDown, kDown, kExpand, kDown, kDown});
        std::string text = OnlyFrameText(hClient, "si-boron - StdErr", language.remoteFailed + language.refused, 20000);
        EXPECT_NE(text.find(language.remoteFailed + language.refused), std::string::npos) << text;

        // Here, with that view open.
        hSheet = OpenRunSheet(hList, 0);
        ASSERT_FALSE(hSheet.empty()) << "no run sheet";
        children = Children(hSheet);
        Driver("post " + ChildById(children, 1139) + " 245 0 0");  // BM_CLICK: local
        EXPECT_TRUE(PostedHandled(hSheet));
        EXPECT_TRUE(ChooseEngineVersion(children)) << ChildrenDump(children);
        Driver("command " + hSheet + " 1");
        EXPECT_TRUE(WaitGone(hSheet, 10000));
        cells = WaitFirstRunEnd(hList);
        ASSERT_GE(cells.size(), 2u);
        EXPECT_EQ(cells[1], language.stopped) << "a run whose engine failed";
        text = OnlyFrameText(hClient, "si-boron - StdErr", language.localFailed, 30000);
        EXPECT_NE(text.find("# Error: "), std::string::npos) << text;
        EXPECT_NE(text.find(language.localFailed), std::string::npos) << text;
        EXPECT_EQ(text.find(language.remoteFailed), std::string::npos) << "the view shows the run before\n" << text;
        EXPECT_FALSE(SnapWindow(hMain, language.english ? "zorgui_error_view_en" : "zorgui_error_view_es").empty());
        CloseProgram(program, hMain);
        DeleteKeyTree(HKEY_CURRENT_USER, kAppKey);
        WriteDword(kPrefsKey, "ConfirmExit", 0);
        WriteDword(kPrefsKey, "MultipleSimTree", 0);
    }
}

// Nothing waits for "Guardar Como...": the result files a run collected
// are in the simulation's file once the run has ended, a graph made of one
// of them once it is made, and after an exit and a restart the tree lists
// both. The graph opened and closed there, its result then deleted on
// disk: opened again, the file is reported once and the window comes whole.
TEST_F(ZorguiRunsGraphs, ARunsResultsAndAGraphAreKeptWithoutSaving) {
    TempFolder work("zorgui-kept");
    MakeRunWorkspace(work.Path());
    // The run is there for its results: the engine's tables of a first run
    // are given.
    ASSERT_TRUE(CopyEngineTables(work.Path() + "\\sims\\Tables"))
        << "no tables of the engine's first run (the test app_engine_tables makes them)";
    const std::string simFile = work.Path() + "\\sims\\si-boron.sim";
    ASSERT_EQ(FileBytes(simFile).find("Histo1D.01_01"), std::string::npos) << "the example lists results already";
    {
        Program program;
        ASSERT_TRUE(program.Start(ExePath(), work.Path()));
        const std::string hMain = FindTopWindow("", kMainTitle, kStartWait);
        ASSERT_FALSE(hMain.empty());
        const auto [hList, hTree, hClient] = LoadedMainParts(hMain);
        ASSERT_FALSE(hList.empty());
        ASSERT_FALSE(hTree.empty());
        ASSERT_TRUE(RunFinishes(hList));
        std::string kept = WaitFileHolds(simFile, "Histo1D.01_01", 10000);
        EXPECT_NE(kept.find("Histo1D.01_01"), std::string::npos) << "the run's results are not in the simulation's file";

        // "Crear Gráfica" on the depth profile, columns 1 and 2.
        const std::string hGraphFrame = MakeProfileGraph(hTree, hClient);
        EXPECT_FALSE(hGraphFrame.empty()) << ChildrenDump(Children(hClient));
        kept = WaitFileHolds(simFile, "Gráfica 0000", 10000);
        EXPECT_NE(kept.find("Gráfica 0000"), std::string::npos) << "the graph is not in the simulation's file";
        EXPECT_NE(kept.find("Histo1D.01_01"), std::string::npos);
        CloseProgram(program, hMain);
    }

    // Restarted: "Ficheros" lists the profile and "Gráficas" the graph.
    {
        Program program;
        ASSERT_TRUE(program.Start(ExePath(), work.Path()));
        const std::string hMain = FindTopWindow("", kMainTitle, kStartWait);
        ASSERT_FALSE(hMain.empty());
        const std::string hTree = LoadedMainParts(hMain).hTree;
        ASSERT_FALSE(hTree.empty());
        PressKeys(hTree, {kHome, kExpand, kDown, kDown, kDown, kDown, kExpand});
        PressKeys(hTree, {kHome, kDown, kDown, kDown, kExpand});
        const std::string tree = Driver("tree " + hTree).out;
        EXPECT_NE(tree.find("  Gráficas\n    Gráfica 0000"), std::string::npos) << tree;
        EXPECT_NE(tree.find("\n    Histo1D.01_01\n"), std::string::npos) << tree;

        // The simulation unfolded, "Ficheros" folded and "Gráficas" unfolded
        // (a graph's window refreshes the tree), the graph is the node
        // under "Gráficas".
        const std::vector<int> toGraph = {kHome, kExpand, kDown, kDown, kDown, kCollapse, kDown, kExpand, kDown};
        const std::string hClient = LoadedMainParts(hMain).hClient;
        const std::string title = "si-boron - Gráfica 0000";
        SelectAndDoubleClick(hTree, toGraph);
        std::string hGraphFrame = WaitDocument(hClient, title, 20000);
        ASSERT_FALSE(hGraphFrame.empty()) << ChildrenDump(Children(hClient));
        Driver("close " + hGraphFrame);
        ASSERT_TRUE(WaitGone(hGraphFrame, 10000));
        ASSERT_TRUE(::DeleteFileA((work.Path() + "\\sims\\si-boron\\Histo1D.01_01").c_str()));
        SelectAndDoubleClick(hTree, toGraph);
        const std::string reported = AnswerBox(20000);
        if (reported == "<no message box>") ADD_FAILURE() << Driver("tree " + hTree).out;
        EXPECT_EQ(reported.rfind("Ha ocurrido un error al acceder al fichero ", 0), 0u) << reported;
        EXPECT_NE(reported.find("Histo1D.01_01"), std::string::npos) << reported;
        // The window, whole: no other message on its way, its name and
        // labels.
        std::string hOther;
        hGraphFrame.clear();
        WaitFor(
            [&] {
                hOther = FindTopWindow("#32770", kBoxTitle, 0);
                hGraphFrame = FindByText(Children(hClient), title);
                return !hOther.empty() || !hGraphFrame.empty();
            },
            20000, 250);
        EXPECT_TRUE(hOther.empty()) << "a second message: " << MessageBoxText(hOther);
        if (!hOther.empty()) {
            SendCommand(hOther, IDOK);
            WaitGone(hOther, 5000);
            hGraphFrame = WaitDocument(hClient, title, 20000);
        }
        ASSERT_FALSE(hGraphFrame.empty()) << ChildrenDump(Children(hClient));
        std::string name;
        WaitFor([&] { return (name = WindowText(ChildById(Children(hGraphFrame), 1137))) == "Gráfica 0000"; },
                10000, 250);
        EXPECT_EQ(name, "Gráfica 0000") << ChildrenDump(Children(hGraphFrame));
        EXPECT_EQ(WindowText(ChildById(Children(hGraphFrame), kChangeAxes)), "Cambiar ejes");
        EXPECT_FALSE(SnapWindow(hMain, "zorgui_graph_of_a_deleted_result").empty());
        CloseProgram(program, hMain);
    }
}

// A graph made from the run's depth profile through "Crear Gráfica": a y
// column beyond the file's columns is refused with the count, the chosen
// columns plot one point per data line, x column 0 plots the values by
// their number, the control's range dialog fits the plot to the profile,
// "Guardar como Bitmap..." writes a bitmap; saved with its
// simulation, the graph comes back after an exit with the same settings and
// points and the file unchanged, and goes when its result file has gone.
TEST_F(ZorguiRunsGraphs, AGraphOfARunsResultSurvivesSaveExitAndReopen) {
    TempFolder work("zorgui-graph");
    MakeRunWorkspace(work.Path());
    const std::string dumpPath = work.Path() + "\\graph-dump.txt";
    ::SetEnvironmentVariableA("NTGRAPH_STUB_DUMP", dumpPath.c_str());
    const std::string simFile = work.Path() + "\\sims\\si-boron.sim";
    const std::string resultFile = work.Path() + "\\sims\\si-boron\\Histo1D.01_01";

    std::string savedSim, firstDump;
    {
        Program program;
        const std::string hMain = StartProgram(program, work.Path());
        ASSERT_FALSE(hMain.empty());
        const auto [hList, hTree, hClient] = LoadedMainParts(hMain);
        ASSERT_FALSE(hList.empty());
        ASSERT_FALSE(hTree.empty());
        // Its standard output view, opened while the engine runs, is
        // refreshed as the output grows: by the end it holds the banner and
        // the last ion's line. (The engine's output reaches the pipe in
        // blocks, so what shows while it runs depends on its pace.)
        StartFirstRow(hList);
        ASSERT_TRUE(WaitFor([&] { return RowState(hList, 0) == "Simulando"; }, 30000, 250));
        SelectAndDoubleClick(hTree, {kHome, kExpand, kDown, kDown, kExpand, kDown});
        EXPECT_FALSE(WaitDocument(hClient, "si-boron - StdOut", 5000).empty()) << ChildrenDump(Children(hClient));
        EXPECT_FALSE(SnapWindow(hMain, "zorgui_live_output").empty());
        // "Salida" folded again for the keys below.
        PressKeys(hTree, {kHome, kExpand, kDown, kDown, kCollapse});
        const std::vector<std::string> cells = WaitFirstRunEnd(hList);
        std::string out;
        WaitFor([&] { return (out = OutputViewText(hClient, "si-boron - StdOut")).find("\n    200 ") != std::string::npos; },
                20000, 250);
        EXPECT_NE(out.find("[ZOR] Tesmor"), std::string::npos) << out;
        EXPECT_NE(out.find("\n    200 "), std::string::npos) << out;
        ASSERT_GE(cells.size(), 2u);

        ASSERT_EQ(cells[1], "Finalizada");
        int points = 0, columns = 0;
        double maxX = 0, maxY = 0;
        CountData(FileBytes(resultFile), points, columns, &maxX, &maxY);
        ASSERT_GT(maxY, 0.0);
        ASSERT_GT(points, 10) << "the depth profile has too few points to tell anything";
        ASSERT_GE(columns, 2);

        // The profile's place among the result files (sorted by name), then
        // its "Crear Gráfica" with "Ficheros" expanded.
        const std::vector<std::string> lines = TreeLines(hTree);
        int place = -1, files = 0;
        bool inFiles = false;
        for (const std::string& line : lines) {
            if (line == "  Ficheros") {
                inFiles = true;
                continue;
            }
            if (!inFiles) continue;
            if (line.rfind("    ", 0) != 0) break;
            if (line.size() > 4 && line[4] == ' ') continue;  // "Ver Contenido", "Crear Gráfica"
            ++files;
            if (line == "    Histo1D.01_01") place = files;
        }
        ASSERT_GT(place, 0) << Driver("tree " + hTree).out;
        std::vector<int> keys = {kHome, kExpand, kDown, kDown, kDown, kExpand};
        keys.insert(keys.end(), place, kDown);
        keys.push_back(kExpand);
        keys.push_back(kDown);
        keys.push_back(kDown);
        SelectAndDoubleClick(hTree, keys);

        // y beyond the columns: refused with the count, the dialog stays.
        std::string hDlg = CurveDialog();
        ASSERT_FALSE(hDlg.empty());
        SetColumns(hDlg, "1", std::to_string(columns + 1));
        Driver("command " + hDlg + " 1");
        EXPECT_EQ(AnswerBox(10000),
                  "Las columnas deben estar comprendidas entre 1 y " + std::to_string(columns));
        EXPECT_TRUE(IsWindowAlive(hDlg));
        SetColumns(hDlg, "1", "2");
        Driver("command " + hDlg + " 1");
        ASSERT_TRUE(WaitGone(hDlg, 10000));
        const std::string hGraphFrame = WaitDocument(hClient, "si-boron - Gráfica 0000", 10000);
        ASSERT_FALSE(hGraphFrame.empty()) << ChildrenDump(Children(hClient));
        std::string dump = WaitForDump(dumpPath, points);
        ASSERT_FALSE(dump.empty());

        // "Cambiar Ejes" on the curve with x column 0: the y values by their
        // number; then back to the depths.
        const std::vector<ChildWindow> form = Children(hGraphFrame);
        const std::string hCurves = ChildById(form, kCurveList);
        ASSERT_FALSE(hCurves.empty()) << ChildrenDump(form);
        Driver("post " + hCurves + " 390 0 0");  // LB_SETCURSEL
        DWORD_PTR curve = LB_ERR;
        EXPECT_TRUE(WaitFor(
            [&] {
                return ::SendMessageTimeoutA(ToHwnd(hCurves), LB_GETCURSEL, 0, 0, SMTO_NORMAL,
                                             static_cast<UINT>(ScaledWait(5000)), &curve) &&
                       curve == 0;
            },
            10000, 100));
        // The curve's columns changed through its dialog; dump, the plot then.
        // The dump is written afresh once the plot has changed.
        auto changeAxes = [&](const std::string& x, const std::string& y) {
            const std::string before = FileBytes(dumpPath);
            for (const ChildWindow& w : form)
                if (w.id == kChangeAxes) Driver("click " + w.hwnd);
            hDlg = CurveDialog();
            ASSERT_FALSE(hDlg.empty());
            SetColumns(hDlg, x, y);
            Driver("command " + hDlg + " 1");
            ASSERT_TRUE(WaitGone(hDlg, 10000));
            WaitFor([&] { return FileBytes(dumpPath) != before; }, 10000, 100);
            dump = WaitForDump(dumpPath, points);
        };
        ASSERT_NO_FATAL_FAILURE(changeAxes("0", "2"));
        EXPECT_NE(dump.find("point 0 0 "), std::string::npos) << dump;
        EXPECT_NE(dump.find("point 0 1 "), std::string::npos) << dump;
        ASSERT_NO_FATAL_FAILURE(changeAxes("1", "2"));
        EXPECT_EQ(dump.find("point 0 1 "), std::string::npos) << "the depths again";

        // A double click on the plot opens the control's range dialog: the
        // profile's own range, kept with the graph.
        const std::string hControl = ChildById(form, kGraphControl);
        ASSERT_FALSE(hControl.empty()) << ChildrenDump(form);
        Driver("post " + hControl + " 515 1 " + std::to_string((40 << 16) | 40));  // WM_LBUTTONDBLCLK
        const std::string hRange = FindTopWindow("#32770", "Graph Properties", 10000);
        ASSERT_FALSE(hRange.empty()) << "no range dialog";
        char yMax[32];
        std::snprintf(yMax, sizeof yMax, "%g", maxY * 1.1);
        const std::vector<ChildWindow> fields = Children(hRange);
        const std::string unranged = FileBytes(dumpPath);
        const std::string range[4] = {"0", std::to_string(static_cast<long>(maxX) + 1), "0", yMax};
        for (int i = 0; i < 4; i++) Driver("settext " + ChildById(fields, 1001 + i) + " " + range[i]);
        EXPECT_FALSE(SnapWindow(hRange, "ntgraph_range_dialog").empty());
        Driver("command " + hRange + " 1");
        ASSERT_TRUE(WaitGone(hRange, 10000));
        WaitFor([&] { return FileBytes(dumpPath) != unranged; }, 10000, 100);
        firstDump = WaitForDump(dumpPath, points);
        double shown[4] = {0, 0, 0, 0};
        const size_t at = firstDump.find("\nrange ");
        ASSERT_NE(at, std::string::npos) << firstDump;
        std::istringstream(firstDump.substr(at + 7)) >> shown[0] >> shown[1] >> shown[2] >> shown[3];
        EXPECT_EQ(shown[1], static_cast<double>(static_cast<long>(maxX) + 1)) << firstDump;
        EXPECT_NEAR(shown[3], maxY * 1.1, maxY * 1e-4) << firstDump;
        EXPECT_FALSE(SnapWindow(hMain, "zorgui_depth_profile_graph").empty());

        // "Guardar como Bitmap..." from the control's menu.
        const std::string bitmap = work.Path() + "\\profile.bmp";
        Driver("command " + hControl + " " + std::to_string(kSaveAsBitmap));
        std::string hSave = FindTopWindow("#32770", "Save As", 10000);
        ASSERT_FALSE(hSave.empty());
        for (const ChildWindow& w : Children(hSave))
            if (w.cls == "Edit" && w.id == 1148) Driver("settext " + w.hwnd + " \"" + bitmap + "\"");
        Driver("command " + hSave + " 1");
        ASSERT_TRUE(WaitGone(hSave, 10000));
        WaitFor([&] { return FileBytes(bitmap).size() >= 54; }, 5000, 250);
        EXPECT_EQ(FileBytes(bitmap).substr(0, 2), "BM");

        // Kept with its simulation as it was made and changed; saved under
        // its own name ("Guardar Como...", the file replaced), the file
        // gets the same bytes.
        const std::string before = FileBytes(simFile);
        EXPECT_NE(before.find("Gráfica 0000"), std::string::npos) << "the graph is not in the simulation's file";
        SaveFirstRowOverItself(hList, simFile);
        savedSim = FileBytes(simFile);
        EXPECT_TRUE(savedSim == before) << "\"Guardar Como...\" wrote other bytes than those kept: "
                                        << WhereTheyDiffer(before, savedSim);
        CloseProgram(program, hMain);
        EXPECT_TRUE(FileBytes(simFile) == savedSim)
            << "the exit rewrote the simulation: " << WhereTheyDiffer(savedSim, FileBytes(simFile));
    }

    // Reopened: "Gráficas" lists the graph, which plots as before.
    ASSERT_TRUE(::DeleteFileA(dumpPath.c_str()));
    {
        Program program;
        const std::string hMain = StartProgram(program, work.Path());
        ASSERT_FALSE(hMain.empty());
        const MainParts parts = LoadedMainParts(hMain);
        const std::string& hTree = parts.hTree;
        const std::string& hList = parts.hList;
        ASSERT_FALSE(hTree.empty());
        SelectAndDoubleClick(hTree, {kHome, kExpand, kDown, kDown, kDown, kDown, kExpand, kDown});
        const std::string tree = Driver("tree " + hTree).out;
        EXPECT_NE(tree.find("  Gráficas\n    Gráfica 0000"), std::string::npos) << tree;
        int points = 0, columns = 0;
        CountData(FileBytes(resultFile), points, columns);
        EXPECT_EQ(WaitForDump(dumpPath, points), firstDump) << "the graph came back different";
        // Saved again unchanged, the file keeps every byte.
        SaveFirstRowOverItself(hList, simFile);
        EXPECT_TRUE(FileBytes(simFile) == savedSim)
            << "a save of the reopened graph changed the file: " << WhereTheyDiffer(savedSim, FileBytes(simFile));
        CloseProgram(program, hMain);
    }

    // Its result file gone, the curve and the graph it leaves empty are
    // dropped when the simulation is opened.
    ASSERT_TRUE(::DeleteFileA(resultFile.c_str()));
    {
        Program program;
        const std::string hMain = StartProgram(program, work.Path());
        ASSERT_FALSE(hMain.empty());
        const std::string hTree = LoadedMainParts(hMain).hTree;
        ASSERT_FALSE(hTree.empty());
        PressKeys(hTree, {kHome, kExpand, kDown, kDown, kDown, kDown, kExpand});
        const std::string tree = Driver("tree " + hTree).out;
        EXPECT_EQ(tree.find("Gráfica 0000"), std::string::npos) << tree;
        CloseProgram(program, hMain);
    }
}

namespace {

// The ids of the main window's tree bars titled with that name.
std::vector<int> BarIds(const std::string& hMain, const std::string& name) {
    std::vector<int> ids;
    for (const ChildWindow& w : Children(hMain))
        if (w.text == name && w.id > 0) ids.push_back(w.id);
    return ids;
}

}  // namespace

// One tree per simulation: three simulations get three bars with ids of
// their own range; closing the second drops its bar and the bar's saved
// layout, and the next simulation opened takes its id again.
TEST_F(ZorguiRunsGraphs, ThreeSimulationsGetATreeBarEachAndAClosedOnesIdComesBack) {
    TempFolder work("zorgui-three-trees");
    Program examples;
    ASSERT_TRUE(examples.Start(zor_windows_path(ZOR_ZORGUI_EXAMPLES_EXE), work.Path(),
                               zor_windows_path(ZOR_ZORSIM_EXE) + " --quick " + kTwoExamples));
    ASSERT_TRUE(examples.WaitForExit(kStartWait));
    const std::string sims = work.Path() + "\\sims\\";
    ASSERT_TRUE(::CopyFileA((sims + "si-boron.sim").c_str(), (sims + "si-boron-2.sim").c_str(), FALSE));
    // si-boron, as-amorphous, then the copy (named si-boron inside).
    {
        std::string listed = FileBytes(work.Path() + "\\data\\workspace.dat");
        while (!listed.empty() && (listed.back() == '\n' || listed.back() == '\r')) listed.pop_back();
        listed += "\r\n" + sims + "si-boron-2.sim\r\n";
        FILE* f = std::fopen((work.Path() + "\\data\\workspace.dat").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs(listed.c_str(), f);
        std::fclose(f);
    }
    WriteDword(kPrefsKey, "MultipleSimTree", 1);
    const int kFirstBar = 0xA000;
    {
        Program program;
        const std::string hMain = StartProgram(program, work.Path());
        ASSERT_FALSE(hMain.empty());
        const std::string hList = SimulationsList(hMain);
        WaitFor([&] { return ListRows(hList).size() == 3; }, 10000);
        EXPECT_EQ(ListRows(FindByClass(Children(hMain), "SysListView32")).size(), 3u);
        std::vector<int> boron = BarIds(hMain, "si-boron");
        std::sort(boron.begin(), boron.end());
        EXPECT_EQ(boron, (std::vector<int>{kFirstBar, kFirstBar + 2})) << ChildrenDump(Children(hMain));
        EXPECT_EQ(BarIds(hMain, "as-amorphous"), (std::vector<int>{kFirstBar + 1}));
        CloseProgram(program, hMain);
        for (int id : {kFirstBar, kFirstBar + 1, kFirstBar + 2}) EXPECT_TRUE(HasBarState(id)) << id;
    }
    Program program;
    const std::string hMain = StartProgram(program, work.Path());
    ASSERT_FALSE(hMain.empty());
    const std::string hList = SimulationsList(hMain);
    ASSERT_FALSE(hList.empty());
    // as-amorphous, the first row by name, was opened second.
    Driver("click " + hList + " 30 27");
    Driver("command " + hList + " 163");  // Eliminar
    WaitFor([&] { return ListRows(hList).size() == 2 && BarIds(hMain, "as-amorphous").empty(); }, 10000);
    EXPECT_EQ(ListRows(hList).size(), 2u);
    EXPECT_TRUE(BarIds(hMain, "as-amorphous").empty());
    EXPECT_FALSE(HasBarState(kFirstBar + 1));
    EXPECT_TRUE(HasBarState(kFirstBar));
    EXPECT_TRUE(HasBarState(kFirstBar + 2));
    // Opened again ("Abrir..."): the lowest free id.
    Driver("command " + hMain + " " + std::to_string(0xE101));
    const std::string hOpen = FindTopWindow("#32770", "Open", 10000);
    ASSERT_FALSE(hOpen.empty());
    for (const ChildWindow& w : Children(hOpen))
        if (w.cls == "Edit" && w.id == 1148) Driver("settext " + w.hwnd + " " + sims + "as-amorphous.sim");
    Driver("command " + hOpen + " 1");
    EXPECT_TRUE(WaitGone(hOpen, 10000));
    WaitFor([&] { return ListRows(hList).size() == 3 && !BarIds(hMain, "as-amorphous").empty(); }, 10000);
    EXPECT_EQ(ListRows(hList).size(), 3u);
    EXPECT_EQ(BarIds(hMain, "as-amorphous"), (std::vector<int>{kFirstBar + 1})) << ChildrenDump(Children(hMain));
    EXPECT_FALSE(SnapWindow(hMain, "zorgui_three_tree_bars").empty());
    CloseProgram(program, hMain);

    // The next start opens them in the workspace's order, as-amorphous
    // last now, and the ids follow that order while the saved tabs hold the
    // names of the last session's: each row double-clicked shows its
    // simulation's tree under a tab, and a caption, of its own name (and
    // its properties, closed).
    Program again;
    const std::string hMain2 = StartProgram(again, work.Path());
    ASSERT_FALSE(hMain2.empty());
    const std::string hList2 = SimulationsList(hMain2);
    WaitFor([&] { return ListRows(hList2).size() == 3; }, 10000);
    const std::vector<std::string> names = FirstColumn(hList2);
    ASSERT_EQ(names.size(), 3u);
    for (size_t row = 0; row < names.size(); ++row) {
        const RECT rc = WindowRect(hList2);
        XDo("mousemove " + std::to_string(rc.left + 30) + " " + std::to_string(rc.top + 27 + 17 * static_cast<int>(row)) +
            " click --repeat 2 --delay 80 1");
        const std::string hSheet = FindTopWindow("#32770", "", 20000);
        EXPECT_FALSE(hSheet.empty()) << "no properties of row " << row;
        if (!hSheet.empty()) {
            SendCommand(hSheet, IDCANCEL);
            EXPECT_TRUE(WaitGone(hSheet, 10000));
        }
        std::string caption, root;
        WaitFor(
            [&] {
                for (const ChildWindow& w : Children(hMain2)) {
                    if (w.cls != "SysTreeView32" || !::IsWindowVisible(ToHwnd(w.hwnd))) continue;
                    std::istringstream tree(Driver("tree " + w.hwnd).out);
                    std::getline(tree, root);
                    if (!root.empty() && root.back() == '\r') root.pop_back();
                    // The tree's bar, its tab window, the tab group.
                    HWND hGroup = ::GetParent(::GetParent(::GetParent(ToHwnd(w.hwnd))));
                    char text[128] = "";
                    if (hGroup != nullptr) ::GetWindowTextA(hGroup, text, sizeof text);
                    caption = text;
                }
                return root == names[row] && caption == names[row];
            },
            10000);
        EXPECT_EQ(root, names[row]) << "row " << row;
        EXPECT_EQ(caption, names[row]) << "the tab of row " << row << "'s tree";
    }
    EXPECT_FALSE(SnapWindow(hMain2, "zorgui_three_tree_bars_again").empty());
    CloseProgram(again, hMain2);
}

namespace {

const int kFilePrint = 0xE107, kFilePrintPreview = 0xE109, kPaneFirst = 0xE900, kStatusBar = 0xE801;
const int kPreviewBar = 0xE803;  // the preview's own tool bar
const int kPreviewClose = 0xE300, kPreviewPrint = 0xE304, kPreviewNext = 0xE302, kPreviewPrev = 0xE303, kZoomIn = 0xE305, kZoomOut = 0xE306;

// The pages of the print file once a job has been written whole (none when
// none came in time).
std::vector<std::string> WaitPrinted(const std::string& path) {
    std::vector<std::string> pages;
    WaitFor([&] { return !(pages = PrintedPages(FileBytes(path))).empty(); }, 30000, 250);
    return pages;
}

// Answers the system's print dialog with OK (the default printer chosen).
void PrintDialogOk() {
    const std::string hPrint = FindTopWindow("#32770", "Print", 20000);
    ASSERT_FALSE(hPrint.empty()) << "no print dialog";
    SendCommand(hPrint, IDOK);
    EXPECT_TRUE(WaitGone(hPrint, 10000));
}

// The print preview's view: the main window's pane in the frame's stead.
std::string PreviewView(const std::string& hMain) {
    for (const ChildWindow& w : Children(hMain))
        if (w.id == kPaneFirst && w.cls.rfind("ZorAfx", 0) == 0) return w.hwnd;
    return std::string();
}

// The colour of the graph's first curve as the control's dump gives it
// (CLR_INVALID when there is none).
COLORREF CurveColour(const std::string& dump) {
    const size_t at = dump.find("element 0 linecolor 0x");
    if (at == std::string::npos) return CLR_INVALID;
    return static_cast<COLORREF>(std::strtoul(dump.c_str() + at + 22, nullptr, 16));
}

// The text of the status bar's first pane.
std::string StatusText(const std::string& hMain) {
    const std::string out = Driver("statusbar " + ChildById(Children(hMain), kStatusBar)).out;
    return out.substr(0, out.find('\t'));
}

// The text as the printer's glyphs can spell it: characters beyond ASCII
// print as glyphs of other names.
std::string AsPrinted(const std::string& text) {
    std::string out = WithoutBlanks(text);
    for (char& c : out)
        if (static_cast<unsigned char>(c) >= 0x80) c = '?';
    return out;
}

}  // namespace

// Printing from the program: the engine's standard output of a run, printed
// through the print dialog on a printer that writes to a file, is a job
// named after its window whose pages spell the whole text; the print
// preview shows as many pages, goes through them, zooms in and out, and
// prints from its bar; a graph of the run's depth profile prints its page.
TEST_F(ZorguiRunsGraphs, AnOutputViewAndAGraphPrintAndThePreviewShowsThePages) {
    TempFolder work("zorgui-print");
    MakeRunWorkspace(work.Path());
    ASSERT_TRUE(CopyEngineTables(work.Path() + "\\sims\\Tables"))
        << "no tables of the engine's first run (the test app_engine_tables makes them)";
    const std::string printed = work.Path() + "\\printed.ps";
    // The graph's dump names its curve's colour, which the preview must show.
    const std::string dumpPath = work.Path() + "\\graph-dump.txt";
    ::SetEnvironmentVariableA("NTGRAPH_STUB_DUMP", dumpPath.c_str());
    FilePrinter printer(printed);
    ASSERT_TRUE(printer.Ok()) << printer.Error();
    Program program;
    const std::string hMain = StartProgram(program, work.Path());
    ASSERT_FALSE(hMain.empty());
    const auto [hList, hTree, hClient] = LoadedMainParts(hMain);
    ASSERT_FALSE(hList.empty());
    ASSERT_FALSE(hTree.empty());
    ASSERT_TRUE(RunFinishes(hList));

    // "Salida" > "Standard", printed.
    SelectAndDoubleClick(hTree, {kHome, kExpand, kDown, kDown, kExpand, kDown});
    ASSERT_FALSE(WaitDocument(hClient, "si-boron - StdOut", 10000).empty()) << ChildrenDump(Children(hClient));
    std::string text;
    WaitFor([&] { return (text = OutputViewText(hClient, "si-boron - StdOut")).find("\n    200 ") != std::string::npos; },
            20000, 250);
    ASSERT_NE(text.find("\n    200 "), std::string::npos) << text;
    SendCommand(hMain, kFilePrint);
    PrintDialogOk();
    std::vector<std::string> pages = WaitPrinted(printed);
    const std::string job = FileBytes(printed);
    EXPECT_EQ(PrintedTitle(job), "si-boron - StdOut");
    ASSERT_GE(pages.size(), 2u) << "the output fills more than a page";
    std::string all;
    for (const std::string& page : pages) {
        EXPECT_FALSE(page.empty()) << "an empty page";
        all += page;
    }
    EXPECT_EQ(all, AsPrinted(text));

    // The preview: one page at a time, as many as were printed.
    ASSERT_TRUE(::DeleteFileA(printed.c_str()));
    SendCommand(hMain, kFilePrintPreview);
    std::string hPreview;
    ASSERT_TRUE(WaitFor([&] { return !(hPreview = PreviewView(hMain)).empty(); }, 20000)) << ChildrenDump(Children(hMain));
    EXPECT_TRUE(WaitFor([&] { return StatusText(hMain) == "Página 1"; }, 10000)) << StatusText(hMain);
    // The bar's title, its caption when it floats, in the interface's language.
    EXPECT_EQ(WindowText(ChildById(Children(hMain), kPreviewBar)), "Vista preliminar");
    for (size_t page = 2; page <= pages.size(); ++page) {
        SendCommand(hMain, kPreviewNext);
        const std::string want = "Página " + std::to_string(page);
        EXPECT_TRUE(WaitFor([&] { return StatusText(hMain) == want; }, 10000)) << StatusText(hMain) << " for " << want;
    }
    SendCommand(hMain, kPreviewNext);  // past the last page: stays there
    EXPECT_TRUE(PostedHandled(hMain));
    EXPECT_EQ(StatusText(hMain), "Página " + std::to_string(pages.size()));
    SendCommand(hMain, kPreviewPrev);
    EXPECT_TRUE(WaitFor([&] { return StatusText(hMain) == "Página " + std::to_string(pages.size() - 1); }, 10000))
        << StatusText(hMain);

    // Zoom in: the sheet takes more of the window, and scrolls; zoom out
    // twice: back as it was.
    auto white = [&] {
        EXPECT_TRUE(WaitPainted(hMain));
        return CountColourInside(hPreview, RGB(255, 255, 255), 2);
    };
    auto scrolls = [&] { return (::GetWindowLongA(ToHwnd(hPreview), GWL_STYLE) & WS_VSCROLL) != 0; };
    const int fitted = white();
    ASSERT_GT(fitted, 0);
    EXPECT_FALSE(scrolls());
    EXPECT_FALSE(SnapWindow(hMain, "zorgui_print_preview").empty());
    SendCommand(hMain, kZoomIn);
    EXPECT_TRUE(WaitFor([&] { return white() > fitted * 3 / 2; }, 10000)) << fitted << " white pixels fitted";
    EXPECT_TRUE(scrolls());
    SendCommand(hMain, kZoomIn);
    EXPECT_TRUE(PostedHandled(hMain));
    EXPECT_FALSE(SnapWindow(hMain, "zorgui_print_preview_zoomed").empty());
    SendCommand(hMain, kZoomOut);
    SendCommand(hMain, kZoomOut);
    EXPECT_TRUE(WaitFor([&] { return std::abs(white() - fitted) <= fitted / 50; }, 10000)) << fitted;
    EXPECT_FALSE(scrolls());

    // "Imprimir..." on the bar: the preview closes and the print dialog
    // prints the same pages.
    SendCommand(hMain, kPreviewPrint);
    PrintDialogOk();
    EXPECT_TRUE(WaitGone(hPreview, 10000));
    EXPECT_EQ(WaitPrinted(printed), pages);

    // A graph of the depth profile prints its picture on a page ("Salida"
    // folded again for the keys that find the profile).
    ASSERT_TRUE(::DeleteFileA(printed.c_str()));
    PressKeys(hTree, {kHome, kExpand, kDown, kDown, kCollapse});
    const std::string hGraphFrame = MakeProfileGraph(hTree, hClient);
    ASSERT_FALSE(hGraphFrame.empty()) << ChildrenDump(Children(hClient));
    SendCommand(hMain, kFilePrint);
    PrintDialogOk();
    EXPECT_EQ(WaitPrinted(printed).size(), 1u);
    EXPECT_NE(FileBytes(printed).find("image"), std::string::npos) << "no picture on the graph's page";
    const COLORREF curve = CurveColour(FileBytes(dumpPath));
    ASSERT_NE(curve, CLR_INVALID) << FileBytes(dumpPath);
    // Its preview: one page, on the workspace's bar; "Cerrar" gives the
    // graph back.
    SendCommand(hMain, kFilePrintPreview);
    ASSERT_TRUE(WaitFor([&] { return !(hPreview = PreviewView(hMain)).empty(); }, 20000)) << ChildrenDump(Children(hMain));
    EXPECT_TRUE(WaitFor([&] { return StatusText(hMain) == "Página 1"; }, 10000)) << StatusText(hMain);
    // The page holds the graph: its curve's colour, and far less white
    // than an empty page.
    const int whiteOfGraph = white();
    EXPECT_GT(whiteOfGraph, 0);
    EXPECT_LT(whiteOfGraph, fitted * 9 / 10) << "the graph's page is blank";
    EXPECT_GT(CountColourInside(hPreview, curve, 2), 20) << "the curve is not on the page";
    EXPECT_FALSE(SnapWindow(hMain, "zorgui_graph_preview").empty());
    SendCommand(hMain, kPreviewClose);
    EXPECT_TRUE(WaitGone(hPreview, 10000));
    EXPECT_TRUE(::IsWindowVisible(ToHwnd(hGraphFrame)));
    CloseProgram(program, hMain);
}

// The preview in English (the program beside its English library): the
// bar's title, its caption when it floats, and its buttons' texts.
TEST_F(ZorguiRunsGraphs, ThePreviewBarSpeaksEnglishWithTheLanguageLibrary) {
    TempFolder folder("zorgui-preview-en");
    TempFolder work("zorgui-preview-en-work");
    for (const char* file : {"\\zorgui.exe", "\\NTGraph.ocx", "\\en_EN.dll"})
        ASSERT_TRUE(CopyInto(ProgramFolder() + file, folder.Path())) << file;
    WriteDword(kPrefsKey, "Lang", 0);
    MakeRunWorkspace(work.Path());
    FilePrinter printer(work.Path() + "\\printed.ps");
    ASSERT_TRUE(printer.Ok()) << printer.Error();
    Program program;
    const std::string hMain = StartProgram(program, work.Path(), folder.Path() + "\\zorgui.exe");
    ASSERT_FALSE(hMain.empty());
    const auto [hList, hTree, hClient] = LoadedMainParts(hMain);
    ASSERT_FALSE(hTree.empty());
    // "Output" > "Standard" of the simulation, never run: an empty page.
    SelectAndDoubleClick(hTree, {kHome, kExpand, kDown, kDown, kExpand, kDown});
    ASSERT_FALSE(WaitDocument(hClient, "si-boron - StdOut", 10000).empty()) << ChildrenDump(Children(hClient));
    SendCommand(hMain, kFilePrintPreview);
    std::string hPreview;
    ASSERT_TRUE(WaitFor([&] { return !(hPreview = PreviewView(hMain)).empty(); }, 20000)) << ChildrenDump(Children(hMain));
    EXPECT_TRUE(WaitFor([&] { return StatusText(hMain) == "Page 1"; }, 10000)) << StatusText(hMain);
    const std::string hBar = ChildById(Children(hMain), kPreviewBar);
    EXPECT_EQ(WindowText(hBar), "Print Preview");
    const std::string buttons = Driver("buttons " + hBar).out;
    EXPECT_NE(buttons.find("Print..."), std::string::npos) << buttons;
    EXPECT_NE(buttons.find("Close"), std::string::npos) << buttons;
    // The bar's pictures are the program's, as in Spanish: only these two
    // buttons show text.
    EXPECT_EQ(buttons.find("Page"), std::string::npos) << buttons;
    EXPECT_FALSE(SnapWindow(hMain, "zorgui_print_preview_english").empty());
    SendCommand(hMain, kPreviewClose);
    EXPECT_TRUE(WaitGone(hPreview, 10000));
    CloseProgram(program, hMain);
}

#endif  // ZOR_ZORSIM_EXE
