// The Windows build follows the same physics as the native one: 2000 ions
// of B 5 keV into crystalline silicon (7 deg tilt, 22 deg twist) give the
// projected range and straggle that the native build gives, within their
// statistical error (the two builds' floating-point libraries differ in the
// last digits, so their ion histories part ways after some collisions and
// the runs are two independent samples of one profile).
#include "PhysicsSupport.h"

namespace {

using namespace physics;

// The native build's figures for this run (nm).
constexpr double kNativeRp = 27.043;
constexpr double kNativeStraggle = 16.717;

TEST(Platform, RangesAgreeWithTheNativeBuild) {
  zortest::ScratchDir dir;
  const int ions = 2000;
  const Moments m = MomentsOf(RestDepths(Input(kBoron, 5e3, 0, 7, 22, ions), ions));
  std::printf("Rp %.3f nm, dRp %.3f nm, %zu ions (native build: %.3f, %.3f)\n", m.rp, m.straggle, m.ions, kNativeRp,
              kNativeStraggle);
  ASSERT_GT(m.ions, static_cast<size_t>(0.9 * ions));
  // Three standard errors of the difference of two independent samples.
  const double n = static_cast<double>(m.ions);
  EXPECT_NEAR(m.rp, kNativeRp, 3.0 * std::sqrt(2.0) * kNativeStraggle / std::sqrt(n));
  EXPECT_NEAR(m.straggle, kNativeStraggle, 3.0 * std::sqrt(2.0) * kNativeStraggle / std::sqrt(2.0 * n));
}

}  // namespace
