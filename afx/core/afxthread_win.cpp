// CWinThread over _beginthreadex.
#include "afxthread.h"
#include "afxwin.h"
#include "win/threadstate.h"

#include <atomic>
#include <process.h>

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

namespace {

// One slot per thread: ThreadEntry or AfxSetAppThread fills it, and it stays null in a thread
// started any other way.
thread_local CWinThread* t_currentThread = nullptr;
// Atomic because new threads read it in ThreadEntry while another thread may be setting or
// clearing it.
std::atomic<CWinThread*> g_appThread{nullptr};

}  // namespace

CWinThread* AFXAPI AfxGetThread() { return t_currentThread; }

// Also makes pApp the calling thread's current object, so the call has to come from the thread
// that pApp stands for.
void AFXAPI AfxSetAppThread(CWinThread* pApp) {
    g_appThread.store(pApp);
    t_currentThread = pApp;
}

// Auto-delete starts as TRUE, so the object must come from new unless m_bAutoDelete is cleared
// before the thread ends.
void CWinThread::CommonConstruct() {
    m_pMainWnd = nullptr;
    m_pActiveWnd = nullptr;
    m_bAutoDelete = TRUE;
    m_hThread = nullptr;
    m_nThreadID = 0;
    m_msgCur = MSG{};
}

CWinThread::CWinThread() : m_pThreadParams(nullptr), m_pfnThreadProc(nullptr) { CommonConstruct(); }

CWinThread::CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam)
    : m_pThreadParams(pParam), m_pfnThreadProc(pfnThreadProc) {
    CommonConstruct();
}

// Closing the handle does not stop a running thread. The exchange clears g_appThread only if it
// still points to this object; it needs a writable expected value, hence the copy in self.
CWinThread::~CWinThread() {
    if (m_hThread != nullptr) CloseHandle(m_hThread);
    if (t_currentThread == this) t_currentThread = nullptr;
    CWinThread* self = this;
    g_appThread.compare_exchange_strong(self, nullptr);
}

// First code on the new thread. It publishes the object for AfxGetThread, runs the thread
// procedure or the message loop, and then lets the object delete itself.
unsigned __stdcall CWinThread::ThreadEntry(void* pParam) {
    auto* pThread = static_cast<CWinThread*>(pParam);
    t_currentThread = pThread;
    // A main window set before the start is kept; otherwise the application's is taken over, so
    // that GetMainWnd works on this thread too.
    if (pThread->m_pMainWnd == nullptr) {
        CWinThread* app = g_appThread.load();
        if (app != nullptr && app != pThread) pThread->m_pMainWnd = app->m_pMainWnd;
    }
    UINT nResult;
    // A thread procedure bypasses InitInstance, Run and ExitInstance. Without one, a FALSE from
    // InitInstance skips the message loop; ExitInstance is called here because only Run would
    // otherwise call it.
    if (pThread->m_pfnThreadProc != nullptr)
        nResult = pThread->m_pfnThreadProc(pThread->m_pThreadParams);
    else if (!pThread->InitInstance())
        nResult = static_cast<UINT>(pThread->ExitInstance());
    else
        nResult = static_cast<UINT>(pThread->Run());
    // The slot is cleared first because Delete may free the object. From then on only the local
    // nResult may be used, not pThread.
    t_currentThread = nullptr;
    pThread->Delete();
    return nResult;
}

// An object starts at most one thread: m_hThread is not reset when the thread ends, so a second
// call returns FALSE.
BOOL CWinThread::CreateThread(DWORD dwCreateFlags, UINT nStackSize, LPSECURITY_ATTRIBUTES lpSecurityAttrs) {
    if (m_hThread != nullptr) return FALSE;
    // Always created suspended, so that the handle and id are in place
    // before the thread can run (and perhaps delete this object).
    unsigned id = 0;
    uintptr_t h = _beginthreadex(lpSecurityAttrs, nStackSize, &CWinThread::ThreadEntry, this,
                                 CREATE_SUSPENDED, &id);
    if (h == 0) return FALSE;
    m_hThread = reinterpret_cast<HANDLE>(h);
    m_nThreadID = id;
    // Once resumed, the thread may finish and delete this object at any moment, so no member may
    // be touched after this call.
    if (!(dwCreateFlags & CREATE_SUSPENDED)) ::ResumeThread(m_hThread);
    return TRUE;
}

int CWinThread::GetThreadPriority() { return ::GetThreadPriority(m_hThread); }
BOOL CWinThread::SetThreadPriority(int nPriority) { return ::SetThreadPriority(m_hThread, nPriority); }
DWORD CWinThread::SuspendThread() { return ::SuspendThread(m_hThread); }
DWORD CWinThread::ResumeThread() { return ::ResumeThread(m_hThread); }

// Windows refuses the post while the target thread has no message queue yet, so a FALSE soon after
// the start is possible.
BOOL CWinThread::PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::PostThreadMessageA(m_nThreadID, message, wParam, lParam);
}

CWnd* CWinThread::GetMainWnd() { return m_pMainWnd; }

// A derived class must override this and return TRUE to reach Run.
BOOL CWinThread::InitInstance() { return FALSE; }

// TRUE means the message is used up, and PumpMessage then neither translates nor dispatches it.
BOOL CWinThread::PreTranslateMessage(MSG* pMsg) {
    // Thread messages go to the thread's own message map.
    if (pMsg->hwnd == nullptr) {
        // Goes from the most derived class's map towards the base, so a derived handler hides a
        // base handler for the same message.
        for (const AFX_MSGMAP* pMap = GetMessageMap(); pMap != nullptr;
             pMap = pMap->pfnGetBaseMap != nullptr ? pMap->pfnGetBaseMap() : nullptr) {
            const AFX_MSGMAP_ENTRY* e = FindMessageEntry(pMap->lpEntries, pMsg->message, 0, 0);
            // An entry with another signature is passed over, and the search goes on in the base
            // class's map.
            if (e != nullptr && e->nSig == AfxSig_msg) {
                AFX_MSGARGS args{pMsg->message, pMsg->wParam, pMsg->lParam, 0, 0, nullptr, 0};
                e->pfnThunk(this, e->pfn, args);
                return TRUE;
            }
        }
        return FALSE;
    }
    // Every window from the target up to the main window may take the
    // message (accelerators, dialog keys, tool tips).
    CWnd* pMainWnd = GetMainWnd();
    if (CWnd::WalkPreTranslateTree(AfxSafeHwnd(pMainWnd), pMsg)) return TRUE;
    // Modeless windows outside the main window still get its accelerators.
    if (pMainWnd != nullptr && pMainWnd->m_hWnd != nullptr) {
        // Climbs from child windows to the top-level one. If that is the main window, the walk
        // above has already offered it the message, so it is not asked twice.
        HWND hTop = pMsg->hwnd;
        while (hTop != nullptr && (::GetWindowLongA(hTop, GWL_STYLE) & WS_CHILD)) hTop = ::GetParent(hTop);
        if (hTop != pMainWnd->m_hWnd) return pMainWnd->PreTranslateMessage(pMsg);
    }
    return FALSE;
}

BOOL CWinThread::ProcessMessageFilter(int, LPMSG lpMsg) {
    if (lpMsg == nullptr) return FALSE;
    // Inside menus and dialog boxes only the main window's pre-translation
    // (accelerators) runs.
    CWnd* pMainWnd = GetMainWnd();
    if (pMainWnd != nullptr && lpMsg->message >= WM_KEYFIRST && lpMsg->message <= WM_KEYLAST)
        return pMainWnd->PreTranslateMessage(lpMsg);
    return FALSE;
}

LRESULT CWinThread::ProcessWndProcException(CException* e, const MSG* pMsg) {
    // The user learns what failed; the message gets its failure answer.
    CString text = e->GetErrorMessage();
    if (text.IsEmpty()) text = "An unexpected error occurred.";
    if (e->IsKindOf(RUNTIME_CLASS(CUserException))) return 0;  // already reported to the user
    AfxMessageBox(text, MB_ICONSTOP);
    // Answering WM_CREATE with -1 makes Windows destroy the window and the creation call return
    // null.
    if (pMsg != nullptr && pMsg->message == WM_CREATE) return -1;
    return 0;
}

// Tells Run whether to start idle work again. A second WM_MOUSEMOVE at (10, 20) directly after one
// at the same point gives FALSE; a move to (11, 20) gives TRUE and is remembered.
BOOL CWinThread::IsIdleMessage(MSG* pMsg) {
    // A mouse move where the last one was (the system sends them again
    // after window changes and cursor updates) is no user input.
    if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_NCMOUSEMOVE) {
        if (pMsg->message == m_nMsgLast && pMsg->pt.x == m_ptCursorLast.x && pMsg->pt.y == m_ptCursorLast.y)
            return FALSE;
        m_ptCursorLast = pMsg->pt;
        m_nMsgLast = pMsg->message;
        return TRUE;
    }
    // Timer ticks and paint requests do not restart idle processing.
    return pMsg->message != WM_TIMER && pMsg->message != WM_PAINT && pMsg->message != 0x0118 /* WM_SYSTIMER */;
}

// The result asks for another call. Count 0 updates the user interface and returns TRUE, count 1
// clears the temporary maps and returns FALSE, so Run makes two calls per idle period.
BOOL CWinThread::OnIdle(LONG lCount) {
    AFX_HANDLER_SCOPE scope;
    if (lCount <= 0) {
        // Count 0: the command-update of the main window and everything in
        // it (bars, status texts, titles).
        CWnd* pMainWnd = m_pMainWnd;
        if (pMainWnd != nullptr && pMainWnd->m_hWnd != nullptr && pMainWnd->IsWindowVisible()) {
            AfxCallWndProc(pMainWnd, pMainWnd->m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
            pMainWnd->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
        }
        CWnd* pActiveWnd = m_pActiveWnd;
        // The comparison with pMainWnd keeps a main window that is also the active one from being
        // updated twice.
        if (pActiveWnd != nullptr && pActiveWnd != pMainWnd && pActiveWnd->m_hWnd != nullptr &&
            pActiveWnd->IsWindowVisible()) {
            AfxCallWndProc(pActiveWnd, pActiveWnd->m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
            pActiveWnd->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
        }
    } else {
        // Count 1: temporary wrapper objects made while handling messages go.
        AfxDeleteTempMaps();
    }
    return lCount < 1;
}

BOOL CWinThread::PumpMessage() {
    BOOL r = ::GetMessageA(&m_msgCur, nullptr, 0, 0);
    // GetMessage gives 0 for WM_QUIT and -1 for an error; both end the loop in Run.
    if (r == 0 || r == -1) return FALSE;
    // The pre-translation calls windows' code as a handler does: a window it
    // destroys is deleted once it has returned.
    AFX_HANDLER_SCOPE scope;
    if (!PreTranslateMessage(&m_msgCur)) {
        ::TranslateMessage(&m_msgCur);
        ::DispatchMessageA(&m_msgCur);
    }
    return TRUE;
}

// Alternates between idle work while the queue is empty and pumping until it is empty again. It
// starts with bIdle set, so the first idle pass comes before any message is waited for.
int CWinThread::Run() {
    BOOL bIdle = TRUE;
    LONG lIdleCount = 0;
    for (;;) {
        MSG peek;
        // PM_NOREMOVE only looks, leaving the message for PumpMessage. When OnIdle has no more to
        // do, the loop falls through and GetMessage blocks without using processor time.
        while (bIdle && !::PeekMessageA(&peek, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(lIdleCount++)) bIdle = FALSE;
        }
        do {
            if (!PumpMessage()) return ExitInstance();
            // After a timer tick bIdle stays FALSE, so the thread goes back to waiting without
            // another OnIdle round.
            if (IsIdleMessage(&m_msgCur)) {
                bIdle = TRUE;
                lIdleCount = 0;
            }
        } while (::PeekMessageA(&peek, nullptr, 0, 0, PM_NOREMOVE));
    }
}

// After WM_QUIT, wParam holds the code given to PostQuitMessage. If no message was ever fetched,
// the zeroed m_msgCur gives 0.
int CWinThread::ExitInstance() { return static_cast<int>(m_msgCur.wParam); }

// Callers must treat the object as gone afterwards.
void CWinThread::Delete() {
    if (m_bAutoDelete) delete this;
}

// The thread is created suspended so that its priority is set before it runs. The returned pointer
// may dangle once an auto-deleting thread ends; a caller that needs it longer passes
// CREATE_SUSPENDED, clears m_bAutoDelete and then resumes.
CWinThread* AFXAPI AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int nPriority, UINT nStackSize,
                                  DWORD dwCreateFlags, LPSECURITY_ATTRIBUTES lpSecurityAttrs) {
    if (pfnThreadProc == nullptr) AfxThrowInvalidArgException();
    auto* pThread = new CWinThread(pfnThreadProc, pParam);
    if (!pThread->CreateThread(dwCreateFlags | CREATE_SUSPENDED, nStackSize, lpSecurityAttrs)) {
        // No thread ran, so nothing else will free the object, whatever m_bAutoDelete says.
        delete pThread;
        return nullptr;
    }
    pThread->SetThreadPriority(nPriority);
    if (!(dwCreateFlags & CREATE_SUSPENDED)) pThread->ResumeThread();
    return pThread;
}

CWinThread* AFXAPI AfxBeginThread(CRuntimeClass* pThreadClass, int nPriority, UINT nStackSize, DWORD dwCreateFlags,
                                  LPSECURITY_ATTRIBUTES lpSecurityAttrs) {
    // Checked before CreateObject, because the static_cast below is valid only for classes derived
    // from CWinThread.
    if (pThreadClass == nullptr || !pThreadClass->IsDerivedFrom(RUNTIME_CLASS(CWinThread)))
        AfxThrowInvalidArgException();
    auto* pThread = static_cast<CWinThread*>(pThreadClass->CreateObject());
    if (pThread == nullptr) AfxThrowMemoryException();
    if (!pThread->CreateThread(dwCreateFlags | CREATE_SUSPENDED, nStackSize, lpSecurityAttrs)) {
        delete pThread;
        return nullptr;
    }
    pThread->SetThreadPriority(nPriority);
    if (!(dwCreateFlags & CREATE_SUSPENDED)) pThread->ResumeThread();
    return pThread;
}

// Ends the calling thread on the spot. _endthreadex does not unwind the stack, so destructors of
// the callers' local objects do not run. With bDelete set, Delete still respects m_bAutoDelete.
void AFXAPI AfxEndThread(UINT nExitCode, BOOL bDelete) {
    CWinThread* pThread = t_currentThread;
    t_currentThread = nullptr;
    if (pThread != nullptr && bDelete) pThread->Delete();
    _endthreadex(nExitCode);
    __builtin_unreachable();
}
