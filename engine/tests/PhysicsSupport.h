// Whole ion histories in silicon for the physics checks: an input for any
// projectile, the final depths of its ions and their moments.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ChannelingSupport.h"

namespace physics {

struct Ion {
  const char* symbol;
  int z;
  double mass;
};

constexpr Ion kBoron{"B", 5, 11.009};
constexpr Ion kPhosphorus{"P", 15, 30.974};
constexpr Ion kArsenic{"As", 33, 74.922};
constexpr Ion kAntimony{"Sb", 51, 121.76};
constexpr Ion kIndium{"In", 49, 114.82};

// The silicon layer (kind 0 crystalline, 2 amorphous) with the density
// table "si.edt" (channeling::WriteDensity), projectiles followed only.
inline std::string Input(const Ion& ion, double energy, int kind, double tha, double phi, int ions,
                         const std::string& extra = "") {
  char text[640];
  std::snprintf(text, sizeof text,
                "Atom %s %d %g 300\nAtom Si 14 28.0855 645\n"
                "Amorphous %d EDTFile[ si.edt ] XTal 2 6 0 0 0 15 XTal 2 6 0.25 0.25 0.25 15\n"
                "Projectiles 1 0 ENERGY %g Tha %g Phi %g Divergence 0 NumberOfImplants %d\n"
                "LevelOfSimulation 1\n%s\n",
                ion.symbol, ion.z, ion.mass, kind, energy, tha, phi, ions, extra.c_str());
  return text;
}

// Sets up a simulation of text (written as run.in) and its first block,
// with standard output and standard error kept off the test's output.
inline std::unique_ptr<Simulation> SetUp(const std::string& text) {
  channeling::WriteDensity();
  zortest::WriteFile("run.in", text);
  std::string program = "zorsim", input = "run.in";
  char* argv[] = {program.data(), input.data(), nullptr};
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  auto sim = std::make_unique<Simulation>();
  sim->SetDefaults();
  sim->ReadInput(2, argv);
  sim->Setup(2, argv, 1, 1);
  const SimulationBlock block = sim->blocks.At(1)->data;
  sim->SetupDose(block, 1);
  ::testing::internal::GetCapturedStderr();
  ::testing::internal::GetCapturedStdout();
  return sim;
}

// Final depths (nm) of the ions that came to rest in the target, sorted.
inline std::vector<double> RestDepths(const std::string& text, int ions) {
  auto sim = SetUp(text);
  std::vector<double> depths;
  ::testing::internal::CaptureStdout();
  for (int n = 0; n < ions; ++n) {
    sim->RunDoseStep();
    for (const Particle& p : sim->finished)
      if (p.status == kImplantedIon) depths.push_back(0.1 * sim->axes.DotRow1(p.position));
  }
  ::testing::internal::GetCapturedStdout();
  std::sort(depths.begin(), depths.end());
  return depths;
}

struct Moments {
  double rp = 0.0, straggle = 0.0, skewness = 0.0;
  size_t ions = 0;
};

inline Moments MomentsOf(const std::vector<double>& depths) {
  Moments m;
  m.ions = depths.size();
  if (depths.empty()) return m;
  for (double x : depths) m.rp += x;
  m.rp /= depths.size();
  double s2 = 0.0, s3 = 0.0;
  for (double x : depths) {
    s2 += (x - m.rp) * (x - m.rp);
    s3 += (x - m.rp) * (x - m.rp) * (x - m.rp);
  }
  m.straggle = std::sqrt(s2 / depths.size());
  m.skewness = m.straggle > 0.0 ? s3 / depths.size() / (m.straggle * m.straggle * m.straggle) : 0.0;
  return m;
}

}  // namespace physics
