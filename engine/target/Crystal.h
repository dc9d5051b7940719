// The lattice of one target layer: a block of replicated unit cells round
// the origin whose sites a moving particle meets.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "target/Atom.h"
#include "density/ElectronDensity.h"
#include "support/List.h"
#include "transport/Particle.h"
#include "support/Ranmar.h"
#include "input/Records.h"
#include "target/Thermal.h"
#include "support/Vec3.h"

constexpr int kMaxBasisEntries = 30;

// A lattice site: the number (1-based) of the crystal entry it comes from,
// and its atoms: species = first atom, species2 = second atom, value = the
// first atom's share, position.
struct CrystalSite {
  int32_t entry = 0;
  AtomState atom;
};

// The sites of a lattice sorted into cubic bins by position, to find the
// sites near a line and near a point without testing every site.
struct SiteBins {
  bool valid = false;
  double lo[3] = {0, 0, 0};
  double size = 1.0;
  int count[3] = {0, 0, 0};
  std::vector<uint32_t> start;  // per bin, its first place in order (and the end)
  std::vector<uint32_t> order;  // site numbers, bin by bin
  // The sites again in the same order, each with its position beside its
  // number: the nearest-site look reads the bins round a point once per
  // turn of the lattice, by when they have left the caches, and so waits
  // for one run of memory per row of bins, not for each site's.
  struct Binned {
    double x, y, z;
    uint32_t site;
  };
  std::vector<Binned> binned;
  size_t sites = 0;

  void Build(const double* x, const double* y, const double* z, size_t n);
  // Sets in marks (one bit per site number) at least every site closer than
  // cylinder to the line through c along the unit vector d whose projection
  // on the line (from c) may exceed from (-HUGE_VAL: all of them), and every
  // site closer than sphere to c. Returns false (and marks nothing) when it
  // cannot tell (a position or direction that is not a number).
  bool Gather(double cx, double cy, double cz, double dx, double dy, double dz, double cylinder, double sphere,
              double from, std::vector<uint64_t>& marks) const;
};

// The site lists of a crystal. Copies of a Crystal share them, so that the
// ion loop's working copy of a layer's crystal rotates and restores the
// sites of the crystal kept for that layer.
struct CrystalSites {
  List<CrystalSite> working;
  List<CrystalSite> reference;
  std::array<List<CrystalSite>, kMaxBasisEntries> neighbours;

  // The working sites as flat arrays, in list order, for the placement loop
  // that runs over every site at every step. Built at the first placement;
  // rotating and restoring keep the positions in step.
  struct Flat {
    std::vector<double> x, y, z, share;
    std::vector<double> rx, ry, rz;  // the reference positions
    std::vector<uint8_t> first, second, state, code2;
    std::vector<int32_t> entry;
    std::vector<CrystalSite*> site;  // the working sites themselves
    // For a quick first look at the sites near the particle: the reference
    // positions again in single precision, in groups of up to 16 sites that
    // lie close together (kGroupLanes lanes a group: the site numbers, the
    // positions, and a bit per lane that holds a site), each group with the
    // middle of its sites and the largest distance of a site from it (made
    // a little larger than it is), the groups' values padded to a whole
    // number of 16 groups; and the largest magnitude of any coordinate. The
    // look skips every group that lies too far off, and allows for its
    // rounding.
    static constexpr size_t kGroupLanes = 16;
    std::vector<float> fx, fy, fz;
    std::vector<uint32_t> groupSite;
    std::vector<uint16_t> groupValid;
    std::vector<float> groupX, groupY, groupZ, groupRadius;
    size_t groups = 0;
    double extent = 0.0;
    // Makes the groups from the reference positions and sets extent.
    void SetFloats();
    // Per site, the generation its working position was last set for.
    std::vector<uint64_t> stamp;
  } flat;
  bool flatValid = false;
  // Whether the working sites are turned away from the reference ones (by
  // rotation), and the bins of the reference positions.
  //
  // A turn or a restore only takes note of where the working sites are to
  // stand: the particle meets few of them before the next turn, so each
  // site's flat position is moved there when it is first read (Settle; the
  // flat arrays' stamp of a site equals generation once it stands where the
  // last turn or restore put it), and the working list follows when every
  // site is settled (SettleAll). Whatever reads the working positions
  // settles them first.
  bool rotated = false;
  uint64_t generation = 0;
  // Whether every working site stands where it is to (none to settle).
  bool settled = false;
  // Whether the working sites and their flat arrays stand at the reference
  // positions since the last restore: restoring them again changes nothing.
  bool atReference = false;
  Matrix3 rotation;
  bool rigid = true;
  SiteBins bins;
  // Working arrays of one placement: the sites that may matter, their RANMAR
  // draws (table values before the carry) and the carry steps to each draw,
  // the jumps of the sign generator to each of its draws, the sites placed,
  // and the generator as it was (for the rare case that needs every draw);
  // for the candidates, a bit each while they are left to treat, their
  // projections (and whether they lie outside the sphere, or the quick
  // look's bounds of both).
  struct Scratch {
    struct Step {
      uint32_t a, b;  // state(m + 1) = a state(0) + b
    };
    std::vector<double> inside;
    std::vector<uint32_t> candidates, placed, wanted;
    std::vector<uint64_t> alive;
    std::vector<double> key;
    std::vector<uint8_t> beyond;
    std::vector<float> lowest;
    std::vector<uint64_t> gathered;
    std::vector<int32_t> raw, stream, carryStep;
    std::vector<Step> signTable;
    Ranmar before;
    // The sites of the bins round a point and their squared distances from
    // it, for the nearest site.
    std::vector<std::pair<uint32_t, double>> around;
  } scratch;

  // Moves working site k of the flat arrays (which must be valid) to where
  // the last turn or restore put it, unless it stands there.
  void Settle(size_t k) {
    if (flat.stamp[k] != generation) Place(k);
  }
  // Where working site k is to stand after the last turn or restore,
  // worked out as settling it would (the flat arrays must be valid).
  Vec3 Where(size_t k) const {
    const Vec3 r(flat.rx[k], flat.ry[k], flat.rz[k]);
    return rotated ? rotation.Apply(r) : r;
  }
  // Working site k where it is to stand (from the flat arrays: the list's
  // node lies far off in memory).
  CrystalSite Working(size_t k) const {
    CrystalSite site;
    site.entry = flat.entry[k];
    site.atom.species = flat.first[k];
    site.atom.state = flat.state[k];
    site.atom.position = flat.stamp[k] == generation ? Vec3(flat.x[k], flat.y[k], flat.z[k]) : Where(k);
    site.atom.species2 = flat.second[k];
    site.atom.code2 = flat.code2[k];
    site.atom.value = flat.share[k];
    return site;
  }
  // Every working site, in the flat arrays and the list, where it is to
  // stand (nothing while the flat arrays are not made: the working list is
  // then as it stands).
  void SettleAll();

 private:
  void Place(size_t k);
};

// The quick look for the placement: sets in marks (one bit per site
// number, (n + 63) / 64 words) at least every site whose reference position
// lies closer than sqrt(sphere) to c, or closer than sqrt(cylinder) to the
// line through c along the unit vector d with its projection on the line
// (from c) above from (-HUGE_VAL: any). Works in single precision with the
// bounds widened for its rounding. Returns false (and sets nothing) where
// the processor lacks the vector instructions or the values are out of its
// range.
bool LookNearSites(const CrystalSites::Flat& flat, const Vec3& c, const Vec3& d, double sphere, double cylinder,
                   double from, std::vector<uint64_t>& marks);
// The same look, giving the numbers of the sites it finds, ascending, in
// sites and their count in count (sites and key have room for the number
// of sites of the block and 16 more); with each, at the same place of key,
// a value no larger than its projection on the line when it surely lies
// outside the sphere, else minus infinity.
bool LookNearSitesInOrder(const CrystalSites::Flat& flat, const Vec3& c, const Vec3& d, double sphere,
                          double cylinder, double from, uint32_t* sites, float* key, size_t& count);
// The ways of the placement's quick look, by the vector instructions they
// need (each needs those of the ones before): none (the sites near the
// path are gathered from bins of the lattice), 8 lanes (AVX2 and FMA), 16
// lanes (AVX-512). The placement's results are the same on every route. The
// best one the processor has is taken; another one that it has can be
// taken instead (for tests and measurements), which returns false and
// changes nothing where the processor lacks it.
enum class LookRoute { kBins, kLanes8, kLanes16 };
LookRoute PlacementLookRoute();
bool TakePlacementLookRoute(LookRoute route);
const char* LookRouteName(LookRoute route);
// Writes the numbers of the sites marked in marks (one bit per site number),
// ascending, to out and returns their count; out has room for 16 more than
// that.
size_t MarkedSites(const std::vector<uint64_t>& marks, uint32_t* out);

class TableBuild;

class Crystal {
 public:
  Crystal();
  // box: the periodic box (lattice parameters; (0, 0, 0) means 5.431 on each
  // axis); halfSize: half-size of the replicated block in cells; the
  // interaction radius, minimum step and simultaneous-collision window.
  Crystal(const Vec3& box, double halfSize, double radius, double minStep, double window);

  // Adds the sites of one crystal entry over the whole block (cell units).
  void MakeIt1(const XTalEntry& entry);
  // Cell geometry from the lattice parameters and angles (degrees): volume,
  // Wigner-Seitz radius, density; site positions become Angstrom.
  void SetCell(const Vec3& lattice, const Vec3& angles);
  // The neighbour list of the entry at position (cell units), sorted by
  // distance from the entry.
  void MakeNeighbors(const Vec3& entryPosition);
  // Stores the parameters and makes the working sites the reference ones.
  void CopySites(const Vec3& box, double halfSize, double radius, double minStep, double window);
  // Working sites back to the reference positions.
  void RestoreSites();
  // Working sites := m x reference sites; returns the number of sites.
  // (Both are carried out site by site as the sites are read.)
  int RotateSites(const Matrix3& m);
  // Every working site (the list and the flat arrays) where the last turn
  // or restore put it, for reading the positions directly.
  void SettleSites() const { sites->SettleAll(); }
  // Writes the sites as an XYZ file (positions in target axes); returns the
  // number of sites. A file that cannot be opened stops the run (300).
  int ShowToXMol(const std::string& fileName, const List<Atom>& atoms, const Matrix3& axes) const;

  // Places the lattice atoms ahead of particle, each displaced at random
  // by its thermal vibration and with a random occupant, into neighbours;
  // returns their number. top/bottom: the target's depth bounds. minMiss2,
  // unless null, receives the smallest squared miss distance of the sites
  // not placed (worked out only when it is asked for or no site is placed).
  int PlaceThermalNeighbors(List<Particle>& neighbours, Particle& particle, Ranmar& ranmar,
                            SignGenerator& sign, const ThermalTables& thermal, const Matrix3& axes,
                            double top, double bottom, double* minMiss2);

  static double DistanceToSite(const CrystalSite& site, const Vec3& point);
  // The working site nearest to point (the first of equals in site order),
  // as List::FindMin with DistanceToSite finds it. Only the sites of the
  // bins round the point are measured, where a lattice turned without
  // changing lengths allows it.
  CrystalSite NearestSite(const Vec3& point) const;
  // Fills sites->flat from the working list.
  void BuildFlatSites() const;

  // Builds edt from the isolated-atom densities (indexed by species) of all
  // working sites and saves it as "name.lit" in $EDTDIR (CrystalDensity.cpp);
  // with a build, its progress is told to the runs that wait for it.
  int MakeDensity(const std::string& name, const EDT1D* tables, TableBuild* build = nullptr);

  // Cell units to Angstrom (the block's third axis runs against c).
  Vec3 ToAngstrom(const Vec3& cell) const { return cellA * cell.x + cellB * cell.y - cellC * cell.z; }
  int NumberOfSites() const { return sites->working.NumberOfElements(); }

  Vec3 box{5.431, 5.431, 5.431};
  double halfSize = 1.5;
  int32_t replication = 3;  // cells per axis on each side
  double radius = 0.0;
  double radius2 = 0.0;
  double minStep = 0.0;
  double window = 0.0;
  int32_t basisEntries = 0;     // entries added by MakeIt1
  int32_t neighbourEntries = 0;  // entries given to MakeNeighbors
  std::shared_ptr<CrystalSites> sites;
  CrystalSite nearest;
  Vec3 cellA, cellB, cellC;  // cell vectors, Angstrom
  double cellVolume = 0.0;   // A^3
  double wignerSeitz2 = 0.0;  // A^2
  double density = 0.0;       // at/cm^3
  std::string edtName;        // the layer's electron density table
  EDT edt;                    // its values (shared by copies of the crystal)
  // The displaced atoms within 3 A of the particle at the last placement,
  // in site order (simulation frame). Worked out when first asked for
  // after each placement, from what the placement kept: the thermal tables
  // it was given must still be there.
  const List<Vec3>& Displaced() const;

 private:
  // What the last placement leaves to work out the displaced atoms from:
  // the atoms it treated anyway, with their places in its order of sites,
  // and the sites it passed over (found only as near the particle: none of
  // them can be placed), each with its place, its number and its four
  // draws as the generator gave them; and the step's values they need.
  struct PendingDisplaced {
    bool pending = false;
    std::vector<Vec3> treated;  // (the first treatedCount)
    std::vector<uint32_t> treatedPlace;
    size_t treatedCount = 0;
    std::vector<uint32_t> passedPlace, passedSite;  // (the first passedCount)
    std::vector<int32_t> passedRaw;
    size_t passedCount = 0;
    Vec3 c, r;  // the particle in the block and in the simulation frame
    bool turned = false;
    Matrix3 turn;
    int32_t carry0 = 0;
    uint32_t sign0 = 0;
    const ThermalTables* thermal = nullptr;
    std::array<double, 11> amplitude{};
  };
  mutable PendingDisplaced pendingDisplaced_;
  mutable List<Vec3> displaced_;
};
