// The child-process redirector, with this test program itself as the child:
// started with "--redir-child" it writes patterned bytes (NULs included) to
// its standard output and error, sleeps and exits with a given code.
#include <gtest/gtest.h>
#include <windows.h>
#include <tlhelp32.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Redirector.h"
#include "RunCommand.h"

namespace {

std::string Pattern(size_t n, int stream) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * (stream ? 3 : 1) + stream) % 256);
    return s;
}

void WriteAll(HANDLE h, const char* p, size_t n) {
    while (n > 0) {
        DWORD w = 0;
        if (!WriteFile(h, p, static_cast<DWORD>(n), &w, nullptr)) ExitProcess(99);
        p += w;
        n -= w;
    }
}

// Child modes:
//   --redir-child OUT ERR SLEEPMS EXITCODE   patterned bytes, 4 KiB blocks in turns
//   --redir-child-args ARGS...               each argument on a line
//   --redir-child-where NAME                 current directory and %NAME%
//   --redir-child-heavy MB THREADS           a large touched working set and
//                                            busy threads, slow to tear down;
//                                            says "ready PID" and runs on
DWORD WINAPI Spin(void* p) {
    volatile char* mem = static_cast<volatile char*>(p);
    for (size_t i = 0;; i = (i + 4096) % (64u << 20)) mem[i] = static_cast<char>(mem[i] + 1);
    return 0;
}

struct ChildMode {
    ChildMode() {
        if (__argc >= 6 && strcmp(__argv[1], "--redir-child") == 0) {
            size_t nOut = strtoul(__argv[2], nullptr, 10), nErr = strtoul(__argv[3], nullptr, 10);
            std::string out = Pattern(nOut, 0), err = Pattern(nErr, 1);
            HANDLE hOut = GetStdHandle(STD_OUTPUT_HANDLE), hErr = GetStdHandle(STD_ERROR_HANDLE);
            size_t o = 0, e = 0;
            while (o < nOut || e < nErr) {
                size_t a = std::min<size_t>(4096, nOut - o), b = std::min<size_t>(4096, nErr - e);
                WriteAll(hOut, out.data() + o, a);
                WriteAll(hErr, err.data() + e, b);
                o += a;
                e += b;
            }
            Sleep(strtoul(__argv[4], nullptr, 10));
            ExitProcess(strtoul(__argv[5], nullptr, 10));
        }
        if (__argc >= 2 && strcmp(__argv[1], "--redir-child-args") == 0) {
            std::string text;
            for (int i = 2; i < __argc; ++i) text += std::string(__argv[i]) + "\n";
            WriteAll(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), text.size());
            ExitProcess(0);
        }
        if (__argc >= 4 && strcmp(__argv[1], "--redir-child-heavy") == 0) {
            size_t bytes = static_cast<size_t>(strtoul(__argv[2], nullptr, 10)) << 20;
            char* mem = static_cast<char*>(VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
            if (mem == nullptr) ExitProcess(98);
            for (size_t i = 0; i < bytes; i += 4096) mem[i] = static_cast<char>(i);
            for (unsigned long t = strtoul(__argv[3], nullptr, 10); t > 0; --t) CreateThread(nullptr, 0, Spin, mem, 0, nullptr);
            std::string text = "ready " + std::to_string(GetCurrentProcessId()) + "\n";
            WriteAll(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), text.size());
            for (;;) Sleep(1000);
        }
        if (__argc >= 3 && strcmp(__argv[1], "--redir-child-where") == 0) {
            char dir[MAX_PATH] = "", val[256] = "";
            GetCurrentDirectoryA(sizeof dir, dir);
            GetEnvironmentVariableA(__argv[2], val, sizeof val);
            std::string text = std::string(dir) + "|" + val;
            WriteAll(GetStdHandle(STD_OUTPUT_HANDLE), text.data(), text.size());
            ExitProcess(0);
        }
    }
} g_childMode;

std::string Self() {
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, sizeof path);
    return std::string("\"") + path + "\"";
}

struct Collector {
    std::string text[2];
    std::atomic<size_t> pieces{0};
    size_t largest = 0;
    bool sawEnded = false;
    void OnOutput(LPCSTR p, UINT n, BOOL fromError) {
        text[fromError ? 1 : 0].append(p, n);
        ++pieces;
        if (n > largest) largest = n;
    }
};

struct Other {
    int calls = 0;
    void OnOutput(LPCSTR, UINT, BOOL) { ++calls; }
};

bool WaitFor(CEvent& e, DWORD ms) { return WaitForSingleObject(e.m_hObject, ms) == WAIT_OBJECT_0; }

// Waits for the child's end while its output keeps arriving: a busy machine
// slows the reader down, and only a reader that stops moving for msStalled
// fails the wait.
bool WaitWhileArriving(CEvent& e, const Collector& c, DWORD msStalled) {
    size_t seen = c.pieces;
    DWORD since = GetTickCount();
    for (;;) {
        if (WaitFor(e, 100)) return true;
        if (c.pieces != seen) {
            seen = c.pieces;
            since = GetTickCount();
        } else if (GetTickCount() - since > msStalled) {
            return false;
        }
    }
}

}  // namespace

TEST(Redirector, SilentChildEndsWithItsExitCode) {
    CEvent ended(FALSE, FALSE);
    Collector c;
    CRedirector r(&ended);
    r.AddListener(&c, &Collector::OnOutput);
    ASSERT_TRUE(r.Open((Self() + " --redir-child 0 0 200 7").c_str()));
    ASSERT_TRUE(WaitFor(ended, 20000));
    EXPECT_EQ(r.GetExitCode(), 7u);
    EXPECT_EQ(c.pieces, 0u);
}

TEST(Redirector, BothStreamsArriveCompleteSeparatelyAndInPieces) {
    struct Case {
        size_t out, err;
    } cases[] = {
        {1000, 0},
        {0, 300},
        // Many times what a pipe holds, in turns, the error stream going on
        // alone at the end: a reader that waits on one stream while the
        // child is blocked writing the other never ends.
        {(64 << 10) + 1, (96 << 10) + 7},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.out) + "/" + std::to_string(k.err));
        CEvent ended(FALSE, FALSE);
        Collector c;
        CRedirector r(&ended);
        r.AddListener(&c, &Collector::OnOutput);
        std::string cmd = Self() + " --redir-child " + std::to_string(k.out) + " " + std::to_string(k.err) + " 0 3";
        ASSERT_TRUE(r.Open(cmd.c_str()));
        ASSERT_TRUE(WaitWhileArriving(ended, c, 20000));
        EXPECT_EQ(r.GetExitCode(), 3u);
        EXPECT_LE(c.largest, 255u);
        EXPECT_EQ(c.text[0].size(), k.out);
        EXPECT_EQ(c.text[1].size(), k.err);
        EXPECT_TRUE(c.text[0] == Pattern(k.out, 0));
        EXPECT_TRUE(c.text[1] == Pattern(k.err, 1));
    }
}

TEST(Redirector, StopEndsTheChildAndTheReader) {
    CEvent ended(FALSE, FALSE);
    Collector c;
    CRedirector r(&ended);
    r.AddListener(&c, &Collector::OnOutput);
    ASSERT_TRUE(r.Open((Self() + " --redir-child 10 0 60000 0").c_str()));
    DWORD t0 = GetTickCount();
    while (c.text[0].size() < 10 && GetTickCount() - t0 < 20000) Sleep(20);
    EXPECT_TRUE(r.IsRunning());
    r.Close(TRUE);
    EXPECT_LT(GetTickCount() - t0, 20000u);
    EXPECT_TRUE(WaitFor(ended, 0));
    EXPECT_EQ(r.GetExitCode(), 1u);
    EXPECT_FALSE(r.IsRunning());
}

bool ProcessListed(DWORD pid) {
    bool found = false;
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snap == INVALID_HANDLE_VALUE) return true;
    PROCESSENTRY32 pe;
    pe.dwSize = sizeof pe;
    for (BOOL ok = Process32First(snap, &pe); ok && !found; ok = Process32Next(snap, &pe))
        found = pe.th32ProcessID == pid;
    CloseHandle(snap);
    return found;
}

// Ending a process only starts its end, and a large busy one takes a while
// to go on a loaded machine. A close from the owner returns only once the
// child is gone (whoever reports the stop then reports the truth, and the
// child's files are free), and the reader is not taken for dead meanwhile.
// Closing the redirector or reopening it both count.
TEST(Redirector, CloseReturnsOnlyOnceASlowChildIsGone) {
    for (bool reopen : {false, true}) {
        SCOPED_TRACE(reopen ? "reopened" : "closed");
        CEvent ended(FALSE, FALSE);
        Collector c;
        CRedirector r(&ended);
        r.AddListener(&c, &Collector::OnOutput);
        ASSERT_TRUE(r.Open((Self() + " --redir-child-heavy 512 4").c_str()));
        DWORD t0 = GetTickCount();
        while (c.text[0].find('\n') == std::string::npos && GetTickCount() - t0 < 120000) Sleep(20);
        ASSERT_EQ(c.text[0].rfind("ready ", 0), 0u) << c.text[0] << c.text[1];
        DWORD pid = strtoul(c.text[0].c_str() + 6, nullptr, 10);
        HANDLE child = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
        ASSERT_NE(child, nullptr);
        if (reopen)
            ASSERT_TRUE(r.Open((Self() + " --redir-child 0 0 0 0").c_str()));
        else
            r.Close(TRUE);
        EXPECT_EQ(WaitForSingleObject(child, 0), WAIT_OBJECT_0) << "the child still runs";
        EXPECT_FALSE(ProcessListed(pid));
        DWORD code = 0;
        EXPECT_TRUE(GetExitCodeProcess(child, &code));
        EXPECT_EQ(code, 1u);
        CloseHandle(child);
        EXPECT_EQ(c.text[1].find("The redir thread is dead"), std::string::npos) << c.text[1];
        if (reopen) {
            ASSERT_TRUE(WaitFor(ended, 20000));
            EXPECT_EQ(r.GetExitCode(), 0u);
        } else {
            EXPECT_TRUE(WaitFor(ended, 0));
            EXPECT_EQ(r.GetExitCode(), 1u);
        }
    }
}

TEST(Redirector, ReopeningARunningRedirectorClosesTheOldChildQuietly) {
    CEvent ended(FALSE, FALSE);
    Collector c;
    CRedirector r(&ended);
    r.AddListener(&c, &Collector::OnOutput);
    ASSERT_TRUE(r.Open((Self() + " --redir-child 0 0 60000 0").c_str()));
    Sleep(200);
    ASSERT_TRUE(r.Open((Self() + " --redir-child 5 0 0 4").c_str()));
    // The first child's end set nothing; only the second one's does.
    ASSERT_TRUE(WaitFor(ended, 20000));
    EXPECT_EQ(r.GetExitCode(), 4u);
    EXPECT_EQ(c.text[0], Pattern(5, 0));
    EXPECT_FALSE(WaitFor(ended, 0));
}

TEST(Redirector, StartFailureReportsNothing) {
    CEvent ended(FALSE, FALSE);
    Collector c;
    CRedirector r(&ended);
    r.AddListener(&c, &Collector::OnOutput);
    EXPECT_FALSE(r.Open("Z:\\no\\such\\program-here.exe x"));
    EXPECT_FALSE(r.IsRunning());
    EXPECT_EQ(c.pieces, 0u);
    EXPECT_FALSE(WaitFor(ended, 0));
}

TEST(Redirector, DirectoryAndEnvironmentGoToTheChildOnly) {
    char tmp[MAX_PATH], before[MAX_PATH];
    GetTempPathA(sizeof tmp, tmp);
    std::string dir = std::string(tmp) + "redir dir test";
    CreateDirectoryA(dir.c_str(), nullptr);
    GetCurrentDirectoryA(sizeof before, before);

    std::string env("ZOR_REDIR_PROBE=hello world");
    env.push_back('\0');
    env += "SystemRoot=C:\\windows";
    env.push_back('\0');
    env.push_back('\0');

    CEvent ended(FALSE, FALSE);
    Collector c;
    CRedirector r(&ended);
    r.AddListener(&c, &Collector::OnOutput);
    ASSERT_TRUE(r.Open((Self() + " --redir-child-where ZOR_REDIR_PROBE").c_str(), dir.c_str(), env.data()));
    ASSERT_TRUE(WaitFor(ended, 20000));
    size_t bar = c.text[0].find('|');
    ASSERT_NE(bar, std::string::npos) << c.text[0];
    EXPECT_EQ(_stricmp(c.text[0].substr(0, bar).c_str(), dir.c_str()), 0) << c.text[0];
    EXPECT_EQ(c.text[0].substr(bar + 1), "hello world");

    char after[MAX_PATH];
    GetCurrentDirectoryA(sizeof after, after);
    EXPECT_STREQ(before, after);
    RemoveDirectoryA(dir.c_str());
}

TEST(Redirector, ListenersRunNewestFirstAndAreRemovedByTarget) {
    CEvent ended(FALSE, FALSE);
    Collector a, b;
    Other o;
    CRedirector r(&ended);
    r.AddListener(&a, &Collector::OnOutput);
    r.AddListener(&o, &Other::OnOutput);
    r.AddListener(&b, &Collector::OnOutput);
    r.RemoveListeners(&o);
    ASSERT_TRUE(r.Open((Self() + " --redir-child 600 10 0 0").c_str()));
    ASSERT_TRUE(WaitFor(ended, 20000));
    EXPECT_EQ(o.calls, 0);
    EXPECT_EQ(a.text[0], b.text[0]);
    EXPECT_EQ(a.text[1], Pattern(10, 1));
    r.RemoveListeners(&a);
    r.RemoveListeners(&b);
    ASSERT_TRUE(r.Open((Self() + " --redir-child 600 0 0 0").c_str()));
    ASSERT_TRUE(WaitFor(ended, 20000));
    EXPECT_EQ(a.text[0].size(), 600u);
}

// Quoted arguments reach the child exactly, shell-like characters included.
TEST(Redirector, QuotedArgumentsArriveUnchanged) {
    const char* args[] = {"B in Si.in", "", "C:\\Program Files\\zor\\", "say \"hi\"", "a\\\"b",
                          "x;&|$(y)`z`", "%PATH%"};
    std::string cmd = Self() + " --redir-child-args", expected;
    for (const char* a : args) {
        cmd += " " + std::string((LPCTSTR)QuoteWindowsArg(a));
        expected += std::string(a) + "\n";
    }
    CEvent ended(FALSE, FALSE);
    Collector c;
    CRedirector r(&ended);
    r.AddListener(&c, &Collector::OnOutput);
    ASSERT_TRUE(r.Open(cmd.c_str()));
    ASSERT_TRUE(WaitFor(ended, 20000));
    EXPECT_EQ(c.text[0], expected);
}
