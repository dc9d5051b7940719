// Ions per second of whole ion histories into crystalline silicon <100>,
// where the time goes, and the time to make a fresh table set.
//
//   cascade_bench [ions scale, default 1] [--reuse-tables [case number]]
//
// Cases: B 10 keV at 7 deg tilt (22 deg twist) following projectiles only
// (LevelOfSimulation 1); B 10 keV at 0 deg (along the <100> channel),
// projectiles only; then B 15 keV and As 50 keV at 7 deg, each following
// projectiles only and with full cascades (LevelOfSimulation 0). Each line
// ends with where the time goes: placing the lattice atoms round the
// particle (thermal displacements and their random draws), collisions
// (partner search, scattering tables, electronic loss, recoils), free
// flights and the rest of the ion loop. First every
// table the B case needs is made afresh in an empty folder: the isolated-atom
// density, the silicon 3D electron density (112^3 points), the scattering,
// local and non-local stopping tables. The As cases make their own tables in
// the same folder before their clocks run. With --reuse-tables the folder of
// the last run is used as it is and no fresh set is made. For a profile by
// function:
//   valgrind --tool=callgrind bench/cascade_bench 0.1   (instruction counts)
//   perf record -g bench/cascade_bench; perf report
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "density/AtomicDensity.h"
#include "Simulation.h"

namespace {

namespace fs = std::filesystem;

struct Case {
  const char* name;
  const char* projectile;  // "Atom" line of the projectile
  double energy;
  double tilt;
  int level;
  int ions;
};

void SetVariable(const char* name, const std::string& value) {
#ifdef _WIN32
  _putenv_s(name, value.c_str());
#else
  setenv(name, value.c_str(), 1);
#endif
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// A simulation of the case, set up, with its tables loaded or made, and the
// block of ions ready.
std::unique_ptr<Simulation> Prepare(const Case& c, int ions) {
  const std::string input = "bench.in";
  std::ofstream(input) << c.projectile << "\nAtom Si 14 28.0855 645\n"
                       << "XTal 2 6 0 0 0 15\nXTal 2 6 0.25 0.25 0.25 15\n"
                       << "Projectiles 1 0 Tha " << c.tilt << " Phi 22 ENERGY " << c.energy
                       << " NumberOfImplants " << ions << " LevelOfSimulation " << c.level << "\n";
  std::string program = "zorsim", name = input;
  char* argv[] = {program.data(), name.data(), nullptr};
  auto sim = std::make_unique<Simulation>();
  sim->SetDefaults();
  sim->ReadInput(2, argv);
  sim->Setup(2, argv, 1, 1);
  sim->SetupDose(sim->blocks.At(1)->data, 1);
  return sim;
}

void Run(const Case& c, double scale) {
  const int ions = std::max(1, static_cast<int>(c.ions * scale));
  // The engine's own reports are not the benchmark's.
  std::streambuf* out = std::cout.rdbuf(nullptr);
  auto sim = Prepare(c, ions);
  // One ion first, so that every table is loaded or made before the clock
  // runs.
  sim->RunDoseStep();
  Simulation::PhaseTimes times;
  sim->phaseTimes = &times;
  const double steps = sim->stats.iterations;
  // Processor time of this process (one thread): ions per second of one
  // core, whatever else the machine runs meanwhile.
  const std::clock_t start = std::clock();
  for (int n = 0; n < ions; ++n) sim->RunDoseStep();
  const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  std::cout.rdbuf(out);
  const double total = times.placement + times.collision + times.flight + times.other;
  std::printf("%-45s %5d ions %8.1f ions/s/core %6.0f steps/ion   placement %4.1f%%  collision %4.1f%%  "
              "flight %4.1f%%  other %4.1f%%\n",
              c.name, ions, ions / seconds, (sim->stats.iterations - steps) / ions, 100 * times.placement / total,
              100 * times.collision / total, 100 * times.flight / total, 100 * times.other / total);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char* argv[]) {
  const double scale = argc > 1 ? std::atof(argv[1]) : 1.0;
  const bool reuse = argc > 2 && std::string(argv[2]) == "--reuse-tables";
  const fs::path work = fs::temp_directory_path() / "zor_cascade_bench";
  const fs::path tables = work / "Tables";
  if (!reuse) fs::remove_all(work);
  fs::create_directories(tables);
  const std::string folder = tables.string() + "/";
  SetVariable("EDTDIR", folder);
  SetVariable("TABLES3DDIR", folder);
  fs::current_path(work);

  static const Case cases[] = {
      {"B 10 keV, Si <100> 7 deg, projectiles only", "Atom B 5 11.009 1250", 10000.0, 7.0, 1, 1000},
      {"B 10 keV, Si <100> 0 deg, projectiles only", "Atom B 5 11.009 1250", 10000.0, 0.0, 1, 300},
      {"B 15 keV, Si <100> 7 deg, projectiles only", "Atom B 5 11.009 1250", 15000.0, 7.0, 1, 700},
      {"B 15 keV, Si <100> 7 deg, full cascades", "Atom B 5 11.009 1250", 15000.0, 7.0, 0, 100},
      {"As 50 keV, Si <100> 7 deg, projectiles only", "Atom As 33 74.9216 285", 50000.0, 7.0, 1, 300},
      {"As 50 keV, Si <100> 7 deg, full cascades", "Atom As 33 74.9216 285", 50000.0, 7.0, 0, 5},
  };

  // A fresh table set for the first case: everything its first ion needs.
  const auto start = std::chrono::steady_clock::now();
  std::string error;
  for (int z : {5, 14, 33}) {
    char name[16];
    std::snprintf(name, sizeof name, "N%02d.den", z);
    if (!fs::exists(folder + name) && !WriteDensityFile(*DhfsFind(z), folder + name, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
  }
  if (!reuse) {
    std::streambuf* out = std::cout.rdbuf(nullptr);
    auto sim = Prepare(cases[0], 1);
    sim->RunDoseStep();
    std::cout.rdbuf(out);
    std::fprintf(stderr, "\n");
    std::printf("%-45s %8.2f s (densities, EDT_Si, scattering, stopping)\n", "fresh table set for B into Si",
                Seconds(start));
    std::fflush(stdout);
  }
  const int only = reuse && argc > 3 ? std::atoi(argv[3]) : 0;
  int number = 0;
  for (const Case& c : cases)
    if (++number == only || only == 0) Run(c, scale);
  return 0;
}
