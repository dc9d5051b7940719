// Texts and paths that every window of the program uses.
#pragma once

#include "afx.h"

// A string-table entry in the interface language of this run: from the
// resource module in English (1033) when the language in force is 0, else
// in Spanish (3082); a text missing there comes from the program's own
// Spanish table.
CString LoadStringLang(UINT nID);

// The file-name part of a path, with its extension (dot included) when
// bWithExtension.
CString GetFileTitlePart(LPCTSTR lpszPath, bool bWithExtension);

// A file beside the program's executable (full path).
CString ZorProgramFile(LPCTSTR lpszFileName);

// The text the system gives for an error code, in the system's language,
// without the trailing line end.
CString ZorSystemErrorText(DWORD dwError);
