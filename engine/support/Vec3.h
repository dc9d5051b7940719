// 3-vectors and 3x3 matrices of the engine (lengths in Angstrom).
#pragma once

#include <cmath>
#include <iosfwd>

// The engine's value of pi, used everywhere for degrees and solid angles.
constexpr double kPi = 3.141592654;

struct Vec3 {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  Vec3() = default;
  constexpr Vec3(double ax, double ay, double az) : x(ax), y(ay), z(az) {}

  Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec3 operator*(double f) const { return {x * f, y * f, z * f}; }
  Vec3 operator-() const { return {-x, -y, -z}; }
  Vec3& operator+=(const Vec3& o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  bool operator==(const Vec3& o) const { return x == o.x && y == o.y && z == o.z; }
  bool operator!=(const Vec3& o) const { return !(*this == o); }
};

inline Vec3 operator*(double f, const Vec3& v) { return v * f; }
// (The small ones are written here: the cascade calls them at every step.)
inline double Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Norm(const Vec3& v) { return std::sqrt(Dot(v, v)); }
// v scaled to unit length; a vector of length exactly 0 is returned as is.
inline Vec3 Normalized(const Vec3& v) {
  const double n = Norm(v);
  return n == 0.0 ? v : v * (1.0 / n);
}

// The constant vectors that the reader and the set-up compare against.
inline constexpr Vec3 kZeroVector{0.0, 0.0, 0.0};
inline constexpr Vec3 kUnitX{1.0, 0.0, 0.0};

// Writes "( x, y, z )", each number in a field of 9 with the stream's
// current precision and flags.
std::ostream& PrintVector(std::ostream& out, const Vec3& v);
// Reads x, y and z.
std::istream& ReadVector(std::istream& in, Vec3& v);

struct Matrix3 {
  Vec3 row[3];

  double DotRow1(const Vec3& v) const { return Dot(row[0], v); }
  double DotRow2(const Vec3& v) const { return Dot(row[1], v); }
  double DotRow3(const Vec3& v) const { return Dot(row[2], v); }
  Vec3 Apply(const Vec3& v) const { return {DotRow1(v), DotRow2(v), DotRow3(v)}; }
  Vec3 operator*(const Vec3& v) const { return Apply(v); }

  // Target axes from the wafer normal a and flat b with a miscut of
  // azimuth phi and tilt theta (degrees). The first row is the depth axis;
  // without miscut the rows are a, b and b x a (normalised). With print set,
  // the three axes are reported on standard output.
  // The transpose applied to v: the crystal-frame vector whose target-frame
  // image is v.
  Vec3 ApplyTransposed(const Vec3& v) const { return row[0] * v.x + row[1] * v.y + row[2] * v.z; }

  static void MakeAxes(Matrix3& result, Vec3 a, Vec3 b, double phi, double theta, bool print);
};

// Beam direction in the crystal frame for a tilt tha from the depth axis and
// an azimuth phi (degrees) in the target frame of axes.
Vec3 BeamDirection(const Matrix3& axes, double tha, double phi);
