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

// Inputs the libFuzzer target found, in the form of the fuzz entry (stored
// settings named, since the entry picks names by index).
TEST(KeysFuzz, FoundInputsRunClean)
{
    using keys_fuzz::seed;
    using keys_fuzz::stored_value;
    const struct {
        const char* what;
        std::string input;
    } found[] = {
        // A stored value of no bytes: the in-memory hive copied from the
        // null storage of its empty vector.
        {"empty value", seed(keys_fuzz::kSettings, 1,
                             stored_value("TerminalType", REGISTRY_STRING, "") +
                                 stored_value("FontIsBold", REGISTRY_DWORD, "") +
                                 stored_value("Font", REGISTRY_STRING, std::string("widefont\0", 9)))},
        // Minutes of ping interval at the end of the range: the interval in
        // seconds overflowed.
        {"ping minutes", seed(keys_fuzz::kSettings, 0,
                              stored_value("PingInterval", REGISTRY_DWORD, std::string("\x66\x66\xaa\x65", 4)) +
                                  stored_value("PingIntervalSecs", REGISTRY_DWORD, std::string("\xff\xff\xff\x7f", 4)))},
        // A bug switch stored as the most negative integer.
        {"bug switch", seed(keys_fuzz::kSettings, 0,
                            stored_value("BugIgnore1", REGISTRY_DWORD, std::string("\0\0\0\x80", 4)))},
    };
    for (const auto& f : found) {
        SCOPED_TRACE(f.what);
        run(f.input);
    }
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
