// Per-species histograms, their result files and plot commands, and the
// damage histogram's axis and files.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "EngineTestSupport.h"
#include "results/Histogram.h"

namespace {

using namespace zortest;

std::string FirstLine(const fs::path& p) {
  std::istringstream in(ReadFile(p));
  std::string line;
  std::getline(in, line);
  return line;
}

#ifndef _WIN32
// Runs gnuplot on a command file with a text terminal; returns its exit
// status and keeps its messages in errors.
int RunGnuplot(const std::string& commands, std::string* errors) {
  // The terminal is set ahead of the plot commands, so gnuplot needs no display unless the
  // commands pick another terminal themselves.
  WriteFile("run.gp", "set term dumb\n" + commands);
  // Both streams go to files in the working directory, so a caller should already be in a scratch
  // directory. On Linux std::system gives the raw wait status: exit code 1 arrives as 256, so
  // compare the result with 0 and nothing else.
  const int rc = std::system("gnuplot run.gp > gnuplot.out 2> gnuplot.err");
  *errors = ReadFile("gnuplot.err");
  return rc;
}
#endif

// Each record is (final depth in A, weight, path length in A). The order matters: Initialize
// prepares the histogram, the records are added, and BuildFromList then derives the profiles and
// sums from them. Rare-event setting 0 is used, so tests about split zones have to initialize a
// histogram themselves.
Hist MakeHist(double dose, std::initializer_list<Vec3> records) {
  Hist h;
  h.Initialize(0, 1e10, dose);
  for (const Vec3& r : records) h.records.Add(r);
  h.BuildFromList();
  return h;
}

TEST(Hist, SplitZonesFromTheRareEventSetting) {
  Hist h;
  h.Initialize(3, 1000.0, 1e14);
  EXPECT_EQ(10, h.zones);  // 3 x 3.3219 = 9.97
  EXPECT_DOUBLE_EQ(100.0, h.splitDepth[0]);
  EXPECT_DOUBLE_EQ(1000.0, h.splitDepth[9]);
  // EXPECT_EXIT runs the call in a child process, so the failing Initialize leaves this process
  // and its h untouched.
  EXPECT_EXIT(h.Initialize(7, 1000.0, 1e14), ExitCode(402),
              Literal("# Error: Hist::Initialize, Max number of orders of magnitude reached"));
  EXPECT_EXIT(h.Initialize(-1, 1000.0, 1e14), ExitCode(402), Literal("# Error: Hist::Initialize, RareEvent < 0"));
}

TEST(Hist, ProfileFileHoldsTheDoseInBinsZeroTo99) {
  ScratchDir scratch;
  const double dose = 1e14;
  // Weights 1..4; the deepest record (100 A) lands in bin 100, the negative
  // one is outside.
  Hist h = MakeHist(dose, {{10.0, 1.0, 12.0}, {55.0, 2.0, 60.0}, {100.0, 3.0, 120.0}, {-5.0, 4.0, 30.0}});
  // The total includes the record outside the target: 1 + 2 + 3 + 4 = 10, of which 4 is outside.
  EXPECT_DOUBLE_EQ(10.0, h.totalWeight);
  EXPECT_DOUBLE_EQ(4.0, h.outsideWeight);
  // The deepest record sets the axis to 100 A, so a bin is 1 A wide and depth 100 gives index 100.
  // The profile therefore needs an element beyond the 100 bins that are written to the file.
  EXPECT_DOUBLE_EQ(3.0, h.depthProfile[100]);
  EXPECT_DOUBLE_EQ(100.0, h.depthA);
  EXPECT_DOUBLE_EQ(-5.0, h.depthB);
  SaveHisto(h, 1, ".", "Histo1D.01", 1, 10, 10);
  const auto rows = DataLines(".Histo1D.01_01");
  ASSERT_EQ(100u, rows.size());
  double integral = 0.0;
  // Column 1 is a concentration per cubic cm. A bin is a hundredth of the largest depth, and 1e-8
  // turns A into cm, so the sum is a dose per square cm.
  for (const auto& r : rows) integral += r[1] * h.largestDepth * 0.01 * 1e-8;
  // Bins 0 to 99 hold weights 1 and 2. The weight in bin 100 and the outside weight still count in
  // the divisor, so 3/10 of the dose, 3e13, is left in the file.
  EXPECT_NEAR(dose * 3.0 / 10.0, integral, 1e-6 * dose);
  EXPECT_DOUBLE_EQ(5.5, rows[55][0]);  // depth in nm
  EXPECT_EQ(0u, FirstLine(".Histo1D.01_01").find("# 10 10 4 "));

  // Half of the implants without full-dose scaling: half the concentration.
  SaveHisto(h, 2, ".", "Histo1D.01", 0, 5, 10);
  const auto half = DataLines(".Histo1D.01_02");
  // Row 10 holds the record of weight 1; an empty row would compare 0 with 0 and prove nothing.
  EXPECT_NEAR(rows[10][1] / 2.0, half[10][1], 1e-9 * rows[10][1]);

  SaveHistoR(h, 1, ".", "Histo1D.01");
  const auto path = DataLines(".D_Histo1D.01_01");
  ASSERT_EQ(100u, path.size());
  // Here the axis comes from the longest path, 120 A: bins are 1.2 A wide and row 99 starts at
  // 118.8 A, or 11.88 nm.
  EXPECT_NEAR(11.88, path[99][0], 1e-9);
}

TEST(Hist, ProfilesWithoutDepthOrWeightStayFinite) {
  ScratchDir scratch;
  // Every ion stopped at the surface: no depth to scale by.
  Hist surface = MakeHist(1e14, {{0.0, 1.0, 0.0}, {0.0, 1.0, 0.0}});
  SaveHisto(surface, 1, ".", "H", 1, 2, 2);
  SaveHistoR(surface, 1, ".", "H");
  SavePearsonIV(surface, 1, ".");
  Hist empty = MakeHist(1e14, {});
  SaveHisto(empty, 2, ".", "H", 0, 0, 0);
  SavePearsonIV(empty, 2, ".");
  for (const char* name : {".H_01", ".D_H_01", ".H_02", "PearsonIV_01.dat", "PearsonIV_02.dat"}) {
    const std::string text = ReadFile(name);
    EXPECT_EQ(std::string::npos, text.find("nan")) << name;
    EXPECT_EQ(std::string::npos, text.find("inf")) << name;
  }
}

TEST(Hist, PearsonIVMomentsAndCurves) {
  ScratchDir scratch;
  // Two ions at one depth have no spread, so m2 is 0 and no curve can be fitted. The third record
  // has weight 0 and must not shift the moments.
  Hist single = MakeHist(1e14, {{40.0, 1.0, 50.0}, {40.0, 1.0, 50.0}, {100.0, 0.0, 10.0}});
  SavePearsonIV(single, 1, ".");
  const std::string text = ReadFile("PearsonIV_01.dat");
  EXPECT_NE(std::string::npos, text.find("# Straggle   m2 = 0\n"));
  EXPECT_NE(std::string::npos, text.find("# Skewness   m3 = 0\n# Kurtosis   m4 = 0\n"));
  // The message has to be the last text in the file, with no curve rows after it. If it were
  // absent, find would give npos and the comparison would fail.
  EXPECT_EQ(text.size() - std::strlen("# Cannot generate a Pearson IV\n"),
            text.find("# Cannot generate a Pearson IV\n"));

  // A skewed spread profile admits a curve; each curve integrates to the
  // dose.
  Hist spread;
  spread.Initialize(0, 1e10, 2e14);
  for (int i = 0; i <= 100; ++i) {
    const double x = i * 10.0;
    // A bell around 350 A times a factor rising with depth makes the profile lopsided; the added
    // 1e-3 keeps the weights in the far tails above zero.
    const double w = std::exp(-std::pow((x - 350.0) / 120.0, 2)) * (1.0 + 0.002 * x) + 1e-3;
    spread.records.Add(Vec3(x, w, x));
  }
  spread.BuildFromList();
  SavePearsonIV(spread, 2, ".");
  const std::string curve = ReadFile("PearsonIV_02.dat");
  ASSERT_EQ(std::string::npos, curve.find("Cannot")) << curve;
  const auto rows = DataLines("PearsonIV_02.dat");
  ASSERT_EQ(100u, rows.size());
  double g = 0.0, p = 0.0;
  for (const auto& r : rows) {
    // Rows are 10 A wide (1000 A over 100 bins); columns 1 and 2 are two separate curves, each
    // summed on its own.
    g += r[1] * 10.0 * 1e-8;
    p += r[2] * 10.0 * 1e-8;
  }
  EXPECT_NEAR(2e14, g, 1e-4 * 2e14);
  EXPECT_NEAR(2e14, p, 1e-4 * 2e14);
}

TEST(Hist3DFiles, BinaryLayoutAndTextForm) {
  ScratchDir scratch;
  Hist3D h3;
  h3.AddStepSample(100.0, 3.0, 3.0, 1.0, 120.0);
  h3.AddStepSample(50.0, 4.0, 1.0, 1.0, 60.0);
  h3.AddStepSample(-3.0, 1.0, 1.0, 1.0, 10.0);
  Matrix3 identity;
  identity.row[0] = Vec3(1, 0, 0);
  identity.row[1] = Vec3(0, 1, 0);
  identity.row[2] = Vec3(0, 0, 1);
  SaveHisto3D(h3, 1, ".", 1e14, identity, 5.431 * 5.431, 1);
  const std::string bin = ReadFile("Ion.01.histo3D.bin");
  // 12 bytes of cell counts, 48 bytes of axis limits and 50 x 50 x 50 doubles: 60 + 8 x 125000 =
  // 1000060.
  ASSERT_EQ(1000060u, bin.size());
  int32_t cells[3];
  double axes[6];
  std::memcpy(cells, bin.data(), 12);
  std::memcpy(axes, bin.data() + 12, 48);
  EXPECT_EQ(50, cells[0]);
  EXPECT_EQ(50, cells[1]);
  EXPECT_EQ(50, cells[2]);
  EXPECT_EQ(0.0, axes[0]);
  EXPECT_EQ(100.0, axes[1]);
  EXPECT_EQ(0.0, axes[2]);  // every Y positive: the range starts at 0
  EXPECT_EQ(4.0, axes[3]);
  // The deepest, largest-Y, largest-Z ion sits in the last cell of each axis.
  double last;
  // Cells are stored with Z running fastest, then Y, then depth. The ion at (100, 3, 3) has depth
  // and Z at their upper limits, so index 50 is held to 49; its Y is 3 of 4, 37.5 cells, hence 37.
  std::memcpy(&last, bin.data() + 60 + 8 * ((49 * 50 + 37) * 50 + 49), 8);
  EXPECT_GT(last, 0.0);
  const std::string text = ReadFile("Ion.01.histo3D.dat");
  EXPECT_NE(std::string::npos, text.find("# Real Ions    = 3.0\n# Virtual Ions = 3\n# Real Ions outside = 33.33 %\n"));
  // Six header lines and one line per cell, plus 50 x 50 and 50 further lines, which matches one
  // separator per row of cells and one per depth plane.
  EXPECT_EQ(6u + 125000u + 2500u + 50u, static_cast<size_t>(std::count(text.begin(), text.end(), '\n')));

  // All ions on one lateral line: no cell volume, nothing infinite.
  Hist3D flat;
  flat.AddStepSample(10.0, 0.0, 0.0, 1.0, 10.0);
  SaveHisto3D(flat, 2, ".", 1e14, identity, 29.5, 1);
  EXPECT_EQ(std::string::npos, ReadFile("Ion.02.histo3D.dat").find("inf"));

  // No real ion: no ion at all, or ions without weight.
  Hist3D none;
  EXPECT_EXIT(SaveHisto3D(none, 3, ".", 1e14, identity, 29.5, 0), ExitCode(403), Literal("RealIons <=0"));
  Hist3D weightless;
  weightless.AddStepSample(10.0, 1.0, 1.0, 0.0, 10.0);
  EXPECT_EXIT(SaveHisto3D(weightless, 4, ".", 0.0, identity, 29.5, 1), ExitCode(403), Literal("RealIons <=0"));
  // The child process shares this directory, so a file it had created would show here. The weight
  // check must come before the text file is opened.
  EXPECT_FALSE(fs::exists("Ion.04.histo3D.dat"));
}

TEST(PlotFiles, RunInGnuplot) {
#ifdef _WIN32
  GTEST_SKIP() << "gnuplot is a program of the Linux host";
#else
  ScratchDir scratch;
  fs::create_directory("Dx.in");
  Hist h = MakeHist(1e14, {{10.0, 1.0, 12.0}, {55.0, 2.0, 60.0}, {100.0, 3.0, 120.0}});
  // MakeHist uses rare-event setting 0; setting 1 gives the histogram split zones for
  // SaveSplitZones to write.
  h.Initialize(1, 100.0, 1e14);
  for (const Vec3& r : {Vec3(10.0, 1.0, 12.0), Vec3(55.0, 2.0, 60.0), Vec3(100.0, 3.0, 120.0)}) h.records.Add(r);
  h.BuildFromList();
  h.UpdateSplitDepths();
  SaveHisto(h, 1, "Dx.in", "Histo1D.01", 1, 3, 3);
  SaveHisto(h, 2, "Dx.in", "Histo1D.01", 1, 3, 3);
  // No profile with suffix _00 is saved, and a missing profile ends the program, so the 0 entry
  // has to be passed over.
  const int32_t species[] = {1, 2, 0};
  ShowFinalState1D("gnuplot0.dat", "Dx.in", "Histo1D.01", species, 3, "", " t \"This work\"", 0);
  ShowFinalState1D("gnuplot0.dat", "Dx.in", "Histo1D.01", species, 3, "set grid", "", 1);
  SaveSplitZones(h, 1, "Dx.in", "gnuplot1.dat", 3);
  SaveSplitZones(h, 1, "Dx.in", "gnuplot1.dat", 4);

  DamageHist damage;
  damage.outputDirectory = "Dx.in";
  damage.defects.bins[3] = 0.001f;
  damage.SaveAmorph1D();
  PlotAmorphization("gnuplot2.dat", "Dx.in", "", "t \"This work\"");
  GnuplotSetOutput("gnuplot2.dat", "Dx.in", "Amorph1D.dat");

  for (const char* plot : {"gnuplot0.dat", "gnuplot1.dat", "gnuplot2.dat"}) {
    std::string errors;
    EXPECT_EQ(0, RunGnuplot(ReadFile(plot), &errors)) << plot << ":\n" << errors;
    // Warnings (a flat curve) are no failure; errors name their line.
    EXPECT_EQ(std::string::npos, errors.find(" line ")) << plot;
  }
  // Checked after the loop, because these files come from running the command files, not from the
  // calls that write them.
  EXPECT_TRUE(fs::exists("Dx.in/Histo1D.01.ps"));
  EXPECT_TRUE(fs::exists("Dx.in/Amorph1D.dat.ps"));
  // Current gnuplot spells this command "set style data".
  EXPECT_EQ(std::string::npos, ReadFile("gnuplot0.dat").find("set data style"));
#endif
}

TEST(PlotFiles, MissingProfileStopsThePlot) {
  ScratchDir scratch;
  const int32_t species[] = {1, 0};
  EXPECT_EXIT(ShowFinalState1D("gnuplot0.dat", ".", "Histo1D.01", species, 2, "", "", 0), ExitCode(300),
              Literal("# Error: ShowFinalState1D, File ./.Histo1D.01_01 not found"));
}

TEST(VarHist, WideningKeepsTheIntegral) {
  VarHist h;
  EXPECT_FLOAT_EQ(0.1f, h.width);
  EXPECT_FLOAT_EQ(10.0f, h.upper);
  for (int i = 0; i < kDamageBins; ++i) h.bins[i] = static_cast<float>(i % 7);
  const double before = h.Total();
  // BinFor does more than look up: a value above the upper limit widens the axis and redistributes
  // the bins first. The total is therefore taken before this call and the axis checked after it.
  const int k = h.BinFor(15.0);
  EXPECT_NEAR(15.2, h.upper, 1e-5);
  EXPECT_NEAR(0.152, h.width, 1e-6);
  EXPECT_EQ(99, k);  // 15.0 / 0.152 = 98.7
  EXPECT_NEAR(before, h.Total(), 1e-5 * before);

  // Negative and NaN values give -1 and not a bin, so the result must be tested before it is used
  // as an index.
  EXPECT_EQ(-1, h.BinFor(-0.5));
  EXPECT_EQ(-1, h.BinFor(std::nan("")));
  // Far deeper events and even an infinite one end in a bin.
  const int far = h.BinFor(1e7);
  EXPECT_GE(far, 0);
  EXPECT_LE(far, 99);
  // The tolerance is wider than before because the float bins have now been redistributed again,
  // over a far larger range.
  EXPECT_NEAR(before, h.Total(), 1e-4 * before);
  EXPECT_EQ(99, h.BinFor(HUGE_VAL));
}

TEST(DamageHist, PreviousDamageFile) {
  ScratchDir scratch;
  fs::create_directory("Dold");
  DamageHist old;
  old.outputDirectory = "Dold";
  old.defects.SetAxis(0.0f, 250.0f);
  old.defects.bins[7] = 0.002f;
  old.SaveAmorph1D();

  DamageHist next;
  // The axis stored in the file replaces the default one in the histograms: 250 A over 100 bins
  // gives width 2.5. The file name ends at the blank, as the message with (missing) below also
  // shows.
  next.ReadPreviousDamage(1e14, 100.0, 2, 0.06, 0.8, 0.0049968, 0.15, 15.0, 0, "Dold/Amorph1D.dat ", 1e11, 1.0);
  EXPECT_FLOAT_EQ(2.5f, next.defects.width);
  EXPECT_FLOAT_EQ(250.0f, next.third.upper);
  EXPECT_FLOAT_EQ(0.002f, next.defects.bins[7]);
  EXPECT_FLOAT_EQ(1.0f, next.second.bins[50]);
  // The 30 is twice the 15.0 passed in: 0.048 / 30 / 100 = 1.6e-5.
  EXPECT_NEAR(0.06 * 0.8 / 30.0 / 100.0, next.rateFactor, 1e-15);

  EXPECT_EXIT(next.ReadPreviousDamage(1e14, 100.0, 2, 0.06, 0.8, 0.005, 0.15, 15.0, 1, "missing ", 1e11, 1.0),
              ExitCode(300), Literal("# I can't open (missing)"));
  // Two unusable files: one has an all-zero axis and blanks for data, the other a good header but
  // 99 rows where 100 are needed. Both must stop the run.
  WriteFile("zero", "# 0 0 0\n" + std::string(100 * 6, ' ') + "\n");
  std::string text = "# 0 10 0.1\n";
  for (int i = 0; i < 99; ++i) text += "0 0 0\n";
  WriteFile("short", text);
  for (const char* bad : {"zero ", "short "})
    EXPECT_EXIT(next.ReadPreviousDamage(1e14, 100.0, 2, 0.06, 0.8, 0.005, 0.15, 15.0, 1, bad, 1e11, 1.0),
                ExitCode(300), "no damage file") << bad;
}

TEST(DamageHist, AnchoCajasSetsTheAxis) {
  DamageHist d;
  // Has to be set before ReadPreviousDamage, which takes it as the bin width: 2.0 x 100 bins =
  // 200. With no file named, no stored axis overrides it.
  d.anchoCajas = 2.0;
  d.ReadPreviousDamage(1e14, 100.0, 1, 0.06, 0.8, 0.005, 0.15, 15.0, 0, "", 1e11, 1.0);
  EXPECT_FLOAT_EQ(200.0f, d.defects.upper);
  EXPECT_FLOAT_EQ(2.0f, d.second.width);
}

}  // namespace

namespace {

TEST(DamageHist, LaterBlocksKeepTheAccumulatedDamage) {
  DamageHist d;
  d.ReadPreviousDamage(1e14, 100.0, 2, 0.06, 0.8, 0.005, 0.15, 15.0, 0, "", 1e11, 1.0);
  d.defects.bins[5] = 0.001f;
  d.second.bins[5] = 0.5f;
  d.third.bins[5] = 0.25f;
  // The 1 after 15.0 marks a later block: the three histograms stay as they are, while the dose
  // takes its new value.
  d.ReadPreviousDamage(2e14, 100.0, 2, 0.06, 0.8, 0.005, 0.15, 15.0, 1, "", 1e11, 2.0);
  EXPECT_FLOAT_EQ(0.001f, d.defects.bins[5]);
  EXPECT_FLOAT_EQ(0.5f, d.second.bins[5]);
  EXPECT_FLOAT_EQ(0.25f, d.third.bins[5]);
  EXPECT_EQ(2e14, d.dose);
  // A first block of a run resets only the helper histograms.
  d.ReadPreviousDamage(2e14, 100.0, 2, 0.06, 0.8, 0.005, 0.15, 15.0, 0, "", 1e11, 2.0);
  EXPECT_FLOAT_EQ(0.001f, d.defects.bins[5]);
  EXPECT_FLOAT_EQ(1.0f, d.second.bins[5]);
  EXPECT_FLOAT_EQ(0.0f, d.third.bins[5]);
  // Bin 5 holds 0.001 against the 0.005 passed in, a ratio of 0.2, reported as 20 percent.
  EXPECT_NEAR(20.0, d.MaxAmorphization(), 1e-4);
}

}  // namespace
