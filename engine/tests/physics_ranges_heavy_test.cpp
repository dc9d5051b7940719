// Ranges of heavy ions in amorphous silicon against published ones.
// Reference: S. Selberherr, Analysis and Simulation of Semiconductor Devices
// (Springer, Wien 1984), the LSS-type polynomial fits of projected range Rp
// and straggle dRp in silicon (nm):
//   As 10 keV 8.9 / 3.3   30 keV 22.4 / 8.3   100 keV 56.8 / 20.3
//   Sb 30 keV 19.6 / 6.0  100 keV 44.8 / 13.8
// Modern universal-potential codes give heavy ions ranges 10-25 % longer
// than these older values. An "Amorphous 2" layer, projectiles followed
// only, must give Rp and dRp near them (see ExpectPublishedRange); arsenic at 30-100 keV
// has a profile with a tail into the depth (positive skewness), and indium
// and antimony, nearly equal in mass and charge, go equally deep (5 %).
#include "PhysicsSupport.h"

namespace {

using namespace physics;

TEST(PublishedRanges, ArsenicInAmorphousSilicon) {
  zortest::ScratchDir dir;
  const Moments low = ExpectPublishedRange({kArsenic, 10e3, 200, 8.9, 3.3});
  const Moments mid = ExpectPublishedRange({kArsenic, 30e3, 200, 22.4, 8.3});
  const Moments high = ExpectPublishedRange({kArsenic, 100e3, 150, 56.8, 20.3});
  EXPECT_LT(low.rp, mid.rp);
  EXPECT_LT(mid.rp, high.rp);
  EXPECT_GT(mid.skewness, 0.0);
  EXPECT_GT(high.skewness, 0.0);
}

TEST(PublishedRanges, AntimonyAndIndiumInAmorphousSilicon) {
  zortest::ScratchDir dir;
  // Indium has no published fit here: only its likeness to antimony counts.
  // Antimony at 30 keV is checked against its fit below. The two ranges
  // differ by about 3 % (indium is a little lighter), so the comparison
  // takes 1000 ions of each: with 200 the mean depths scatter by 3 % on
  // their own.
  for (double energy : {30e3, 100e3}) {
    const Moments sb =
        ExpectPublishedRange({kAntimony, energy, 1000, energy == 30e3 ? 0.0 : 44.8, energy == 30e3 ? 0.0 : 13.8});
    const Moments in = ExpectPublishedRange({kIndium, energy, 1000, 0.0, 0.0});
    EXPECT_NEAR(in.rp, sb.rp, 0.05 * sb.rp) << energy;
  }
}

// Antimony at 30 keV, the heaviest and slowest case, against its fit (22.1
// nm of 19.6 nm with 200 ions). Heavy slow ions lose most of their energy in
// close collisions, so they show first when the amorphous layer makes close
// collisions too frequent (with the lattice turned at every step they ended
// 15 % short of the fit).
TEST(PublishedRanges, AntimonyAt30keVInAmorphousSilicon) {
  zortest::ScratchDir dir;
  ExpectPublishedRange({kAntimony, 30e3, 200, 19.6, 6.0});
}

}  // namespace
