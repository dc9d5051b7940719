// Chemical elements and the per-atom state that particles and lattice sites
// carry.
#pragma once

#include <cstdint>
#include <iosfwd>

#include "support/Vec3.h"

// One chemical element of the run's element list (indices 1-based).
struct Atom {
  char symbol[3] = {0, 0, 0};
  int32_t z = 0;
  double mass = 0.0;       // amu
  double amplitude = 0.0;  // thermal vibration amplitude, Angstrom
  double debyeTemperature = 0.0;  // K

  Atom() = default;
  // Requires mass > 0 and 0 < z < 103.
  Atom(const char* sym, double massAmu, int32_t atomicNumber, double debye);

  // Keeps the first two characters; the first must be an upper-case letter.
  void SetSymbol(const char* text);
  const char* GetSymbol() const { return symbol; }
};

// Element report line: "[B]\tW =     11.00 amu, Z =   5, ...". Written
// with the stream's current precision and flags.
std::ostream& PrintAtom(std::ostream& out, const Atom& atom);

// Position and identity of one atom in a particle or a lattice site.
struct AtomState {
  uint8_t species = 0;  // 1-based into the element list
  uint8_t state = 0;    // particle status code
  Vec3 position;
  uint8_t species2 = 0;
  uint8_t code2 = 0;
  double value = 0.0;

  AtomState() = default;
  AtomState(uint8_t sp, uint8_t st, const Vec3& pos, uint8_t code, double v)
      : species(sp), state(st), position(pos), species2(sp), code2(code), value(v) {}

  // One line: for each row of axes, a blank and row . position in a field of
  // 10 with 6 digits, decimal point shown.
  void WritePosition(std::ostream& out, const Matrix3& axes) const;
};
