// DamageHist::Add: one energy deposit of the collision cascade on a lattice
// atom.
#include <algorithm>
#include <cmath>
#include <limits>

#include "transport/Damage.h"

void DamageHist::Add(double x, double E, char code, double p, double T) {
  const int k = defects.BinFor(x);
  if (k >= 0) {
    const double volume = area * defects.width;
    if (level == 1) {
      E = std::min(E, cutOffEnergy * volume);
    } else if (code == 'B') {
      // A recoil counts as Kinchin-Pease x p / 2 displaced atoms whatever
      // energy it carries.
      E = displacementEnergy * p;
    }
    const double displaced = E * kinchinPease / (2.0 * displacementEnergy);
    displacedTotal += displaced;

    const double f = defects.bins[k] / amorphizationDensity;
    const double exponent = (cteC * f + cteB) * 1.602e-19 / (1.38e-23 * T);
    const double scale = cteD * doseRate * 1.62e-13;
    if (!(scale == lastScale_)) {
      lastScale_ = scale;
      // Past log(1 / scale), by a margin far above the rounding of either
      // side, the probability is over 1 and is taken as 1.
      const double inverse = 1.0 / scale;
      certainAbove_ = scale > 0.0 && inverse < std::numeric_limits<double>::infinity()
                          ? std::log(inverse) + 1e-6
                          : std::numeric_limits<double>::infinity();
    }
    double P = 1.0;
    if (!(exponent > certainAbove_)) {
      if (!(exponent == lastExponent_)) {
        lastExponent_ = exponent;
        lastExponential_ = std::exp(exponent);
      }
      P = scale * lastExponential_;
      if (!(P <= 1.0)) P = 1.0;
    }
    recombination = P;

    const double damage = P * displaced * (1.0 - f);
    implantDamage += damage;
    const double density = defects.bins[k] + damage / volume;
    defects.bins[k] = static_cast<float>(std::min(density, amorphizationDensity));
  }
  ++calls;
  if (calls % 10000 == 0) SaveAmorph1D();
}
