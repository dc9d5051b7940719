/*
 * Creates folder chains and copies files through the Windows API, after qualifying paths against
 * the process's current directory. CopyFile builds on CreateDirectory; both clear m_strError
 * first, so its text belongs to the latest call. Failures store their reason there and show it in
 * the feedback window, if one is set.
 */
#include "DiskObject.h"

#include <vector>

namespace {

CString CurrentDir() {
    char buf[MAX_PATH * 2];
    DWORD n = ::GetCurrentDirectoryA(sizeof buf, buf);
    // A buffer that is too small makes the call return the size it needs, so that case falls back
    // to the drive root just as 0 does.
    return n > 0 && n < sizeof buf ? CString(buf) : CString("C:\\");
}

bool Exists(const CString& dir) {
    DWORD a = ::GetFileAttributesA(dir);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

void CDiskObject::Feedback(const CString& text) {
    if (m_hFeedbackWnd != nullptr) ::SetWindowTextA(m_hFeedbackWnd, text);
}

void CDiskObject::SetInternalError() {
    m_strError = "CDiskObject internal error";
    Feedback(m_strError);
}

void CDiskObject::GetErrorText(DWORD dwError, const CString& detail) {
    char* msg = nullptr;
    ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, dwError, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<LPSTR>(&msg), 0,
                     nullptr);
    m_strError = msg != nullptr ? msg : "";
    if (msg != nullptr) ::LocalFree(msg);
    if (m_strError.IsEmpty()) m_strError.Format("Error %lu", static_cast<unsigned long>(dwError));
    // System messages end with a line break, which has to go before the detail is appended.
    m_strError.Trim();
    if (!detail.IsEmpty()) m_strError += " " + detail;
    Feedback(m_strError);
}

void CDiskObject::QualifyPath(CString& path) { path = QualifyPathAgainst(path, CurrentDir()); }

void CDiskObject::QualifyDirectory(CString& folder) { folder = QualifyDirectoryAgainst(folder, CurrentDir()); }

BOOL CDiskObject::CreateDirectory(const CString& folder) {
    m_strError.Empty();
    if (folder.IsEmpty()) {
        SetInternalError();
        return FALSE;
    }
    CString dir = folder;
    QualifyDirectory(dir);
    // The root: the drive ("C:\\") or the server and share of a network path.
    int pos;
    if (dir.GetLength() >= 2 && dir[0] == '\\' && dir[1] == '\\') {
        int server = dir.Find('\\', 2);
        // For "\\\\srv\\share\\x\\" pos ends at the backslash behind the share, so the loop never
        // tries to create server or share.
        pos = server < 0 ? -1 : dir.Find('\\', server + 1);
        if (pos < 0) return TRUE;
    } else {
        pos = 2;
    }
    for (;;) {
        // Creates the part before each further backslash: "C:\\a\\b\\" gives "C:\\a", then
        // "C:\\a\\b". The last folder is made only if a backslash follows it.
        int next = dir.Find('\\', pos + 1);
        if (next < 0) break;
        CString path = dir.Left(next);
        if (!Exists(path)) {
            Feedback(path);
            // Another process can create the folder between the check and this call, so
            // ERROR_ALREADY_EXISTS is no failure.
            if (!::CreateDirectoryA(path, nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) {
                GetErrorText(::GetLastError(), path);
                return FALSE;
            }
        }
        pos = next;
    }
    return TRUE;
}

BOOL CDiskObject::CopyFile(const CString& source, const CString& destFolder) {
    m_strError.Empty();
    if (source.IsEmpty()) {
        SetInternalError();
        return FALSE;
    }
    CString src = source, dest = destFolder;
    QualifyPath(src);
    QualifyDirectory(dest);
    if (!CreateDirectory(dest)) return FALSE;
    CString name = GetFileName(src);
    Feedback(name);
    if (!::CopyFileA(src, dest + name, FALSE)) {
        GetErrorText(::GetLastError(), src);
        return FALSE;
    }
    return TRUE;
}
