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
