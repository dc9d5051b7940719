// The preferences the graph windows read. The application hands over its
// preferences object at start-up; until then (and in tests that set
// nothing) the defaults of a first start apply.
#pragma once

#include "afx.h"

class CPrefs;

namespace GraphPrefs {

// The object to read from, or null for the defaults.
void Use(const CPrefs* pPrefs);

// A graph view scrolls when made smaller than its form.
bool ScrollGraphView();
// Lines of a result file shown by the curve columns dialog (3 to 20).
int LinesGrpPreview();
// Where the file dialog of a new curve starts: the program's "sims\\".
CString SimsFolder();

}  // namespace GraphPrefs
