// Local runs of the real engine, with this program standing in for the main
// frame: a message-only window records the run's messages, a message loop
// with a deadline drives it, and message boxes go to a recording hook.
#include <gtest/gtest.h>
#include <winsock2.h>
#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "ResultsList.h"
#include "RunTestSupport.h"
#include "SimResult.h"
#include "SimulationList.h"
#include "tests/silent_host.h"

namespace {

using namespace runtest;

CString NoSaveDialog(const CString&) { return CString(); }

// The engine as Windows sees it (the build tree is on the Unix side).
CString EnginePath() {
    std::string p = ZOR_ZORSIM;
    if (!p.empty() && p[0] == '/') {
        for (char& c : p)
            if (c == '/') c = '\\';
        p = "Z:" + p;
    }
    return CString(p.c_str());
}

// Engine processes that are children of this program.
std::vector<DWORD> EngineChildren() {
    std::vector<DWORD> ids;
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snap == INVALID_HANDLE_VALUE) return ids;
    PROCESSENTRY32 pe;
    pe.dwSize = sizeof pe;
    for (BOOL ok = Process32First(snap, &pe); ok; ok = Process32Next(snap, &pe))
        if (pe.th32ParentProcessID == GetCurrentProcessId() && lstrcmpiA(pe.szExeFile, "zorsim.exe") == 0)
            ids.push_back(pe.th32ProcessID);
    CloseHandle(snap);
    return ids;
}

// Whether the watched engine still ran when a run reported its end: the
// check runs on the reporting thread, as it posts the new state.
HANDLE g_watchedEngine = nullptr;
std::atomic<int> g_reportsWhileAlive{0};
BOOL PostCheckingEngine(UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_SIM_STATE && g_watchedEngine != nullptr && WaitForSingleObject(g_watchedEngine, 0) != WAIT_OBJECT_0)
        ++g_reportsWhileAlive;
    return PostToFrame(msg, w, l);
}

class LocalRun : public ::testing::Test {
protected:
    static void SetUpTestSuite() { CreateFrame("ZorTestFrame"); }

    void SetUp() override {
        ASSERT_NE(g_frame, nullptr);
        char tmp[MAX_PATH];
        GetTempPathA(sizeof tmp, tmp);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_base.Format("%szor_localrun_%s_%lu\\", tmp, info->name(), static_cast<unsigned long>(GetCurrentProcessId()));
        std::filesystem::remove_all(m_base.str());
        std::filesystem::create_directories(std::string(m_base) + "sims\\Tables");
        std::filesystem::create_directories(std::string(m_base) + "data");
        WriteStandInDensity(std::string(m_base) + "sims\\Tables\\");
        ZorSetBasePath(m_base);
        InstallFrameHooks(100);
        GetCurrentDirectoryA(sizeof m_cwd, m_cwd);
    }

    void TearDown() override {
        for (CSimulation* s : m_sims) delete s;
        // Nothing left to answer, nothing left running.
        PumpUntil([] { return false; }, 200);
        EXPECT_TRUE(EngineChildren().empty());
        char cwd[MAX_PATH];
        GetCurrentDirectoryA(sizeof cwd, cwd);
        EXPECT_STREQ(cwd, m_cwd) << "a run changed the current directory";
        RemoveFrameHooks();
        std::error_code ec;
        std::filesystem::remove_all(m_base.str(), ec);
    }

    // A saved boron-into-silicon simulation with its own run folders.
    CSimulation* MakeSim(const char* name, int implants, const char* runDir) {
        auto* sim = new CSimulation(1, 1, 0, false);
        m_sims.push_back(sim);
        MakeBoronIntoSilicon(sim, name, implants);
        CSimRun* run = sim->m_pRun;
        run->m_Version.m_strExecutable = EnginePath();
        run->m_strRunDir = runDir;
        run->m_strTablesDir = CString(runDir) + "Tables";
        EXPECT_TRUE(sim->Save(m_base + "sims\\" + name + ".sim", false, false));
        return sim;
    }

    bool WaitEnded(CSimulation* sim, DWORD ms = 180000) { return runtest::WaitEnded(sim, ms); }

    bool Exists(const CString& path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

    static std::string Bytes(const CString& path) {
        std::ifstream in(path.str(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    CString m_base;
    char m_cwd[MAX_PATH] = "";
    std::vector<CSimulation*> m_sims;
};

TEST_F(LocalRun, RunsTheEngineToTheEndAndCollectsItsResults) {
    CSimulation* sim = MakeSim("B Si", 3, "runs/B Si/");
    CSimRun* run = sim->m_pRun;
    ASSERT_TRUE(run->Start());
    EXPECT_EQ(run->m_nState, CSimRun::stateRunning);
    EXPECT_FALSE(run->Start()) << "a running run cannot start again";
    ASSERT_TRUE(WaitEnded(sim)) << Text(run->m_StdOut) << Text(run->m_StdErr);

    EXPECT_EQ(run->m_nState, CSimRun::stateFinished) << Text(run->m_StdErr);
    EXPECT_EQ(run->GetStateText(), "Finalizada");
    std::string out = Text(run->m_StdOut);
    EXPECT_NE(out.find("[ZOR] Tesmor"), std::string::npos) << out;
    EXPECT_NE(out.find("Ion      Depth"), std::string::npos) << out;
    EXPECT_NE(out.find("      3    "), std::string::npos) << out;
    EXPECT_GE(Count(WM_SIM_OUTPUT, sim), 2u);
    EXPECT_EQ(Count(WM_SIM_STATE, sim), 1u);

    // The stored settings keep the user's form; the run used its own copies.
    EXPECT_EQ(run->m_strRunDir, "runs/B Si/");
    EXPECT_EQ(run->m_strResultsDir, "runs/B Si/DB Si.in");
    CString runPath = m_base + "sims\\runs\\B Si\\";
    EXPECT_EQ(run->m_strRunPath, runPath);
    EXPECT_TRUE(Exists(runPath + "B Si.in"));
    EXPECT_TRUE(Exists(runPath + "DB Si.in\\Parameters.out"));
    // The engine made its tables where the run told it, and the listed one
    // came back to the table store.
    EXPECT_TRUE(Exists(runPath + "Tables\\Zel0514.dat"));
    EXPECT_TRUE(Exists(m_base + "sims\\Tables\\Zel0514.dat"));

    CResultsList* results = sim->m_pResults;
    EXPECT_EQ(results->m_strFolder, m_base + "sims\\B Si\\");
    EXPECT_NE(results->FindResult("Parameters.out"), nullptr);
    EXPECT_NE(results->FindResult("Histo1D.01_01"), nullptr);
    for (POSITION pos = results->m_Results.GetHeadPosition(); pos != nullptr;) {
        auto* r = static_cast<CSimResult*>(results->m_Results.GetNext(pos));
        EXPECT_TRUE(Exists(results->m_strFolder + r->m_strFileName)) << r->m_strFileName;
    }
    EXPECT_GE(Count(WM_SIM_RESULTS, sim), 2u);
    EXPECT_GT(run->m_tEnd, 0);
    EXPECT_EQ(run->m_tElapsed, run->m_tEnd - run->m_tStart);
    EXPECT_TRUE(g_boxes.empty());
}

// The main frame writes a saved simulation back to its file when its run
// has ended (WM_SIM_STATE): the ".sim" then lists every result file the run
// collected, with their folder, as an explicit save would. While the run
// goes on, nothing is written over what its start saved.
TEST_F(LocalRun, ARunsEndLeavesItsResultsInTheSimulationsFile) {
    CSimulation* sim = MakeSim("Kept", 3, "runs/kept/");
    CSimulationList open;
    open.AddTail(sim);
    struct Unhook {
        ~Unhook() { g_onMessage = nullptr; }
    } unhook;
    g_onMessage = [&](UINT msg, WPARAM w, LPARAM) {
        if (msg == WM_SIM_STATE && w == reinterpret_cast<WPARAM>(sim)) open.SaveInPlace(sim);
    };
    const CString file = sim->GetPathName();
    CSimRun* run = sim->m_pRun;
    ASSERT_TRUE(run->Start());
    const std::string started = Bytes(file);
    EXPECT_TRUE(open.SaveInPlace(sim));
    if (run->m_nState == CSimRun::stateRunning) {
        EXPECT_EQ(Bytes(file), started) << "written while the run ran";
    }
    ASSERT_TRUE(WaitEnded(sim)) << Text(run->m_StdOut) << Text(run->m_StdErr);
    ASSERT_EQ(run->m_nState, CSimRun::stateFinished) << Text(run->m_StdErr);
    ASSERT_NE(sim->m_pResults->FindResult("Histo1D.01_01"), nullptr);

    const std::string kept = Bytes(file);
    {
        CSimulation loaded(0, 0, 0, false);
        ASSERT_TRUE(loaded.Load(file));
        loaded.m_strPath.Empty();
        CResultsList* results = loaded.m_pResults;
        EXPECT_EQ(results->m_strFolder, sim->m_pResults->m_strFolder);
        ASSERT_EQ(results->m_Results.GetCount(), sim->m_pResults->m_Results.GetCount());
        for (POSITION a = results->m_Results.GetHeadPosition(), b = sim->m_pResults->m_Results.GetHeadPosition();
             a != nullptr && b != nullptr;)
            EXPECT_EQ(static_cast<CSimResult*>(results->m_Results.GetNext(a))->m_strFileName,
                      static_cast<CSimResult*>(sim->m_pResults->m_Results.GetNext(b))->m_strFileName);
    }
    EXPECT_TRUE(sim->Save(CString(), false, false));
    EXPECT_EQ(Bytes(file), kept) << "not the bytes of an explicit save";
    EXPECT_TRUE(g_boxes.empty());
}

TEST_F(LocalRun, StopEndsTheEngineAndARunStartsRightAfter) {
    CSimulation* sim = MakeSim("Long", 1000000, "runs/long/");
    CSimRun* run = sim->m_pRun;
    EXPECT_FALSE(run->Stop(false)) << "nothing runs yet";
    DWORD started = GetTickCount();
    ASSERT_TRUE(run->Start());
    ASSERT_TRUE(PumpUntil([&] { return Text(run->m_StdOut).find("\n      2 ") != std::string::npos; }, 180000))
        << Text(run->m_StdOut) << Text(run->m_StdErr);
    std::vector<DWORD> engines = EngineChildren();
    ASSERT_EQ(engines.size(), 1u);
    HANDLE engine = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, engines[0]);
    ASSERT_NE(engine, nullptr);

    // The engine writes continuously; the views hear of it at most once per
    // refresh period (100 ms here), plus the start's and the end's notices.
    EXPECT_LE(Count(WM_SIM_OUTPUT, sim), (GetTickCount() - started) / 100 + 3);
    // "Parada" means the engine is gone: the next run needs its folder.
    g_reportsWhileAlive = 0;
    g_watchedEngine = engine;
    ZorSetPostMessageHook(PostCheckingEngine);
    DWORD before = GetTickCount();
    EXPECT_TRUE(run->Stop(false));
    EXPECT_LT(GetTickCount() - before, 1000u) << "a stop without waiting returns at once";
    EXPECT_FALSE(run->Stop(false)) << "a second stop is refused";
    const bool ended = WaitEnded(sim, 90000);
    ZorSetPostMessageHook(PostToFrame);
    g_watchedEngine = nullptr;
    ASSERT_TRUE(ended);
    EXPECT_EQ(run->m_nState, CSimRun::stateStopped);
    EXPECT_EQ(run->GetStateText(), "Parada");
    EXPECT_EQ(g_reportsWhileAlive, 0) << "stopped while the engine still ran";
    EXPECT_EQ(WaitForSingleObject(engine, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(EngineChildren().empty());
    DWORD code = 0;
    GetExitCodeProcess(engine, &code);
    EXPECT_EQ(code, 1u);
    CloseHandle(engine);
    // The standard error says why the run ended.
    EXPECT_NE(Text(run->m_StdErr).find("Ejecuci\xf3n local fallida: la ejecuci\xf3n se detuvo a petici\xf3n del usuario"),
              std::string::npos)
        << Text(run->m_StdErr);

    // Straight away, the same simulation runs again, to its end.
    static_cast<CSubImp*>(sim->m_SubImps.GetHead())->m_nImplants = 2;
    g_messages.clear();
    ASSERT_TRUE(run->Start());
    ASSERT_TRUE(WaitEnded(sim)) << Text(run->m_StdOut);
    EXPECT_EQ(run->m_nState, CSimRun::stateFinished) << Text(run->m_StdErr);
    EXPECT_NE(Text(run->m_StdOut).find("      2    "), std::string::npos);
    EXPECT_EQ(Text(run->m_StdOut).find("      3    "), std::string::npos) << "the output is this run's only";

    // A run stopped before it brought results lists none: the earlier
    // run's files are not this one's.
    ASSERT_NE(sim->m_pResults->FindResult("Histo1D.01_01"), nullptr);
    static_cast<CSubImp*>(sim->m_SubImps.GetHead())->m_nImplants = 1000000;
    g_messages.clear();
    ASSERT_TRUE(run->Start());
    EXPECT_TRUE(sim->m_pResults->m_Results.IsEmpty());
    EXPECT_GE(Count(WM_SIM_RESULTS, sim), 1u) << "the panes are told";
    EXPECT_TRUE(run->Stop(false));
    ASSERT_TRUE(WaitEnded(sim, 90000));
    EXPECT_EQ(run->GetStateText(), "Parada");
    EXPECT_TRUE(sim->m_pResults->m_Results.IsEmpty());
}

TEST_F(LocalRun, ClosingARunningSimulationWaitsWithoutDeadlock) {
    CSimulation* sim = MakeSim("Closing", 1000000, "runs/closing/");
    ASSERT_TRUE(sim->m_pRun->Start());
    ASSERT_TRUE(PumpUntil([&] { return Text(sim->m_pRun->m_StdOut).find("\n      1 ") != std::string::npos; },
                          180000));
    // The output keeps arriving, and the process thread keeps sending its
    // refresh to this thread while it waits.
    DWORD before = GetTickCount();
    m_sims.clear();
    delete sim;
    EXPECT_LT(GetTickCount() - before, 20000u);
    EXPECT_TRUE(EngineChildren().empty());
}

TEST_F(LocalRun, ClosingRightAfterAStopWaitsForTheStop) {
    CSimulation* sim = MakeSim("StopThenClose", 1000000, "runs/stopclose/");
    ASSERT_TRUE(sim->m_pRun->Start());
    ASSERT_TRUE(PumpUntil([&] { return Text(sim->m_pRun->m_StdOut).find("\n      1 ") != std::string::npos; },
                          180000));
    EXPECT_TRUE(sim->m_pRun->Stop(false));
    m_sims.clear();
    delete sim;  // waits for the stop under way and for both threads
    EXPECT_TRUE(EngineChildren().empty());
}

TEST_F(LocalRun, TwoSimulationsRunAtOnce) {
    CSimulation* a = MakeSim("First", 3, "runs/first/");
    CSimulation* b = MakeSim("Second", 3, "runs/second/");
    ASSERT_TRUE(a->m_pRun->Start());
    ASSERT_TRUE(b->m_pRun->Start());
    ASSERT_TRUE(WaitEnded(a));
    ASSERT_TRUE(WaitEnded(b));
    for (CSimulation* s : {a, b}) {
        EXPECT_EQ(s->m_pRun->m_nState, CSimRun::stateFinished) << Text(s->m_pRun->m_StdErr);
        EXPECT_NE(Text(s->m_pRun->m_StdOut).find("[ZOR] Tesmor"), std::string::npos);
        EXPECT_TRUE(Exists(s->m_pRun->m_strRunPath + "D" + s->GetTitle() + ".in\\Parameters.out"));
        EXPECT_NE(s->m_pResults->FindResult("Parameters.out"), nullptr);
    }
    EXPECT_NE(a->m_pRun->m_strRunPath, b->m_pRun->m_strRunPath);
}

TEST_F(LocalRun, AnEngineThatCannotStartEndsTheRunStopped) {
    CSimulation* sim = MakeSim("NoEngine", 3, "runs/none/");
    sim->m_pRun->m_Version.m_strExecutable = "Z:\\nowhere\\zorsim.exe";
    ASSERT_TRUE(sim->m_pRun->Start());
    ASSERT_TRUE(WaitEnded(sim, 30000));
    EXPECT_EQ(sim->m_pRun->m_nState, CSimRun::stateStopped);
    EXPECT_EQ(Text(sim->m_pRun->m_StdOut), " ");
    // Why is on the standard error, naming the program it tried.
    const std::string err = Text(sim->m_pRun->m_StdErr);
    EXPECT_NE(err.find("Ejecuci\xf3n local fallida: no se pudo iniciar el motor"), std::string::npos) << err;
    EXPECT_NE(err.find("nowhere\\zorsim.exe"), std::string::npos) << err;
    EXPECT_TRUE(g_boxes.empty());
}

// The engine refuses an input whose dose distribution exceeds the dose: it
// says why on its standard error and ends with its code. The run is
// stopped, not finished, and its standard error keeps the engine's message
// with the code under it; once the input is mended the next run finishes.
TEST_F(LocalRun, AnEngineThatEndsWithAnErrorLeavesTheRunStoppedWithItsReason) {
    CSimulation* sim = MakeSim("Refused", 3, "runs/refused/");
    CSimRun* run = sim->m_pRun;
    CSubImp* imp = static_cast<CSubImp*>(sim->m_SubImps.GetHead());
    imp->m_bDoseSplitting = true;
    imp->m_DoseDist = {4e13};
    ASSERT_TRUE(sim->Save(CString(), false, false));
    ASSERT_TRUE(run->Start());
    ASSERT_TRUE(WaitEnded(sim)) << Text(run->m_StdErr);

    EXPECT_EQ(run->m_nState, CSimRun::stateStopped) << Text(run->m_StdErr);
    EXPECT_EQ(run->GetStateText(), "Parada");
    const std::string err = Text(run->m_StdErr);
    const size_t engineSays = err.find("# Error: Dose distribution greater than specified Dose");
    const size_t runSays = err.find("Ejecuci\xf3n local fallida: el motor termin\xf3 con el c\xf3" "digo 501");
    EXPECT_NE(engineSays, std::string::npos) << err;
    ASSERT_NE(runSays, std::string::npos) << err;
    EXPECT_LT(engineSays, runSays) << "the engine's own message comes first";
    EXPECT_EQ(run->GetFailure(), "el motor termin\xf3 con el c\xf3" "digo 501");
    EXPECT_EQ(Count(WM_SIM_STATE, sim), 1u);
    EXPECT_GT(run->m_tEnd, 0);
    EXPECT_TRUE(g_boxes.empty()) << "the reason is in the output, not in a box";

    imp->m_bDoseSplitting = false;
    imp->m_DoseDist.clear();
    g_messages.clear();
    ASSERT_TRUE(run->Start());
    ASSERT_TRUE(WaitEnded(sim)) << Text(run->m_StdErr);
    EXPECT_EQ(run->m_nState, CSimRun::stateFinished) << Text(run->m_StdErr);
    EXPECT_TRUE(run->GetFailure().IsEmpty());
    EXPECT_EQ(Text(run->m_StdErr).find("fallida"), std::string::npos) << "the last run's reason is gone";
}

TEST_F(LocalRun, NothingStartsWithoutASavedSimulationOrConfirmedSettings) {
    // Never saved, and the save dialog is cancelled.
    auto* unsaved = new CSimulation(1, 1, 0, false);
    m_sims.push_back(unsaved);
    CSimulation::SaveDialogHook oldDialog = CSimulation::SetSaveDialogHook(NoSaveDialog);
    EXPECT_FALSE(unsaved->m_pRun->Start());
    CSimulation::SetSaveDialogHook(oldDialog);
    EXPECT_EQ(unsaved->m_pRun->m_nState, CSimRun::stateStopped);

    // The run sheet is cancelled: no run and no change.
    CSimulation* sim = MakeSim("Cancelled", 3, "runs/cancelled/");
    CSimRun::EditRunSettingsHook oldSheet = CSimRun::SetEditRunSettingsHook([](CSimRun*) { return false; });
    EXPECT_FALSE(sim->m_pRun->Start());
    CSimRun::SetEditRunSettingsHook(oldSheet);
    EXPECT_EQ(sim->m_pRun->m_nState, CSimRun::stateStopped);
    EXPECT_TRUE(sim->m_pRun->m_strResultsDir.IsEmpty());
    PumpUntil([] { return false; }, 100);
    EXPECT_TRUE(g_messages.empty());
}

// The program's quit when the user leaves runs still stopping: the list of
// simulations lets go of such a simulation at once, without waiting for its
// threads and without freeing what they still use; they end on their own.
TEST_F(LocalRun, QuittingWhileARunIsStillStoppingLeavesItsSimulationToItsThreads) {
    // A host that takes the connection and never says a word.
    SilentHost host;
    ASSERT_NE(host.port, 0);

    CSimulation* sim = MakeSim("Stalled", 3, "runs/stalled/");
    m_sims.erase(std::find(m_sims.begin(), m_sims.end(), sim));
    CSimRun* run = sim->m_pRun;
    run->m_bLocal = false;
    ConnectionParams& p = run->m_ConnParams;
    std::snprintf(p.hostName, sizeof p.hostName, "127.0.0.1");
    std::snprintf(p.userName, sizeof p.userName, "nobody");
    std::snprintf(p.password, sizeof p.password, "x");
    p.port = host.port;
    p.shellType = 1;
    ASSERT_TRUE(run->Start());
    PumpUntil([] { return false; }, 1500);
    ASSERT_TRUE(run->Stop(false));
    ASSERT_TRUE(run->IsStopPending());
    CSimulationList list;
    ASSERT_TRUE(list.Add(sim));
    const DWORD start = GetTickCount();
    list.DeleteAll();
    const DWORD took = GetTickCount() - start;
    std::printf("the list let go of a simulation still stopping in %lu ms\n", static_cast<unsigned long>(took));
    EXPECT_LT(took, 1000u);
    EXPECT_TRUE(list.IsEmpty());
    // Its threads end on their own, with every part of it still there.
    EXPECT_TRUE(run->WaitStopped(60000));
    delete sim;
}

}  // namespace

// A failed run lists none of an earlier run's results: the engine's own
// results folder is emptied before the engine starts (the user's other
// files in the run folder stay), so an engine that refuses its input
// leaves nothing there to be collected as this run's.
TEST_F(LocalRun, AFailedRunListsNoResultOfAnEarlierOne) {
    CSimulation* sim = MakeSim("Stale", 3, "runs/stale/");
    CSimRun* run = sim->m_pRun;
    ASSERT_TRUE(run->Start());
    ASSERT_TRUE(WaitEnded(sim)) << Text(run->m_StdErr);
    ASSERT_EQ(run->m_nState, CSimRun::stateFinished) << Text(run->m_StdErr);
    ASSERT_NE(sim->m_pResults->FindResult("Histo1D.01_01"), nullptr);
    const CString runPath = m_base + "sims\\runs\\stale\\";
    std::ofstream((runPath + "mine.txt").str(), std::ios::binary) << "the user's own";

    ASSERT_TRUE(MakeInputRefused(sim));
    g_messages.clear();
    ASSERT_TRUE(run->Start());
    ASSERT_TRUE(WaitEnded(sim)) << Text(run->m_StdErr);
    EXPECT_EQ(run->m_nState, CSimRun::stateStopped);
    CResultsList* results = sim->m_pResults;
    for (POSITION pos = results->m_Results.GetHeadPosition(); pos != nullptr;) {
        auto* r = static_cast<CSimResult*>(results->m_Results.GetNext(pos));
        // Whatever is listed, this run's engine wrote.
        EXPECT_TRUE(Exists(runPath + "DStale.in\\" + r->m_strFileName)) << r->m_strFileName;
    }
    EXPECT_EQ(results->FindResult("Histo1D.01_01"), nullptr);
    EXPECT_FALSE(Exists(runPath + "DStale.in\\Histo1D.01_01"));
    EXPECT_EQ(Bytes(runPath + "mine.txt"), "the user's own");
}
