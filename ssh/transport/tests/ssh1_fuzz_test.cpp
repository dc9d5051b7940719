// A bounded fuzz loop over the SSH-1 side: the packet reader with and
// without cipher, detector and compression, the login's parsers and the
// session loop's. Valid inputs, mutated for a fixed time, must never crash
// or read outside their buffers (the native build runs this under
// AddressSanitizer). The same inputs drive the libFuzzer target.
#include "fuzz/mutation_fuzz.h"
#include "ssh1_fuzz.h"

using namespace brisca_test;
using namespace zor_fuzz;

namespace {

TEST(Ssh1Fuzz, SeedsRunClean) {
    for (const std::string& s : ssh1_fuzz_seeds())
        fuzz_ssh1_one((const uint8_t*)s.data(), s.size());
}

TEST(Ssh1Fuzz, MutatedInputsForABoundedTime) {
    long runs = run_mutation_loop(ssh1_fuzz_seeds(), 0x2545f491u, fuzz_ssh1_one);
    RecordProperty("runs", (int)runs);
    EXPECT_GT(runs, 10);
}

}  // namespace
