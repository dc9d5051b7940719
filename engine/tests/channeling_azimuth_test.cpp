// Channeling in <100> silicon, as physics: a twist of Phi and one of 90 - Phi
// see the same crystal (the <100> axis has fourfold symmetry and mirror
// planes), so their profiles agree within statistics.
#include "ChannelingSupport.h"

namespace {

using namespace channeling;

TEST(Channeling, MirrorAzimuthsGiveTheSameProfile) {
  zortest::ScratchDir dir;
  const std::vector<double> a = Depths(0, 7, 22, 150);
  const std::vector<double> b = Depths(0, 7, 68, 150);
  std::printf("mean %.1f / %.1f nm, Kolmogorov-Smirnov %.3f\n", Mean(a), Mean(b), KolmogorovSmirnov(a, b));
  // Means within four standard errors of their difference.
  const double error = std::sqrt((Deviation(a) * Deviation(a) + Deviation(b) * Deviation(b)) / 150.0);
  EXPECT_LT(std::fabs(Mean(a) - Mean(b)), 4.0 * error) << Mean(a) << " " << Mean(b);
  // The same distribution: Kolmogorov-Smirnov at the 0.1 % level.
  EXPECT_LT(KolmogorovSmirnov(a, b), 1.95 * std::sqrt(2.0 / 150.0));
}

}  // namespace
