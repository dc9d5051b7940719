#pragma once
// An exponential of the engine's own, for the electron density table build.
//
// Building a crystal's density table takes one exponential per site and grid
// point. The C runtimes differ a lot there: one Windows runtime's exp costs
// about six times what the Linux one does, which made the Windows build of a
// table three times slower. This one is plain portable arithmetic: the Linux
// and Windows builds make their tables at the same speed and bit for bit the
// same (a build that keeps doubles in x87 registers may differ in last bits).
//
// Method: x = (k / 64) ln 2 + r with |r| <= ln 2 / 128, so that
//   exp(x) = 2^(k div 64) * 2^((k mod 64) / 64) * exp(r).
// 2^(j/64) is read from a table kept as a double and the rest of its exact
// value relative to it, exp(r) - 1 is a Taylor polynomial whose
// truncation error is below 3e-20 over that range, and the power of two goes
// into the exponent bits. ln 2 / 64 is split so that k times its high part is
// exact for every k reached. The result is within 0.52 ulp of the true value
// (the final rounding plus a few hundredths; 0.516 measured over the normal
// range), so within one ulp of any faithful std::exp. Results below the
// smallest normal double (x below about -708.4) are computed as subnormals,
// rounded once, not flushed to 0; below -745.1332 (exp(x) under half the
// smallest subnormal) the result is 0, above ln(DBL_MAX) = 709.7827 it is
// +inf, and NaN gives NaN.

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace fastexp_detail {

// {2^(j/64) rounded to a double t, the rest of 2^(j/64) relative to t}, j = 0..63.
inline constexpr double kPow2[64][2] = {
    {0x1.0000000000000p+0, 0x0.0p+0},
    {0x1.02c9a3e778061p+0, -0x1.160139cd8dc5dp-56},
    {0x1.059b0d3158574p+0, 0x1.cd2523567f613p-55},
    {0x1.0874518759bc8p+0, 0x1.0f74e61e6c861p-57},
    {0x1.0b5586cf9890fp+0, 0x1.79aa65d837b6dp-54},
    {0x1.0e3ec32d3d1a2p+0, 0x1.ebe3d702f9cd1p-60},
    {0x1.11301d0125b51p+0, -0x1.556522a2fbd0ep-54},
    {0x1.1429aaea92de0p+0, -0x1.1c923b9d5f416p-54},
    {0x1.172b83c7d517bp+0, -0x1.01b15eaa59348p-55},
    {0x1.1a35beb6fcb75p+0, 0x1.b898c3f1353bfp-55},
    {0x1.1d4873168b9aap+0, 0x1.aecf73e3a2f60p-54},
    {0x1.2063b88628cd6p+0, 0x1.a6f4144a6c38dp-55},
    {0x1.2387a6e756238p+0, 0x1.68efde3a8a894p-54},
    {0x1.26b4565e27cddp+0, 0x1.0472b981fe7f2p-55},
    {0x1.29e9df51fdee1p+0, 0x1.2f7e16d09ab31p-55},
    {0x1.2d285a6e4030bp+0, 0x1.b3782720c0ab4p-55},
    {0x1.306fe0a31b715p+0, 0x1.34d754db0abb6p-55},
    {0x1.33c08b26416ffp+0, 0x1.fdd395dd3f84ap-55},
    {0x1.371a7373aa9cbp+0, -0x1.24aedcc4b5068p-54},
    {0x1.3a7db34e59ff7p+0, -0x1.1d1e83e9436d2p-56},
    {0x1.3dea64c123422p+0, 0x1.59f48a72a4c6dp-55},
    {0x1.4160a21f72e2ap+0, -0x1.8a78f4817895bp-58},
    {0x1.44e086061892dp+0, 0x1.363ed60c2ac11p-59},
    {0x1.486a2b5c13cd0p+0, 0x1.ecce1daa10379p-57},
    {0x1.4bfdad5362a27p+0, 0x1.690cebb7aafb0p-56},
    {0x1.4f9b2769d2ca7p+0, -0x1.f94340071a38ep-55},
    {0x1.5342b569d4f82p+0, -0x1.8dec6bd0f385fp-56},
    {0x1.56f4736b527dap+0, 0x1.3350518fdd78ep-54},
    {0x1.5ab07dd485429p+0, 0x1.063e1e21c5409p-54},
    {0x1.5e76f15ad2148p+0, 0x1.432e62b64c035p-54},
    {0x1.6247eb03a5585p+0, -0x1.c33c53bef4da8p-55},
    {0x1.6623882552225p+0, -0x1.3cedd78565858p-54},
    {0x1.6a09e667f3bcdp+0, -0x1.3b3efbf5e2228p-54},
    {0x1.6dfb23c651a2fp+0, -0x1.367efb86da9eep-57},
    {0x1.71f75e8ec5f74p+0, -0x1.81f647e5a3ecfp-56},
    {0x1.75feb564267c9p+0, -0x1.619321e55e68ap-55},
    {0x1.7a11473eb0187p+0, -0x1.b32dcb94da51dp-56},
    {0x1.7e2f336cf4e62p+0, 0x1.5ebe1abd66c55p-57},
    {0x1.82589994cce13p+0, -0x1.369b6f13b3734p-54},
    {0x1.868d99b4492edp+0, -0x1.4d450d872576ep-54},
    {0x1.8ace5422aa0dbp+0, 0x1.db72fc1f0eab4p-55},
    {0x1.8f1ae99157736p+0, 0x1.bf68359f35f44p-56},
    {0x1.93737b0cdc5e5p+0, -0x1.da9b88b6c1e29p-58},
    {0x1.97d829fde4e50p+0, -0x1.2434322f4f9aap-54},
    {0x1.9c49182a3f090p+0, 0x1.1affc2b91ce27p-56},
    {0x1.a0c667b5de565p+0, -0x1.7c50422622263p-55},
    {0x1.a5503b23e255dp+0, -0x1.1bbd1d3bcbb15p-54},
    {0x1.a9e6b5579fdbfp+0, 0x1.469846e735ab3p-55},
    {0x1.ae89f995ad3adp+0, 0x1.c1a7792cb3387p-55},
    {0x1.b33a2b84f15fbp+0, -0x1.5c3d956dcaebap-58},
    {0x1.b7f76f2fb5e47p+0, -0x1.8d6f438ad9334p-57},
    {0x1.bcc1e904bc1d2p+0, 0x1.4ffd70a5fddcdp-56},
    {0x1.c199bdd85529cp+0, 0x1.36eae30af0cb3p-56},
    {0x1.c67f12e57d14bp+0, 0x1.4e08fd10959acp-55},
    {0x1.cb720dcef9069p+0, 0x1.76b2c6c921968p-57},
    {0x1.d072d4a07897cp+0, -0x1.fad5d3ffffa6fp-55},
    {0x1.d5818dcfba487p+0, 0x1.4a385a63d07a7p-56},
    {0x1.da9e603db3285p+0, 0x1.e5a50d5c192acp-55},
    {0x1.dfc97337b9b5fp+0, -0x1.2d52107b43e1fp-55},
    {0x1.e502ee78b3ff6p+0, 0x1.4b604603a88d3p-56},
    {0x1.ea4afa2a490dap+0, -0x1.ff7128fd391f0p-55},
    {0x1.efa1bee615a27p+0, 0x1.ec3bc41aa2008p-55},
    {0x1.f50765b6e4540p+0, 0x1.a64a931d185eep-55},
    {0x1.fa7c1819e90d8p+0, 0x1.7893b4d91cd9dp-56},
};

inline std::uint64_t Bits(double d) {
  std::uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  return bits;
}

inline double FromBits(std::uint64_t bits) {
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

// 2^e for a normal power: -1022 <= e <= 1023.
inline double Pow2(int e) { return FromBits(static_cast<std::uint64_t>(e + 1023) << 52); }

}  // namespace fastexp_detail

inline double FastExp(double x) {
  using namespace fastexp_detail;
  constexpr double kOverflow = 0x1.62e42fefa39efp+9;  // the largest x with a finite exp(x)
  constexpr double kUnderflow = -0x1.74910d52d3052p+9;  // ln of half the smallest subnormal
  constexpr double kInvLn2N = 0x1.71547652b82fep+6;  // 64 / ln 2
  // ln 2 / 64 in two parts; the high one has 36 significant bits, so k times
  // it is exact for |k| < 2^17 (|x| < 745.2 gives |k| < 68900).
  constexpr double kLn2NHi = 0x1.62e42fefa0000p-7;
  constexpr double kLn2NLo = 0x1.cf79abc9e3b3ap-46;

  // Within +-700 the result and its small correction s * q below are normal
  // doubles; nearer the ends the scaling takes the slower path at the end.
  const bool inRange = std::fabs(x) <= 700.0;  // false for NaN too
  if (!inRange) {
    if (x != x) return x + x;
    if (x > kOverflow) return std::numeric_limits<double>::infinity();
    if (x < kUnderflow) return 0.0;
  }
  // k = x * 64 / ln 2 rounded to the nearest integer, by adding 1.5 * 2^52:
  // the sum has no fraction bits left and k in its low bits. No branch on the sign (it
  // varies from call to call in the table build, and mispredicting it cost
  // more than the rest). Relies on rounding to nearest, which the engine
  // never changes.
  constexpr double kShift = 0x1.8p52;
  std::uint64_t sumBits;
  const double sum = x * kInvLn2N + kShift;
  std::memcpy(&sumBits, &sum, sizeof sumBits);
  const int k = static_cast<int>(static_cast<std::int32_t>(static_cast<std::uint32_t>(sumBits)));
#if defined(FLT_EVAL_METHOD) && FLT_EVAL_METHOD != 0
  // Where doubles live in wider registers (x87: the 32-bit Windows build) the
  // compiler may take the sum less the shift from the unrounded sum, which
  // would not match k; convert k instead. Both give the same kd.
  const double kd = k;
#else
  const double kd = sum - kShift;  // exact: k
#endif
  const double r = (x - kd * kLn2NHi) - kd * kLn2NLo;
  const int j = k & 63;
  const int e = (k - j) / 64;  // exact: floor(k / 64)

  const double r2 = r * r;
  // Grouped in pairs (Estrin) rather than nested: a shorter chain of
  // dependent operations, which is what a call costs in the table build.
  const double r4 = r2 * r2;
  const double p = r + (r2 * (0x1p-1 + r * (1.0 / 6)) + r4 * ((1.0 / 24 + r * (1.0 / 120)) + r2 * (1.0 / 720)));
  const double t = kPow2[j][0];
  const double q = p + kPow2[j][1];  // exp(r) 2^(j/64) / t - 1

  if (inRange) {
    // A normal result: the power of two goes straight into t's exponent bits
    // (k - j is e * 64), off the chain of dependent operations.
    const double s = FromBits(Bits(t) + (static_cast<std::uint64_t>(static_cast<std::int64_t>(k - j)) << 46));
    return s + s * q;
  }
  const double y = t + t * q;  // 2^(j/64) exp(r), in [0.99, 2)
  if (e > 1023) return y * Pow2(e - 1) * 2.0;
  // A subnormal (or the smallest normals): scale into normal range first so
  // that only the last product rounds.
  if (e < -1022) return y * Pow2(e + 1000) * 0x1p-1000;
  return y * Pow2(e);
}

