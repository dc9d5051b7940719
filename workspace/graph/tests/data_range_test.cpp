/*
 * Checks how graphrange turns curve points into axis limits. RoundUp lifts a positive value to a
 * round step, and OfPoints applies such steps to the points' extremes while keeping zero on both
 * axes. Its result tells whether the range was filled in.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "DataRange.h"

using resultfile::CurvePoint;

namespace {

CurvePoint XY(double x, double y) { return {CurvePoint::xy, x, y}; }
CurvePoint Y(double y) { return {CurvePoint::yOnly, 0, y}; }

}  // namespace

TEST(DataRange, RoundUpTakesOneTwoOrFiveTimesAPowerOfTen) {
    const struct {
        double value, expected;
    } cases[] = {{1, 1},     {1.01, 2},       {2, 2},       {2.5, 5},     {7, 10},       {10, 10},
                 {0.3, 0.5}, {0.1 * 3, 0.5}, {1234, 2000}, {4.2e21, 5e21}, {9.9e-5, 1e-4}};
    // A value already on a step stays there, while 7 passes 5 and becomes 10. The comparison
    // tolerates the rounding error of fractional powers of ten.
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(graphrange::RoundUp(c.value), c.expected) << c.value;
    EXPECT_EQ(graphrange::RoundUp(0), 0);
    EXPECT_EQ(graphrange::RoundUp(-3), -3);
}

// A depth profile: depths in Angstrom, concentrations up to 1e21; every
// point lies inside the axes, which start at 0.
TEST(DataRange, ADepthProfileFitsInsideAxesFromZero) {
    const std::vector<CurvePoint> profile = {XY(5, 3.1e20), XY(105, 1.2e21), XY(505, 4e19), XY(1205, 0)};
    graphrange::Range r;
    ASSERT_TRUE(graphrange::OfPoints(profile, r));
    EXPECT_EQ(r.xMin, 0);
    // The largest depth, 1205, lies between the steps 1000 and 2000.
    EXPECT_DOUBLE_EQ(r.xMax, 2000);
    EXPECT_EQ(r.yMin, 0);
    EXPECT_DOUBLE_EQ(r.yMax, 2e21);
    for (const CurvePoint& p : profile) {
        EXPECT_GE(p.x, r.xMin);
        EXPECT_LE(p.x, r.xMax);
        EXPECT_GE(p.y, r.yMin);
        EXPECT_LE(p.y, r.yMax);
    }
}

TEST(DataRange, NegativeValuesAndPointNumbers) {
    graphrange::Range r;
    // Y-only points stand at their numbers 1, 2, 3.
    ASSERT_TRUE(graphrange::OfPoints({Y(-3), Y(0.4), Y(-0.2)}, r));
    EXPECT_EQ(r.xMin, 0);
    EXPECT_DOUBLE_EQ(r.xMax, 5);
    // A negative limit is rounded by magnitude, away from zero: -3 gives -5.
    EXPECT_DOUBLE_EQ(r.yMin, -5);
    EXPECT_DOUBLE_EQ(r.yMax, 0.5);
    // Only zeros still give an axis of some width.
    ASSERT_TRUE(graphrange::OfPoints({XY(0, 0), XY(0, 0)}, r));
    EXPECT_EQ(r.xMin, 0);
    EXPECT_EQ(r.xMax, 1);
    EXPECT_EQ(r.yMax, 1);
}

TEST(DataRange, NoUsablePointLeavesTheRangeAlone) {
    // Four different nonzero values make an overwritten limit show.
    graphrange::Range r{1, 2, 3, 4};
    EXPECT_FALSE(graphrange::OfPoints({}, r));
    // A NaN y and the default kind, none, both leave a point out.
    EXPECT_FALSE(graphrange::OfPoints({XY(1, std::nan("")), CurvePoint{}}, r));
    EXPECT_EQ(r.xMin, 1);
    EXPECT_EQ(r.yMax, 4);
}
