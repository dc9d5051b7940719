// The run sheet in windows: what the pages show of a run, the fields each
// kind of run needs, the file lists and remote folders, and what OK leaves
// in the run and in the registry's histories.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "AppPrefs.h"
#include "Prefs.h"
#include "SimInitPPg1.h"
#include "SimInitPPg2.h"
#include "SimInitPSht.h"
#include "SimRun.h"
#include "afxwin.h"
#include "runsheet_ids.h"
#include "uiharness.h"

namespace {

const char kKey[] = "Tesmor GUI Test";
const char kApp[] = "zorrunsheet_win_test";
CWinApp theApp(kApp);
CPrefs* g_prefs = nullptr;

// The refusal names the empty field by its label.
std::string FillField(const char* label) { return std::string("Debe rellenar todos los campos: falta \"") + label + "\"."; }

class RunSheetEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static char cmdLine[] = "";
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, cmdLine, SW_SHOWNORMAL));
        INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES | ICC_USEREX_CLASSES};
        ASSERT_TRUE(::InitCommonControlsEx(&icc));
        theApp.SetRegistryKey(kKey);
        ::RegDeleteTreeA(HKEY_CURRENT_USER, (std::string("Software\\") + kKey).c_str());
        // The preferences make their folders under the current one.
        char dir[MAX_PATH];
        ::GetTempPathA(MAX_PATH, dir);
        std::string base = std::string(dir) + "zor_run_sheet";
        ::CreateDirectoryA(base.c_str(), nullptr);
        ::SetCurrentDirectoryA(base.c_str());
        g_prefs = new CPrefs;
        const char* versions[][5] = {{"Zor 2.1", "Windows build", "2.1", "x86", "zorsim.exe"},
                                     {"Zor Linux", "Remote build for Linux", "2.1", "x86_64", "zorsim"}};
        for (auto& v : versions) {
            CVersion* p = new CVersion;
            p->m_strName = v[0];
            p->m_strDescription = v[1];
            p->m_strNumber = v[2];
            p->m_strArchitecture = v[3];
            p->m_strExecutable = v[4];
            g_prefs->Versions.Add(p, true);
        }
        ZorSetAppPrefs(g_prefs);
        UiSetFixedSysColors();
    }
    void TearDown() override {
        ZorSetAppPrefs(nullptr);
        delete g_prefs;
        ::RegDeleteTreeA(HKEY_CURRENT_USER, (std::string("Software\\") + kKey).c_str());
    }
};
::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new RunSheetEnvironment);

std::string Text(CWnd& page, int id) { return UiWindowText(::GetDlgItem(page.m_hWnd, id)); }
bool Enabled(CWnd& page, int id) { return ::IsWindowEnabled(::GetDlgItem(page.m_hWnd, id)) != FALSE; }
void SetText(CWnd& page, int id, const char* text) { ::SetWindowTextA(::GetDlgItem(page.m_hWnd, id), text); }
// The edit field of a history combo.
HWND ComboEdit(CWnd& page, int id) {
    return reinterpret_cast<HWND>(::SendDlgItemMessageA(page.m_hWnd, id, CBEM_GETEDITCONTROL, 0, 0));
}
void Click(CWnd& page, int id) {
    HWND h = ::GetDlgItem(page.m_hWnd, id);
    ::SendMessageA(h, BM_CLICK, 0, 0);
    UiPump();
}
void Select(CWnd& page, int id, int index) {
    ::SendDlgItemMessageA(page.m_hWnd, id, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    ::SendMessageA(page.m_hWnd, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(::GetDlgItem(page.m_hWnd, id)));
    UiPump();
}
int ComboCount(CWnd& page, int id) { return static_cast<int>(::SendDlgItemMessageA(page.m_hWnd, id, CB_GETCOUNT, 0, 0)); }
std::string ComboItem(CWnd& page, int id, int i) {
    char buf[256] = {};
    ::SendDlgItemMessageA(page.m_hWnd, id, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
    return buf;
}
std::string RegString(const char* section, const char* name) {
    char value[256] = {};
    DWORD size = sizeof value;
    std::string key = std::string("Software\\") + kKey + "\\" + kApp + "\\" + section;
    if (::RegGetValueA(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
        return "<none>";
    return value;
}

// A modeless sheet over a run, as the tests drive it.
struct OpenSheet {
    CSimInitPSht sheet;
    explicit OpenSheet(CSimRun& run) : sheet(&run) {
        // A run comes to the sheet through its start, which gives it a
        // folder when it has none.
        if (run.m_strRunDir.IsEmpty()) run.m_strRunDir = "/zor/";
        EXPECT_TRUE(sheet.Create(nullptr, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE));
        // The sheet's activation comes back from the display late under Wine.
        UiPumpUntil([this] { return ::GetForegroundWindow() == sheet.m_hWnd; }, 3000);
    }
    CSimInitPPg1& Connection() { return *sheet.m_pPage1; }
    CSimInitPPg2& Files() {
        if (sheet.m_pPage2->m_hWnd == nullptr) {
            sheet.SetActivePage(1);
            UiPump();
        }
        return *sheet.m_pPage2;
    }
    void Shot(const char* name) {
        UiPump();  // its pending paints; the capture reads the window's own memory
        UiCapture(sheet.m_hWnd).SavePng(name);
    }
};

std::function<void(CSimInitPSht&)> g_step;

// Inside the sheet's modal loop: drives the active sheet once.
void CALLBACK StepTimer(HWND, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(nullptr, id);
    CWnd* pWnd = CWnd::FromHandlePermanent(::GetActiveWindow());
    if (pWnd != nullptr && pWnd->IsKindOf(RUNTIME_CLASS(CSimInitPSht))) g_step(*static_cast<CSimInitPSht*>(pWnd));
}

// Runs the sheet modally as a run does; step drives it from inside.
bool EditModally(CSimRun& run, std::function<void(CSimInitPSht&)> step) {
    g_step = std::move(step);
    ::SetTimer(nullptr, 0, 100, &StepTimer);
    CSimRun::EditRunSettingsHook old = CSimRun::SetEditRunSettingsHook(nullptr);
    CSimInitPSht::InstallAsRunEditor();
    const bool bOK = run.EditRunSettings();
    CSimRun::SetEditRunSettingsHook(old);
    return bOK;
}

}  // namespace

// The sheet's frame: two pages, "Ejecutar" in place of OK, no Apply; the
// connection page shows the run, its choice lists and which controls a
// local run leaves disabled.
TEST(RunSheet, ConnectionPageShowsTheRun) {
    CSimRun run(nullptr);
    run.m_Version = *static_cast<CVersion*>(g_prefs->Versions.m_Versions.GetTail());
    std::strcpy(run.m_ConnParams.hostName, "calc.example.org");
    run.m_ConnParams.port = 2222;
    run.m_ConnParams.shellType = 1;
    run.m_ConnParams.proxyType = 4;
    OpenSheet s(run);
    CSimInitPSht& sheet = s.sheet;
    CSimInitPPg1& page = s.Connection();
    ASSERT_NE(page.m_hWnd, nullptr);
    EXPECT_EQ(sheet.GetPageCount(), 2);
    CTabCtrl* pTab = sheet.GetTabControl();
    ASSERT_NE(pTab, nullptr);
    char tab[64] = {};
    TCITEMA item = {};
    item.mask = TCIF_TEXT;
    item.pszText = tab;
    item.cchTextMax = sizeof tab;
    pTab->SendMessage(TCM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_STREQ(tab, "Conexi\xF3n");
    pTab->SendMessage(TCM_GETITEMA, 1, reinterpret_cast<LPARAM>(&item));
    EXPECT_STREQ(tab, "Ficheros y Rutas");
    EXPECT_EQ(UiWindowText(::GetDlgItem(sheet.m_hWnd, IDOK)), "Ejecutar");
    HWND hApply = ::GetDlgItem(sheet.m_hWnd, 0x3021);
    EXPECT_TRUE(hApply == nullptr || !::IsWindowVisible(hApply)) << "no Apply button";

    EXPECT_EQ(ComboCount(page, IDC_RUN_SHELL), 3);
    EXPECT_EQ(ComboItem(page, IDC_RUN_PROXY_TYPE, 4), "TELNET");
    EXPECT_EQ(ComboItem(page, IDC_RUN_PROXY_DNS, 2), "Auto");
    EXPECT_EQ(::SendDlgItemMessageA(page.m_hWnd, IDC_RUN_SHELL, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(UiWindowText(ComboEdit(page, IDC_RUN_HOST)), "calc.example.org");
    EXPECT_EQ(Text(page, IDC_RUN_PORT), "2222");
    EXPECT_EQ(ComboCount(page, IDC_RUN_VERSION), 2);
    EXPECT_EQ(ComboItem(page, IDC_RUN_VERSION, 0), "Zor 2.1") << "sorted by name";
    EXPECT_EQ(Text(page, IDC_RUN_VERSION_TEXT), "Remote build for Linux");
    EXPECT_EQ(Text(page, IDC_RUN_HOST_LABEL), "Host Remoto");
    EXPECT_EQ(Text(page, IDC_RUN_LOCAL), "Simulaci\xF3n Local");

    // A local run: the remote controls, the logs and the proxy are off;
    // the script and the version stay on.
    EXPECT_EQ(::IsDlgButtonChecked(page.m_hWnd, IDC_RUN_LOCAL), BST_CHECKED);
    for (int id : {IDC_RUN_HOST, IDC_RUN_USER, IDC_RUN_PASSWORD, IDC_RUN_PORT, IDC_RUN_SHELL, IDC_RUN_COMPRESSION,
                   IDC_RUN_LOG, IDC_RUN_PROXY_TYPE, IDC_RUN_SSH_LOG, IDC_RUN_PROXY_HOST, IDC_RUN_TELNET})
        EXPECT_FALSE(Enabled(page, id)) << id;
    EXPECT_TRUE(Enabled(page, IDC_RUN_SCRIPT));
    EXPECT_TRUE(Enabled(page, IDC_RUN_VERSION));
    Select(page, IDC_RUN_VERSION, 0);
    EXPECT_EQ(Text(page, IDC_RUN_VERSION_TEXT), "Windows build");
    s.Shot("run_sheet_connection_local");

    // Remote through a Unix shell: the Windows build cannot run there, and
    // the one version that can takes its place.
    Click(page, IDC_RUN_LOCAL);
    EXPECT_EQ(ComboCount(page, IDC_RUN_VERSION), 1);
    EXPECT_EQ(ComboItem(page, IDC_RUN_VERSION, 0), "Zor Linux");
    EXPECT_EQ(Text(page, IDC_RUN_VERSION_TEXT), "Remote build for Linux");
    EXPECT_TRUE(Enabled(page, IDC_RUN_HOST));
    EXPECT_TRUE(Enabled(page, IDC_RUN_PROXY_HOST));
    EXPECT_TRUE(Enabled(page, IDC_RUN_TELNET)) << "telnet proxy";
    EXPECT_FALSE(Enabled(page, IDC_RUN_SSH_LOG)) << "log off";
    Select(page, IDC_RUN_PROXY_TYPE, 3);  // HTTP
    EXPECT_TRUE(Enabled(page, IDC_RUN_PROXY_PORT));
    EXPECT_FALSE(Enabled(page, IDC_RUN_TELNET));
    Select(page, IDC_RUN_PROXY_TYPE, 0);
    EXPECT_FALSE(Enabled(page, IDC_RUN_PROXY_HOST));
    Click(page, IDC_RUN_LOG);
    EXPECT_TRUE(Enabled(page, IDC_RUN_SFTP_LOG));
    s.Shot("run_sheet_connection_remote");
}

// The versions offered follow where the run goes: this machine and a
// Windows shell take Windows builds, a Unix-like or tcsh shell Unix builds
// (a version that says neither goes everywhere); a choice that cannot run
// there is dropped, and a place where nothing can run says so.
TEST(RunSheet, VersionsFollowThePlaceOfTheRun) {
    CVersion* pElf = new CVersion;
    pElf->m_strName = "Zor ELF";
    pElf->m_strDescription = "Linux";
    pElf->m_strArchitecture = "Linux x86_64";
    pElf->m_strExecutable = "zorsim";
    ASSERT_TRUE(g_prefs->Versions.Add(pElf, true));
    struct Forget {
        CVersion* p;
        ~Forget() { g_prefs->Versions.Remove(p); }
    } forget{pElf};
    auto offered = [](CWnd& page) {
        std::string names;
        for (int i = 0; i < ComboCount(page, IDC_RUN_VERSION); ++i) names += ComboItem(page, IDC_RUN_VERSION, i) + ";";
        return names;
    };
    CSimRun run(nullptr);
    run.m_Version = *static_cast<CVersion*>(g_prefs->Versions.m_Versions.GetHead());  // Zor 2.1
    OpenSheet s(run);
    CSimInitPPg1& page = s.Connection();
    EXPECT_EQ(offered(page), "Zor 2.1;Zor Linux;");
    EXPECT_EQ(ComboItem(page, IDC_RUN_VERSION, static_cast<int>(::SendDlgItemMessageA(
                                                   page.m_hWnd, IDC_RUN_VERSION, CB_GETCURSEL, 0, 0))),
              "Zor 2.1");
    Click(page, IDC_RUN_LOCAL);  // remote, through the Windows shell
    EXPECT_EQ(offered(page), "Zor 2.1;Zor Linux;");
    Select(page, IDC_RUN_SHELL, 2);  // tcsh
    EXPECT_EQ(offered(page), "Zor ELF;Zor Linux;");
    EXPECT_EQ(::SendDlgItemMessageA(page.m_hWnd, IDC_RUN_VERSION, CB_GETCURSEL, 0, 0), CB_ERR) << "Zor 2.1 is gone";
    Select(page, IDC_RUN_VERSION, 0);
    Select(page, IDC_RUN_SHELL, 1);  // Unix-Like: the choice stays
    EXPECT_EQ(Text(page, IDC_RUN_VERSION_TEXT), "Linux");
    Select(page, IDC_RUN_SHELL, 0);  // Windows: back to the Windows builds
    EXPECT_EQ(offered(page), "Zor 2.1;Zor Linux;");
    EXPECT_EQ(::SendDlgItemMessageA(page.m_hWnd, IDC_RUN_VERSION, CB_GETCURSEL, 0, 0), CB_ERR);
    Click(page, IDC_RUN_LOCAL);  // local again
    EXPECT_EQ(offered(page), "Zor 2.1;Zor Linux;");
}

// Where no version of the preferences can run, the page says so; where
// exactly one can, it is the choice (a simulation does not store its
// version: a loaded one names none).
TEST(RunSheet, NoVersionForTheShellIsSaidAndTheOnlyOneIsChosen) {
    CPrefs only;
    CVersion* pWindows = new CVersion(*static_cast<CVersion*>(g_prefs->Versions.m_Versions.GetHead()));
    ASSERT_TRUE(only.Versions.Add(pWindows, true));
    ZorSetAppPrefs(&only);
    {
        CSimRun run(nullptr);
        run.m_bLocal = false;
        run.m_ConnParams.shellType = 1;
        OpenSheet s(run);
        CSimInitPPg1& page = s.Connection();
        EXPECT_EQ(ComboCount(page, IDC_RUN_VERSION), 0);
        EXPECT_EQ(Text(page, IDC_RUN_VERSION_TEXT),
                  "Ninguna versi\xF3n del motor puede ejecutarse aqu\xED: a\xF1" "ada una para este sistema en las "
                  "Preferencias.");
        s.Shot("run_sheet_no_version");
    }
    {
        CSimRun run(nullptr);
        OpenSheet s(run);
        CSimInitPPg1& page = s.Connection();
        EXPECT_EQ(::SendDlgItemMessageA(page.m_hWnd, IDC_RUN_VERSION, CB_GETCURSEL, 0, 0), 0);
        EXPECT_EQ(Text(page, IDC_RUN_VERSION_TEXT), "Windows build");
        UiMessageBoxReader boxes(IDOK);
        EXPECT_TRUE(s.sheet.SetActivePage(1));
        UiPump();
        EXPECT_EQ(boxes.Count(), 0);
        EXPECT_EQ(run.m_Version.m_strName, "Zor 2.1");
    }
    ZorSetAppPrefs(g_prefs);
}

// Leaving the page: a local run passes with every remote field empty but
// not without a version; a remote run needs its password; a host cannot be
// typed longer than the record holds. Each refusal names its field.
TEST(RunSheet, ConnectionPageRefusesMissingFields) {
    CSimRun run(nullptr);
    run.m_ConnParams.port = 0;
    run.m_strResultsDir = "/zor/res";
    OpenSheet s(run);
    CSimInitPPg1& page = s.Connection();
    // Two versions can run here (the second names no system): none is
    // chosen for the user.
    EXPECT_EQ(::SendDlgItemMessageA(page.m_hWnd, IDC_RUN_VERSION, CB_GETCURSEL, 0, 0), CB_ERR);
    {
        UiMessageBoxReader boxes(IDOK);
        EXPECT_FALSE(s.sheet.SetActivePage(1));
        UiPump();
        ASSERT_EQ(boxes.Count(), 1) << "no version chosen";
        EXPECT_EQ(boxes.Text(), FillField("Versi\xF3n"));
        EXPECT_EQ(s.sheet.GetActiveIndex(), 0);
        EXPECT_EQ(::GetFocus(), ::GetDlgItem(page.m_hWnd, IDC_RUN_VERSION)) << "the field at fault has the focus";
    }
    Select(page, IDC_RUN_VERSION, 0);
    {
        UiMessageBoxReader boxes(IDOK);
        EXPECT_TRUE(s.sheet.SetActivePage(1));
        UiPump();
        EXPECT_EQ(boxes.Count(), 0);
        EXPECT_EQ(run.m_Version.m_strExecutable, "zorsim.exe");
    }
    s.sheet.SetActivePage(0);
    UiPump();

    Click(page, IDC_RUN_LOCAL);  // remote
    HWND hHost = ComboEdit(page, IDC_RUN_HOST);
    for (int i = 0; i < 60; ++i) ::SendMessageA(hHost, WM_CHAR, 'h', 0);
    EXPECT_EQ(UiWindowText(hHost), std::string(49, 'h'));
    SetText(page, IDC_RUN_PORT, "22");
    ::SetWindowTextA(ComboEdit(page, IDC_RUN_USER), "ana");
    {
        UiMessageBoxReader boxes(IDOK);
        EXPECT_FALSE(s.sheet.SetActivePage(1));
        UiPump();
        ASSERT_EQ(boxes.Count(), 1) << "no password";
        EXPECT_EQ(boxes.Text(), FillField("Contrase\xF1" "a"));
        EXPECT_EQ(::GetFocus(), ::GetDlgItem(page.m_hWnd, IDC_RUN_PASSWORD)) << "the field at fault has the focus";
    }
    EXPECT_STREQ(run.m_ConnParams.hostName, std::string(49, 'h').c_str()) << "the valid fields are stored";
    EXPECT_STREQ(run.m_ConnParams.password, "");
    SetText(page, IDC_RUN_PASSWORD, "secreto");
    EXPECT_TRUE(s.sheet.SetActivePage(1));
    EXPECT_FALSE(run.m_bLocal);
    EXPECT_STREQ(run.m_ConnParams.password, "secreto");
    EXPECT_EQ(RegString("Preferencias\\History", "Hosts0"), std::string(49, 'h')) << "the history is kept";
    EXPECT_EQ(RegString("Preferencias\\History", "Users0"), "ana");
}

// The files page: its lists, "Añadir" and "Eliminar", the folders that follow
// the run folder while locked, the interval corrected, and the folders a
// run needs even when local.
TEST(RunSheet, FilesPageEditsListsFoldersAndInterval) {
    CSimRun run(nullptr);
    run.m_Version = *static_cast<CVersion*>(g_prefs->Versions.m_Versions.GetHead());
    run.m_TablesUp.AddTail("Si.tbl");
    run.m_TablesUp.AddTail("As.tbl");
    run.m_TablesDown.AddTail("edt.dat");
    run.m_strRunDir = "/zor/";
    run.m_strTablesDir = "/zor/Tables/";
    run.m_strResultsDir = "";
    OpenSheet s(run);
    CSimInitPPg2& page = s.Files();
    ASSERT_NE(page.m_hWnd, nullptr);
    EXPECT_EQ(::IsDlgButtonChecked(page.m_hWnd, IDC_RUN_SHOW_UPLOAD), BST_CHECKED);
    EXPECT_EQ(page.m_lbFiles.GetCount(), 2);
    EXPECT_EQ(Text(page, IDC_RUN_INTERVAL), "60000");
    EXPECT_EQ(Text(page, IDC_RUN_INTERVAL_LABEL), "Intervalo de bajada de resultados (ms) [1000-300000]");
    EXPECT_EQ(::IsDlgButtonChecked(page.m_hWnd, IDC_RUN_LOCK), BST_CHECKED);
    EXPECT_TRUE(::GetWindowLongPtrA(::GetDlgItem(page.m_hWnd, IDC_RUN_TABLES_DIR), GWL_STYLE) & ES_READONLY);

    // "Añadir": a new name joins the list; the same name in other letters
    // is selected instead; a beginning of a name is a name of its own.
    SetText(page, IDC_RUN_FILE_NAME, "si.TBL");
    Click(page, IDC_RUN_ADD_FILE);
    EXPECT_EQ(page.m_lbFiles.GetCount(), 2);
    EXPECT_EQ(page.m_lbFiles.GetSelCount(), 1);
    EXPECT_EQ(Text(page, IDC_RUN_FILE_NAME), "si.TBL");
    SetText(page, IDC_RUN_FILE_NAME, "Si");
    Click(page, IDC_RUN_ADD_FILE);
    EXPECT_EQ(page.m_lbFiles.GetCount(), 3);
    EXPECT_EQ(Text(page, IDC_RUN_FILE_NAME), "");
    // "Eliminar": every selected entry.
    page.m_lbFiles.SetSel(-1, FALSE);
    page.m_lbFiles.SetSel(0, TRUE);
    page.m_lbFiles.SetSel(2, TRUE);
    Click(page, IDC_RUN_REMOVE_FILE);
    EXPECT_EQ(page.m_lbFiles.GetCount(), 1);

    // Switching lists keeps both lists' edits.
    Click(page, IDC_RUN_SHOW_DOWNLOAD);
    EXPECT_EQ(page.m_lbFiles.GetCount(), 1);
    SetText(page, IDC_RUN_FILE_NAME, "damage.dat");
    Click(page, IDC_RUN_ADD_FILE);
    Click(page, IDC_RUN_SHOW_UPLOAD);
    EXPECT_EQ(page.m_lbFiles.GetCount(), 1);
    EXPECT_EQ(run.m_TablesDown.GetCount(), 2);
    EXPECT_EQ(run.m_TablesUp.GetCount(), 1);

    // Locked folders follow the run folder with one separator.
    SetText(page, IDC_RUN_DIR, "/data/run");
    UiPump();
    EXPECT_EQ(Text(page, IDC_RUN_TABLES_DIR), "/data/run/Tables");
    EXPECT_EQ(Text(page, IDC_RUN_RESULTS_DIR), "/data/run/");
    // Unlocked, they are the user's, and the box says so after a switch.
    Click(page, IDC_RUN_LOCK);
    EXPECT_FALSE(::GetWindowLongPtrA(::GetDlgItem(page.m_hWnd, IDC_RUN_TABLES_DIR), GWL_STYLE) & ES_READONLY);
    Click(page, IDC_RUN_SHOW_NOT_DOWN);
    EXPECT_EQ(::IsDlgButtonChecked(page.m_hWnd, IDC_RUN_LOCK), BST_UNCHECKED);
    SetText(page, IDC_RUN_DIR, "/elsewhere");
    UiPump();
    EXPECT_EQ(Text(page, IDC_RUN_TABLES_DIR), "/data/run/Tables");
    s.Shot("run_sheet_files");

    // The interval, whatever is typed, lands within its range.
    struct Case {
        const char* text;
        DWORD ms;
    } cases[] = {{"500", 1000}, {"400000", 300000}, {"abc", 1000}, {"90000", 90000}};
    for (const Case& c : cases) {
        SetText(page, IDC_RUN_INTERVAL, c.text);
        EXPECT_TRUE(page.OnKillActive()) << c.text;
        EXPECT_EQ(run.m_dwDownloadInterval, c.ms) << c.text;
    }
    EXPECT_EQ(run.m_strRunDir, "/elsewhere");

    // An empty results folder is refused for a local run too.
    SetText(page, IDC_RUN_RESULTS_DIR, "");
    UiMessageBoxReader boxes(IDOK);
    EXPECT_FALSE(page.OnKillActive());
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Text(), FillField("Directorio remoto de resultados"));
    EXPECT_EQ(::GetFocus(), ::GetDlgItem(page.m_hWnd, IDC_RUN_RESULTS_DIR)) << "the field at fault has the focus";
    EXPECT_EQ(run.m_strResultsDir, "/data/run/") << "the run keeps its folder";
}

// As a run opens it: OK ("Ejecutar") answers true with the choices in the
// run; Cancel answers false.
TEST(RunSheet, RunEditorEndsWithOKOrCancel) {
    CSimRun run(nullptr);
    run.m_strResultsDir = "/zor/res";
    const bool bOK = EditModally(run, [](CSimInitPSht& sheet) {
        CSimInitPPg1& page = *sheet.m_pPage1;
        Select(page, IDC_RUN_VERSION, 1);
        SetText(page, IDC_RUN_SCRIPT, "setenv.sh");
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_TRUE(bOK);
    EXPECT_EQ(run.m_Version.m_strName, "Zor Linux");
    EXPECT_EQ(run.m_strEnvScript, "setenv.sh");
    EXPECT_TRUE(run.m_bLocal);

    const bool bCancelled = EditModally(run, [](CSimInitPSht& sheet) { sheet.PressButton(PSBTN_CANCEL); });
    EXPECT_FALSE(bCancelled);
}

// While the simulation runs, the check box does not move it.
TEST(RunSheet, RunningRunKeepsItsPlace) {
    CSimRun run(nullptr);
    run.m_Version = *static_cast<CVersion*>(g_prefs->Versions.m_Versions.GetHead());
    run.m_nState = CSimRun::stateRunning;
    OpenSheet s(run);
    CSimInitPPg1& page = s.Connection();
    Click(page, IDC_RUN_LOCAL);
    ::SetWindowTextA(ComboEdit(page, IDC_RUN_HOST), "h");
    ::SetWindowTextA(ComboEdit(page, IDC_RUN_USER), "u");
    SetText(page, IDC_RUN_PASSWORD, "p");
    SetText(page, IDC_RUN_PORT, "22");
    EXPECT_TRUE(page.OnKillActive());
    EXPECT_TRUE(run.m_bLocal);
    run.m_nState = CSimRun::stateStopped;
}
