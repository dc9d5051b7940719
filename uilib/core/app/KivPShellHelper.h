// The shell's memory allocator and the folder browser.
#pragma once

#include "afxwin.h"

#include <shlobj.h>

// Holds the shell's allocator for its whole life and lends it to BrowseForFolder, which frees the
// dialog's result with it.
class CKivPShellHelper {
public:
    CKivPShellHelper();
    virtual ~CKivPShellHelper();
    // A copy would release the same allocator a second time.
    CKivPShellHelper(const CKivPShellHelper&) = delete;
    CKivPShellHelper& operator=(const CKivPShellHelper&) = delete;

    BOOL BrowseForFolder(CString& strOutFolder, CWnd* pWndParent = nullptr, LPCTSTR lplszInitialFolder = nullptr,
                         LPCTSTR lpszTitle = nullptr, UINT ulFlags = BIF_RETURNONLYFSDIRS, LPINT piFolderImage = nullptr);

    static CKivPShellHelper* Instance() { return m_pInstance; }

protected:
    // Static, as the shell takes a plain function pointer; lpData carries the object.
    static int CALLBACK BrowseCallbackProc(HWND hwnd, UINT uMsg, LPARAM lParam, LPARAM lpData);

    LPMALLOC m_pMalloc = nullptr;
    CString m_strInitialFolder;
    static CKivPShellHelper* m_pInstance;
};
