// A bounded fuzz loop over the SFTP client's handling of server replies:
// valid server streams, mutated for a fixed time, must never crash, leak or
// read outside their buffers (the native build runs this under
// AddressSanitizer). The same inputs drive the libFuzzer target.
#include <gtest/gtest.h>

#include "sftp/tests/sftp_fuzz.h"

namespace {

TEST(SftpFuzz, SeedsRunClean)
{
    for (const std::string& s : sftp_fuzz::fuzz_seeds())
        sftp_fuzz::fuzz_sftp_one(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

TEST(SftpFuzz, MutatedInputsForABoundedTime)
{
    long runs = zor_fuzz::run_mutation_loop(sftp_fuzz::fuzz_seeds(), 0x6c8e9cf5u, sftp_fuzz::fuzz_sftp_one);
    RecordProperty("runs", int(runs));
    EXPECT_GT(runs, 10);
}

}  // namespace
