// Small file-system helper of the local run: qualifies paths, creates a
// folder with its missing parents and copies files into folders. Failures
// are a FALSE result plus the reason in the error text, never an exception
// or a message box.
#pragma once

#include "afx.h"

class CDiskObject {
public:
    CDiskObject();

    // Pure path arithmetic against a given current directory (a drive path
    // like "C:\\x" or a network path "\\\\server\\share\\x"); every "/" is
    // taken as "\\" and "." and ".." are resolved, never above the root.
    static CString QualifyPathAgainst(const CString& path, const CString& currentDir);
    static CString QualifyDirectoryAgainst(const CString& folder, const CString& currentDir);
    // The part after the last "\\" (or "/").
    static CString GetFileName(const CString& path);

#ifdef _WIN32
    void QualifyPath(CString& path);
    void QualifyDirectory(CString& folder);
    BOOL CreateDirectory(const CString& folder);
    BOOL CopyFile(const CString& source, const CString& destFolder);
    void GetErrorText(DWORD dwError, const CString& detail);
    const CString& GetErrorText() const { return m_strError; }

    // When set, shows each error text and the name of each file being copied.
    HWND m_hFeedbackWnd;

private:
    void SetInternalError();
    void Feedback(const CString& text);
#endif

private:
    CString m_strError;
};
