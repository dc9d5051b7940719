/*
 * Gives window tests a drawing surface they can read back, registry queries and temporary system
 * colours. GDI draws into the bitmap through the memory DC while the read methods use its memory
 * directly, so they call GdiFlush first. The colour object refreshes the library's cache after
 * each change, both when it is made and when it goes.
 */
#include "uicore_support.h"

#include "KivPSystemData.h"

UiCoreCanvas::UiCoreCanvas(int cx, int cy, COLORREF fill) : m_cx(cx), m_cy(cy) {
    BITMAPINFOHEADER bih{};
    bih.biSize = sizeof bih;
    bih.biWidth = cx;
    bih.biHeight = -cy;  // top-down
    bih.biPlanes = 1;
    bih.biBitCount = 32;
    void* pBits = nullptr;
    m_hBitmap = ::CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&bih), DIB_RGB_COLORS, &pBits, nullptr, 0);
    m_pBits = static_cast<DWORD*>(pBits);
    m_dc.Attach(::CreateCompatibleDC(nullptr));
    // The previous bitmap is kept because one still selected into a DC cannot be deleted.
    m_hOld = ::SelectObject(m_dc.GetSafeHdc(), m_hBitmap);
    RECT rc = {0, 0, cx, cy};
    m_dc.FillSolidRect(&rc, fill);
}

UiCoreCanvas::~UiCoreCanvas() {
    ::SelectObject(m_dc.GetSafeHdc(), m_hOld);
    ::DeleteDC(m_dc.Detach());
    ::DeleteObject(m_hBitmap);
}

COLORREF UiCoreCanvas::Pixel(int x, int y) const {
    ::GdiFlush();
    // 32-bit rows need no padding, so with m_cx 10 the pixel (3, 2) is at index 23; x and y are
    // not checked.
    DWORD px = m_pBits[y * m_cx + x];
    // The DIB holds red in bits 16 to 23, COLORREF in its low byte.
    return RGB((px >> 16) & 0xFF, (px >> 8) & 0xFF, px & 0xFF);
}

std::string UiCoreCanvas::SavePng(const char* name) const {
    ::GdiFlush();
    std::vector<unsigned> pixels(m_pBits, m_pBits + m_cx * m_cy);
    for (unsigned& p : pixels) p &= 0x00FFFFFF;
    std::string path = UiArtefactDir() + "\\" + name + ".png";
    UiWritePng(path, m_cx, m_cy, pixels.data());
    return path;
}

std::string UiRegQuery(const std::string& path, const std::string& args) {
    DWORD code = 1;
    std::string out = UiRunCommand("reg query \"HKCU\\" + path + "\" " + args, &code);
    return code == 0 ? out : std::string();
}

UiCoreSysColors::UiCoreSysColors(int n, const int* elements, const COLORREF* colours) {
    ::SetSysColors(n, elements, colours);
    KivGlobalData().RefreshSystemColours();
}

UiCoreSysColors::~UiCoreSysColors() {
    UiSetFixedSysColors();
    KivGlobalData().RefreshSystemColours();
}
