// A bounded fuzz loop over the network layer's readers of proxy replies and
// of the telnet, rlogin and raw servers' streams: valid exchanges, mutated
// for a few seconds, must never crash, leak, hang or read outside their
// buffers (the native build runs this under AddressSanitizer). The same
// inputs drive the libFuzzer target.
#include <gtest/gtest.h>

#include "net_fuzz.h"

namespace {

TEST(NetFuzz, SeedsRunClean) {
    for (const std::string& s : net_fuzz::fuzz_seeds())
        net_fuzz::fuzz_net_one(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

TEST(NetFuzz, EarlierFindingsRunClean) {
    for (const std::string& s : net_fuzz::regression_inputs())
        net_fuzz::fuzz_net_one(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

TEST(NetFuzz, MutatedInputsForABoundedTime) {
    long runs = zor_fuzz::run_mutation_loop(net_fuzz::fuzz_seeds(), 0x5eed4e37u, net_fuzz::fuzz_net_one, nullptr, 4);
    RecordProperty("runs", int(runs));
    EXPECT_GT(runs, 10);
}

}  // namespace
