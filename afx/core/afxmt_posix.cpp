// Synchronisation objects within one process, over the standard library.
#include "afxmt.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// One state block serves all kinds of object, each using its own fields. After construction, the
// fields are read and changed only with m held; cv wakes threads whose condition may have become
// true.
struct CSyncObject::NativeState {
    std::mutex m;
    std::condition_variable cv;
    // event: signalled, manual; semaphore: count, max; mutex: owner, depth.
    bool signalled = false;
    bool manual = false;
    LONG count = 0;
    LONG max = 0;
    std::thread::id owner;
    LONG depth = 0;
};

namespace {

using State = CSyncObject::NativeState;

// Waits until ready() (called under the lock) holds; FALSE on time-out.
template <class Pred>
BOOL waitFor(State& s, std::unique_lock<std::mutex>& lock, DWORD dwTimeout, Pred ready) {
    // Handled apart, since as a number of milliseconds INFINITE would be a long but finite wait.
    if (dwTimeout == INFINITE) {
        s.cv.wait(lock, ready);
        return TRUE;
    }
    // The predicate is checked again after each wake-up, so spurious ones do no harm. A time-out
    // of 0 tests it once, which CMultiLock uses to poll.
    return s.cv.wait_for(lock, std::chrono::milliseconds(dwTimeout), ready) ? TRUE : FALSE;
}

}  // namespace

// The name is ignored, so two objects with the same name do not share state.
CSyncObject::CSyncObject(LPCTSTR) : m_hObject(nullptr), m_pNative(new NativeState) {}

CSyncObject::~CSyncObject() { delete m_pNative; }

BOOL CSyncObject::Lock(DWORD) { return FALSE; }

CSemaphore::CSemaphore(LONG lInitialCount, LONG lMaxCount, LPCTSTR pstrName, LPSECURITY_ATTRIBUTES)
    : CSyncObject(pstrName) {
    if (lMaxCount <= 0 || lInitialCount < 0 || lInitialCount > lMaxCount) AfxThrowInvalidArgException();
    m_pNative->count = lInitialCount;
    m_pNative->max = lMaxCount;
}

BOOL CSemaphore::Lock(DWORD dwTimeout) {
    State& s = *m_pNative;
    std::unique_lock<std::mutex> lock(s.m);
    if (!waitFor(s, lock, dwTimeout, [&] { return s.count > 0; })) return FALSE;
    // Done under the same lock that saw count > 0, so two threads cannot take the same unit.
    --s.count;
    return TRUE;
}

BOOL CSemaphore::Unlock() { return Unlock(1, nullptr); }

BOOL CSemaphore::Unlock(LONG lCount, LPLONG lprevCount) {
    State& s = *m_pNative;
    std::lock_guard<std::mutex> lock(s.m);
    // Subtracting from max avoids the overflow that count + lCount could cause. With max 5, count
    // 4 and lCount 2, 4 > 3 refuses the release and leaves count unchanged.
    if (lCount <= 0 || s.count > s.max - lCount) return FALSE;
    if (lprevCount) *lprevCount = s.count;
    s.count += lCount;
    // Several units may have been freed, so all waiters are woken; those that find count at 0 go
    // back to waiting.
    s.cv.notify_all();
    return TRUE;
}

CMutex::CMutex(BOOL bInitiallyOwn, LPCTSTR lpszName, LPSECURITY_ATTRIBUTES) : CSyncObject(lpszName) {
    if (bInitiallyOwn) {
        m_pNative->owner = std::this_thread::get_id();
        m_pNative->depth = 1;
    }
}

BOOL CMutex::Lock(DWORD dwTimeout) {
    State& s = *m_pNative;
    std::unique_lock<std::mutex> lock(s.m);
    auto self = std::this_thread::get_id();
    // The owner passes at once and only raises depth, so each successful Lock needs its own
    // Unlock.
    if (!waitFor(s, lock, dwTimeout, [&] { return s.depth == 0 || s.owner == self; })) return FALSE;
    s.owner = self;
    ++s.depth;
    return TRUE;
}

BOOL CMutex::Unlock() {
    State& s = *m_pNative;
    std::lock_guard<std::mutex> lock(s.m);
    if (s.depth == 0 || s.owner != std::this_thread::get_id()) return FALSE;
    // At depth 2 an Unlock leaves the mutex with its owner; only the last one clears the owner and
    // wakes the waiters.
    if (--s.depth == 0) {
        s.owner = std::thread::id();
        s.cv.notify_all();
    }
    return TRUE;
}

CEvent::CEvent(BOOL bInitiallyOwn, BOOL bManualReset, LPCTSTR lpszName, LPSECURITY_ATTRIBUTES)
    : CSyncObject(lpszName) {
    m_pNative->signalled = bInitiallyOwn != FALSE;
    m_pNative->manual = bManualReset != FALSE;
}

BOOL CEvent::Lock(DWORD dwTimeout) {
    State& s = *m_pNative;
    std::unique_lock<std::mutex> lock(s.m);
    if (!waitFor(s, lock, dwTimeout, [&] { return s.signalled; })) return FALSE;
    // An auto-reset event lets one thread through for each signal; a manual one stays set until
    // ResetEvent or PulseEvent.
    if (!s.manual) s.signalled = false;
    return TRUE;
}

BOOL CEvent::SetEvent() {
    State& s = *m_pNative;
    std::lock_guard<std::mutex> lock(s.m);
    s.signalled = true;
    if (s.manual)
        s.cv.notify_all();
    else
        s.cv.notify_one();
    return TRUE;
}

BOOL CEvent::PulseEvent() {
    // Releases the threads waiting now (one for auto-reset) and leaves the
    // event clear; like the Win32 call, a waiter may miss it.
    State& s = *m_pNative;
    {
        std::lock_guard<std::mutex> lock(s.m);
        s.signalled = true;
        if (s.manual)
            s.cv.notify_all();
        else
            s.cv.notify_one();
    }
    // The block above has released the mutex, because woken threads need it to see signalled as
    // true. The yield only gives them a chance to run before the flag is cleared.
    std::this_thread::yield();
    std::lock_guard<std::mutex> lock(s.m);
    s.signalled = false;
    return TRUE;
}

BOOL CEvent::ResetEvent() {
    State& s = *m_pNative;
    std::lock_guard<std::mutex> lock(s.m);
    s.signalled = false;
    return TRUE;
}

// A critical section is a recursive mutex.
CCriticalSection::CCriticalSection() : CSyncObject(nullptr) {}

CCriticalSection::~CCriticalSection() = default;

BOOL CCriticalSection::Lock() { return Lock(INFINITE); }

BOOL CCriticalSection::Lock(DWORD dwTimeout) {
    State& s = *m_pNative;
    std::unique_lock<std::mutex> lock(s.m);
    auto self = std::this_thread::get_id();
    if (!waitFor(s, lock, dwTimeout, [&] { return s.depth == 0 || s.owner == self; })) return FALSE;
    s.owner = self;
    ++s.depth;
    return TRUE;
}

BOOL CCriticalSection::Unlock() {
    State& s = *m_pNative;
    std::lock_guard<std::mutex> lock(s.m);
    if (s.depth == 0 || s.owner != std::this_thread::get_id()) return FALSE;
    if (--s.depth == 0) {
        s.owner = std::thread::id();
        s.cv.notify_all();
    }
    return TRUE;
}

// Polls all the objects with Lock(0), since a thread cannot wait on several condition variables at
// once. Returns WAIT_OBJECT_0 plus the index of the first object taken, or plain WAIT_OBJECT_0
// when all were wanted.
DWORD CMultiLock::Lock(DWORD dwTimeOut, BOOL bWaitForAll, DWORD) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(dwTimeOut);
    DWORD n = static_cast<DWORD>(m_objects.size());
    for (;;) {
        if (!bWaitForAll) {
            for (DWORD i = 0; i < n; ++i)
                if (m_objects[i]->Lock(0)) {
                    m_acquired[i] = TRUE;
                    return WAIT_OBJECT_0 + i;
                }
        } else {
            DWORD got = 0;
            while (got < n && m_objects[got]->Lock(0)) ++got;
            if (got == n) {
                // The flags are set only once every object is held, so a partial attempt leaves
                // nothing for Unlock to release.
                m_acquired.assign(n, TRUE);
                return WAIT_OBJECT_0;
            }
            // Give back what was taken, then try again later.
            for (DWORD i = 0; i < got; ++i) {
                // Taking an auto-reset event cleared it, so it has to be signalled again for other
                // waiters.
                if (auto* e = dynamic_cast<CEvent*>(m_objects[i]))
                    e->SetEvent();
                else
                    m_objects[i]->Unlock();
            }
        }
        // Checked after the attempt, so a time-out of 0 still tries once.
        if (dwTimeOut != INFINITE && std::chrono::steady_clock::now() >= deadline) return WAIT_TIMEOUT;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}
