// The English texts of the user-tools page, the edit list and the button
// image dialogs: the program's string table when it has the id, else the
// library's own.
#pragma once

#include "afxwin.h"

#include "KivPCustomize2Res.h"

CString KivPCustomize2String(UINT nID);
