// A local run set up through the run sheet, as a user would: the sheet
// opens when the run starts, the engine version and the folders are chosen
// in it, "Ejecutar" runs the Windows engine of this build, and the result
// files are listed for the simulation.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <filesystem>
#include <string>

#include "AppPrefs.h"
#include "Prefs.h"
#include "ResultsList.h"
#include "RunTestSupport.h"
#include "SimInitPPg1.h"
#include "SimInitPPg2.h"
#include "SimInitPSht.h"
#include "SimResult.h"
#include "afxwin.h"
#include "runsheet_ids.h"
#include "uiharness.h"

#ifndef ZOR_ZORSIM
#define ZOR_ZORSIM ""
#endif

namespace {

using namespace runtest;

CWinApp theApp("zorrunsheet_local_win_test");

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

std::string g_step;

// Inside the run sheet's modal loop: a local run of the chosen engine,
// with a results folder typed on the second page.
void CALLBACK FillSheet(HWND, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(nullptr, id);
    CWnd* pWnd = CWnd::FromHandlePermanent(::GetActiveWindow());
    if (pWnd == nullptr || !pWnd->IsKindOf(RUNTIME_CLASS(CSimInitPSht))) {
        g_step = "no sheet";
        return;
    }
    CSimInitPSht& sheet = *static_cast<CSimInitPSht*>(pWnd);
    CSimInitPPg1& conn = *sheet.m_pPage1;
    HWND hVersion = ::GetDlgItem(conn.m_hWnd, IDC_RUN_VERSION);
    ::SendMessageA(hVersion, CB_SETCURSEL, 0, 0);
    ::SendMessageA(conn.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_RUN_VERSION, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(hVersion));
    if (!sheet.SetActivePage(1)) {
        g_step = "connection page refused";
        sheet.PressButton(PSBTN_CANCEL);
        return;
    }
    CSimInitPPg2& files = *sheet.m_pPage2;
    ::SetDlgItemTextA(files.m_hWnd, IDC_RUN_DIR, "run");
    g_step = "filled";
    sheet.PressButton(PSBTN_OK);
}

}  // namespace

TEST(RunSheetLocal, SheetSetsUpALocalRunThatFinishesWithItsResults) {
    if (std::string(ZOR_ZORSIM).empty()) GTEST_SKIP() << "no engine in this build";
    static char cmdLine[] = "";
    ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, cmdLine, SW_SHOWNORMAL));
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES | ICC_USEREX_CLASSES};
    ::InitCommonControlsEx(&icc);
    theApp.SetRegistryKey("Tesmor GUI Test");
    CreateFrame("ZorRunSheetLocalFrame");
    char tmp[MAX_PATH], cwd[MAX_PATH];
    GetTempPathA(sizeof tmp, tmp);
    GetCurrentDirectoryA(sizeof cwd, cwd);
    const std::string base = std::string(tmp) + "zor_sheet_local_" + std::to_string(GetCurrentProcessId()) + "\\";
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base + "sims\\Tables");
    std::filesystem::create_directories(base + "data");
    WriteStandInDensity(base + "sims\\Tables\\");
    ::SetCurrentDirectoryA(base.c_str());
    {
        CPrefs prefs;  // its base folder is this one
        CVersion* v = new CVersion;
        v->m_strName = "Zor";
        v->m_strNumber = "1";
        v->m_strArchitecture = "x86_64";
        v->m_strExecutable = EnginePath();
        prefs.Versions.Add(v, true);
        ZorSetAppPrefs(&prefs);
        ::SetCurrentDirectoryA(cwd);
        InstallFrameHooks(100);
        CSimRun::EditRunSettingsHook old = CSimRun::SetEditRunSettingsHook(nullptr);
        CSimInitPSht::InstallAsRunEditor();

        CSimulation* sim = new CSimulation(1, 1, 0, false);
        MakeBoronIntoSilicon(sim, "BSi local", 2);
        ASSERT_TRUE(sim->Save((base + "sims\\BSi local.sim").c_str(), false, false));
        CSimRun* run = sim->m_pRun;
        run->m_strResultsDir.Empty();
        g_step.clear();
        ::SetTimer(nullptr, 0, 150, &FillSheet);
        {
            UiMessageBoxReader boxes(IDOK);
            ASSERT_TRUE(run->Start()) << g_step;
            EXPECT_EQ(boxes.Count(), 0) << boxes.Text();
        }
        EXPECT_EQ(g_step, "filled");
        EXPECT_TRUE(run->m_bLocal);
        EXPECT_EQ(run->m_strResultsDir, "run/DBSi local.in") << "locked to the run folder";
        ASSERT_TRUE(WaitEnded(sim, 240000)) << Text(run->m_StdOut);
        EXPECT_EQ(run->m_nState, CSimRun::stateFinished) << Text(run->m_StdOut) << Text(run->m_StdErr);
        {
            std::lock_guard<std::mutex> lock(g_boxLock);
            EXPECT_TRUE(g_boxes.empty()) << g_boxes.front();
        }
        for (const char* f : {"Parameters.out", "Histo1D.01_01"}) {
            EXPECT_NE(sim->m_pResults->FindResult(f), nullptr) << f;
            EXPECT_TRUE(std::filesystem::exists(base + "sims\\BSi local\\" + f)) << f;
        }
        delete sim;
        PumpUntil([] { return false; }, 200);
        CSimRun::SetEditRunSettingsHook(old);
        RemoveFrameHooks();
        ZorSetAppPrefs(nullptr);
    }
    std::error_code ec;
    std::filesystem::remove_all(base, ec);
}
