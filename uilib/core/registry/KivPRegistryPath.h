// Where each piece of the UI library keeps its state in the registry.
#pragma once

#include "afxstr.h"

// The key path of a section: a non-empty base path as it is, else
// "SOFTWARE\<registry key>\<profile>\<section>\" (the registry key and its
// backslash left out when the key is empty). Every built path ends in "\".
CString BuildRegistryPathFor(LPCTSTR lpszSection, LPCTSTR lpszBasePath, LPCTSTR lpszRegistryKey,
                             LPCTSTR lpszProfileName);

#ifdef _WIN32
// The same with the running application's registry key and profile name.
CString BuildRegistryPath(LPCTSTR lpszSection, LPCTSTR lpszBasePath);
#endif
