// Texts and messages of the graph windows.
#pragma once

#include "afxwin.h"

// A string-table text in the interface language: the program's lookup,
// else this module's own table.
CString GraphString(UINT nID);

// Message 415 with the file and the system's description of the error (at
// most 1024 characters in all), with the stop icon.
void GraphFileError(LPCTSTR lpszPath, const CString& error);
