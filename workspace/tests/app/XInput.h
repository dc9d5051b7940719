// Real input through the X server, as a user gives it: xdotool moves the
// pointer and presses keys on the display the program shows on.
#pragma once

#include <windows.h>

#include <string>

namespace zorgui_test {

// Runs xdotool with these arguments and waits for it to end: whether it
// ended well (a failure of the test when not).
bool XDo(const std::string& args);

RECT WindowRect(const std::string& hwnd);
// A click of the left button at a point of the screen.
void ClickAt(int x, int y);
// A click in the middle of a window.
void ClickOn(const std::string& hwnd);
// A click at a point of a window's client area.
void ClickClient(const std::string& hwnd, int x, int y);
// Keys as xdotool names them ("alt+a s"), one after another.
void Keys(const std::string& keys);
void Type(const std::string& text);

// Whether a window stands over the middle of another: its centre within a
// tenth of the other's size from the other's centre.
bool CentredOver(const std::string& hwnd, const std::string& hOwner);

}  // namespace zorgui_test
