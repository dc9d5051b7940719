// Ions per second of whole ion histories into crystalline silicon <100>
// (7 deg tilt, 22 deg twist), following projectiles only (LevelOfSimulation
// 1) and full cascades (0), and where the time goes.
//
//   cascade_bench [ions scale, default 1]
//
// The tables it needs are made once in the table folder ($TABLES3DDIR and
// $EDTDIR, else ./Tables/): the silicon density table (112^3 points) and the
// scattering tables take a while the first time. For a profile by function:
//   valgrind --tool=callgrind bench/cascade_bench 0.1   (instruction counts)
//   perf record -g bench/cascade_bench; perf report
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "AtomicDensity.h"
#include "Simulation.h"
#include "TableFile.h"

namespace {

namespace fs = std::filesystem;

struct Case {
  const char* name;
  const char* projectile;  // "Atom" line of the projectile
  double energy;
  int level;
  int ions;
};

void Run(const Case& c, double scale) {
  const int ions = std::max(1, static_cast<int>(c.ions * scale));
  const std::string input = "bench.in";
  std::ofstream(input) << c.projectile << "\nAtom Si 14 28.0855 645\n"
                       << "XTal 2 6 0 0 0 15\nXTal 2 6 0.25 0.25 0.25 15\n"
                       << "Projectiles 1 0 Tha 7 Phi 22 ENERGY " << c.energy << " NumberOfImplants " << ions
                       << " LevelOfSimulation " << c.level << "\n";
  std::string program = "zorsim", name = input;
  char* argv[] = {program.data(), name.data(), nullptr};
  auto sim = std::make_unique<Simulation>();
  // The engine's own reports are not the benchmark's.
  std::streambuf* out = std::cout.rdbuf(nullptr);
  sim->SetDefaults();
  sim->ReadInput(2, argv);
  sim->Setup(2, argv, 1, 1);
  sim->SetupDose(sim->blocks.At(1)->data, 1);
  // One ion first, so that every table is loaded or made before the clock
  // runs.
  sim->RunDoseStep();
  Simulation::PhaseTimes times;
  sim->phaseTimes = &times;
  const double steps = sim->stats.iterations;
  const auto start = std::chrono::steady_clock::now();
  for (int n = 0; n < ions; ++n) sim->RunDoseStep();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::cout.rdbuf(out);
  const double total = times.placement + times.collision + times.flight + times.other;
  std::printf("%-34s %6d ions %8.1f ions/s %8.0f steps/ion   placement %4.1f%%  collision %4.1f%%  "
              "flight %4.1f%%  other %4.1f%%\n",
              c.name, ions, ions / seconds, (sim->stats.iterations - steps) / ions,
              100 * times.placement / total, 100 * times.collision / total, 100 * times.flight / total,
              100 * times.other / total);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char* argv[]) {
  const double scale = argc > 1 ? std::atof(argv[1]) : 1.0;
  const fs::path work = fs::temp_directory_path() / "zor_cascade_bench";
  fs::create_directories(work);
  const std::string tables = TableDirectory("EDTDIR");
  fs::create_directories(tables);
  std::string error;
  if (!fs::exists(tables + "N14.den") && !WriteDensityFile(*DhfsFind(14), tables + "N14.den", error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  fs::create_directories(TableDirectory("TABLES3DDIR"));
  fs::current_path(work);
  static const Case cases[] = {
      {"B 15 keV, projectiles only", "Atom B 5 11.009 1250", 15000.0, 1, 200},
      {"B 15 keV, full cascades", "Atom B 5 11.009 1250", 15000.0, 0, 50},
      {"As 50 keV, projectiles only", "Atom As 33 74.9216 285", 50000.0, 1, 100},
      {"As 50 keV, full cascades", "Atom As 33 74.9216 285", 50000.0, 0, 5},
  };
  for (const Case& c : cases) Run(c, scale);
  return 0;
}
