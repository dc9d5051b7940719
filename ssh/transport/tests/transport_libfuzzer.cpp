// libFuzzer entry for the transport (built by run_libfuzzer.sh with clang).
#include "transport_fuzz.h"

#include <cstdio>
#include <cstdlib>

// Puts the valid inputs into the corpus directory named by
// BRISCA_FUZZ_SEED_DIR before the corpus is read.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* dir = std::getenv("BRISCA_FUZZ_SEED_DIR");
    if (!dir)
        return 0;
    int n = 0;
    for (const std::string& s : brisca_test::fuzz_seeds()) {
        std::string path = std::string(dir) + "/seed-" + std::to_string(n++);
        if (FILE* f = std::fopen(path.c_str(), "wb")) {
            std::fwrite(s.data(), 1, s.size(), f);
            std::fclose(f);
        }
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    brisca_test::fuzz_transport_one(data, size);
    return 0;
}
