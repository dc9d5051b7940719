// Thermal vibrations of lattice atoms (Debye model).
#pragma once

#include <array>

#include "target/Atom.h"
#include "support/List.h"

constexpr int kQuantiles = 2048;

struct ThermalTables {
  // Half-normal quantiles: entry i is the deviate whose upper-tail
  // probability is 0.5 - i / 4097; entry 0 is 0.
  std::array<double, kQuantiles> quantile{};
  // One-dimensional vibration amplitude (Angstrom) per species index
  // (1-based; entry 0 unused).
  std::array<double, 11> amplitude{};
};

// Fills the quantile table and, for every element with a positive Debye
// temperature, its amplitude at temperature t (K); t < 0 means no
// vibrations. The amplitude is also stored in the element itself.
void InitThermalVibrations(ThermalTables& tables, List<Atom>& atoms, double t);
