// Electron density tables: the radial density of an isolated atom (EDT1D) and
// the periodic 3D density of a crystal box (EDT), read from files or built by
// superposing isolated-atom densities. Distances in Angstrom, densities in
// electrons per cubic Angstrom.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "support/Vec3.h"

class EDT1D {
 public:
  static constexpr int kMaxPoints = 2000;

  EDT1D();

  // Reads "name" (with useDir set: from $EDTDIR, else "./Tables/", and reports
  // the path and the last index on standard error). A missing file stops the
  // run with exit code 300; so does a table with fewer than two points, which
  // leaves no interval to interpolate in.
  void ReadTable(const char* name, int useDir);

  // Density at r: 0 for r <= 0, else ln(density) interpolated linearly in r
  // (extended beyond both ends of the table).
  double Value(double r) const;

  int Last() const { return last_; }
  double Radius(int i) const { return r_[i]; }
  double LnDensity(int i) const { return lnRho_[i]; }

  // The interval that Value interpolates in: the bisection over the points 1
  // to Last() (the index of its lower point).
  int Interval(double r) const;

 private:
  void Index();

  static constexpr int kBuckets = 4096;
  double r_[kMaxPoints + 1];
  double lnRho_[kMaxPoints + 1];
  int last_;
  // Values are looked up billions of times when a 3D table is built. For a
  // strictly ascending table the bisection's interval is found from a bucket
  // index instead, and the slopes are kept: the same interval and the same
  // arithmetic, so the same results.
  bool indexed_ = false;
  double slope_[kMaxPoints + 1];
  double bucketScale_ = 0.0;
  int bucket_[kBuckets];
};

// The isolated-atom densities, indexed by species index (1-based into the
// element list; 0 unused).
extern EDT1D gAtomDensity[11];

class EDT {
 public:
  EDT() = default;

  // Returns 0 when the table was read, 1 when neither the binary twin
  // (name + ".lit") nor the text table exists under $EDTDIR. With save set a
  // text table read also writes its twin.
  int ReadTable3D(const char* name, int save);

  // Writes path + ".lit"; exit 301 when it cannot be written.
  void SaveBinTable3D(const char* path) const;

  // Allocates nx*ny*nz values (exit 302 when memory runs out).
  void Create(double a, double b, double c, int nx, int ny, int nz);

  void SetValue(int i, int j, int k, double value) { values_[(i * ny_ + j) * nz_ + k] = value; }
  double At(int i, int j, int k) const { return values_[(i * ny_ + j) * nz_ + k]; }

  // Trilinear, periodic in the box centred on the origin; never below 1e-10.
  double Value(double x, double y, double z) const;
  // Value in two halves: the grid cell of a point (false for an empty
  // table), then the interpolation in it. The table rows of many points can
  // so be asked for before any is read.
  struct Cell {
    const double* row[4];  // the cell's four rows of z values, at its lower z point
    ptrdiff_t next;        // from the lower z point to the upper one
    double f[3];
  };
  bool Locate(double x, double y, double z, Cell& cell) const;
  static double Interpolate(const Cell& cell);

  // Electronic energy loss (eV) of an ion of atomic number Z1 and mass (amu)
  // with the given energy (eV) along the straight path from start to end,
  // integrated over the local density with the non-local stopping tables
  // (gSTP). With flag set, potentialEnergy(point) (eV) of the ion in the
  // field of the lattice atoms is taken off the kinetic energy at each point.
  // The collision cascade calls it with flag 0: the lattice potential is
  // already accounted for by the scattering tables, and no caller supplies
  // the field.
  double Stopping(double Z1, double mass, double energy, const Vec3& start, const Vec3& end, int flag,
                  const std::function<double(const Vec3&)>& potentialEnergy = nullptr) const;

  // Asks the memory for the table's values that Stopping along this path
  // reads, so that they are on their way while the caller does other work
  // first. The next Stopping along the same path uses what was found here.
  void AskPath(const Vec3& start, const Vec3& end) const;

  // The bytes of the single precision table the loss along a path reads (0
  // before the first such loss): a quarter of the grid's points times 16
  // for a table of a face-centred lattice in its cubic box, else all of
  // them.
  size_t CornerTableBytes() const;

  bool Empty() const { return !values_; }
  double Side(int axis) const { return side_[axis]; }
  int Points(int axis) const { return axis == 0 ? nx_ : axis == 1 ? ny_ : nz_; }
  size_t Bytes() const { return bytes_; }
  const double* Data() const { return values_.get(); }
  double* Data() { return values_.get(); }

  // The 301-byte header of a binary twin.
  std::string BinaryHeader(const std::string& twinPath) const;

 private:
  struct Grid;
  // The grid for LocateIn (false for an empty table).
  bool GridOf(Grid& grid) const;
  static void LocateIn(const Grid& grid, double x, double y, double z, Cell& cell);
  // The cells of the points of a path (start, start + d) at which Stopping
  // takes the density, their rows asked of the memory.
  static constexpr int kPathPoints = 30;
  // The cells of the corner table at the points of a path: the corners at
  // each cell's lower and at its upper z point, four values each, and the
  // point's fractions along the three axes (axis by axis, so that the
  // points are located side by side).
  struct PathCells {
    const float* lower[kPathPoints];
    const float* upper[kPathPoints];
    double f[3][kPathPoints];
    // The corners of the cells not read from the table held (see Corners).
    float patch[kPathPoints][8];
  };
  struct Corners;
  static void LocatePath(const Grid& grid, const Corners& corners, const Vec3& start, const Vec3& d,
                         PathCells& cells);
  static double InterpolateIn(const Cell& cell);
  // The corner table, made at its first use.
  const Corners* CornerTable() const;

  // Stopping point by point, with the potential energy where one is given.
  double StoppingInField(double Z1, double mass, double energy, const Vec3& start, const Vec3& end,
                         const std::function<double(const Vec3&)>& potentialEnergy) const;

  bool ReadBinary(const std::string& twin);
  bool ReadText(const std::string& path);

  double side_[3] = {0, 0, 0};
  int nx_ = 0, ny_ = 0, nz_ = 0;
  int strideI_ = 0, strideJ_ = 0;
  size_t bytes_ = 0;
  // Shared so that copies of a crystal (the ion loop keeps one per layer
  // change) do not copy the 11 MB grid.
  std::shared_ptr<double[]> values_;
  // The loss along a path reads the table at points scattered over it, far
  // beyond the caches, and the rows of a cell's eight corners lie apart: the
  // corner table holds, at every grid point (i, j, k), the values at (i, j),
  // (i, j + 1), (i + 1, j) and (i + 1, j + 1) at that k, in single
  // precision (wrapped periodically), so a cell's corners lie side by side
  // in one or two cache lines; for a table that repeats itself within the
  // box (a face-centred lattice), at a quarter of the points only. Made from
  // the values at the first loss along a path and shared, like them, by the
  // copies of the table.
  std::shared_ptr<Corners> corners_;
  // The path last asked for and its cells, until a loss along it.
  struct AskedPath;
  // Shared by copies, like the corner table the cells are of.
  mutable std::shared_ptr<AskedPath> asked_;
};

// One lattice site of a density superposition: its position in the block (A),
// its first and second species index and the occupation p of the first.
struct DensitySite {
  double x, y, z;
  int first, second;
  double p;
};

// Fills edt (already created) with the sum over every site of its atoms'
// densities at each grid point of the box centred on the origin. Planes of
// constant i are shared among `threads` workers (0: every core); each point's
// sum runs over the sites in their order, so the result does not depend on
// the number of threads. planeDone(n) is called in plane order with the
// number of planes finished.
void SuperposeDensities(EDT& edt, const DensitySite* sites, size_t count, const EDT1D* tables,
                        unsigned threads, const std::function<void(int)>& planeDone);

// The density table of a crystal box (a, b, c) from its sites: 112 points on
// each axis, built on every core with the countdown of planes on standard
// error, the time taken, and the binary twin written as $EDTDIR + name +
// ".lit" (the body of Crystal::MakeDensity). planeDone, when given, hears
// of each plane finished, as SuperposeDensities tells it.
constexpr int kDensityGridPoints = 112;
void BuildDensityTable(EDT& edt, double a, double b, double c, const DensitySite* sites, size_t count,
                       const char* name, const EDT1D* tables,
                       const std::function<void(int)>& planeDone = std::function<void(int)>());
