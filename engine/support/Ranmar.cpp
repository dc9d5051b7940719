#include "support/Ranmar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#endif

void Ranmar::Init(int32_t seed1, int32_t seed2) {
  if (seed1 < 0 || seed1 > 31328 || seed2 < 0 || seed2 > 30081) {
    std::fflush(stdout);
    std::fputs("\nThe first SEED must have a value beetwen 0 and 31328", stderr);
    std::fputs("\nThe second SEED beetwen 0 and 30081\n", stderr);
  }
  const uint32_t s1 = static_cast<uint32_t>(seed1), s2 = static_cast<uint32_t>(seed2);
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

void Ranmar::Fill24(int32_t* out, size_t n) {
  // The lagged recurrence u[i] -= u[j] runs with j = i + 33 (mod 97) and both
  // indices stepping down, so a value depends on the one made 33 draws
  // earlier: runs of up to 33 draws without a wrap of either index are
  // independent and are done together. The carry c steps down by 7654321
  // modulo 16777213 at every draw, so its m-th value after a start c0 is
  // c0 - (m x 7654321 mod 16777213), wrapped once.
  static const int32_t kStep = 7654321, kModulus = 16777213;
  static int32_t carryStep[34];
  static bool ready = false;
  if (!ready) {
    for (int m = 0; m < 34; ++m) carryStep[m] = static_cast<int32_t>((static_cast<int64_t>(m) * kStep) % kModulus);
    ready = true;
  }
  int32_t ii = i, jj = j, cc = c;
  size_t k = 0;
  while (k < n) {
    size_t run = n - k;
    if (run > 33) run = 33;
    if (static_cast<size_t>(ii) + 1 < run) run = static_cast<size_t>(ii) + 1;
    if (static_cast<size_t>(jj) + 1 < run) run = static_cast<size_t>(jj) + 1;
    // Draw m of the run updates u[ii - m] from u[jj - m]; in ascending
    // addresses the run is u[ii - run + 1 .. ii].
    int32_t* ui = u + (ii - static_cast<int32_t>(run) + 1);
    const int32_t* uj = u + (jj - static_cast<int32_t>(run) + 1);
    for (size_t m = 0; m < run; ++m) {
      int32_t v = ui[m] - uj[m];
      v += (v >> 31) & 16777216;
      ui[m] = v;
    }
    int32_t* o = out + k;
    for (size_t m = 0; m < run; ++m) {
      int32_t carry = cc - carryStep[m + 1];
      carry += (carry >> 31) & kModulus;
      int32_t v = ui[run - 1 - m] - carry;
      v += (v >> 31) & 16777216;
      o[m] = v;
    }
    cc -= carryStep[run];
    cc += (cc >> 31) & kModulus;
    ii -= static_cast<int32_t>(run);
    jj -= static_cast<int32_t>(run);
    if (ii < 0) ii = 96;
    if (jj < 0) jj = 96;
    k += run;
  }
  i = ii;
  j = jj;
  c = cc;
  draws += n;
}

namespace {

// value[97 + g] = value[g] - value[g + 64] modulo 2^24 for g < n: the lagged
// recurrence of the table laid out as one sequence, x[m] = x[m - 97] -
// x[m - 33]. Read so, each value waits on one written 33 places before,
// which a processor has barely stored (a load across two fresh stores
// stalls). Put into itself three times over, x[m] = x[m - 97] - x[m - 130] +
// x[m - 163] - x[m - 196] + x[m - 132], each value depends only on values at
// least 97 places back: blocks of 32 then go at full speed. The arithmetic
// is modulo 2^32, of which 2^24 is a divisor, so the remainders are the
// same. older: how many values before value[0] are valid; the first values
// that lack the 196 places of history take the plain recurrence.
template <bool kWide>
inline void RecurBlocks(int32_t* value, size_t n, size_t older) {
  const size_t head = std::min(n, older >= 99 ? size_t{0} : 99 - older);
  for (size_t g = 0; g < head; ++g) {
    int32_t v = value[g] - value[g + 64];
    v += (v >> 31) & 16777216;
    value[97 + g] = v;
  }
  size_t g = head;
  for (; g + 32 <= n; g += 32) {
    int32_t* __restrict out = value + 97 + g;
    const int32_t* __restrict a = value + g;       // x[m - 97]
    const int32_t* __restrict b = value + g - 33;  // x[m - 130]
    const int32_t* __restrict c = value + g - 66;  // x[m - 163]
    const int32_t* __restrict d = value + g - 99;  // x[m - 196]
    const int32_t* __restrict e = value + g - 35;  // x[m - 132]
    for (int m = 0; m < 32; ++m) {
      const uint32_t v = static_cast<uint32_t>(a[m]) - static_cast<uint32_t>(b[m]) + static_cast<uint32_t>(c[m]) -
                         static_cast<uint32_t>(d[m]) + static_cast<uint32_t>(e[m]);
      out[m] = static_cast<int32_t>(v & 0xffffffu);
    }
  }
  for (; g < n; ++g) {
    int32_t v = value[g] - value[g + 64];
    v += (v >> 31) & 16777216;
    value[97 + g] = v;
  }
}


#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
__attribute__((target("avx2"))) void RecurAvx2(int32_t* value, size_t n, size_t older) {
  RecurBlocks<true>(value, n, older);
}
// (Compilers for Windows of this family do not keep 64-byte vectors aligned
// on the stack, so the 16-lane form is left to the other systems.)
#if !defined(_WIN32)
#define ZOR_RANMAR_AVX512 1
// With 16 lanes the sequence goes a vector at a time, held in registers.
// Vector q_k holds the values 16k - 15 .. 16k and s_k the values 16k ..
// 16k + 15 (the same sequence one lane on); value 97 + 16v on is q_{v+7} =
// s_v - s_{v+4}, the lags of 97 and 33. Taken so, each vector waits on the
// one made two before through a lane shift and a subtraction, and the
// processor idles on that chain. Put into itself once, the lag-33 term is
// s_{v+4} = r_{v-2} - r_{v+2}, with r_k the values 16k - 1 .. 16k + 14, and
// a lane shift is linear: s_{v+4} = shift(e_{v+3}, e_{v+2}) by two lanes
// (one 64-bit lane, the quicker shift), with e_k = q_{k-4} - q_k. A vector
// then waits only on the one four before, still with one shift and two
// subtractions: s_{v+4} is kept and serves as the lag-97 term four vectors
// on. The arithmetic is modulo 2^32, of which 2^24 is a divisor: the mask
// is left out of the chain.
//
// value[0..96] is the table (value[k] = u[i - k]); the values go to
// value[97..96 + n], with kRaw modulo 2^32 only (they are the values in
// their low 24 bits) but for the last 128 and the n % 16 after them (the
// table to come). Needs n >= 128.
#define Lanes15(high, low) _mm512_maskz_alignr_epi32(0xffff, high, low, 15)
#define Lanes14(high, low) _mm512_maskz_alignr_epi64(0xff, high, low, 7)

// Sixteen places of the table in its sequence layout: place start + l is
// from[(top - start - l) mod 97], start + 15 < 97 and top < 97. A run of
// places is a run of the table backwards, in at most two pieces at its
// ends: two masked loads and a lane reversal, with no store to read back
// (a load over stores still on their way waits for them all).
__attribute__((target("avx512f"))) inline __m512i TableRun(const int32_t* from, int32_t top, int32_t start) {
  const int32_t low = top - start - 15;  // where lane 15's value is, before the wrap
  const __m512i ascending = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __mmask16 inside = _mm512_cmpge_epi32_mask(_mm512_add_epi32(_mm512_set1_epi32(low), ascending),
                                                   _mm512_setzero_si512());
  const uintptr_t base = reinterpret_cast<uintptr_t>(from);
  const auto at = [base](int32_t index) {
    return reinterpret_cast<const int32_t*>(base + static_cast<uintptr_t>(static_cast<intptr_t>(index) * 4));
  };
  __m512i run = _mm512_maskz_loadu_epi32(inside, at(low));
  run = _mm512_mask_loadu_epi32(run, static_cast<__mmask16>(~inside), at(low + 97));
  const __m512i descending = _mm512_setr_epi32(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
  return _mm512_maskz_permutexvar_epi32(0xffff, descending, run);
}
// to[k] = from[(top - k) mod 97], k < 97: the table into its sequence layout
// and back.
__attribute__((target("avx512f"))) inline void TableTurn(const int32_t* from, int32_t top, int32_t* to) {
  for (int32_t k = 0; k < 96; k += 16) _mm512_storeu_si512(to + k, TableRun(from, top, k));
  to[96] = from[top == 96 ? 0 : top + 1];
}

// Where u is given, the table is taken from it (value[k] = u[(i - k) mod
// 97]) in place of value[0..96], which is then left as it is.
template <bool kRaw>
__attribute__((target("avx512f"))) inline void RecurRegisters(int32_t* value, size_t n, const int32_t* u, int32_t i) {
  // q_k = values 16k - 15 .. 16k (q_0 is never needed).
#define table(start) (u ? TableRun(u, i, start) : _mm512_loadu_si512(value + (start)))
  const __m512i q1 = table(1), q2 = table(17), q3 = table(33), q4 = table(49), q5 = table(65), q6 = table(81);
  const __m512i mask = _mm512_set1_epi32(0xffffff);
  int32_t* const out = value + 97;
#define ZOR_RANMAR_PUT(v, k, x)                                             \
  if (kRaw) {                                                               \
    _mm512_storeu_si512(out + 16 * ((v) + (k)), x);                         \
  } else {                                                                  \
    _mm512_storeu_si512(out + 16 * ((v) + (k)), _mm512_and_si512(x, mask)); \
  }
  const size_t vectors = n / 16;
  // The first three vectors from the table as it stands (s_6 = values 96
  // on is the first s that holds new values).
  const __m512i s0 = table(0), s1 = table(16), s2 = table(32), s3 = table(48), s4 = table(64), s5 = table(80);
#undef table
  const __m512i q7 = _mm512_sub_epi32(s0, s4), q8 = _mm512_sub_epi32(s1, s5);
  const __m512i s6 = Lanes15(q7, q6);
  const __m512i q9 = _mm512_sub_epi32(s2, s6);
  ZOR_RANMAR_PUT(0, 0, q7)
  ZOR_RANMAR_PUT(0, 1, q8)
  ZOR_RANMAR_PUT(0, 2, q9)
  // From v = 3 on: r0..r7 = q_{v-1} .. q_{v+6}, r8..r11 = s_v .. s_{v+3},
  // r12 = e_{v+2}.
  __m512i r0 = q2, r1 = q3, r2 = q4, r3 = q5, r4 = q6, r5 = q7, r6 = q8, r7 = q9;
  __m512i r8 = s3, r9 = s4, r10 = s5, r11 = s6;
  __m512i r12 = _mm512_sub_epi32(q1, q5);
  size_t v = 3;
  // Single vectors until a whole number of thirteens remains.
  for (; (vectors - v) % 13 != 0; ++v) {
    const __m512i e = _mm512_sub_epi32(r0, r4);
    const __m512i lag33 = Lanes14(e, r12);
    const __m512i x = _mm512_sub_epi32(r8, lag33);
    ZOR_RANMAR_PUT(v, 0, x)
    r0 = r1, r1 = r2, r2 = r3, r3 = r4, r4 = r5, r5 = r6, r6 = r7, r7 = x;
    r8 = r9, r9 = r10, r10 = r11, r11 = lag33;
    r12 = e;
  }
  // Thirteen at a time, the registers taking turns in place of moves: a
  // step puts its e in place of the q it no longer needs, the lag-33 term
  // in place of the e before and the result in place of the s it used, so
  // that a register is in turn an e (one step), an s (four) and a q (eight).
  // (The empty asm statement keeps the compiler from regrouping the sums across
  // the steps, which lengthens the chain.)
#define ZOR_RANMAR_STEP(q, qLater, e, s, k) \
  {                                         \
    q = _mm512_sub_epi32(q, qLater);        \
    e = Lanes14(q, e);                      \
    s = _mm512_sub_epi32(s, e);             \
    __asm__("" : "+v"(s));                  \
    ZOR_RANMAR_PUT(v, k, s)                 \
  }
  for (; v < vectors; v += 13) {
    ZOR_RANMAR_STEP(r0, r4, r12, r8, 0)
    ZOR_RANMAR_STEP(r1, r5, r0, r9, 1)
    ZOR_RANMAR_STEP(r2, r6, r1, r10, 2)
    ZOR_RANMAR_STEP(r3, r7, r2, r11, 3)
    ZOR_RANMAR_STEP(r4, r8, r3, r12, 4)
    ZOR_RANMAR_STEP(r5, r9, r4, r0, 5)
    ZOR_RANMAR_STEP(r6, r10, r5, r1, 6)
    ZOR_RANMAR_STEP(r7, r11, r6, r2, 7)
    ZOR_RANMAR_STEP(r8, r12, r7, r3, 8)
    ZOR_RANMAR_STEP(r9, r0, r8, r4, 9)
    ZOR_RANMAR_STEP(r10, r1, r9, r5, 10)
    ZOR_RANMAR_STEP(r11, r2, r10, r6, 11)
    ZOR_RANMAR_STEP(r12, r3, r11, r7, 12)
  }
#undef ZOR_RANMAR_STEP
#undef ZOR_RANMAR_PUT
  // r0..r7 are now the last eight vectors, in order.
  if (kRaw) {
    int32_t* const last = out + 16 * vectors - 128;
    const __m512i p[8] = {r0, r1, r2, r3, r4, r5, r6, r7};
    for (int k = 0; k < 8; ++k) _mm512_storeu_si512(last + 16 * k, _mm512_and_si512(p[k], mask));
  }
  for (size_t g = 16 * vectors; g < n; ++g) {
    int32_t x = value[g] - value[g + 64];
    x += (x >> 31) & 16777216;
    value[97 + g] = x;
  }
}
#undef Lanes14
#undef Lanes15

__attribute__((target("avx512f"))) void RecurAvx512(int32_t* value, size_t n, size_t older) {
  if (n < 128) RecurBlocks<true>(value, n, older);
  else RecurRegisters<false>(value, n, nullptr, 0);
}
// The long runs of the step's draws, faster: RecurRegisters makes a
// vector every 2.25 cycles or so on a processor whose lane shift takes 5
// cycles and whose integer subtraction 2, as its chain of one shift and two
// subtractions per four vectors allows. Put into itself once, x[m] =
// x[m - 97] - x[m - 130] + x[m - 66]: in vectors (X_v = values 16v ..
// 16v + 15 of the new ones), with T1_u and T2_u the values of X_u and X_u-1
// one and two lanes on, X_v = T1_{v-6} - T2_{v-8} + T2_{v-4}. Each vector
// then waits on the one four before through one shift and one addition, and
// costs two shifts, two additions and its store. The shifts are made once
// per vector and kept eight vectors, in registers that take turns; the loop
// is written out in instructions because a compiler's copies between the
// registers lengthen the chain. Same values as RecurRegisters<true> (the
// arithmetic is modulo 2^32, of which 2^24 is a divisor): all but the last
// 128 and the n % 16 after them right only in their low 24 bits.
//
// The first kLead vectors come from RecurRegisters (the loop needs eight
// vectors' shifts before its first); needs n >= 16 (kLead + 8). (The loop
// names 18 vector registers: 64-bit code only.)
#if defined(__x86_64__)
#define ZOR_RANMAR_SHIFTED 1
constexpr size_t kLead = 13;
__attribute__((target("avx512f"))) void RecurShifted(int32_t* value, size_t n, const int32_t* u, int32_t i) {
  RecurRegisters<true>(value, 16 * kLead, u, i);
  int32_t* const out = value + 97;
  const size_t vectors = n / 16;
  // kept[k] = T2 of vector kLead - 8 + k, kept[8 + k] its T1, kept[16] the
  // vector kLead - 1.
  alignas(64) __m512i kept[17];
  __m512i before = _mm512_loadu_si512(out + 16 * (kLead - 9));
  for (size_t k = 0; k < 8; ++k) {
    const __m512i x = _mm512_loadu_si512(out + 16 * (kLead - 8 + k));
    kept[k] = _mm512_maskz_alignr_epi32(0xffff, x, before, 14);
    kept[8 + k] = _mm512_maskz_alignr_epi32(0xffff, x, before, 15);
    before = x;
  }
  kept[16] = before;
  size_t v = kLead;
  const size_t rounds = (vectors - kLead) / 8;
  if (rounds > 0) {
    // zmm0..7: T2 of the last eight vectors, zmm8..15 their T1 (the vector
    // v - 8 + k in register k mod 8); zmm16 and zmm17 the vector made and the
    // one before, in turn. Step k of a round (vector v): X = T1_{v-6} -
    // T2_{v-8} + T2_{v-4}, stored; its T2 and T1 take the places of those of
    // v - 8.
#define ZOR_RANMAR_STEP(at, a, b2, a4, b, x, before)                                \
  "vpsubd %%zmm" a ", %%zmm" b2 ", %%zmm" x "\n\t"                              \
  "vpaddd %%zmm" a4 ", %%zmm" x ", %%zmm" x "\n\t"                              \
  "vmovdqu64 %%zmm" x ", " at "(%[to])\n\t"                                      \
  "valignd $14, %%zmm" before ", %%zmm" x ", %%zmm" a "\n\t"                    \
  "valignd $15, %%zmm" before ", %%zmm" x ", %%zmm" b "\n\t"
    int32_t* to = out + 16 * kLead;
    int32_t* const end = to + 128 * rounds;
    __asm__ volatile(
        "vmovdqu64 0(%[kept]), %%zmm0\n\t"
        "vmovdqu64 64(%[kept]), %%zmm1\n\t"
        "vmovdqu64 128(%[kept]), %%zmm2\n\t"
        "vmovdqu64 192(%[kept]), %%zmm3\n\t"
        "vmovdqu64 256(%[kept]), %%zmm4\n\t"
        "vmovdqu64 320(%[kept]), %%zmm5\n\t"
        "vmovdqu64 384(%[kept]), %%zmm6\n\t"
        "vmovdqu64 448(%[kept]), %%zmm7\n\t"
        "vmovdqu64 512(%[kept]), %%zmm8\n\t"
        "vmovdqu64 576(%[kept]), %%zmm9\n\t"
        "vmovdqu64 640(%[kept]), %%zmm10\n\t"
        "vmovdqu64 704(%[kept]), %%zmm11\n\t"
        "vmovdqu64 768(%[kept]), %%zmm12\n\t"
        "vmovdqu64 832(%[kept]), %%zmm13\n\t"
        "vmovdqu64 896(%[kept]), %%zmm14\n\t"
        "vmovdqu64 960(%[kept]), %%zmm15\n\t"
        "vmovdqu64 1024(%[kept]), %%zmm16\n\t"
        "1:\n\t"
        ZOR_RANMAR_STEP("0", "0", "10", "4", "8", "17", "16")
        ZOR_RANMAR_STEP("64", "1", "11", "5", "9", "16", "17")
        ZOR_RANMAR_STEP("128", "2", "12", "6", "10", "17", "16")
        ZOR_RANMAR_STEP("192", "3", "13", "7", "11", "16", "17")
        ZOR_RANMAR_STEP("256", "4", "14", "0", "12", "17", "16")
        ZOR_RANMAR_STEP("320", "5", "15", "1", "13", "16", "17")
        ZOR_RANMAR_STEP("384", "6", "8", "2", "14", "17", "16")
        ZOR_RANMAR_STEP("448", "7", "9", "3", "15", "16", "17")
        "add $512, %[to]\n\t"
        "cmp %[end], %[to]\n\t"
        "jne 1b\n\t"
        : [to] "+r"(to)
        : [end] "r"(end), [kept] "r"(kept)
        : "memory", "cc", "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8", "xmm9", "xmm10",
          "xmm11", "xmm12", "xmm13", "xmm14", "xmm15", "xmm16", "xmm17");
#undef ZOR_RANMAR_STEP
    v += 8 * rounds;
  }
  // The vectors left (fewer than eight), from those stored whole.
  for (; v < vectors; ++v) {
#define X(w) _mm512_loadu_si512(out + 16 * (w))
    const __m512i t1 = _mm512_maskz_alignr_epi32(0xffff, X(v - 6), X(v - 7), 15);
    const __m512i t2 = _mm512_maskz_alignr_epi32(0xffff, X(v - 8), X(v - 9), 14);
    const __m512i t2Later = _mm512_maskz_alignr_epi32(0xffff, X(v - 4), X(v - 5), 14);
#undef X
    _mm512_storeu_si512(out + 16 * v, _mm512_add_epi32(_mm512_sub_epi32(t1, t2), t2Later));
  }
  // The table to come, in its 24 bits.
  const __m512i mask = _mm512_set1_epi32(0xffffff);
  int32_t* const last = out + 16 * vectors - 128;
  for (int k = 0; k < 8; ++k)
    _mm512_storeu_si512(last + 16 * k, _mm512_and_si512(_mm512_loadu_si512(last + 16 * k), mask));
  for (size_t g = 16 * vectors; g < n; ++g) {
    int32_t x = value[g] - value[g + 64];
    x += (x >> 31) & 16777216;
    value[97 + g] = x;
  }
}
#endif

// As RecurAvx512 for n >= 128, the table taken from u and i and put back
// there as it stands n draws on (next its new top), leaving the values but
// those of the table to come unmasked.
__attribute__((target("avx512f"))) void StreamAvx512Raw(int32_t* value, size_t n, int32_t* u, int32_t i, int32_t next) {
#ifdef ZOR_RANMAR_SHIFTED
  if (n >= 16 * (kLead + 8)) RecurShifted(value, n, u, i);
  else
#endif
    RecurRegisters<true>(value, n, u, i);
  TableTurn(value + n, next, u);
}
#endif
#if !defined(_WIN32) && defined(__x86_64__)
#define ZOR_RANMAR_LANES8 1
// With 8 lanes (AVX2) the sequence goes a vector at a time too, from the
// recurrence put into itself: x[m] = x[m - 66] - x[m - 64] - x[m - 130] +
// x[m - 161] (from x[m] = x[m - 97] - x[m - 130] + x[m - 66], its lag 97
// taken back to the lags 64 and 161). In vectors of eight (X_v = values
// 8v .. 8v + 7 of the new ones) the near lags are vector v - 8 itself (64)
// and it with the one before two lanes on (66): those nine vectors are held
// in registers that take turns, and the lane shift (a swap of the 128-bit
// halves and a byte shift within them) is made from them. The far lags,
// 130 and 161, are read back from the values stored sixteen and twenty
// vectors before: a load across stores made only twelve vectors before
// (the lag 97 of the shorter form) waits for them, and took a fifth more
// time. Each vector then waits on the one eight before through a shift and
// two additions, and costs two shuffles, two loads, three additions and
// its store. The arithmetic is modulo 2^32, of which 2^24 is a divisor: the
// values are right only in their low 24 bits but for the last 128 and the
// n % 8 after them (the table to come). value[0..96] is the table
// (value[k] = u[i - k]); needs n >= 128.
__attribute__((target("avx2"))) void RecurLanes8(int32_t* value, size_t n) {
  int32_t* const out = value + 97;
  const size_t vectors = n / 8;
#define ZOR_AT(m) _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out + (m)))
#define ZOR_PUT(m, x) _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + (m)), x)
  // The first nine vectors by the recurrence itself (lag 33: the table and
  // the values just made), the next eight by its form with lags 66, 97
  // and 130 from memory (the far lags need 161 values before).
  size_t v = 0;
  for (; v < 9; ++v) {
    const ptrdiff_t m = static_cast<ptrdiff_t>(8 * v);
    ZOR_PUT(m, _mm256_sub_epi32(ZOR_AT(m - 97), ZOR_AT(m - 33)));
  }
  constexpr size_t kHead = 17;
  for (; v < kHead && v < vectors; ++v) {
    const ptrdiff_t m = static_cast<ptrdiff_t>(8 * v);
    ZOR_PUT(m, _mm256_add_epi32(_mm256_sub_epi32(ZOR_AT(m - 97), ZOR_AT(m - 130)), ZOR_AT(m - 66)));
  }
  if (vectors >= kHead + 9) {
    // Vector w from X_{w-8} (later) and X_{w-9} (earlier, whose register
    // then takes X_w); register k holds X_{v-9+k} at the start of a round.
#define ZOR_STEP(k, later, earlier)                                                         \
  {                                                                                         \
    const ptrdiff_t m = static_cast<ptrdiff_t>(8 * (v + (k)));                              \
    const __m256i middle = _mm256_permute2x128_si256(earlier, later, 0x21);                 \
    const __m256i near = _mm256_sub_epi32(_mm256_alignr_epi8(later, middle, 8), later);     \
    earlier = _mm256_add_epi32(_mm256_sub_epi32(ZOR_AT(m - 161), ZOR_AT(m - 130)), near);   \
    ZOR_PUT(m, earlier);                                                                    \
  }
    __m256i r0 = ZOR_AT(8 * (kHead - 9)), r1 = ZOR_AT(8 * (kHead - 8)), r2 = ZOR_AT(8 * (kHead - 7)),
            r3 = ZOR_AT(8 * (kHead - 6)), r4 = ZOR_AT(8 * (kHead - 5)), r5 = ZOR_AT(8 * (kHead - 4)),
            r6 = ZOR_AT(8 * (kHead - 3)), r7 = ZOR_AT(8 * (kHead - 2)), r8 = ZOR_AT(8 * (kHead - 1));
    for (; v + 9 <= vectors; v += 9) {
      ZOR_STEP(0, r1, r0)
      ZOR_STEP(1, r2, r1)
      ZOR_STEP(2, r3, r2)
      ZOR_STEP(3, r4, r3)
      ZOR_STEP(4, r5, r4)
      ZOR_STEP(5, r6, r5)
      ZOR_STEP(6, r7, r6)
      ZOR_STEP(7, r8, r7)
      ZOR_STEP(8, r0, r8)
    }
#undef ZOR_STEP
  }
  // The vectors left (fewer than nine), from those stored.
  for (; v < vectors; ++v) {
    const ptrdiff_t m = static_cast<ptrdiff_t>(8 * v);
    ZOR_PUT(m, _mm256_add_epi32(_mm256_sub_epi32(ZOR_AT(m - 97), ZOR_AT(m - 130)), ZOR_AT(m - 66)));
  }
  // The table to come, in its 24 bits.
  const __m256i mask = _mm256_set1_epi32(0xffffff);
  for (ptrdiff_t m = static_cast<ptrdiff_t>(8 * vectors) - 128; m < static_cast<ptrdiff_t>(8 * vectors); m += 8)
    ZOR_PUT(m, _mm256_and_si256(ZOR_AT(m), mask));
#undef ZOR_AT
#undef ZOR_PUT
  for (size_t g = 8 * vectors; g < n; ++g) {
    int32_t x = value[g] - value[g + 64];
    x += (x >> 31) & 16777216;
    value[97 + g] = x;
  }
}
#endif

Ranmar::Route BestRoute() {
#ifdef ZOR_RANMAR_AVX512
  if (__builtin_cpu_supports("avx512f")) return Ranmar::kLanes16;
#endif
#ifdef ZOR_RANMAR_LANES8
  if (__builtin_cpu_supports("avx2")) return Ranmar::kLanes8;
#endif
  return Ranmar::kPlain;
}
Ranmar::Route& TakenRoute() {
  static Ranmar::Route route = BestRoute();
  return route;
}
// Whether the sequence is made in registers, needing no history before the
// table and going fastest in one long run.
bool InRegisters() { return TakenRoute() != Ranmar::kPlain; }
void RecurWide(int32_t* value, size_t n, size_t older) {
  switch (TakenRoute()) {
#ifdef ZOR_RANMAR_AVX512
    case Ranmar::kLanes16:
      RecurAvx512(value, n, older);
      return;
#endif
    default:
      break;
  }
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) RecurAvx2(value, n, older);
  else RecurBlocks<false>(value, n, older);
}
#else
void RecurWide(int32_t* value, size_t n, size_t older) { RecurBlocks<false>(value, n, older); }
bool InRegisters() { return false; }
Ranmar::Route BestRoute() { return Ranmar::kPlain; }
Ranmar::Route& TakenRoute() {
  static Ranmar::Route route = Ranmar::kPlain;
  return route;
}
#endif

}  // namespace

void Ranmar::UnpackTable(int32_t* __restrict value) const {
  // value[0..i] = u[i..0], value[i + 1..96] = u[96..i + 1]: two reversed
  // copies (the buffer never overlaps the table).
  const int32_t* __restrict table = u;
  const int top = i;
  for (int k = 0; k <= top; ++k) value[k] = table[top - k];
  for (int k = top + 1; k < 97; ++k) value[k] = table[top - k + 97];
}

void Ranmar::RepackTable(const int32_t* __restrict value, size_t n) {
  const int32_t ii = static_cast<int32_t>((static_cast<size_t>(i) + 97 * ((n / 97) + 1) - n) % 97);
  int32_t* __restrict table = u;
  for (int k = 0; k <= ii; ++k) table[ii - k] = value[k];
  for (int k = ii + 1; k < 97; ++k) table[ii - k + 97] = value[k];
  i = ii;
  j = (ii + 33) % 97;
}

void Ranmar::AdvanceCarry(size_t n) {
  int64_t carry = (static_cast<int64_t>(c) - static_cast<int64_t>(n % 16777213) * 7654321) % 16777213;
  if (carry < 0) carry += 16777213;
  c = static_cast<int32_t>(carry);
  draws += n;
}

bool Ranmar::StreamIsFastest() { return InRegisters(); }

Ranmar::Route Ranmar::BulkRoute() { return TakenRoute(); }

bool Ranmar::TakeBulkRoute(Route route) {
  const Route best = BestRoute();
  // The routes are ordered by the instructions they need.
  if (route > best) return false;
  TakenRoute() = route;
  return true;
}

const char* Ranmar::RouteName(Route route) {
  switch (route) {
    case kLanes16:
      return "16 lanes (AVX-512)";
    case kLanes8:
      return "8 lanes (AVX2)";
    default:
      return "plain";
  }
}

const int32_t* Ranmar::Stream24(size_t n, int32_t* buffer, int32_t& carry0) {
  // The table as a sequence: buffer[k] is u[i - k] (indices modulo 97), the
  // value the (k - 97)-th draw from now would read as its "u[i]"; u[j] is
  // the value 33 draws back. After n draws the last 97 values are the
  // table, laid out the same way from the new i.
  carry0 = c;
  UnpackTable(buffer);
  RecurWide(buffer, n, 0);
  RepackTable(buffer + n, n);
  AdvanceCarry(n);
  return buffer + 97;
}

const int32_t* Ranmar::Stream24Raw(size_t n, int32_t* buffer, int32_t& carry0) {
#if defined(ZOR_RANMAR_AVX512) || defined(ZOR_RANMAR_LANES8)
  const Route route = TakenRoute();
  if (route != kPlain && n >= 128) {
    // The values start on a 64-byte boundary, where a vector is stored in
    // one piece: a store across two cache lines costs about as much again.
    const size_t misfit = (reinterpret_cast<uintptr_t>(buffer + 97) & 63) / sizeof(int32_t);
    int32_t* const value = buffer + (misfit == 0 ? 0 : 16 - misfit);
    carry0 = c;
    const int32_t next = static_cast<int32_t>((static_cast<size_t>(i) + 97 * ((n / 97) + 1) - n) % 97);
#ifdef ZOR_RANMAR_AVX512
    if (route == kLanes16) {
      StreamAvx512Raw(value, n, u, i, next);
      i = next;
      j = (next + 33) % 97;
      AdvanceCarry(n);
      return value + 97;
    }
#endif
#ifdef ZOR_RANMAR_LANES8
    UnpackTable(value);
    RecurLanes8(value, n);
    RepackTable(value + n, n);
    AdvanceCarry(n);
    return value + 97;
#endif
  }
#endif
  return Stream24(n, buffer, carry0);
}

void Ranmar::Advance24(size_t n, const uint32_t* wanted, size_t count, int32_t* raw, int32_t& carry0) {
  if (InRegisters()) {
    thread_local std::vector<int32_t> stream;
    if (stream.size() < n + 97 + 15) stream.resize(n + 97 + 15);
    const int32_t* all = Stream24Raw(n, stream.data(), carry0);
    for (size_t w = 0; w < count; ++w) raw[w] = all[wanted[w]] & 0xffffff;
    return;
  }
  // As Stream24, a segment at a time in a small buffer that stays in the
  // fastest cache, picking out the wanted values as they go by. The buffer
  // keeps 99 values before the table's 97 for the recurrence's history.
  constexpr size_t kSegment = 1024, kOlder = 99;
  int32_t buffer[kOlder + 97 + kSegment];
  int32_t* value = buffer + kOlder;
  carry0 = c;
  UnpackTable(value);
  size_t done = 0, w = 0, older = 0;
  while (done < n) {
    const size_t length = std::min(kSegment, n - done);
    RecurWide(value, length, older);
    for (; w < count && wanted[w] < done + length; ++w) raw[w] = value[97 + (wanted[w] - done)];
    const size_t keep = std::min(kOlder, older + length);
    std::memmove(value - keep, value + length - keep, (keep + 97) * sizeof(int32_t));
    older = keep;
    done += length;
  }
  RepackTable(value, n);
  AdvanceCarry(n);
}

void SignGenerator::Fill(int32_t* out, size_t n) {
  uint32_t s = state;
  for (size_t k = 0; k < n; ++k) {
    s = s * 214013u + 2531011u;
    out[k] = static_cast<int32_t>((s >> 16) & 0x7fff);
  }
  state = s;
  draws += n;
}

uint32_t SignGenerator::Jump(uint32_t start, uint64_t n) {
  // n steps of s -> a s + b at once, by squaring: (A, B) applied is s -> A s + B.
  uint32_t A = 1u, B = 0u;
  uint32_t a = 214013u, b = 2531011u;
  while (n > 0) {
    if (n & 1u) {
      A = A * a;
      B = B * a + b;
    }
    b = b * (a + 1u);
    a = a * a;
    n >>= 1;
  }
  return A * start + B;
}

void Ranmar::AzimuthPair(double& cosine, double& sine) {
  double x, y, r2;
  do {
    x = Uniform();
    y = Uniform();
    r2 = x * x + y * y;
  } while (r2 > 1.0 || r2 == 0.0);  // (0, 0) has no angle
  cosine = (x * x - y * y) / r2;
  sine = 2.0 * x * y / r2;
  if (Uniform() > 0.5) sine = -sine;
}

void Ranmar::RandomAzimuth(Matrix3& m) {
  double ca, sa, cg, sg;
  AzimuthPair(ca, sa);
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
    ct = cmin + (1.0 - cmin) * std::cos((2.0 * u1 - 1.0) * kPi);
  } else {
    ct = cmin;
  }
  const double st = std::sqrt(std::fmax(0.0, 1.0 - ct * ct));
  const Vec3 axis = Normalized(d);
  // Two unit vectors perpendicular to the axis and to each other.
  Vec3 e1, e2;
  if (std::fabs(axis.y) < 1e-6 && std::fabs(axis.z) < 1e-6) {
    e1 = Vec3(0.0, 1.0, 0.0);
    e2 = Vec3(0.0, 0.0, axis.x < 0.0 ? -1.0 : 1.0);
  } else {
    e1 = Normalized(Cross(axis, kUnitX));
    e2 = Cross(axis, e1);
  }
  d = Normalized(ct * axis + st * (cphi * e1 + sphi * e2));
}
