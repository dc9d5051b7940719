/*
 * Takes the registry key and profile name from the running application, or null for both without
 * one.
 */
#include "KivPRegistryPath.h"

#include "afxwin.h"

CString BuildRegistryPath(LPCTSTR lpszSection, LPCTSTR lpszBasePath) {
    CWinApp* pApp = AfxGetApp();
    return BuildRegistryPathFor(lpszSection, lpszBasePath, pApp ? pApp->m_pszRegistryKey : nullptr,
                                pApp ? pApp->m_pszProfileName : nullptr);
}
