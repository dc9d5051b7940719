#include "XInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "ZorguiHarness.h"

namespace zorgui_test {

// Wine starts a Unix program but gives no handle to wait on, so the shell
// leaves a mark when xdotool is done.
bool XDo(const std::string& args) {
    static int n = 0;
    char mark[128];
    std::snprintf(mark, sizeof mark, "/tmp/zor-xdo-%lu-%d", ::GetCurrentProcessId(), ++n);
    std::string command = "Z:\\bin\\sh -c \"xdotool " + args + "; echo $? > " + mark + "\"";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::vector<char> line(command.begin(), command.end());
    line.push_back('\0');
    if (!::CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        ADD_FAILURE() << "xdotool could not be started: " << command;
        return false;
    }
    if (pi.hThread != nullptr) ::CloseHandle(pi.hThread);
    if (pi.hProcess != nullptr) ::CloseHandle(pi.hProcess);
    std::string markPath = std::string("Z:") + mark;
    std::replace(markPath.begin(), markPath.end(), '/', '\\');
    std::string code;
    const bool ended = WaitFor([&] { return (code = FileBytes(markPath)) != "<missing>" && !code.empty(); }, 20000, 50);
    ::DeleteFileA(markPath.c_str());
    EXPECT_TRUE(ended) << "xdotool " << args << " did not end";
    EXPECT_EQ(code.substr(0, 1), "0") << "xdotool " << args;
    return ended && code[0] == '0';
}

RECT WindowRect(const std::string& hwnd) {
    RECT rc{};
    ::GetWindowRect(ToHwnd(hwnd), &rc);
    return rc;
}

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
void Type(const std::string& text) { XDo("type --delay 60 '" + text + "'"); }

bool CentredOver(const std::string& hwnd, const std::string& hOwner) {
    const RECT a = WindowRect(hwnd), b = WindowRect(hOwner);
    const int dx = std::abs((a.left + a.right) / 2 - (b.left + b.right) / 2);
    const int dy = std::abs((a.top + a.bottom) / 2 - (b.top + b.bottom) / 2);
    return dx <= (b.right - b.left) / 10 && dy <= (b.bottom - b.top) / 10;
}

}  // namespace zorgui_test
