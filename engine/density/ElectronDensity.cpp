#include "density/ElectronDensity.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && defined(__x86_64__) && !defined(_WIN32)
#include <immintrin.h>
#endif

#include "density/FastExp.h"
#include "support/Fatal.h"
#include "stopping/StoppingModels.h"
#include "support/TableFile.h"

EDT1D gAtomDensity[11];

namespace {
constexpr int kHeaderBytes = 301;

void NoMemory() { FatalError(302, std::string("# No memory: ") + std::strerror(ENOMEM) + "\n"); }

// Room for count doubles. The cascade reads a 3D table at scattered points
// many times per step: on Linux a large table goes into huge pages, so that
// those reads do not also miss the address translation cache.
std::shared_ptr<double[]> AllocateValues(size_t count) {
  if (count == 0) count = 1;
#if defined(__linux__)
  constexpr size_t kHugePage = size_t{2} << 20;
  const size_t bytes = count * sizeof(double);
  if (bytes >= kHugePage) {
    const size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* memory = std::aligned_alloc(kHugePage, rounded);
    if (!memory) return nullptr;
    madvise(memory, rounded, MADV_HUGEPAGE);
    return std::shared_ptr<double[]>(static_cast<double*>(memory), [](double* v) { std::free(v); });
  }
#endif
  return std::shared_ptr<double[]>(new (std::nothrow) double[count]);
}
}  // namespace

// ---------------------------------------------------------------- EDT1D

EDT1D::EDT1D() : last_(0) {
  r_[0] = 0.0;
  lnRho_[0] = 0.0;
}

void EDT1D::ReadTable(const char* name, int useDir) {
  std::string path = useDir ? TableDirectory("EDTDIR") + name : std::string(name);
  std::FILE* f = OpenTableFile(path, "r");
  if (!f) FatalError(300, "# Error: EDT1D::ReadTable, File (1D) not found: " + path + "\n");
  last_ = 0;
  double r, rho;
  while (last_ < kMaxPoints && std::fscanf(f, "%lf %lf", &r, &rho) == 2) {
    if (r < 0.0 || rho <= 0.0) break;
    ++last_;
    r_[last_] = r;
    lnRho_[last_] = std::log(rho);
  }
  std::fclose(f);
  if (last_ < 2) FatalError(300, "# Error: EDT1D::ReadTable, Fewer than two points in: " + path + "\n");
  Index();
  if (useDir) std::fprintf(stderr, "%s) ND = %d\n", path.c_str(), last_);
}

void EDT1D::Index() {
  indexed_ = false;
  for (int i = 1; i < last_; ++i) {
    if (!(r_[i + 1] > r_[i])) return;  // not strictly ascending: plain bisection
    slope_[i] = (lnRho_[i + 1] - lnRho_[i]) / (r_[i + 1] - r_[i]);
  }
  bucketScale_ = kBuckets / (r_[last_] - r_[1]);
  int lo = 1;
  for (int b = 0; b < kBuckets; ++b) {
    double start = r_[1] + b / bucketScale_;
    while (lo < last_ - 1 && r_[lo + 1] <= start) ++lo;
    bucket_[b] = lo;
  }
  indexed_ = true;
}

int EDT1D::Interval(double r) const {
  if (indexed_) {
    if (r >= r_[last_ - 1]) return last_ - 1;
    if (r < r_[2]) return 1;
    double g = (r - r_[1]) * bucketScale_;
    int b = g < kBuckets ? static_cast<int>(g) : kBuckets - 1;
    int lo = bucket_[b];
    while (lo > 1 && r_[lo] > r) --lo;
    while (r_[lo + 1] <= r) ++lo;
    return lo;
  }
  int lo = 1, hi = last_;
  while (hi - lo > 1) {
    int mid = (lo + hi) / 2;
    if (r < r_[mid])
      hi = mid;
    else
      lo = mid;
  }
  return lo;
}

double EDT1D::Value(double r) const {
  if (r <= 0.0 || last_ < 2) return 0.0;  // no table read
  int lo = Interval(r);
  double slope = indexed_ ? slope_[lo] : (lnRho_[lo + 1] - lnRho_[lo]) / (r_[lo + 1] - r_[lo]);
  // The table build's hot spot: one call per site and grid point.
  return FastExp(lnRho_[lo] + slope * (r - r_[lo]));
}

// ---------------------------------------------------------------- EDT

void EDT::Create(double a, double b, double c, int nx, int ny, int nz) {
  side_[0] = a;
  side_[1] = b;
  side_[2] = c;
  nx_ = nx;
  ny_ = ny;
  nz_ = nz;
  strideI_ = ny * nz;
  strideJ_ = nz;
  size_t count = static_cast<size_t>(nx) * static_cast<size_t>(ny) * static_cast<size_t>(nz);
  bytes_ = count * sizeof(double);
  values_.reset();
  values_ = AllocateValues(count);
  if (!values_) NoMemory();
  corners_ = std::make_shared<Corners>();
  asked_.reset();
}

std::string EDT::BinaryHeader(const std::string& twinPath) const {
  const char* format = " EDT File ( %s ) \n  LADO (A)   N_POINTS\n %f %d\n %f %d\n %f %d ";
  // The text, its terminating zero and the final line end must fit the 301
  // bytes; a long path is shortened from the front so the sizes survive.
  char text[kHeaderBytes + 128];
  int base = std::snprintf(text, sizeof text, format, "", side_[0], nx_, side_[1], ny_, side_[2], nz_);
  size_t room = base < kHeaderBytes - 2 ? static_cast<size_t>(kHeaderBytes - 2 - base) : 0;
  std::string path = twinPath;
  if (path.size() > room) path = room > 3 ? "..." + path.substr(path.size() - (room - 3)) : std::string();
  std::snprintf(text, sizeof text, format, path.c_str(), side_[0], nx_, side_[1], ny_, side_[2], nz_);
  text[kHeaderBytes - 2] = '\0';
  std::string header(kHeaderBytes, ' ');
  size_t len = std::strlen(text);
  std::memcpy(&header[0], text, len);
  header[len] = '\0';
  header[kHeaderBytes - 1] = '\n';
  return header;
}

void EDT::SaveBinTable3D(const char* path) const {
  std::string twin = std::string(path) + ".lit";
  std::string header = BinaryHeader(twin);
  if (!WriteTableAtomically(twin, header.data(), header.size(), values_.get(), bytes_))
    FatalError(301, std::string("# Error: EDT::SaveBinTable3D, File not found: ") + path + "\n");
  std::fprintf(stderr, "# Binary 3D density table written (%s)\n", twin.c_str());
}

bool EDT::ReadBinary(const std::string& twin) {
  std::FILE* f = OpenTableFile(twin, "rb");
  if (!f) return false;
  char header[kHeaderBytes + 1];
  size_t got = std::fread(header, 1, kHeaderBytes, f);
  header[got] = '\0';
  double a = 0, b = 0, c = 0;
  int nx = 0, ny = 0, nz = 0;
  const char* sizes = got == kHeaderBytes ? std::strstr(header, "N_POINTS") : nullptr;
  bool ok = sizes && std::sscanf(sizes + 8, "%lf %d %lf %d %lf %d", &a, &nx, &b, &ny, &c, &nz) == 6 &&
            nx > 0 && ny > 0 && nz > 0 && nx <= 4096 && ny <= 4096 && nz <= 4096;
  if (!ok) {
    std::fclose(f);
    std::fprintf(stderr, "# 3D binary density table (%s) has no valid header, ignored\n", twin.c_str());
    return false;
  }
  Create(a, b, c, nx, ny, nz);
  size_t read = std::fread(values_.get(), 1, bytes_, f);
  bool extra = std::fgetc(f) != EOF;
  std::fclose(f);
  if (read != bytes_ || extra) {
    // A short (interrupted) or overlong twin is not used: the caller builds
    // the table again and rewrites it.
    std::fprintf(stderr, "# 3D binary density table (%s) has %zu%s of %zu bytes, ignored\n", twin.c_str(),
                 read, extra ? "+" : "", bytes_);
    values_.reset();
    bytes_ = 0;
    nx_ = ny_ = nz_ = 0;
    return false;
  }
  std::fprintf(stderr, "# 3D binary density table read\n#\t(%s) %zu/%zu\n", twin.c_str(), read, bytes_);
  return true;
}

bool EDT::ReadText(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "r");
  if (!f) return false;
  double a, b, c;
  int nx, ny, nz;
  if (std::fscanf(f, "%lf %d %lf %d %lf %d", &a, &nx, &b, &ny, &c, &nz) != 6 || nx <= 0 || ny <= 0 ||
      nz <= 0 || nx > 4096 || ny > 4096 || nz > 4096) {
    std::fclose(f);
    std::fprintf(stderr, "# 3D ASCII density table (%s) has no valid header, ignored\n", path.c_str());
    return false;
  }
  Create(a, b, c, nx, ny, nz);
  size_t count = bytes_ / sizeof(double);
  double* v = values_.get();
  for (size_t n = 0; n < count; ++n) {
    if (std::fscanf(f, "%lf", &v[n]) != 1) {
      std::fclose(f);
      std::fprintf(stderr, "# 3D ASCII density table (%s) has %zu of %zu values, ignored\n", path.c_str(), n,
                   count);
      values_.reset();
      bytes_ = 0;
      nx_ = ny_ = nz_ = 0;
      return false;
    }
  }
  std::fclose(f);
  std::fprintf(stderr, "# 3D ASCII density table read\n\t(%s)\n", path.c_str());
  return true;
}

int EDT::ReadTable3D(const char* name, int save) {
  std::string path = TableDirectory("EDTDIR") + name;
  if (ReadBinary(path + ".lit")) return 0;
  if (ReadText(path)) {
    if (save) SaveBinTable3D(path.c_str());
    return 0;
  }
  std::fprintf(stderr, "# Error: EDT::ReadTable3D, File not found: %s\n", path.c_str());
  return 1;
}

namespace {

inline void Prefetch(const void* p) {
#if defined(__GNUC__)
  __builtin_prefetch(p);
#else
  (void)p;
#endif
}

// std::fmod(x, s) for s > 0, without the library call in the usual cases: a
// coordinate within one box length of the box (both results are exact, the
// second by Sterbenz's lemma).
inline double Wrapped(double x, double s) {
  if (x >= 0.0 && x < s) return x;
  if (x >= s && x < 2.0 * s) return x - s;
  if (x < 0.0 && x > -s) return x;
  return std::fmod(x, s);
}

}  // namespace

namespace {

// The grid point below coordinate x (index i, fraction f) on an axis of
// side s (half its length half, points per length scale) and n points: x shifted by half the side,
// wrapped periodically into the box and scaled to the grid. The lower point
// and the upper one (wrapped) come out in i0 and i1.
inline void GridPoint(double x, double s, double half, double scale, int n, double& f, int& i0, int& i1) {
  double p = x + half;
  if (!(p >= 0.0 && p < s)) {
    p = Wrapped(p, s);
    if (p < 0.0) p += s;
  }
  const double g = p * scale;
  // p lies in [0, s], so the point index in [0, n].
  const int i = static_cast<int>(g);
  f = g - i;
  i0 = i >= n ? i - n : i;
  i1 = i0 + 1 == n ? 0 : i0 + 1;
}

}  // namespace

// The two halves of a lookup are worth having in the loops over many
// points.
#if defined(__GNUC__)
#define ZOR_ALWAYS_INLINE inline __attribute__((always_inline))
#else
#define ZOR_ALWAYS_INLINE inline
#endif

// The grid of a table, for locating many points in a row.
struct EDT::Grid {
  const double* values;
  double side[3], half[3], scale[3];
  int n[3];
  ptrdiff_t strideI, strideJ;
};

ZOR_ALWAYS_INLINE void EDT::LocateIn(const Grid& grid, double x, double y, double z, Cell& cell) {
  int a0, a1, b0, b1, c0, c1;
  GridPoint(x, grid.side[0], grid.half[0], grid.scale[0], grid.n[0], cell.f[0], a0, a1);
  GridPoint(y, grid.side[1], grid.half[1], grid.scale[1], grid.n[1], cell.f[1], b0, b1);
  GridPoint(z, grid.side[2], grid.half[2], grid.scale[2], grid.n[2], cell.f[2], c0, c1);
  const double* i0 = grid.values + a0 * grid.strideI;
  const double* i1 = grid.values + a1 * grid.strideI;
  cell.row[0] = i0 + b0 * grid.strideJ + c0;
  cell.row[1] = i0 + b1 * grid.strideJ + c0;
  cell.row[2] = i1 + b0 * grid.strideJ + c0;
  cell.row[3] = i1 + b1 * grid.strideJ + c0;
  cell.next = c1 - c0;
}

bool EDT::GridOf(Grid& grid) const {
  const double* values = values_.get();
  if (!values || nx_ <= 0 || ny_ <= 0 || nz_ <= 0) return false;
  grid.values = values;
  for (int a = 0; a < 3; ++a) {
    grid.side[a] = side_[a];
    grid.half[a] = 0.5 * side_[a];
  }
  grid.n[0] = nx_;
  grid.n[1] = ny_;
  grid.n[2] = nz_;
  for (int a = 0; a < 3; ++a) grid.scale[a] = grid.n[a] / side_[a];
  grid.strideJ = nz_;
  grid.strideI = static_cast<ptrdiff_t>(ny_) * nz_;
  return true;
}

bool EDT::Locate(double x, double y, double z, Cell& cell) const {
  Grid grid;
  if (!GridOf(grid)) return false;
  LocateIn(grid, x, y, z, cell);
  return true;
}

namespace {

// The density within a cell from its eight corners (x slowest, z fastest)
// and the point's fractions along the three axes. Corner values not above
// 1e-10 take the largest of the eight (the first largest, as
// std::max_element finds it); usually there are none.
ZOR_ALWAYS_INLINE double Trilinear(double (&c)[8], const double (&f)[3]) {
  if (!(c[0] > 1e-10 && c[1] > 1e-10 && c[2] > 1e-10 && c[3] > 1e-10 && c[4] > 1e-10 && c[5] > 1e-10 &&
        c[6] > 1e-10 && c[7] > 1e-10)) {
    double largest = c[0];
    for (int m = 1; m < 8; ++m)
      if (largest < c[m]) largest = c[m];
    for (double& v : c)
      if (!(v > 1e-10)) v = largest;
  }
  double fx = f[0], fy = f[1], fz = f[2];
  double c00 = c[0] + (c[4] - c[0]) * fx, c01 = c[1] + (c[5] - c[1]) * fx;
  double c10 = c[2] + (c[6] - c[2]) * fx, c11 = c[3] + (c[7] - c[3]) * fx;
  double c0 = c00 + (c10 - c00) * fy, c1 = c01 + (c11 - c01) * fy;
  double v = c0 + (c1 - c0) * fz;
  return v > 1e-10 ? v : 1e-10;
}

}  // namespace

ZOR_ALWAYS_INLINE double EDT::InterpolateIn(const Cell& cell) {
  const ptrdiff_t k = cell.next;
  double c[8] = {cell.row[0][0], cell.row[0][k], cell.row[1][0], cell.row[1][k],
                 cell.row[2][0], cell.row[2][k], cell.row[3][0], cell.row[3][k]};
  return Trilinear(c, cell.f);
}

double EDT::Interpolate(const Cell& cell) { return InterpolateIn(cell); }

double EDT::Value(double x, double y, double z) const {
  Cell cell;
  return Locate(x, y, z, cell) ? Interpolate(cell) : 0.0;
}

namespace {

// x^(-1/3) for n positive normal x, to a few units of the last place: a
// first guess from the bits of x (within a few per cent), then Newton steps
// that need no division, every value's step before the next step (the
// steps of one value depend on each other, those of different values do
// not).
ZOR_ALWAYS_INLINE void InverseCubeRoots(const double* x, int n, double* out) {
  for (int s = 0; s < n; ++s) {
    uint64_t bits;
    std::memcpy(&bits, &x[s], sizeof bits);
    // The exponent divided by -3 about the bias.
    bits = 0x553ef0ff289dd796ull - bits / 3;
    std::memcpy(&out[s], &bits, sizeof bits);
  }
  for (int k = 0; k < 4; ++k)
    for (int s = 0; s < n; ++s) {
      const double r = out[s];
      out[s] = r * (4.0 - x[s] * (r * r * r)) * (1.0 / 3.0);
    }
}

}  // namespace

namespace {

// The exclusive prefix sums of 30 values (sums[s] = the sum of the values
// before s), in three blocks of ten whose sums run side by side: the chain of
// dependent additions is a third as long.
ZOR_ALWAYS_INLINE void PrefixSums(const double* values, double* sums) {
  double a = 0.0, b = 0.0, c = 0.0;
  for (int s = 0; s < 10; ++s) {
    sums[s] = a;
    sums[s + 10] = b;
    sums[s + 20] = c;
    a += values[s];
    b += values[s + 10];
    c += values[s + 20];
  }
  const double ab = a + b;
  for (int s = 0; s < 10; ++s) {
    sums[s + 10] += a;
    sums[s + 20] += ab;
  }
}

// The loss along a path whose 30 points all read one column of the stopping
// table: point s loses A[s] + B[s] y over its stretch, with y the square root
// of the energy left there. Taken point after point that is one long chain
// (each root waits for the loss before it); but a step loses a small part of
// the energy, so the energies along the path follow from a first guess (every
// point at the energy of the start) corrected twice, each correction a
// square root per point and a sum, none waiting on another point's root.
// Each correction shrinks the error by about half the fraction of the energy
// lost, so with at most 1/128 of it lost the loss found differs from the
// point-by-point one by less than 1e-8 of itself (by 1e-10 at 1/500, the
// usual loss of a step at some keV). False (the caller takes the points one
// by one) when more is lost, or when a point's velocity falls out of the
// column.
ZOR_ALWAYS_INLINE bool LossInColumn(const double* A, const double* B, double energy, double wFactor, int column,
                                    double& loss) {
  const double y0 = std::sqrt(energy);
  double lost[30], before[30], y[30];
  for (int s = 0; s < 30; ++s) lost[s] = A[s] + B[s] * y0;
  PrefixSums(lost, before);
  if (!(before[29] + lost[29] <= energy * (1.0 / 128))) return false;
  for (int pass = 0; pass < 2; ++pass) {
    for (int s = 0; s < 30; ++s) y[s] = std::sqrt(energy - before[s]);
    for (int s = 0; s < 30; ++s) lost[s] = A[s] + B[s] * y[s];
    if (pass == 0) PrefixSums(lost, before);
  }
  bool inColumn = true;
  for (int s = 0; s < 30; ++s) inColumn &= static_cast<int>(wFactor * y[s]) == column;
  if (!inColumn) return false;
  double sums[3] = {0.0, 0.0, 0.0};
  for (int s = 0; s < 10; ++s)
    for (int b = 0; b < 3; ++b) sums[b] += lost[10 * b + s];
  loss = sums[0] + sums[1] + sums[2];
  return true;
}

// The density at point s of a path from the corners of its cell (lower and
// upper z point, four values each) and its fractions.
ZOR_ALWAYS_INLINE double PointDensity(const float* const* lower, const float* const* upper, const double (*f)[30],
                                      int s) {
  // In the order of InterpolateIn: (i, j) at the lower and upper z point,
  // then (i, j + 1), (i + 1, j), (i + 1, j + 1).
  const float* l = lower[s];
  const float* u = upper[s];
  double c[8] = {l[0], u[0], l[1], u[1], l[2], u[2], l[3], u[3]};
  const double fs[3] = {f[0][s], f[1][s], f[2][s]};
  return Trilinear(c, fs);
}

// The Wigner-Seitz radii in Bohr radii of the 30 points from their
// densities: rs = (3 / (4 pi density))^(1/3) / 0.529177 with the density in
// e/A^3 (3 / (4 pi) as 0.23873241460667102).
ZOR_ALWAYS_INLINE void RadiiOfDensities(const double* densities, double* radii) {
  constexpr double kRadius = 1.1722929962420886;  // 0.23873241460667102^(1/3) / 0.529177
  InverseCubeRoots(densities, 30, radii);
  for (int s = 0; s < 30; ++s) radii[s] *= kRadius;
}

// The radius at each of 30 points from the corners of its cell.
ZOR_ALWAYS_INLINE void PathRadii(const float* const* lower, const float* const* upper, const double (*f)[30],
                                 double* radii) {
  double densities[30];
  for (int s = 0; s < 30; ++s) densities[s] = PointDensity(lower, upper, f, s);
  RadiiOfDensities(densities, radii);
}

// The terms A, B of the loss of a point of a path at the column of the
// stopping table (the column's values from rows 0 on) at the point's radius
// (see EDT::Stopping); false, leaving them unset, for a radius beyond the
// table's rows.
ZOR_ALWAYS_INLINE bool ColumnTerms(double radius, const double* columnValues, double step, double wFactor,
                                   int column, double& A, double& B) {
  const double scaled = 50.0 * radius;
  if (!(scaled > -1.0 && scaled < STP::kRows - 1)) return false;
  const int i = static_cast<int>(scaled);
  const double fr = scaled - i;
  // Rows i and i + 1 of the column and of the next one.
  const double* c0 = columnValues + i;
  const double* c1 = c0 + STP::kRows;
  // The stopping at the column and its rise per unit of w = 500 v.
  const double at = c0[0] + fr * (c0[1] - c0[0]);
  const double rise = (c1[0] - c0[0]) + fr * ((c1[1] - c0[1]) - (c1[0] - c0[0]));
  A = (at - column * rise) * step;
  B = rise * step * wFactor;
  return true;
}

// The same in wider vectors where the processor has them: the same
// operations value by value, so the same results.
#if defined(__GNUC__) && defined(__x86_64__) && !defined(_WIN32)
#define ZOR_PATH_AVX2 1
// The corners of the cells of four points (rows: the points' four values)
// as four vectors of one corner each over the points.
__attribute__((target("avx2"), always_inline)) inline void ByCorner(const float* const* rows, __m256d (&out)[4]) {
  const __m256d p0 = _mm256_cvtps_pd(_mm_loadu_ps(rows[0])), p1 = _mm256_cvtps_pd(_mm_loadu_ps(rows[1]));
  const __m256d p2 = _mm256_cvtps_pd(_mm_loadu_ps(rows[2])), p3 = _mm256_cvtps_pd(_mm_loadu_ps(rows[3]));
  const __m256d t0 = _mm256_unpacklo_pd(p0, p1), t1 = _mm256_unpackhi_pd(p0, p1);
  const __m256d t2 = _mm256_unpacklo_pd(p2, p3), t3 = _mm256_unpackhi_pd(p2, p3);
  out[0] = _mm256_permute2f128_pd(t0, t2, 0x20);
  out[1] = _mm256_permute2f128_pd(t1, t3, 0x20);
  out[2] = _mm256_permute2f128_pd(t0, t2, 0x31);
  out[3] = _mm256_permute2f128_pd(t1, t3, 0x31);
}

// InverseCubeRoots of n vectors of four values, in the same arithmetic, so
// with the same results: the first guess's integer division by 3 done
// exactly in double precision (the bits in two halves of 32, as a long
// division), so that the values stay in vectors from the density to the
// radius; every vector's step before the next step, as there.
template <int n>
__attribute__((target("avx2"), always_inline)) inline void InverseCubeRoots4(const __m256d (&x)[n], __m256d (&r)[n]) {
  // The halves as doubles: an integer below 2^52 put into the mantissa of
  // 2^52, less 2^52.
  const __m256i magicBits = _mm256_set1_epi64x(0x4330000000000000ll);
  const __m256d magic = _mm256_castsi256_pd(magicBits);
  const __m256i low32 = _mm256_set1_epi64x(0xffffffffll), guess = _mm256_set1_epi64x(0x553ef0ff289dd796ll);
  const __m256d half = _mm256_set1_pd(0.5), third = _mm256_set1_pd(1.0 / 3.0), three = _mm256_set1_pd(3.0);
  const __m256d two32 = _mm256_set1_pd(4294967296.0), four = _mm256_set1_pd(4.0);
  for (int v = 0; v < n; ++v) {
    const __m256i bits = _mm256_castpd_si256(x[v]);
    const __m256d hi = _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(_mm256_srli_epi64(bits, 32), magicBits)), magic);
    const __m256d lo = _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(_mm256_and_si256(bits, low32), magicBits)), magic);
    // floor(m / 3) of an integer m below 2^34 as floor((m + 1/2) / 3): its
    // fraction lies at least 1/6 from a whole number, far beyond the
    // rounding.
    const __m256d q1 = _mm256_floor_pd(_mm256_mul_pd(_mm256_add_pd(hi, half), third));
    const __m256d r1 = _mm256_sub_pd(hi, _mm256_mul_pd(q1, three));
    const __m256d m2 = _mm256_add_pd(_mm256_mul_pd(r1, two32), lo);
    const __m256d q2 = _mm256_floor_pd(_mm256_mul_pd(_mm256_add_pd(m2, half), third));
    // Back to integers the same way (both below 2^33): bits / 3 is
    // q1 2^32 + q2.
    const __m256i i1 = _mm256_sub_epi64(_mm256_castpd_si256(_mm256_add_pd(q1, magic)), magicBits);
    const __m256i i2 = _mm256_sub_epi64(_mm256_castpd_si256(_mm256_add_pd(q2, magic)), magicBits);
    r[v] = _mm256_castsi256_pd(_mm256_sub_epi64(guess, _mm256_add_epi64(_mm256_slli_epi64(i1, 32), i2)));
  }
  for (int k = 0; k < 4; ++k)
    for (int v = 0; v < n; ++v)
      r[v] = _mm256_mul_pd(
          _mm256_mul_pd(r[v], _mm256_sub_pd(four, _mm256_mul_pd(x[v], _mm256_mul_pd(_mm256_mul_pd(r[v], r[v]), r[v])))),
          third);
}

// The radii of four points at a time: the corners of each point's cell in a
// vector, turned into a vector of each corner over the points, then
// Trilinear's operations on them in its order, then RadiiOfDensities'. Four
// points with a corner not above 1e-10 take Trilinear one by one. The last
// four are points 26 to 29 (26 and 27 a second time, to the same values).
__attribute__((target("avx2"))) void PathRadiiAvx2(const float* const* lower, const float* const* upper,
                                                   const double (*f)[30], double* radii) {
  constexpr double kRadius = 1.1722929962420886;  // as RadiiOfDensities
  const __m256d floor = _mm256_set1_pd(1e-10);
  __m256d densities[8];
  for (int k = 0; k < 8; ++k) {
    const int s = k < 7 ? 4 * k : 26;
    __m256d l[4], u[4];
    ByCorner(lower + s, l);
    ByCorner(upper + s, u);
    __m256d above = _mm256_and_pd(_mm256_cmp_pd(l[0], floor, _CMP_GT_OQ), _mm256_cmp_pd(u[0], floor, _CMP_GT_OQ));
    for (int c = 1; c < 4; ++c)
      above = _mm256_and_pd(above, _mm256_and_pd(_mm256_cmp_pd(l[c], floor, _CMP_GT_OQ),
                                                 _mm256_cmp_pd(u[c], floor, _CMP_GT_OQ)));
    if (_mm256_movemask_pd(above) != 0xf) {
      alignas(32) double one[4];
      for (int m = 0; m < 4; ++m) one[m] = PointDensity(lower, upper, f, s + m);
      densities[k] = _mm256_load_pd(one);
      continue;
    }
    const __m256d fx = _mm256_loadu_pd(&f[0][s]), fy = _mm256_loadu_pd(&f[1][s]), fz = _mm256_loadu_pd(&f[2][s]);
    // c[0..7] of Trilinear are l[0], u[0], l[1], u[1], l[2], u[2], l[3], u[3].
    const __m256d c00 = _mm256_add_pd(l[0], _mm256_mul_pd(_mm256_sub_pd(l[2], l[0]), fx));
    const __m256d c01 = _mm256_add_pd(u[0], _mm256_mul_pd(_mm256_sub_pd(u[2], u[0]), fx));
    const __m256d c10 = _mm256_add_pd(l[1], _mm256_mul_pd(_mm256_sub_pd(l[3], l[1]), fx));
    const __m256d c11 = _mm256_add_pd(u[1], _mm256_mul_pd(_mm256_sub_pd(u[3], u[1]), fx));
    const __m256d c0 = _mm256_add_pd(c00, _mm256_mul_pd(_mm256_sub_pd(c10, c00), fy));
    const __m256d c1 = _mm256_add_pd(c01, _mm256_mul_pd(_mm256_sub_pd(c11, c01), fy));
    const __m256d v = _mm256_add_pd(c0, _mm256_mul_pd(_mm256_sub_pd(c1, c0), fz));
    // v > 1e-10 ? v : 1e-10, as Trilinear.
    densities[k] = _mm256_max_pd(v, floor);
  }
  __m256d r[8];
  InverseCubeRoots4(densities, r);
  const __m256d radius = _mm256_set1_pd(kRadius);
  // The last vector after the others: its first two radii are theirs again.
  for (int k = 0; k < 8; ++k) _mm256_storeu_pd(&radii[k < 7 ? 4 * k : 26], _mm256_mul_pd(r[k], radius));
}
// ColumnTerms of the 30 points, four at a time; true when every point is
// within the table's rows.
__attribute__((target("avx2"))) bool ColumnTermsAvx2(const double* radii, const double* columnValues, double step,
                                                     double wFactor, int column, double* A, double* B,
                                                     bool* inColumn) {
  const __m256d fifty = _mm256_set1_pd(50.0), low = _mm256_set1_pd(-1.0);
  const __m256d high = _mm256_set1_pd(STP::kRows - 1), vstep = _mm256_set1_pd(step);
  const __m256d vw = _mm256_set1_pd(wFactor), vcolumn = _mm256_set1_pd(column);
  int all = 0xf;
  int s = 0;
  for (; s + 4 <= 30; s += 4) {
    const __m256d scaled = _mm256_mul_pd(fifty, _mm256_loadu_pd(&radii[s]));
    const __m256d in = _mm256_and_pd(_mm256_cmp_pd(scaled, low, _CMP_GT_OQ), _mm256_cmp_pd(scaled, high, _CMP_LT_OQ));
    const int mask = _mm256_movemask_pd(in);
    all &= mask;
    for (int k = 0; k < 4; ++k) inColumn[s + k] = (mask >> k) & 1;
    // Points beyond the rows read row 0 (their terms are not used).
    const __m256d inside = _mm256_and_pd(scaled, in);
    const __m128i i = _mm256_cvttpd_epi32(inside);
    const __m256d fr = _mm256_sub_pd(inside, _mm256_cvtepi32_pd(i));
    // Rows i and i + 1 lie side by side: a pair of each column per point,
    // the pairs of points 0 and 2, 1 and 3 in a vector each, their lower
    // and upper halves interleaved into vectors over the points (quicker
    // than gathering them).
    alignas(16) int row[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(row), i);
    const double* p0 = columnValues + row[0];
    const double* p1 = columnValues + row[1];
    const double* p2 = columnValues + row[2];
    const double* p3 = columnValues + row[3];
    const __m256d x0 = _mm256_set_m128d(_mm_loadu_pd(p2), _mm_loadu_pd(p0));
    const __m256d y0 = _mm256_set_m128d(_mm_loadu_pd(p3), _mm_loadu_pd(p1));
    const __m256d x1 = _mm256_set_m128d(_mm_loadu_pd(p2 + STP::kRows), _mm_loadu_pd(p0 + STP::kRows));
    const __m256d y1 = _mm256_set_m128d(_mm_loadu_pd(p3 + STP::kRows), _mm_loadu_pd(p1 + STP::kRows));
    const __m256d c00 = _mm256_unpacklo_pd(x0, y0), c01 = _mm256_unpackhi_pd(x0, y0);
    const __m256d c10 = _mm256_unpacklo_pd(x1, y1), c11 = _mm256_unpackhi_pd(x1, y1);
    const __m256d at = _mm256_add_pd(c00, _mm256_mul_pd(fr, _mm256_sub_pd(c01, c00)));
    const __m256d d0 = _mm256_sub_pd(c10, c00);
    const __m256d rise = _mm256_add_pd(d0, _mm256_mul_pd(fr, _mm256_sub_pd(_mm256_sub_pd(c11, c01), d0)));
    _mm256_storeu_pd(&A[s], _mm256_mul_pd(_mm256_sub_pd(at, _mm256_mul_pd(vcolumn, rise)), vstep));
    _mm256_storeu_pd(&B[s], _mm256_mul_pd(_mm256_mul_pd(rise, vstep), vw));
  }
  bool every = all == 0xf;
  for (; s < 30; ++s) {
    inColumn[s] = ColumnTerms(radii[s], columnValues, step, wFactor, column, A[s], B[s]);
    every &= inColumn[s];
  }
  return every;
}

__attribute__((target("avx2"))) bool LossInColumnAvx2(const double* A, const double* B, double energy,
                                                      double wFactor, int column, double& loss) {
  return LossInColumn(A, B, energy, wFactor, column, loss);
}
// Set before main, so the processor's features are looked up first.
const bool kHaveAvx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
#endif

}  // namespace

struct EDT::Corners {
  std::once_flag made;
  std::shared_ptr<float[]> values;
  // The points held: those with i < held[0] and j < held[1] (all k). A
  // table that repeats itself on shifts by half the box along two axes (the
  // density of a face-centred lattice in a cubic box) holds a quarter of its
  // points, each standing for four: a point (i, j, k) with i >= held[0] is
  // the point (i - held[0], j + held[1], k), one with j >= held[1] the point
  // (i, j - held[1], k + held[2]), the sums taken periodically. Otherwise
  // held is the whole grid.
  int held[3] = {0, 0, 0};
  ptrdiff_t strideI = 0, strideJ = 0;  // of the points held
  bool fits32 = false;                 // every value's offset (in floats) fits in 32 bits
  // The few points that differ from the point that stands for them (an atom
  // on a grid point, whose own density is not counted there) make their
  // cells read from the table: a bit per such point, set in odd[0][i],
  // odd[1][j] and odd[2][k] for the cells (i, j, k) that have it as a
  // corner. Sized as the grid, zero for a table held whole.
  std::vector<uint32_t> odd[3];
  size_t bytes = 0;
};

namespace {

// The point that stands for the grid point (i, j, k) of a table held in part
// (see EDT::Corners; n the grid, held the points held).
ZOR_ALWAYS_INLINE void HeldPoint(const int (&n)[3], const int (&held)[3], int& i, int& j, int& k) {
  const bool beyondI = i >= held[0];
  i = beyondI ? i - held[0] : i;
  j = beyondI ? j + held[1] : j;
  j = j >= n[1] ? j - n[1] : j;
  const bool beyondJ = j >= held[1];
  j = beyondJ ? j - held[1] : j;
  k = beyondJ ? k + held[2] : k;
  k = k >= n[2] ? k - n[2] : k;
}

}  // namespace

const EDT::Corners* EDT::CornerTable() const {
  if (!corners_ || !values_) return nullptr;
  Corners& corners = *corners_;
  std::call_once(corners.made, [&] {
    const double* v = values_.get();
    const int n[3] = {nx_, ny_, nz_};
    auto at = [&](int i, int j, int k) { return v[(static_cast<size_t>(i) * ny_ + j) * nz_ + k]; };
    // The table is read at points scattered over it, and the less of it
    // there is the more of it the caches hold. It is held in part when every
    // point but a few (at most 32) is within 2^-27 of the point that stands
    // for it: far below the single precision the corners are held in.
    int held[3] = {nx_ / 2, ny_ / 2, nz_ / 2};
    std::vector<std::array<int, 3>> odd;
    bool folded = nx_ % 2 == 0 && ny_ % 2 == 0 && nz_ % 2 == 0;
    for (int i = 0; i < nx_ && folded; ++i)
      for (int j = 0; j < ny_ && folded; ++j) {
        if (i < held[0] && j < held[1]) continue;
        for (int k = 0; k < nz_; ++k) {
          int hi = i, hj = j, hk = k;
          HeldPoint(n, held, hi, hj, hk);
          const double a = at(i, j, k), b = at(hi, hj, hk);
          if (!(std::fabs(a - b) <= 0x1p-27 * std::fabs(a))) {
            odd.push_back({i, j, k});
            if (odd.size() > 32) {
              folded = false;
              break;
            }
          }
        }
      }
    if (!folded) {
      for (int a = 0; a < 3; ++a) held[a] = n[a];
      odd.clear();
    }
    for (int a = 0; a < 3; ++a) {
      corners.held[a] = held[a];
      corners.odd[a].assign(n[a], 0);
    }
    for (size_t b = 0; b < odd.size(); ++b)
      for (int a = 0; a < 3; ++a) {
        const int c = odd[b][a];
        corners.odd[a][c] |= uint32_t{1} << b;
        corners.odd[a][c == 0 ? n[a] - 1 : c - 1] |= uint32_t{1} << b;
      }
    corners.strideJ = nz_;
    corners.strideI = static_cast<ptrdiff_t>(held[1]) * nz_;
    corners.fits32 = 4.0 * held[0] * static_cast<double>(corners.strideI) < 2147483647.0;
    const size_t count = static_cast<size_t>(held[0]) * static_cast<size_t>(held[1]) * static_cast<size_t>(nz_);
    std::shared_ptr<double[]> room = AllocateValues(2 * count);  // 4 floats a point
    if (!room) NoMemory();
    float* q = reinterpret_cast<float*>(room.get());
    // The corners of a point held are the values of the points that stand
    // for them: those of every point it stands for but the odd ones.
    auto corner = [&](int i, int j, int k) {
      HeldPoint(n, held, i, j, k);
      return static_cast<float>(at(i, j, k));
    };
    for (int i = 0; i < held[0]; ++i) {
      const int i1 = i + 1 == nx_ ? 0 : i + 1;
      for (int j = 0; j < held[1]; ++j) {
        const int j1 = j + 1 == ny_ ? 0 : j + 1;
        float* out = q + 4 * ((static_cast<size_t>(i) * held[1] + j) * nz_);
        for (int k = 0; k < nz_; ++k) {
          out[4 * k] = corner(i, j, k);
          out[4 * k + 1] = corner(i, j1, k);
          out[4 * k + 2] = corner(i1, j, k);
          out[4 * k + 3] = corner(i1, j1, k);
        }
      }
    }
    corners.values = std::shared_ptr<float[]>(room, q);
    corners.bytes = 4 * sizeof(float) * count;
  });
  return &corners;
}

size_t EDT::CornerTableBytes() const { return corners_ && corners_->values ? corners_->bytes : 0; }

namespace {

// The fractions t = s / 30 of the path's points.
struct PathFractions {
  double t[30];
  constexpr PathFractions() : t() {
    for (int s = 0; s < 30; ++s) t[s] = s / 30.0;
  }
};
constexpr PathFractions kPath;

// The grid points of the path's points along one axis, as GridPoint finds
// them, for a path whose points all lie within a box length of the box
// (false otherwise: GridPoint then takes them one by one). The wrap is a
// choice of values, not a branch: a path crosses a face of the box at
// random, and a branch would guess wrong there. The upper point's index
// comes out as its distance from the lower one.
ZOR_ALWAYS_INLINE bool AxisPoints(double x0, double dx, double s, double half, double scale, int n, double* f,
                                  int* i0, int* next) {
  // x0 + t dx rounds monotonically in t, so the ends bound the points.
  const double first = x0 + half, last = (x0 + kPath.t[29] * dx) + half;
  if (!(first >= -s && first < 2.0 * s && last >= -s && last < 2.0 * s)) return false;
  int k = 0;
#if defined(__SSE2__)
  // Two points at a time, in the same arithmetic as the points one by one.
  const __m128d vx0 = _mm_set1_pd(x0), vdx = _mm_set1_pd(dx), vhalf = _mm_set1_pd(half);
  const __m128d vs = _mm_set1_pd(s), vscale = _mm_set1_pd(scale), zero = _mm_setzero_pd();
  const __m128i vn = _mm_set1_epi32(n), vlast = _mm_set1_epi32(n - 1), one = _mm_set1_epi32(1);
  for (; k < 30; k += 2) {
    __m128d p = _mm_add_pd(_mm_add_pd(vx0, _mm_mul_pd(_mm_loadu_pd(&kPath.t[k]), vdx)), vhalf);
    // p + 0 and p - 0 are p.
    p = _mm_add_pd(p, _mm_and_pd(_mm_cmplt_pd(p, zero), vs));
    p = _mm_sub_pd(p, _mm_and_pd(_mm_cmpge_pd(p, vs), vs));
    const __m128d g = _mm_mul_pd(p, vscale);
    const __m128i i = _mm_cvttpd_epi32(g);
    _mm_storeu_pd(&f[k], _mm_sub_pd(g, _mm_cvtepi32_pd(i)));
    const __m128i lower = _mm_sub_epi32(i, _mm_and_si128(_mm_cmpgt_epi32(i, vlast), vn));
    const __m128i upper = _mm_sub_epi32(one, _mm_and_si128(_mm_cmpeq_epi32(lower, vlast), vn));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(&i0[k]), lower);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(&next[k]), upper);
  }
#endif
  for (; k < 30; ++k) {
    double p = (x0 + kPath.t[k] * dx) + half;
    // Both exactly as GridPoint wraps: the second by Sterbenz's lemma.
    p = p < 0.0 ? p + s : p;
    p = p >= s ? p - s : p;
    const double g = p * scale;
    const int i = static_cast<int>(g);
    f[k] = g - i;
    // p + s can round up to s: the point n is the point 0.
    const int lower = i >= n ? i - n : i;
    i0[k] = lower;
    next[k] = lower + 1 == n ? 1 - n : 1;
  }
  return true;
}

#if ZOR_PATH_AVX2
// AxisPoints four points at a time, in the same arithmetic.
__attribute__((target("avx2"))) bool AxisPointsAvx2(double x0, double dx, double s, double half, double scale,
                                                    int n, double* f, int* i0, int* next) {
  const double first = x0 + half, last = (x0 + kPath.t[29] * dx) + half;
  if (!(first >= -s && first < 2.0 * s && last >= -s && last < 2.0 * s)) return false;
  const __m256d vx0 = _mm256_set1_pd(x0), vdx = _mm256_set1_pd(dx), vhalf = _mm256_set1_pd(half);
  const __m256d vs = _mm256_set1_pd(s), vscale = _mm256_set1_pd(scale), zero = _mm256_setzero_pd();
  const __m128i vn = _mm_set1_epi32(n), vlast = _mm_set1_epi32(n - 1), one = _mm_set1_epi32(1);
  for (int k = 0; k < 32; k += 4) {
    // The last four take points 26 to 29 (26 and 27 a second time).
    const int at = k < 28 ? k : 26;
    __m256d p = _mm256_add_pd(_mm256_add_pd(vx0, _mm256_mul_pd(_mm256_loadu_pd(&kPath.t[at]), vdx)), vhalf);
    p = _mm256_add_pd(p, _mm256_and_pd(_mm256_cmp_pd(p, zero, _CMP_LT_OQ), vs));
    p = _mm256_sub_pd(p, _mm256_and_pd(_mm256_cmp_pd(p, vs, _CMP_GE_OQ), vs));
    const __m256d g = _mm256_mul_pd(p, vscale);
    const __m128i i = _mm256_cvttpd_epi32(g);
    _mm256_storeu_pd(&f[at], _mm256_sub_pd(g, _mm256_cvtepi32_pd(i)));
    const __m128i lower = _mm_sub_epi32(i, _mm_and_si128(_mm_cmpgt_epi32(i, vlast), vn));
    const __m128i upper = _mm_sub_epi32(one, _mm_and_si128(_mm_cmpeq_epi32(lower, vlast), vn));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&i0[at]), lower);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&next[at]), upper);
  }
  return true;
}

// The offsets (in floats) of the lower corners of 32 points' cells in the
// corner table and of their upper corners from the lower ones, as the
// points one by one find them (HeldPoint, then the strides), eight points
// at a time. The offsets must fit in 32 bits.
__attribute__((target("avx2"))) void CornerOffsetsAvx2(const int* a, const int* b, const int* c, const int (&n)[3],
                                                       const int (&held)[3], int strideI, int strideJ,
                                                       int* lower, int* upper) {
  const __m256i heldI = _mm256_set1_epi32(held[0]), heldJ = _mm256_set1_epi32(held[1]);
  const __m256i heldK = _mm256_set1_epi32(held[2]), nJ = _mm256_set1_epi32(n[1]), nK = _mm256_set1_epi32(n[2]);
  const __m256i lastHeldI = _mm256_set1_epi32(held[0] - 1), lastHeldJ = _mm256_set1_epi32(held[1] - 1);
  const __m256i lastJ = _mm256_set1_epi32(n[1] - 1), lastK = _mm256_set1_epi32(n[2] - 1);
  const __m256i vI = _mm256_set1_epi32(strideI), vJ = _mm256_set1_epi32(strideJ);
  const __m256i four = _mm256_set1_epi32(4), wrapK = _mm256_set1_epi32(4 * n[2]);
  for (int s = 0; s < 32; s += 8) {
    __m256i i = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&a[s]));
    __m256i j = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&b[s]));
    __m256i k = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&c[s]));
    const __m256i beyondI = _mm256_cmpgt_epi32(i, lastHeldI);
    i = _mm256_sub_epi32(i, _mm256_and_si256(beyondI, heldI));
    j = _mm256_add_epi32(j, _mm256_and_si256(beyondI, heldJ));
    j = _mm256_sub_epi32(j, _mm256_and_si256(_mm256_cmpgt_epi32(j, lastJ), nJ));
    const __m256i beyondJ = _mm256_cmpgt_epi32(j, lastHeldJ);
    j = _mm256_sub_epi32(j, _mm256_and_si256(beyondJ, heldJ));
    k = _mm256_add_epi32(k, _mm256_and_si256(beyondJ, heldK));
    k = _mm256_sub_epi32(k, _mm256_and_si256(_mm256_cmpgt_epi32(k, lastK), nK));
    const __m256i at = _mm256_add_epi32(_mm256_add_epi32(_mm256_mullo_epi32(i, vI), _mm256_mullo_epi32(j, vJ)), k);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(&lower[s]), _mm256_slli_epi32(at, 2));
    const __m256i up = _mm256_sub_epi32(four, _mm256_and_si256(_mm256_cmpeq_epi32(k, lastK), wrapK));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(&upper[s]), up);
  }
}
#endif

}  // namespace

void EDT::LocatePath(const Grid& grid, const Corners& corners, const Vec3& start, const Vec3& d,
                     PathCells& cells) {
  // Room for 32 points: the vector loops run over whole vectors.
  int a0[32] = {}, b0[32] = {}, c0[32] = {}, aNext[32], bNext[32], cNext[32];
  bool inBox;
#if ZOR_PATH_AVX2
  if (kHaveAvx2)
    inBox = AxisPointsAvx2(start.x, d.x, grid.side[0], grid.half[0], grid.scale[0], grid.n[0], cells.f[0], a0, aNext) &&
           AxisPointsAvx2(start.y, d.y, grid.side[1], grid.half[1], grid.scale[1], grid.n[1], cells.f[1], b0, bNext) &&
           AxisPointsAvx2(start.z, d.z, grid.side[2], grid.half[2], grid.scale[2], grid.n[2], cells.f[2], c0, cNext);
  else
#endif
    inBox = AxisPoints(start.x, d.x, grid.side[0], grid.half[0], grid.scale[0], grid.n[0], cells.f[0], a0, aNext) &&
           AxisPoints(start.y, d.y, grid.side[1], grid.half[1], grid.scale[1], grid.n[1], cells.f[1], b0, bNext) &&
           AxisPoints(start.z, d.z, grid.side[2], grid.half[2], grid.scale[2], grid.n[2], cells.f[2], c0, cNext);
  if (!inBox) {
    // A path far outside the box.
    for (int s = 0; s < kPathPoints; ++s) {
      const double t = kPath.t[s];
      int a1, b1, c1;
      GridPoint(start.x + t * d.x, grid.side[0], grid.half[0], grid.scale[0], grid.n[0], cells.f[0][s], a0[s], a1);
      GridPoint(start.y + t * d.y, grid.side[1], grid.half[1], grid.scale[1], grid.n[1], cells.f[1][s], b0[s], b1);
      GridPoint(start.z + t * d.z, grid.side[2], grid.half[2], grid.scale[2], grid.n[2], cells.f[2][s], c0[s], c1);
      aNext[s] = a1 - a0[s];
      bNext[s] = b1 - b0[s];
      cNext[s] = c1 - c0[s];
    }
  }
  // The held point of each (see Corners), by choices of values: a point
  // beyond the held ones is as likely as one within.
  const float* values = corners.values.get();
  const int n[3] = {grid.n[0], grid.n[1], grid.n[2]};
  const int held[3] = {corners.held[0], corners.held[1], corners.held[2]};
  const uint32_t* oddI = corners.odd[0].data();
  const uint32_t* oddJ = corners.odd[1].data();
  const uint32_t* oddK = corners.odd[2].data();
  uint32_t odd = 0;
  bool asked = false;
#if ZOR_PATH_AVX2
  if (kHaveAvx2 && corners.fits32) {
    int lowerAt[32], upperAt[32];
    CornerOffsetsAvx2(a0, b0, c0, n, held, static_cast<int>(corners.strideI), static_cast<int>(corners.strideJ),
                      lowerAt, upperAt);
    for (int s = 0; s < kPathPoints; ++s) {
      odd |= oddI[a0[s]] & oddJ[b0[s]] & oddK[c0[s]];
      const float* lower = values + lowerAt[s];
      const float* upper = lower + upperAt[s];
      cells.lower[s] = lower;
      cells.upper[s] = upper;
      Prefetch(lower);
      Prefetch(upper + 3);
    }
    asked = true;
  }
#endif
  for (int s = 0; s < kPathPoints && !asked; ++s) {
    int i = a0[s], j = b0[s], k = c0[s];
    odd |= oddI[i] & oddJ[j] & oddK[k];
    HeldPoint(n, held, i, j, k);
    const float* lower = values + 4 * (i * corners.strideI + j * corners.strideJ + k);
    const float* upper = lower + (k + 1 == n[2] ? 4 - 4 * n[2] : 4);
    cells.lower[s] = lower;
    cells.upper[s] = upper;
    // The upper corners usually follow in the same line: asking for it
    // again costs less than a test that goes either way at random.
    Prefetch(lower);
    Prefetch(upper + 3);
  }
  if (odd) {
    // A cell with an odd corner: its corners from the table, as a table
    // held whole holds them.
    for (int s = 0; s < kPathPoints; ++s) {
      if (!(oddI[a0[s]] & oddJ[b0[s]] & oddK[c0[s]])) continue;
      const double* i0 = grid.values + a0[s] * grid.strideI;
      const double* i1 = grid.values + (a0[s] + aNext[s]) * grid.strideI;
      const double* rows[4] = {i0 + b0[s] * grid.strideJ, i0 + (b0[s] + bNext[s]) * grid.strideJ,
                               i1 + b0[s] * grid.strideJ, i1 + (b0[s] + bNext[s]) * grid.strideJ};
      float* patch = cells.patch[s];
      for (int r = 0; r < 4; ++r) {
        patch[r] = static_cast<float>(rows[r][c0[s]]);
        patch[4 + r] = static_cast<float>(rows[r][c0[s] + cNext[s]]);
      }
      cells.lower[s] = patch;
      cells.upper[s] = patch + 4;
    }
  }
}

struct EDT::AskedPath {
  bool valid = false;
  Vec3 start, end;
  PathCells cells;
};

void EDT::AskPath(const Vec3& start, const Vec3& end) const {
  Grid grid;
  if (!GridOf(grid)) return;
  const Corners* corners = CornerTable();
  if (!corners) return;
  if (!asked_) asked_ = std::make_shared<AskedPath>();
  AskedPath& asked = *asked_;
  asked.start = start;
  asked.end = end;
  LocatePath(grid, *corners, start, end - start, asked.cells);
  asked.valid = true;
}

double EDT::Stopping(double Z1, double mass, double energy, const Vec3& start, const Vec3& end, int flag,
                     const std::function<double(const Vec3&)>& potentialEnergy) const {
  if (flag && potentialEnergy) return StoppingInField(Z1, mass, energy, start, end, potentialEnergy);
  // Below no energy nothing is lost, and the stopping table is not even
  // asked for.
  if (!(energy >= 0.0)) return 0.0;
  Grid grid;
  if (!GridOf(grid)) return StoppingInField(Z1, mass, energy, start, end, nullptr);
  const Vec3 d = end - start;
  const double length = Norm(d);
  const double step = length / 30.0;
  const double velocityFactor = std::sqrt(4.0028650643040303e-05 / mass);

  // Every point's density first: none of them depends on the loss along the
  // way. The table is far larger than the caches and the reads scattered,
  // so all cells are asked of the memory before the first is read.
  const Corners* corners = CornerTable();
  if (!corners) return StoppingInField(Z1, mass, energy, start, end, nullptr);
  PathCells located;
  const PathCells* found = &located;
  AskedPath* asked = asked_.get();
  if (asked && asked->valid && asked->start.x == start.x && asked->start.y == start.y && asked->start.z == start.z &&
      asked->end.x == end.x && asked->end.y == end.y && asked->end.z == end.z)
    found = &asked->cells;
  else
    LocatePath(grid, *corners, start, d, located);
  if (asked) asked->valid = false;
  const PathCells& cells = *found;
  double radii[30];
#if ZOR_PATH_AVX2
  if (kHaveAvx2)
    PathRadiiAvx2(cells.lower, cells.upper, cells.f, radii);
  else
#endif
    PathRadii(cells.lower, cells.upper, cells.f, radii);

  const STP::Lookup table = gSTP.TableFor(Z1);
  // The stopping table's column at the ion's velocity: the velocity falls
  // little along a path, so the points mostly read that column. There a
  // point's loss over its stretch of path is A + B y, with y the square
  // root of the energy left and A, B from the point's rows (and the
  // stretch's length): worked out before the sum, which is one long chain
  // of dependent operations (each point's velocity follows from the loss
  // before it) and so is kept as short as it can be: the energy left, its
  // square root, the loss taken off. A point in another column, or outside
  // the table, takes the plain lookup.
  const double v0 = velocityFactor * std::sqrt(energy);
  const int column = table.table ? static_cast<int>(500.0 * v0) : -1;
  const double wFactor = 500.0 * velocityFactor;
  double A[30], B[30];
  bool inColumn[30] = {};
  const bool columnInTable = column >= 0 && column < STP::kColumns - 1;
  bool allInColumn = columnInTable;
  if (columnInTable) {
    const double* columnValues = table.byColumn + column * STP::kRows;
#if ZOR_PATH_AVX2
    if (kHaveAvx2)
      allInColumn = ColumnTermsAvx2(radii, columnValues, step, wFactor, column, A, B, inColumn);
    else
#endif
      for (int s = 0; s < 30; ++s) {
        inColumn[s] = ColumnTerms(radii[s], columnValues, step, wFactor, column, A[s], B[s]);
        allInColumn &= inColumn[s];
      }
  }
  double fast;
#if ZOR_PATH_AVX2
  if (allInColumn && (kHaveAvx2 ? LossInColumnAvx2(A, B, energy, wFactor, column, fast)
                                : LossInColumn(A, B, energy, wFactor, column, fast)))
    return fast;
#else
  if (allInColumn && LossInColumn(A, B, energy, wFactor, column, fast)) return fast;
#endif
  double loss = 0.0, kinetic = energy;
  for (int s = 0; s < 30; ++s) {
    if (kinetic < 0.0) break;
    const double y = std::sqrt(kinetic);
    if (inColumn[s] && static_cast<int>(wFactor * y) == column) {
      // The energy less A is ready while the root is taken.
      const double ahead = kinetic - A[s], rest = B[s] * y;
      kinetic = ahead - rest;
      loss += A[s] + rest;
    } else {
      const double lost = STP::Stopping(table, velocityFactor * y, Z1, radii[s]) * step;
      kinetic -= lost;
      loss += lost;
    }
  }
  return loss;
}

double EDT::StoppingInField(double Z1, double mass, double energy, const Vec3& start, const Vec3& end,
                            const std::function<double(const Vec3&)>& potentialEnergy) const {
  const Vec3 d = end - start;
  const double length = Norm(d);
  const double step = length / 30.0;
  const double velocityFactor = std::sqrt(4.0028650643040303e-05 / mass);
  STP::Lookup table{nullptr, nullptr};
  double sum = 0.0;
  for (int s = 0; s < 30; ++s) {
    const Vec3 point = start + (s / 30.0) * d;
    double kinetic = energy - sum * step;
    if (potentialEnergy) kinetic -= potentialEnergy(point);
    if (kinetic < 0.0) continue;
    const double density = Value(point.x, point.y, point.z);
    if (density == 0.0) AssertionFailed("Value != 0.0", __FILE__, __LINE__);
    if (!table.model) table = gSTP.TableFor(Z1);
    const double rs = std::pow(0.23873241460667102 / density, 1.0 / 3.0) / 0.529177;
    sum += STP::Stopping(table, velocityFactor * std::sqrt(kinetic), Z1, rs);
  }
  return sum * step;
}

// ---------------------------------------------------------------- superposition

namespace {
void SuperposePlane(EDT& edt, int i, const DensitySite* sites, size_t count, const EDT1D* tables) {
  const int nx = edt.Points(0), ny = edt.Points(1), nz = edt.Points(2);
  const double a = edt.Side(0), b = edt.Side(1), c = edt.Side(2);
  const double x = -a / 2 + i * a / nx;
  for (int j = 0; j < ny; ++j) {
    const double y = -b / 2 + j * b / ny;
    for (int k = 0; k < nz; ++k) {
      const double z = -c / 2 + k * c / nz;
      double sum = 0.0;
      for (size_t s = 0; s < count; ++s) {
        const DensitySite& site = sites[s];
        double dx = x - site.x, dy = y - site.y, dz = z - site.z;
        double d = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (site.p == 1.0)
          sum += tables[site.first].Value(d);
        else
          sum += site.p * tables[site.first].Value(d) + (1.0 - site.p) * tables[site.second].Value(d);
      }
      edt.SetValue(i, j, k, sum);
    }
  }
}
}  // namespace

void SuperposeDensities(EDT& edt, const DensitySite* sites, size_t count, const EDT1D* tables,
                        unsigned threads, const std::function<void(int)>& planeDone) {
  const int planes = edt.Points(0);
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  threads = std::min<unsigned>(threads, static_cast<unsigned>(std::max(planes, 1)));
  if (threads <= 1) {
    for (int i = 0; i < planes; ++i) {
      SuperposePlane(edt, i, sites, count, tables);
      if (planeDone) planeDone(i + 1);
    }
    return;
  }
  // Workers take planes in turn; finished planes are reported in plane order
  // so the countdown reads the same as a single-threaded build.
  std::atomic<int> next{0};
  std::mutex lock;
  std::vector<char> done(planes, 0);
  int reported = 0;
  auto work = [&] {
    for (;;) {
      int i = next.fetch_add(1);
      if (i >= planes) return;
      SuperposePlane(edt, i, sites, count, tables);
      std::lock_guard<std::mutex> guard(lock);
      done[i] = 1;
      while (reported < planes && done[reported]) {
        ++reported;
        if (planeDone) planeDone(reported);
      }
    }
  };
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (auto& t : pool) t.join();
}

void BuildDensityTable(EDT& edt, double a, double b, double c, const DensitySite* sites, size_t count,
                       const char* name, const EDT1D* tables, const std::function<void(int)>& planeDone) {
  std::time_t started = std::time(nullptr);
  edt.Create(a, b, c, kDensityGridPoints, kDensityGridPoints, kDensityGridPoints);
  SuperposeDensities(edt, sites, count, tables, 0, [&planeDone](int planes) {
    // The counter overwrites itself on a terminal.
    std::fprintf(stderr, "%8d\b\b\b\b\b\b\b\b\b", kDensityGridPoints - planes + 1);
    if (planeDone) planeDone(planes);
  });
  std::string path = TableDirectory("EDTDIR") + name;
  std::time_t finished = std::time(nullptr);
  std::fprintf(stderr, "# %g seconds\n", static_cast<double>(finished - started));
  edt.SaveBinTable3D(path.c_str());
}
