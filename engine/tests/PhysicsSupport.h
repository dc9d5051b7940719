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
// and 35 % of the published fits below them and within 35 % and 50 % above:
// universal-potential codes give ranges 10-25 % longer than these older
// fits, most of all for slow ions (arsenic and phosphorus at 10 keV here:
// Rp about 33 % and dRp 39-45 % above them). Rp is a sample's mean, held to
// those bounds widened by three of its standard errors: the mean of arsenic
// at 10 keV lies only one or two of them below its upper bound (1600 ions
// of two seeds: 32.6 % above), so any change that moves the last bits of
// the arithmetic, and with them the ions' paths, would otherwise fail it
// now and then by chance (one such run of 200 ions: 37 % above).
inline Moments ExpectPublishedRange(const RangeCase& c) {
  const Moments m = MomentsOf(RestDepths(Input(c.ion, c.energy, 2, 0, 0, c.ions), c.ions));
  std::printf("%-2s %6.0f keV: Rp %6.1f nm (published %6.1f), dRp %5.1f nm (%5.1f), skewness %5.2f, %zu ions\n",
              c.ion.symbol, c.energy / 1000, m.rp, c.rp, m.straggle, c.straggle, m.skewness, m.ions);
  EXPECT_GE(m.ions, static_cast<size_t>(0.9 * c.ions)) << c.ion.symbol << " " << c.energy;
  if (c.rp > 0.0) {
    const double error = m.ions > 0 ? m.straggle / std::sqrt(static_cast<double>(m.ions)) : 0.0;
    EXPECT_GE(m.rp, 0.75 * c.rp - 3.0 * error) << c.ion.symbol << " " << c.energy;
    EXPECT_LE(m.rp, 1.35 * c.rp + 3.0 * error) << c.ion.symbol << " " << c.energy;
    EXPECT_GE(m.straggle, 0.65 * c.straggle) << c.ion.symbol << " " << c.energy;
    EXPECT_LE(m.straggle, 1.5 * c.straggle) << c.ion.symbol << " " << c.energy;
  }
  return m;
}

struct Profile {
  double peakDepth = 0.0;  // nm
  double tailDepth = 0.0;  // nm, the last bin at or above 1e-3 of the peak
  double rp = 0.0;         // nm, the mean depth of the profile
};

// The profile of the run's hidden profile file, with rare-event splitting
// (down to 2^-10 of the ions) so that its tail is seen. Bin 0 is left out of
// the peak.
inline Profile RareEventProfile(const Ion& ion, double energy, int kind, double tha, double phi, int ions) {
  auto sim = SetUp(Input(ion, energy, kind, tha, phi, ions, "RareEvent 3 REThreshold 50 REInterval 50"));
  RunToEnd(*sim, ions);
  std::vector<std::pair<double, double>> bins;
  for (const std::vector<double>& row : zortest::DataLines("Drun.in/.Histo1D.01_01"))
    if (row.size() >= 2) bins.emplace_back(row[0], row[1]);
  Profile p;
  double peak = 0.0, sum = 0.0, moment = 0.0;
  for (size_t i = 1; i < bins.size(); ++i)
    if (bins[i].second > peak) {
      peak = bins[i].second;
      p.peakDepth = bins[i].first;
    }
  for (const auto& [depth, value] : bins) {
    if (value >= 1e-3 * peak) p.tailDepth = depth;
    sum += value;
    moment += depth * value;
  }
  p.rp = sum > 0.0 ? moment / sum : 0.0;
  std::printf("%s %g keV, kind %d, tilt %g, twist %g: peak at %.1f nm, 1e-3 of the peak at %.1f nm, Rp %.1f nm\n",
              ion.symbol, energy / 1000, kind, tha, phi, p.peakDepth, p.tailDepth, p.rp);
  return p;
}

}  // namespace physics
