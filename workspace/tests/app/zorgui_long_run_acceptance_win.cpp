// Runs of a hundred thousand ions with the engine's standard output open in
// its view, locally and on the loopback OpenSSH server of the SSH tests
// (when the program runs under ssh/tests/sshd_fixture.sh): all the while
// the program opens a menu and a message box within a second of real keys
// and its user-interface thread is never held a second, its StdOut view
// shows the engine's last lines within one refresh
// of the run's end, and a connection cut by the server (the connection's
// sshd process killed) ends the run "Parada" within 30 s of the message.
// The worst times seen are printed.
#include <gtest/gtest.h>

#include <windows.h>
#include <richedit.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "RunWindows.h"
#include "XInput.h"
#include "ZorguiHarness.h"
#include "ZorguiProgramTest.h"
#include "fault_proxy_control.h"
#include "sshd_fixture_env.h"
#include "windows_path.h"

using namespace zorgui_test;

namespace {

const int kIons = 100000;
// Low enough for a hundred thousand ions in a minute or so of the engine.
const double kEnergy = 300.0;  // eV
const int kStatusBar = 0xE801;
// The views' refresh period ("StdRefreshTimeOut" as a new user has it).
const int kRefreshMs = 5000;
const UINT kBmClick = 0x00F5;

// The examples' si-boron as tools/gui.sh writes it (a quick run of 200 ions
// of 15 keV) turned into a run of kIons ions of kEnergy: the numbers are
// changed where the simulation's file keeps them (the temperature, 300 K,
// before the energy; the number of ions after the rare-event count, 0, a
// little before). Whether both were found once and written.
bool MakeLongRun(const std::string& simPath) {
    std::string bytes = FileBytes(simPath);
    const double temperatureAndEnergy[2] = {300.0, 15000.0};
    const std::string energyKey(reinterpret_cast<const char*>(temperatureAndEnergy), sizeof temperatureAndEnergy);
    const size_t energyAt = bytes.find(energyKey);
    if (energyAt == std::string::npos || bytes.find(energyKey, energyAt + 1) != std::string::npos) return false;
    const int rareEventAndIons[2] = {0, 200};
    const std::string ionsKey(reinterpret_cast<const char*>(rareEventAndIons), sizeof rareEventAndIons);
    const size_t ionsAt = bytes.rfind(ionsKey, energyAt);
    if (ionsAt == std::string::npos || energyAt - ionsAt > 128) return false;
    std::memcpy(&bytes[energyAt + sizeof(double)], &kEnergy, sizeof kEnergy);
    std::memcpy(&bytes[ionsAt + sizeof(int)], &kIons, sizeof kIons);
    FILE* f = std::fopen(simPath.c_str(), "wb");
    if (f == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && written;
}

// The last line of a rich edit control of the program that holds text ("",
// none or no answer).
std::string LastLine(const std::string& hEdit) {
    const HWND h = ToHwnd(hEdit);
    DWORD_PTR count = 0;
    if (!::SendMessageTimeoutA(h, EM_GETLINECOUNT, 0, 0, SMTO_ABORTIFHUNG, 5000, &count)) return std::string();
    for (int line = static_cast<int>(count) - 1; line >= 0 && line >= static_cast<int>(count) - 4; --line) {
        char text[512] = "";
        *reinterpret_cast<WORD*>(text) = sizeof text - 1;
        DWORD_PTR length = 0;
        if (!::SendMessageTimeoutA(h, EM_GETLINE, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(text),
                                   SMTO_ABORTIFHUNG, 5000, &length))
            return std::string();
        std::string s(text, std::min<size_t>(length, sizeof text - 1));
        while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ')) s.pop_back();
        if (!s.empty()) return s;
    }
    return std::string();
}

// The engine's last line: the profile written into the results folder.
bool IsEnginesLastLine(const std::string& line) {
    return line.rfind("Writting ... ", 0) == 0 && line.size() > 13 &&
           line.compare(line.size() - 13, 13, "Histo1D.01_01") == 0;
}

// The last time the engine wrote a file of that name under the folder (its
// run folder, wherever the engine ran: the loopback server's is a local
// folder too); zero when there is none.
ULONGLONG LastWrite(const std::string& folder, const char* name) {
    ULONGLONG newest = 0;
    WIN32_FIND_DATAA fd;
    HANDLE h = ::FindFirstFileA((folder + "\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return 0;
    do {
        const std::string entry = fd.cFileName;
        ULONGLONG t = 0;
        if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            if (entry != "." && entry != "..") t = LastWrite(folder + "\\" + entry, name);
        } else if (lstrcmpiA(fd.cFileName, name) == 0) {
            t = (static_cast<ULONGLONG>(fd.ftLastWriteTime.dwHighDateTime) << 32) | fd.ftLastWriteTime.dwLowDateTime;
        }
        newest = std::max(newest, t);
    } while (::FindNextFileA(h, &fd));
    ::FindClose(h);
    return newest;
}

// Milliseconds from that time until now.
long MsSince(ULONGLONG fileTime) {
    FILETIME now;
    ::GetSystemTimeAsFileTime(&now);
    const ULONGLONG t = (static_cast<ULONGLONG>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    return static_cast<long>((static_cast<long long>(t) - static_cast<long long>(fileTime)) / 10000);
}

struct PopupSearch {
    DWORD pid = 0;
    HWND hMain = nullptr;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectShown(HWND h, LPARAM lParam) {
    auto* search = reinterpret_cast<PopupSearch*>(lParam);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(h, &pid);
    char cls[64] = "";
    ::GetClassNameA(h, cls, sizeof cls);
    if (pid == search->pid && h != search->hMain && ::IsWindowVisible(h) &&
        std::string(cls).find("tooltips") == std::string::npos)
        search->found.push_back(h);
    return TRUE;
}

// The program's visible top-level windows other than its main window and
// its tool tips.
std::vector<HWND> ShownWindows(HWND hMain) {
    PopupSearch search;
    search.hMain = hMain;
    ::GetWindowThreadProcessId(hMain, &search.pid);
    ::EnumWindows(CollectShown, reinterpret_cast<LPARAM>(&search));
    std::sort(search.found.begin(), search.found.end());
    return search.found;
}

// Milliseconds since 1970 (UTC): the clock of the shell's "date" too.
ULONGLONG WallMs() {
    FILETIME ft;
    ::GetSystemTimeAsFileTime(&ft);
    const ULONGLONG t = (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    return t / 10000 - 11644473600000ULL;
}

// Presses keys as a user does (xdotool), noting (WallMs) when the tool
// started and when it ended: the shell that runs it writes both times.
// Zeros when that failed. Wine starting the shell, and the test's look for
// the shell's end (every 50 ms), take the machine's time, not the
// program's. Counted from the tool's start, the tool's own start and its
// pause of 80 ms behind the keys still count against the program.
struct KeysSent {
    ULONGLONG toolStart = 0, toolEnd = 0;
};
KeysSent PressKeys(const std::string& keys) {
    static int n = 0;
    char stamp[128];
    std::snprintf(stamp, sizeof stamp, "/tmp/zor-keys-%lu-%llu-%d", ::GetCurrentProcessId(),
                  static_cast<unsigned long long>(::GetTickCount64()), ++n);
    const std::string note = std::string(" && date +%s%3N >> ") + stamp;
    const bool ok = RunUnixShell("true" + note + " && xdotool key --delay 80 " + keys + note);
    const std::string path = zor_windows_path(stamp);
    const std::string text = FileBytes(path);
    ::DeleteFileA(path.c_str());
    EXPECT_TRUE(ok) << "xdotool key " << keys;
    KeysSent sent;
    char* end = nullptr;
    if (ok) sent.toolStart = std::strtoull(text.c_str(), &end, 10);
    if (ok && end != nullptr) sent.toolEnd = std::strtoull(end, nullptr, 10);
    return sent;
}

// When a condition first held (WallMs), looked at every 10 ms on a thread
// of its own from its construction on: the keys' tool keeps the test's
// thread until it has ended, and the window may show before that.
class FirstSeen {
public:
    explicit FirstSeen(std::function<bool()> condition)
        : m_condition(std::move(condition)), m_thread([this] { Watch(); }) {}
    ~FirstSeen() {
        m_stop = true;
        m_thread.join();
    }
    // Waits up to waitMs (scaled) for it: its time, 0 when it never held.
    ULONGLONG Wait(int waitMs) {
        const DWORD start = ::GetTickCount();
        while (m_seen == 0 && ::GetTickCount() - start < static_cast<DWORD>(ScaledWait(waitMs))) ::Sleep(10);
        return m_seen;
    }

private:
    void Watch() {
        while (!m_stop && m_seen == 0) {
            if (m_condition())
                m_seen = WallMs();
            else
                ::Sleep(10);
        }
    }
    std::function<bool()> m_condition;
    std::atomic<bool> m_stop{false};
    std::atomic<ULONGLONG> m_seen{0};
    std::thread m_thread;
};

// The program's user-interface thread while the rounds go on: how long it
// took at worst to answer a message of another thread (sent every 50 ms),
// and the processor time it used.
class UiThreadWatch {
public:
    explicit UiThreadWatch(HWND hMain) : m_hMain(hMain) {
        const DWORD thread = ::GetWindowThreadProcessId(hMain, nullptr);
        m_hThread = ::OpenThread(THREAD_QUERY_INFORMATION, FALSE, thread);
        m_nCpuStart = CpuMs();
        m_nStart = ::GetTickCount();
        m_probe = std::thread([this] { Probe(); });
    }
    ~UiThreadWatch() {
        Stop();
        if (m_hThread != nullptr) ::CloseHandle(m_hThread);
    }
    void Stop() {
        if (!m_probe.joinable()) return;
        m_stop = true;
        m_probe.join();
        m_nCpu = m_hThread != nullptr ? CpuMs() - m_nCpuStart : -1;
        m_nElapsed = ::GetTickCount() - m_nStart;
    }
    DWORD WorstAnswerMs() const { return m_nWorst; }
    // Processor time of the thread, -1 when it cannot be read.
    long long CpuMsUsed() const { return m_nCpu; }
    DWORD ElapsedMs() const { return m_nElapsed; }

private:
    long long CpuMs() const {
        FILETIME created, exited, kernel, user;
        if (!::GetThreadTimes(m_hThread, &created, &exited, &kernel, &user)) return 0;
        auto ms = [](const FILETIME& t) {
            return static_cast<long long>(((static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 10000);
        };
        return ms(kernel) + ms(user);
    }
    void Probe() {
        while (!m_stop) {
            ::Sleep(50);
            const DWORD start = ::GetTickCount();
            DWORD_PTR result = 0;
            ::SendMessageTimeoutA(m_hMain, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &result);
            m_nWorst = std::max<DWORD>(m_nWorst, ::GetTickCount() - start);
        }
    }

    HWND m_hMain;
    HANDLE m_hThread = nullptr;
    long long m_nCpuStart = 0, m_nCpu = -1;
    DWORD m_nStart = 0, m_nElapsed = 0;
    std::atomic<DWORD> m_nWorst{0};
    std::atomic<bool> m_stop{false};
    std::thread m_probe;
};

// How the program answered while a run went on, worst of all rounds: from
// the start of the keys' tool to the window it showed for them, the same
// from the test's call (with the tool's start through wine), and its
// user-interface thread's worst answer to a message.
struct Responses {
    DWORD menuMs = 0, boxMs = 0;
    DWORD menuWithToolMs = 0, boxWithToolMs = 0;
    int rounds = 0;
    DWORD threadWorstMs = 0;
    long long threadCpuMs = -1;
    DWORD elapsedMs = 0;
    void Print(const char* run) const {
        std::printf("%s: %d rounds; worst menu %lu ms (%lu ms from the test's call), worst message box %lu ms "
                    "(%lu ms); the user-interface thread answered within %lu ms at worst and used %lld ms of "
                    "processor in %lu ms\n",
                    run, rounds, static_cast<unsigned long>(menuMs), static_cast<unsigned long>(menuWithToolMs),
                    static_cast<unsigned long>(boxMs), static_cast<unsigned long>(boxWithToolMs),
                    static_cast<unsigned long>(threadWorstMs), threadCpuMs, static_cast<unsigned long>(elapsedMs));
    }
};

// One round as a user makes it: alt+A opens "Archivo" (a new window of the
// program shows), S chooses "Salir", whose question comes in a message box,
// and No keeps the program. Each time counts from the keys' tool to the
// window.
void AnswerRound(const std::string& hMain, Responses& r) {
    const DWORD roundStart = ::GetTickCount();
    const HWND hwndMain = ToHwnd(hMain);
    // The status bar found by its id alone: the list of the main window's
    // children would read the texts of the output views too, megabytes.
    const HWND hStatus = ::GetDlgItem(hwndMain, kStatusBar);
    RECT rc{};
    ::GetWindowRect(hStatus, &rc);
    // A point other than the last round's: xdotool's wait for the pointer
    // to arrive lasts long when it is there already.
    static int side = 0;
    ClickAt((rc.left + rc.right) / 2 + (++side % 2 == 0 ? -20 : 20), (rc.top + rc.bottom) / 2);
    const std::vector<HWND> before = ShownWindows(hwndMain);
    // From the tool's start to the window (none when the tool's times are
    // missing), and from the test's call.
    auto answer = [](const KeysSent& sent, ULONGLONG shown) {
        return static_cast<DWORD>(sent.toolStart == 0 || shown <= sent.toolStart ? 0 : shown - sent.toolStart);
    };
    ULONGLONG start = WallMs(), shown = 0;
    KeysSent sent;
    {
        FirstSeen menu([&] { return ShownWindows(hwndMain).size() > before.size(); });
        sent = PressKeys("alt+a");
        shown = menu.Wait(10000);
    }
    EXPECT_NE(shown, 0u) << "alt+A opened no menu";
    if (shown == 0) {
        Keys("Escape Escape");
        return;
    }
    const DWORD menuMs = answer(sent, shown), menuWithToolMs = static_cast<DWORD>(shown - start);
    const long long menuToolRan = static_cast<long long>(sent.toolEnd - sent.toolStart);
    start = WallMs();
    {
        FirstSeen box([] {
            const HWND h = ::FindWindowA("#32770", kBoxTitle);
            return h != nullptr && ::IsWindowVisible(h);
        });
        sent = PressKeys("s");
        shown = box.Wait(10000);
    }
    const HWND hBox = ::FindWindowA("#32770", kBoxTitle);
    EXPECT_NE(hBox, nullptr) << "Salir asked nothing";
    if (hBox == nullptr || shown == 0) return;
    const DWORD boxMs = answer(sent, shown), boxWithToolMs = static_cast<DWORD>(shown - start);
    const long long boxToolRan = static_cast<long long>(sent.toolEnd - sent.toolStart);
    char sz[32];
    std::snprintf(sz, sizeof sz, "0x%llx", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(hBox)));
    EXPECT_NE(MessageBoxText(sz).find("Realmente desea salir?"), std::string::npos) << MessageBoxText(sz);
    SendCommand(sz, IDNO);
    EXPECT_TRUE(WaitGone(sz, 10000));
    r.menuMs = std::max(r.menuMs, menuMs);
    r.boxMs = std::max(r.boxMs, boxMs);
    r.menuWithToolMs = std::max(r.menuWithToolMs, menuWithToolMs);
    r.boxWithToolMs = std::max(r.boxWithToolMs, boxWithToolMs);
    ++r.rounds;
    std::printf("  round %d: menu %lu ms (%lu ms from the call, xdotool ran %lld ms), message box %lu ms (%lu ms, "
                "%lld ms), the round %lu ms\n",
                r.rounds, static_cast<unsigned long>(menuMs), static_cast<unsigned long>(menuWithToolMs), menuToolRan,
                static_cast<unsigned long>(boxMs), static_cast<unsigned long>(boxWithToolMs), boxToolRan,
                static_cast<unsigned long>(::GetTickCount() - roundStart));
    std::fflush(stdout);
}

// Rounds until the condition holds (checked between them), at most waitMs.
Responses AnswerUntil(const std::string& hMain, const std::function<bool()>& done, int waitMs) {
    Responses r;
    UiThreadWatch watch(ToHwnd(hMain));
    const DWORD start = ::GetTickCount();
    while (!done() && ::GetTickCount() - start < static_cast<DWORD>(ScaledWait(waitMs)) && !::testing::Test::HasFailure())
        AnswerRound(hMain, r);
    watch.Stop();
    r.threadWorstMs = watch.WorstAnswerMs();
    r.threadCpuMs = watch.CpuMsUsed();
    r.elapsedMs = watch.ElapsedMs();
    return r;
}

// The program answers within a second, scaled for the machine: its thread
// is never held longer by the output streaming in, and a window for keys
// shows within that time of the keys' tool's start (the time before it is
// the machine's: see PressKeys).
void ExpectQuickAnswers(const Responses& r, const char* run) {
    r.Print(run);
    EXPECT_GE(r.rounds, 3) << run << ": too few rounds while it ran";
    EXPECT_LT(r.threadWorstMs, static_cast<DWORD>(ScaledWait(1000))) << run << ": the user-interface thread";
    EXPECT_LT(r.menuMs, static_cast<DWORD>(ScaledWait(1000))) << run << ": the menu";
    EXPECT_LT(r.boxMs, static_cast<DWORD>(ScaledWait(1000))) << run << ": the message box";
}

class ZorguiLongRuns : public ZorguiProgramTest {
protected:
    // The program on the examples' si-boron made a long run, the exit
    // question on (its message box is the one asked for).
    // A script given is written beside the simulation.
    std::string Start(Program& program, const std::string& folder, const std::string& unixEngine = std::string(),
                      const std::string& scriptName = std::string(), const std::string& script = std::string()) {
        EXPECT_TRUE(MakeExampleWorkspace(folder, zor_windows_path(ZOR_ZORSIM_EXE), "si-boron", unixEngine));
        if (!scriptName.empty()) {
            FILE* f = std::fopen((folder + "\\sims\\" + scriptName).c_str(), "wb");
            EXPECT_NE(f, nullptr) << scriptName;
            if (f != nullptr) std::fputs(script.c_str(), f);
            if (f != nullptr) std::fclose(f);
        }
        EXPECT_TRUE(MakeLongRun(folder + "\\sims\\si-boron.sim")) << "no quick run of 15 keV in si-boron.sim";
        EXPECT_TRUE(CopyEngineTables(folder + "\\sims\\Tables"))
            << "no tables of the engine's first run (the test app_engine_tables makes them)";
        if (HasFailure()) return std::string();
        WriteDword(kPrefsKey, "ConfirmExit", 1);
        const std::string hMain = StartProgram(program, folder);
        if (hMain.empty()) return hMain;
        parts = LoadedMainParts(hMain);
        EXPECT_TRUE(WaitFor([&] { return ListRows(parts.hList).size() == 1; }, 10000));
        return hMain;
    }

    // "Ejecutar" on the sheet; the StdOut view opened once the run goes on
    // (its rich edit control, "" when it did not open).
    std::string RunWithStdOutOpen(const std::string& hSheet) {
        SendCommand(hSheet, IDOK);
        EXPECT_TRUE(WaitGone(hSheet, 10000));
        EXPECT_TRUE(WaitFor([&] { return RowState(parts.hList, 0) == "Simulando"; }, 60000, 100))
            << Driver("listview " + parts.hList).out;
        Driver("click " + parts.hList + " 30 27");
        std::string hFrame;
        WaitFor(
            [&] {
                PostedHandled(parts.hTree);
                return !(hFrame = OpenOutputFrame(parts.hTree, parts.hClient, "si-boron", false)).empty();
            },
            30000, 1000);
        EXPECT_FALSE(hFrame.empty()) << "no StdOut view\n" << Driver("tree " + parts.hTree).out;
        return hFrame.empty() ? std::string() : OutputEdit(hFrame);
    }

    // Rounds of menu and message box until the run ends; then how long its
    // view took to show the engine's last line: counted from the engine's
    // last write in its run folder, not from when a round saw the end (a
    // round lasts a second or two, and the end shows in the list only once
    // the results are in).
    void FollowToTheEnd(const std::string& hMain, const std::string& hEdit, const std::string& runFolder,
                        const char* run) {
        std::vector<std::string> cells;
        const Responses r = AnswerUntil(
            hMain,
            [&] {
                cells = RowCells(ListRows(parts.hList).at(0));
                return cells.size() >= 6 && !cells[5].empty() && cells[1] != "Simulando";
            },
            600000);
        ExpectQuickAnswers(r, run);
        ASSERT_GE(cells.size(), 6u) << run << ": the run did not end";
        EXPECT_EQ(cells[1], "Finalizada") << run;
        const DWORD ended = ::GetTickCount();
        std::string last = LastLine(hEdit);
        std::printf("%s: the view's last line when the end was seen: %s\n", run, last.c_str());
        const bool shown = WaitFor([&] { return IsEnginesLastLine(last = LastLine(hEdit)); }, kRefreshMs * 2, 50);
        const DWORD lag = ::GetTickCount() - ended;
        const ULONGLONG engineEnd = LastWrite(runFolder, "Histo1D.01_01");
        std::printf("%s: the view showed the engine's last line %lu ms after the run's end was seen\n", run,
                    static_cast<unsigned long>(lag));
        EXPECT_TRUE(shown) << run << ": the view's last line: " << last;
        ASSERT_NE(engineEnd, 0u) << run << ": no profile written under " << runFolder;
        const long behind = MsSince(engineEnd);
        std::printf("%s: that is %ld ms after the engine's last write\n", run, behind);
        EXPECT_LE(behind, ScaledWait(kRefreshMs)) << run << ": the view was behind the engine";
    }

    MainParts parts;
};

}  // namespace

#ifdef ZOR_ZORSIM_EXE
TEST_F(ZorguiLongRuns, LocallyTheProgramAnswersAndTheViewKeepsUp) {
    TempFolder work("zorgui-long-local");
    Program program;
    const std::string hMain = Start(program, work.Path());
    ASSERT_FALSE(hMain.empty());
    const std::string hSheet = OpenRunSheet(parts.hList, 0);
    ASSERT_FALSE(hSheet.empty()) << "no run sheet";
    const std::string hEdit = RunWithStdOutOpen(hSheet);
    ASSERT_FALSE(hEdit.empty());
    const std::string input = FileBytes(work.Path() + "\\sims\\si-boron.in");
    EXPECT_NE(input.find("NumberOfImplants\t100000"), std::string::npos) << input;
    FollowToTheEnd(hMain, hEdit, work.Path(), "local run");
    EXPECT_FALSE(SnapWindow(hMain, "zorgui_long_local_run").empty());
    EXPECT_TRUE(CloseProgramAndWait(program, hMain));
}
#endif


#if defined(ZOR_ZORSIM_EXE) && defined(ZOR_NATIVE_ZORSIM)
// The Linux engine that goes up: the optimised build's when it is there
// (seconds), else the native test build's (a minute or two).
std::string UnixEngine() {
#ifdef ZOR_OPT_ZORSIM
    const std::string opt = zor_windows_path(ZOR_OPT_ZORSIM);
    if (::GetFileAttributesA(opt.c_str()) != INVALID_FILE_ATTRIBUTES) return opt;
#endif
    return zor_windows_path(ZOR_NATIVE_ZORSIM);
}

TEST_F(ZorguiLongRuns, OverSshTheProgramAnswersAndACutConnectionEndsTheRun) {
    if (const std::string why = SshdSkipReason(); !why.empty()) GTEST_SKIP() << why;
    const std::string engine = UnixEngine();
    if (::GetFileAttributesA(engine.c_str()) == INVALID_FILE_ATTRIBUTES) GTEST_SKIP() << "no Linux engine";
    ForgetSshdHostKeys(SshdPort());
    const std::string host = SshdEnv("BRISCA_SSHD_HOST"), user = SshdEnv("BRISCA_SSHD_USER");
    const std::string tag = SshdUniqueTag("zorgui-long-");
    const std::string userFolder = "/home/" + user + "/" + tag;
    const std::string remote = zor_windows_path(userFolder) + "\\run\\";
    struct RemoveAtEnd {
        std::string path;
        ~RemoveAtEnd() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    } removeAtEnd{zor_windows_path(userFolder)};
    // The engine's tables of its first run there, as for the local run.
    ASSERT_TRUE(RunUnixShell("mkdir -p '" + userFolder + "/run/Tables' && cp '" + std::string(ZOR_ENGINE_TABLES_DIR) +
                             "'/[!N]* '" + userFolder + "/run/Tables/' && chown -R '" + user + "' '" + userFolder +
                             "'"));
    TempFolder work("zorgui-long-remote");
    // A script the cut run sources in the run folder: it notes the sshd
    // process of its connection (the first one above the shell).
    const char* script =
        "p=$PPID; while [ \"$p\" -gt 1 ]; do case \"$(cat /proc/$p/comm)\" in sshd*) break;; esac; "
        "p=$(cut -d' ' -f4 /proc/$p/stat); done; echo $p > conexion.pid\n";
    Program program;
    const std::string hMain = Start(program, work.Path(), engine, "conexion.sh", script);
    ASSERT_FALSE(hMain.empty());

    // The sheet: remote, the test user, a Unix shell and the Linux engine,
    // the run folder in the user's home.
    std::string hSheet = OpenRunSheet(parts.hList, 0);
    ASSERT_FALSE(hSheet.empty()) << "no run sheet";
    std::vector<ChildWindow> children = Children(hSheet);
    Driver("post " + ChildById(children, 1139) + " " + std::to_string(kBmClick) + " 0 0");  // not local
    EXPECT_TRUE(PostedHandled(hSheet));
    Driver("settext " + ChildById(children, 1075) + " " + host);
    Driver("settext " + ChildById(children, 1098) + " " + SshdEnv("BRISCA_SSHD_PORT"));
    Driver("settext " + ChildById(children, 1076) + " " + user);
    Driver("settext " + ChildById(children, 1100) + " " + SshdEnv("BRISCA_SSHD_PASSWORD"));
    ChooseShell(hSheet, 1);  // Unix-Like
    Pick(SheetPage(hSheet, "Conexi\xf3n"), ChildById(children, 1082), 1082, 0);
    // The script of the first run (a page's fields are taken as it is left).
    Driver("settext " + ChildById(children, 1106) + " ./conexion.sh");
    Driver("post " + hSheet + " " + std::to_string(WM_USER + 101) + " 1 0");  // "Ficheros y Rutas"
    std::string hFiles;
    ASSERT_TRUE(WaitFor([&] { return !(hFiles = SheetPage(hSheet, "Ficheros y Rutas")).empty(); }, 10000, 250));
    Driver("settext " + ChildById(Children(hFiles), 1077) + " /" + tag + "/run");
    // The server drops the connection while the engine runs: the message
    // names the host, the run ends "Parada" within 30 s of it. (First:
    // the view's text is still short when this run starts.)
    std::string hEdit = RunWithStdOutOpen(hSheet);
    ASSERT_FALSE(hEdit.empty());
    // Some of the engine's lines in the view first.
    const Responses r = AnswerUntil(
        hMain,
        [&] { return FileBytes(remote + "conexion.pid") != "<missing>" && LastLine(hEdit).find("   ") != std::string::npos; },
        120000);
    ExpectQuickAnswers(r, "cut run");
    const std::string pid = FileBytes(remote + "conexion.pid");
    ASSERT_NE(pid, "<missing>") << "the script noted no connection";
    ASSERT_EQ(RowState(parts.hList, 0), "Simulando") << "the run ended before the cut";
    ASSERT_TRUE(RunUnixShell("kill -9 " + pid.substr(0, pid.find_first_of("\r\n"))));
    const std::string lost = "Se perdi\xf3 la conexi\xf3n con " + host + " durante la ejecuci\xf3n remota";
    const std::string hBox = FindTopWindow("#32770", kBoxTitle, 120000);
    ASSERT_FALSE(hBox.empty()) << "no message for the lost connection";
    const DWORD told = ::GetTickCount();
    EXPECT_EQ(MessageBoxText(hBox), lost);
    const std::vector<std::string> cells = WaitRowEnd(parts.hList, 0, 30000);
    const DWORD untilStopped = ::GetTickCount() - told;
    std::printf("cut run: \"Parada\" %lu ms after the message\n", static_cast<unsigned long>(untilStopped));
    ASSERT_GE(cells.size(), 6u) << "the run did not end within 30 s of the message";
    EXPECT_EQ(cells[1], "Parada");
    EXPECT_LT(untilStopped, static_cast<DWORD>(ScaledWait(30000)));
    EXPECT_TRUE(Answers(hMain, 1000)) << "the main window does not answer";
    SendCommand(hBox, IDOK);
    EXPECT_TRUE(WaitGone(hBox, 5000)) << "OK on the message";
    // The engine goes on there without its connection: it is ended before
    // the next run (the processes working in its run folder, no others).
    RunUnixShell("for p in /proc/[0-9]*; do [ \"$(readlink $p/cwd)\" = '" + userFolder +
                 "/run' ] && kill -9 ${p#/proc/}; done; true");

    // Again without the script, to the end.
    hSheet = OpenRunSheet(parts.hList, 0);
    ASSERT_FALSE(hSheet.empty()) << "no run sheet";
    children = Children(hSheet);
    Driver("settext " + ChildById(children, 1106) + " \"\"");
    Driver("settext " + ChildById(children, 1100) + " " + SshdEnv("BRISCA_SSHD_PASSWORD"));
    hEdit = RunWithStdOutOpen(hSheet);
    ASSERT_FALSE(hEdit.empty());
    FollowToTheEnd(hMain, hEdit, zor_windows_path(userFolder), "remote run");
    EXPECT_EQ(FileBytes(remote + "zorsim"), FileBytes(engine));
    EXPECT_FALSE(SnapWindow(hMain, "zorgui_long_remote_run").empty());
    EXPECT_TRUE(CloseProgramAndWait(program, hMain));
}

// The host stops answering while the engine runs (a proxy in front of the
// server, model/tests/fault_proxy.py, holds every byte of both connections
// but keeps them open): the program answers all the while, "Detener" ends
// the run "Parada" within 10 s, "Iniciar" right then answers at once (the
// run sheet, or a message that the last run is still stopping), the same
// simulation runs again, and the program closes while the host stalls
// once more. The worst answer times are printed. Run by hand (not yet in
// the suite: through the proxy, wine ended the program's window thread
// with "wine client error: partial write 90112" during the upload, three
// times in three; straight to the server it does not):
//   ssh/tests/sshd_fixture.sh --config "AllowUsers briscatest zorfault7" --
//     model/tests/fault_users.sh build/win64/wine-run.sh
//     build/win64/workspace/app/app_zorgui_long_run_acceptance_win_test.exe --gtest_filter=*OverAStalledHost*
TEST_F(ZorguiLongRuns, OverAStalledHostTheProgramAnswersStopsAndStartsAgain) {
    if (const std::string why = SshdSkipReason(); !why.empty()) GTEST_SKIP() << why;
    if (!FaultProxy::Available() || SshdEnv("ZOR_FAULT_USERS").empty()) GTEST_SKIP() << "not run under fault_users.sh";
    const std::string engine = UnixEngine();
    if (::GetFileAttributesA(engine.c_str()) == INVALID_FILE_ATTRIBUTES) GTEST_SKIP() << "no Linux engine";
    ForgetSshdHostKeys(FaultProxy::Port());
    // The last of the fault tests' users: the model's shards have the others.
    const std::string users = SshdEnv("ZOR_FAULT_USERS");
    const std::string user = users.substr(users.find_last_of(' ') + 1);
    const std::string host = SshdEnv("BRISCA_SSHD_HOST");
    const std::string tag = SshdUniqueTag("zorgui-stalled-");
    const std::string userFolder = "/home/" + user + "/" + tag;
    struct RemoveAtEnd {
        std::string path;
        ~RemoveAtEnd() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    } removeAtEnd{zor_windows_path(userFolder)};
    ASSERT_TRUE(RunUnixShell("mkdir -p '" + userFolder + "/run/Tables' && cp '" + std::string(ZOR_ENGINE_TABLES_DIR) +
                             "'/[!N]* '" + userFolder + "/run/Tables/' && chown -R '" + user + "' '" + userFolder +
                             "'"));
    FaultProxy proxy;
    ASSERT_EQ(proxy.Ask("reset"), "ok\n");
    TempFolder work("zorgui-stalled");
    Program program;
    const std::string hMain = Start(program, work.Path(), engine);
    ASSERT_FALSE(hMain.empty());

    // Remote through the proxy, the test user, a Unix shell, the Linux
    // engine, the run folder in the user's home; the password every time.
    auto fillSheet = [&](const std::string& hSheet, bool bFirst) {
        const std::vector<ChildWindow> children = Children(hSheet);
        if (bFirst) {
            Driver("post " + ChildById(children, 1139) + " " + std::to_string(kBmClick) + " 0 0");  // not local
            EXPECT_TRUE(PostedHandled(hSheet));
            Driver("settext " + ChildById(children, 1075) + " " + host);
            Driver("settext " + ChildById(children, 1098) + " " + std::to_string(FaultProxy::Port()));
            Driver("settext " + ChildById(children, 1076) + " " + user);
            ChooseShell(hSheet, 1);  // Unix-Like
            Pick(SheetPage(hSheet, "Conexi\xf3n"), ChildById(children, 1082), 1082, 0);
        }
        Driver("settext " + ChildById(children, 1100) + " " + SshdEnv("BRISCA_SSHD_PASSWORD"));
        if (bFirst) {
            Driver("post " + hSheet + " " + std::to_string(WM_USER + 101) + " 1 0");  // "Ficheros y Rutas"
            std::string hFiles;
            EXPECT_TRUE(WaitFor([&] { return !(hFiles = SheetPage(hSheet, "Ficheros y Rutas")).empty(); }, 10000, 250));
            Driver("settext " + ChildById(Children(hFiles), 1077) + " /" + tag + "/run");
        }
    };
    // Until the engine's lines show, the program answering all the while;
    // then the host stalls. Whether it did.
    auto runUntilStalled = [&](const std::string& hSheet, const char* what) {
        const std::string hEdit = RunWithStdOutOpen(hSheet);
        if (hEdit.empty()) return false;
        const Responses r = AnswerUntil(hMain, [&] { return LastLine(hEdit).find("   ") != std::string::npos; }, 120000);
        ExpectQuickAnswers(r, what);
        EXPECT_TRUE(program.IsRunning()) << "the program has ended";
        EXPECT_EQ(RowState(parts.hList, 0), "Simulando") << "the run ended before the stall";
        proxy.Arm("stall", "all", "now");
        const bool fired = WaitFor([&] { return proxy.Fired(); }, 10000, 100);
        EXPECT_TRUE(fired) << proxy.Ask("status");
        return fired;
    };

    std::string hSheet = OpenRunSheet(parts.hList, 0);
    ASSERT_FALSE(hSheet.empty()) << "no run sheet";
    fillSheet(hSheet, true);
    ASSERT_TRUE(runUntilStalled(hSheet, "run before the stall"));
    // Some rounds of menu and message box while nothing comes from the host.
    const DWORD stalledAt = ::GetTickCount();
    const Responses stalled = AnswerUntil(hMain, [&] { return ::GetTickCount() - stalledAt > 8000; }, 30000);
    ExpectQuickAnswers(stalled, "stalled host");

    // "Detener": "Parada" within 10 s; a message the run shows meanwhile
    // (a connection it has lost) is in Spanish and is answered.
    UiThreadWatch watch(ToHwnd(hMain));
    const DWORD stopAt = ::GetTickCount();
    SendCommand(parts.hList, 162);
    std::vector<std::string> boxes, cells;
    WaitFor(
        [&] {
            const std::string hBox = FindTopWindow("#32770", kBoxTitle, 0);
            if (!hBox.empty()) {
                boxes.push_back(MessageBoxText(hBox));
                SendCommand(hBox, IDOK);
                WaitGone(hBox, 5000);
            }
            cells = RowCells(ListRows(parts.hList).at(0));
            return cells.size() >= 6 && !cells[5].empty() && cells[1] != "Simulando";
        },
        30000, 100);
    const DWORD untilStopped = ::GetTickCount() - stopAt;
    std::printf("stalled run: \"%s\" %lu ms after Detener\n", cells.size() > 1 ? cells[1].c_str() : "?",
                static_cast<unsigned long>(untilStopped));
    for (const std::string& b : boxes) std::printf("  message: %s\n", b.c_str());
    ASSERT_GE(cells.size(), 6u) << "the run did not end after Detener";
    EXPECT_EQ(cells[1], "Parada");
    EXPECT_LT(untilStopped, static_cast<DWORD>(ScaledWait(10000)));
    for (const std::string& b : boxes) EXPECT_EQ(b.find("thread"), std::string::npos) << b;

    // "Iniciar" at once: the run sheet, or the message that the last run
    // is still stopping; either within moments.
    const DWORD startAt = ::GetTickCount();
    CommandOnListRow(parts.hList, 0, 161);
    std::string hDialog;
    WaitFor([&] { return !(hDialog = FindTopWindow("#32770", "", 0)).empty(); }, 15000, 50);
    const DWORD untilAnswered = ::GetTickCount() - startAt;
    ASSERT_FALSE(hDialog.empty()) << "Iniciar showed nothing";
    if (ChildById(Children(hDialog), 1082).empty()) {
        const std::string said = MessageBoxText(hDialog);
        std::printf("Iniciar right after Detener: \"%s\" after %lu ms\n", said.c_str(),
                    static_cast<unsigned long>(untilAnswered));
        EXPECT_EQ(said, "La ejecuci\xf3n de si-boron a\xfan se est\xe1 deteniendo. Int\xe9ntelo de nuevo en unos "
                        "segundos.");
        SendCommand(hDialog, IDOK);
        EXPECT_TRUE(WaitGone(hDialog, 5000));
        Responses r;
        AnswerRound(hMain, r);
        r.Print("after the message");
        EXPECT_LT(r.menuMs, static_cast<DWORD>(ScaledWait(1000))) << "the menu after the message";
        // The user tries again a little later.
        hSheet.clear();
        WaitFor(
            [&] {
                hSheet = OpenRunSheet(parts.hList, 0);
                if (!hSheet.empty() && ChildById(Children(hSheet), 1082).empty()) {
                    SendCommand(hSheet, IDOK);
                    WaitGone(hSheet, 5000);
                    hSheet.clear();
                }
                return !hSheet.empty();
            },
            30000, 1000);
    } else {
        std::printf("Iniciar right after Detener: the run sheet after %lu ms\n",
                    static_cast<unsigned long>(untilAnswered));
        hSheet = hDialog;
    }
    watch.Stop();
    std::printf("from Detener to the next start the user-interface thread answered within %lu ms at worst\n",
                static_cast<unsigned long>(watch.WorstAnswerMs()));
    EXPECT_LT(untilAnswered, static_cast<DWORD>(ScaledWait(5000)));
    EXPECT_LT(watch.WorstAnswerMs(), static_cast<DWORD>(ScaledWait(1000)));
    ASSERT_FALSE(hSheet.empty()) << "no run sheet";

    // Nothing of the stalled run is left on the host.
    std::string left;
    WaitFor([&] { return (left = proxy.Processes(user)).find_first_not_of(" \r\n") == std::string::npos; }, 30000,
            500);
    EXPECT_EQ(left.find_first_not_of(" \r\n"), std::string::npos) << "left on the host:\n" << left;
    EXPECT_EQ(proxy.Open(), "") << "connections left open";

    // The same simulation runs again; the host stalls once more, and the
    // program closes all the same (the exit waits for the run a few
    // seconds at most, then asks; every question is answered Yes).
    ASSERT_EQ(proxy.Ask("reset"), "ok\n");
    fillSheet(hSheet, false);
    ASSERT_TRUE(runUntilStalled(hSheet, "second run"));
    const DWORD closeAt = ::GetTickCount();
    EXPECT_TRUE(CloseProgramAndWait(program, hMain));
    const DWORD untilClosed = ::GetTickCount() - closeAt;
    std::printf("closed %lu ms after the close was asked, the host stalling\n", static_cast<unsigned long>(untilClosed));
    EXPECT_LT(untilClosed, static_cast<DWORD>(ScaledWait(30000)));
    WaitFor([&] { return (left = proxy.Processes(user)).find_first_not_of(" \r\n") == std::string::npos; }, 30000,
            500);
    EXPECT_EQ(left.find_first_not_of(" \r\n"), std::string::npos) << "left on the host:\n" << left;
}
#endif
