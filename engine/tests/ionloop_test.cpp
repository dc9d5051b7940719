// Whole ion histories: the ion loop of a dose step, the block set-up and the
// block loop of a run, with the per-ion table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "TableTestEnv.h"

namespace {

namespace fs = std::filesystem;
using zortest::ReadFile;
using zortest::ScratchDir;

// Elements and a <100> silicon layer (diamond lattice of element 2).
const std::string kSilicon =
    "Atom B 5 11.009 1250\n"
    "Atom Si 14 28.0855 645\n"
    "XTal 2 6 0 0 0 15\n"
    "XTal 2 6 0.25 0.25 0.25 15\n";

// Scattering and stopping tables go to the folder the test runner names; by
// hand, to one kept in the temporary directory.
void NeedTables() {
  if (!std::getenv("TABLES3DDIR")) {
    const fs::path dir = fs::temp_directory_path() / "zor-engine-test-tables";
    fs::create_directories(dir);
    SetEnvVar("TABLES3DDIR", dir.generic_string() + "/");
  }
}

// Runs zorsim on text; returns its standard output.
std::string RunText(const std::string& name, const std::string& text, std::unique_ptr<Simulation>* keep = nullptr) {
  NeedTables();
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  const int rc = zortest::RunInput(name, text, keep);
  ::testing::internal::GetCapturedStderr();
  std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(0, rc);
  return out;
}

// Reads and sets up text, then runs the implants of its first block one by
// one, handing each ion's finished particles to look.
void Implants(const std::string& text, const std::function<void(Simulation&)>& look,
              const std::function<void(Simulation&)>& prepare = nullptr) {
  NeedTables();
  ScratchDir dir;
  std::unique_ptr<Simulation> sim;
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  zortest::SetUpInput("run.in", text, sim);
  const SimulationBlock block = sim->blocks.At(1)->data;
  sim->SetupDose(block, 1);
  if (prepare) prepare(*sim);
  for (int n = 0; n < block.numberOfImplants; ++n) {
    sim->RunDoseStep();
    look(*sim);
  }
  ::testing::internal::GetCapturedStderr();
  ::testing::internal::GetCapturedStdout();
}

// The lines of the per-ion table: the implant counter in 7 places, depth,
// weight and path with 4 decimals in 15 places each, the time and maybe a
// status.
bool IsIonLine(const std::string& line) {
  if (line.size() < 7 + 3 * 15 + 2) return false;
  for (int field = 0; field < 3; ++field) {
    const std::string number = line.substr(7 + 15 * field, 15);
    const size_t dot = number.find('.');
    if (dot != 10 || number.find_first_not_of(" -0123456789.") != std::string::npos) return false;
  }
  int counter;
  double depth, weight, path, time;
  return std::sscanf(line.c_str(), "%7d%lf%lf%lf%lf", &counter, &depth, &weight, &path, &time) == 5;
}

std::vector<std::string> IonLines(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line))
    if (IsIonLine(line)) lines.push_back(line);
  return lines;
}

TEST(IonLoop, PerIonTable) {
  ScratchDir dir;
  const std::string out = RunText("b15.in", kSilicon +
                                            "Projectiles 1 0 ENERGY 15000 Tha 7 Phi 22 NumberOfImplants 200\n"
                                            "LevelOfSimulation 1\n");
  const std::string header =
      "\n    Ion      Depth (nm)    Stat weigth      Path (nm)    Cascade time (sec.)\n" + std::string(76, '-') +
      "\n\n";
  EXPECT_NE(std::string::npos, out.find(header)) << out.substr(0, 400);
  const std::vector<std::string> lines = IonLines(out);
  ASSERT_EQ(200u, lines.size());
  int backScattered = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::istringstream line(lines[i]);
    int counter;
    double depth, weight, path, time;
    line >> counter >> depth >> weight >> path >> time;
    EXPECT_EQ(static_cast<int>(i) + 1, counter);
    EXPECT_DOUBLE_EQ(0.0005, weight);  // 100 A^2 x 1e13 / (200 x 1e16)
    EXPECT_GE(path, std::fabs(depth) - 0.1);
    EXPECT_GT(time, 0.0);
    std::string status;
    std::getline(line, status);
    if (depth < 0.0) {
      EXPECT_EQ(" BACK SCATTERED", status) << lines[i];
      ++backScattered;
    } else {
      EXPECT_EQ(" ", status) << lines[i];  // the blank after the time
    }
  }
  EXPECT_LT(backScattered, 20);
  EXPECT_TRUE(fs::is_regular_file("Db15.in/MaxAmorf_vs_Dose.dat"));
}

TEST(IonLoop, SameSeedsSameRunOtherSeedsAnother) {
  const std::string input = kSilicon + "Projectiles 2 0 ENERGY 3000 Tha 7 Phi 22 NumberOfImplants 8\n"
                                       "LevelOfSimulation 0 Seed1 ";
  ScratchDir dir;
  fs::create_directories("a");
  fs::create_directories("b");
  const std::string first = RunText("a/s.in", input + "77");
  fs::rename("Ds.in", "first");
  const std::string second = RunText("b/s.in", input + "77");
  EXPECT_EQ(first, second);
  EXPECT_EQ(8u, IonLines(first).size());
  int files = 0;
  for (const auto& f : fs::directory_iterator("first")) {
    ++files;
    EXPECT_EQ(ReadFile(f.path()), ReadFile("Ds.in" / f.path().filename())) << f.path();
  }
  EXPECT_GE(files, 3);
  const std::string other = RunText("c.in", input + "78");
  EXPECT_NE(IonLines(first), IonLines(other));
}

TEST(IonLoop, EveryCollisionKeepsItsEnergy) {
  // Full cascades of As: every collision of the projectile and its recoils.
  int collisions = 0, several = 0;
  double worst = 0.0;
  auto watch = [&](Simulation& sim) {
    sim.target.onCollision = [&](const CollisionEnergies& e) {
      ++collisions;
      if (e.partners > 1) ++several;
      EXPECT_GE(e.projectile, 0.0);
      EXPECT_GE(e.recoils, 0.0);
      EXPECT_GE(e.electronic, 0.0);
      const double error = std::fabs(e.incoming - (e.projectile + e.recoils + e.electronic)) / e.incoming;
      if (error > worst) worst = error;
    };
  };
  Implants("Atom As 33 74.92 285\nAtom Si 14 28.0855 645\nXTal 2 6 0 0 0 15\nXTal 2 6 0.25 0.25 0.25 15\n"
           "Projectiles 1 0 ENERGY 4000 Tha 7 Phi 22 NumberOfImplants 3 LevelOfSimulation 0\n",
           [](Simulation&) {}, watch);
  EXPECT_GT(collisions, 300);
  EXPECT_GT(several, 0);
  EXPECT_LT(worst, 1e-12);
}

TEST(IonLoop, StartOfAnIon) {
  // MaxDepth below the start: every particle ends at its first step, as it
  // was created.
  const std::string stop = "MaxDepth -100 Randomize 0 POS -3 1.5 2.5 NumberOfImplants 50 ";
  std::vector<double> first, second;
  Implants(kSilicon + stop + "Atom F 9 19.0 300 Projectiles 1 3 0 ENERGY 1000", [&](Simulation& sim) {
    ASSERT_EQ(2, sim.finished.NumberOfElements());
    for (const Particle& p : sim.finished) {
      EXPECT_EQ(kIonNotFollowed, p.status);
      EXPECT_EQ(Vec3(-3, 1.5, 2.5), p.position);
      EXPECT_EQ(Vec3(1, 0, 0), p.direction);
    }
    first.push_back(sim.finished.At(1)->data.energy);
    second.push_back(sim.finished.At(2)->data.energy);
  });
  // The molecule's energy is shared by mass.
  EXPECT_NEAR(1000.0 * 11.009 / 30.009, first[0], 1e-9);
  EXPECT_NEAR(1000.0 * 19.0 / 30.009, second[0], 1e-9);

  // A Gaussian spread of 10 %: sigma 100 eV for every ion.
  std::vector<double> energies;
  auto collect = [&](Simulation& sim) { energies.push_back(sim.finished.At(1)->data.energy); };
  std::unique_ptr<Simulation> kept;
  Implants(kSilicon + stop + "NumberOfImplants 400 ENERGY 1000 EnergySpread 2 EnergyPercentage 10", collect);
  double mean = 0.0, square = 0.0;
  for (double e : energies) mean += e / energies.size();
  for (double e : energies) square += (e - mean) * (e - mean) / energies.size();
  EXPECT_NEAR(1000.0, mean, 15.0);
  EXPECT_NEAR(100.0, std::sqrt(square), 15.0);

  // A spread wider than the energy never gives an ion without energy.
  energies.clear();
  Implants(kSilicon + stop + "NumberOfImplants 400 ENERGY 1000 EnergySpread 2 EnergyPercentage 300", collect);
  Implants(kSilicon + stop + "NumberOfImplants 400 ENERGY 1000 EnergySpread 1 EnergyPercentage 300", collect);
  for (double e : energies) ASSERT_GT(e, 0.0);

  // Random entry points lie in the window, one unit back along the beam.
  Implants(kSilicon + "MaxDepth -100 WinA 3 WinB 2 NumberOfImplants 100", [&](Simulation& sim) {
    const Vec3 p = sim.finished.At(1)->data.position;
    EXPECT_EQ(-1.0, p.x);
    EXPECT_TRUE(p.y >= 0.0 && p.y < 2.0 && p.z >= 0.0 && p.z < 3.0) << p.y << " " << p.z;
  });
}

TEST(IonLoop, DepthAndIterationLimits) {
  ScratchDir dir;
  const std::string deep =
      RunText("d.in", kSilicon + "Projectiles 1 0 ENERGY 15000 Tha 7 Phi 22 NumberOfImplants 20 MaxDepth 50\n");
  const std::vector<std::string> lines = IonLines(deep);
  ASSERT_EQ(20u, lines.size());
  int stopped = 0;
  for (const std::string& line : lines) {
    if (line.find("ION NOT FOLLOWED") == std::string::npos) continue;
    ++stopped;
    std::istringstream in(line);
    int counter;
    double depth;
    in >> counter >> depth;
    EXPECT_GT(depth, 5.0);
    EXPECT_LT(depth, 6.0);
  }
  EXPECT_GE(stopped, 15);

  Implants(kSilicon + "Projectiles 1 0 ENERGY 15000 NumberOfImplants 5 MaxIterationsPerImplant 5 "
                      "LevelOfSimulation 0",
           [](Simulation& sim) {
             int ions = 0;
             for (const Particle& p : sim.finished) {
               EXPECT_LE(p.collisions, 6u);
               if (p.status == kIonNotFollowed) {
                 ++ions;
                 EXPECT_EQ(6u, p.collisions);
               }
             }
             EXPECT_EQ(1, ions);
           });
}

TEST(IonLoop, ProjectilesOnlyAtLevelOne) {
  int recoilsCreated = 0;
  Implants(
      kSilicon + "Projectiles 1 0 ENERGY 5000 Tha 7 Phi 22 NumberOfImplants 10 LevelOfSimulation 1",
      [&](Simulation& sim) {
        EXPECT_EQ(0, sim.working.NumberOfElements());
        ASSERT_EQ(1, sim.finished.NumberOfElements());
        EXPECT_GE(sim.finished.At(1)->data.status, kBackScattered);
      },
      [&](Simulation& sim) {
        sim.target.onCollision = [&](const CollisionEnergies& e) { recoilsCreated += e.recoils > 25.0; };
      });
  EXPECT_GT(recoilsCreated, 0);
}

TEST(IonLoop, RareEventCopiesFollowTheirIon) {
  // Split at 1, 2 and 3 A: every ion that goes deeper becomes 8 virtual
  // ions sharing its weight, also when only projectiles are followed.
  int ions = 0, virtualIons = 0;
  double weight = 0.0, expected = 0.0;
  Implants(
      kSilicon + "Projectiles 1 0 ENERGY 5000 Tha 7 Phi 22 NumberOfImplants 10 LevelOfSimulation 1 "
                 "RareEvent 1",
      [&](Simulation& sim) {
        ++ions;
        expected = sim.ionWeight * ions;
        for (const Particle& p : sim.finished) {
          ++virtualIons;
          weight += p.weight;
        }
      },
      [](Simulation& sim) {
        Hist& h = sim.HistOf(1);
        ASSERT_EQ(3, h.zones);
        h.splitDepth[0] = 1.0;
        h.splitDepth[1] = 2.0;
        h.splitDepth[2] = 3.0;
      });
  EXPECT_NEAR(expected, weight, 1e-12);
  EXPECT_GE(virtualIons, 6 * ions);  // an ion back out at once is not split
  EXPECT_LE(virtualIons, 8 * ions);
}

TEST(IonLoop, LayersAndTheirGaps) {
  // An oxide-like polycrystal over silicon: ions cross into the silicon.
  const std::string oxide =
      "Atom B 5 11.009 1250 Atom Si 14 28.0855 645 Atom O 8 15.999 500\n"
      "XMin 0 XMax 30 Amorphous 1 LatticeParameter 4.91 4.91 5.40 EDTFile[ my.edt ]\n"
      "XTal2 2 3 0.5 1 0 0 0 15 15 XTal 3 1 0.25 0.25 0.25 15 XTal 2 6 0.5 0.5 0.5 15 NextLayer\n"
      "XMin 30 XMax 1e9\n" +
      kSilicon.substr(kSilicon.find("XTal")) + "RS0 1.7 1.85 0 Projectiles 1 0 ENERGY 10000 Tha 7 Phi 22 ";
  std::unique_ptr<Simulation> sim;
  ScratchDir dir;
  const std::vector<std::string> lines = IonLines(RunText("o.in", oxide + "NumberOfImplants 12", &sim));
  ASSERT_EQ(12u, lines.size());
  int inSilicon = 0;
  for (const std::string& line : lines) inSilicon += std::stod(line.substr(7, 15)) > 3.0;
  EXPECT_GE(inSilicon, 10);
  EXPECT_EQ(2, sim->currentLayerIndex);
  EXPECT_EQ(1.85, sim->currentRS0);
  // A new grain at every entry into the polycrystal.
  double rotations = 0.0;
  int ions = 0;
  Implants(oxide + "NumberOfImplants 6", [&](Simulation& s) {
    rotations = s.stats.rotations;
    ++ions;
  });
  EXPECT_GE(rotations, ions);

  // Nothing between 30 and 40 A: the first ion to get there would stop the
  // run half-way; the input is refused before any ion runs.
  std::string gap = oxide;
  gap.replace(gap.find("XMin 30"), 7, "XMin 40");
  EXPECT_EXIT(zortest::RunInput("g.in", gap + "NumberOfImplants 10"), zortest::ExitCode(508),
              zortest::Literal("# Error: Simulation::ReadInput, Gap between layer 1 (XMin 0, XMax 30) and layer 2 "
                               "(XMin 40, XMax 1e+09)"));
  EXPECT_FALSE(fs::exists("Dg.in"));
}

}  // namespace

namespace {

// The lattice sites of the crystal as they stand, in the simulation frame of
// a particle (its position and in-cell position).
std::vector<Vec3> SitesAround(const Simulation& sim, const Particle& p) {
  sim.crystal.SettleSites();
  std::vector<Vec3> sites;
  for (const CrystalSite& s : sim.crystal.sites->working) sites.push_back(s.atom.position - p.atom.position + p.position);
  return sites;
}

}  // namespace

TEST(IonLoop, AmorphousLayerTurnsAboutTheAtomBesideTheIon) {
  // A turn of the lattice in an amorphous layer is about the atom that
  // stands nearest to the ion: that atom stays where the ion has it, while
  // the others take a new random place round it. Seen from one collision of
  // the ion to the next (no free flight between), whether or not a turn
  // came between them: the lattice of the second has an atom exactly where
  // the first had the atom nearest to the place where the ion starts the
  // second.
  int pairs = 0, kept = 0;
  std::vector<Vec3> before;
  uint32_t collisionsBefore = 0;
  auto watch = [&](Simulation& sim) {
    sim.target.onCollision = [&](const CollisionEnergies&) {
      const Particle& p = sim.target.incoming;
      if (!before.empty() && p.freeFlights == 0 && p.collisions == collisionsBefore + 1) {
        const Vec3* nearest = nullptr;
        for (const Vec3& s : before)
          if (!nearest || Norm(s - p.position) < Norm(*nearest - p.position)) nearest = &s;
        bool found = false;
        for (const Vec3& s : SitesAround(sim, p)) found = found || Norm(s - *nearest) < 1e-6;
        ++pairs;
        kept += found ? 1 : 0;
      }
      before = SitesAround(sim, p);
      collisionsBefore = p.collisions;
    };
  };
  Implants(kSilicon + "Amorphous 2 Therm Off\nProjectiles 1 0 ENERGY 5000 NumberOfImplants 5\n",
           [&](Simulation&) { before.clear(); }, watch);
  EXPECT_GT(pairs, 50);
  EXPECT_EQ(pairs, kept);
}

TEST(IonLoop, AmorphousLayerTurnsOncePerTwoInteractionRadii) {
  // The lattice turns when an ion starts and then each time it has
  // travelled twice the interaction radius since the last turn (at the
  // first step after that): neither at every step nor never.
  double path = 0.0, rotations = 0.0, steps = 0.0, radius = 0.0;
  int ions = 0;
  Implants(kSilicon + "Amorphous 2 LevelOfSimulation 1\nProjectiles 1 0 ENERGY 10000 NumberOfImplants 20\n",
           [&](Simulation& sim) {
             for (const Particle& p : sim.finished) path += p.path;
             rotations = sim.stats.rotations;
             steps = sim.stats.iterations;
             radius = sim.crystal.radius;
             ++ions;
           });
  const double due = path / (2.0 * radius);
  std::printf("%g turns in %g steps, %g A of path (R = %g A)\n", rotations, steps, path, radius);
  EXPECT_LE(rotations, due + ions);
  EXPECT_GE(rotations, 0.6 * due);
  EXPECT_LT(rotations, 0.5 * steps);
}
