// Helpers shared by the dialog classes.
#pragma once

#include "afxdlgs.h"

// Tells the user about an exception that escaped a dialog's handler (the
// system must not see it) and deletes it; NULL for a foreign exception.
void AfxReportDialogException(CException* e);

// The text of a string resource, or the text itself when lpsz is not a
// resource id (MAKEINTRESOURCE).
CString AfxTextOrResource(LPCTSTR lpsz);

// The window a modal dialog is owned by and disables: the top-level window
// of pParent, else of the application's main window; NULL when neither.
HWND AfxModalOwner(CWnd* pParent);

// What a dialog procedure does on WM_INITDIALOG: binds the window to its
// object and runs OnInitDialog (an exception is reported, not passed to
// the system). The result is the dialog procedure's.
INT_PTR AfxInitDialogObject(CDialog* pDlg, HWND hWnd);

// True when hWnd lies inside hDlg under a window that is hidden (a page a
// property sheet has put away, a pane taken down): the system's dialog
// keyboard handling, started from such a window, searches the shown ones
// for a mnemonic and never comes back to where it started.
BOOL AfxHiddenInside(HWND hDlg, HWND hWnd);

// Moves a focus left in a hidden part of hDlg to the first control of
// hFirstChoice that takes the Tab key (else to hFallback, else to hDlg).
// Returns the new focus, or NULL when the focus was where it could be seen.
HWND AfxBringFocusOutOfHiding(HWND hDlg, HWND hFirstChoice, HWND hFallback);

// For a key message whose window lies hidden inside hDlg: the focus comes
// out of hiding (as AfxBringFocusOutOfHiding) and the key goes to it. Keys
// for windows in sight are left as they are.
void AfxKeepKeyInSight(HWND hDlg, MSG* pMsg, HWND hFirstChoice, HWND hFallback);
