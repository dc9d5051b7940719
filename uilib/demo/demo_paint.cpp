/*
 * Draws one theme element into an off-screen bitmap and keeps a copy of its pixels for colour
 * queries. DemoPaint leaves its result in g_last, the one state shared with DemoProbe, so a paint
 * has to come before a probe. A call that gets no bitmap returns early and leaves the earlier
 * picture in place.
 */
#include "demo_paint.h"

#include "KivPCaptionButton.h"
#include "KivPDrawHelper.h"
#include "KivPSystemData.h"
#include "KivPVisualManager.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace {

const int kSize = 32;

struct Surface {
    std::vector<COLORREF> pixels;
};
std::unique_ptr<Surface> g_last;

}  // namespace

std::string DemoPaint(const std::string& op, const std::string& args) {
    BITMAPINFOHEADER bih{};
    bih.biSize = sizeof bih;
    bih.biWidth = kSize;
    // The negative height makes the rows run top-down, so index y * kSize + x matches window
    // coordinates: x 5, y 2 is pixel 69.
    bih.biHeight = -kSize;
    bih.biPlanes = 1;
    bih.biBitCount = 32;
    void* pBits = nullptr;
    HBITMAP hBmp = ::CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&bih), DIB_RGB_COLORS, &pBits, nullptr, 0);
    if (hBmp == nullptr) return "no drawing surface";
    CDC dc;
    dc.Attach(::CreateCompatibleDC(nullptr));
    HGDIOBJ hOld = ::SelectObject(dc.GetSafeHdc(), hBmp);
    CKivPSystemData& g = KivGlobalData();
    CRect all(0, 0, kSize, kSize);
    dc.FillSolidRect(&all, g.barFaceColor);
    CKivPVisualManager* pTheme = CKivPVisualManager::GetInstance();
    std::string error;
    if (op == "gripper") {
        pTheme->OnDrawBarGripper(&dc, CRect(0, 0, 12, kSize), TRUE, nullptr);
    } else if (op == "caption") {
        int r = 0, gr = 0, b = 0;
        if (std::sscanf(args.c_str(), "%d %d %d", &r, &gr, &b) != 3) error = "caption needs R G B";
        CKivPCaptionButton button(CKivPCaptionButton::HitCloseDocking);
        button.m_clrForeground = RGB(r, gr, b);
        dc.FillSolidRect(&all, RGB(r, gr, b));
        pTheme->OnDrawCaptionButton(&dc, &button, TRUE, TRUE, FALSE, FALSE);
    } else if (op == "gradient") {
        CKivPDrawHelper(&dc).FillGradient(all, RGB(255, 0, 0), RGB(0, 0, 255), FALSE);
    } else if (op == "light") {
        ::FillRect(dc.GetSafeHdc(), &all, g.lightBrush);
    } else {
        // The error doesn't stop the copy below: the plain bar-face fill still replaces the last
        // surface.
        error = "unknown paint operation: " + op;
    }
    ::GdiFlush();
    auto surface = std::make_unique<Surface>();
    const DWORD* bits = static_cast<const DWORD*>(pBits);
    // DIB pixels hold red in bits 16-23, COLORREF in bits 0-7: 0x00FF0000 becomes 0x000000FF. GDI
    // batches drawing, hence the flush before this read.
    for (int i = 0; i < kSize * kSize; i++)
        surface->pixels.push_back(RGB((bits[i] >> 16) & 0xFF, (bits[i] >> 8) & 0xFF, bits[i] & 0xFF));
    g_last = std::move(surface);
    ::SelectObject(dc.GetSafeHdc(), hOld);
    ::DeleteDC(dc.Detach());
    ::DeleteObject(hBmp);
    return error;
}

bool DemoProbe(int x, int y, COLORREF& color) {
    if (!g_last || x < 0 || y < 0 || x >= kSize || y >= kSize) return false;
    color = g_last->pixels[static_cast<size_t>(y * kSize + x)];
    return true;
}
