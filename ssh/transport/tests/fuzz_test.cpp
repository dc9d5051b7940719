// A bounded fuzz loop over the packet readers, the key exchange parsers and
// the decompressor: valid inputs, mutated for a fixed time, must never crash
// or read outside their buffers (the native build runs this under
// AddressSanitizer). The same inputs drive the libFuzzer target.
#include "fuzz/mutation_fuzz.h"
#include "transport_fuzz.h"

using namespace brisca_test;
using namespace zor_fuzz;

namespace {

TEST(TransportFuzz, SeedsRunClean) {
    for (const std::string& s : fuzz_seeds())
        fuzz_transport_one((const uint8_t*)s.data(), s.size());
}

TEST(TransportFuzz, MutatedInputsForABoundedTime) {
    long runs = run_mutation_loop(fuzz_seeds(), 0x9e3779b9u, fuzz_transport_one);
    RecordProperty("runs", (int)runs);
    EXPECT_GT(runs, 10);
}

}  // namespace
