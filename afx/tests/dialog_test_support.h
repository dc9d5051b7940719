// Support for the dialog tests: the in-memory templates of
// dialog_template.h, the window-test harness's message-box reader, and the
// layer's set-up for GoogleTest programs.
#pragma once

#include "dialog_template.h"
#include "uiharness.h"

#include <functional>

#include <gtest/gtest.h>

namespace dlgtest {

// The layer set up as a program without the layer's WinMain does it.
class LayerEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static char cmdLine[] = "";
        ASSERT_TRUE(AfxWinInit(::GetModuleHandleA(nullptr), nullptr, cmdLine, SW_SHOWNORMAL));
    }
};

inline ::testing::Environment* const kLayerEnvironment =
    ::testing::AddGlobalTestEnvironment(new LayerEnvironment);

// Runs step when the window's modal loop dispatches WM_TESTSTEP. A step
// that stops on a failed assertion would leave the loop running for ever,
// so the window is then ended with -2.
template <typename Wnd>
void RunStep(Wnd& wnd, const std::function<void(Wnd&)>& step) {
    if (step) step(wnd);
    if (::testing::Test::HasFatalFailure() && wnd.GetSafeHwnd() != nullptr) wnd.EndDialog(-2);
}

}  // namespace dlgtest
