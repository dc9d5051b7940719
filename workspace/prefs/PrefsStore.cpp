/*
 * Implements the memory store with two maps keyed by section and entry. Integers and binaries are
 * held apart, so an entry written as one kind is not found as the other.
 */
#include "PrefsStore.h"

CPrefsStore::~CPrefsStore() = default;

int CMemoryPrefsStore::GetInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault) {
    auto it = m_ints.find(Key(lpszSection, lpszEntry));
    return it == m_ints.end() ? nDefault : it->second;
}

void CMemoryPrefsStore::WriteInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue) {
    m_ints[Key(lpszSection, lpszEntry)] = nValue;
}

bool CMemoryPrefsStore::GetBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, std::vector<BYTE>& data) {
    data.clear();
    auto it = m_binaries.find(Key(lpszSection, lpszEntry));
    if (it == m_binaries.end()) return false;
    // Copies the bytes, so the caller may change its buffer without altering the store.
    data = it->second;
    return true;
}

void CMemoryPrefsStore::WriteBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, const BYTE* pData, UINT nBytes) {
    m_binaries[Key(lpszSection, lpszEntry)].assign(pData, pData + nBytes);
}
