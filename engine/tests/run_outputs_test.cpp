// Result files of whole runs: a small boron-into-silicon implant, dose
// steps over several blocks and the continuation from an earlier run's
// damage.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "EngineTestSupport.h"

namespace {

using namespace zortest;

const char* kSilicon =
    "Atom B 5 11.009 1250 Atom Si 14 28.0855 645\n"
    "XTal 2 6 0 0 0 15 XTal 2 6 0.25 0.25 0.25 15\n"
    "Projectiles 1 0 ENERGY 2000 Tha 7 Phi 22 Divergence 0.5\n";

// A scratch directory with the silicon density stand-in; the scattering
// tables are made in ./Tables on first use.
class RunDir : public ScratchDir {
 public:
  RunDir() {
    fs::create_directory("Tables");
    WriteFile("Tables/EDT_Si", "5.431 2\n5.431 2\n5.431 2\n0.2 0.2 0.2 0.2 0.2 0.2 0.2 0.2\n");
  }
};

TEST(RunOutputs, SmallBoronIntoSilicon) {
  RunDir dir;
  std::unique_ptr<Simulation> sim;
  ASSERT_EQ(0, RunInputQuietly("b.in", std::string(kSilicon) + "NumberOfImplants 12 Dose 1e14 ShowHisto1D 1 ShowDamage 1\n"
                   "REThreshold 5 REInterval 5\n", &sim));
  for (const char* f : {"Db.in/.Histo1D.01_01", "Db.in/.D_Histo1D.01_01", "Db.in/Histo1D.01_01",
                        "Db.in/Amorph1D.dat", "Db.in/DDBC_1D.dat", "Db.in/MaxAmorf_vs_Dose.dat"})
    EXPECT_TRUE(fs::exists(f)) << f;
  EXPECT_EQ(12u, DataLines("Db.in/DDBC_1D.dat").size());
  const auto maxAmorf = DataLines("Db.in/MaxAmorf_vs_Dose.dat");
  ASSERT_EQ(12u, maxAmorf.size());
  EXPECT_NEAR(1e14 / 12, maxAmorf[0][0], 1e-5 * 1e14 / 12);  // the dose reached after implant 1
  EXPECT_NEAR(1e14, maxAmorf[11][0], 1e-5 * 1e14);

  const std::string bin = ReadFile("Db.in/Ion.01.histo3D.bin");
  ASSERT_EQ(1000060u, bin.size());
  int32_t cells[3];
  std::memcpy(cells, bin.data(), 12);
  EXPECT_EQ(50, cells[0]);
  EXPECT_EQ(50, cells[1]);
  EXPECT_EQ(50, cells[2]);

  // The profile holds the dose's share of the weight in bins 0..99.
  const Hist& h = sim->HistOf(1);
  ASSERT_GT(h.totalWeight, 0.0);
  double inBins = 0.0;
  for (int i = 0; i < 100; ++i) inBins += h.depthProfile[i];
  double integral = 0.0;
  for (const auto& r : DataLines("Db.in/.Histo1D.01_01")) integral += r[1] * h.largestDepth * 0.01 * 1e-8;
  EXPECT_NEAR(1e14 * inBins / h.totalWeight, integral, 1e-6 * 1e14);

  // The plot command files of the run run in gnuplot.
#ifndef _WIN32
  for (const char* plot : {"gnuplot0.dat", "gnuplot2.dat"}) {
    WriteFile("run.gp", "set term dumb\n" + ReadFile(plot));
    EXPECT_EQ(0, std::system("gnuplot run.gp > gp.out 2> gp.err")) << plot << ReadFile("gp.err");
    EXPECT_EQ(std::string::npos, ReadFile("gp.err").find(" line ")) << plot;
  }
#endif
}

TEST(RunOutputs, IonsBackOutOfTheSurfaceAreOutsideNotAtDepthZero) {
  // Boron at 15 keV into silicon: a few ions in a hundred leave back through
  // the surface. They end a few Angstrom above it, less than half of a
  // profile bin, and count as outside; the profile holds the others, so
  // implanted and outside ions add up to the ions.
  RunDir dir;
  std::unique_ptr<Simulation> sim;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int rc = RunInput(
      "r.in", std::string(kSilicon) + "ENERGY 15000 NumberOfImplants 300 Dose 1e14 LevelOfSimulation 1\n", &sim);
  const std::string out = testing::internal::GetCapturedStdout();
  testing::internal::GetCapturedStderr();
  ASSERT_EQ(0, rc);
  size_t back = 0;
  for (size_t at = out.find("BACK SCATTERED"); at != std::string::npos; at = out.find("BACK SCATTERED", at + 1))
    ++back;
  ASSERT_GT(back, 0u);
  const Hist& h = sim->HistOf(1);
  const double ion = h.totalWeight / 300;
  EXPECT_NEAR(back * ion, h.outsideWeight, 1e-9 * h.totalWeight);
  double implanted = 0.0;
  for (int i = 0; i <= 100; ++i) implanted += h.depthProfile[i];
  EXPECT_NEAR(h.totalWeight, implanted + h.outsideWeight, 1e-9 * h.totalWeight);
  // Bin 0 holds only ions at rest within half a bin of the surface, not
  // the ones that left: the profile file's first line gives the outside
  // ions' concentration, and its first bin is no larger than its peak.
  const auto rows = DataLines("Dr.in/.Histo1D.01_01");
  ASSERT_EQ(100u, rows.size());
  double peak = 0.0;
  for (const auto& r : rows) peak = std::max(peak, r[1]);
  EXPECT_LT(rows[0][1], 0.5 * peak);
  const std::string file = ReadFile("Dr.in/.Histo1D.01_01");
  const std::string head = file.substr(0, file.find('\n'));
  int counter = 0, records = 0;
  double real = 0.0, outside = 0.0;
  ASSERT_EQ(4, std::sscanf(head.c_str(), "# %d %lf %d %lf", &counter, &real, &records, &outside)) << head;
  EXPECT_EQ(300, records);
  EXPECT_GT(outside, 0.0);
}

TEST(RunOutputs, DamageAddsUpOverBlocksAndContinuesFromAFile) {
  RunDir dir;
  const std::string blocks = std::string(kSilicon) + "LevelOfSimulation 2 NumberOfImplants 4 Temperature 10\n"
                             "Dose 1e14 NextSimulation Dose 1e14\n";
  ASSERT_EQ(0, RunInputQuietly("m.in", blocks));
  const auto lines = DataLines("Dm.in/MaxAmorf_vs_Dose.dat");
  ASSERT_EQ(8u, lines.size());
  // Column 4: the damage integral never drops from one block to the next.
  EXPECT_GT(lines[3][3], 0.0);
  EXPECT_GE(lines[4][3], lines[3][3]);
  EXPECT_GT(lines[7][3], lines[3][3]);

  // A new run starts from the damage the first one left.
  ASSERT_EQ(0, RunInputQuietly("c.in", std::string(kSilicon) + "LevelOfSimulation 2 NumberOfImplants 1 Temperature 10\n"
                   "PreviousDamageFile[ Dm.in/Amorph1D.dat ]\n"));
  const auto cont = DataLines("Dc.in/MaxAmorf_vs_Dose.dat");
  ASSERT_EQ(1u, cont.size());
  EXPECT_GE(cont[0][3], lines[7][3] * 0.999);
}

// A run that ends with an error while its output is held back says so on
// the test program's own standard error: the test program does not just
// stop without a word.
TEST(RunOutputs, AnErrorOfARunWhoseOutputIsHeldBackIsTold) {
  RunDir dir;
  EXPECT_EXIT(RunInputQuietly("bad.in", "Frobnicate 1\n"), ExitCode(605),
              Literal("[ run ended with error 605 while its output was held back ] "
                      "# Error: Input::ReadParameters, No keyword found in bad.in"));
}

TEST(RunOutputs, SplitBlockThenUnsplitBlockJoinsByGroup) {
  RunDir dir;
  ASSERT_EQ(0, RunInputQuietly("j.in", std::string(kSilicon) + "NumberOfImplants 3\n"
                   "Dose 1.11e16 DoseSplitting 1 NextSimulation Dose 1e14 DoseSplitting 0\n"));
  for (const char* f : {"Dj.in/.Histo1D.01_01", "Dj.in/.Histo1D.02_01", "Dj.in/.Histo1D.03_01",
                        "Dj.in/.Histo1D.04_01", "Dj.in/Histo1D.01_01", "Dj.in/Histo1D.02_01"})
    EXPECT_TRUE(fs::exists(f)) << f;
  EXPECT_FALSE(fs::exists("Dj.in/Histo1D.03_01"));
}

}  // namespace
