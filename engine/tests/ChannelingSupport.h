// Boron into silicon as the channeling tests run it: a <100> wafer with a
// real (if coarse) electron density, B 20 keV, projectiles only.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AtomicDensity.h"
#include "ElectronDensity.h"
#include "EngineTestSupport.h"
#include "TableTestEnv.h"

namespace channeling {

namespace fs = std::filesystem;

// The silicon layer (kind 0 crystalline, 2 amorphous) with the density
// table "si.edt", which Prepare writes.
inline std::string Input(int kind, double tha, double phi, int ions) {
  char text[512];
  std::snprintf(text, sizeof text,
                "Atom B 5 11.009 1250\nAtom Si 14 28.0855 645\n"
                "Amorphous %d EDTFile[ si.edt ] XTal 2 6 0 0 0 15 XTal 2 6 0.25 0.25 0.25 15\n"
                "Projectiles 1 0 ENERGY 20000 Tha %g Phi %g Divergence 0 NumberOfImplants %d\n"
                "LevelOfSimulation 1\n",
                kind, tha, phi, ions);
  return text;
}

// Superposes isolated silicon atoms over the sites of the layer's crystal on
// a 32^3 grid (the run's own table has 112^3 points and takes minutes to
// make) and writes it as the text table ./Tables/si.edt.
inline void WriteDensity() {
  if (!std::getenv("TABLES3DDIR")) {
    const fs::path dir = fs::temp_directory_path() / "zor-engine-test-tables";
    fs::create_directories(dir);
    SetEnvVar("TABLES3DDIR", dir.generic_string() + "/");
  }
  fs::create_directories("Tables");
  if (fs::exists("Tables/si.edt")) return;
  std::string error;
  ASSERT_TRUE(WriteDensityFile(*DhfsFind(14), "N14.den", error)) << error;
  static EDT1D tables[3];
  tables[2].ReadTable("N14.den", 0);
  // The crystal of the input, with a stand-in density for the set-up.
  zortest::WriteFile("Tables/si.edt", "5.431 2\n5.431 2\n5.431 2\n0.2 0.2 0.2 0.2 0.2 0.2 0.2 0.2\n");
  std::unique_ptr<Simulation> sim;
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  zortest::SetUpInput("setup.in", Input(0, 0, 0, 1), sim);
  ::testing::internal::GetCapturedStderr();
  ::testing::internal::GetCapturedStdout();
  std::vector<DensitySite> sites;
  for (const CrystalSite& s : sim->crystal.sites->working)
    sites.push_back({s.atom.position.x, s.atom.position.y, s.atom.position.z, s.atom.species, s.atom.species2,
                     s.atom.value});
  const int n = 32;
  const double a = 5.431;
  EDT edt;
  edt.Create(a, a, a, n, n, n);
  SuperposeDensities(edt, sites.data(), sites.size(), tables, 0, nullptr);
  std::string text = "5.431 32\n5.431 32\n5.431 32\n";
  char number[32];
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < n; ++k) {
        std::snprintf(number, sizeof number, "%.9g\n", edt.At(i, j, k));
        text += number;
      }
  fs::remove("Tables/si.edt.lit");
  zortest::WriteFile("Tables/si.edt", text);
}

// Final depths (nm) of the ions of a run.
inline std::vector<double> Depths(int kind, double tha, double phi, int ions) {
  WriteDensity();
  std::vector<double> depths;
  std::unique_ptr<Simulation> sim;
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  zortest::WriteFile("run.in", Input(kind, tha, phi, ions));
  std::string program = "zorsim", input = "run.in";
  char* argv[] = {program.data(), input.data(), nullptr};
  sim = std::make_unique<Simulation>();
  sim->SetDefaults();
  sim->ReadInput(2, argv);
  sim->Setup(2, argv, 1, 1);
  const SimulationBlock block = sim->blocks.At(1)->data;
  sim->SetupDose(block, 1);
  for (int n = 0; n < ions; ++n) {
    sim->RunDoseStep();
    for (const Particle& p : sim->finished)
      if (p.status >= kBackScattered && p.status <= kIonNotFollowed)
        depths.push_back(0.1 * sim->axes.DotRow1(p.position));
  }
  ::testing::internal::GetCapturedStderr();
  ::testing::internal::GetCapturedStdout();
  std::sort(depths.begin(), depths.end());
  return depths;
}

inline double Quantile(const std::vector<double>& sorted, double q) {
  return sorted[std::min(sorted.size() - 1, static_cast<size_t>(q * sorted.size()))];
}

inline double Mean(const std::vector<double>& v) {
  double sum = 0.0;
  for (double x : v) sum += x;
  return sum / v.size();
}

inline double Deviation(const std::vector<double>& v) {
  const double m = Mean(v);
  double sum = 0.0;
  for (double x : v) sum += (x - m) * (x - m);
  return std::sqrt(sum / v.size());
}

// The two-sample Kolmogorov-Smirnov distance of two sorted samples.
inline double KolmogorovSmirnov(const std::vector<double>& a, const std::vector<double>& b) {
  size_t i = 0, j = 0;
  double d = 0.0;
  while (i < a.size() && j < b.size()) {
    const double x = std::min(a[i], b[j]);
    while (i < a.size() && a[i] <= x) ++i;
    while (j < b.size() && b[j] <= x) ++j;
    d = std::max(d, std::fabs(static_cast<double>(i) / a.size() - static_cast<double>(j) / b.size()));
  }
  return d;
}

}  // namespace channeling
