// Splitting of a block's dose into a series of dose steps.
#pragma once

#include "support/List.h"
#include "input/Records.h"

// The blocks of `in` with every block whose "DoseSplitting" is on replaced
// by its pieces (at most 10): the given distribution places first, then an
// automatic series 1e14, 1e15, ... capped by the dose left. A split block
// with a dose not above 0 is dropped. A distribution above the dose stops
// the run (501), and so does a dose that ten pieces do not reach (406).
List<SimulationBlock> SplitDoses(const List<SimulationBlock>& in);
