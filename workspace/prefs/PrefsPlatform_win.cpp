/*
 * Carries out the preferences' system requests with Win32 calls and the UI library's workspace
 * object.
 */
#include "PrefsPlatform.h"

#include "KivPWorkspace.h"
#include "afxwin.h"

CString ZorCurrentDirectory() {
    char szDir[MAX_PATH + 1] = "";
    DWORD n = ::GetCurrentDirectoryA(MAX_PATH, szDir);
    // Zero means failure, and a result above MAX_PATH is the size needed for a path that didn't
    // fit; both give an empty string.
    if (n == 0 || n > MAX_PATH) return CString();
    return CString(szDir);
}

void ZorCreateFolder(LPCTSTR lpszFolder) { ::CreateDirectoryA(lpszFolder, nullptr); }

void ZorSetThreadLanguage(unsigned nLangId) { ::SetThreadLocale(MAKELCID(nLangId, SORT_DEFAULT)); }

void ZorDeleteSavedUiState() {
    if (CKivPWorkspace* pWorkspace = CKivPWorkspace::WorkspaceInstance()) pWorkspace->CleanState();
}
