// The texts of the Keyboard, Menu, Mouse and Options pages: the program's
// string table when it has the id, else the library's own.
#pragma once

#include "afxwin.h"

#include "KivPPagesRes.h"

CString KivPPagesString(UINT nID);
