// "Parameters.out": every keyword with its value as the run will use it.
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <sstream>

#include "target/Atom.h"
#include "input/Input.h"
#include "input/Records.h"
#include "results/ResultFile.h"
#include "Simulation.h"
#include "support/Vec3.h"

namespace {

// Writes the value of one entry; the stream's pending width of 10 applies
// to the first item written.
void EchoValue(std::ostream& out, const KeywordEntry& e) {
  // The kind is the only guide to what the untyped target points at, so each cast holds only if
  // the table row was added with a variable of that kind's type.
  switch (e.type) {
    case kKindInteger:
      out << *static_cast<const int32_t*>(e.target) << "\n";
      break;
    case kKindUnsigned:
      out << *static_cast<const uint32_t*>(e.target) << "\n";
      break;
    case kKindReal:
      out << *static_cast<const double*>(e.target) << "\n";
      break;
    case kKindWord:
    case kKindText:
      out << *static_cast<const std::string*>(e.target) << "\n";
      break;
    case kKindVector:
      PrintVector(out, *static_cast<const Vec3*>(e.target)) << "\n";
      break;
    case kKindBoolean:
      out << (*static_cast<const int32_t*>(e.target) ? "On" : "Off") << "\n";
      break;
    case kKindFilledList:
    case kKindZeroFilledList: {
      const double* places = static_cast<const double*>(e.target);
      // The width of 10 is used up by the first place and the others follow unpadded: 1, 2, 0, 0,
      // 0 come out as 1.000,2.000,0.000,0.000,0.000, behind five blanks.
      for (int i = 0; i < kReadDosePlaces; ++i) out << places[i] << ",";
      out << "\n";
      break;
    }
    case kKindIntegerList: {
      const int32_t* places = static_cast<const int32_t*>(e.target);
      for (int i = 0; i < kMaxElements; ++i) out << places[i] << ",";
      out << "\n";
      break;
    }
    case kKindPairEntry: {
      const PairTable& table = *static_cast<const PairTable*>(e.target);
      // Only non-zero pairs are listed, the first on the keyword's own line and each further one
      // on a line of its own. A table of zeros must still end the keyword's line, hence the flag.
      bool any = false;
      for (int z1 = 0; z1 < kMaxAtomicNumberIndex; ++z1)
        for (int z2 = 0; z2 < kMaxAtomicNumberIndex; ++z2)
          if (table[z1][z2] != 0) {
            out << " Z1 = " << z1 << ", Z2 = " << z2 << ", Type = " << table[z1][z2] << "\n";
            any = true;
          }
      if (!any) {
        // A pending width lasts until something is written; left at 10, it would put nine blanks
        // before the line end.
        out.width(0);
        out << "\n";
      }
      break;
    }
    // The list kinds have no value on the keyword's line: one report per
    // element follows it.
    case kKindElement:
      out.width(0);
      out << "\n";
      for (const Atom& a : *static_cast<const List<Atom>*>(e.target)) PrintAtom(out, a);
      out << "\n\n";
      break;
    case kKindCrystalEntry:
      out.width(0);
      out << "\n";
      for (const XTalEntry& x : *static_cast<const List<XTalEntry>*>(e.target)) PrintXTalEntry(out, x);
      out << "\n\n";
      break;
    case kKindLayerSeparator:
      out.width(0);
      out << "\n";
      for (const LayerRecord& l : *static_cast<const List<LayerRecord>*>(e.target)) PrintLayerReport(out, l);
      out << "\n\n";
      break;
    case kKindBlockSeparator:
      out.width(0);
      out << "\n";
      for (const SimulationBlock& b : *static_cast<const List<SimulationBlock>*>(e.target))
        PrintBlockReport(out, b);
      out << "\n\n";
      break;
    default:
      // The one kind without a case is the full crystal entry, which EchoText passes over before
      // it gets here.
      out.width(0);
      out << "\n";
      break;
  }
}

}  // namespace

// Values are fetched through the target pointers at the time of the call. ReadInput asks for the
// echo after it has added default atoms, completed FLAT and split the doses, so moving the call
// would change what is shown.
std::string Input::EchoText() {
  std::ostringstream out;
  // These two settings stay on the stream and also shape the numbers of the layer and block
  // reports: 200 is written 200.0 and 1e13 is written 1.000e+13.
  out << std::showpoint << std::setprecision(4);
  for (const KeywordEntry& e : keywords) {
    if (e.type == kKindCrystalEntryFull) continue;
    out << std::setw(25) << e.name << " = " << std::setw(10);
    EchoValue(out, e);
  }
  return out.str();
}

int Input::WriteParameters() {
  // Binary, so that every build writes the same bytes.
  ResultFile out(fileName);
  const std::string text = EchoText();
  // The order matters: nothing is written without an open file, and Commit is reached only once
  // the whole text has been written. Failure at any of the three steps gives the same message and
  // -1.
  if (!out || std::fwrite(text.data(), 1, text.size(), out.get()) != text.size() || !out.Commit()) {
    std::fflush(stdout);
    std::fprintf(stderr, "Error: Input::WriteParameters, Can't open %s\n", fileName.c_str());
    return -1;
  }
  int visited = 0;
  for (const KeywordEntry& e : keywords)
    if (e.type != kKindCrystalEntryFull) ++visited;
  return visited;
}
