// Text between the layer's ANSI strings and the controls' UTF-16 BSTRs.
#pragma once

#include "afxdisp.h"

// A new BSTR (the caller frees it); NULL is taken as "" and NULL comes back
// only when memory runs out.
BSTR AfxAnsiToBstr(LPCTSTR lpsz);
CString AfxBstrToAnsi(BSTR b);
CString AfxWideToAnsi(LPCWSTR p, int len);
