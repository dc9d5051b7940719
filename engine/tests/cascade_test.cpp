// The collision step on made-up scattering tables whose values are known,
// the free flight, and the damage accumulation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "transport/Damage.h"
#include "EngineTestSupport.h"
#include "results/Histogram.h"
#include "target/Layers.h"
#include "transport/Target.h"
#include "TableTestEnv.h"

namespace {

namespace fs = std::filesystem;
constexpr int NE = ScatterGrid::N_ENERGY, NS = ScatterGrid::N_S, NV = ScatterGrid::N_V;

// A scattering table with the same five values at every node.
std::string ConstantTable(double v0, double v1, double v2, double v3, double v4) {
  std::string text = "% made up\n";
  const double values[NV] = {v0, v1, v2, v3, v4, 0.0, 0.0};
  char number[40];
  for (int k = 0; k < NE * NS; ++k)
    for (int v = 0; v < NV; ++v) {
      std::snprintf(number, sizeof number, "%.17g%c", values[v], v == NV - 1 ? '\n' : ' ');
      text += number;
    }
  return text;
}

// Species 1 silicon, 2 boron, on a diamond layer with site energies 15 eV,
// with the depth axis along x and no electron density.
struct Bench {
  std::string dir;
  List<Atom> atoms;
  TBL tables;
  Target target;
  DamageHist damage;
  Matrix3 axes;
  Crystal crystal;
  LayerRecord layer;
  List<Particle> working, finished;

  Bench() : dir(FreshTableDir("cascade")) {
    SetEnvVar("TABLES3DDIR", dir);
    atoms.Add(Atom("Si", 28.0855, 14, 645.0));
    atoms.Add(Atom("B", 11.009, 5, 1250.0));
    Matrix3::MakeAxes(axes, {1, 0, 0}, {0, 1, 0}, 0, 0, false);
    AddDiamondEntries(layer);
    target.SetBox(Vec3(5.431, 5.431, 5.431), 2.7155, 0.1 + 1.0862e-05, 10.0, 0.25, 300.0);
    target.axes = &axes;
    target.damage = &damage;
    target.SetLayer(crystal, layer, nullptr);
    damage.outputDirectory = dir;
  }
  ~Bench() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // Every pair scatters with these values.
  void Table(double v0, double v1, double v2, double v3, double v4) {
    const std::string text = ConstantTable(v0, v1, v2, v3, v4);
    const TBL::Species species[2] = {{14, 28.0855}, {5, 11.009}};
    tables.SetSpecies(2, species);
    ::testing::internal::CaptureStderr();
    for (int i = 1; i <= 2; ++i)
      for (int j = 1; j <= 2; ++j) {
        const std::string path = dir + "pair" + std::to_string(i) + std::to_string(j) + ".dat";
        zortest::WriteFile(path, text);
        ASSERT_TRUE(tables.LoadASCII(i, j, path));
      }
    static TBL::PotentialCodes codes{};
    target.LoadTables(tables, atoms, codes);
    ::testing::internal::GetCapturedStderr();
  }
  // The moving particle at the head of the working list.
  Particle& Moving(int species, double energy, const Vec3& position = {0, 0, 0},
                   const Vec3& direction = {1, 0, 0}, int32_t status = kProjectile) {
    Particle p;
    p.atom = AtomState(static_cast<uint8_t>(species), 0, position, 0, 1.0);
    p.position = p.start = position;
    p.direction = direction;
    p.energy = energy;
    p.step = target.minStep;
    p.status = status;
    p.weight = 0.5;
    working.Add(p);
    return working.FirstNode()->data;
  }
  // A lattice atom of the first entry at the frame position, displaced
  // there from its site.
  void Site(int species, const Vec3& position, const Vec3& site) {
    Particle n;
    n.atom = AtomState(static_cast<uint8_t>(species), kLatticeAtom, position, 1, 1.0);
    n.atom.species2 = 1;
    n.position = n.start = position;
    n.site = site;
    n.weight = 1.0;
    target.neighbours.Add(n);
  }
  void Site(int species, const Vec3& position) { Site(species, position, position); }
};

TEST(Cascade, EnergySharing) {
  double r = 0.0;
  // Q / E + a + b = 1: nothing to rescale.
  EXPECT_DOUBLE_EQ(50.0, Target::Share(100.0, 10.0, 0.5, 0.4, r));
  EXPECT_DOUBLE_EQ(1.0, r);
  // Shares that add up to more than E are scaled down together.
  const double kept = Target::Share(100.0, 20.0, 0.6, 0.6, r);
  EXPECT_DOUBLE_EQ(1.0 / 1.4, r);
  EXPECT_NEAR(100.0, kept + 0.6 * r * 100.0 + 20.0 * r, 1e-12);
}

TEST(Cascade, HeadOnCollisionOfEqualMasses) {
  // The recoil takes everything (value 4 is the whole energy), and the
  // collision point is where the projectile stands (value 0 = -D), so there
  // is no electronic loss.
  Bench b;
  b.Table(-1.5, 0.2, 1.0, 0.0, 200.0);
  b.Moving(1, 200.0);
  b.Site(1, Vec3(1.5, 0, 0));
  CollisionEnergies seen;
  b.target.onCollision = [&](const CollisionEnergies& e) { seen = e; };
  ASSERT_EQ(1, b.target.Cascade(b.working, b.finished));

  EXPECT_EQ(200.0, seen.incoming);
  EXPECT_EQ(0.0, seen.projectile);
  EXPECT_DOUBLE_EQ(200.0, seen.recoils);
  EXPECT_EQ(0.0, seen.electronic);
  ASSERT_EQ(1, b.finished.NumberOfElements());
  const Particle& ion = b.finished.FirstNode()->data;
  EXPECT_EQ(kImplantedIon, ion.status);
  EXPECT_EQ(0.0, ion.position.x);
  EXPECT_EQ(1u, ion.collisions);
  // The recoil leaves its site with the site energy taken off.
  ASSERT_EQ(1, b.working.NumberOfElements());
  const Particle& recoil = b.working.FirstNode()->data;
  EXPECT_EQ(kSecondaryProjectile, recoil.status);
  EXPECT_DOUBLE_EQ(185.0, recoil.energy);
  EXPECT_EQ(Vec3(1, 0, 0), recoil.direction);
  EXPECT_EQ(0.5, recoil.weight);
  EXPECT_EQ(b.target.minStep, recoil.step);
  EXPECT_EQ(Vec3(1.5, 0, 0), recoil.start);
  EXPECT_DOUBLE_EQ(1.7, recoil.position.x);
  EXPECT_EQ(ion.stats[1], recoil.stats[0]);  // born at the projectile's time
  EXPECT_EQ(ion.stats[1], recoil.stats[1]);
  // Damage: one displacement recorded.
  EXPECT_EQ(1, b.damage.calls);
}

TEST(Cascade, RecoilAtItsThresholdStaysInTheLattice) {
  // Site energy 15 + ThresholdEnergy 10: a share of exactly 25 eV stays.
  for (double energy : {25.0, 25.5}) {
    Bench b;
    b.Table(-1.0, 0.2, 1.0, 0.0, energy);
    b.Moving(1, energy);
    b.Site(1, Vec3(1.0, 0, 0));
    CollisionEnergies seen;
    b.target.onCollision = [&](const CollisionEnergies& e) { seen = e; };
    ASSERT_EQ(1, b.target.Cascade(b.working, b.finished));
    EXPECT_EQ(energy, seen.recoils);
    EXPECT_EQ(energy == 25.0 ? 0 : 1, b.working.NumberOfElements()) << energy;
    EXPECT_EQ(1, b.damage.calls);
  }
}

TEST(Cascade, SimultaneousPartnersWithinSD2) {
  // Value 0 = 0: the collision distance is the distance along the path.
  Bench b;
  b.Table(0.0, 0.1, 0.5, 0.0, 5.0);
  b.Moving(2, 5000.0);
  b.Site(1, Vec3(1.0, 0.3, 0));
  b.Site(1, Vec3(1.125, -0.3, 0));  // SD2 / 2 further: hit together
  b.Site(1, Vec3(1.5, 0, 0.3));     // 2 SD2 further: not hit
  CollisionEnergies seen;
  b.target.onCollision = [&](const CollisionEnergies& e) { seen = e; };
  ASSERT_EQ(2, b.target.Cascade(b.working, b.finished));
  EXPECT_EQ(2, seen.partners);
  EXPECT_EQ(2, b.target.recorded.NumberOfElements());
  // The projectile moves to the farther partner's collision point.
  const Particle& ion = b.working.FirstNode()->data;
  EXPECT_DOUBLE_EQ(1.125, ion.position.x);
  EXPECT_NEAR(5000.0, seen.projectile + seen.recoils + seen.electronic, 1e-9);
  // The next search starts past the atoms just hit, not past the one missed.
  EXPECT_LT(ion.step, 1.5 - 1.125);
  EXPECT_EQ(2.0, b.target.totalPartners);
  // The atoms just hit are not candidates of the next collision.
  b.target.neighbours.Clear();
  b.Site(1, Vec3(1.0, 0.3, 0));
  b.Site(1, Vec3(1.5, 0, 0.3));
  ASSERT_EQ(1, b.target.Cascade(b.working, b.finished));
  EXPECT_EQ(1u, b.target.repeatsRemoved);
  // With every neighbour removed there is no partner: a free flight.
  b.target.neighbours.Clear();
  b.Site(1, Vec3(1.5, 0, 0.3));
  EXPECT_EQ(-1, b.target.Cascade(b.working, b.finished));
}

TEST(Cascade, ProjectileGoesOnInItsPlaceAndASearchWithoutPartnerLeavesItAlone) {
  // The projectile carries on at the head of the list, ahead of its
  // recoils, with its energy after the collision and the impact parameter
  // of the last neighbour searched (hit or not).
  Bench b;
  b.Table(0.0, 0.1, 0.5, 0.0, 30.0);
  b.Moving(2, 5000.0).impact = 7.0;
  b.Site(1, Vec3(1.0, 0.3, 0));
  b.Site(1, Vec3(2.0, 0, 0.4));  // too far to be hit
  CollisionEnergies seen;
  b.target.onCollision = [&](const CollisionEnergies& e) { seen = e; };
  ASSERT_EQ(1, b.target.Cascade(b.working, b.finished));
  ASSERT_EQ(2, b.working.NumberOfElements());
  const Particle ion = b.working.FirstNode()->data;
  EXPECT_EQ(kProjectile, ion.status);
  EXPECT_EQ(seen.projectile, ion.energy);
  EXPECT_DOUBLE_EQ(0.4, ion.impact);
  EXPECT_EQ(1u, ion.collisions);
  EXPECT_EQ(kSecondaryProjectile, b.working.FirstNode()->next->data.status);
  EXPECT_EQ(0, b.finished.NumberOfElements());

  // The atom just hit is all there is: no partner, and the projectile is
  // as it was, for its free flight.
  b.target.neighbours.Clear();
  b.Site(1, Vec3(1.0, 0.3, 0));
  EXPECT_EQ(-1, b.target.Cascade(b.working, b.finished));
  const Particle& same = b.working.FirstNode()->data;
  EXPECT_EQ(ion.energy, same.energy);
  EXPECT_EQ(ion.impact, same.impact);
  EXPECT_EQ(ion.position, same.position);
  EXPECT_EQ(ion.step, same.step);
  EXPECT_EQ(ion.collisions, same.collisions);
  EXPECT_EQ(ion.stats[1], same.stats[1]);
}

TEST(Cascade, AtomJustHitIsKnownByItsSiteNotItsDisplacement) {
  // Thermal vibrations place the atom just hit elsewhere at the next step
  // (here ahead of the projectile again): it is still the same atom.
  Bench b;
  b.Table(0.0, 0.1, 0.5, 0.0, 5.0);
  b.Moving(2, 5000.0);
  b.Site(1, Vec3(1.0, 0.3, 0), Vec3(1.02, 0.28, 0.01));
  ASSERT_EQ(1, b.target.Cascade(b.working, b.finished));
  b.target.neighbours.Clear();
  b.Site(1, Vec3(1.4, 0.25, -0.03), Vec3(1.02, 0.28, 0.01));
  EXPECT_EQ(-1, b.target.Cascade(b.working, b.finished));
  EXPECT_EQ(1u, b.target.repeatsRemoved);
  // Another atom at the place where the first one was displaced to is hit.
  b.target.neighbours.Clear();
  b.Site(1, Vec3(1.4, 0.25, -0.03), Vec3(1.4, 0.25, -0.03));
  EXPECT_EQ(1, b.target.Cascade(b.working, b.finished));
}

TEST(CascadeDeathTest, NoNeighbourAtAll) {
  Bench b;
  b.Table(0.0, 0.1, 0.5, 0.0, 5.0);
  b.Moving(2, 5000.0);
  EXPECT_EXIT(b.target.Cascade(b.working, b.finished), zortest::ExitCode(400),
              zortest::Literal("# Error: Target::Phase1, No targets atoms\n"));
}

TEST(Cascade, FreeFlight) {
  Bench b;
  b.Table(0.0, 0.1, 0.5, 0.0, 5.0);
  // A step below the minimum is lengthened to it.
  Particle& p = b.Moving(2, 1000.0);
  p.step = -6.0;
  b.target.IncrementPosition(b.working, b.finished, 0.0, 1000.0);
  ASSERT_EQ(1, b.working.NumberOfElements());
  const Particle& q = b.working.FirstNode()->data;
  EXPECT_DOUBLE_EQ(0.1 + 2 * 1.0862e-05, q.step);
  EXPECT_EQ(q.step, q.position.x);
  EXPECT_EQ(1u, q.freeFlights);
  EXPECT_EQ(1000.0, q.energy);  // no electron density: no loss
  EXPECT_GT(q.stats[1], 0.0);

  // A particle without energy gains no time.
  Bench still;
  still.Table(0.0, 0.1, 0.5, 0.0, 5.0);
  still.Moving(2, 0.0).status = kSecondaryProjectile;
  still.target.IncrementPosition(still.working, still.finished, 0.0, 1000.0);
  ASSERT_EQ(1, still.finished.NumberOfElements());
  EXPECT_EQ(kInterstitial, still.finished.FirstNode()->data.status);
  EXPECT_EQ(0.0, still.finished.FirstNode()->data.stats[1]);
}

TEST(Cascade, InTurnedLatticeTheCellIsTurnedToo) {
  // A grain turned 30 deg about the third axis: a particle that leaves the
  // box comes back in along the grain's own axes, so that it stays at its
  // place among the grain's atoms (a shift along the frame's axes would put
  // it somewhere else in the grain). Without the turn the box is the frame's.
  const double c = std::cos(0.5235987755982988), s = std::sin(0.5235987755982988);
  Matrix3 turn;
  turn.row[0] = Vec3(c, -s, 0);
  turn.row[1] = Vec3(s, c, 0);
  turn.row[2] = Vec3(0, 0, 1);
  for (bool turned : {true, false}) {
    Bench b;
    b.Table(0.0, 0.1, 0.5, 0.0, 5.0);
    b.crystal.sites->rotated = turned;
    b.crystal.sites->rotation = turn;
    b.target.SetLayer(b.crystal, b.layer, nullptr);
    const Vec3 start(2.5, 1.0, -2.0), direction = Normalized(Vec3(1, 0.6, -0.3));
    Particle& p = b.Moving(2, 1000.0, start, direction);
    p.step = 1.5;
    b.target.IncrementPosition(b.working, b.finished, -1000.0, 1000.0);
    ASSERT_EQ(1, b.working.NumberOfElements());
    const Vec3 cell = b.working.FirstNode()->data.atom.position;
    // The shift the wrap made, in the lattice's own axes: whole boxes.
    const Vec3 shift = cell - (start + 1.5 * direction);
    const Vec3 own = turned ? turn.ApplyTransposed(shift) : shift;
    for (double v : {own.x, own.y, own.z}) EXPECT_NEAR(0.0, std::remainder(v, 5.431), 1e-9) << turned;
    EXPECT_GT(Norm(shift), 1.0) << turned;  // it did leave the box
    const Vec3 inside = turned ? turn.ApplyTransposed(cell) : cell;
    for (double v : {inside.x, inside.y, inside.z}) EXPECT_LE(std::fabs(v), 0.5 * 5.431 + 1e-9) << turned;
  }
}

TEST(Cascade, InTurnedLatticeTheDensityIsTurnedToo) {
  // The electron density table describes the grain in its own axes: a
  // flight through a turned grain loses what the same flight seen in the
  // grain's axes loses, not what the unturned table holds along the frame's
  // axes (here the density rises along the grain's first axis only).
  const double c = std::cos(0.7853981633974483), s = std::sin(0.7853981633974483);
  Matrix3 turn;
  turn.row[0] = Vec3(c, -s, 0);
  turn.row[1] = Vec3(s, c, 0);
  turn.row[2] = Vec3(0, 0, 1);
  EDT density;
  const int n = 8;
  density.Create(5.431, 5.431, 5.431, n, n, n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < n; ++k) density.SetValue(i, j, k, 0.02 + 0.3 * i);
  Bench b;
  b.Table(0.0, 0.1, 0.5, 0.0, 5.0);
  b.crystal.sites->rotated = true;
  b.crystal.sites->rotation = turn;
  b.target.SetLayer(b.crystal, b.layer, &density);
  const Vec3 start(-2.5, 2.0, 0.0), direction(1, 0, 0);
  Particle& p = b.Moving(2, 5000.0, start, direction);
  p.step = 2.0;
  ::testing::internal::CaptureStderr();
  b.target.IncrementPosition(b.working, b.finished, -1000.0, 1000.0);
  const double own = density.Stopping(5, 11.009, 5000.0, turn.ApplyTransposed(start),
                                      turn.ApplyTransposed(start + 2.0 * direction), 0);
  const double frame = density.Stopping(5, 11.009, 5000.0, start, start + 2.0 * direction, 0);
  ::testing::internal::GetCapturedStderr();
  ASSERT_EQ(1, b.working.NumberOfElements());
  EXPECT_NEAR(5000.0 - own, b.working.FirstNode()->data.energy, 1e-9);
  EXPECT_GT(std::fabs(own - frame), 0.05 * own);  // the turn matters here
}

TEST(Cascade, LeavingThroughTheSurfaces) {
  struct Case {
    double top;
    Vec3 start, direction;
    double impact;
    int32_t status, expected;
  } cases[] = {
      // Above the front surface by more than the interaction radius.
      {0.0, {-2.7, 0, 0}, {-1, 0, 0}, 0.3, kProjectile, kBackScattered},
      {0.0, {-2.7, 0, 0}, {-1, 0, 0}, 0.3, kSecondaryProjectile, kSputtered},
      // Not yet through a partner search: it flies on.
      {0.0, {-2.7, 0, 0}, {-1, 0, 0}, 0.0, kProjectile, kProjectile},
      // The front surface of a target that starts below 0.
      {100.0, {97.3, 0, 0}, {-1, 0, 0}, 0.3, kProjectile, kBackScattered},
      {100.0, {97.5, 0, 0}, {-1, 0, 0}, 0.3, kProjectile, kProjectile},
      // Past the back surface.
      {0.0, {1002.7, 0, 0}, {1, 0, 0}, 0.3, kProjectile, kOutsideIon},
      {0.0, {1002.7, 0, 0}, {1, 0, 0}, 0.3, kSecondaryProjectile, kOutsideAtom},
  };
  for (const Case& c : cases) {
    Bench b;
    b.Table(0.0, 0.1, 0.5, 0.0, 5.0);
    Particle& p = b.Moving(2, 1000.0, c.start, c.direction, c.status);
    p.impact = c.impact;
    b.target.IncrementPosition(b.working, b.finished, c.top, 1000.0);
    const int32_t got = b.finished.NumberOfElements() ? b.finished.FirstNode()->data.status
                                                      : b.working.FirstNode()->data.status;
    EXPECT_EQ(c.expected, got) << c.top << " " << c.start.x << " " << c.impact;
  }
}

TEST(Damage, WideningKeepsTheIntegral) {
  DamageHist d;
  d.level = 0;
  d.cteD = 1.0;  // every displacement survives
  d.doseRate = 1e13;
  d.Add(5.0, 30.0, 'I', 1.0, 300.0);
  const double before = d.defects.Integral(0.0, 1e9);
  ASSERT_GT(before, 0.0);
  d.Add(15.0, 0.0, 'I', 1.0, 300.0);
  EXPECT_FLOAT_EQ(15.2f, d.defects.upper);
  EXPECT_FLOAT_EQ(0.152f, d.defects.width);
  EXPECT_NEAR(before, d.defects.Integral(0.0, 1e9), 1e-6 * before);
  // A depth many times the axis still lands inside it.
  d.Add(1e5, 30.0, 'I', 1.0, 300.0);
  EXPECT_GE(d.defects.upper, 1e5);
  EXPECT_NEAR(d.defects.upper * 0.01, d.defects.width, 1e-3);
  // A negative depth adds nothing and is counted.
  const double total = d.displacedTotal;
  d.Add(-1.0, 30.0, 'B', 1.0, 300.0);
  EXPECT_EQ(total, d.displacedTotal);
  EXPECT_EQ(4, d.calls);
}

TEST(Damage, DisplacementsAndTheAmorphousCap) {
  DamageHist d;
  d.level = 0;
  d.cteD = 1.0;
  d.doseRate = 1e13;
  // A recoil counts as Kinchin-Pease x p / 2 whatever its energy.
  d.Add(1.0, 5000.0, 'B', 0.5, 300.0);
  EXPECT_DOUBLE_EQ(0.8 * 0.5 / 2.0, d.displacedTotal);
  d.Add(1.0, 6.0, 'I', 0.5, 300.0);
  EXPECT_DOUBLE_EQ(0.2 + 6.0 * 0.8 / 30.0, d.displacedTotal);
  for (int i = 0; i < 2000; ++i) d.Add(1.0, 5000.0, 'B', 1000.0, 300.0);
  EXPECT_FLOAT_EQ(static_cast<float>(d.amorphizationDensity), d.defects.bins[10]);
  // At level 1 one event is limited by the cut-off energy of the bin.
  DamageHist limited;
  limited.Add(1.0, 1e6, 'B', 1.0, 300.0);
  EXPECT_NEAR(0.15 * 100.0 * 0.1 * 0.8 / 30.0, limited.displacedTotal, 1e-9);
}

// The recombination probability of a deposit is min(1, D rate 1.62e-13
// exp(exponent)), whatever the deposits before it and however the dose rate
// and temperature change between them: on either side of 1 and far past it.
TEST(Damage, RecombinationProbabilityAcrossItsLimit) {
  DamageHist d;
  d.level = 0;
  struct Case {
    double T, factor;  // factor: of the scale that makes the probability 1
  };
  const Case cases[] = {{300.0, 1e-15},      {300.0, 1.0 - 1e-7}, {300.0, 1.0 + 1e-7}, {300.0, 1e20},
                        {77.0, 1e-30},       {77.0, 1.0 - 1e-9},  {77.0, 1.0},         {300.0, 1.0 - 1e-7},
                        {1000.0, 1.0 - 1e-12}, {1000.0, 0.0},     {77.0, 1e-300},      {300.0, 1e-15}};
  for (const Case& c : cases) {
    // Nothing deposited: the bins stay empty, the exponent is cteB's alone.
    const double exponent = (d.cteC * 0.0 + d.cteB) * 1.602e-19 / (1.38e-23 * c.T);
    d.doseRate = c.factor / std::exp(exponent) / (d.cteD * 1.62e-13);
    const double scale = d.cteD * d.doseRate * 1.62e-13;
    const double expected = std::min(1.0, scale * std::exp(exponent));
    d.Add(1.0, 0.0, 'I', 1.0, c.T);
    EXPECT_EQ(expected, d.recombination) << c.T << " " << c.factor;
  }
}

TEST(Damage, EveryTenThousandthEventWritesTheProfile) {
  zortest::ScratchDir dir;
  DamageHist d;
  d.outputDirectory = ".";
  for (int i = 0; i < 9999; ++i) d.Add(1.0, 1.0, 'I', 1.0, 300.0);
  EXPECT_FALSE(fs::exists("Amorph1D.dat"));
  d.Add(1.0, 1.0, 'I', 1.0, 300.0);
  ASSERT_TRUE(fs::exists("Amorph1D.dat"));
  const std::string text = zortest::ReadFile("Amorph1D.dat");
  EXPECT_EQ(0u, text.find("# 0 10 0.1\n0 0 0\n"));
}

TEST(Hist, SplitZones) {
  Hist h;
  h.Initialize(3, 1000.0, 1e13);
  EXPECT_EQ(10, h.zones);
  EXPECT_DOUBLE_EQ(100.0, h.splitDepth[0]);
  EXPECT_DOUBLE_EQ(1000.0, h.splitDepth[9]);
  h.Initialize(0, 1000.0, 1e13);
  EXPECT_EQ(0, h.zones);
}

TEST(HistDeathTest, RareEventLimits) {
  Hist h;
  EXPECT_EXIT(h.Initialize(7, 1e10, 1e13), zortest::ExitCode(402),
              zortest::Literal("# Error: Hist::Initialize, Max number of orders of magnitude reached\n"));
  EXPECT_EXIT(h.Initialize(-1, 1e10, 1e13), zortest::ExitCode(402),
              zortest::Literal("# Error: Hist::Initialize, RareEvent < 0\n"));
}

}  // namespace
