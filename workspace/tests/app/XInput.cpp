/*
 * Turns windows and points into xdotool commands, all run through XDo, which records a failed
 * command without stopping the test.
 */
#include "XInput.h"

#include <gtest/gtest.h>

#include "ZorguiHarness.h"

namespace zorgui_test {

bool XDo(const std::string& args) {
    std::string error;
    const bool ok = XDoTool(args, &error);
    EXPECT_TRUE(ok) << error;
    return ok;
}

RECT WindowRect(const std::string& hwnd) {
    // Stays all zero when the window is gone.
    RECT rc{};
    ::GetWindowRect(ToHwnd(hwnd), &rc);
    return rc;
}

// With --sync the click waits until the pointer has moved.
void ClickAt(int x, int y) { XDo("mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " click 1"); }
void ClickOn(const std::string& hwnd) {
    const RECT rc = WindowRect(hwnd);
    ClickAt((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
}
void ClickClient(const std::string& hwnd, int x, int y) {
    POINT pt{x, y};
    ::ClientToScreen(ToHwnd(hwnd), &pt);
    ClickAt(pt.x, pt.y);
}
void Keys(const std::string& keys) { XDo("key --delay 80 " + keys); }
// Single quotes keep the shell from splitting the text, which must hold no quotes itself.
void Type(const std::string& text) { XDo("type --delay 60 '" + text + "'"); }

bool CentredOver(const std::string& hwnd, const std::string& hOwner) {
    const RECT a = WindowRect(hwnd), b = WindowRect(hOwner);
    const int dx = std::abs((a.left + a.right) / 2 - (b.left + b.right) / 2);
    const int dy = std::abs((a.top + a.bottom) / 2 - (b.top + b.bottom) / 2);
    // An owner 805 by 600 allows 80 across and 60 down.
    return dx <= (b.right - b.left) / 10 && dy <= (b.bottom - b.top) / 10;
}

}  // namespace zorgui_test
