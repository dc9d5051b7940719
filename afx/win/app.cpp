// CWinApp: start-up, the message pump's idle work, documents, resources,
// message boxes and help; the global access functions.
#include "threadstate.h"

#include <shellapi.h>

#include <cstring>
#include <string>

// Builds the program's start-up, message boxes, string and resource lookup, document commands,
// command line and help around one application object. The CWinApp constructor registers the
// object, which must exist before AfxWinMain; that function completes it through AfxWinInit, then
// runs InitApplication, InitInstance and Run, and clears the temporary maps at the end. The free
// functions share three variables: the application, its module and the module searched first for
// resources. The document manager and the recent file list are optional, so most commands do
// nothing or return a neutral answer without them.
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)
IMPLEMENT_DYNAMIC(CResourceException, CSimpleException)

// Commands of the HTML help viewer (loaded at run time, so no header).
#define HH_DISPLAY_TOPIC 0x0000
#define HH_DISPLAY_TOC 0x0001
#define HH_HELP_CONTEXT 0x000F
#define HH_CLOSE_ALL 0x0012

namespace {

// Set by the constructor and cleared by the destructor; null outside the application object's
// lifetime.
CWinApp* g_pApp = nullptr;
HINSTANCE g_hInstance = nullptr;
// Null until AfxSetResourceHandle or AfxWinInit sets it; meanwhile lookups use the program's own
// module.
HINSTANCE g_hResource = nullptr;

// String resources are UTF-16 in the module; the layer is code page 1252
// whatever the system's ANSI code page is.
BOOL LoadStringFromModule(HINSTANCE hInst, UINT nID, CString& rString) {
    const wchar_t* p = nullptr;
    // With a buffer size of 0, LoadStringW copies nothing and stores a pointer to the resource
    // itself in p. That text is read-only and has no terminator, so n is the only guide to its
    // end.
    int n = ::LoadStringW(hInst, nID, reinterpret_cast<LPWSTR>(&p), 0);
    // A missing string and an empty one both give 0 and count as not found; rString is left as it
    // was.
    if (n <= 0 || p == nullptr) return FALSE;
    std::string text = AfxWideTo1252(p, static_cast<std::size_t>(n));
    rString = CString(text.data(), static_cast<int>(text.size()));
    return TRUE;
}

// Searches the resource module, then the program, then the built-in defaults. The second step is
// skipped when both handles are the same, since it would repeat the first.
BOOL LayerStringLoader(UINT nID, CString& rString) {
    HINSTANCE hRes = AfxGetResourceHandle();
    if (hRes != nullptr && LoadStringFromModule(hRes, nID, rString)) return TRUE;
    // A language module may lack a string the program has.
    if (g_hInstance != nullptr && g_hInstance != hRes && LoadStringFromModule(g_hInstance, nID, rString)) return TRUE;
    if (LPCTSTR psz = AfxDefaultString(nID)) {
        rString = psz;
        return TRUE;
    }
    return FALSE;
}

// The copy comes from malloc and must be released with free, as the destructor and SetOwnedString
// do. Null stays null.
LPTSTR DupString(LPCTSTR lpsz) {
    if (lpsz == nullptr) return nullptr;
    size_t n = std::strlen(lpsz) + 1;
    auto* p = static_cast<LPTSTR>(::malloc(n));
    if (p == nullptr) AfxThrowMemoryException();
    std::memcpy(p, lpsz, n);
    return p;
}

}  // namespace

void AFXAPI AfxThrowResourceException() { throw new CResourceException; }

CWinApp* AFXAPI AfxGetApp() { return g_pApp; }
CWnd* AFXAPI AfxGetMainWnd() {
    // When there is a thread object its answer is final, even if it has no main window. The
    // application is asked only when no thread object exists.
    CWinThread* pThread = AfxGetThread();
    if (pThread != nullptr) return pThread->GetMainWnd();
    return g_pApp != nullptr ? g_pApp->GetMainWnd() : nullptr;
}
HINSTANCE AFXAPI AfxGetInstanceHandle() {
    // Before AfxWinInit this falls back to the module of the running executable.
    return g_hInstance != nullptr ? g_hInstance : ::GetModuleHandleA(nullptr);
}
HINSTANCE AFXAPI AfxGetResourceHandle() { return g_hResource != nullptr ? g_hResource : AfxGetInstanceHandle(); }
void AFXAPI AfxSetResourceHandle(HINSTANCE hInstResource) { g_hResource = hInstResource; }
HINSTANCE AFXAPI AfxFindResourceHandle(LPCTSTR lpszName, LPCTSTR lpszType) {
    // The resource module first (a language DLL), then the program itself.
    HINSTANCE hRes = AfxGetResourceHandle();
    if (::FindResourceA(hRes, lpszName, lpszType) != nullptr) return hRes;
    // This module is not searched here, so a handle comes back even when neither has the resource;
    // the caller's load then fails.
    return AfxGetInstanceHandle();
}
LPCTSTR AFXAPI AfxGetAppName() { return g_pApp != nullptr ? g_pApp->m_pszAppName : ""; }

// ---- Strings

BOOL AFXAPI AfxExtractSubString(CString& rString, LPCTSTR lpszFullString, int iSubString, TCHAR chSep) {
    // Emptied first, so a failed search leaves an empty string. The source text must therefore not
    // lie in rString's own buffer.
    rString.Empty();
    if (lpszFullString == nullptr) return FALSE;
    // Each round steps past one separator. For "a,b,c" and index 1 the text starts at "b" and ends
    // at the second comma; index 3 runs out of commas and fails. An empty field, such as index 1
    // of "a,,c", still succeeds.
    while (iSubString--) {
        lpszFullString = std::strchr(lpszFullString, chSep);
        if (lpszFullString == nullptr) return FALSE;
        lpszFullString++;
    }
    const char* pEnd = std::strchr(lpszFullString, chSep);
    int nLen = pEnd == nullptr ? static_cast<int>(std::strlen(lpszFullString)) : static_cast<int>(pEnd - lpszFullString);
    rString = CString(lpszFullString, nLen);
    return TRUE;
}

// The result is built apart and assigned last, so rString may also supply the format or one of the
// arguments.
void AFXAPI AfxFormatStrings(CString& rString, LPCTSTR lpszFormat, LPCTSTR const* rglpsz, int nString) {
    // "%1".."%9" are replaced by the strings; any other '%' stays.
    CString result;
    for (const char* p = lpszFormat; *p != '\0'; ++p) {
        // Only one digit is read: "%12" is the first string followed by a "2". Looking at p[1]
        // stays within the text because p[0] is not the terminator.
        if (p[0] == '%' && p[1] >= '1' && p[1] <= '9') {
            int i = p[1] - '1';
            // A placeholder without a string disappears: "Open %1%2" with only "a.txt" becomes
            // "Open a.txt".
            if (i < nString && rglpsz[i] != nullptr) result += rglpsz[i];
            ++p;
        } else {
            result += *p;
        }
    }
    rString = result;
}

void AFXAPI AfxFormatString1(CString& rString, UINT nIDS, LPCTSTR lpsz1) {
    CString strFormat;
    strFormat.LoadString(nIDS);
    AfxFormatStrings(rString, strFormat, &lpsz1, 1);
}

void AFXAPI AfxFormatString2(CString& rString, UINT nIDS, LPCTSTR lpsz1, LPCTSTR lpsz2) {
    CString strFormat;
    strFormat.LoadString(nIDS);
    // The array order fixes the numbering: lpsz1 replaces %1 and lpsz2 replaces %2.
    LPCTSTR args[2] = {lpsz1, lpsz2};
    AfxFormatStrings(rString, strFormat, args, 2);
}

// ---- Message boxes

int AFXAPI AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT nIDHelp) {
    // Going through the application gives its box an owner, a caption and a help context; the
    // plain box below has no use for nIDHelp.
    if (CWinApp* pApp = AfxGetApp()) return pApp->DoMessageBox(lpszText, nType, nIDHelp);
    return ::MessageBoxA(::GetActiveWindow(), lpszText, nullptr, nType);
}

int AFXAPI AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
    CString string;
    // A prompt without text still shows something that can be traced: id 1234 gives "Message
    // 1234."
    if (!string.LoadString(nIDPrompt)) string.Format("Message %u.", nIDPrompt);
    // -1 stands for "use the prompt's own id as its help topic". Zero stays zero and sets no
    // topic.
    if (nIDHelp == static_cast<UINT>(-1)) nIDHelp = nIDPrompt;
    return AfxMessageBox(string, nType, nIDHelp);
}

namespace {

// A floating window that keeps its activation in step with the frame that
// owns it (a floating bar's frame): it is part of that frame, not a window
// a question may belong to.
bool IsFloatingInStep(HWND hWnd) {
    // Windows without an owner are ruled out first, so the loop in OwnerFrameOf always has an
    // owner to move to. A window that does not know the message normally answers 0, which means
    // no.
    return hWnd != nullptr && ::GetWindow(hWnd, GW_OWNER) != nullptr &&
           ::SendMessageA(hWnd, WM_FLOATSTATUS, FS_SYNCACTIVE, 0) != 0;
}

// The top-level window a question about hWnd belongs to: the top of its
// parents, or the frame that owns the floating window it lies in.
HWND OwnerFrameOf(HWND hWnd) {
    // GetParent returns the owner for a pop-up, so the climb goes on only while the window is a
    // real child. From a button on a floating bar it stops at the bar's frame, and the second loop
    // then moves on to the frame that owns it. hWnd must not be null.
    HWND hTop = hWnd;
    while ((::GetWindowLongA(hTop, GWL_STYLE) & WS_CHILD) && ::GetParent(hTop) != nullptr) hTop = ::GetParent(hTop);
    while (IsFloatingInStep(hTop)) hTop = ::GetWindow(hTop, GW_OWNER);
    return hTop;
}

}  // namespace

int CWinApp::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt) {
    // Owned by the active top-level window of the application (so that it
    // is modal to it), with the application's name as caption and an icon
    // that fits the question when the caller gave none.
    HWND hWndOwner = ::GetActiveWindow();
    // No window of this thread is active, for example when the user works in another program; the
    // main window takes its place.
    if (hWndOwner == nullptr && m_pMainWnd != nullptr) hWndOwner = m_pMainWnd->GetSafeHwnd();
    if (hWndOwner != nullptr) {
        HWND hTop = OwnerFrameOf(hWndOwner);
        // Prefers the pop-up last active over the frame, such as an open dialog, so the box
        // appears above it. If that pop-up is only a floating bar, the frame is used after all.
        hWndOwner = ::GetLastActivePopup(hTop);
        if (IsFloatingInStep(hWndOwner)) hWndOwner = hTop;
    }
    if ((nType & MB_ICONMASK) == 0) {
        switch (nType & MB_TYPEMASK) {
            case MB_OK:
            case MB_OKCANCEL:
                nType |= MB_ICONEXCLAMATION;
                break;
            case MB_YESNO:
            case MB_YESNOCANCEL:
                nType |= MB_ICONQUESTION;
                break;
            // Other button sets, such as retry and cancel, are shown without an icon.
            default:
                break;
        }
    }
    DWORD* pdwContext = &m_dwPromptContext;
    // Kept so that a box opened while another is up gives the outer one its help context back.
    DWORD dwOldContext = *pdwContext;
    // OnHelp reads this value while the box is open and shows the topic of the prompt. With id 0
    // an outer context stays in force.
    if (nIDPrompt != 0) *pdwContext = HID_BASE_PROMPT + nIDPrompt;
    int nResult = ::MessageBoxA(hWndOwner, lpszPrompt, m_pszAppName, nType);
    *pdwContext = dwOldContext;
    return nResult;
}

// ---- Construction and start-up

CWinApp::CWinApp(LPCTSTR lpszAppName)
    : m_pszAppName(nullptr), m_hInstance(nullptr), m_hLangResourceDLL(nullptr), m_lpCmdLine(nullptr),
      m_nCmdShow(SW_SHOWNORMAL), m_pszExeName(nullptr), m_pszHelpFilePath(nullptr), m_pszProfileName(nullptr),
      m_pszRegistryKey(nullptr), m_pDocManager(nullptr), m_pRecentFileList(nullptr), m_eHelpType(afxWinHelp),
      m_bHelpMode(FALSE), m_dwPromptContext(0), m_nWaitCursorCount(0), m_hcurWaitCursorRestore(nullptr) {
    // Copied, so the caller's string need not last. A null name is left for AfxWinInit to fill in.
    if (lpszAppName != nullptr) m_pszAppName = DupString(lpszAppName);
    // The application constructed last becomes the current one.
    g_pApp = this;
    AfxSetAppThread(this);
    // This pseudo-handle means "the calling thread" wherever it is used, so another thread cannot
    // use it to refer to this one.
    m_hThread = ::GetCurrentThread();
    m_nThreadID = ::GetCurrentThreadId();
    // Keeps the thread's own clean-up from deleting the application object.
    m_bAutoDelete = FALSE;
    // Installed already here so that string resources can be loaded before AfxWinInit runs.
    AfxSetStringLoader(&LayerStringLoader);
}

CWinApp::~CWinApp() {
    // g_pApp still points to this object here, so code run by these deletions can reach the
    // application.
    delete m_pDocManager;
    m_pDocManager = nullptr;
    delete m_pRecentFileList;
    m_pRecentFileList = nullptr;
    ::free(const_cast<LPTSTR>(m_pszAppName));
    ::free(const_cast<LPTSTR>(m_pszExeName));
    ::free(const_cast<LPTSTR>(m_pszHelpFilePath));
    ::free(const_cast<LPTSTR>(m_pszProfileName));
    ::free(const_cast<LPTSTR>(m_pszRegistryKey));
    // Another application object may have taken over the pointer since; then it must stay.
    if (g_pApp == this) g_pApp = nullptr;
    // The pseudo-handle of the constructing thread is not ours to close.
    m_hThread = nullptr;
}

void CWinApp::SetOwnedString(LPCTSTR& rpsz, LPCTSTR lpsz) {
    // Copies before freeing, so lpsz may be the old string itself. If the copy throws, the member
    // keeps its old value.
    LPTSTR pNew = DupString(lpsz);
    ::free(const_cast<LPTSTR>(rpsz));
    rpsz = pNew;
}

// Strings the program has set before this call are kept; only null members are filled in. Without
// an application object just the module handles, string loader and window classes are set up.
BOOL AFXAPI AfxWinInit(HINSTANCE hInstance, HINSTANCE, LPTSTR lpCmdLine, int nCmdShow) {
    g_hInstance = hInstance != nullptr ? hInstance : ::GetModuleHandleA(nullptr);
    // A resource module chosen before start-up stays in place.
    if (g_hResource == nullptr) g_hResource = g_hInstance;
    AfxSetStringLoader(&LayerStringLoader);
    AfxRegisterLayerClasses();
    INITCOMMONCONTROLSEX icc{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&icc);
    CWinApp* pApp = AfxGetApp();
    if (pApp != nullptr) {
        pApp->m_hInstance = g_hInstance;
        pApp->m_lpCmdLine = lpCmdLine;
        pApp->m_nCmdShow = nCmdShow;
        // The executable's name and paths derived from it.
        char szPath[MAX_PATH] = {};
        ::GetModuleFileNameA(g_hInstance, szPath, MAX_PATH);
        // For "C:\Tools\Demo.exe" the file name is "Demo.exe" and exeName "Demo". The help file
        // becomes "C:\Tools\Demo.HLP", while the profile is plain "Demo.INI" with no folder.
        char* pszFile = std::strrchr(szPath, '\\');
        pszFile = pszFile != nullptr ? pszFile + 1 : szPath;
        std::string exeName(pszFile);
        size_t dot = exeName.rfind('.');
        if (dot != std::string::npos) exeName.resize(dot);
        if (pApp->m_pszExeName == nullptr) pApp->m_pszExeName = DupString(exeName.c_str());
        if (pApp->m_pszAppName == nullptr) {
            CString strTitle;
            // Reads the title from the program itself, not from a language module, and falls back
            // to the executable's name.
            if (LoadStringFromModule(g_hInstance, AFX_IDS_APP_TITLE, strTitle)) pApp->m_pszAppName = DupString(strTitle);
            else pApp->m_pszAppName = DupString(exeName.c_str());
        }
        std::string base(szPath);
        dot = base.rfind('.');
        // Only a dot after the last backslash starts an extension. In "C:\v1.2\Demo" the dot
        // belongs to the folder and the path stays whole.
        if (dot != std::string::npos && dot > base.rfind('\\') + 0) base.resize(dot);
        if (pApp->m_pszHelpFilePath == nullptr) pApp->m_pszHelpFilePath = DupString((base + ".HLP").c_str());
        if (pApp->m_pszProfileName == nullptr) pApp->m_pszProfileName = DupString((exeName + ".INI").c_str());
    }
    return TRUE;
}

void AFXAPI AfxWinTerm() {
    // Frees the temporary wrapper objects only; the windows they stood for are not destroyed.
    CWnd::DeleteTempMap();
    AfxDeleteTempMaps();
}

int AFXAPI AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow) {
    // Remains the exit code when AfxWinInit or InitApplication fails.
    int nReturnCode = -1;
    CWinThread* pThread = AfxGetThread();
    CWinApp* pApp = AfxGetApp();
    // Leaves before anything was initialised, so there is nothing for AfxWinTerm to undo.
    if (pThread == nullptr || pApp == nullptr) return -1;
    if (!AfxWinInit(hInstance, hPrevInstance, lpCmdLine, nCmdShow)) goto done;
    if (!pApp->InitApplication()) goto done;
    // FALSE need not mean an error: a program made of a single dialog has finished its work by
    // now. Its main window is destroyed, and ExitInstance still runs and supplies the exit code.
    if (!pThread->InitInstance()) {
        if (pThread->m_pMainWnd != nullptr) pThread->m_pMainWnd->DestroyWindow();
        nReturnCode = pThread->ExitInstance();
        goto done;
    }
    nReturnCode = pThread->Run();
done:
    AfxWinTerm();
    return nReturnCode;
}

BOOL CWinApp::InitApplication() {
    if (m_pDocManager != nullptr) m_pDocManager->OnIdle();
    return TRUE;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() {
    if (m_pRecentFileList != nullptr) m_pRecentFileList->WriteList();
    // After the message loop the last message is WM_QUIT, whose wParam carries the code given to
    // PostQuitMessage.
    return static_cast<int>(m_msgCur.wParam);
}

int CWinApp::Run() {
    // Without a main window there is nothing to run for.
    if (m_pMainWnd == nullptr) ::PostQuitMessage(0);
    return CWinThread::Run();
}

BOOL CWinApp::OnIdle(LONG lCount) {
    BOOL bMore = CWinThread::OnIdle(lCount);
    // The count starts again at 0 in each idle period, so the document manager gets one turn per
    // period, and only if round 0 asked for more time.
    if (lCount == 1) {
        if (m_pDocManager != nullptr) m_pDocManager->OnIdle();
    }
    return bMore;
}

BOOL CWinApp::PreTranslateMessage(MSG* pMsg) { return CWinThread::PreTranslateMessage(pMsg); }

LRESULT CWinApp::ProcessWndProcException(CException* e, const MSG* pMsg) {
    return CWinThread::ProcessWndProcException(e, pMsg);
}

void CWinApp::HideApplication() {
    if (m_pMainWnd == nullptr) return;
    // Documents close out of sight.
    m_pMainWnd->ShowWindow(SW_HIDE);
}

// Without a document manager nothing can be unsaved, so closing may go ahead.
BOOL CWinApp::SaveAllModified() { return m_pDocManager == nullptr || m_pDocManager->SaveAllModified(); }

void CWinApp::CloseAllDocuments(BOOL bEndSession) {
    if (m_pDocManager != nullptr) m_pDocManager->CloseAllDocuments(bEndSession);
}

// ---- Documents

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) {
    // Created with the first template and deleted by the destructor. A program without templates
    // never has one, which is why other methods test for null.
    if (m_pDocManager == nullptr) m_pDocManager = new CDocManager;
    m_pDocManager->AddDocTemplate(pTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const {
    return m_pDocManager != nullptr ? m_pDocManager->GetFirstDocTemplatePosition() : nullptr;
}

// Needs a position from GetFirstDocTemplatePosition that is not null; such a position also implies
// that the manager exists.
CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const { return m_pDocManager->GetNextDocTemplate(pos); }

CDocument* CWinApp::OpenDocumentFile(LPCTSTR lpszFileName) {
    return m_pDocManager != nullptr ? m_pDocManager->OpenDocumentFile(lpszFileName) : nullptr;
}

void CWinApp::AddToRecentFileList(LPCTSTR lpszPathName) {
    if (m_pRecentFileList != nullptr) m_pRecentFileList->Add(lpszPathName);
}

int CWinApp::GetOpenDocumentCount() { return m_pDocManager != nullptr ? m_pDocManager->GetOpenDocumentCount() : 0; }

void CWinApp::OnFileNew() {
    if (m_pDocManager != nullptr) m_pDocManager->OnFileNew();
}

void CWinApp::OnFileOpen() {
    if (m_pDocManager != nullptr) m_pDocManager->OnFileOpen();
}

// FALSE tells the command routing that the id was not handled here, so it may look further.
BOOL CWinApp::OnOpenRecentFile(UINT nID) {
    if (m_pRecentFileList == nullptr) return FALSE;
    // Turns the id into a zero-based index: ID_FILE_MRU_FILE1 + 2 is entry 2, the third file. The
    // map covers more ids than the list may hold, hence the range test.
    int nIndex = static_cast<int>(nID) - ID_FILE_MRU_FILE1;
    if (nIndex < 0 || nIndex >= m_pRecentFileList->GetSize()) return FALSE;
    // A copy is needed because opening the file can add it to this same list and move the entries.
    CString strName = (*m_pRecentFileList)[nIndex];
    if (strName.IsEmpty()) return FALSE;
    // A file that no longer opens leaves the list.
    if (OpenDocumentFile(strName) == nullptr) m_pRecentFileList->Remove(nIndex);
    // The command counts as handled even when the file did not open.
    return TRUE;
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI) {
    if (m_pRecentFileList == nullptr) {
        pCmdUI->Enable(FALSE);
        return;
    }
    m_pRecentFileList->UpdateMenu(pCmdUI);
}

void CWinApp::OnFilePrintSetup() {
    PRINTDLGA pd{};
    pd.lStructSize = sizeof pd;
    pd.hwndOwner = AfxSafeHwnd(m_pMainWnd);
    pd.Flags = PD_PRINTSETUP;
    ::PrintDlgA(&pd);
    // PrintDlg allocates both blocks and leaves them to the caller. They stay null if it fails
    // before creating them.
    if (pd.hDevMode != nullptr) ::GlobalFree(pd.hDevMode);
    if (pd.hDevNames != nullptr) ::GlobalFree(pd.hDevNames);
}

void CWinApp::OnAppExit() {
    if (m_pMainWnd != nullptr) m_pMainWnd->SendMessage(WM_CLOSE);
}

// ---- Command line

CCommandLineInfo::CCommandLineInfo()
    : m_nShellCommand(FileNew), m_bShowSplash(TRUE), m_bRunEmbedded(FALSE), m_bRunAutomated(FALSE) {}
CCommandLineInfo::~CCommandLineInfo() = default;

// Flags choose the command and plain names fill the fields in order. "/pt a.txt P D L" selects
// FilePrintTo, then sets the file to "a.txt", the printer to "P", the driver to "D" and the port
// to "L". Flags ignore case, and unknown ones are skipped.
void CCommandLineInfo::ParseParam(const char* pszParam, BOOL bFlag, BOOL) {
    if (bFlag) {
        if (lstrcmpiA(pszParam, "pt") == 0) m_nShellCommand = FilePrintTo;
        else if (lstrcmpiA(pszParam, "p") == 0) m_nShellCommand = FilePrint;
        else if (lstrcmpiA(pszParam, "Unregister") == 0 || lstrcmpiA(pszParam, "Unregserver") == 0)
            m_nShellCommand = AppUnregister;
        else if (lstrcmpiA(pszParam, "Register") == 0 || lstrcmpiA(pszParam, "Regserver") == 0)
            m_nShellCommand = AppRegister;
        else if (lstrcmpiA(pszParam, "dde") == 0) m_nShellCommand = FileDDE;
        else if (lstrcmpiA(pszParam, "Embedding") == 0) {
            // Started on behalf of another program, so no splash screen is wanted.
            m_bRunEmbedded = TRUE;
            m_bShowSplash = FALSE;
        } else if (lstrcmpiA(pszParam, "Automation") == 0) {
            m_bRunAutomated = TRUE;
            m_bShowSplash = FALSE;
        }
        return;
    }
    if (m_strFileName.IsEmpty()) {
        m_strFileName = pszParam;
        // Only the default command turns into FileOpen; after "/p" the name is the file to print
        // and the command stays.
        if (m_nShellCommand == FileNew) m_nShellCommand = FileOpen;
    } else if (m_nShellCommand == FilePrintTo) {
        if (m_strPrinterName.IsEmpty()) m_strPrinterName = pszParam;
        else if (m_strDriverName.IsEmpty()) m_strDriverName = pszParam;
        else if (m_strPortName.IsEmpty()) m_strPortName = pszParam;
    }
}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo) {
    int argc = __argc;
    char** argv = __argv;
    // Starts at 1 because argv[0] is the program itself.
    for (int i = 1; i < argc; i++) {
        const char* pszParam = argv[i];
        BOOL bFlag = FALSE;
        BOOL bLast = (i + 1) == argc;
        if (pszParam[0] == '-' || pszParam[0] == '/') {
            bFlag = TRUE;
            // One leading sign is removed, so ParseParam sees "p" for both "-p" and "/p".
            ++pszParam;
        }
        rCmdInfo.ParseParam(pszParam, bFlag, bLast);
    }
}

// The result tells the caller whether to carry on starting up.
BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo) {
    switch (rCmdInfo.m_nShellCommand) {
        case CCommandLineInfo::FileNew:
            // The first template's new document (the document manager asks
            // which one when there are several).
            if (!AfxGetApp()->OnCmdMsg(ID_FILE_NEW, 0, nullptr, nullptr)) OnFileNew();
            // Success is judged by whether a main window exists afterwards, since OnFileNew
            // returns nothing.
            return m_pMainWnd != nullptr;
        case CCommandLineInfo::FileOpen:
            return OpenDocumentFile(rCmdInfo.m_strFileName) != nullptr;
        case CCommandLineInfo::AppRegister:
        case CCommandLineInfo::AppUnregister:
            // FALSE keeps a run meant only for registration from going on as a normal session.
            return FALSE;
        default:
            return TRUE;
    }
}

// ---- Resources

HCURSOR CWinApp::LoadCursor(LPCTSTR lpszResourceName) const {
    // The search uses the group type because LoadCursor takes the name of a group and picks the
    // fitting image from it.
    return ::LoadCursorA(AfxFindResourceHandle(lpszResourceName, RT_GROUP_CURSOR), lpszResourceName);
}
HCURSOR CWinApp::LoadCursor(UINT nIDResource) const { return LoadCursor(MAKEINTRESOURCEA(nIDResource)); }
// A null module selects the system's own cursors, which are not in the program's resources.
HCURSOR CWinApp::LoadStandardCursor(LPCTSTR lpszCursorName) const { return ::LoadCursorA(nullptr, lpszCursorName); }
HICON CWinApp::LoadIcon(LPCTSTR lpszResourceName) const {
    return ::LoadIconA(AfxFindResourceHandle(lpszResourceName, RT_GROUP_ICON), lpszResourceName);
}
HICON CWinApp::LoadIcon(UINT nIDResource) const { return LoadIcon(MAKEINTRESOURCEA(nIDResource)); }
HICON CWinApp::LoadStandardIcon(LPCTSTR lpszIconName) const { return ::LoadIconA(nullptr, lpszIconName); }

void CWinApp::DoWaitCursor(int nCode) {
    // 1 starts (nests), -1 ends, 0 restores the hourglass after something
    // (a message box) changed the cursor.
    m_nWaitCursorCount += nCode;
    if (m_nWaitCursorCount > 0) {
        HCURSOR hcurPrev = ::SetCursor(::LoadCursorA(nullptr, IDC_WAIT));
        // Saved only by the outermost start; a nested one would save the hourglass itself. With an
        // arrow at first, +1 saves the arrow, a second +1 does not, the first -1 keeps the
        // hourglass, and the second brings the arrow back.
        if (nCode > 0 && m_nWaitCursorCount == 1) m_hcurWaitCursorRestore = hcurPrev;
    } else {
        // An end without a start would leave -1, and the next start would then reach only 0 and
        // show no hourglass.
        m_nWaitCursorCount = 0;
        ::SetCursor(m_hcurWaitCursorRestore);
    }
}

// ---- Help

void CWinApp::EnableHtmlHelp() {
    m_eHelpType = afxHTMLHelp;
    // Before AfxWinInit there may be no path to change. Otherwise "Demo.HLP" becomes "Demo.chm" in
    // the same folder.
    if (m_pszHelpFilePath != nullptr) {
        std::string path(m_pszHelpFilePath);
        size_t dot = path.rfind('.');
        if (dot != std::string::npos) path.resize(dot);
        SetOwnedString(m_pszHelpFilePath, (path + ".chm").c_str());
    }
}

namespace {

// A help file that is not there is named to the user (the viewer would
// only say that it failed); FALSE then.
BOOL HelpFileThere(LPCSTR pszHelpFile) {
    if (pszHelpFile != nullptr && ::GetFileAttributesA(pszHelpFile) != INVALID_FILE_ATTRIBUTES) return TRUE;
    CString strFile = pszHelpFile != nullptr ? pszHelpFile : "";
    // ReverseFind gives -1 for a separator that is absent, so the larger value is the last
    // separator of either kind. With neither, the whole name is shown.
    const int iSlash = std::max(strFile.ReverseFind('\\'), strFile.ReverseFind('/'));
    if (iSlash >= 0) strFile = strFile.Mid(iSlash + 1);
    CString strText;
    AfxFormatString1(strText, AFX_IDP_HELP_FILE_MISSING, strFile);
    AfxMessageBox(strText, MB_ICONEXCLAMATION);
    return FALSE;
}

}  // namespace

void CWinApp::WinHelpInternal(DWORD_PTR dwData, UINT nCmd) {
    // One request at a time: the key that asked may ask again (its WM_HELP)
    // while the first request's message is up.
    static bool s_bBusy = false;
    if (s_bBusy) return;
    s_bBusy = true;
    if (m_eHelpType == afxHTMLHelp) HtmlHelp(dwData, nCmd == HELP_CONTEXT ? HH_HELP_CONTEXT : nCmd);
    else WinHelp(dwData, nCmd);
    s_bBusy = false;
}

void CWinApp::WinHelp(DWORD_PTR dwData, UINT nCmd) {
    HWND hWnd = AfxSafeHwnd(m_pMainWnd);
    // Closing needs no help file, so this comes before the test that would report a missing one.
    if (nCmd == HELP_QUIT) {
        ::WinHelpA(hWnd, m_pszHelpFilePath, HELP_QUIT, 0);
        return;
    }
    // The user has already been told about the missing file, so no second message follows.
    if (!HelpFileThere(m_pszHelpFilePath)) return;
    if (!::WinHelpA(hWnd, m_pszHelpFilePath, nCmd, dwData)) AfxMessageBox(AFX_IDP_FAILED_TO_LAUNCH_HELP);
}

namespace {

// The HTML help viewer is loaded on first use: most runs never ask for help.
HWND CallHtmlHelp(HWND hWndCaller, LPCSTR pszFile, UINT uCommand, DWORD_PTR dwData) {
    // Initialised once: a failed load is remembered too, and later calls return null without
    // trying again.
    static HMODULE hHelp = ::LoadLibraryA("hhctrl.ocx");
    if (hHelp == nullptr) return nullptr;
    using PFN = HWND(WINAPI*)(HWND, LPCSTR, UINT, DWORD_PTR);
    auto pfn = reinterpret_cast<PFN>(reinterpret_cast<void (*)()>(::GetProcAddress(hHelp, "HtmlHelpA")));
    return pfn != nullptr ? pfn(hWndCaller, pszFile, uCommand, dwData) : nullptr;
}

}  // namespace

void CWinApp::HtmlHelp(DWORD_PTR dwData, UINT nCmd) {
    HWND hWnd = AfxSafeHwnd(m_pMainWnd);
    if (nCmd == HELP_QUIT) return;  // the viewer closes with its caller
    if (nCmd == HH_CLOSE_ALL) {
        CallHtmlHelp(hWnd, nullptr, HH_CLOSE_ALL, 0);
        return;
    }
    if (!HelpFileThere(m_pszHelpFilePath)) return;
    // Null counts as failure, whether the viewer could not be loaded or refused the request.
    if (CallHtmlHelp(hWnd, m_pszHelpFilePath, nCmd, dwData) != nullptr) return;
    // A topic the help file does not map opens the help at its start.
    if (nCmd != HH_DISPLAY_TOPIC && CallHtmlHelp(hWnd, m_pszHelpFilePath, HH_DISPLAY_TOPIC, 0) != nullptr) return;
    AfxMessageBox(AFX_IDP_FAILED_TO_LAUNCH_HELP);
}

void CWinApp::OnHelp() {
    // Not zero while DoMessageBox has a prompt with a help topic on the screen, so help is about
    // that prompt and not about the window behind it.
    if (m_dwPromptContext != 0) {
        WinHelpInternal(m_dwPromptContext);
        return;
    }
    CWnd* pWnd = GetMainWnd();
    if (pWnd != nullptr) pWnd->SendMessage(WM_COMMANDHELP);
    else OnHelpIndex();
}
void CWinApp::OnHelpIndex() { WinHelpInternal(0, m_eHelpType == afxHTMLHelp ? HH_DISPLAY_TOC : HELP_INDEX); }
void CWinApp::OnHelpFinder() { WinHelpInternal(0, m_eHelpType == afxHTMLHelp ? HH_DISPLAY_TOC : HELP_FINDER); }
void CWinApp::OnHelpUsing() { WinHelpInternal(0, HELP_HELPONHELP); }
void CWinApp::OnContextHelp() {
    CWnd* pMainWnd = GetMainWnd();
    // The cast below is valid only after this test; a main window that is not a frame ignores the
    // command.
    if (pMainWnd != nullptr && pMainWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
        static_cast<CFrameWnd*>(pMainWnd)->OnContextHelp();
}

// New, Open and print setup have no entries here, so a program that offers them adds them to its
// own map. For recent files the whole id range runs the command, while only the first id has an
// update handler, which passes the menu to the list.
BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
    // Exit closes the main window as its close box does, so the program's
    // own close handling (questions, saving) runs either way.
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
    ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, OnOpenRecentFile)
    ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, OnUpdateRecentFileMenu)
END_MESSAGE_MAP()
