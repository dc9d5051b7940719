// Remote runs against the loopback OpenSSH server of the SSH tests (started
// around this program by ssh/tests/sshd_fixture.sh), with the native Linux
// engine of this build uploaded as the remote engine. This program stands in
// for the main frame like the local run tests do.
#include <gtest/gtest.h>
#include <winsock2.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "density/AtomicDensity.h"
#include "Layer.h"
#include "ResultsList.h"
#include "RunTestSupport.h"
#include "SimResult.h"
#include "sshd_fixture_env.h"
#include "windows_path.h"
#include "tests/silent_host.h"

namespace {

#define REQUIRE_SSHD()                                                 \
    do {                                                               \
        const std::string why = SshdSkipReason();                     \
        if (!why.empty()) GTEST_SKIP() << why;                        \
    } while (0)

using namespace runtest;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Processes of the machine whose command line holds the text (the test user
// runs the uploaded engine under a name of this test's own).
// A process can end while its entry is read: its folder then fails to list
// or its command line to read, and it no longer runs.
bool ProcessRunning(const std::string& text) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it("Z:\\proc", ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::string cmd;
        try {
            cmd = ReadAll(it->path().string() + "\\cmdline");
        } catch (const std::exception&) {
            continue;
        }
        if (cmd.find(text) != std::string::npos) return true;
    }
    return false;
}

// The engine's isolated-atom density table of an element, written into the
// folder: "" or why it was not.
std::string WriteDensityTable(int z, const std::string& folder) {
    const DhfsFit* fit = DhfsFind(z);
    if (fit == nullptr) return "no density data";
    std::string error;
    return WriteDensityFile(*fit, folder + DensityFileName(z), error) ? std::string() : error;
}

// Stands in for the program's standard-error view of a remote run on a
// busy machine: every refresh posted to the main frame has the view reread
// the file, as a document opens its file, without sharing writes, and the
// read takes a while (here 300 ms from the refresh). What a run writes into
// the file after such a refresh must wait for the read, not be lost.
class StderrViewReads {
public:
    explicit StderrViewReads(const std::string& path) {
        s_path = path;
        ZorSetPostMessageHook(Post);
    }
    ~StderrViewReads() {
        ZorSetPostMessageHook(PostToFrame);
        std::lock_guard<std::mutex> lock(s_lock);
        for (HANDLE t : s_readers) {
            WaitForSingleObject(t, INFINITE);
            CloseHandle(t);
        }
        s_readers.clear();
    }

private:
    static DWORD WINAPI Read(void* h) {
        Sleep(300);
        CloseHandle(static_cast<HANDLE>(h));
        return 0;
    }
    static BOOL Post(UINT msg, WPARAM w, LPARAM l) {
        if (msg == WM_SIM_OUTPUT && l == 3) {
            HANDLE h = CreateFileA(s_path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
            if (h != INVALID_HANDLE_VALUE) {
                std::lock_guard<std::mutex> lock(s_lock);
                s_readers.push_back(CreateThread(nullptr, 0, Read, h, 0, nullptr));
            }
        }
        return PostToFrame(msg, w, l);
    }
    static inline std::string s_path;
    static inline std::mutex s_lock;
    static inline std::vector<HANDLE> s_readers;
};

class RemoteRun : public ::testing::Test {
protected:
    static void SetUpTestSuite() { CreateFrame("ZorRemoteTestFrame"); }

    void SetUp() override {
        REQUIRE_SSHD();
        ASSERT_NE(g_frame, nullptr);
        m_engineSource = zor_windows_path(ZOR_NATIVE_ZORSIM);
        if (GetFileAttributesA(m_engineSource.c_str()) == INVALID_FILE_ATTRIBUTES)
            GTEST_SKIP() << "no native engine at " << ZOR_NATIVE_ZORSIM;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_tag = SshdUniqueTag("zorrun-") + "-" + info->name();
        char tmp[MAX_PATH];
        GetTempPathA(sizeof tmp, tmp);
        m_base = std::string(tmp) + m_tag + "\\";
        std::filesystem::remove_all(m_base);
        std::filesystem::create_directories(m_base + "sims\\Tables");
        std::filesystem::create_directories(m_base + "data");
        WriteStandInDensity(m_base + "sims\\Tables\\");
        // The engine under a name of this test's own, so that its processes
        // can be told from any other.
        m_engineName = m_tag;
        ASSERT_TRUE(CopyFileA(m_engineSource.c_str(), (m_base + m_engineName).c_str(), FALSE));
        ZorSetBasePath(m_base.c_str());
        InstallFrameHooks(300);
        m_home = "/home/" + SshdEnv("BRISCA_SSHD_USER") + "/";
        ForgetSshdHostKeys(SshdPort());
    }

    void TearDown() override {
        for (CSimulation* s : m_sims) delete s;
        PumpUntil([] { return false; }, 200);
        RemoveFrameHooks();
        std::error_code ec;
        if (!m_base.empty()) std::filesystem::remove_all(m_base, ec);
        if (!m_tag.empty()) std::filesystem::remove_all(zor_windows_path(m_home + m_tag), ec);
    }

    CSimulation* MakeSim(const std::string& name, int implants) {
        auto* sim = new CSimulation(1, 1, 0, false);
        m_sims.push_back(sim);
        MakeBoronIntoSilicon(sim, name.c_str(), implants);
        CSimRun* run = sim->m_pRun;
        run->m_bLocal = false;
        ConnectionParams& p = run->m_ConnParams;
        std::snprintf(p.hostName, sizeof p.hostName, "%s", SshdEnv("BRISCA_SSHD_HOST").c_str());
        std::snprintf(p.userName, sizeof p.userName, "%s", SshdEnv("BRISCA_SSHD_USER").c_str());
        std::snprintf(p.password, sizeof p.password, "%s", SshdEnv("BRISCA_SSHD_PASSWORD").c_str());
        p.port = SshdPort();
        p.shellType = 1;
        run->m_Version.m_strExecutable = (m_base + m_engineName).c_str();
        run->m_strRunDir = ("/" + m_tag + "/run/").c_str();
        run->m_strTablesDir = ("/" + m_tag + "/run/Tables").c_str();
        EXPECT_TRUE(sim->Save((m_base + "sims\\" + name + ".sim").c_str(), false, false));
        return sim;
    }

    bool WaitEnded(CSimulation* sim, DWORD ms = 240000) { return runtest::WaitEnded(sim, ms); }

    std::string Remote(const std::string& rel) { return zor_windows_path(m_home + m_tag + "/run/" + rel); }

    std::string m_engineSource, m_engineName, m_tag, m_base, m_home;
    std::vector<CSimulation*> m_sims;
};

TEST_F(RemoteRun, RunsTheUploadedEngineAndBringsItsFilesBack) {
    // A name with blanks and shell characters is only ever a name.
    const std::string name = "B Si; touch pwned $(touch pwned2) `touch pwned3` & x";
    CSimulation* sim = MakeSim(name, 3);
    CSimRun* run = sim->m_pRun;
    ASSERT_TRUE(run->Start());
    ASSERT_TRUE(WaitEnded(sim)) << Text(run->m_StdOut);
    {
        std::lock_guard<std::mutex> lock(g_boxLock);
        EXPECT_TRUE(g_boxes.empty()) << g_boxes.front();
    }
    EXPECT_EQ(run->m_nState, CSimRun::stateFinished) << Text(run->m_StdOut);
    // The remote folders lie under the login folder (the settings' leading
    // "/" is gone); the stored settings keep it.
    EXPECT_EQ(run->m_strRunPath, CString((m_tag + "/run/").c_str()));
    EXPECT_EQ(run->m_strRunDir, CString(("/" + m_tag + "/run/").c_str()));
    std::string out = Text(run->m_StdOut);
    EXPECT_NE(out.find("[ZOR] Tesmor"), std::string::npos) << out;
    EXPECT_NE(out.find("Ion      Depth"), std::string::npos) << out;
    // The engine's text alone: no echo of its command, no terminal
    // sequences, no prompt, nothing of the shell's end.
    for (const char* shell : {"\x1b", ".:vor-prompt:.#", "2>", "logout", "exit"})
        EXPECT_EQ(out.find(shell), std::string::npos) << shell << "\n" << out;
    EXPECT_EQ(out.find_first_not_of(" \r\n"), out.find("[ZOR] Tesmor")) << out;

    // Engine (made executable), input and tables went up.
    EXPECT_EQ(ReadAll(Remote(m_engineName)), ReadAll(m_base + m_engineName));
    EXPECT_EQ(ReadAll(Remote(name + ".in")), ReadAll(m_base + "sims\\" + name + ".in"));
    EXPECT_EQ(ReadAll(Remote("Tables/BSi.edt")), ReadAll(m_base + "sims\\Tables\\BSi.edt"));

    // Results and the standard-error file came down, equal to the remote ones.
    std::string local = m_base + "sims\\" + name + "\\";
    CResultsList* results = sim->m_pResults;
    EXPECT_EQ(results->m_strFolder, CString(local.c_str()));
    for (const char* f : {"Parameters.out", "Histo1D.01_01"}) {
        EXPECT_NE(results->FindResult(f), nullptr) << f;
        std::string remote = ReadAll(Remote("D" + name + ".in/" + f));
        EXPECT_FALSE(remote.empty()) << f;
        EXPECT_EQ(ReadAll(local + f), remote) << f;
    }
    EXPECT_EQ(ReadAll(local + name + "_stderr"), ReadAll(Remote(name + "_stderr")));
    EXPECT_NE(ReadAll(local + name + "_stderr").find("Tables"), std::string::npos);
    // The table the engine made came back to the table store.
    EXPECT_EQ(ReadAll(m_base + "sims\\Tables\\Zel0514.dat"), ReadAll(Remote("Tables/Zel0514.dat")));
    EXPECT_GE(Count(WM_SIM_RESULTS, sim), 2u);
    EXPECT_GE(Count(WM_SIM_OUTPUT, sim), 2u);

    for (const char* f : {"pwned", "pwned2", "pwned3"}) {
        EXPECT_EQ(GetFileAttributesA(Remote(f).c_str()), INVALID_FILE_ATTRIBUTES) << f;
        EXPECT_EQ(GetFileAttributesA(zor_windows_path(m_home + f).c_str()), INVALID_FILE_ATTRIBUTES) << f;
    }
}

FILETIME LastWrite(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA d = {};
    GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &d);
    return d.ftLastWriteTime;
}

TEST_F(RemoteRun, ARerunFetchesRewrittenResultsAndSendsOnlyARebuiltEngine) {
    CSimulation* sim = MakeSim("Again", 3);
    CSimRun* run = sim->m_pRun;
    ASSERT_TRUE(run->Start());
    ASSERT_TRUE(WaitEnded(sim)) << Text(run->m_StdOut);
    ASSERT_EQ(run->m_nState, CSimRun::stateFinished);
    FILETIME engineTime = LastWrite(Remote(m_engineName));

    // The same simulation again: its results are rewritten with the same
    // sizes, and must still come down again; the engine is unchanged and
    // stays where it is.
    Sleep(1100);
    g_messages.clear();
    ASSERT_TRUE(run->Start());
    ASSERT_TRUE(WaitEnded(sim)) << Text(run->m_StdOut);
    ASSERT_EQ(run->m_nState, CSimRun::stateFinished);
    // A run starts with an empty results list (its notice is one of these),
    // so what comes down again is announced as new, or as changed when a
    // later download rewrites it.
    EXPECT_GE(Count(WM_SIM_RESULTS, sim) + Count(WM_SIM_RESULTCHANGED, sim), 3u);
    FILETIME unchanged = LastWrite(Remote(m_engineName));
    EXPECT_EQ(CompareFileTime(&engineTime, &unchanged), 0) << "the engine was sent again";
    std::string local = m_base + "sims\\Again\\";
    EXPECT_EQ(ReadAll(local + "Parameters.out"), ReadAll(Remote("DAgain.in/Parameters.out")));

    // A rebuilt engine of the same size is sent again.
    Sleep(1100);
    HANDLE h = CreateFileA((m_base + m_engineName).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    SYSTEMTIME st;
    GetSystemTime(&st);
    FILETIME now;
    SystemTimeToFileTime(&st, &now);
    SetFileTime(h, nullptr, nullptr, &now);
    CloseHandle(h);
    Sleep(1100);
    ASSERT_TRUE(run->Start());
    ASSERT_TRUE(WaitEnded(sim)) << Text(run->m_StdOut);
    EXPECT_EQ(run->m_nState, CSimRun::stateFinished) << run->GetFailure();
    FILETIME resent = LastWrite(Remote(m_engineName));
    EXPECT_EQ(CompareFileTime(&engineTime, &resent), -1) << "the rebuilt engine stayed behind";
}

TEST_F(RemoteRun, StopInterruptsTheEngine) {
    CSimulation* sim = MakeSim("Long", 1000000);
    CSimRun* run = sim->m_pRun;
    ASSERT_TRUE(run->Start());
    ASSERT_TRUE(PumpUntil([&] { return Text(run->m_StdOut).find("\n      2 ") != std::string::npos; }, 240000))
        << Text(run->m_StdOut);
    EXPECT_TRUE(ProcessRunning(m_engineName));
    EXPECT_TRUE(run->Stop(false));
    ASSERT_TRUE(WaitEnded(sim, 60000));
    EXPECT_EQ(run->m_nState, CSimRun::stateStopped);
    EXPECT_TRUE(PumpUntil([&] { return !ProcessRunning(m_engineName); }, 20000)) << "the engine still runs";
    std::lock_guard<std::mutex> lock(g_boxLock);
    EXPECT_TRUE(g_boxes.empty());
}

TEST_F(RemoteRun, AConnectionCutUnderTheEngineFailsTheRun) {
    CSimulation* sim = MakeSim("Cut", 1000000);
    CSimRun* run = sim->m_pRun;
    // The environment script leaves a watcher in the login shell that kills
    // the sshd process serving the shell's connection ($PPID) once told to:
    // the server drops the connection while the engine runs.
    {
        std::ofstream script(m_base + "sims\\cut.sh", std::ios::binary);
        script << "(while [ ! -e cut-now ]; do sleep 0.2; done; kill -9 $PPID) >/dev/null 2>&1 &\n";
    }
    run->m_strEnvScript = "./cut.sh";
    std::optional<StderrViewReads> views(std::in_place, m_base + "sims\\Cut\\Cut_stderr");
    ASSERT_TRUE(run->Start());
    ASSERT_TRUE(PumpUntil([&] { return Text(run->m_StdOut).find("\n      2 ") != std::string::npos; }, 240000))
        << Text(run->m_StdOut);
    { std::ofstream(Remote("cut-now")) << "\n"; }
    ASSERT_TRUE(WaitEnded(sim, 60000));
    views.reset();
    EXPECT_EQ(run->m_nState, CSimRun::stateStopped);
    std::string why;
    {
        std::lock_guard<std::mutex> lock(g_boxLock);
        ASSERT_EQ(g_boxes.size(), 1u);
        why = g_boxes[0];
    }
    // In the program's words, naming the host it lost.
    const std::string failure = "Se perdi\xf3 la conexi\xf3n con " + SshdEnv("BRISCA_SSHD_HOST") +
                                " durante la ejecuci\xf3n remota";
    EXPECT_EQ(why, failure);
    EXPECT_EQ(std::string(run->m_strFailure), failure);
    // The standard error says why: the engine's own text, then the reason.
    const std::string line = "Ejecuci\xf3n remota fallida: " + failure + "\r\n";
    std::string err = ReadAll(m_base + "sims\\Cut\\Cut_stderr");
    EXPECT_NE(err.find("Tables"), std::string::npos) << err;
    ASSERT_GE(err.size(), line.size());
    EXPECT_EQ(err.substr(err.size() - line.size()), line) << err;
    EXPECT_NE(Text(run->m_StdErr).find(line), std::string::npos) << Text(run->m_StdErr);

    // The next run that ends well has no failure left over.
    run->m_strEnvScript.Empty();
    {
        std::lock_guard<std::mutex> lock(g_boxLock);
        g_boxes.clear();
    }
    static_cast<CSubImp*>(sim->m_SubImps.GetHead())->m_nImplants = 3;
    ASSERT_TRUE(run->Start());
    ASSERT_TRUE(WaitEnded(sim)) << Text(run->m_StdOut);
    EXPECT_EQ(run->m_nState, CSimRun::stateFinished) << run->GetFailure();
    EXPECT_TRUE(run->m_strFailure.IsEmpty());
    EXPECT_EQ(ReadAll(m_base + "sims\\Cut\\Cut_stderr").find("fallida"), std::string::npos);
}

// The engine refuses an input whose dose distribution exceeds the dose and
// ends with its code (501, which a remote shell gives as 501 mod 256). The
// prompt coming back is no success: the run ends stopped, and its standard
// error holds the engine's message with the code under it, without a box
// (nothing went wrong with the connection). Once the input is mended the
// next run finishes.
TEST_F(RemoteRun, AnEngineThatEndsWithAnErrorLeavesTheRunStoppedWithItsReason) {
    CSimulation* sim = MakeSim("Refused", 3);
    CSimRun* run = sim->m_pRun;
    CSubImp* imp = static_cast<CSubImp*>(sim->m_SubImps.GetHead());
    imp->m_bDoseSplitting = true;
    imp->m_DoseDist = {4e13};
    ASSERT_TRUE(sim->Save(CString(), false, false));
    std::optional<StderrViewReads> views(std::in_place, m_base + "sims\\Refused\\Refused_stderr");
    ASSERT_TRUE(run->Start());
    ASSERT_TRUE(WaitEnded(sim)) << Text(run->m_StdOut);
    views.reset();

    EXPECT_EQ(run->m_nState, CSimRun::stateStopped) << Text(run->m_StdOut);
    EXPECT_EQ(run->GetStateText(), "Parada");
    const std::string why = "el motor termin\xf3 con el c\xf3" "digo 245";
    EXPECT_EQ(std::string(run->GetFailure()), why);
    const std::string line = "Ejecuci\xf3n remota fallida: " + why + "\r\n";
    const std::string err = ReadAll(m_base + "sims\\Refused\\Refused_stderr");
    const size_t engineSays = err.find("# Error: Dose distribution greater than specified Dose");
    EXPECT_NE(engineSays, std::string::npos) << err;
    ASSERT_GE(err.size(), line.size()) << err;
    EXPECT_EQ(err.substr(err.size() - line.size()), line) << err;
    EXPECT_NE(Text(run->m_StdErr).find(line), std::string::npos) << Text(run->m_StdErr);
    EXPECT_EQ(Count(WM_SIM_STATE, sim), 1u);
    {
        std::lock_guard<std::mutex> lock(g_boxLock);
        EXPECT_TRUE(g_boxes.empty()) << g_boxes.front();
    }

    imp->m_bDoseSplitting = false;
    imp->m_DoseDist.clear();
    ASSERT_TRUE(sim->Save(CString(), false, false));
    g_messages.clear();
    ASSERT_TRUE(run->Start());
    ASSERT_TRUE(WaitEnded(sim)) << Text(run->m_StdOut);
    EXPECT_EQ(run->m_nState, CSimRun::stateFinished) << Text(run->m_StdOut) << run->GetFailure();
    EXPECT_TRUE(run->GetFailure().IsEmpty());
    EXPECT_EQ(ReadAll(m_base + "sims\\Refused\\Refused_stderr").find("fallida"), std::string::npos);
}

// The environment script runs as the run uploads it, under its bare name,
// whatever folder the setting names here; what the shell says of it (a
// script that is not there too) is in the run's output.
TEST_F(RemoteRun, TheScriptRunsAsUploadedAndTheShellsWordsShow) {
    const std::string folder = m_base + "scripts\\";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "env.sh", std::ios::binary) << "echo env-ran-$((6*7))\n";
    struct Case {
        std::string setting;
        std::string shown;
    } cases[] = {
        {folder + "env.sh", "env-ran-42"},
        {folder + "missing.sh", "missing.sh"},
    };
    CSimulation* sim = MakeSim("Script", 3);
    CSimRun* run = sim->m_pRun;
    for (const Case& c : cases) {
        run->m_strEnvScript = c.setting.c_str();
        ASSERT_TRUE(run->Start());
        ASSERT_TRUE(WaitEnded(sim)) << Text(run->m_StdOut);
        const std::string out = Text(run->m_StdOut);
        EXPECT_NE(out.find(c.shown), std::string::npos) << c.setting << "\n" << out;
        // The engine's output follows it.
        EXPECT_NE(out.find("[ZOR] Tesmor"), std::string::npos) << out;
    }
    EXPECT_EQ(ReadAll(Remote("env.sh")), ReadAll(folder + "env.sh"));
}

// Saved under a new name (with a character a line editor would take for a
// key), the simulation's run follows it: the input, the results folder the
// run looks in and the local results folder all take the new name.
TEST_F(RemoteRun, ARenamedSimulationRunsUnderItsNewName) {
    CSimulation* sim = MakeSim("Old", 3);
    CSimRun* run = sim->m_pRun;
    ASSERT_TRUE(run->Start());
    ASSERT_TRUE(WaitEnded(sim)) << Text(run->m_StdOut);
    EXPECT_EQ(run->m_nState, CSimRun::stateFinished) << Text(run->m_StdOut) << run->GetFailure();
    EXPECT_EQ(run->m_strResultsDir, CString(("/" + m_tag + "/run/DOld.in").c_str()));

    // Its name, edited apart from its file's, is not in the old folder.
    sim->m_strName = "Boron";
    const std::string name = "Implantaci\xf3n B";
    ASSERT_TRUE(sim->Save((m_base + "sims\\" + name + ".sim").c_str(), false, true));
    g_messages.clear();
    ASSERT_TRUE(run->Start());
    ASSERT_TRUE(WaitEnded(sim)) << Text(run->m_StdOut);
    EXPECT_EQ(run->m_nState, CSimRun::stateFinished) << Text(run->m_StdOut) << run->GetFailure();
    EXPECT_EQ(run->m_strResultsDir, CString(("/" + m_tag + "/run/D" + name + ".in").c_str()));
    const std::string local = m_base + "sims\\" + name + "\\";
    EXPECT_EQ(sim->m_pResults->m_strFolder, CString(local.c_str()));
    // (The remote name holds the byte as it is here, which the Z: drive of
    // this test cannot name: the copy is checked for what the engine wrote.)
    EXPECT_NE(ReadAll(local + "Parameters.out").find("NumberOfImplants =          3"), std::string::npos);
    EXPECT_NE(sim->m_pResults->FindResult("Parameters.out"), nullptr);
}

// Results the run cannot find are no finished run: a results folder the
// engine does not write ends it stopped, naming the folder and the host.
TEST_F(RemoteRun, ARunWhoseResultsAreNotThereIsNotFinished) {
    CSimulation* sim = MakeSim("Elsewhere", 3);
    CSimRun* run = sim->m_pRun;
    run->m_strResultsDir = ("/" + m_tag + "/run/nowhere/").c_str();
    ASSERT_TRUE(run->Start());
    ASSERT_TRUE(WaitEnded(sim)) << Text(run->m_StdOut);
    EXPECT_EQ(run->m_nState, CSimRun::stateStopped);
    const std::string why = "no se encontr\xf3 la carpeta de resultados " + m_home.substr(0, m_home.size() - 1) +
                            "/" + m_tag + "/run/nowhere/ en " + SshdEnv("BRISCA_SSHD_HOST");
    EXPECT_EQ(std::string(run->GetFailure()), why);
    EXPECT_NE(ReadAll(m_base + "sims\\Elsewhere\\Elsewhere_stderr").find("Ejecuci\xf3n remota fallida: " + why),
              std::string::npos);
}

// The density table of the layer's atoms goes up without being listed; one
// that is neither here nor there stops the run before the engine starts,
// named in the standard error.
TEST_F(RemoteRun, TheSimulationsDensityTablesGoUpByDefault) {
    CSimulation* sim = MakeSim("Dens", 3);
    CSimRun* run = sim->m_pRun;
    // The layer makes its crystal table from the atoms' densities.
    static_cast<CLayer*>(sim->m_Layers.GetHead())->m_strEDTFile.Empty();
    run->m_TablesUp.RemoveAll();
    ASSERT_TRUE(sim->Save(CString(), false, false));
    const std::string tables = m_base + "sims\\Tables\\";
    ASSERT_EQ(WriteDensityTable(14, tables), "");
    ASSERT_TRUE(run->Start());
    ASSERT_TRUE(WaitEnded(sim)) << Text(run->m_StdOut);
    EXPECT_EQ(run->m_nState, CSimRun::stateFinished) << run->GetFailure() << Text(run->m_StdOut);
    EXPECT_EQ(ReadAll(Remote("Tables/N14.den")), ReadAll(tables + "N14.den"));

    // Gone here and there.
    ASSERT_TRUE(DeleteFileA((tables + "N14.den").c_str()));
    ASSERT_TRUE(DeleteFileA(Remote("Tables/N14.den").c_str()));
    std::filesystem::remove(Remote(m_engineName));
    ASSERT_TRUE(run->Start());
    ASSERT_TRUE(WaitEnded(sim)) << Text(run->m_StdOut);
    EXPECT_EQ(run->m_nState, CSimRun::stateStopped);
    const std::string why = "falta la tabla N14.den: no est\xe1 en " + tables + " ni en " +
                            m_home.substr(0, m_home.size() - 1) + "/" + m_tag + "/run/Tables/ de " +
                            SshdEnv("BRISCA_SSHD_HOST");
    EXPECT_EQ(std::string(run->GetFailure()), why);
    EXPECT_NE(ReadAll(m_base + "sims\\Dens\\Dens_stderr").find(why), std::string::npos);
    EXPECT_EQ(GetFileAttributesA(Remote(m_engineName).c_str()), INVALID_FILE_ATTRIBUTES) << "the engine went up";
}

TEST_F(RemoteRun, AWrongPasswordEndsTheRunNamingUserAndHost) {
    CSimulation* sim = MakeSim("Denied", 3);
    std::snprintf(sim->m_pRun->m_ConnParams.password, sizeof sim->m_pRun->m_ConnParams.password, "wrong-%s",
                  SshdEnv("BRISCA_SSHD_PASSWORD").c_str());
    ASSERT_TRUE(sim->m_pRun->Start());
    ASSERT_TRUE(WaitEnded(sim, 120000));
    EXPECT_EQ(sim->m_pRun->m_nState, CSimRun::stateStopped);
    std::lock_guard<std::mutex> lock(g_boxLock);
    ASSERT_EQ(g_boxes.size(), 1u);
    // In the program's words, naming the user and the host.
    const std::string why = "el servidor " + SshdEnv("BRISCA_SSHD_HOST") + " no acept\xf3 al usuario " +
                            SshdEnv("BRISCA_SSHD_USER") + ": la contrase\xf1" "a o la clave no son v\xe1lidas";
    EXPECT_EQ(g_boxes[0], why);
    // Also in the standard error, though the run never reached the host.
    EXPECT_NE(ReadAll(m_base + "sims\\Denied\\Denied_stderr").find("Ejecuci\xf3n remota fallida: " + why),
              std::string::npos);
}

}  // namespace

// "Guardar Sesi\xf3n" in the run sheet: each connection of the run (the
// shell, the transfers) writes its SSH packets to the log file the sheet
// names for it, with the password nowhere in them.
TEST_F(RemoteRun, TheSessionLogHoldsEachConnectionsPacketsWithoutThePassword) {
    CSimulation* sim = MakeSim("B Si log", 3);
    CSimRun* run = sim->m_pRun;
    run->m_bSSHLog = true;
    const std::string shellLog = m_base + "shell.log", transferLog = m_base + "sftp.log";
    run->m_strShellLog = shellLog.c_str();
    run->m_strTransferLog = transferLog.c_str();
    ASSERT_TRUE(run->Start());
    ASSERT_TRUE(WaitEnded(sim)) << Text(run->m_StdOut);
    EXPECT_EQ(run->m_nState, CSimRun::stateFinished) << Text(run->m_StdOut);
    for (const std::string& log : {shellLog, transferLog}) {
        const std::string text = ReadAll(log);
        EXPECT_NE(text.find("SSH packets mode"), std::string::npos) << log << "\n" << text.substr(0, 2000);
        EXPECT_NE(text.find("Outgoing packet type 50 "), std::string::npos) << log;
        EXPECT_NE(text.find("Incoming packet type 94 "), std::string::npos) << log << ": the channel's data";
        EXPECT_EQ(text.find(SshdEnv("BRISCA_SSHD_PASSWORD")), std::string::npos) << log;
    }
}

namespace {

// A wait's bound times the suite's time scale (ZOR_TIME_SCALE).
DWORD Scaled(DWORD ms) {
    const char* s = std::getenv("ZOR_TIME_SCALE");
    int scale = s != nullptr ? std::atoi(s) : 1;
    return ms * static_cast<DWORD>(scale > 0 ? scale : 1);
}

}  // namespace

// A failed run lists none of an earlier run's results: the engine's own
// results folder on the host is emptied before the engine starts (the
// user's other files in the run folder stay), so an engine that refuses
// its input leaves nothing there to be fetched as this run's.
TEST_F(RemoteRun, AFailedRunListsNoResultOfAnEarlierOne) {
    CSimulation* sim = MakeSim("Stale", 3);
    CSimRun* run = sim->m_pRun;
    ASSERT_TRUE(run->Start());
    ASSERT_TRUE(WaitEnded(sim)) << Text(run->m_StdOut);
    ASSERT_EQ(run->m_nState, CSimRun::stateFinished) << run->GetFailure();
    ASSERT_NE(sim->m_pResults->FindResult("Histo1D.01_01"), nullptr);
    std::ofstream(Remote("mine.txt"), std::ios::binary) << "the user's own";

    ASSERT_TRUE(MakeInputRefused(sim));
    g_messages.clear();
    ASSERT_TRUE(run->Start());
    ASSERT_TRUE(WaitEnded(sim)) << Text(run->m_StdOut);
    EXPECT_EQ(run->m_nState, CSimRun::stateStopped);
    EXPECT_NE(std::string(run->GetFailure()).find("245"), std::string::npos) << run->GetFailure();
    std::vector<std::string> listed;
    for (POSITION pos = sim->m_pResults->m_Results.GetHeadPosition(); pos != nullptr;)
        listed.push_back(static_cast<LPCTSTR>(
            static_cast<CSimResult*>(sim->m_pResults->m_Results.GetNext(pos))->m_strFileName));
    for (const std::string& name : listed) {
        SCOPED_TRACE(name);
        // Whatever is listed is there on the host, written by this run.
        EXPECT_FALSE(ReadAll(Remote("DStale.in/" + name)).empty());
    }
    EXPECT_EQ(sim->m_pResults->FindResult("Histo1D.01_01"), nullptr);
    EXPECT_EQ(GetFileAttributesA(Remote("DStale.in/Histo1D.01_01").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(ReadAll(Remote("mine.txt")), "the user's own");
}

// "Detener" on a run whose login shell is busy (here its environment
// script, which waits): the run ends stopped within 10 s, the script's
// command is interrupted, the connections are gone, the standard error says
// why, and the same simulation starts again at once.
TEST_F(RemoteRun, StopEndsABusyRunWithinTenSecondsAndANewStartWorks) {
    const std::string folder = m_base + "scripts\\";
    std::filesystem::create_directories(folder);
    const std::string seconds = "6" + std::to_string(GetCurrentProcessId() % 1000 + 100);
    std::ofstream(folder + "wait.sh", std::ios::binary) << "sleep " << seconds << "\n";
    // Its command line as the system keeps it: the arguments end in NULs.
    const std::string sleeper = std::string("sleep") + '\0' + seconds + '\0';
    CSimulation* sim = MakeSim("Busy", 3);
    CSimRun* run = sim->m_pRun;
    run->m_strEnvScript = (folder + "wait.sh").c_str();
    ASSERT_TRUE(run->Start());
    ASSERT_TRUE(PumpUntil([&] { return ProcessRunning(sleeper); }, Scaled(60000))) << Text(run->m_StdOut);
    const DWORD t0 = GetTickCount();
    EXPECT_TRUE(run->Stop(false));
    ASSERT_TRUE(WaitEnded(sim, Scaled(10000))) << "still " << std::string(run->GetStateText());
    std::printf("stopped after %lu ms\n", static_cast<unsigned long>(GetTickCount() - t0));
    EXPECT_EQ(run->GetStateText(), "Parada");
    EXPECT_TRUE(run->WaitStopped(Scaled(10000)));
    EXPECT_FALSE(run->IsStopPending());
    EXPECT_TRUE(PumpUntil([&] { return !ProcessRunning(sleeper); }, Scaled(10000))) << "the script still runs";
    const std::string why = "la ejecuci\xf3n se detuvo a petici\xf3n del usuario";
    EXPECT_EQ(std::string(run->GetFailure()), why);
    EXPECT_NE(Text(run->m_StdErr).find(why), std::string::npos) << Text(run->m_StdErr);
    {
        std::lock_guard<std::mutex> lock(g_boxLock);
        EXPECT_TRUE(g_boxes.empty()) << g_boxes.front();
    }

    run->m_strEnvScript.Empty();
    g_messages.clear();
    ASSERT_TRUE(run->Start());
    ASSERT_TRUE(WaitEnded(sim)) << Text(run->m_StdOut);
    EXPECT_EQ(run->m_nState, CSimRun::stateFinished) << run->GetFailure();
}

// A host that keeps both connections open and answers nothing: "Detener"
// ends the run stopped within 10 s with the stop as its reason and no box,
// and the simulation starts again at once; left alone, the run ends by
// itself, stopped, naming the silent host.
TEST_F(RemoteRun, AHostThatAnswersNothingEndsTheRunEitherWay) {
    SilentHost host;
    ASSERT_NE(host.port, 0);
    CSimulation* sim = MakeSim("Silent", 3);
    CSimRun* run = sim->m_pRun;
    run->m_ConnParams.port = host.port;
    ASSERT_TRUE(run->Start());
    PumpUntil([] { return false; }, 1500);
    ASSERT_EQ(run->m_nState, CSimRun::stateRunning);
    DWORD t0 = GetTickCount();
    EXPECT_TRUE(run->Stop(false));
    ASSERT_TRUE(WaitEnded(sim, Scaled(10000))) << "still " << std::string(run->GetStateText());
    std::printf("silent host stopped after %lu ms\n", static_cast<unsigned long>(GetTickCount() - t0));
    EXPECT_EQ(run->GetStateText(), "Parada");
    EXPECT_TRUE(run->WaitStopped(Scaled(10000)));
    EXPECT_EQ(std::string(run->GetFailure()), "la ejecuci\xf3n se detuvo a petici\xf3n del usuario");
    {
        std::lock_guard<std::mutex> lock(g_boxLock);
        EXPECT_TRUE(g_boxes.empty()) << g_boxes.front();
    }

    g_messages.clear();
    t0 = GetTickCount();
    ASSERT_TRUE(run->Start());
    EXPECT_LT(GetTickCount() - t0, Scaled(CSimRun::kStartWaitMs + 2000));
    ASSERT_TRUE(WaitEnded(sim, Scaled(150000))) << "still " << std::string(run->GetStateText());
    std::printf("silent host, no stop: ended after %lu ms: %s\n", static_cast<unsigned long>(GetTickCount() - t0),
                static_cast<LPCTSTR>(run->GetFailure()));
    EXPECT_EQ(run->GetStateText(), "Parada");
    const std::string why(run->GetFailure());
    EXPECT_TRUE(why.find("dej\xf3 de responder") != std::string::npos ||
                why.find("se agot\xf3 el tiempo de espera") != std::string::npos)
        << why;
    EXPECT_NE(Text(run->m_StdErr).find(why), std::string::npos) << Text(run->m_StdErr);
}
