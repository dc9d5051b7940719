// Exceptions in the MFC manner: objects derived from CException, allocated
// with new and thrown by pointer; the catcher calls Delete() when done:
//
//     try { ... } catch (CException* e) { e->GetErrorMessage(buf, n); e->Delete(); }
#pragma once

#include "afxobj.h"
#include "afxstr.h"

class CException : public CObject {
    DECLARE_DYNAMIC(CException)
public:
    explicit CException(BOOL bAutoDelete = TRUE) : m_bAutoDelete(bAutoDelete) {}
    ~CException() override = default;

    // Deletes the object when it was allocated by the thrower (the usual
    // case); an exception object that lives elsewhere is left alone.
    void Delete();

    // Copies the description into the buffer (at most nMaxError - 1
    // characters and a NUL); FALSE when the exception has none.
    virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const;
    // The same text as a string (empty when there is none).
    CString GetErrorMessage() const;

    BOOL m_bAutoDelete;
};

class CSimpleException : public CException {
    DECLARE_DYNAMIC(CSimpleException)
public:
    explicit CSimpleException(BOOL bAutoDelete = TRUE) : CException(bAutoDelete) {}
    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;
    using CException::GetErrorMessage;

protected:
    virtual LPCTSTR DefaultText() const { return "Error."; }
};

class CMemoryException : public CSimpleException {
    DECLARE_DYNAMIC(CMemoryException)
protected:
    LPCTSTR DefaultText() const override { return "Out of memory."; }
};

class CNotSupportedException : public CSimpleException {
    DECLARE_DYNAMIC(CNotSupportedException)
protected:
    LPCTSTR DefaultText() const override { return "Unsupported operation was attempted."; }
};

class CInvalidArgException : public CSimpleException {
    DECLARE_DYNAMIC(CInvalidArgException)
protected:
    LPCTSTR DefaultText() const override { return "Encountered an improper argument."; }
};

class CUserException : public CSimpleException {
    DECLARE_DYNAMIC(CUserException)
};

class CFileException : public CException {
    DECLARE_DYNAMIC(CFileException)
public:
    enum {
        none,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile
    };

    explicit CFileException(int cause = none, LONG lOsError = -1, LPCTSTR lpszArchiveName = nullptr);
    ~CFileException() override = default;

    // The operating system's description of m_lOsError when there is one,
    // else the description of the cause; "%1"-free, ready to show.
    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;
    using CException::GetErrorMessage;

    static int PASCAL OsErrorToException(LONG lOsError);
    static int PASCAL ErrnoToException(int nErrno);
    static void PASCAL ThrowOsError(LONG lOsError, LPCTSTR lpszFileName = nullptr);
    static void PASCAL ThrowErrno(int nErrno, LPCTSTR lpszFileName = nullptr);

    int m_cause;
    LONG m_lOsError;
    CString m_strFileName;
};

class CArchiveException : public CException {
    DECLARE_DYNAMIC(CArchiveException)
public:
    enum { none, genericException, readOnly, endOfFile, writeOnly, badIndex, badClass, badSchema };

    explicit CArchiveException(int cause = none, LPCTSTR lpszArchiveName = nullptr);
    ~CArchiveException() override = default;

    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;
    using CException::GetErrorMessage;

    int m_cause;
    CString m_strFileName;
};

// String-table identifiers under which an application may give its own
// texts for the causes (looked up through AfxSetStringLoader's hook; the
// built-in English texts are used when the hook has none).
enum : UINT {
    // Clear of the window layer's standard prompts (0xF100..0xF11F).
    AFX_IDS_FILE_CAUSE_BASE = 0xF120,     // + CFileException cause
    AFX_IDS_ARCHIVE_CAUSE_BASE = 0xF140,  // + CArchiveException cause
};

[[noreturn]] void AFXAPI AfxThrowMemoryException();
[[noreturn]] void AFXAPI AfxThrowNotSupportedException();
[[noreturn]] void AFXAPI AfxThrowInvalidArgException();
[[noreturn]] void AFXAPI AfxThrowUserException();
[[noreturn]] void AFXAPI AfxThrowFileException(int cause, LONG lOsError = -1, LPCTSTR lpszFileName = nullptr);
[[noreturn]] void AFXAPI AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName = nullptr);

// The old exception macros, mapped onto C++ exceptions.
#define TRY try
#define CATCH(class_name, e) catch (class_name * e)
#define AND_CATCH(class_name, e) catch (class_name * e)
#define END_CATCH
#define CATCH_ALL(e) catch (CException * e)
#define AND_CATCH_ALL(e) catch (CException * e)
#define END_CATCH_ALL
#define THROW(e) throw e
#define THROW_LAST() throw
