/*
 * Checks and stores what identifies an element, and formats elements and atom positions as report
 * text.
 */
#include "target/Atom.h"

#include <cstring>
#include <iomanip>
#include <ostream>

#include "support/Fatal.h"

Atom::Atom(const char* sym, double massAmu, int32_t atomicNumber, double debye)
    : z(atomicNumber), mass(massAmu), amplitude(0.0), debyeTemperature(debye) {
  ZOR_ASSERT(massAmu > 0.0 && atomicNumber > 0 && atomicNumber < 103);
  SetSymbol(sym);
}

// Longer text is cut, so "Sil" is kept as "Si"; an empty text fails the assertion.
void Atom::SetSymbol(const char* text) {
  ZOR_ASSERT(text[0] >= 'A' && text[0] <= 'Z');
  symbol[0] = text[0];
  symbol[1] = text[1];  // the terminator of a one-letter symbol
  symbol[2] = '\0';
}

std::ostream& PrintAtom(std::ostream& out, const Atom& atom) {
  out << "[" << atom.GetSymbol() << "]\tW =" << std::setw(10) << atom.mass << " amu, Z ="
      << std::setw(4) << atom.z << ", TDebye = " << std::setw(5) << atom.debyeTemperature
      << " K, TAmp = " << std::setw(10) << atom.amplitude << " A\n";
  return out;
}

void AtomState::WritePosition(std::ostream& out, const Matrix3& axes) const {
  // Flags and precision persist on a stream, so the caller's are saved and put back. The field
  // width lasts for one number only and is set again for each.
  std::ios::fmtflags flags = out.flags();
  std::streamsize precision = out.precision();
  out << std::showpoint << std::setprecision(6);
  for (const Vec3& row : axes.row) out << ' ' << std::setw(10) << Dot(row, position);
  out << '\n';
  out.flags(flags);
  out.precision(precision);
}
