#include "SafeMemFile.h"

#include <cstring>

namespace {

// Holds the buffer's lock for one operation; unlocks also when the memory
// file's operation throws.
class BufferLock {
public:
    explicit BufferLock(CMutex& m) : m_m(m) { m_m.Lock(INFINITE); }
    ~BufferLock() { m_m.Unlock(); }
    BufferLock(const BufferLock&) = delete;
    BufferLock& operator=(const BufferLock&) = delete;

private:
    CMutex& m_m;
};

}  // namespace

CSafeMemFile::CSafeMemFile() : CMemFile(1024), m_mutex(FALSE, nullptr) {}

CSafeMemFile::~CSafeMemFile() = default;

ULONGLONG CSafeMemFile::Seek(LONGLONG lOff, UINT nFrom) {
    BufferLock l(m_mutex);
    return CMemFile::Seek(lOff, nFrom);
}

void CSafeMemFile::SetLength(ULONGLONG dwNewLen) {
    BufferLock l(m_mutex);
    CMemFile::SetLength(dwNewLen);
}

UINT CSafeMemFile::Read(void* lpBuf, UINT nCount) {
    BufferLock l(m_mutex);
    return CMemFile::Read(lpBuf, nCount);
}

void CSafeMemFile::Write(const void* lpBuf, UINT nCount) {
    BufferLock l(m_mutex);
    CMemFile::Write(lpBuf, nCount);
}

void CSafeMemFile::Abort() {
    BufferLock l(m_mutex);
    CMemFile::Abort();
}

void CSafeMemFile::Flush() {
    BufferLock l(m_mutex);
    CMemFile::Flush();
}

void CSafeMemFile::Close() {
    BufferLock l(m_mutex);
    CMemFile::Close();
}

UINT CSafeMemFile::GetBufferPtr(UINT nCommand, UINT nCount, void** ppBufStart, void** ppBufMax) {
    BufferLock l(m_mutex);
    return CMemFile::GetBufferPtr(nCommand, nCount, ppBufStart, ppBufMax);
}

BYTE* CSafeMemFile::Alloc(SIZE_T nBytes) {
    BufferLock l(m_mutex);
    return CMemFile::Alloc(nBytes);
}

BYTE* CSafeMemFile::Realloc(BYTE* lpMem, SIZE_T nBytes) {
    BufferLock l(m_mutex);
    return CMemFile::Realloc(lpMem, nBytes);
}

BYTE* CSafeMemFile::Memcpy(BYTE* lpMemTarget, const BYTE* lpMemSource, SIZE_T nBytes) {
    BufferLock l(m_mutex);
    return CMemFile::Memcpy(lpMemTarget, lpMemSource, nBytes);
}

void CSafeMemFile::Free(BYTE* lpMem) {
    BufferLock l(m_mutex);
    CMemFile::Free(lpMem);
}

void CSafeMemFile::GrowFile(SIZE_T dwNewLen) {
    BufferLock l(m_mutex);
    CMemFile::GrowFile(dwNewLen);
}

void CSafeMemFile::Append(const void* lpData, SIZE_T nLength) {
    BufferLock l(m_mutex);
    if (nLength == 0) return;
    if (m_nFileSize + nLength > m_nBufferSize) {
        // Small buffers grow by whole steps; a long run's output by a share
        // of what it holds, so that its many small appends cost a copy of
        // the text now and then rather than one per step, and the reader
        // waiting for the lock never waits for more than one such copy.
        SIZE_T grow = nLength;
        if (m_nBufferSize >= kShareFrom && grow < m_nBufferSize / 4) grow = m_nBufferSize / 4;
        CMemFile::GrowFile(m_nBufferSize + grow);
    }
    std::memcpy(m_lpBuffer + m_nFileSize, lpData, nLength);
    m_nFileSize += nLength;
}

void CSafeMemFile::Clear() {
    BufferLock l(m_mutex);
    m_nPosition = 0;
    m_nBufferSize = 0;
    m_nFileSize = 0;
    BYTE* p = m_lpBuffer;
    m_lpBuffer = nullptr;
    if (p != nullptr) CMemFile::Free(p);
}

ULONGLONG CSafeMemFile::CopyText(ULONGLONG nFrom, std::string& text, SIZE_T nMax) {
    BufferLock l(m_mutex);
    text.clear();
    if (nFrom < m_nFileSize) {
        const ULONGLONG n = m_nFileSize - nFrom < nMax ? m_nFileSize - nFrom : nMax;
        text.assign(reinterpret_cast<const char*>(m_lpBuffer) + nFrom, static_cast<size_t>(n));
    }
    return m_nFileSize;
}

ULONGLONG CSafeMemFile::GetLength() const {
    BufferLock l(m_mutex);
    return CMemFile::GetLength();
}

SIZE_T CSafeMemFile::GetBufferSize() {
    BufferLock l(m_mutex);
    return m_nBufferSize;
}
