/*
 * Turns the layer and block records into the text blocks that EchoValue places under their
 * keywords. The layer report calls PrintXTalEntry for each unit-cell position, which in turn takes
 * the centring's name from CellTypeName. No precision is set here, so the look of the numbers
 * comes from the stream EchoText prepared.
 */
#include "input/Records.h"

#include <iomanip>
#include <ostream>

const char* CellTypeName(int32_t type) {
  static const char* const names[] = {"PRIMITIVE",      "BODY CENTERED",  "A END CENTERED",
                                      "B END CENTERED", "C END CENTERED", "FACE CENTERED"};
  return type >= 1 && type <= 6 ? names[type - 1] : "";
}

int SimulationBlock::NumberOfProjectiles() const {
  // Counting stops at the first zero: places 1, 2, 0, 3 give 2. CheckConsistency then rejects the
  // 3, since it requires zeros from there on.
  int n = 0;
  while (n < kMaxElements && projectiles[n] != 0) ++n;
  return n;
}

std::ostream& PrintXTalEntry(std::ostream& out, const XTalEntry& e) {
  // A fraction of exactly 1, the default, means one element and hides the second index and energy.
  // With 0.25 and elements 1 and 2 the line reads Atom 1 (25.00%)/2 (75.00%).
  const bool mixed = e.fraction != 1.0;
  out << "    Atom " << e.first;
  if (mixed) out << " (" << e.fraction * 100 << "%)/" << e.second << " (" << (1 - e.fraction) * 100 << "%)";
  out << " : " << std::setw(15) << CellTypeName(e.cellType);
  PrintVector(out, e.position) << " " << e.energyFirst;
  if (mixed) out << "/" << e.energySecond;
  out << " eV\n";
  return out;
}

std::ostream& PrintLayerReport(std::ostream& out, const LayerRecord& layer) {
  static const char* const kinds[] = {"CRISTALLINE layer", "POLYCRISTALLINE layer", "AMORPHOUS layer"};
  const char* kind = layer.amorphous >= 0 && layer.amorphous <= 2 ? kinds[layer.amorphous] : "UNKNOWN layer";
  out << "\n==> " << kind << " ( " << layer.xMin << " to " << layer.xMax << " ) A\n";
  out << "    LatticeParameter ";
  PrintVector(out, layer.latticeParameter) << " A\n";
  out << "    Angles           ";
  PrintVector(out, layer.angles) << "\n";
  // The text brings its own closing blank, so only the opening quote needs one written after it.
  out << "    EDTFile          ' " << layer.edtFile << "'" << (layer.edtCreate ? " (new)\n" : " (old)\n");
  for (const XTalEntry& e : layer.xtal) PrintXTalEntry(out, e);
  out << "\n";
  return out;
}

std::ostream& PrintBlockReport(std::ostream& out, const SimulationBlock& b) {
  // A non-zero first place selects the list, which is printed with all its places, empty ones as
  // 0; otherwise the single default projectile is shown.
  if (b.projectiles[0] != 0) {
    out << "Implanted atoms ";
    for (int i = 0; i < kMaxElements; ++i) out << (i ? ", " : "") << b.projectiles[i];
    out << "\n";
  } else {
    out << "Implanted atom = " << b.defaultProjectile << "\n";
  }
  out << "Energy         = " << b.energy << " eV\n";
  if (b.miller) {
    out << "DIR            = ";
    PrintVector(out, b.dir);
  } else {
    out << "Tha, Phi       = " << b.tilt << ", " << b.azimuth;
  }
  out << "\n";
  out << "Divergency     = " << b.divergence << "\n";
  out << "Implants       = " << b.numberOfImplants << "\t\t"
      << "Dose           = " << b.dose << "at/cm^2\n";
  out << "DoseSplitting  ";
  if (b.doseSplitting) {
    out << "On\nDoseDistribution = ";
    // Zero places are left out wherever they stand and a fixed 0.0 closes the list: pieces of 1e13
    // and 2e13 read 1.000e+13,2.000e+13,0.0.
    for (double d : b.doseDistribution)
      if (d != 0.0) out << d << ",";
    out << "0.0";
  } else {
    out << "Off";
  }
  out << "\n";
  out << "Temperature    = " << b.temperature << "\t\t"
      << "Rare Event     = " << b.rareEvent << "\n";
  out << "RS0            = ";
  for (double r : b.rs0) out << r << ",";
  out << "0.0\n\n";
  return out;
}
