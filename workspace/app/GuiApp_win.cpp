// Start-up and end of the desktop program.
#include "GuiApp.h"

#include <shlwapi.h>

#include "AboutDlg.h"
#include "AppPrefs.h"
#include "ChildFrame.h"
#include "DocTemplates.h"
#include "GraphPrefs.h"
#include "KivPContextMenuManager.h"
#include "KivPMouseManager.h"
#include "KivPSystemData.h"
#include "LangStrings.h"
#include "MainFrame.h"
#include "ModelServices.h"
#include "SimInitPSht.h"
#include "SimMaterials.h"
#include "SimRun.h"
#include "SimSheetRules.h"
#include "SimListCtrl.h"
#include "ModelHooks.h"
#include "afxcmn.h"
#include "afxdisp.h"
#include "afxole.h"
#include "afxres.h"
#include "dlg/MaterialNameDlg.h"
#include "dlg/MaterialsPopupMenu.h"
#include "zorgui_ids.h"

const char kInstanceMutexName[] = "ZOR-{9EADC6FD-716F-4b9a-9069-98D896695569}";

namespace {

const char kLanguageLibrary[] = "en_EN.dll";

// Made near the end of InitInstance and deleted in ExitInstance; still null when start-up stops
// earlier.
CMaterialsPopupMenu* g_pMaterialsMenu = nullptr;

}  // namespace

BEGIN_MESSAGE_MAP(CGuiApp, CWinApp)
ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
ON_COMMAND(ID_FILE_PRINT_SETUP, CWinApp::OnFilePrintSetup)
ON_COMMAND(ID_HELP_FINDER, CWinApp::OnHelpFinder)
ON_COMMAND(ID_HELP, CWinApp::OnHelp)
ON_COMMAND(ID_CONTEXT_HELP, CWinApp::OnContextHelp)
ON_COMMAND(ID_DEFAULT_HELP, CWinApp::OnHelpFinder)
END_MESSAGE_MAP()

CGuiApp::CGuiApp()
    : CKivPWorkspace(TRUE),
      m_ullComCtlVersion(0),
      m_nToolbarColorDepth(0),
      m_hLangModule(nullptr),
      m_hInstanceMutex(nullptr),
      m_pTextTemplate(nullptr),
      m_pGraphTemplate(nullptr) {
    // Gives "0.59b"; the two empty strings add nothing.
    m_strVersion.Format("%u.%u%c%s%s", 0u, 59u, 'b', "", "");
    // Handed over here so that the lists are in place before InitInstance loads the preferences.
    m_Prefs.SetWorkspaceLists(&m_Simulations, &m_Materials);
    SetHelpMode(afxHTMLHelp);
}

CGuiApp::~CGuiApp() = default;

int CGuiApp::GetColorDepth() {
    HDC hDC = ::GetDC(nullptr);
    const int nBits = ::GetDeviceCaps(hDC, BITSPIXEL) * ::GetDeviceCaps(hDC, PLANES);
    ::ReleaseDC(nullptr, hDC);
    // Takes the first step that is not above the screen's depth: 30 bits give 24, 2 bits fall
    // through to 0.
    for (int depth : {32, 24, 16, 8, 4})
        if (nBits >= depth) return depth;
    return 0;
}

void CGuiApp::ReadComCtlVersion() {
    // The version sits in the upper 32 bits, major * 65536 + minor, so versions compare as plain
    // numbers. 4.0 is assumed and stays when the library, its DllGetVersion or the call fails.
    m_ullComCtlVersion = static_cast<ULONGLONG>(4 * 65536 + 0) << 32;
    HMODULE hComCtl = ::LoadLibraryA("comctl32.dll");
    if (hComCtl == nullptr) return;
    auto pfn = reinterpret_cast<DLLGETVERSIONPROC>(
        reinterpret_cast<void (*)()>(::GetProcAddress(hComCtl, "DllGetVersion")));
    DLLVERSIONINFO info{};
    info.cbSize = sizeof info;
    if (pfn != nullptr && SUCCEEDED(pfn(&info)))
        m_ullComCtlVersion = static_cast<ULONGLONG>(info.dwMajorVersion * 65536 + info.dwMinorVersion) << 32;
    ::FreeLibrary(hComCtl);
}

void CGuiApp::ChooseLanguage() {
    if (m_Prefs.LangInForce == 0) {
        // By full path: a library of that name elsewhere on the search path
        // must not become the program's resources.
        m_hLangModule = ::LoadLibraryExA(ZorProgramFile(kLanguageLibrary), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        if (m_hLangModule != nullptr) {
            // From here on, resources such as menus and dialogs are looked up in the language
            // module. If loading failed, the handle stays on the program's own resources and
            // start-up goes on after the message.
            AfxSetResourceHandle(m_hLangModule);
        } else {
            CString text;
            text.Format(LoadStringLang(IDS_LANG_DLL_FAILED), kLanguageLibrary,
                        static_cast<LPCTSTR>(ZorSystemErrorText(::GetLastError())));
            AfxMessageBox(text, MB_ICONSTOP);
        }
    }
    // Turns "name.chm" into "name_en.chm", whether or not the language library was loaded. The
    // path is put in lower case first because Replace minds case. MFC releases this string with
    // free, hence _strdup.
    if (m_pszHelpFilePath != nullptr && m_Prefs.LangInForce == 0) {
        CString help(m_pszHelpFilePath);
        help.MakeLower();
        help.Replace(".chm", "_en.chm");
        ::free(const_cast<LPTSTR>(m_pszHelpFilePath));
        m_pszHelpFilePath = _strdup(help);
    }
}

void CGuiApp::RegisterTemplates() {
    m_pTextTemplate = ZorCreateTextTemplate();
    // The application owns an added template and deletes it, so the member pointers only refer to
    // it.
    AddDocTemplate(m_pTextTemplate);
    m_pGraphTemplate = ZorCreateGraphTemplate();
    if (m_pGraphTemplate != nullptr) AddDocTemplate(m_pGraphTemplate);
}

BOOL CGuiApp::InitInstance() {
    // The help file beside the program is the compiled HTML one.
    EnableHtmlHelp();
    m_hInstanceMutex = ::CreateMutexA(nullptr, FALSE, kInstanceMutexName);
    // Read at once, before another call can change the error code. Access denied also counts as a
    // running instance: the name exists but belongs to a process whose mutex may not be opened.
    // The handle is kept for the whole run, since the name lasts only as long as a handle to it is
    // open.
    const DWORD dwMutexError = ::GetLastError();
    if (dwMutexError == ERROR_ALREADY_EXISTS || dwMutexError == ERROR_ACCESS_DENIED || m_hInstanceMutex == nullptr) {
        AfxMessageBox(LoadStringLang(IDS_ANOTHER_INSTANCE), MB_ICONSTOP);
        return FALSE;
    }
    // No message here, as CheckGraphControl has already told the user.
    if (!CheckGraphControl()) return FALSE;

    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_USEREX_CLASSES};
    ::InitCommonControlsEx(&icc);
    AfxInitRichEdit();
    ReadComCtlVersion();
    m_nToolbarColorDepth = GetColorDepth();
    // 32-bit colour is kept only with common controls 6.0 or later; with 5.82 a 32-bit screen gets
    // 16.
    if (m_nToolbarColorDepth == 32 && m_ullComCtlVersion < (static_cast<ULONGLONG>(6 * 65536) << 32))
        m_nToolbarColorDepth = 16;
    if (::GetVersion() & 0x80000000u) m_nToolbarColorDepth = 8;  // Windows 95, 98 and Me

    CWinApp::InitInstance();
    if (!AfxOleInit()) {
        AfxMessageBox(LoadStringLang(IDS_OLE_INIT_FAILED));
        return FALSE;
    }
    AfxEnableControlContainer();

    // The key has to be set before LoadStdProfileSettings, which reads from it. The 0 there means
    // no list of recent files.
    SetRegistryKey("Tesmor GUI");
    LoadStdProfileSettings(0);
    SetRegistryBase("Settings");
    // The editors reach the preferences from the moment they are loaded.
    ZorSetAppPrefs(&m_Prefs);
    m_Prefs.LoadPrefs();
    CSimListCtrl::SetPrefs(&m_Prefs);
    SimSheetSetPrefs(&m_Prefs);
    SimSheetSetMaterials(&m_Materials);
    ZorInstallMaterialDialogs();
    // A run asks for its settings in the run sheet before it starts.
    CSimInitPSht::InstallAsRunEditor();
    GraphPrefs::Use(&m_Prefs);
    ZorInstallModelHooks();
    // Needs the loaded preferences for LangInForce, and has to come before the templates and the
    // main frame, which take their resources from the module chosen here.
    ChooseLanguage();

    // PreLoadState adds its view and menus to these managers and skips one that does not exist.
    CreateMouseManager();
    CreateContextMenuManager();
    CreateKeyboardManager();

    RegisterTemplates();

    auto* pFrame = new CMainFrame;
    m_pMainWnd = pFrame;
    if (!pFrame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
        // Cleared so that MFC does not go on to use a frame whose window was never created.
        m_pMainWnd = nullptr;
        return FALSE;
    }
    pFrame->GetBars().NameTreeTabs();

    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    // Nothing is opened for an empty command line: a new simulation is made
    // through its sheet, never as an empty document.
    if (cmdInfo.m_nShellCommand == CCommandLineInfo::FileNew) cmdInfo.m_nShellCommand = CCommandLineInfo::FileNothing;
    if (!ProcessShellCommand(cmdInfo)) return FALSE;

    pFrame->RecalcLayout();
    pFrame->ShowWindow(m_Prefs.InitMaximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    pFrame->UpdateWindow();
    pFrame->SetWindowText("Tesmor GUI v" + m_strVersion);

    m_MaterialsMenu.CreatePopupMenu();
    g_pMaterialsMenu = new CMaterialsPopupMenu(m_MaterialsMenu);
    // The catalogue gets its menu before the materials are loaded.
    m_Materials.SetMenu(g_pMaterialsMenu);
    // A first run has no catalogue file yet: an empty one makes the load
    // take the built-in materials without reporting a missing file.
    if (::GetFileAttributesA(ZorDataPath("materials.dat")) == INVALID_FILE_ATTRIBUTES) m_Materials.SaveMaterials();
    m_Materials.LoadMaterials();
    return TRUE;
}

// MFC also calls this when InitInstance returns FALSE, so each step has to cope with things that
// were never set up.
int CGuiApp::ExitInstance() {
    if (m_hInstanceMutex != nullptr) {
        ::CloseHandle(m_hInstanceMutex);
        m_hInstanceMutex = nullptr;
    }
    // The catalogue lets go of the menu object before it is deleted, and that object goes before
    // the menu it was built on.
    m_Materials.SetMenu(nullptr);
    delete g_pMaterialsMenu;
    g_pMaterialsMenu = nullptr;
    m_MaterialsMenu.DestroyMenu();
    // The hooks and shared pointers set in InitInstance are taken back while the preferences and
    // materials, members of this object, still exist.
    ZorRemoveModelHooks();
    CSimRun::SetEditRunSettingsHook(nullptr);
    SimSheetSetMaterials(nullptr);
    SimSheetSetPrefs(nullptr);
    ZorSetAppPrefs(nullptr);
    CleanUpUiLibrary();
    if (m_hLangModule != nullptr) {
        // Lookups go back to the program's own resources before the module is unloaded; otherwise
        // the handle would point to a module that is gone.
        AfxSetResourceHandle(AfxGetInstanceHandle());
        ::FreeLibrary(m_hLangModule);
        m_hLangModule = nullptr;
    }
    return CWinApp::ExitInstance();
}

void CGuiApp::PreLoadState() {
    if (CKivPMouseManager* pMouse = GetMouseManager()) pMouse->AddView(128, "My view", 128);
    if (CKivPContextMenuManager* pMenus = GetContextMenuManager()) {
        pMenus->AddMenu("Edit menu", IDR_EDIT_MENU);
        pMenus->AddMenu("SimList Menu", 164);
        pMenus->AddMenu("Graph Menu", 491);
    }
}

void CGuiApp::OnAppAbout() {
    CAboutDlg dlg;
    dlg.DoModal();
}

// The cast relies on the program's one application object being a CGuiApp, and the object must
// already exist.
CGuiApp& GuiApp() { return *static_cast<CGuiApp*>(AfxGetApp()); }
