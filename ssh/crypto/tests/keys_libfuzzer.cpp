// libFuzzer entry for the readers of key files, public key blobs, agent
// messages, stored host keys and session settings (built by
// tests/fuzz/run_libfuzzer.sh with clang).
#include "crypto/tests/keys_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    zor_fuzz::write_fuzz_seeds(keys_fuzz::fuzz_seeds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    keys_fuzz::fuzz_keys_one(data, size);
    return 0;
}
