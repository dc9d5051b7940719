// CCmdTarget (the base of the framework's command-handling classes, with
// message maps in Windows builds) and, in Windows builds, CWinThread with
// AfxBeginThread and AfxEndThread.
#pragma once

#include "afx.h"
#include "afxmsgmap.h"

class CWnd;

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;
    ~CCmdTarget() override = default;

#ifdef _WIN32
    // Looks the command up in this object's message map (and its bases'):
    // nCode is CN_COMMAND, CN_UPDATE_COMMAND_UI (pExtra a CCmdUI*), a control
    // notification code, or MAKELONG(code, WM_NOTIFY) with pExtra an
    // AFX_NOTIFY*. With pHandlerInfo, only reports whether a handler exists.
    // Classes that route commands on to other targets override it.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    // The hourglass while a long operation runs (nestable).
    void BeginWaitCursor();
    void EndWaitCursor();
    void RestoreWaitCursor();

    // The first entry of the table that matches (nMessage, nCode, nID), or NULL.
    static const AFX_MSGMAP_ENTRY* PASCAL FindMessageEntry(const AFX_MSGMAP_ENTRY* lpEntry, UINT nMsg, UINT nCode,
                                                           UINT nID);

protected:
    static const AFX_MSGMAP* PASCAL GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
#endif
};

#ifdef _WIN32

typedef UINT(AFX_CDECL* AFX_THREADPROC)(LPVOID);

class CWinThread : public CCmdTarget {
    DECLARE_DYNAMIC(CWinThread)
public:
    // A thread whose body is the class's own InitInstance/Run/ExitInstance.
    CWinThread();
    // A worker thread that runs pfnThreadProc(pParam).
    CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam);
    ~CWinThread() override;

    // Starts the system thread (CREATE_SUSPENDED in dwCreateFlags leaves it
    // suspended until ResumeThread). FALSE when it cannot be created.
    BOOL CreateThread(DWORD dwCreateFlags = 0, UINT nStackSize = 0,
                      LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);

    CWnd* m_pMainWnd;    // inherited from the application thread when the thread starts
    CWnd* m_pActiveWnd;
    BOOL m_bAutoDelete;  // Delete() deletes the object when the thread ends
    HANDLE m_hThread;
    DWORD m_nThreadID;
    operator HANDLE() const { return m_hThread; }

    int GetThreadPriority();
    BOOL SetThreadPriority(int nPriority);
    DWORD SuspendThread();
    DWORD ResumeThread();
    BOOL PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam);

    virtual CWnd* GetMainWnd();
    // FALSE (the default) ends the thread at once through ExitInstance.
    virtual BOOL InitInstance();
    // The message loop: runs until WM_QUIT, then returns ExitInstance().
    virtual int Run();
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual BOOL PumpMessage();
    virtual BOOL OnIdle(LONG lCount);
    virtual BOOL IsIdleMessage(MSG* pMsg);
    // The exit code: the WM_QUIT code of the message loop by default.
    virtual int ExitInstance();
    // Called as the thread ends; deletes the object when m_bAutoDelete.
    virtual void Delete();

    // Messages that a window procedure could not handle because a handler
    // threw: reports the exception and answers the message's failure value.
    virtual LRESULT ProcessWndProcException(CException* e, const MSG* pMsg);
    // Message-filter hook (dialog boxes, menus): TRUE when the message was handled.
    virtual BOOL ProcessMessageFilter(int code, LPMSG lpMsg);

    MSG m_msgCur;
    LPVOID m_pThreadParams;
    AFX_THREADPROC m_pfnThreadProc;

private:
    // The last mouse move seen by IsIdleMessage: one at the same place
    // again (the system repeats them) does not restart the idle pass.
    POINT m_ptCursorLast{-1, -1};
    UINT m_nMsgLast = 0;

    static unsigned __stdcall ThreadEntry(void* pParam);
    void CommonConstruct();
};

CWinThread* AFXAPI AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam,
                                  int nPriority = THREAD_PRIORITY_NORMAL, UINT nStackSize = 0,
                                  DWORD dwCreateFlags = 0, LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);
CWinThread* AFXAPI AfxBeginThread(CRuntimeClass* pThreadClass, int nPriority = THREAD_PRIORITY_NORMAL,
                                  UINT nStackSize = 0, DWORD dwCreateFlags = 0,
                                  LPSECURITY_ATTRIBUTES lpSecurityAttrs = nullptr);
// Ends the calling thread (its stack objects are not destroyed).
[[noreturn]] void AFXAPI AfxEndThread(UINT nExitCode, BOOL bDelete = TRUE);
// The CWinThread object of the calling thread (the application object on
// the thread that registered it with AfxSetAppThread), or NULL.
CWinThread* AFXAPI AfxGetThread();
// Registers the application's thread object (the application object calls
// it when it is constructed): it is the calling thread's CWinThread, and new
// threads inherit its main window.
void AFXAPI AfxSetAppThread(CWinThread* pApp);

#endif  // _WIN32
