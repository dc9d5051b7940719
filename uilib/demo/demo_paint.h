// kivdemo's theme verbs: one drawing operation of the current theme into a
// small 32-bit surface, and pixel probes of it.
#pragma once

#include <string>

#include <windows.h>

// Draws OP (gripper, gripper2000, caption R G B, gradient, light) into a
// fresh 32 x 32 surface; an error text, empty on success.
std::string DemoPaint(const std::string& op, const std::string& args);
// The pixel of the last painted surface; FALSE outside it or before a paint.
bool DemoProbe(int x, int y, COLORREF& color);
