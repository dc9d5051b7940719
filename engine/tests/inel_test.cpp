#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "stopping/Inel.h"
#include "TableTestEnv.h"

namespace {
std::string g_dir;

class InelTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    g_dir = FreshTableDir("inel");
    SetEnvVar("TABLES3DDIR", g_dir);
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(g_dir); }
};

double Universal(double x) {
  return 0.18179 * std::exp(-3.2 * x) + 0.50986 * std::exp(-0.9423 * x) + 0.28018 * std::exp(-0.4029 * x) +
         0.02817 * std::exp(-0.2016 * x);
}

// The friction function from the analytic screening function (no table).
double RefFriction(double R, double Zmax, double Zmin) {
  double a = 0.4683766 / (std::pow(Zmax, 0.23) + std::pow(Zmin, 0.23));
  auto I = [&](double x) {
    if (x >= 30.0) return 1e-10;
    double s = 0;
    for (double y = x; y < 30.0; y += 0.02) {
      double phi = y * a < 4.99 ? Universal(y) : 0.0;
      s += phi * phi / y * 0.02;
    }
    return s;
  };
  double l = 1.0 / (1.0 + std::pow(Zmin / Zmax, 1.0 / 6.0));
  double x1 = std::cbrt(Zmax) * l * R * 2.1344602627814626, x2 = std::cbrt(Zmin) * (1 - l) * R * 2.1344602627814626;
  return 7.549079e-15 * (Zmax * Zmax * I(x1) + Zmin * Zmin * I(x2));
}
}  // namespace

TEST_F(InelTest, PairTableIsNamedByTheSmallerNumberFirstAndReused) {
  std::string name = g_dir + "InelLocal_05_14.dat";
  double f1;
  {
    Inel inel;
    ::testing::internal::CaptureStderr();
    f1 = inel.FFF(1.0, 5, 14);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "# Generating     local inelastic stopping table, Z1 = 14, Z2 = 5 : 1000\n");
    EXPECT_EQ(FileBytes(name), 8000);
    EXPECT_NEAR(inel.ScreeningLength(), 0.4683766 / (std::pow(14, 0.23) + std::pow(5, 0.23)), 1e-15);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(inel.FFF(1.0, 14, 5), f1);  // either order, from the same table
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  }
  Inel again;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(again.FFF(1.0, 14, 5), f1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "# Reading " + name + "\n");
}

TEST_F(InelTest, LookupAndDirectComputation) {
  Inel inel;
  ::testing::internal::CaptureStderr();
  inel.FFF(1.0, 14, 14);
  ::testing::internal::GetCapturedStderr();
  EXPECT_NEAR(inel.ScreeningLength(), 0.1276, 5e-5);
  // Entry k is taken as the value at 0.015 k (it holds F(0.001 + 0.015 k)).
  EXPECT_NEAR(inel.FFF(0.15, 14, 14), inel.Friction(0.151), 1e-12 * inel.Friction(0.151));
  // R = 0 takes entry 0.
  EXPECT_EQ(inel.FFF(0.0, 14, 14), inel.Friction(0.001));
  // From 14.985 A on F is computed directly.
  EXPECT_EQ(inel.FFF(15.2, 14, 14), inel.Friction(15.2));
  // Against the friction integral done with the analytic screening function.
  for (double R : {0.05, 0.5, 1.0, 2.5, 6.0})
    EXPECT_NEAR(inel.Friction(R), RefFriction(R, 14, 14), 2e-3 * RefFriction(R, 14, 14)) << R;
  // A reduced distance of 30 or more contributes 1e-10 for that atom.
  EXPECT_DOUBLE_EQ(inel.Friction(40.0), 7.549079e-15 * (196 + 196) * 1e-10);
}

TEST_F(InelTest, DirectValueUsesThePairAskedForAfterOtherTablesWereBuilt) {
  Inel inel;
  ::testing::internal::CaptureStderr();
  inel.FFF(1.0, 5, 14);
  inel.FFF(1.0, 33, 14);  // built last
  double direct = inel.FFF(15.2, 5, 14);
  ::testing::internal::GetCapturedStderr();
  EXPECT_NEAR(direct, RefFriction(15.2, 14, 5), 1e-4 * direct);
  EXPECT_GT(std::fabs(direct - RefFriction(15.2, 33, 14)), 0.1 * direct);
}

TEST_F(InelTest, HeavyElementsAreServed) {
  Inel inel;
  ::testing::internal::CaptureStderr();
  double gold = inel.FFF(1.0, 79, 14);
  double heavy = inel.FFF(1.0, 110, 14);  // beyond the cache: computed each time, no file
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(FileBytes(g_dir + "InelLocal_14_79.dat"), 8000);
  EXPECT_EQ(FileBytes(g_dir + "InelLocal_14_110.dat"), -1);
  EXPECT_GT(gold, 0.0);
  EXPECT_NEAR(heavy, RefFriction(1.0, 110, 14), 2e-3 * heavy);
}

TEST_F(InelTest, ShortTableFileIsBuiltAgain) {
  std::string name = g_dir + "InelLocal_06_08.dat";
  { std::ofstream(name, std::ios::binary) << std::string(100, 'x'); }
  Inel inel;
  ::testing::internal::CaptureStderr();
  inel.FFF(1.0, 6, 8);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("# Generating"), std::string::npos);
  EXPECT_EQ(FileBytes(name), 8000);
}

TEST_F(InelTest, UnwritableTableStopsWith301) {
  SetEnvVar("TABLES3DDIR", g_dir + "missing/");
  Inel inel;
  EXPECT_EXIT(inel.FFF(1.0, 3, 4), ::testing::ExitedWithCode(ExitStatus(301)),
              "# Error: Inel::FFF, Can't write in .*missing/InelLocal_03_04.dat");
  SetEnvVar("TABLES3DDIR", g_dir);
}

TEST_F(InelTest, StoppingSumsFrictionAlongBothStretches) {
  Inel inel;
  const Vec3 P{-1.0, 0.3, 0.0}, u{1, 0, 0}, uOut{0.6, 0.8, 0};
  const Vec3 A0{0, 0, 0}, A1{0.06, 0, 0}, w{0, -2.0, 0};
  const double Z1 = 5, M1 = 11.009, Ea = 2000, Eb = 1500, L = 0.9, Z2 = 14;
  ::testing::internal::CaptureStderr();
  double loss = inel.Stopping(Z1, M1, P, u, Ea, Eb, L, Z2, A0, A1, w, uOut);
  ::testing::internal::GetCapturedStderr();

  auto weight = [&](double E) {
    double X = std::sqrt(E * 4.0028650643040303e-05 / M1), v = 2187690 * X;
    double Y = std::exp(-2.0408163265306127 * X * X), g = 2 * Y / (1 + Y * Y);
    return 0.7 / v + g * (v - 0.7 / v);
  };
  double h = L / 6, sum = 0;
  double p[3] = {P.x, P.y, P.z}, q[3] = {0, 0, 0};
  for (double s = 0; s < L; s += h) {
    sum += inel.FFF(std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]), Z1, Z2) * weight(Ea + s * (Eb - Ea) / L);
    p[0] += h;
    q[0] += 0.01;
  }
  for (double s = 0; s < L; s += h) {
    sum += inel.FFF(std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]), Z1, Z2) * weight(Ea);
    p[0] += 0.6 * h;
    p[1] += 0.8 * h;
    q[1] -= 0.01;
  }
  EXPECT_NEAR(loss, sum * h * 1e-10 * 6.241506363094028e18, 1e-12 * loss);
  EXPECT_GT(loss, 0.0);
  // No stretch, no loss.
  EXPECT_EQ(inel.Stopping(Z1, M1, P, u, Ea, Eb, 0.0, Z2, A0, A1, w, uOut), 0.0);
  EXPECT_EQ(inel.Stopping(Z1, M1, P, u, Ea, Eb, -1.0, Z2, A0, A1, w, uOut), 0.0);

  // What one path works out for the next partner of its collision never
  // serves another path (each differs from the one before in one of mass,
  // energies or length) and serves another partner as it should: each call
  // gives what a fresh object gives.
  const struct {
    double M1, Ea, Eb, L;
    Vec3 A1;
  } paths[] = {{M1, Ea, Eb, L, A1},   {M1, Ea, Eb, L, {0.0, 0.05, 0.0}}, {28.0855, Ea, Eb, L, A1},
               {M1, Ea, Eb, L, A1},   {M1, 3000, Eb, L, A1},             {M1, Ea, Eb, L, A1},
               {M1, Ea, 1000, L, A1}, {M1, Ea, Eb, L, A1},               {M1, Ea, Eb, 1.7, A1}};  // seven points
  ::testing::internal::CaptureStderr();
  for (const auto& c : paths) {
    Inel fresh;
    const double kept = inel.Stopping(Z1, c.M1, P, u, c.Ea, c.Eb, c.L, Z2, A0, c.A1, w, uOut);
    EXPECT_EQ(kept, fresh.Stopping(Z1, c.M1, P, u, c.Ea, c.Eb, c.L, Z2, A0, c.A1, w, uOut)) << c.M1 << " " << c.L;
  }
  ::testing::internal::GetCapturedStderr();
}

// The path sums in the processor's vector instructions (where it has them)
// and in plain loops agree to the last bit: paths of six and seven points,
// energies down to rest, a partner that does not move or recoils nowhere,
// distances up to and past the end of the pair's table, a pair beyond the
// cached ones.
TEST_F(InelTest, VectorAndPlainPathSumsAgreeBitForBit) {
  struct Path {
    double Z1, M1, Z2;
    Vec3 P, u;
    double Ea, Eb, L;
    Vec3 A0, A1, w, uOut;
  };
  const Vec3 x{1, 0, 0}, slanted{0.6, 0.8, 0};
  const Path paths[] = {
      {5, 11.009, 14, {-1.0, 0.3, 0.0}, x, 2000, 1500, 0.9, {0, 0, 0}, {0.06, 0, 0}, {0, -2, 0}, slanted},
      {5, 11.009, 14, {-1.0, 0.3, 0.0}, x, 2000, 1500, 1.7, {0, 0, 0}, {0.06, 0, 0}, {0, -2, 0}, slanted},
      {14, 28.0855, 14, {-0.4, 0.05, 0.02}, slanted, 40000, 39000, 0.37, {0.1, 0, 0}, {0.1, 0.2, 0}, {1, 1, 1}, x},
      {14, 28.0855, 14, {0, 0, 0}, x, 30, 0.0, 0.25, {0.2, 0.1, 0}, {0.2, 0.1, 0}, {0, 0, 0}, x},
      {14, 28.0855, 14, {0, 0, 0}, x, 0.0, 0.0, 0.5, {0.2, 0.1, 0}, {0.3, 0.1, 0}, {0, 1, 0}, x},
      {33, 74.92, 14, {0, 0, 0}, x, 1e5, 9e4, 3.0, {1.0, 1.5, 0}, {1.1, 1.5, 0}, {0, 0, 5}, slanted},
      {5, 11.009, 14, {0, 0, 0}, x, 5000, 4000, 2.0, {1.0, 14.0, 0}, {1.0, 14.2, 0}, {0, 1, 0}, slanted},
      {5, 11.009, 14, {0, 0, 0}, x, 5000, 4000, 2.0, {1.0, 16.0, 0}, {1.0, 16.2, 0}, {0, 1, 0}, x},
      {110, 280.0, 14, {-1.0, 0.3, 0.0}, x, 2e5, 1.9e5, 0.9, {0, 0, 0}, {0.06, 0, 0}, {0, -2, 0}, slanted},
  };
  ::testing::internal::CaptureStderr();
  for (int k = 0; k < 200; ++k) {
    // The cases as they stand, then shifted and scaled by small amounts.
    Path c = paths[k % std::size(paths)];
    const double t = 1.0 + 0.0137 * (k / std::size(paths));
    c.L *= t;
    c.Eb *= 1.0 - 0.01 * (t - 1.0);
    c.A1 = c.A1 + Vec3{0.01 * (t - 1.0), 0.0, 0.03 * (t - 1.0)};
    double got[2];
    for (int vectors = 0; vectors < 2; ++vectors) {
      Inel::vectors = vectors != 0;
      Inel inel;
      got[vectors] = inel.Stopping(c.Z1, c.M1, c.P, c.u, c.Ea, c.Eb, c.L, c.Z2, c.A0, c.A1, c.w, c.uOut);
    }
    Inel::vectors = true;
    EXPECT_EQ(got[0], got[1]) << k;
    EXPECT_TRUE(std::isfinite(got[0]) && got[0] >= 0.0) << k << " " << got[0];
  }
  ::testing::internal::GetCapturedStderr();
}
