// The set-up shared by the tests that start the program on a workspace of
// their own: the program's registry key cleared before and after, no other
// copy of the program running, no exit question (a close ends the program
// at once), and one simulation tree whose order follows the list's.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include "ZorguiHarness.h"

namespace zorgui_test {

class ZorguiProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        DeleteKeyTree(HKEY_CURRENT_USER, kAppKey);
        ASSERT_TRUE(FindTopWindow("", kMainTitle, 0).empty()) << "a zorgui of another test is still running";
        WriteDword(kPrefsKey, "ConfirmExit", 0);
        WriteDword(kPrefsKey, "MultipleSimTree", 0);
    }
    void TearDown() override {
        DeleteKeyTree(HKEY_CURRENT_USER, kAppKey);
        // The graph stand-in's dump is asked for by some cases only.
        ::SetEnvironmentVariableA("NTGRAPH_STUB_DUMP", nullptr);
    }
};

}  // namespace zorgui_test
