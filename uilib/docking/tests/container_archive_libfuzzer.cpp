// libFuzzer entry for the loader of saved bar groups (built by
// tests/fuzz/run_libfuzzer.sh with clang).
#include "ContainerArchive.h"
#include "fuzz/mutation_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zor_fuzz::write_fuzz_seeds(fakes::ContainerSeeds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fakes::FuzzContainerOne(data, size);
    return 0;
}
