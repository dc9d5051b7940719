#include "LocalRun.h"
#include "RunFolders.h"

#include <string>

#include "ModelServices.h"
#include "ResultsList.h"
#include "RunCommand.h"
#include "RunFiles.h"
#include "SimMessages.h"
#include "SimRun.h"
#include "Simulation.h"

namespace {

bool FolderExists(const CString& path) {
    DWORD a = ::GetFileAttributesA(path);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsBareName(const CString& name) { return name.FindOneOf("\\/:") < 0; }

// The engine's exit code as the user reads it: its own codes are small
// numbers; a crash is a system status, clearer in hexadecimal.
CString ExitCodeText(DWORD dwCode) {
    CString text;
    if (dwCode < 0x10000)
        text.Format("%lu", static_cast<unsigned long>(dwCode));
    else
        text.Format("0x%08lX", static_cast<unsigned long>(dwCode));
    return text;
}

// The system's text for an error code, without its line end.
CString SystemErrorText(DWORD dwError) {
    if (dwError == 0) return CString();
    char buf[512] = "";
    DWORD n = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, dwError, 0, buf,
                               sizeof buf, nullptr);
    while (n > 0 && (buf[n - 1] == '\r' || buf[n - 1] == '\n' || buf[n - 1] == ' ')) buf[--n] = '\0';
    CString text(buf);
    if (text.IsEmpty()) text.Format("error %lu", static_cast<unsigned long>(dwError));
    return text;
}

}  // namespace

// ---------------------------------------------------------------------------
// Process thread

CLocalProcessThread::CLocalProcessThread(CSimRun* pRun, const SimRunEvents& events)
    : CSimThread(pRun, true),
      m_dwLastNotify(0),
      m_ChildEnded(FALSE, FALSE),
      m_pRedirector(new CRedirector(&m_ChildEnded)),
      m_pStartEvent(events.pStart),
      m_pEndedEvent(events.pEnded) {
    m_pStopEvent = events.pStop;
}

CLocalProcessThread::~CLocalProcessThread() { delete m_pRedirector; }

BOOL CLocalProcessThread::InitInstance() {
    m_pRedirector->AddListener(this, &CLocalProcessThread::OnOutput);
    return TRUE;
}

int CLocalProcessThread::ExitInstance() {
    // The reader must have ended before its listeners change.
    m_pRedirector->Close(FALSE);
    m_pRedirector->RemoveListeners(this);
    return CSimThread::ExitInstance();
}

void CLocalProcessThread::OnOutput(LPCSTR lpszText, UINT nLength, BOOL bFromError) {
    (bFromError ? m_pOwner->m_StdErr : m_pOwner->m_StdOut).Append(lpszText, nLength);
    DWORD now = ::GetTickCount();
    if (now - m_dwLastNotify > ZorGetStdRefreshTimeOut()) {
        NotifyOutput(3);
        m_dwLastNotify = now;
    }
}

int CLocalProcessThread::Run() {
    HANDLE waits[2] = {m_pStartEvent->m_hObject, m_pStopEvent->m_hObject};
    DWORD w = ::WaitForMultipleObjects(2, waits, FALSE, INFINITE);
    if (w == WAIT_OBJECT_0) {
        RunScript();
        RunEngine();
    } else {
        // Consumed: set again so that the supervisor sees it too.
        m_pStopEvent->SetEvent();
    }
    // A run the user stopped says so where its errors are read.
    if (m_pOwner->m_bStopRequested) ReportFailure(ZorLoadString(IDS_REMOTE_STOPPED_BY_USER));
    m_pEndedEvent->SetEvent();
    PostOutput(3);
    return ExitInstance();
}

void CLocalProcessThread::RunScript() {
    const CString& script = m_pOwner->m_strEnvScript;
    if (script.IsEmpty()) return;
    STARTUPINFOA si;
    ZeroMemory(&si, sizeof si);
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION pi;
    ZeroMemory(&pi, sizeof pi);
    std::string cmd(static_cast<LPCTSTR>(script));
    // In the run directory, like the engine after it (the script was copied
    // there), without touching this process's current directory.
    if (!::CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, TRUE, CREATE_NEW_CONSOLE, nullptr,
                          FolderExists(m_pOwner->m_strRunPath) ? static_cast<LPCTSTR>(m_pOwner->m_strRunPath) : nullptr,
                          &si, &pi))
        return;  // the engine follows all the same
    ::CloseHandle(pi.hThread);
    HANDLE waits[2] = {pi.hProcess, m_pStopEvent->m_hObject};
    if (::WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
        m_pStopEvent->SetEvent();
        // Gone before the run says it stopped: it may hold files of the run
        // folder that the next run needs.
        ::TerminateProcess(pi.hProcess, 1);
        ::WaitForSingleObject(pi.hProcess, CRedirector::kChildGoneWait);
    }
    ::CloseHandle(pi.hProcess);
}

CString CLocalProcessThread::GetEngineCommandLine() const {
    CString exe = m_pOwner->m_Version.m_strExecutable;
    // A bare name means the copy that staging put into the run directory;
    // the engine no longer starts from a changed current directory, where
    // the system would have found it.
    if (!exe.IsEmpty() && IsBareName(exe) && FileExists(m_pOwner->m_strRunPath + exe))
        exe = m_pOwner->m_strRunPath + exe;
    return QuoteWindowsArg(exe) + " " + QuoteWindowsArg(m_pOwner->m_pOwner->GetTitle() + ".in");
}

void CLocalProcessThread::RunEngine() {
    m_ChildEnded.ResetEvent();
    if (PeekEvent(*m_pStopEvent)) return;  // stopped during the script
    CString cmd = GetEngineCommandLine();
    // The engine finds its tables through these two variables; the run's
    // tables directory is where staging put them.
    LPCH parent = ::GetEnvironmentStringsA();
    std::string env = BuildEnvironmentBlock(
        parent, {{"TABLES3DDIR", m_pOwner->m_strTablesPath}, {"EDTDIR", m_pOwner->m_strTablesPath}});
    if (parent != nullptr) ::FreeEnvironmentStringsA(parent);
    if (!m_pRedirector->Open(cmd, m_pOwner->m_strRunPath, env.c_str())) {
        CString why = ZorFormatString(IDS_ENGINE_NOT_STARTED, cmd);
        CString system = SystemErrorText(::GetLastError());
        if (!system.IsEmpty()) why += ": " + system;
        ReportFailure(why);
        m_pStopEvent->SetEvent();
        return;
    }
    HANDLE waits[2] = {m_ChildEnded.m_hObject, m_pStopEvent->m_hObject};
    if (::WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0) {
        m_pStopEvent->SetEvent();
        // Its reader ends the engine if it still runs; the close returns
        // once the engine's process is gone.
        m_pRedirector->Close(TRUE);
        return;
    }
    // The engine ended by itself. It says what went wrong on its standard
    // error and ends with a non-zero code: such a run did not finish, even
    // though its results (whatever it wrote before) are still collected.
    DWORD code = m_pRedirector->GetExitCode();
    if (code == STILL_ACTIVE)
        ReportFailure(ZorLoadString(IDS_ENGINE_OUTPUT_LOST));
    else if (code != 0)
        ReportFailure(ZorFormatString(IDS_REMOTE_ENGINE_CODE, ExitCodeText(code)));
}

void CLocalProcessThread::ReportFailure(const CString& strWhy) {
    m_pOwner->RecordFailure(strWhy);
    // The engine's own message (if it wrote one) stays above the reason.
    CString line = "\r\n" + ZorFormatString(IDS_LOCAL_RUN_FAILED, strWhy) + "\r\n";
    m_pOwner->m_StdErr.Append(static_cast<LPCTSTR>(line), static_cast<SIZE_T>(line.GetLength()));
}

// ---------------------------------------------------------------------------
// Supervisor

CLocalRunThread::CLocalRunThread(CSimRun* pRun, const SimRunEvents& events)
    : CSimThread(pRun, false), m_pStartEvent(events.pStart), m_pEndedEvent(events.pEnded), m_bCompleted(false) {
    m_pStopEvent = events.pStop;
}

CLocalRunThread::~CLocalRunThread() = default;

BOOL CLocalRunThread::InitInstance() { return TRUE; }

int CLocalRunThread::Run() {
    m_bCompleted = false;
    StageFiles();
    m_pStartEvent->SetEvent();
    PollResults();
    m_pOwner->SetEnded(m_bCompleted);
    return ExitInstance();
}

void CLocalRunThread::CopyChangedFiles(const CString& source, const CString& dest, const CStringList* pList,
                                       bool bExcludeListed, bool bRecord) {
    CResultsList* results = m_pOwner->m_pOwner->m_pResults;
    ::CopyChangedFiles(m_Disk, source, dest, pList, bExcludeListed, m_pStopEvent,
                       [&](const CString& name) {
                           if (bRecord) results->AddResult(name);
                       });
}

void CLocalRunThread::StageFiles() {
    CSimRun* run = m_pOwner;
    ClearEngineResults();
    CopyChangedFiles(ZorSimsPath("Tables\\"), run->m_strTablesPath, &run->m_TablesUp, false, false);
    // The tables directory must exist even with no tables to copy: the
    // engine writes the tables it generates there.
    m_Disk.CreateDirectory(run->m_strTablesPath);
    if (PeekEvent(*m_pStopEvent)) return;
    if (!run->m_Version.m_strExecutable.IsEmpty()) m_Disk.CopyFile(run->m_Version.m_strExecutable, run->m_strRunPath);
    if (PeekEvent(*m_pStopEvent)) return;
    m_Disk.CopyFile(CSimulation::GetEngineInputPath(run->m_pOwner->GetPathName()), run->m_strRunPath);
    if (!run->m_strEnvScript.IsEmpty() && !PeekEvent(*m_pStopEvent)) m_Disk.CopyFile(run->m_strEnvScript, run->m_strRunPath);
}

// The results an earlier run left in the engine's folder would be copied
// as this run's (an engine that fails at once writes none of its own): the
// folder is emptied before the engine starts. Only files go, and only from
// the folder the engine names after this simulation's input.
void CLocalRunThread::ClearEngineResults() {
    CSimRun* run = m_pOwner;
    if (!ZorIsEngineResultsDir(run->m_strResultsPath, run->m_strRunTitle)) return;
    CString folder = run->m_strResultsPath;
    if (folder.IsEmpty()) return;
    if (folder[folder.GetLength() - 1] != '\\') folder += '\\';
    WIN32_FIND_DATAA fd;
    HANDLE h = ::FindFirstFileA(folder + "*", &fd);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        ::DeleteFileA(folder + fd.cFileName);
    } while (::FindNextFileA(h, &fd));
    ::FindClose(h);
}

void CLocalRunThread::PollResults() {
    CSimRun* run = m_pOwner;
    CSimulation* sim = run->m_pOwner;
    bool prepared = false;
    CString folder = ZorSimsPath(sim->GetFolderName() + "\\");
    for (;;) {
        // The collection period is a wait of its own: it needs no timer on
        // the user-interface thread, which may be busy or waiting for us.
        HANDLE waits[2] = {m_pStopEvent->m_hObject, m_pEndedEvent->m_hObject};
        DWORD w = ::WaitForMultipleObjects(2, waits, FALSE, run->m_dwDownloadInterval);
        if (w == WAIT_OBJECT_0 || w == WAIT_FAILED) {
            m_pStopEvent->SetEvent();
            // The run is told stopped only once the engine is gone: the
            // process thread sets the ended event after it has ended the
            // engine and seen its process go (within the redirector's
            // bounds; this one is only a backstop).
            if (::WaitForSingleObject(m_pEndedEvent->m_hObject, 2 * CRedirector::kChildGoneWait) == WAIT_OBJECT_0)
                m_pEndedEvent->SetEvent();
            return;
        }
        bool ended = w == WAIT_OBJECT_0 + 1;
        if (ended) m_pEndedEvent->SetEvent();
        if (!prepared && FolderExists(run->m_strResultsPath)) {
            sim->m_pResults->m_strFolder = folder;
            m_Disk.CreateDirectory(folder);
            prepared = true;
        }
        if (prepared)
            CopyChangedFiles(run->m_strResultsPath, folder, ended ? nullptr : &run->m_ResultsNotDown, true, true);
        if (ended) {
            CopyChangedFiles(run->m_strTablesPath, ZorSimsPath("Tables\\"), &run->m_TablesDown, false, false);
            // An engine that failed leaves the run stopped, not finished.
            m_bCompleted = !PeekEvent(*m_pStopEvent) && m_pOwner->GetFailure().IsEmpty();
            return;
        }
    }
}
