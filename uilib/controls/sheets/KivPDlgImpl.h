// What a library dialog (a property sheet or one of its pages) needs so
// that a popup menu opened from it behaves as in a frame: keys go to the
// open menu, a click outside closes it, and the dialog's caption stays
// drawn active while the user works in one of the library's floating
// windows.
#pragma once

#include "afxwin.h"

class CKivPDlgImpl {
public:
    explicit CKivPDlgImpl(CWnd& dlg) : m_Dlg(dlg) {}
    ~CKivPDlgImpl();
    CKivPDlgImpl(const CKivPDlgImpl&) = delete;
    CKivPDlgImpl& operator=(const CKivPDlgImpl&) = delete;

    // The popup menu now open (NULL: none). While one is open a mouse hook
    // on this thread watches for clicks outside the dialog.
    void SetActiveMenu(CWnd* pMenu);
    static CWnd* GetActiveMenu() { return m_pActiveMenu; }

    // Runs before the dialog's own pre-translation; TRUE: handled.
    BOOL PreTranslateMessage(MSG* pMsg);
    // A button press at a screen point while a menu is open: a click
    // outside the menu closes it and gives the focus back to the dialog.
    BOOL ProcessMouseClick(POINT pt);
    // TRUE when the command was taken (the menu closed).
    BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    void OnActivate(UINT nState, HWND hWndOther);
    // The answer for WM_NCACTIVATE's flag.
    BOOL OnNcActivate(BOOL bActive);

private:
    static LRESULT CALLBACK MouseHook(int nCode, WPARAM wParam, LPARAM lParam);

    CWnd& m_Dlg;
    BOOL m_bStayActive = FALSE;

    static CWnd* m_pActiveMenu;
    static HHOOK m_hookMouse;
    static CKivPDlgImpl* m_pMenuDlgImpl;
};
