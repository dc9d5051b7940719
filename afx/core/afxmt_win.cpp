// Synchronisation objects over the Win32 kernel objects.
#include "afxmt.h"

// The name is left to the derived constructors, which pass it to the kernel. The handle stays null
// until one of them stores its own; CCriticalSection never does, so the destructor then has
// nothing to close.
CSyncObject::CSyncObject(LPCTSTR) : m_hObject(nullptr) {}

CSyncObject::~CSyncObject() {
    if (m_hObject != nullptr) CloseHandle(m_hObject);
}

BOOL CSyncObject::Lock(DWORD dwTimeout) {
    DWORD r = WaitForSingleObject(m_hObject, dwTimeout);
    // WAIT_ABANDONED means a mutex's owning thread ended without releasing it. Ownership has still
    // passed to the caller, so this counts as locked and needs an Unlock.
    return r == WAIT_OBJECT_0 || r == WAIT_ABANDONED;
}

CSemaphore::CSemaphore(LONG lInitialCount, LONG lMaxCount, LPCTSTR pstrName, LPSECURITY_ATTRIBUTES lpsaAttributes)
    : CSyncObject(pstrName) {
    // Checked before the create call so that bad counts, such as 3 initial with a maximum of 2,
    // raise the argument exception and not the memory one.
    if (lMaxCount <= 0 || lInitialCount < 0 || lInitialCount > lMaxCount) AfxThrowInvalidArgException();
    m_hObject = CreateSemaphoreA(lpsaAttributes, lInitialCount, lMaxCount, pstrName);
    if (m_hObject == nullptr) AfxThrowMemoryException();
}

BOOL CSemaphore::Unlock() { return Unlock(1, nullptr); }

BOOL CSemaphore::Unlock(LONG lCount, LPLONG lprevCount) {
    return ReleaseSemaphore(m_hObject, lCount, lprevCount);
}

CMutex::CMutex(BOOL bInitiallyOwn, LPCTSTR lpszName, LPSECURITY_ATTRIBUTES lpsaAttribute) : CSyncObject(lpszName) {
    m_hObject = CreateMutexA(lpsaAttribute, bInitiallyOwn, lpszName);
    if (m_hObject == nullptr) AfxThrowMemoryException();
}

BOOL CMutex::Unlock() { return ReleaseMutex(m_hObject); }

CEvent::CEvent(BOOL bInitiallyOwn, BOOL bManualReset, LPCTSTR lpszName, LPSECURITY_ATTRIBUTES lpsaAttribute)
    : CSyncObject(lpszName) {
    // CreateEventA takes the reset mode before the initial state, the reverse of this
    // constructor's order. For an event, bInitiallyOwn means initially signalled.
    m_hObject = CreateEventA(lpsaAttribute, bManualReset, bInitiallyOwn, lpszName);
    if (m_hObject == nullptr) AfxThrowMemoryException();
}

BOOL CEvent::SetEvent() { return ::SetEvent(m_hObject); }
BOOL CEvent::PulseEvent() { return ::PulseEvent(m_hObject); }
BOOL CEvent::ResetEvent() { return ::ResetEvent(m_hObject); }

CCriticalSection::CCriticalSection() : CSyncObject(nullptr) { InitializeCriticalSection(&m_sect); }

CCriticalSection::~CCriticalSection() { DeleteCriticalSection(&m_sect); }

BOOL CCriticalSection::Lock() {
    EnterCriticalSection(&m_sect);
    return TRUE;
}

BOOL CCriticalSection::Lock(DWORD dwTimeout) {
    if (dwTimeout == INFINITE) return Lock();
    DWORD start = GetTickCount();
    for (;;) {
        if (TryEnterCriticalSection(&m_sect)) return TRUE;
        // Unsigned subtraction survives a tick count wrap: from 0xFFFFFFF0 to 0x10 gives 32. The
        // try comes first, so a timeout of 0 still makes one attempt.
        if (GetTickCount() - start >= dwTimeout) return FALSE;
        Sleep(1);
    }
}

BOOL CCriticalSection::Unlock() {
    LeaveCriticalSection(&m_sect);
    return TRUE;
}

DWORD CMultiLock::Lock(DWORD dwTimeOut, BOOL bWaitForAll, DWORD dwWakeMask) {
    std::vector<HANDLE> handles;
    for (CSyncObject* o : m_objects) {
        if (o->m_hObject == nullptr) return WAIT_FAILED;  // a critical section cannot be waited on
        handles.push_back(o->m_hObject);
    }
    DWORD n = static_cast<DWORD>(handles.size());
    DWORD r = dwWakeMask ? MsgWaitForMultipleObjects(n, handles.data(), bWaitForAll, dwTimeOut, dwWakeMask)
                         : WaitForMultipleObjects(n, handles.data(), bWaitForAll, dwTimeOut);
    // An abandoned result is offset from its own base: 0x82 minus 0x80 marks object 2. Timeouts,
    // failures and message wake-ups (WAIT_OBJECT_0 + n) fall outside both ranges and mark nothing.
    DWORD base = (r >= WAIT_ABANDONED_0 && r < WAIT_ABANDONED_0 + n) ? WAIT_ABANDONED_0 : WAIT_OBJECT_0;
    if (r >= base && r < base + n) {
        if (bWaitForAll)
            m_acquired.assign(n, TRUE);
        else
            m_acquired[r - base] = TRUE;
    }
    return r;
}
