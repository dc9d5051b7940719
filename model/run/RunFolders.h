// The results folder of a run follows its input: the engine writes its
// results into "D" + the input file's name, inside the run directory, and a
// simulation saved under a new name has a new input.
#pragma once

#include "afx.h"

// The results folder for the simulation's current title: an empty setting,
// or one whose last part is a folder the engine named after an input ("D"
// + name + ".in"), becomes the run directory followed by "D" + title +
// ".in" (with a trailing separator when the setting had one); any other
// setting is the user's own and stays.
CString ZorResultsDirFor(const CString& runDir, const CString& resultsDir, const CString& title);

// The folder with every separator of the other kind made sep.
CString ZorWithSeparator(const CString& dir, char sep);
