/*
 * Waits, appends and moves for the run's worker threads, built on Win32 calls that report failure
 * by return value. Appending and replacing share one retry loop, which tells a reader's brief hold
 * on the file from a real error by the last error code. Copying lists a source folder, passes each
 * entry through the name list and then the comparison with the destination, and looks at the stop
 * event between entries.
 */
#include "RunFiles.h"

#include "DiskObject.h"

bool PeekEvent(CEvent& event) {
    if (::WaitForSingleObject(event.m_hObject, 0) != WAIT_OBJECT_0) return false;
    // The successful wait has just reset the auto-reset event, so it is set again for whoever
    // really waits on it.
    event.SetEvent();
    return true;
}

void CALLBACK SetEventTimerProc(HWND, UINT, UINT_PTR nIDEvent, DWORD) {
    if (nIDEvent != 0) reinterpret_cast<CEvent*>(nIDEvent)->SetEvent();
}

bool FileExists(const CString& path) {
    DWORD a = ::GetFileAttributesA(path);
    // A failed query returns a value with every bit set, the directory bit included, so it is
    // tested by itself first.
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

namespace {

// Tries an operation on a file until it is done or fails for another
// reason than a reader holding the file (a view holds it only while it
// reads), for at most dwWaitMs. Moving over a file that is open is refused
// as access denied, not as a sharing violation.
template <class Attempt>
bool WhileReadersHoldIt(DWORD dwWaitMs, bool bDeniedWhileOpen, Attempt attempt) {
    const DWORD start = ::GetTickCount();
    for (;;) {
        if (attempt()) return true;
        // Read straight after the attempt, before another call can replace the code. An attempt
        // that returns false must therefore leave its own failing call as the last one.
        const DWORD error = ::GetLastError();
        const bool held = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
                          (bDeniedWhileOpen && error == ERROR_ACCESS_DENIED);
        // The unsigned difference survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 it
        // gives 32 ms. The test follows the attempt, so a wait of 0 still tries once.
        if (!held ||
            ::GetTickCount() - start >= dwWaitMs)
            return false;
        ::Sleep(20);
    }
}

}  // namespace

bool AppendToFile(const CString& path, const char* pData, DWORD nLength, DWORD dwWaitMs) {
    bool ok = false;
    const bool opened = WhileReadersHoldIt(dwWaitMs, false, [&] {
        // With append access alone, without general write access, the system puts each write at
        // the file's current end, so no seek is needed.
        HANDLE h = ::CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) return false;
        DWORD written = 0;
        ok = ::WriteFile(h, pData, nLength, &written, nullptr) && written == nLength;
        ::CloseHandle(h);
        // True ends the retries even when the write failed: a second round could append bytes that
        // are already there. The outcome of the write travels in ok instead.
        return true;
    });
    return opened && ok;
}

// When the move fails for good, from is deleted as well, so the caller must not count on the
// source after a false result.
bool ReplaceFileWithWait(const CString& from, const CString& to, DWORD dwWaitMs) {
    if (WhileReadersHoldIt(dwWaitMs, true, [&] { return ::MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING) != FALSE; }))
        return true;
    ::DeleteFileA(from);
    return false;
}

bool CompareFindData(const CString& folder, const WIN32_FIND_DATAA& entry, UINT nFlags) {
    CString path = folder;
    if (path.IsEmpty() || (path[path.GetLength() - 1] != '\\' && path[path.GetLength() - 1] != '/')) path += "\\";
    path += entry.cFileName;
    WIN32_FIND_DATAA found;
    HANDLE h = ::FindFirstFileA(path, &found);
    if (h == INVALID_HANDLE_VALUE) return false;
    ::FindClose(h);
    // Each selected aspect can only turn the answer to false; with no flags, finding the name is
    // enough.
    if ((nFlags & findSize) &&
        (found.nFileSizeLow != entry.nFileSizeLow || found.nFileSizeHigh != entry.nFileSizeHigh))
        return false;
    if ((nFlags & findLastAccess) && ::CompareFileTime(&found.ftLastAccessTime, &entry.ftLastAccessTime) != 0)
        return false;
    if ((nFlags & findLastWrite) && ::CompareFileTime(&found.ftLastWriteTime, &entry.ftLastWriteTime) != 0)
        return false;
    return true;
}

namespace {

bool Listed(const CStringList& list, const char* name) {
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
        if (list.GetNext(pos).CompareNoCase(name) == 0) return true;
    return false;
}

}  // namespace

void CopyChangedFiles(CDiskObject& disk, const CString& source, const CString& dest, const CStringList* pList,
                      bool bExcludeListed, CEvent* pStop, const std::function<void(const CString&)>& onCopied) {
    CString src = source;
    if (src.IsEmpty() || (src[src.GetLength() - 1] != '\\' && src[src.GetLength() - 1] != '/')) src += "\\";
    WIN32_FIND_DATAA fd;
    HANDLE h = ::FindFirstFileA(src + "*", &fd);
    // A source folder that can't be listed ends the copy silently, with no callback.
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        CString name = fd.cFileName;
        // Folders are not results; copying one would only fail.
        bool skip = name == "." || name == ".." || (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        // With bExcludeListed true the listed names are skipped; with false only the listed ones
        // go on. Without a list no name is filtered out.
        if (!skip && pList != nullptr && Listed(*pList, fd.cFileName) == bExcludeListed) skip = true;
        if (!skip && CompareFindData(dest, fd, findSize | findLastWrite)) skip = true;
        if (!skip && disk.CopyFile(src + name, dest) && onCopied) onCopied(name);
        // Peeking keeps the stop event set for the other waits on it. The test comes after the
        // entry, so one entry is handled even if stop was set beforehand.
        if (pStop != nullptr && PeekEvent(*pStop)) break;
    } while (::FindNextFileA(h, &fd));
    ::FindClose(h);
}
