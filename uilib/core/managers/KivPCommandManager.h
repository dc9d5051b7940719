// Which image each command shows (from the tool bars' own images or from
// images the user drew) and which commands show no image in menus.
#pragma once

#include "afxwin.h"
#include "afxtempl.h"

class CKivPCommandManager {
public:
    CKivPCommandManager();

    int GetCmdImage(UINT uiCmd, BOOL bUserImage) const;
    static int LookupCmdImage(UINT uiCmd, BOOL bUserImage);
    void SetCmdImage(UINT uiCmd, int iImage, BOOL bUserImage);
    void ClearUserCmdImage(UINT uiCmd);
    void EnableMenuItemImage(UINT uiCmd, BOOL bEnable = TRUE);
    BOOL IsMenuItemWithoutImage(UINT uiCmd) const;
    void ClearAllCmdImages();
    BOOL LoadState(LPCTSTR lpszProfileName);
    BOOL SaveState(LPCTSTR lpszProfileName);

protected:
    CMap<UINT, UINT, int, int> m_defaultImages;
    CMap<UINT, UINT, int, int> m_userImages;
    CList<UINT, UINT> m_commandsWithoutImages;
};

// The library's one command manager.
CKivPCommandManager* GetCommandManager();
