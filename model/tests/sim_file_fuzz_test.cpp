// A bounded fuzz loop over the ".sim" loader: files that the model saved,
// mutated for a fixed time, must load (and then save and load again) or be
// refused with one message, never crash, touch memory outside their objects
// or allocate what a damaged count asks for (the native build runs this
// under AddressSanitizer). The same inputs drive the libFuzzer target.
#include <gtest/gtest.h>

#include "SimFileFuzz.h"
#include "fuzz/mutation_fuzz.h"

namespace {

using namespace zor_fuzz;

// The base folder is a temporary folder of the test's own, entered for the
// test.
class SimFileFuzz : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() / (std::string("zormodel-SimFileFuzz-") + info->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        start = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        SetUpSimFileFolder();
    }
    void TearDown() override {
        ZorSetMessageBoxHook(nullptr);
        ZorSetSendMessageHook(nullptr);
        std::filesystem::current_path(start);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path start, dir;
};

TEST_F(SimFileFuzz, SeedsLoad) {
    for (const std::string& s : SimFileSeeds()) {
        SimFileBoxes() = 0;
        FuzzSimFileOne(reinterpret_cast<const uint8_t*>(s.data()), s.size());
        EXPECT_EQ(SimFileBoxes(), 0);
    }
}

TEST_F(SimFileFuzz, MutatedFilesForABoundedTime) {
    long runs = run_mutation_loop(SimFileSeeds(), 0x1b873593u, FuzzSimFileOne);
    RecordProperty("runs", static_cast<int>(runs));
    EXPECT_GT(runs, 10);
}

}  // namespace
