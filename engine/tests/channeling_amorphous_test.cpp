// An amorphous layer ("Amorphous 2") has no channels: boron 20 keV along
// <100> stops as it does at a 7 deg tilt, in a profile without a deep tail,
// at the depth that range tables give for amorphous silicon.
#include "PhysicsSupport.h"

namespace {

using namespace channeling;

TEST(Channeling, AmorphousLayerHasNoChannels) {
  zortest::ScratchDir dir;
  const std::vector<double> aligned = Depths(2, 0, 0, 150);
  const std::vector<double> tilted = Depths(2, 7, 22, 150);
  std::printf("mean %.1f / %.1f nm, Kolmogorov-Smirnov %.3f, deepest %.1f nm, median %.1f nm\n", Mean(aligned),
              Mean(tilted), KolmogorovSmirnov(aligned, tilted), aligned.back(), Quantile(aligned, 0.5));
  ExpectSameProfile(aligned, tilted, 150);
  // No channeling tail: the deepest ion of 150 is not three times as deep as
  // the median one (crystalline silicon gives about four times at 7 deg).
  EXPECT_LT(aligned.back(), 3.0 * Quantile(aligned, 0.5));
  // Projected range of B 20 keV in amorphous Si: 65 nm from the LSS fits of
  // Selberherr (1984: 33.0 nm at 10 keV, 97.2 nm at 30 keV, log-log
  // interpolation); within 25 %.
  EXPECT_NEAR(65.0, Mean(aligned), 0.25 * 65.0);
}

// Seen down to 1e-3 of the peak (rare-event splitting): the depth where
// the profile falls to that level, in units of its Rp, is the same along
// <100> as at 7 deg (a channeling tail would reach deeper along the axis).
TEST(Channeling, AmorphousLayerHasNoChannelingTail) {
  zortest::ScratchDir dir;
  const physics::Profile aligned = physics::RareEventProfile(physics::kBoron, 20e3, 2, 0, 0, 200);
  const physics::Profile tilted = physics::RareEventProfile(physics::kBoron, 20e3, 2, 7, 22, 200);
  const double alignedTail = aligned.tailDepth / aligned.rp, tiltedTail = tilted.tailDepth / tilted.rp;
  EXPECT_NEAR(alignedTail, tiltedTail, 0.15 * tiltedTail);
}

}  // namespace
