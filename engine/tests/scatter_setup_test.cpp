// The scattering tables in a run: generated under the default table folder
// at a pair's first lookup, found by the next run's set-up.
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "scattering/ScatterTables.h"
#include "Simulation.h"
#include "TableTestEnv.h"

namespace fs = std::filesystem;
using zortest::ScratchDir;

TEST(ScatteringAtSetup, GeneratedTableIsFoundByTheNextRun) {
  ScratchDir dir;
  UnsetEnvVar("TABLES3DDIR");
  fs::create_directories("Tables");

  // A run whose cascade looks up B on Si first.
  const TBL::Species elements[2] = {{5, 11.0}, {14, 28.086}};
  double v[7];
  {
    TBL tbl;
    tbl.threads = 2;
    tbl.SetSpecies(2, elements);
    ::testing::internal::CaptureStderr();
    tbl.LoadAll();
    tbl.Lookup(1, 2, 1000.0, 0.5, v);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("# Generating nuclear stopping table Zel0514.dat\n"
                        "# Z1 = 5,Z2 = 14,W1 = 11,W2 = 28.086\n",
                        0),
              0u)
        << err;
    EXPECT_NE(err.find("# Found ./Tables/Zel0514.dat\n"), std::string::npos) << err;
  }
  EXPECT_EQ(FileBytes("Tables/Zel0514.lit"), 121160);

  // The next run (default elements B and Si) finds the twin at set-up.
  std::unique_ptr<Simulation> sim;
  ::testing::internal::CaptureStderr();
  zortest::SetUpInput("bsi.in", "", sim);
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("# Found ./Tables/Zel0514.lit (100%) OK. \n"), std::string::npos) << err;
  EXPECT_EQ(err.find("Zel0505"), std::string::npos) << err;
  EXPECT_EQ(err.find("Generating"), std::string::npos) << err;
  ASSERT_NE(sim->scattering.Table(1, 2), nullptr);
  EXPECT_EQ(sim->scattering.Table(2, 1), nullptr);

  ::testing::internal::CaptureStderr();
  double again[7];
  sim->scattering.Lookup(1, 2, 1000.0, 0.5, again);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  for (int k = 0; k < 7; k++) EXPECT_EQ(again[k], v[k]) << k;
}

TEST(ScatteringAtSetup, SpecificPotentialNamesThePairsTables) {
  ScratchDir dir;
  UnsetEnvVar("TABLES3DDIR");
  std::unique_ptr<Simulation> sim;
  zortest::SetUpInput("m.in", "SpecificPotential 5 14 3", sim);
  EXPECT_EQ(sim->scattering.Name(1, 2), "Mel0514.dat");
  EXPECT_EQ(sim->scattering.Name(2, 1), "Mel1405.dat");
  EXPECT_EQ(sim->scattering.Name(1, 1), "Zel0505.dat");
  EXPECT_EQ(sim->scattering.Name(2, 2), "Zel1414.dat");
}
