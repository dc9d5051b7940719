// libFuzzer entry for the tool-bar state decoder (built by
// tests/fuzz/run_libfuzzer.sh with clang).
#include "ButtonListFuzz.h"
#include "fuzz/mutation_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zor_fuzz::write_fuzz_seeds(zor_fuzz::ButtonListSeeds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zor_fuzz::FuzzButtonListOne(data, size);
    return 0;
}
