// A bounded fuzz loop over the readers of key files, public key blobs, agent
// requests and replies, stored host keys and session settings: valid inputs,
// mutated for a fixed time, must be refused with an error or read soundly,
// never crash, leak or read outside their buffers (the native build runs
// this under AddressSanitizer). The same inputs drive the libFuzzer target.
#include <gtest/gtest.h>

#include "crypto/tests/keys_fuzz.h"

namespace {

void run(const std::string& s)
{
    keys_fuzz::fuzz_keys_one(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

TEST(KeysFuzz, SeedsRunClean)
{
    for (const std::string& s : keys_fuzz::fuzz_seeds())
        run(s);
}

// Words of the key file format, so that mutants keep reaching the readers
// behind the headers.
const std::vector<std::string> kWords = {
    "ZeZAD-User-Key-File-2:", "ZeZAD-User-Key-File-1:", "ssh-rsa", "ssh-dss", "Encryption:", "aes256-cbc",
    "none", "Comment:", "Public-Lines:", "Private-Lines:", "Private-MAC:", "Private-Hash:", "0", "1",
    "44739242", "====", "AAAA",
};

TEST(KeysFuzz, MutatedInputsForABoundedTime)
{
    long runs = zor_fuzz::run_mutation_loop(keys_fuzz::fuzz_seeds(), 0x4b3e1d27u, keys_fuzz::fuzz_keys_one, &kWords, 5);
    RecordProperty("runs", int(runs));
    EXPECT_GT(runs, 10);
}

}  // namespace
