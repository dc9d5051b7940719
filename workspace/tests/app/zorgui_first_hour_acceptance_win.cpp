// A new user's first hour with the program, driven by real input through
// the X server (xdotool: the pointer and the keyboard as a user moves
// them), from the workspace of every example: "Nueva Simulación" with
// Ctrl+N, boron picked in the periodic table, 10 keV at 7 degrees into the
// default target (crystalline silicon <100>), saved under an accented name
// (set in the save dialog's name box),
// run locally with the engine of this build, a depth-profile graph made of
// its result, and after an exit and a restart the run is still finished
// with its graph. Screenshots of each step go to the artefact folder.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "ZorguiHarness.h"
#include "ZorguiProgramTest.h"
#include "XInput.h"
#include "windows_path.h"

#ifdef ZOR_ZORSIM_EXE

using namespace zorgui_test;

namespace {

const char kName[] = "Implantación B";
const int kNewGraphColumnsX = 1128, kNewGraphColumnsY = 1129;

std::string ChildByText(const std::string& hParent, const std::string& text) {
    for (const ChildWindow& w : Children(hParent))
        if (w.text == text) return w.hwnd;
    return std::string();
}


// Shows the page at that index of a sheet as a click on its tab would, and
// answers its window once it is there.
std::string ShowPage(const std::string& hSheet, int index, const std::string& caption) {
    const UINT kPsmSetCurSel = WM_USER + 101;
    Driver("post " + hSheet + " " + std::to_string(kPsmSetCurSel) + " " + std::to_string(index) + " 0");
    std::string hPage;
    WaitFor([&] { return !(hPage = SheetPage(hSheet, caption)).empty() && ::IsWindowVisible(ToHwnd(hPage)); },
            10000, 250);
    // Laid out and drawn: its buttons are where a click finds them.
    if (!hPage.empty()) WaitPainted(hSheet);
    return hPage;
}

// The property grid of a page (its one child window of the class
// library's own).
std::string PageGrid(const std::string& hPage) {
    for (const ChildWindow& w : Children(hPage))
        if (w.cls.find("Afx") != std::string::npos && (w.id == -1 || w.id == 0xFFFF)) return w.hwnd;
    return std::string();
}

// The row of the list named so (-1 when none).
int RowNamed(const std::string& hList, const std::string& name) {
    const std::vector<std::string> names = FirstColumn(hList);
    const auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

// The list's selected row (-1 when none or unread).
int SelectedRow(const std::string& hList) {
    DWORD_PTR row = 0;
    if (!::SendMessageTimeoutA(ToHwnd(hList), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED, SMTO_NORMAL,
                               static_cast<UINT>(ScaledWait(5000)), &row))
        return -1;
    return static_cast<int>(static_cast<LRESULT>(row));
}

// Whether the window of another process has the keyboard focus, or one of
// its children has.
bool HasFocus(const std::string& hwnd) {
    GUITHREADINFO gui{};
    gui.cbSize = sizeof gui;
    const HWND h = ToHwnd(hwnd);
    return ::GetGUIThreadInfo(::GetWindowThreadProcessId(h, nullptr), &gui) &&
           (gui.hwndFocus == h || ::IsChild(h, gui.hwndFocus));
}

std::string Cell(const std::string& hList, int row, size_t column) {
    const std::vector<std::string> rows = ListRows(hList);
    if (row < 0 || static_cast<size_t>(row) >= rows.size()) return std::string();
    const std::vector<std::string> cells = RowCells(rows[static_cast<size_t>(row)]);
    return column < cells.size() ? cells[column] : std::string();
}

// The depth profile's points: lines of at least two numbers.
std::vector<std::pair<double, double>> ProfilePoints(const std::string& text) {
    std::vector<std::pair<double, double>> points;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        double x = 0, y = 0;
        if (line.empty() || line.find('#') != std::string::npos || !(fields >> x >> y)) continue;
        points.emplace_back(x, y);
    }
    return points;
}

// The graph control's dump: its range line and its points.
struct Dump {
    double range[4] = {0, 0, 0, 0};
    std::vector<std::pair<double, double>> points;
};
Dump ReadDump(const std::string& text) {
    Dump d;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream f(line);
        std::string word;
        f >> word;
        if (word == "range") {
            f >> d.range[0] >> d.range[1] >> d.range[2] >> d.range[3];
        } else if (word == "point") {  // "point ELEMENT X Y"
            int element = 0;
            double x = 0, y = 0;
            if (f >> element >> x >> y) d.points.emplace_back(x, y);
        }
    }
    return d;
}

void Snap(const std::string& hwnd, const std::string& name) {
    EXPECT_FALSE(SnapWindow(hwnd, "first_hour_" + name).empty()) << name;
}

class ZorguiFirstHour : public ZorguiProgramTest {};

}  // namespace

TEST_F(ZorguiFirstHour, ASimulationMadeFromThePeriodicTableIsRunPlottedAndKept) {
    TempFolder work("zorgui-first-hour");
    const std::string folder = work.Path();
    // The workspace tools/gui.sh writes: every example, real catalogues.
    ASSERT_TRUE(MakeExampleWorkspace(folder, zor_windows_path(ZOR_ZORSIM_EXE), ""));
    const std::string data = folder + "\\data\\";
    EXPECT_NE(FileBytes(data + "isotopes.dat").find("\n5 10.012937 B-10"), std::string::npos);
    EXPECT_NE(FileBytes(data + "isotopes.dat").find("Atomic Weights and Isotopic Compositions"), std::string::npos);
    EXPECT_NE(FileBytes(data + "materials.dat").find("\r\nGermanio\r\n"), std::string::npos);
    EXPECT_NE(FileBytes(data + "tbldefup.dat").find("N05.den\r\nN06.den"), std::string::npos);
    const std::string dumpPath = folder + "\\graph-dump.txt";
    ::SetEnvironmentVariableA("NTGRAPH_STUB_DUMP", dumpPath.c_str());

    const std::string simPath = folder + "\\sims\\" + kName + ".sim";
    std::string resultFile, graphTitle;
    std::vector<std::pair<double, double>> profile;
    {
        Program program;
        const std::string hMain = StartProgram(program, folder);
        ASSERT_FALSE(hMain.empty());
        const auto [hList, hTree, hClient] = LoadedMainParts(hMain);
        ASSERT_FALSE(hList.empty());
        std::vector<std::string> names;
        WaitFor([&] { return (names = FirstColumn(hList)).size() == 4; }, 20000, 250);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"as-amorphous", "damage-lowtemp", "oxide-si", "si-boron"}));
        // Never run: the state a simulation starts in.
        for (int row = 0; row < 4; ++row) EXPECT_EQ(Cell(hList, row, 1), "Parada") << row;
        Snap(hMain, "1_workspace");

        // Ctrl+N on the main window: the sheet opens over its middle.
        const RECT rcMain = WindowRect(hMain);
        ClickAt((rcMain.left + rcMain.right) / 2, rcMain.top + 12);
        EXPECT_TRUE(WaitFor([&] { return ::GetForegroundWindow() == ToHwnd(hMain); }, 10000, 50))
            << "the click on its caption did not activate the main window";
        Keys("ctrl+n");
        const std::string hSheet = FindTopWindow("#32770", "Nueva Simulación", 20000);
        ASSERT_FALSE(hSheet.empty()) << "Ctrl+N opened no sheet";
        // The sheet is placed once it has been made.
        WaitFor([&] { return CentredOver(hSheet, hMain); }, 15000);
        EXPECT_TRUE(CentredOver(hSheet, hMain)) << "the sheet is not over the main window";
        Snap(hSheet, "2_new_simulation");

        // "Añadir Elemento" opens the periodic table; a click on boron's
        // cell brings boron to the page.
        const std::string hAtoms = ShowPage(hSheet, 1, "Átomos");
        ASSERT_FALSE(hAtoms.empty()) << ChildrenDump(Children(hSheet));
        const std::string hAdd = ChildByText(hAtoms, "Añadir Elemento");
        ASSERT_FALSE(hAdd.empty()) << ChildrenDump(Children(hAtoms));
        ClickOn(hAdd);
        const std::string hTable = FindTopWindow("#32770", "Tabla de Elementos", 15000);
        ASSERT_FALSE(hTable.empty()) << "no periodic table: " << AnswerBox(2000);
        WaitFor([&] { return (CentredOver(hTable, hSheet) || CentredOver(hTable, hMain)) && WaitPainted(hTable); },
                15000);
        EXPECT_TRUE(CentredOver(hTable, hSheet) || CentredOver(hTable, hMain));
        Snap(hTable, "3_periodic_table");
        ClickClient(hTable, 523 + 19, 97 + 23);  // boron: group 13, period 2
        EXPECT_TRUE(WaitGone(hTable, 10000)) << "the click on boron did not close the table";
        Snap(hSheet, "4_atoms_with_boron");

        // The target page brings its silicon in; the implants page: 10 keV,
        // boron as the projectile, 7 degrees of tilt, typed into its grid.
        ASSERT_FALSE(ShowPage(hSheet, 2, "Material Blanco").empty());
        const std::string hImplants = ShowPage(hSheet, 3, "Implantes");
        ASSERT_FALSE(hImplants.empty());
        const std::string hGrid = PageGrid(hImplants);
        ASSERT_FALSE(hGrid.empty()) << ChildrenDump(Children(hImplants));
        // The focus to the grid: a click on its first row, under its header.
        ClickClient(hGrid, 100, 27);
        ASSERT_TRUE(WaitFor([&] { return HasFocus(hGrid); }, 10000, 50)) << "the click did not give the grid the focus";
        // "Sub-Implante 1", "Energía", "Usar Miller", "Proyectiles",
        // "Proyectil 1", "Dirección" ("X", "Y", "Z"), "Ángulos" ("Polar").
        // Return ends an edit and moves to the next row; a letter picks the
        // option it starts without moving.
        Keys("Home Down");
        Type("10000");
        Keys("Return Down Down");
        Type("B");
        Keys("Down Down Down Down Down Down");
        Type("7");
        Keys("Return");
        Snap(hSheet, "5_implants");

        // OK, and the save dialog (over the main window) takes the name
        // typed with its accent.
        std::string hOK;
        for (const ChildWindow& w : Children(hSheet))
            if (w.cls == "Button" && w.id == IDOK && ::GetParent(ToHwnd(w.hwnd)) == ToHwnd(hSheet)) hOK = w.hwnd;
        ASSERT_FALSE(hOK.empty()) << ChildrenDump(Children(hSheet));
        ClickOn(hOK);
        const std::string hSave = FindTopWindow("#32770", "Save As", 20000);
        ASSERT_FALSE(hSave.empty()) << "no save dialog after OK: " << AnswerBox(2000);
        WaitFor([&] { return CentredOver(hSave, hMain); }, 15000);
        EXPECT_TRUE(CentredOver(hSave, hMain)) << "the save dialog is not over the main window";
        std::string hFileName;
        for (const ChildWindow& w : Children(hSave))
            if (w.cls == "Edit" && w.id == 1148) hFileName = w.hwnd;
        ASSERT_FALSE(hFileName.empty());
        // The name is set, not typed: a key for "ó" that the display's
        // keyboard map lacks reaches no program (xdotool maps one for the
        // moment of the key, before wine has read the new map), while a
        // user's Spanish keyboard has one.
        ClickOn(hFileName);
        Driver("settext " + hFileName + " \"" + kName + "\"");
        EXPECT_EQ(WindowText(hFileName), kName);
        Snap(hSave, "6_save_as");
        Keys("Return");
        EXPECT_TRUE(WaitGone(hSave, 10000));
        EXPECT_TRUE(WaitGone(hSheet, 10000));
        const std::string inPath = folder + "\\sims\\" + kName + ".in";
        ASSERT_TRUE(WaitFor([&] { return FileBytes(inPath) != "<missing>"; }, 20000)) << inPath;
        const std::string input = FileBytes(inPath);
        EXPECT_NE(input.find("\tAtom\tB\t5\t"), std::string::npos) << input;
        EXPECT_NE(input.find("\tAtom\tSi\t14\t"), std::string::npos) << input;
        EXPECT_NE(input.find("\tProjectiles\t\t1\t0"), std::string::npos) << input;
        EXPECT_NE(input.find("\tENERGY\t10000\r\n"), std::string::npos) << input;
        EXPECT_NE(input.find("\tTha\t7\r\n"), std::string::npos) << input;
        EXPECT_NE(input.find("\tAmorphous\t0\r\n"), std::string::npos) << input;
        EXPECT_NE(input.find("\tDIR\t1\t0\t0\r\n"), std::string::npos) << input;
        EXPECT_NE(FileBytes(simPath), "<missing>");
        int row = -1;
        WaitFor([&] { return (row = RowNamed(hList, kName)) >= 0; }, 10000, 250);
        if (row < 0) {
            for (const std::string& n : FirstColumn(hList)) ADD_FAILURE() << "listed: " << n;
        }
        ASSERT_GE(row, 0) << "the list shows no row " << kName;
        EXPECT_EQ(Cell(hList, row, 1), "Parada");

        // The row clicked, "Iniciar" (as its menu gives the list the
        // command), the run sheet's engine chosen and "Ejecutar" clicked.
        // The command goes to the row the click selected.
        const RECT rcList = WindowRect(hList);
        ClickAt(rcList.left + 30, rcList.top + 27 + 17 * row);
        ASSERT_TRUE(WaitFor([&] { return SelectedRow(hList) == row; }, 10000, 50)) << "the click selected no row";
        SendCommand(hList, 161);
        const std::string hRun = FindTopWindow("#32770", "", 20000);
        ASSERT_FALSE(hRun.empty()) << "no run sheet";
        WaitFor([&] { return CentredOver(hRun, hMain) && !ChildById(Children(hRun), 1082).empty(); }, 20000);
        EXPECT_TRUE(CentredOver(hRun, hMain)) << "the run sheet is not over the main window";
        EXPECT_TRUE(ChooseEngineVersion(Children(hRun)));
        Snap(hRun, "7_run_sheet");
        const std::string hRunOK = ChildByText(hRun, "Ejecutar");
        ASSERT_FALSE(hRunOK.empty()) << ChildrenDump(Children(hRun));
        ClickOn(hRunOK);
        EXPECT_TRUE(WaitGone(hRun, 10000));
        // The first run of a workspace builds the engine's tables.
        std::string state;
        EXPECT_TRUE(WaitFor(
            [&] {
                state = Cell(hList, row, 1);
                return state == "Finalizada" || state == "Parada";
            },
            900000, 500))
            << "the run did not end: " << state;
        ASSERT_EQ(state, "Finalizada");
        ClickAt(rcList.left + 30, rcList.top + 27 + 17 * row);
        WaitFor([&] { return SelectedRow(hList) == row; }, 10000, 50);
        Snap(hMain, "8_run_finished");

        // "Ficheros" lists the results, not the engine's hidden files; the
        // depth profile's "Crear Gráfica".
        const std::vector<std::string> tree = [&] {
            std::vector<std::string> lines;
            std::istringstream in(Driver("tree " + hTree).out);
            for (std::string line; std::getline(in, line);) lines.push_back(line);
            return lines;
        }();
        // The tree holds every simulation: the new one's block, its
        // "Ficheros" and the profile's place among them.
        int roots = 0, ownRoot = -1;
        bool own = false, inFiles = false;
        int place = -1, files = 0;
        for (const std::string& line : tree) {
            if (!line.empty() && line[0] != ' ') {
                own = line == kName;
                if (own) ownRoot = roots;
                ++roots;
                inFiles = false;
                continue;
            }
            if (!own) continue;
            if (line == "  Ficheros") {
                inFiles = true;
                continue;
            }
            if (!inFiles) continue;
            if (line.rfind("    ", 0) != 0) {
                inFiles = false;
                continue;
            }
            if (line.size() > 4 && line[4] == ' ') continue;
            ++files;
            EXPECT_NE(line[4], '.') << "a hidden file among the results: " << line;
            if (line == "    Histo1D.01_01") place = files;
        }
        ASSERT_GE(ownRoot, 0) << Driver("tree " + hTree).out;
        ASSERT_GT(place, 0) << Driver("tree " + hTree).out;
        resultFile = folder + "\\sims\\" + kName + "\\Histo1D.01_01";
        profile = ProfilePoints(FileBytes(resultFile));
        ASSERT_GT(profile.size(), 10u) << resultFile;
        // Keys to the tree as a user moves there (its first row clicked,
        // every simulation folded, the new one opened, its "Ficheros" opened,
        // the profile's "Crear Gráfica" selected), then a double click on
        // that item.
        const RECT rcTree = WindowRect(hTree);
        ClickAt(rcTree.left + 60, rcTree.top + 8);
        std::string keys = "Home";
        for (int i = 0; i < roots; ++i) keys += " KP_Subtract Down";
        keys += " Home";
        for (int i = 0; i < ownRoot; ++i) keys += " Down";
        keys += " KP_Add Down Down Down KP_Add";
        for (int i = 0; i < place; ++i) keys += " Down";
        keys += " KP_Add Down Down";
        Keys(keys);
        std::string selected;
        EXPECT_TRUE(WaitFor([&] { return (selected = Driver("treeselected " + hTree).out) == "Crear Gráfica"; }, 10000))
            << "the keys left the tree's selection on \"" << selected << "\"";
        long item[4] = {0, 0, 0, 0};
        std::istringstream(Driver("treeselection " + hTree).out) >> item[0] >> item[1] >> item[2] >> item[3];
        ASSERT_GT(item[3], item[1]) << "no selected item in the tree";
        ClickClient(hTree, static_cast<int>(item[0] + 10), static_cast<int>((item[1] + item[3]) / 2));
        XDo("click --repeat 2 --delay 80 1");
        const std::string hColumns = FindTopWindow("#32770", "", 20000);
        ASSERT_FALSE(hColumns.empty()) << "no curve columns dialog";
        EXPECT_EQ(WindowText(hColumns).rfind("Cambiar ejes: ", 0), 0u) << WindowText(hColumns);
        const std::vector<ChildWindow> columns = Children(hColumns);
        Driver("settext " + ChildById(columns, kNewGraphColumnsX) + " 1");
        Driver("settext " + ChildById(columns, kNewGraphColumnsY) + " 2");
        Snap(hColumns, "9_graph_columns");
        Keys("Return");
        ASSERT_TRUE(WaitGone(hColumns, 10000));
        std::string dumpText;
        ASSERT_TRUE(WaitFor(
            [&] {
                dumpText = FileBytes(dumpPath);
                return ReadDump(dumpText).points.size() == profile.size();
            },
            20000, 250))
            << dumpText;
        // The plot holds the profile's points, inside its axes.
        const Dump dump = ReadDump(dumpText);
        for (size_t i = 0; i < profile.size(); ++i) {
            EXPECT_DOUBLE_EQ(dump.points[i].first, profile[i].first) << i;
            EXPECT_NEAR(dump.points[i].second, profile[i].second, std::abs(profile[i].second) * 1e-6) << i;
            EXPECT_GE(profile[i].first, dump.range[0]) << i;
            EXPECT_LE(profile[i].first, dump.range[1]) << i;
            EXPECT_GE(profile[i].second, dump.range[2]) << i;
            EXPECT_LE(profile[i].second, dump.range[3]) << i;
        }
        EXPECT_GT(dump.range[3], 0.0);
        Snap(hMain, "10_depth_profile_graph");
        for (const ChildWindow& w : Children(hClient))
            if (w.text.rfind(std::string(kName) + " - ", 0) == 0) graphTitle = w.text;
        EXPECT_FALSE(graphTitle.empty()) << ChildrenDump(Children(hClient));
        EXPECT_TRUE(CloseProgramAndWait(program, hMain));
    }

    // Started again: the run is still finished, its graph listed.
    {
        Program program;
        const std::string hMain = StartProgram(program, folder);
        ASSERT_FALSE(hMain.empty());
        const auto [hList, hTree, hClient] = LoadedMainParts(hMain);
        int row = -1;
        WaitFor([&] { return (row = RowNamed(hList, kName)) >= 0; }, 20000, 250);
        ASSERT_GE(row, 0) << "the simulation did not come back";
        EXPECT_EQ(Cell(hList, row, 1), "Finalizada");
        const std::string tree = Driver("tree " + hTree).out;
        EXPECT_NE(tree.find("  Gráficas"), std::string::npos) << tree;
        EXPECT_NE(tree.find(graphTitle.substr(graphTitle.find(" - ") + 3)), std::string::npos) << tree;
        Snap(hMain, "11_after_restart");
        EXPECT_TRUE(CloseProgramAndWait(program, hMain));
    }
}

#endif
