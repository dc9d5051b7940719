// Library-wide state that every bar reads: the context-menu switches, the
// customise-mode flag that the tool bars set, the restoring-layout flag of
// a saved docking layout, and the class tests by name for the window
// classes that live in other parts of the library (tab windows, mini
// frames, docking bars) so that the bars do not link against them.
#pragma once

#include "afxwin.h"

struct KivPBarGlobals {
    // No bar offers its context menu while this is set.
    static BOOL bSuppressContextMenus;
    // The window that receives "KIVTOOLBAR_POPUPMENU" (NULL: the bar's
    // top-level frame).
    static HWND hWndMenuTarget;
    // Set while the tool bars are in customise mode (the tool bar's
    // SetCustomizeMode keeps it).
    static BOOL bCustomizeMode;
    // Set while a saved docking layout is loaded: bars answer their
    // visibility from the saved state, and dock bars make rows up to a
    // bar's recent row index.
    static BOOL bRestoringDockState;
    // The dock mode of bars that choose none: 1 immediate, 2 outline.
    static int nDefaultDockMode;
    // How far (pixels) the cursor leaves a dock area before a bar floats.
    static const int nDockSensitivity = 15;
};

// The registered "KIVTOOLBAR_POPUPMENU" (the frame shows the bars' context
// menu when it receives it).
UINT KivPPopupMenuMessage();

// TRUE when the object's class, or one of its bases, has the given class
// name (FALSE for NULL).
BOOL KivPIsKindOfName(const CObject* pObject, LPCSTR lpszClassName);

// Registers (once) the window class "<prefix>:%x:%x:%x:%x" of the instance,
// CS_DBLCLKS (plus nExtraClassStyle), the arrow cursor and the button-face
// brush, and answers its name; a failed registration throws the resource
// exception.
CString KivPRegisterBarClass(LPCTSTR lpszPrefix, UINT nExtraClassStyle = 0);

// A rectangle read from stored state, made sound: corners in order and
// every coordinate within the 16-bit range that window positions use.
CRect KivPClampStoredRect(const CRect& rect);

// The registry key of one bar's state: "<section path><name>-<id>", with
// the index in hexadecimal after the id unless it is -1.
CString KivPBarStateKey(LPCTSTR lpszSection, LPCTSTR lpszProfileName, LPCTSTR lpszName, int nID, int nIndex);

// A bar window that exists and has WS_VISIBLE (whether or not its parent
// shows).
inline BOOL KivPIsShownWnd(const CWnd* pWnd) {
    return pWnd->GetSafeHwnd() != nullptr && (pWnd->GetStyle() & WS_VISIBLE) != 0;
}
