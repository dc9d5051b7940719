// libFuzzer entry for the SSH-1 side (built by run_libfuzzer.sh with clang).
#include "fuzz/mutation_fuzz.h"
#include "ssh1_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zor_fuzz::write_fuzz_seeds(brisca_test::ssh1_fuzz_seeds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    brisca_test::fuzz_ssh1_one(data, size);
    return 0;
}
