/*
 * Replaces a file through MoveFileEx and turns a failure into the system's message text.
 */
#include <windows.h>

#include "SafeSave.h"

bool ZorReplaceFile(LPCTSTR lpszSource, LPCTSTR lpszTarget, CString& error) {
    if (MoveFileExA(lpszSource, lpszTarget, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    // Read at once, before another call can change it.
    DWORD code = GetLastError();
    char buf[1024] = "";
    // If no message is found, buf stays empty and so does error.
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, buf,
                             sizeof buf, nullptr);
    while (n > 0 && (buf[n - 1] == '\r' || buf[n - 1] == '\n')) buf[--n] = '\0';
    error = buf;
    return false;
}
