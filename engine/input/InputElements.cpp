/*
 * Scans an input file word by word for atomic numbers alone, filling no records. An opening
 * bracket keyword skips ahead to the closing bracket, and "Atom" takes the symbol and number
 * behind it; other words, mass and TDebye included, are passed over. Failures return false with
 * the reason in error.
 */
#include "input/InputElements.h"

#include <cstdlib>
#include <fstream>

namespace {
const char* const kBracketKeywords[] = {"EDTFile[",     "HSTFile[",      "GPInit[",
                                         "GPPlot[",      "GPInitDamage[", "GPPlotDamage[",
                                         "Stopping[",    "Ionization[",   "PreviousDamageFile["};

bool IsBracketKeyword(const std::string& w) {
  for (const char* k : kBracketKeywords)
    if (w == k) return true;
  return false;
}
}  // namespace

bool InputElements(const std::string& path, std::vector<int>& atomicNumbers, std::string& error) {
  atomicNumbers.clear();
  std::ifstream in(path);
  if (!in) {
    error = "cannot open " + path;
    return false;
  }
  std::string word;
  while (in >> word) {
    if (IsBracketKeyword(word)) {
      // The text ends at the first word that starts with a bracket, so "EDTFile[ Atom ]" defines
      // no element. Without such a word the rest of the file is skipped.
      while (in >> word && word[0] != ']') {
      }
    } else if (word == "Atom") {
      std::string symbol, z;
      if (!(in >> symbol >> z)) break;
      char* end = nullptr;
      double value = std::strtod(z.c_str(), &end);
      // Out of the range of int (or not a number) is no atomic number, and
      // its conversion would be undefined.
      if (end == z.c_str() || !(value > -2147483649.0 && value < 2147483648.0)) {
        error = "bad atomic number '" + z + "' for " + symbol + " in " + path;
        return false;
      }
      // The conversion drops any fraction: 14.7 becomes 14.
      atomicNumbers.push_back(static_cast<int>(value));
    }
  }
  if (in.bad()) {
    error = "cannot read " + path;
    return false;
  }
  if (atomicNumbers.empty()) atomicNumbers = {5, 14};
  return true;
}
