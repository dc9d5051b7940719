/*
 * Checks the event, mutex, critical section and semaphore classes and the two lock wrappers over
 * them. A timeout of 0 polls an object's state without blocking, while timeouts of seconds are
 * upper bounds on waits expected to succeed. Where ownership or wake-up matters, a second thread
 * takes part and is joined before its result is read.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "afxmt.h"

TEST(Sync, AutoResetEventReleasesOneWaiterAndClears) {
    CEvent e;
    EXPECT_FALSE(e.Lock(0));
    e.SetEvent();
    EXPECT_TRUE(e.Lock(0));
    EXPECT_FALSE(e.Lock(0));  // consumed
    std::atomic<int> woke{0};
    std::thread t([&] {
        if (e.Lock(5000)) ++woke;
    });
    // Gives the thread time to block in Lock. The result does not depend on it: an auto-reset
    // event stays set until one wait consumes it.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    e.SetEvent();
    t.join();
    EXPECT_EQ(woke.load(), 1);
    CEvent initially(TRUE);
    EXPECT_TRUE(initially.Lock(0));
}

TEST(Sync, ManualResetEventStaysSetUntilReset) {
    CEvent e(FALSE, TRUE);
    e.SetEvent();
    EXPECT_TRUE(e.Lock(0));
    EXPECT_TRUE(e.Lock(0));
    e.ResetEvent();
    EXPECT_FALSE(e.Lock(10));
}

TEST(Sync, MutexIsRecursiveAndOwnedByOneThread) {
    CMutex m;
    EXPECT_TRUE(m.Lock(0));
    EXPECT_TRUE(m.Lock(0));  // again by the owner
    std::atomic<bool> other{true};
    // Must run on a second thread, because the owner's own Lock succeeds again. Starting from
    // true, a false shows that the attempt was refused.
    std::thread t([&] { other = m.Lock(20); });
    t.join();
    EXPECT_FALSE(other.load());
    // Two Locks need two Unlocks; after one, this thread would still own the mutex.
    EXPECT_TRUE(m.Unlock());
    EXPECT_TRUE(m.Unlock());
    std::thread u([&] {
        other = m.Lock(1000);
        if (other) m.Unlock();
    });
    u.join();
    EXPECT_TRUE(other.load());
}

TEST(Sync, SingleLockReleasesOnScopeExit) {
    CCriticalSection cs;
    std::atomic<int> counter{0};
    auto work = [&] {
        for (int i = 0; i < 1000; ++i) {
            CSingleLock lock(&cs, TRUE);
            EXPECT_TRUE(lock.IsLocked());
            // The separate load and store can lose updates unless the lock covers both, so 2 x
            // 1000 passes give 2000 only under exclusion.
            int v = counter.load();
            counter.store(v + 1);
        }
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
    EXPECT_EQ(counter.load(), 2000);
    CMutex m;
    {
        CSingleLock lock(&m);
        EXPECT_FALSE(lock.IsLocked());
        EXPECT_TRUE(lock.Lock());
        EXPECT_TRUE(lock.Unlock());
        EXPECT_FALSE(lock.IsLocked());
    }
}

TEST(Sync, SemaphoreCountsAndMultiLockWaitsForAny) {
    CSemaphore s(1, 2);
    EXPECT_TRUE(s.Lock(0));
    EXPECT_FALSE(s.Lock(0));
    LONG prev = -1;
    // The count goes from 0 to the maximum of 2, so releasing one more is refused.
    EXPECT_TRUE(s.Unlock(2, &prev));
    EXPECT_EQ(prev, 0);
    EXPECT_FALSE(s.Unlock(1));  // beyond the maximum
    CEvent start, stop;
    CSyncObject* objects[] = {&start, &stop};
    CMultiLock wait(objects, 2);
    EXPECT_EQ(wait.Lock(10, FALSE), static_cast<DWORD>(WAIT_TIMEOUT));
    std::thread t([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        stop.SetEvent();
    });
    // The index is that of stop in objects. This wait also clears stop, so both events are set
    // again before the wait for all.
    EXPECT_EQ(wait.Lock(5000, FALSE), static_cast<DWORD>(WAIT_OBJECT_0 + 1));
    t.join();
    EXPECT_TRUE(wait.IsLocked(1));
    EXPECT_FALSE(wait.IsLocked(0));
    start.SetEvent();
    stop.SetEvent();
    CMultiLock both(objects, 2);
    EXPECT_EQ(both.Lock(1000, TRUE), static_cast<DWORD>(WAIT_OBJECT_0));
}
