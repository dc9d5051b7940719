// Starting and stopping runs, and the lifetimes of their worker threads.
#include <ctime>

#include "LocalRun.h"
#include "ModelServices.h"
#include "PathNormalize.h"
#include "RemoteRun.h"
#include "RunFiles.h"
#include "RunFolders.h"
#include "SimMessages.h"
#include "SimRun.h"
#include "ResultsList.h"
#include "SimThread.h"
#include "net/session_log.h"
#include "Simulation.h"

bool CSimRun::Start() {
    if (m_nState == stateRunning || m_pOwner == nullptr) return false;
    // A new run only once every thread of the last one has gone: they use
    // the same events, buffers and pointers. One still stopping (a host
    // that answers nothing) is waited for a moment, never without bound.
    if (!WaitStopped(kStartWaitMs)) return false;
    CSimulation* sim = m_pOwner;
    // The engine's input is named after the simulation's file: a simulation
    // that was never saved is saved first, and does not run if it is not.
    if (sim->GetPathName().IsEmpty() && !sim->Save(CString(), true, false)) return false;

    CString previousResults = m_strResultsDir;
    const CString previousRunDir = m_strRunDir, previousTablesDir = m_strTablesDir;
    ZorLeaveOldDefaultFolders(m_strRunDir, m_strTablesDir, m_bLocal);
    if (m_strRunDir.IsEmpty()) m_strRunDir = sim->GetFolderName() + "\\";
    // The engine writes its results into "D" + the name of its input,
    // inside the run directory: an empty setting, or the folder of an
    // earlier input (the simulation was saved under another name), names
    // the current one.
    m_strResultsDir = ZorResultsDirFor(m_strRunDir, m_strResultsDir, sim->GetTitle());
    if (!EditRunSettings()) {
        m_strResultsDir = previousResults;
        m_strRunDir = previousRunDir;
        m_strTablesDir = previousTablesDir;
        return false;
    }
    // A Unix shell is given Unix folders, here as in the stored settings.
    if (!m_bLocal && m_ConnParams.shellType != 0) {
        m_strRunDir = ZorWithSeparator(m_strRunDir, '/');
        m_strTablesDir = ZorWithSeparator(m_strTablesDir, '/');
        m_strResultsDir = ZorWithSeparator(m_strResultsDir, '/');
    }
    // The engine must read what the user sees: a failed save (already
    // reported to the user) starts nothing.
    if (!sim->Save(CString(), false, false)) return false;

    // Run-time copies in the form of the place of the run; the stored
    // settings keep the user's form.
    m_strRunPath = m_strRunDir;
    m_strTablesPath = m_strTablesDir;
    m_strResultsPath = m_strResultsDir;
    NormalizePath(m_strRunPath, m_bLocal, m_bLocal);
    NormalizePath(m_strTablesPath, m_bLocal, m_bLocal);
    NormalizePath(m_strResultsPath, m_bLocal, m_bLocal);

    m_bStopRequested = false;
    m_nState = stateRunning;
    // The sheet's session log is the SSH packets of each connection (the
    // secrets blanked), in the library's own numbering of its log modes.
    m_ConnParams.logType = m_bSSHLog ? LOG_PACKETS : LOG_NONE;
    m_ConnParams.logFileClash = 1;

    m_StdOut.Clear();
    m_StdOut.Append(" ", 1);
    m_StdErr.Clear();
    m_StdErr.Append(" ", 1);
    m_strFailure.Empty();
    m_strRemoteBase.Empty();
    m_nRemoteStatus = 0;
    m_strRunTitle = sim->GetTitle();
    ClearStderrFile(true);
    ZorSendToMainFrame(WM_SIM_OUTPUT, reinterpret_cast<WPARAM>(sim), 3);
    // The results listed are this run's: those of an earlier run would pass
    // for this one's when it is stopped before it brings its own (their
    // files stay where they are until this run's copies replace them).
    if (sim->m_pResults != nullptr && !sim->m_pResults->m_Results.IsEmpty()) {
        sim->m_pResults->RemoveAll();
        ZorSendToMainFrame(WM_SIM_RESULTS, reinterpret_cast<WPARAM>(sim), 0);
    }

    m_StartEvent.ResetEvent();
    m_StopEvent.ResetEvent();
    m_EndedEvent.ResetEvent();

    SimRunEvents events = {&m_StartEvent, &m_StopEvent, &m_EndedEvent};
    CSimThread* pProcess = nullptr;
    CSimThread* pRun = nullptr;
    try {
        if (m_bLocal) {
            pProcess = new CLocalProcessThread(this, events);
            pRun = new CLocalRunThread(this, events);
        } else {
            pProcess = new CRemoteProcessThread(m_ConnParams, this, events);
            pRun = new CRemoteRunThread(m_ConnParams, this, events);
        }
    } catch (...) {
    }
    {
        CSingleLock lock(&m_RunLock, TRUE);
        m_pProcessThread = pProcess;
        m_pRunThread = pRun;
    }
    if (pProcess == nullptr || pRun == nullptr || !pProcess->CreateThread(CREATE_SUSPENDED) ||
        !pRun->CreateThread(CREATE_SUSPENDED)) {
        DeleteThreads();
        return false;
    }
    HANDLE self = ::GetCurrentProcess();
    ::DuplicateHandle(self, pProcess->m_hThread, self, &m_hProcessJoin, SYNCHRONIZE, FALSE, 0);
    ::DuplicateHandle(self, pRun->m_hThread, self, &m_hRunJoin, SYNCHRONIZE, FALSE, 0);
    // Before the threads run: a run that ends at once reads the start time.
    m_tStart = static_cast<__time64_t>(std::time(nullptr));
    m_tEnd = 0;
    m_tElapsed = 0;
    pRun->ResumeThread();
    pProcess->ResumeThread();
    return true;
}

bool CSimRun::Stop(bool bWait) {
    if (m_nState != stateRunning) return false;
    if (m_bStopRequested) {
        if (!bWait) return false;
        return WaitStopped(kStopWaitMs);
    }
    m_bStopRequested = true;
    if (!bWait) {
        CWinThread* pThread = AfxBeginThread(&CSimRun::StopThreadProc, this, THREAD_PRIORITY_NORMAL, 0,
                                             CREATE_SUSPENDED);
        if (pThread != nullptr) {
            // Joined (and deleted) by the next start or by the destructor.
            pThread->m_bAutoDelete = FALSE;
            m_pStopThread = pThread;
            pThread->ResumeThread();
            return true;
        }
        // No thread for it: stop here rather than not at all.
    }
    StopThreads();
    return !bWait || WaitStopped(kStopWaitMs);
}

UINT CSimRun::StopThreadProc(LPVOID pRun) {
    static_cast<CSimRun*>(pRun)->StopThreads();
    return 0;
}

CSimThread* CSimRun::TakeThreadForStop(bool bProcess) {
    CSingleLock lock(&m_RunLock, TRUE);
    CSimThread* p = bProcess ? m_pProcessThread : m_pRunThread;
    // Under the lock: a thread that has not yet passed its end-of-thread
    // check will now leave its deletion to us; one that has passed it has
    // cleared the pointer already.
    if (p != nullptr) p->m_bAutoDelete = FALSE;
    return p;
}

void CSimRun::StopThreads() {
    // Why the run ends, for its standard error (a failure seen first stays;
    // a run that has just finished keeps none).
    if (m_nState == stateRunning) RecordFailure(ZorLoadString(IDS_REMOTE_STOPPED_BY_USER));
    CSimThread* threads[2] = {TakeThreadForStop(true), TakeThreadForStop(false)};
    m_StopEvent.SetEvent();
    // Both threads see the stop at once; each gets a moment to end by
    // itself (an engine interrupted, a last fetch of its standard error),
    // then its waits on the host are aborted, and it ends in moments.
    HANDLE done[2];
    DWORD n = 0;
    for (CSimThread* p : threads)
        if (p != nullptr && p->m_hThread != nullptr) {
            p->SetThreadPriority(THREAD_PRIORITY_ABOVE_NORMAL);
            done[n++] = p->m_hThread;
        }
    auto waitAll = [&](DWORD ms) {
        const DWORD start = ::GetTickCount();
        for (DWORD i = 0; i < n; ++i) {
            DWORD spent = ::GetTickCount() - start;
            // Answering: a worker may be sending to a window of this thread.
            if (WaitAnswering(done[i], spent >= ms ? 0 : ms - spent) != WAIT_OBJECT_0) return false;
        }
        return true;
    };
    if (!waitAll(kStopGraceMs)) {
        for (CSimThread* p : threads)
            if (p != nullptr) p->AbortWaits();
        waitAll(kAbortedEndMs);
    }
    bool allEnded = true;
    for (CSimThread* p : threads) {
        if (p == nullptr) continue;
        if (p->m_hThread == nullptr || ::WaitForSingleObject(p->m_hThread, 0) == WAIT_OBJECT_0) {
            ClearThread(p);
            delete p;
            continue;
        }
        // Still ending (a local engine that the system takes long to tear
        // down): it deletes itself when it does (its join handle tells
        // WaitStopped when), and its supervisor ends the run.
        CSingleLock lock(&m_RunLock, TRUE);
        if (!PeekEvent(p->m_DoneEvent)) {
            p->m_bAutoDelete = TRUE;
            allEnded = false;
        } else {
            lock.Unlock();
            WaitAnswering(p->m_hThread, kAbortedEndMs);
            ClearThread(p);
            delete p;
        }
    }
    // The supervisor normally ended the run itself (and told the main
    // frame); a run that finished just as the stop came stays finished.
    if (allEnded && m_nState == stateRunning) {
        m_nState = stateStopped;
        ZorPostToMainFrame(WM_SIM_STATE, reinterpret_cast<WPARAM>(m_pOwner), 0);
    }
}

void CSimRun::DeleteThreads() {
    CSimThread* threads[2];
    {
        CSingleLock lock(&m_RunLock, TRUE);
        threads[0] = m_pProcessThread;
        threads[1] = m_pRunThread;
        m_pProcessThread = nullptr;
        m_pRunThread = nullptr;
    }
    for (CSimThread* p : threads) {
        if (p == nullptr) continue;
        if (p->m_hThread != nullptr) {
            // A system thread that exists but never ran: let it see the stop
            // and end by itself, rather than leave it suspended for ever.
            p->m_bAutoDelete = FALSE;
            m_StopEvent.SetEvent();
            p->ResumeThread();
            WaitAnswering(p->m_hThread);
        }
        delete p;
    }
    m_nState = stateStopped;
    ZorPostToMainFrame(WM_SIM_STATE, reinterpret_cast<WPARAM>(m_pOwner), 0);
}

void CSimRun::ClearThread(CSimThread* pThread) {
    CSingleLock lock(&m_RunLock, TRUE);
    if (m_pProcessThread == pThread) m_pProcessThread = nullptr;
    if (m_pRunThread == pThread) m_pRunThread = nullptr;
}

bool CSimRun::IsStopping() { return m_bStopRequested || PeekEvent(m_StopEvent) || PeekEvent(m_EndedEvent); }

void CSimRun::RecordFailure(const CString& strWhy) {
    CSingleLock lock(&m_RunLock, TRUE);
    if (m_strFailure.IsEmpty()) m_strFailure = strWhy;
}

void CSimRun::AbortProcessWaits() {
    // Under the lock: the thread deletes itself only after it has cleared
    // this pointer under the same lock.
    CSingleLock lock(&m_RunLock, TRUE);
    if (m_pProcessThread != nullptr) m_pProcessThread->AbortWaits();
}

CString CSimRun::GetFailure() {
    CSingleLock lock(&m_RunLock, TRUE);
    return m_strFailure;
}

bool CSimRun::IsStopPending() {
    if (m_pStopThread != nullptr && ::WaitForSingleObject(m_pStopThread->m_hThread, 0) == WAIT_TIMEOUT) return true;
    for (HANDLE h : {m_hProcessJoin, m_hRunJoin})
        if (h != nullptr && ::WaitForSingleObject(h, 0) == WAIT_TIMEOUT) return true;
    return false;
}

bool CSimRun::WaitStopped(DWORD dwMs) {
    const DWORD start = ::GetTickCount();
    auto left = [&]() -> DWORD {
        if (dwMs == INFINITE) return INFINITE;
        DWORD spent = ::GetTickCount() - start;
        return spent >= dwMs ? 0 : dwMs - spent;
    };
    if (m_pStopThread != nullptr) {
        if (WaitAnswering(m_pStopThread->m_hThread, left()) != WAIT_OBJECT_0) return false;
        delete m_pStopThread;
        m_pStopThread = nullptr;
    }
    for (HANDLE* ph : {&m_hProcessJoin, &m_hRunJoin}) {
        if (*ph == nullptr) continue;
        // A run that ended by itself has threads finishing: the stop only
        // hurries them.
        if (::WaitForSingleObject(*ph, 0) == WAIT_TIMEOUT) m_StopEvent.SetEvent();
        if (WaitAnswering(*ph, left()) != WAIT_OBJECT_0) return false;
        ::CloseHandle(*ph);
        *ph = nullptr;
    }
    return true;
}
