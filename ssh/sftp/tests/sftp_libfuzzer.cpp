// libFuzzer entry for the SFTP client's reply handling (built by
// tests/fuzz/run_libfuzzer.sh with clang).
#include "sftp/tests/sftp_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    zor_fuzz::write_fuzz_seeds(sftp_fuzz::fuzz_seeds());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    sftp_fuzz::fuzz_sftp_one(data, size);
    return 0;
}
