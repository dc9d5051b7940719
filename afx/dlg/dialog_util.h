// Helpers shared by the dialog classes.
#pragma once

#include "afxdlgs.h"

// Tells the user about an exception that escaped a dialog's handler (the
// system must not see it) and deletes it; NULL for a foreign exception.
void AfxReportDialogException(CException* e);

// The text of a string resource, or the text itself when lpsz is not a
// resource id (MAKEINTRESOURCE).
CString AfxTextOrResource(LPCTSTR lpsz);
