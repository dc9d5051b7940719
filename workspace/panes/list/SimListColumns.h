// The eleven columns of the simulation list: heading, alignment and width,
// and what each shows of a simulation and its run. Window-less, so that the
// texts are tested everywhere.
#pragma once

#include "afx.h"

class CSimulation;

// Column alignments (the list view's LVCFMT_ values).
enum : int {
    kSimListAlignLeft = 0,
    kSimListAlignCentre = 2,
};

struct ZorSimListColumn {
    UINT nHeadingID;  // string-table text of the header
    int nAlign;
    int nWidth;
};

constexpr int kSimListColumnCount = 11;
extern const ZorSimListColumn kSimListColumns[kSimListColumnCount];

// Row images: not running, running, stopped.
enum : int {
    kSimImageIdle = 0,
    kSimImageRunning = 1,
    kSimImageStopped = 2,
};
int ZorSimListRowImage(const CSimulation& sim);

// The text of one cell; empty for a column the list does not know.
CString ZorSimListCellText(const CSimulation& sim, int nColumn);

// A run's start in local time ("%c", at most 127 characters); empty while
// the run has never started.
CString ZorFormatRunStart(__time64_t tStart);
// How long a run took, "0d01h05m09s"; empty until it has ended.
CString ZorFormatRunDuration(__time64_t tStart, __time64_t tEnd);
