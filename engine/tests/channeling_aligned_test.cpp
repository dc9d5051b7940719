// Channeling in <100> silicon, as physics: boron 20 keV along the <100> axis
// goes much deeper than boron tilted by 7 deg (twist 22 deg), the usual way
// of avoiding it.
#include "ChannelingSupport.h"

namespace {

using namespace channeling;

TEST(Channeling, AlignedIonsGoDeeper) {
  zortest::ScratchDir dir;
  const std::vector<double> aligned = Depths(0, 0, 0, 150);
  const std::vector<double> tilted = Depths(0, 7, 22, 150);
  ASSERT_EQ(150u, aligned.size());
  ASSERT_EQ(150u, tilted.size());
  std::printf("median %.1f / %.1f nm, 90 %% %.1f / %.1f nm (aligned / tilted)\n", Quantile(aligned, 0.5),
              Quantile(tilted, 0.5), Quantile(aligned, 0.9), Quantile(tilted, 0.9));
  // Most aligned ions travel in the channels: the bulk of the profile and its
  // tail (the depth that 90 % of the ions do not pass) lie far deeper.
  EXPECT_GE(Quantile(aligned, 0.5), 1.5 * Quantile(tilted, 0.5))
      << Quantile(aligned, 0.5) << " " << Quantile(tilted, 0.5);
  EXPECT_GE(Quantile(aligned, 0.9), 1.5 * Quantile(tilted, 0.9))
      << Quantile(aligned, 0.9) << " " << Quantile(tilted, 0.9);
}

}  // namespace
