#include "CubeRoot.h"

#include <cmath>

// The quick way relies on the C library's pow being within 0.55 units of
// the last place of the true power (glibc's is documented so, and is far
// closer for these arguments).
#if defined(__GNUC__) && defined(__x86_64__) && defined(__GLIBC__) && !defined(_WIN32)
#include <immintrin.h>
#define ZOR_QUICK_THIRD 1
// (Some compilers of this family warn of the undefined vectors that their
// own intrinsics start from.)
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace {

#ifdef ZOR_QUICK_THIRD
// The exponent 1.0 / 3.0 is the double (2^54 - 1) / (3 2^54): 1/3 less
// delta.
constexpr double kDelta = 0x1p-54 / 3.0;

// x^(1/3 - delta) = cbrt(x) (1 - delta ln x) to far below a unit of the
// last place, for eight x at once. The cube root comes as y + c (y a
// double, c its correction) from a first guess (a series in the mantissa,
// times the cube root of the power of two), two Halley steps and one
// Newton step with exact products. The sum of y and the corrections is
// then rounded; the value is only claimed when it lies clearly away from
// the middle between two doubles, where any result within 0.55 units of
// the last place of the true power is that same double.
__attribute__((target("avx512f"))) unsigned QuickAvx512(const double* in, double* out) {
  const __m512d x = _mm512_loadu_pd(in);
  const __m512d one = _mm512_set1_pd(1.0);
  // Positive, normal and well inside the range (the sign makes it larger).
  const __m512i biased = _mm512_srli_epi64(_mm512_castpd_si512(x), 52);
  __mmask8 ok = _mm512_cmpge_epu64_mask(biased, _mm512_set1_epi64(100)) &
                _mm512_cmple_epu64_mask(biased, _mm512_set1_epi64(2046 - 100));
  // x = m 2^e, m in [1, 2); e = 3 k + r.
  const __m512d e = _mm512_getexp_pd(x);
  const __m512d m = _mm512_getmant_pd(x, _MM_MANT_NORM_1_2, _MM_MANT_SIGN_zero);
  const __m512d k = _mm512_roundscale_pd(
      _mm512_add_pd(_mm512_mul_pd(e, _mm512_set1_pd(1.0 / 3.0)), _mm512_set1_pd(1e-6)), _MM_FROUND_TO_NEG_INF);
  const __m512d r = _mm512_sub_pd(e, _mm512_mul_pd(k, _mm512_set1_pd(3.0)));
  // cbrt(m) to about 1e-4: the series of (1 + v)^(1/3) about m = 1.5.
  const __m512d v = _mm512_mul_pd(_mm512_sub_pd(m, _mm512_set1_pd(1.5)), _mm512_set1_pd(2.0 / 3.0));
  __m512d g = _mm512_set1_pd(-10.0 / 243.0);
  g = _mm512_add_pd(_mm512_mul_pd(g, v), _mm512_set1_pd(5.0 / 81.0));
  g = _mm512_add_pd(_mm512_mul_pd(g, v), _mm512_set1_pd(-1.0 / 9.0));
  g = _mm512_add_pd(_mm512_mul_pd(g, v), _mm512_set1_pd(1.0 / 3.0));
  g = _mm512_add_pd(_mm512_mul_pd(g, v), one);
  g = _mm512_mul_pd(g, _mm512_set1_pd(1.1447142425533319));
  const __mmask8 r1 = _mm512_cmp_pd_mask(r, _mm512_set1_pd(1.0), _CMP_EQ_OQ);
  const __mmask8 r2 = _mm512_cmp_pd_mask(r, _mm512_set1_pd(2.0), _CMP_EQ_OQ);
  g = _mm512_mask_mul_pd(g, r1, g, _mm512_set1_pd(1.2599210498948732));
  g = _mm512_mask_mul_pd(g, r2, g, _mm512_set1_pd(1.5874010519681994));
  __m512d y = _mm512_scalef_pd(g, k);
  for (int step = 0; step < 2; ++step) {
    const __m512d y3 = _mm512_mul_pd(_mm512_mul_pd(y, y), y);
    y = _mm512_div_pd(_mm512_mul_pd(y, _mm512_add_pd(y3, _mm512_add_pd(x, x))),
                      _mm512_add_pd(_mm512_add_pd(y3, y3), x));
  }
  // y^3 = q + t to about 2^-105 of it (p + pl = y^2 and q + ql = p y exact).
  const __m512d p = _mm512_mul_pd(y, y);
  const __m512d pl = _mm512_fmsub_pd(y, y, p);
  const __m512d q = _mm512_mul_pd(p, y);
  const __m512d ql = _mm512_fmsub_pd(p, y, q);
  const __m512d t = _mm512_add_pd(ql, _mm512_mul_pd(pl, y));
  ok &= _mm512_cmp_pd_mask(q, _mm512_mul_pd(x, _mm512_set1_pd(0.5)), _CMP_GT_OQ) &
        _mm512_cmp_pd_mask(q, _mm512_add_pd(x, x), _CMP_LT_OQ);
  const __m512d c = _mm512_div_pd(_mm512_sub_pd(_mm512_sub_pd(x, q), t), _mm512_mul_pd(p, _mm512_set1_pd(3.0)));
  // ln x to about 1e-5: e ln 2 and the series of ln((1 + s) / (1 - s)).
  const __m512d s = _mm512_div_pd(_mm512_sub_pd(m, one), _mm512_add_pd(m, one));
  const __m512d s2 = _mm512_mul_pd(s, s);
  __m512d h = _mm512_set1_pd(1.0 / 7.0);
  h = _mm512_add_pd(_mm512_mul_pd(h, s2), _mm512_set1_pd(0.2));
  h = _mm512_add_pd(_mm512_mul_pd(h, s2), _mm512_set1_pd(1.0 / 3.0));
  h = _mm512_add_pd(_mm512_mul_pd(h, s2), one);
  const __m512d lnx = _mm512_add_pd(_mm512_mul_pd(e, _mm512_set1_pd(0.6931471805599453)),
                                    _mm512_mul_pd(_mm512_add_pd(s, s), h));
  const __m512d low = _mm512_sub_pd(c, _mm512_mul_pd(y, _mm512_mul_pd(lnx, _mm512_set1_pd(kDelta))));
  // y + low rounded, and what rounding left off (exact, |y| > |low|).
  const __m512d sum = _mm512_add_pd(y, low);
  const __m512d rest = _mm512_sub_pd(low, _mm512_sub_pd(sum, y));
  // At a power of two the spacing below is half that above: left alone.
  ok &= _mm512_cmp_pd_mask(_mm512_getmant_pd(sum, _MM_MANT_NORM_1_2, _MM_MANT_SIGN_zero), one, _CMP_NEQ_OQ);
  const __m512d ulp = _mm512_scalef_pd(one, _mm512_sub_pd(_mm512_getexp_pd(sum), _mm512_set1_pd(52.0)));
  const __m512d size = _mm512_castsi512_pd(
      _mm512_and_si512(_mm512_castpd_si512(rest), _mm512_set1_epi64(0x7fffffffffffffffLL)));
  ok &= _mm512_cmp_pd_mask(size, _mm512_mul_pd(ulp, _mm512_set1_pd(0.45)), _CMP_LT_OQ);
  _mm512_storeu_pd(out, sum);
  return ok;
}

bool HaveAvx512() {
  static const bool have = __builtin_cpu_supports("avx512f");
  return have;
}
#endif

}  // namespace

unsigned PowThirdQuick8(const double* x, double* out) {
#ifdef ZOR_QUICK_THIRD
  if (HaveAvx512()) return QuickAvx512(x, out);
#endif
  (void)x, (void)out;
  return 0;
}

void PowThirdMany(const double* x, int n, double* out) {
  int i = 0;
#ifdef ZOR_QUICK_THIRD
  if (HaveAvx512())
    for (; i < n; i += 8) {
      // Eight at a time, the last ones with 1.0 after them (out may be x
      // itself).
      const int count = n - i < 8 ? n - i : 8;
      double in[8], quick[8];
      for (int l = 0; l < 8; ++l) in[l] = l < count ? x[i + l] : 1.0;
      const unsigned ok = QuickAvx512(in, quick);
      for (int l = 0; l < count; ++l) out[i + l] = ok >> l & 1u ? quick[l] : std::pow(in[l], 1.0 / 3.0);
    }
#endif
  for (; i < n; ++i) out[i] = std::pow(x[i], 1.0 / 3.0);
}
