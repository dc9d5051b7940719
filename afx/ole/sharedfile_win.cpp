#include "afxadv.h"

IMPLEMENT_DYNAMIC(CSharedFile, CMemFile)

CSharedFile::CSharedFile(UINT nAllocFlags, UINT nGrowBytes) : CMemFile(nGrowBytes), m_nAllocFlags(nAllocFlags) {}

// The base destructor would free through its own Free; the block is global
// memory, so it is released here while this class's Free still applies.
CSharedFile::~CSharedFile() {
    if (m_lpBuffer != nullptr)
        Close();
}

BYTE* CSharedFile::Alloc(SIZE_T nBytes) {
    HGLOBAL h = ::GlobalAlloc(m_nAllocFlags, nBytes);
    if (h == nullptr)
        return nullptr;
    m_hGlobalMemory = h;
    return static_cast<BYTE*>(::GlobalLock(h));
}

BYTE* CSharedFile::Realloc(BYTE*, SIZE_T nBytes) {
    ::GlobalUnlock(m_hGlobalMemory);
    HGLOBAL h = ::GlobalReAlloc(m_hGlobalMemory, nBytes, m_nAllocFlags);
    if (h == nullptr) {
        // The old block stays valid and owned; relock it for the caller.
        ::GlobalLock(m_hGlobalMemory);
        return nullptr;
    }
    m_hGlobalMemory = h;
    return static_cast<BYTE*>(::GlobalLock(h));
}

void CSharedFile::Free(BYTE*) {
    if (m_hGlobalMemory == nullptr)
        return;
    ::GlobalUnlock(m_hGlobalMemory);
    ::GlobalFree(m_hGlobalMemory);
    m_hGlobalMemory = nullptr;
}

HGLOBAL CSharedFile::Detach() {
    HGLOBAL h = m_hGlobalMemory;
    if (h == nullptr)
        return nullptr;
    ::GlobalUnlock(h);
    // The receiver learns the length from GlobalSize: no grow slack.
    if (m_nFileSize != 0 && m_nFileSize < m_nBufferSize) {
        if (HGLOBAL hTrim = ::GlobalReAlloc(h, m_nFileSize, m_nAllocFlags))
            h = hTrim;
    }
    m_hGlobalMemory = nullptr;
    m_lpBuffer = nullptr;
    m_nBufferSize = m_nFileSize = m_nPosition = 0;
    return h;
}

void CSharedFile::SetHandle(HGLOBAL hGlobalMemory, BOOL bAllowGrow) {
    if (m_lpBuffer != nullptr)
        Close();
    m_hGlobalMemory = hGlobalMemory;
    m_lpBuffer = static_cast<BYTE*>(::GlobalLock(hGlobalMemory));
    m_nBufferSize = m_nFileSize = ::GlobalSize(hGlobalMemory);
    m_nPosition = 0;
    m_nGrowBytes = bAllowGrow ? (m_nGrowBytes != 0 ? m_nGrowBytes : 4096) : 0;
    m_bAutoDelete = TRUE;
}
