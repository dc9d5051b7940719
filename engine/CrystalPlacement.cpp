// Placement of thermally displaced lattice atoms round a moving particle.
//
// This loop runs over every site of the block at every step of every
// particle, so it works on flat arrays of the sites and takes the step's
// draws in two bulk runs (RANMAR: occupant, x, y, z per site; signs: x, y, z
// per site). Each generator's sequence is exactly that of drawing site by
// site, and every site's arithmetic is done in the same order as in the
// straightforward form, so results do not depend on this arrangement.
#include <cmath>

#include "Crystal.h"
#include "Fatal.h"

int Crystal::PlaceThermalNeighbors(List<Particle>& neighbours, Particle& particle, Ranmar& ranmar,
                                   SignGenerator& sign, const ThermalTables& thermal, const Matrix3& axes,
                                   double top, double bottom, double& minMiss2) {
  ZOR_ASSERT(particle.step + 1.0862e-05 >= minStep);
  const double rx = particle.position.x, ry = particle.position.y, rz = particle.position.z;
  const double cx = particle.atom.position.x, cy = particle.atom.position.y, cz = particle.atom.position.z;
  const double dx = particle.direction.x, dy = particle.direction.y, dz = particle.direction.z;
  const double near = particle.step + 1.0862e-05;
  const Vec3 row = axes.row[0];

  if (!sites->flatValid) BuildFlatSites();
  const CrystalSites::Flat& f = sites->flat;
  const size_t n = f.x.size();
  std::vector<int32_t>& draws = sites->draws;
  std::vector<int32_t>& signs = sites->signs;
  draws.resize(4 * n);
  signs.resize(3 * n);
  ranmar.Fill24(draws.data(), 4 * n);
  sign.Fill(signs.data(), 3 * n);

  const double* amplitude = thermal.amplitude.data();
  const size_t species = thermal.amplitude.size();
  const double* quantile = thermal.quantile.data();
  const double r2 = radius2;

  displaced.Clear();
  double windowEnd = 4096.0;
  double nearestProjection = 4096.0;
  minMiss2 = 4096.0;
  double smallestMiss2 = 4096.0;
  double keptProjection = 0.0;
  size_t kept = n;
  int placed = 0;

  for (size_t k = 0; k < n; ++k) {
    const int32_t* u = &draws[4 * k];
    const int32_t* s = &signs[3 * k];
    const bool second = f.share[k] <= u[0] * (1.0 / 16777216.0);
    const int occupant = second ? f.second[k] : f.first[k];
    const double sigma = static_cast<size_t>(occupant) < species ? amplitude[occupant] : 0.0;
    // A deviate's quantile index is trunc(u x 2048): its top 11 bits.
    // Signs are -1.0 or +1.0 exactly, chosen without a branch (they are
    // random, so a branch would be mispredicted half of the time).
    const double sx = (1.0 - 2.0 * (s[0] < 16383)) * quantile[u[1] >> 13] * sigma;
    const double sy = (1.0 - 2.0 * (s[1] < 16383)) * quantile[u[2] >> 13] * sigma;
    const double sz = (1.0 - 2.0 * (s[2] < 16383)) * quantile[u[3] >> 13] * sigma;
    const double ax = f.x[k] + sx, ay = f.y[k] + sy, az = f.z[k] + sz;
    const double vx = ax - cx, vy = ay - cy, vz = az - cz;
    const double rho2 = vx * vx + vy * vy + vz * vz;
    const double px = vx + rx, py = vy + ry, pz = vz + rz;
    if (rho2 <= 9.0) displaced.Add(Vec3(px, py, pz));

    const double t = vx * dx + vy * dy + vz * dz;
    const double b2 = rho2 - t * t;
    const double depth = row.x * px + row.y * py + row.z * pz;
    if (near < t && t <= windowEnd && b2 < r2 && depth >= top && depth <= bottom) {
      Particle p;
      p.atom = AtomState(static_cast<uint8_t>(occupant), kLatticeAtom, Vec3(ax, ay, az),
                         static_cast<uint8_t>(f.entry[k]), f.share[k]);
      p.atom.species2 = second ? 2 : 1;
      p.position = Vec3(px, py, pz);
      p.start = p.position;
      p.status = kLatticeAtom;
      p.weight = 1.0;
      neighbours.Add(p);
      ++placed;
      if (t < nearestProjection) {
        windowEnd = t + window;
        nearestProjection = t;
        nearest = *f.site[k];
      }
    } else if (b2 < smallestMiss2) {
      smallestMiss2 = b2;
      keptProjection = t;
      kept = k;
    }
  }
  minMiss2 = smallestMiss2;
  if (placed == 0) {
    particle.step = kept < n ? keptProjection : minStep;
    if (kept < n) nearest = *f.site[kept];
  }
  return placed;
}
