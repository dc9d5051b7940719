// The program started and closed many times in a row, each time in a fresh
// working folder: every start shows the main window in time. A start that
// shows none leaves a backtrace of every thread of the program (winedbg
// under Wine) on the test's output, so that a hang can be told apart from a
// slow machine and placed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <windows.h>
#include <tlhelp32.h>

#include "ZorguiHarness.h"

using namespace zorgui_test;

namespace {

// The ids of the running processes of that program file name.
std::vector<DWORD> ProcessIds(const char* exeName) {
    std::vector<DWORD> ids;
    HANDLE snap = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snap == INVALID_HANDLE_VALUE) return ids;
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = ::Process32First(snap, &entry); more; more = ::Process32Next(snap, &entry))
        if (::lstrcmpiA(entry.szExeFile, exeName) == 0) ids.push_back(entry.th32ProcessID);
    ::CloseHandle(snap);
    return ids;
}

// What a command line prints on its standard output and error, waiting up
// to waitMs for its end.
std::string CommandOutput(std::string commandLine, int waitMs) {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!::CreatePipe(&readEnd, &writeEnd, &sa, 0)) return "<no pipe>";
    ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = writeEnd;
    si.hStdError = writeEnd;
    PROCESS_INFORMATION pi{};
    const BOOL started = ::CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                                          nullptr, nullptr, &si, &pi);
    ::CloseHandle(writeEnd);
    if (!started) {
        ::CloseHandle(readEnd);
        return "<" + commandLine + " did not start>";
    }
    std::string out;
    const DWORD start = ::GetTickCount();
    for (;;) {
        DWORD avail = 0;
        if (::PeekNamedPipe(readEnd, nullptr, 0, nullptr, &avail, nullptr) && avail > 0) {
            char buf[4096];
            DWORD got = 0;
            if (::ReadFile(readEnd, buf, sizeof buf, &got, nullptr) && got > 0) out.append(buf, got);
            continue;
        }
        if (::WaitForSingleObject(pi.hProcess, 100) == WAIT_OBJECT_0) {
            // What came after the last look.
            while (::PeekNamedPipe(readEnd, nullptr, 0, nullptr, &avail, nullptr) && avail > 0) {
                char buf[4096];
                DWORD got = 0;
                if (!::ReadFile(readEnd, buf, sizeof buf, &got, nullptr) || got == 0) break;
                out.append(buf, got);
            }
            break;
        }
        if (::GetTickCount() - start > static_cast<DWORD>(waitMs)) {
            ::TerminateProcess(pi.hProcess, 1);
            out += "\n<" + commandLine + " did not end in time>";
            break;
        }
    }
    ::CloseHandle(readEnd);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    return out;
}

int Starts() {
    const char* s = std::getenv("ZOR_STARTS");
    const int n = s != nullptr ? std::atoi(s) : 0;
    return n > 0 ? n : 50;
}

}  // namespace

TEST(ZorguiStarts, EveryStartShowsTheMainWindow) {
    DeleteKeyTree(HKEY_CURRENT_USER, kAppKey);
    const int starts = Starts();
    int failed = 0;
    for (int i = 1; i <= starts && failed == 0; ++i) {
        TempFolder work("zorgui-start");
        Program program;
        ASSERT_TRUE(program.Start(ExePath(), work.Path())) << "start " << i;
        const DWORD begun = ::GetTickCount();
        const std::string hMain = FindTopWindow("", kMainTitle, kStartWait);
        const DWORD took = ::GetTickCount() - begun;
        if (hMain.empty()) {
            ++failed;
            ReportNoMainWindow(program);
            std::string traces;
            for (DWORD id : ProcessIds("zorgui.exe"))
                traces += "== zorgui.exe, process " + std::to_string(id) + "\n" +
                          CommandOutput("winedbg --command \"bt all\" " + std::to_string(id), ScaledWait(60000)) +
                          "\n";
            ADD_FAILURE() << "start " << i << " of " << starts << ": no main window after " << took << " ms\n"
                          << traces;
            program.Kill();
            break;
        }
        std::printf("start %d: main window after %lu ms\n", i, static_cast<unsigned long>(took));
        std::fflush(stdout);
        ASSERT_TRUE(CloseProgramAndWait(program, hMain)) << "start " << i << ": the program did not end";
    }
    DeleteKeyTree(HKEY_CURRENT_USER, kAppKey);
}
