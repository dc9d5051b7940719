// Ranges of boron and phosphorus in amorphous silicon against published
// ones. Reference: S. Selberherr, Analysis and Simulation of Semiconductor
// Devices (Springer, Wien 1984), the LSS-type polynomial fits of projected
// range Rp and straggle dRp in silicon (nm):
//   B  10 keV 33.0 / 15.9   30 keV 97.2 / 38.1   100 keV 300.7 / 69.9
//   P  10 keV 12.6 /  6.2   30 keV 37.6 / 17.1   100 keV 124.4 / 45.3
// An "Amorphous 2" layer, projectiles followed only, must give Rp within
// 25 % and dRp within 35 % of them (the ion counts keep the statistical
// error of Rp near 5 % and of dRp near 10 %), Rp growing with the energy
// and, for boron above 30 keV, a profile leaning towards the surface
// (negative skewness).
#include "PhysicsSupport.h"

namespace {

using namespace physics;

struct RangeCase {
  Ion ion;
  double energy;  // eV
  int ions;
  double rp, straggle;  // nm, published
};

void ExpectPublishedRanges(const std::vector<RangeCase>& cases, std::vector<Moments>& seen) {
  zortest::ScratchDir dir;
  for (const RangeCase& c : cases) {
    const Moments m = MomentsOf(RestDepths(Input(c.ion, c.energy, 2, 0, 0, c.ions), c.ions));
    std::printf("%-2s %6.0f keV: Rp %6.1f nm (published %6.1f), dRp %5.1f nm (%5.1f), skewness %5.2f, %zu ions\n",
                c.ion.symbol, c.energy / 1000, m.rp, c.rp, m.straggle, c.straggle, m.skewness, m.ions);
    EXPECT_GE(m.ions, static_cast<size_t>(0.9 * c.ions)) << c.ion.symbol << " " << c.energy;
    EXPECT_NEAR(m.rp, c.rp, 0.25 * c.rp) << c.ion.symbol << " " << c.energy;
    EXPECT_NEAR(m.straggle, c.straggle, 0.35 * c.straggle) << c.ion.symbol << " " << c.energy;
    seen.push_back(m);
  }
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i].rp, seen[i - 1].rp) << "Rp grows with the energy";
}

TEST(PublishedRanges, BoronInAmorphousSilicon) {
  std::vector<Moments> seen;
  ExpectPublishedRanges({{kBoron, 10e3, 200, 33.0, 15.9}, {kBoron, 30e3, 100, 97.2, 38.1},
                         {kBoron, 100e3, 50, 300.7, 69.9}},
                        seen);
  ASSERT_EQ(3u, seen.size());
  EXPECT_LT(seen[2].skewness, 0.0);
}

TEST(PublishedRanges, PhosphorusInAmorphousSilicon) {
  std::vector<Moments> seen;
  ExpectPublishedRanges({{kPhosphorus, 10e3, 200, 12.6, 6.2}, {kPhosphorus, 30e3, 150, 37.6, 17.1},
                         {kPhosphorus, 100e3, 80, 124.4, 45.3}},
                        seen);
}

}  // namespace
