// libFuzzer entry for the engine's keyword input file (built by
// tests/fuzz/run_libfuzzer.sh with clang). The reads run in a folder of
// their own below the system's temporary folder.
#include "InputFuzz.h"
#include "fuzz/mutation_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zor_fuzz::write_fuzz_seeds(zor_fuzz::EngineInputSeeds());
  zor_fuzz::enter_fuzz_scratch_dir("zor-engine-input-fuzz-");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zor_fuzz::FuzzEngineInputOne(data, size);
  return 0;
}
