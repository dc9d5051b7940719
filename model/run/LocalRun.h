// The two worker threads of a run on this machine: the process thread runs
// the environment script and the engine as hidden child processes and feeds
// the engine's output into the run's buffers; the supervisor stages the
// run's files, collects result files while the engine runs and after it
// ended, and brings the listed tables back.
#pragma once

#include "afxcoll.h"
#include "DiskObject.h"
#include "Redirector.h"
#include "SimThread.h"

#ifdef _WIN32

class CLocalProcessThread : public CSimThread {
public:
    CLocalProcessThread(CSimRun* pRun, const SimRunEvents& events);
    ~CLocalProcessThread() override;

    BOOL InitInstance() override;
    int Run() override;
    int ExitInstance() override;

    // The redirector's listener: appends a piece of the engine's output
    // (NUL bytes and all) and refreshes the views now and then.
    void OnOutput(LPCSTR lpszText, UINT nLength, BOOL bFromError);

    // The engine's command line and the child's environment, as RunEngine
    // uses them (also for tests).
    CString GetEngineCommandLine() const;

protected:
    void RunScript();
    void RunEngine();
    // The run failed for that reason: kept by the run, and written at the
    // end of its standard error.
    void ReportFailure(const CString& strWhy);

    DWORD m_dwLastNotify;
    CEvent m_ChildEnded;
    CRedirector* m_pRedirector;
    CEvent* m_pStartEvent;
    CEvent* m_pEndedEvent;
};

class CLocalRunThread : public CSimThread {
public:
    CLocalRunThread(CSimRun* pRun, const SimRunEvents& events);
    ~CLocalRunThread() override;

    BOOL InitInstance() override;
    int Run() override;

protected:
    void StageFiles();
    void ClearEngineResults();
    void PollResults();
    void CopyChangedFiles(const CString& source, const CString& dest, const CStringList* pList, bool bExcludeListed,
                          bool bRecord);

    CDiskObject m_Disk;
    CEvent* m_pStartEvent;
    CEvent* m_pEndedEvent;
    bool m_bCompleted;
};

#endif  // _WIN32
