// The application's context menus, by name and by resource identifier,
// shown as the library's own pop-up menus, optionally run modally.
#pragma once

#include "afxwin.h"
#include "afxtempl.h"

class CKivPPopupMenu;

class CKivPContextMenuManager : public CObject {
public:
    CKivPContextMenuManager();
    ~CKivPContextMenuManager() override;

    virtual CKivPPopupMenu* ShowPopupMenu(HMENU hmenuPopup, int x, int y, CWnd* pWndOwner, BOOL bOwnMessage = FALSE,
                                          BOOL bAutoDestroy = TRUE, BOOL bRightAlign = FALSE);
    virtual BOOL ShowPopupMenu(UINT uiMenuResId, int x, int y, CWnd* pWndOwner, BOOL bOwnMessage = FALSE,
                               BOOL bRightAlign = FALSE);
    virtual UINT TrackPopupMenu(HMENU hmenuPopup, int x, int y, CWnd* pWndOwner, BOOL bRightAlign = FALSE);
    virtual BOOL LoadState(LPCTSTR lpszProfileName = nullptr);
    virtual BOOL SaveState(LPCTSTR lpszProfileName = nullptr);
    virtual BOOL ResetState();

    BOOL AddMenu(LPCTSTR lpszName, UINT uiMenuResId);
    HMENU GetMenuByName(LPCTSTR lpszName, UINT* puiOrigResID = nullptr) const;
    void GetMenuNames(CStringList& listOfNames) const;
    // TRUE when the menu handle is one this manager registered.
    BOOL HoldsMenu(HMENU hMenu) const;

    static CKivPContextMenuManager* Instance() { return m_pInstance; }

    UINT m_nLastCommandID = 0;  // the command chosen in a modal run
    BOOL m_bTrackMode = FALSE;

protected:
    CMap<UINT, UINT, HMENU, HMENU> m_menusById;
    CMap<CString, LPCTSTR, HMENU, HMENU> m_menusByName;
    static CKivPContextMenuManager* m_pInstance;
};
