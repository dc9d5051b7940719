/*
 * Lock holders for one CSyncObject or several, which release in their destructors what they still
 * hold. An acquired flag for each object records whether this holder took it, so Unlock skips the
 * rest and may be called at any time. The objects are kept by pointer and must outlive the holder.
 */
#include "afxmt.h"

IMPLEMENT_DYNAMIC(CSyncObject, CObject)
IMPLEMENT_DYNAMIC(CSemaphore, CSyncObject)
IMPLEMENT_DYNAMIC(CMutex, CSyncObject)
IMPLEMENT_DYNAMIC(CEvent, CSyncObject)
IMPLEMENT_DYNAMIC(CCriticalSection, CSyncObject)

CSingleLock::CSingleLock(CSyncObject* pObject, BOOL bInitialLock) : m_pObject(pObject), m_bAcquired(FALSE) {
    if (pObject == nullptr) AfxThrowInvalidArgException();
    if (bInitialLock) Lock();
}

CSingleLock::~CSingleLock() { Unlock(); }

BOOL CSingleLock::Lock(DWORD dwTimeOut) {
    // A repeated Lock does not reach the object again, so a single Unlock is enough.
    if (m_bAcquired) return TRUE;
    m_bAcquired = m_pObject->Lock(dwTimeOut);
    return m_bAcquired;
}

BOOL CSingleLock::Unlock() {
    // If the object refuses, the flag stays set and a later Unlock or the destructor tries again.
    if (m_bAcquired) m_bAcquired = !m_pObject->Unlock();
    return !m_bAcquired;
}

BOOL CSingleLock::Unlock(LONG lCount, LPLONG lPrevCount) {
    if (m_bAcquired) m_bAcquired = !m_pObject->Unlock(lCount, lPrevCount);
    return !m_bAcquired;
}

CMultiLock::CMultiLock(CSyncObject* ppObjects[], DWORD dwCount, BOOL bInitialLock) {
    if (ppObjects == nullptr || dwCount == 0) AfxThrowInvalidArgException();
    for (DWORD i = 0; i < dwCount; ++i) {
        if (ppObjects[i] == nullptr) AfxThrowInvalidArgException();
        m_objects.push_back(ppObjects[i]);
    }
    m_acquired.assign(dwCount, FALSE);
    if (bInitialLock) Lock();
}

CMultiLock::~CMultiLock() { Unlock(); }

BOOL CMultiLock::Unlock() {
    for (std::size_t i = 0; i < m_objects.size(); ++i)
        if (m_acquired[i]) m_acquired[i] = !m_objects[i]->Unlock();
    return TRUE;
}

BOOL CMultiLock::Unlock(LONG lCount, LPLONG lPrevCount) {
    BOOL ok = TRUE;
    for (std::size_t i = 0; i < m_objects.size(); ++i)
        if (m_acquired[i]) {
            m_acquired[i] = !m_objects[i]->Unlock(lCount, lPrevCount);
            ok = ok && !m_acquired[i];
        }
    return ok;
}

BOOL CMultiLock::IsLocked(DWORD dwItem) const {
    return dwItem < m_acquired.size() ? m_acquired[dwItem] : FALSE;
}
