/*
 * Turns a stream of blank-separated words into values stored straight in variables registered
 * beforehand. The keyword table has to be filled through AddEntry first; ReadParameters then opens
 * the file and passes it to ReadStream, which looks up each word and lets a Reader convert what
 * follows according to the keyword's kind. Layers and simulation blocks are collected in one
 * working record each, which a separator keyword appends to a list and the end of the input may
 * append once more. Bad input ends in FatalError with a numeric code.
 */
#include "input/Input.h"

#include <cmath>
#include <fstream>

#include "target/Atom.h"
#include "support/Fatal.h"
#include "input/Records.h"
#include "Simulation.h"
#include "support/Vec3.h"

namespace {

const std::string kWhere = "# Error: Input::ReadParameters, ";

// Holds references to the stream and the file name, so both must outlive it. The name serves error
// messages alone.
class Reader {
 public:
  Reader(std::istream& in, const std::string& file) : in_(in), file_(file) {}

  [[noreturn]] void Fail(int code, const std::string& what) const {
    FatalError(code, kWhere + what + " in " + file_ + "\n");
  }

  // A value that is not a number must not end the reading quietly and leave
  // the run on defaults.
  double Number(const KeywordEntry& e) {
    double v = 0.0;
    if (!(in_ >> v)) Fail(603, "Can't read a number for " + e.name);
    return v;
  }
  int32_t Integer(const KeywordEntry& e) {
    double v = Number(e);
    // The open bounds lie one beyond the int32_t range because the cast drops the fraction:
    // 2147483647.5 passes and gives 2147483647. Written as a negation, the test also rejects NaN,
    // whose cast would be undefined.
    if (!(v > -2147483649.0 && v < 2147483648.0)) Fail(603, "Number out of range for " + e.name);
    return static_cast<int32_t>(v);  // toward zero
  }
  uint32_t Unsigned(const KeywordEntry& e) {
    double v = Number(e);
    // By the same reasoning -0.5 passes and becomes 0, while -1 fails.
    if (!(v > -1.0 && v < 4294967296.0)) Fail(603, "Number out of range for " + e.name);
    return static_cast<uint32_t>(v);
  }
  // Gives an empty string at the end of the input or on a failed read; callers take that as the
  // end.
  std::string Word() {
    std::string w;
    in_ >> w;
    return w;
  }

  // The kind alone decides how many words are consumed and what type the untyped target is cast
  // to, so a keyword registered with the wrong kind would overwrite unrelated memory.
  void Value(const KeywordEntry& e);

 private:
  void Element(const KeywordEntry& e);
  void Text(const KeywordEntry& e);
  void RealList(const KeywordEntry& e, bool fillWithLast);
  void ProjectileList(const KeywordEntry& e);

  std::istream& in_;
  const std::string& file_;
};

void Reader::Value(const KeywordEntry& e) {
  switch (e.type) {
    case kKindInteger:
      *static_cast<int32_t*>(e.target) = Integer(e);
      break;
    case kKindBoolean: {
      // The comparison is case-sensitive: "on" or a missing word stops the run.
      std::string w = Word();
      int32_t* flag = static_cast<int32_t*>(e.target);
      if (w == "On" || w == "Yes" || w == "1") *flag = 1;
      else if (w == "Off" || w == "No" || w == "0") *flag = 0;
      else FatalError(602, "# Boolean error (" + e.name + ") in: " + file_ + "\n");
      break;
    }
    case kKindUnsigned:
      *static_cast<uint32_t*>(e.target) = Unsigned(e);
      break;
    case kKindReal:
      *static_cast<double*>(e.target) = Number(e);
      break;
    case kKindWord:
      *static_cast<std::string*>(e.target) = Word();
      break;
    case kKindVector: {
      Vec3 v;
      v.x = Number(e);
      v.y = Number(e);
      v.z = Number(e);
      *static_cast<Vec3*>(e.target) = v;
      break;
    }
    case kKindElement:
      Element(e);
      break;
    case kKindCrystalEntry: {
      XTalEntry x;
      // One number fills both species, and later one energy fills both energies; with fraction 1
      // the site is a mixture made wholly of its first species.
      x.first = x.second = Integer(e);
      x.cellType = Integer(e);
      if (x.cellType < kPrimitive || x.cellType > kFaceCentered) Fail(506, "Cell type of XTal must be 1..6");
      x.position.x = Number(e);
      x.position.y = Number(e);
      x.position.z = Number(e);
      x.energyFirst = x.energySecond = Number(e);
      x.fraction = 1.0;
      static_cast<List<XTalEntry>*>(e.target)->Add(x);
      break;
    }
    case kKindCrystalEntryFull: {
      XTalEntry x;
      x.first = Integer(e);
      x.second = Integer(e);
      x.fraction = Number(e);
      x.cellType = Integer(e);
      if (x.cellType < kPrimitive || x.cellType > kFaceCentered) Fail(506, "Cell type of XTal2 must be 1..6");
      x.position.x = Number(e);
      x.position.y = Number(e);
      x.position.z = Number(e);
      x.energyFirst = Number(e);
      x.energySecond = Number(e);
      static_cast<List<XTalEntry>*>(e.target)->Add(x);
      break;
    }
    case kKindLayerSeparator: {
      // The separator closes the layer described before it. The record is appended first and then
      // reset, so the next layer starts from the defaults.
      LayerRecord* current = static_cast<LayerRecord*>(e.record);
      static_cast<List<LayerRecord>*>(e.target)->Add(*current);
      *current = LayerRecord{};
      break;
    }
    case kKindText:
      Text(e);
      break;
    case kKindPairEntry: {
      int32_t z1 = Integer(e), z2 = Integer(e), code = Integer(e);
      if (z1 < 0 || z1 >= kMaxAtomicNumberIndex || z2 < 0 || z2 >= kMaxAtomicNumberIndex)
        Fail(508, "Atomic numbers of SpecificPotential must be 0..99");
      if (code < INT16_MIN || code > INT16_MAX) Fail(508, "Code of SpecificPotential out of range");
      (*static_cast<PairTable*>(e.target))[z1][z2] = static_cast<int16_t>(code);
      break;
    }
    // Unlike a layer, the block's record is not reset: the next block starts from this one's
    // values and need only name what changes.
    case kKindBlockSeparator:
      static_cast<List<SimulationBlock>*>(e.target)->Add(*static_cast<SimulationBlock*>(e.record));
      break;
    case kKindFilledList:
      RealList(e, true);
      break;
    case kKindZeroFilledList:
      RealList(e, false);
      break;
    case kKindIntegerList:
      ProjectileList(e);
      break;
    default:
      ZOR_ASSERT(!"keyword kind");
  }
}

void Reader::Element(const KeywordEntry& e) {
  std::string symbol = Word();
  if (symbol.empty() || symbol.size() > 3 || symbol[0] < 'A' || symbol[0] > 'Z')
    Fail(604, "Bad element symbol '" + symbol + "' for " + e.name);
  int32_t z = Integer(e);
  double mass = Number(e);
  double debye = Number(e);
  // Negating the comparison makes a NaN mass fail as well.
  if (z < 1 || z > 102 || !(mass > 0.0))
    Fail(504, "Element " + symbol + " needs Z in 1..102 and a mass above 0");
  static_cast<List<Atom>*>(e.target)->Add(Atom(symbol.c_str(), mass, z, debye));
}

// Joins words with single blanks up to one that starts with ']'. The input "a   b ]" is stored as
// "a b " with its trailing blank, which counts towards maxLength; in "b]" the bracket is part of
// the text.
void Reader::Text(const KeywordEntry& e) {
  std::string text;
  for (;;) {
    std::string w = Word();
    if (w.empty()) FatalError(600, kWhere + "Incomplete string in " + file_ + "\n");
    if (w[0] == ']') break;
    text += w;
    text += ' ';
    if (text.size() > e.maxLength)
      Fail(408, "Text of " + e.name + " longer than " + std::to_string(e.maxLength) + " characters");
  }
  *static_cast<std::string*>(e.target) = text;
}

// The values 1 2 0 give 1, 2, 2, 2 and so on with fillWithLast, and 1, 2, 0, 0 and so on without
// it.
void Reader::RealList(const KeywordEntry& e, bool fillWithLast) {
  double* places = static_cast<double*>(e.target);
  for (int i = 0;; ++i) {
    double v = Number(e);
    if (v == 0.0) {
      // A list ended at once has no last value to repeat: keep the places.
      if (fillWithLast && i == 0) return;
      for (int j = i; j < kReadDosePlaces; ++j) places[j] = fillWithLast ? places[i - 1] : 0.0;
      return;
    }
    // Tested after the terminator, so a completely full list followed by its 0 is accepted, and
    // one more value stops the run before it is written past the array.
    if (i == kReadDosePlaces)
      FatalError(601, kWhere + e.name + " token must end with 0.0\nMAXLAYER = " +
                          std::to_string(kMaxLayers) + "\n");
    places[i] = v;
  }
}

void Reader::ProjectileList(const KeywordEntry& e) {
  int32_t* places = static_cast<int32_t*>(e.target);
  for (int i = 0;; ++i) {
    double v = Number(e);
    if (v == 0.0) {
      // Clear the places after the end, so that a block does not inherit
      // species from an earlier, longer list.
      for (int j = i; j < kMaxElements; ++j) places[j] = 0;
      return;
    }
    if (i == kMaxElements)
      FatalError(601, kWhere + e.name + " token must end with 0.0\nN_ATOMS = " +
                          std::to_string(kMaxElements) + "\n");
    if (!(v > -2147483649.0 && v < 2147483648.0)) Fail(603, "Number out of range for " + e.name);
    places[i] = static_cast<int32_t>(v);
  }
}

}  // namespace

// Only the pointers are kept, so target and record must stay valid until reading is over. The
// separator kinds use record, and maxLength limits bracketed text.
void Input::AddEntry(const char* name, KeywordKind kind, void* target, void* record, size_t maxLength) {
  KeywordEntry e;
  e.name = name;
  ZOR_ASSERT(e.name.size() <= 24);
  e.type = kind;
  e.target = target;
  e.record = record;
  e.maxLength = maxLength;
  keywords.Add(e);
}

int Input::ReadParameters(int append) {
  // Binary mode leaves carriage returns in place; the stream extraction skips them as white space.
  std::ifstream in(fileName, std::ios::binary);
  if (!in) FatalError(300, kWhere + "Can't open " + fileName + "\n");
  return ReadStream(in, append);
}

int Input::ReadStream(std::istream& in, int append) {
  Reader reader(in, fileName);
  int matches = 0;
  bool words = false;
  for (;;) {
    std::string word = reader.Word();
    if (word.empty()) break;
    words = true;
    for (const KeywordEntry& e : keywords) {
      // Words that match no keyword are passed over, so free text may stand between entries. The
      // search goes on after a match: a name registered twice reads a value for each entry, one
      // after the other.
      if (e.name != word) continue;
      ++matches;
      reader.Value(e);
    }
  }
  // A read that failed (a folder given as the file, an I/O error) is not
  // the end of the file: the run must not go on with what came before.
  if (in.bad()) FatalError(300, kWhere + "Can't read " + fileName + "\n");
  // An empty file keeps every default; one with words but no keyword among
  // them is no input file (a wrong file, or one that is not text) and would
  // run a default simulation unasked.
  if (words && matches == 0) FatalError(605, kWhere + "No keyword found in " + fileName + "\n");
  // Separators stand between records, so the last layer is still open here: one separator between
  // two layers gives two list entries. A nonzero append leaves the records open for a later read
  // to continue.
  if (append == 0) {
    for (const KeywordEntry& e : keywords) {
      if (e.type != kKindLayerSeparator) continue;
      static_cast<List<LayerRecord>*>(e.target)->Add(*static_cast<LayerRecord*>(e.record));
      break;
    }
    // The last block is closed the same way, through the first entry of its kind.
    for (const KeywordEntry& e : keywords) {
      if (e.type != kKindBlockSeparator) continue;
      static_cast<List<SimulationBlock>*>(e.target)->Add(*static_cast<SimulationBlock*>(e.record));
      break;
    }
  }
  return matches;
}
