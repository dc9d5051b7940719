// Crystal lattices: sites of the cell types, cell geometry, neighbour
// lists, rotation and the thermal placement of neighbours.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "target/Crystal.h"
#include "EngineTestSupport.h"

namespace {

XTalEntry Entry(int type, const Vec3& position, int first = 1, int second = 1, double fraction = 1.0) {
  XTalEntry e;
  e.position = position;
  e.first = first;
  e.second = second;
  e.fraction = fraction;
  e.cellType = type;
  e.energyFirst = e.energySecond = 15.0;
  return e;
}

Crystal Diamond() {
  Crystal c(Vec3(5.431, 5.431, 5.431), 1.5, 2.7155, 0.1, 0.5);
  c.MakeIt1(Entry(kFaceCentered, {0, 0, 0}));
  c.MakeIt1(Entry(kFaceCentered, {0.25, 0.25, 0.25}));
  c.SetCell(c.box, Vec3(90, 90, 90));
  c.MakeNeighbors({0, 0, 0});
  c.MakeNeighbors({0.25, 0.25, 0.25});
  c.CopySites(c.box, 0.5, 2.7155, 0.1, 0.5);
  return c;
}

TEST(Crystal, DiamondSilicon) {
  Crystal c = Diamond();
  EXPECT_EQ(1728, c.NumberOfSites());
  EXPECT_EQ(3, c.replication);
  EXPECT_NEAR(5.431 * 5.431 * 5.431, c.cellVolume, 1e-9);
  EXPECT_NEAR(8.0 / (5.431 * 5.431 * 5.431) * 1e24, c.density, 1e9);
  EXPECT_NEAR(4.994e22, c.density, 0.0005e22);
  const double ws = std::cbrt(0.75 * c.cellVolume / (3.141592654 * 8.0));
  EXPECT_NEAR(ws * ws, c.wignerSeitz2, 1e-12);
}

TEST(Crystal, SitesPerCellType) {
  const int perCell[] = {0, 1, 2, 2, 2, 2, 4};
  for (int type = kPrimitive; type <= kFaceCentered; ++type) {
    Crystal c(Vec3(4, 4, 4), 1.5, 2.0, 0.1, 0.5);
    c.MakeIt1(Entry(type, {0, 0, 0}));
    c.SetCell(c.box, Vec3(90, 90, 90));
    EXPECT_EQ(216 * perCell[type], c.NumberOfSites()) << CellTypeName(type);
    EXPECT_NEAR(perCell[type] / 64.0 * 1e24, c.density, 1e9);
  }
}

TEST(Crystal, BodyCenteredOffsetsAndHexagonalVolume) {
  Crystal c(Vec3(2, 3, 4), 1.5, 2.0, 0.1, 0.5);
  c.MakeIt1(Entry(kBodyCentered, {0, 0, 0}));
  c.SetCell(c.box, Vec3(90, 90, 90));
  // The second site of the first cell: (0.5, 0.5, -0.5) cells, the third axis
  // running against c.
  EXPECT_EQ(Vec3(-6 + 1, -9 + 1.5, 12 + 2), c.sites->working.At(2)->data.atom.position);

  Crystal hex(Vec3(3, 3, 5), 1.5, 2.0, 0.1, 0.5);
  hex.MakeIt1(Entry(kPrimitive, {0, 0, 0}));
  hex.SetCell(hex.box, Vec3(90, 90, 120));
  EXPECT_NEAR(3 * 3 * 5 * std::sqrt(3.0) / 2, hex.cellVolume, 1e-9);
  EXPECT_EQ(0.0, hex.cellC.x);
  EXPECT_EQ(0.0, hex.cellC.y);
}

TEST(Crystal, NeighbourListsSortedFromTheEntry) {
  Crystal c = Diamond();
  for (int n = 0; n < 2; ++n) {
    const List<CrystalSite>& list = c.sites->neighbours[n];
    ASSERT_GT(list.NumberOfElements(), 17);
    double last = -1.0;
    for (const CrystalSite& s : list) {
      const double d = Norm(s.atom.position);
      EXPECT_GE(d, last);
      last = d;
      EXPECT_LT(d, 5.431 * 0.8660254037844386 + 2.7155);
    }
    EXPECT_EQ(0.0, Norm(list.FirstNode()->data.atom.position));
    // The four nearest neighbours of diamond at a sqrt(3)/4.
    EXPECT_NEAR(5.431 * std::sqrt(3.0) / 4, Norm(list.At(2)->data.atom.position), 1e-12);
    EXPECT_NEAR(5.431 * std::sqrt(3.0) / 4, Norm(list.At(5)->data.atom.position), 1e-12);
    EXPECT_GT(Norm(list.At(6)->data.atom.position), 3.0);
  }
  // Block positions of the working sites are kept.
  EXPECT_EQ(c.sites->reference.At(1)->data.atom.position, c.sites->working.At(1)->data.atom.position);
}

TEST(Crystal, RotateThenRestoreIsExact) {
  Crystal c = Diamond();
  Crystal copy = c;  // shares the sites
  Ranmar r;
  // Restoring sites that stand at the reference changes nothing, and a turn
  // after any number of restores is undone by the next one: the working
  // sites and the flat positions the placement reads.
  copy.RestoreSites();
  for (int round = 0; round < 2; ++round) {
    copy.RestoreSites();
    Matrix3 m;
    r.RandomAzimuth(m);
    EXPECT_EQ(1728, copy.RotateSites(m));
    // (The positions are read directly here: every site is settled first.)
    copy.SettleSites();
    const Vec3 before = c.sites->reference.At(100)->data.atom.position;
    const Vec3 rotated = c.sites->working.At(100)->data.atom.position;
    EXPECT_NE(before, rotated);
    EXPECT_NEAR(Norm(before), Norm(rotated), 1e-12);
    EXPECT_EQ(c.sites->flat.x[99], rotated.x);
    copy.RestoreSites();
    copy.SettleSites();
    auto* ref = c.sites->reference.FirstNode();
    size_t k = 0;
    for (const CrystalSite& s : c.sites->working) {
      ASSERT_EQ(ref->data.atom.position, s.atom.position);
      ASSERT_EQ(Vec3(c.sites->flat.x[k], c.sites->flat.y[k], c.sites->flat.z[k]), s.atom.position);
      ref = ref->next;
      ++k;
    }
  }
}

// The nearest site of the working lattice, site by site from the reference
// sites and the last turn (the first of equals in site order).
CrystalSite NearestBySite(const Crystal& c, const Vec3& point) {
  CrystalSite best;
  double bestDistance = 1e10;
  auto reference = c.sites->reference.begin();
  for (CrystalSite site : c.sites->working) {
    const Vec3 unturned = reference->atom.position;
    ++reference;
    site.atom.position = c.sites->rotated ? c.sites->rotation.Apply(unturned) : unturned;
    const Vec3 v = site.atom.position - point;
    const double d = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (d < bestDistance) {
      bestDistance = d;
      best = site;
    }
  }
  return best;
}

// The nearest site is the one a scan of every site finds, in a lattice at
// rest, turned (with and without a change of lengths) and restored; for
// points anywhere in the block, far outside it, on a site, and halfway
// between two sites (equally near: the first in site order).
TEST(Crystal, NearestSiteIsTheScansNearest) {
  Crystal c = Diamond();
  Ranmar r;
  r.Init(12, 34);
  const double a = 5.431;
  for (int round = 0; round < 8; ++round) {
    Matrix3 m;
    r.RandomAzimuth(m);
    if (round == 5) m.row[1] = m.row[1] * 1.05;
    if (round % 4 == 3) {
      c.RestoreSites();
    } else if (round > 0) {
      c.RotateSites(m);
    }
    std::vector<Vec3> points;
    for (int i = 0; i < 150; ++i) {
      const double spread = i % 10 == 9 ? 60.0 : 3.2 * a;
      points.push_back(Vec3(spread * (r.Uniform() - 0.5), spread * (r.Uniform() - 0.5), spread * (r.Uniform() - 0.5)));
    }
    // On a site and halfway between nearest neighbours, of the unturned
    // lattice turned as the working one is.
    const Matrix3 turn = c.sites->rotated ? c.sites->rotation : Matrix3();
    const Vec3 site(0.25 * a, 0.25 * a, 0.25 * a);
    points.push_back(c.sites->rotated ? turn.Apply(site) : site);
    points.push_back(c.sites->rotated ? turn.Apply(site * 0.5) : site * 0.5);
    points.push_back(Vec3(0.5 * a, 0.5 * a, 0.0) * 0.5);
    for (const Vec3& p : points) {
      const CrystalSite expected = NearestBySite(c, p);
      const CrystalSite found = c.NearestSite(p);
      ASSERT_EQ(expected.atom.position, found.atom.position) << round << " at " << p.x << " " << p.y << " " << p.z;
      ASSERT_EQ(expected.entry, found.entry) << round;
    }
  }
}

TEST(CrystalDeathTest, TooManyBasisEntries) {
  Crystal c(Vec3(5.431, 5.431, 5.431), 1.5, 2.7155, 0.1, 0.5);
  for (int n = 0; n < 30; ++n) c.MakeIt1(Entry(kPrimitive, {0.01 * n, 0, 0}));
  EXPECT_EXIT(c.MakeIt1(Entry(kPrimitive, {0.5, 0, 0})), zortest::ExitCode(401),
              zortest::Literal("# Error: Crystal::MakeIt1, Maximum number of lattice sites reached 31 30\n"));
  Crystal n(Vec3(5.431, 5.431, 5.431), 1.5, 2.7155, 0.1, 0.5);
  n.MakeIt1(Entry(kPrimitive, {0, 0, 0}));
  n.SetCell(n.box, Vec3(90, 90, 90));
  for (int k = 0; k < 30; ++k) n.MakeNeighbors({0, 0, 0});
  EXPECT_EXIT(n.MakeNeighbors({0, 0, 0}), zortest::ExitCode(401),
              zortest::Literal("# Error: Crystal::MakeNeighbors, Maximum number of lattice sites reached\n"));
}

// A simple cubic lattice of 2 A with a particle at the origin moving along x.
struct Placement {
  Crystal crystal;
  ThermalTables thermal;
  Matrix3 axes;
  Ranmar ranmar;
  SignGenerator sign;
  Particle particle;
  List<Particle> neighbours;
  double minMiss2 = 0.0;

  Placement(double window, double radius = 1.5, double fraction = 1.0)
      : crystal(Vec3(2, 2, 2), 1.5, radius, 0.5, window) {
    crystal.MakeIt1(Entry(kPrimitive, {0, 0, 0}, 1, 2, fraction));
    crystal.SetCell(crystal.box, Vec3(90, 90, 90));
    crystal.CopySites(crystal.box, 0.5, radius, 0.5, window);
    List<Atom> atoms;
    atoms.Add(Atom("Si", 28.086, 14, 519.0));
    atoms.Add(Atom("Ge", 72.63, 32, 374.0));
    InitThermalVibrations(thermal, atoms, -1.0);  // no vibrations
    Matrix3::MakeAxes(axes, {1, 0, 0}, {0, 1, 0}, 0, 0, false);
    particle.direction = Vec3(1, 0, 0);
    particle.step = 0.5;
  }
  int Place(double top = 0.0, double bottom = 1e9) {
    return crystal.PlaceThermalNeighbors(neighbours, particle, ranmar, sign, thermal, axes, top, bottom, &minMiss2);
  }
};

TEST(Crystal, PlacementDrawsForEverySite) {
  Placement p(0.5);
  p.Place();
  EXPECT_EQ(4u * 216u, p.ranmar.draws);
  EXPECT_EQ(3u * 216u, p.sign.draws);
}

TEST(Crystal, PlacementWindowIsInclusive) {
  Placement inclusive(2.0);
  ASSERT_EQ(2, inclusive.Place());
  EXPECT_EQ(Vec3(2, 0, 0), inclusive.neighbours.At(1)->data.position);
  EXPECT_EQ(Vec3(4, 0, 0), inclusive.neighbours.At(2)->data.position);
  EXPECT_EQ(Vec3(2, 0, 0), inclusive.crystal.nearest.atom.position);
  const Particle& first = inclusive.neighbours.At(1)->data;
  EXPECT_EQ(kLatticeAtom, first.status);
  EXPECT_EQ(1, first.atom.species);  // share 1.0: always the first atom
  EXPECT_EQ(1, first.atom.species2);
  EXPECT_EQ(1, first.atom.code2);
  EXPECT_EQ(1.0, first.weight);

  Placement narrower(1.999);
  EXPECT_EQ(1, narrower.Place());
  // Sites in front of the surface are not placed.
  Placement shallow(2.0);
  ASSERT_EQ(1, shallow.Place(3.0));
  EXPECT_EQ(Vec3(4, 0, 0), shallow.neighbours.At(1)->data.position);
}

TEST(Crystal, PlacementPicksTheSecondAtomBySharePlaces) {
  Placement p(100.0, 1.5, 0.0);  // share 0: always the second atom
  ASSERT_EQ(2, p.Place());
  for (const Particle& n : p.neighbours) {
    EXPECT_EQ(2, n.atom.species);
    EXPECT_EQ(2, n.atom.species2);
  }
}

TEST(Crystal, NoNeighbourSetsTheStep) {
  Placement p(0.5, 0.01);
  p.particle.atom.position = Vec3(0, 0.5, 0);
  p.particle.position = Vec3(0, 0.5, 0);
  EXPECT_EQ(0, p.Place());
  EXPECT_EQ(0.25, p.minMiss2);
  // The first site with the smallest miss distance, in list order.
  EXPECT_EQ(Vec3(-6, 0, 0), p.crystal.nearest.atom.position);
  EXPECT_EQ(-6.0, p.particle.step);
  EXPECT_GT(p.crystal.Displaced().NumberOfElements(), 0);
}

TEST(Crystal, ThermalDisplacementsFollowTheAmplitude) {
  Placement p(0.5);
  List<Atom> atoms;
  atoms.Add(Atom("Si", 28.086, 14, 519.0));
  InitThermalVibrations(p.thermal, atoms, 300.0);
  double sum2 = 0.0;
  int n = 0;
  for (int k = 0; k < 20; ++k) {
    p.Place();
    for (const Vec3& v : p.crystal.Displaced()) {
      const Vec3 nearestSite(std::round(v.x / 2) * 2, std::round(v.y / 2) * 2, std::round(v.z / 2) * 2);
      const Vec3 shift = v - nearestSite;
      sum2 += Dot(shift, shift);
      n += 3;
    }
  }
  ASSERT_GT(n, 300);
  EXPECT_NEAR(p.thermal.amplitude[1], std::sqrt(sum2 / n), 0.15 * p.thermal.amplitude[1]);
}

}  // namespace
