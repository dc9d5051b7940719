// Local runs of the real engine, with this program standing in for the main
// frame: a message-only window records the run's messages, a message loop
// with a deadline drives it, and message boxes go to a recording hook.
#include <gtest/gtest.h>
#include <windows.h>
#include <tlhelp32.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "Cell.h"
#include "Elem.h"
#include "Isotop.h"
#include "Layer.h"
#include "ModelServices.h"
#include "ResultsList.h"
#include "SimMessages.h"
#include "SimResult.h"
#include "SimRun.h"
#include "Simulation.h"
#include "SubImp.h"

namespace {

struct Message {
    UINT id;
    WPARAM w;
    LPARAM l;
};

HWND g_frame = nullptr;
std::vector<Message> g_messages;  // touched on the main thread only
std::mutex g_boxLock;
std::vector<std::string> g_boxes;

LRESULT CALLBACK FrameProc(HWND hWnd, UINT msg, WPARAM w, LPARAM l) {
    if (msg >= WM_SIM_EDIT && msg <= WM_GRAPHS_REFRESH) {
        g_messages.push_back({msg, w, l});
        return 0;
    }
    return DefWindowProcA(hWnd, msg, w, l);
}

LRESULT SendToFrame(UINT msg, WPARAM w, LPARAM l) { return SendMessageA(g_frame, msg, w, l); }
BOOL PostToFrame(UINT msg, WPARAM w, LPARAM l) { return PostMessageA(g_frame, msg, w, l); }
int RecordBox(const CString& text, UINT) {
    std::lock_guard<std::mutex> lock(g_boxLock);
    g_boxes.push_back(text.str());
    return IDOK;
}
CString NoSaveDialog(const CString&) { return CString(); }

// Runs the message loop until done() or the deadline.
bool PumpUntil(const std::function<bool()>& done, DWORD ms) {
    DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > ms) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
    }
    return true;
}

size_t Count(UINT id, CSimulation* sim) {
    size_t n = 0;
    for (const Message& m : g_messages)
        if (m.id == id && m.w == reinterpret_cast<WPARAM>(sim)) ++n;
    return n;
}

std::string Text(CSafeMemFile& f) {
    std::string s;
    f.CopyText(0, s);
    return s;
}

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

class LocalRun : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = FrameProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "ZorTestFrame";
        RegisterClassA(&wc);
        g_frame = CreateWindowA("ZorTestFrame", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    }

    void SetUp() override {
        ASSERT_NE(g_frame, nullptr);
        char tmp[MAX_PATH];
        GetTempPathA(sizeof tmp, tmp);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_base.Format("%szor_localrun_%s_%lu\\", tmp, info->name(), static_cast<unsigned long>(GetCurrentProcessId()));
        std::filesystem::remove_all(m_base.str());
        std::filesystem::create_directories(std::string(m_base) + "sims\\Tables");
        std::filesystem::create_directories(std::string(m_base) + "data");
        // A small uniform stand-in for silicon's electron density.
        std::ofstream(std::string(m_base) + "sims\\Tables\\BSi.edt")
            << "5.431 2\n5.431 2\n5.431 2\n0.2 0.2 0.2 0.2 0.2 0.2 0.2 0.2\n";
        ZorSetBasePath(m_base);
        ZorSetSendMessageHook(SendToFrame);
        ZorSetPostMessageHook(PostToFrame);
        ZorSetMessageBoxHook(RecordBox);
        ZorSetStdRefreshTimeOut(100);
        g_messages.clear();
        g_boxes.clear();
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
        ZorSetSendMessageHook(nullptr);
        ZorSetPostMessageHook(nullptr);
        ZorSetMessageBoxHook(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(m_base.str(), ec);
    }

    // A saved boron-into-silicon simulation with its own run folders.
    CSimulation* MakeSim(const char* name, int implants, const char* runDir) {
        auto* sim = new CSimulation(1, 1, 0, false);
        m_sims.push_back(sim);
        CElem* b = new CElem(5, "B");
        b->m_dDebyeTemp = 1250.0;
        b->m_Isotopes.Add(new CIsotop("B11", 11.009f));
        CElem* si = new CElem(14, "Si");
        si->m_dDebyeTemp = 645.0;
        si->m_Isotopes.Add(new CIsotop("Si28", 28.0855f));
        sim->m_Elements.AddTail(b);
        sim->m_Elements.AddTail(si);
        CLayer* layer = static_cast<CLayer*>(sim->m_Layers.GetHead());
        layer->m_dXMax = 1e9;
        layer->m_dA = layer->m_dB = layer->m_dC = 5.431;
        layer->m_strEDTFile = "BSi.edt";
        static_cast<CCell*>(layer->m_Cells.GetHead())->m_nFirst = 2;
        CCell* second = static_cast<CCell*>(layer->m_Cells.GetTail());
        second->m_nFirst = 2;
        second->m_nSecond = 2;
        CSubImp* imp = static_cast<CSubImp*>(sim->m_SubImps.GetHead());
        imp->m_Projectiles = {1};
        imp->m_nImplants = implants;
        imp->m_dEnergy = 3000.0;
        imp->m_dDose = 2.5e13;
        sim->m_bRandomize = false;
        sim->m_strName = name;

        CSimRun* run = sim->m_pRun;
        run->m_Version.m_strExecutable = EnginePath();
        run->m_strRunDir = runDir;
        run->m_strTablesDir = CString(runDir) + "Tables";
        run->m_TablesUp.AddTail("BSi.edt");
        run->m_TablesDown.AddTail("Zel0514.dat");
        run->m_dwDownloadInterval = 1000;
        EXPECT_TRUE(sim->Save(m_base + "sims\\" + name + ".sim", false, false));
        return sim;
    }

    bool WaitEnded(CSimulation* sim, DWORD ms = 180000) {
        return PumpUntil([&] { return Count(WM_SIM_STATE, sim) > 0 && sim->m_pRun->m_nState != CSimRun::stateRunning; },
                         ms);
    }

    bool Exists(const CString& path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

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
    DWORD before = GetTickCount();
    EXPECT_TRUE(run->Stop(false));
    EXPECT_LT(GetTickCount() - before, 1000u) << "a stop without waiting returns at once";
    EXPECT_FALSE(run->Stop(false)) << "a second stop is refused";
    ASSERT_TRUE(WaitEnded(sim, 30000));
    EXPECT_EQ(run->m_nState, CSimRun::stateStopped);
    EXPECT_EQ(run->GetStateText(), "Parada");
    EXPECT_EQ(WaitForSingleObject(engine, 10000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeProcess(engine, &code);
    EXPECT_EQ(code, 1u);
    CloseHandle(engine);

    // Straight away, the same simulation runs again, to its end.
    static_cast<CSubImp*>(sim->m_SubImps.GetHead())->m_nImplants = 2;
    g_messages.clear();
    ASSERT_TRUE(run->Start());
    ASSERT_TRUE(WaitEnded(sim)) << Text(run->m_StdOut);
    EXPECT_EQ(run->m_nState, CSimRun::stateFinished) << Text(run->m_StdErr);
    EXPECT_NE(Text(run->m_StdOut).find("      2    "), std::string::npos);
    EXPECT_EQ(Text(run->m_StdOut).find("      3    "), std::string::npos) << "the output is this run's only";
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
    EXPECT_TRUE(g_boxes.empty());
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

}  // namespace
