// CFile over the Win32 file calls, with the share modes of the open flags.
#include "afxfile.h"

#include <fcntl.h>
#include <io.h>

namespace {

[[noreturn]] void throwLast(const CString& name) {
    // Must be read before any other Win32 call, which could overwrite the thread's last error.
    DWORD err = GetLastError();
    AfxThrowFileException(CFileException::OsErrorToException(static_cast<LONG>(err)), static_cast<LONG>(err), name);
}

CTime timeOf(const FILETIME& ft) {
    // A zero FILETIME means that the file system does not record this time.
    if (ft.dwLowDateTime == 0 && ft.dwHighDateTime == 0) return CTime();
    // A FILETIME counts ticks of 100 nanoseconds from 1601, whereas CTime takes seconds from 1970.
    // The subtraction moves the start and the division turns ticks into seconds:
    // 116444736010000000 leaves 10000000 ticks, which is 1 second.
    ULONGLONG t = (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    return CTime(static_cast<__time64_t>((t - 116444736000000000ULL) / 10000000ULL));
}

}  // namespace

// Translates the open flags into the separate CreateFileA arguments. As in the POSIX version, a
// file still open is closed first and the new name is stored even on failure.
BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
    if (m_hFile != hFileNull) Abort();
    m_strFileName = lpszFileName;
    DWORD access = 0;
    switch (nOpenFlags & 3) {
    case modeRead: access = GENERIC_READ; break;
    case modeWrite: access = GENERIC_WRITE; break;
    default: access = GENERIC_READ | GENERIC_WRITE; break;
    }
    DWORD share = 0;
    // The flags say what others are denied, but Win32 wants what they are allowed, so denying
    // writes becomes FILE_SHARE_READ. A share of 0 makes other opens fail until this handle is
    // closed.
    switch (nOpenFlags & 0x70) {
    case shareDenyWrite: share = FILE_SHARE_READ; break;
    case shareDenyRead: share = FILE_SHARE_WRITE; break;
    case shareDenyNone: share = FILE_SHARE_READ | FILE_SHARE_WRITE; break;
    default: share = 0; break;  // shareCompat and shareExclusive
    }
    // Handles are inheritable by child processes unless modeNoInherit is given.
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, (nOpenFlags & modeNoInherit) ? FALSE : TRUE};
    DWORD creation = OPEN_EXISTING;
    // CREATE_ALWAYS empties an existing file; OPEN_ALWAYS keeps its contents. Both create a
    // missing one.
    if (nOpenFlags & modeCreate) creation = (nOpenFlags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
    DWORD attributes = FILE_ATTRIBUTE_NORMAL;
    // With this flag Windows requires file offsets, transfer sizes and buffer addresses to be
    // aligned to the sector size, which the caller has to see to.
    if (nOpenFlags & osNoBuffer) attributes |= FILE_FLAG_NO_BUFFERING;
    if (nOpenFlags & osWriteThrough) attributes |= FILE_FLAG_WRITE_THROUGH;
    if (nOpenFlags & osRandomAccess) attributes |= FILE_FLAG_RANDOM_ACCESS;
    if (nOpenFlags & osSequentialScan) attributes |= FILE_FLAG_SEQUENTIAL_SCAN;
    HANDLE h = (lpszFileName && *lpszFileName)
                   ? CreateFileA(lpszFileName, access, share, &sa, creation, attributes, nullptr)
                   : INVALID_HANDLE_VALUE;
    if (h == INVALID_HANDLE_VALUE) {
        DWORD err = (lpszFileName && *lpszFileName) ? GetLastError() : ERROR_FILE_NOT_FOUND;
        if (pError) {
            pError->m_cause = CFileException::OsErrorToException(static_cast<LONG>(err));
            pError->m_lOsError = static_cast<LONG>(err);
            pError->m_strFileName = lpszFileName;
        }
        return FALSE;
    }
    m_hFile = h;
    m_bCloseOnDelete = TRUE;
    return TRUE;
}

ULONGLONG CFile::GetPosition() const {
    LARGE_INTEGER zero = {}, pos = {};
    if (!SetFilePointerEx(m_hFile, zero, &pos, FILE_CURRENT)) throwLast(m_strFileName);
    return static_cast<ULONGLONG>(pos.QuadPart);
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom) {
    LARGE_INTEGER off, pos = {};
    off.QuadPart = lOff;
    DWORD method = nFrom == begin ? FILE_BEGIN : nFrom == current ? FILE_CURRENT : FILE_END;
    if (!SetFilePointerEx(m_hFile, off, &pos, method)) throwLast(m_strFileName);
    return static_cast<ULONGLONG>(pos.QuadPart);
}

void CFile::SetLength(ULONGLONG dwNewLen) {
    // SetEndOfFile cuts or extends at the current position, so the seek must come first. The
    // position stays at the new end afterwards.
    Seek(static_cast<LONGLONG>(dwNewLen), begin);
    if (!SetEndOfFile(m_hFile)) throwLast(m_strFileName);
}

ULONGLONG CFile::GetLength() const {
    LARGE_INTEGER size = {};
    if (!GetFileSizeEx(m_hFile, &size)) throwLast(m_strFileName);
    return static_cast<ULONGLONG>(size.QuadPart);
}

UINT CFile::Read(void* lpBuf, UINT nCount) {
    if (nCount == 0) return 0;
    DWORD n = 0;
    // Makes a single call, so fewer bytes than asked for may come back. At the end of a file
    // ReadFile succeeds with n = 0.
    if (!ReadFile(m_hFile, lpBuf, nCount, &n, nullptr)) throwLast(m_strFileName);
    return static_cast<UINT>(n);
}

void CFile::Write(const void* lpBuf, UINT nCount) {
    if (nCount == 0) return;
    DWORD n = 0;
    if (!WriteFile(m_hFile, lpBuf, nCount, &n, nullptr)) throwLast(m_strFileName);
    // WriteFile can succeed with fewer bytes written, which is reported as a full disk.
    if (n != nCount) AfxThrowFileException(CFileException::diskFull, -1, m_strFileName);
}

void CFile::Abort() {
    if (m_hFile != hFileNull) CloseHandle(m_hFile);
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
}

void CFile::Flush() {
    if (m_hFile != hFileNull && !FlushFileBuffers(m_hFile)) {
        DWORD err = GetLastError();
        // FlushFileBuffers gives this error for handles that have no buffers to flush, such as
        // console output, so it is not treated as a failure.
        if (err != ERROR_INVALID_HANDLE) throwLast(m_strFileName);
    }
}

void CFile::Close() {
    BOOL ok = TRUE;
    if (m_hFile != hFileNull) ok = CloseHandle(m_hFile);
    // Reset before the throw, so the destructor does not close the same handle again. The
    // assignments leave the last error intact for throwLast.
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    if (!ok) throwLast(m_strFileName);
}

BOOL PASCAL CFile::GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus) {
    if (lpszFileName == nullptr || *lpszFileName == '\0') return FALSE;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(lpszFileName, GetFileExInfoStandard, &data)) return FALSE;
    rStatus.m_ctime = timeOf(data.ftCreationTime);
    rStatus.m_mtime = timeOf(data.ftLastWriteTime);
    rStatus.m_atime = timeOf(data.ftLastAccessTime);
    // Joins the two 32-bit halves; the cast must precede the shift, which would otherwise be done
    // in 32 bits. High 1 and low 5 give 4294967301.
    rStatus.m_size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    rStatus.m_attribute = static_cast<BYTE>(data.dwFileAttributes & 0xFF);
    rStatus.m_padding = 0;
    if (GetFullPathNameA(lpszFileName, MAX_PATH, rStatus.m_szFullName, nullptr) == 0) rStatus.m_szFullName[0] = '\0';
    return TRUE;
}

void PASCAL CFile::Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName) {
    // Fails if the new name already exists, whereas the POSIX version replaces that file.
    if (!MoveFileA(lpszOldName, lpszNewName)) throwLast(lpszOldName);
}

void PASCAL CFile::Remove(LPCTSTR lpszFileName) {
    if (!DeleteFileA(lpszFileName)) throwLast(lpszFileName);
}

BOOL CStdioFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
    if (m_pStream != nullptr) Abort();
    if (!CFile::Open(lpszFileName, nOpenFlags & ~static_cast<UINT>(typeText | typeBinary), pError)) return FALSE;
    // Binary mode keeps the C runtime from translating newlines, which nextChar and Write already
    // do when m_bText is set.
    int oflags = _O_BINARY;
    const char* mode = "r+b";
    switch (nOpenFlags & 3) {
    case modeRead: oflags |= _O_RDONLY; mode = "rb"; break;
    case modeWrite: oflags |= _O_WRONLY; mode = "wb"; break;
    default: oflags |= _O_RDWR; break;
    }
    // Ownership moves up in steps: the descriptor takes over the handle and the stream takes over
    // the descriptor. From here on only the topmost one may be closed.
    int fd = _open_osfhandle(reinterpret_cast<intptr_t>(m_hFile), oflags);
    FILE* stream = fd >= 0 ? _fdopen(fd, mode) : nullptr;
    if (stream == nullptr) {
        if (fd >= 0)
            _close(fd);  // closes the handle too
        else
            CFile::Abort();
        // After _close the handle value is stale, and the CFile destructor would otherwise close
        // it a second time.
        m_hFile = hFileNull;
        if (pError) {
            pError->m_cause = CFileException::tooManyOpenFiles;
            pError->m_lOsError = -1;
            pError->m_strFileName = lpszFileName;
        }
        return FALSE;
    }
    m_pStream = stream;
    m_bText = (nOpenFlags & typeText) ? TRUE : FALSE;
    m_bCloseOnDelete = TRUE;
    return TRUE;
}
