// Remote runs against a host that misbehaves at each step of the run: a
// loopback proxy (fault_proxy.py, started by fault_users.sh) in front of the
// OpenSSH server of the SSH tests stalls a connection (the host sends
// nothing more but keeps it open) or cuts it, after the TCP connect, after
// the version exchange, during the key exchange, after the login, before
// the first prompt, after the "cd", during the upload, while the engine
// runs and during the download; each with "Detener" pressed once the fault
// is there, and without. Every cell must end "Parada" within its bound with
// a reason in Spanish, leave no thread of the run, no connection and no
// process of the test user on the host, keep this (the window's) thread
// answering, and let a new start of the same simulation finish. Also: a new
// zsh account, whose first login shows zsh's first-login menu.
//
// The suite deals the cells into shards (gtest's shard variables), each
// with a test user of its own, so that a shard counts only its own user's
// processes. Each cell prints a line: what it did, how it ended, when, and
// the bound.
#include <gtest/gtest.h>
#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ResultsList.h"
#include "RunTestSupport.h"
#include "fault_proxy_control.h"
#include "sshd_fixture_env.h"
#include "windows_path.h"

namespace {

using namespace runtest;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Bounds grow with the suite's time scale (2 on a machine of 8 cores).
DWORD Scaled(DWORD ms) {
    const char* s = std::getenv("ZOR_TIME_SCALE");
    const int scale = s != nullptr && std::atoi(s) > 2 ? std::atoi(s) : 2;
    return ms / 2 * static_cast<DWORD>(scale);
}

// The proxy, answering this thread's messages while it waits.
class Proxy : public FaultProxy {
public:
    Proxy() : FaultProxy([] { PumpUntil([] { return false; }, 10); }) {}
};

// The threads of this program.
int ThreadCount() {
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snap == INVALID_HANDLE_VALUE) return -1;
    THREADENTRY32 te{};
    te.dwSize = sizeof te;
    int n = 0;
    const DWORD self = GetCurrentProcessId();
    for (BOOL ok = Thread32First(snap, &te); ok; ok = Thread32Next(snap, &te))
        if (te.th32OwnerProcessID == self) ++n;
    CloseHandle(snap);
    return n;
}

// A reason a user of the Spanish interface reads: Spanish words, none of
// the SSH library's English ones.
bool ReadsSpanish(const std::string& why) {
    for (const char* english : {"thread", "Unable", "unable", " the ", "failed", "Failed", "timed out", "Timeout",
                                "refused", "closed", "Connection", "Error:"})
        if (why.find(english) != std::string::npos) return false;
    for (const char* spanish : {" de ", " la ", " el ", " no ", " con ", "\xf3", "\xe1", "\xe9", "\xed", "\xfa", "\xf1"})
        if (why.find(spanish) != std::string::npos) return true;
    return false;
}

// Asks the main thread (the window's) for an answer every 100 ms from a
// thread of its own and keeps the longest wait.
class AnswerWatch {
public:
    explicit AnswerWatch(HWND hWnd) : m_hWnd(hWnd), m_thread([this] { Watch(); }) {}
    ~AnswerWatch() {
        m_stop = true;
        m_thread.join();
    }
    DWORD Worst() const { return m_worst; }
    void Reset() { m_worst = 0; }

private:
    void Watch() {
        while (!m_stop) {
            const DWORD start = GetTickCount();
            DWORD_PTR result = 0;
            SendMessageTimeoutA(m_hWnd, WM_NULL, 0, 0, SMTO_NORMAL, 120000, &result);
            const DWORD took = GetTickCount() - start;
            if (took > m_worst) m_worst = took;
            Sleep(100);
        }
    }
    HWND m_hWnd;
    std::atomic<bool> m_stop{false};
    std::atomic<DWORD> m_worst{0};
    std::thread m_thread;
};

enum class Step { tcp, version, kex, auth, prompt, cd, upload, engine, download };
const char* StepName(Step s) {
    switch (s) {
        case Step::tcp: return "after the TCP connect";
        case Step::version: return "after the version exchange";
        case Step::kex: return "during the key exchange";
        case Step::auth: return "after the login";
        case Step::prompt: return "before the first prompt";
        case Step::cd: return "after the cd";
        case Step::upload: return "during the upload";
        case Step::engine: return "while the engine runs";
        case Step::download: return "during the download";
    }
    return "";
}

struct Cell {
    Step step;
    const char* action;  // "stall" or "cut"
    bool stop;           // "Detener" once the fault is there
};

// The script a run sources after its "cd": it waits while the test holds it.
const char kHoldScript[] =
    ": > \"$HOME/script-reached\"; while [ -e \"$HOME/.hold-script\" ]; do sleep 0.1; done\n";

// What one process of the test shares between its cells: the test user of
// its shard, the local base folder, the remote run folder, the proxy, and
// the threads the program has between runs.
struct Shared {
    std::string engineSource, tag, base, user;
    int shard = 0, shards = 1;
    int threads = -1;
    bool threadsSettled = false;
    DWORD worstAnswer = 0;
    int walked = 0;
    Proxy* proxy = nullptr;
    AnswerWatch* watch = nullptr;
};
Shared g_shared;

// Made once for the program: the frame stand-in and what its cells share.
class FaultsEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        CreateFrame("ZorRemoteFaultsFrame");
        Shared& s = g_shared;
        s.tag = SshdUniqueTag("zorfault-");
        char tmp[MAX_PATH];
        GetTempPathA(sizeof tmp, tmp);
        s.base = std::string(tmp) + s.tag + "\\";
        std::filesystem::create_directories(s.base + "sims\\Tables");
        std::filesystem::create_directories(s.base + "data");
        WriteStandInDensity(s.base + "sims\\Tables\\");
        if (!SshdSkipReason().empty() || SshdEnv("ZOR_FAULT_PROXY_DIR").empty() || SshdEnv("ZOR_FAULT_USERS").empty())
            return;
        s.engineSource = zor_windows_path(ZOR_NATIVE_ZORSIM);
        // The shard of the suite's runner (gtest's variables): each has a
        // user of its own.
        const std::string index = SshdEnv("GTEST_SHARD_INDEX"), total = SshdEnv("GTEST_TOTAL_SHARDS");
        s.shard = index.empty() ? 0 : std::atoi(index.c_str());
        s.shards = total.empty() ? 1 : std::atoi(total.c_str());
        std::istringstream users(SshdEnv("ZOR_FAULT_USERS"));
        std::vector<std::string> names;
        for (std::string u; users >> u;) names.push_back(u);
        if (!names.empty()) s.user = names[static_cast<size_t>(s.shard) % names.size()];
        CopyFileA(s.engineSource.c_str(), (s.base + s.tag).c_str(), FALSE);
        std::ofstream(s.base + "sims\\hold.sh", std::ios::binary) << kHoldScript;
        ForgetSshdHostKeys(FaultProxy::Port());
        s.proxy = new Proxy;
        s.watch = new AnswerWatch(g_frame);
    }

    void TearDown() override {
        Shared& s = g_shared;
        delete s.watch;
        delete s.proxy;
        std::error_code ec;
        if (!s.base.empty()) std::filesystem::remove_all(s.base, ec);
        if (!s.user.empty()) {
            std::filesystem::remove_all(zor_windows_path("/home/" + s.user + "/" + s.tag), ec);
            for (const char* f : {".hold-login", ".hold-script", "login-reached", "script-reached"})
                std::filesystem::remove(zor_windows_path("/home/" + s.user + "/" + f), ec);
        }
        std::printf("[faults] shard %d/%d: %d cells walked; the window's thread answered within %lu ms at worst\n",
                    s.shard, s.shards, s.walked, static_cast<unsigned long>(s.worstAnswer));
    }

};
const ::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(new FaultsEnvironment);

// A remote run of the test user of the shard through the proxy (or, with
// bDirect, straight to the server).
class RemoteRuns : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string why = SshdSkipReason();
        if (!why.empty()) GTEST_SKIP() << why;
        if (g_shared.proxy == nullptr || g_shared.user.empty()) GTEST_SKIP() << "not run under fault_users.sh";
        if (!Exists(g_shared.engineSource)) GTEST_SKIP() << "no native engine at " << ZOR_NATIVE_ZORSIM;
        ZorSetBasePath(g_shared.base.c_str());
        InstallFrameHooks(300);
    }

    void TearDown() override {
        for (CSimulation* s : m_sims) delete s;
        PumpUntil([] { return false; }, 200);
        RemoveFrameHooks();
    }

    std::string HomeFile(const std::string& rel) { return zor_windows_path("/home/" + g_shared.user + "/" + rel); }
    std::string RemoteRun(const std::string& rel) { return HomeFile(g_shared.tag + "/run/" + rel); }

    // A simulation run by the user (the shard's by default), through the
    // proxy or straight to the server.
    CSimulation* MakeSim(const std::string& name, int implants, const std::string& user = std::string(),
                         bool bDirect = false) {
        auto* sim = new CSimulation(1, 1, 0, false);
        m_sims.push_back(sim);
        MakeBoronIntoSilicon(sim, name.c_str(), implants);
        CSimRun* run = sim->m_pRun;
        run->m_bLocal = false;
        ConnectionParams& p = run->m_ConnParams;
        std::snprintf(p.hostName, sizeof p.hostName, "%s", SshdEnv("BRISCA_SSHD_HOST").c_str());
        std::snprintf(p.userName, sizeof p.userName, "%s", (user.empty() ? g_shared.user : user).c_str());
        std::snprintf(p.password, sizeof p.password, "%s", SshdEnv("BRISCA_SSHD_PASSWORD").c_str());
        p.port = bDirect ? SshdPort() : FaultProxy::Port();
        p.shellType = 1;
        run->m_Version.m_strExecutable = (g_shared.base + g_shared.tag).c_str();
        run->m_strRunDir = ("/" + g_shared.tag + "/run/").c_str();
        run->m_strTablesDir = ("/" + g_shared.tag + "/run/Tables").c_str();
        EXPECT_TRUE(sim->Save((g_shared.base + "sims\\" + name + ".sim").c_str(), false, false));
        return sim;
    }

    void SetImplants(CSimulation* sim, int implants) {
        static_cast<CSubImp*>(sim->m_SubImps.GetHead())->m_nImplants = implants;
        ASSERT_TRUE(sim->Save(CString(), false, false));
    }

    // The processes the test user has on the host (none once a run is over).
    std::string UserProcesses() { return g_shared.proxy->Ask("procs " + g_shared.user); }

    bool RunToTheEnd(CSimulation* sim, DWORD* pMs) {
        CSimRun* run = sim->m_pRun;
        g_messages.clear();
        const DWORD start = GetTickCount();
        if (!run->Start()) return false;
        const bool ended = WaitEnded(sim, Scaled(240000));
        *pMs = GetTickCount() - start;
        return ended;
    }

    std::vector<CSimulation*> m_sims;
};

class RemoteRunFaults : public RemoteRuns, public ::testing::WithParamInterface<Cell> {};

TEST_P(RemoteRunFaults, EndsStoppedAndStartsAgain) {
    const Cell& c = GetParam();
    Shared& shared = g_shared;
    Proxy& proxy = *shared.proxy;
    CSimulation* sim = MakeSim("Faults", 3);
    CSimRun* run = sim->m_pRun;
    std::error_code ec;
    if (shared.threads < 0) {
        // A first run puts the engine and the tables on the host.
        proxy.Ask("reset");
        DWORD took = 0;
        ASSERT_TRUE(RunToTheEnd(sim, &took));
        ASSERT_EQ(run->m_nState, CSimRun::stateFinished) << std::string(run->GetFailure()) << "\n"
                                                        << Text(run->m_StdOut);
        std::printf("[faults] shard %d/%d, user %s: first run Finalizada in %lu ms\n", shared.shard, shared.shards,
                    shared.user.c_str(), static_cast<unsigned long>(took));
        PumpUntil([] { return false; }, 500);
        shared.threads = ThreadCount();
    }
    const std::string what = std::string(StepName(c.step)) + " / " + c.action + (c.stop ? " / Detener" : " / no stop");
    SCOPED_TRACE(what);
    proxy.Ask("reset");
    for (const char* f : {".hold-login", ".hold-script", "login-reached", "script-reached"})
        std::filesystem::remove(HomeFile(f), ec);
    std::filesystem::remove(RemoteRun("DFaults.in/Perfil_grande.dat"), ec);
    run->m_strEnvScript.Empty();
    const bool longRun = c.step == Step::engine || c.step == Step::download;
    SetImplants(sim, longRun ? 1000000 : 3);
    {
        std::lock_guard<std::mutex> lock(g_boxLock);
        g_boxes.clear();
    }
    AnswerWatch& watch = *shared.watch;
    watch.Reset();
    // What the cell arms before the start, and what it waits to see.
    switch (c.step) {
        case Step::tcp: proxy.Arm(c.action, "1", "accept"); break;
        case Step::version: proxy.Arm(c.action, "1", "version"); break;
        case Step::kex: proxy.Arm(c.action, "1", "kex"); break;
        case Step::auth: proxy.Arm(c.action, "1", "auth"); break;
        case Step::prompt: std::ofstream(HomeFile(".hold-login")) << "\n"; break;
        case Step::cd:
            run->m_strEnvScript = "hold.sh";
            std::ofstream(HomeFile(".hold-script")) << "\n";
            break;
        case Step::upload:
            // The engine goes up again; the fault comes a little way in.
            std::filesystem::remove(RemoteRun(shared.tag), ec);
            proxy.Arm(c.action, "1", "up:300000");
            break;
        case Step::engine:
        case Step::download: break;
    }
    ASSERT_TRUE(sim->Save(CString(), false, false));
    g_messages.clear();
    const DWORD started = GetTickCount();
    ASSERT_TRUE(run->Start());
    const DWORD startCall = GetTickCount() - started;
    const DWORD stepBound = Scaled(120000);
    switch (c.step) {
        case Step::prompt:
            // The shell's connection is the second: the transfers' own
            // comes first and puts the files in place.
            ASSERT_TRUE(PumpUntil([&] { return Exists(HomeFile("login-reached")); }, stepBound));
            proxy.Arm(c.action, "2", "now");
            std::filesystem::remove(HomeFile(".hold-login"), ec);
            break;
        case Step::cd:
            ASSERT_TRUE(PumpUntil([&] { return Exists(HomeFile("script-reached")); }, stepBound));
            proxy.Arm(c.action, "2", "now");
            std::filesystem::remove(HomeFile(".hold-script"), ec);
            break;
        case Step::engine:
            ASSERT_TRUE(PumpUntil([&] { return Text(run->m_StdOut).find("\n      2 ") != std::string::npos; },
                                  stepBound))
                << Text(run->m_StdOut);
            proxy.Arm(c.action, "all", "now");
            break;
        case Step::download: {
            ASSERT_TRUE(PumpUntil([&] { return Text(run->m_StdOut).find("\n      2 ") != std::string::npos; },
                                  stepBound))
                << Text(run->m_StdOut);
            // A large result of this run, which the next download
            // tick brings: the fault comes in the middle of it.
            const std::string results = RemoteRun("DFaults.in");
            ASSERT_TRUE(PumpUntil([&] { return Exists(results); }, stepBound));
            std::ofstream(results + "\\Perfil_grande.dat", std::ios::binary) << std::string(3 << 20, '7');
            proxy.Arm(c.action, "1", "down:200000");
            break;
        }
        default: break;
    }
    const bool fired = PumpUntil([&] { return proxy.Fired(); }, stepBound);
    const DWORD faulted = GetTickCount();
    ASSERT_TRUE(fired) << proxy.Ask("status") << Text(run->m_StdOut);
    DWORD stopCall = 0;
    DWORD from = faulted;
    DWORD bound = std::string(c.action) == "cut" ? Scaled(60000) : Scaled(150000);
    if (c.stop) {
        // A hand's pace: the user sees the run hang, then stops it.
        PumpUntil([] { return false; }, 1000);
        if (run->m_nState == CSimRun::stateRunning) {
            from = GetTickCount();
            run->Stop(false);
            stopCall = GetTickCount() - from;
            bound = Scaled(10000);
        }
    }
    const bool ended = WaitEnded(sim, bound + Scaled(60000));
    const DWORD endMs = GetTickCount() - from;
    const std::string why = std::string(run->GetFailure());
    // The proxy's view of the connections once the run is over: each
    // was closed by the program (or cut by the host).
    std::string open;
    PumpUntil([&] { return (open = proxy.Open()).empty(); }, Scaled(20000));
    std::string procs;
    PumpUntil([&] { return (procs = UserProcesses()).find_first_not_of(" \r\n") == std::string::npos; },
              Scaled(30000));
    shared.worstAnswer = std::max<DWORD>(shared.worstAnswer, watch.Worst());
    std::printf("[faults] %-28s | %-5s | %-9s -> %s%s%s in %lu ms from the %s (bound %lu ms); calls %lu/%lu ms, "
                "worst answer %lu ms\n",
                StepName(c.step), c.action, c.stop ? "Detener" : "no stop", std::string(run->GetStateText()).c_str(),
                why.empty() ? "" : ": ", why.c_str(), static_cast<unsigned long>(endMs),
                c.stop ? "stop" : "fault", static_cast<unsigned long>(bound),
                static_cast<unsigned long>(startCall), static_cast<unsigned long>(stopCall),
                static_cast<unsigned long>(watch.Worst()));
    std::fflush(stdout);
    ++shared.walked;
    EXPECT_TRUE(ended) << "still " << std::string(run->GetStateText()) << " " << endMs << " ms after the "
                       << (c.stop ? "stop" : "fault");
    if (!ended) {
        // The run the cell left: the proxy lets go, so that the next
        // cells can tell their own faults.
        proxy.Ask("reset");
        ASSERT_TRUE(WaitEnded(sim, Scaled(240000)));
    }
    EXPECT_LE(endMs, bound);
    EXPECT_EQ(std::string(run->GetStateText()), "Parada");
    EXPECT_FALSE(why.empty()) << "stopped without a reason";
    EXPECT_TRUE(ReadsSpanish(why)) << why;
    // A connection the host cut is what the user reads, not what failed
    // after it.
    if (!c.stop && std::string(c.action) == "cut") EXPECT_NE(why.find("conexi\xf3n"), std::string::npos) << why;
    const std::string err = ReadAll(shared.base + "sims\\Faults\\Faults_stderr");
    EXPECT_NE(err.find(why), std::string::npos) << "the Error view does not say why\n" << err;
    EXPECT_TRUE(open.empty()) << "connections left open:\n" << open;
    EXPECT_EQ(procs.find_first_not_of(" \r\n"), std::string::npos) << "left on the host:\n" << procs;
    EXPECT_TRUE(run->m_pProcessThread == nullptr && run->m_pRunThread == nullptr && !run->IsStopPending())
        << "a thread of the run is left";
    // Neither the start nor the stop waits for the host.
    EXPECT_LE(startCall, Scaled(5000));
    EXPECT_LE(stopCall, Scaled(5000));
    {
        std::lock_guard<std::mutex> lock(g_boxLock);
        for (const std::string& box : g_boxes) EXPECT_TRUE(ReadsSpanish(box)) << box;
    }

    // The same simulation starts again and finishes.
    proxy.Ask("reset");
    std::filesystem::remove(HomeFile(".hold-login"), ec);
    std::filesystem::remove(HomeFile(".hold-script"), ec);
    run->m_strEnvScript.Empty();
    SetImplants(sim, 3);
    DWORD again = 0;
    const bool restarted = RunToTheEnd(sim, &again);
    std::printf("[faults] %-28s | %-5s | %-9s    then a new start: %s%s%s in %lu ms\n", StepName(c.step),
                c.action, c.stop ? "Detener" : "no stop", std::string(run->GetStateText()).c_str(),
                run->GetFailure().IsEmpty() ? "" : ": ", std::string(run->GetFailure()).c_str(),
                static_cast<unsigned long>(again));
    std::fflush(stdout);
    EXPECT_TRUE(restarted);
    EXPECT_EQ(run->m_nState, CSimRun::stateFinished) << std::string(run->GetFailure());
    EXPECT_NE(sim->m_pResults->FindResult("Parameters.out"), nullptr);
    // No thread is left behind cell after cell: the program keeps the
    // threads it had after the first cell (the system starts some for good
    // on a first failure).
    int now = ThreadCount();
    if (!shared.threadsSettled) {
        shared.threads = now;
        shared.threadsSettled = true;
    } else {
        PumpUntil([&] { return (now = ThreadCount()) <= shared.threads; }, Scaled(20000));
        EXPECT_LE(now, shared.threads) << "threads left";
    }
    shared.worstAnswer = std::max<DWORD>(shared.worstAnswer, watch.Worst());
    EXPECT_LE(watch.Worst(), Scaled(5000)) << "the window's thread did not answer";
}

// The stalls without a stop first: they last until the program gives up on
// the host (a minute or two each), and the suite deals the cells to its
// shards in turn, so that these spread over all of them.
std::vector<Cell> AllCells() {
    std::vector<Cell> cells;
    const Step steps[] = {Step::tcp, Step::version, Step::kex, Step::auth, Step::prompt, Step::cd, Step::upload,
                          Step::engine, Step::download};
    for (Step step : steps) cells.push_back({step, "stall", false});
    for (Step step : steps)
        for (const Cell& c : {Cell{step, "stall", true}, Cell{step, "cut", true}, Cell{step, "cut", false}})
            cells.push_back(c);
    return cells;
}

std::string CellName(const ::testing::TestParamInfo<Cell>& info) {
    static const char* steps[] = {"tcp", "version", "kex", "login", "prompt", "cd", "upload", "engine", "download"};
    return std::string(steps[static_cast<int>(info.param.step)]) + "_" + info.param.action +
       (info.param.stop ? "_stop" : "_nostop");
}

INSTANTIATE_TEST_SUITE_P(Cells, RemoteRunFaults, ::testing::ValuesIn(AllCells()), CellName);

// A new account whose login shell is zsh, without startup files: zsh greets
// it with its first-login menu, which waits for a key and eats what the
// program types before the prompt. The run either gets past it and
// finishes, or ends "Parada" within its bound saying why in Spanish; it
// never waits for ever. The server is the fixture's OpenSSH with the
// README's lines, reached directly.
TEST_F(RemoteRuns, ANewZshAccountRunsOrSaysWhyWithinItsBound) {
    const std::string user = SshdEnv("ZOR_ZSH_USER");
    if (user.empty()) GTEST_SKIP() << "no zsh account here (zsh missing)";
    const std::string home = zor_windows_path("/home/" + user + "/");
    std::error_code ec;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first login" : "second run");
        // A new account every time: no startup file a run may have left.
        for (const char* f : {".zshrc", ".zshenv", ".zprofile", ".zlogin"}) std::filesystem::remove(home + f, ec);
        CSimulation* sim = MakeSim("Zsh" + std::to_string(round), 3, user, true);
        CSimRun* run = sim->m_pRun;
        const DWORD started = GetTickCount();
        ASSERT_TRUE(run->Start());
        const bool ended = WaitEnded(sim, Scaled(120000));
        const DWORD took = GetTickCount() - started;
        const std::string why = std::string(run->GetFailure());
        std::printf("[accounts] zsh, no startup files -> %s%s%s in %lu ms\n", std::string(run->GetStateText()).c_str(),
                    why.empty() ? "" : ": ", why.c_str(), static_cast<unsigned long>(took));
        std::fflush(stdout);
        if (!ended) {
            run->Stop(false);
            WaitEnded(sim, Scaled(60000));
        }
        ASSERT_TRUE(ended) << "still " << std::string(run->GetStateText()) << " after " << took << " ms\n"
                           << Text(run->m_StdOut);
        if (run->m_nState == CSimRun::stateFinished) {
            EXPECT_NE(sim->m_pResults->FindResult("Parameters.out"), nullptr);
            EXPECT_NE(Text(run->m_StdOut).find("[ZOR] Tesmor"), std::string::npos) << Text(run->m_StdOut);
        } else {
            EXPECT_EQ(std::string(run->GetStateText()), "Parada");
            EXPECT_FALSE(why.empty());
            EXPECT_TRUE(ReadsSpanish(why)) << why;
        }
        std::string procs;
        PumpUntil([&] { return (procs = g_shared.proxy->Ask("procs " + user)).find_first_not_of(" \r\n") ==
                               std::string::npos; },
                  Scaled(30000));
        EXPECT_EQ(procs.find_first_not_of(" \r\n"), std::string::npos) << "left on the host:\n" << procs;
    }
    std::filesystem::remove_all(home + g_shared.tag, ec);
}

}  // namespace
