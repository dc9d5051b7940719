// Placement of thermally displaced lattice atoms round a moving particle.
#include <cmath>

#include "Crystal.h"
#include "Fatal.h"

int Crystal::PlaceThermalNeighbors(List<Particle>& neighbours, Particle& particle, Ranmar& ranmar,
                                   SignGenerator& sign, const ThermalTables& thermal, const Matrix3& axes,
                                   double top, double bottom, double& minMiss2) {
  ZOR_ASSERT(particle.step + 1.0862e-05 >= minStep);
  const Vec3 r = particle.position;
  const Vec3 c = particle.atom.position;
  const Vec3 d = particle.direction;
  const double s = particle.step;

  displaced.Clear();
  double windowEnd = 4096.0;
  double nearestProjection = 4096.0;
  minMiss2 = 4096.0;
  bool kept = false;
  double keptProjection = 0.0;
  CrystalSite keptSite;
  int placed = 0;

  for (const CrystalSite& site : sites->working) {
    // Draw order per site: occupant, then x, y, z (one deviate and one sign
    // each), whether or not the site is placed.
    const bool second = site.atom.value <= ranmar.Uniform();
    const int occupant = second ? site.atom.species2 : site.atom.species;
    const double sigma = occupant >= 0 && occupant < static_cast<int>(thermal.amplitude.size())
                             ? thermal.amplitude[occupant]
                             : 0.0;
    double shift[3];
    for (double& axis : shift) {
      const double q = thermal.quantile[static_cast<int>(ranmar.Uniform() * kQuantiles)];
      const double signValue = sign.Next() < 16383 ? -1.0 : 1.0;
      axis = signValue * q * sigma;
    }
    const Vec3 atom = site.atom.position + Vec3(shift[0], shift[1], shift[2]);
    const Vec3 v = atom - c;
    const double rho2 = Dot(v, v);
    if (rho2 <= 9.0) displaced.Add(v + r);

    const double t = Dot(v, d);
    const double b2 = rho2 - t * t;
    const double depth = axes.DotRow1(v + r);
    if (s + 1.0862e-05 < t && t <= windowEnd && b2 < radius2 && depth >= top && depth <= bottom) {
      Particle p;
      p.atom = AtomState(static_cast<uint8_t>(occupant), kLatticeAtom, atom, static_cast<uint8_t>(site.entry),
                         site.atom.value);
      p.atom.species2 = second ? 2 : 1;
      p.position = v + r;
      p.start = p.position;
      p.status = kLatticeAtom;
      p.weight = 1.0;
      neighbours.Add(p);
      ++placed;
      if (t < nearestProjection) {
        windowEnd = t + window;
        nearestProjection = t;
        nearest = site;
      }
    } else if (b2 < minMiss2) {
      minMiss2 = b2;
      keptProjection = t;
      keptSite = site;
      kept = true;
    }
  }
  if (placed == 0) {
    particle.step = kept ? keptProjection : minStep;
    if (kept) nearest = keptSite;
  }
  return placed;
}
