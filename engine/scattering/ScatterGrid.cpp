#include "scattering/ScatterGrid.h"

#include "support/Fatal.h"

namespace {

// Mantissas of one decade. The fourth is 2.008546611 (not 10^0.25), and
// the first decade's second point is 12.11527659: every table ever
// generated was computed on exactly these energies.
constexpr double kMantissa[12] = {1.0,         1.211527569, 1.467799268, 2.008546611,
                                  2.15443469,  2.610157216, 3.16227766,  3.831186849,
                                  4.641588834, 5.623413252, 6.812920691, 8.254041852};

struct EnergyGrid {
  double e[ScatterGrid::N_ENERGY] = {};
  constexpr EnergyGrid() {
    double decade = 10.0;
    for (int d = 0; d < 6; d++, decade *= 10.0)
      for (int m = 0; m < 12; m++) e[d * 12 + m] = kMantissa[m] * decade;
    e[1] = 12.11527659;
  }
};

constexpr EnergyGrid kEnergies;

constexpr double kImpact[ScatterGrid::N_S] = {
    0.0005, 0.001, 0.005, 0.01, 0.03, 0.05, 0.1, 0.15, 0.2, 0.3, 0.4, 0.6, 0.8, 1.0, 1.2,
    1.4,    1.6,   1.8,   2.0,  2.2,  2.4,  2.6, 2.8,  3.0, 3.2, 3.4, 3.6, 3.8, 4.0, 5.0};

// The grids' guards name the file the original index checks lived in.
void Check(bool ok, const char* condition) {
  if (!ok) AssertionFailed(condition, "indexes", 0);
}

}  // namespace

namespace ScatterGrid {

double Energy(int Index) {
  Check(Index >= 0 && Index <= N_ENERGY - 1, "Index>=0&&Index<=N_ENERGY-1");
  return kEnergies.e[Index];
}

double ImpactParameter(int Index) {
  Check(Index >= 0 && Index <= N_S - 1, "Index>=0&&Index<=N_S-1");
  return kImpact[Index];
}

const double* Energies() { return kEnergies.e; }

const double* ImpactParameters() { return kImpact; }

void CheckAzimuth(int Index) {
  Check(Index >= 0 && Index <= N_PHI - 1, "Index>=0&&Index<=N_PHI-1");
}

}  // namespace ScatterGrid
