/*
 * Produces reproducible 24-bit random integers and turns uniform draws into angles, rotations and
 * spread directions. Init must fill the 97-entry table and set i, j and c before the first draw.
 * Draws change that shared state, so their order and number decide all later values.
 */
#include "Ranmar.h"

#include <cmath>
#include <cstdio>

void Ranmar::Init(int32_t seed1, int32_t seed2) {
  if (seed1 < 0 || seed1 > 31328 || seed2 < 0 || seed2 > 30081) {
    std::fflush(stdout);
    std::fputs("\nThe first SEED must have a value beetwen 0 and 31328", stderr);
    std::fputs("\nThe second SEED beetwen 0 and 30081\n", stderr);
  }
  const uint32_t s1 = static_cast<uint32_t>(seed1), s2 = static_cast<uint32_t>(seed2);
  // Splits the two seeds into four small starting values: 1234 and 5678 give 8, 174, 34 and 101.
  uint32_t ii = (s1 / 177) % 177 + 2;
  uint32_t jj = s1 % 177 + 2;
  uint32_t kk = (s2 / 169) % 178 + 1;
  uint32_t ll = s2 % 169;
  for (int n = 0; n < 97; ++n) {
    int32_t value = 0;
    for (int32_t bit = 1 << 23; bit != 0; bit >>= 1) {
      uint32_t m = ((ii * jj) % 179) * kk % 179;
      ii = jj;
      jj = kk;
      kk = m;
      ll = (53 * ll + 1) % 169;
      if ((ll * m) % 64 >= 32) value |= bit;
    }
    u[n] = value;
  }
  i = 96;
  j = 32;
  c = 362436;
}

int32_t Ranmar::Next24() {
  // Both entries are below 2^24, so one addition is enough to wrap. The table keeps this
  // difference, before c is subtracted.
  int32_t v = u[i] - u[j];
  if (v < 0) v += 16777216;
  u[i] = v;
  if (--i < 0) i = 96;
  if (--j < 0) j = 96;
  c -= 7654321;
  if (c < 0) c += 16777213;
  v -= c;
  if (v < 0) v += 16777216;
  ++draws;
  return v;
}

// Gives the same values and end state as n calls of Next24; change both together.
void Ranmar::Fill24(int32_t* out, size_t n) {
  // Next24 with the state in registers: the thermal placement draws
  // thousands of values per step.
  // The differences are random in sign, so the wrap-arounds are done
  // without branches (v >> 31 is -1 for a negative v, else 0).
  int32_t ii = i, jj = j, cc = c;
  for (size_t k = 0; k < n; ++k) {
    int32_t v = u[ii] - u[jj];
    v += (v >> 31) & 16777216;
    u[ii] = v;
    if (--ii < 0) ii = 96;
    if (--jj < 0) jj = 96;
    cc -= 7654321;
    cc += (cc >> 31) & 16777213;
    v -= cc;
    v += (v >> 31) & 16777216;
    out[k] = v;
  }
  i = ii;
  j = jj;
  c = cc;
  draws += n;
}

void Ranmar::AzimuthPair(double& cosine, double& sine) {
  double x, y, r2;
  do {
    x = Uniform();
    y = Uniform();
    r2 = x * x + y * y;
  } while (r2 > 1.0 || r2 == 0.0);  // (0, 0) has no angle
  // Double-angle formulas avoid trigonometric calls: x = 0.6, y = 0.3 gives 0.6 and 0.8. The
  // random sign below adds the other half turn.
  cosine = (x * x - y * y) / r2;
  sine = 2.0 * x * y / r2;
  if (Uniform() > 0.5) sine = -sine;
}

void Ranmar::RandomAzimuth(Matrix3& m) {
  double ca, sa, cg, sg;
  AzimuthPair(ca, sa);
  // A uniform cosine, not a uniform angle, spreads the axis evenly over the sphere.
  double cb = Uniform();
  if (Uniform() > 0.5) cb = -cb;
  const double sb = std::sqrt(1.0 - cb * cb);
  AzimuthPair(cg, sg);
  m.row[0] = Vec3(-sa * sg + cb * ca * cg, -sa * cg - ca * cb * sg, ca * sb);
  m.row[1] = Vec3(ca * sg + cb * sa * cg, -sa * cb * sg + cg * ca, sb * sa);
  m.row[2] = Vec3(-sb * cg, sg * sb, cb);
}

void Ranmar::SpreadDirection(Vec3& d, int type, double halfAngle) {
  if (type == 1 || type == 2) halfAngle *= 0.707106781;
  const double cmin = std::cos(halfAngle * kPi / 180.0);
  double cphi, sphi;
  AzimuthPair(cphi, sphi);
  double ct;
  if (type == 0) {
    ct = cmin + (1.0 - cmin) * Uniform();
  } else if (type == 1) {
    double u1, u2;
    do {
      u1 = Uniform();
      u2 = Uniform();
    } while (!(2.0 * u2 <= 1.0 + std::cos((2.0 * u1 - 1.0) * kPi)));
    // The inner cosine goes down to -1, so ct can fall to 2 cmin - 1: a halfAngle of 10, scaled to
    // 7.07 above, still reaches about 10 degrees.
    ct = cmin + (1.0 - cmin) * std::cos((2.0 * u1 - 1.0) * kPi);
  } else {
    ct = cmin;
  }
  const double st = std::sqrt(std::fmax(0.0, 1.0 - ct * ct));
  const Vec3 axis = Normalized(d);
  // Two unit vectors perpendicular to the axis and to each other.
  Vec3 e1, e2;
  // Near the x axis the cross product with kUnitX vanishes and has no usable direction.
  if (std::fabs(axis.y) < 1e-6 && std::fabs(axis.z) < 1e-6) {
    e1 = Vec3(0.0, 1.0, 0.0);
    e2 = Vec3(0.0, 0.0, axis.x < 0.0 ? -1.0 : 1.0);
  } else {
    e1 = Normalized(Cross(axis, kUnitX));
    e2 = Cross(axis, e1);
  }
  d = Normalized(ct * axis + st * (cphi * e1 + sphi * e2));
}
