/*
 * Holds the settings and outcome of one simulation's run, and owns the events and threads that
 * carry it out. Settings start from defaults and pass through the archive in a fixed order. When a
 * run ends, its state and times are set, recorded beside the results and announced to the main
 * frame. Destruction first waits for the threads, then removes the standard error file.
 */
#include "SimRun.h"

#include <cstring>
#include <ctime>

#include "FixedField.h"
#include "ModelServices.h"
#include "ResultsList.h"
#include "RunRecord.h"
#include "SimMessages.h"
#include "Simulation.h"

IMPLEMENT_SERIAL(CSimRun, CObject, 1)

namespace {

CSimRun::EditRunSettingsHook g_editRunSettings = nullptr;

}  // namespace

// The three events start unset and reset themselves, so a successful wait uses up the signal. No
// owner is set here, and the methods that use the owner allow for null.
CSimRun::CSimRun()
    : m_bLocal(true),
      m_bStopRequested(false),
      m_nState(stateStopped),
      m_pOwner(nullptr),
      m_dwDownloadInterval(kDefaultDownloadInterval),
      m_tStart(0),
      m_tEnd(0),
      m_tElapsed(0),
      m_bSSHLog(false),
      m_pProcessThread(nullptr),
      m_pRunThread(nullptr),
      m_StartEvent(FALSE, FALSE),
      m_StopEvent(FALSE, FALSE),
      m_EndedEvent(FALSE, FALSE),
      m_nRemoteStatus(0)
#ifdef _WIN32
      ,
      m_hProcessJoin(nullptr),
      m_hRunJoin(nullptr),
      m_pStopThread(nullptr)
#endif
{
}

// Delegates first, so each member has its initial value before the default settings are laid over
// it.
CSimRun::CSimRun(CSimulation* pOwner) : CSimRun() {
    m_pOwner = pOwner;
    ResetSettings();
}

// The order matters: the threads use this object's members, so they must have ended before cleanup
// begins and the members go.
CSimRun::~CSimRun() {
#ifdef _WIN32
    // No thread of this run may outlive it, whatever state it is in (a
    // supervisor that has just called SetEnded is still finishing).
    if (m_nState == stateRunning) Stop(true);
    // Waits in every state, not just while running, because the state changes before the
    // supervising thread has returned.
    if (!WaitStopped(kStopWaitMs)) {
        // Every wait of the threads has been aborted by now, so they end in
        // moments; their run must not go before they do.
        WaitStopped(INFINITE);
    }
#endif
    ClearStderrFile(false);
}

// Returns the previous hook, so that a caller can put it back afterwards.
CSimRun::EditRunSettingsHook CSimRun::SetEditRunSettingsHook(EditRunSettingsHook pfn) {
    EditRunSettingsHook old = g_editRunSettings;
    g_editRunSettings = pfn;
    return old;
}

// Without a hook the settings count as accepted.
bool CSimRun::EditRunSettings() { return g_editRunSettings == nullptr || g_editRunSettings(this); }

// State and times are set before the record is written, because the record is made from this
// object's fields. A start of 1000 and an end of 1090 give an elapsed time of 90 seconds.
void CSimRun::SetEnded(bool bFinished) {
    m_nState = bFinished ? stateFinished : stateStopped;
    m_tEnd = static_cast<__time64_t>(std::time(nullptr));
    m_tElapsed = m_tEnd - m_tStart;
    // Kept beside the results, so that the next start shows how it ended.
    if (m_pOwner != nullptr && m_pOwner->m_pResults != nullptr)
        runrecord::Write(m_pOwner->m_pResults->m_strFolder, *this);
    ZorPostToMainFrame(WM_SIM_STATE, reinterpret_cast<WPARAM>(m_pOwner), 0);
}

// Puts back the settings only; state, times, threads and owner are left alone.
void CSimRun::ResetSettings() {
    m_bLocal = true;
    m_ConnParams = ConnectionParams();
    // No run folder yet: the first start gives the simulation its own
    // folder in the workspace, beside the examples' (an absolute default
    // would put every simulation's engine and results in one folder at the
    // root of the drive). The tables are the workspace's.
    m_strRunDir.Empty();
    m_strTablesDir = "Tables";
    m_strResultsDir.Empty();
    m_strEnvScript.Empty();
    m_Version = CVersion();
    m_TablesUp.RemoveAll();
    m_TablesDown.RemoveAll();
    m_ResultsNotDown.RemoveAll();
    m_dwDownloadInterval = kDefaultDownloadInterval;
    m_bSSHLog = false;
    m_strShellLog.Empty();
    m_strTransferLog.Empty();
}

// The archive has no field names, so loading must read the same types in the same order as storing
// writes them. A field added or moved on one side alone shifts everything after it. State, times
// and engine version aren't part of the archive.
void CSimRun::Serialize(CArchive& ar) {
    m_TablesUp.Serialize(ar);
    m_ResultsNotDown.Serialize(ar);
    m_TablesDown.Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_strRunDir << m_strTablesDir << m_strResultsDir << m_strEnvScript;
        ar << m_dwDownloadInterval;
        // Converted to CString and to fixed-width integers, so the stored layout doesn't depend on
        // how the connection structure declares its fields.
        ar << CString(m_ConnParams.hostName) << CString(m_ConnParams.userName);
        ar << static_cast<DWORD>(m_ConnParams.shellType) << static_cast<DWORD>(m_ConnParams.port);
        ar << static_cast<BYTE>(m_ConnParams.compression) << static_cast<BYTE>(m_bLocal ? 1 : 0);
        ar << static_cast<DWORD>(m_ConnParams.proxyType);
        ar << CString(m_ConnParams.proxyHost) << CString(m_ConnParams.proxyUserName);
        ar << static_cast<DWORD>(m_ConnParams.proxyPort) << static_cast<DWORD>(m_ConnParams.proxyDNS);
        ar << CString(m_ConnParams.proxyTelnetCommand);
        ar << static_cast<BYTE>(m_bSSHLog ? 1 : 0);
        ar << m_strShellLog << m_strTransferLog;
        return;
    }
    // Values that need converting are read into locals of the exact stored types, then carried
    // over to the connection fields below.
    CString host, user, proxyHost, proxyUser, proxyCommand;
    DWORD shellType = 0, port = 0, proxyType = 0, proxyPort = 0, proxyDNS = 0;
    BYTE compression = 0, local = 0, sshLog = 0;
    ar >> m_strRunDir >> m_strTablesDir >> m_strResultsDir >> m_strEnvScript;
    ar >> m_dwDownloadInterval;
    ar >> host >> user >> shellType >> port >> compression >> local >> proxyType;
    ar >> proxyHost >> proxyUser >> proxyPort >> proxyDNS >> proxyCommand >> sshLog;
    ar >> m_strShellLog >> m_strTransferLog;
    // A stored interval outside the limits is pulled to the nearer one instead of being refused.
    if (m_dwDownloadInterval < kMinDownloadInterval) m_dwDownloadInterval = kMinDownloadInterval;
    if (m_dwDownloadInterval > kMaxDownloadInterval) m_dwDownloadInterval = kMaxDownloadInterval;
    CopyField(m_ConnParams.hostName, host);
    CopyField(m_ConnParams.userName, user);
    m_ConnParams.shellType = static_cast<int>(shellType);
    m_ConnParams.port = static_cast<int>(port);
    m_ConnParams.compression = compression;
    m_bLocal = local != 0;
    m_ConnParams.proxyType = static_cast<int>(proxyType);
    CopyField(m_ConnParams.proxyHost, proxyHost);
    CopyField(m_ConnParams.proxyUserName, proxyUser);
    m_ConnParams.proxyPort = static_cast<int>(proxyPort);
    m_ConnParams.proxyDNS = static_cast<int>(proxyDNS);
    CopyField(m_ConnParams.proxyTelnetCommand, proxyCommand);
    m_bSSHLog = sshLog != 0;
}

void CSimRun::LoadTableLists() {
    ReadNameList(ZorDataPath("tbldefup.dat"), m_TablesUp);
    ReadNameList(ZorDataPath("resdefdw.dat"), m_ResultsNotDown);
    ReadNameList(ZorDataPath("tbldefdw.dat"), m_TablesDown);
}

CString CSimRun::GetStderrPath() const {
    // A run without an owner gets an empty title and leaves at the next test, so m_pOwner isn't
    // null where the path is built.
    CString title = m_pOwner != nullptr ? m_pOwner->GetTitle() : CString();
    if (title.IsEmpty()) return CString();
    return ZorSimsPath(m_pOwner->GetFolderName() + "\\" + title + "_stderr");
}

// With bKeep an existing file is emptied but stays in place; without it the file is removed.
void CSimRun::ClearStderrFile(bool bKeep) {
    CString path = GetStderrPath();
    if (path.IsEmpty()) return;
    try {
        if (bKeep) {
            CFileStatus status;
            // modeCreate would make a missing file, so one that isn't there is left that way.
            if (!CFile::GetStatus(path, status)) return;
            // Creating truncates the file, and denying nothing lets others keep it open meanwhile.
            CFile file(path, CFile::modeCreate | CFile::modeWrite | CFile::shareDenyNone);
            file.Close();
        } else {
            CFile::Remove(path);
        }
    } catch (CException* e) {
        // A missing or locked file isn't an error for the caller. MFC exceptions caught by pointer
        // must be deleted by the handler.
        e->Delete();
    }
}

CString CSimRun::GetHostText() const { return m_bLocal ? CString("Local") : CString(m_ConnParams.hostName); }

CString CSimRun::GetStateText() const {
    switch (m_nState) {
        case stateRunning: return ZorLoadString(IDS_STATE_RUNNING);
        case stateStopped: return ZorLoadString(IDS_STATE_STOPPED);
        case stateFinished: return ZorLoadString(IDS_STATE_FINISHED);
        // Reached when the state byte holds none of the three known values.
        default: return ZorLoadString(IDS_STATE_UNKNOWN);
    }
}
