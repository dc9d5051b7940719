// The library's pop-up menu window, as far as the context-menu manager
// needs it: created for an owner at a screen point with a menu; a chosen
// command goes to the owner as WM_COMMAND, or, while the manager tracks a
// modal run, is stored in the manager instead. The menu handle is
// destroyed with the pop-up only when asked to.
#pragma once

#include "afxwin.h"

class CKivPPopupMenu : public CWnd {
public:
    CKivPPopupMenu();
    ~CKivPPopupMenu() override;

    BOOL Create(CWnd* pWndParent, int x, int y, HMENU hMenu, BOOL bLocked = FALSE, BOOL bOwnMessage = FALSE);
    // What the menu's bar does when the user picks an item.
    void ChooseCommand(UINT uiCmd);
    HMENU GetHMenu() const { return m_hMenu; }

    BOOL m_bAutoDestroyMenu = TRUE;  // destroy the menu handle on close
    BOOL m_bTrackMode = FALSE;
    BOOL m_bRightAlign = FALSE;
    BOOL m_bOwnMessage = FALSE;

    // The open pop-up menu, NULL when none.
    static CKivPPopupMenu* m_pActivePopupMenu;

protected:
    void PostNcDestroy() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    HMENU m_hMenu = nullptr;
    HWND m_hWndOwner = nullptr;
};
