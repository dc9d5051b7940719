#include "scattering/ScatterCalc.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "ScatterReference.h"
#include "TempTables.h"

namespace {

constexpr double kEV = 1.60217733e-19;
constexpr double mB = 11.0, mSi = 28.086;

// One full B -> Si table for the whole program, computed side by side in
// two threads (tests share the machine, so they keep to two).
const TC& BoronOnSilicon() {
  static std::unique_ptr<TC> tc = [] {
    auto t = std::make_unique<TC>();
    t->Init(5, 14, mB, mSi, 0);
    ::testing::internal::CaptureStderr();
    t->CalcAll(2);
    ::testing::internal::GetCapturedStderr();
    return t;
  }();
  return *tc;
}

struct Node {
  double v[7];
};

Node Trajectory(TC& tc, double E, double p) {
  Node n;
  tc.Launch(E * kEV, -5e-10, 0.0, p * 1e-10);
  tc.Integrate();
  tc.Results(n.v);
  return n;
}

}  // namespace

TEST(ScatterGrid, EnergiesAndImpactParameters) {
  EXPECT_EQ(ScatterGrid::Energy(0), 10.0);
  EXPECT_EQ(ScatterGrid::Energy(1), 12.11527659);
  EXPECT_NEAR(ScatterGrid::Energy(3), 20.08546611, 1e-12);
  EXPECT_NEAR(ScatterGrid::Energy(13), 121.1527569, 1e-10);
  EXPECT_NEAR(ScatterGrid::Energy(71), 8254041.852, 1e-6);
  for (int e = 1; e < ScatterGrid::N_ENERGY; e++)
    EXPECT_GT(ScatterGrid::Energy(e), ScatterGrid::Energy(e - 1)) << e;

  const double p[30] = {0.0005, 0.001, 0.005, 0.01, 0.03, 0.05, 0.1, 0.15, 0.2, 0.3,
                        0.4,    0.6,   0.8,   1.0,  1.2,  1.4,  1.6, 1.8,  2.0, 2.2,
                        2.4,    2.6,   2.8,   3.0,  3.2,  3.4,  3.6, 3.8,  4.0, 5.0};
  for (int s = 0; s < 30; s++) EXPECT_EQ(ScatterGrid::ImpactParameter(s), p[s]) << s;
}

TEST(ScatterGridDeath, IndexOutsideTheGridIsAProgrammingError) {
  EXPECT_DEATH(ScatterGrid::Energy(72), "Index>=0&&Index<=N_ENERGY-1");
  EXPECT_DEATH(ScatterGrid::Energy(-1), "Index>=0&&Index<=N_ENERGY-1");
  EXPECT_DEATH(ScatterGrid::ImpactParameter(30), "Index>=0&&Index<=N_S-1");
  EXPECT_DEATH(ScatterGrid::CheckAzimuth(1), "Index>=0&&Index<=N_PHI-1");
}

// Acceptance: at every node the two energies add up to E, and for impact
// parameters up to 3 A the recoil energy is the classical one,
// 4 m1 m2 / (m1 + m2)^2 E sin^2(theta_cm / 2), within 1%.
TEST(TwoBodyCollision, WholeTableConservesEnergyAndMatchesTheScatteringIntegral) {
  const TC& tc = BoronOnSilicon();
  ref::Potential P{5, 14};
  double worstSum = 0.0, worstRecoil = 0.0;
  for (int e = 0; e < ScatterGrid::N_ENERGY; e++) {
    double E = ScatterGrid::Energy(e);
    for (int s = 0; s < ScatterGrid::N_S; s++) {
      double p = ScatterGrid::ImpactParameter(s);
      const float* v = tc.Node(e, s);
      double sum = std::fabs(v[3] + v[4] - E) / E;
      EXPECT_LT(sum, 1e-4) << "E=" << E << " p=" << p;
      worstSum = std::max(worstSum, sum);
      if (p > 3.0) continue;
      ref::Lab lab = ref::ToLab(ref::Scatter(P, mB, mSi, E, p), mB, mSi, E, p);
      double rel = std::fabs(v[4] - lab.recoilEnergy) / lab.recoilEnergy;
      EXPECT_LT(rel, 0.01) << "E=" << E << " p=" << p << " T=" << v[4]
                           << " ref=" << lab.recoilEnergy;
      worstRecoil = std::max(worstRecoil, rel);
    }
  }
  RecordProperty("worst_energy_sum", std::to_string(worstSum));
  RecordProperty("worst_recoil", std::to_string(worstRecoil));
}

// The asymptote crossings follow from the scattering angle and the time
// integral (x1 = (2 tau + (A - 1) p tan(theta/2)) / (1 + A) before the
// atom; the recoil's at p tan(theta/2) - x1), the recoil's direction from
// the angle alone.
TEST(TwoBodyCollision, AsymptotesMatchTheTimeIntegral) {
  const TC& tc = BoronOnSilicon();
  ref::Potential P{5, 14};
  for (int e = 0; e < ScatterGrid::N_ENERGY; e += 3)
    for (int s = 0; s < ScatterGrid::N_S - 1; s++) {
      double E = ScatterGrid::Energy(e), p = ScatterGrid::ImpactParameter(s);
      ref::Lab lab = ref::ToLab(ref::Scatter(P, mB, mSi, E, p), mB, mSi, E, p);
      const float* v = tc.Node(e, s);
      EXPECT_NEAR(v[0], lab.projectileCross, 1e-4 + 2e-3 * std::fabs(lab.projectileCross))
          << "E=" << E << " p=" << p;
      EXPECT_NEAR(v[1], lab.recoilCross, 1e-4 + 2e-3 * std::fabs(lab.recoilCross))
          << "E=" << E << " p=" << p;
      EXPECT_NEAR(v[2], lab.recoilCosine, 1e-4 + 1e-3 * lab.recoilCosine)
          << "E=" << E << " p=" << p;
    }
}

// Other masses and another screening function, on a coarser grid.
TEST(TwoBodyCollision, OtherPairsAndPotentials) {
  struct Case {
    double Z1, m1, Z2, m2;
    int code;
    double (*phi)(double);
  } cases[] = {
      {14, 28.086, 5, 11.0, 3, ref::Moliere},       // heavier projectile, Moliere
      {1, 1.008, 14, 28.086, 0, ref::Universal},    // light projectile
      {79, 196.97, 79, 196.97, 0, ref::Universal},  // equal heavy masses
  };
  for (const Case& c : cases) {
    TC tc;
    tc.Init(c.Z1, c.Z2, c.m1, c.m2, c.code, 1);
    ref::Potential P{c.Z1, c.Z2, c.phi};
    for (int e = 2; e < ScatterGrid::N_ENERGY; e += 7)
      for (int s = 0; s <= 23; s += 3) {
        double E = ScatterGrid::Energy(e), p = ScatterGrid::ImpactParameter(s);
        Node n = Trajectory(tc, E, p);
        ref::Lab lab = ref::ToLab(ref::Scatter(P, c.m1, c.m2, E, p), c.m1, c.m2, E, p);
        EXPECT_NEAR(n.v[3] + n.v[4], E, 1e-4 * E)
            << c.Z1 << "->" << c.Z2 << " E=" << E << " p=" << p;
        EXPECT_NEAR(n.v[4], lab.recoilEnergy, 0.01 * lab.recoilEnergy)
            << c.Z1 << "->" << c.Z2 << " E=" << E << " p=" << p;
      }
  }
}

TEST(TwoBodyCollision, HeadOnCollisions) {
  // Light on heavy: the projectile comes straight back with
  // ((m2 - m1) / (m1 + m2))^2 of its energy; the recoil goes forward.
  TC tc;
  tc.Init(5, 14, mB, mSi, 0, 1);
  for (double E : {10.0, 1000.0, 100000.0}) {
    Node n = Trajectory(tc, E, 0.0);
    double back = (mSi - mB) / (mSi + mB);
    EXPECT_NEAR(n.v[3], back * back * E, 1e-4 * E) << E;
    EXPECT_NEAR(n.v[4], 4 * mB * mSi / ((mB + mSi) * (mB + mSi)) * E, 1e-4 * E) << E;
    EXPECT_NEAR(n.v[2], 1.0, 1e-9) << E;
  }

  // Equal masses: the projectile stops dead and has no direction; its
  // value is still a number.
  TC same;
  same.Init(14, 14, mSi, mSi, 0, 1);
  Node n = Trajectory(same, 1000.0, 0.0);
  EXPECT_NEAR(n.v[4], 1000.0, 0.1);
  EXPECT_LT(n.v[3], 0.1);
  for (double v : n.v) EXPECT_TRUE(std::isfinite(v));
}

TEST(TwoBodyCollision, RutherfordLimit) {
  // Far inside the screening length at high energy the collision is a
  // bare Coulomb one: tan(theta/2) = k / (2 Ec p).
  TC tc;
  tc.Init(5, 14, mB, mSi, 0, 1);
  double k = 9e9 * kEV * 1e10 * 5 * 14;
  for (double E : {1e6, 4e6, 8e6})
    for (double p : {0.0005, 0.001}) {
      Node n = Trajectory(tc, E, p);
      double Ec = E * mSi / (mB + mSi);
      double t = k / (2 * Ec * p);
      double T = 4 * mB * mSi / ((mB + mSi) * (mB + mSi)) * E * t * t / (1 + t * t);
      EXPECT_NEAR(n.v[4], T, 0.03 * T) << "E=" << E << " p=" << p;
    }
}

TEST(TwoBodyCollision, BeyondTheReachNothingHappens) {
  TC tc;
  tc.Init(5, 14, mB, mSi, 0, 1);
  for (double E : {10.0, 8e6}) {
    Node n = Trajectory(tc, E, 5.0);
    EXPECT_EQ(n.v[0], 0.0);
    EXPECT_EQ(n.v[1], 0.0);
    EXPECT_EQ(n.v[2], 0.0);
    EXPECT_NEAR(n.v[3], E, 1e-12 * E);
    EXPECT_EQ(n.v[4], 0.0);
  }
  // The trajectory still ends with the atoms more than 10 A apart.
  const TC::State& st = tc.Current();
  double d = std::hypot(st.x1[0] - st.x2[0], st.x1[1] - st.x2[1], st.x1[2] - st.x2[2]);
  EXPECT_GT(d, 1e-9);
  EXPECT_LT(d, 1.001e-9);
}

TEST(TwoBodyCollision, NodesAreStoredInPlace) {
  TC tc;
  tc.Init(5, 14, mB, mSi, 0, 3);
  ::testing::internal::CaptureStderr();
  tc.CalcIndex(1);
  std::string progress = ::testing::internal::GetCapturedStderr();

  for (int s = 0; s < ScatterGrid::N_S; s++)
    for (int v = 0; v < 7; v++) {
      EXPECT_EQ(tc.Node(0, s)[v], 1.0f);
      EXPECT_EQ(tc.Node(2, s)[v], 1.0f);
    }
  for (int s = 0; s < ScatterGrid::N_S; s++) {
    EXPECT_EQ(tc.Node(1, s)[5], 0.0f);
    EXPECT_EQ(tc.Node(1, s)[6], 0.0f);
    Node n = Trajectory(tc, ScatterGrid::Energy(1), ScatterGrid::ImpactParameter(s));
    for (int v = 0; v < 7; v++) EXPECT_EQ(tc.Node(1, s)[v], (float)n.v[v]) << s << " " << v;
  }

  // Progress: each line is followed by as many backspaces as it is long.
  std::string first = "(  1:  0) ";
  ASSERT_EQ(progress.rfind(first, 0), 0u) << progress;
  std::size_t bs = progress.find('\b');
  ASSERT_NE(bs, std::string::npos);
  std::string line = progress.substr(0, bs);
  EXPECT_NE(line.find(" seconds"), std::string::npos);
  EXPECT_EQ(progress.substr(bs, line.size()), std::string(line.size(), '\b'));
  std::string rest = progress.substr(bs + line.size());
  std::string second = "# Index   1/ 71 calculated in ";
  ASSERT_EQ(rest.rfind(second, 0), 0u) << rest;
  std::size_t bs2 = rest.find('\b');
  EXPECT_EQ(rest.size(), 2 * bs2);

  // StoreNode places the current trajectory at the sum of its row indices.
  Trajectory(tc, 100.0, 0.3);
  tc.StoreNode(1, 0, 1, 0, 7);
  double v[7];
  tc.Results(v);
  EXPECT_EQ(tc.Node(2, 7)[4], (float)v[4]);
}

TEST(TextTable, FormatAndContent) {
  TempTables dir;
  TC tc;
  tc.Init(5, 14, mB, mSi, 0, 2);
  ::testing::internal::CaptureStderr();
  tc.CalcIndex(0);
  tc.CalcIndex(1);
  ::testing::internal::GetCapturedStderr();
  tc.SAVE_ASCII(dir.Path("t.dat"), 2);

  std::string text = dir.Read("t.dat");
  ASSERT_GE(text.size(), 200u);
  std::string header = text.substr(0, 200);
  const char start[] = "nE=72,nS=30,nV=7";
  EXPECT_EQ(std::memcmp(header.data(), start, sizeof start), 0);  // with its zero
  EXPECT_EQ(header.find_first_not_of('%', sizeof start), 199u);
  EXPECT_EQ(header[199], '\n');

  std::istringstream body(text.substr(200));
  std::string line;
  int lines = 0;
  while (std::getline(body, line)) {
    int e = lines / 30, s = lines % 30;
    std::istringstream numbers(line);
    for (int v = 0; v < 7; v++) {
      std::string word;
      numbers >> word;
      double x = std::stod(word);
      EXPECT_EQ((float)x, tc.Node(e, s)[v]) << lines << " " << v;
      // 15 significant digits in scientific notation
      std::size_t mark = word.find('e');
      ASSERT_NE(mark, std::string::npos) << word;
      EXPECT_EQ(mark - (word[0] == '-' ? 1 : 0), 16u) << word;
    }
    EXPECT_EQ(std::count(line.begin(), line.end(), ' '), 6) << line;
    lines++;
  }
  EXPECT_EQ(lines, 60);
  EXPECT_EQ(dir.Listing(), "t.dat ");
}

TEST(TextTableDeath, UnwritableFileStops) {
  TempTables dir;
  TC tc;
  tc.Init(5, 14, mB, mSi, 0, 1);
  std::string name = dir.Path("missing-folder/t.dat");
  EXPECT_EXIT(tc.SAVE_ASCII(name, 1), EngineExit(300),
              HasText("# Error: TC::SAVE_ASCII, Can't open file " + name + "\n"));
}

// Rows are independent, so any number of threads gives the same file.
TEST(TextTable, ThreadsDoNotChangeTheTable) {
  TempTables dir;
  TC single;
  single.Init(5, 14, mB, mSi, 0);
  ::testing::internal::CaptureStderr();
  single.CalcAll(1);
  std::string singleProgress = ::testing::internal::GetCapturedStderr();
  single.SAVE_ASCII(dir.Path("one.dat"), ScatterGrid::N_ENERGY);
  BoronOnSilicon().SAVE_ASCII(dir.Path("all.dat"), ScatterGrid::N_ENERGY);
  std::string one = dir.Read("one.dat"), all = dir.Read("all.dat");
  EXPECT_EQ(one.size(), all.size());
  EXPECT_TRUE(one == all);

  TC four;
  four.Init(5, 14, mB, mSi, 0, 8);
  ::testing::internal::CaptureStderr();
  four.CalcAll(4);
  std::string progress = ::testing::internal::GetCapturedStderr();
  for (int e = 0; e < 8; e++)
    for (int s = 0; s < ScatterGrid::N_S; s++)
      EXPECT_EQ(std::memcmp(four.Node(e, s), single.Node(e, s), 7 * sizeof(float)), 0);
  // The progress lines come in row order whatever the threads do.
  std::size_t last = 0;
  for (int e = 0; e < 8; e++) {
    char index[40];
    std::snprintf(index, sizeof index, "# Index %3d/ 71", e);
    std::size_t at = progress.find(index);
    ASSERT_NE(at, std::string::npos) << e;
    EXPECT_GE(at, last);
    last = at;
  }
  EXPECT_NE(singleProgress.find("# Index  71/ 71"), std::string::npos);
}
