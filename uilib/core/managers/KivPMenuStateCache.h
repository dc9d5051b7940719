// The user's customised version of each context menu, kept as a bar
// serialised into a temporary file (deleted when closed), keyed by the
// menu handle.
#pragma once

#include "afxwin.h"
#include "afxtempl.h"

class CKivPMenuStateCache {
public:
    CKivPMenuStateCache();
    ~CKivPMenuStateCache();
    CKivPMenuStateCache(const CKivPMenuStateCache&) = delete;
    CKivPMenuStateCache& operator=(const CKivPMenuStateCache&) = delete;

    // Stores the bar's state for the menu; nothing for a bar with no button.
    void SaveMenuBar(HMENU hMenu, CObject* pMenuBar, int nButtons);
    BOOL LoadMenuBar(HMENU hMenu, CObject* pMenuBar);
    BOOL RemoveMenu(HMENU hMenu);
    void CloseAll();
    BOOL IsLoading() const { return m_bIsLoading; }
    int GetCount() const { return static_cast<int>(m_stateFiles.GetCount()); }

protected:
    CMap<HMENU, HMENU, HANDLE, HANDLE> m_stateFiles;
    BOOL m_bIsLoading = FALSE;
};

CKivPMenuStateCache& KivMenuStateCache();
