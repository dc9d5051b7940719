// Helpers of the UI library's window cases: a 32-bit drawing surface whose
// pixels can be read directly, and the system's reg tool.
#pragma once

#include "uiharness.h"

#include <string>

// A memory DC over a 32-bit DIB section, filled with one colour.
class UiCoreCanvas {
public:
    UiCoreCanvas(int cx, int cy, COLORREF fill);
    ~UiCoreCanvas();
    CDC* Dc() { return &m_dc; }
    COLORREF Pixel(int x, int y) const;
    std::string SavePng(const char* name) const;

private:
    int m_cx, m_cy;
    CDC m_dc;
    HBITMAP m_hBitmap = nullptr;
    HGDIOBJ m_hOld = nullptr;
    DWORD* m_pBits = nullptr;
};

// The output of `reg query "HKCU\<path>" [args]`; empty when the key is
// missing.
std::string UiRegQuery(const std::string& path, const std::string& args = "");

// Sets the given system colours for the lifetime of the object and
// refreshes the library's cached colours; restores the harness's fixed
// colours at the end.
class UiCoreSysColors {
public:
    UiCoreSysColors(int n, const int* elements, const COLORREF* colours);
    ~UiCoreSysColors();
};
