#include "transport/Target.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "transport/Damage.h"
#include "density/ElectronDensity.h"
#include "support/Fatal.h"
#include "stopping/Inel.h"

namespace {

constexpr double kTiny = 1.0862e-05;

double CleanTiny(double v) { return std::fabs(v) < kTiny ? 0.0 : v; }
Vec3 CleanTiny(const Vec3& v) { return {CleanTiny(v.x), CleanTiny(v.y), CleanTiny(v.z)}; }

// Two site positions of one step and the next stand for the same atom: the
// frame offsets they were computed with differ only by rounding, while
// distinct sites lie Angstroms apart.
bool SameSite(const Vec3& a, const Vec3& b) {
  const Vec3 d = a - b;
  return Dot(d, d) < 1e-12;
}

void WrongStatus(const char* where, int32_t status) {
  std::fflush(stdout);
  std::fprintf(stderr, "%s, Wrong status %s %d\n", where, ParticleStatusText(status), static_cast<int>(status));
}

}  // namespace

const EDT* DensityTable(const Crystal& crystal) { return &crystal.edt; }

void Target::SetBox(const Vec3& b, double r, double ghiLimit, double thresholdEnergy, double window,
                    double t) {
  box = b == kZeroVector ? Vec3(5.431, 5.431, 5.431) : b;
  halfBox = box * 0.5;
  radius = r;
  minStep = ghiLimit + kTiny;
  threshold = thresholdEnergy;
  sd2 = window;
  temperature = t;
}

void Target::LoadTables(TBL& scattering, const List<Atom>& atoms, const TBL::PotentialCodes& codes) {
  tables = &scattering;
  int species = 0;
  for (const Atom& a : atoms) {
    if (species == kMaxElements) break;
    ++species;
    mass_[species] = a.mass;
    z_[species] = a.z;
  }
  tables->LoadAll(atoms, codes);
}

void Target::SetLayer(const Crystal& crystal, const LayerRecord& layer, const EDT* density) {
  box = crystal.box;
  halfBox = box * 0.5;
  siteEnergy_.clear();
  for (const XTalEntry& e : layer.xtal) siteEnergy_.emplace_back(e.energyFirst, e.energySecond);
  density_ = density && !density->Empty() ? density : nullptr;
  lattice_ = crystal.sites.get();
}

Vec3 Target::Wrap(const Vec3& c) const {
  auto wrap = [this](const Vec3& v) {
    return Vec3(v.x - std::trunc(v.x / halfBox.x) * box.x, v.y - std::trunc(v.y / halfBox.y) * box.y,
                v.z - std::trunc(v.z / halfBox.z) * box.z);
  };
  // A shift by the box along the simulation axes is no lattice vector of a
  // turned lattice: it would put the particle at another place among the
  // atoms (even into one).
  if (Turned()) return lattice_->rotation.Apply(wrap(lattice_->rotation.ApplyTransposed(c)));
  return wrap(c);
}

void Target::AdvanceClock(Particle& p, double length, double energy) const {
  if (!(energy > 0.0)) return;
  const double dt = length / std::sqrt(energy / mass_[p.atom.species]) * 7.21958e-15;
  double& birth = p.stats[0];
  double& clock = p.stats[1];
  clock += dt;
  // Distance from the line through the start along the beam axis.
  const Vec3 r = p.position - p.start;
  const double along = Dot(r, beamAxis);
  const double offAxis = Dot(r, r) - along * along;  // below 0 by rounding only
  const double h = std::sqrt(offAxis > 0.0 ? offAxis : 0.0);
  if (clock != birth) {
    p.stats[2] = ((clock - dt - birth) * p.stats[2] + dt * h * p.weight) / (clock - birth);
    if (h > p.stats[3]) p.stats[3] = h;
  }
}

void Target::Finish(List<Particle>& working, List<Particle>& finished, Particle& p, int32_t status) {
  p.status = status;
  p.atom.state = static_cast<uint8_t>(status);
  finished.Add(p);
  working.RemoveAt(1);
}

int Target::Phase1(double& b, double& a, Vec3& outDirection, double& summed, Vec3& displacement) {
  if (neighbours.NumberOfElements() == 0) FatalError(400, "# Error: Target::Phase1, No targets atoms\n");
  // The atoms just hit are not hit again at once. They are known by their
  // lattice sites: every placement draws their thermal displacements afresh,
  // so the displaced positions of the same atom never repeat (and with
  // thermal vibrations on, the atom just hit would be hit again whenever its
  // new displacement put it ahead of the particle).
  if (recorded.NumberOfElements() > 0) {
    for (auto* n = neighbours.FirstNode(); n != nullptr;) {
      auto* next = n->next;
      for (const Vec3& r : recorded)
        if (SameSite(r, n->data.site)) {
          neighbours.Remove(n);
          ++repeatsRemoved;
          break;
        }
      n = next;
    }
  }

  const Vec3 r0 = incoming.position;
  const Vec3 d = incoming.direction;
  const double E = incoming.energy;
  const int projectile = incoming.atom.species;
  const double m1 = mass_[projectile];
  const TBL::EnergyPoint at = TBL::AtEnergy(E);
  partners.Clear();
  // Every neighbour's collision distance decides who the partners are; the
  // rest of a collision (its directions and energies) is worked out for the
  // partners only, a few of the neighbours.
  tracks_.clear();
  // The table cells are found for every neighbour first and asked of the
  // memory at once: the table is mostly out of the near caches by now, and
  // the collision distances then wait for one fetch, not one after another.
  for (const Particle& atom : neighbours) {
    Track& t = tracks_.emplace_back();
    t.atom = &atom;
    t.r = atom.position - r0;
    double D = Dot(t.r, d);
    if (D <= 0.0) D = 1e-05;
    t.D = D;
    const double rr = Dot(t.r, t.r) - D * D;
    t.p = std::sqrt(rr > 0.0 ? rr : 0.0);
    t.cell = tables->Locate(projectile, atom.atom.species, at, t.p);
    t.cell.Fetch();
  }
  double Lmin = 1e10;
  for (Track& t : tracks_) {
    t.L = std::min(t.cell.Value(0), 0.0) + t.D;
    if (t.L < Lmin) Lmin = t.L;
  }
  impact_ = tracks_.empty() ? incoming.impact : tracks_.back().p;
  recorded.Clear();

  double limit = Lmin + sd2;
  limit += std::fabs(kTiny * limit);

  int count = 0;
  b = 0.0;
  summed = 0.0;
  Vec3 momentum;
  double largest = -1e10;
  for (const Track& t : tracks_) {
    if (!(t.L < limit)) continue;
    const Particle& atom = *t.atom;
    // The partner is made in its place in the list (a particle is large).
    partners.Add(atom);
    Particle& c = partners.LastNode()->data;
    // The scattering table's values as its lookup limits them.
    const double recoilShift = std::max(t.cell.Value(1), kTiny);
    const double value2 = t.cell.Value(2);
    const double cosine = value2 > -1.0 ? (value2 < 1.0 ? value2 : 1.0) : -1.0;
    const double recoilEnergy = std::max(t.cell.Value(4), 0.0);
    const double p = t.p, D = t.D;
    const double f = E > 0.0 ? recoilEnergy / E : 0.0;
    const Vec3 n = p > 1e-7 ? cosine * d + std::sqrt(1.0 - cosine * cosine) * ((t.r - D * d) * (1.0 / p)) : d;
    // The recoil's momentum in units of the projectile's.
    c.direction = CleanTiny(n * std::sqrt(mass_[atom.atom.species] * f / m1));
    c.energy = f;  // the energy fraction until the collision shares it out
    c.step = t.L;  // the collision distance until then
    c.start = atom.position;
    c.position = atom.position + recoilShift * d;
    c.atom.position = atom.atom.position + recoilShift * d;
    c.impact = p;
    c.tableValue = 0.0;  // the table's value 5

    recorded.Add(c.site);
    if (c.step > largest) largest = c.step;
    b += c.energy;
    momentum += c.direction;
    summed += c.tableValue;
    ++count;
  }
  if (count == 0) return 0;
  const Vec3 out = CleanTiny(d - momentum);
  a = Dot(out, out);
  outDirection = Normalized(out);
  displacement = d * largest;
  largestL_ = largest;
  return count;
}

double Target::Share(double E, double Q, double a, double b, double& r) {
  r = 1.0 / (Q / E + a + b);
  const double lost = b * r * E + Q * r;
  if (lost <= E) return r * a * E;
  r = r * E / lost;
  return 0.0;
}

int Target::Cascade(List<Particle>& working, List<Particle>& finished) {
  incoming = working.FirstNode()->data;
  double b = 0.0, a = 0.0, summed = 0.0;
  const int count = Phase1(b, a, outDirection_, summed, displacement_);
  if (count == 0) {
    partners.Clear();
    return -1;
  }
  totalPartners += count;
  if (count > 1) simultaneous += 1.0;

  const double E = incoming.energy;
  const int projectile = incoming.atom.species;
  const double z1 = z_[projectile], m1 = mass_[projectile];
  const double length = Norm(displacement_);
  const Vec3 along = Normalized(displacement_);

  // Electronic loss: local, from each partner's path, and non-local, from
  // the electron density along the way to the collision point. The
  // density table's cells of the path are asked of the memory first: they
  // arrive while the local loss is worked out.
  const Vec3 pathStart = density_ ? Unturned(incoming.atom.position) : Vec3();
  const Vec3 pathEnd = density_ ? pathStart + Unturned(displacement_) : Vec3();
  if (density_) density_->AskPath(pathStart, pathEnd);
  double Q = 0.0;
  for (const Particle& c : partners) {
    if (c.atom.species == 0) continue;
    Q += gInel.Stopping(z1, m1, incoming.position, along, E, E * a, length, z_[c.atom.species], c.start,
                        c.position, c.direction, outDirection_);
  }
  if (density_) Q += density_->Stopping(z1, m1, E, pathStart, pathEnd, 0);

  double r = 0.0;
  const double kept = Share(E, Q, a, b, r);

  const double depth = axes->DotRow1(incoming.position);
  double shares = 0.0;
  for (const Particle& c : partners) {
    if (c.atom.species == 0) continue;
    const double share = c.energy * r * E;
    shares += share;
    const int entry = c.atom.code2;
    double ed = 0.0;
    if (entry >= 1 && entry <= static_cast<int>(siteEnergy_.size()))
      ed = c.atom.species2 == 2 ? siteEnergy_[entry - 1].second : siteEnergy_[entry - 1].first;
    const double weight = incoming.weight;
    if (share > ed + threshold) {
      // The recoil is made in its place at the end of the list.
      working.Add(c);
      Particle& recoil = working.LastNode()->data;
      recoil.direction = Normalized(c.direction);
      recoil.atom.position = Wrap(recoil.atom.position);
      recoil.energy = share - ed;
      recoil.step = minStep;
      recoil.status = kSecondaryProjectile;
      recoil.atom.state = kSecondaryProjectile;
      recoil.weight = weight;
      recoil.stats[0] = recoil.stats[1] = incoming.stats[1];
      recoil.stats[2] = recoil.stats[3] = 0.0;
      recoil.collisions = recoil.freeFlights = 0;
      recoil.path = 0.0;
      recoil.depthSplitLevel = recoil.energySplitLevel = 0;
      if (damage) damage->Add(depth, share * weight, 'B', weight, temperature);
    } else if (damage) {
      damage->Add(depth, share * weight, 'I', weight, temperature);
    }
  }

  if (onCollision) {
    CollisionEnergies e;
    e.incoming = E;
    e.projectile = kept;
    e.recoils = shares;
    e.electronic = Q * r;
    e.partners = count;
    onCollision(e);
  }

  // The projectile leaves the collision in its place at the head.
  Particle& head = working.FirstNode()->data;
  head.energy = kept;
  head.impact = impact_;
  Makecollision(working, finished);
  partners.Clear();
  return count;
}

void Target::Makecollision(List<Particle>& working, List<Particle>& finished) {
  Particle& p = working.FirstNode()->data;
  const double moved = Norm(displacement_);
  p.position += displacement_;
  p.atom.position = Wrap(p.atom.position + displacement_);
  p.direction = outDirection_;

  // The next partner search starts past the atoms just hit (the partners:
  // the candidates that kept their species). Past every atom placed this
  // step would skip the ones that were near but not hit, and the ion would
  // see a target far too thin.
  double farthest = -2.0;
  for (const Particle& n : partners) {
    if (n.atom.species == 0) continue;
    const double t = Dot(n.start - p.position, p.direction);
    if (t > farthest) farthest = t;
  }
  const double left = (incoming.step - moved) * Dot(incoming.direction, p.direction);
  p.step = (left > 0.0 ? left : 0.0) + (farthest > minStep ? farthest : minStep);
  p.path += moved;
  freePath += moved;
  p.freeFlights = 0;
  p.collisions += 1;
  AdvanceClock(p, moved, incoming.energy);

  if (p.energy > threshold) return;
  int32_t status = p.status;
  if (status == kProjectile) status = kImplantedIon;
  else if (status == kSecondaryProjectile) status = kInterstitial;
  else WrongStatus("# Error: Target::Makecollision", status);
  Finish(working, finished, p, status);
}

void Target::IncrementPosition(List<Particle>& working, List<Particle>& finished, double top, double bottom) {
  Particle& p = working.FirstNode()->data;
  if (p.step < minStep) p.step = minStep;
  const Vec3 move = p.direction * p.step;
  const Vec3 from = p.atom.position;
  const double energy = p.energy;
  p.position += move;
  p.atom.position = Wrap(from + move);
  p.path += p.step;
  freePath += p.step;
  p.freeFlights += 1;
  AdvanceClock(p, p.step, energy);

  const double depth = axes->DotRow1(p.position);
  // Above the front surface by more than the interaction radius, after a
  // partner search: the particle has left the target.
  if (depth < top - radius && p.impact != 0.0) {
    int32_t status = p.status;
    if (status == kProjectile) status = kBackScattered;
    else if (status == kSecondaryProjectile) status = kSputtered;
    else WrongStatus("# Error: Target::IncrementPosition1", status);
    Finish(working, finished, p, status);
    return;
  }
  if (depth > bottom + radius) {
    int32_t status = p.status;
    if (status == kProjectile) status = kOutsideIon;
    else if (status == kSecondaryProjectile) status = kOutsideAtom;
    else WrongStatus("Error: Target::IncrementPosition2", status);
    Finish(working, finished, p, status);
    return;
  }
  if (density_) {
    const int species = p.atom.species;
    const Vec3 start = Unturned(from);
    p.energy -= density_->Stopping(z_[species], mass_[species], energy, start, start + Unturned(move), 0);
  }
  if (p.energy > threshold) return;
  int32_t status = p.status;
  if (status == kProjectile) status = kImplantedIon;
  else if (status == kSecondaryProjectile) status = kInterstitial;
  else WrongStatus("# Error: Target::IncrementPosition", status);
  Finish(working, finished, p, status);
}
