// Whole ion histories in silicon for the physics checks: an input for any
// projectile, the final depths of its ions, their moments and how they
// compare with published ranges.
#pragma once

#include <cmath>
#include <cstdio>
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

// The silicon layer of channeling::SiliconInput for any projectile,
// followed by the lines of extra.
inline std::string Input(const Ion& ion, double energy, int kind, double tha, double phi, int ions,
                         const std::string& extra = "") {
  char atom[64];
  std::snprintf(atom, sizeof atom, "Atom %s %d %g 300", ion.symbol, ion.z, ion.mass);
  return channeling::SiliconInput(atom, energy, kind, tha, phi, ions, extra + "\n");
}

using channeling::SetUp;

// Final depths (nm) of the ions that came to rest in the target, sorted.
inline std::vector<double> RestDepths(const std::string& text, int ions) {
  return channeling::FinalDepths(text, ions, [](int status) { return status == kImplantedIon; });
}

// Runs the block of sim to its end as the program does, with its step
// output and final statistics; returns what it printed.
inline std::string RunToEnd(Simulation& sim, int ions) {
  ::testing::internal::CaptureStdout();
  uint32_t c;
  do {
    sim.RunDoseStep();
    c = sim.WriteStepOutput();
  } while (c <= static_cast<uint32_t>(ions));
  sim.WriteFinalStatistics(1);
  return ::testing::internal::GetCapturedStdout();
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

struct RangeCase {
  Ion ion;
  double energy;  // eV
  int ions;
  double rp, straggle;  // nm, published (0 where no fit is published)
};

// The moments of the case's ions at rest in an "Amorphous 2" layer along
// the surface normal: nearly all of them stay, and Rp and dRp lie within 25 %
// and 35 % of the published ones.
inline Moments ExpectPublishedRange(const RangeCase& c) {
  const Moments m = MomentsOf(RestDepths(Input(c.ion, c.energy, 2, 0, 0, c.ions), c.ions));
  std::printf("%-2s %6.0f keV: Rp %6.1f nm (published %6.1f), dRp %5.1f nm (%5.1f), skewness %5.2f, %zu ions\n",
              c.ion.symbol, c.energy / 1000, m.rp, c.rp, m.straggle, c.straggle, m.skewness, m.ions);
  EXPECT_GE(m.ions, static_cast<size_t>(0.9 * c.ions)) << c.ion.symbol << " " << c.energy;
  if (c.rp > 0.0) {
    EXPECT_NEAR(m.rp, c.rp, 0.25 * c.rp) << c.ion.symbol << " " << c.energy;
    EXPECT_NEAR(m.straggle, c.straggle, 0.35 * c.straggle) << c.ion.symbol << " " << c.energy;
  }
  return m;
}

}  // namespace physics
