// Scattering tables of every pair of atom species: seven values of the
// two-body collision on a grid of 72 energies and 30 impact parameters,
// loaded from the table directory (binary twin ".lit" first, else the text
// table ".dat", which then gets its twin), generated with the scattering
// calculator when missing, and interpolated by Lookup.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "scattering/ScatterGrid.h"

struct Atom;
template <class T>
class List;

class TBL {
 public:
  static constexpr int MaxSpecies = 10;
  static constexpr int TableValues = ScatterGrid::N_ENERGY * ScatterGrid::N_S * ScatterGrid::N_V;
  static constexpr std::size_t TableBytes = TableValues * sizeof(double);  // 120,960
  static constexpr std::size_t HeaderBytes = 200;

  // Potential code by pair of atomic numbers (0..99), 0 = none: the
  // "SpecificPotential" table.
  using PotentialCodes = std::array<std::array<std::int16_t, 100>, 100>;

  struct Species {
    int Z = 0;
    double mass = 0.0;  // mass units
  };

  TBL();
  ~TBL();
  TBL(const TBL&) = delete;
  TBL& operator=(const TBL&) = delete;

  // The species of the run (atom list order; species numbers count from
  // 1) and the table of potential codes by pair of atomic numbers (null:
  // every pair universal). A pair takes the code given for it in either
  // order.
  void SetSpecies(int count, const Species* species, const PotentialCodes* codes = nullptr);
  // Loads the tables of every ordered pair that has a valid file; a pair
  // without one is generated at its first lookup.
  void LoadAll();
  // The same for the run's element list and its pair potential table.
  void LoadAll(const List<Atom>& atoms, const PotentialCodes& codes);

  // Pair (i, j): projectile species i on an atom of species j.
  std::string Name(int i, int j) const;  // "Zel0514.dat"
  int PotentialCode(int i, int j) const;
  bool LoadBinary(int i, int j, const std::string& path);
  bool LoadASCII(int i, int j, const std::string& path);
  void SaveBinary(int i, int j, const std::string& path);
  void Generate(int i, int j);

  // The seven values for projectile species i with energy E (eV) hitting
  // an atom of species j at rest with impact parameter p (A):
  //   0 where the projectile's outgoing asymptote crosses its incoming
  //     line, from the atom along the incoming direction (A, <= 0)
  //   1 where the recoil's asymptote crosses the line of incidence
  //     through the atom (A)
  //   2 cosine of the recoil's angle to the incoming direction
  //   3 projectile's energy after the collision (eV, 0..E)
  //   4 energy of the recoil (eV, >= 0)
  //   5, 6 zero
  // Past the last energy or impact-parameter interval the program stops
  // with exit 407.
  void Lookup(int i, int j, double E, double p, double values[ScatterGrid::N_V]);

  // Where an energy lies on the energy grid: the interval (the point not
  // above E, 0 below the grid) and the fraction of the way through it. The
  // candidates of one collision step all meet the projectile at one energy:
  // they share this, and each lookup brackets only its impact parameter.
  struct EnergyPoint {
    double E = 0.0;
    int e = 0;
    double fE = 0.0;
  };
  static EnergyPoint AtEnergy(double E);
  // Lookup at at.E, the same values to the last bit.
  void Lookup(int i, int j, const EnergyPoint& at, double p, double values[ScatterGrid::N_V]);
  // A lookup in two halves, for a caller that needs few of the values of
  // most lookups: the table cell of (i, j, at, p) (with Lookup's checks),
  // then any value v (0..4) of it as Lookup interpolates it, before
  // Lookup's limits.
  struct Cell {
    const double* low;  // node (e, s); (e, s + 1) follows, (e + 1, s) a row on
    double fE, fp;
    double Value(int v) const {
      constexpr int N_V = ScatterGrid::N_V, row = ScatterGrid::N_S * ScatterGrid::N_V;
      const double t00 = low[v], t10 = low[row + v];
      const double t01 = low[N_V + v], t11 = low[row + N_V + v];
      const double lowP = t00 + fE * (t10 - t00);
      const double highP = t01 + fE * (t11 - t01);
      return lowP + fp * (highP - lowP);
    }
    // Asks the memory for the cell's nodes, ahead of Value.
    void Fetch() const {
#if defined(__GNUC__)
      constexpr int N_V = ScatterGrid::N_V, row = ScatterGrid::N_S * ScatterGrid::N_V;
      __builtin_prefetch(low);
      __builtin_prefetch(low + N_V);
      __builtin_prefetch(low + row);
      __builtin_prefetch(low + row + N_V);
#endif
    }
  };
  Cell Locate(int i, int j, const EnergyPoint& at, double p) {
    // Inline for the common case: a loaded table, inside the grid.
    const double* T = i >= 1 && i <= count_ && j >= 1 && j <= count_ ? tables_[i - 1][j - 1] : nullptr;
    int s;
    double p0, p1;
    if (InBins(p)) {
      const ImpactBins::Bin& b = kImpacts.bin[static_cast<int>(p * ImpactBins::kPerA)];
      const bool past = b.next <= p;
      s = b.s + past;
      p0 = past ? b.next : b.at;
      p1 = past ? b.after : b.next;
    } else {
      s = ImpactIntervalElse(p);
      if (s >= ScatterGrid::N_S - 1) return LocateElse(i, j, at, p);
      p0 = kImpacts.grid[s];
      p1 = kImpacts.grid[s + 1];
    }
    if (!T || at.e >= ScatterGrid::N_ENERGY - 1 || s >= ScatterGrid::N_S - 1) return LocateElse(i, j, at, p);
    Cell c;
    c.low = T + (at.e * ScatterGrid::N_S + s) * ScatterGrid::N_V;
    c.fE = at.fE;
    c.fp = (p - p0) / (p1 - p0);
    return c;
  }
  // The impact parameter's interval on its grid (the point not above p, 0
  // below the grid; N_S - 1 at or past the last point).
  static int ImpactInterval(double p) {
    if (InBins(p)) {
      const ImpactBins::Bin& b = kImpacts.bin[static_cast<int>(p * ImpactBins::kPerA)];
      return b.s + (b.next <= p);
    }
    return ImpactIntervalElse(p);
  }

  // The table of a pair (energy-major: (e * 30 + s) * 7 + v), or null.
  const double* Table(int i, int j) const;
  const char* Header() const { return header_; }

  // Threads used to generate a table: 0 one per core, 1 this thread only.
  int threads = 0;

 private:
  // The impact-parameter grid, and the last grid point not above the lower
  // end of each 0.05 A wide bin, less a margin. Above 0.05 A the grid points
  // lie on multiples of 0.05: a bin holds at most the point at its lower
  // end, so an impact parameter lies at its bin's entry or one point past
  // it. (A grid point's own bin, rounding and all, is at most one point past
  // the entry; any larger value falls in the same bin or a later one.)
  // A bin holds its entry point, that point itself and the next two (the
  // last point stands in past the grid): the interval and its ends from one
  // place.
  struct ImpactBins {
    static constexpr double kPerA = 20.0;
    static constexpr int kBins = 101;  // up to the last point, 5 A, and a spare
    struct Bin {
      double at, next, after;
      int s;
    };
    double grid[ScatterGrid::N_S];
    Bin bin[kBins];
    ImpactBins();
  };
  static const ImpactBins kImpacts;
  // Between 0.1 A and the last point (nearly every lookup) the bin gives the
  // interval after one comparison; the rest (and not a number) bisect.
  static bool InBins(double p) { return p >= 0.1 && p < kImpacts.grid[ScatterGrid::N_S - 1]; }
  static int ImpactIntervalElse(double p);
  // Locate for a table still to be generated, or outside the grid (stops).
  Cell LocateElse(int i, int j, const EnergyPoint& at, double p);

  double*& Slot(int i, int j);
  double* Allocate(const char* error);

  int count_ = 0;
  Species species_[MaxSpecies];
  int codes_[MaxSpecies][MaxSpecies] = {};
  double* tables_[MaxSpecies][MaxSpecies] = {};
  char header_[HeaderBytes + 1];
};
