// The run settings and state of one simulation: where and how the engine
// runs, and what the current run is doing. The settings are stored in the
// simulation's ".sim" file; the state is not.
#pragma once

#include "afx.h"
#include "afxmt.h"
#include "FileNameList.h"
#include "SafeMemFile.h"
#include "Version.h"
#include "session/ConnectionParams.h"

class CSimulation;
class CSimThread;
class CWinThread;

class CSimRun : public CObject {
    DECLARE_SERIAL(CSimRun)
public:
    enum State : BYTE { stateRunning = 1, stateStopped = 2, stateFinished = 3 };

    explicit CSimRun(CSimulation* pOwner);
    ~CSimRun() override;
    // Stores or loads the settings (not the state).
    void Serialize(CArchive& ar) override;

    // The stored settings back to those of a new run (after a failed load).
    void ResetSettings();

    void LoadTableLists();
    void ClearStderrFile(bool bKeep);
    CString GetStderrPath() const;  // empty when the simulation has no title
    CString GetHostText() const;
    CString GetStateText() const;

    // Shows the run sheet on this run; true when the user confirms. The
    // window layer installs the sheet; without it the settings stand.
    typedef bool (*EditRunSettingsHook)(CSimRun* pRun);
    static EditRunSettingsHook SetEditRunSettingsHook(EditRunSettingsHook pfn);
    bool EditRunSettings();

    // The end of a run, by its supervisor: state, end and elapsed times, and
    // WM_SIM_STATE to the main frame.
    void SetEnded(bool bFinished);

#ifdef _WIN32
    // Starts a run (the state must not be running): saves the simulation,
    // empties the output buffers and starts the two worker threads. False
    // when nothing was started; that includes an earlier run of this
    // simulation still stopping after WaitStopped(kStartWaitMs) (then
    // IsStopPending() is true and the caller tells the user to try again).
    bool Start();
    // Asks a running run to stop. Without waiting the stop runs on a thread
    // of its own and the caller never blocks; with waiting it returns once
    // both worker threads have ended, or false after kStopWaitMs with a
    // thread still alive (answering messages meanwhile).
    bool Stop(bool bWait);
    // Waits at most dwMs (answering messages sent to the calling thread)
    // for every thread of an earlier run and of its stop to end. True when
    // none is left (and their handles are released); false when one is
    // still ending: the caller may wait again or leave it, never blocked.
    bool WaitStopped(DWORD dwMs);
    // A thread of an earlier run (or of its stop) has not ended yet.
    bool IsStopPending();
    // How long Start waits for an earlier run that is still stopping, and
    // how long a stop with waiting waits for the threads.
    static constexpr DWORD kStartWaitMs = 3000;
    static constexpr DWORD kStopWaitMs = 15000;
    // A stopped thread gets this long to end by itself before its waits on
    // the remote host are aborted; then this long again to end. Together
    // within the time a user waits for "Detener".
    static constexpr DWORD kStopGraceMs = 3000;
    static constexpr DWORD kAbortedEndMs = 5000;
    static UINT StopThreadProc(LPVOID pRun);
    // Deletes threads that were made but must not run, then state stopped.
    void DeleteThreads();

    // For the worker threads: clears the thread pointer that designates
    // pThread (and only that one), under the run lock.
    void ClearThread(CSimThread* pThread);
    // True while the run is being stopped or has ended: workers then post
    // their messages instead of sending them.
    bool IsStopping();
    // Why the current run failed, by the worker that saw it (the first
    // reason counts): an engine that could not start or ended with an
    // error, a connection that went down. It goes at the end of the
    // standard error, and the run ends stopped, never finished.
    void RecordFailure(const CString& strWhy);
    CString GetFailure();
    // Ends the process thread's waits on the host at once (its login, a
    // prompt), for a supervisor whose failure ends the run.
    void AbortProcessWaits();
#endif

    bool m_bLocal;
    bool m_bStopRequested;
    BYTE m_nState;
    CSimulation* m_pOwner;
    ConnectionParams m_ConnParams;
    CString m_strRunDir;
    CString m_strTablesDir;
    CString m_strResultsDir;
    CString m_strEnvScript;
    CVersion m_Version;
    CFileNameList m_TablesUp;
    CFileNameList m_TablesDown;
    CFileNameList m_ResultsNotDown;
    DWORD m_dwDownloadInterval;  // milliseconds, 1000..300000
    __time64_t m_tStart;
    __time64_t m_tEnd;
    __time64_t m_tElapsed;
    bool m_bSSHLog;
    CString m_strShellLog;
    CString m_strTransferLog;

    // The current (or last) run. The thread pointers change only under the
    // run lock.
    CSimThread* m_pProcessThread;
    CSimThread* m_pRunThread;
    CEvent m_StartEvent;   // auto-reset: the supervisor lets the engine start
    CEvent m_StopEvent;    // auto-reset: stop the run
    CEvent m_EndedEvent;   // auto-reset: the engine has ended
    CMutex m_RunLock;
    CSafeMemFile m_StdOut;
    CSafeMemFile m_StdErr;
    CString m_strFailure;  // see RecordFailure; empty after a good run
    // The folders of the current run, normalised for its place at start;
    // the stored settings above keep the form the user gave them.
    CString m_strRunPath;
    CString m_strTablesPath;
    CString m_strResultsPath;
    // A remote run's base folder (the transfer connection's folder after
    // login, ending in "/"), set by its supervisor before the engine starts.
    CString m_strRemoteBase;
    // The status a remote shell gave for the engine's line when it was not
    // 0, set by the process thread before the ended event (0 otherwise).
    // The supervisor tells it: only it can see whether the line ran at all.
    int m_nRemoteStatus;
    // The simulation's title when the run started: the remote files the
    // engine's line names keep it, should the simulation be saved under
    // another name while the run goes.
    CString m_strRunTitle;

    static constexpr DWORD kMinDownloadInterval = 1000;
    static constexpr DWORD kMaxDownloadInterval = 300000;
    static constexpr DWORD kDefaultDownloadInterval = 60000;

protected:
    CSimRun();  // for creation by class name

private:
#ifdef _WIN32
    void StopThreads();
    CSimThread* TakeThreadForStop(bool bProcess);
    HANDLE m_hProcessJoin;
    HANDLE m_hRunJoin;
    CWinThread* m_pStopThread;
#endif
};
