// CFile over the POSIX file calls. The handle holds the file descriptor.
#include "afxfile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Descriptor 0 is valid and becomes a zero handle, so whether a file is open must be tested
// against hFileNull, not against null.
int fdOf(HANDLE h) { return static_cast<int>(reinterpret_cast<intptr_t>(h)); }
HANDLE handleOf(int fd) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(fd)); }

// Lets callers use backslash paths. A null path becomes an empty string, which the system calls
// reject.
std::string nativePath(LPCTSTR path) {
    std::string p(path ? path : "");
    for (char& c : p)
        if (c == '\\') c = '/';
    return p;
}

[[noreturn]] void throwErrno(int err, const CString& name) {
    AfxThrowFileException(CFileException::ErrnoToException(err), err, name);
}

}  // namespace

// Closes a file that is still open, then stores the new name even if opening fails. The share bits
// of nOpenFlags have no effect here.
BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
    if (m_hFile != hFileNull) Abort();
    m_strFileName = lpszFileName;
    int flags = 0;
    switch (nOpenFlags & 3) {
    case modeRead: flags = O_RDONLY; break;
    case modeWrite: flags = O_WRONLY; break;
    default: flags = O_RDWR; break;
    }
    if (nOpenFlags & modeCreate) {
        flags |= O_CREAT;
        // modeCreate alone empties an existing file; modeNoTruncate keeps its contents and still
        // creates a missing one.
        if (!(nOpenFlags & modeNoTruncate)) flags |= O_TRUNC;
    }
    if (nOpenFlags & modeNoInherit) flags |= O_CLOEXEC;
    int fd = lpszFileName && *lpszFileName ? ::open(nativePath(lpszFileName).c_str(), flags, 0666) : -1;
    if (fd < 0) {
        // With an empty name no call was made, so errno would be left over from something else.
        int err = lpszFileName && *lpszFileName ? errno : ENOENT;
        if (pError) {
            pError->m_cause = CFileException::ErrnoToException(err);
            pError->m_lOsError = err;
            pError->m_strFileName = lpszFileName;
        }
        return FALSE;
    }
    struct stat st;
    // POSIX lets a directory be opened for reading, so it has to be turned away after the open
    // succeeded.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        if (pError) {
            pError->m_cause = CFileException::accessDenied;
            pError->m_lOsError = EISDIR;
            pError->m_strFileName = lpszFileName;
        }
        return FALSE;
    }
    m_hFile = handleOf(fd);
    m_bCloseOnDelete = TRUE;
    return TRUE;
}

ULONGLONG CFile::GetPosition() const {
    off_t pos = ::lseek(fdOf(m_hFile), 0, SEEK_CUR);
    if (pos < 0) throwErrno(errno, m_strFileName);
    return static_cast<ULONGLONG>(pos);
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom) {
    int whence = nFrom == begin ? SEEK_SET : nFrom == current ? SEEK_CUR : SEEK_END;
    off_t pos = ::lseek(fdOf(m_hFile), static_cast<off_t>(lOff), whence);
    if (pos < 0) throwErrno(errno, m_strFileName);
    return static_cast<ULONGLONG>(pos);
}

void CFile::SetLength(ULONGLONG dwNewLen) {
    // ftruncate leaves the file position where it was, unlike the Win32 SetLength, which moves it
    // to the new end.
    if (::ftruncate(fdOf(m_hFile), static_cast<off_t>(dwNewLen)) != 0) throwErrno(errno, m_strFileName);
}

ULONGLONG CFile::GetLength() const {
    struct stat st;
    if (::fstat(fdOf(m_hFile), &st) != 0) throwErrno(errno, m_strFileName);
    return static_cast<ULONGLONG>(st.st_size);
}

// Repeats short reads until nCount bytes have arrived or the file ends, so a result below nCount
// means end of file. A signal that interrupts the call before any data arrives just causes another
// try.
UINT CFile::Read(void* lpBuf, UINT nCount) {
    UINT done = 0;
    auto* p = static_cast<char*>(lpBuf);
    while (done < nCount) {
        ssize_t n = ::read(fdOf(m_hFile), p + done, nCount - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            throwErrno(errno, m_strFileName);
        }
        if (n == 0) break;
        done += static_cast<UINT>(n);
    }
    return done;
}

void CFile::Write(const void* lpBuf, UINT nCount) {
    UINT done = 0;
    auto* p = static_cast<const char*>(lpBuf);
    while (done < nCount) {
        ssize_t n = ::write(fdOf(m_hFile), p + done, nCount - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            throwErrno(errno, m_strFileName);
        }
        if (n == 0) AfxThrowFileException(CFileException::diskFull, -1, m_strFileName);
        done += static_cast<UINT>(n);
    }
}

void CFile::Abort() {
    if (m_hFile != hFileNull) ::close(fdOf(m_hFile));
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
}

void CFile::Flush() {
    // fsync reports EINVAL for descriptors that cannot be synchronised, such as pipes; that does
    // not count as a failure.
    if (m_hFile != hFileNull && ::fsync(fdOf(m_hFile)) != 0 && errno != EINVAL) throwErrno(errno, m_strFileName);
}

void CFile::Close() {
    int r = 0, err = 0;
    if (m_hFile != hFileNull) {
        r = ::close(fdOf(m_hFile));
        // Saved at once, since later calls may change errno. The fields are then reset before the
        // throw, so the destructor cannot close a descriptor number that may already be reused.
        err = errno;
    }
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    if (r != 0) throwErrno(err, m_strFileName);
}

BOOL PASCAL CFile::GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus) {
    std::string path = nativePath(lpszFileName);
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return FALSE;
    // st_ctime is the time of the last status change of the file, not of its creation.
    rStatus.m_ctime = CTime(static_cast<__time64_t>(st.st_ctime));
    rStatus.m_mtime = CTime(static_cast<__time64_t>(st.st_mtime));
    rStatus.m_atime = CTime(static_cast<__time64_t>(st.st_atime));
    rStatus.m_size = static_cast<ULONGLONG>(st.st_size);
    rStatus.m_attribute = S_ISDIR(st.st_mode) ? directory : 0;
    // Looks only at the owner's write bit, not at whether this process may write.
    if (!(st.st_mode & S_IWUSR)) rStatus.m_attribute |= readOnly;
    rStatus.m_padding = 0;
    char full[PATH_MAX];
    const char* name = ::realpath(path.c_str(), full) ? full : path.c_str();
    // Cuts a long path to MAX_PATH - 1 characters to leave room for the terminator. If realpath
    // fails, the path is used as given.
    std::size_t n = std::min<std::size_t>(std::strlen(name), MAX_PATH - 1);
    std::memcpy(rStatus.m_szFullName, name, n);
    rStatus.m_szFullName[n] = '\0';
    return TRUE;
}

void PASCAL CFile::Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName) {
    // rename replaces an existing target, whereas MoveFileA in the Win32 version fails on one.
    if (::rename(nativePath(lpszOldName).c_str(), nativePath(lpszNewName).c_str()) != 0)
        throwErrno(errno, lpszOldName);
}

void PASCAL CFile::Remove(LPCTSTR lpszFileName) {
    if (::unlink(nativePath(lpszFileName).c_str()) != 0) throwErrno(errno, lpszFileName);
}

BOOL CStdioFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
    if (m_pStream != nullptr) Abort();
    if (!CFile::Open(lpszFileName, nOpenFlags & ~static_cast<UINT>(typeText | typeBinary), pError)) return FALSE;
    // The streams are binary in every case because nextChar and Write do the newline translation
    // themselves. With fdopen, wb does not truncate; that was settled by the flags in CFile::Open.
    const char* mode = (nOpenFlags & 3) == modeRead ? "rb" : (nOpenFlags & 3) == modeWrite ? "wb" : "r+b";
    m_pStream = ::fdopen(fdOf(m_hFile), mode);
    if (m_pStream == nullptr) {
        int err = errno;
        // The base version is named because CStdioFile::Abort closes only a stream, and there is
        // none yet, so the descriptor would leak. errno is saved first, as close may change it.
        CFile::Abort();
        if (pError) {
            pError->m_cause = CFileException::ErrnoToException(err);
            pError->m_lOsError = err;
            pError->m_strFileName = lpszFileName;
        }
        return FALSE;
    }
    m_bText = (nOpenFlags & typeText) ? TRUE : FALSE;
    m_bCloseOnDelete = TRUE;
    return TRUE;
}
