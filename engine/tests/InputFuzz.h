// One fuzz input for the engine's keyword input file: the bytes are written
// as "fuzz.in" in the working directory and read by Simulation::ReadInput as
// zorsim reads a user's file (its output folder "Dfuzz.in" and echo
// included), and by the element finder of zordens. An input either reads or
// ends in one of the engine's own errors (a code of the 3xx-6xx families and
// a text ending in a line break); anything else (a crash, an assertion, a
// sanitizer report, a read that never ends) is a finding. Shared by the
// bounded fuzz loop of the test suite and the libFuzzer target.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/Fatal.h"
#include "input/Input.h"
#include "input/InputElements.h"
#include "input/KeywordTable.h"
#include "Simulation.h"

namespace zor_fuzz {

// What the fatal hook throws in place of the exit.
struct EngineExit {
  int code;
  std::string text;
};

[[noreturn]] inline void ThrowEngineExit(int code, const std::string& text) { throw EngineExit{code, text}; }

inline void FuzzEngineInputOne(const uint8_t* data, size_t size) {
  static const bool hooked = (SetFatalHook(ThrowEngineExit), true);
  (void)hooked;
  {
    std::ofstream out("fuzz.in", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::vector<int> atomicNumbers;
  std::string error;
  if (!InputElements("fuzz.in", atomicNumbers, error) && error.empty()) {
    std::fprintf(stderr, "the element finder failed without a message\n");
    std::abort();
  }
  std::string program = "zorsim", input = "fuzz.in";
  char* argv[] = {program.data(), input.data(), nullptr};
  auto sim = std::make_unique<Simulation>();
  try {
    sim->SetDefaults();
    sim->ReadInput(2, argv);
  } catch (const EngineExit& e) {
    if (e.code < 300 || e.code > 699 || e.text.empty() || e.text.back() != '\n') {
      std::fprintf(stderr, "engine error outside its families: %d '%s'\n", e.code, e.text.c_str());
      std::abort();
    }
  }
}

// The example inputs of the distribution, and a few small ones with the
// keywords that they do not use (second crystal entries, pair potentials,
// dose distributions, layer and block separators, bracketed texts).
inline std::vector<std::string> EngineInputSeeds() {
  std::vector<std::string> seeds;
  for (const auto& entry : std::filesystem::directory_iterator(ZOR_EXAMPLES_DIR)) {
    if (entry.path().extension() != ".in") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    seeds.push_back(s.str());
  }
  seeds.push_back(
      "Atom Ga 31 69.72 240\nAtom As 33 74.92 240\nABC 1 0 0\nFLAT 0 1 0\n"
      "XTal2 1 2 0.5 6 0 0 0 15 16\nXTal 2 6 0.25 0.25 0.25 15\nEDTFile[ EDT_GaAs ]\nEDTCreate 1\nXMax 1000\nNextLayer\n"
      "Amorphous 2\nXMin 1000\nXMax 2000\nSpecificPotential 31 33 4\n"
      "Projectiles 1 2 0\nDoseSplitting On\nDoseDistribution 1e13 2e13 0.0\nDose 1e14\nNextSimulation\n"
      "ENERGY 5000\nRS0 1.5 1.6 0\nGPInit[ set term png ]\nHSTFile[ out. ]\n");
  seeds.push_back(
      "Atom B 5 11 1250\nAtom Si 14 28.0855 645\nABC 1 1 0\nMiller 1\nDIR 1 1 1\nNumberOfImplants 3\n"
      "MaxIterationsPerImplant 100\nTherm 1\nTemperature 0\nVerbose Yes\nStopping[ Our ]\nIonization[ BK ]\n");
  return seeds;
}

// Every keyword of the table and the numbers and words that its readers
// treat specially, for the mutation loop's word edits.
inline std::vector<std::string> EngineInputWords() {
  auto sim = std::make_unique<Simulation>();
  SimulationBlock block;
  Input input;
  BuildKeywordTable(input, *sim, block);
  std::vector<std::string> words;
  for (const KeywordEntry& e : input.keywords) words.push_back(e.name);
  for (const char* w : {"0", "0.0", "1", "-1", "6", "7", "99", "100", "1e308", "-1e308", "1e-320", "nan", "inf",
                        "-inf", "2147483648", "-2147483649", "4294967296", "]", "On", "Off", "Zz"})
    words.push_back(w);
  return words;
}

}  // namespace zor_fuzz
