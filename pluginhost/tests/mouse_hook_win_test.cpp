// The per-thread mouse watch: which control a click into a plug-in's own
// window belongs to, the answer cached on the window, and the hook that
// lives exactly as long as some control window is watched.
#include "mouse_hook.h"

#include <gtest/gtest.h>

namespace {

const char kProperty[] = "ActiveXNSPlugInHook";
const HANDLE kNoControl = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-1));

HWND Make(HWND parent) {
  return CreateWindowA("STATIC", "", parent ? WS_CHILD : WS_OVERLAPPED, 0, 0, 50, 50, parent, nullptr, nullptr,
                       nullptr);
}

// The message the watch posted to the control, if any.
bool TakePosted(HWND control, UINT message, WPARAM* wParam, LPARAM* lParam) {
  MSG msg;
  if (!PeekMessageA(&msg, control, message, message, PM_REMOVE)) return false;
  *wParam = msg.wParam;
  *lParam = msg.lParam;
  return true;
}

class MouseWatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    grelt::MouseWatchProcessAttach();
    if (!GetSystemMetrics(SM_MOUSEPRESENT)) GTEST_SKIP() << "no mouse";
    page = Make(nullptr);
    control = Make(page);
    pluginWindow = Make(control);
    pluginChild = Make(pluginWindow);
    outside = Make(page);
    message = RegisterWindowMessageA("ActiveXPlugInSupport");
  }
  void TearDown() override {
    if (page) DestroyWindow(page);
    grelt::MouseWatchProcessDetach();
  }
  HWND page = nullptr, control = nullptr, pluginWindow = nullptr, pluginChild = nullptr, outside = nullptr;
  UINT message = 0;
};

TEST_F(MouseWatchTest, ClickInPluginWindowReachesItsControl) {
  grelt::InstallMouseWatch(control, message, 1);
  EXPECT_EQ(grelt::NotifyClick(pluginChild), control);
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  ASSERT_TRUE(TakePosted(control, message, &wParam, &lParam));
  EXPECT_EQ(wParam, 1u);
  EXPECT_EQ(reinterpret_cast<HWND>(lParam), pluginChild);
  EXPECT_EQ(GetPropA(pluginChild, kProperty), static_cast<HANDLE>(control));
  // Asked again, the window answers from its property.
  EXPECT_EQ(grelt::NotifyClick(pluginChild), control);
  EXPECT_TRUE(TakePosted(control, message, &wParam, &lParam));
}

TEST_F(MouseWatchTest, WindowOfNoControlIsLookedUpOnce) {
  grelt::InstallMouseWatch(control, message, 1);
  EXPECT_EQ(grelt::NotifyClick(outside), nullptr);
  EXPECT_EQ(GetPropA(outside, kProperty), kNoControl);
  // Moved into the control afterwards, the window still answers from its
  // cached -1: it is not looked up again.
  SetParent(outside, control);
  EXPECT_EQ(grelt::NotifyClick(outside), nullptr);
  WPARAM wParam;
  LPARAM lParam;
  EXPECT_FALSE(TakePosted(control, message, &wParam, &lParam));
}

TEST_F(MouseWatchTest, WatchingRemarksCachedChildren) {
  grelt::InstallMouseWatch(outside, message, 1);  // keeps the thread's record
  SetPropA(pluginWindow, kProperty, kNoControl);  // looked up before the control was watched
  grelt::InstallMouseWatch(control, message, 1);
  EXPECT_EQ(GetPropA(pluginWindow, kProperty), static_cast<HANDLE>(control));
  EXPECT_EQ(grelt::NotifyClick(pluginWindow), control);
}

TEST_F(MouseWatchTest, HookLivesWhileSomeControlIsWatched) {
  EXPECT_FALSE(grelt::MouseHookInstalled());
  grelt::InstallMouseWatch(control, message, 1);
  grelt::InstallMouseWatch(outside, message, 1);
  EXPECT_TRUE(grelt::MouseHookInstalled());
  grelt::RemoveMouseWatch(control);
  EXPECT_TRUE(grelt::MouseHookInstalled());
  grelt::RemoveMouseWatch(outside);
  EXPECT_FALSE(grelt::MouseHookInstalled());
  grelt::InstallMouseWatch(control, message, 1);
  EXPECT_TRUE(grelt::MouseHookInstalled());
  grelt::RemoveMouseWatch(control);
  EXPECT_FALSE(grelt::MouseHookInstalled());
}

}  // namespace
