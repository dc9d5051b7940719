#include "SimThread.h"

#include "ModelServices.h"
#include "SimMessages.h"
#include "SimRun.h"

DWORD WaitAnswering(DWORD nCount, const HANDLE* pHandles, DWORD dwTimeout) {
    DWORD start = ::GetTickCount();
    for (;;) {
        DWORD left = INFINITE;
        if (dwTimeout != INFINITE) {
            DWORD spent = ::GetTickCount() - start;
            left = spent >= dwTimeout ? 0 : dwTimeout - spent;
        }
        DWORD r = ::MsgWaitForMultipleObjects(nCount, pHandles, FALSE, left, QS_SENDMESSAGE);
        if (r != WAIT_OBJECT_0 + nCount) return r;
        // Peeking delivers the messages sent to this thread, and nothing else.
        MSG msg;
        ::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

CSimThread::CSimThread(CSimRun* pOwner, bool bProcessThread)
    : m_DoneEvent(FALSE, FALSE), m_pStopEvent(nullptr), m_pOwner(pOwner), m_bProcessThread(bProcessThread) {
    m_bAutoDelete = TRUE;
}

CSimThread::~CSimThread() = default;

void CSimThread::Delete() {
    m_DoneEvent.SetEvent();
    // Read under the run lock: a stopper turns automatic deletion off under
    // the same lock, and only while the run still points at this thread.
    CSingleLock lock(&m_pOwner->m_RunLock, TRUE);
    if (!m_bAutoDelete) return;
    m_pOwner->ClearThread(this);
    lock.Unlock();
    delete this;
}

void CSimThread::NotifyOutput(LPARAM lParam) {
    if (m_pOwner->IsStopping())
        PostOutput(lParam);
    else
        ZorSendToMainFrame(WM_SIM_OUTPUT, reinterpret_cast<WPARAM>(m_pOwner->m_pOwner), lParam);
}

void CSimThread::PostOutput(LPARAM lParam) {
    ZorPostToMainFrame(WM_SIM_OUTPUT, reinterpret_cast<WPARAM>(m_pOwner->m_pOwner), lParam);
}
