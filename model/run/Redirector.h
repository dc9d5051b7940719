// Runs one console program as a hidden child process with its standard
// streams on pipes, and hands what it writes to a chain of listeners from a
// reader thread of its own.
#pragma once

#include "afx.h"
#include "afxmt.h"

#ifdef _WIN32

// One listener: a member function of some object that receives each piece
// of the child's output with its length (a piece may hold NUL bytes) and
// whether it came from standard error.
class CRedirListener {
public:
    CRedirListener() : m_pNext(nullptr) {}
    virtual ~CRedirListener() = default;
    virtual void Invoke(LPCSTR lpszText, UINT nLength, BOOL bFromError) = 0;
    virtual BOOL IsTarget(const void* pTarget) const = 0;
    CRedirListener* m_pNext;
};

template <class T>
class CRedirMemberListener : public CRedirListener {
public:
    typedef void (T::*Handler)(LPCSTR, UINT, BOOL);
    CRedirMemberListener(T* pTarget, Handler pfn) : m_pTarget(pTarget), m_pfn(pfn) {}
    void Invoke(LPCSTR lpszText, UINT nLength, BOOL bFromError) override {
        (m_pTarget->*m_pfn)(lpszText, nLength, bFromError);
    }
    BOOL IsTarget(const void* pTarget) const override { return pTarget == m_pTarget; }

private:
    T* m_pTarget;
    Handler m_pfn;
};

class CRedirector : public CObject {
public:
    // pChildEnded (owned by the caller, may be null) is set whenever the
    // redirector closes with notification.
    explicit CRedirector(CEvent* pChildEnded = nullptr);
    ~CRedirector() override;

    // Starts the child and the reader; TRUE when both run. lpszDirectory is
    // the child's current directory (NULL: the parent's); lpEnvironment a
    // complete environment block (NULL: the parent's).
    BOOL Open(LPCTSTR lpszCmdLine, LPCTSTR lpszDirectory = nullptr, LPCSTR lpEnvironment = nullptr);
    // From the owner: ends the reader and the child; on return the child
    // process is gone (or kChildGoneWait passed), so that its files and
    // folders are free for whatever follows.
    virtual void Close(BOOL bNotify);

    virtual void WriteStdOut(LPCSTR lpszText, UINT nLength);
    virtual void WriteStdErr(LPCSTR lpszText, UINT nLength);
    void WriteStdErr(LPCSTR lpszText);

    // Listeners are changed only while no reader runs. New ones go first.
    template <class T>
    void AddListener(T* pTarget, typename CRedirMemberListener<T>::Handler pfn) {
        CRedirListener* p = new CRedirMemberListener<T>(pTarget, pfn);
        p->m_pNext = m_pListeners;
        m_pListeners = p;
    }
    void RemoveListeners(const void* pTarget);

    // The child's exit code once the reader saw it end (1 when it was
    // stopped); STILL_ACTIVE before.
    DWORD GetExitCode() const;
    BOOL IsRunning() const;

    DWORD m_dwWaitTime;  // ms between two reads
    // How long a close from the owner waits for an ended child to be gone:
    // ending a process is asynchronous, and a busy machine takes its time
    // to tear down a large one.
    static const DWORD kChildGoneWait = 60000;

protected:
    BOOL StartProcess(LPCTSTR lpszCmdLine, HANDLE hStdOut, HANDLE hStdIn, HANDLE hStdErr,
                      LPCTSTR lpszDirectory, LPCSTR lpEnvironment);
    int ReadPipe(HANDLE hPipe, BOOL bFromError, DWORD& dwError);
    int DrainPipes();
    static unsigned __stdcall ThreadProc(void* pParam);
    int ReaderLoop();
    void CloseChildHandles();
    void WaitChildGone();
    static void CloseHandleField(HANDLE& h);

    CEvent* m_pChildEnded;
    HANDLE m_hThread;
    HANDLE m_hStopEvent;
    DWORD m_dwThreadId;
    HANDLE m_hChildIn;
    HANDLE m_hChildOut;
    HANDLE m_hChildErr;
    HANDLE m_hProcess;
    CRedirListener* m_pListeners;

private:
    // The owner's own handle to the child, made before the reader starts
    // and used only by the owner: the reader closes its handle as soon as
    // it has ended the child, and the owner still waits for the child to
    // be gone through this one.
    HANDLE m_hChildWatch;
    // Set by the reader when its work is over, just before its thread ends.
    HANDLE m_hReaderDone;
    // Guards the handle fields between the owner and the reader.
    CRITICAL_SECTION m_cs;
    volatile LONG m_dwExitCode;
};

#endif  // _WIN32
