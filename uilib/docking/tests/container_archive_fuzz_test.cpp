// A bounded fuzz loop over the loader of saved bar groups: groups the
// manager wrote, mutated for a fixed time, must load whole or be refused
// without a change to the group (the native build runs this under
// AddressSanitizer and UBSan).
#include <gtest/gtest.h>

#include "ContainerArchive.h"
#include "fuzz/mutation_fuzz.h"

namespace {

TEST(ContainerArchiveFuzz, MutatedGroupsForABoundedTime) {
    std::vector<std::string> seeds = fakes::ContainerSeeds();
    // The squeezed tree's seed carries the longer slider records.
    ASSERT_EQ(seeds.size(), 2u);
    EXPECT_GT(seeds[1].size(), seeds[0].size());
    fakes::FuzzContainerOne(reinterpret_cast<const uint8_t*>(seeds[0].data()), seeds[0].size());
    long runs = zor_fuzz::run_mutation_loop(seeds, 0x2545f491u, fakes::FuzzContainerOne, nullptr, 5);
    RecordProperty("runs", static_cast<int>(runs));
    EXPECT_GT(runs, 10);
}

}  // namespace
