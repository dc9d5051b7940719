// A remote run set up through the run sheet, as a user would: the sheet
// opens when the run starts, the connection and the remote folders are
// typed into it, "Ejecutar" starts the run on the loopback OpenSSH server
// (started around this program by ssh/tests/sshd_fixture.sh) with the
// native Linux engine of this build uploaded, and the results come back.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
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
#include "sshd_fixture_env.h"
#include "uiharness.h"
#include "windows_path.h"

namespace {

using namespace runtest;

// Has to be a global: MFC expects the application object to exist before AfxWinInit is called.
CWinApp theApp("zorrunsheet_sshd");

// Reads in binary so that line ends are compared unchanged. A file that cannot be opened gives an
// empty string, not an error, so callers must check for that themselves.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void SetText(CWnd& page, int id, const std::string& text) { ::SetDlgItemTextA(page.m_hWnd, id, text.c_str()); }
void SetComboText(CWnd& page, int id, const std::string& text) {
    // An extended combo box keeps its edit in a child window, so the text is set on that control
    // and not on the combo itself.
    HWND hEdit = reinterpret_cast<HWND>(::SendDlgItemMessageA(page.m_hWnd, id, CBEM_GETEDITCONTROL, 0, 0));
    ::SetWindowTextA(hEdit, text.c_str());
}
// Setting the selection by message sends no change notice, so the notice is sent by hand, as a
// user's choice would do. Without it the page would not learn of the new selection.
void Select(CWnd& page, int id, int index) {
    ::SendDlgItemMessageA(page.m_hWnd, id, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    ::SendMessageA(page.m_hWnd, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(::GetDlgItem(page.m_hWnd, id)));
}

// A timer callback takes no argument of the caller's, so the folder to type and the progress
// reached pass through these globals.
std::string g_runDir;
std::string g_step;  // how far the sheet was driven

// Inside the run sheet's modal loop: what the user types.
void CALLBACK FillSheet(HWND, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(nullptr, id);
    // The timer was stopped first because it would otherwise fire again while the sheet is being
    // filled. Only a window that already has a C++ object is accepted here, and its class is
    // checked before the cast.
    CWnd* pWnd = CWnd::FromHandlePermanent(::GetActiveWindow());
    if (pWnd == nullptr || !pWnd->IsKindOf(RUNTIME_CLASS(CSimInitPSht))) {
        g_step = "no sheet";
        return;
    }
    CSimInitPSht& sheet = *static_cast<CSimInitPSht*>(pWnd);
    CSimInitPPg1& conn = *sheet.m_pPage1;
    ::SendMessageA(::GetDlgItem(conn.m_hWnd, IDC_RUN_LOCAL), BM_CLICK, 0, 0);
    // The click just before has switched the local box off, and the fields from here on describe
    // the remote connection.
    SetComboText(conn, IDC_RUN_HOST, SshdEnv("BRISCA_SSHD_HOST"));
    SetText(conn, IDC_RUN_PORT, SshdEnv("BRISCA_SSHD_PORT"));
    SetComboText(conn, IDC_RUN_USER, SshdEnv("BRISCA_SSHD_USER"));
    SetText(conn, IDC_RUN_PASSWORD, SshdEnv("BRISCA_SSHD_PASSWORD"));
    Select(conn, IDC_RUN_SHELL, 1);  // Unix-Like
    Select(conn, IDC_RUN_VERSION, 0);
    // Moving to the second page makes the first one check and store its fields. If it refuses, the
    // sheet is cancelled, since otherwise its modal loop would go on and Start would never return.
    if (!sheet.SetActivePage(1)) {
        g_step = "connection page refused";
        sheet.PressButton(PSBTN_CANCEL);
        return;
    }
    // Used only after the activation above, as a property sheet creates a page's window when the
    // page is first shown.
    CSimInitPPg2& files = *sheet.m_pPage2;
    // Typed without its trailing "/": the locked folders still get one.
    SetText(files, IDC_RUN_DIR, g_runDir);
    g_step = "filled";
    sheet.PressButton(PSBTN_OK);
}

class RunSheetRemote : public ::testing::Test {
protected:
    // Framework, common controls and main frame are set up once for the suite, while folders,
    // preferences and hooks are made anew for each test.
    static void SetUpTestSuite() {
        static char cmdLine[] = "";
        AfxWinInit(::GetModuleHandleA(nullptr), nullptr, cmdLine, SW_SHOWNORMAL);
        INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES | ICC_USEREX_CLASSES};
        ::InitCommonControlsEx(&icc);
        theApp.SetRegistryKey("Tesmor GUI Test");
        CreateFrame("ZorRunSheetTestFrame");
    }

    void SetUp() override {
        // Both skips come before anything is created. TearDown still runs after a skip, so it has
        // to cope with members that were never filled.
        if (const std::string why = SshdSkipReason(); !why.empty()) GTEST_SKIP() << why;
        m_engineSource = zor_windows_path(ZOR_NATIVE_ZORSIM);
        if (GetFileAttributesA(m_engineSource.c_str()) == INVALID_FILE_ATTRIBUTES)
            GTEST_SKIP() << "no native engine at " << ZOR_NATIVE_ZORSIM;
        // One tag names the temporary folder, the engine copy and the remote folder, which keeps
        // runs of this test apart and tells TearDown what to remove.
        m_tag = SshdUniqueTag("zorsheet-");
        char tmp[MAX_PATH];
        GetTempPathA(sizeof tmp, tmp);
        m_base = std::string(tmp) + m_tag + "\\";
        std::filesystem::remove_all(m_base);
        std::filesystem::create_directories(m_base + "sims\\Tables");
        std::filesystem::create_directories(m_base + "data");
        WriteStandInDensity(m_base + "sims\\Tables\\");
        ASSERT_TRUE(CopyFileA(m_engineSource.c_str(), (m_base + m_tag).c_str(), FALSE));
        ::SetCurrentDirectoryA(m_base.c_str());
        m_prefs = new CPrefs;  // its base folder is this one
        CVersion* v = new CVersion;
        v->m_strName = "Zor Linux";
        v->m_strNumber = "1";
        v->m_strArchitecture = "x86_64";
        v->m_strExecutable = (m_base + m_tag).c_str();
        m_prefs->Versions.Add(v, true);
        ZorSetAppPrefs(m_prefs);
        InstallFrameHooks(300);
        m_home = "/home/" + SshdEnv("BRISCA_SSHD_USER") + "/";
        ForgetSshdHostKeys(SshdPort());
        // Setting null returns the hook in force, which is kept so that TearDown can put it back
        // after the sheet has taken its place.
        m_oldEditor = CSimRun::SetEditRunSettingsHook(nullptr);
        CSimInitPSht::InstallAsRunEditor();
    }

    void TearDown() override {
        // The order matters: the simulation goes first, and messages still queued are handled
        // while the hooks and preferences exist. The pump's condition is never true, so it runs
        // until its limit. The preferences are deleted only after the application has let go of
        // them.
        delete m_sim;
        PumpUntil([] { return false; }, 200);
        CSimRun::SetEditRunSettingsHook(m_oldEditor);
        RemoveFrameHooks();
        ZorSetAppPrefs(nullptr);
        delete m_prefs;
        // The process moves out of m_base before deleting it, because Windows does not remove a
        // folder that is a process's current directory.
        char tmp[MAX_PATH];
        GetTempPathA(sizeof tmp, tmp);
        ::SetCurrentDirectoryA(tmp);
        std::error_code ec;
        // Empty names mean that SetUp ended early. The error code keeps a failed removal from
        // throwing.
        if (!m_base.empty()) std::filesystem::remove_all(m_base, ec);
        if (!m_tag.empty()) std::filesystem::remove_all(zor_windows_path(m_home + m_tag), ec);
    }

    std::string m_engineSource, m_tag, m_base, m_home;
    CPrefs* m_prefs = nullptr;
    // Held by the fixture so that it is deleted even when a failed ASSERT leaves the test early.
    CSimulation* m_sim = nullptr;
    CSimRun::EditRunSettingsHook m_oldEditor = nullptr;
};

}  // namespace

TEST_F(RunSheetRemote, SheetSetsUpARemoteRunThatBringsItsResultsBack) {
    m_sim = new CSimulation(1, 1, 0, false);
    const std::string name = "BSi sheet";
    MakeBoronIntoSilicon(m_sim, name.c_str(), 2);
    ASSERT_TRUE(m_sim->Save((m_base + "sims\\" + name + ".sim").c_str(), false, false));
    CSimRun* run = m_sim->m_pRun;
    // Despite its leading "/", this folder is looked for below under the user's home: with the tag
    // T, "/T/run" is read back from the home folder's "T/run/".
    g_runDir = "/" + m_tag + "/run";
    // Cleared and followed by the timer before Start is called, since Start does not return until
    // the sheet closes. The timer then fires inside the sheet's own message loop.
    g_step.clear();
    ::SetTimer(nullptr, 0, 150, &FillSheet);
    {
        UiMessageBoxReader boxes(IDOK);  // a refused page must not hang the run
        ASSERT_TRUE(run->Start()) << g_step;
        EXPECT_EQ(boxes.Count(), 0) << boxes.Text();
    }
    EXPECT_EQ(g_step, "filled");
    EXPECT_FALSE(run->m_bLocal);
    // Only the run folder was typed. The lock rebuilt both other folders from it, each keeping its
    // own last name.
    EXPECT_EQ(run->m_strTablesDir, CString((g_runDir + "/Tables").c_str()));
    EXPECT_EQ(run->m_strResultsDir, CString((g_runDir + "/D" + name + ".in").c_str()));
    ASSERT_TRUE(WaitEnded(m_sim, 240000)) << Text(run->m_StdOut);
    {
        std::lock_guard<std::mutex> lock(g_boxLock);
        EXPECT_TRUE(g_boxes.empty()) << g_boxes.front();
    }
    EXPECT_EQ(run->m_nState, CSimRun::stateFinished) << Text(run->m_StdOut) << Text(run->m_StdErr);
    // The server runs on this machine, so its files are read straight from disk and not through
    // the connection.
    const std::string remote = zor_windows_path(m_home + m_tag + "/run/");
    EXPECT_EQ(ReadAll(remote + "Tables\\BSi.edt"), ReadAll(m_base + "sims\\Tables\\BSi.edt"));
    const std::string local = m_base + "sims\\" + name + "\\";
    for (const char* f : {"Parameters.out", "Histo1D.01_01"}) {
        EXPECT_NE(m_sim->m_pResults->FindResult(f), nullptr) << f;
        const std::string up = ReadAll(remote + "D" + name + ".in\\" + f);
        // Checked before the comparison, as two missing files would both read as empty and pass
        // for equal.
        EXPECT_FALSE(up.empty()) << f;
        EXPECT_EQ(ReadAll(local + f), up) << f;
    }
    // The host typed in the sheet is in its history.
    EXPECT_EQ(std::string(static_cast<LPCTSTR>(theApp.GetProfileString("Preferencias\\History", "Hosts0", ""))),
              SshdEnv("BRISCA_SSHD_HOST"));
}
