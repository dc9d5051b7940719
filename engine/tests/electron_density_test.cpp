#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "density/AtomicDensity.h"
#include "density/ElectronDensity.h"
#include "density/FastExp.h"
#include "Simulation.h"
#include "stopping/StoppingModels.h"
#include "TableTestEnv.h"

namespace {
std::string g_dir;

class DensityTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    g_dir = FreshTableDir("edt");
    SetEnvVar("EDTDIR", g_dir);
    SetEnvVar("TABLES3DDIR", g_dir);
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(g_dir); }

  // A table rho(r) = c exp(-r / s) on the given radii.
  static void WriteExponential(const std::string& name, double c, double s, const std::vector<double>& radii) {
    std::FILE* f = std::fopen((g_dir + name).c_str(), "w");
    for (double r : radii) std::fprintf(f, "%.17g %.17g\n", r, c * std::exp(-r / s));
    std::fclose(f);
  }
};

std::vector<double> Radii(double from, double to, int n) {
  std::vector<double> r;
  for (int i = 0; i < n; ++i) r.push_back(from + (to - from) * i / (n - 1));
  return r;
}
}  // namespace

TEST_F(DensityTest, OneDimensionalTableInterpolatesLnDensityAndExtrapolates) {
  WriteExponential("N90.den", 3.0, 0.5, {0.2, 0.4, 0.8, 1.6});
  EDT1D t;
  ::testing::internal::CaptureStderr();
  t.ReadTable("N90.den", 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), g_dir + "N90.den) ND = 4\n");
  EXPECT_EQ(t.Last(), 4);
  EXPECT_EQ(t.Value(0.0), 0.0);
  EXPECT_EQ(t.Value(-1.0), 0.0);
  // ln(rho) is linear in r here, so interpolation and both extensions
  // (below the first radius, beyond the last) reproduce the exponential.
  for (double r : {0.01, 0.2, 0.3, 0.8, 1.0, 1.6, 5.0, 30.0})
    EXPECT_NEAR(t.Value(r), 3.0 * std::exp(-r / 0.5), 1e-12 * 3.0 * std::exp(-r / 0.5) + 1e-300) << r;
  EXPECT_GT(t.Value(100.0), 0.0);
}

TEST_F(DensityTest, OneDimensionalReadStopsAtNegativeRadiusOrNonPositiveDensity) {
  {
    std::ofstream f(g_dir + "N91.den");
    f << "0.1 2\n0.2 1\n0.3 0.5\n-1 7\n0.5 0.1\n";
  }
  {
    std::ofstream f(g_dir + "N92.den");
    f << "0.1 2\n0.2 1\n0.3 0\n0.4 0.1\n";
  }
  EDT1D a, b;
  ::testing::internal::CaptureStderr();
  a.ReadTable((g_dir + "N91.den").c_str(), 0);  // without the directory flag: the name is the path, silent
  b.ReadTable("N92.den", 1);
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(a.Last(), 3);
  EXPECT_EQ(b.Last(), 2);
  // Reading again replaces the table.
  ::testing::internal::CaptureStderr();
  a.ReadTable("N92.den", 1);
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(a.Last(), 2);
}

TEST_F(DensityTest, OneDimensionalErrorsStopWith300) {
  EDT1D t;
  EXPECT_EXIT(t.ReadTable("N14.den.missing", 1), ::testing::ExitedWithCode(ExitStatus(300)),
              "# Error: EDT1D::ReadTable, File \\(1D\\) not found: .*N14.den.missing");
  {
    std::ofstream f(g_dir + "N93.den");
    f << "0.1 2\n";
  }
  EXPECT_EXIT(t.ReadTable("N93.den", 1), ::testing::ExitedWithCode(ExitStatus(300)), "Fewer than two points");
}

TEST_F(DensityTest, TrilinearValueIsPeriodicAndNeverBelowFloor) {
  EDT e;
  e.Create(2.0, 4.0, 8.0, 2, 4, 8);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 8; ++k) e.SetValue(i, j, k, 1.0 + i + 10 * j + 100 * k);
  // Grid point (i, j, k) sits at (-1 + i, -2 + j, -4 + k).
  EXPECT_DOUBLE_EQ(e.Value(-1.0, -2.0, -4.0), 1.0);
  EXPECT_DOUBLE_EQ(e.Value(0.0, -1.0, -3.0), 1.0 + 1 + 10 + 100);
  EXPECT_DOUBLE_EQ(e.Value(-0.5, -2.0, -4.0), 1.5);
  // +a/2 is the periodic image of -a/2; whole boxes away is the same point.
  EXPECT_DOUBLE_EQ(e.Value(1.0, 2.0, 4.0), 1.0);
  EXPECT_DOUBLE_EQ(e.Value(-1.0 + 6.0, -2.0 - 8.0, -4.0 + 16.0), 1.0);
  // Between the last and the first point along x the value wraps.
  EXPECT_DOUBLE_EQ(e.Value(0.5, -2.0, -4.0), 1.5);

  // Corners not above 1e-10 take the largest of the eight; the result is
  // never below 1e-10.
  EDT z;
  z.Create(1.0, 1.0, 1.0, 2, 2, 2);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      for (int k = 0; k < 2; ++k) z.SetValue(i, j, k, 0.0);
  EXPECT_EQ(z.Value(0.1, 0.2, 0.3), 1e-10);
  z.SetValue(0, 0, 0, 4.0);
  EXPECT_DOUBLE_EQ(z.Value(-0.3, 0.1, 0.2), 4.0);
}

TEST_F(DensityTest, BinaryTwinHasFixedHeaderAndRoundTrips) {
  EDT e;
  e.Create(5.431, 5.431, 10.862, 3, 4, 5);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 5; ++k) e.SetValue(i, j, k, 0.125 * (i + 1) + j * 0.5 + k * 1e-3);
  std::string path = g_dir + "EDT_Test";
  ::testing::internal::CaptureStderr();
  e.SaveBinTable3D(path.c_str());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "# Binary 3D density table written (" + path + ".lit)\n");
  ASSERT_EQ(FileBytes(path + ".lit"), 301 + 8 * 60);

  std::ifstream in(path + ".lit", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string expected = " EDT File ( " + path +
                         ".lit ) \n  LADO (A)   N_POINTS\n 5.431000 3\n 5.431000 4\n 10.862000 5 ";
  EXPECT_EQ(bytes.substr(0, expected.size()), expected);
  EXPECT_EQ(bytes[expected.size()], '\0');
  for (size_t i = expected.size() + 1; i < 300; ++i) ASSERT_EQ(bytes[i], ' ') << i;
  EXPECT_EQ(bytes[300], '\n');
  double first;
  std::memcpy(&first, bytes.data() + 301, 8);
  EXPECT_EQ(first, 0.125);

  EDT r;
  ::testing::internal::CaptureStderr();
  ASSERT_EQ(r.ReadTable3D("EDT_Test", 1), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "# 3D binary density table read\n#\t(" + path + ".lit) 480/480\n");
  EXPECT_EQ(r.Points(0), 3);
  EXPECT_EQ(r.Points(2), 5);
  EXPECT_DOUBLE_EQ(r.Side(2), 10.862);
  EXPECT_EQ(std::memcmp(r.Data(), e.Data(), 480), 0);
}

TEST_F(DensityTest, LongPathIsCutToFitTheHeader) {
  EDT e;
  e.Create(1, 1, 1, 2, 2, 2);
  std::string header = e.BinaryHeader("/" + std::string(600, 'x') + "/EDT_Long.lit");
  ASSERT_EQ(header.size(), 301u);
  EXPECT_EQ(header[300], '\n');
  EXPECT_NE(header.find("EDT_Long.lit ) \n  LADO (A)   N_POINTS\n 1.000000 2\n"), std::string::npos);
  EXPECT_NE(header.find('\0'), std::string::npos);
}

TEST_F(DensityTest, ShortTwinIsIgnoredAndTextTableIsReadAndSaved) {
  // A twin cut short (an interrupted write) is not used.
  EDT e;
  e.Create(2, 2, 2, 2, 2, 2);
  for (int n = 0; n < 8; ++n) e.Data()[n] = n + 1;
  std::string path = g_dir + "EDT_Short";
  ::testing::internal::CaptureStderr();
  e.SaveBinTable3D(path.c_str());
  ::testing::internal::GetCapturedStderr();
  std::filesystem::resize_file(path + ".lit", 301 + 8 * 7);
  EDT r;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(r.ReadTable3D("EDT_Short", 1), 1);
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("ignored"), std::string::npos);
  EXPECT_NE(err.find("# Error: EDT::ReadTable3D, File not found: " + path), std::string::npos) << err;

  // Neither file: failure for the caller to build the table.
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(r.ReadTable3D("EDT_None", 1), 1);
  ::testing::internal::GetCapturedStderr();

  // A text table: sides and counts in the order x, y, z, then the values.
  {
    std::ofstream f(g_dir + "EDT_Text");
    f << "2.0 2\n3.0 1\n4.0 2\n0.5 0.25\n1.0 2.0\n";
  }
  ::testing::internal::CaptureStderr();
  ASSERT_EQ(r.ReadTable3D("EDT_Text", 1), 0);
  err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("# 3D ASCII density table read\n\t(" + g_dir + "EDT_Text)"), std::string::npos) << err;
  EXPECT_EQ(r.At(1, 0, 1), 2.0);
  EXPECT_EQ(FileBytes(g_dir + "EDT_Text.lit"), 301 + 32);
}

TEST_F(DensityTest, UnwritableTwinStopsWith301) {
  EDT e;
  e.Create(1, 1, 1, 1, 1, 1);
  e.SetValue(0, 0, 0, 1.0);
  EXPECT_EXIT(e.SaveBinTable3D((g_dir + "no/dir/EDT_X").c_str()), ::testing::ExitedWithCode(ExitStatus(301)),
              "# Error: EDT::SaveBinTable3D, File not found: .*no/dir/EDT_X");
}

TEST_F(DensityTest, SuperpositionSumsSitesAndIgnoresTheAbsentSecondAtom) {
  WriteExponential("N80.den", 2.0, 0.7, Radii(0.001, 20, 400));
  WriteExponential("N81.den", 5.0, 0.3, Radii(0.001, 20, 400));
  EDT1D tables[3];
  ::testing::internal::CaptureStderr();
  tables[1].ReadTable("N80.den", 1);
  tables[2].ReadTable("N81.den", 1);
  ::testing::internal::GetCapturedStderr();

  DensitySite sites[] = {{0.0, 0.0, 0.0, 1, 2, 1.0}, {1.0, 0.5, -0.5, 1, 2, 0.25}};
  EDT e;
  e.Create(4.0, 4.0, 4.0, 8, 8, 8);
  std::vector<int> planes;
  SuperposeDensities(e, sites, 2, tables, 1, [&](int n) { planes.push_back(n); });
  ASSERT_EQ(planes.size(), 8u);
  EXPECT_EQ(planes.front(), 1);
  EXPECT_EQ(planes.back(), 8);
  // Point (i, j, k) lies at (-2 + i/2, -2 + j/2, -2 + k/2).
  for (auto [i, j, k] : {std::array<int, 3>{4, 4, 4}, {0, 0, 0}, {6, 5, 3}}) {
    double x = -2 + 0.5 * i, y = -2 + 0.5 * j, z = -2 + 0.5 * k;
    double d0 = std::sqrt(x * x + y * y + z * z);
    double d1 = std::sqrt((x - 1) * (x - 1) + (y - 0.5) * (y - 0.5) + (z + 0.5) * (z + 0.5));
    double expected = tables[1].Value(d0) + (0.25 * tables[1].Value(d1) + 0.75 * tables[2].Value(d1));
    EXPECT_DOUBLE_EQ(e.At(i, j, k), expected);
  }
}

TEST_F(DensityTest, ThreadedSuperpositionIsByteIdentical) {
  WriteExponential("N82.den", 3.0, 0.5, Radii(0.001, 20, 1000));
  EDT1D tables[2];
  ::testing::internal::CaptureStderr();
  tables[1].ReadTable("N82.den", 1);
  ::testing::internal::GetCapturedStderr();
  std::vector<DensitySite> sites;
  for (int n = 0; n < 40; ++n) sites.push_back({std::sin(n * 1.3) * 6, std::cos(n * 0.7) * 6, n * 0.3 - 6, 1, 1, 1.0});
  EDT one, many;
  one.Create(5.0, 6.0, 7.0, 23, 17, 19);
  many.Create(5.0, 6.0, 7.0, 23, 17, 19);
  SuperposeDensities(one, sites.data(), sites.size(), tables, 1, nullptr);
  std::vector<int> planes;
  SuperposeDensities(many, sites.data(), sites.size(), tables, 5, [&](int n) { planes.push_back(n); });
  EXPECT_EQ(std::memcmp(one.Data(), many.Data(), one.Bytes()), 0);
  ASSERT_EQ(planes.size(), 23u);
  for (int n = 0; n < 23; ++n) EXPECT_EQ(planes[n], n + 1);
}

TEST_F(DensityTest, StoppingIntegratesTheTableStoppingAtRsInBohrRadii) {
  gSTP.SelectModels(1, 1);  // BK stopping with the local rs
  gSTP.SetLayer(0, 1.85);
  const double rho = 0.2;  // e/A^3: rs = 1.0608 A = 2.0047 Bohr
  EDT e;
  e.Create(5.431, 5.431, 5.431, 4, 4, 4);
  for (int n = 0; n < 64; ++n) e.Data()[n] = rho;
  const Vec3 start{0.1, 0.2, 0.3}, end{3.1, -1.8, 0.3};
  const double L = std::sqrt(9.0 + 4.0);
  const double mass = 11.009, E = 1e5;
  ::testing::internal::CaptureStderr();
  double loss = e.Stopping(5, mass, E, start, end, 0);
  ::testing::internal::GetCapturedStderr();
  // 30 points, each at the energy left after the loss so far. The path
  // reads the densities as they are held for it, in single precision; the
  // energies along the path, found without taking the points one after the
  // other, are within 1e-9 of these for a step that loses 1/1000 of the
  // energy.
  const double held = static_cast<float>(rho);
  double rs = std::pow(0.23873241460667102 / held, 1.0 / 3.0) / 0.529177;
  double sum = 0, k = std::sqrt(4.0028650643040303e-05 / mass);
  for (int s = 0; s < 30; ++s) sum += gSTP.Stopping(k * std::sqrt(E - sum * L / 30), 5, rs);
  EXPECT_NEAR(loss, sum * L / 30, 1e-9 * loss);
  EXPECT_NEAR(loss / L, StoppingBK(k * std::sqrt(E), 5, 2.0047), 0.03 * loss / L);
  // No path, no loss.
  EXPECT_EQ(e.Stopping(5, mass, E, start, start, 0), 0.0);
  // The potential-energy correction takes the field's energy off the kinetic energy.
  double lossField = e.Stopping(5, mass, E, start, end, 1, [](const Vec3&) { return 5e4; });
  EXPECT_LT(lossField, loss);
  gSTP.FreeTables();
}

// A table of nx x ny x nz points over a box of the given sides, its values
// from value(i, j, k), and its twin holding every value rounded to single
// precision (as the table of a path's corners holds them).
template <class Value>
void MakeTwinTables(EDT& e, EDT& rounded, double sx, double sy, double sz, int nx, int ny, int nz, Value value) {
  e.Create(sx, sy, sz, nx, ny, nz);
  rounded.Create(sx, sy, sz, nx, ny, nz);
  for (int i = 0; i < nx; ++i)
    for (int j = 0; j < ny; ++j)
      for (int k = 0; k < nz; ++k) {
        const double v = value(i, j, k);
        e.SetValue(i, j, k, v);
        rounded.SetValue(i, j, k, static_cast<float>(v));
      }
}

// The loss along a path that crosses the box's faces again and again over a
// table that varies along every axis equals the point-by-point loss over the
// same table rounded to single precision: the path's cells, including those
// that wrap round the box, read the right corners.
TEST_F(DensityTest, StoppingAcrossTheBoxReadsTheCornersOfEveryCell) {
  gSTP.SelectModels(1, 1);
  gSTP.SetLayer(0, 1.85);
  EDT e, rounded;
  MakeTwinTables(e, rounded, 5.431, 5.0, 4.5, 6, 5, 4,
                 [](int i, int j, int k) { return 0.05 + 0.031 * i + 0.0073 * j * j + 0.0019 * k; });
  const auto none = [](const Vec3&) { return 0.0; };
  const struct {
    Vec3 start, end;
  } paths[] = {
      {{2.0, 2.4, 2.1}, {9.0, -4.0, -3.0}},   // through every face, forwards and back
      {{-2.7, -2.5, -2.25}, {-8.1, 2.5, 2.2}},  // from the lower corner
      {{0.3, 0.2, 0.1}, {0.31, 0.22, 0.09}},    // within one cell
  };
  ::testing::internal::CaptureStderr();
  for (const auto& path : paths)
    for (double energy : {2e3, 1e5}) {
      const double loss = e.Stopping(5, 11.009, energy, path.start, path.end, 0);
      const double byPoints = rounded.Stopping(5, 11.009, energy, path.start, path.end, 1, none);
      EXPECT_GT(loss, 0.0);
      EXPECT_NEAR(loss, byPoints, 1e-8 * byPoints) << energy << " eV from " << path.start.x;
    }
  ::testing::internal::GetCapturedStderr();
  gSTP.FreeTables();
}

// Where the density is so low that the radius lies beyond the stopping
// table's rows, a point takes the plain lookup, while the points of the
// same path within the rows keep their terms: paths from the thin side of
// a table to its dense side, at energies where the loss is found from a
// first guess and where it is taken point by point, find the
// point-by-point loss.
TEST_F(DensityTest, StoppingFromThinToDenseRegionsFollowsTheLossPointByPoint) {
  gSTP.SelectModels(1, 1);
  gSTP.SetLayer(0, 1.85);
  EDT e, rounded;
  // From 3e-6 (a radius of ~40 Bohr) to 0.3 e/A^3 along x.
  MakeTwinTables(e, rounded, 5.431, 5.431, 5.431, 8, 8, 8, [](int i, int j, int k) {
    return 3e-6 * std::pow(10.0, 5.0 * i / 7.0) * (1.0 + 0.1 * j + 0.03 * k);
  });
  const auto none = [](const Vec3&) { return 0.0; };
  ::testing::internal::CaptureStderr();
  for (double energy : {50.0, 3e3, 1e5})
    for (double x0 : {-2.6, -1.3, 0.1}) {
      const Vec3 start{x0, 0.3, -0.7}, end{x0 + 2.5, 0.9, 0.4};
      const double loss = e.Stopping(5, 11.009, energy, start, end, 0);
      const double byPoints = rounded.Stopping(5, 11.009, energy, start, end, 1, none);
      ASSERT_GT(byPoints, 0.0);
      EXPECT_NEAR(loss, byPoints, 1e-8 * byPoints) << energy << " eV from x = " << x0;
    }
  ::testing::internal::GetCapturedStderr();
  gSTP.FreeTables();
}

// A path asked for ahead gives the loss along it that it gives unasked, once
// or again; a loss along another path than the one asked for is that
// path's own, and so is one along the asked path after the table is made
// again.
TEST_F(DensityTest, PathAskedAheadGivesTheSameLoss) {
  gSTP.SelectModels(1, 1);
  gSTP.SetLayer(0, 1.85);
  EDT e;
  auto fill = [&](double scale) {
    e.Create(5.431, 5.431, 5.431, 8, 8, 8);
    for (int i = 0; i < 8; ++i)
      for (int j = 0; j < 8; ++j)
        for (int k = 0; k < 8; ++k) e.SetValue(i, j, k, scale * (0.05 + 0.02 * i + 0.013 * j * k));
  };
  fill(1.0);
  const Vec3 a{0.4, -1.1, 2.0}, aEnd{2.9, 0.3, 1.1}, b{-2.0, 1.5, 0.2}, bEnd{-1.2, 2.5, -0.4};
  ::testing::internal::CaptureStderr();
  const double lossA = e.Stopping(5, 11.009, 3e4, a, aEnd, 0), lossB = e.Stopping(5, 11.009, 3e4, b, bEnd, 0);
  ASSERT_NE(lossA, lossB);
  e.AskPath(a, aEnd);
  EXPECT_EQ(e.Stopping(5, 11.009, 3e4, a, aEnd, 0), lossA);
  EXPECT_EQ(e.Stopping(5, 11.009, 3e4, a, aEnd, 0), lossA);
  e.AskPath(a, aEnd);
  EXPECT_EQ(e.Stopping(5, 11.009, 3e4, b, bEnd, 0), lossB);
  EXPECT_EQ(e.Stopping(5, 11.009, 3e4, a, aEnd, 0), lossA);
  const EDT copy = e;
  e.AskPath(b, bEnd);
  EXPECT_EQ(copy.Stopping(5, 11.009, 3e4, b, bEnd, 0), lossB);
  e.AskPath(a, aEnd);
  fill(2.0);
  EXPECT_GT(e.Stopping(5, 11.009, 3e4, a, aEnd, 0), 1.2 * lossA);
  ::testing::internal::GetCapturedStderr();
  gSTP.FreeTables();
}

// The energies at the points of a path are found from a first guess when a
// step loses little (below 1/128 of the energy), point after point
// otherwise: the loss follows the point-by-point sum within 1e-8 of itself
// over steps that lose from a millionth of the energy to all of it, and
// equals it where the points are taken one by one. Some of the table's
// points hold no density: their cells take their largest corner there.
TEST_F(DensityTest, StoppingFollowsTheLossPointByPointAtEveryEnergy) {
  gSTP.SelectModels(1, 1);
  gSTP.SetLayer(0, 1.85);
  EDT e, rounded;
  MakeTwinTables(e, rounded, 5.431, 5.431, 5.431, 8, 8, 8, [](int i, int j, int k) {
    return (i + 2 * j + k) % 7 == 0 ? 0.0 : 0.02 + 0.4 * std::fabs(std::sin(1.3 * i + 0.7 * j * j + 2.1 * k));
  });
  const auto none = [](const Vec3&) { return 0.0; };
  ::testing::internal::CaptureStderr();
  bool fewer = false, more = false;
  for (double energy : {1.0, 30.0, 300.0, 3e3, 3e4, 3e5, 3e6})
    for (double length : {0.3, 3.0, 30.0}) {
      const Vec3 start{0.4, -1.1, 2.0}, end = start + Vec3{0.6 * length, 0.48 * length, -0.64 * length};
      const double loss = e.Stopping(5, 11.009, energy, start, end, 0);
      const double byPoints = rounded.Stopping(5, 11.009, energy, start, end, 1, none);
      ASSERT_GT(byPoints, 0.0);
      if (byPoints <= energy / 130) {
        fewer = true;
        EXPECT_NEAR(loss, byPoints, 1e-8 * byPoints) << energy << " eV over " << length << " A";
      } else {
        more = true;
        EXPECT_NEAR(loss, byPoints, 1e-12 * byPoints) << energy << " eV over " << length << " A";
      }
    }
  ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(fewer && more);
  gSTP.FreeTables();
}

// The density of a face-centred lattice in its cubic box repeats itself on
// shifts by half the box along two axes: the table the paths read holds a
// quarter of the points, and a point that differs from the points it
// repeats (an atom on a grid point, whose own density is not counted
// there) is still read as it is. Paths all over the box, some through that
// point's cells, find the loss over the whole table rounded to single
// precision; a table that does not repeat (48 points differ) is held
// whole.
TEST_F(DensityTest, StoppingOverAFaceCentredTableReadsAQuarterOfIt) {
  gSTP.SelectModels(1, 1);
  gSTP.SetLayer(0, 1.85);
  const int n = 16;
  auto base = [&](int i, int j, int k) {
    // A value of the point the four shifted copies have in common.
    if (i >= n / 2) i -= n / 2, j = (j + n / 2) % n;
    if (j >= n / 2) j -= n / 2, k = (k + n / 2) % n;
    return 0.03 + 0.5 * std::fabs(std::sin(12.9898 * i + 78.233 * j + 37.719 * k));
  };
  const int odd[3] = {12, 3, 9};  // stands for (4, 11, 9) and (4, 3, 1)
  for (bool few : {true, false}) {
    EDT e, rounded;
    MakeTwinTables(e, rounded, 5.431, 5.431, 5.431, n, n, n, [&](int i, int j, int k) {
      // The copies differ in their last bits.
      double v = base(i, j, k) * (1.0 + 1e-13 * ((i + 2 * j + 3 * k) % 5));
      if (i == odd[0] && j == odd[1] && k == odd[2]) v = 900.0;
      if (!few && i == 9 && j >= 10 && j < 13) v = 2.0;
      return v;
    });
    const auto none = [](const Vec3&) { return 0.0; };
    const double cell = 5.431 / n;
    const Vec3 oddPoint{-2.7155 + odd[0] * cell, -2.7155 + odd[1] * cell, -2.7155 + odd[2] * cell};
    unsigned state = 2024;
    auto uniform = [&] {
      state = state * 1103515245u + 12345u;
      return (state >> 8) / 16777216.0;
    };
    ::testing::internal::CaptureStderr();
    for (int p = 0; p < 200; ++p) {
      Vec3 start{uniform() * 10 - 5, uniform() * 10 - 5, uniform() * 10 - 5};
      Vec3 end{start.x + uniform() * 6 - 3, start.y + uniform() * 6 - 3, start.z + uniform() * 6 - 3};
      if (p % 4 == 0) {
        // Through the odd point's cells.
        start = oddPoint + Vec3{0.3 * uniform() - 0.15, 0.3 * uniform() - 0.15, 0.3 * uniform() - 0.15};
        end = oddPoint + Vec3{0.3 * uniform() - 0.15, 0.3 * uniform() - 0.15, 0.3 * uniform() - 0.15};
      }
      const double loss = e.Stopping(5, 11.009, 1e5, start, end, 0);
      const double byPoints = rounded.Stopping(5, 11.009, 1e5, start, end, 1, none);
      ASSERT_NEAR(loss, byPoints, 1e-8 * byPoints) << p;
    }
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(e.CornerTableBytes(), (few ? n * n * n / 4 : n * n * n) * 16u) << few;
  }
  gSTP.FreeTables();
}

// The bucket search must find the bisection's interval for every radius,
// including radii on the table points, below the first and beyond the last.
TEST_F(DensityTest, IndexedLookupFindsTheBisectionInterval) {
  std::vector<double> radii;
  for (int i = 0; i < 700; ++i) radii.push_back(1e-3 * std::pow(2e4, i / 699.0));
  WriteExponential("N83.den", 3.0, 0.5, radii);
  EDT1D t;
  ::testing::internal::CaptureStderr();
  t.ReadTable("N83.den", 1);
  ::testing::internal::GetCapturedStderr();
  auto bisection = [&](double r) {
    int lo = 1, hi = t.Last();
    while (hi - lo > 1) {
      int mid = (lo + hi) / 2;
      (r < t.Radius(mid) ? hi : lo) = mid;
    }
    return lo;
  };
  std::vector<double> probes = {1e-9, 5e-4, 30.0, 1e3};
  for (int i = 1; i <= t.Last(); ++i) {
    probes.push_back(t.Radius(i));
    probes.push_back(std::nextafter(t.Radius(i), 0.0));
    probes.push_back(std::nextafter(t.Radius(i), 1e9));
  }
  unsigned state = 12345;
  for (int n = 0; n < 20000; ++n) {
    state = state * 1103515245u + 12345u;
    probes.push_back(25.0 * (state >> 8) / 16777216.0);
  }
  for (double r : probes) {
    int lo = bisection(r);
    ASSERT_EQ(t.Interval(r), lo) << r;
    double slope = (t.LnDensity(lo + 1) - t.LnDensity(lo)) / (t.Radius(lo + 1) - t.Radius(lo));
    ASSERT_EQ(t.Value(r), FastExp(t.LnDensity(lo) + slope * (r - t.Radius(lo)))) << r;
  }
}

TEST_F(DensityTest, BuiltTableHas112PointsPerAxisACountdownAndItsTwin) {
  WriteExponential("N84.den", 3.0, 0.5, Radii(0.001, 20, 200));
  EDT1D tables[2];
  ::testing::internal::CaptureStderr();
  tables[1].ReadTable("N84.den", 1);
  ::testing::internal::GetCapturedStderr();
  DensitySite sites[] = {{0, 0, 0, 1, 1, 1.0}, {1.3, 1.3, 1.3, 1, 1, 1.0}};
  EDT e;
  EXPECT_EQ(e.Value(0, 0, 0), 0.0);  // no table yet
  ::testing::internal::CaptureStderr();
  BuildDensityTable(e, 5.431, 6.0, 7.0, sites, 2, "EDT_Built", tables);
  std::string err = ::testing::internal::GetCapturedStderr();
  std::string countdown;
  for (int n = 112; n >= 1; --n) {
    char field[16];
    std::snprintf(field, sizeof field, "%8d", n);
    countdown += field + std::string(9, '\b');
  }
  ASSERT_EQ(err.substr(0, countdown.size()), countdown);
  std::string rest = err.substr(countdown.size());
  EXPECT_EQ(rest.substr(0, 2), "# ");
  EXPECT_NE(rest.find(" seconds\n# Binary 3D density table written (" + g_dir + "EDT_Built.lit)\n"),
            std::string::npos)
      << rest;
  EXPECT_EQ(FileBytes(g_dir + "EDT_Built.lit"), 11239725);
  EXPECT_EQ(e.Points(0), 112);
  EXPECT_EQ(e.Points(2), 112);
  // The point at -a/2 is stored; +a/2 is its periodic image.
  double x = -5.431 / 2, y = -3.0, z = -3.5;
  double d0 = std::sqrt(x * x + y * y + z * z);
  double d1 = std::sqrt((x - 1.3) * (x - 1.3) + (y - 1.3) * (y - 1.3) + (z - 1.3) * (z - 1.3));
  EXPECT_EQ(e.At(0, 0, 0), tables[1].Value(d0) + tables[1].Value(d1));
  EXPECT_DOUBLE_EQ(e.Value(5.431 / 2, 3.0, 3.5), e.At(0, 0, 0));
  // The next run finds the twin.
  EDT again;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(again.ReadTable3D("EDT_Built", 1), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "# 3D binary density table read\n#\t(" + g_dir + "EDT_Built.lit) 11239424/11239424\n");
}

// The table build takes its exponentials from FastExp rather than the C
// runtime (whose speed differs sixfold between platforms). A silicon cell's
// worth of real atomic densities superposed both ways agrees to a relative
// 1e-14 at every grid point: the change of exponential moves only last bits.
TEST_F(DensityTest, SuperpositionMatchesTheLibraryExponential) {
  std::string error;
  ASSERT_TRUE(WriteDensityFile(*DhfsFind(14), g_dir + "N14.den", error)) << error;
  EDT1D tables[2];
  ::testing::internal::CaptureStderr();
  tables[1].ReadTable("N14.den", 1);
  ::testing::internal::GetCapturedStderr();
  const double a = 5.431;
  const double basis[8][3] = {{0, 0, 0},       {0, 0.5, 0.5},     {0.5, 0, 0.5},     {0.5, 0.5, 0},
                              {.25, .25, .25}, {.25, .75, .75}, {.75, .25, .75}, {.75, .75, .25}};
  std::vector<DensitySite> sites;
  for (int cx = -2; cx <= 1; ++cx)
    for (int cy = -2; cy <= 1; ++cy)
      for (int cz = -2; cz <= 1; ++cz)
        for (const auto& b : basis)
          sites.push_back({(cx + b[0]) * a, (cy + b[1]) * a, (cz + b[2]) * a, 1, 1, 1.0});
  const int n = 20;
  EDT e;
  e.Create(a, a, a, n, n, n);
  SuperposeDensities(e, sites.data(), sites.size(), tables, 2, nullptr);

  const EDT1D& t = tables[1];
  auto libraryValue = [&](double r) {
    if (r <= 0.0) return 0.0;
    const int lo = t.Interval(r);
    const double slope = (t.LnDensity(lo + 1) - t.LnDensity(lo)) / (t.Radius(lo + 1) - t.Radius(lo));
    return std::exp(t.LnDensity(lo) + slope * (r - t.Radius(lo)));
  };
  double worst = 0.0;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < n; ++k) {
        const double x = -a / 2 + i * a / n, y = -a / 2 + j * a / n, z = -a / 2 + k * a / n;
        double expected = 0.0;
        for (const DensitySite& s : sites)
          expected += libraryValue(std::sqrt((x - s.x) * (x - s.x) + (y - s.y) * (y - s.y) + (z - s.z) * (z - s.z)));
        ASSERT_GT(expected, 0.0);
        worst = std::max(worst, std::fabs(e.At(i, j, k) - expected) / expected);
      }
  EXPECT_LT(worst, 1e-14);
}
