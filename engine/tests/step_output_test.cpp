// The outputs of the dose steps of a block, the end-of-block files, replot
// mode and the join of dose-split profiles, driven with made-up ions.
#include <cstdio>
#include <cstring>

#include "EngineTestSupport.h"

namespace {

using namespace zortest;

// Moves on by one character after a match, so overlapping occurrences would count separately.
size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Reads an input file and prepares its block k as the block set-up does.
std::unique_ptr<Simulation> ReadOnly(const std::string& name, const std::string& text) {
  WriteFile(name, text);
  // The argument strings are named so that the pointers in argv stay valid until ReadInput
  // returns. The list ends with a null pointer, as in main.
  std::string arg0 = "zorsim", arg1 = name;
  char* argv[] = {arg0.data(), arg1.data(), nullptr};
  auto sim = std::make_unique<Simulation>();
  sim->SetDefaults();
  sim->ReadInput(2, argv);
  // With identity axes the x coordinate of a position is its depth.
  sim->axes.row[0] = Vec3(1, 0, 0);
  sim->axes.row[1] = Vec3(0, 1, 0);
  sim->axes.row[2] = Vec3(0, 0, 1);
  return sim;
}

// Follows an order that later lines rely on: the projectile is filled in before the projectiles
// are counted, their histograms are initialised for that count, and the ion weight is set before
// ReadPreviousDamage takes it. Blocks are numbered from 1, and k - 1 is passed on as the number of
// blocks before this one.
void PrepareBlock(Simulation& sim, int k) {
  sim.block = sim.blocks.At(k)->data;
  if (sim.block.projectiles[0] == 0) sim.block.projectiles[0] = sim.block.defaultProjectile;
  sim.numberOfProjectiles = sim.block.NumberOfProjectiles();
  for (int i = 0; i < sim.numberOfProjectiles; ++i)
    sim.HistOf(sim.block.projectiles[i]).Initialize(sim.block.rareEvent, sim.maxDepth, sim.block.dose);
  sim.implantCounter = 1;
  // Each simulated ion stands for a share of the dose over the implanted area. The factor 1e16 is
  // the number of square angstroms in a square centimetre. Twice the implants halve the weight.
  sim.ionWeight = sim.implantationArea * sim.block.dose / (sim.block.numberOfImplants * 1e16);
  sim.damage.outputDirectory = sim.outputDirectory;
  sim.damage.ReadPreviousDamage(sim.block.dose, sim.implantationArea, sim.levelOfSimulation,
                                sim.recombinationFactor, sim.kinchinPeaseConstant, sim.amorphizationDensity * 1e-24,
                                sim.cutOffEnergy, sim.displacementEnergy, k - 1, sim.previousDamageFile,
                                sim.doseRate, sim.ionWeight);
}

// Makes an ion that has already come to its end, so WriteStepOutput can be driven without
// following a trajectory. The status decides how it is counted and whether it gets a line in the
// table.
Particle Ion(double depth, int32_t status, double weight, double path, int species = 1) {
  Particle p;
  p.atom.species = static_cast<uint8_t>(species);
  p.position = Vec3(depth, 1.0 + depth * 0.01, -2.0);
  p.status = status;
  p.weight = weight;
  p.path = path;
  p.collisions = 3;
  p.stats[1] = 1e-13;
  return p;
}

TEST(StepOutput, PeriodicFilesTableLinesAndPerImplantValues) {
  ScratchDir scratch;
  // With a threshold of 100 and an interval of 100, the first periodic profile is due at implant
  // 200, not at 100.
  auto sim = ReadOnly("s.in", "NumberOfImplants 250 Dose 1e14 REThreshold 100 REInterval 100 ShowHisto1D 1\n");
  PrepareBlock(*sim, 1);
  // Emptied first, so that the count of plot commands below covers this test alone.
  std::ofstream("gnuplot0.dat", std::ios::trunc);
  const fs::path profile = "Ds.in/.Histo1D.01_01";
  testing::internal::CaptureStdout();
  for (int i = 1; i <= 250; ++i) {
    sim->finished.Clear();
    sim->finished.Add(Ion(10.0 + i % 50, kImplantedIon, sim->ionWeight, 30.0));
    // A recoil that ended in the lattice: counted, not tabled.
    sim->finished.Add(Ion(5.0, kInterstitial, sim->ionWeight, 4.0));
    if (i == 3) sim->finished.Add(Ion(-1.0, kBackScattered, sim->ionWeight, 8.0));
    sim->damage.implantDamage = i;
    // The return value is the number of the next implant, so after step i it must be i + 1.
    EXPECT_EQ(static_cast<uint32_t>(i + 1), sim->WriteStepOutput());
    if (i == 199) {
      EXPECT_FALSE(fs::exists(profile));
    }
    if (i == 200) {
      EXPECT_TRUE(fs::exists(profile));
    }
  }
  const std::string out = testing::internal::GetCapturedStdout();
  // One line per implanted ion and one for the ion scattered back at implant 3: 250 + 1. The 250
  // interstitials add none.
  EXPECT_EQ(251u, Count(out, "\n"));
  EXPECT_EQ(1u, Count(out, "BACK SCATTERED"));
  EXPECT_EQ(0u, Count(out, "INTERSTITIAL"));
  // Rows are held back until flushed; without this call the file could be read before its last
  // rows are in it.
  sim->FlushRows();
  const auto ddbc = DataLines("Ds.in/DDBC_1D.dat");
  ASSERT_EQ(250u, ddbc.size());
  EXPECT_EQ(1.0, ddbc[0][0]);
  EXPECT_EQ(250.0, ddbc[249][0]);
  // The per-implant damage is cleared once its row is written, so the next implant starts from
  // zero.
  EXPECT_EQ(0.0, sim->damage.implantDamage);
  // Implant 200 wrote it; 300 is never reached.
  std::istringstream head(ReadFile(profile));
  std::string hash;
  int counter = 0;
  head >> hash >> counter;
  EXPECT_EQ(200, counter);
  EXPECT_EQ(1u, Count(ReadFile("gnuplot0.dat"), "plot "));
  // Every finished particle counts here, tabled or not: 250 ions, 250 recoils and 1 scattered
  // back.
  EXPECT_EQ(501u, sim->stats.particles);
}

TEST(StepOutput, NoPeriodicFilesWithIntervalZero) {
  ScratchDir scratch;
  // A threshold of 0 is passed from the first implant on, so it is the interval of 0 that must
  // switch the files off.
  auto sim = ReadOnly("z.in", "NumberOfImplants 3 REThreshold 0 REInterval 0\n");
  PrepareBlock(*sim, 1);
  testing::internal::CaptureStdout();
  for (int i = 0; i < 3; ++i) {
    sim->finished.Clear();
    sim->finished.Add(Ion(10.0, kImplantedIon, 1.0, 10.0));
    sim->WriteStepOutput();
  }
  testing::internal::GetCapturedStdout();
  EXPECT_FALSE(fs::exists("Dz.in/.Histo1D.01_01"));
}

TEST(FinalStatistics, BlockFilesAndCrossSection) {
  ScratchDir scratch;
  auto sim = ReadOnly("f.in", "NumberOfImplants 4 Dose 1e14 ENERGY 3000 PearsonIV 1 ASCII 1 Verbose 1\n");
  PrepareBlock(*sim, 1);
  testing::internal::CaptureStdout();
  for (int i = 0; i < 4; ++i) {
    sim->finished.Clear();
    sim->finished.Add(Ion(20.0 + 10 * i, kImplantedIon, sim->ionWeight, 40.0));
    // Adds to a running total that reaches 8 after four implants. The cross section uses the mean
    // of 2 per implant.
    sim->damage.displacedTotal += 2.0;  // two atoms displaced per implant
    sim->WriteStepOutput();
  }
  sim->WriteFinalStatistics(1);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(std::string::npos, out.find("Projectile 1,\tReal ions = "));
  // 2 atoms over 40 A of path in 5e22 at/cm^3.
  const double sigma = 2.0 / (5e22 * 40.0 * 1e-8);
  char expect[64];
  std::snprintf(expect, sizeof expect, "\nSigma_0 = %g cm^2\n\n", sigma);
  EXPECT_NE(std::string::npos, out.find(expect)) << out;
  EXPECT_NE(std::string::npos, out.find(" Next parameter is valid only if RareEvent is deactivated\n"));
  for (const char* f : {"Df.in/Amorph1D.dat", "Df.in/.Histo1D.01_01", "Df.in/PearsonIV_01.dat",
                        "Df.in/Ion.01.histo3D.dat", "Df.in/Ion.01.coordinates.dat"})
    EXPECT_TRUE(fs::exists(f)) << f;
  EXPECT_EQ(1000060u, fs::file_size("Df.in/Ion.01.histo3D.bin"));
  const auto cross = DataLines("CrossSectionQuenby_vs_Energy");
  // The scratch folder starts without this file, so one finished block leaves one row.
  ASSERT_EQ(1u, cross.size());
  EXPECT_EQ(3000.0, cross[0][0]);
  // The row is read back from text, which holds fewer digits than the double; hence a relative
  // tolerance.
  EXPECT_NEAR(sigma, cross[0][1], 1e-5 * sigma);
  // Header of the final profile: the four implants done.
  EXPECT_EQ(0u, ReadFile("Df.in/.Histo1D.01_01").find("# 4 "));
  EXPECT_EQ(1, sim->stats.blocksDone);
  // The samples must be emptied at the end of a block, or its ions would be mixed into the next
  // one.
  EXPECT_EQ(0, sim->hist3D[0].samples.NumberOfElements());
}

// Three blocks, the middle one split into pieces by the reader.
const char* kThreeBlocks =
    "NumberOfImplants 2 Dose 1e14 NextSimulation\n"
    "Dose 2e14 NextSimulation\n"
    "Dose 3e14\n";

// Writes a profile through the same Hist and SaveHisto calls that a simulation would use, into the
// hidden file .<base>_<species>. The first component of a record is its depth, and the deepest
// record sets the length of the axis, which has 100 bins.
void WriteProfile(const std::string& dir, const std::string& base, int species, double dose,
                  std::initializer_list<Vec3> records) {
  Hist h;
  h.Initialize(0, 1e10, dose);
  for (const Vec3& r : records) h.records.Add(r);
  h.BuildFromList();
  SaveHisto(h, species, dir, base, 1, 2, 2);
}

TEST(Replot, PromptsPerBlockAndWritesPlotFiles) {
  ScratchDir scratch;
  WriteFile("x.in", kThreeBlocks);
  fs::create_directory("Dx.in");
  for (int k = 1; k <= 3; ++k) {
    WriteProfile("Dx.in", "Histo1D.0" + std::to_string(k), 1, 1e14 * k, {{10.0 * k, 1.0, 5.0}, {60.0, 1.0, 9.0}});
  }
  WriteFile("empty", "");
  // Standard input becomes an empty file, so each prompt for the enter key meets the end of input
  // at once and the test cannot hang.
  ASSERT_NE(nullptr, std::freopen("empty", "r", stdin));
  testing::internal::CaptureStdout();
  // The third argument, 1, selects replot mode: the profiles written above are plotted and no ions
  // are simulated.
  EXPECT_EQ(0, RunEngine({"zorsim", "x.in", "1"}));
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(1u, Count(out, "Implant 1. Press enter\n"));
  EXPECT_EQ(1u, Count(out, "Implant 3. Press enter\n"));
  EXPECT_EQ(3u, Count(out, "Press enter"));
  EXPECT_FALSE(fs::exists("Dx.in/MaxAmorf_vs_Dose.dat"));  // nothing simulated
  const std::string plot0 = ReadFile("GnuPlot_0.gplot");
  EXPECT_NE(std::string::npos, plot0.find("Dx.in/.Histo1D.03_01"));
  // After the run the plot file names block 3 and not block 2, so it holds the latest block rather
  // than a collection of them.
  EXPECT_EQ(std::string::npos, plot0.find("Histo1D.02"));
  EXPECT_NE(std::string::npos, ReadFile("GnuPlot_2.gplot").find("Dx.in/Amorph1D.dat"));
  // The joined (here: copied) profiles of the three unsplit blocks.
  for (const char* f : {"Dx.in/Histo1D.01_01", "Dx.in/Histo1D.02_01", "Dx.in/Histo1D.03_01"})
    EXPECT_TRUE(fs::exists(f)) << f;
#ifndef _WIN32
  // Replot mode has simulated nothing, so the damage file that GnuPlot_2.gplot refers to is
  // written here. One bin gets a value above zero to give the plot a point.
  DamageHist d;
  d.outputDirectory = "Dx.in";
  d.defects.bins[4] = 0.001f;
  d.SaveAmorph1D();
  for (const char* plot : {"GnuPlot_0.gplot", "GnuPlot_2.gplot"}) {
    // The dumb terminal draws with characters, so no display is needed.
    WriteFile("run.gp", "set term dumb\n" + ReadFile(plot));
    // Needs gnuplot on the search path, as any exit status other than 0 fails the check.
    EXPECT_EQ(0, std::system("gnuplot run.gp > gp.out 2> gp.err")) << plot << ReadFile("gp.err");
    // Warnings (a flat curve) are no failure; errors name their line.
    EXPECT_EQ(std::string::npos, ReadFile("gp.err").find(" line ")) << plot;
  }
#endif
}

TEST(Replot, ThirdArgumentZeroOrTextRunsNormally) {
  ScratchDir scratch;
  // A silicon layer with a small uniform stand-in for its electron density.
  fs::create_directory("Tables");
  WriteFile("Tables/EDT_Si", "5.431 2\n5.431 2\n5.431 2\n0.2 0.2 0.2 0.2 0.2 0.2 0.2 0.2\n");
  // Neither text reads as a number other than zero, so both must give a normal run.
  for (const char* arg : {"0", "abc"}) {
    // This input goes through a real simulation, so it needs atoms and a crystal, unlike the
    // made-up ions elsewhere. One implant keeps it short.
    WriteFile("n.in",
              "Atom B 5 11.009 1250 Atom Si 14 28.0855 645\n"
              "XTal 2 6 0 0 0 15 XTal 2 6 0.25 0.25 0.25 15\n"
              "NumberOfImplants 1\n");
    // Removes the output of the pass before, so that the file found below was written by this one.
    fs::remove_all("Dn.in");
    testing::internal::CaptureStdout();
    EXPECT_EQ(0, RunEngine({"zorsim", "n.in", arg}));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::string::npos, out.find("Press enter")) << arg;
    EXPECT_TRUE(fs::exists("Dn.in/MaxAmorf_vs_Dose.dat")) << arg;
  }
}

TEST(JoinSplitting, PiecesAddUpOnTheDeepestAxis) {
  ScratchDir scratch;
  // 1.11e16 split into 1e14, 1e15 and 1e16, then an unsplit block.
  auto sim = ReadOnly("j.in", "Dose 1.11e16 DoseSplitting 1 NextSimulation Dose 1e14 DoseSplitting 0\n");
  // Three pieces and the unsplit block. The hidden profiles are numbered by these four blocks,
  // while the joined files are numbered by the blocks of the input: piece files 01 to 03 become 01
  // and file 04 becomes 02.
  ASSERT_EQ(4, sim->blocks.NumberOfElements());
  // Piece axes 100, 200 and 400 A (10, 20, 40 nm), one ion in the first bin
  // of each and one at the bottom.
  WriteProfile("Dj.in", "Histo1D.01", 1, 1e14, {{0.0, 1.0, 1.0}, {100.0, 1.0, 1.0}});
  WriteProfile("Dj.in", "Histo1D.02", 1, 1e15, {{0.0, 1.0, 1.0}, {50.0, 1.0, 1.0}, {200.0, 1.0, 1.0}});
  WriteProfile("Dj.in", "Histo1D.03", 1, 1e16, {{0.0, 1.0, 1.0}, {400.0, 1.0, 1.0}});
  WriteProfile("Dj.in", "Histo1D.04", 1, 1e14, {{30.0, 1.0, 1.0}, {60.0, 1.0, 1.0}});
  testing::internal::CaptureStdout();
  JoinSplitting(*sim);
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(fs::exists("Dj.in/Histo1D.01_01"));
  ASSERT_TRUE(fs::exists("Dj.in/Histo1D.02_01"));
  EXPECT_FALSE(fs::exists("Dj.in/Histo1D.03_01"));

  // Each piece's integral (concentration x width) survives the re-binning.
  auto integral = [](const fs::path& p, double widthCm) {
    double sum = 0.0;
    for (const auto& r : DataLines(p)) sum += r[1] * widthCm;
    return sum;
  };
  // The widths are the axis lengths divided by 100 bins: 1, 2 and 4 A, given in cm. The expected
  // sum is taken from the written profiles, so it tests the joining and not the binning of the
  // ions.
  const double expected = integral("Dj.in/.Histo1D.01_01", 1e-8) + integral("Dj.in/.Histo1D.02_01", 2e-8) +
                          integral("Dj.in/.Histo1D.03_01", 4e-8);
  const auto joined = DataLines("Dj.in/Histo1D.01_01");
  ASSERT_FALSE(joined.empty());
  double sum = 0.0;
  for (const auto& r : joined) {
    ASSERT_EQ(2u, r.size());
    // The joined profile takes the deepest axis, 400 A, so its bins are 4 A wide.
    sum += r[1] * 4e-8;
  }
  EXPECT_NEAR(expected, sum, 1e-5 * expected);
  EXPECT_NEAR(0.4, joined[1][0], 1e-6);  // 40 nm axis, 0.4 nm bins
  // The unsplit block is copied: same columns, trailing zero bins dropped.
  const auto copy = DataLines("Dj.in/Histo1D.02_01");
  const auto hidden = DataLines("Dj.in/.Histo1D.04_01");
  // A 60 A axis has bins of 0.6 A, and 30 / 0.6 = 50. Bins 0 to 50 make 51 rows.
  ASSERT_EQ(51u, copy.size());  // 30 A in bin 50 of a 60 A axis
  EXPECT_NEAR(hidden[50][1], copy[50][1], 1e-6 * hidden[50][1]);
  EXPECT_NEAR(hidden[50][0], copy[50][0], 1e-6);
  const std::string text = ReadFile("Dj.in/Histo1D.02_01");
  EXPECT_NE(std::string::npos, text.find("#  Depth(nm), Conc. (at/cm^3)\n"));
}

TEST(JoinSplitting, MissingPiecesAreSkipped) {
  ScratchDir scratch;
  auto sim = ReadOnly("m.in", "Dose 1.11e16 DoseSplitting 1 NextSimulation Dose 1e14 DoseSplitting 0\n");
  // Of the first block just piece 2 has a usable profile, and the second block has none at all.
  WriteProfile("Dm.in", "Histo1D.02", 1, 1e15, {{0.0, 1.0, 1.0}, {200.0, 1.0, 1.0}});
  // Piece 3 exists but holds nothing usable.
  WriteFile("Dm.in/.Histo1D.03_01", "# 0 0 0 0\n");
  testing::internal::CaptureStdout();
  JoinSplitting(*sim);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(std::string::npos, out.find("Skipping Dm.in/.Histo1D.01_01"));
  EXPECT_NE(std::string::npos, out.find("Skipping Dm.in/.Histo1D.03_01"));
  // One usable piece is enough for a joined file. The second block's profile would be
  // .Histo1D.04_01, which does not exist, so nothing may be written for it.
  EXPECT_TRUE(fs::exists("Dm.in/Histo1D.01_01"));
  EXPECT_FALSE(fs::exists("Dm.in/Histo1D.02_01"));
}

}  // namespace
