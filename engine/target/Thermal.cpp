/*
 * Prepares the numbers for thermal displacements: a table of normal deviates, which depends on the
 * index alone, and one amplitude per element from the Debye model. DebyeFactor is called only for
 * temperatures above zero.
 */
#include "target/Thermal.h"

#include <cmath>

#include "support/Fatal.h"

namespace {

// Phi(x)/x + 1/4 of the Debye model, x = Debye temperature / T.
double DebyeFactor(double x) {
  // Large x uses a series of exponentials that shrinks quickly; small x uses a power series, whose
  // constant -1/4 cancels the added 1/4. 645 K at 300 K gives x = 2.15, just inside the power
  // series.
  if (x > 2.16) {
    const double pi2 = 9.869604403666765;  // the engine's pi, squared
    double d = pi2 / (6.0 * x * x) + 0.25;
    for (int k = 1; k <= 10; ++k) {
      const double kx = k * x;
      if (k > 1 && kx > 160.0) break;
      d -= std::exp(-kx) * (1.0 / kx) * (1.0 + 1.0 / kx);
    }
    return d;
  }
  static const double c[10] = {1.0 / 36.0,
                               -1.0 / 3600.0,
                               4.72411186696901e-06,
                               -9.185773074661964e-08,
                               1.8978869988971e-09,
                               -4.0647616451442256e-11,
                               8.921691020456452e-13,
                               -1.9939295860721074e-14,
                               4.518980029619918e-16,
                               -1.035651761218247e-17};
  double d = 1.0 / x;
  double power = x;  // x^(2j-1)
  for (int j = 0; j < 10; ++j) {
    d += c[j] * power;
    power *= x * x;
  }
  return d;
}

}  // namespace

void InitThermalVibrations(ThermalTables& tables, List<Atom>& atoms, double t) {
  tables.quantile[0] = 0.0;
  for (int i = 1; i < kQuantiles; ++i) {
    // The last entry, i = 2047, has p = 1.5 / 4097, still above 0, so the logarithm stays finite;
    // its deviate is about 3.38.
    const double p = 0.5 - i * (1.0 / 4097.0);
    const double s = std::sqrt(-2.0 * std::log(p));
    tables.quantile[i] =
        s - (2.515517 + 0.802853 * s + 0.010328 * s * s) /
                (1.0 + 1.432788 * s + 0.189269 * s * s + 0.001308 * s * s * s);
  }
  ZOR_ASSERT(atoms.NumberOfElements() > 0);
  int index = 0;
  for (Atom& atom : atoms) {
    ++index;
    const double theta = atom.debyeTemperature;
    // The index has already advanced, so later elements keep their own table slots.
    if (theta <= 0.0) continue;
    double d;
    if (t > 0.0) d = DebyeFactor(theta / t);
    else if (t == 0.0) d = 0.25;
    else d = 0.0;
    atom.amplitude = 12.063464 * std::sqrt(d / (atom.mass * theta));
    // Elements beyond the tenth keep their amplitude only in the atom.
    if (index < static_cast<int>(tables.amplitude.size())) tables.amplitude[index] = atom.amplitude;
  }
}
