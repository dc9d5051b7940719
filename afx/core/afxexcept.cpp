/*
 * Builds, describes and throws the exception objects for file, archive and general errors. System
 * error numbers are first mapped to a portable cause; the exception keeps both, and the message is
 * composed only when GetErrorMessage is called. Text comes from the operating system where a code
 * is known, then from the string resources, then from the built-in tables. The AfxThrow functions
 * throw pointers to heap objects, so whoever catches one finally has to release it through Delete.
 */
#include "afxexcept.h"

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CSimpleException, CException)
IMPLEMENT_DYNAMIC(CMemoryException, CSimpleException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CSimpleException)
IMPLEMENT_DYNAMIC(CInvalidArgException, CSimpleException)
IMPLEMENT_DYNAMIC(CUserException, CSimpleException)
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)

namespace {

// Cuts the text to fit and always terminates it: with nMaxError 5, "Access" becomes "Acce".
// Returns FALSE only when there is no room even for the terminator.
BOOL copyMessage(const CString& text, LPTSTR lpszError, UINT nMaxError) {
    if (lpszError == nullptr || nMaxError == 0) return FALSE;
    std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(text.GetLength()), nMaxError - 1);
    std::memcpy(lpszError, static_cast<LPCTSTR>(text), n);
    lpszError[n] = '\0';
    return TRUE;
}

// Indexed directly by the cause code, so the order must follow the cause values of CFileException.
// Entry 1 also serves as the text for codes out of range.
const char* const kFileCauses[] = {
    "No error occurred.",
    "An unknown error occurred while accessing the file.",
    "The file was not found.",
    "The path is invalid.",
    "Too many files are open.",
    "Access to the file was denied.",
    "The file handle is invalid.",
    "The current directory cannot be removed.",
    "The directory is full.",
    "The file position could not be set.",
    "A hardware input/output error occurred.",
    "The file is in use by another process.",
    "A locked region of the file was accessed.",
    "The disk is full.",
    "An attempt was made to read beyond the end of the file.",
};

// The same rule holds for the causes of CArchiveException: a new cause needs its text at the
// matching position.
const char* const kArchiveCauses[] = {
    "No error occurred.",
    "An unknown error occurred in the archive.",
    "The archive was opened for loading and cannot store.",
    "The file ends before the data it should hold.",
    "The archive was opened for storing and cannot load.",
    "The file holds an invalid object or class reference.",
    "The file holds an object of an unknown or unexpected class.",
    "The file holds an object of an unsupported version.",
};

// Prefers a string resource, whose identifiers must run on from base in cause order, and falls
// back to the table when it is absent or empty. A cause outside the table, such as 99 or -1, is
// treated as 1 before either lookup.
CString causeText(UINT base, int cause, const char* const* table, int count) {
    if (cause < 0 || cause >= count) cause = 1;
    CString text;
    if (AfxLoadString(base + static_cast<UINT>(cause), text) && !text.IsEmpty()) return text;
    return CString(table[cause]);
}

CString osErrorText(LONG lOsError) {
#ifdef _WIN32
    char* buf = nullptr;
    // The system allocates the buffer, which is why LocalFree follows. Inserts are ignored because
    // no arguments are passed for placeholders in the text.
    DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, static_cast<DWORD>(lOsError), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                             reinterpret_cast<LPSTR>(&buf), 0, nullptr);
    CString text;
    if (n != 0 && buf != nullptr) text = CString(buf, static_cast<int>(n));
    if (buf) LocalFree(buf);
    text.Trim();
    return text;
#else
    // strerror may return a buffer shared by all threads, so the text is copied while the lock is
    // held. The lock covers only calls made through this function.
    static std::mutex m;
    std::lock_guard<std::mutex> lock(m);
    const char* s = std::strerror(static_cast<int>(lOsError));
    CString text(s ? s : "");
    text.Trim();
    // System texts here usually lack the full stop that the built-in sentences have.
    if (!text.IsEmpty() && text[text.GetLength() - 1] != '.') text += '.';
    return text;
#endif
}

}  // namespace

// Frees the object only if it is marked for automatic deletion, so a handler can call this without
// knowing how the exception was created. The object must not be used afterwards.
void CException::Delete() {
    if (m_bAutoDelete > 0) delete this;
}

// The base class has no text: it leaves an empty string and returns FALSE, which the CString
// overload turns into an empty result.
BOOL CException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
    if (pnHelpContext) *pnHelpContext = 0;
    if (lpszError && nMaxError) *lpszError = '\0';
    return FALSE;
}

CString CException::GetErrorMessage() const {
    // Long enough for any system text; the callers' boxes cut at 1024.
    char buf[2048];
    // This call is virtual, so the text comes from the derived class although the overload lives
    // in the base.
    if (!GetErrorMessage(buf, sizeof buf)) return CString();
    return CString(buf);
}

// The text comes from DefaultText, so the simple exception classes share this method and differ
// only in that string.
BOOL CSimpleException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
    if (pnHelpContext) *pnHelpContext = 0;
    return copyMessage(CString(DefaultText()), lpszError, nMaxError);
}

CFileException::CFileException(int cause, LONG lOsError, LPCTSTR lpszArchiveName)
    : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszArchiveName) {}

BOOL CFileException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
    if (pnHelpContext) *pnHelpContext = 0;
    CString text;
    // Only a positive code is looked up. Zero, or the -1 that ThrowErrno passes on Windows, goes
    // to the text for the cause, as does a code without system text.
    if (m_lOsError > 0) text = osErrorText(m_lOsError);
    if (text.IsEmpty())
        text = causeText(AFX_IDS_FILE_CAUSE_BASE, m_cause, kFileCauses,
                         static_cast<int>(sizeof kFileCauses / sizeof kFileCauses[0]));
    return copyMessage(text, lpszError, nMaxError);
}

// Folds several errno values into one cause, so the original number is worth keeping beside it.
// EEXIST, for example, becomes accessDenied, and a value not listed becomes genericException.
int PASCAL CFileException::ErrnoToException(int nErrno) {
    switch (nErrno) {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case ENOTDIR: case ENAMETOOLONG: case EINVAL: return badPath;
    case EMFILE: case ENFILE: return tooManyOpenFiles;
    case EACCES: case EPERM: case EROFS: case EISDIR: case EEXIST: return accessDenied;
    case EBADF: return invalidFile;
    case ESPIPE: return badSeek;
    case EIO: return hardIO;
    case ENOSPC: return diskFull;
    case EBUSY: return sharingViolation;
    case EDEADLK: return lockViolation;
    default: return genericException;
    }
}

// Maps a native system code to the same causes. Outside Windows the system code is an errno value,
// so the other mapping does the work.
int PASCAL CFileException::OsErrorToException(LONG lOsError) {
#ifdef _WIN32
    switch (static_cast<DWORD>(lOsError)) {
    case NO_ERROR: return none;
    case ERROR_FILE_NOT_FOUND: return fileNotFound;
    case ERROR_PATH_NOT_FOUND: case ERROR_INVALID_NAME: case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_DRIVE: case ERROR_BAD_NETPATH: case ERROR_DIRECTORY: return badPath;
    case ERROR_TOO_MANY_OPEN_FILES: return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED: case ERROR_WRITE_PROTECT: case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return accessDenied;
    case ERROR_INVALID_HANDLE: return invalidFile;
    case ERROR_CURRENT_DIRECTORY: return removeCurrentDir;
    case ERROR_CANNOT_MAKE: return directoryFull;
    case ERROR_SEEK: case ERROR_NEGATIVE_SEEK: case ERROR_SEEK_ON_DEVICE: return badSeek;
    case ERROR_CRC: case ERROR_READ_FAULT: case ERROR_WRITE_FAULT: case ERROR_GEN_FAILURE: return hardIO;
    case ERROR_SHARING_VIOLATION: return sharingViolation;
    case ERROR_LOCK_VIOLATION: return lockViolation;
    case ERROR_DISK_FULL: case ERROR_HANDLE_DISK_FULL: return diskFull;
    case ERROR_HANDLE_EOF: return endOfFile;
    default: return genericException;
    }
#else
    return ErrnoToException(static_cast<int>(lOsError));
#endif
}

// Returns normally for 0, so it can follow a system call without a test of its own.
void PASCAL CFileException::ThrowOsError(LONG lOsError, LPCTSTR lpszFileName) {
    if (lOsError != 0) AfxThrowFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

void PASCAL CFileException::ThrowErrno(int nErrno, LPCTSTR lpszFileName) {
#ifdef _WIN32
    // A C runtime errno is no system error code on Windows.
    if (nErrno != 0) AfxThrowFileException(ErrnoToException(nErrno), -1, lpszFileName);
#else
    // Here errno is also the system code, so it is stored as such and the message can use the
    // system's text.
    if (nErrno != 0) AfxThrowFileException(ErrnoToException(nErrno), nErrno, lpszFileName);
#endif
}

CArchiveException::CArchiveException(int cause, LPCTSTR lpszArchiveName)
    : m_cause(cause), m_strFileName(lpszArchiveName) {}

// The archive cause has no system code beside it, so the text is chosen by cause alone.
BOOL CArchiveException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
    if (pnHelpContext) *pnHelpContext = 0;
    return copyMessage(causeText(AFX_IDS_ARCHIVE_CAUSE_BASE, m_cause, kArchiveCauses,
                                 static_cast<int>(sizeof kArchiveCauses / sizeof kArchiveCauses[0])),
                       lpszError, nMaxError);
}

// Each of these throws a pointer to a new object. Handlers must catch by pointer and call Delete,
// or the object leaks.
void AFXAPI AfxThrowMemoryException() { throw new CMemoryException; }
void AFXAPI AfxThrowNotSupportedException() { throw new CNotSupportedException; }
void AFXAPI AfxThrowInvalidArgException() { throw new CInvalidArgException; }
void AFXAPI AfxThrowUserException() { throw new CUserException; }

// The cause and the system code are stored as given, without checking that they agree;
// ThrowOsError and ThrowErrno derive one from the other.
void AFXAPI AfxThrowFileException(int cause, LONG lOsError, LPCTSTR lpszFileName) {
    throw new CFileException(cause, lOsError, lpszFileName);
}

void AFXAPI AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName) {
    throw new CArchiveException(cause, lpszArchiveName);
}
