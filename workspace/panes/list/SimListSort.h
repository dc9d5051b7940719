// The order of the simulation list (and of the single simulation tree,
// which takes the list's order): one key for the whole program, the column
// 0..10 ascending or the column plus 100 descending.
#pragma once

#include "afx.h"

class CSimulation;

// Negative, zero or positive as a comes before, with or after b under the
// key; keys that name no column find every pair equal.
int ZorCompareSimulations(const CSimulation* a, const CSimulation* b, LPARAM lKey);
