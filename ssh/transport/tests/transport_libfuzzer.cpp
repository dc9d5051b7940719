// libFuzzer entry for the transport (built by run_libfuzzer.sh with clang).
#include "transport_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    brisca_test::fuzz_transport_one(data, size);
    return 0;
}
