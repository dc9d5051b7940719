#pragma once
// An exponential of the engine's own, for the electron density table build.
//
// Building a crystal's density table takes one exponential per site and grid
// point. The C runtimes differ a lot there: one Windows runtime's exp costs
// about six times what the Linux one does, which made the Windows build of a
// table three times slower. This one is plain portable arithmetic, so every
// platform gets both the same speed and the same table, bit for bit.
//
// Method: x = (k / 64) ln 2 + r with |r| <= ln 2 / 128, so that
//   exp(x) = 2^(k div 64) * 2^((k mod 64) / 64) * exp(r).
// 2^(j/64) is read from a table kept as a double and the rest of its exact
// value (a high and a low part), exp(r) - 1 is a Taylor polynomial whose
// truncation error is below 3e-20 over that range, and the power of two goes
// into the exponent bits. ln 2 / 64 is split so that k times its high part is
// exact for every k reached. The result is within 0.52 ulp of the true value
// (the final rounding plus a few hundredths; 0.516 measured over the normal
// range), so within one ulp of any faithful std::exp. Results below the
// smallest normal double (x below about -708.4) are computed as subnormals,
// rounded once, not flushed to 0; below -745.1332 (exp(x) under half the
// smallest subnormal) the result is 0, above
// ln(DBL_MAX) = 709.7827 it is +inf, and NaN gives NaN.

#include <cstdint>
#include <cstring>
#include <limits>

namespace fastexp_detail {

// {2^(j/64) rounded to a double, the rest of 2^(j/64)}, j = 0..63.
inline constexpr double kPow2[64][2] = {
    {0x1.0000000000000p+0, 0x0.0p+0},
    {0x1.02c9a3e778061p+0, -0x1.19083535b085dp-56},
    {0x1.059b0d3158574p+0, 0x1.d73e2a475b465p-55},
    {0x1.0874518759bc8p+0, 0x1.186be4bb284ffp-57},
    {0x1.0b5586cf9890fp+0, 0x1.8a62e4adc610bp-54},
    {0x1.0e3ec32d3d1a2p+0, 0x1.03a1727c57b53p-59},
    {0x1.11301d0125b51p+0, -0x1.6c51039449b3ap-54},
    {0x1.1429aaea92de0p+0, -0x1.32fbf9af1369ep-54},
    {0x1.172b83c7d517bp+0, -0x1.19041b9d78a76p-55},
    {0x1.1a35beb6fcb75p+0, 0x1.e5b4c7b4968e4p-55},
    {0x1.1d4873168b9aap+0, 0x1.e016e00a2643cp-54},
    {0x1.2063b88628cd6p+0, 0x1.dc775814a8495p-55},
    {0x1.2387a6e756238p+0, 0x1.9b07eb6c70573p-54},
    {0x1.26b4565e27cddp+0, 0x1.2bd339940e9d9p-55},
    {0x1.29e9df51fdee1p+0, 0x1.612e8afad1255p-55},
    {0x1.2d285a6e4030bp+0, 0x1.0024754db41d5p-54},
    {0x1.306fe0a31b715p+0, 0x1.6f46ad23182e4p-55},
    {0x1.33c08b26416ffp+0, 0x1.32721843659a6p-54},
    {0x1.371a7373aa9cbp+0, -0x1.63aeabf42eae2p-54},
    {0x1.3a7db34e59ff7p+0, -0x1.5e436d661f5e3p-56},
    {0x1.3dea64c123422p+0, 0x1.ada0911f09ebcp-55},
    {0x1.4160a21f72e2ap+0, -0x1.ef3691c309278p-58},
    {0x1.44e086061892dp+0, 0x1.89b7a04ef80d0p-59},
    {0x1.486a2b5c13cd0p+0, 0x1.3c1a3b69062f0p-56},
    {0x1.4bfdad5362a27p+0, 0x1.d4397afec42e2p-56},
    {0x1.4f9b2769d2ca7p+0, -0x1.4b309d25957e3p-54},
    {0x1.5342b569d4f82p+0, -0x1.07abe1db13cadp-55},
    {0x1.56f4736b527dap+0, 0x1.9bb2c011d93adp-54},
    {0x1.5ab07dd485429p+0, 0x1.6324c054647adp-54},
    {0x1.5e76f15ad2148p+0, 0x1.ba6f93080e65ep-54},
    {0x1.6247eb03a5585p+0, -0x1.383c17e40b497p-54},
    {0x1.6623882552225p+0, -0x1.bb60987591c34p-54},
    {0x1.6a09e667f3bcdp+0, -0x1.bdd3413b26456p-54},
    {0x1.6dfb23c651a2fp+0, -0x1.bbe3a683c88abp-57},
    {0x1.71f75e8ec5f74p+0, -0x1.16e4786887a99p-55},
    {0x1.75feb564267c9p+0, -0x1.0245957316dd3p-54},
    {0x1.7a11473eb0187p+0, -0x1.41577ee04992fp-55},
    {0x1.7e2f336cf4e62p+0, 0x1.05d02ba15797ep-56},
    {0x1.82589994cce13p+0, -0x1.d4c1dd41532d8p-54},
    {0x1.868d99b4492edp+0, -0x1.fc6f89bd4f6bap-54},
    {0x1.8ace5422aa0dbp+0, 0x1.6e9f156864b27p-54},
    {0x1.8f1ae99157736p+0, 0x1.5cc13a2e3976cp-55},
    {0x1.93737b0cdc5e5p+0, -0x1.75fc781b57ebcp-57},
    {0x1.97d829fde4e50p+0, -0x1.d185b7c1b85d1p-54},
    {0x1.9c49182a3f090p+0, 0x1.c7c46b071f2bep-56},
    {0x1.a0c667b5de565p+0, -0x1.359495d1cd533p-54},
    {0x1.a5503b23e255dp+0, -0x1.d2f6edb8d41e1p-54},
    {0x1.a9e6b5579fdbfp+0, 0x1.0fac90ef7fd31p-54},
    {0x1.ae89f995ad3adp+0, 0x1.7a1cd345dcc81p-54},
    {0x1.b33a2b84f15fbp+0, -0x1.2805e3084d708p-57},
    {0x1.b7f76f2fb5e47p+0, -0x1.5584f7e54ac3bp-56},
    {0x1.bcc1e904bc1d2p+0, 0x1.23dd07a2d9e84p-55},
    {0x1.c199bdd85529cp+0, 0x1.11065895048ddp-55},
    {0x1.c67f12e57d14bp+0, 0x1.2884dff483cadp-54},
    {0x1.cb720dcef9069p+0, 0x1.503cbd1e949dbp-56},
    {0x1.d072d4a07897cp+0, -0x1.cbc3743797a9cp-54},
    {0x1.d5818dcfba487p+0, 0x1.2ed02d75b3707p-55},
    {0x1.da9e603db3285p+0, 0x1.c2300696db532p-54},
    {0x1.dfc97337b9b5fp+0, -0x1.1a5cd4f184b5cp-54},
    {0x1.e502ee78b3ff6p+0, 0x1.39e8980a9cc8fp-55},
    {0x1.ea4afa2a490dap+0, -0x1.e9c23179c2893p-54},
    {0x1.efa1bee615a27p+0, 0x1.dc7f486a4b6b0p-54},
    {0x1.f50765b6e4540p+0, 0x1.9d3e12dd8a18bp-54},
    {0x1.fa7c1819e90d8p+0, 0x1.74853f3a5931ep-55},
};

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

  const bool inRange = x >= -708.0 && x <= 708.0;  // false for NaN too
  if (!inRange) {
    if (x != x) return x + x;
    if (x > kOverflow) return std::numeric_limits<double>::infinity();
    if (x < kUnderflow) return 0.0;
  }
  // k = x * 64 / ln 2 rounded to the nearest integer, by adding 1.5 * 2^52: the sum has
  // no fraction bits left and k in its low bits. No branch on the sign (it
  // varies from call to call in the table build, and mispredicting it cost
  // more than the rest). kd is converted back from k rather than taken as the
  // sum less the shift: where doubles live in wider registers (x87, the
  // 32-bit Windows build) the compiler may reuse the unrounded sum, and r
  // would then not match k. Relies on rounding to nearest, which the engine
  // never changes.
  constexpr double kShift = 0x1.8p52;
  std::uint64_t sumBits;
  const double sum = x * kInvLn2N + kShift;
  std::memcpy(&sumBits, &sum, sizeof sumBits);
  const int k = static_cast<int>(static_cast<std::int32_t>(static_cast<std::uint32_t>(sumBits)));
  const double kd = k;
  const double r = (x - kd * kLn2NHi) - kd * kLn2NLo;
  const int j = k & 63;
  const int e = (k - j) / 64;  // exact: floor(k / 64)

  const double r2 = r * r;
  const double p = r + r2 * (0x1p-1 + r * (1.0 / 6) + r2 * (1.0 / 24 + r * (1.0 / 120) + r2 * (1.0 / 720)));
  const double t = kPow2[j][0];
  const double y = t + (kPow2[j][1] + t * p);  // 2^(j/64) exp(r), in [0.99, 2)

  if (inRange) return y * Pow2(e);  // a normal result: the product is exact
  if (e > 1023) return y * Pow2(e - 1) * 2.0;
  // A subnormal (or the smallest normals): scale into normal range first so
  // that only the last product rounds.
  if (e < -1022) return y * Pow2(e + 1000) * 0x1p-1000;
  return y * Pow2(e);
}

