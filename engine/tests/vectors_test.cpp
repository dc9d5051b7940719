// Vectors, target axes and element records.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "target/Atom.h"
#include "support/Vec3.h"

namespace {

// Absolute tolerance per component, suited to the unit-length vectors compared here; a mismatch in
// one component does not stop the other two from being reported.
void ExpectNear(const Vec3& expected, const Vec3& actual) {
  EXPECT_NEAR(expected.x, actual.x, 1e-9);
  EXPECT_NEAR(expected.y, actual.y, 1e-9);
  EXPECT_NEAR(expected.z, actual.z, 1e-9);
}

// Inputs and expected rows of one MakeAxes call. Angles are in degrees; row1 to row3 are compared
// with m.row[0] to m.row[2].
struct AxesCase {
  Vec3 a, b;
  double phi, theta;
  Vec3 row1, row2, row3;
};

TEST(Vectors, MakeAxesCases) {
  const double h = std::sqrt(0.5);
  // With both angles zero the rows are a, b and minus a x b, each at unit length: a = (1,1,0) and
  // b = (0,0,1) give a x b = (1,-1,0), so row3 is (-h,h,0). A theta of 90 turns the first two rows
  // about the third, to b and -a.
  const AxesCase cases[] = {
      {{2, 0, 0}, {0, 3, 0}, 0, 0, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
      {{1, 0, 0}, {0, 1, 0}, 0, 90, {0, 1, 0}, {-1, 0, 0}, {0, 0, -1}},
      {{1, 1, 0}, {0, 0, 1}, 0, 0, {h, h, 0}, {0, 0, 1}, {-h, h, 0}},
      {{0, 0, 1}, {1, 0, 0}, 0, 0, {0, 0, 1}, {1, 0, 0}, {0, -1, 0}},
      // A miscut azimuth of 90 degrees turns the depth axis onto a x b.
      {{1, 0, 0}, {0, 1, 0}, 90, 0, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}},
  };
  for (const AxesCase& c : cases) {
    Matrix3 m;
    Matrix3::MakeAxes(m, c.a, c.b, c.phi, c.theta, false);
    SCOPED_TRACE(::testing::Message() << "a=(" << c.a.x << "," << c.a.y << "," << c.a.z << ") phi=" << c.phi
                                      << " theta=" << c.theta);
    // The engine's pi is not the exact one: allow for it at 90 degrees.
    auto near = [](const Vec3& e, const Vec3& v) {
      EXPECT_NEAR(e.x, v.x, 1e-9);
      EXPECT_NEAR(e.y, v.y, 1e-9);
      EXPECT_NEAR(e.z, v.z, 1e-9);
    };
    near(c.row1, m.row[0]);
    near(c.row2, m.row[1]);
    near(c.row3, m.row[2]);
  }
}

TEST(Vectors, BeamAtNoTiltRunsAlongAbc) {
  const Vec3 abcs[][2] = {{{1, 0, 0}, {0, 1, 0}}, {{1, 1, 0}, {0, 0, 1}}, {{1, 1, 1}, {1, -1, 0}}};
  for (const auto& w : abcs) {
    Matrix3 m;
    Matrix3::MakeAxes(m, w[0], w[1], 0, 0, false);
    ExpectNear(Normalized(w[0]), BeamDirection(m, 0.0, 0.0));
    // A tilt moves the beam away from the normal by that angle.
    Vec3 tilted = BeamDirection(m, 7.0, 22.0);
    // Both vectors have unit length, so their dot product is the cosine of the angle between them;
    // the azimuth of 22 must not change it.
    EXPECT_NEAR(std::cos(7.0 * kPi / 180.0), Dot(tilted, Normalized(w[0])), 1e-12);
    EXPECT_NEAR(1.0, Norm(tilted), 1e-12);
  }
}

TEST(Vectors, PrintAndRead) {
  std::ostringstream out;
  PrintVector(out, Vec3(1, 2, 3));
  EXPECT_EQ("(         1,         2,         3 )", out.str());
  std::istringstream in("1.5 -2 3e2");
  Vec3 v;
  ReadVector(in, v);
  EXPECT_EQ(Vec3(1.5, -2, 300), v);
}

TEST(Vectors, AtomSymbolsAndReport) {
  Atom b("B", 11.0, 5, 519.0);
  EXPECT_STREQ("B", b.GetSymbol());
  EXPECT_EQ('\0', b.symbol[1]);
  // A third letter is dropped, and 102 is still an accepted atomic number, whereas 103 below ends
  // the process.
  Atom uuq("Uuq", 289.0, 102, 0.0);
  EXPECT_STREQ("Uu", uuq.GetSymbol());
  std::ostringstream out;
  // Showpoint keeps trailing zeros, so four significant digits print as 11.00 and 519.0.
  out.setf(std::ios::showpoint);
  out.precision(4);
  PrintAtom(out, b);
  EXPECT_EQ("[B]\tW =     11.00 amu, Z =   5, TDebye = 519.0 K, TAmp =      0.000 A\n", out.str());
  EXPECT_DEATH(Atom("b", 11.0, 5, 519.0), "");
  EXPECT_DEATH(Atom("B", 0.0, 5, 519.0), "");
  EXPECT_DEATH(Atom("B", 11.0, 103, 519.0), "");
}

TEST(Vectors, WritePositionInTargetAxes) {
  Matrix3 m;
  Matrix3::MakeAxes(m, {1, 0, 0}, {0, 1, 0}, 0, 0, false);
  AtomState s(14, 0, Vec3(1.3575, -2.5, 0.25), 0, 1.0);
  EXPECT_EQ(14, s.species2);
  std::ostringstream out;
  s.WritePosition(out, m);
  // The third row is (0,0,-1), so z = 0.25 is written as -0.250000.
  EXPECT_EQ("    1.35750   -2.50000  -0.250000\n", out.str());
}

}  // namespace
