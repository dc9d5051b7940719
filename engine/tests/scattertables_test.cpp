/*
 * Checks the scattering tables from file to interpolated value: how a pair's file is named, when a
 * table is generated, and how text and binary copies are read, written and rejected when damaged.
 * The tests share a table whose values follow simple formulas, so a lookup can be compared with
 * hand-made interpolation. A typical test fills a temporary folder, sets the species, calls
 * LoadAll to read what is there and then Lookup, which generates a table that is still absent.
 * Messages on stderr are part of the checked behaviour, because they show which file was used.
 * Stops are tested through process exit codes.
 */
#include "scattering/ScatterTables.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scattering/ScatterCalc.h"
#include "TempTables.h"

namespace {

const TBL::Species kBoron{5, 11.0}, kSilicon{14, 28.086};
// Pairs are numbered from 1 in the order of this array: species 1 is boron and 2 is silicon, so
// pair (1, 2) belongs to files named 0514 and pair (2, 1) to files named 1405.
const TBL::Species kPair[2] = {kBoron, kSilicon};
constexpr int NE = ScatterGrid::N_ENERGY, NS = ScatterGrid::N_S, NV = ScatterGrid::N_V;

// A made-up table whose values are easy to interpolate by hand.
double Synthetic(int e, int s, int v) {
  // Value 0 stays negative, value 3 is half the energy and value 4 is positive on the grid, so the
  // limits that Lookup puts on its results do not bend them. Values 3 and 4 are linear in the
  // energy itself, the others in its index.
  switch (v) {
    case 0:
      return -0.01 * (e + 1) - 0.001 * s;
    case 1:
      return 0.02 * e + 0.5 * s;
    case 2:
      return 0.01 * s;
    case 3:
      return 0.5 * ScatterGrid::Energy(e);
    case 4:
      return 0.25 * ScatterGrid::Energy(e) + s;
    default:
      return 7.0;  // never passed on
  }
}

// Writes the values with v running fastest, then s, then e, the order the table has in memory. For
// k = 36 that gives v = 1, s = 5, e = 0. A count other than TableValues makes a table that is too
// short or too long.
std::string SyntheticText(const std::string& header, int count = TBL::TableValues) {
  std::string text = header + "\n";
  char number[40];
  for (int k = 0; k < count; k++) {
    int v = k % NV, s = (k / NV) % NS, e = k / (NV * NS);
    // Seventeen significant digits bring a double back unchanged, which lets the tests compare the
    // values read with exact equality.
    std::snprintf(number, sizeof number, "%.17g%c", Synthetic(e, s, v), v == NV - 1 ? '\n' : ' ');
    text += number;
  }
  return text;
}

// Holds a table set for the boron and silicon pair and gathers in err what its calls print. The
// text accumulates over LoadAll and Lookup, so a test can check that a message appeared at some
// point or not at all.
struct EngineRun {
  TBL tbl;
  std::string err;
  explicit EngineRun(int threads = 2) {
    tbl.threads = threads;
    tbl.SetSpecies(2, kPair);
  }
  void LoadAll() {
    ::testing::internal::CaptureStderr();
    tbl.LoadAll();
    err += ::testing::internal::GetCapturedStderr();
  }
  void Lookup(int i, int j, double E, double p, double v[7]) {
    ::testing::internal::CaptureStderr();
    tbl.Lookup(i, j, E, p, v);
    err += ::testing::internal::GetCapturedStderr();
  }
};

}  // namespace

TEST(ScatterTables, NamesFollowThePairsPotentialCode) {
  // The codes are indexed by the atomic numbers of the two species. All zero means that each pair
  // starts with code 0, letter Z.
  static TBL::PotentialCodes codes{};
  TBL tbl;
  tbl.SetSpecies(2, kPair, &codes);
  EXPECT_EQ(tbl.Name(1, 2), "Zel0514.dat");
  EXPECT_EQ(tbl.Name(2, 1), "Zel1405.dat");

  const struct {
    int code;
    const char* name;
  } cases[] = {{1, "Sel0514.dat"}, {2, "Tel0514.dat"}, {3, "Mel0514.dat"}, {4, "Lel0514.dat"},
               {5, "Bel0514.dat"}, {6, "Sel0514.dat"}, {7, "Zel0514.dat"}};
  for (const auto& c : cases) {
    codes[5][14] = (std::int16_t)c.code;
    tbl.SetSpecies(2, kPair, &codes);
    EXPECT_EQ(tbl.Name(1, 2), c.name) << c.code;
    EXPECT_EQ(tbl.PotentialCode(1, 2), c.code);
    // A potential is one of the pair, whichever order it was given in.
    EXPECT_EQ(tbl.PotentialCode(2, 1), c.code);
    // The code was set for 5 with 14, so the silicon pair keeps its own code 0.
    EXPECT_EQ(tbl.Name(2, 2), "Zel1414.dat");
  }
  // The order given explicitly wins.
  codes[5][14] = 3;
  // With both orders given, each direction uses its own code: (1, 2) reads entry [5][14] = 3 and
  // (2, 1) reads [14][5] = 4. The fallback to the other order seen above applies while an entry is
  // 0.
  codes[14][5] = 4;
  tbl.SetSpecies(2, kPair, &codes);
  EXPECT_EQ(tbl.Name(1, 2), "Mel0514.dat");
  EXPECT_EQ(tbl.Name(2, 1), "Lel1405.dat");
}

// Acceptance: an empty table folder, elements B and Si. The first lookup
// generates the table, writes the text table and its binary twin; a second
// run finds the twin and generates nothing.
TEST(ScatterTables, GeneratedOnceThenFound) {
  TempTables dir;
  double v[7];
  {
    EngineRun run;
    run.LoadAll();
    EXPECT_EQ(run.err, "");
    run.Lookup(1, 2, 1000.0, 0.5, v);
    std::string expected =
        "# Generating nuclear stopping table Zel0514.dat\n"
        "# Z1 = 5,Z2 = 14,W1 = 11,W2 = 28.086\n";
    // rfind with position 0 can match just at the start, so this requires the message to open with
    // the expected lines.
    EXPECT_EQ(run.err.rfind(expected, 0), 0u) << run.err;
    EXPECT_NE(run.err.find("# Index  71/ 71 calculated in "), std::string::npos);
    EXPECT_NE(run.err.find("# Found " + dir.Path("Zel0514.dat") + "\n"), std::string::npos);
  }
  EXPECT_EQ(dir.Listing(), "Zel0514.dat Zel0514.lit ");
  // 200 header bytes and 72 * 30 * 7 = 15120 doubles of 8 bytes: 200 + 120960 = 121160.
  EXPECT_EQ(dir.Size("Zel0514.lit"), 121160u);
  std::string text = dir.Read("Zel0514.dat");
  const char start[] = "nE=72,nS=30,nV=7";
  // sizeof counts the terminating zero, so the format must be followed by a zero byte inside the
  // header line. The text table spells nS where the binary one has n_S.
  EXPECT_EQ(std::memcmp(text.data(), start, sizeof start), 0);
  // The newline is byte 199, which makes the text header 200 bytes long, as in the binary twin.
  EXPECT_EQ(text.find('\n'), 199u);
  std::string twin = dir.Read("Zel0514.lit");
  const char binaryStart[] = "nE=72,n_S=30,nV=7";
  EXPECT_EQ(std::memcmp(twin.data(), binaryStart, sizeof binaryStart), 0);

  EngineRun second;
  second.LoadAll();
  // Equality with the whole message also shows that the text table was not opened, since that
  // would name Zel0514.dat.
  EXPECT_EQ(second.err, "# Found " + dir.Path("Zel0514.lit") + " (100%) OK. \n");
  double again[7];
  second.Lookup(1, 2, 1000.0, 0.5, again);
  EXPECT_EQ(second.err.find("Generating"), std::string::npos);
  // Exact equality holds because the first run also read its values back from the file it had
  // written, and the twin stores those same doubles.
  for (int k = 0; k < 7; k++) EXPECT_EQ(again[k], v[k]) << k;

  // The table is the calculator's, to single precision.
  TC tc;
  tc.Init(5, 14, 11.0, 28.086, 0, 1);
  ::testing::internal::CaptureStderr();
  // Computes just energy index 20, whose values start at 20 * 30 * 7 = 4200 in the loaded table.
  tc.CalcEnergy(20, 0, 0, 0);
  ::testing::internal::GetCapturedStderr();
  const double* T = second.tbl.Table(1, 2);
  for (int s = 0; s < NS; s++)
    for (int k = 0; k < NV; k++) EXPECT_EQ((float)T[(20 * NS + s) * NV + k], tc.Node(0, s)[k]);
  // Only the looked-up pair was generated.
  EXPECT_EQ(second.tbl.Table(2, 1), nullptr);
  EXPECT_EQ(second.tbl.Table(1, 1), nullptr);
}

TEST(ScatterTables, TextTableGetsItsBinaryTwin) {
  TempTables dir;
  std::string header = "# A table made elsewhere, with its own header line";
  dir.Write("Zel0514.dat", SyntheticText(header));
  EngineRun first;
  first.LoadAll();
  EXPECT_EQ(first.err, "# Found " + dir.Path("Zel0514.dat") + "\n");
  EXPECT_EQ(dir.Size("Zel0514.lit"), 121160u);

  // The twin's header: the binary format over the start of the header
  // line last read.
  std::string twin = dir.Read("Zel0514.lit");
  const char format[] = "nE=72,n_S=30,nV=7";
  EXPECT_EQ(std::memcmp(twin.data(), format, sizeof format), 0);
  // After the format and its zero byte the twin still carries the old header text, so the bytes
  // from sizeof format onwards must match the original line.
  EXPECT_EQ(twin.substr(sizeof format, header.size() - sizeof format),
            header.substr(sizeof format));
  for (int k = 0; k < TBL::TableValues; k++) {
    double x;
    // The doubles begin right after the 200 header bytes. Copying the bytes avoids reading a
    // double through a pointer into character data.
    std::memcpy(&x, twin.data() + 200 + 8 * k, 8);
    int v = k % NV, s = (k / NV) % NS, e = k / (NV * NS);
    ASSERT_EQ(x, Synthetic(e, s, v)) << k;
  }

  // The next run reads the twin, not the text.
  dir.Write("Zel0514.dat", "not a table any more");
  EngineRun second;
  second.LoadAll();
  EXPECT_EQ(second.err, "# Found " + dir.Path("Zel0514.lit") + " (100%) OK. \n");
  // Index 5 * 7 + 1 = 36 is energy 0, impact point 5, value 1, which is 0.5 * 5 = 2.5.
  EXPECT_EQ(second.tbl.Table(1, 2)[5 * NV + 1], Synthetic(0, 5, 1));

  // A header line longer than 200 characters is no damage.
  dir.Write("Zel1405.dat", SyntheticText(std::string(300, '#') + " 1 2 3"));
  EngineRun third;
  third.LoadAll();
  EXPECT_NE(third.err.find("# Found " + dir.Path("Zel1405.dat") + "\n"), std::string::npos)
      << third.err;
  EXPECT_EQ(third.tbl.Table(2, 1)[0], Synthetic(0, 0, 0));
}

TEST(ScatterTables, LookupInterpolatesInEnergyAndImpactParameter) {
  TempTables dir;
  dir.Write("Zel0514.dat", SyntheticText("x"));
  EngineRun run;
  run.LoadAll();
  double v[7];

  // Interpolates by hand: first in energy at impact points s and s + 1, then between those two
  // results. A fraction below 0 extrapolates from the same cell.
  auto expect = [&](int e, int s, double fE, double fp, int k) {
    double a = Synthetic(e, s, k) + fE * (Synthetic(e + 1, s, k) - Synthetic(e, s, k));
    double b = Synthetic(e, s + 1, k) + fE * (Synthetic(e + 1, s + 1, k) - Synthetic(e, s + 1, k));
    return a + fp * (b - a);
  };

  // A grid energy and impact parameter select the node itself.
  double E = ScatterGrid::Energy(5), p = ScatterGrid::ImpactParameter(3);
  run.Lookup(1, 2, E, p, v);
  for (int k = 0; k < 5; k++) EXPECT_DOUBLE_EQ(v[k], Synthetic(5, 3, k)) << k;
  EXPECT_EQ(v[5], 0.0);
  EXPECT_EQ(v[6], 0.0);

  // 9 eV is below the grid: the first interval, extrapolated.
  run.Lookup(1, 2, 9.0, 1.1, v);
  // The energy fraction is negative because 9 lies below the first point at 10. The impact
  // parameter 1.1 is half way between point 13 at 1.0 and point 14 at 1.2.
  double fE = (9.0 - 10.0) / (ScatterGrid::Energy(1) - 10.0), fp = (1.1 - 1.0) / 0.2;
  for (int k = 0; k < 5; k++) EXPECT_NEAR(v[k], expect(0, 13, fE, fp, k), 1e-9) << k;

  // 4.5 A lies half way between 4.0 and 5.0.
  E = 3000.0;
  run.Lookup(1, 2, E, 4.5, v);
  int e = 0;
  while (ScatterGrid::Energy(e + 1) <= E) e++;
  fE = (E - ScatterGrid::Energy(e)) / (ScatterGrid::Energy(e + 1) - ScatterGrid::Energy(e));
  for (int k = 0; k < 5; k++)
    EXPECT_NEAR(v[k], expect(e, 28, fE, 0.5, k),
                1e-9 * std::fabs(expect(e, 28, fE, 0.5, k)) + 1e-12)
        << k;

  // An impact parameter below the first point extrapolates too.
  run.Lookup(1, 2, ScatterGrid::Energy(10), 0.0, v);
  // The fraction is -1, one full interval below the first point. Value 1 at energy 10 is 0.2 there
  // and rises by 0.5 per point, so the result is 0.2 - 0.5 = -0.3. Value 1 has no limit, so the
  // negative number comes through.
  fp = (0.0 - 0.0005) / (0.001 - 0.0005);
  EXPECT_NEAR(v[1], expect(10, 0, 0.0, fp, 1), 1e-12);
  EXPECT_EQ(run.err.find("Generating"), std::string::npos);
}

TEST(ScatterTables, IntervalsAreTheLastGridPointNotAbove) {
  // The impact parameter's interval against a plain scan of the grid, on
  // the points themselves, the values next to them and the bin edges, and
  // at random; the energy's likewise; and a lookup through a shared energy
  // point, or in two halves, gives the values of the lookup at that energy.
  auto scan = [](double x, const double* grid, int n) {
    // Starting from 0 gives interval 0 for anything below the grid, and the loop ends at n - 1 for
    // anything on or above the last point.
    int i = 0;
    while (i + 1 < n && grid[i + 1] <= x) ++i;
    return i;
  };
  std::vector<double> probes = {0.0, -1.0, 0.1, 4.999999, 5.0, 7.5, 1e300};
  for (int s = 0; s < NS; ++s) {
    const double g = ScatterGrid::ImpactParameter(s);
    // The neighbouring doubles on both sides of a grid point catch an interval that is off by one
    // through rounding.
    for (double x : {g, std::nextafter(g, 0.0), std::nextafter(g, 10.0)}) probes.push_back(x);
  }
  for (int k = 0; k <= 100; ++k)
    for (double x : {k / 20.0, std::nextafter(k / 20.0, 0.0), std::nextafter(k / 20.0, 10.0)})
      probes.push_back(x);
  // A fixed seed makes the probes the same in each run. The multiplication wraps around as
  // unsigned arithmetic allows, and the upper 24 bits divided by 2^24 give a fraction in [0, 1).
  unsigned state = 12345;
  for (int k = 0; k < 20000; ++k) {
    state = state * 1664525u + 1013904223u;
    // Reaches up to 5.2, a little past the last impact parameter at 5.0.
    probes.push_back(5.2 * (state >> 8) / 16777216.0);
  }
  const double* impacts = ScatterGrid::ImpactParameters();
  for (double p : probes) EXPECT_EQ(TBL::ImpactInterval(p), scan(p, impacts, NS)) << p;

  const double* energies = ScatterGrid::Energies();
  std::vector<double> energyProbes = {-5.0, 0.0, 7.99, 8.0, 1e7, 1e30};
  for (int e = 0; e < NE; ++e) {
    const double E = ScatterGrid::Energy(e);
    for (double x : {E, std::nextafter(E, 0.0), std::nextafter(E, 1e9), E * 1.1}) energyProbes.push_back(x);
  }
  for (int k = 3; k < 25; ++k)
    for (int j = 0; j < 16; ++j) {
      // Splits each power of two from 2^3 into sixteen equal parts. For k = 3 and j = 4 the edge
      // is 8 * 1.25 = 10, the first grid energy.
      const double edge = std::ldexp(1.0 + j / 16.0, k);
      for (double x : {edge, std::nextafter(edge, 0.0)}) energyProbes.push_back(x);
    }
  for (int k = 0; k < 20000; ++k) {
    state = state * 1664525u + 1013904223u;
    // Spreads the probes evenly in the logarithm, from 5 to about 1e7, so the low energies are
    // covered as densely as the high ones.
    energyProbes.push_back(5.0 * std::pow(10.0, 6.3 * (state >> 8) / 16777216.0));
  }
  // AtEnergy returns the last index for an energy past the grid and does not stop the program; the
  // stop belongs to Lookup.
  for (double E : energyProbes) EXPECT_EQ(TBL::AtEnergy(E).e, scan(E, energies, NE)) << E;

  TempTables dir;
  dir.Write("Zel0514.dat", SyntheticText("x"));
  EngineRun run;
  run.LoadAll();
  for (double E : {9.0, 10.0, 777.7, 3000.0, 12345.6}) {
    const TBL::EnergyPoint at = TBL::AtEnergy(E);
    for (double p : {0.0, 0.0007, 0.1, 0.17, 1.3, 4.5}) {
      double v[7], w[7];
      run.Lookup(1, 2, E, p, v);
      run.tbl.Lookup(1, 2, at, p, w);
      // Comparing the bytes is stricter than ==, which would accept -0.0 for 0.0.
      for (int k = 0; k < 7; ++k) EXPECT_EQ(std::memcmp(&v[k], &w[k], sizeof(double)), 0) << E << " " << p;
      const TBL::Cell cell = run.tbl.Locate(1, 2, at, p);
      // A Cell gives the plain interpolated value, and Lookup adds the limits. The test applies
      // them to values 0 and 4; values 1 and 2 have none and must agree as they are.
      EXPECT_EQ(std::min(cell.Value(0), 0.0), v[0]);
      for (int k : {1, 2}) EXPECT_EQ(cell.Value(k), v[k]);
      EXPECT_EQ(std::max(cell.Value(4), 0.0), v[4]);
    }
  }
}

TEST(ScatterTables, LookupLimitsItsResults) {
  // Value 0 at most 0, value 3 within [0, E], value 4 at least 0, 5 and 6
  // always 0, whatever the table says.
  TempTables dir;
  std::string text = std::string(200, '%') + "\n";
  for (int k = 0; k < TBL::TableValues; k++) {
    // The same row stands at each grid point, so interpolation returns it unchanged and what
    // differs in the result comes from the limits: 0.75 becomes 0, 1e9 becomes the energy 500 and
    // -3 becomes 0.
    static const double row[7] = {0.75, -2.0, -0.5, 1e9, -3.0, 5.0, 6.0};
    text += std::to_string(row[k % 7]) + " ";
  }
  dir.Write("Zel0505.dat", text);
  TBL tbl;
  TBL::Species b[1] = {kBoron};
  tbl.SetSpecies(1, b);
  ::testing::internal::CaptureStderr();
  tbl.LoadAll();
  ::testing::internal::GetCapturedStderr();
  double v[7];
  tbl.Lookup(1, 1, 500.0, 1.3, v);
  EXPECT_EQ(v[0], 0.0);
  EXPECT_NEAR(v[1], -2.0, 1e-12);
  EXPECT_NEAR(v[2], -0.5, 1e-12);
  EXPECT_EQ(v[3], 500.0);
  EXPECT_EQ(v[4], 0.0);
  EXPECT_EQ(v[5], 0.0);
  EXPECT_EQ(v[6], 0.0);
}

TEST(ScatterTablesDeath, PastTheLastIntervalStops) {
  TempTables dir;
  dir.Write("Zel0514.dat", SyntheticText("x"));
  TBL tbl;
  tbl.SetSpecies(2, kPair);
  ::testing::internal::CaptureStderr();
  tbl.LoadAll();
  ::testing::internal::GetCapturedStderr();
  double v[7];
  // In these cases the energy or the impact parameter is on or past its last point, where the
  // interval has no upper neighbour to interpolate with. The indices in the message are that last
  // point, 71 or 29, for the coordinate that ran out.
  const struct {
    double E, p;
    const char* text;
  } cases[] = {
      {8254041.852, 1.0,
       "# Error: Maximum energy tabulated reached\n# E= 8.25404e+06 eV, p=1 angstroms\n# nE= 71, "
       "np=13\n"},
      {2e7, 0.2,
       "# Error: Maximum energy tabulated reached\n# E= 2e+07 eV, p=0.2 angstroms\n# nE= 71, "
       "np=8\n"},
      {1000.0, 5.0,
       "# Error: Maximum energy tabulated reached\n# E= 1000 eV, p=5 angstroms\n# nE= 24, np=29\n"},
      {1000.0, 7.5, "# E= 1000 eV, p=7.5 angstroms\n# nE= 24, np=29\n"},
  };
  // EXPECT_EXIT runs the statement in a child process, so the loop goes on with the same loaded
  // table after each stop.
  for (const auto& c : cases)
    EXPECT_EXIT(tbl.Lookup(1, 2, c.E, c.p, v), EngineExit(407), HasText(c.text))
        << c.E << " " << c.p;
  // Just below the last points is still inside.
  tbl.Lookup(1, 2, 8254041.0, 4.999, v);
  EXPECT_GT(v[3], 0.0);
}

TEST(ScatterTables, DamagedBinaryTwinIsNotTrusted) {
  TempTables dir;
  dir.Write("Zel0514.dat", SyntheticText("x"));
  {
    EngineRun run;
    run.LoadAll();
  }
  std::string whole = dir.Read("Zel0514.lit");
  ASSERT_EQ(whole.size(), 121160u);

  // Cut short, over-long, or with another header: read from the text
  // table again and the twin written anew.
  std::string wrongHeader = whole;
  // Turns nE=72 into nE=92 and keeps the length, so the header check alone has to reject the twin.
  wrongHeader[3] = '9';
  for (const std::string& bad : {whole.substr(0, 60000), whole + "x", wrongHeader, std::string()}) {
    dir.Write("Zel0514.lit", bad);
    EngineRun run;
    run.LoadAll();
    EXPECT_NE(run.err.find("# Damaged table " + dir.Path("Zel0514.lit")), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("# Found " + dir.Path("Zel0514.dat") + "\n"), std::string::npos)
        << run.err;
    // The repaired twin must match byte for byte. Comparing inside EXPECT_TRUE keeps a failure
    // from printing two strings of 121160 bytes.
    EXPECT_TRUE(dir.Read("Zel0514.lit") == whole);
    EXPECT_EQ(run.tbl.Table(1, 2)[NV * NS * 3 + 4], Synthetic(3, 0, 4));
  }
}

TEST(ScatterTables, DamagedTextTableIsNotTrusted) {
  TempTables dir;
  // One value missing, one too many, a word after the last value, and no values at all.
  for (const std::string& bad :
       {SyntheticText("x", TBL::TableValues - 1), SyntheticText("x") + " 1.5\n",
        SyntheticText("x") + "end\n", std::string("header only\n")}) {
    dir.Write("Zel0514.dat", bad);
    EngineRun run;
    run.LoadAll();
    EXPECT_NE(run.err.find("# Damaged table " + dir.Path("Zel0514.dat")), std::string::npos)
        << run.err;
    EXPECT_EQ(run.tbl.Table(1, 2), nullptr);
    // No twin may be left from a rejected text table, because the next run would look at the twin
    // first.
    EXPECT_FALSE(dir.Exists("Zel0514.lit"));
  }
}

// Acceptance: a truncated twin without a text table is made again from
// scratch at the first lookup.
TEST(ScatterTables, TruncatedTwinIsRegenerated) {
  TempTables dir;
  std::string part(50000, '\0');
  // Eighteen bytes are the 17 characters and their terminating zero. With the header valid, the
  // short length is the sign of damage.
  std::memcpy(part.data(), "nE=72,n_S=30,nV=7", 18);
  dir.Write("Zel1405.lit", part);
  EngineRun run;
  run.LoadAll();
  EXPECT_NE(run.err.find("# Damaged table " + dir.Path("Zel1405.lit")), std::string::npos);
  double v[7];
  run.Lookup(2, 1, 100.0, 0.2, v);
  EXPECT_NE(run.err.find("# Generating nuclear stopping table Zel1405.dat\n"), std::string::npos);
  EXPECT_EQ(dir.Size("Zel1405.lit"), 121160u);
  EXPECT_EQ(dir.Listing(), "Zel1405.dat Zel1405.lit ");
  EXPECT_GT(v[4], 0.0);
  // In a generated table values 3 and 4 together account for the energy of the lookup, here 100
  // eV.
  EXPECT_NEAR(v[3] + v[4], 100.0, 0.01);
}

TEST(ScatterTablesDeath, TwinThatCannotBeWrittenStops) {
  TempTables dir;
  dir.Write("Zel0514.dat", SyntheticText("x"));
  TBL tbl;
  tbl.SetSpecies(2, kPair);
  ::testing::internal::CaptureStderr();
  // Loads the table directly, without LoadAll, so no twin is written before SaveBinary gets its
  // path.
  ASSERT_TRUE(tbl.LoadASCII(1, 2, dir.Path("Zel0514.dat")));
  ::testing::internal::GetCapturedStderr();
  std::string path = dir.Path("no-such-folder/Zel0514.lit");
  EXPECT_EXIT(tbl.SaveBinary(1, 2, path), EngineExit(301), HasText("# Error: TBL::SaveBinary"));
}

TEST(ScatterTablesDeath, GenerationIntoAMissingFolderStops) {
  TempTables dir;
  // The file name is appended directly to this folder, so the slash at the end is needed. No
  // LoadAll comes first: Lookup finds no table, starts to generate one and stops when it cannot
  // open the file.
  SetEnvironment("TABLES3DDIR", (dir.prefix + "absent/").c_str());
  TBL tbl;
  tbl.threads = 2;
  tbl.SetSpecies(2, kPair);
  double v[7];
  EXPECT_EXIT(
      tbl.Lookup(1, 2, 100.0, 0.1, v), EngineExit(300),
      HasText("# Error: TC::SAVE_ASCII, Can't open file " + dir.prefix + "absent/Zel0514.dat\n"));
}
