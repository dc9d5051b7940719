// libFuzzer entry for the transport (built by run_libfuzzer.sh with clang).
#include "fuzz/mutation_fuzz.h"
#include "transport_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::vector<std::string> seeds = brisca_test::fuzz_seeds();
    for (const std::string& s : brisca_test::conn_fuzz_seeds())
        seeds.push_back(s);
    zor_fuzz::write_fuzz_seeds(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    brisca_test::fuzz_transport_one(data, size);
    return 0;
}
