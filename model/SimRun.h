// The run settings and state of one simulation: where and how the engine
// runs, and what the current run is doing. The settings are stored in the
// simulation's ".sim" file; the state is not.
#pragma once

#include "afx.h"
#include "FileNameList.h"
#include "Version.h"
#include "session/ConnectionParams.h"

class CSimulation;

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

    static constexpr DWORD kMinDownloadInterval = 1000;
    static constexpr DWORD kMaxDownloadInterval = 300000;
    static constexpr DWORD kDefaultDownloadInterval = 60000;

protected:
    CSimRun();  // for creation by class name
};
