// The workspace seen from outside, as a user works it: the status bar's key
// indicators, sorting the simulation list by clicking its column headings
// (the shared tree follows, the choice outlives the session), and renaming
// a simulation in its sheet (list row, tree node, document titles and its
// file follow; a name that cannot be a file name is refused). Each case
// starts zorgui.exe in a working folder of its own and drives it through
// uidriver.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

#include <windows.h>

#include "ZorguiHarness.h"
#include "XInput.h"
#include "ZorguiProgramTest.h"

using namespace zorgui_test;

namespace {

const int kStatusBarId = 0xE801;
const char kTableKey[] = "Software\\Tesmor GUI\\Tesmor GUI\\Preferencias\\Tabla Simulaciones";
const char kSimSheetTitle[] = "Propiedades de la Simulación";

// One line of the driver's output split at its tabs.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
    if (!line.empty() && line.back() == '\t') fields.push_back(std::string());
    return fields;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The top-level nodes of a tree view.
std::vector<std::string> TopNodes(const std::string& hTree) {
    std::vector<std::string> tops;
    for (const std::string& line : Lines(Driver("tree " + hTree).out))
        if (!line.empty() && line[0] != ' ') tops.push_back(line);
    return tops;
}

// A status bar pane as the driver gives it: text and client rectangle.
struct Pane {
    std::string text;
    RECT rc{};
};

// The status bar's panes (text, left, top, right, bottom).
std::vector<Pane> StatusPanes(const std::string& hStatus) {
    std::vector<Pane> panes;
    for (const std::string& line : Lines(Driver("statusbar " + hStatus).out)) {
        const std::vector<std::string> f = Fields(line);
        if (f.size() != 5) continue;
        panes.push_back({f[0], {std::atol(f[1].c_str()), std::atol(f[2].c_str()), std::atol(f[3].c_str()),
                                std::atol(f[4].c_str())}});
    }
    return panes;
}

// A header column as the driver gives it: its index, heading and client
// rectangle; listed in the order shown.
struct Column {
    int index = -1;
    std::string text;
    RECT rc{};
};
std::vector<Column> HeaderColumns(const std::string& hHeader) {
    std::vector<Column> columns;
    for (const std::string& line : Lines(Driver("header " + hHeader).out)) {
        const std::vector<std::string> f = Fields(line);
        if (f.size() != 6) continue;
        columns.push_back({std::atoi(f[0].c_str()), f[5],
                           {std::atol(f[1].c_str()), std::atol(f[2].c_str()), std::atol(f[3].c_str()),
                            std::atol(f[4].c_str())}});
    }
    return columns;
}

// A click on a heading at its centre, as the mouse gives it (the header
// reports the click to the list, which tells its pane).
void ClickHeading(const std::string& hHeader, const std::string& heading) {
    for (const Column& c : HeaderColumns(hHeader)) {
        if (c.text != heading) continue;
        Driver("click " + hHeader + " " + std::to_string((c.rc.left + c.rc.right) / 2) + " " +
               std::to_string((c.rc.top + c.rc.bottom) / 2));
        return;
    }
    ADD_FAILURE() << "no heading " << heading;
}

// A child's client rectangle in the pixels of its top-level window (see
// CaptureWindow).
RECT InShot(const WindowPixels& shot, const std::string& hChild, RECT rc) {
    POINT pt = {0, 0};
    ::ClientToScreen(ToHwnd(hChild), &pt);
    ::OffsetRect(&rc, pt.x - shot.origin.x, pt.y - shot.origin.y);
    return rc;
}

// Pixels inside the rectangle (its border left out) darker than the
// lightest colour there: the strokes of a text drawn on the pane.
int TextPixels(const WindowPixels& shot, const RECT& rc) {
    const std::vector<unsigned>& pixels = shot.pixels;
    const int cx = shot.cx, cy = shot.cy;
    auto lum = [](unsigned p) { return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF); };
    unsigned lightest = 0;
    int count = 0;
    for (int pass = 0; pass < 2; pass++) {
        for (long y = std::max(0L, rc.top + 2); y < rc.bottom - 2 && y < cy; y++)
            for (long x = std::max(0L, rc.left + 2); x < rc.right - 2 && x < cx; x++) {
                const unsigned l = lum(pixels[static_cast<size_t>(y) * cx + x]);
                if (pass == 0 && l > lightest) lightest = l;
                if (pass == 1 && l + 150 < lightest) count++;
            }
    }
    return count;
}

// The sort arrow of a heading, told from two pictures of it that differ
// only in the arrow's direction: within the pixels that differ, whether the
// first picture's arrow is darker in its lower half (pointing up) and the
// second's in its upper half (pointing down). False, with the counts in
// `why`, when they do not differ or point otherwise.
bool ArrowTurnedFromUpToDown(const WindowPixels& up, const WindowPixels& down, const RECT& rc, std::string& why) {
    RECT box = {rc.right, rc.bottom, rc.left, rc.top};
    for (long y = std::max(0L, rc.top); y < rc.bottom && y < up.cy && y < down.cy; y++)
        for (long x = std::max(0L, rc.left); x < rc.right && x < up.cx && x < down.cx; x++)
            if (up.pixels[static_cast<size_t>(y) * up.cx + x] != down.pixels[static_cast<size_t>(y) * down.cx + x]) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
    if (box.left >= box.right || box.top >= box.bottom) {
        why = "the heading looks the same both ways";
        return false;
    }
    // Darker than the lightest pixel of the box: the arrow's own.
    auto halves = [&box](const WindowPixels& shot, int& upper, int& lower) {
        auto lum = [](unsigned p) { return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF); };
        unsigned lightest = 0;
        for (long y = box.top; y < box.bottom; y++)
            for (long x = box.left; x < box.right; x++)
                lightest = std::max(lightest, lum(shot.pixels[static_cast<size_t>(y) * shot.cx + x]));
        upper = lower = 0;
        const long twice = box.top + box.bottom;
        for (long y = box.top; y < box.bottom; y++)
            for (long x = box.left; x < box.right; x++)
                if (lum(shot.pixels[static_cast<size_t>(y) * shot.cx + x]) + 150 < lightest) (2 * y < twice - 1 ? upper : lower)++;
    };
    int upUpper = 0, upLower = 0, downUpper = 0, downLower = 0;
    halves(up, upUpper, upLower);
    halves(down, downUpper, downLower);
    why = "first " + std::to_string(upUpper) + " above, " + std::to_string(upLower) + " below; second " +
          std::to_string(downUpper) + " above, " + std::to_string(downLower) + " below";
    return upLower > upUpper && downUpper > downLower;
}

bool ReadBinary(const std::string& path, const std::string& name, std::string& bytes) {
    char buf[64];
    DWORD size = sizeof buf;
    if (::RegGetValueA(HKEY_CURRENT_USER, path.c_str(), name.c_str(), RRF_RT_REG_BINARY, nullptr, buf, &size) !=
        ERROR_SUCCESS)
        return false;
    bytes.assign(buf, size);
    return true;
}

class ZorguiListSheet : public ZorguiProgramTest {
protected:

    static void CloseProgram(Program& program, const std::string& hMain) {
        Driver("close " + hMain);
        if (!program.WaitForExit(kStartWait)) {
            ADD_FAILURE() << "the program did not end";
            program.Kill();
        }
    }
};

}  // namespace

// The status bar carries the caps-lock, num-lock and scroll-lock
// indicators at its right end, each pane with its text drawn. Clicking a
// heading sorts the rows by that column ascending, a second click
// descending; the shared tree takes the same order, and the choice is
// stored at exit and used at the next start.
TEST_F(ZorguiListSheet, StatusBarIndicatorsAndAColumnClickedTwiceSortsUpThenDown) {
    TempFolder work("zorgui-sort");
    ASSERT_TRUE(MakeExampleWorkspace(work.Path()));
    // Rows sorted by run state at start: all equal, so in the order the
    // workspace opened them (si-boron first).
    WriteDword(kTableKey, "SortItem", 1);
    Program program;
    const std::string hMain = StartProgram(program, work.Path());
    ASSERT_FALSE(hMain.empty());
    const MainParts parts = LoadedMainParts(hMain);
    ASSERT_FALSE(parts.hList.empty());
    ASSERT_FALSE(parts.hTree.empty());
    const std::vector<ChildWindow> children = Children(hMain);

    std::string hStatus;
    for (const ChildWindow& w : children)
        if (w.id == kStatusBarId && w.cls.rfind("KivDockBar", 0) != 0) hStatus = w.hwnd;
    ASSERT_FALSE(hStatus.empty()) << ChildrenDump(children);
    const std::vector<Pane> panes = StatusPanes(hStatus);
    ASSERT_EQ(panes.size(), 4u) << Driver("statusbar " + hStatus).out;
    EXPECT_EQ(panes[1].text, "CAP");
    EXPECT_EQ(panes[2].text, "NUM");
    EXPECT_EQ(panes[3].text, "SCRL");
    // The message pane stretches; the indicators follow it left to right,
    // side by side, within the bar.
    const WindowPixels shot = CaptureWindow(hMain);
    ASSERT_FALSE(shot.pixels.empty());
    RECT barRect{};
    ::GetClientRect(ToHwnd(hStatus), &barRect);
    const long cx = barRect.right;
    EXPECT_GT(panes[0].rc.right - panes[0].rc.left, cx / 2);
    for (size_t i = 1; i < panes.size(); i++) {
        const RECT& rc = panes[i].rc;
        EXPECT_GE(rc.left, panes[i - 1].rc.right) << panes[i].text;
        EXPECT_LE(rc.right, cx) << panes[i].text;
        EXPECT_GT(rc.right - rc.left, 10) << panes[i].text;
        // Its text is drawn (greyed while the key is off).
        EXPECT_GT(TextPixels(shot, InShot(shot, hStatus, rc)), 5) << panes[i].text;
    }
    // The same count on the empty right half of the message pane finds
    // nothing: the strokes counted above are the indicators' texts.
    RECT emptyHalf = panes[0].rc;
    emptyHalf.left = (emptyHalf.left + emptyHalf.right) / 2;
    EXPECT_EQ(TextPixels(shot, InShot(shot, hStatus, emptyHalf)), 0);

    EXPECT_EQ(FirstColumn(parts.hList), (std::vector<std::string>{"si-boron", "as-amorphous"}));
    const std::string hHeader = FindByClass(Children(parts.hList), "SysHeader32");
    ASSERT_FALSE(hHeader.empty());
    const std::vector<Column> columns = HeaderColumns(hHeader);
    ASSERT_EQ(columns.size(), 11u) << Driver("header " + hHeader).out;
    EXPECT_EQ(columns[0].text, "Nombre");
    EXPECT_EQ(columns[10].text, "Error Phi");

    const std::vector<std::string> ascending = {"as-amorphous", "si-boron"};
    const std::vector<std::string> descending = {"si-boron", "as-amorphous"};
    ClickHeading(hHeader, "Nombre");
    EXPECT_TRUE(WaitFor([&] { return FirstColumn(parts.hList) == ascending; }, 5000))
        << "first click: " << Driver("listview " + parts.hList).out;
    EXPECT_TRUE(WaitFor([&] { return TopNodes(parts.hTree) == ascending; }, 5000)) << Driver("tree " + parts.hTree).out;
    const WindowPixels up = CaptureWindow(hMain);
    ClickHeading(hHeader, "Nombre");
    EXPECT_TRUE(WaitFor([&] { return FirstColumn(parts.hList) == descending; }, 5000)) << "second click";
    EXPECT_TRUE(WaitFor([&] { return TopNodes(parts.hTree) == descending; }, 5000)) << Driver("tree " + parts.hTree).out;
    // The heading's arrow turns from up to down.
    const WindowPixels down = CaptureWindow(hMain);
    RECT nameHeading{};
    for (const Column& c : HeaderColumns(hHeader))
        if (c.text == "Nombre") nameHeading = InShot(up, hHeader, c.rc);
    std::string why;
    EXPECT_TRUE(ArrowTurnedFromUpToDown(up, down, nameHeading, why)) << why;
    EXPECT_FALSE(SnapWindow(hMain, "zorgui_sorted_descending").empty());
    CloseProgram(program, hMain);

    DWORD item = 99;
    EXPECT_TRUE(ReadDword(kTableKey, "SortItem", item));
    EXPECT_EQ(item, 0u);
    std::string direction;
    EXPECT_TRUE(ReadBinary(kTableKey, "SortAscending", direction));
    EXPECT_EQ(direction, std::string(1, '\0'));

    // The next start sorts by name, descending; another heading then starts
    // ascending (both runs equal in state: the order they had).
    Program again;
    const std::string hMain2 = StartProgram(again, work.Path());
    ASSERT_FALSE(hMain2.empty());
    const std::string hList2 = SimulationsList(hMain2);
    ASSERT_FALSE(hList2.empty());
    EXPECT_EQ(FirstColumn(hList2), descending);
    ClickHeading(FindByClass(Children(hList2), "SysHeader32"), "Estado");
    EXPECT_TRUE(PostedHandled(hList2));
    CloseProgram(again, hMain2);
    EXPECT_TRUE(ReadDword(kTableKey, "SortItem", item));
    EXPECT_EQ(item, 1u);
    EXPECT_TRUE(ReadBinary(kTableKey, "SortAscending", direction));
    EXPECT_EQ(direction, std::string(1, '\1'));
}

namespace {

// The property grid on the sheet's page: the window whose first child is
// the grid's heading ("Propiedades", "Valores").
std::string SheetGrid(const std::string& hSheet, std::string& hHeader) {
    const std::vector<ChildWindow> children = Children(hSheet);
    for (size_t i = 1; i < children.size(); i++) {
        if (children[i].cls != "SysHeader32") continue;
        hHeader = children[i].hwnd;
        return children[i - 1].hwnd;
    }
    return std::string();
}

// Clicks down the grid's value column until the editor of the row that
// holds that text opens: its handle, "" when no row does. Each click is
// looked at once the program has handled it (hList: the simulations list,
// of the same window thread as the grid).
std::string OpenRowEditor(const std::string& hGrid, const std::string& hHeader, const std::string& text,
                          const std::string& hList) {
    std::vector<Column> columns = HeaderColumns(hHeader);
    if (columns.size() != 2) return std::string();
    const RECT& values = columns[1].rc;
    // Near the column's left edge: the heading may be wider than the grid.
    const std::string x = std::to_string(values.left + 30);
    for (long y = values.bottom + 4; y < values.bottom + 150; y += 6) {
        Driver("click " + hGrid + " " + x + " " + std::to_string(y));
        if (!PostedHandled(hList)) return std::string();
        for (const ChildWindow& w : Children(hGrid))
            if (w.cls == "Edit" && w.text == text) return w.hwnd;
    }
    return std::string();
}

// Selects the first simulation's "Salida", "Standard" (or "Error") in a
// tree and double-clicks it: that output's window opens.
void OpenFirstOutput(const std::string& hTree, bool bError) {
    Driver("click " + hTree + " 60 8");
    const int kHome = 0x24, kDown = 0x28, kExpand = 0x6B;
    std::vector<int> keys = {kHome, kExpand, kDown, kDown, kExpand, kDown};
    if (bError) keys.push_back(kDown);
    for (int key : keys) Driver("post " + hTree + " 256 " + std::to_string(key) + " 0");  // WM_KEYDOWN
    PostedHandled(hTree);
    Driver("post " + hTree + " 515 1 " + std::to_string((8 << 16) | 60));  // WM_LBUTTONDBLCLK
}

// The document windows' titles, sorted.
std::vector<std::string> DocumentTitles(const std::string& hClient) {
    std::vector<std::string> titles;
    for (const ChildWindow& w : Children(hClient))
        if (w.text.find(" - ") != std::string::npos) titles.push_back(w.text);
    std::sort(titles.begin(), titles.end());
    return titles;
}

}  // namespace

// A new name typed on the sheet's main page: one that cannot be a file
// name is refused with the page kept open; a sound one renames the list's
// row (which moves to its sorted place), the simulation's tree bar and its
// top node, and the open output window, and the simulation's file is saved
// in its place with the new name, which the next session shows.
TEST_F(ZorguiListSheet, RenamingInTheSheetRenamesRowTreeWindowsAndFile) {
    TempFolder work("zorgui-rename");
    ASSERT_TRUE(MakeExampleWorkspace(work.Path()));
    const std::string simFile = work.Path() + "\\sims\\as-amorphous.sim";
    ASSERT_NE(FileBytes(simFile).find("as-amorphous"), std::string::npos);
    // A tree bar per simulation, titled with its name (the default).
    WriteDword(kPrefsKey, "MultipleSimTree", 1);
    Program program;
    const std::string hMain = StartProgram(program, work.Path());
    ASSERT_FALSE(hMain.empty());
    const MainParts parts = LoadedMainParts(hMain);
    ASSERT_FALSE(parts.hList.empty());
    ASSERT_FALSE(parts.hClient.empty());
    ASSERT_EQ(FirstColumn(parts.hList), (std::vector<std::string>{"as-amorphous", "si-boron"}));
    std::string hBar;
    for (const ChildWindow& w : Children(hMain))
        if (w.text == "as-amorphous" && w.id > 0) hBar = w.hwnd;
    ASSERT_FALSE(hBar.empty()) << ChildrenDump(Children(hMain));
    const std::string hTree = FindByClass(Children(hBar), "SysTreeView32");
    ASSERT_FALSE(hTree.empty()) << ChildrenDump(Children(hBar));
    OpenFirstOutput(hTree, false);
    OpenFirstOutput(hTree, true);
    ASSERT_TRUE(WaitFor([&] { return DocumentTitles(parts.hClient).size() == 2; }, 10000))
        << ChildrenDump(Children(parts.hClient));
    EXPECT_EQ(DocumentTitles(parts.hClient),
              (std::vector<std::string>{"as-amorphous - StdErr", "as-amorphous - StdOut"}));

    CommandOnListRow(parts.hList, 0, 160);  // Propiedades
    const std::string hSheet = FindTopWindow("#32770", kSimSheetTitle, 20000);
    ASSERT_FALSE(hSheet.empty()) << "no simulation sheet";
    std::string hHeader, hGrid;
    WaitFor([&] { return !(hGrid = SheetGrid(hSheet, hHeader)).empty() && Answers(hSheet); }, 20000);
    ASSERT_FALSE(hGrid.empty()) << ChildrenDump(Children(hSheet));
    std::string hEdit = OpenRowEditor(hGrid, hHeader, "as-amorphous", parts.hList);
    if (hEdit.empty()) SnapWindow(hSheet, "zorgui_rename_no_editor");
    ASSERT_FALSE(hEdit.empty()) << Driver("header " + hHeader).out << "\n" << ChildrenDump(Children(hSheet));

    // A name with a path separator would make a folder of its results.
    Driver("settext " + hEdit + " as/amorphous");
    SendCommand(hSheet, IDOK);
    const std::string hBox = FindTopWindow("#32770", kBoxTitle, 10000);
    ASSERT_FALSE(hBox.empty()) << "no message for a name with a slash";
    EXPECT_NE(MessageBoxText(hBox).find("no puede contener"), std::string::npos) << MessageBoxText(hBox);
    SendCommand(hBox, IDOK);
    EXPECT_TRUE(WaitGone(hBox, 5000));
    EXPECT_TRUE(PostedHandled(parts.hList));
    EXPECT_TRUE(IsWindowAlive(hSheet)) << "the sheet closed on a refused name";
    EXPECT_EQ(FirstColumn(parts.hList), (std::vector<std::string>{"as-amorphous", "si-boron"}));

    hEdit = OpenRowEditor(hGrid, hHeader, "as/amorphous", parts.hList);
    ASSERT_FALSE(hEdit.empty()) << "the refused name was not kept on the page";
    Driver("settext " + hEdit + " zz-arsenic");
    SendCommand(hSheet, IDOK);
    ASSERT_TRUE(WaitGone(hSheet, 10000)) << "the sheet stayed open";
    const std::vector<std::string> renamed = {"si-boron", "zz-arsenic"};
    EXPECT_TRUE(WaitFor([&] { return FirstColumn(parts.hList) == renamed; }, 5000))
        << Driver("listview " + parts.hList).out;
    EXPECT_EQ(WindowText(hBar), "zz-arsenic");
    EXPECT_EQ(TopNodes(hTree), (std::vector<std::string>{"zz-arsenic"})) << Driver("tree " + hTree).out;
    EXPECT_FALSE(HasChild(Children(hMain), "as-amorphous"));
    const std::vector<std::string> titles = {"zz-arsenic - StdErr", "zz-arsenic - StdOut"};
    EXPECT_EQ(DocumentTitles(parts.hClient), titles);
    // Asked again, the renamed output's window is brought forward, not
    // opened a second time.
    OpenFirstOutput(hTree, false);
    EXPECT_TRUE(PostedHandled(hTree));
    EXPECT_EQ(DocumentTitles(parts.hClient), titles);
    // Saved where it was, under its new name.
    EXPECT_NE(FileBytes(simFile).find("zz-arsenic"), std::string::npos);
    // The row moved below si-boron with its selection: the list's
    // "Propiedades" opens the sheet of the simulation shown selected.
    SendCommand(parts.hList, 160);
    const std::string hSheet2 = FindTopWindow("#32770", kSimSheetTitle, 20000);
    ASSERT_FALSE(hSheet2.empty()) << "no simulation sheet";
    std::string hHeader2, hGrid2;
    WaitFor([&] { return !(hGrid2 = SheetGrid(hSheet2, hHeader2)).empty() && Answers(hSheet2); }, 20000);
    EXPECT_FALSE(OpenRowEditor(hGrid2, hHeader2, "zz-arsenic", parts.hList).empty())
        << "the sheet is not the selected simulation's";
    SendCommand(hSheet2, IDCANCEL);
    EXPECT_TRUE(WaitGone(hSheet2, 10000));
    EXPECT_FALSE(SnapWindow(hMain, "zorgui_renamed").empty());
    CloseProgram(program, hMain);

    // The next session opens the file under its new name, in the shared
    // tree too.
    WriteDword(kPrefsKey, "MultipleSimTree", 0);
    Program again;
    const std::string hMain2 = StartProgram(again, work.Path());
    ASSERT_FALSE(hMain2.empty());
    const MainParts parts2 = LoadedMainParts(hMain2);
    EXPECT_EQ(FirstColumn(parts2.hList), renamed);
    EXPECT_EQ(TopNodes(parts2.hTree), renamed);
    CloseProgram(again, hMain2);
}

#ifdef ZOR_ZORSIM_EXE
// Sorted by run state, the row of a run that starts moves, and the list's
// commands follow it: "Detener" stops that run and "Eliminar" closes that
// simulation, not the one that took its old place.
TEST_F(ZorguiListSheet, CommandsFollowTheSelectedRowWhenItsRunMovesIt) {
    TempFolder work("zorgui-sorted-run");
    ASSERT_TRUE(MakeExampleWorkspace(work.Path(), zor_windows_path(ZOR_ZORSIM_EXE)));
    WriteDword(kTableKey, "SortItem", 1);
    Program program;
    const std::string hMain = StartProgram(program, work.Path());
    ASSERT_FALSE(hMain.empty());
    const MainParts parts = LoadedMainParts(hMain);
    ASSERT_FALSE(parts.hList.empty());
    const std::string hHeader = FindByClass(Children(parts.hList), "SysHeader32");
    ASSERT_FALSE(hHeader.empty());
    ClickHeading(hHeader, "Estado");  // the second click on it: descending
    EXPECT_TRUE(PostedHandled(parts.hList));
    ASSERT_EQ(FirstColumn(parts.hList), (std::vector<std::string>{"si-boron", "as-amorphous"}));

    // si-boron's first run builds its crystal's table for a while: it is
    // still running when it is stopped.
    const std::string hSheet = OpenRunSheet(parts.hList, 0);
    ASSERT_FALSE(hSheet.empty()) << "no run sheet";
    SendCommand(hSheet, IDOK);  // Ejecutar
    ASSERT_TRUE(WaitGone(hSheet, 10000));
    const std::vector<std::string> moved = {"as-amorphous", "si-boron"};
    ASSERT_TRUE(WaitFor([&] { return FirstColumn(parts.hList) == moved && RowState(parts.hList, 1) == "Simulando"; },
                        20000))
        << Driver("listview " + parts.hList).out;
    SendCommand(parts.hList, 162);  // Detener
    EXPECT_TRUE(WaitFor([&] { return RowState(parts.hList, 1) == "Parada"; }, 60000))
        << Driver("listview " + parts.hList).out;
    EXPECT_EQ(FirstColumn(parts.hList), moved);
    SendCommand(parts.hList, 163);  // Eliminar
    EXPECT_TRUE(WaitFor([&] { return FirstColumn(parts.hList) == std::vector<std::string>{"as-amorphous"}; }, 20000))
        << Driver("listview " + parts.hList).out;
    CloseProgram(program, hMain);
}
#endif

#ifdef ZOR_ZORSIM_EXE
namespace {

// The row the list shows selected and the row its commands act on (its
// selection mark); -1 for none.
std::pair<int, int> SelectedAndMarked(const std::string& hList) {
    HWND h = ToHwnd(hList);
    const int selected = static_cast<int>(::SendMessageA(h, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    const int marked = static_cast<int>(::SendMessageA(h, LVM_GETSELECTIONMARK, 0, 0));
    return {selected, marked};
}

int RowNamed(const std::string& hList, const std::string& name) {
    const std::vector<std::string> names = FirstColumn(hList);
    const auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

}  // namespace

// Sorted by each column a run changes ("Estado", "Hora Inicio", "Hora Fin"),
// up and down, a run started on the row selected with the mouse moves rows
// as it starts and ends: the selection the list shows and the one its
// commands act on stay on that simulation, and "Eliminar" closes it.
TEST_F(ZorguiListSheet, TheSelectionFollowsItsRowUnderEverySortARunChanges) {
    TempFolder work("zorgui-sorted-runs");
    ASSERT_TRUE(MakeExampleWorkspace(work.Path(), zor_windows_path(ZOR_ZORSIM_EXE)));
    ASSERT_TRUE(CopyEngineTables(work.Path() + "\\sims\\Tables"))
        << "no tables of the engine's first run (the test app_engine_tables makes them)";
    Program program;
    const std::string hMain = StartProgram(program, work.Path());
    ASSERT_FALSE(hMain.empty());
    const MainParts parts = LoadedMainParts(hMain);
    ASSERT_FALSE(parts.hList.empty());
    const std::string hHeader = FindByClass(Children(parts.hList), "SysHeader32");
    ASSERT_FALSE(hHeader.empty());
    // Each heading clicked twice (up, then down); the simulations take
    // turns, so that each round moves one past the other.
    const char* const names[] = {"as-amorphous", "si-boron"};
    int round = 0, moved = 0;
    for (const char* heading : {"Estado", "Hora Inicio", "Hora Fin"}) {
        for (int click = 0; click < 2; ++click, ++round) {
            const std::string name = names[round % 2];
            SCOPED_TRACE(std::string(heading) + (click == 0 ? " up, " : " down, ") + name);
            ClickHeading(hHeader, heading);
            ASSERT_TRUE(PostedHandled(parts.hList));
            const int row = RowNamed(parts.hList, name);
            ASSERT_GE(row, 0);
            ClickClient(parts.hList, 30, 27 + 17 * row);
            ASSERT_TRUE(PostedHandled(parts.hList));
            ASSERT_EQ(SelectedAndMarked(parts.hList), std::make_pair(row, row));
            const std::string hSheet = OpenRunSheet(parts.hList, row);
            ASSERT_FALSE(hSheet.empty()) << "no run sheet";
            ASSERT_TRUE(ChooseEngineVersion(Children(hSheet)));
            SendCommand(hSheet, IDOK);  // Ejecutar
            ASSERT_TRUE(WaitGone(hSheet, 10000));
            auto state = [&] {
                const int now = RowNamed(parts.hList, name);
                return now < 0 ? std::string() : RowState(parts.hList, static_cast<size_t>(now));
            };
            ASSERT_TRUE(WaitFor([&] { return state() == "Finalizada"; }, 300000, 250))
                << Driver("listview " + parts.hList).out;
            ASSERT_TRUE(PostedHandled(parts.hList));
            const int now = RowNamed(parts.hList, name);
            EXPECT_EQ(SelectedAndMarked(parts.hList), std::make_pair(now, now)) << Driver("listview " + parts.hList).out;
            moved += now != row;
        }
    }
    // The rounds are there for the rows a run moves.
    EXPECT_GE(moved, 2) << "the runs moved no rows";
    // The list's own command acts on the simulation it shows selected.
    const std::string last = names[(round - 1) % 2];
    SendCommand(parts.hList, 163);  // Eliminar
    EXPECT_TRUE(WaitFor([&] { return RowNamed(parts.hList, last) < 0 && ListRows(parts.hList).size() == 1; }, 20000))
        << Driver("listview " + parts.hList).out;
    CloseProgram(program, hMain);
}
#endif
