// What the preferences ask of the system: the current directory, a folder
// created, the thread's language, and the UI library's saved state removed.
#pragma once

#include "afx.h"

CString ZorCurrentDirectory();
// Creates one folder level; an existing folder or a failure is not reported.
void ZorCreateFolder(LPCTSTR lpszFolder);
// 1033 English, 3082 Spanish.
void ZorSetThreadLanguage(unsigned nLangId);
// Deletes the UI library's whole saved window state (a new language draws
// menus and bars of other sizes).
void ZorDeleteSavedUiState();
