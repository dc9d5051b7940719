// Placement of thermally displaced lattice atoms round a moving particle.
//
// This runs over every site of the block at every step of every particle,
// and every site takes four deviates of RANMAR and three signs (occupant,
// then x, y, z) whether or not it is placed. Yet only the sites near the
// particle can matter: a thermal displacement moves a site by at most
// sqrt(3) x the largest quantile x the largest amplitude, so a site further
// than that outside the 3 A sphere round the particle and the interaction
// cylinder along its path can neither be placed nor listed as displaced,
// nor be the smallest miss of the sites not placed while one of them misses
// by less than the interaction radius. So the step picks out the sites
// that may matter by their undisplaced positions, advances both generators
// in bulk (their sequences exactly as if drawn site by site, keeping the
// draws of those sites), and treats those sites alone, in site order and
// with the same arithmetic as every site would get. When the smallest miss
// among them might not be the smallest of all (rare), every site is
// treated.
#include <algorithm>
#include <cmath>

#include "Crystal.h"
#include "Fatal.h"

namespace {

// Occupant, displaced position and geometry of one site.
struct SiteGeometry {
  bool second;
  int occupant;
  double ax, ay, az;  // displaced position (block)
  double px, py, pz;  // displaced position (simulation frame)
  double rho2, t, b2, depth;
};

}  // namespace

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
  CrystalSites::Scratch& w = sites->scratch;
  w.inside.resize(n);

  const double* amplitude = thermal.amplitude.data();
  const size_t species = thermal.amplitude.size();
  const double* quantile = thermal.quantile.data();

  // The sites that may matter, from their undisplaced positions.
  double largestSigma = 0.0;
  for (size_t s = 0; s < species; ++s) largestSigma = std::max(largestSigma, std::fabs(amplitude[s]));
  const double reach = std::sqrt(3.0) * quantile[kQuantiles - 1] * largestSigma + 1e-6;
  const double sphere = (3.0 + reach) * (3.0 + reach);
  const double cylinder = (radius + reach) * (radius + reach);
  {
    const double* x = f.x.data();
    const double* y = f.y.data();
    const double* z = f.z.data();
    // Below 0 for a site inside the sphere or the cylinder (a form the
    // compiler does for several sites at once).
    double* inside = w.inside.data();
    for (size_t k = 0; k < n; ++k) {
      const double vx = x[k] - cx, vy = y[k] - cy, vz = z[k] - cz;
      const double rho2 = vx * vx + vy * vy + vz * vz;
      const double t = vx * dx + vy * dy + vz * dz;
      inside[k] = std::min(rho2 - sphere, rho2 - t * t - cylinder);
    }
  }
  w.candidates.clear();
  w.wanted.clear();
  for (size_t k = 0; k < n; ++k)
    if (w.inside[k] < 0.0) {
      w.candidates.push_back(static_cast<uint32_t>(k));
      for (uint32_t d = 0; d < 4; ++d) w.wanted.push_back(static_cast<uint32_t>(4 * k + d));
    }

  // Both generators move on by the whole step's draws, keeping the
  // candidates' deviates; RANMAR as it was serves the rare case that needs
  // every draw.
  w.before = ranmar;
  w.raw.resize(w.wanted.size());
  int32_t carry0 = 0;
  ranmar.Advance24(4 * n, w.wanted.data(), w.wanted.size(), w.raw.data(), carry0);
  const uint32_t sign0 = sign.state;
  sign.Skip(3 * n);
  if (w.signTable.size() != 3 * n) {
    w.signTable.resize(3 * n);
    for (size_t m = 0; m < 3 * n; ++m) {
      // state(m + 1) = A state(0) + B: B from a start of 0, A from 1.
      const uint32_t B = SignGenerator::Jump(0u, m + 1);
      w.signTable[m] = {SignGenerator::Jump(1u, m + 1) - B, B};
    }
  }

  // Site k's occupant, displaced position and geometry from its four
  // deviates and three signs.
  auto geometry = [&](size_t k, const int32_t* deviates, SiteGeometry& g) {
    g.second = f.share[k] <= deviates[0] * (1.0 / 16777216.0);
    g.occupant = g.second ? f.second[k] : f.first[k];
    const double sigma = static_cast<size_t>(g.occupant) < species ? amplitude[g.occupant] : 0.0;
    double shift[3];
    for (int a = 0; a < 3; ++a) {
      // A deviate's quantile index is trunc(u x 2048): its top 11 bits.
      const double q = quantile[deviates[1 + a] >> 13];
      const CrystalSites::Scratch::Step& jump = w.signTable[3 * k + a];
      const uint32_t state = jump.a * sign0 + jump.b;
      const int32_t value = static_cast<int32_t>((state >> 16) & 0x7fff);
      shift[a] = (value < 16383 ? -1.0 : 1.0) * q * sigma;
    }
    g.ax = f.x[k] + shift[0];
    g.ay = f.y[k] + shift[1];
    g.az = f.z[k] + shift[2];
    const double vx = g.ax - cx, vy = g.ay - cy, vz = g.az - cz;
    g.rho2 = vx * vx + vy * vy + vz * vz;
    g.px = vx + rx;
    g.py = vy + ry;
    g.pz = vz + rz;
    g.t = vx * dx + vy * dy + vz * dz;
    g.b2 = g.rho2 - g.t * g.t;
    g.depth = row.x * g.px + row.y * g.py + row.z * g.pz;
  };

  displaced.Clear();
  double windowEnd = 4096.0;
  double nearestProjection = 4096.0;
  double smallestMiss2 = 4096.0;
  double keptProjection = 0.0;
  size_t kept = n;
  int placed = 0;
  const double r2 = radius2;
  w.placed.clear();
  SiteGeometry g;
  for (size_t c = 0; c < w.candidates.size(); ++c) {
    const uint32_t k = w.candidates[c];
    int32_t deviates[4];
    for (uint32_t d = 0; d < 4; ++d) deviates[d] = Ranmar::Carried(w.raw[4 * c + d], carry0, 4 * k + d);
    geometry(k, deviates, g);
    if (g.rho2 <= 9.0) displaced.Add(Vec3(g.px, g.py, g.pz));
    if (near < g.t && g.t <= windowEnd && g.b2 < r2 && g.depth >= top && g.depth <= bottom) {
      Particle p;
      p.atom = AtomState(static_cast<uint8_t>(g.occupant), kLatticeAtom, Vec3(g.ax, g.ay, g.az),
                         static_cast<uint8_t>(f.entry[k]), f.share[k]);
      p.atom.species2 = g.second ? 2 : 1;
      p.position = Vec3(g.px, g.py, g.pz);
      p.start = p.position;
      p.site = Vec3(f.x[k] - cx + rx, f.y[k] - cy + ry, f.z[k] - cz + rz);
      p.status = kLatticeAtom;
      p.weight = 1.0;
      neighbours.Add(p);
      w.placed.push_back(k);
      ++placed;
      if (g.t < nearestProjection) {
        windowEnd = g.t + window;
        nearestProjection = g.t;
        nearest = *f.site[k];
      }
    } else if (g.b2 < smallestMiss2) {
      smallestMiss2 = g.b2;
      keptProjection = g.t;
      kept = k;
    }
  }
  // Every other site misses the path by more than the interaction radius:
  // when no site examined came nearer, the smallest miss may be among them.
  if (!(smallestMiss2 < r2)) {
    smallestMiss2 = 4096.0;
    kept = n;
    w.all.resize(4 * n);
    w.before.Fill24(w.all.data(), 4 * n);
    size_t next = 0;
    for (size_t k = 0; k < n; ++k) {
      if (next < w.placed.size() && w.placed[next] == k) {
        ++next;
        continue;
      }
      geometry(k, &w.all[4 * k], g);
      if (g.b2 < smallestMiss2) {
        smallestMiss2 = g.b2;
        keptProjection = g.t;
        kept = k;
      }
    }
  }
  minMiss2 = smallestMiss2;
  if (placed == 0) {
    particle.step = kept < n ? keptProjection : minStep;
    if (kept < n) nearest = *f.site[kept];
  }
  return placed;
}
