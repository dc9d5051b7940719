#include "scattering/ScatterTables.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "target/Atom.h"
#include "support/Fatal.h"
#include "support/List.h"
#include "scattering/ScatterCalc.h"
#include "scattering/Screening.h"
#include "support/TableBuild.h"
#include "support/TableFile.h"

namespace {

// Whole content of a file; false when it cannot be opened.
bool ReadAll(const std::string& path, std::string& bytes) {
  bytes.clear();
  std::FILE* f = OpenTableFile(path, "rb");
  if (!f) return false;
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
  bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

void Say(const std::string& text) {
  std::fputs(text.c_str(), stderr);
  std::fflush(stderr);
}

// A real as the engine's streams show it (six significant digits).
std::string Real(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

std::string WithExtension(const std::string& path, const char* extension) {
  std::size_t dot = path.rfind('.');
  return path.substr(0, dot) + "." + extension;
}

const char kBinaryFormat[] = "nE=%2d,n_S=%2d,nV=%1d";

}  // namespace

TBL::TBL() {
  std::memset(header_, '%', HeaderBytes);
  header_[HeaderBytes] = '\0';
}

TBL::~TBL() {
  for (auto& row : tables_)
    for (double*& t : row) {
      delete[] t;
      t = nullptr;
    }
}

void TBL::SetSpecies(int count, const Species* species, const PotentialCodes* codes) {
  ZOR_ASSERT(count >= 0 && count <= MaxSpecies);
  count_ = count;
  for (int i = 0; i < count; i++) species_[i] = species[i];
  for (int i = 0; i < count; i++)
    for (int j = 0; j < count; j++) {
      int zi = species[i].Z, zj = species[j].Z, code = 0;
      if (codes && zi >= 0 && zi < 100 && zj >= 0 && zj < 100)
        code = (*codes)[zi][zj] ? (*codes)[zi][zj] : (*codes)[zj][zi];
      codes_[i][j] = code;
    }
}

double*& TBL::Slot(int i, int j) {
  ZOR_ASSERT(i >= 1 && i <= count_ && j >= 1 && j <= count_);
  return tables_[i - 1][j - 1];
}

const double* TBL::Table(int i, int j) const {
  ZOR_ASSERT(i >= 1 && i <= count_ && j >= 1 && j <= count_);
  return tables_[i - 1][j - 1];
}

int TBL::PotentialCode(int i, int j) const {
  ZOR_ASSERT(i >= 1 && i <= count_ && j >= 1 && j <= count_);
  return codes_[i - 1][j - 1];
}

std::string TBL::Name(int i, int j) const {
  ZOR_ASSERT(i >= 1 && i <= count_ && j >= 1 && j <= count_);
  char name[32];
  std::snprintf(name, sizeof name, "%cel%02d%02d.dat", SSF::Letter(codes_[i - 1][j - 1]),
                species_[i - 1].Z, species_[j - 1].Z);
  return name;
}

double* TBL::Allocate(const char* error) {
  double* t = new (std::nothrow) double[TableValues];
  if (!t) FatalError(302, error);
  return t;
}

void TBL::LoadAll(const List<Atom>& atoms, const PotentialCodes& codes) {
  int count = atoms.NumberOfElements();
  ZOR_ASSERT(count <= MaxSpecies);
  Species species[MaxSpecies];
  for (int i = 1; i <= count; i++) {
    const Atom& atom = atoms.At(i)->data;
    species[i - 1].Z = atom.z;
    species[i - 1].mass = atom.mass;
  }
  SetSpecies(count, species, &codes);
  LoadAll();
}

void TBL::LoadAll() {
  std::string dir = SSF::TablesDir();
  for (int i = 1; i <= count_; i++)
    for (int j = 1; j <= count_; j++) {
      if (Slot(i, j)) continue;
      std::string path = dir + Name(i, j);
      if (LoadBinary(i, j, WithExtension(path, "lit"))) continue;
      if (LoadASCII(i, j, path)) SaveBinary(i, j, WithExtension(path, "lit"));
    }
}

bool TBL::LoadBinary(int i, int j, const std::string& path) {
  std::string bytes;
  if (!ReadAll(path, bytes)) return false;
  double* t = Allocate(
      ("# Error: TBL::LoadBinary, I Can't Allocate " + std::to_string(TableBytes) + " bytes !!\n")
          .c_str());

  // A twin is trusted only when it is whole: the right size, our header
  // and finite numbers. Anything else (a run stopped while writing it, a
  // file from elsewhere) is left for the text table or a new generation.
  char format[32];
  std::snprintf(format, sizeof format, kBinaryFormat, ScatterGrid::N_ENERGY, ScatterGrid::N_S,
                ScatterGrid::N_V);
  bool whole = bytes.size() == HeaderBytes + TableBytes &&
               std::memcmp(bytes.data(), format, std::strlen(format) + 1) == 0;
  if (whole) {
    std::memcpy(t, bytes.data() + HeaderBytes, TableBytes);
    for (int k = 0; k < TableValues && whole; k++) whole = std::isfinite(t[k]);
  }
  if (!whole) {
    delete[] t;
    Say("# Damaged table " + path + " (" + std::to_string(bytes.size()) + " bytes), not used\n");
    return false;
  }
  std::memcpy(header_, bytes.data(), HeaderBytes);
  delete[] Slot(i, j);
  Slot(i, j) = t;
  double percent = 100.0 * (double)(bytes.size() - HeaderBytes) / (double)TableBytes;
  Say("# Found " + path + " (" + Real(percent) + "%) OK. \n");
  return true;
}

bool TBL::LoadASCII(int i, int j, const std::string& path) {
  std::string bytes;
  if (!ReadAll(path, bytes)) return false;
  double* t = Allocate(
      ("# Error: TBL::LoadASCII, Can't allocate " + std::to_string(TableBytes) + " bytes !! \n")
          .c_str());

  // Header line: its first 200 characters are kept (they may hold a
  // terminating zero); a longer line is skipped to its end.
  std::size_t end = bytes.find('\n');
  if (end == std::string::npos) end = bytes.size();
  std::string head = bytes.substr(0, std::min(end, HeaderBytes));

  // Exactly the table's count of numbers, and nothing else after them.
  std::string body = bytes.substr(end);
  const char* cursor = body.c_str();
  bool whole = true;
  for (int k = 0; k < TableValues && whole; k++) {
    char* next = nullptr;
    t[k] = std::strtod(cursor, &next);
    whole = next != cursor && std::isfinite(t[k]);
    cursor = next;
  }
  if (whole) {
    while (*cursor == ' ' || *cursor == '\t' || *cursor == '\r' || *cursor == '\n') cursor++;
    whole = cursor == body.c_str() + body.size();
  }
  if (!whole) {
    delete[] t;
    Say("# Damaged table " + path + " (not " + std::to_string(TableValues) +
        " numbers), not used\n");
    return false;
  }
  std::memcpy(header_, head.data(), head.size());
  delete[] Slot(i, j);
  Slot(i, j) = t;
  Say("# Found " + path + "\n");
  return true;
}

void TBL::SaveBinary(int i, int j, const std::string& path) {
  const double* t = Table(i, j);
  // The format goes over the start of the header buffer; the rest keeps
  // what the last text table left there.
  char format[32];
  int n = std::snprintf(format, sizeof format, kBinaryFormat, ScatterGrid::N_ENERGY,
                        ScatterGrid::N_S, ScatterGrid::N_V);
  std::memcpy(header_, format, (std::size_t)n + 1);
  if (!t || !WriteTableAtomically(path, header_, HeaderBytes, t, TableBytes))
    FatalError(301, "# Error: TBL::SaveBinary, Can't write in " + path + "\n");
}

void TBL::Generate(int i, int j) {
  const Species& a = species_[i - 1];
  const Species& b = species_[j - 1];
  std::string name = Name(i, j);
  std::string path = SSF::TablesDir() + name;
  // Runs started together on a folder without the table make it once: the
  // others wait for it and load it.
  const std::string twin = WithExtension(path, "lit");
  TableBuild build(twin);
  if (build.waited() || TableFileSize(twin) >= 0 || TableFileSize(path) >= 0) {
    if (LoadBinary(i, j, twin)) return;
    if (LoadASCII(i, j, path)) {
      SaveBinary(i, j, twin);
      return;
    }
  }
  Say("# Generating nuclear stopping table " + name + "\n");
  Say("# Z1 = " + std::to_string(a.Z) + ",Z2 = " + std::to_string(b.Z) + ",W1 = " + Real(a.mass) +
      ",W2 = " + Real(b.mass) + "\n");
  {
    TC calc;
    calc.Init(a.Z, b.Z, a.mass, b.mass, PotentialCode(i, j), ScatterGrid::N_ENERGY);
    calc.CalcAll(threads);
    calc.SAVE_ASCII(path, ScatterGrid::N_ENERGY);
  }
  if (!LoadASCII(i, j, path))
    FatalError(300, "# Error: TBL::Generate, I can't read back " + path + "\n");
  SaveBinary(i, j, twin);
}

namespace {

// Bisection over a grid: the exact point when hit, else the point below
// (0 below the first point).
int Bracket(double x, const double* grid, int n) {
  // On the (strictly ascending) grids that is the last point not above x,
  // or 0: found by halving without branches, as the lookups come in no
  // pattern a branch predictor could learn. Not a number takes the
  // bisection's own answer.
  if (x == x && n > 0) {
    int base = 0;
    for (int length = n; length > 1;) {
      const int half = length / 2;
      base = grid[base + half] <= x ? base + half : base;
      length -= half;
    }
    return base;
  }
  int lo = 0, hi = n;
  while (hi - lo > 1) {
    int mid = (lo + hi) / 2;
    if (x == grid[mid]) return mid;
    if (x < grid[mid])
      hi = mid;
    else
      lo = mid;
  }
  return std::max(lo, 0);
}

// The last energy grid point not above the lower end of each bin of the
// energies from 8 eV to 16.8 MeV, by binary exponent and the first four
// bits of the mantissa: a bin spans a factor of 17/16 at most, less than
// any two neighbouring grid points, so an energy lies at its bin's entry or
// one point past it. A bin's lower end is a double of its own: no rounding.
struct EnergyBins {
  static constexpr int kFirstExponent = 3, kExponents = 21;  // 2^3 .. 2^24 eV
  static constexpr int kBins = kExponents * 16;
  static int Key(double E) { return static_cast<int>(std::bit_cast<std::uint64_t>(E) >> 48); }
  static constexpr int kFirstKey = (1023 + kFirstExponent) << 4;
  // A bin's entry point, the point itself and the next two (the last point
  // stands in past the grid): the interval and its ends from one place.
  struct Bin {
    double at, next, after;
    int e;
  };
  Bin bin[kBins] = {};
  double last = 0.0;  // the last grid point
  EnergyBins() {
    const double* grid = ScatterGrid::Energies();
    const int n = ScatterGrid::N_ENERGY;
    last = grid[n - 1];
    for (int k = 0; k < kBins; ++k) {
      const double start = std::bit_cast<double>(static_cast<std::uint64_t>(kFirstKey + k) << 48);
      const int e = Bracket(start, grid, n);
      bin[k] = {grid[e], grid[std::min(e + 1, n - 1)], grid[std::min(e + 2, n - 1)], e};
    }
  }
};

const EnergyBins kEnergyBins;

}  // namespace

TBL::EnergyPoint TBL::AtEnergy(double E) {
  EnergyPoint at;
  at.E = E;
  // Below the last point (every energy a lookup can serve) the bin gives the
  // interval after one comparison; the rest (and not a number) bisect.
  const int key = EnergyBins::Key(E) - EnergyBins::kFirstKey;
  if (E >= 8.0 && E < kEnergyBins.last && key < EnergyBins::kBins) {
    const EnergyBins::Bin& b = kEnergyBins.bin[key];
    const bool past = b.next <= E;
    at.e = b.e + past;
    const double E0 = past ? b.next : b.at, E1 = past ? b.after : b.next;
    at.fE = (E - E0) / (E1 - E0);
    return at;
  }
  const double* energies = ScatterGrid::Energies();
  at.e = Bracket(E, energies, ScatterGrid::N_ENERGY);
  // Past the last interval Lookup stops before the fraction is used.
  if (at.e < ScatterGrid::N_ENERGY - 1) {
    const double E0 = energies[at.e], E1 = energies[at.e + 1];
    at.fE = (E - E0) / (E1 - E0);
  }
  return at;
}

TBL::ImpactBins::ImpactBins() {
  for (int s = 0; s < ScatterGrid::N_S; ++s) grid[s] = ScatterGrid::ImpactParameter(s);
  const int n = ScatterGrid::N_S;
  for (int k = 0; k < kBins; ++k) {
    const int s = Bracket(k / kPerA - 0.01, grid, n);
    bin[k] = {grid[s], grid[std::min(s + 1, n - 1)], grid[std::min(s + 2, n - 1)], s};
  }
}

const TBL::ImpactBins TBL::kImpacts;

int TBL::ImpactIntervalElse(double p) { return Bracket(p, kImpacts.grid, ScatterGrid::N_S); }

void TBL::Lookup(int i, int j, double E, double p, double values[ScatterGrid::N_V]) {
  if (!Slot(i, j)) Generate(i, j);
  Lookup(i, j, AtEnergy(E), p, values);
}

TBL::Cell TBL::LocateElse(int i, int j, const EnergyPoint& at, double p) {
  if (!Slot(i, j)) Generate(i, j);
  const double* T = Table(i, j);

  const int e = at.e;
  const int s = ImpactInterval(p);
  if (e >= ScatterGrid::N_ENERGY - 1 || s >= ScatterGrid::N_S - 1)
    FatalError(407, "# Error: Maximum energy tabulated reached\n# E= " + Real(at.E) +
                        " eV, p=" + Real(p) + " angstroms\n# nE= " + std::to_string(e) +
                        ", np=" + std::to_string(s) + "\n");

  const double* impacts = ScatterGrid::ImpactParameters();
  const double p0 = impacts[s], p1 = impacts[s + 1];
  Cell c;
  c.low = T + (e * ScatterGrid::N_S + s) * ScatterGrid::N_V;
  c.fE = at.fE;
  c.fp = (p - p0) / (p1 - p0);
  return c;
}

void TBL::Lookup(int i, int j, const EnergyPoint& at, double p, double values[ScatterGrid::N_V]) {
  const Cell c = Locate(i, j, at, p);
  for (int v = 0; v < 5; v++) values[v] = c.Value(v);
  values[0] = std::min(values[0], 0.0);
  values[3] = std::clamp(values[3], 0.0, std::max(at.E, 0.0));
  values[4] = std::max(values[4], 0.0);
  values[5] = 0.0;
  values[6] = 0.0;
}
