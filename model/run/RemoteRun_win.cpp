#include "RemoteRun.h"

#include <algorithm>
#include <cstring>

#include "FixedField.h"
#include "ModelServices.h"
#include "RemoteErrors.h"
#include "ResultsList.h"
#include "RunCommand.h"
#include "RunFiles.h"
#include "RunFolders.h"
#include "RunTables.h"
#include "SimMessages.h"
#include "SimRun.h"
#include "Simulation.h"

namespace {

bool FindLocal(const CString& path, WIN32_FIND_DATAA& fd) {
    HANDLE h = ::FindFirstFileA(path, &fd);
    if (h == INVALID_HANDLE_VALUE) return false;
    ::FindClose(h);
    return true;
}

int64_t FileTimeSeconds(const FILETIME& ft) {
    uint64_t t = (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    return static_cast<int64_t>(t / 10000000u) - 11644473600LL;
}

uint64_t FindSize(const WIN32_FIND_DATAA& fd) {
    return (static_cast<uint64_t>(fd.nFileSizeHigh) << 32) | fd.nFileSizeLow;
}

bool Listed(const CStringList& list, const CString& name) {
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
        if (list.GetNext(pos).CompareNoCase(name) == 0) return true;
    return false;
}

// A local name taken under the program's "sims\\" folder unless absolute.
CString UnderSims(const CString& name) {
    if (name.GetLength() >= 2 && (name[1] == ':' || (name[0] == '\\' && name[1] == '\\'))) return name;
    return ZorSimsPath(name);
}

// The library's reason for a failure, in the program's words with the host.
CString FailureText(CSSHException* e, const ConnectionParams& params) {
    CString why = RemoteConnectionErrorText(e->GetMessage(), params.hostName, params.userName, params.port);
    e->Release();
    return why;
}

// The run failed for that reason: the run keeps it for its standard error,
// then the stop ends the other thread (the supervisor tells the reason it
// finds recorded when it ends the run), and the user is told at once.
void FailRun(CSimRun* run, CEvent* pStopEvent, const CString& why) {
    run->RecordFailure(why);
    pStopEvent->SetEvent();
    // A run the user stopped says why in its standard error; a box then
    // would only tell of the stop's own closing of the connections.
    if (!run->m_bStopRequested) ZorMessageBox(why, ZOR_MB_ICONERROR);
}

}  // namespace

// ---------------------------------------------------------------------------
// Process thread

CRemoteProcessThread::CRemoteProcessThread(const ConnectionParams& params, CSimRun* pRun,
                                           const SimRunEvents& events)
    : CSimThread(pRun, true),
      m_pParams(&params),
      m_pStartEvent(events.pStart),
      m_pEndedEvent(events.pEnded),
      m_CommandDone(FALSE, FALSE),
      m_Filter(".:vor-prompt:.#"),
      m_bCapture(false) {
    m_pStopEvent = events.pStop;
}

CRemoteProcessThread::~CRemoteProcessThread() = default;

BOOL CRemoteProcessThread::InitInstance() {
    m_Shell.AddCommandDoneCallback(new ShellCommandDoneCallback(this, &CRemoteProcessThread::OnCommandDone));
    return TRUE;
}

int CRemoteProcessThread::ExitInstance() {
    m_Shell.RemoveOutputCallbacks(this);
    m_Shell.RemoveCommandDoneCallbacks(this);
    m_Shell.RemovePromptCallbacks(this);
    m_Shell.RemoveHostKeyCallbacks(this);
    m_Shell.RemoveLogEventCallbacks(this);
    m_Shell.RemoveCipherCallbacks(this);
    m_Shell.RemoveLogFileCallbacks(this);
    m_Shell.RemoveOldKeyFileCallbacks(this);
    return CSimThread::ExitInstance();
}

// On the shell's receive thread, after the output that held the prompt.
void CRemoteProcessThread::OnCommandDone() {
    m_bCapture = false;
    m_CommandDone.SetEvent();
}

// The prompt coming back says only that the engine ended, not how: the
// shell is asked for the status its last command left, in its own
// variable, and the number is read from its answer. No answer (the
// connection went down, the run is stopping, the shell never answered) is
// no success; an answer without a number is a shell that has no such
// variable.
CRemoteProcessThread::StatusAnswer CRemoteProcessThread::QueryStatus(int shellType, int* pStatus) {
    {
        std::lock_guard<std::mutex> lock(m_StatusLock);
        m_strStatusText.clear();
        m_bStatus = true;
    }
    // The answer is awaited as the prompt after it, through the shell's
    // command-done notice: the prompt event of the engine's command may
    // still be on its way when this command goes out.
    m_CommandDone.ResetEvent();
    m_Shell.SendCommand(BuildRemoteStatusCommand(shellType), 0);
    HANDLE waits[3] = {m_CommandDone.m_hObject, m_pStopEvent->m_hObject, static_cast<HANDLE>(m_Shell.receiveThread)};
    DWORD n = waits[2] != nullptr ? 3 : 2;
    StatusAnswer answer = StatusAnswer::none;
    const DWORD start = ::GetTickCount();
    for (;;) {
        DWORD elapsed = ::GetTickCount() - start;
        DWORD w = elapsed >= kStatusWait ? WAIT_TIMEOUT : ::WaitForMultipleObjects(n, waits, FALSE, kStatusWait - elapsed);
        // The stop is the run's to see as well.
        if (w == WAIT_OBJECT_0 + 1) m_pStopEvent->SetEvent();
        std::lock_guard<std::mutex> lock(m_StatusLock);
        if (ParseRemoteStatus(m_strStatusText, pStatus)) {
            answer = StatusAnswer::number;
            break;
        }
        if (RemoteStatusUnknownToShell(m_strStatusText)) {
            answer = StatusAnswer::unknownVariable;
            break;
        }
        if (w != WAIT_OBJECT_0) break;
    }
    std::lock_guard<std::mutex> lock(m_StatusLock);
    m_bStatus = false;
    return answer;
}

void CRemoteProcessThread::OnShellOutput(int, const char* pData, int nLength) {
    if (nLength <= 0) return;
    {
        std::lock_guard<std::mutex> lock(m_StatusLock);
        if (m_bStatus) m_strStatusText.append(pData, static_cast<size_t>(nLength));
    }
    if (!m_bCapture) return;
    std::string text = m_Filter.Feed(pData, static_cast<size_t>(nLength));
    if (text.empty()) return;
    CSingleLock lock(&m_pOwner->m_RunLock, TRUE);
    m_pOwner->m_StdOut.Append(text.data(), text.size());
}

// Sends a command whose output belongs to the run (the script's, the
// engine's) and waits for its prompt, the stop event or the connection's
// end: which of them, as WaitForMultipleObjects numbers them.
DWORD CRemoteProcessThread::RunCaptured(const CString& command) {
    m_Filter.ExpectEcho();
    m_bCapture = true;
    m_CommandDone.ResetEvent();
    m_Shell.SendCommand(command, 0);
    HANDLE waits[3] = {m_CommandDone.m_hObject, m_pStopEvent->m_hObject, static_cast<HANDLE>(m_Shell.receiveThread)};
    DWORD n = waits[2] != nullptr ? 3 : 2;
    // An engine may run silent for hours, so the command has no bound of its
    // own; the connection has: after a quiet while the server is asked for
    // an answer, and a server that gives none for long (the host keeps the
    // connection open but has stalled) ends the wait as a lost connection.
    bool asked = false;
    DWORD w;
    for (;;) {
        w = ::WaitForMultipleObjects(n, waits, FALSE, kKeepAliveMs);
        if (w != WAIT_TIMEOUT) break;
        const unsigned silent = m_Shell.MsSinceServerSpoke();
        if (asked && silent >= kServerSilentMs) {
            m_bSilent = true;
            w = WAIT_OBJECT_0 + 2;
            break;
        }
        if (silent + 1000 >= kKeepAliveMs) asked = m_Shell.SendKeepAlive() || asked;
    }
    m_bCapture = false;
    return w;
}

int CRemoteProcessThread::Run() {
    CSimRun* run = m_pOwner;
    ConnectionParams params = *m_pParams;
    CopyField(params.logFileName, run->m_strShellLog);
    HANDLE waits[2] = {m_pStartEvent->m_hObject, m_pStopEvent->m_hObject};
    if (::WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0) {
        m_pStopEvent->SetEvent();
    } else {
        bool connected = false;
        try {
            if (!m_Shell.Connect(params, kConnectWait)) throw new CSSHException("SSHELL: Unable to connect", 0, nullptr);
            connected = true;
            const CString cd = BuildRemoteCdCommand(run->m_strRunPath);
            const unsigned answer = m_Shell.SendCommand(cd, kCommandWait);
            if (answer == CSSHShell::kAborted) throw new CSSHException("SSHELL: Connection aborted", 0, nullptr);
            if (answer != 0) {
                // The shell took the line and never showed its prompt again:
                // nothing after it would be answered either.
                FailRun(run, m_pStopEvent, ZorFormatString(IDS_REMOTE_COMMAND_UNANSWERED, params.hostName, cd));
                throw static_cast<CSSHException*>(nullptr);
            }
            m_Shell.AddOutputCallback(new ShellOutputCallback(this, &CRemoteProcessThread::OnShellOutput));
            // A connection that goes down ends each wait too: its prompt
            // would never come back.
            DWORD w = WAIT_OBJECT_0;
            // What the script says (a "not found" too) is the run's output.
            if (!run->m_strEnvScript.IsEmpty() && !PeekEvent(*m_pStopEvent))
                w = RunCaptured(BuildRemoteScriptCommand(run->m_strEnvScript, params.shellType));
            if (w == WAIT_OBJECT_0 && !PeekEvent(*m_pStopEvent)) {
                // The tables folder as the supervisor made it, whatever
                // the run directory.
                CString tables = run->m_strRemoteBase.IsEmpty() ? CString() : run->m_strRemoteBase + run->m_strTablesPath;
                CString engineName = RemoteFileName(run->m_Version.m_strExecutable);
                w = RunCaptured(BuildRemoteEngineCommand(engineName, run->m_strRunTitle, params.shellType, tables));
                if (w == WAIT_OBJECT_0) {
                    // Before the ended event: the supervisor decides from
                    // the recorded failure whether the run finished.
                    int status = 0;
                    const StatusAnswer answer = QueryStatus(params.shellType, &status);
                    if (answer == StatusAnswer::none && PeekEvent(*m_pStopEvent)) {
                        // Stopping: the stop says why.
                    } else if (answer == StatusAnswer::none) {
                        HANDLE receive = static_cast<HANDLE>(m_Shell.receiveThread);
                        if (receive != nullptr && ::WaitForSingleObject(receive, 0) == WAIT_OBJECT_0)
                            w = WAIT_OBJECT_0 + 2;
                        else
                            run->RecordFailure(ZorFormatString(IDS_REMOTE_NO_STATUS, params.hostName));
                    } else if (answer == StatusAnswer::unknownVariable) {
                        run->RecordFailure(RemoteShellTypeText(params.hostName, params.shellType));
                    } else if (status != 0) {
                        // Told by the supervisor, which sees whether the
                        // shell ran the line at all.
                        run->m_nRemoteStatus = status;
                    }
                }
            }
            if (w == WAIT_OBJECT_0 + 2 && m_bSilent) {
                // Told below as the library's reason for a silent server.
                connected = false;
                throw new CSSHException("SSHELL: The server stopped answering", 0, nullptr);
            } else if (w == WAIT_OBJECT_0 + 2) {
                // The connection went down under the running engine (the
                // server cut it): a failure, not the end of the engine,
                // told below in the program's words with the host it lost.
                throw new CSSHException("Receive thread is down", 0, nullptr);
            } else if (w != WAIT_OBJECT_0) {
                m_pStopEvent->SetEvent();
                if (w == WAIT_OBJECT_0 + 1) m_Shell.Interrupt(false);
            }
        } catch (CSSHException* e) {
            // A connection that went down after the login is told in the
            // program's words, whatever the library's were.
            HANDLE receive = static_cast<HANDLE>(m_Shell.receiveThread);
            if (e == nullptr) {
                // Told already.
            } else if (run->m_bStopRequested || m_Shell.AbortRequested()) {
                // The stop closed the connection: the stop is the reason.
                e->Release();
                run->RecordFailure(ZorLoadString(IDS_REMOTE_STOPPED_BY_USER));
                m_pStopEvent->SetEvent();
            } else if (connected && receive != nullptr && ::WaitForSingleObject(receive, 0) == WAIT_OBJECT_0) {
                e->Release();
                FailRun(run, m_pStopEvent, ZorFormatString(IDS_REMOTE_CONNECTION_LOST, params.hostName));
            } else {
                FailRun(run, m_pStopEvent, FailureText(e, params));
            }
        }
    }
    m_pEndedEvent->SetEvent();
    PostOutput(1);
    try {
        // A stopped run's shell goes at once: its host may be one that
        // answers nothing more.
        m_Shell.Disconnect(run->m_bStopRequested || PeekEvent(*m_pStopEvent) ? 2000 : kCloseWait);
    } catch (CSSHException* e) {
        e->Release();
    }
    return ExitInstance();
}

// ---------------------------------------------------------------------------
// Supervisor

CRemoteRunThread::CRemoteRunThread(const ConnectionParams& params, CSimRun* pRun, const SimRunEvents& events)
    : CSimThread(pRun, false),
      m_pParams(&params),
      m_pStartEvent(events.pStart),
      m_pEndedEvent(events.pEnded),
      m_TransferDone(FALSE, FALSE),
      m_bTransferResult(false),
      m_bCompleted(false) {
    m_pStopEvent = events.pStop;
}

CRemoteRunThread::~CRemoteRunThread() = default;

BOOL CRemoteRunThread::InitInstance() {
    m_Client.synchronous = false;
    m_Client.AddListingCallback(new SftpListingCallback(this, &CRemoteRunThread::OnRemoteListing));
    m_Client.AddDoneCallback(new SftpDoneCallback(this, &CRemoteRunThread::OnTransferDone));
    return TRUE;
}

int CRemoteRunThread::ExitInstance() {
    m_Client.RemoveCallbacks(this);
    return CSimThread::ExitInstance();
}

void CRemoteRunThread::OnRemoteListing(SftpNames* pListing) {
    m_Files.clear();
    for (int i = 0; pListing != nullptr && i < pListing->count; ++i) {
        const SftpName& n = pListing->names[i];
        if (n.filename == nullptr || std::strcmp(n.filename, ".") == 0 || std::strcmp(n.filename, "..") == 0)
            continue;
        RemoteFileEntry e;
        e.strName = n.filename;
        e.nSize = (static_cast<uint64_t>(n.attrs.sizeHigh) << 32) | n.attrs.sizeLow;
        e.nOwner = n.attrs.uid;
        e.nGroup = n.attrs.gid;
        e.nPermissions = n.attrs.permissions;
        e.tAccess = n.attrs.atime;
        e.tModify = n.attrs.mtime;
        m_Files.push_back(e);
    }
}

void CRemoteRunThread::OnTransferDone(int nResult) {
    m_bTransferResult = nResult != 0;
    m_TransferDone.SetEvent();
}

bool CRemoteRunThread::Stopped() { return PeekEvent(*m_pStopEvent); }

// A command of the transfer connection that failed on a live connection
// failed for its file alone (a name the host refuses, a file that is not
// there); on a connection that is gone, nothing more of the run can be
// sent or fetched: the run fails at once, with the connection's reason.
void CRemoteRunThread::CheckConnection() {
    if (!m_Client.ConnectionUp()) throw new CSSHException("Receive thread is down", 0, nullptr);
}

bool CRemoteRunThread::Transfer(const CString& source, const CString& dest, bool bUpload, bool bEvenStopped) {
    if (!bEvenStopped && Stopped()) return false;
    m_TransferDone.ResetEvent();
    const char* to = dest.IsEmpty() ? nullptr : static_cast<LPCTSTR>(dest);
    bool started = bUpload ? m_Client.StartPut(source, to, false) : m_Client.StartGet(source, to, false);
    if (!started) {
        CheckConnection();
        return false;
    }
    if (bEvenStopped) {
        if (::WaitForSingleObject(m_TransferDone.m_hObject, kLastFetchWait) == WAIT_OBJECT_0) {
            if (!m_bTransferResult) CheckConnection();
            return m_bTransferResult;
        }
        if (m_Client.busy) m_Client.abort = true;
        ::WaitForSingleObject(m_TransferDone.m_hObject, kLastFetchWait);
        CheckConnection();
        return false;
    }
    HANDLE waits[2] = {m_TransferDone.m_hObject, m_pStopEvent->m_hObject};
    if (::WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0) {
        if (!m_bTransferResult) CheckConnection();
        return m_bTransferResult;
    }
    m_pStopEvent->SetEvent();
    if (m_Client.busy) m_Client.abort = true;
    // An aborted transfer reports its end; bounded all the same.
    ::WaitForSingleObject(m_TransferDone.m_hObject, 60000);
    return false;
}

void CRemoteRunThread::CreateRemoteDirectory(const CString& name) {
    if (m_Client.ChangeDir(name)) return;
    if (m_Client.MakeDir(name) && m_Client.ChangeDir(name)) return;
    CheckConnection();
    CString text = "Unable to create remote directory: " + name;
    throw new CSSHException(text, 0, nullptr);
}

void CRemoteRunThread::MakeRemotePath(const CString& path) {
    if (m_Client.ChangeDir(path)) return;
    CheckConnection();
    // Created below the folder it names: an absolute path from the root.
    if (!path.IsEmpty() && path[0] == '/' && !m_Client.ChangeDir("/")) CreateRemoteDirectory("/");
    int start = 0;
    while (start < path.GetLength()) {
        int end = start;
        while (end < path.GetLength() && path[end] != '/' && path[end] != '\\') ++end;
        if (end > start) CreateRemoteDirectory(path.Mid(start, end - start));
        start = end + 1;
    }
}

void CRemoteRunThread::SetLocalDir(const CString& folder) {
    m_strLocalDir = folder;
    m_Client.LocalChangeDir(folder);
}

void CRemoteRunThread::ListRemote() {
    m_Files.clear();
    if (!m_Client.List(nullptr)) CheckConnection();
}

// Unchanged means: the copy has the same size and (when asked) was made
// after the original last changed; times are whole seconds, so a copy made
// in the same second as a change is taken again.
bool CRemoteRunThread::RemoteFileUnchanged(const WIN32_FIND_DATAA& local, const CString& remoteName,
                                           UINT nFlags) const {
    for (const RemoteFileEntry& e : m_Files) {
        if (e.strName.CompareNoCase(remoteName) != 0) continue;
        if ((nFlags & findSize) && e.nSize != FindSize(local)) return false;
        if ((nFlags & findLastAccess) && static_cast<int64_t>(e.tAccess) < FileTimeSeconds(local.ftLastAccessTime))
            return false;
        if ((nFlags & findLastWrite) && static_cast<int64_t>(e.tModify) <= FileTimeSeconds(local.ftLastWriteTime))
            return false;
        return true;
    }
    return false;
}

bool CRemoteRunThread::LocalFileUnchanged(const CString& folder, const RemoteFileEntry& remote, UINT nFlags) const {
    WIN32_FIND_DATAA fd;
    if (!FindLocal(folder + remote.strName, fd)) return false;
    if ((nFlags & findSize) && FindSize(fd) != remote.nSize) return false;
    if ((nFlags & findLastAccess) && FileTimeSeconds(fd.ftLastAccessTime) < static_cast<int64_t>(remote.tAccess))
        return false;
    if ((nFlags & findLastWrite) && FileTimeSeconds(fd.ftLastWriteTime) <= static_cast<int64_t>(remote.tModify))
        return false;
    return true;
}

void CRemoteRunThread::UploadFolder(const CStringList* pList, bool bExcludeListed) {
    ListRemote();
    WIN32_FIND_DATAA fd;
    HANDLE h = ::FindFirstFileA(m_strLocalDir + "*", &fd);
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        CString name = fd.cFileName;
        if (name == "." || name == ".." || (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
        if (pList != nullptr && Listed(*pList, name) == bExcludeListed) continue;
        if (!RemoteFileUnchanged(fd, name, findSize)) Transfer(name, name, true);
    } while (!Stopped() && ::FindNextFileA(h, &fd));
    ::FindClose(h);
}

bool CRemoteRunThread::UploadElementTables() {
    CSimRun* run = m_pOwner;
    ListRemote();
    auto remote = [this](const CString& name) {
        for (const RemoteFileEntry& e : m_Files)
            if (e.strName.CompareNoCase(name) == 0) return true;
        return false;
    };
    auto available = [&](const CString& name) { return FileExists(m_strLocalDir + name) || remote(name); };
    for (const CString& name : ZorElementTableNames(*run->m_pOwner, available)) {
        if (Stopped()) return true;
        WIN32_FIND_DATAA fd;
        if (FindLocal(m_strLocalDir + name, fd)) {
            if (!RemoteFileUnchanged(fd, name, findSize)) Transfer(name, name, true);
            continue;
        }
        if (!remote(name)) {
            run->RecordFailure(ZorFormatString(IDS_REMOTE_TABLE_MISSING, name, m_strLocalDir,
                                              m_strRemoteBase + run->m_strTablesPath, m_pParams->hostName));
            return false;
        }
    }
    return true;
}

bool CRemoteRunThread::DownloadFolder(const CStringList* pList, bool bExcludeListed, bool bRecord) {
    ListRemote();
    CRemoteFileList files = m_Files;
    CResultsList* results = m_pOwner->m_pOwner->m_pResults;
    bool all = true;
    for (const RemoteFileEntry& e : files) {
        if (Stopped()) break;
        if ((e.nPermissions & 0170000) == 0040000) continue;  // a folder
        if (pList != nullptr && Listed(*pList, e.strName) == bExcludeListed) continue;
        if (LocalFileUnchanged(m_strLocalDir, e, findSize | findLastWrite)) continue;
        if (!Transfer(e.strName, e.strName, false)) {
            if (all) m_strNotDownloaded = e.strName;
            all = false;
            continue;
        }
        if (bRecord) results->AddResult(e.strName);
    }
    return all;
}

bool CRemoteRunThread::FetchStderr(bool bLast) {
    const CString& title = m_pOwner->m_strRunTitle;
    ::CreateDirectoryA(ZorSimsPath(m_pOwner->m_pOwner->GetFolderName()), nullptr);
    // Also for a run that is stopping: what the engine said up to then is
    // what tells the user why.
    // Fetched beside the file and moved over it: a view may be reading the
    // file, and what the engine said must wait for that read, not be lost.
    const CString path = m_pOwner->GetStderrPath();
    // Told, not read from the stop event: the process thread takes that
    // event in its own waits and sets it again, so a look at it may just
    // miss the stop, and the fetch would then be aborted as an ordinary one.
    bool ok = Transfer(m_strRemoteBase + m_pOwner->m_strRunPath + title + "_stderr", path + ".part", false,
                       bLast || Stopped()) &&
              ReplaceFileWithWait(path + ".part", path, kReportWait);
    // Posted, also while the run goes on, and not under the run lock: this
    // thread never waits for the user-interface thread here, so a lost
    // connection is seen and the run ended however long that thread takes
    // to answer (its views read what is new when they get to it).
    PostOutput(3);
    return ok;
}

// The engine's line ended with a status other than 0. The run removed the
// engine's standard-error file before the line went out, and a shell that
// takes the line makes the file again before the engine starts (also for
// an engine it cannot find or run): a line that left no file is one the
// login shell refused, written for another shell than the login's. What
// such a shell returns is no code of the engine's.
void CRemoteRunThread::TellRemoteStatus() {
    CSimRun* run = m_pOwner;
    const int status = run->m_nRemoteStatus;
    if (status == 0) return;
    const CString file = run->m_strRunTitle + "_stderr";
    m_Files.clear();
    const bool listed = m_Client.List(m_strRemoteBase + run->m_strRunPath);
    if (!listed) CheckConnection();
    bool made = false;
    for (const RemoteFileEntry& e : m_Files) made = made || e.strName == file;
    if (listed && !made && !Stopped())
        run->RecordFailure(RemoteShellTypeText(m_pParams->hostName, m_pParams->shellType));
    else
        run->RecordFailure(
            RemoteEngineStatusText(status, RemoteFileName(run->m_Version.m_strExecutable), m_pParams->hostName));
}

void CRemoteRunThread::Prepare() {
    CSimRun* run = m_pOwner;
    CSimulation* sim = run->m_pOwner;
    SetLocalDir(ZorSimsPath("Tables\\"));
    MakeRemotePath(m_strRemoteBase + run->m_strTablesPath);
    if (Stopped()) return;
    UploadFolder(&run->m_TablesUp, false);
    if (Stopped()) return;
    if (!UploadElementTables()) {
        // The engine would only stop for it: the run ends here, naming it.
        m_pStopEvent->SetEvent();
        return;
    }
    if (Stopped()) return;

    SetLocalDir(ZorSimsPath(""));
    MakeRemotePath(m_strRemoteBase + run->m_strRunPath);
    if (Stopped()) return;
    // The last run's standard error goes: a line the shell refuses never
    // starts the engine nor empties the file, and its fetch would show the
    // last run's words as this one's.
    if (!m_Client.Remove(m_strRemoteBase + run->m_strRunPath + run->m_strRunTitle + "_stderr")) CheckConnection();
    ClearRemoteResults();
    if (Stopped()) return;
    // The token file as the simulation wrote it, under the name the engine
    // command gives it.
    CString input = CSimulation::GetEngineInputPath(sim->GetPathName());
    if (FileExists(input)) Transfer(input, run->m_strRunTitle + ".in", true);
    if (Stopped()) return;
    if (!run->m_strEnvScript.IsEmpty()) {
        CString script = UnderSims(run->m_strEnvScript);
        if (FileExists(script)) Transfer(script, RemoteFileName(script), true);
    }
    if (Stopped()) return;

    ListRemote();
    const CString& exe = run->m_Version.m_strExecutable;
    if (!exe.IsEmpty()) {
        CString local = UnderSims(exe), remote = RemoteFileName(exe);
        WIN32_FIND_DATAA fd;
        // A rebuilt engine of the same size is sent again too.
        if (FindLocal(local, fd) && !RemoteFileUnchanged(fd, remote, findSize | findLastWrite))
            Transfer(local, remote, true);
        if (Stopped()) return;
        if (m_pParams->shellType != 0 && !m_Client.ChangeMode(remote, "u+x")) CheckConnection();
    }
    if (Stopped()) return;
    run->m_strRemoteBase = m_strRemoteBase;
    m_pStartEvent->SetEvent();
}

// The results an earlier run left in the engine's folder would be fetched
// as this run's (a run whose engine fails at once writes none of its own):
// the folder is emptied before the engine starts. Only files go, and only
// from the folder the engine names after this simulation's input.
void CRemoteRunThread::ClearRemoteResults() {
    CSimRun* run = m_pOwner;
    if (!ZorIsEngineResultsDir(run->m_strResultsPath, run->m_strRunTitle)) return;
    const CString folder = m_strRemoteBase + run->m_strResultsPath;
    m_Files.clear();
    if (!m_Client.List(folder)) {
        CheckConnection();
        return;  // not there yet: nothing to clear
    }
    const CRemoteFileList files = m_Files;
    for (const RemoteFileEntry& e : files) {
        if (Stopped()) return;
        if ((e.nPermissions & 0170000) == 0040000 || e.strName == "." || e.strName == "..") continue;
        if (!m_Client.Remove(folder + e.strName)) CheckConnection();
    }
}

void CRemoteRunThread::PollResults() {
    CSimRun* run = m_pOwner;
    CSimulation* sim = run->m_pOwner;
    CString folder = ZorSimsPath(sim->GetFolderName() + "\\");
    bool prepared = false;
    DWORD interval = run->m_dwDownloadInterval;
    DWORD refresh = ZorGetStdRefreshTimeOut();
    if (refresh == 0) refresh = 1;
    DWORD lastDownload = ::GetTickCount(), lastStderr = lastDownload;
    for (;;) {
        // The two periods are waits of this thread: no timer on the
        // user-interface thread, which may be busy or waiting for us.
        DWORD now = ::GetTickCount();
        DWORD untilDownload = now - lastDownload >= interval ? 0 : interval - (now - lastDownload);
        DWORD untilStderr = now - lastStderr >= refresh ? 0 : refresh - (now - lastStderr);
        HANDLE waits[2] = {m_pStopEvent->m_hObject, m_pEndedEvent->m_hObject};
        DWORD w = ::WaitForMultipleObjects(2, waits, FALSE, std::min(untilDownload, untilStderr));
        if (w == WAIT_OBJECT_0 || w == WAIT_FAILED) {
            m_pStopEvent->SetEvent();
            FetchStderr(true);
            return;
        }
        bool ended = w == WAIT_OBJECT_0 + 1;
        now = ::GetTickCount();
        if (ended) {
            m_pEndedEvent->SetEvent();
            TellRemoteStatus();
            // Without a bound while the run goes on; a stop that cuts it
            // short has it made again as the stopped run's last fetch.
            if (!FetchStderr() && Stopped()) FetchStderr(true);
        }
        bool entered = false, gotAll = true;
        if (ended || now - lastDownload >= interval) {
            entered = m_Client.ChangeDir(m_strRemoteBase + run->m_strResultsPath);
            if (!entered) CheckConnection();
            if (!prepared && entered) {
                sim->m_pResults->m_strFolder = folder;
                ::CreateDirectoryA(folder, nullptr);
                prepared = true;
            }
            if (entered) {
                SetLocalDir(folder);
                gotAll = DownloadFolder(ended ? nullptr : &run->m_ResultsNotDown, true, true);
            }
            lastDownload = ::GetTickCount();
        }
        if (ended) {
            // Results that are not all here are no finished run (an engine
            // that failed has said so first).
            if (!entered)
                run->RecordFailure(ZorFormatString(IDS_REMOTE_NO_RESULTS, m_strRemoteBase + run->m_strResultsPath,
                                                  m_pParams->hostName));
            else if (!gotAll && !Stopped())
                run->RecordFailure(ZorFormatString(IDS_REMOTE_RESULT_NOT_DOWNLOADED, m_strNotDownloaded,
                                                  m_pParams->hostName));
            if (m_Client.ChangeDir(m_strRemoteBase + run->m_strTablesPath)) {
                SetLocalDir(ZorSimsPath("Tables\\"));
                DownloadFolder(&run->m_TablesDown, false, false);
            } else {
                CheckConnection();
            }
            // An engine that failed leaves the run stopped, not finished.
            m_bCompleted = !Stopped() && m_pOwner->GetFailure().IsEmpty();
            return;
        }
        if (now - lastStderr >= refresh) {
            FetchStderr();
            lastStderr = ::GetTickCount();
        }
    }
}

// After the last fetch of the engine's standard error: the reason a worker
// recorded goes at its end, in the local file and in the run's buffer.
void CRemoteRunThread::ReportFailure() {
    CString why = m_pOwner->GetFailure();
    if (why.IsEmpty()) return;
    CString line = "\r\n" + ZorFormatString(IDS_REMOTE_RUN_FAILED, why) + "\r\n";
    CString path = m_pOwner->GetStderrPath();
    // A run that failed before its first fetch (at the login) has no
    // folder yet: the reason needs one to be read from.
    ::CreateDirectoryA(ZorSimsPath(m_pOwner->m_pOwner->GetFolderName()), nullptr);
    // The last fetch has just asked the views to reload this file, and a
    // view reads it without sharing writes: the reason waits for the read
    // to end rather than be lost.
    if (!path.IsEmpty())
        AppendToFile(path, static_cast<LPCTSTR>(line), static_cast<DWORD>(line.GetLength()), kReportWait);
    {
        CSingleLock lock(&m_pOwner->m_RunLock, TRUE);
        m_pOwner->m_StdErr.Append(static_cast<LPCTSTR>(line), static_cast<SIZE_T>(line.GetLength()));
    }
    PostOutput(3);
}

int CRemoteRunThread::Run() {
    CSimRun* run = m_pOwner;
    m_bCompleted = false;
    ConnectionParams params = *m_pParams;
    CopyField(params.logFileName, run->m_strTransferLog);
    try {
        if (!m_Client.Connect(params)) {
            m_pStopEvent->SetEvent();
            run->AbortProcessWaits();
        } else {
            char dir[261] = "";
            if (m_Client.PrintDir(dir, sizeof dir) <= 0) CheckConnection();
            m_strRemoteBase = dir;
            while (!m_strRemoteBase.IsEmpty() && (m_strRemoteBase[m_strRemoteBase.GetLength() - 1] == '/' ||
                                                   m_strRemoteBase[m_strRemoteBase.GetLength() - 1] == '\\'))
                m_strRemoteBase.Truncate(m_strRemoteBase.GetLength() - 1);
            m_strRemoteBase += '/';
            if (!Stopped()) Prepare();
            if (!Stopped()) PollResults();
            m_Client.Disconnect();
        }
    } catch (CSSHException* e) {
        const bool stopping = Stopped();
        if (run->m_bStopRequested || m_Client.AbortRequested()) {
            // The stop closed the connection: the stop is the reason.
            e->Release();
            run->RecordFailure(ZorLoadString(IDS_REMOTE_STOPPED_BY_USER));
            m_pStopEvent->SetEvent();
        } else if (stopping && !run->GetFailure().IsEmpty()) {
            // The other thread failed first and has told why; the lost
            // transfer connection is part of the same fault.
            e->Release();
        } else {
            // The process thread ends too.
            FailRun(run, m_pStopEvent, FailureText(e, *m_pParams));
        }
        // The shell may still be logging in, which the stop does not end:
        // the run has failed, and the shell has nothing more to give it.
        run->AbortProcessWaits();
        // What is left of the transfer connection goes now, not with this
        // object.
        try {
            m_Client.Disconnect();
        } catch (CSSHException* e2) {
            e2->Release();
        }
    }
    if (!m_bCompleted) ReportFailure();
    run->SetEnded(m_bCompleted);
    return ExitInstance();
}
