// The customisation layer's English texts: the program's string table when
// it has the id, else the library's own.
#pragma once

#include "afxwin.h"

#include "KivPCustomizeRes.h"

CString KivPCustomizeString(UINT nID);
