// The target's layers as the set-up builds them from the input.
#include <gtest/gtest.h>

#include <memory>

#include "EngineTestSupport.h"
#include "target/Layers.h"

namespace {

using zortest::ReadFile;
using zortest::RunInput;
using zortest::ScratchDir;

// Two face-centred entries, the second shifted by a quarter of the cell along each axis, make the
// diamond lattice. No XMin or XMax is given, so the layer runs from 0 to 1e9 A.
const char* kDiamondSi =
    "Atom Si 14 28.0855 645\n"
    "XTal 1 6 0 0 0 15\nXTal 1 6 0.25 0.25 0.25 15\n";

TEST(Layers, DiamondSiliconVerbose) {
  ScratchDir dir;
  std::unique_ptr<Simulation> sim;
  testing::internal::CaptureStdout();
  const int rc = RunInput("si.in", std::string(kDiamondSi) + "Verbose On\n", &sim);
  const std::string out = testing::internal::GetCapturedStdout();
  ASSERT_EQ(0, rc);
  ASSERT_EQ(1, sim->crystals.NumberOfElements());
  const Crystal& c = sim->crystals.At(1)->data;
  // A diamond cell holds 8 atoms, so 1728 sites are 216 copies of the cell (6 cubed).
  EXPECT_EQ(1728, c.NumberOfSites());
  EXPECT_EQ("EDT_Si", c.edtName);
  EXPECT_NE(std::string::npos, out.find("\n==> CRISTALLINE layer ( 0 to 1e+09 ) A\n"));
  EXPECT_NE(std::string::npos, out.find("    Atom 1 :   FACE CENTERED(      0.25,      0.25,      0.25 ) 15 eV\n"));
  // 8 atoms in a cube of 5.431 A: 8 / 160.19 A^3 = 0.04994 per A^3, or 4.994e22 per cm^3.
  EXPECT_NE(std::string::npos, out.find("    Theorical density  = 4.99402e+22 at/cm^3\n"));
  EXPECT_NE(std::string::npos, out.find("    Front surface at 0\n    Back surface at 1e+09\n"));
  // Position 0 means the file starts with the site count, then an empty line, then the first atom.
  const std::string xyz = ReadFile("Dsi.in/Layer_01.xyz");
  EXPECT_EQ(0u, xyz.find("1728\n\nSi "));
  // The current crystal shares its sites with the first layer's.
  EXPECT_EQ(c.sites, sim->crystal.sites);
  EXPECT_EQ(sim->layers.At(1)->data.xMax, sim->currentLayer.xMax);
}

TEST(Layers, QuietRunsWriteNoCoordinates) {
  ScratchDir dir;
  ASSERT_EQ(0, RunInput("q.in", kDiamondSi));
  // Without "Verbose On" the file must appear neither in the run's own directory nor beside the
  // input.
  EXPECT_FALSE(std::filesystem::exists("Dq.in/Layer_01.xyz"));
  EXPECT_FALSE(std::filesystem::exists("Layer_01.xyz"));
}

TEST(Layers, BoundsAndNames) {
  ScratchDir dir;
  std::unique_ptr<Simulation> sim;
  zortest::SetUpInput("b.in",
                      "Atom Ga 31 69.72 240 Atom As 33 74.92 285\n"
                      "XMin 100 XMax 200 XTal 1 6 0 0 0 15 XTal 2 6 0.25 0.25 0.25 15 NextLayer\n"
                      "XMin 0 XMax 100 EDTFile[ my.edt ] XTal 1 6 0 0 0 15 NextLayer\n"
                      "XMin 200 XMax 300 XTal2 1 2 0.5 6 0 0 0 15 15 XTal 1 6 0.25 0.25 0.25 15",
                      sim);
  // The target spans all layers whatever their order in the input: the top comes from the second
  // layer read, the bottom from the third, which needs no closing NextLayer.
  EXPECT_EQ(0.0, sim->targetTop);
  EXPECT_EQ(300.0, sim->targetBottom);
  ASSERT_EQ(3, sim->crystals.NumberOfElements());
  EXPECT_EQ("EDT_GaAs", sim->crystals.At(1)->data.edtName);
  // A table named by EDTFile takes precedence over the name made from the composition.
  EXPECT_EQ("my.edt", sim->crystals.At(2)->data.edtName);
  // The mixed entry gives half a share to each element and the second entry a whole one to
  // gallium: 1.5 to 0.5, so 3 to 1.
  EXPECT_EQ("EDT_Ga3As", sim->crystals.At(3)->data.edtName);
  // After the set-up the first layer read is the current one, whatever its
  // depth.
  EXPECT_EQ(100.0, sim->currentLayer.xMin);
}

TEST(Layers, DensityNamesFromShares) {
  List<Atom> atoms;
  atoms.Add(Atom("Ga", 69.72, 31, 240));
  atoms.Add(Atom("As", 74.92, 33, 285));
  // Builds a layer of unmixed primitive entries, so that the two counts are the elements' shares.
  auto layer = [](int first, int second) {
    LayerRecord l;
    XTalEntry e;
    e.cellType = kPrimitive;
    for (int n = 0; n < first; ++n) {
      e.first = e.second = 1;
      l.xtal.Add(e);
    }
    for (int n = 0; n < second; ++n) {
      e.first = e.second = 2;
      l.xtal.Add(e);
    }
    return l;
  };
  // Shares are reduced to the smallest whole numbers and a 1 is not written: 4 to 4 becomes GaAs,
  // 8 to 4 Ga2As. An element without a share is left out.
  EXPECT_EQ("EDT_GaAs", DensityTableName(layer(4, 4), atoms));
  EXPECT_EQ("EDT_Ga2As", DensityTableName(layer(8, 4), atoms));
  EXPECT_EQ("EDT_As", DensityTableName(layer(0, 3), atoms));
  EXPECT_EQ("EDT_Ga10As", DensityTableName(layer(10, 1), atoms));
  EXPECT_EQ("EDT_Ga2As3", DensityTableName(layer(2, 3), atoms));
  EXPECT_EQ(6, GreatestCommonDivisor(12, 18));
  EXPECT_EQ(7, GreatestCommonDivisor(7, 0));
}

TEST(Layers, LayerWithoutEntriesIsDiamondOfTheFirstElement) {
  ScratchDir dir;
  std::unique_ptr<Simulation> sim;
  ASSERT_EQ(0, RunInput("e.in", "", &sim));
  const LayerRecord& l = sim->layers.At(1)->data;
  ASSERT_EQ(2, l.xtal.NumberOfElements());
  EXPECT_EQ(Vec3(0.25, 0.25, 0.25), l.xtal.At(2)->data.position);
  EXPECT_EQ(kFaceCentered, l.xtal.At(2)->data.cellType);
  EXPECT_EQ(15.0, l.xtal.At(1)->data.energyFirst);
  const Crystal& c = sim->crystals.At(1)->data;
  EXPECT_EQ(1728, c.NumberOfSites());
  EXPECT_EQ(Vec3(5.431, 5.431, 5.431), c.box);
  EXPECT_EQ("EDT_B", c.edtName);
  EXPECT_EQ(0.0, sim->targetTop);
  EXPECT_EQ(1e9, sim->targetBottom);
}

TEST(Layers, TooManyCrystalEntries) {
  ScratchDir dir;
  std::string input;
  // The number is appended as digits, so n = 1 and n = 10 both give 0.01. Such repeated positions
  // still count: the message reports 31 sites against a limit of 30.
  for (int n = 0; n < 31; ++n) input += "XTal 1 1 0.0" + std::to_string(n) + " 0 0 15\n";
  EXPECT_EXIT(RunInput("x.in", input), zortest::ExitCode(401),
              zortest::Literal("# Error: Crystal::MakeIt1, Maximum number of lattice sites reached 31 30\n"));
}

}  // namespace
