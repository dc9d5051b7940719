// Starting the desktop program in a folder of its own and looking at its
// windows from outside, through the test driver (uidriver), as a user's
// session would: for the program's acceptance tests.
#pragma once

#include <windows.h>

#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "windows_path.h"

namespace zorgui_test {

// A wait's bound times the suite's time scale (ZOR_TIME_SCALE, which the
// suite sets from the cores it has): a busy or small machine makes the
// program slower, not wrong. The waits end as soon as their condition
// holds, so a larger bound costs nothing when things go right.
int ScaledWait(int waitMs);

// The driver's output (trailing line ends removed) and exit code.
struct DriverResult {
    DWORD code = 99;
    std::string out;
};
DriverResult Driver(const std::string& args);

// One child window as the driver lists it.
struct ChildWindow {
    std::string hwnd;
    int id = 0;
    std::string cls;
    std::string text;
};
std::vector<ChildWindow> Children(const std::string& hwnd);
// The first top-level window with that class and title ("" for any class),
// waiting up to waitMs; "" when none came.
std::string FindTopWindow(const std::string& cls, const std::string& title, int waitMs);
std::string WindowText(const std::string& hwnd);
// The button texts of a tool bar (a menu bar's titles).
std::vector<std::string> ButtonTexts(const std::string& hwnd);
// The handle of the first child with that control id ("" when none).
std::string ChildById(const std::vector<ChildWindow>& children, int id);
// The same among the children of that window class (any case): a sheet's
// pages hold controls of their own that share the low ids of its buttons.
std::string ChildById(const std::vector<ChildWindow>& children, int id, const std::string& cls);
// Every text of a message box (its static texts joined by newlines).
std::string MessageBoxText(const std::string& hwnd);
bool IsWindowAlive(const std::string& hwnd);
// A PNG of the window's rectangle as the screen shows it (read from the X
// server's root window, with whatever lies in front of the window), after
// the window drew itself afresh, under the build tree's artefact folder;
// the file's path ("" when it could not be written).
std::string SnapWindow(const std::string& hwnd, const std::string& name);
// The same as it stands now, not drawn afresh (a pop-up menu in front of
// it stays open).
std::string SnapScreenArea(const std::string& hwnd, const std::string& name);
// The pixels of a top-level window (of any process) with its frame, as
// 0x00RRGGBB in rows from the top, read through the window's own DC: the
// screen's and a child window's of another process read black under a
// display without a compositor.
struct WindowPixels {
    std::vector<unsigned> pixels;
    int cx = 0, cy = 0;
    POINT origin{};  // the window's top-left corner on the screen
};
// As the window stands now; false (and nothing read) when it cannot be read.
bool ReadWindowPixels(HWND h, WindowPixels& out);
// After making it draw itself afresh and giving it time to: what a user
// sees. Empty (no pixels, no size) when it cannot be read.
WindowPixels CaptureWindow(const std::string& hwnd);

// The program, started from its folder with a working folder of its own.
class Program {
public:
    Program() = default;
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool Start(const std::string& exe, const std::string& workDir, const std::string& args = "");
    // Waits for the process to end; false when it is still running.
    bool WaitForExit(int waitMs);
    bool IsRunning() const;
    // Ends it by force (a test that failed half-way).
    void Kill();

private:
    PROCESS_INFORMATION m_pi{};
};

// The rows of a list view, columns separated by tabs.
std::vector<std::string> ListRows(const std::string& hwnd);
// The rectangles (client coordinates) of the rows that a list view or a
// tree view shows and paints itself; what lies outside them is the
// control's background.
std::vector<RECT> ItemRects(const std::string& hwnd);

// Registry helpers under HKEY_CURRENT_USER.
void DeleteKeyTree(HKEY root, const std::string& path);
bool ReadDword(const std::string& path, const std::string& name, DWORD& value);
void WriteDword(const std::string& path, const std::string& name, DWORD value);
bool KeyExists(HKEY root, const std::string& path);

// A fresh folder under the temporary folder (removed with its contents by
// the destructor).
class TempFolder {
public:
    explicit TempFolder(const std::string& name);
    ~TempFolder();
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};
bool CopyInto(const std::string& file, const std::string& folder);

// The program under test: where its settings live, its windows' titles,
// and how long a start may take under a busy machine.
inline constexpr char kAppKey[] = "Software\\Tesmor GUI";
inline constexpr char kPrefsKey[] = "Software\\Tesmor GUI\\Tesmor GUI\\Preferencias";
inline constexpr char kMainTitle[] = "Tesmor GUI v0.59b";
inline constexpr char kBoxTitle[] = "Tesmor GUI";
inline constexpr int kStartWait = 60000;

// The program of this build, and its folder (the graph control and the
// language library lie beside it).
inline std::string ExePath() { return zor_windows_path(ZOR_ZORGUI_EXE); }
inline std::string ProgramFolder() {
    const std::string exe = ExePath();
    return exe.substr(0, exe.find_last_of('\\'));
}

// Starts the program (by default this build's) in its working folder and
// waits for its main window: the window's handle, "" when the program did
// not start or showed no main window in time.
// What is there instead of the main window (on the test's error output).
void ReportNoMainWindow(const Program& program);
inline std::string StartProgram(Program& program, const std::string& workDir, const std::string& exe = ExePath()) {
    if (!program.Start(exe, workDir)) return std::string();
    const std::string hMain = FindTopWindow("", kMainTitle, kStartWait);
    if (hMain.empty()) ReportNoMainWindow(program);
    return hMain;
}

// Makes examples' simulations in the working folder (by default these two,
// "" for all), listed in its "data\\workspace.dat", their runs set up for
// that engine, with the examples tool's few ions of a quick run; false when
// the examples tool failed. A Unix engine, when given, is listed as a
// second version.
inline constexpr const char* kTwoExamples = "si-boron as-amorphous";
inline bool MakeExampleWorkspace(const std::string& folder, const std::string& engine = "C:\\zor\\zorsim.exe",
                                 const std::string& names = kTwoExamples,
                                 const std::string& unixEngine = std::string()) {
    Program examples;
    const std::string unixArgs = unixEngine.empty() ? std::string() : " --unix \"" + unixEngine + "\"";
    return examples.Start(zor_windows_path(ZOR_ZORGUI_EXAMPLES_EXE), folder,
                          "\"" + engine + "\" --quick" + unixArgs + " " + names) &&
           examples.WaitForExit(kStartWait) &&
           ::GetFileAttributesA((folder + "\\data\\workspace.dat").c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Copies into a tables folder (a workspace's "sims\\Tables", or a run's)
// the tables that the engine of this build made on a first run of the
// examples' si-boron (the suite's fixture "engine_tables"), those it lacks;
// not the isolated-atom densities, which are the workspace's own. Its runs
// then go as where the engine has run before, without the minute a first
// run of a crystalline silicon target spends building its density table.
// False when the fixture's tables are not there or a copy failed.
bool CopyEngineTables(const std::string& tablesFolder);

// Asks again every stepMs until the condition holds or waitMs have passed:
// whether it held.
inline bool WaitFor(const std::function<bool()>& condition, int waitMs, int stepMs = 200) {
    const DWORD start = ::GetTickCount(), bound = static_cast<DWORD>(ScaledWait(waitMs));
    for (;;) {
        if (condition()) return true;
        if (::GetTickCount() - start >= bound) return false;
        ::Sleep(static_cast<DWORD>(stepMs));
    }
}
inline bool WaitGone(const std::string& hwnd, int waitMs) {
    return WaitFor([&] { return !IsWindowAlive(hwnd); }, waitMs, 100);
}
// Runs xdotool with these arguments on the program's display (the pointer
// and the keyboard as a user moves them) and waits for it to end: whether
// it ended well; what went wrong in *error otherwise.
bool XDoTool(const std::string& args, std::string* error = nullptr);
// The pixels of the screen within rc as the X server shows it (a dump of
// its root window): what a user sees there, the windows of every program in
// their order on the screen, which a read through a window's DC does not
// give. False, and why in *error, when it could not be read.
bool ReadScreenPixels(const RECT& rc, WindowPixels& out, std::string* error = nullptr);
// Whether the screen (read by ReadScreenPixels) shows a top-level window's
// own picture outside the windows inFront (those that may lie in front of
// it): "" when it does, else what the screen shows there instead. A window
// hidden behind another one on the screen is out of the pointer's reach.
std::string HiddenOnScreen(HWND hWnd, const WindowPixels& screen, const std::vector<HWND>& inFront = {});
// Whether the window's thread takes a message sent to it within waitMs: it
// is back in its message loop (or a modal one), past the handler it was in.
bool Answers(const std::string& hwnd, int waitMs = 10000);
// Waits until the thread of a window of the program has handled every
// message posted to its windows before the call, and what they posted in
// turn (markers posted to a list or tree view of that thread come out of
// the queue after them): whether it did in time. What a test needs before
// it looks for the absence of an effect, or before input that must come
// after what it posted.
bool PostedHandled(const std::string& hwnd, int waitMs = 10000);
// Waits until a window and its children have no part left to paint and
// their thread is idle again: whether they had in time.
bool WaitPainted(const std::string& hwnd, int waitMs = 10000);
// The selected item of a combo box of any process (-1 for none).
int ComboSelection(const std::string& hCombo);
// The check state of a button of any process (BST_..., -1 when unread).
int ButtonCheck(const std::string& hButton);

// A WM_COMMAND with that id, as a menu, an accelerator or a button sends it.
inline DriverResult SendCommand(const std::string& hwnd, int id) {
    return Driver("command " + hwnd + " " + std::to_string(id));
}
// Clicks a row of the simulations list (0 the first) and gives the list the
// command, as its context menu does for the selected simulation.
inline void CommandOnListRow(const std::string& hList, int row, int id) {
    Driver("click " + hList + " 30 " + std::to_string(27 + 17 * row));
    SendCommand(hList, id);
}

// Looking through a window's children.
inline std::string FindByClass(const std::vector<ChildWindow>& children, const std::string& cls) {
    for (const ChildWindow& w : children)
        if (w.cls == cls) return w.hwnd;
    return std::string();
}
inline bool HasChild(const std::vector<ChildWindow>& children, const std::string& text) {
    for (const ChildWindow& w : children)
        if (w.text == text) return true;
    return false;
}
// One line a child, for the message of a failed expectation.
inline std::string ChildrenDump(const std::vector<ChildWindow>& children) {
    std::string s;
    for (const ChildWindow& w : children) s += w.cls + " [" + std::to_string(w.id) + "] " + w.text + "\n";
    return s;
}

// A file's bytes, read while the program may hold it open; "<missing>"
// when there is no such file. The program saves a file by renaming a new
// one over it; the rename still holds the new file open, with delete
// access, for a moment after its new write time shows, and a reader that
// does not share deletion is refused then.
inline std::string FileBytes(const std::string& path) {
    std::string bytes;
    HANDLE h = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return "<missing>";
    char buf[4096];
    DWORD n;
    while (::ReadFile(h, buf, sizeof buf, &n, nullptr) && n > 0) bytes.append(buf, n);
    ::CloseHandle(h);
    return bytes;
}

// Writes the bytes as a file's whole content; false when it could not.
inline bool WriteFileText(const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
}

// The main window's list of simulations, simulation tree and MDI client
// once the workspace has loaded (the program reads it while it makes its
// panes, before its window thread first waits for input); "" for any that
// is not there.
struct MainParts {
    std::string hList, hTree, hClient;
};
inline MainParts LoadedMainParts(const std::string& hMain) {
    MainParts parts;
    WaitFor(
        [&] {
            if (!Answers(hMain)) return false;
            const std::vector<ChildWindow> children = Children(hMain);
            parts = {FindByClass(children, "SysListView32"), FindByClass(children, "SysTreeView32"),
                     FindByClass(children, "MDIClient")};
            return !parts.hList.empty() && !parts.hClient.empty();
        },
        20000);
    return parts;
}
inline std::string SimulationsList(const std::string& hMain) { return LoadedMainParts(hMain).hList; }

// The run sheet that "Iniciar" opens on a simulation of the list whose run
// was never set up, once it has settled; "" when none came.
inline std::string OpenRunSheet(const std::string& hList, int row) {
    CommandOnListRow(hList, row, 161);  // Iniciar
    const std::string hSheet = FindTopWindow("#32770", "", 20000);
    // The sheet's pages are made while it shows: settled once its thread
    // waits for input with the engine versions' list there.
    if (!hSheet.empty())
        WaitFor([&] { return Answers(hSheet) && !ChildById(Children(hSheet), 1082).empty(); }, 20000);
    return hSheet;
}
// Chooses the one engine version in the run sheet's list; false when the
// sheet has no such list or the choice did not take.
inline bool ChooseEngineVersion(const std::vector<ChildWindow>& sheetChildren) {
    const std::string hVersion = ChildById(sheetChildren, 1082);
    if (hVersion.empty()) return false;
    Driver("post " + hVersion + " 334 0 0");  // CB_SETCURSEL
    return WaitFor([&] { return ComboSelection(hVersion) == 0; }, 10000, 100);
}

// A handle the driver printed, as this process can use it (windows of
// another process answer GetWindowRect, GetParent and IsWindowVisible).
inline HWND ToHwnd(const std::string& hwnd) {
    return reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::strtoull(hwnd.c_str(), nullptr, 0)));
}

// How many pixels of the client area of a window (of any process) have that
// colour, leaving out a margin along its edges: whether a control drew its
// text or picture at all. -1 when the window cannot be read. The pixels
// are read through its top-level window's own DC, as SnapWindow does: a
// child window's DC of another process reads back black here.
inline int CountColourInside(const std::string& hwnd, COLORREF clr, int margin) {
    if (hwnd.empty()) return -1;
    HWND h = ToHwnd(hwnd);
    HWND hTop = ::GetAncestor(h, GA_ROOT);
    RECT rcTop, rc;
    if (!::IsWindow(h) || hTop == nullptr || !::GetWindowRect(hTop, &rcTop) || !::GetClientRect(h, &rc)) return -1;
    ::MapWindowPoints(h, nullptr, reinterpret_cast<POINT*>(&rc), 2);
    ::OffsetRect(&rc, -rcTop.left, -rcTop.top);
    WindowPixels snap;
    if (!ReadWindowPixels(hTop, snap)) return -1;
    // DIB pixels are 0x00RRGGBB; a COLORREF is 0x00BBGGRR.
    const unsigned want = (GetRValue(clr) << 16) | (GetGValue(clr) << 8) | GetBValue(clr);
    int n = 0;
    for (int y = rc.top + margin; y < rc.bottom - margin; ++y)
        for (int x = rc.left + margin; x < rc.right - margin; ++x)
            if (x >= 0 && y >= 0 && x < snap.cx && y < snap.cy) n += snap.pixels[y * snap.cx + x] == want;
    return n;
}

// The cells of a list row as ListRows gives it (split at its tabs).
inline std::vector<std::string> RowCells(const std::string& row) {
    std::vector<std::string> cells;
    std::istringstream in(row);
    for (std::string cell; std::getline(in, cell, '\t');) cells.push_back(cell);
    return cells;
}
// The first column of each row of a list view, in its order: the
// simulations list's names.
inline std::vector<std::string> FirstColumn(const std::string& hList) {
    std::vector<std::string> names;
    for (const std::string& row : ListRows(hList)) names.push_back(row.substr(0, row.find('\t')));
    return names;
}
// The state column of a row of the simulations list ("" when the row is
// missing or the list could not be read).
inline std::string RowState(const std::string& hList, size_t row) {
    const std::vector<std::string> rows = ListRows(hList);
    if (row >= rows.size()) return std::string();
    const std::vector<std::string> cells = RowCells(rows[row]);
    return cells.size() > 1 ? cells[1] : std::string();
}
// The cells of the list's one row once its run has ended ("Hora Fin"
// filled in, no longer "Simulando"); empty when it did not end in time, the
// list holds more than one row or has gone with the program. A read can
// fail while the program is busy: it is only asked again.
inline std::vector<std::string> WaitRunEnd(const std::string& hList, int waitMs) {
    std::vector<std::string> cells;
    bool many = false;
    const bool ended = WaitFor(
        [&] {
            if (!IsWindowAlive(hList)) {
                cells.clear();
                return true;
            }
            const std::vector<std::string> rows = ListRows(hList);
            many = rows.size() > 1;
            if (rows.size() != 1) return many;
            cells = RowCells(rows[0]);
            return cells.size() >= 6 && !cells[5].empty() && cells[1] != "Simulando";
        },
        waitMs, 250);
    return ended && !many ? cells : std::vector<std::string>();
}

// The points of an engine's depth profile (lines of depth and
// concentration; comments and blank lines left out), and how many of them
// have a concentration: whether the run simulated ions.
inline void CountProfilePoints(const std::string& text, int& points, int& filled) {
    std::istringstream profile(text);
    points = 0;
    filled = 0;
    for (std::string line; std::getline(profile, line);) {
        std::istringstream values(line);
        double depth = 0.0, concentration = 0.0;
        if (line.empty() || line[0] == '#' || !(values >> depth >> concentration)) continue;
        ++points;
        if (concentration > 0.0) ++filled;
    }
}

// The page of a property sheet with that caption ("" when it is not there).
inline std::string SheetPage(const std::string& hSheet, const std::string& caption) {
    for (const ChildWindow& w : Children(hSheet))
        if (w.cls == "#32770" && w.text == caption) return w.hwnd;
    return std::string();
}

// Whether the program keeps a stored layout of its control bar with that id.
inline bool HasBarState(int id) {
    return KeyExists(HKEY_CURRENT_USER,
                     std::string(kAppKey) + "\\Tesmor GUI\\Settings\\KivPControlBar-" + std::to_string(id));
}

// Closes the main window, answering the exit question ("Yes") when one
// comes, and waits for the end of the program: whether it ended.
inline bool CloseProgramAndWait(Program& program, const std::string& hMain) {
    Driver("close " + hMain);
    // The question may come late on a busy machine: the wait ends with the
    // program, answering the question whenever it shows.
    return WaitFor(
        [&] {
            if (program.WaitForExit(0)) return true;
            const std::string hBox = FindTopWindow("#32770", kBoxTitle, 0);
            if (!hBox.empty()) SendCommand(hBox, IDYES);
            return false;
        },
        kStartWait, 250);
}

// Dismisses ("OK") the message box that is expected next and answers its
// text; "<no message box>" when none came.
inline std::string AnswerBox(int waitMs = kStartWait) {
    const std::string hBox = FindTopWindow("#32770", kBoxTitle, waitMs);
    if (hBox.empty()) return "<no message box>";
    const std::string text = MessageBoxText(hBox);
    SendCommand(hBox, IDOK);
    WaitGone(hBox, 5000);
    return text;
}

}  // namespace zorgui_test
