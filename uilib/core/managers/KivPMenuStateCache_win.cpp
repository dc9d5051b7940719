/*
 * Keeps one open temporary file for each customised menu. SaveMenuBar serialises a bar into a new
 * file and LoadMenuBar reads it back into another bar; the map holds the open handles between the
 * two. Closing a handle deletes its file, so RemoveMenu and CloseAll discard the state itself.
 */
#include "KivPMenuStateCache.h"

#include "afxarch.h"
#include "afxfile.h"

CKivPMenuStateCache& KivMenuStateCache() {
    static CKivPMenuStateCache cache;
    return cache;
}

CKivPMenuStateCache::CKivPMenuStateCache() { m_stateFiles.InitHashTable(17); }

CKivPMenuStateCache::~CKivPMenuStateCache() { CloseAll(); }

void CKivPMenuStateCache::SaveMenuBar(HMENU hMenu, CObject* pMenuBar, int nButtons) {
    if (nButtons <= 0) return;
    // The old state goes first, so a failure further down leaves the menu with none. A bar without
    // buttons returned earlier and keeps the old one.
    RemoveMenu(hMenu);
    char szTempPath[MAX_PATH] = {}, szTempName[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, szTempPath);
    ::GetTempFileNameA(szTempPath, "Kiv", 0, szTempName);
    HANDLE hFile = ::CreateFileA(szTempName, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (hFile == INVALID_HANDLE_VALUE) return;
    try {
        CFile file(hFile);
        {
            // The inner block ends the archive, which writes out its buffer, while the file still
            // has its handle.
            CArchive ar(&file, CArchive::store, 4096);
            pMenuBar->Serialize(ar);
        }
        file.m_hFile = CFile::hFileNull;  // the cache keeps the handle
    } catch (CException* e) {
        e->Delete();
        ::CloseHandle(hFile);
        return;
    }
    m_stateFiles[hMenu] = hFile;
}

BOOL CKivPMenuStateCache::LoadMenuBar(HMENU hMenu, CObject* pMenuBar) {
    HANDLE hFile = nullptr;
    if (!m_stateFiles.Lookup(hMenu, hFile)) return FALSE;
    // Saving and loading both leave the position behind the data; going back to the start lets one
    // state be loaded many times.
    if (::SetFilePointer(hFile, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) return FALSE;
    m_bIsLoading = TRUE;
    BOOL bOk = TRUE;
    try {
        CFile file(hFile);
        {
            CArchive ar(&file, CArchive::load, 4096);
            pMenuBar->Serialize(ar);
        }
        file.m_hFile = CFile::hFileNull;  // the cache keeps the handle
    } catch (CException* e) {
        e->Delete();
        bOk = FALSE;
    }
    // Reached after a failure too, since the handler above does not return.
    m_bIsLoading = FALSE;
    return bOk;
}

BOOL CKivPMenuStateCache::RemoveMenu(HMENU hMenu) {
    HANDLE hFile = nullptr;
    if (!m_stateFiles.Lookup(hMenu, hFile)) return FALSE;
    ::CloseHandle(hFile);
    m_stateFiles.RemoveKey(hMenu);
    return TRUE;
}

void CKivPMenuStateCache::CloseAll() {
    for (POSITION pos = m_stateFiles.GetStartPosition(); pos != nullptr;) {
        HMENU hMenu;
        HANDLE hFile;
        m_stateFiles.GetNextAssoc(pos, hMenu, hFile);
        ::CloseHandle(hFile);
    }
    m_stateFiles.RemoveAll();
}
