// libFuzzer entry for the SSH-1 side (built by run_libfuzzer.sh with clang).
#include "ssh1_fuzz.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* dir = std::getenv("BRISCA_FUZZ_SEED_DIR");
    if (!dir)
        return 0;
    int n = 0;
    for (const std::string& s : brisca_test::ssh1_fuzz_seeds()) {
        std::string path = std::string(dir) + "/seed-" + std::to_string(n++);
        if (FILE* f = std::fopen(path.c_str(), "wb")) {
            std::fwrite(s.data(), 1, s.size(), f);
            std::fclose(f);
        }
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    brisca_test::fuzz_ssh1_one(data, size);
    return 0;
}
