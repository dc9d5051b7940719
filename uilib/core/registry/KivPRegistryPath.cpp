/*
 * Joins the parts of a section's key path as plain text, without touching the registry or the
 * application object. A null part and an empty part give the same result.
 */
#include "KivPRegistryPath.h"

namespace {
bool Empty(LPCTSTR psz) { return psz == nullptr || *psz == '\0'; }
}  // namespace

CString BuildRegistryPathFor(LPCTSTR lpszSection, LPCTSTR lpszBasePath, LPCTSTR lpszRegistryKey,
                             LPCTSTR lpszProfileName) {
    if (!Empty(lpszBasePath)) return CString(lpszBasePath);
    CString path("SOFTWARE\\");
    if (!Empty(lpszRegistryKey)) {
        path += lpszRegistryKey;
        path += "\\";
    }
    if (lpszProfileName != nullptr) path += lpszProfileName;
    path += "\\";
    if (lpszSection != nullptr) path += lpszSection;
    path += "\\";
    return path;
}
