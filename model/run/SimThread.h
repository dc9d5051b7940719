// The base of the two worker threads of a run (the process thread, which
// runs the engine, and the supervisor, which stages and collects files), and
// the waits they share.
#pragma once

#include "afx.h"
#include "afxmt.h"
#include "afxthread.h"

#ifdef _WIN32

class CSimRun;

// The run's three events, in the order the threads are given them.
struct SimRunEvents {
    CEvent* pStart;
    CEvent* pStop;
    CEvent* pEnded;
};

// Waits for any of the handles like WaitForMultipleObjects, but answers
// messages that other threads send to windows of the calling thread while
// it waits: a worker that sends to the main frame can never deadlock with a
// main frame that waits for it.
DWORD WaitAnswering(DWORD nCount, const HANDLE* pHandles, DWORD dwTimeout = INFINITE);
inline DWORD WaitAnswering(HANDLE h, DWORD dwTimeout = INFINITE) { return WaitAnswering(1, &h, dwTimeout); }

class CSimThread : public CWinThread {
public:
    CSimThread(CSimRun* pOwner, bool bProcessThread);
    ~CSimThread() override;

    // At the end of the thread: sets the done event; with automatic
    // deletion clears the run's pointer to this thread and deletes it.
    void Delete() override;
    // Ends at once every wait of this thread on something outside the
    // program (a remote host's answer, a transfer), from another thread:
    // the stopper's last resort when the stop event alone did not end the
    // thread in time. The thread then ends within a few seconds.
    virtual void AbortWaits() {}

    CEvent m_DoneEvent;
    CEvent* m_pStopEvent;
    CSimRun* m_pOwner;
    bool m_bProcessThread;

protected:
    // WM_SIM_OUTPUT (simulation, lParam) to the main frame: sent while the
    // run goes on, posted once it is stopping (a stopper may be waiting for
    // this thread on the user-interface thread).
    void NotifyOutput(LPARAM lParam);
    void PostOutput(LPARAM lParam);
};

#endif  // _WIN32
