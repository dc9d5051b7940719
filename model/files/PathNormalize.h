// The folder settings of a run in the form of the place where they are used:
// Windows folders under the program's "sims\\" folder unless absolute, or
// Unix folders relative to the remote login folder.
#pragma once

#include "afx.h"

// Edits a folder path in place: separators of the other kind become the
// chosen one ("\\" in Windows form, "/" otherwise); leading separators are
// removed unless bKeepLeading; a trailing separator is appended; doubled
// separators are collapsed. A Windows-form path that neither starts with
// "\\" nor has a drive letter gets the base path and "sims\\" in front.
void NormalizePath(CString& path, bool bKeepLeading, bool bWindowsForm);
