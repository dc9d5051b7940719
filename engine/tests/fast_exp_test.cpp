#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "density/FastExp.h"

namespace {
std::int64_t Bits(double d) {
  std::int64_t b;
  std::memcpy(&b, &d, sizeof b);
  return b;
}

// How many doubles apart two non-negative results are; subnormals and the
// step from the largest double to infinity count one each, like any other.
std::int64_t UlpsApart(double a, double b) {
  const std::int64_t d = Bits(a) - Bits(b);
  return d < 0 ? -d : d;
}

// Sweeps [from, to] in steps of `step`; returns the largest distance from
// std::exp and where it was.
std::int64_t WorstAgainstLibrary(double from, double to, double step, double& where) {
  std::int64_t worst = 0;
  for (double x = from; x <= to; x += step) {
    const std::int64_t u = UlpsApart(FastExp(x), std::exp(x));
    if (u > worst) {
      worst = u;
      where = x;
    }
  }
  return worst;
}
}  // namespace

// Both results are within a little over half an ulp of the true value, so
// they differ at most in the last place, where the true value lies near the
// middle of two doubles. A wrong table entry, a polynomial coefficient or
// reduction constant off in a late digit, or a scale one binade off would
// show as several ulps or more.
TEST(FastExpTest, WithinOneUlpOfTheLibraryOverTheWholeFiniteRange) {
  double where = 0;
  // Steps that are not a multiple of ln 2 / 64 visit every table entry and
  // position in the reduced range many times; the ends reach into the
  // subnormals and up to the largest finite result.
  EXPECT_LE(WorstAgainstLibrary(-745.2, 709.78, 3.1e-4, where), 1) << where;
  EXPECT_LE(WorstAgainstLibrary(-1e-3, 1e-3, 7.3e-9, where), 1) << where;
  EXPECT_LE(WorstAgainstLibrary(-1e-12, 1e-12, 3.7e-17, where), 1) << where;
  EXPECT_LE(WorstAgainstLibrary(-709.0, -707.0, 1.1e-6, where), 1) << where;  // normals to subnormals
  EXPECT_LE(WorstAgainstLibrary(708.0, 709.78, 1.1e-6, where), 1) << where;   // the top binades
}

// Against a wider reference where the platform has one: the error bound
// itself, not just agreement with another implementation.
TEST(FastExpTest, ErrorBelowHalfAnUlpPlusAFewHundredths) {
  if (LDBL_MANT_DIG < 64) GTEST_SKIP() << "no extended precision to compare with";
  double worst = 0, where = 0;
  for (double x = -708.0; x <= 709.0; x += 1.3e-3) {
    const double got = FastExp(x);
    const long double truth = std::exp(static_cast<long double>(x));
    const double ulp = std::nextafter(got, HUGE_VAL) - got;
    const double err = static_cast<double>(std::fabs(static_cast<long double>(got) - truth) / ulp);
    if (err > worst) {
      worst = err;
      where = x;
    }
  }
  EXPECT_LT(worst, 0.53) << where;
}

TEST(FastExpTest, SpecialValuesAndTheEndsOfTheRange) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_TRUE(std::isnan(FastExp(std::numeric_limits<double>::quiet_NaN())));
  EXPECT_TRUE(std::isnan(FastExp(-std::numeric_limits<double>::quiet_NaN())));
  EXPECT_EQ(FastExp(inf), inf);
  EXPECT_EQ(FastExp(-inf), 0.0);
  EXPECT_EQ(FastExp(0.0), 1.0);
  EXPECT_EQ(FastExp(-0.0), 1.0);
  EXPECT_EQ(FastExp(1e-300), 1.0);
  EXPECT_EQ(FastExp(-1e-300), 1.0);
  EXPECT_EQ(FastExp(std::log(2.0)), 2.0);
  // The largest argument with a finite result, and the next one.
  const double top = 0x1.62e42fefa39efp+9;
  EXPECT_TRUE(std::isfinite(FastExp(top)));
  EXPECT_LE(UlpsApart(FastExp(top), std::exp(top)), 1);
  EXPECT_EQ(FastExp(std::nextafter(top, inf)), inf);
  EXPECT_EQ(FastExp(1000.0), inf);
  EXPECT_EQ(FastExp(DBL_MAX), inf);
  // Subnormal results are kept, not flushed: down to the smallest one.
  EXPECT_EQ(FastExp(-745.13321910194), std::exp(-745.13321910194));
  EXPECT_EQ(FastExp(-745.13321910194), std::numeric_limits<double>::denorm_min());
  EXPECT_GT(FastExp(-720.0), 0.0);
  EXPECT_LT(FastExp(-720.0), DBL_MIN);
  EXPECT_EQ(FastExp(-745.2), 0.0);
  EXPECT_EQ(FastExp(-1000.0), 0.0);
  EXPECT_EQ(FastExp(-DBL_MAX), 0.0);
}
