#include "stopping/Inel.h"

#include <cmath>
#include <cstdio>
#include <new>
#if defined(__GNUC__) && defined(__x86_64__) && !defined(_WIN32)
#include <immintrin.h>
#endif

#include <string>

#include "support/Fatal.h"
#include "support/TableFile.h"

Inel gInel;

Inel::Inel() {
  for (auto& row : tables_)
    for (auto& t : row) t = nullptr;
}

Inel::~Inel() {
  for (auto& row : tables_)
    for (auto& t : row) delete[] t;
}

void Inel::TableName(int Zmin, int Zmax, char* name, size_t size) {
  std::snprintf(name, size, "%sInelLocal_%02d_%02d.dat", TableDirectory("TABLES3DDIR").c_str(), Zmin, Zmax);
}

void Inel::SetPair(double Zmax, double Zmin) {
  zmax_ = Zmax;
  zmin_ = Zmin;
  // The friction tables always use the universal screening function,
  // whatever potential the pair has for scattering.
  ssf_.Init(Zmax, Zmin, 0);
}

double Inel::Phi(double distance) const {
  double phi, dphi;
  ssf_.At(distance, phi, dphi);
  return phi;
}

double Inel::Integral(double x) const {
  if (x >= 30.0) return 1e-10;
  double sum = 0.0;
  for (double y = x; y < 30.0; y += 0.02) {
    double phi = Phi(y * ssf_.a);
    sum += phi * phi / y * 0.02;
  }
  return sum;
}

double Inel::Friction(double R) const {
  double lambda = 1.0 / (1.0 + std::pow(zmin_ / zmax_, 1.0 / 6.0));
  double x1 = std::pow(zmax_, 1.0 / 3.0) * lambda * R * 2.1344602627814626;
  double x2 = std::pow(zmin_, 1.0 / 3.0) * (1.0 - lambda) * R * 2.1344602627814626;
  return 7.549079e-15 * (zmax_ * zmax_ * Integral(x1) + zmin_ * zmin_ * Integral(x2));
}

const double* Inel::Table(int Zmax, int Zmin) {
  double*& table = tables_[Zmax][Zmin];
  if (table) return table;
  SetPair(Zmax, Zmin);
  table = new (std::nothrow) double[kEntries];
  if (!table) FatalError(302, "# Error: Inel::FFF, No memory\n");
  char name[1024];
  TableName(Zmin, Zmax, name, sizeof name);
  // A file of any other size (an interrupted write) is built again.
  if (ReadExactTable(name, table, kTableBytes)) {
    std::fprintf(stderr, "# Reading %s\n", name);
    return table;
  }
  std::fprintf(stderr, "# Generating     local inelastic stopping table, Z1 = %d, Z2 = %d : ", Zmax, Zmin);
  int n = 0;
  for (double R = 0.001; R <= 15.0 && n < kEntries; R += 0.015) table[n++] = Friction(R);
  for (int i = n; i < kEntries; ++i) table[i] = 0.0;
  std::fprintf(stderr, "%d\n", n);
  if (!WriteTableAtomically(name, nullptr, 0, table, kTableBytes))
    FatalError(301, std::string("# Error: Inel::FFF, Can't write in ") + name + "\n");
  return table;
}

double Inel::FFF(double R, double Z1, double Z2) {
  double hi = Z1 >= Z2 ? Z1 : Z2;
  double lo = Z1 >= Z2 ? Z2 : Z1;
  int Zmax = static_cast<int>(hi), Zmin = static_cast<int>(lo);
  if (Zmax >= kMaxZ || Zmin < 0) {
    if (zmax_ != Zmax || zmin_ != Zmin) SetPair(Zmax, Zmin);
    return Friction(R);
  }
  const double* T = Table(Zmax, Zmin);
  int k = static_cast<int>(R * 66.66666666666667);
  if (k <= 998) return T[k] + (T[k + 1] - T[k]) * (R * 1000.0 * 0.06666666666666667 - k);
  // Beyond the table the pair's screening must be the one F is computed with.
  if (zmax_ != Zmax || zmin_ != Zmin) SetPair(Zmax, Zmin);
  return Friction(R);
}

namespace {
// Weight of a speed X (in Bohr speeds): the friction's velocity factor, with
// Y = exp(-X^2 / 0.49) given.
double SpeedWeight(double X, double Y) {
  if (!(X > 0.0)) return 0.0;  // the limit of the formula at rest
  double v = 2187690.0 * X;
  double g = 2.0 * Y / (1.0 + Y * Y);
  return 0.7 / v + g * (v - 0.7 / v);
}

// The path sums in four-wide vectors where the processor has them: every
// value goes through the operations of the plain loops in their order (no
// fused multiply-add), so the results are the same to the last bit. Their
// divisions and square roots, a dozen or more per partner, are what the
// plain loops wait on. (Not on Windows: its compilers do not keep the stack
// aligned for such vectors.)
#if defined(__GNUC__) && defined(__x86_64__) && !defined(_WIN32)
#define ZOR_INEL_AVX2 1
const bool kHaveAvx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));

// Four points on from s and y: lane j takes j steps, each adding h to the
// distance and multiplying the factor by ratio (the other lanes add 0 and
// multiply by 1 meanwhile).
__attribute__((target("avx2"), always_inline)) inline void FourSteps(__m256d s, __m256d y, __m256d h, __m256d ratio,
                                                                    __m256d& sOut, __m256d& yOut) {
  const __m256d one = _mm256_set1_pd(1.0);
  const __m256d from1 = _mm256_castsi256_pd(_mm256_setr_epi64x(0, -1, -1, -1));
  const __m256d from2 = _mm256_castsi256_pd(_mm256_setr_epi64x(0, 0, -1, -1));
  const __m256d from3 = _mm256_castsi256_pd(_mm256_setr_epi64x(0, 0, 0, -1));
  s = _mm256_add_pd(s, _mm256_and_pd(h, from1));
  y = _mm256_mul_pd(y, _mm256_blendv_pd(one, ratio, from1));
  s = _mm256_add_pd(s, _mm256_and_pd(h, from2));
  y = _mm256_mul_pd(y, _mm256_blendv_pd(one, ratio, from2));
  sOut = _mm256_add_pd(s, _mm256_and_pd(h, from3));
  yOut = _mm256_mul_pd(y, _mm256_blendv_pd(one, ratio, from3));
}

// SpeedWeight at distances s along a path of length L (energy Ea + s dE / L)
// with exponential factors y, four points.
__attribute__((target("avx2"), always_inline)) inline __m256d FourWeights(__m256d s, __m256d y, double Ea, double dE,
                                                                         double L, double squarePerEnergy) {
  const __m256d E =
      _mm256_add_pd(_mm256_set1_pd(Ea), _mm256_div_pd(_mm256_mul_pd(s, _mm256_set1_pd(dE)), _mm256_set1_pd(L)));
  const __m256d X = _mm256_sqrt_pd(_mm256_mul_pd(E, _mm256_set1_pd(squarePerEnergy)));
  const __m256d v = _mm256_mul_pd(_mm256_set1_pd(2187690.0), X);
  const __m256d g = _mm256_div_pd(_mm256_mul_pd(_mm256_set1_pd(2.0), y),
                                  _mm256_add_pd(_mm256_set1_pd(1.0), _mm256_mul_pd(y, y)));
  const __m256d a = _mm256_div_pd(_mm256_set1_pd(0.7), v);
  const __m256d w = _mm256_add_pd(a, _mm256_mul_pd(g, _mm256_sub_pd(v, a)));
  // At rest (or not a number) the weight is 0.
  return _mm256_and_pd(w, _mm256_cmp_pd(X, _mm256_setzero_pd(), _CMP_GT_OQ));
}

// The points of a path of length L (steps h from 0 while below L, at most
// eight) and their SpeedWeight: energy Ea + s dE / L at distance s, the
// exponential factor Y0 at the first point and ratio times the one before at
// each next. Returns the number of points. The distances are the running sums
// of h and the factors the running products of ratio, formed as the plain
// loop forms them.
__attribute__((target("avx2"))) int SpeedWeightsAvx2(double Y0, double ratio, double h, double L, double Ea,
                                                     double dE, double squarePerEnergy, double* out) {
  const __m256d hv = _mm256_set1_pd(h), rv = _mm256_set1_pd(ratio);
  __m256d s0, y0, s1, y1;
  FourSteps(_mm256_setzero_pd(), _mm256_set1_pd(Y0), hv, rv, s0, y0);
  // The fifth point: one more step from the fourth.
  const __m256d fourth = _mm256_permute4x64_pd(s0, 0xff), fourthY = _mm256_permute4x64_pd(y0, 0xff);
  FourSteps(_mm256_add_pd(fourth, hv), _mm256_mul_pd(fourthY, rv), hv, rv, s1, y1);
  const __m256d lv = _mm256_set1_pd(L);
  const int below = _mm256_movemask_pd(_mm256_cmp_pd(s0, lv, _CMP_LT_OQ)) |
                    _mm256_movemask_pd(_mm256_cmp_pd(s1, lv, _CMP_LT_OQ)) << 4;
  const int n = __builtin_ctz(~below);  // the points before the first at or past L
  _mm256_storeu_pd(out, FourWeights(s0, y0, Ea, dE, L, squarePerEnergy));
  if (n > 4) _mm256_storeu_pd(out + 4, FourWeights(s1, y1, Ea, dE, L, squarePerEnergy));
  return n;
}

// The friction sum of Inel::Stopping over table T: n points along the
// incoming stretches (steps dpIn, dqIn from P and A0, weights weight[i]),
// then n along the outgoing ones (weight[0]). False, and nothing summed,
// when a distance falls outside the table (or is not a number): the plain
// loop then serves it as it serves every distance.
__attribute__((target("avx2"))) bool FrictionSumAvx2(const Vec3& P, const Vec3& A0, const Vec3& dpIn,
                                                     const Vec3& dqIn, const Vec3& dpOut, const Vec3& dqOut, int n,
                                                     const double* weight, const double* T, double& sum) {
  constexpr int kMost = 16;
  alignas(32) double diff[kMost][4];  // p - q of each point, x y z and 0
  __m256d p = _mm256_setr_pd(P.x, P.y, P.z, 0.0), q = _mm256_setr_pd(A0.x, A0.y, A0.z, 0.0);
  __m256d dp = _mm256_setr_pd(dpIn.x, dpIn.y, dpIn.z, 0.0), dq = _mm256_setr_pd(dqIn.x, dqIn.y, dqIn.z, 0.0);
  for (int i = 0; i < n; ++i) {
    _mm256_store_pd(diff[i], _mm256_sub_pd(p, q));
    p = _mm256_add_pd(p, dp);
    q = _mm256_add_pd(q, dq);
  }
  dp = _mm256_setr_pd(dpOut.x, dpOut.y, dpOut.z, 0.0);
  dq = _mm256_setr_pd(dqOut.x, dqOut.y, dqOut.z, 0.0);
  for (int i = n; i < 2 * n; ++i) {
    _mm256_store_pd(diff[i], _mm256_sub_pd(p, q));
    p = _mm256_add_pd(p, dp);
    q = _mm256_add_pd(q, dq);
  }
  const int m = 2 * n, padded = (m + 3) & ~3;
  for (int i = m; i < padded; ++i) _mm256_store_pd(diff[i], _mm256_setzero_pd());
  alignas(32) double term[kMost];
  const __m256d first = _mm256_set1_pd(weight[0]);
  const __m256d nv = _mm256_set1_pd(n), mv = _mm256_set1_pd(m);
  for (int i = 0; i < padded; i += 4) {
    // The points' weights: weight[i] along the incoming stretches, weight[0]
    // along the outgoing ones, none past the last point.
    const __m256d index = _mm256_add_pd(_mm256_set1_pd(i), _mm256_setr_pd(0.0, 1.0, 2.0, 3.0));
    __m256d factor = first;
    if (i < n) factor = _mm256_blendv_pd(first, _mm256_loadu_pd(weight + i), _mm256_cmp_pd(index, nv, _CMP_LT_OQ));
    factor = _mm256_and_pd(factor, _mm256_cmp_pd(index, mv, _CMP_LT_OQ));
    // Four points' x, y and z side by side.
    const __m256d r0 = _mm256_load_pd(diff[i]), r1 = _mm256_load_pd(diff[i + 1]);
    const __m256d r2 = _mm256_load_pd(diff[i + 2]), r3 = _mm256_load_pd(diff[i + 3]);
    const __m256d xz01 = _mm256_unpacklo_pd(r0, r1), y01 = _mm256_unpackhi_pd(r0, r1);
    const __m256d xz23 = _mm256_unpacklo_pd(r2, r3), y23 = _mm256_unpackhi_pd(r2, r3);
    const __m256d x = _mm256_permute2f128_pd(xz01, xz23, 0x20), z = _mm256_permute2f128_pd(xz01, xz23, 0x31);
    const __m256d y = _mm256_permute2f128_pd(y01, y23, 0x20);
    const __m256d R = _mm256_sqrt_pd(
        _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(x, x), _mm256_mul_pd(y, y)), _mm256_mul_pd(z, z)));
    const __m128i k = _mm256_cvttpd_epi32(_mm256_mul_pd(R, _mm256_set1_pd(66.66666666666667)));
    const __m128i outside = _mm_or_si128(_mm_cmpgt_epi32(k, _mm_set1_epi32(998)), _mm_cmplt_epi32(k, _mm_setzero_si128()));
    if (_mm_movemask_epi8(outside)) return false;
    // Each point's T[k] and T[k + 1] in one load.
    alignas(16) int at[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(at), k);
    const __m128d e0 = _mm_loadu_pd(T + at[0]), e1 = _mm_loadu_pd(T + at[1]);
    const __m128d e2 = _mm_loadu_pd(T + at[2]), e3 = _mm_loadu_pd(T + at[3]);
    const __m256d t0 = _mm256_set_m128d(_mm_unpacklo_pd(e2, e3), _mm_unpacklo_pd(e0, e1));
    const __m256d t1 = _mm256_set_m128d(_mm_unpackhi_pd(e2, e3), _mm_unpackhi_pd(e0, e1));
    const __m256d f = _mm256_sub_pd(
        _mm256_mul_pd(_mm256_mul_pd(R, _mm256_set1_pd(1000.0)), _mm256_set1_pd(0.06666666666666667)),
        _mm256_cvtepi32_pd(k));
    const __m256d F = _mm256_add_pd(t0, _mm256_mul_pd(_mm256_sub_pd(t1, t0), f));
    _mm256_store_pd(term + i, _mm256_mul_pd(F, factor));
  }
  // Added in the plain loop's order.
  double total = 0.0;
  for (int i = 0; i < m; ++i) total += term[i];
  sum = total;
  return true;
}
#endif

}  // namespace

bool Inel::vectors = true;

const Inel::PathWeights& Inel::Weights(double M1, double Ea, double Eb, double L) {
  PathWeights& w = weights_;
  // The partners of one collision share the projectile's path: its weights
  // are worked out once for them all.
  if (w.n > 0 && w.M1 == M1 && w.Ea == Ea && w.Eb == Eb && w.L == L) return w;
  w.n = 0;
  const double h = L / 6.0;
  // X^2 per eV; the exponential factor of the weight falls by the same
  // ratio at every point, as the energy falls linearly along the path.
  const double squarePerEnergy = 4.0028650643040303e-05 / M1;
  double Y = std::exp(-2.0408163265306127 * (Ea * squarePerEnergy));
  const double ratio = std::exp(-2.0408163265306127 * ((Eb - Ea) / L * h * squarePerEnergy));
  int n = 0;
  // Six steps of L / 6 add up to L give or take a rounding: six or seven
  // points.
#if ZOR_INEL_AVX2
  static_assert(PathWeights::kMostPoints == 8, "the vectors hold eight points");
  if (kHaveAvx2 && vectors)
    n = SpeedWeightsAvx2(Y, ratio, h, L, Ea, Eb - Ea, squarePerEnergy, w.weight);
  else
#endif
    for (double s = 0.0; s < L && n < PathWeights::kMostPoints; s += h) {
      w.weight[n++] = SpeedWeight(std::sqrt((Ea + s * (Eb - Ea) / L) * squarePerEnergy), Y);
      Y *= ratio;
    }
  w.M1 = M1;
  w.Ea = Ea;
  w.Eb = Eb;
  w.L = L;
  w.n = n;
  return w;
}

double Inel::Stopping(double Z1, double M1, const Vec3& P, const Vec3& u, double Ea, double Eb, double L,
                      double Z2, const Vec3& A0, const Vec3& A1, const Vec3& w, const Vec3& uOut) {
  if (!(L > 0.0)) return 0.0;
  const PathWeights& weights = Weights(M1, Ea, Eb, L);
  // The pair's table, looked up once for the whole path (FFF's own way
  // below).
  const double hi = Z1 >= Z2 ? Z1 : Z2;
  const double lo = Z1 >= Z2 ? Z2 : Z1;
  const int Zmax = static_cast<int>(hi), Zmin = static_cast<int>(lo);
  const double* T = Zmax >= kMaxZ || Zmin < 0 ? nullptr : Table(Zmax, Zmin);
  auto friction = [&](double R) {
    if (T) {
      const int k = static_cast<int>(R * 66.66666666666667);
      if (k <= 998) return T[k] + (T[k + 1] - T[k]) * (R * 1000.0 * 0.06666666666666667 - k);
    }
    return FFF(R, Z1, Z2);
  };

  const int n = weights.n;
  const double h = L / 6.0;
  Vec3 p = P, q = A0;
  Vec3 dp = u * h;
  const Vec3 d = A1 - A0;
  Vec3 dq{d.x / 6.0, d.y / 6.0, d.z / 6.0};
  double sum = 0.0;
#if ZOR_INEL_AVX2
  if (T && kHaveAvx2 && vectors) {
    const double wl = Norm(w);
    const Vec3 wn = wl > 0.0 ? w * (1.0 / wl) : w;
    if (FrictionSumAvx2(P, A0, dp, dq, uOut * h, wn * Norm(dq), n, weights.weight, T, sum))
      return sum * h * 1e-10 * 6.241506363094028e18;
  }
#endif
  for (int i = 0; i < n; ++i) {
    double F = friction(Norm(p - q));
    p += dp;
    q += dq;
    sum += F * weights.weight[i];
  }
  // Outgoing stretch: the partner recoils along w by its incoming step
  // length, at the weight of the start.
  const double k = weights.weight[0];
  double partnerStep = Norm(dq);
  double wl = Norm(w);
  Vec3 wn = wl > 0.0 ? w * (1.0 / wl) : w;
  dp = uOut * h;
  dq = wn * partnerStep;
  for (int i = 0; i < n; ++i) {
    double F = friction(Norm(p - q));
    p += dp;
    q += dq;
    sum += F * k;
  }
  return sum * h * 1e-10 * 6.241506363094028e18;
}
