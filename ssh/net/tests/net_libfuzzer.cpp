// libFuzzer entry for the proxy handshakes and the plain backends' server
// streams (built by run_libfuzzer.sh with clang).
#include "net_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zor_fuzz::write_fuzz_seeds(net_fuzz::fuzz_seeds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    net_fuzz::fuzz_net_one(data, size);
    return 0;
}
