// The keyword reader of the engine's input file and the writer of its echo,
// "Parameters.out".
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>

#include "support/List.h"

// Value kinds of the keyword table.
enum KeywordKind : uint8_t {
  kKindInteger = 0,
  kKindReal = 1,
  kKindWord = 2,
  kKindVector = 3,
  kKindUnsigned = 4,
  kKindElement = 5,
  kKindCrystalEntry = 6,
  kKindLayerSeparator = 7,
  kKindText = 8,
  kKindPairEntry = 9,
  kKindBlockSeparator = 10,
  kKindFilledList = 11,
  kKindCrystalEntryFull = 12,
  kKindIntegerList = 13,
  kKindBoolean = 14,
  kKindZeroFilledList = 15,
};

// One row of the keyword table. The target's type follows from the kind:
//   integer, boolean: int32_t;  unsigned: uint32_t;  real: double;
//   word, text: std::string (at most maxLength characters);  vector: Vec3;
//   element: List<Atom>;  crystal entries: List<XTalEntry>;
//   layer separator: List<LayerRecord> (record: the current LayerRecord);
//   block separator: List<SimulationBlock> (record: the current block);
//   pair entry: PairTable;  filled and zero-filled lists: double[5];
//   integer list: int32_t[10].
struct KeywordEntry {
  std::string name;  // at most 24 characters
  uint8_t type = kKindReal;
  void* target = nullptr;
  void* record = nullptr;
  size_t maxLength = 255;
};

class Input {
 public:
  explicit Input(std::string file = "input_file") : fileName(std::move(file)) {}

  void AddEntry(const char* name, KeywordKind kind, void* target, void* record = nullptr,
                size_t maxLength = 255);

  // Reads the file named fileName to its end, storing each keyword's value
  // into its target. With append 0 the end of the file closes the current
  // layer and the current block. Errors stop the program. Returns the
  // number of keyword matches.
  int ReadParameters(int append);
  // As ReadParameters, from an open stream.
  int ReadStream(std::istream& in, int append);

  // Writes every entry's value into the file named fileName; returns -1 when
  // it cannot be created (reported, not fatal), else the entries visited.
  int WriteParameters();
  // The echo text itself.
  std::string EchoText();

  List<KeywordEntry> keywords;
  std::string fileName;
  int32_t exact = 1;
};
