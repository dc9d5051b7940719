/*
 * Paints a new bitmap in one colour and reads single pixels back, each through a temporary memory
 * DC that is deleted before returning, so the bitmap comes back unselected and MakeSolidBitmap's
 * caller owns it.
 */
#include "customize2_support.h"

HBITMAP MakeSolidBitmap(int cx, int cy, COLORREF color, int nBits) {
    HDC hScreen = ::GetDC(nullptr);
    HBITMAP hBmp = nullptr;
    if (nBits > 0) {
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bi.bmiHeader.biWidth = cx;
        bi.bmiHeader.biHeight = cy;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = static_cast<WORD>(nBits);
        void* pBits = nullptr;
        hBmp = ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &pBits, nullptr, 0);
    } else {
        // Needs the screen DC: a new memory DC holds a 1 x 1 monochrome bitmap, and a bitmap made
        // from it would be monochrome too.
        hBmp = ::CreateCompatibleBitmap(hScreen, cx, cy);
    }
    HDC hMem = ::CreateCompatibleDC(hScreen);
    HGDIOBJ hOld = ::SelectObject(hMem, hBmp);
    RECT rc{0, 0, cx, cy};
    HBRUSH hBrush = ::CreateSolidBrush(color);
    ::FillRect(hMem, &rc, hBrush);
    ::DeleteObject(hBrush);
    ::SelectObject(hMem, hOld);
    ::DeleteDC(hMem);
    ::ReleaseDC(nullptr, hScreen);
    return hBmp;
}

COLORREF BitmapPixel(HBITMAP hBitmap, int x, int y) {
    HDC hMem = ::CreateCompatibleDC(nullptr);
    HGDIOBJ hOld = ::SelectObject(hMem, hBitmap);
    const COLORREF c = ::GetPixel(hMem, x, y);
    ::SelectObject(hMem, hOld);
    ::DeleteDC(hMem);
    return c;
}
