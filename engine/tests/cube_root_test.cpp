// The cube roots of the electronic stopping must be std::pow's to the bit,
// whichever way they are found.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "CubeRoot.h"
#include "Ranmar.h"

namespace {

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Arguments as the stopping meets them (0.2387 / density, densities from
// 1e-10 to a few thousand e/A^3) and far beyond, at random; exact cubes and
// their neighbours; powers of two; and values that std::pow treats apart.
std::vector<double> Arguments() {
  std::vector<double> x;
  Ranmar pick;
  pick.Init(4321, 8765);
  for (int n = 0; n < 200000; ++n) x.push_back(std::exp(-60.0 + 120.0 * pick.Uniform()));
  for (int n = 0; n < 50000; ++n) {
    const double density = std::exp(-23.0 + 31.0 * pick.Uniform());
    x.push_back(0.23873241460667102 / density);
  }
  for (int k = 1; k < 3000; k += 7) {
    const double cube = static_cast<double>(k) * k * k;
    for (double v : {cube, std::nextafter(cube, 0.0), std::nextafter(cube, HUGE_VAL), cube / 512.0}) x.push_back(v);
  }
  for (int e = -200; e <= 200; ++e) {
    const double p = std::ldexp(1.0, e);
    for (double v : {p, std::nextafter(p, 0.0), std::nextafter(p, HUGE_VAL)}) x.push_back(v);
  }
  for (double v : {0.0, -0.0, -1.0, -8.0, 1e-310, std::numeric_limits<double>::denorm_min(),
                   std::numeric_limits<double>::min(), std::numeric_limits<double>::max(), 1e300, 1e-300,
                   HUGE_VAL, -HUGE_VAL, std::nan("")})
    x.push_back(v);
  return x;
}

TEST(CubeRoot, SameBitsAsPowForEveryArgument) {
  const std::vector<double> x = Arguments();
  // Every count of arguments at once, so that every partial group of
  // eight is met too.
  for (int count : {1, 6, 8, 30, 31}) {
    std::vector<double> out(x.size());
    for (size_t first = 0; first < x.size(); first += count) {
      const int n = static_cast<int>(std::min<size_t>(count, x.size() - first));
      PowThirdMany(x.data() + first, n, out.data() + first);
    }
    for (size_t i = 0; i < x.size(); ++i)
      ASSERT_TRUE(SameBits(out[i], std::pow(x[i], 1.0 / 3.0)))
          << "x = " << x[i] << " (" << std::hexfloat << x[i] << ") count " << count << ": " << out[i];
  }
  // In place, as the stopping calls it.
  std::vector<double> in(x.begin(), x.begin() + 30);
  PowThirdMany(in.data(), 30, in.data());
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(SameBits(in[i], std::pow(x[i], 1.0 / 3.0))) << i;
}

// Where the quick way runs it takes most arguments, and what it claims is
// what std::pow gives.
TEST(CubeRoot, QuickWayTakesMostArgumentsAndClaimsOnlyPowsValue) {
  const std::vector<double> x = Arguments();
  double out[8];
  const double probe[8] = {1, 2, 3, 4, 5, 6, 7, 9};
  if (PowThirdQuick8(probe, out) == 0) GTEST_SKIP() << "no quick way here";
  size_t claimed = 0, usual = 0;
  for (size_t first = 0; first + 8 <= x.size(); first += 8) {
    const unsigned ok = PowThirdQuick8(x.data() + first, out);
    for (int l = 0; l < 8; ++l) {
      const double v = x[first + l];
      const bool inRange = v > 1e-250 && v < 1e250;
      usual += inRange;
      if (ok >> l & 1u) {
        ++claimed;
        ASSERT_TRUE(inRange) << v;
        ASSERT_TRUE(SameBits(out[l], std::pow(v, 1.0 / 3.0))) << std::hexfloat << v;
      }
    }
  }
  EXPECT_GT(claimed, usual * 8 / 10);
}

}  // namespace
