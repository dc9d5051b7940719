// Ions into silicon as the channeling and physics tests run them: a <100>
// wafer with a real (if coarse) electron density, projectiles only; the
// channeling tests' boron at 20 keV.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "density/AtomicDensity.h"
#include "density/ElectronDensity.h"
#include "EngineTestSupport.h"
#include "TableTestEnv.h"

namespace channeling {

namespace fs = std::filesystem;

// The silicon layer (kind 0 crystalline, 2 amorphous) with the density
// table "si.edt" (WriteDensity), the projectile of its "Atom" line followed
// only; tail ends the text.
inline std::string SiliconInput(const std::string& projectile, double energy, int kind, double tha, double phi,
                                int ions, const std::string& tail = "") {
  char text[640];
  std::snprintf(text, sizeof text,
                "%s\nAtom Si 14 28.0855 645\n"
                "Amorphous %d EDTFile[ si.edt ] XTal 2 6 0 0 0 15 XTal 2 6 0.25 0.25 0.25 15\n"
                "Projectiles 1 0 ENERGY %g Tha %g Phi %g Divergence 0 NumberOfImplants %d\n"
                "LevelOfSimulation 1\n%s",
                projectile.c_str(), kind, energy, tha, phi, ions, tail.c_str());
  return text;
}

// B 20 keV into the silicon layer.
inline std::string Input(int kind, double tha, double phi, int ions) {
  return SiliconInput("Atom B 5 11.009 1250", 20000, kind, tha, phi, ions);
}

// Runs work with standard output and standard error kept off the test's
// output.
template <class Work>
inline void Quietly(Work work) {
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  work();
  ::testing::internal::GetCapturedStderr();
  ::testing::internal::GetCapturedStdout();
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
  Quietly([&] { zortest::SetUpInput("setup.in", Input(0, 0, 0, 1), sim); });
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

// Sets up a simulation of text (written as run.in, beside the density
// table) and its first block, quietly.
inline std::unique_ptr<Simulation> SetUp(const std::string& text) {
  WriteDensity();
  std::unique_ptr<Simulation> sim;
  Quietly([&] {
    zortest::SetUpInput("run.in", text, sim);
    const SimulationBlock block = sim->blocks.At(1)->data;
    sim->SetupDose(block, 1);
  });
  return sim;
}

// Final depths (nm), sorted, of the ions of a run of text whose end status
// counts.
template <class Counts>
inline std::vector<double> FinalDepths(const std::string& text, int ions, Counts counts) {
  auto sim = SetUp(text);
  std::vector<double> depths;
  Quietly([&] {
    for (int n = 0; n < ions; ++n) {
      sim->RunDoseStep();
      for (const Particle& p : sim->finished)
        if (counts(p.status)) depths.push_back(0.1 * sim->axes.DotRow1(p.position));
    }
  });
  std::sort(depths.begin(), depths.end());
  return depths;
}

// Final depths (nm) of the ions of a run, wherever they ended.
inline std::vector<double> Depths(int kind, double tha, double phi, int ions) {
  return FinalDepths(Input(kind, tha, phi, ions), ions,
                     [](int status) { return status >= kBackScattered && status <= kIonNotFollowed; });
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

// Two sorted samples of n ions each show one profile: their means lie
// within four standard errors of their difference, and their
// Kolmogorov-Smirnov distance within its 0.1 % level.
inline void ExpectSameProfile(const std::vector<double>& a, const std::vector<double>& b, int n) {
  const double error = std::sqrt((Deviation(a) * Deviation(a) + Deviation(b) * Deviation(b)) / n);
  EXPECT_LT(std::fabs(Mean(a) - Mean(b)), 4.0 * error) << Mean(a) << " " << Mean(b);
  EXPECT_LT(KolmogorovSmirnov(a, b), 1.95 * std::sqrt(2.0 / n));
}

}  // namespace channeling
