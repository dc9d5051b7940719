/*
 * Takes CWinThread objects through their life: a worker function, a class thread that logs the
 * order of its overrides, a message loop ended by a posted quit, and the choice of messages that
 * restart idle work. Where a test reads a thread object after the thread has ended, it clears
 * m_bAutoDelete, waits on the handle and deletes the object itself. The logging class keeps its
 * log and event static, so they can be read after the object has deleted itself.
 */
#include <gtest/gtest.h>

#include "afxwin.h"

namespace {

// The return value becomes the thread's exit code, and the caller reads the integer only after
// waiting for the thread to end.
UINT Worker(LPVOID p) {
    auto* n = static_cast<int*>(p);
    *n += 1;
    return 42;
}

class CTestThread : public CWinThread {
    DECLARE_DYNCREATE(CTestThread)
public:
    CTestThread() = default;
    BOOL InitInstance() override {
        order.push_back('i');
        return initOk;
    }
    int Run() override {
        order.push_back('r');
        // This override replaces the base message loop, so it has to call ExitInstance itself to
        // log the 'x' and pass on 7 as exit code.
        return ExitInstance();
    }
    int ExitInstance() override {
        order.push_back('x');
        return 7;
    }
    // Runs whatever m_bAutoDelete says, which is why the second half of the test still logs a 'd'.
    // The log entry comes before SetEvent, so a test woken by the event sees the complete string.
    void Delete() override {
        order.push_back('d');
        done.SetEvent();
        CWinThread::Delete();
    }
    static std::string order;
    static CEvent done;
    static BOOL initOk;
};
std::string CTestThread::order;
CEvent CTestThread::done;
BOOL CTestThread::initOk = TRUE;
IMPLEMENT_DYNCREATE(CTestThread, CWinThread)

class CLoopThread : public CWinThread {
public:
    BOOL InitInstance() override { return TRUE; }
    BOOL PreTranslateMessage(MSG* pMsg) override {
        if (pMsg->message == WM_APP) seen += static_cast<int>(pMsg->wParam);
        // FALSE lets the message go on to normal dispatch.
        return FALSE;
    }
    int seen = 0;
};

}  // namespace

TEST(Thread, WorkerThreadRunsItsProcedure) {
    int n = 0;
    // Starting suspended leaves time to clear m_bAutoDelete before the thread can finish and free
    // its own object.
    CWinThread* t = AfxBeginThread(Worker, &n, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(t, nullptr);
    t->m_bAutoDelete = FALSE;
    EXPECT_EQ(n, 0);  // suspended
    t->ResumeThread();
    ASSERT_EQ(WaitForSingleObject(t->m_hThread, 10000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeThread(t->m_hThread, &code);
    EXPECT_EQ(code, 42u);
    EXPECT_EQ(n, 1);
    delete t;
}

TEST(Thread, ClassThreadRunsInitRunExitThenDelete) {
    CTestThread::order.clear();
    CTestThread::initOk = TRUE;
    // Auto-delete stays on here, so t may dangle at any time after the start; it is only compared
    // with null, and the test waits on the static event instead of the handle.
    CWinThread* t = AfxBeginThread(RUNTIME_CLASS(CTestThread));
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(CTestThread::done.Lock(10000));
    EXPECT_EQ(CTestThread::order, "irxd");

    // A failed InitInstance goes straight to ExitInstance.
    CTestThread::order.clear();
    CTestThread::initOk = FALSE;
    auto* u = new CTestThread;
    u->m_bAutoDelete = FALSE;
    ASSERT_TRUE(u->CreateThread());
    ASSERT_EQ(WaitForSingleObject(u->m_hThread, 10000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeThread(u->m_hThread, &code);
    EXPECT_EQ(code, 7u);
    EXPECT_EQ(CTestThread::order, "ixd");
    delete u;
}

TEST(Thread, MessageLoopRunsUntilQuitAndInheritsTheMainWindow) {
    CWinThread app;
    app.m_bAutoDelete = FALSE;
    // A window object without a window: the idle pass of the new thread's
    // loop looks at the main window it inherits, so it must be a real one.
    CWnd mainWnd;
    // Has to be set before CreateThread for the new thread to inherit it.
    app.m_pMainWnd = &mainWnd;
    AfxSetAppThread(&app);
    EXPECT_EQ(AfxGetThread(), &app);

    auto* t = new CLoopThread;
    t->m_bAutoDelete = FALSE;
    ASSERT_TRUE(t->CreateThread());
    // The loop's queue exists once the thread runs; retry until a post lands.
    bool posted = false;
    // Up to 500 tries, 10 ms apart, allow about 5 seconds. Failed posts deliver nothing, so the 5
    // is counted once and seen ends at 5 + 6 = 11.
    for (int i = 0; i < 500 && !posted; ++i) {
        posted = t->PostThreadMessage(WM_APP, 5, 0);
        if (!posted) Sleep(10);
    }
    ASSERT_TRUE(posted);
    t->PostThreadMessage(WM_APP, 6, 0);
    // Posted messages are taken in order, so both WM_APP messages are handled before the quit,
    // whose wParam of 3 becomes the exit code.
    t->PostThreadMessage(WM_QUIT, 3, 0);
    ASSERT_EQ(WaitForSingleObject(t->m_hThread, 10000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeThread(t->m_hThread, &code);
    EXPECT_EQ(code, 3u);
    EXPECT_EQ(t->seen, 11);
    EXPECT_EQ(t->m_pMainWnd, &mainWnd);
    delete t;
    // app is a local object, so the global pointer to it must be cleared before it goes out of
    // scope.
    AfxSetAppThread(nullptr);
}

// Mouse moves restart the idle pass only when the pointer moved (or the
// kind of move changed); timer ticks and paints never do.
TEST(Thread, IdleRestartsOnlyForMessagesThatChangeSomething) {
    CWinThread thread;
    thread.m_bAutoDelete = FALSE;
    struct Case {
        UINT message;
        LONG x, y;
        BOOL restarts;
    };
    // The order of the rows matters, because the thread remembers the last mouse move. The last
    // row expects FALSE since the move to 11,10 two lines up is still the remembered one: the
    // timer, paint, key and button messages in between do not replace it.
    const Case cases[] = {
        {WM_MOUSEMOVE, 10, 10, TRUE},   {WM_MOUSEMOVE, 10, 10, FALSE},  {WM_MOUSEMOVE, 11, 10, TRUE},
        {WM_NCMOUSEMOVE, 11, 10, TRUE}, {WM_NCMOUSEMOVE, 11, 10, FALSE}, {WM_MOUSEMOVE, 11, 10, TRUE},
        {WM_TIMER, 0, 0, FALSE},        {WM_PAINT, 0, 0, FALSE},         {0x0118, 0, 0, FALSE},
        {WM_KEYDOWN, 11, 10, TRUE},     {WM_LBUTTONDOWN, 11, 10, TRUE},  {WM_MOUSEMOVE, 11, 10, FALSE},
    };
    int i = 0;
    for (const Case& c : cases) {
        MSG msg{};
        msg.message = c.message;
        msg.pt = {c.x, c.y};
        EXPECT_EQ(thread.IsIdleMessage(&msg), c.restarts) << "case " << i << " message " << c.message;
        i++;
    }
}
