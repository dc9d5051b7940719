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
  ExpectSameProfile(a, b, 150);
}

}  // namespace
