// A bounded fuzz loop over the tool-bar state decoder: values the library
// wrote, mutated for a fixed time, must decode or be refused (the native
// build runs this under AddressSanitizer and UBSan).
#include <gtest/gtest.h>

#include "ButtonListFuzz.h"
#include "fuzz/mutation_fuzz.h"

namespace {

using namespace zor_fuzz;

TEST(ButtonListFuzz, SeedsDecode) {
    KivPStateVersionScope version(TRUE, -1, -1);
    std::vector<std::string> seeds = ButtonListSeeds();
    KivPToolbarArchive state;
    ASSERT_TRUE(KivPReadToolbarArchive(reinterpret_cast<const BYTE*>(seeds[0].data()), seeds[0].size(), state));
    EXPECT_EQ(state.buttons.GetCount(), 3);
    CObList list;
    ASSERT_TRUE(KivPReadButtonList(reinterpret_cast<const BYTE*>(seeds[1].data()), seeds[1].size(), list));
    EXPECT_EQ(list.GetCount(), 3);
    KivPDeleteButtons(list);
    CKivPToolbarButton* p = KivPButtonFromBytes(reinterpret_cast<const BYTE*>(seeds[2].data()), seeds[2].size());
    ASSERT_NE(p, nullptr);
    delete p;
}

TEST(ButtonListFuzz, MutatedValuesForABoundedTime) {
    long runs = run_mutation_loop(ButtonListSeeds(), 0x85ebca6bu, FuzzButtonListOne);
    RecordProperty("runs", static_cast<int>(runs));
    EXPECT_GT(runs, 10);
}

}  // namespace
