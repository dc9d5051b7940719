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

// Whether a run's results folder (either separator, with or without a
// trailing one) is the folder the engine makes for the simulation's input
// ("D" + title + ".in"): only that folder is the engine's own, and may be
// emptied before a run so that none of an earlier run's results passes for
// this one's. Any other folder is the user's and keeps its files.
bool ZorIsEngineResultsDir(const CString& resultsDir, const CString& title);

// The name of a simulation's own folder in the workspace's simulations
// folder (where its results are collected and its standard error is kept):
// the title of its file when the file lies in that folder itself, as the
// examples' and the default place of a new simulation's do; a file kept
// anywhere else adds a tag of its folder to the title, so that two files of
// one name in different folders never share their results.
CString ZorSimFolderName(const CString& simPath, const CString& simsFolder, const CString& title);

// Settings stored before simulations had folders of their own hold the
// run directory "/zor/" and the tables directory "/zor/Tables": for a local
// run, a folder at the root of the current drive, shared by every workspace
// and refused to an ordinary user. A local run given those folders runs in
// the simulation's own folder and reads the workspace's tables, as a new
// simulation does: the run directory becomes empty (filled at start) and the
// tables directory "Tables". Any other folder is the user's and stays; so do
// remote folders, which are relative to the login folder. Whether the run
// directory was the old default.
bool ZorLeaveOldDefaultFolders(CString& runDir, CString& tablesDir, bool bLocal);

// The folder with every separator of the other kind made sep.
CString ZorWithSeparator(const CString& dir, char sep);
