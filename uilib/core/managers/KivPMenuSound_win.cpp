/*
 * Hands sounds to one worker thread through a single atomic request. Play starts the thread on
 * first use and otherwise just overwrites the request, so there is no queue: of several quick
 * requests the latest wins. ThreadProc polls the request, plays the sound and sets it back to
 * idle.
 */
#include "KivPMenuSound.h"

#include <mmsystem.h>
#include <process.h>

std::atomic<int> CKivPMenuSound::m_nRequest{-2};
HANDLE CKivPMenuSound::m_hThread = nullptr;
int CKivPMenuSound::m_nThreadsStarted = 0;

namespace {

CRITICAL_SECTION* StartLock() {
    static CRITICAL_SECTION* pLock = [] {
        static CRITICAL_SECTION cs;
        ::InitializeCriticalSection(&cs);
        std::atexit([] { ::DeleteCriticalSection(&cs); });
        return &cs;
    }();
    return pLock;
}

}  // namespace

void CKivPMenuSound::Play(int nSound) {
    if (m_nRequest.load() != -2) {
        m_nRequest.store(nSound);
        return;
    }
    CRITICAL_SECTION* pLock = StartLock();
    ::EnterCriticalSection(pLock);
    // Tested again under the lock: two callers may both have seen -2 above, and only the first may
    // start a thread.
    if (m_nRequest.load() == -2) {
        uintptr_t h = _beginthreadex(nullptr, 0, ThreadProc, nullptr, 0, nullptr);
        if (h != 0 && h != static_cast<uintptr_t>(-1)) {
            m_hThread = reinterpret_cast<HANDLE>(h);
            ::SetThreadPriority(m_hThread, THREAD_PRIORITY_BELOW_NORMAL);
            m_nThreadsStarted++;
            // Stored last, so until now other callers wait at the lock, and the new thread, seeing
            // -2, just sleeps and looks again.
            m_nRequest.store(nSound);
        } else {
            m_hThread = nullptr;  // the next request tries again
        }
    } else {
        m_nRequest.store(nSound);
    }
    ::LeaveCriticalSection(pLock);
}

unsigned __stdcall CKivPMenuSound::ThreadProc(void*) {
    for (;;) {
        int n = m_nRequest.load();
        if (n == -1) break;
        if (n == SoundCommand || n == SoundPopup) {
            ::PlaySoundA(n == SoundCommand ? "MenuCommand" : "MenuPopup", nullptr,
                         SND_ALIAS | SND_NOWAIT | SND_NODEFAULT);
            // Only the request just played is cleared; one that came in while
            // it played is kept for the next pass.
            m_nRequest.compare_exchange_strong(n, 0);
        }
        ::Sleep(5);
    }
    ::PlaySoundA(nullptr, nullptr, SND_PURGE);
    return 0;
}
