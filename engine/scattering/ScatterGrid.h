// The energy and impact-parameter grids of the scattering tables.
#pragma once

namespace ScatterGrid {

constexpr int N_ENERGY = 72;  // 10 eV .. 8.25 MeV, 12 points per decade
constexpr int N_S = 30;       // 0.0005 .. 5.0 A
constexpr int N_PHI = 1;      // azimuths of the collision plane
constexpr int N_V = 7;        // values per node

// Grid values; an index outside its grid is a programming error and
// stops the program with an assertion.
double Energy(int index);           // eV
double ImpactParameter(int index);  // A
void CheckAzimuth(int index);

// The whole grids (N_ENERGY and N_S values), for lookups that bracket a
// value themselves.
const double* Energies();
const double* ImpactParameters();

}  // namespace ScatterGrid
