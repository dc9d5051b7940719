// The collision cascade: one step of the particle at the head of the ion
// loop's working list, either one collision event with one or more lattice
// atoms at once or a free flight. Positions in A, energies in eV, times in s.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "target/Atom.h"
#include "target/Crystal.h"
#include "support/List.h"
#include "transport/Particle.h"
#include "input/Records.h"
#include "scattering/ScatterTables.h"
#include "support/Vec3.h"

class DamageHist;
class EDT;

// The energy accounting of one collision event, for checks: the incoming
// energy goes to the projectile, the recoils (their shares before any
// displacement energy is taken off) and electronic excitation.
struct CollisionEnergies {
  double incoming = 0.0;
  double projectile = 0.0;
  double recoils = 0.0;
  double electronic = 0.0;
  int partners = 0;
};

// The electron density table of a crystal, or null when it has none.
const EDT* DensityTable(const Crystal& crystal);

class Target {
 public:
  Target() = default;
  Target(const Target&) = delete;
  Target& operator=(const Target&) = delete;

  // The crystal box of the first layer ((0, 0, 0) means 5.431 on each axis),
  // the interaction radius, the minimum step's base ("GhiLimit" as the set-up
  // raised it), the energy below which particles stop, the simultaneous
  // collision window SD2 and the temperature (K).
  void SetBox(const Vec3& box, double radius, double ghiLimit, double threshold, double sd2,
              double temperature);
  // The species of the run (masses and atomic numbers) and their scattering
  // tables (tables, which the target uses from now on): every pair with a
  // table file is loaded now, the others are generated at their first use.
  void LoadTables(TBL& tables, const List<Atom>& atoms, const TBL::PotentialCodes& codes);

  // The layer the particles move in from now on: its periodic box, the
  // displacement energies of its sites and its electron density table (null:
  // no non-local electronic loss).
  void SetLayer(const Crystal& crystal, const LayerRecord& layer, const EDT* density);

  // One collision step of the head of working with the atoms of neighbours.
  // Returns the number of collision partners, or -1 when none was found (the
  // caller then makes a free flight).
  int Cascade(List<Particle>& working, List<Particle>& finished);
  // The partner search. Outputs: b the sum of the partners' energy
  // fractions, a the projectile's outgoing energy fraction, its outgoing
  // direction, the summed table value and the displacement to the collision
  // point. Returns the number of partners.
  int Phase1(double& b, double& a, Vec3& outDirection, double& summed, Vec3& displacement);
  // Moves the projectile (the head of working, its energy and impact
  // parameter after the collision already set) to the collision point and
  // ends the collision.
  void Makecollision(List<Particle>& working, List<Particle>& finished);
  // One free flight of the head of working; top and bottom are the target's
  // depth bounds.
  void IncrementPosition(List<Particle>& working, List<Particle>& finished, double top, double bottom);

  // Shares the incoming energy E among the projectile (outgoing fraction
  // a), the partners (fractions summing to b) and the electronic loss Q so
  // that they add up to E: returns the projectile's energy; r is the factor
  // of every partner's share (and of Q).
  static double Share(double E, double Q, double a, double b, double& r);

  double Mass(int species) const { return mass_[species]; }
  double AtomicNumber(int species) const { return z_[species]; }

  // Lattice atoms placed round the current particle for this step.
  List<Particle> neighbours;
  // The collision partners found by the search, in the neighbours' order
  // (a partner may have species 0 when its neighbour had: it takes part in
  // nothing after the search).
  List<Particle> partners;
  // The lattice sites of the partners of the last collision.
  List<Vec3> recorded;

  double radius = 2.7155;
  double minStep = 0.1;
  double threshold = 10.0;
  double sd2 = 0.25;
  double temperature = 300.0;
  Vec3 box{5.431, 5.431, 5.431};
  Vec3 halfBox{2.7155, 2.7155, 2.7155};

  TBL* tables = nullptr;
  // The head of working as it entered the current collision step.
  Particle incoming;
  // The beam axis: lateral spreads are measured from the line along it.
  Vec3 beamAxis{1.0, 0.0, 0.0};
  // Counters of the block's statistics, taken over by the ion loop after
  // every ion: collision partners, collisions with more than one partner,
  // distance moved in collisions and flights (A), and atoms not hit twice.
  double totalPartners = 0.0;
  double simultaneous = 0.0;
  double freePath = 0.0;
  uint64_t repeatsRemoved = 0;

  // Set up by the simulation: the target axes (depth = first row) and the
  // damage model that records every partner.
  const Matrix3* axes = nullptr;
  DamageHist* damage = nullptr;

  // Called with the energy accounting of every collision event (tests).
  std::function<void(const CollisionEnergies&)> onCollision;

 private:
  // The in-cell coordinate c brought back into the box. In a turned lattice
  // the box is turned with it: c is brought back along the lattice's own
  // axes, so that it keeps its place among the atoms.
  Vec3 Wrap(const Vec3& c) const;
  // Whether the current lattice is turned away from its reference sites.
  bool Turned() const { return lattice_ && lattice_->rotated && lattice_->rigid; }
  // A vector of the turned lattice in the frame of its reference sites,
  // which the electron density table describes.
  Vec3 Unturned(const Vec3& v) const { return Turned() ? lattice_->rotation.ApplyTransposed(v) : v; }
  // Time of flight over length at energy, the particle's clock and its
  // lateral spread statistics.
  void AdvanceClock(Particle& p, double length, double energy) const;
  // Moves p (the head of working) to finished with its final status.
  void Finish(List<Particle>& working, List<Particle>& finished, Particle& p, int32_t status);

  double mass_[kMaxElements + 1] = {};
  double z_[kMaxElements + 1] = {};
  // Displacement energies of the current layer's crystal entries (entry
  // number - 1): of the entry's first and second atom.
  std::vector<std::pair<double, double>> siteEnergy_;
  const EDT* density_ = nullptr;
  // The current layer's sites (their turn, if any).
  const CrystalSites* lattice_ = nullptr;
  // The partner search's figures of one neighbour: its offset from the
  // projectile, distance along the path, impact parameter, scattering table
  // cell and collision distance.
  struct Track {
    const Particle* atom;
    Vec3 r;
    double D, p;
    TBL::Cell cell;
    double L;
  };
  std::vector<Track> tracks_;
  Vec3 outDirection_;
  Vec3 displacement_;
  double largestL_ = 0.0;
  // The impact parameter the projectile leaves the search with.
  double impact_ = 0.0;
};
