// The thermal placement of lattice atoms against the straightforward form:
// every site, one by one, with its draws in turn. The engine's placement
// treats only the sites near the particle and takes the generators' draws
// in bulk; nothing it gives may differ.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "target/Crystal.h"
#include "target/Layers.h"
#include "support/Ranmar.h"

namespace {

// Runs body once on every way of the quick look that this processor has
// (looks only: not the bins), and on every route of the random stream
// (which decides whether the placement keeps the whole step's stream); the
// failures name the routes. Then goes back to the best ones.
template <class Body>
void OnEveryRoute(bool looksOnly, bool streams, Body body) {
  const LookRoute bestLook = PlacementLookRoute();
  const Ranmar::Route bestStream = Ranmar::BulkRoute();
  for (LookRoute look : {LookRoute::kBins, LookRoute::kLanes8, LookRoute::kLanes16}) {
    if ((looksOnly && look == LookRoute::kBins) || !TakePlacementLookRoute(look)) continue;
    for (Ranmar::Route stream : {Ranmar::kPlain, Ranmar::kLanes8, Ranmar::kLanes16}) {
      if (!streams && stream != bestStream) continue;
      if (!Ranmar::TakeBulkRoute(stream)) continue;
      SCOPED_TRACE(std::string("look ") + LookRouteName(look) + ", stream " + Ranmar::RouteName(stream));
      body();
      if (::testing::Test::HasFatalFailure()) break;
    }
    if (::testing::Test::HasFatalFailure()) break;
  }
  EXPECT_TRUE(TakePlacementLookRoute(bestLook));
  EXPECT_TRUE(Ranmar::TakeBulkRoute(bestStream));
}

struct Result {
  int placed = 0;
  double minMiss2 = 0.0;
  double step = 0.0;
  std::vector<Particle> neighbours;
  std::vector<Vec3> displaced;
  CrystalSite nearest;
};

// Site by site, as the placement is defined.
Result Straightforward(Crystal& crystal, Particle particle, Ranmar& ranmar, SignGenerator& sign,
                       const ThermalTables& thermal, const Matrix3& axes, double top, double bottom) {
  Result out;
  const Vec3 r = particle.position, c = particle.atom.position, d = particle.direction;
  const double s = particle.step;
  double windowEnd = 4096.0, nearestProjection = 4096.0, minMiss2 = 4096.0, keptProjection = 0.0;
  bool kept = false;
  CrystalSite keptSite;
  // The working sites where the last turn or restore put them, from the
  // reference sites.
  auto reference = crystal.sites->reference.begin();
  for (CrystalSite site : crystal.sites->working) {
    const Vec3 unturned = reference->atom.position;
    ++reference;
    site.atom.position = crystal.sites->rotated ? crystal.sites->rotation.Apply(unturned) : unturned;
    const bool second = site.atom.value <= ranmar.Uniform();
    const int occupant = second ? site.atom.species2 : site.atom.species;
    const double sigma = occupant < static_cast<int>(thermal.amplitude.size()) ? thermal.amplitude[occupant] : 0.0;
    double shift[3];
    for (double& axis : shift) {
      const double q = thermal.quantile[static_cast<int>(ranmar.Uniform() * kQuantiles)];
      axis = (sign.Next() < 16383 ? -1.0 : 1.0) * q * sigma;
    }
    const Vec3 atom = site.atom.position + Vec3(shift[0], shift[1], shift[2]);
    const Vec3 v = atom - c;
    const double rho2 = Dot(v, v);
    if (rho2 <= 9.0) out.displaced.push_back(v + r);
    const double t = Dot(v, d);
    const double b2 = rho2 - t * t;
    const double depth = axes.DotRow1(v + r);
    if (s + 1.0862e-05 < t && t <= windowEnd && b2 < crystal.radius2 && depth >= top && depth <= bottom) {
      Particle p;
      p.atom = AtomState(static_cast<uint8_t>(occupant), kLatticeAtom, atom, static_cast<uint8_t>(site.entry),
                         site.atom.value);
      p.atom.species2 = second ? 2 : 1;
      p.position = p.start = v + r;
      p.site = site.atom.position - c + r;  // the atom's own place, undisplaced
      p.status = kLatticeAtom;
      p.weight = 1.0;
      out.neighbours.push_back(p);
      ++out.placed;
      if (t < nearestProjection) {
        windowEnd = t + crystal.window;
        nearestProjection = t;
        out.nearest = site;
      }
    } else if (b2 < minMiss2) {
      minMiss2 = b2;
      keptProjection = t;
      keptSite = site;
      kept = true;
    }
  }
  out.minMiss2 = minMiss2;
  out.step = particle.step;
  if (out.placed == 0) {
    out.step = kept ? keptProjection : crystal.minStep;
    if (kept) out.nearest = keptSite;
  }
  return out;
}

// The two face-centred sublattices of a diamond lattice in a block of 90 A,
// each site held by species 1 (fraction) or else species `second`; with
// its flat site arrays unless asked not to.
void BuildDiamond(Crystal& crystal, int second = 1, double fraction = 1.0, double copyFactor = 1.5,
                  bool flat = true) {
  XTalEntry e;
  e.first = 1;
  e.second = second;
  e.fraction = fraction;
  e.cellType = kFaceCentered;
  crystal.MakeIt1(e);
  e.position = Vec3(0.25, 0.25, 0.25);
  crystal.MakeIt1(e);
  crystal.SetCell(crystal.box, Vec3(90, 90, 90));
  crystal.CopySites(crystal.box, copyFactor, 2.7155, 0.1 + 1.0862e-05, 0.5);
  if (flat) crystal.BuildFlatSites();
}

bool Same(const Particle& a, const Particle& b) {
  return a.atom.species == b.atom.species && a.atom.species2 == b.atom.species2 && a.atom.code2 == b.atom.code2 &&
         a.atom.value == b.atom.value && a.atom.position == b.atom.position && a.position == b.position &&
         a.start == b.start && a.site == b.site && a.status == b.status && a.weight == b.weight;
}

// The placement's outcome (its count, neighbours, displaced atoms, the
// smallest miss where it was asked for, the step and the nearest site)
// against the site-by-site one.
void SameAsExpected(const Result& expected, int placed, const List<Particle>& neighbours, const Crystal& crystal,
                    const double* minMiss2, const Particle& q, int trial) {
  ASSERT_EQ(expected.placed, placed) << trial;
  ASSERT_EQ(expected.placed, neighbours.NumberOfElements()) << trial;
  size_t k = 0;
  for (const Particle& n : neighbours) ASSERT_TRUE(Same(expected.neighbours[k++], n)) << trial;
  ASSERT_EQ(expected.displaced.size(), static_cast<size_t>(crystal.Displaced().NumberOfElements())) << trial;
  k = 0;
  for (const Vec3& v : crystal.Displaced()) ASSERT_EQ(expected.displaced[k++], v) << trial;
  if (minMiss2 != nullptr) {
    ASSERT_EQ(expected.minMiss2, *minMiss2) << trial;
  }
  ASSERT_EQ(expected.step, q.step) << trial;
  ASSERT_EQ(expected.nearest.atom.position, crystal.nearest.atom.position) << trial;
}

TEST(Placement, SameAsSiteBySite) {
  OnEveryRoute(false, true, [] {
    // A silicon-germanium diamond lattice (shared sites, two amplitudes).
    List<Atom> atoms;
    atoms.Add(Atom("Si", 28.0855, 14, 645.0));
    atoms.Add(Atom("Ge", 72.63, 32, 374.0));
    ThermalTables thermal;
    InitThermalVibrations(thermal, atoms, 600.0);
    Crystal crystal(Vec3(5.5, 5.5, 5.5), 1.5, 2.7155, 0.1 + 1.0862e-05, 0.5);
    LayerRecord layer;
    BuildDiamond(crystal, 2, 0.7, 0.5, false);
    Matrix3 axes;
    Matrix3::MakeAxes(axes, {1, 0, 0}, {0, 1, 0}, 0, 0, false);

    Ranmar pick, ranmar, reference;
    pick.Init(77, 99);
    SignGenerator sign, referenceSign;
    int withNeighbours = 0, without = 0;
    for (int trial = 0; trial < 400; ++trial) {
      // Anywhere in the cell, any direction, steps from the minimum to long
      // ones (now and then so long that the sites along the path fill more
      // than one word of the placement's bit sets), and now and then a target
      // surface that cuts the block.
      Particle p;
      p.atom.position = Vec3(5.5 * (pick.Uniform() - 0.5), 5.5 * (pick.Uniform() - 0.5), 5.5 * (pick.Uniform() - 0.5));
      p.position = p.atom.position + Vec3(100.0 * pick.Uniform(), 0.0, 0.0);
      Vec3 d(pick.Uniform() - 0.5, pick.Uniform() - 0.5, pick.Uniform() - 0.5);
      p.direction = Normalized(d);
      p.step = 0.1 + 1.0862e-05 + (pick.Uniform() < 0.3 ? 6.0 * pick.Uniform() : 0.0);
      if (trial % 5 == 4) p.step += 10.0 + 30.0 * pick.Uniform();
      const double top = pick.Uniform() < 0.2 ? p.position.x + 20.0 * (pick.Uniform() - 0.5) : -1e9;
      if (trial % 50 == 7) crystal.RotateSites([&] {
        Matrix3 m;
        pick.RandomAzimuth(m);
        return m;
      }());
      if (trial % 50 == 31) crystal.RestoreSites();
      // A turn that does not keep lengths: every site is looked at in the
      // turned lattice, without the quick look.
      if (trial % 50 == 40) crystal.RotateSites([&] {
        Matrix3 m;
        pick.RandomAzimuth(m);
        m.row[0] = m.row[0] * 1.02;
        return m;
      }());

      const Result expected = Straightforward(crystal, p, reference, referenceSign, thermal, axes, top, 1e9);
      List<Particle> neighbours;
      double minMiss2 = 0.0;
      Particle q = p;
      // Every other trial does not ask for the smallest miss (as the ion loop
      // does), which must change nothing else.
      const bool askMiss = trial % 2 == 0;
      const int placed = crystal.PlaceThermalNeighbors(neighbours, q, ranmar, sign, thermal, axes, top, 1e9,
                                                       askMiss ? &minMiss2 : nullptr);

      SameAsExpected(expected, placed, neighbours, crystal, askMiss ? &minMiss2 : nullptr, q, trial);
      if (::testing::Test::HasFatalFailure()) return;
      ASSERT_EQ(reference.Next24(), ranmar.Next24()) << trial;
      ASSERT_EQ(referenceSign.Next(), sign.Next()) << trial;
      (placed > 0 ? withNeighbours : without) += 1;
    }
    EXPECT_GT(withNeighbours, 100);
    EXPECT_GT(without, 10);
  });
}

// As the ion loop works in a random medium: the lattice turned about the
// nearest site every few steps, and that site looked for in between. The
// sites are moved only as the placement and the look read them; what they
// give must be what the turned lattice gives site by site.
TEST(Placement, SameAsSiteBySiteInALatticeTurnedOften) {
  OnEveryRoute(false, true, [] {
    List<Atom> atoms;
    atoms.Add(Atom("Si", 28.0855, 14, 645.0));
    ThermalTables thermal;
    InitThermalVibrations(thermal, atoms, 300.0);
    Crystal crystal(Vec3(5.431, 5.431, 5.431), 1.5, 2.7155, 0.1 + 1.0862e-05, 0.5);
    BuildDiamond(crystal);
    Matrix3 axes;
    Matrix3::MakeAxes(axes, {1, 0, 0}, {0, 1, 0}, 0, 0, false);
    Ranmar pick, ranmar, reference;
    pick.Init(5, 6);
    SignGenerator sign, referenceSign;
    int placedSome = 0;
    for (int trial = 0; trial < 300; ++trial) {
      Particle p;
      p.atom.position = Vec3(5.0 * (pick.Uniform() - 0.5), 5.0 * (pick.Uniform() - 0.5), 5.0 * (pick.Uniform() - 0.5));
      p.position = p.atom.position + Vec3(50.0 * pick.Uniform(), 0.0, 0.0);
      p.direction = Normalized(Vec3(pick.Uniform() - 0.5, pick.Uniform() - 0.5, pick.Uniform() - 0.5));
      p.step = 0.1 + 1.0862e-05 + (pick.Uniform() < 0.3 ? 4.0 * pick.Uniform() : 0.0);
      if (trial % 3 == 0) {
        const CrystalSite nearest = crystal.NearestSite(p.atom.position);
        p.atom.position = p.atom.position - nearest.atom.position;
        Matrix3 m;
        pick.RandomAzimuth(m);
        crystal.RotateSites(m);
      }
      if (trial % 40 == 20) crystal.RestoreSites();
      const Result expected = Straightforward(crystal, p, reference, referenceSign, thermal, axes, -1e9, 1e9);
      List<Particle> neighbours;
      double minMiss2 = 0.0;
      Particle q = p;
      const bool askMiss = trial % 2 == 1;
      const int placed = crystal.PlaceThermalNeighbors(neighbours, q, ranmar, sign, thermal, axes, -1e9, 1e9,
                                                       askMiss ? &minMiss2 : nullptr);
      // The displaced atoms are those of the placement even when they are
      // first read after the lattice has been turned again (and some of its
      // sites moved by a look for the nearest one) or restored, and from a
      // copy of the crystal.
      if (trial % 5 == 2) {
        Matrix3 m;
        pick.RandomAzimuth(m);
        crystal.RotateSites(m);
        (void)crystal.NearestSite(q.atom.position);
        if (trial % 10 == 7) crystal.RestoreSites();
        const Crystal copy = crystal;
        ASSERT_EQ(expected.displaced.size(), static_cast<size_t>(copy.Displaced().NumberOfElements())) << trial;
        size_t k = 0;
        for (const Vec3& v : copy.Displaced()) ASSERT_EQ(expected.displaced[k++], v) << trial;
      }
      SameAsExpected(expected, placed, neighbours, crystal, askMiss ? &minMiss2 : nullptr, q, trial);
      if (::testing::Test::HasFatalFailure()) return;
      placedSome += placed > 0 ? 1 : 0;
    }
    EXPECT_GT(placedSome, 50);
    EXPECT_EQ(reference.Next24(), ranmar.Next24());
  });
}

// The bins of a lattice give at least every site near a line and a point,
// wherever the line runs through the block.
TEST(Placement, BinsFindEverySiteNearTheLine) {
  Crystal crystal(Vec3(5.431, 5.431, 5.431), 1.5, 2.7155, 0.1 + 1.0862e-05, 0.5);
  BuildDiamond(crystal);
  const CrystalSites::Flat& f = crystal.sites->flat;
  const size_t n = f.x.size();
  SiteBins bins;
  bins.Build(f.x.data(), f.y.data(), f.z.data(), n);
  Ranmar pick;
  std::vector<uint64_t> marks;
  for (int trial = 0; trial < 300; ++trial) {
    const Vec3 c(5.431 * (pick.Uniform() - 0.5), 5.431 * (pick.Uniform() - 0.5), 5.431 * (pick.Uniform() - 0.5));
    // Along the axes and the diagonals now and then, else anywhere.
    Vec3 d(pick.Uniform() - 0.5, pick.Uniform() - 0.5, pick.Uniform() - 0.5);
    if (trial % 7 == 0) d = Vec3(trial % 2 ? 1.0 : -1.0, 0.0, 0.0);
    if (trial % 7 == 1) d = Vec3(1.0, 1.0, trial % 2 ? 1.0 : -1.0);
    d = Normalized(d);
    const double cylinder = 2.0 + 2.0 * pick.Uniform(), sphere = 3.0 + pick.Uniform();
    // Half of the time only the sites ahead of a projection count.
    const double from = trial % 2 ? -HUGE_VAL : 20.0 * (pick.Uniform() - 0.5);
    ASSERT_TRUE(bins.Gather(c.x, c.y, c.z, d.x, d.y, d.z, cylinder, sphere, from, marks));
    size_t near = 0, marked = 0;
    for (size_t k = 0; k < n; ++k) {
      const Vec3 v(f.x[k] - c.x, f.y[k] - c.y, f.z[k] - c.z);
      const double t = Dot(v, d), rho2 = Dot(v, v);
      const bool isMarked = (marks[k >> 6] >> (k & 63)) & 1u;
      marked += isMarked;
      if (rho2 < sphere * sphere || (rho2 - t * t < cylinder * cylinder && t > from)) {
        ++near;
        ASSERT_TRUE(isMarked) << trial << " site " << k;
      }
    }
    // A filter, not every site.
    EXPECT_LT(marked, n / 2) << trial;
    EXPECT_GT(near, 0u);
  }
  // A position or direction that is not a number: the caller tests every site.
  EXPECT_FALSE(bins.Gather(std::nan(""), 0, 0, 1, 0, 0, 3.0, 3.0, -HUGE_VAL, marks));
  EXPECT_FALSE(bins.Gather(0, 0, 0, 0, 0, 0, 3.0, 3.0, -HUGE_VAL, marks));
}

// The quick look in single precision marks at least every site that the
// exact tests take, also sites that lie on the bounds within a unit of the
// last place, in a lattice of large cells far from the origin.
TEST(Placement, QuickLookFindsEverySiteNearTheLine) {
  OnEveryRoute(true, false, [] {
    // (The simple cubic lattice has 216 sites: groups of sites that do not
    // fill the look's vectors. The large block of silicon has more groups
    // than the look takes in one pass.)
    for (double a : {5.431, 40.0, 7.0, 5.4309}) {
      Crystal crystal(Vec3(a, a, a), a == 5.4309 ? 5.0 : 1.5, 2.7155, 0.1 + 1.0862e-05, 0.5);
      if (a == 5.4309) {
        BuildDiamond(crystal, 1, 1.0, 3.0);
        ASSERT_GT(crystal.sites->flat.rx.size(), 512u * CrystalSites::Flat::kGroupLanes);
      } else if (a == 7.0) {
        XTalEntry e;
        e.first = e.second = 1;
        e.fraction = 1.0;
        e.cellType = kPrimitive;
        crystal.MakeIt1(e);
        crystal.SetCell(crystal.box, Vec3(90, 90, 90));
        crystal.CopySites(crystal.box, 1.5, 2.7155, 0.1 + 1.0862e-05, 0.5);
        crystal.BuildFlatSites();
      } else {
        BuildDiamond(crystal);
      }
      const CrystalSites::Flat& f = crystal.sites->flat;
      const size_t n = f.rx.size();
      Ranmar pick;
      std::vector<uint64_t> ahead, all;
      if (!LookNearSites(f, Vec3(0, 0, 0), Vec3(1, 0, 0), 9.0, 9.0, 0.0, ahead))
        GTEST_SKIP() << "no vector instructions for the look here";
      for (int trial = 0; trial < 300; ++trial) {
        const Vec3 c(a * (pick.Uniform() - 0.5), a * (pick.Uniform() - 0.5), a * (pick.Uniform() - 0.5));
        Vec3 d(pick.Uniform() - 0.5, pick.Uniform() - 0.5, pick.Uniform() - 0.5);
        if (trial % 7 == 0) d = Vec3(trial % 2 ? 1.0 : -1.0, 0.0, 0.0);
        if (trial % 7 == 1) d = Vec3(1.0, 1.0, trial % 2 ? 1.0 : -1.0);
        d = Normalized(d);
        auto geometry = [&](size_t k, double& rho2, double& t) {
          const Vec3 v(f.rx[k] - c.x, f.ry[k] - c.y, f.rz[k] - c.z);
          rho2 = Dot(v, v);
          t = Dot(v, d);
        };
        double sphere = std::pow(3.0 + pick.Uniform(), 2), cylinder = std::pow(2.0 + 2.0 * pick.Uniform(), 2);
        double from = trial % 2 ? -HUGE_VAL : 20.0 * (pick.Uniform() - 0.5);
        // A third of the time the bounds pass a unit of the last place
        // beyond some sites near c.
        double nearest = HUGE_VAL;
        for (size_t k = 0; k < n; ++k) {
          double rho2, t;
          geometry(k, rho2, t);
          nearest = std::fmin(nearest, rho2);
        }
        auto someSite = [&](double& rho2, double& t) {
          for (size_t k = static_cast<size_t>(pick.Uniform() * n);; k = (k + 1) % n) {
            geometry(k, rho2, t);
            if (rho2 < nearest + 16.0) return;
          }
        };
        const bool onBounds = trial % 3 == 2;
        if (onBounds) {
          double rho2, t;
          someSite(rho2, t);
          sphere = std::nextafter(rho2, HUGE_VAL);
          someSite(rho2, t);
          cylinder = std::nextafter(rho2 - t * t, HUGE_VAL);
          if (from != -HUGE_VAL) from = std::nextafter(t, -HUGE_VAL);
        }
        ASSERT_TRUE(LookNearSites(f, c, d, sphere, cylinder, from, ahead));
        ASSERT_TRUE(LookNearSites(f, c, d, sphere, cylinder, -HUGE_VAL, all));
        ASSERT_EQ(ahead.size(), (n + 63) / 64);
        size_t near = 0, marked = 0;
        for (size_t k = 0; k < n; ++k) {
          double rho2, t;
          geometry(k, rho2, t);
          const bool inAhead = (ahead[k >> 6] >> (k & 63)) & 1u, inAll = (all[k >> 6] >> (k & 63)) & 1u;
          marked += inAll;
          if (rho2 < sphere || (rho2 - t * t < cylinder && t > from)) {
            ++near;
            ASSERT_TRUE(inAhead) << trial << " site " << k;
          }
          if (rho2 < sphere || rho2 - t * t < cylinder) {
            ASSERT_TRUE(inAll) << trial << " site " << k;
          }
        }
        // A filter, not every site; nothing past the last site.
        EXPECT_LT(marked, n / 4) << trial;
        EXPECT_EQ(all.size(), (n + 63) / 64);
        if (n % 64 != 0) {
          EXPECT_EQ(all.back() >> (n % 64), 0u);
        }
        if (onBounds) {
          EXPECT_GT(near, 0u);
        }
      }
      // Values out of its range: the caller looks by other means.
      EXPECT_FALSE(LookNearSites(f, Vec3(std::nan(""), 0, 0), Vec3(1, 0, 0), 9.0, 9.0, 0.0, ahead));
      EXPECT_FALSE(LookNearSites(f, Vec3(0, 0, 0), Vec3(0, 0, 0), 9.0, 9.0, 0.0, ahead));
      EXPECT_FALSE(LookNearSites(f, Vec3(1e300, 0, 0), Vec3(1, 0, 0), 9.0, 9.0, 0.0, ahead));
    }
  });
}

// The look in site order finds the sites the marks hold, ascending, each
// with a key that bounds its projection from below when it lies outside
// the sphere (and only then may be finite), or that is plus infinity only
// when it lies outside the cylinder beyond from: from a few sites to more
// than can be ranked among themselves.
TEST(Placement, QuickLookInOrderMatchesTheMarks) {
  OnEveryRoute(true, false, [] {
    Crystal crystal(Vec3(5.431, 5.431, 5.431), 1.5, 2.7155, 0.1 + 1.0862e-05, 0.5);
    BuildDiamond(crystal);
    const CrystalSites::Flat& f = crystal.sites->flat;
    const size_t n = f.rx.size();
    std::vector<uint64_t> marks;
    std::vector<uint32_t> sites(n + 16);
    std::vector<float> keys(n + 16);
    size_t count = 0;
    if (!LookNearSitesInOrder(f, Vec3(0, 0, 0), Vec3(1, 0, 0), 9.0, 9.0, 0.0, sites.data(), keys.data(), count))
      GTEST_SKIP() << "no vector instructions for the look here";
    Ranmar pick;
    size_t fewest = n, most = 0, sphereOnly = 0;
    for (int trial = 0; trial < 400; ++trial) {
      const Vec3 c(5.431 * (pick.Uniform() - 0.5), 5.431 * (pick.Uniform() - 0.5), 5.431 * (pick.Uniform() - 0.5));
      const Vec3 d = Normalized(Vec3(pick.Uniform() - 0.5, pick.Uniform() - 0.5, pick.Uniform() - 0.5));
      // Spheres from none to ones of many sites; thin cylinders to thick.
      const double sphere = std::pow(8.0 * pick.Uniform(), 2), cylinder = std::pow(3.0 * pick.Uniform(), 2);
      const double from = trial % 2 ? -HUGE_VAL : 20.0 * (pick.Uniform() - 0.5);
      ASSERT_TRUE(LookNearSites(f, c, d, sphere, cylinder, from, marks));
      ASSERT_TRUE(LookNearSitesInOrder(f, c, d, sphere, cylinder, from, sites.data(), keys.data(), count));
      std::vector<uint32_t> expected;
      for (size_t k = 0; k < n; ++k)
        if ((marks[k >> 6] >> (k & 63)) & 1u) expected.push_back(static_cast<uint32_t>(k));
      ASSERT_EQ(expected.size(), count) << trial;
      for (size_t i = 0; i < count; ++i) {
        ASSERT_EQ(expected[i], sites[i]) << trial << " " << i;
        const size_t k = sites[i];
        const Vec3 v(f.rx[k] - c.x, f.ry[k] - c.y, f.rz[k] - c.z);
        const double t = Dot(v, d);
        if (keys[i] == HUGE_VALF) {
          // Found for the sphere alone: outside the cylinder beyond from.
          ASSERT_FALSE(Dot(v, v) - t * t < cylinder && t > from) << trial << " site " << k;
          ++sphereOnly;
        } else if (keys[i] != -HUGE_VALF) {
          ASSERT_GT(Dot(v, v), sphere) << trial << " site " << k;
          ASSERT_LE(keys[i], t) << trial << " site " << k;
        }
      }
      fewest = std::min(fewest, count);
      most = std::max(most, count);
    }
    EXPECT_LT(fewest, 16u);
    EXPECT_GT(most, 64u);
    EXPECT_GT(sphereOnly, 100u);
  });
}

// The marked sites come out ascending, every one once: empty words, full
// ones, bits at the ends of words and of their 16-bit parts.
TEST(Placement, MarkedSitesAreListedInOrder) {
  Ranmar pick;
  for (int trial = 0; trial < 200; ++trial) {
    std::vector<uint64_t> marks(1 + trial % 30, 0);
    std::vector<uint32_t> expected;
    for (size_t site = 0; site < 64 * marks.size(); ++site) {
      const size_t bit = site % 64;
      const bool edge = bit == 0 || bit == 15 || bit == 16 || bit == 63;
      const double chance = trial % 5 == 0 ? 1.0 : trial % 5 == 1 ? 0.0 : edge ? 0.5 : 0.05;
      if (pick.Uniform() < chance) {
        marks[site / 64] |= uint64_t{1} << bit;
        expected.push_back(static_cast<uint32_t>(site));
      }
    }
    std::vector<uint32_t> out(64 * marks.size() + 16, 0xdeadu);
    const size_t count = MarkedSites(marks, out.data());
    ASSERT_EQ(expected.size(), count) << trial;
    for (size_t k = 0; k < count; ++k) ASSERT_EQ(expected[k], out[k]) << trial << " " << k;
  }
}

}  // namespace
