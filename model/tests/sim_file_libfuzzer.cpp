// libFuzzer entry for the ".sim" loader (built by tests/fuzz/run_libfuzzer.sh
// with clang). The base folder is a folder of its own below the system's
// temporary folder.
#include "SimFileFuzz.h"
#include "fuzz/mutation_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zor_fuzz::enter_fuzz_scratch_dir("zor-sim-file-fuzz-");
  zor_fuzz::SetUpSimFileFolder();
  zor_fuzz::write_fuzz_seeds(zor_fuzz::SimFileSeeds());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zor_fuzz::FuzzSimFileOne(data, size);
  return 0;
}
