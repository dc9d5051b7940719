// libFuzzer entry for the proxy handshakes and the plain backends' server
// streams (built by run_libfuzzer.sh with clang).
#include "net_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The earlier findings go in too: their size lets the inputs grow to
    // the limits of the headers and subnegotiations.
    std::vector<std::string> seeds = net_fuzz::fuzz_seeds();
    for (const std::string& s : net_fuzz::regression_inputs())
        seeds.push_back(s);
    zor_fuzz::write_fuzz_seeds(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    net_fuzz::fuzz_net_one(data, size);
    return 0;
}
