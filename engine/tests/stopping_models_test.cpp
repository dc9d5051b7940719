#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "Simulation.h"
#include "stopping/StoppingModels.h"
#include "TableTestEnv.h"

namespace {

// An independent re-implementation of the models, in long double and written
// straight from the formulas, to catch slips in the engine's version.
long double RefIonization(int model, long double y) {
  long double q;
  switch (model) {
    case 0:
      q = 1 - expl(0.803L * powl(y, 0.3L) - 1.3167L * powl(y, 0.6L) - 0.38157L * y - 0.008983L * y * y);
      break;
    case 1: q = 1 - expl(-0.92L * y); break;
    case 2: q = 1 - expl(-0.95L * (y - 0.07L)); break;
    default: q = (y >= 0.6) ? 1 - expl(-2.0L * (y - 0.3483L)) : 1.1111111L * y * y; break;
  }
  return q > 0 ? q : 0;
}

long double RefStopping(long double v, int Z1, long double rs, long double rs0, int ionModel) {
  const long double kF = 1.919158292678L;
  long double vF = kF / rs, chi2 = 0.1658591099016L * rs;
  long double a = 1 + chi2 * 2 / 3, b = 1 - chi2 / 3;
  long double low = (logl(a / chi2) - b / a) * 0.21220659076148535L * vF / (b * b) *
                    expl(-(rs - 2.197L) * (rs - 2.197L) * 0.06329113924050632L) * 1.644L;
  long double wp = sqrtl(3 / (rs * rs * rs));
  long double high = vF * wp * wp * logl(2 * v * v / wp) / (v * v * v);
  long double S = (v < sqrtl(0.5L * wp * 2.718281828L)) ? low : (low < high ? low : high);
  long double Sp = v / vF * S * 51.42L;
  if (Z1 < 2) return Sp;
  long double vF0 = kF / rs0, yr;
  if (v > vF0)
    yr = (1 + 0.2L * vF0 * vF0 / (v * v)) * v;
  else
    yr = 0.75L * vF0 * (1 + 2 * v * v / (3 * vF0 * vF0) - v * v * v * v / (15 * vF0 * vF0 * vF0 * vF0));
  long double q = RefIonization(ionModel, yr / powl(Z1, 0.6666666L)), N = 1 - q;
  long double L = 0.4801L * powl(N, 0.666666L) / ((1 - 0.143L * N) * powl(Z1, 0.333333L));
  long double g = q + 0.5L * N * logl(1 + (4 * L / rs0) * (4 * L / rs0));
  return g * g * Z1 * Z1 * Sp;
}

struct ModelGuard {
  int s = gSTP.StoppingModel(), i = gSTP.IonizationModel();
  double rs0 = gSTP.RS0();
  int layer = gSTP.Layer();
  ~ModelGuard() {
    gSTP.SelectModels(s, i);
    gSTP.SetLayer(layer, rs0);
    gSTP.FreeTables();
  }
};

std::string g_dir;

class StoppingTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    g_dir = FreshTableDir("stp");
    SetEnvVar("TABLES3DDIR", g_dir);
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(g_dir); }
};

}  // namespace

TEST_F(StoppingTest, IonizationModelsMatchReference) {
  IonizationModelFn fns[4] = {IonizationZBL, IonizationBK, IonizationCGJ, IonizationMP};
  for (int m = 0; m < 4; ++m)
    for (double y : {0.0, 0.01, 0.05, 0.07, 0.2, 0.3483, 0.59, 0.6, 1.0, 2.5, 10.0})
      EXPECT_NEAR(fns[m](y), static_cast<double>(RefIonization(m, y)), 1e-13) << "model " << m << " y " << y;
  // MP: 0.6 is on the exponential branch, 0.59 on the quadratic one.
  EXPECT_DOUBLE_EQ(IonizationMP(0.6), 1.0 - std::exp(-2.0 * (0.6 - 0.3483)));
  EXPECT_DOUBLE_EQ(IonizationMP(0.59), 1.1111111 * 0.59 * 0.59);
  // Fractions below zero are clipped.
  EXPECT_EQ(IonizationCGJ(0.0), 0.0);
  EXPECT_EQ(IonizationZBL(0.0), 0.0);
}

TEST_F(StoppingTest, StoppingModelsMatchReference) {
  ModelGuard guard;
  struct Point {
    double v, Z1, rs;
  } points[] = {{0.05, 1, 2.0}, {0.3, 1, 1.2},  {2.0, 1, 2.0},  {0.1, 5, 2.0},  {0.6, 5, 1.5},
                {1.9, 5, 2.0},  {4.0, 5, 3.0},  {0.07, 33, 2.0}, {0.73, 33, 2.0}, {3.0, 33, 0.8},
                {0.5, 14, 4.5}, {1.2, 79, 1.0}, {0.01, 2, 2.0}};
  for (int ion = 0; ion < 4; ++ion) {
    gSTP.SelectModels(gSTP.StoppingModel(), ion);
    for (double rs0 : {1.85, 1.5}) {
      gSTP.SetLayer(0, rs0);
      for (const auto& p : points) {
        double bk = StoppingBK(p.v, p.Z1, p.rs);
        double our = StoppingOur(p.v, p.Z1, p.rs);
        double refBk = static_cast<double>(RefStopping(p.v, static_cast<int>(p.Z1), p.rs, p.rs, ion));
        double refOur = static_cast<double>(RefStopping(p.v, static_cast<int>(p.Z1), p.rs, rs0, ion));
        EXPECT_NEAR(bk, refBk, 1e-9 * std::fabs(refBk)) << ion << " " << p.v << " " << p.Z1 << " " << p.rs;
        EXPECT_NEAR(our, refOur, 1e-9 * std::fabs(refOur)) << ion << " " << p.v << " " << p.Z1 << " " << p.rs;
        EXPECT_EQ(StoppingNone(p.v, p.Z1, p.rs), 0.0);
      }
    }
  }
  // Hydrogen is the bare proton stopping: no ionization model enters.
  gSTP.SelectModels(gSTP.StoppingModel(), 0);
  double h0 = StoppingBK(0.4, 1, 2.0);
  gSTP.SelectModels(gSTP.StoppingModel(), 3);
  EXPECT_EQ(StoppingBK(0.4, 1, 2.0), h0);
}

TEST_F(StoppingTest, TableFileIsNamedSizedAndReused) {
  ModelGuard guard;
  gSTP.SelectModels(2, 0);
  gSTP.SetLayer(0, 1.85);
  std::string name = g_dir + "InelNonLocal05_02_00_1.85.dat";
  std::remove(name.c_str());

  ::testing::internal::CaptureStderr();
  double first = gSTP.Stopping(0.6, 5, 2.0);
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("# Generating non-local inelastic stopping table Z = 5\n"), std::string::npos) << err;
  EXPECT_EQ(FileBytes(name), 6600000);

  // A second use in the same block takes the cached table, silently.
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(gSTP.Stopping(0.6, 5, 2.0), first);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

  // After the block the table is read back from its file.
  gSTP.FreeTables();
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(gSTP.Stopping(0.6, 5, 2.0), first);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "# Reading " + name + "\n");

  // The table is bilinear in the cells of trunc(50 rs), trunc(500 v) and
  // agrees with the model to interpolation accuracy.
  EXPECT_NEAR(first, StoppingOur(0.6, 5, 2.0), 0.01 * StoppingOur(0.6, 5, 2.0));

  // Outside the table (rs = 6.0 is row 300, v = 5.5 column 2750) the model
  // is called directly.
  EXPECT_EQ(gSTP.Stopping(0.6, 5, 6.0), StoppingOur(0.6, 5, 6.0));
  EXPECT_EQ(gSTP.Stopping(5.5, 5, 2.0), StoppingOur(5.5, 5, 2.0));
}

TEST_F(StoppingTest, ShortTableFileIsGeneratedAgain) {
  ModelGuard guard;
  gSTP.SelectModels(1, 1);
  gSTP.SetLayer(1, 2.25);
  std::string name = g_dir + "InelNonLocal14_01_01_2.25.dat";
  { std::ofstream(name, std::ios::binary) << std::string(4096, '\0'); }
  ::testing::internal::CaptureStderr();
  double s = gSTP.Stopping(1.0, 14, 1.0);
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("# Generating non-local inelastic stopping table Z = 14"), std::string::npos) << err;
  EXPECT_EQ(FileBytes(name), 6600000);
  EXPECT_GT(s, 0.0);
}

TEST_F(StoppingTest, NoneIsZeroAlsoThroughTheTable) {
  ModelGuard guard;
  gSTP.SelectModels(0, gSTP.IonizationModel());
  gSTP.SetLayer(2, 1.85);
  ::testing::internal::CaptureStderr();
  for (double v : {0.01, 0.5, 3.0, 6.0})
    for (double rs : {0.5, 2.0, 7.0}) EXPECT_EQ(gSTP.Stopping(v, 5, rs), 0.0);
  ::testing::internal::GetCapturedStderr();
}

// The table of a projectile is kept between lookups: a change of models, of
// layer or of a layer's RS0, and the end of a block, must each give the
// lookup of the new state, never the one kept from before.
TEST_F(StoppingTest, LookupFollowsModelsLayersAndFreedTables) {
  ModelGuard guard;
  ::testing::internal::CaptureStderr();
  gSTP.SelectModels(2, 0);
  gSTP.SetLayer(0, 1.85);
  const double our185 = gSTP.Stopping(0.6, 5, 2.0);
  EXPECT_NEAR(our185, StoppingOur(0.6, 5, 2.0), 0.01 * our185);
  const STP::Lookup first = gSTP.TableFor(5);
  ASSERT_NE(first.table, nullptr);
  EXPECT_EQ(gSTP.TableFor(5).table, first.table);

  // Another projectile, then the first again.
  EXPECT_NE(gSTP.TableFor(14).table, first.table);
  EXPECT_EQ(gSTP.TableFor(5).table, first.table);
  EXPECT_EQ(gSTP.Stopping(0.6, 5, 2.0), our185);

  // The same layer with another RS0: its tables are made again for it.
  gSTP.SetLayer(0, 1.5);
  const double our15 = gSTP.Stopping(0.6, 5, 2.0);
  EXPECT_NEAR(our15, StoppingOur(0.6, 5, 2.0), 0.01 * std::fabs(our15));
  EXPECT_NE(our15, our185);

  // Another layer of the first RS0 has a table of its own.
  gSTP.SetLayer(1, 1.85);
  EXPECT_EQ(gSTP.Stopping(0.6, 5, 2.0), our185);

  // Other models: "None" gives nothing, through the table as outside it.
  gSTP.SelectModels(0, 0);
  EXPECT_EQ(gSTP.Stopping(0.6, 5, 2.0), 0.0);
  EXPECT_EQ(gSTP.TableFor(5).model, StoppingModelFunction(0));
  gSTP.SelectModels(2, 0);
  EXPECT_EQ(gSTP.TableFor(5).model, StoppingModelFunction(2));
  EXPECT_EQ(gSTP.Stopping(0.6, 5, 2.0), our185);

  // Out of the table's range of projectiles: the model alone.
  EXPECT_EQ(gSTP.TableFor(150).table, nullptr);
  EXPECT_EQ(gSTP.TableFor(150).model, StoppingModelFunction(2));

  ::testing::internal::GetCapturedStderr();

  // After the block the tables are freed and read back at the next lookup.
  gSTP.FreeTables();
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(gSTP.Stopping(0.6, 5, 2.0), our185);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("# Reading "), std::string::npos);
  EXPECT_NE(gSTP.TableFor(5).byColumn, nullptr);
}

TEST_F(StoppingTest, UnwritableTableStopsWith301) {
  ModelGuard guard;
  SetEnvVar("TABLES3DDIR", g_dir + "no/such/dir/");
  EXPECT_EXIT(gSTP.Stopping(0.5, 7, 2.0), ::testing::ExitedWithCode(ExitStatus(301)),
              "# Error, STP::Stopping, Can't write in .*no/such/dir/InelNonLocal07_");
  SetEnvVar("TABLES3DDIR", g_dir);
}

// Electronic stopping of B and As in silicon at the mean valence density
// (4 electrons per atom, 8 atoms in a 5.431 A cell: 0.1998 e/A^3, rs = 2.005
// Bohr), taken through the table, against the Lindhard-Scharff-Schiott
// electronic stopping (J. Lindhard, M. Scharff, H. E. Schiott, Mat. Fys. Medd.
// Dan. Vid. Selsk. 33, no. 14 (1963)): S_e = 8 pi e^2 a0 Z1^(7/6) Z2 /
// (Z1^(2/3) + Z2^(2/3))^(3/2) v/v0, times the atomic density of Si
// (4.994e22 /cm^3). The reference values (eV/A) at 10, 100 and 1000 keV:
//   B  (M1 = 11.009): 6.49, 20.5, 64.9
//   As (M1 = 74.92) : 8.99, 28.4, 89.9
// The default models ("Our" with "ZBL" ionization) are used, RS0 1.85 for B
// and 1.55 for As (the model's fitted screening radius differs per ion).
TEST_F(StoppingTest, BoronAndArsenicInSiliconAgreeWithPublishedStopping) {
  ModelGuard guard;
  gSTP.SelectModels(2, 0);
  const double rho = 8 * 4 / (5.431 * 5.431 * 5.431);
  const double rsBohr = std::pow(0.23873241460667102 / rho, 1.0 / 3.0) / 0.529177;
  struct Case {
    int Z1;
    double M1, rs0, E, reference;
  } cases[] = {{5, 11.009, 1.85, 1e4, 6.49},  {5, 11.009, 1.85, 1e5, 20.5},  {5, 11.009, 1.85, 1e6, 64.9},
               {33, 74.92, 1.55, 1e4, 8.99}, {33, 74.92, 1.55, 1e5, 28.4}, {33, 74.92, 1.55, 1e6, 89.9}};
  ::testing::internal::CaptureStderr();
  for (const auto& c : cases) {
    gSTP.SetLayer(c.Z1 == 5 ? 3 : 4, c.rs0);
    double v = std::sqrt(4.0028650643040303e-05 / c.M1) * std::sqrt(c.E);
    double s = gSTP.Stopping(v, c.Z1, rsBohr);
    EXPECT_NEAR(s, c.reference, 0.3 * c.reference) << "Z1=" << c.Z1 << " E=" << c.E;
  }
  ::testing::internal::GetCapturedStderr();
}
