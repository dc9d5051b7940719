#include "Redirector.h"

#include <process.h>

#include <mutex>
#include <vector>

namespace {

// Pipes are made inheritable only for the moment a child is created. Two
// redirectors that start children at the same time (two local runs) must not
// let one child inherit the other's pipe ends: the pipe would then never
// report its end while the wrong child lives.
std::mutex g_inheritLock;

void CloseIf(HANDLE& h) {
    if (h != nullptr) {
        ::CloseHandle(h);
        h = nullptr;
    }
}

}  // namespace

CRedirector::CRedirector(CEvent* pChildEnded)
    : m_dwWaitTime(100),
      m_pChildEnded(pChildEnded),
      m_hThread(nullptr),
      m_hStopEvent(nullptr),
      m_dwThreadId(0),
      m_hChildIn(nullptr),
      m_hChildOut(nullptr),
      m_hChildErr(nullptr),
      m_hProcess(nullptr),
      m_pListeners(nullptr),
      m_hChildWatch(nullptr),
      m_hReaderDone(nullptr),
      m_dwExitCode(STILL_ACTIVE) {
    ::InitializeCriticalSection(&m_cs);
}

CRedirector::~CRedirector() {
    Close(TRUE);
    while (m_pListeners != nullptr) {
        CRedirListener* p = m_pListeners;
        m_pListeners = p->m_pNext;
        delete p;
    }
    ::DeleteCriticalSection(&m_cs);
}

void CRedirector::CloseHandleField(HANDLE& h) { CloseIf(h); }

void CRedirector::CloseChildHandles() {
    CloseHandleField(m_hProcess);
    CloseHandleField(m_hChildIn);
    CloseHandleField(m_hChildOut);
    CloseHandleField(m_hChildErr);
}

DWORD CRedirector::GetExitCode() const { return static_cast<DWORD>(m_dwExitCode); }

BOOL CRedirector::IsRunning() const {
    return m_dwThreadId != 0 && m_hThread != nullptr &&
           ::WaitForSingleObject(m_hThread, 0) == WAIT_TIMEOUT;
}

BOOL CRedirector::Open(LPCTSTR lpszCmdLine, LPCTSTR lpszDirectory, LPCSTR lpEnvironment) {
    Close(FALSE);
    m_dwExitCode = STILL_ACTIVE;

    HANDLE hOutRead = nullptr, hOutWrite = nullptr, hErrRead = nullptr, hErrWrite = nullptr;
    HANDLE hInRead = nullptr, hInWrite = nullptr;
    HANDLE self = ::GetCurrentProcess();
    SECURITY_ATTRIBUTES sa = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    BOOL ok = FALSE;
    {
        std::lock_guard<std::mutex> guard(g_inheritLock);
        EnterCriticalSection(&m_cs);
        ok = ::CreatePipe(&hOutRead, &hOutWrite, &sa, 0) && ::CreatePipe(&hErrRead, &hErrWrite, &sa, 0) &&
             ::CreatePipe(&hInRead, &hInWrite, &sa, 0) &&
             ::DuplicateHandle(self, hOutRead, self, &m_hChildOut, 0, FALSE, DUPLICATE_SAME_ACCESS) &&
             ::DuplicateHandle(self, hErrRead, self, &m_hChildErr, 0, FALSE, DUPLICATE_SAME_ACCESS) &&
             ::DuplicateHandle(self, hInWrite, self, &m_hChildIn, 0, FALSE, DUPLICATE_SAME_ACCESS);
        CloseIf(hOutRead);
        CloseIf(hErrRead);
        CloseIf(hInWrite);
        if (ok) ok = StartProcess(lpszCmdLine, hOutWrite, hInRead, hErrWrite, lpszDirectory, lpEnvironment);
        if (ok)
            ok = ::DuplicateHandle(self, m_hProcess, self, &m_hChildWatch, 0, FALSE, DUPLICATE_SAME_ACCESS);
        // Without our copies of the child's ends the pipes report their end
        // when the child ends.
        CloseIf(hOutWrite);
        CloseIf(hErrWrite);
        CloseIf(hInRead);
        LeaveCriticalSection(&m_cs);
    }
    if (ok) {
        m_hStopEvent = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
        m_hReaderDone = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
        unsigned id = 0;
        if (m_hStopEvent != nullptr && m_hReaderDone != nullptr) {
            // Suspended until its id is known, so that its own Close knows
            // itself.
            m_hThread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, ThreadProc, this, CREATE_SUSPENDED, &id));
        }
        if (m_hThread != nullptr) {
            m_dwThreadId = id;
            ::ResumeThread(m_hThread);
            return TRUE;
        }
    }
    // No reader: a child nobody reads would block on its first full pipe.
    if (m_hProcess != nullptr) {
        ::TerminateProcess(m_hProcess, 1);
        ::WaitForSingleObject(m_hProcess, kChildGoneWait);
    }
    EnterCriticalSection(&m_cs);
    CloseHandleField(m_hStopEvent);
    CloseHandleField(m_hReaderDone);
    CloseHandleField(m_hChildWatch);
    CloseChildHandles();
    LeaveCriticalSection(&m_cs);
    return FALSE;
}

BOOL CRedirector::StartProcess(LPCTSTR lpszCmdLine, HANDLE hStdOut, HANDLE hStdIn, HANDLE hStdErr,
                               LPCTSTR lpszDirectory, LPCSTR lpEnvironment) {
    STARTUPINFOA si;
    ZeroMemory(&si, sizeof si);
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
    si.wShowWindow = SW_HIDE;
    si.hStdInput = hStdIn;
    si.hStdOutput = hStdOut;
    si.hStdError = hStdErr;
    PROCESS_INFORMATION pi;
    ZeroMemory(&pi, sizeof pi);
    // The system may write into the command line.
    std::vector<char> cmd(lpszCmdLine, lpszCmdLine + strlen(lpszCmdLine) + 1);
    if (!::CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, TRUE, CREATE_NEW_CONSOLE,
                          const_cast<LPSTR>(lpEnvironment), lpszDirectory, &si, &pi))
        return FALSE;
    ::CloseHandle(pi.hThread);
    m_hProcess = pi.hProcess;
    return TRUE;
}

void CRedirector::Close(BOOL bNotify) {
    if (m_dwThreadId == 0 || ::GetCurrentThreadId() != m_dwThreadId) {
        EnterCriticalSection(&m_cs);
        HANDLE hThread = m_hThread;
        HANDLE hStop = m_hStopEvent;
        HANDLE hDone = m_hReaderDone;
        LeaveCriticalSection(&m_cs);
        if (hThread != nullptr) {
            ::SetEvent(hStop);
            // The reader's work is over when it says so; the end of its
            // system thread may come a while later on a busy machine, and a
            // thread ended forcibly while the system tears it down can leave
            // the system's own locks held. Only a reader that has not finished
            // its work is taken for dead.
            HANDLE ends[2] = {hDone, hThread};
            if (::WaitForMultipleObjects(2, ends, FALSE, 5000) == WAIT_TIMEOUT) {
                WriteStdErr("The redir thread is dead\r\n");
                ::TerminateThread(hThread, static_cast<DWORD>(-2));
                ::WaitForSingleObject(hThread, 5000);
            } else {
                ::WaitForSingleObject(hThread, kChildGoneWait);
            }
        }
        WaitChildGone();
        EnterCriticalSection(&m_cs);
        CloseHandleField(m_hThread);
        CloseHandleField(m_hStopEvent);
        CloseHandleField(m_hReaderDone);
        CloseChildHandles();
        m_dwThreadId = 0;
        LeaveCriticalSection(&m_cs);
    } else {
        // The reader closing itself: its thread handle and the stop event
        // stay for the owner, who may be waiting on them right now; the
        // owner's next Close (or the destructor) releases them after the
        // thread has really ended.
        EnterCriticalSection(&m_cs);
        CloseChildHandles();
        LeaveCriticalSection(&m_cs);
    }
    if (bNotify && m_pChildEnded != nullptr) m_pChildEnded->SetEvent();
}

// The owner's side of a close, once the reader has ended: a child that
// still runs (a reader that ended on a read failure, or one ended forcibly)
// is ended here, and either way the close returns only when the system has
// torn the process down.
void CRedirector::WaitChildGone() {
    if (m_hChildWatch == nullptr) return;
    if (::WaitForSingleObject(m_hChildWatch, 0) == WAIT_TIMEOUT) ::TerminateProcess(m_hChildWatch, 1);
    if (::WaitForSingleObject(m_hChildWatch, kChildGoneWait) == WAIT_OBJECT_0) {
        DWORD code = STILL_ACTIVE;
        if (::GetExitCodeProcess(m_hChildWatch, &code)) m_dwExitCode = static_cast<LONG>(code);
    }
    CloseHandleField(m_hChildWatch);
}

void CRedirector::WriteStdOut(LPCSTR lpszText, UINT nLength) {
    for (CRedirListener* p = m_pListeners; p != nullptr; p = p->m_pNext) p->Invoke(lpszText, nLength, FALSE);
}

void CRedirector::WriteStdErr(LPCSTR lpszText, UINT nLength) {
    for (CRedirListener* p = m_pListeners; p != nullptr; p = p->m_pNext) p->Invoke(lpszText, nLength, TRUE);
}

void CRedirector::WriteStdErr(LPCSTR lpszText) { WriteStdErr(lpszText, static_cast<UINT>(strlen(lpszText))); }

void CRedirector::RemoveListeners(const void* pTarget) {
    CRedirListener** pp = &m_pListeners;
    while (*pp != nullptr) {
        CRedirListener* p = *pp;
        if (p->IsTarget(pTarget)) {
            *pp = p->m_pNext;
            delete p;
        } else {
            pp = &p->m_pNext;
        }
    }
}

// 2: a piece was read and handed on; 1: nothing waits; 0: the pipe failed
// (dwError tells why).
int CRedirector::ReadPipe(HANDLE hPipe, BOOL bFromError, DWORD& dwError) {
    DWORD avail = 0;
    if (!::PeekNamedPipe(hPipe, nullptr, 0, nullptr, &avail, nullptr)) {
        dwError = ::GetLastError();
        return 0;
    }
    if (avail == 0) return 1;
    char buf[256];
    DWORD want = avail < 255 ? avail : 255, got = 0;
    if (!::ReadFile(hPipe, buf, want, &got, nullptr) || got == 0) {
        dwError = ::GetLastError();
        return 0;
    }
    buf[got] = '\0';
    // The length goes with the text: the engine's output may hold NUL bytes
    // and what follows them is kept.
    if (bFromError)
        WriteStdErr(buf, got);
    else
        WriteStdOut(buf, got);
    return 2;
}

// 1: both pipes are open and empty; 0: the child closed its ends; -1: a
// read failed otherwise.
int CRedirector::DrainPipes() {
    int rOut = 2, rErr = 2;
    DWORD eOut = 0, eErr = 0;
    while (rOut == 2 || rErr == 2) {
        if (rOut == 2) rOut = ReadPipe(m_hChildOut, FALSE, eOut);
        if (rErr == 2) rErr = ReadPipe(m_hChildErr, TRUE, eErr);
    }
    if (rOut == 1 && rErr == 1) return 1;
    auto closed = [](DWORD e) { return e == ERROR_BROKEN_PIPE || e == ERROR_NO_DATA; };
    if ((rOut == 1 || closed(eOut)) && (rErr == 1 || closed(eErr))) return 0;
    WriteStdErr("Read stdout pipe error\r\n");
    return -1;
}

unsigned __stdcall CRedirector::ThreadProc(void* pParam) {
    CRedirector* self = static_cast<CRedirector*>(pParam);
    int r = self->ReaderLoop();
    // The last touch of the redirector: the owner may release it now.
    ::SetEvent(self->m_hReaderDone);
    return static_cast<unsigned>(r);
}

// A closed pipe does not end the reader: only the child's end or a stop do,
// so that the child-ended event always means what it says and the exit code
// is known; a child that still writes to its other stream keeps being read.
int CRedirector::ReaderLoop() {
    int r = DrainPipes();
    if (r < 0) {
        Close(TRUE);
        return r;
    }
    HANDLE waits[2] = {m_hProcess, m_hStopEvent};
    for (;;) {
        DWORD w = ::WaitForMultipleObjects(2, waits, FALSE, m_dwWaitTime);
        if (w == WAIT_OBJECT_0) {
            r = DrainPipes();
            DWORD code = STILL_ACTIVE;
            ::GetExitCodeProcess(m_hProcess, &code);
            m_dwExitCode = static_cast<LONG>(code);
            Close(TRUE);
            return r == 1 ? 0 : r;
        }
        if (w == WAIT_OBJECT_0 + 1) {
            // Ending a process only starts its end. The reader does not wait
            // for it: the owner, whose close is waiting for this thread with
            // a bound of its own, waits for the child to be gone.
            ::TerminateProcess(m_hProcess, 1);
            m_dwExitCode = 1;
            // Whoever asked for the stop notifies (or not) by its own Close.
            Close(FALSE);
            return 1;
        }
        r = DrainPipes();
        if (r < 0) {
            Close(TRUE);
            return r;
        }
    }
}
