// How a simulation's last run ended, kept beside its results: the ".sim"
// file holds the run's settings only, so without this a run that finished
// would show "Parada", no engine version and no times after a restart.
// The record is the hidden file ".zorgui-run" of the results folder (the
// results list shows no hidden file), text lines "key value".
#pragma once

#include "afx.h"

class CSimRun;

namespace runrecord {

inline constexpr char kFileName[] = ".zorgui-run";

// The record's text of a run: its state, times and engine version.
CString Text(const CSimRun& run);

// Takes the state (stopped or finished only), times and version from a
// record's text into the run; false (and the run unchanged) when the text
// is no record or names another state.
bool Apply(const CString& text, CSimRun& run);

// Writes the record into the folder (nothing without a folder); whether it
// was written.
bool Write(const CString& folder, const CSimRun& run);
// Reads the folder's record into the run; whether there was one to apply.
bool Read(const CString& folder, CSimRun& run);

}  // namespace runrecord
