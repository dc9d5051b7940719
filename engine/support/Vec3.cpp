/*
 * Turns angles in degrees into target axes and beam directions, and passes vectors through text
 * streams.
 */
#include "support/Vec3.h"

#include <cmath>
#include <iomanip>
#include <iostream>

std::ostream& PrintVector(std::ostream& out, const Vec3& v) {
  out << "( " << std::setw(9) << v.x << ", " << std::setw(9) << v.y << ", " << std::setw(9) << v.z
      << " )";
  return out;
}

std::istream& ReadVector(std::istream& in, Vec3& v) { return in >> v.x >> v.y >> v.z; }

// Works on its own copies of a and b. The rows come out orthonormal only if a and b are
// perpendicular, which is not enforced here.
void Matrix3::MakeAxes(Matrix3& result, Vec3 a, Vec3 b, double phi, double theta, bool print) {
  a = Normalized(a);
  b = Normalized(b);
  Vec3 c = Cross(a, b);
  const double t = theta * kPi / 180.0;
  const double p = phi * kPi / 180.0;
  const double ct = std::cos(t), st = std::sin(t), cp = std::cos(p), sp = std::sin(p);
  result.row[0] = ct * cp * a + st * cp * b + sp * c;
  result.row[1] = -st * a + ct * b;
  result.row[2] = sp * ct * a + sp * st * b - cp * c;
  if (print) {
    std::cout << "\n Axe X ";
    PrintVector(std::cout, result.row[0]) << "\n Axe Y ";
    PrintVector(std::cout, result.row[1]) << "\n Axe Z ";
    PrintVector(std::cout, result.row[2]) << "\n";
  }
}

Vec3 BeamDirection(const Matrix3& axes, double tha, double phi) {
  const double t = tha * kPi / 180.0, p = phi * kPi / 180.0;
  // Tilt 0 gives (1, 0, 0), hence row 0 of axes; tilt 90 with azimuth 0 gives row 1.
  const Vec3 target(std::cos(t), std::sin(t) * std::cos(p), std::sin(t) * std::sin(p));
  return axes.ApplyTransposed(target);
}
