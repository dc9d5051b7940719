// Ranges of boron and phosphorus in amorphous silicon against published
// ones. Reference: S. Selberherr, Analysis and Simulation of Semiconductor
// Devices (Springer, Wien 1984), the LSS-type polynomial fits of projected
// range Rp and straggle dRp in silicon (nm):
//   B  10 keV 33.0 / 15.9   30 keV 97.2 / 38.1   100 keV 300.7 / 69.9
//   P  10 keV 12.6 /  6.2   30 keV 37.6 / 17.1   100 keV 124.4 / 45.3
// An "Amorphous 2" layer, projectiles followed only, must give Rp and dRp
// near them (see ExpectPublishedRange; the ion counts keep the statistical
// error of Rp near 5 % and of dRp near 10 %), Rp growing with the energy
// and, for boron above 30 keV, a profile leaning towards the surface
// (negative skewness).
#include "PhysicsSupport.h"

namespace {

using namespace physics;

void ExpectPublishedRanges(const std::vector<RangeCase>& cases, std::vector<Moments>& seen) {
  zortest::ScratchDir dir;
  for (const RangeCase& c : cases) seen.push_back(ExpectPublishedRange(c));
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
