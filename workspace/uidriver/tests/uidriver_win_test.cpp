// The driver against a window program in another process: finding windows,
// reading texts, list-view rows and tree-view items out of that process,
// pushing a button and posting a command.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include "windows_path.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {


// Checks the driver from outside: commands are run as separate processes and judged by exit code
// and standard output, which this structure holds together. The test class starts a new window
// program for each test, finds its main window and keeps the handle as the text the driver
// printed, ready to be put into later command lines. Control handles are looked up from it by id
// in the same way. The last test instead keeps a single driver running and talks to it through two
// pipes.
struct Result {
    DWORD code;
    std::string out;
};

// Runs the driver with the arguments; its standard output, trailing line
// ends removed.
Result Driver(const std::string& args) {
    // Makes both pipe ends inheritable; the read end is then taken back below, so that only the
    // write end reaches the driver.
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE hRead = nullptr, hWrite = nullptr;
    // An ASSERT cannot be used here, because it returns without a value and this function returns
    // a Result.
    EXPECT_TRUE(::CreatePipe(&hRead, &hWrite, &sa, 0));
    ::SetHandleInformation(hRead, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = hWrite;
    // Error messages go to the test's own error stream and never into out, so a failing command
    // can be expected to have empty output.
    si.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    si.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION pi{};
    // Only the path is quoted here; callers must quote arguments that contain blanks.
    std::string line = "\"" + zor_windows_path(ZOR_UIDRIVER) + "\" " + args;
    // The driver itself answers 0, 1 or 2, so 99 marks one that did not start.
    Result r{99, std::string()};
    if (!::CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi)) {
        ADD_FAILURE() << "cannot start " << line;
        ::CloseHandle(hRead);
        ::CloseHandle(hWrite);
        return r;
    }
    ::CloseHandle(hWrite);
    // The write end was closed above, so ReadFile fails once the driver has exited; with our copy
    // open the loop would never end. Reading comes before waiting, because a driver that filled
    // the pipe would block and not exit.
    char buf[512];
    DWORD n;
    while (::ReadFile(hRead, buf, sizeof buf, &n, nullptr) && n > 0) r.out.append(buf, n);
    ::WaitForSingleObject(pi.hProcess, 60000);
    ::GetExitCodeProcess(pi.hProcess, &r.code);
    ::CloseHandle(pi.hProcess);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(hRead);
    std::string& o = r.out;
    // Erasing one character at the match removes the \r and keeps the \n. Only line ends are then
    // cut from the end, so a trailing tab, which stands for an empty last field, survives.
    std::string::size_type pos;
    while ((pos = o.find("\r\n")) != std::string::npos) o.erase(pos, 1);
    while (!o.empty() && o.back() == '\n') o.pop_back();
    return r;
}

class UiDriverTest : public ::testing::Test {
protected:
    // A failed ASSERT here skips the test's body, but TearDown still runs, hence its checks for an
    // empty m_main and a null process handle.
    void SetUp() override {
        STARTUPINFOA si{};
        si.cb = sizeof si;
        std::string line = "\"" + zor_windows_path(ZOR_UIDRIVER_FIXTURE) + "\"";
        ASSERT_TRUE(::CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &m_pi));
        // The program needs time to show its window, so the driver polls for it for up to 30
        // seconds.
        Result r = Driver("find --class UiDriverFixture --title Fixture --wait 30000");
        ASSERT_EQ(r.code, 0u) << r.out;
        m_main = r.out;
    }
    void TearDown() override {
        if (!m_main.empty()) Driver("close " + m_main);
        if (m_pi.hProcess) {
            // A program that does not close within 20 seconds is ended by force; a window left
            // over could be found by the next test's search for the same class and title.
            if (::WaitForSingleObject(m_pi.hProcess, 20000) != WAIT_OBJECT_0) ::TerminateProcess(m_pi.hProcess, 1);
            ::CloseHandle(m_pi.hProcess);
            ::CloseHandle(m_pi.hThread);
        }
    }
    // Returns the control's handle as text. If none is found the test is marked failed but goes on
    // with an empty string, and the next command, lacking its handle, answers 2.
    std::string Child(int id) {
        Result r = Driver("find --parent " + m_main + " --id " + std::to_string(id));
        EXPECT_EQ(r.code, 0u) << "control " << id;
        return r.out;
    }

    PROCESS_INFORMATION m_pi{};
    std::string m_main;
};

TEST_F(UiDriverTest, ReadsListAndTreeItemsOfAnotherProcess) {
    Result list = Driver("listview " + Child(100));
    ASSERT_EQ(list.code, 0u);
    // The tab at the end separates the second row's empty third cell.
    EXPECT_EQ(list.out, "si-boron\tFinalizada\t2000\nSimulaci\xF3n 2\tParada\t");

    Result tree = Driver("tree " + Child(101));
    ASSERT_EQ(tree.code, 0u);
    // Each level adds two spaces, so "Iones" at depth 2 has four.
    EXPECT_EQ(tree.out, "si-boron\n  Propiedades\n    Iones\n  Salida\nGr\xE1" "ficas");
}

// The selected tree item's text follows the selection; without one the
// driver says so and fails.
TEST_F(UiDriverTest, ReadsTheTreesSelectedItem) {
    const std::string hTreeText = Child(101);
    // Base 0 lets strtoull accept the 0x prefix. Window handles are valid in other processes too,
    // so the test can send to the tree directly.
    HWND hTree = reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::strtoull(hTreeText.c_str(), nullptr, 0)));
    // This message carries plain values and no pointers, so it needs no memory in the other
    // process.
    auto item = [&](UINT relation, LPARAM from) {
        return static_cast<LPARAM>(::SendMessageA(hTree, TVM_GETNEXTITEM, relation, from));
    };
    const LPARAM root = item(TVGN_ROOT, 0);
    ASSERT_NE(root, 0);
    // The root comes last and neighbouring cases differ in text, so an answer left from the
    // previous selection would show.
    const struct {
        LPARAM item;
        const char* text;
    } cases[] = {{item(TVGN_NEXT, root), "Gr\xE1" "ficas"}, {item(TVGN_CHILD, root), "Propiedades"}, {root, "si-boron"}};
    for (const auto& c : cases) {
        ASSERT_NE(c.item, 0) << c.text;
        ::SendMessageA(hTree, TVM_SELECTITEM, TVGN_CARET, c.item);
        const Result r = Driver("treeselected " + hTreeText);
        EXPECT_EQ(r.code, 0u) << c.text;
        EXPECT_EQ(r.out, c.text);
    }
    ::SendMessageA(hTree, TVM_SELECTITEM, TVGN_CARET, 0);
    // Selecting item 0 clears the selection.
    const Result none = Driver("treeselected " + hTreeText);
    EXPECT_EQ(none.code, 1u);
    EXPECT_EQ(none.out, "");
}

// The header's columns with their rectangles (the fixture's columns are 100
// wide) and the status bar's panes with their texts.
TEST_F(UiDriverTest, ReadsHeaderColumnsAndStatusBarPanes) {
    // The list view creates its header itself, so it is looked up by class under the list.
    Result header = Driver("find --parent " + Child(100) + " --class SysHeader32");
    ASSERT_EQ(header.code, 0u);
    Result columns = Driver("header " + header.out);
    ASSERT_EQ(columns.code, 0u);
    std::vector<std::string> lines;
    // The last line has no line end: end then becomes the size, start passes it and the loop
    // stops. With <=, empty output yields one empty line, not none.
    for (std::string::size_type start = 0; start <= columns.out.size();) {
        std::string::size_type end = columns.out.find('\n', start);
        if (end == std::string::npos) end = columns.out.size();
        lines.push_back(columns.out.substr(start, end - start));
        start = end + 1;
    }
    ASSERT_EQ(lines.size(), 3u) << columns.out;
    // Index, left, top and right; the bottom is left out because the header's height is not set by
    // the fixture.
    const char* expected[] = {"0\t0\t0\t100\t", "1\t100\t0\t200\t", "2\t200\t0\t300\t"};
    const char* titles[] = {"\tNombre", "\tEstado", "\tIones"};
    for (int i = 0; i < 3; i++) {
        // Searching backwards from position 0 can match only at the start, so this tests a prefix.
        // The next check compares the end of the line, with the tab included so that the whole
        // last field must match.
        EXPECT_EQ(lines[i].rfind(expected[i], 0), 0u) << lines[i];
        EXPECT_EQ(lines[i].substr(lines[i].size() - std::string(titles[i]).size()), titles[i]) << lines[i];
    }

    Result panes = Driver("statusbar " + Child(104));
    ASSERT_EQ(panes.code, 0u);
    EXPECT_EQ(panes.out.rfind("Listo\t", 0), 0u) << panes.out;
    // The leading line end pins "CAP" to the start of a later pane's line.
    EXPECT_NE(panes.out.find("\nCAP\t"), std::string::npos) << panes.out;
}

// A tool bar's buttons as the user sees them: command, state (enabled,
// checked), style (a separator), and the button's rectangle. (The texts are
// asked for by position, as the program's own bars answer.)
TEST_F(UiDriverTest, ReadsToolBarButtonStates) {
    Result r = Driver("buttonstates " + Child(105));
    ASSERT_EQ(r.code, 0u);
    std::vector<std::string> lines;
    // With < here, empty output yields no lines.
    for (std::string::size_type start = 0; start < r.out.size();) {
        std::string::size_type end = r.out.find('\n', start);
        if (end == std::string::npos) end = r.out.size();
        lines.push_back(r.out.substr(start, end - start));
        start = end + 1;
    }
    ASSERT_EQ(lines.size(), 4u) << r.out;
    const struct {
        int id;
        unsigned state;
        bool separator;
    } cases[] = {{201, TBSTATE_ENABLED, false},
                 {0, TBSTATE_ENABLED, true},
                 {202, 0, false},
                 {203, TBSTATE_ENABLED | TBSTATE_CHECKED, false}};
    for (size_t i = 0; i < 4; ++i) {
        long l = 0, t = 0, right = 0, b = 0;
        int id = -1;
        unsigned state = 0, style = 0;
        // Reads the seven numbers and stops before the text. The result 7 shows that none was
        // missing.
        ASSERT_EQ(std::sscanf(lines[i].c_str(), "%d\t%u\t%u\t%ld\t%ld\t%ld\t%ld", &id, &state, &style, &l, &t, &right, &b),
                  7)
            << lines[i];
        EXPECT_EQ(id, cases[i].id) << lines[i];
        // The mask drops other state bits the bar may report.
        EXPECT_EQ(state & (TBSTATE_ENABLED | TBSTATE_CHECKED), cases[i].state) << lines[i];
        EXPECT_EQ((style & BTNS_SEP) != 0, cases[i].separator) << lines[i];
        // Each button, the separator included, must have a rectangle with some area.
        EXPECT_LT(l, right) << lines[i];
        EXPECT_LT(t, b) << lines[i];
    }
}

TEST_F(UiDriverTest, FindsReadsAndWritesTexts) {
    // By class and id under a parent; by class alone among all windows.
    std::string edit = Child(103);
    EXPECT_EQ(Driver("text " + edit).out, "texto inicial");
    // Without the inner quotes the text would be two words, and settext with one word too many
    // answers 2.
    EXPECT_EQ(Driver("settext " + edit + " \"otro texto\"").code, 0u);
    EXPECT_EQ(Driver("text " + edit).out, "otro texto");
    Result children = Driver("children " + m_main);
    // The handle at the start of the line varies, so the match begins at the tab after it.
    EXPECT_NE(children.out.find("\t102\tButton\tPulsar"), std::string::npos) << children.out;

    Result none = Driver("find --title \"No such window\" --wait 300");
    EXPECT_EQ(none.code, 1u);
    EXPECT_EQ(none.out, "");
    // 0x1 is a well-formed number but no window, which gives 1. The unknown command below needs a
    // live handle to give 2, because the handle is checked first.
    EXPECT_EQ(Driver("text 0x1").code, 1u);
    EXPECT_EQ(Driver("frobnicate " + m_main).code, 2u);
}

TEST_F(UiDriverTest, PushesButtonsAndPostsCommands) {
    ASSERT_EQ(Driver("click " + Child(102)).code, 0u);
    // The click is only posted, so the driver can return before the title changes; the search
    // waits for it.
    Result pushed = Driver("find --class UiDriverFixture --title Pulsado --wait 20000");
    EXPECT_EQ(pushed.code, 0u);
    EXPECT_EQ(pushed.out, m_main);

    ASSERT_EQ(Driver("command " + m_main + " 200").code, 0u);
    EXPECT_EQ(Driver("find --class UiDriverFixture --title \"Orden 200\" --wait 20000").out, m_main);
}

}  // namespace

// One driver answers line after line: each answer ends with a line of
// "\x1e" and the exit code, quoted words keep their blanks, and the driver
// ends with its input.
TEST_F(UiDriverTest, ServeAnswersEachLineInTurn) {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    // One pipe for each direction. The driver inherits hInRead and hOutWrite; the other two ends
    // stay with the test.
    HANDLE hInRead = nullptr, hInWrite = nullptr, hOutRead = nullptr, hOutWrite = nullptr;
    ASSERT_TRUE(::CreatePipe(&hInRead, &hInWrite, &sa, 0));
    ASSERT_TRUE(::CreatePipe(&hOutRead, &hOutWrite, &sa, 0));
    ::SetHandleInformation(hInWrite, HANDLE_FLAG_INHERIT, 0);
    ::SetHandleInformation(hOutRead, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = hInRead;
    si.hStdOutput = hOutWrite;
    si.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION pi{};
    std::string line = "\"" + zor_windows_path(ZOR_UIDRIVER) + "\" serve";
    ASSERT_TRUE(::CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &si,
                                 &pi));
    ::CloseHandle(hInRead);
    ::CloseHandle(hOutWrite);
    // In turn: a quoted word, a text with two blanks on a line ending in \r\n, the text read back,
    // a handle that is no window, an empty line, and the first title again.
    const std::string questions = "find --class \"UiDriverFixture\" --title Fixture\n"
                                  "settext " + m_main + " \"two  words\"\r\n"
                                  "text " + m_main + "\n"
                                  "text 0x0\n"
                                  "\n"
                                  "settext " + m_main + " Fixture\n";
    DWORD n = 0;
    // Closing the pipe after this write gives the driver its end of input, on which it exits with
    // 0.
    ASSERT_TRUE(::WriteFile(hInWrite, questions.data(), static_cast<DWORD>(questions.size()), &n, nullptr));
    ::CloseHandle(hInWrite);
    std::string out;
    char buf[512];
    while (::ReadFile(hOutRead, buf, sizeof buf, &n, nullptr) && n > 0) out.append(buf, n);
    ::CloseHandle(hOutRead);
    ASSERT_EQ(::WaitForSingleObject(pi.hProcess, 60000), WAIT_OBJECT_0);
    DWORD code = 99;
    ::GetExitCodeProcess(pi.hProcess, &code);
    ::CloseHandle(pi.hProcess);
    ::CloseHandle(pi.hThread);
    // Unlike in Driver, the last line end stays, since the expected text includes it.
    std::string::size_type pos;
    while ((pos = out.find("\r\n")) != std::string::npos) out.erase(pos, 1);
    EXPECT_EQ(out, m_main + "\n\x1e" "0\n\x1e" "0\ntwo  words\n\x1e" "0\n\x1e" "1\n\x1e" "2\n\x1e" "0\n");
    EXPECT_EQ(code, 0u);
}
