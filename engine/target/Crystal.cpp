/*
 * Fills a block of cells with lattice sites and answers which site lies nearest to a point.
 * MakeIt1 runs once per basis entry, then SetCell turns the positions into Angstrom, and CopySites
 * makes them the reference that later turns start from. RotateSites and RestoreSites move no site:
 * they raise a generation number, and positions are worked out when a search or a walk of the list
 * needs them. The site list and the flat arrays mirror each other, so code that changes the list
 * settles it first and then clears flatValid.
 */
#include "target/Crystal.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iomanip>

#include "support/Fatal.h"

namespace {

const Vec3 kDefaultBox{5.431, 5.431, 5.431};

// The comparison is exact: only a box with all three edges zero is replaced, while one with a
// single zero edge is kept.
Vec3 EffectiveBox(const Vec3& box) { return box == kZeroVector ? kDefaultBox : box; }

// The cosine of 90 degrees comes out near 6e-17 rather than 0; clearing such residues keeps the
// vectors of a right-angled cell exactly on their axes.
double Clean(double v) { return std::fabs(v) < 1.0862e-05 ? 0.0 : v; }
Vec3 Clean(const Vec3& v) { return {Clean(v.x), Clean(v.y), Clean(v.z)}; }

}  // namespace

Crystal::Crystal() : sites(std::make_shared<CrystalSites>()) {}

Crystal::Crystal(const Vec3& b, double h, double r, double g, double w)
    : box(EffectiveBox(b)), halfSize(h), radius(r), radius2(r * r), minStep(g), window(w),
      sites(std::make_shared<CrystalSites>()) {
  // The cell edges follow the box until SetCell puts the real lattice in their place.
  cellA = Vec3(box.x, 0, 0);
  cellB = Vec3(0, box.y, 0);
  cellC = Vec3(0, 0, box.z);
}

// Adds one basis entry's sites in every cell of the block, at positions counted in cell edges.
// They stay in that unit until SetCell converts them.
void Crystal::MakeIt1(const XTalEntry& e) {
  ZOR_ASSERT(e.cellType >= kPrimitive && e.cellType <= kFaceCentered);
  ++basisEntries;
  if (basisEntries > kMaxBasisEntries)
    FatalError(401, "# Error: Crystal::MakeIt1, Maximum number of lattice sites reached " +
                        std::to_string(basisEntries) + " " + std::to_string(kMaxBasisEntries) + "\n");
  // The block runs from -n to n - 1 cells along each axis. A halfSize of 1 gives 5, halved as an
  // integer to n = 2, so 4 cells a side and 64 in all.
  replication = static_cast<int32_t>((0.5 + halfSize) * 2 + 2) / 2;
  // Indexed by cellType: the centring sites added to the base position. The last row has three,
  // which makes four sites per cell for that type.
  static const Vec3 kExtra[7][3] = {
      {},
      {},
      {{0.5, 0.5, -0.5}},
      {{0.5, 0.5, 0.0}},
      {{0.0, 0.5, -0.5}},
      {{0.5, 0.0, -0.5}},
      {{0.5, 0.5, 0.0}, {0.0, 0.5, -0.5}, {0.5, 0.0, -0.5}},
  };
  static const int kExtraCount[7] = {0, 0, 1, 1, 1, 1, 3};
  // This must come before flatValid is cleared: SettleAll returns at once when the flag is false,
  // and positions held only in the flat arrays would never reach the list.
  sites->SettleAll();
  sites->flatValid = false;
  sites->atReference = false;
  sites->bins.valid = false;
  const int n = replication;
  auto add = [&](const Vec3& cellPosition) {
    CrystalSite site;
    site.entry = basisEntries;
    site.atom = AtomState(static_cast<uint8_t>(e.first), kLatticeAtom, cellPosition, 0, e.fraction);
    // The AtomState constructor copies the first species into species2, so the entry's second
    // species has to be set afterwards.
    site.atom.species2 = static_cast<uint8_t>(e.second);
    sites->working.Add(site);
  };
  for (int i = -n; i < n; ++i)
    for (int j = -n; j < n; ++j)
      for (int k = -n; k < n; ++k) {
        const Vec3 base = e.position + Vec3(i, j, k);
        add(base);
        for (int x = 0; x < kExtraCount[e.cellType]; ++x) add(base + kExtra[e.cellType][x]);
      }
}

// Lays the first edge along x and the second in the xy plane. angles.x lies between the second and
// third edges, angles.y between the first and third, and angles.z between the first and second.
// Needs the sites of MakeIt1, since the density is found by counting them.
void Crystal::SetCell(const Vec3& lattice, const Vec3& angles) {
  const double a = lattice.x, b = lattice.y, c = lattice.z;
  ZOR_ASSERT(a > 0 && b > 0 && c > 0);
  ZOR_ASSERT(angles.x > 0 && angles.y > 0 && angles.z > 0);
  const double rad = 0.017453292519943295;
  const double ca = std::cos(angles.x * rad), cb = std::cos(angles.y * rad);
  const double cg = std::cos(angles.z * rad), sg = std::sin(angles.z * rad);
  cellA = Clean(Vec3(a, 0.0, 0.0));
  cellB = Clean(Vec3(b * cg, b * sg, 0.0));
  const double cy = (ca - cb * cg) / sg;
  // Rounding, or three angles that no cell can have, may push the root's argument below zero. It
  // is then taken as 0, which leaves the third edge in the plane of the other two instead of
  // giving a NaN.
  cellC = Clean(Vec3(c * cb, c * cy, c * std::sqrt(std::fmax(0.0, 1.0 - cb * cb - cy * cy))));
  cellVolume = std::fabs(Dot(cellA, Cross(cellB, cellC)));

  // The block has (2n)^3 cells. With n = 2 and 512 sites that is 64 cells of 8 sites each.
  const double cells = 8.0 * replication * replication * replication;
  const double perCell = NumberOfSites() / cells;
  // The cube of the radius of a sphere with one site's share of the cell volume. A cubic cell of
  // edge 5.431 with 8 sites has 160.19 cubic Angstrom, so x is about 4.78, r about 1.685 and the
  // density about 4.99e22 per cubic centimetre.
  const double x = 0.75 * cellVolume / (3.141592654 * perCell);
  const double r = std::exp(std::log(x) / 3.0);
  wignerSeitz2 = r * r;
  density = perCell / cellVolume * 1e24;

  sites->SettleAll();
  // Changes the unit of the positions in place, so a second SetCell would put the same sites
  // through ToAngstrom again.
  for (CrystalSite& s : sites->working) s.atom.position = ToAngstrom(s.atom.position);
  sites->flatValid = false;
  sites->atReference = false;
  sites->bins.valid = false;
}

// Lists the sites around one basis entry, with positions relative to it. The list's place follows
// the order of the calls, and the entry must go through the same cell as the sites, so SetCell
// comes first.
void Crystal::MakeNeighbors(const Vec3& entryPosition) {
  ++neighbourEntries;
  if (neighbourEntries > kMaxBasisEntries)
    FatalError(401, "# Error: Crystal::MakeNeighbors, Maximum number of lattice sites reached\n");
  const Vec3 p = ToAngstrom(entryPosition);
  // Half the diagonal of a cube with the box's longest edge, plus radius. Any site nearer than
  // radius to a point of such a cube centred on the entry is thereby included. For an edge of
  // 5.431 and a radius of 3 the cutoff is about 7.70.
  const double cutoff = std::fmax(box.x, std::fmax(box.y, box.z)) * 0.8660254037844386 + radius;
  List<CrystalSite>& list = sites->neighbours[neighbourEntries - 1];
  list.Clear();
  sites->SettleAll();
  for (const CrystalSite& s : sites->working) {
    if (Norm(s.atom.position - p) >= cutoff) continue;
    CrystalSite relative = s;
    relative.atom.position = s.atom.position - p;
    list.Add(relative);
  }
  // The stored positions are relative by now, so distances are measured from the zero vector.
  list.AddSorted(DistanceToSite, kZeroVector, 1);
}

void Crystal::CopySites(const Vec3& b, double h, double r, double g, double w) {
  box = EffectiveBox(b);
  halfSize = h;
  radius = r;
  radius2 = r * r;
  minStep = g;
  window = w;
  // Pending positions must reach the list before it is copied, or the reference would take
  // outdated ones.
  sites->SettleAll();
  sites->reference.Assign(sites->working);
  sites->flatValid = false;
  sites->atReference = true;
  sites->bins.valid = false;
  sites->rotated = false;
}

void Crystal::RestoreSites() {
  ZOR_ASSERT(sites->reference.NumberOfElements() == sites->working.NumberOfElements());
  // Has to precede the new generation: BuildFlatSites stamps the list's positions with the current
  // number, and the increment below is what marks them as outdated. RotateSites relies on the same
  // order.
  if (!sites->flatValid) BuildFlatSites();
  if (sites->atReference) return;
  sites->rotated = false;
  ++sites->generation;
  sites->settled = false;
  sites->atReference = true;
}

// Sets the turn that the working sites stand in and returns their number. The matrix replaces the
// stored one instead of combining with it, so turns do not accumulate.
int Crystal::RotateSites(const Matrix3& m) {
  ZOR_ASSERT(sites->reference.NumberOfElements() == sites->working.NumberOfElements());
  if (!sites->flatValid) BuildFlatSites();
  sites->rotated = true;
  sites->atReference = false;
  sites->rotation = m;
  ++sites->generation;
  sites->settled = false;
  // The placement looks for sites near the particle in the unturned lattice,
  // which is only right for a turn that keeps lengths.
  sites->rigid = true;
  // Tests that the rows have length 1 and are perpendicular to each other. A mirroring matrix
  // passes too, because it also keeps lengths.
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b)
      if (std::fabs(Dot(m.row[a], m.row[b]) - (a == b ? 1.0 : 0.0)) > 1e-9) sites->rigid = false;
  return static_cast<int>(sites->flat.site.size());
}

// Works out one site's position for the current turn and stamps it with the generation, which
// tells it apart from positions left by earlier turns.
void CrystalSites::Place(size_t k) {
  Flat& f = flat;
  const Vec3 w = Where(k);
  f.x[k] = w.x;
  f.y[k] = w.y;
  f.z[k] = w.z;
  f.stamp[k] = generation;
}

void CrystalSites::SettleAll() {
  if (!flatValid || settled) return;
  const size_t n = flat.site.size();
  for (size_t k = 0; k < n; ++k) {
    Settle(k);
    // Place writes only the flat arrays; this copy is what makes the list fit for code that walks
    // sites->working directly.
    flat.site[k]->atom.position = Vec3(flat.x[k], flat.y[k], flat.z[k]);
  }
  settled = true;
}

namespace {

// The site of sites nearest to point by the bins of the reference
// positions, in found; false where they cannot tell (a lattice turned with
// a change of lengths, a point or a site that is not a number or lies very
// far). The sites that may be nearest in the working lattice are those a
// little further than the nearest one in the reference lattice (the turn
// and its inverse round off): they are settled and measured as a scan of
// every site would measure them.
bool NearestByBins(CrystalSites& sites, const Vec3& point, size_t& found) {
  CrystalSites::Flat& f = sites.flat;
  if (sites.rotated && !sites.rigid) return false;
  if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z)) return false;
  // Written as a negated comparison so that a NaN would be refused as well. SetFloats sets extent
  // to HUGE_VAL when a coordinate is not finite, which ends the search here.
  if (!(f.extent < 1e6)) return false;
  // For a turn that keeps lengths the transpose is the inverse. Taking the point back lets the
  // same bins of reference positions serve every turn.
  const Vec3 p = sites.rotated ? sites.rotation.ApplyTransposed(point) : point;
  if (!(std::fabs(p.x) < 1e6 && std::fabs(p.y) < 1e6 && std::fabs(p.z) < 1e6)) return false;
  SiteBins& bins = sites.bins;
  if (!bins.valid) bins.Build(f.rx.data(), f.ry.data(), f.rz.data(), f.rx.size());
  // Grows with the size of the coordinates, as rounding does: a point 10 from the origin and an
  // extent of 10 give 1.2e-6.
  const double tolerance = 1e-6 + 1e-8 * (Norm(p) + f.extent);
  const double c[3] = {p.x, p.y, p.z};
  // (The arrays are read through locals: the stores to around would
  // otherwise make the compiler read every pointer again at each site.)
  std::vector<std::pair<uint32_t, double>>& around = sites.scratch.around;
  // The scratch array only grows and may be longer than needed; count tells how many of its
  // entries belong to this search.
  if (around.size() < f.rx.size()) around.resize(f.rx.size());
  std::pair<uint32_t, double>* const measured = around.data();
  const uint32_t* const start = bins.start.data();
  const SiteBins::Binned* const binned = bins.binned.data();
  const double px = p.x, py = p.y, pz = p.z;
  size_t count = 0;
  double best2 = HUGE_VAL;
  // Searches a cube of half-width r around the point and doubles r until the nearest site is
  // certain. Each pass starts afresh, as the larger cube contains the smaller one.
  for (double r = bins.size;; r *= 2.0) {
    int first[3], last[3];
    bool everyBin = true;
    for (int a = 0; a < 3; ++a) {
      const double low = std::floor((c[a] - r - tolerance - bins.lo[a]) / bins.size);
      const double high = std::floor((c[a] + r + tolerance - bins.lo[a]) / bins.size);
      // Clamped while still a double, so the cast to int stays within range. A point outside the
      // bins is measured against those at the border.
      first[a] = static_cast<int>(std::clamp(low, 0.0, static_cast<double>(bins.count[a] - 1)));
      last[a] = static_cast<int>(std::clamp(high, 0.0, static_cast<double>(bins.count[a] - 1)));
      everyBin = everyBin && first[a] == 0 && last[a] == bins.count[a] - 1;
    }
    count = 0;
    best2 = HUGE_VAL;
    for (int i = first[0]; i <= last[0]; ++i)
      for (int j = first[1]; j <= last[1]; ++j) {
        // Bins that follow each other along the third axis are adjacent in binned, so one run from
        // the first bin's start to the start after the last bin covers them all.
        const size_t b = static_cast<size_t>((i * bins.count[1] + j) * bins.count[2]);
        const uint32_t end = start[b + static_cast<size_t>(last[2]) + 1];
        for (uint32_t e = start[b + static_cast<size_t>(first[2])]; e < end; ++e) {
          const SiteBins::Binned& site = binned[e];
          const double dx = site.x - px, dy = site.y - py, dz = site.z - pz;
          const double d2 = dx * dx + dy * dy + dz * dz;
          measured[count++] = {site.site, d2};
          // (Neither is ever a NaN: the point and the sites are finite.)
          best2 = d2 < best2 ? d2 : best2;
        }
      }
    // Every site within r (and the tolerance) of the point was measured:
    // when the nearest lies within r less the tolerance, so does every
    // site that may be nearest in the working lattice.
    if (std::sqrt(best2) + tolerance <= r || everyBin) break;
  }
  if (count == 0) return false;
  // Between the two lattices each distance may shift by up to the tolerance: the best may grow by
  // it while another shrinks by it. Hence twice the tolerance.
  const double reach = std::sqrt(best2) + 2.0 * tolerance;
  const double reach2 = reach * reach;
  double best = 1e10;
  size_t nearest = f.site.size();
  for (size_t i = 0; i < count; ++i) {
    const auto [k, d2] = measured[i];
    if (d2 > reach2) continue;
    sites.Settle(k);
    const double dx = f.x[k] - point.x, dy = f.y[k] - point.y, dz = f.z[k] - point.z;
    const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
    // Bins deliver sites out of index order, so a tie goes explicitly to the lower index, the one
    // that the full scan in NearestSite would keep.
    if (d < best || (d == best && k < nearest)) {
      best = d;
      nearest = k;
    }
  }
  if (nearest == f.site.size()) return false;
  found = nearest;
  return true;
}

}  // namespace

CrystalSite Crystal::NearestSite(const Vec3& point) const {
  ZOR_ASSERT(sites->working.NumberOfElements() > 0);
  if (!sites->flatValid) BuildFlatSites();
  // Stays 0 if no distance compares below 1e10, as with a point that is not a number; the first
  // site is then returned.
  size_t found = 0;
  if (!NearestByBins(*sites, point, found)) {
    sites->SettleAll();
    const CrystalSites::Flat& f = sites->flat;
    const size_t n = f.site.size();
    double best = 1e10;
    for (size_t k = 0; k < n; ++k) {
      const double dx = f.x[k] - point.x, dy = f.y[k] - point.y, dz = f.z[k] - point.z;
      const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
      if (d < best) {
        best = d;
        found = k;
      }
    }
  }
  return sites->Working(found);
}

// Mirrors the site list into separate arrays, with index k naming the same site in the working and
// the reference positions. Both lists must therefore have equal length and order, unless there is
// no reference yet.
void Crystal::BuildFlatSites() const {
  CrystalSites::Flat& f = sites->flat;
  const size_t n = static_cast<size_t>(sites->working.NumberOfElements());
  ZOR_ASSERT(sites->reference.NumberOfElements() == 0 ||
             static_cast<size_t>(sites->reference.NumberOfElements()) == n);
  f.x.resize(n);
  f.y.resize(n);
  f.z.resize(n);
  f.rx.resize(n);
  f.ry.resize(n);
  f.rz.resize(n);
  f.share.resize(n);
  f.first.resize(n);
  f.second.resize(n);
  f.state.resize(n);
  f.code2.resize(n);
  f.entry.resize(n);
  f.site.resize(n);
  size_t k = 0;
  for (CrystalSite& s : sites->working) {
    f.x[k] = s.atom.position.x;
    f.y[k] = s.atom.position.y;
    f.z[k] = s.atom.position.z;
    f.share[k] = s.atom.value;
    f.first[k] = s.atom.species;
    f.second[k] = s.atom.species2;
    f.state[k] = s.atom.state;
    f.code2[k] = s.atom.code2;
    f.entry[k] = s.entry;
    // Points into the list itself, so adding or replacing sites must clear flatValid before these
    // pointers are used again.
    f.site[k] = &s;
    ++k;
  }
  // Without reference sites yet the working ones stand in.
  k = 0;
  if (sites->reference.NumberOfElements() > 0) {
    for (const CrystalSite& s : sites->reference) {
      f.rx[k] = s.atom.position.x;
      f.ry[k] = s.atom.position.y;
      f.rz[k] = s.atom.position.z;
      ++k;
    }
  } else {
    f.rx = f.x;
    f.ry = f.y;
    f.rz = f.z;
  }
  f.SetFloats();
  // The working sites stand where the list has them.
  f.stamp.assign(n, sites->generation);
  sites->settled = true;
  sites->flatValid = true;
}

namespace {

// Orders sites[lo, hi) into groups of at most lanes sites that lie close
// together, and appends the groups' ranges to groups: the range is cut
// across its longest side, the first part a whole number of groups, until a
// part fits one group.
void SplitIntoGroups(std::vector<uint32_t>& sites, size_t lo, size_t hi, const double* const (&axis)[3],
                     size_t lanes, std::vector<std::pair<size_t, size_t>>& groups) {
  if (hi - lo <= lanes) {
    if (hi > lo) groups.emplace_back(lo, hi);
    return;
  }
  int longest = 0;
  // Below any real width, so sites that all coincide still select an axis.
  double widest = -1.0;
  for (int a = 0; a < 3; ++a) {
    double low = HUGE_VAL, high = -HUGE_VAL;
    for (size_t k = lo; k < hi; ++k) {
      low = std::fmin(low, axis[a][sites[k]]);
      high = std::fmax(high, axis[a][sites[k]]);
    }
    if (high - low > widest) {
      widest = high - low;
      longest = a;
    }
  }
  // Half the range, rounded up to whole groups. With 16 lanes, 100 sites split into 64 and 36, and
  // the 36 into 32 and 4; they end as 7 groups, of which only the last is partly filled. Both
  // parts are never empty, so the recursion ends.
  const size_t middle = lo + (hi - lo + 2 * lanes - 1) / (2 * lanes) * lanes;
  const double* along = axis[longest];
  // Only which side of the cut a site falls on matters, so a full sort is not needed.
  std::nth_element(sites.begin() + static_cast<ptrdiff_t>(lo), sites.begin() + static_cast<ptrdiff_t>(middle),
                   sites.begin() + static_cast<ptrdiff_t>(hi), [along](uint32_t a, uint32_t b) {
                     // Lattice sites often share a coordinate; the index settles such ties, so
                     // which sites fall on each side is fully determined.
                     return along[a] < along[b] || (along[a] == along[b] && a < b);
                   });
  SplitIntoGroups(sites, lo, middle, axis, lanes, groups);
  SplitIntoGroups(sites, middle, hi, axis, lanes, groups);
}

}  // namespace

// Packs single-precision copies of the reference positions into groups of neighbouring sites, each
// with an enclosing sphere, so that a whole group can be judged by its sphere first.
void CrystalSites::Flat::SetFloats() {
  const size_t n = rx.size();
  constexpr size_t lanes = kGroupLanes;
  double largest = 0.0;
  bool finite = true;
  for (size_t k = 0; k < n; ++k) {
    finite = finite && std::isfinite(rx[k]) && std::isfinite(ry[k]) && std::isfinite(rz[k]);
    largest = std::fmax(largest, std::fmax(std::fabs(rx[k]), std::fmax(std::fabs(ry[k]), std::fabs(rz[k]))));
  }
  extent = finite ? largest : HUGE_VAL;
  std::vector<uint32_t> order(n);
  for (size_t k = 0; k < n; ++k) order[k] = static_cast<uint32_t>(k);
  const double* const axis[3] = {rx.data(), ry.data(), rz.data()};
  std::vector<std::pair<size_t, size_t>> ranges;
  // A NaN would break the ordering that nth_element requires, so sites with a non-finite
  // coordinate leave the table without groups.
  if (finite) SplitIntoGroups(order, 0, n, axis, lanes, ranges);
  groups = 0;
  groupSite.clear();
  groupValid.clear();
  fx.clear();
  fy.clear();
  fz.clear();
  std::vector<double> middleX, middleY, middleZ, reach;
  auto addGroup = [&](size_t lo, size_t hi) {
    double low[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, high[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (size_t k = lo; k < hi; ++k)
      for (int a = 0; a < 3; ++a) {
        low[a] = std::fmin(low[a], axis[a][order[k]]);
        high[a] = std::fmax(high[a], axis[a][order[k]]);
      }
    const double mx = 0.5 * (low[0] + high[0]), my = 0.5 * (low[1] + high[1]), mz = 0.5 * (low[2] + high[2]);
    double radius = 0.0;
    // One bit per lane, which limits kGroupLanes to 16. A group of 4 sites has the mask 15.
    uint16_t valid = 0;
    for (size_t lane = 0; lane < lanes; ++lane) {
      const size_t k = lo + lane;
      if (k < hi) {
        const uint32_t site = order[k];
        groupSite.push_back(site);
        fx.push_back(static_cast<float>(rx[site]));
        fy.push_back(static_cast<float>(ry[site]));
        fz.push_back(static_cast<float>(rz[site]));
        valid = static_cast<uint16_t>(valid | (1u << lane));
        const double ex = rx[site] - mx, ey = ry[site] - my, ez = rz[site] - mz;
        radius = std::fmax(radius, std::sqrt(ex * ex + ey * ey + ez * ez));
      } else {
        // Fills the unused lanes to keep every group the same length. Site 0 is a real site, so
        // only the mask tells a filler from it.
        groupSite.push_back(0);
        fx.push_back(0.0f);
        fy.push_back(0.0f);
        fz.push_back(0.0f);
      }
    }
    groupValid.push_back(valid);
    middleX.push_back(mx);
    middleY.push_back(my);
    middleZ.push_back(mz);
    // Without the margin the farthest site would lie exactly on the sphere, at the mercy of
    // rounding. A radius of 2 becomes 2.000003.
    reach.push_back(radius * (1.0 + 1e-6) + 1e-6);
    ++groups;
  };
  for (const auto& range : ranges) addGroup(range.first, range.second);
  // Rounds the number of groups up to whole vectors: with 16 lanes, 7 groups take 16 places.
  const size_t padded = (groups + lanes - 1) / lanes * lanes;
  groupX.assign(padded, 0.0f);
  groupY.assign(padded, 0.0f);
  groupZ.assign(padded, 0.0f);
  groupRadius.assign(padded, -1.0f);  // never near anything
  for (size_t g = 0; g < groups; ++g) {
    groupX[g] = static_cast<float>(middleX[g]);
    groupY[g] = static_cast<float>(middleY[g]);
    groupZ[g] = static_cast<float>(middleZ[g]);
    groupRadius[g] = static_cast<float>(reach[g]);
  }
}

// Writes the number of sites, an empty line and then one line per site with its symbol and its
// position along axes. Returns the number of site lines.
int Crystal::ShowToXMol(const std::string& fileName, const List<Atom>& atoms, const Matrix3& axes) const {
  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  if (!out) FatalError(300, "# Error: Crystal::ShowToXMol, Can not open the file " + fileName + "\n");
  sites->SettleAll();
  out << NumberOfSites() << "\n\n";
  int n = 0;
  for (const CrystalSite& s : sites->working) {
    const int species = s.atom.species;
    // A species number outside the element list is written as "X", which keeps the line count
    // equal to the number in the heading.
    out << (species >= 1 && species <= atoms.NumberOfElements() ? atoms.At(species)->data.GetSymbol() : "X");
    s.atom.WritePosition(out, axes);
    ++n;
  }
  return n;
}

// Reads the position stored in the site itself, so sites taken from the working list must have
// been settled.
double Crystal::DistanceToSite(const CrystalSite& site, const Vec3& point) {
  return Norm(site.atom.position - point);
}
