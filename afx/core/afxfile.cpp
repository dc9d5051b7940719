// The platform-independent parts of the file classes; the operating-system
// calls of CFile are in afxfile_win.cpp and afxfile_posix.cpp.
#include "afxfile.h"

#include <cstdlib>
#include <cstring>
#include <limits>

IMPLEMENT_DYNAMIC(CFile, CObject)
IMPLEMENT_DYNAMIC(CMemFile, CFile)
IMPLEMENT_DYNAMIC(CStdioFile, CFile)

const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

namespace {

// Gives -1 when there is no separator, so that adding 1 makes GetFileName start at 0. In
// C:\dir\a.txt the result is 6; the colon counts too, so C:a.txt gives 1.
int lastSeparator(const CString& path) {
    int at = -1;
    for (int i = 0; i < path.GetLength(); ++i) {
        char c = path[i];
        if (c == '\\' || c == '/' || c == ':') at = i;
    }
    return at;
}

}  // namespace

CFile::CFile() : m_hFile(hFileNull), m_bCloseOnDelete(FALSE) {}

// Wraps a handle without owning it: m_bCloseOnDelete is FALSE, so the destructor leaves it open,
// while an explicit Close or Abort does close it.
CFile::CFile(HANDLE hFile) : m_hFile(hFile), m_bCloseOnDelete(FALSE) {}

// While this constructor runs, Open means CFile::Open even if a derived object is being built,
// which is why CStdioFile has its own opening constructor. The exception passes on the cause,
// error number and name that Open filled in.
CFile::CFile(LPCTSTR lpszFileName, UINT nOpenFlags) : m_hFile(hFileNull), m_bCloseOnDelete(FALSE) {
    CFileException e;
    if (!Open(lpszFileName, nOpenFlags, &e)) AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

CFile::~CFile() {
    // Abort ignores a failing close, so nothing is thrown from here. A caller that must learn of
    // such a failure has to call Close first.
    if (m_hFile != hFileNull && m_bCloseOnDelete) Abort();
}

CString CFile::GetFileName() const { return m_strFileName.Mid(lastSeparator(m_strFileName) + 1); }

CString CFile::GetFileTitle() const {
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    // Only the last dot counts: a.tar.gz gives a.tar.
    return dot >= 0 ? name.Left(dot) : name;
}

CString CFile::GetFilePath() const { return m_strFileName; }

// Changes the stored name alone, not the open handle or the file on disk. Later error reports and
// GetStatus use the new name.
void CFile::SetFilePath(LPCTSTR lpszNewName) { m_strFileName = lpszNewName; }

UINT CFile::GetBufferPtr(UINT, UINT, void** ppBufStart, void** ppBufMax) {
    if (ppBufStart) *ppBufStart = nullptr;
    if (ppBufMax) *ppBufMax = nullptr;
    return 0;  // no direct buffering
}

BOOL CFile::GetStatus(CFileStatus& rStatus) const {
    if (m_strFileName.IsEmpty()) return FALSE;
    return GetStatus(m_strFileName, rStatus);
}

// ------------------------------------------------------------------ CMemFile

CMemFile::CMemFile(UINT nGrowBytes)
    : m_nGrowBytes(nGrowBytes), m_nPosition(0), m_nBufferSize(0), m_nFileSize(0), m_lpBuffer(nullptr),
      m_bAutoDelete(TRUE) {}

// Delegating first sets m_lpBuffer to null, which Attach tests before deciding whether to free an
// old buffer.
CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) : CMemFile(nGrowBytes) {
    Attach(lpBuffer, nBufferSize, nGrowBytes);
}

CMemFile::~CMemFile() {
    if (m_lpBuffer) Close();
}

void CMemFile::Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) {
    if (m_lpBuffer && m_bAutoDelete) Free(m_lpBuffer);
    m_nGrowBytes = nGrowBytes;
    m_nPosition = 0;
    m_nBufferSize = nBufferSize;
    // A buffer that cannot grow holds data already; one that can is empty.
    m_nFileSize = nGrowBytes == 0 ? nBufferSize : 0;
    m_lpBuffer = lpBuffer;
    // The caller keeps ownership. With a nonzero nGrowBytes, GrowFile may hand this buffer to
    // Realloc, so it must then come from an allocation that Realloc accepts.
    m_bAutoDelete = FALSE;
}

BYTE* CMemFile::Detach() {
    BYTE* p = m_lpBuffer;
    m_lpBuffer = nullptr;
    m_nFileSize = 0;
    m_nBufferSize = 0;
    m_nPosition = 0;
    return p;
}

BYTE* CMemFile::Alloc(SIZE_T nBytes) { return static_cast<BYTE*>(std::malloc(nBytes)); }
BYTE* CMemFile::Realloc(BYTE* lpMem, SIZE_T nBytes) { return static_cast<BYTE*>(std::realloc(lpMem, nBytes)); }
BYTE* CMemFile::Memcpy(BYTE* lpMemTarget, const BYTE* lpMemSource, SIZE_T nBytes) {
    if (nBytes) std::memmove(lpMemTarget, lpMemSource, nBytes);
    return lpMemTarget;
}
void CMemFile::Free(BYTE* lpMem) { std::free(lpMem); }

// Raises the capacity in whole steps of m_nGrowBytes and leaves m_nFileSize alone. With a step of
// 1024 and no buffer yet, a need of 1500 bytes goes 0, 1024, 2048. Realloc may move the block, so
// pointers from an earlier GetBufferPtr must not be used afterwards.
void CMemFile::GrowFile(SIZE_T dwNewLen) {
    if (dwNewLen <= m_nBufferSize) return;
    if (m_nGrowBytes == 0) AfxThrowMemoryException();  // a fixed buffer
    SIZE_T newSize = m_nBufferSize;
    while (newSize < dwNewLen) {
        // Tested before adding, because a sum that wrapped round would be small again and keep the
        // loop going.
        if (newSize > std::numeric_limits<SIZE_T>::max() - m_nGrowBytes) AfxThrowMemoryException();
        newSize += m_nGrowBytes;
    }
    BYTE* p = m_lpBuffer == nullptr ? Alloc(newSize) : Realloc(m_lpBuffer, newSize);
    // Tested before m_lpBuffer is overwritten: a failed realloc leaves the old block valid, so the
    // contents survive the exception.
    if (p == nullptr) AfxThrowMemoryException();
    m_lpBuffer = p;
    m_nBufferSize = newSize;
}

ULONGLONG CMemFile::GetPosition() const { return m_nPosition; }

ULONGLONG CMemFile::GetLength() const { return m_nFileSize; }

ULONGLONG CMemFile::Seek(LONGLONG lOff, UINT nFrom) {
    LONGLONG base = nFrom == begin ? 0
                   : nFrom == current ? static_cast<LONGLONG>(m_nPosition)
                                      : static_cast<LONGLONG>(m_nFileSize);
    LONGLONG pos = base + lOff;
    // A position beyond the end of the data is accepted: Read then returns 0 and Write fills the
    // gap.
    if (nFrom > end || pos < 0 || static_cast<ULONGLONG>(pos) > std::numeric_limits<SIZE_T>::max())
        AfxThrowFileException(CFileException::badSeek, -1, m_strFileName);
    m_nPosition = static_cast<SIZE_T>(pos);
    return m_nPosition;
}

void CMemFile::SetLength(ULONGLONG dwNewLen) {
    if (dwNewLen > std::numeric_limits<SIZE_T>::max()) AfxThrowMemoryException();
    SIZE_T n = static_cast<SIZE_T>(dwNewLen);
    if (n > m_nBufferSize) GrowFile(n);
    // Clears from the old end of the data, not just new memory: after a cut from 10 bytes to 4 and
    // back to 10, bytes 4 to 9 are zeros instead of old data.
    if (n > m_nFileSize) std::memset(m_lpBuffer + m_nFileSize, 0, n - m_nFileSize);
    if (n < m_nPosition) m_nPosition = n;
    m_nFileSize = n;
}

UINT CMemFile::Read(void* lpBuf, UINT nCount) {
    if (nCount == 0 || m_nPosition >= m_nFileSize) return 0;
    SIZE_T n = m_nFileSize - m_nPosition;
    if (n > nCount) n = nCount;
    Memcpy(static_cast<BYTE*>(lpBuf), m_lpBuffer + m_nPosition, n);
    m_nPosition += n;
    return static_cast<UINT>(n);
}

void CMemFile::Write(const void* lpBuf, UINT nCount) {
    if (nCount == 0) return;
    if (m_nPosition > std::numeric_limits<SIZE_T>::max() - nCount) AfxThrowMemoryException();
    SIZE_T endPos = m_nPosition + nCount;
    if (endPos > m_nBufferSize) GrowFile(endPos);
    // A write after a seek beyond the end leaves zeros in the gap.
    if (m_nPosition > m_nFileSize) std::memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
    Memcpy(m_lpBuffer + m_nPosition, static_cast<const BYTE*>(lpBuf), nCount);
    m_nPosition = endPos;
    if (m_nPosition > m_nFileSize) m_nFileSize = m_nPosition;
}

void CMemFile::Abort() { Close(); }

void CMemFile::Flush() {}

void CMemFile::Close() {
    // A fixed buffer has a step of 0. Close lets go of that buffer and sets 1024, so the object
    // can be written to again as a growing file.
    m_nGrowBytes = m_nGrowBytes ? m_nGrowBytes : 1024;
    m_nPosition = 0;
    m_nBufferSize = 0;
    m_nFileSize = 0;
    if (m_lpBuffer && m_bAutoDelete) Free(m_lpBuffer);
    m_lpBuffer = nullptr;
    // The next buffer that GrowFile allocates will belong to this object and has to be freed by
    // it.
    m_bAutoDelete = TRUE;
}

// Gives direct access to the buffer. A read advances the position at once; a write only reserves
// room, and bufferCommit then reports how many bytes were stored. At position 90 of a 100-byte
// file, a read of 20 returns 10 and moves to 100.
UINT CMemFile::GetBufferPtr(UINT nCommand, UINT nCount, void** ppBufStart, void** ppBufMax) {
    if (nCommand == bufferCheck) return bufferDirect;
    if (nCommand == bufferCommit) {
        // Nothing grows here, so nCount must not exceed what the preceding bufferWrite reserved.
        m_nPosition += nCount;
        if (m_nPosition > m_nFileSize) m_nFileSize = m_nPosition;
        return 0;
    }
    if (nCommand == bufferWrite && m_nPosition + nCount > m_nBufferSize) GrowFile(m_nPosition + nCount);
    SIZE_T limit = nCommand == bufferRead ? m_nFileSize : m_nBufferSize;
    SIZE_T avail = m_nPosition < limit ? limit - m_nPosition : 0;
    if (avail > nCount) avail = nCount;
    if (ppBufStart) *ppBufStart = m_lpBuffer ? m_lpBuffer + m_nPosition : nullptr;
    if (ppBufMax) *ppBufMax = m_lpBuffer ? m_lpBuffer + m_nPosition + avail : nullptr;
    if (nCommand == bufferRead) m_nPosition += avail;
    return static_cast<UINT>(avail);
}

// ---------------------------------------------------------------- CStdioFile

CStdioFile::CStdioFile() : m_pStream(nullptr), m_bText(FALSE) {}

// The base constructor leaves m_bCloseOnDelete FALSE, so the destructor and Abort do not close the
// caller's stream; Close does.
CStdioFile::CStdioFile(FILE* pOpenStream) : m_pStream(pOpenStream), m_bText(FALSE) {}

CStdioFile::CStdioFile(LPCTSTR lpszFileName, UINT nOpenFlags) : m_pStream(nullptr), m_bText(FALSE) {
    CFileException e;
    if (!Open(lpszFileName, nOpenFlags, &e)) AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

CStdioFile::~CStdioFile() {
    if (m_pStream != nullptr && m_bCloseOnDelete) Abort();
}

// In text mode the pair \r\n becomes \n. A \r before anything else is returned unchanged, and the
// character read ahead goes back into the stream for the next call.
int CStdioFile::nextChar() {
    int c = std::getc(m_pStream);
    if (c == '\r' && m_bText) {
        int d = std::getc(m_pStream);
        if (d == '\n') return '\n';
        if (d != EOF) std::ungetc(d, m_pStream);
    }
    return c;
}

void CStdioFile::WriteString(LPCTSTR lpsz) {
    if (lpsz == nullptr) AfxThrowInvalidArgException();
    Write(lpsz, static_cast<UINT>(std::strlen(lpsz)));
}

// Stores at most nMax - 1 characters and keeps the newline. With nMax 5, the line abcdef yields
// abcd, and the next call continues at ef. Null means that no character was stored.
LPTSTR CStdioFile::ReadString(LPTSTR lpsz, UINT nMax) {
    if (lpsz == nullptr || nMax == 0) AfxThrowInvalidArgException();
    UINT n = 0;
    while (n + 1 < nMax) {
        int c = nextChar();
        if (c == EOF) break;
        lpsz[n++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    lpsz[n] = '\0';
    if (std::ferror(m_pStream)) {
        std::clearerr(m_pStream);
        AfxThrowFileException(CFileException::genericException, -1, m_strFileName);
    }
    return n == 0 ? nullptr : lpsz;
}

BOOL CStdioFile::ReadString(CString& rString) {
    std::string line;
    // Tells an empty line from the end of the file: both leave line empty, but the former has
    // consumed a newline and returns TRUE.
    bool any = false;
    for (;;) {
        int c = nextChar();
        if (c == EOF) break;
        any = true;
        if (c == '\n') break;
        line.push_back(static_cast<char>(c));
    }
    if (std::ferror(m_pStream)) {
        std::clearerr(m_pStream);
        AfxThrowFileException(CFileException::genericException, -1, m_strFileName);
    }
    rString = CString(line);
    return any ? TRUE : FALSE;
}

ULONGLONG CStdioFile::GetPosition() const {
    if (m_pStream == nullptr) AfxThrowFileException(CFileException::invalidFile, -1, m_strFileName);
#ifdef _WIN32
    long long pos = _ftelli64(m_pStream);
#else
    long long pos = ftello(m_pStream);
#endif
    if (pos < 0) AfxThrowFileException(CFileException::badSeek, -1, m_strFileName);
    return static_cast<ULONGLONG>(pos);
}

ULONGLONG CStdioFile::Seek(LONGLONG lOff, UINT nFrom) {
    if (m_pStream == nullptr) AfxThrowFileException(CFileException::invalidFile, -1, m_strFileName);
    int whence = nFrom == begin ? SEEK_SET : nFrom == current ? SEEK_CUR : SEEK_END;
#ifdef _WIN32
    int r = _fseeki64(m_pStream, lOff, whence);
#else
    int r = fseeko(m_pStream, static_cast<off_t>(lOff), whence);
#endif
    if (r != 0) AfxThrowFileException(CFileException::badSeek, -1, m_strFileName);
    return GetPosition();
}

// Seeks to the end and back, hence the const_cast. The result counts stored bytes, so in text mode
// it can exceed the number of characters Read delivers.
ULONGLONG CStdioFile::GetLength() const {
    ULONGLONG here = GetPosition();
    auto* self = const_cast<CStdioFile*>(this);
    ULONGLONG len = self->Seek(0, end);
    self->Seek(static_cast<LONGLONG>(here), begin);
    return len;
}

UINT CStdioFile::Read(void* lpBuf, UINT nCount) {
    if (m_pStream == nullptr) AfxThrowFileException(CFileException::invalidFile, -1, m_strFileName);
    if (nCount == 0) return 0;
    UINT n;
    if (!m_bText) {
        n = static_cast<UINT>(std::fread(lpBuf, 1, nCount, m_pStream));
    } else {
        auto* out = static_cast<char*>(lpBuf);
        n = 0;
        while (n < nCount) {
            int c = nextChar();
            if (c == EOF) break;
            out[n++] = static_cast<char>(c);
        }
    }
    if (std::ferror(m_pStream)) {
        std::clearerr(m_pStream);
        AfxThrowFileException(CFileException::genericException, -1, m_strFileName);
    }
    return n;
}

void CStdioFile::Write(const void* lpBuf, UINT nCount) {
    if (m_pStream == nullptr) AfxThrowFileException(CFileException::invalidFile, -1, m_strFileName);
    const char* p = static_cast<const char*>(lpBuf);
    bool ok = true;
    if (!m_bText) {
        ok = std::fwrite(p, 1, nCount, m_pStream) == nCount;
    } else {
        // The first byte not yet written. For ab\ncd, the loop writes ab and \r\n at i = 2 and
        // sets start to 3; cd follows after the loop.
        UINT start = 0;
        for (UINT i = 0; i < nCount && ok; ++i) {
            if (p[i] != '\n') continue;
            std::size_t len = i - start;
            ok = std::fwrite(p + start, 1, len, m_pStream) == len && std::fwrite("\r\n", 1, 2, m_pStream) == 2;
            start = i + 1;
        }
        if (ok && start < nCount) ok = std::fwrite(p + start, 1, nCount - start, m_pStream) == nCount - start;
    }
    if (!ok) AfxThrowFileException(CFileException::diskFull, -1, m_strFileName);
}

void CStdioFile::Flush() {
    if (m_pStream != nullptr && std::fflush(m_pStream) != 0)
        AfxThrowFileException(CFileException::diskFull, -1, m_strFileName);
}

void CStdioFile::Close() {
    int r = 0;
    if (m_pStream != nullptr) r = std::fclose(m_pStream);
    // The stream is gone even when fclose fails, so the fields are reset before the throw; closing
    // it twice would be undefined. fclose also closes the descriptor beneath, so m_hFile is merely
    // forgotten.
    m_pStream = nullptr;
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    if (r != 0) AfxThrowFileException(CFileException::diskFull, -1, m_strFileName);
}

void CStdioFile::Abort() {
    if (m_pStream != nullptr && m_bCloseOnDelete) std::fclose(m_pStream);
    m_pStream = nullptr;
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
}

void CStdioFile::SetLength(ULONGLONG) { AfxThrowNotSupportedException(); }
