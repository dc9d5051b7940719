// Runs driven through the list, the run sheet and the output views.
#include "RunWindows.h"

#include <windows.h>

#include <cstdio>
#include <sstream>

#include "ZorguiHarness.h"
#include "sshd_fixture_env.h"
#include "windows_path.h"

namespace zorgui_test {

namespace {

const UINT kWmCommand = 0x0111, kCbSetCurSel = 0x014E;
const int kCbnSelChange = 1;
const int kVkDown = 0x28;

}  // namespace

// With equal names the first row counts. A -1 may be passed on to WaitRowEnd, which then waits its
// full time and returns nothing.
int RowOf(const std::string& hList, const std::string& name) {
    const std::vector<std::string> names = FirstColumn(hList);
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}

std::vector<std::string> WaitRowEnd(const std::string& hList, int row, int waitMs) {
    std::vector<std::string> cells;
    const bool ended = WaitFor(
        [&] {
            // The list is read anew on each try. Cell 1 is the state and cell 5 the end time; both
            // are checked, so a row that still says "Simulando" has not ended even if a time is
            // there.
            const std::vector<std::string> rows = ListRows(hList);
            if (row < 0 || static_cast<size_t>(row) >= rows.size()) return false;
            cells = RowCells(rows[static_cast<size_t>(row)]);
            return cells.size() >= 6 && !cells[5].empty() && cells[1] != "Simulando";
        },
        waitMs, 250);
    // After a time-out cells may hold a row that is still running, so it is not handed out.
    return ended ? cells : std::vector<std::string>();
}

void Pick(const std::string& hPage, const std::string& hCombo, int id, int index) {
    Driver("post " + hCombo + " " + std::to_string(kCbSetCurSel) + " " + std::to_string(index) + " 0");
    // CB_SETCURSEL does not notify the parent, so the notification is posted separately. The high
    // word of wParam is the code and the low word the control: for 1103 that is 65536 + 1103 =
    // 66639.
    Driver("post " + hPage + " " + std::to_string(kWmCommand) + " " + std::to_string((kCbnSelChange << 16) | id) + " " +
           hCombo);
    EXPECT_TRUE(PostedHandled(hPage));
}

void ChooseShell(const std::string& hSheet, int index) {
    // \xf3 is the accented o in the Windows Latin code page. The combo box is looked up from the
    // sheet, while its notification goes to the page.
    Pick(SheetPage(hSheet, "Conexi\xf3n"), ChildById(Children(hSheet), 1103), 1103, index);
}

std::string OutputViewText(const std::string& hTree, const std::string& hClient, const std::string& title,
                           bool bError, const std::string& wanted) {
    std::string text;
    const bool shown = WaitFor(
        [&] {
            PostedHandled(hTree);
            text = OpenOutputView(hTree, hClient, title, bError);
            // An empty wanted is found in every text, so the first text that is not empty ends the
            // wait.
            return !text.empty() && text.find(wanted) != std::string::npos;
        },
        30000, 1000);
    // The state of the tree and the frames goes into the returned text, so the caller's failed
    // check prints it.
    if (!shown)
        text += "\n-- not shown; the tree:\n" + Driver("tree " + hTree).out + "-- the frames:\n" +
                ChildrenDump(Children(hClient));
    return text;
}
std::string OpenOutputFrame(const std::string& hTree, const std::string& hClient, const std::string& title,
                            bool bError) {
    const int kHome = 0x24, kExpand = 0x6B;
    // The simulation's place among the tree's first level.
    int place = 0;
    {
        // Lines that start with a blank are deeper nodes and are not counted. If no line equals
        // the title, place stays 0; if several do, the last one counts.
        std::istringstream lines(Driver("tree " + hTree).out);
        int n = 0;
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.empty() || line[0] == ' ') continue;
            if (line == title) place = n;
            ++n;
        }
    }
    Driver("click " + hTree + " 60 8");  // the tree moves its selection only with the focus
    // The way to the node, by keyboard: Home, Down to the simulation, expand it, Down twice to its
    // second child, expand that, and Down to its first child, or once more for the errors. For the
    // third simulation place is 2, so two Downs follow Home.
    std::vector<int> keys = {kHome};
    keys.insert(keys.end(), place, kVkDown);
    keys.insert(keys.end(), {kExpand, kVkDown, kVkDown, kExpand, kVkDown});
    if (bError) keys.push_back(kVkDown);
    for (int key : keys) Driver("post " + hTree + " 256 " + std::to_string(key) + " 0");  // WM_KEYDOWN
    PostedHandled(hTree);
    // lParam holds y in the high word and x in the low one: 8 and 60, the same point as the click
    // above.
    Driver("post " + hTree + " 515 1 " + std::to_string((8 << 16) | 60));  // WM_LBUTTONDBLCLK
    const std::string frameTitle = title + (bError ? " - StdErr" : " - StdOut");
    std::string hFrame;
    WaitFor(
        [&] {
            // The caption must match exactly. A frame that was open before is found as well.
            for (const ChildWindow& w : Children(hClient))
                if (w.text == frameTitle) hFrame = w.hwnd;
            return !hFrame.empty();
        },
        5000, 250);
    return hFrame;
}

std::string OutputEdit(const std::string& hFrame) {
    // Only the start of the class name is compared, since rich edit versions differ in what
    // follows, as in RichEdit20A.
    for (const ChildWindow& w : Children(hFrame))
        if (w.cls.rfind("RichEdit", 0) == 0) return w.hwnd;
    return std::string();
}

std::string OpenOutputView(const std::string& hTree, const std::string& hClient, const std::string& title,
                           bool bError) {
    const std::string hFrame = OpenOutputFrame(hTree, hClient, title, bError);
    const std::string hEdit = hFrame.empty() ? std::string() : OutputEdit(hFrame);
    return hEdit.empty() ? std::string() : WindowText(hEdit);
}
std::string ErrorViewText(const std::string& hTree, const std::string& hClient, const std::string& title,
                          const std::string& wanted) {
    return OutputViewText(hTree, hClient, title, true, wanted);
}

bool RunUnixShell(const std::string& command, int waitMs) {
    // Wine's process ids repeat in every run and every prefix: the time of
    // the first call keeps this program's marks apart from those of a run
    // beside it or before it, whose mark would otherwise end the wait at once.
    char mark[128];
    static const unsigned long long start = ::GetTickCount64();
    static int count = 0;
    std::snprintf(mark, sizeof mark, "/tmp/zor-unix-shell-%lu-%llu-%d", ::GetCurrentProcessId(), start, ++count);
    std::string quoted;
    // The command travels inside double quotes as one argument of sh, so its own double quotes get
    // a backslash: echo "a" becomes echo \"a\".
    for (char c : command) quoted += c == '"' ? std::string("\\\"") : std::string(1, c);
    // The semicolon lets the echo run after a failure too, so the mark carries the status in
    // either case: the command false leaves a 1.
    const std::string line = "Z:\\bin\\sh -c \"" + quoted + "; echo $? > " + mark + "\"";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // CreateProcessA takes the command line as a non-const buffer, hence the copy with its own
    // terminator.
    std::vector<char> buffer(line.begin(), line.end());
    buffer.push_back('\0');
    if (!::CreateProcessA(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
    if (pi.hThread != nullptr) ::CloseHandle(pi.hThread);
    if (pi.hProcess != nullptr) ::CloseHandle(pi.hProcess);
    const std::string markPath = zor_windows_path(mark);
    std::string code;
    // The shell creates the mark before echo writes into it, so an empty file means that the
    // status is still to come.
    const bool ended =
        WaitFor([&] { return (code = FileBytes(markPath)) != "<missing>" && !code.empty(); }, waitMs, 50);
    ::DeleteFileA(markPath.c_str());
    // Only the status 0 starts with that digit. After a time-out the answer is false, though the
    // command may still be running.
    return ended && code[0] == '0';
}

bool GiveRemoteEngineTable(const std::string& userFolder, const std::string& runFolder) {
    // The steps are joined by &&, so the status is that of the first one that fails. The chown
    // comes last to include the copied file and covers the whole user folder; runFolder must lie
    // inside it for the table to change owner.
    return RunUnixShell("mkdir -p '" + runFolder + "/Tables' && cp '" + std::string(ZOR_ENGINE_TABLES_DIR) +
                        "/EDT_Si.lit' '" + runFolder + "/Tables/' && chown -R '" + SshdEnv("BRISCA_SSHD_USER") +
                        "' '" + userFolder + "'");
}

}  // namespace zorgui_test
