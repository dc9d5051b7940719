// The two worker threads of a run on a remote Unix host over SSH: the
// process thread drives an interactive shell (change to the run directory,
// the environment script, the engine); the supervisor creates the remote
// folders and uploads the engine, input, script and tables over SFTP, then
// downloads result files while the engine runs and after it ended, mirrors
// the engine's standard-error file and brings the listed tables back.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "afxcoll.h"
#include "ShellOutputFilter.h"
#include "SimThread.h"

#ifdef _WIN32

#include "session/SFTPClient.h"
#include "session/SSHShell.h"

// One entry of the latest remote listing.
struct RemoteFileEntry {
    CString strName;
    uint64_t nSize;
    uint32_t nOwner;
    uint32_t nGroup;
    uint32_t nPermissions;
    uint32_t tAccess;  // seconds since 1970-01-01 UTC
    uint32_t tModify;
};
typedef std::vector<RemoteFileEntry> CRemoteFileList;

class CRemoteProcessThread : public CSimThread {
public:
    CRemoteProcessThread(const ConnectionParams& params, CSimRun* pRun, const SimRunEvents& events);
    ~CRemoteProcessThread() override;

    BOOL InitInstance() override;
    int Run() override;
    int ExitInstance() override;

    void OnCommandDone();
    void OnShellOutput(int nStream, const char* pData, int nLength);
    void AbortWaits() override { m_Shell.Abort(); }

    CSSHShell m_Shell;

protected:
    enum class StatusAnswer { none, number, unknownVariable };
    StatusAnswer QueryStatus(int shellType, int* pStatus);
    DWORD RunCaptured(const CString& command);
    static const DWORD kStatusWait = 30000;
    // The login (connection, key exchange, authentication, the prompt
    // set-up) and the answer to a short command such as the "cd".
    static const DWORD kConnectWait = 60000;
    static const DWORD kCommandWait = 30000;
    // The close of the shell: a live server ends it at once.
    static const DWORD kCloseWait = 10000;
    // While a command runs: the quiet after which the server is asked for
    // an answer, and the silence after such a question that counts as a
    // stalled connection.
    static const DWORD kKeepAliveMs = 30000;
    static const DWORD kServerSilentMs = 90000;
    bool m_bSilent = false;

    const ConnectionParams* m_pParams;
    CEvent* m_pStartEvent;
    CEvent* m_pEndedEvent;
    CEvent m_CommandDone;
    // The engine's output is taken from the echo of its command line to
    // the prompt that follows it; the shell's other text is not its.
    CShellOutputFilter m_Filter;
    std::atomic<bool> m_bCapture;
    // The shell's answer to the status question, as it came.
    std::mutex m_StatusLock;
    bool m_bStatus = false;
    std::string m_strStatusText;
};

class CRemoteRunThread : public CSimThread {
public:
    CRemoteRunThread(const ConnectionParams& params, CSimRun* pRun, const SimRunEvents& events);
    ~CRemoteRunThread() override;

    BOOL InitInstance() override;
    int Run() override;
    int ExitInstance() override;

    void OnRemoteListing(SftpNames* pListing);
    void OnTransferDone(int nResult);
    void AbortWaits() override {
        m_Client.abort = true;
        m_Client.Abort();
    }

    CSFTPClient m_Client;

protected:
    // A transfer between the client's current local and remote folders (or
    // full names); an empty destination means the source's name. False
    // when it failed, could not start or the run is stopping.
    // bEvenStopped: the run's last fetch of the engine's standard error,
    // made even when the run is stopping (bounded in time).
    bool Transfer(const CString& source, const CString& dest, bool bUpload, bool bEvenStopped = false);
    void CreateRemoteDirectory(const CString& name);
    void MakeRemotePath(const CString& path);
    void SetLocalDir(const CString& folder);
    void ListRemote();
    void UploadFolder(const CStringList* pList, bool bExcludeListed);
    // The tables the simulation needs that the tables folder lacks or holds
    // in another size; false (with the reason recorded) when one is neither
    // here nor there.
    bool UploadElementTables();
    // False when a file could not be brought (the first one's name is kept).
    bool DownloadFolder(const CStringList* pList, bool bExcludeListed, bool bRecord);
    bool RemoteFileUnchanged(const WIN32_FIND_DATAA& local, const CString& remoteName, UINT nFlags) const;
    bool LocalFileUnchanged(const CString& folder, const RemoteFileEntry& remote, UINT nFlags) const;
    // bLast: the run's last fetch (it ended or is stopping), made whole
    // whatever the stop event shows meanwhile.
    bool FetchStderr(bool bLast = false);
    void TellRemoteStatus();
    void ReportFailure();
    void Prepare();
    // Empties the engine's own results folder of this simulation on the
    // host (not a folder the user named otherwise).
    void ClearRemoteResults();
    void PollResults();
    bool Stopped();
    // Raises the transfer connection's failure once it is gone.
    void CheckConnection();

    static const DWORD kLastFetchWait = 30000;
    // How long the failure's line waits for a reader of the standard-error file.
    static const DWORD kReportWait = 30000;

    const ConnectionParams* m_pParams;
    CEvent* m_pStartEvent;
    CEvent* m_pEndedEvent;
    CRemoteFileList m_Files;
    CEvent m_TransferDone;
    bool m_bTransferResult;
    CString m_strLocalDir;
    CString m_strRemoteBase;
    CString m_strNotDownloaded;
    bool m_bCompleted;
};

#endif  // _WIN32
