// The tables a run of a simulation needs and cannot make itself: the
// isolated-atom density table ("N%02d.den", by atomic number) of every
// element that sits in the unit cell of a crystalline or polycrystalline
// layer. The engine builds its other tables (crystal densities, scattering,
// stopping) from these on first use, so a remote run sends them by default.
// A layer that names its own crystal density table, one that is at hand,
// needs no atom densities: the engine reads that table instead.
#pragma once

#include <functional>
#include <vector>

#include "afx.h"

class CSimulation;

// Each name once, in the order of the layers and their cells. available
// tells whether a table of that name is at hand for the run.
std::vector<CString> ZorElementTableNames(const CSimulation& sim,
                                          const std::function<bool(const CString&)>& available);
