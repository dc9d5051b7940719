/*
 * Replaces a file through std::rename on native paths, with backslashes turned into slashes.
 */
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "SafeSave.h"

namespace {
std::string NativePath(LPCTSTR p) {
    std::string s(p);
    for (char& c : s)
        if (c == '\\') c = '/';
    return s;
}
}  // namespace

bool ZorReplaceFile(LPCTSTR lpszSource, LPCTSTR lpszTarget, CString& error) {
    // POSIX rename takes over an existing target in one step.
    if (std::rename(NativePath(lpszSource).c_str(), NativePath(lpszTarget).c_str()) == 0) return true;
    error = std::strerror(errno);
    return false;
}
