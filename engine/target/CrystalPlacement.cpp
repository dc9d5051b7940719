// Placement of thermally displaced lattice atoms round a moving particle.
//
// This runs over every site of the block at every step of every particle,
// and every site takes four deviates of RANMAR and three signs (occupant,
// then x, y, z) whether or not it is placed. Yet only the sites near the
// particle can matter: a thermal displacement moves a site by at most
// sqrt(3) x the largest quantile x the largest amplitude, so a site further
// than that outside the 3 A sphere round the particle and the interaction
// cylinder along its path can neither be placed nor listed as displaced,
// nor be the smallest miss of the sites not placed while one of them misses
// by less than the interaction radius. So the step picks out the sites
// that may matter by their undisplaced positions (looking only into the
// bins of the lattice that the sphere and the cylinder reach, or, where the
// processor has 16-lane vector instructions, at every site at once in
// single precision with the bounds widened by its rounding), advances
// both generators in bulk (their sequences exactly as if drawn site by
// site, keeping the draws of those sites), and treats those sites alone, in
// site order and with the same arithmetic as every site would get. Of the
// cylinder only the part ahead of the particle can hold atoms to place, and
// the smallest miss matters only when none is placed (or the caller asks
// for it): only then are the sites behind looked for and treated. When the
// smallest miss among them might not be the smallest of all (rare), every
// site is treated.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>

#include "target/Crystal.h"
#include "support/Fatal.h"

#if defined(__GNUC__) && defined(__x86_64__) && !defined(_WIN32)
#include <immintrin.h>
// (Compilers for Windows of this family do not keep 64-byte vectors aligned
// on the stack, so the 16-lane look is left to the other systems.)
#define ZOR_PLACEMENT_AVX512 1
#endif

namespace {

#ifdef ZOR_PLACEMENT_AVX512
// The quick look in single precision, 16 lanes at a time: first over the
// middles of the groups of sites, for the groups that may hold a site
// inside the sphere of radius squared sphere round c, or inside the
// cylinder of radius squared cylinder round the line through c along d with
// a projection on the line above from; then over the sites of those
// groups. The caller widens the bounds by the rounding of
// single precision (area for squares, length for lengths): a site that the
// exact test takes is always found.
struct SiteLook {
  float cx, cy, cz, dx, dy, dz, sphere, cylinder, from, area, length;
};

// Squares of the distances from c, projections on the line and squares of
// the misses of 16 points.
__attribute__((target("avx512f"), always_inline)) inline void See(__m512 x, __m512 y, __m512 z, __m512 cx,
                                                                 __m512 cy, __m512 cz, __m512 dx, __m512 dy,
                                                                 __m512 dz, __m512& rho2, __m512& t,
                                                                 __m512& miss2) {
  const __m512 vx = _mm512_sub_ps(x, cx), vy = _mm512_sub_ps(y, cy), vz = _mm512_sub_ps(z, cz);
  rho2 = _mm512_fmadd_ps(vz, vz, _mm512_fmadd_ps(vy, vy, _mm512_mul_ps(vx, vx)));
  t = _mm512_fmadd_ps(vz, dz, _mm512_fmadd_ps(vy, dy, _mm512_mul_ps(vx, dx)));
  miss2 = _mm512_fnmadd_ps(t, t, rho2);
}

// Writes the numbers of the sites found from found on (in the order of the
// groups) and returns the end; with each, at the same place of key, plus
// infinity when it surely lies outside the cylinder's part beyond from
// (found for the sphere alone), else a lower bound of its projection when
// it surely lies outside the sphere, else minus infinity.
__attribute__((target("avx512f"))) uint32_t* LookAvx512(const CrystalSites::Flat& f, const SiteLook& q,
                                                        uint32_t* found, float* key) {
  const __m512 cx = _mm512_set1_ps(q.cx), cy = _mm512_set1_ps(q.cy), cz = _mm512_set1_ps(q.cz);
  const __m512 dx = _mm512_set1_ps(q.dx), dy = _mm512_set1_ps(q.dy), dz = _mm512_set1_ps(q.dz);
  const __m512 sphere = _mm512_set1_ps(q.sphere), cylinder = _mm512_set1_ps(q.cylinder);
  const __m512 from = _mm512_set1_ps(q.from);
  // A group's site lies within the group's radius of its middle, so its
  // distances from c and from the line and its projection differ from the
  // middle's by at most that radius.
  const __m512 sphereRoot = _mm512_set1_ps(std::sqrt(q.sphere)), cylinderRoot = _mm512_set1_ps(std::sqrt(q.cylinder));
  const __m512 area = _mm512_set1_ps(q.area), length = _mm512_set1_ps(q.length);
  const __m512 widen = _mm512_set1_ps(1.0f + 1e-5f);
  // (A site's projection in single precision lies off by less than length,
  // and rounding the difference costs far less than a second length.)
  const __m512 below = _mm512_set1_ps(2.0f * q.length), none = _mm512_set1_ps(-HUGE_VALF);
  const __m512 sphereOnly = _mm512_set1_ps(HUGE_VALF);
  const size_t groups = f.groups;
  // The arrays' addresses held in registers (the stores below could alias
  // the vectors' own pointers for the compiler).
  const float *fx = f.fx.data(), *fy = f.fy.data(), *fz = f.fz.data();
  const uint32_t* groupSite = f.groupSite.data();
  const uint16_t* groupValid = f.groupValid.data();
  // First the numbers of the groups near the path, packed, then their
  // sites: one loop over a known count in place of a branch on each group
  // (which of them are near falls without pattern).
  constexpr size_t kMaxNear = 512;
  uint32_t nearGroup[kMaxNear + 16];
  const __m512i lanes = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  for (size_t start = 0; start < groups; start += kMaxNear) {
    const size_t end = std::min(groups, start + kMaxNear);
    size_t nearCount = 0;
    for (size_t g0 = start; g0 < end; g0 += 16) {
      __m512 rho2, t, miss2;
      See(_mm512_loadu_ps(f.groupX.data() + g0), _mm512_loadu_ps(f.groupY.data() + g0),
          _mm512_loadu_ps(f.groupZ.data() + g0), cx, cy, cz, dx, dy, dz, rho2, t, miss2);
      // (The middles, in single precision, lie off by less than length.)
      const __m512 r = _mm512_add_ps(_mm512_loadu_ps(f.groupRadius.data() + g0), length);
      const __m512 s = _mm512_add_ps(sphereRoot, r), y = _mm512_add_ps(cylinderRoot, r);
      const __m512 sphereAround = _mm512_fmadd_ps(_mm512_mul_ps(s, s), widen, area);
      const __m512 cylinderAround = _mm512_fmadd_ps(_mm512_mul_ps(y, y), widen, area);
      const __m512 fromAround = _mm512_sub_ps(_mm512_sub_ps(from, r), length);
      __mmask16 in = _mm512_cmp_ps_mask(rho2, sphereAround, _CMP_LT_OQ) |
                     (_mm512_cmp_ps_mask(miss2, cylinderAround, _CMP_LT_OQ) &
                      _mm512_cmp_ps_mask(t, fromAround, _CMP_GT_OQ));
      if (end - g0 < 16) in &= static_cast<__mmask16>((1u << (end - g0)) - 1u);
      _mm512_storeu_si512(nearGroup + nearCount,
                         _mm512_maskz_compress_epi32(
                             in, _mm512_add_epi32(lanes, _mm512_set1_epi32(static_cast<int>(g0)))));
      nearCount += static_cast<size_t>(std::popcount(static_cast<unsigned>(in)));
    }
    for (size_t i = 0; i < nearCount; ++i) {
      const size_t g = nearGroup[i];
      const size_t k = CrystalSites::Flat::kGroupLanes * g;
      __m512 rho2, t, miss2;
      See(_mm512_loadu_ps(fx + k), _mm512_loadu_ps(fy + k), _mm512_loadu_ps(fz + k), cx, cy, cz, dx, dy, dz, rho2,
          t, miss2);
      const __mmask16 ahead =
          _mm512_cmp_ps_mask(miss2, cylinder, _CMP_LT_OQ) & _mm512_cmp_ps_mask(t, from, _CMP_GT_OQ);
      const __mmask16 in = (_mm512_cmp_ps_mask(rho2, sphere, _CMP_LT_OQ) | ahead) & groupValid[g];
      // The numbers of the sites inside, packed (no branch on each site; a
      // whole vector is stored, packing into memory is slow on some
      // processors).
      _mm512_storeu_si512(found, _mm512_maskz_compress_epi32(in, _mm512_loadu_si512(groupSite + k)));
      // Surely outside: further than the widened sphere. Found only for the
      // sphere: surely outside the cylinder's part beyond from.
      const __mmask16 beyond = _mm512_cmp_ps_mask(rho2, sphere, _CMP_GT_OQ);
      const __m512 lowest =
          _mm512_mask_blend_ps(ahead, sphereOnly, _mm512_mask_blend_ps(beyond, none, _mm512_sub_ps(t, below)));
      _mm512_storeu_ps(key, _mm512_maskz_compress_ps(in, lowest));
      const int count = std::popcount(static_cast<unsigned>(in));
      found += count;
      key += count;
    }
  }
  return found;
}

LookRoute BestLookRoute() {
  if (__builtin_cpu_supports("avx512f")) return LookRoute::kLanes16;
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) return LookRoute::kLanes8;
  return LookRoute::kBins;
}
LookRoute& TakenLook() {
  static LookRoute route = BestLookRoute();
  return route;
}
bool HaveAvx512() { return TakenLook() == LookRoute::kLanes16; }

// The look with 8 lanes (AVX2 and FMA), as LookAvx512 does it (the same
// bounds and the same arithmetic), a group's 16 lanes as two halves. The
// lanes picked by a mask are packed by a permutation from a table of the
// 256 masks' lane orders (AVX2 has no packing instruction).
constexpr std::array<uint32_t, 256> MakePackTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t mask = 0; mask < 256; ++mask) {
    uint32_t order = 0, place = 0;
    for (uint32_t lane = 0; lane < 8; ++lane)
      if (mask & (1u << lane)) order |= lane << (4 * place++);
    table[mask] = order;
  }
  return table;
}
constexpr std::array<uint32_t, 256> kPack = MakePackTable();

// The lanes of x picked by mask, packed to the lowest lanes.
__attribute__((target("avx2"), always_inline)) inline __m256i Packed(__m256i x, unsigned mask) {
  const __m256i order = _mm256_and_si256(
      _mm256_srlv_epi32(_mm256_set1_epi32(static_cast<int>(kPack[mask & 0xffu])), _mm256_setr_epi32(0, 4, 8, 12, 16, 20, 24, 28)),
      _mm256_set1_epi32(7));
  return _mm256_permutevar8x32_epi32(x, order);
}

__attribute__((target("avx2,fma"), always_inline)) inline void See8(__m256 x, __m256 y, __m256 z, __m256 cx,
                                                                    __m256 cy, __m256 cz, __m256 dx, __m256 dy,
                                                                    __m256 dz, __m256& rho2, __m256& t,
                                                                    __m256& miss2) {
  const __m256 vx = _mm256_sub_ps(x, cx), vy = _mm256_sub_ps(y, cy), vz = _mm256_sub_ps(z, cz);
  rho2 = _mm256_fmadd_ps(vz, vz, _mm256_fmadd_ps(vy, vy, _mm256_mul_ps(vx, vx)));
  t = _mm256_fmadd_ps(vz, dz, _mm256_fmadd_ps(vy, dy, _mm256_mul_ps(vx, dx)));
  miss2 = _mm256_fnmadd_ps(t, t, rho2);
}

__attribute__((target("avx2,fma"))) uint32_t* LookAvx2(const CrystalSites::Flat& f, const SiteLook& q,
                                                       uint32_t* found, float* key) {
  const __m256 cx = _mm256_set1_ps(q.cx), cy = _mm256_set1_ps(q.cy), cz = _mm256_set1_ps(q.cz);
  const __m256 dx = _mm256_set1_ps(q.dx), dy = _mm256_set1_ps(q.dy), dz = _mm256_set1_ps(q.dz);
  const __m256 sphere = _mm256_set1_ps(q.sphere), cylinder = _mm256_set1_ps(q.cylinder);
  const __m256 from = _mm256_set1_ps(q.from);
  const __m256 sphereRoot = _mm256_set1_ps(std::sqrt(q.sphere)), cylinderRoot = _mm256_set1_ps(std::sqrt(q.cylinder));
  const __m256 area = _mm256_set1_ps(q.area), length = _mm256_set1_ps(q.length);
  const __m256 widen = _mm256_set1_ps(1.0f + 1e-5f);
  const __m256 below = _mm256_set1_ps(2.0f * q.length), none = _mm256_set1_ps(-HUGE_VALF);
  const __m256 sphereOnly = _mm256_set1_ps(HUGE_VALF);
  const size_t groups = f.groups;
  const float *fx = f.fx.data(), *fy = f.fy.data(), *fz = f.fz.data();
  const uint32_t* groupSite = f.groupSite.data();
  const uint16_t* groupValid = f.groupValid.data();
  constexpr size_t kMaxNear = 512;
  uint32_t nearGroup[kMaxNear + 16];
  const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  for (size_t start = 0; start < groups; start += kMaxNear) {
    const size_t end = std::min(groups, start + kMaxNear);
    size_t nearCount = 0;
    for (size_t g0 = start; g0 < end; g0 += 8) {
      __m256 rho2, t, miss2;
      See8(_mm256_loadu_ps(f.groupX.data() + g0), _mm256_loadu_ps(f.groupY.data() + g0),
           _mm256_loadu_ps(f.groupZ.data() + g0), cx, cy, cz, dx, dy, dz, rho2, t, miss2);
      const __m256 r = _mm256_add_ps(_mm256_loadu_ps(f.groupRadius.data() + g0), length);
      const __m256 s = _mm256_add_ps(sphereRoot, r), y = _mm256_add_ps(cylinderRoot, r);
      const __m256 sphereAround = _mm256_fmadd_ps(_mm256_mul_ps(s, s), widen, area);
      const __m256 cylinderAround = _mm256_fmadd_ps(_mm256_mul_ps(y, y), widen, area);
      const __m256 fromAround = _mm256_sub_ps(_mm256_sub_ps(from, r), length);
      const __m256 near = _mm256_or_ps(_mm256_cmp_ps(rho2, sphereAround, _CMP_LT_OQ),
                                       _mm256_and_ps(_mm256_cmp_ps(miss2, cylinderAround, _CMP_LT_OQ),
                                                     _mm256_cmp_ps(t, fromAround, _CMP_GT_OQ)));
      unsigned in = static_cast<unsigned>(_mm256_movemask_ps(near));
      if (end - g0 < 8) in &= (1u << (end - g0)) - 1u;
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(nearGroup + nearCount),
                          Packed(_mm256_add_epi32(lanes, _mm256_set1_epi32(static_cast<int>(g0))), in));
      nearCount += static_cast<size_t>(std::popcount(in));
    }
    for (size_t i = 0; i < nearCount; ++i) {
      const size_t g = nearGroup[i];
      for (size_t half = 0; half < 2; ++half) {
        const size_t k = CrystalSites::Flat::kGroupLanes * g + 8 * half;
        const unsigned valid = static_cast<unsigned>(groupValid[g] >> (8 * half)) & 0xffu;
        if (valid == 0) continue;
        __m256 rho2, t, miss2;
        See8(_mm256_loadu_ps(fx + k), _mm256_loadu_ps(fy + k), _mm256_loadu_ps(fz + k), cx, cy, cz, dx, dy, dz,
             rho2, t, miss2);
        const __m256 ahead =
            _mm256_and_ps(_mm256_cmp_ps(miss2, cylinder, _CMP_LT_OQ), _mm256_cmp_ps(t, from, _CMP_GT_OQ));
        const unsigned in =
            static_cast<unsigned>(_mm256_movemask_ps(_mm256_or_ps(_mm256_cmp_ps(rho2, sphere, _CMP_LT_OQ), ahead))) &
            valid;
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(found),
                            Packed(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(groupSite + k)), in));
        const __m256 beyond = _mm256_cmp_ps(rho2, sphere, _CMP_GT_OQ);
        const __m256 lowest =
            _mm256_blendv_ps(sphereOnly, _mm256_blendv_ps(none, _mm256_sub_ps(t, below), beyond), ahead);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(key), Packed(_mm256_castps_si256(lowest), in));
        const int count = std::popcount(in);
        found += count;
        key += count;
      }
    }
  }
  return found;
}

// Clears in bits (one per value) the bits of the values above bound, of
// values from (a multiple of 16) to count.
__attribute__((target("avx512f"))) void ClearAboveAvx512(const float* values, size_t from, size_t count,
                                                         float bound, uint64_t* bits) {
  const __m512 b = _mm512_set1_ps(bound);
  for (size_t i = from; i < count; i += 16) {
    const __mmask16 valid =
        count - i >= 16 ? static_cast<__mmask16>(0xffffu) : static_cast<__mmask16>((1u << (count - i)) - 1u);
    const __mmask16 above = _mm512_mask_cmp_ps_mask(valid, _mm512_maskz_loadu_ps(valid, values + i), b, _CMP_GT_OQ);
    bits[i >> 6] &= ~(uint64_t{above} << (i & 63));
  }
}

// Sets in bits (one per value, the words cleared beforehand) the values of
// the count that are not plus infinity, and writes the places of those
// that are to passed (room for 16 more than there are); returns their
// number.
__attribute__((target("avx512f"))) size_t SplitInfiniteAvx512(const float* values, size_t count, uint64_t* bits,
                                                              uint32_t* passed) {
  const __m512 infinite = _mm512_set1_ps(HUGE_VALF);
  const __m512i lanes = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  size_t found = 0;
  for (size_t i = 0; i < count; i += 16) {
    const __mmask16 valid =
        count - i >= 16 ? static_cast<__mmask16>(0xffffu) : static_cast<__mmask16>((1u << (count - i)) - 1u);
    const __mmask16 is = _mm512_mask_cmp_ps_mask(valid, _mm512_maskz_loadu_ps(valid, values + i), infinite, _CMP_EQ_OQ);
    bits[i >> 6] |= uint64_t{static_cast<uint16_t>(valid & ~is)} << (i & 63);
    _mm512_storeu_si512(passed + found,
                        _mm512_maskz_compress_epi32(is, _mm512_add_epi32(lanes, _mm512_set1_epi32(static_cast<int>(i)))));
    found += static_cast<size_t>(std::popcount(static_cast<unsigned>(is)));
  }
  return found;
}
#endif

}  // namespace

#ifdef ZOR_PLACEMENT_AVX512
namespace {
// MarkedSites 16 bits at a time: the numbers of a chunk's marked sites
// packed into a vector and stored whole, out moving on by their count (no
// branch on each bit, as they fall either way at random; packing into
// memory is slow on some processors). Words without a mark are passed over.
__attribute__((target("avx512f"))) size_t MarkedAvx512(const uint64_t* marks, size_t words, uint32_t* out) {
  size_t count = 0;
  const __m512i lanes = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  for (size_t word = 0; word < words; ++word) {
    const uint64_t bits = marks[word];
    if (bits == 0) continue;
    for (int part = 0; part < 4; ++part) {
      const __mmask16 chunk = static_cast<__mmask16>(bits >> (16 * part));
      const __m512i sites = _mm512_add_epi32(lanes, _mm512_set1_epi32(static_cast<int>(64 * word) + 16 * part));
      _mm512_storeu_si512(out + count, _mm512_maskz_compress_epi32(chunk, sites));
      count += static_cast<size_t>(std::popcount(static_cast<unsigned>(chunk)));
    }
  }
  return count;
}
}  // namespace
#endif

size_t MarkedSites(const std::vector<uint64_t>& marks, uint32_t* out) {
#ifdef ZOR_PLACEMENT_AVX512
  if (HaveAvx512()) return MarkedAvx512(marks.data(), marks.size(), out);
#endif
  size_t count = 0;
  for (size_t word = 0; word < marks.size(); ++word) {
    uint64_t bits = marks[word];
    while (bits != 0) {
      out[count++] = static_cast<uint32_t>(64 * word + static_cast<size_t>(std::countr_zero(bits)));
      bits &= bits - 1;
    }
  }
  return count;
}

#ifdef ZOR_PLACEMENT_AVX512
namespace {

// The look's sites (in the order of its groups) and their keys, or false
// where it cannot look.
bool LookFound(const CrystalSites::Flat& f, const Vec3& c, const Vec3& d, double sphere, double cylinder,
               double from, const uint32_t*& sites, const float*& keys, size_t& count) {
  const double size = f.extent + std::fmax(std::fabs(c.x), std::fmax(std::fabs(c.y), std::fabs(c.z)));
  const LookRoute route = TakenLook();
  if (route == LookRoute::kBins || f.groupSite.size() != f.groups * CrystalSites::Flat::kGroupLanes ||
      f.groupValid.size() != f.groups || f.groupX.size() < f.groups || !(size < 1e6) || !std::isfinite(c.x) ||
      !std::isfinite(c.y) || !std::isfinite(c.z) || !std::isfinite(d.x) || !std::isfinite(d.y) ||
      !std::isfinite(d.z) || !(std::fabs(Norm(d) - 1.0) < 1e-3) || !(sphere >= 0.0 && sphere < 1e12) ||
      !(cylinder >= 0.0 && cylinder < 1e12) || !(from == -HUGE_VAL || std::fabs(from) < 1e6))
    return false;
  // Each coordinate difference is off by a few units of 2^-24 of size,
  // squares and projections by a few of size^2 and size: bounds wider by
  // far more than that let no site through that the exact test takes.
  const double area = 1e-5 * (size * size + 1.0), length = 1e-5 * (size + 1.0);
  const SiteLook q{static_cast<float>(c.x),
                   static_cast<float>(c.y),
                   static_cast<float>(c.z),
                   static_cast<float>(d.x),
                   static_cast<float>(d.y),
                   static_cast<float>(d.z),
                   static_cast<float>(sphere + area),
                   static_cast<float>(cylinder + area),
                   from == -HUGE_VAL ? -HUGE_VALF : static_cast<float>(from - length),
                   static_cast<float>(area),
                   static_cast<float>(length)};
  thread_local std::vector<uint32_t> found;
  thread_local std::vector<float> foundKey;
  if (found.size() < f.groupSite.size() + 16) {
    found.resize(f.groupSite.size() + 16);
    foundKey.resize(f.groupSite.size() + 16);
  }
  uint32_t* const end = route == LookRoute::kLanes16 ? LookAvx512(f, q, found.data(), foundKey.data())
                                                     : LookAvx2(f, q, found.data(), foundKey.data());
  count = static_cast<size_t>(end - found.data());
  sites = found.data();
  keys = foundKey.data();
  return true;
}

// Puts count (at most 16 x Q) distinct site numbers with their keys in
// ascending order: each one's place is the number of those below it,
// counted 16 at a time (no branch on the values, and no pass over every
// site of the block).
template <int Q>
__attribute__((target("avx512f"))) void RankAvx512(const uint32_t* found, const float* keys, size_t count,
                                                   uint32_t* sites, float* sortedKeys) {
  __m512i v[Q];
  for (int j = 0; j < Q; ++j) {
    const size_t left = count > 16u * j ? count - 16u * j : 0;
    const __mmask16 valid = static_cast<__mmask16>(left >= 16 ? 0xffffu : (1u << left) - 1u);
    // (Lanes past the end hold the largest number: never below a site.)
    v[j] = _mm512_mask_loadu_epi32(_mm512_set1_epi32(-1), valid, found + 16 * j);
  }
  for (size_t i = 0; i < count; ++i) {
    const __m512i a = _mm512_set1_epi32(static_cast<int>(found[i]));
    int place = 0;
    for (int j = 0; j < Q; ++j) place += std::popcount(static_cast<unsigned>(_mm512_cmplt_epu32_mask(v[j], a)));
    sites[place] = found[i];
    sortedKeys[place] = keys[i];
  }
}

// As RankAvx512, 8 at a time (count at most 8 x Q; the site numbers are
// below 2^31, so the signed comparison orders them).
template <int Q>
__attribute__((target("avx2"))) void RankAvx2(const uint32_t* found, const float* keys, size_t count,
                                              uint32_t* sites, float* sortedKeys) {
  __m256i v[Q];
  const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  for (int j = 0; j < Q; ++j) {
    const size_t left = count > 8u * j ? count - 8u * j : 0;
    // (Lanes past the end hold the largest number: never below a site.)
    const __m256i valid = _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int>(std::min<size_t>(left, 8))), lanes);
    v[j] = _mm256_blendv_epi8(_mm256_set1_epi32(std::numeric_limits<int32_t>::max()),
                              _mm256_maskload_epi32(reinterpret_cast<const int*>(found + 8 * j), valid), valid);
  }
  for (size_t i = 0; i < count; ++i) {
    const __m256i a = _mm256_set1_epi32(static_cast<int>(found[i]));
    int place = 0;
    for (int j = 0; j < Q; ++j)
      place += std::popcount(static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(a, v[j])))));
    sites[place] = found[i];
    sortedKeys[place] = keys[i];
  }
}

// Ranks the look's sites among themselves where there are few; false where
// there are too many for it.
bool RankFew(const uint32_t* found, const float* keys, size_t count, uint32_t* sites, float* key) {
  if (count == 0) return true;
  if (TakenLook() == LookRoute::kLanes16) {
    switch ((count + 15) / 16) {
      case 1:
        RankAvx512<1>(found, keys, count, sites, key);
        return true;
      case 2:
        RankAvx512<2>(found, keys, count, sites, key);
        return true;
      case 3:
        RankAvx512<3>(found, keys, count, sites, key);
        return true;
      case 4:
        RankAvx512<4>(found, keys, count, sites, key);
        return true;
      default:
        return false;
    }
  }
  switch ((count + 7) / 8) {
    case 1:
      RankAvx2<1>(found, keys, count, sites, key);
      return true;
    case 2:
      RankAvx2<2>(found, keys, count, sites, key);
      return true;
    case 3:
      RankAvx2<3>(found, keys, count, sites, key);
      return true;
    case 4:
      RankAvx2<4>(found, keys, count, sites, key);
      return true;
    case 5:
      RankAvx2<5>(found, keys, count, sites, key);
      return true;
    case 6:
      RankAvx2<6>(found, keys, count, sites, key);
      return true;
    case 7:
      RankAvx2<7>(found, keys, count, sites, key);
      return true;
    case 8:
      RankAvx2<8>(found, keys, count, sites, key);
      return true;
    default:
      return false;
  }
}

}  // namespace
#endif

bool LookNearSites(const CrystalSites::Flat& f, const Vec3& c, const Vec3& d, double sphere, double cylinder,
                   double from, std::vector<uint64_t>& marks) {
#ifdef ZOR_PLACEMENT_AVX512
  const uint32_t* found;
  const float* keys;
  size_t count;
  if (!LookFound(f, c, d, sphere, cylinder, from, found, keys, count)) return false;
  marks.assign((f.rx.size() + 63) / 64, 0);
  uint64_t* m = marks.data();
  for (size_t i = 0; i < count; ++i) m[found[i] >> 6] |= uint64_t{1} << (found[i] & 63);
  return true;
#else
  (void)f, (void)c, (void)d, (void)sphere, (void)cylinder, (void)from, (void)marks;
  return false;
#endif
}

bool LookNearSitesInOrder(const CrystalSites::Flat& f, const Vec3& c, const Vec3& d, double sphere,
                          double cylinder, double from, uint32_t* sites, float* key, size_t& count) {
#ifdef ZOR_PLACEMENT_AVX512
  const uint32_t* found;
  const float* keys;
  if (!LookFound(f, c, d, sphere, cylinder, from, found, keys, count)) return false;
  // A few sites are ranked among themselves; many (a long cylinder, a
  // large sphere) through marks, one bit per site of the block.
  if (RankFew(found, keys, count, sites, key)) return true;
  thread_local std::vector<uint64_t> marks;
  thread_local std::vector<float> keyOf;
  const size_t n = f.rx.size();
  marks.assign((n + 63) / 64, 0);
  if (keyOf.size() < n) keyOf.resize(n);
  for (size_t i = 0; i < count; ++i) {
    marks[found[i] >> 6] |= uint64_t{1} << (found[i] & 63);
    keyOf[found[i]] = keys[i];
  }
  count = MarkedSites(marks, sites);
  for (size_t i = 0; i < count; ++i) key[i] = keyOf[sites[i]];
  return true;
#else
  (void)f, (void)c, (void)d, (void)sphere, (void)cylinder, (void)from, (void)sites, (void)key;
  count = 0;
  return false;
#endif
}

LookRoute PlacementLookRoute() {
#ifdef ZOR_PLACEMENT_AVX512
  return TakenLook();
#else
  return LookRoute::kBins;
#endif
}

bool TakePlacementLookRoute(LookRoute route) {
#ifdef ZOR_PLACEMENT_AVX512
  // The routes are ordered by the instructions they need.
  if (route > BestLookRoute()) return false;
  TakenLook() = route;
  return true;
#else
  return route == LookRoute::kBins;
#endif
}

const char* LookRouteName(LookRoute route) {
  switch (route) {
    case LookRoute::kLanes16:
      return "16 lanes (AVX-512)";
    case LookRoute::kLanes8:
      return "8 lanes (AVX2, FMA)";
    default:
      return "bins";
  }
}

namespace {

// Occupant, displaced position and geometry of one site.
#ifdef ZOR_PLACEMENT_AVX512
// The float next above x, as std::nextafter(x, HUGE_VALF) gives it, without
// the library call (it is asked for at every placement).
float NextFloatUp(float x) {
  if (!std::isfinite(x)) return std::isnan(x) || x > 0.0f ? x : -std::numeric_limits<float>::max();
  if (x == 0.0f) return std::numeric_limits<float>::denorm_min();
  const uint32_t bits = std::bit_cast<uint32_t>(x);
  return std::bit_cast<float>(x > 0.0f ? bits + 1 : bits - 1);
}
#endif

struct SiteGeometry {
  bool second;
  int occupant;
  double sx, sy, sz;  // the site's own position (block)
  double ax, ay, az;  // displaced position (block)
  double px, py, pz;  // displaced position (simulation frame)
  double rho2, t, b2, depth;
};

// The deviate of a draw from its table value (which counts only in its low
// 24 bits), the carry before the step's draws, and the carry's step to the
// draw (its (m + 1) x 7654321 modulo 16777213 for draw m).
inline int32_t DeviateOf(int32_t raw, int32_t carry0, int32_t carryStep) {
  int32_t carry = carry0 - carryStep;
  carry += (carry >> 31) & 16777213;
  return static_cast<int32_t>((static_cast<uint32_t>(raw) - static_cast<uint32_t>(carry)) & 0xffffffu);
}

// A site's occupant and displaced position (g.ax, g.ay, g.az) from its own
// position (g.sx, g.sy, g.sz), its four deviates and the jumps of the sign
// generator (from its state sign0 before the step) to its three signs.
inline void Displace(SiteGeometry& g, double share, int firstSpecies, int secondSpecies, const int32_t* deviates,
                     const double* quantile, const double* amplitude, size_t species,
                     const CrystalSites::Scratch::Step* jump, uint32_t sign0) {
  g.second = share <= deviates[0] * (1.0 / 16777216.0);
  // Both species read and one picked without a branch (which it is falls
  // at random).
  g.occupant = g.second ? secondSpecies : firstSpecies;
  const double sigma = static_cast<size_t>(g.occupant) < species ? amplitude[g.occupant] : 0.0;
  double shift[3];
  for (int a = 0; a < 3; ++a) {
    // A deviate's quantile index is trunc(u x 2048): its top 11 bits.
    const double q = quantile[deviates[1 + a] >> 13];
    const uint32_t state = jump[a].a * sign0 + jump[a].b;
    const uint32_t value = (state >> 16) & 0x7fff;
    // The sign goes onto the product's sign bit, not by a branch (it
    // falls either way at random): -(q sigma) is exactly (-q) sigma.
    const uint64_t negative = static_cast<uint64_t>(value < 16383) << 63;
    shift[a] = std::bit_cast<double>(std::bit_cast<uint64_t>(q * sigma) ^ negative);
  }
  g.ax = g.sx + shift[0];
  g.ay = g.sy + shift[1];
  g.az = g.sz + shift[2];
}

}  // namespace

void SiteBins::Build(const double* x, const double* y, const double* z, size_t n) {
  const double* axis[3] = {x, y, z};
  // Bins of about half a silicon cell: a few sites each.
  size = 2.5;
  size_t bins = 1;
  for (int a = 0; a < 3; ++a) {
    double low = 0.0, high = 0.0;
    for (size_t k = 0; k < n; ++k) {
      if (k == 0 || axis[a][k] < low) low = axis[a][k];
      if (k == 0 || axis[a][k] > high) high = axis[a][k];
    }
    lo[a] = low - 1e-3;
    count[a] = static_cast<int>((high - lo[a]) / size) + 1;
    bins *= static_cast<size_t>(count[a]);
  }
  std::vector<uint32_t> binOf(n);
  start.assign(bins + 1, 0);
  for (size_t k = 0; k < n; ++k) {
    int index[3];
    for (int a = 0; a < 3; ++a)
      index[a] = std::clamp(static_cast<int>((axis[a][k] - lo[a]) / size), 0, count[a] - 1);
    binOf[k] = static_cast<uint32_t>((index[0] * count[1] + index[1]) * count[2] + index[2]);
    ++start[binOf[k] + 1];
  }
  for (size_t b = 0; b < bins; ++b) start[b + 1] += start[b];
  order.resize(n);
  std::vector<uint32_t> next(start.begin(), start.end() - 1);
  for (size_t k = 0; k < n; ++k) order[next[binOf[k]]++] = static_cast<uint32_t>(k);
  binned.resize(n);
  for (size_t e = 0; e < n; ++e) binned[e] = {x[order[e]], y[order[e]], z[order[e]], order[e]};
  sites = n;
  valid = true;
}

bool SiteBins::Gather(double cx, double cy, double cz, double dx, double dy, double dz, double cylinder,
                      double sphere, double from, std::vector<uint64_t>& marks) const {
  const double c[3] = {cx, cy, cz}, d[3] = {dx, dy, dz};
  for (int a = 0; a < 3; ++a)
    if (!std::isfinite(c[a]) || !std::isfinite(d[a])) return false;
  // Along the axis the line runs most along, slab by slab of bins.
  int A = 0;
  for (int a = 1; a < 3; ++a)
    if (std::fabs(d[a]) > std::fabs(d[A])) A = a;
  if (!(std::fabs(d[A]) > 0.5) || !std::isfinite(cylinder) || !std::isfinite(sphere)) return false;
  const int B = (A + 1) % 3, C = (A + 2) % 3;
  marks.assign((sites + 63) / 64, 0);
  const double margin = 1e-3 + 1e-9 * (std::fabs(cx) + std::fabs(cy) + std::fabs(cz));
  auto mark = [&](int i0, int i1, int j0, int j1, int k0, int k1) {
    // Bins [i0, i1] x [j0, j1] x [k0, k1] of the x, y, z axes.
    // The bins of a run of k follow one another, and so do their sites.
    uint64_t* m = marks.data();
    for (int i = i0; i <= i1; ++i)
      for (int j = j0; j <= j1; ++j) {
        const size_t b = static_cast<size_t>((i * count[1] + j) * count[2]);
        const uint32_t end = start[b + static_cast<size_t>(k1) + 1];
        for (uint32_t e = start[b + static_cast<size_t>(k0)]; e < end; ++e) {
          const uint32_t site = order[e];
          m[site >> 6] |= uint64_t{1} << (site & 63);
        }
      }
  };
  // The bin range of [low, high] on axis a; false when it misses the bins.
  auto range = [&](int a, double low, double high, int& first, int& last) {
    const double f = std::floor((low - lo[a]) / size), l = std::floor((high - lo[a]) / size);
    if (l < 0.0 || f > count[a] - 1) return false;
    first = f < 0.0 ? 0 : static_cast<int>(f);
    last = l > count[a] - 1 ? count[a] - 1 : static_cast<int>(l);
    return true;
  };
  // Within the cylinder, at a given A the other coordinates lie within
  // cylinder x sqrt(1 + (d_o / d_A)^2) of the line's.
  const double slopeB = d[B] / d[A], slopeC = d[C] / d[A];
  const double halfB = cylinder * std::sqrt(1.0 + slopeB * slopeB) + margin;
  const double halfC = cylinder * std::sqrt(1.0 + slopeC * slopeC) + margin;
  for (int s = 0; s < count[A]; ++s) {
    const double a0 = lo[A] + s * size - margin, a1 = lo[A] + (s + 1) * size + margin;
    // A site of the slab within the cylinder lies off the line by at most
    // cylinder along A too: its projection is bounded so.
    if (std::max((a0 - cylinder - c[A]) / d[A], (a1 + cylinder - c[A]) / d[A]) + margin < from) continue;
    const double b0 = c[B] + (a0 - c[A]) * slopeB, b1 = c[B] + (a1 - c[A]) * slopeB;
    const double e0 = c[C] + (a0 - c[A]) * slopeC, e1 = c[C] + (a1 - c[A]) * slopeC;
    int first[3], last[3];
    first[A] = last[A] = s;
    if (!range(B, std::min(b0, b1) - halfB, std::max(b0, b1) + halfB, first[B], last[B])) continue;
    if (!range(C, std::min(e0, e1) - halfC, std::max(e0, e1) + halfC, first[C], last[C])) continue;
    mark(first[0], last[0], first[1], last[1], first[2], last[2]);
  }
  int first[3], last[3];
  for (int a = 0; a < 3; ++a)
    if (!range(a, c[a] - sphere - margin, c[a] + sphere + margin, first[a], last[a])) return true;
  mark(first[0], last[0], first[1], last[1], first[2], last[2]);
  return true;
}

int Crystal::PlaceThermalNeighbors(List<Particle>& neighbours, Particle& particle, Ranmar& ranmar,
                                   SignGenerator& sign, const ThermalTables& thermal, const Matrix3& axes,
                                   double top, double bottom, double* minMiss2) {
  ZOR_ASSERT(particle.step + 1.0862e-05 >= minStep);
  const double rx = particle.position.x, ry = particle.position.y, rz = particle.position.z;
  const double cx = particle.atom.position.x, cy = particle.atom.position.y, cz = particle.atom.position.z;
  const double dx = particle.direction.x, dy = particle.direction.y, dz = particle.direction.z;
  const double minimum = particle.step + 1.0862e-05;
  const Vec3 row = axes.row[0];

  if (!sites->flatValid) BuildFlatSites();
  CrystalSites& all = *sites;
  const CrystalSites::Flat& f = all.flat;
  const size_t n = f.x.size();
  CrystalSites::Scratch& w = all.scratch;

  const double* amplitude = thermal.amplitude.data();
  const size_t species = thermal.amplitude.size();
  const double* quantile = thermal.quantile.data();

  // The sites that may matter, from their undisplaced positions.
  double largestSigma = 0.0;
  for (size_t s = 0; s < species; ++s) largestSigma = std::max(largestSigma, std::fabs(amplitude[s]));
  const double reach = std::sqrt(3.0) * quantile[kQuantiles - 1] * largestSigma + 1e-6;
  const double sphere = (3.0 + reach) * (3.0 + reach);
  const double cylinder = (radius + reach) * (radius + reach);
  if (w.candidates.size() < n + 16) w.candidates.resize(n + 16);
  // Below 0 for a site inside the sphere, or inside the cylinder with its
  // projection above from.
  auto inside = [&](size_t k, double from) {
    const double vx = f.x[k] - cx, vy = f.y[k] - cy, vz = f.z[k] - cz;
    const double rho2 = vx * vx + vy * vy + vz * vz;
    const double t = vx * dx + vy * dy + vz * dz;
    return std::min(rho2 - sphere, std::max(rho2 - t * t - cylinder, from - t));
  };
  if (!sites->bins.valid) sites->bins.Build(f.rx.data(), f.ry.data(), f.rz.data(), n);
  // The candidates in site order: every site inside the sphere or the
  // cylinder, or (complete false) at least those of the cylinder whose
  // projection on the path may exceed from. Returns their number.
  bool complete = true;
  // The quick look in single precision marks the sites of the sphere and
  // of the cylinder (ahead, or all of it). It runs over the reference
  // sites: a turned lattice is seen with the particle and its path turned
  // back.
  const bool lookable = !sites->rotated || sites->rigid;
  Vec3 c0(cx, cy, cz), d0(dx, dy, dz);
  if (sites->rotated && lookable) {
    c0 = sites->rotation.ApplyTransposed(c0);
    d0 = sites->rotation.ApplyTransposed(d0);
  }
  // The look also gives, with each candidate, a lower bound of its
  // projection where it surely lies outside the sphere (else minus
  // infinity), for the window test below.
  bool looked = false;
  if (w.lowest.size() < n + 16) w.lowest.resize(n + 16);
  auto collect = [&](double from) {
    size_t candidates = 0;
    looked = lookable &&
             LookNearSitesInOrder(f, c0, d0, sphere, cylinder, from, w.candidates.data(), w.lowest.data(), candidates);
    if (looked) {
      // Every site found is a candidate: the tests that follow are exact.
      complete = from == -HUGE_VAL;
      return candidates;
    }
    // The sites of the bins (of the unturned lattice) that the sphere and
    // the cylinder reach are tested, and taken in site order.
    bool gathered = false;
    if (!sites->rotated) {
      gathered = sites->bins.Gather(cx, cy, cz, dx, dy, dz, std::sqrt(cylinder), std::sqrt(sphere), from,
                                    w.gathered);
    } else if (sites->rigid) {
      // The particle and its path seen from the unturned lattice.
      const Vec3 c0 = sites->rotation.ApplyTransposed(Vec3(cx, cy, cz));
      const Vec3 d0 = sites->rotation.ApplyTransposed(Vec3(dx, dy, dz));
      gathered = sites->bins.Gather(c0.x, c0.y, c0.z, d0.x, d0.y, d0.z, std::sqrt(cylinder) + 1e-6,
                                    std::sqrt(sphere) + 1e-6, from - 1e-6, w.gathered);
    }
    complete = !gathered || from == -HUGE_VAL;
    if (gathered) {
      if (!all.settled)
        for (size_t word = 0; word < w.gathered.size(); ++word)
          for (uint64_t bits = w.gathered[word]; bits != 0; bits &= bits - 1)
            all.Settle(64 * word + static_cast<size_t>(std::countr_zero(bits)));
      uint32_t* picked = w.candidates.data();
      for (size_t word = 0; word < w.gathered.size(); ++word) {
        uint64_t bits = w.gathered[word];
        while (bits != 0) {
          const size_t k = 64 * word + static_cast<size_t>(std::countr_zero(bits));
          bits &= bits - 1;
          picked[candidates] = static_cast<uint32_t>(k);
          candidates += inside(k, from) < 0.0 ? 1 : 0;
        }
      }
    } else {
      all.SettleAll();
      const double* x = f.x.data();
      const double* y = f.y.data();
      const double* z = f.z.data();
      // A form the compiler does for several sites at once.
      w.inside.resize(n);
      double* in = w.inside.data();
      for (size_t k = 0; k < n; ++k) {
        const double vx = x[k] - cx, vy = y[k] - cy, vz = z[k] - cz;
        const double rho2 = vx * vx + vy * vy + vz * vz;
        const double t = vx * dx + vy * dy + vz * dz;
        in[k] = std::min(rho2 - sphere, rho2 - t * t - cylinder);
      }
      // The candidates in site order (a branch-free pick: the test falls
      // either way without pattern).
      uint32_t* picked = w.candidates.data();
      for (size_t k = 0; k < n; ++k) {
        picked[candidates] = static_cast<uint32_t>(k);
        candidates += in[k] < 0.0 ? 1 : 0;
      }
    }
    return candidates;
  };
  // The sites behind the particle cannot be placed (see below): they are
  // looked for only when the smallest miss is needed.
  size_t candidates = collect(minimum - reach);

  // Both generators move on by the whole step's draws: of RANMAR's, the
  // table values of the candidates' draws are kept (their deviates follow
  // from them and the carry), and a copy of the generator as it was serves
  // the rare case that needs every draw; the sign generator jumps.
  const size_t draws = 4 * n;
  // Moves generator on by the step's draws, keeping those of the
  // candidates.
  auto keepDraws = [&](Ranmar& generator, int32_t& carry0) {
    if (w.wanted.size() < 4 * candidates) w.wanted.resize(4 * candidates);
    if (w.raw.size() < 4 * candidates) w.raw.resize(4 * candidates);
    for (size_t c = 0; c < candidates; ++c)
      for (uint32_t d = 0; d < 4; ++d) w.wanted[4 * c + d] = 4 * w.candidates[c] + d;
    generator.Advance24(draws, w.wanted.data(), 4 * candidates, w.raw.data(), carry0);
  };
  // Where the whole stream costs no more than picking from it, it is kept:
  // the later passes then read their draws from it and need no second run
  // of the generator.
  const bool streamed = Ranmar::StreamIsFastest();
  const int32_t* stream = nullptr;
  int32_t carry0 = 0;
  if (streamed) {
    if (w.stream.size() < draws + 97 + 15) w.stream.resize(draws + 97 + 15);
    stream = ranmar.Stream24Raw(draws, w.stream.data(), carry0);
  } else {
    w.before = ranmar;
    keepDraws(ranmar, carry0);
  }
  if (w.carryStep.size() != draws) {
    // The carry after draw m is carry0 less (m + 1) x 7654321, modulo
    // 16777213.
    w.carryStep.resize(draws);
    for (size_t m = 0; m < draws; ++m)
      w.carryStep[m] = static_cast<int32_t>((static_cast<uint64_t>(m + 1) * 7654321u) % 16777213u);
  }
  const int32_t* carryStep = w.carryStep.data();
  // Deviate of draw m from its table value (which counts only in its low
  // 24 bits).
  auto deviate = [&](int32_t raw, size_t m) { return DeviateOf(raw, carry0, carryStep[m]); };
  const uint32_t sign0 = sign.state;
  if (w.signTable.size() != 3 * n) {
    w.signTable.resize(3 * n);
    for (size_t m = 0; m < 3 * n; ++m) {
      // state(m + 1) = A state(0) + B: B from a start of 0, A from 1.
      const uint32_t B = SignGenerator::Jump(0u, m + 1);
      w.signTable[m] = {SignGenerator::Jump(1u, m + 1) - B, B};
    }
  }
  // The sign generator jumps by the step's draws, the last jump of the
  // table.
  if (n > 0) {
    const CrystalSites::Scratch::Step& all = w.signTable[3 * n - 1];
    sign.state = all.a * sign0 + all.b;
    sign.draws += 3 * n;
  }

  // Site k's occupant, displaced position and geometry from its four
  // deviates and three signs.
  // (While the lattice is being turned site by site, a candidate's position
  // is worked out here as settling it would, and not stored: few of the
  // candidates are met again before the next turn.)
  const bool unsettled = !all.settled;
  auto geometry = [&](size_t k, const int32_t* deviates, SiteGeometry& g) {
    if (unsettled) {
      const Vec3 s = all.Where(k);
      g.sx = s.x;
      g.sy = s.y;
      g.sz = s.z;
    } else {
      g.sx = f.x[k];
      g.sy = f.y[k];
      g.sz = f.z[k];
    }
    Displace(g, f.share[k], f.first[k], f.second[k], deviates, quantile, amplitude, species, &w.signTable[3 * k],
             sign0);
    const double vx = g.ax - cx, vy = g.ay - cy, vz = g.az - cz;
    g.rho2 = vx * vx + vy * vy + vz * vz;
    g.px = vx + rx;
    g.py = vy + ry;
    g.pz = vz + rz;
    g.t = vx * dx + vy * dy + vz * dz;
    g.b2 = g.rho2 - g.t * g.t;
    g.depth = row.x * g.px + row.y * g.py + row.z * g.pz;
  };

  // The displaced atoms are worked out when asked for (Displaced), from
  // what is kept below.
  PendingDisplaced& pend = pendingDisplaced_;
  pend.pending = true;
  pend.treatedCount = 0;
  pend.c = Vec3(cx, cy, cz);
  pend.r = Vec3(rx, ry, rz);
  pend.turned = all.rotated;
  pend.turn = all.rotation;
  pend.carry0 = carry0;
  pend.sign0 = sign0;
  pend.thermal = &thermal;
  pend.amplitude = thermal.amplitude;
  double windowEnd = 4096.0;
  double nearestProjection = 4096.0;
  double smallestMiss2 = 4096.0;
  double keptProjection = 0.0;
  size_t kept = n;
  int placed = 0;
  const double r2 = radius2;
  w.placed.clear();
  SiteGeometry g;
  auto deviatesOf = [&](size_t c, uint32_t k, int32_t* deviates) {
    const int32_t* r = streamed ? stream + 4 * static_cast<size_t>(k) : &w.raw[4 * c];
    for (uint32_t d = 0; d < 4; ++d) deviates[d] = deviate(r[d], 4 * k + d);
  };
  // A site's displacement moves its projection on the path by at most
  // reach: a site whose undisplaced projection lies further than that
  // behind the minimum step or past the window's end as it stands (the end
  // only comes nearer) cannot be placed, and one outside the sphere cannot
  // be listed as displaced. Such a site only counts for the smallest miss,
  // which is needed when no site is placed or when the caller asks for it.
  // The tests fall either way at random, so they are not branched on site
  // by site: the candidates that pass them with the window as it stands
  // are marked first without a branch (a bit each); each time the window's
  // end comes nearer, those left are tested again against it. A candidate
  // keeps its projection and whether it lies outside the sphere.
  if (w.key.size() < candidates) w.key.resize(candidates);
  if (w.beyond.size() < candidates) w.beyond.resize(candidates);
  double* key = w.key.data();
  uint8_t* beyond = w.beyond.data();
  const float* lowest = w.lowest.data();
  const size_t words = (candidates + 63) / 64;
  w.alive.assign(words, 0);
  uint64_t* alive = w.alive.data();
  // Clears the bits of the candidates that surely lie outside the sphere
  // with their projection further than reach past the window's end, from
  // candidate from on (the candidates before it are treated: their bits are
  // clear).
  auto dropPastWindow = [&](size_t from) {
    // Nothing to drop once every candidate is treated or dropped.
    uint64_t left = 0;
    for (size_t word = from >> 6; word < words; ++word) left |= alive[word];
    if (left == 0) return;
    if (looked) {
#ifdef ZOR_PLACEMENT_AVX512
      if (HaveAvx512()) {
        // A bound in single precision no smaller than the exact one.
        float bound = static_cast<float>(windowEnd + reach);
        if (static_cast<double>(bound) < windowEnd + reach) bound = NextFloatUp(bound);
        ClearAboveAvx512(lowest, from & ~size_t{15}, candidates, bound, alive);
        return;
      }
#endif
      for (size_t c = from; c < candidates; ++c)
        alive[c >> 6] &= ~(uint64_t{lowest[c] - reach > windowEnd} << (c & 63));
      return;
    }
    for (size_t c = from; c < candidates; ++c)
      alive[c >> 6] &= ~(uint64_t(beyond[c] & static_cast<int>(key[c] - reach > windowEnd)) << (c & 63));
  };
  // The look's candidates lie inside the sphere or ahead of the step less
  // reach, as good as: each is treated (one that could not be placed nor
  // listed changes nothing), but for those inside the sphere alone, which
  // cannot be placed: they are passed over, and kept with their draws for
  // the displaced atoms. The others are picked so.
  if (pend.passedPlace.size() < candidates + 16) pend.passedPlace.resize(candidates + 16);
  uint32_t* passedPlace = pend.passedPlace.data();
  size_t passed = 0;
  if (looked) {
#ifdef ZOR_PLACEMENT_AVX512
    if (HaveAvx512()) {
      passed = SplitInfiniteAvx512(lowest, candidates, alive, passedPlace);
    } else
#endif
    {
      for (size_t c = 0; c < candidates; ++c) {
        const bool sphereOnly = lowest[c] == HUGE_VALF;
        alive[c >> 6] |= uint64_t{!sphereOnly} << (c & 63);
        passedPlace[passed] = static_cast<uint32_t>(c);
        passed += sphereOnly;
      }
    }
  } else {
    for (size_t c = 0; c < candidates; ++c) {
      const uint32_t k = w.candidates[c];
      const double vx = f.x[k] - cx, vy = f.y[k] - cy, vz = f.z[k] - cz;
      const double t0 = vx * dx + vy * dy + vz * dz;
      const double rho2 = vx * vx + vy * vy + vz * vz;
      const int out = static_cast<int>(rho2 > sphere);
      const int outside = (static_cast<int>(t0 <= minimum - reach) | static_cast<int>(t0 - reach > windowEnd)) & out;
      // (As the candidates were picked: within the cylinder, beyond.)
      const bool sphereOnly = !out && !(std::max(rho2 - t0 * t0 - cylinder, (minimum - reach) - t0) < 0.0);
      key[c] = t0;
      beyond[c] = static_cast<uint8_t>(out);
      alive[c >> 6] |= uint64_t((1 - outside) & !sphereOnly) << (c & 63);
      passedPlace[passed] = static_cast<uint32_t>(c);
      passed += sphereOnly;
    }
  }
  pend.passedCount = passed;
  if (pend.passedSite.size() < passed) {
    pend.passedSite.resize(passed);
    pend.passedRaw.resize(4 * passed);
  }
  for (size_t i = 0; i < passed; ++i) {
    const size_t c = passedPlace[i];
    const uint32_t k = w.candidates[c];
    pend.passedSite[i] = k;
    const int32_t* raw = streamed ? stream + 4 * static_cast<size_t>(k) : &w.raw[4 * c];
    for (size_t d = 0; d < 4; ++d) pend.passedRaw[4 * i + d] = raw[d];
  }
  // The displaced atoms treated are gathered without a branch, with their
  // places in the order of the candidates.
  if (pend.treated.size() < candidates) {
    pend.treated.resize(candidates);
    pend.treatedPlace.resize(candidates);
  }
  Vec3* nearby = pend.treated.data();
  uint32_t* nearbyPlace = pend.treatedPlace.data();
  size_t listed = 0;
  // The site of the nearest placed atom is copied once, at the end.
  size_t nearestSite = n;
  for (size_t word = 0; word < words; ++word) {
    while (alive[word] != 0) {
      const size_t c = 64 * word + static_cast<size_t>(std::countr_zero(alive[word]));
      alive[word] &= alive[word] - 1;
      const uint32_t k = w.candidates[c];
      int32_t deviates[4];
      deviatesOf(c, k, deviates);
      geometry(k, deviates, g);
      nearby[listed] = Vec3(g.px, g.py, g.pz);
      nearbyPlace[listed] = static_cast<uint32_t>(c);
      listed += static_cast<size_t>(g.rho2 <= 9.0);
      // The five tests together, one branch (each alone falls at random).
      const bool place = static_cast<int>(minimum < g.t) & static_cast<int>(g.t <= windowEnd) &
                         static_cast<int>(g.b2 < r2) & static_cast<int>(g.depth >= top) &
                         static_cast<int>(g.depth <= bottom);
      if (place) {
        // Made in its place in the list, from a blank one (a particle is
        // large).
        static const Particle kBlank{};
        neighbours.Add(kBlank);
        Particle& p = neighbours.LastNode()->data;
        p.atom = AtomState(static_cast<uint8_t>(g.occupant), kLatticeAtom, Vec3(g.ax, g.ay, g.az),
                           static_cast<uint8_t>(f.entry[k]), f.share[k]);
        p.atom.species2 = g.second ? 2 : 1;
        // (Both from the values at hand: reading the fresh position back
        // would wait for its stores.)
        p.position = Vec3(g.px, g.py, g.pz);
        p.start = Vec3(g.px, g.py, g.pz);
        p.site = Vec3(g.sx - cx + rx, g.sy - cy + ry, g.sz - cz + rz);
        p.status = kLatticeAtom;
        p.weight = 1.0;
        w.placed.push_back(k);
        ++placed;
        if (g.t < nearestProjection) {
          windowEnd = g.t + window;
          nearestProjection = g.t;
          nearestSite = k;
          dropPastWindow(c);
        }
      }
    }
  }
  if (nearestSite < n) nearest = all.Working(nearestSite);
  pend.treatedCount = listed;
  if (placed > 0 && !minMiss2) return placed;
  if (!complete) {
    // Every candidate now, with its draws from the generator as it was.
    candidates = collect(-HUGE_VAL);
    if (!streamed) {
      Ranmar again = w.before;
      keepDraws(again, carry0);
    }
  }
  // The smallest miss of the sites not placed, in site order.
  for (size_t c = 0, next = 0; c < candidates; ++c) {
    const uint32_t k = w.candidates[c];
    if (next < w.placed.size() && w.placed[next] == k) {
      ++next;
      continue;
    }
    int32_t deviates[4];
    deviatesOf(c, k, deviates);
    geometry(k, deviates, g);
    if (g.b2 < smallestMiss2) {
      smallestMiss2 = g.b2;
      keptProjection = g.t;
      kept = k;
    }
  }
  // Every other site misses the path by more than the interaction radius:
  // when no site examined came nearer, the smallest miss may be among them.
  if (!(smallestMiss2 < r2)) {
    smallestMiss2 = 4096.0;
    kept = n;
    all.SettleAll();
    const int32_t* raw = stream;
    if (!streamed) {
      if (w.stream.size() < draws + 97) w.stream.resize(draws + 97);
      int32_t again = 0;
      raw = w.before.Stream24(draws, w.stream.data(), again);
    }
    size_t next = 0;
    for (size_t k = 0; k < n; ++k) {
      if (next < w.placed.size() && w.placed[next] == k) {
        ++next;
        continue;
      }
      const int32_t deviates[4] = {deviate(raw[4 * k], 4 * k), deviate(raw[4 * k + 1], 4 * k + 1),
                                   deviate(raw[4 * k + 2], 4 * k + 2), deviate(raw[4 * k + 3], 4 * k + 3)};
      geometry(k, deviates, g);
      if (g.b2 < smallestMiss2) {
        smallestMiss2 = g.b2;
        keptProjection = g.t;
        kept = k;
      }
    }
  }
  if (minMiss2) *minMiss2 = smallestMiss2;
  if (placed == 0) {
    particle.step = kept < n ? keptProjection : minStep;
    if (kept < n) nearest = all.Working(kept);
  }
  return placed;
}

const List<Vec3>& Crystal::Displaced() const {
  PendingDisplaced& pend = pendingDisplaced_;
  if (!pend.pending) return displaced_;
  pend.pending = false;
  displaced_.Clear();
  const CrystalSites& all = *sites;
  const CrystalSites::Flat& f = all.flat;
  const CrystalSites::Scratch& w = all.scratch;
  // The atoms treated and those passed over, merged in the order of the
  // candidates (site order); those passed over worked out as the placement
  // treats a site.
  const size_t passed = pend.passedCount;
  for (size_t i = 0, j = 0; i < pend.treatedCount || j < passed;) {
    if (j == passed || (i < pend.treatedCount && pend.treatedPlace[i] < pend.passedPlace[j])) {
      displaced_.Add(pend.treated[i++]);
      continue;
    }
    const size_t k = pend.passedSite[j];
    int32_t deviates[4];
    for (size_t d = 0; d < 4; ++d)
      deviates[d] = DeviateOf(pend.passedRaw[4 * j + d], pend.carry0, w.carryStep[4 * k + d]);
    ++j;
    // Where the site stood (as CrystalSites::Where had it then).
    const Vec3 reference(f.rx[k], f.ry[k], f.rz[k]);
    const Vec3 site = pend.turned ? pend.turn.Apply(reference) : reference;
    SiteGeometry g;
    g.sx = site.x;
    g.sy = site.y;
    g.sz = site.z;
    Displace(g, f.share[k], f.first[k], f.second[k], deviates, pend.thermal->quantile.data(), pend.amplitude.data(),
             pend.amplitude.size(), &w.signTable[3 * k], pend.sign0);
    const double vx = g.ax - pend.c.x, vy = g.ay - pend.c.y, vz = g.az - pend.c.z;
    if (vx * vx + vy * vy + vz * vz <= 9.0) displaced_.Add(Vec3(vx + pend.r.x, vy + pend.r.y, vz + pend.r.z));
  }
  return displaced_;
}
