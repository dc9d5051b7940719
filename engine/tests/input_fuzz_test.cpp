// A bounded fuzz loop over the engine's keyword input file: the example
// inputs, mutated for a fixed time, must read or end in one of the engine's
// own errors, never crash or touch memory outside their objects (the native
// build runs this under AddressSanitizer). The same inputs drive the
// libFuzzer target.
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "InputFuzz.h"
#include "fuzz/mutation_fuzz.h"

namespace {

using namespace zor_fuzz;

TEST(EngineInputFuzz, SeedsRead) {
  zortest::ScratchDir scratch;
  for (const std::string& s : EngineInputSeeds()) {
    FuzzEngineInputOne(reinterpret_cast<const uint8_t*>(s.data()), s.size());
    EXPECT_TRUE(std::filesystem::is_regular_file("Dfuzz.in/Parameters.out"));
    std::filesystem::remove("Dfuzz.in/Parameters.out");
  }
}

TEST(EngineInputFuzz, MutatedInputsForABoundedTime) {
  zortest::ScratchDir scratch;
  const std::vector<std::string> words = EngineInputWords();
  long runs = run_mutation_loop(EngineInputSeeds(), 0x6b43a9b5u, FuzzEngineInputOne, &words);
  RecordProperty("runs", static_cast<int>(runs));
  EXPECT_GT(runs, 10);
}

}  // namespace
