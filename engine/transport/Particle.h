// A moving or lattice particle of the ion loop and the collision cascade.
#pragma once

#include <cstdint>

#include "target/Atom.h"
#include "support/Vec3.h"

enum ParticleStatus : int32_t {
  kLatticeAtom = 0,
  kProjectile = 1,
  kVacancy = 2,
  kInterstitial = 3,
  kSecondaryProjectile = 4,
  kSputtered = 5,
  kBackScattered = 6,
  kImplantedIon = 7,
  kOutsideIon = 8,
  kIonNotFollowed = 9,
  kNotFollowed = 10,
  kOutsideAtom = 11,
  kPhononExcited = 12,
};

// "LATTICE ATOM" .. "PHONON EXCITED"; "" for other codes.
const char* ParticleStatusText(int32_t status);

struct Particle {
  // Species, state, position inside the current crystal cell. For a lattice
  // atom placed round a moving particle: code2 is the number (1-based) of
  // the layer's crystal entry of its site, species2 is 1 when the atom is
  // that entry's first atom and 2 when its second, value the site's share
  // of the first atom.
  AtomState atom;
  Vec3 position;       // simulation frame, Angstrom
  Vec3 start;          // where the track began
  Vec3 direction;      // unit vector
  double energy = 0.0;  // eV
  double step = 0.0;    // free-flight step, Angstrom
  double impact = 0.0;  // last impact parameter
  int32_t status = kLatticeAtom;
  // In an amorphous layer: whether the lattice has been turned for this
  // particle while it was being followed, and its path length then (A). A
  // particle not yet followed (a new ion, a recoil, a split copy) stands
  // beside its nearest atom and is given a turn of its own. (Both fill
  // what the alignment of their neighbours leaves free: particles are
  // copied at every step.)
  bool turned = false;
  double tableValue = 0.0;
  int16_t depthSplitLevel = 0;
  int16_t energySplitLevel = 0;
  float turnedPath = 0.0f;
  double weight = 1.0;
  uint32_t collisions = 0;
  uint32_t freeFlights = 0;
  double path = 0.0;
  double stats[4] = {0.0, 0.0, 0.0, 0.0};
  // A lattice atom placed round a moving particle: its undisplaced site in
  // the simulation frame. This tells which atom it is, as its thermal
  // displacement is drawn afresh at every placement.
  Vec3 site;
};
