// The drawing operations of the draw helper: per-pixel effects work on one
// 32-bit DIB section per call (one copy in, one copy out).
#include "KivPDrawHelper.h"

#include "KivPSystemData.h"

#include <algorithm>
#include <cmath>

namespace {

const double kPiBy180 = 0.017453292222222222;

// A copy of a rectangle of a device context in a 32-bit DIB section, written
// back by CopyBack. Pixels are B, G, R, x.
class DibCopy {
public:
    // Any failed step returns with m_pBits still null, which is what Ok reports. Callers must
    // check Ok before using At, Dc or CopyBack.
    DibCopy(HDC hTarget, int x, int y, int cx, int cy) : m_hTarget(hTarget), m_x(x), m_y(y), m_cx(cx), m_cy(cy) {
        m_hDC = ::CreateCompatibleDC(hTarget);
        if (m_hDC == nullptr) return;
        BITMAPINFOHEADER bih{};
        bih.biSize = sizeof bih;
        bih.biWidth = cx;
        // A positive height stores the bottom row first, so At flips y: in a copy 10 high, y 0 is
        // stored row 9. Rows of 32-bit pixels need no padding, so a row is exactly cx DWORDs.
        bih.biHeight = cy;  // bottom-up
        bih.biPlanes = 1;
        bih.biBitCount = 32;
        bih.biCompression = BI_RGB;
        void* pBits = nullptr;
        m_hBitmap = ::CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&bih), DIB_RGB_COLORS, &pBits, nullptr, 0);
        if (m_hBitmap == nullptr) return;
        m_pBits = static_cast<DWORD*>(pBits);
        m_hOld = ::SelectObject(m_hDC, m_hBitmap);
        ::BitBlt(m_hDC, 0, 0, cx, cy, hTarget, x, y, SRCCOPY);
    }
    // Deselects the bitmap before deleting it, because GDI does not delete a bitmap that is
    // selected into a DC. Nothing is written back here: without CopyBack the changes are lost.
    ~DibCopy() {
        if (m_hOld != nullptr) ::SelectObject(m_hDC, m_hOld);
        if (m_hBitmap != nullptr) ::DeleteObject(m_hBitmap);
        if (m_hDC != nullptr) ::DeleteDC(m_hDC);
    }
    bool Ok() const { return m_pBits != nullptr; }
    HDC Dc() const { return m_hDC; }
    // The pixel at (x, y) counted from the top-left of the copy.
    DWORD& At(int x, int y) { return m_pBits[(m_cy - 1 - y) * m_cx + x]; }
    void CopyBack() {
        ::GdiFlush();
        ::BitBlt(m_hTarget, m_x, m_y, m_cx, m_cy, m_hDC, 0, 0, SRCCOPY);
    }

private:
    // Borrowed from the caller and not released here; the memory DC and the bitmap below are
    // owned.
    HDC m_hTarget;
    int m_x, m_y, m_cx, m_cy;
    HDC m_hDC = nullptr;
    HBITMAP m_hBitmap = nullptr;
    HGDIOBJ m_hOld = nullptr;
    DWORD* m_pBits = nullptr;
};

// A DIB pixel (B, G, R) as a COLORREF and back.
COLORREF PixelToColor(DWORD px) { return RGB((px >> 16) & 0xFF, (px >> 8) & 0xFF, px & 0xFF); }
// A COLORREF has red in the low byte and a DIB pixel has blue there, so the two ends swap: red
// 0x000000FF becomes 0x00FF0000. The unused top byte comes out as zero.
DWORD ColorToPixel(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

// Moves each channel half the distance to the highlight, in either direction: 100 towards 255
// gives 177, and 255 towards 200 gives 228.
COLORREF HalfwayToHighlight(COLORREF c) {
    COLORREF h = KivGlobalData().buttonHighlightColor;
    auto half = [](int ch, int hi) { return std::min(255, (hi - ch) / 2 + ch); };
    return RGB(half(GetRValue(c), GetRValue(h)), half(GetGValue(c), GetGValue(h)), half(GetBValue(c), GetBValue(h)));
}

}  // namespace

namespace {

// The shared body of highlighting and greying: every pixel of rect that is
// not the transparent colour goes through prepare, then halfway to the
// highlight colour (percentage -1) or is scaled by the percentage. Palette
// screens get the light pattern brush instead.
template <class Prepare>
BOOL ChangePixels(CDC* pDC, const CRect& rect, int nPercentage, COLORREF clrTransparent, Prepare prepare) {
    // This path fills the whole rectangle: the percentage, the transparent colour and prepare play
    // no part in it.
    if (KivGlobalData().bitsPerPixel <= 8) {
        ::FillRect(pDC->GetSafeHdc(), &rect, KivGlobalData().lightBrush);
        return TRUE;
    }
    DibCopy dib(pDC->GetSafeHdc(), rect.left, rect.top, rect.Width(), rect.Height());
    // On failure the target has not been touched.
    if (!dib.Ok()) return FALSE;
    const double dFactor = 0.01 * nPercentage;
    for (int y = 0; y < rect.Height(); y++) {
        for (int x = 0; x < rect.Width(); x++) {
            DWORD& px = dib.At(x, y);
            COLORREF c = PixelToColor(px);
            // PixelToColor leaves the top byte zero, so the default of -1 matches no pixel and the
            // whole rectangle is changed.
            if (c == clrTransparent) continue;
            c = prepare(c);
            // -1 is a marker for the highlight mode, not a scale. With 120 the factor is 1.2, and
            // black pixels are lifted to 51 by ScaleChannel.
            c = nPercentage == -1 ? HalfwayToHighlight(c)
                                  : CKivPDrawHelper::ScaleColorChannels(c, dFactor, dFactor, dFactor);
            px = ColorToPixel(c);
        }
    }
    dib.CopyBack();
    return TRUE;
}

}  // namespace

BOOL CKivPDrawHelper::HighlightRect(CRect rect, int nPercentage, COLORREF clrTransparent) {
    // 100 percent would leave the pixels as they are, so the copy out and back is saved.
    if (nPercentage == 100 || rect.IsRectEmpty()) return TRUE;
    return ChangePixels(m_pDC, rect, nPercentage, clrTransparent, [](COLORREF c) { return c; });
}

BOOL CKivPDrawHelper::GrayRect(CRect rect, int nPercentage, COLORREF clrTransparent) {
    // No shortcut for 100 percent as in HighlightRect, since the pixels still have to lose their
    // colour.
    if (rect.IsRectEmpty()) return TRUE;
    return ChangePixels(m_pDC, rect, nPercentage, clrTransparent, [](COLORREF c) {
        double h, s, l;
        RGBToHLS(c, h, s, l);
        // Zero saturation makes HLSToRGB ignore the hue and put the lightness in all three
        // channels, so pure red becomes grey 127. ChangePixels then highlights or scales that
        // grey.
        return HLSToRGB(h, l, 0);
    });
}

void CKivPDrawHelper::FillGradient(CRect rect, COLORREF colorStart, COLORREF colorFinish, BOOL bVertical) {
    HDC hDC = m_pDC->GetSafeHdc();
    // One fill gives the same result as 64 bands of equal colour.
    if (colorStart == colorFinish) {
        HBRUSH hBrush = ::CreateSolidBrush(colorStart);
        ::FillRect(hDC, &rect, hBrush);
        ::DeleteObject(hBrush);
        return;
    }
    for (int i = 0; i < nGradientBands; i++) {
        int lo, hi;
        COLORREF color = bVertical ? GetGradientBand(rect.top, rect.bottom, TRUE, colorStart, colorFinish, i, lo, hi)
                                   : GetGradientBand(rect.left, rect.right, FALSE, colorStart, colorFinish, i, lo, hi);
        // A rectangle less than 64 pixels long has empty bands: at 10 pixels, 54 of the 64 are
        // skipped before a brush is created.
        if (lo == hi) continue;
        CRect band = bVertical ? CRect(rect.left, lo, rect.right, hi) : CRect(lo, rect.top, hi, rect.bottom);
        HBRUSH hBrush = ::CreateSolidBrush(color);
        ::FillRect(hDC, &band, hBrush);
        ::DeleteObject(hBrush);
    }
}

// Right angles go to FillGradient, with the colours swapped for 180 and 270; 90 runs from the
// bottom up. Other angles are drawn as slanted bands in a memory bitmap and copied to the target
// in one step.
void CKivPDrawHelper::FillGradientAngle(CRect rect, COLORREF colorStart, COLORREF colorFinish, int nAngle) {
    if (colorStart == colorFinish) {
        FillGradient(rect, colorStart, colorFinish, FALSE);
        return;
    }
    switch (nAngle) {
    case 0:
    case 360: FillGradient(rect, colorStart, colorFinish, FALSE); return;
    case 90: FillGradient(rect, colorStart, colorFinish, TRUE); return;
    case 180: FillGradient(rect, colorFinish, colorStart, FALSE); return;
    case 270: FillGradient(rect, colorFinish, colorStart, TRUE); return;
    default: break;
    }
    HDC hTarget = m_pDC->GetSafeHdc();
    HDC hMem = ::CreateCompatibleDC(hTarget);
    HBITMAP hBmp = ::CreateCompatibleBitmap(hTarget, rect.Width(), rect.Height());
    // Either handle may have been created without the other, so each is released on its own.
    // Nothing is drawn in that case.
    if (hMem == nullptr || hBmp == nullptr) {
        if (hBmp) ::DeleteObject(hBmp);
        if (hMem) ::DeleteDC(hMem);
        return;
    }
    HGDIOBJ hOld = ::SelectObject(hMem, hBmp);
    const int cx = rect.Width(), cy = rect.Height();
    // How far a band's bottom edge is shifted sideways from its top edge. At 60 degrees and a
    // height of 100 it is -50, so the bands run from -50 to cx + 50: the top edge then covers -50
    // to cx + 50 and the bottom edge -100 to cx.
    const int nSlant = static_cast<int>(std::cos((nAngle + 180) * kPiBy180) * cy);
    // The bands are widened by the slant so that the slanted polygons still
    // cover the whole rectangle.
    const int nLeft = -std::abs(nSlant), nRight = cx + std::abs(nSlant);
    ::SelectObject(hMem, ::GetStockObject(NULL_PEN));
    for (int i = 0; i < nGradientBands; i++) {
        int lo, hi;
        COLORREF color = GetGradientBand(nLeft, nRight, FALSE, colorStart, colorFinish, i, lo, hi);
        if (lo == hi) continue;
        // The extra pixel on the right overlaps the next band, which paints over it, so rounding
        // along the slanted edges leaves no seams.
        POINT pts[4] = {{lo, 0}, {hi + 1, 0}, {hi + 1 + nSlant, cy}, {lo + nSlant, cy}};
        HBRUSH hBrush = ::CreateSolidBrush(color);
        // The old brush is kept so that the band's brush can be deselected before it is deleted.
        HGDIOBJ hOldBrush = ::SelectObject(hMem, hBrush);
        ::Polygon(hMem, pts, 4);
        ::SelectObject(hMem, hOldBrush);
        ::DeleteObject(hBrush);
    }
    ::BitBlt(hTarget, rect.left, rect.top, cx, cy, hMem, 0, 0, SRCCOPY);
    ::SelectObject(hMem, hOld);
    ::DeleteObject(hBmp);
    ::DeleteDC(hMem);
}

// Works on a copy of the target, so pixels off the ring keep their background. Each pass walks
// once round a one-pixel outline in steps of a degree, starting at nAngle, and the next pass lies
// one pixel further in.
void CKivPDrawHelper::DrawGradientRing(CRect rect, COLORREF colorStart, COLORREF colorFinish, COLORREF colorFirstRing,
                                       int nAngle, int nWidth, COLORREF clrOutline) {
    if (rect.IsRectEmpty() || nWidth <= 0) return;
    const int cx = rect.Width(), cy = rect.Height();
    DibCopy dib(m_pDC->GetSafeHdc(), rect.left, rect.top, cx, cy);
    if (!dib.Ok()) return;
    // The outline goes first, so ring pixels that fall on it replace it. It is drawn by GDI into
    // the same bits that put writes directly, hence the flush before the pixel work starts.
    if (clrOutline != (COLORREF)-1) {
        HPEN hPen = ::CreatePen(PS_SOLID, 1, clrOutline);
        HGDIOBJ hOldPen = ::SelectObject(dib.Dc(), hPen);
        HGDIOBJ hOldBrush = ::SelectObject(dib.Dc(), ::GetStockObject(NULL_BRUSH));
        // RoundRect takes the full width and height of the corner ellipse, so the shorter side
        // gives half-circle ends.
        int r = std::min(cx, cy);
        ::RoundRect(dib.Dc(), 0, 0, cx, cy, r, r);
        ::SelectObject(dib.Dc(), hOldBrush);
        ::SelectObject(dib.Dc(), hOldPen);
        ::DeleteObject(hPen);
        ::GdiFlush();
    }
    auto put = [&](int x, int y, COLORREF c) {
        // At does no range check, so points outside the copy are dropped here.
        if (x >= 0 && y >= 0 && x < cx && y < cy) dib.At(x, y) = ColorToPixel(c);
    };
    // Per-channel step over half a turn; the colour keeps running for the
    // second half and is held inside 0..255.
    const double dr = (GetRValue(colorFinish) + 0.5 - GetRValue(colorStart)) / 180;
    const double dg = (GetGValue(colorFinish) + 0.5 - GetGValue(colorStart)) / 180;
    const double db = (GetBValue(colorFinish) + 0.5 - GetBValue(colorStart)) / 180;
    for (int ring = 0; ring < nWidth; ring++) {
        const int l = ring, t = ring, w = cx - 2 * ring, h = cy - 2 * ring;
        // Stops once the rings have used up the shorter side: a 10 by 10 rectangle takes five
        // rings, however large nWidth is.
        if (w <= 0 || h <= 0) break;
        // Inscribed shape: two half-circles of radius r joined by straight
        // sides (a circle when square).
        const double r = std::min(w, h) / 2.0;
        const double cxm = l + w / 2.0, cym = t + h / 2.0;
        // Distance from the middle to the centres of the two half-circles; at least one of the two
        // is zero. A 40 by 20 shape has r 10, halfX 10 and halfY 0.
        const double halfX = w / 2.0 - r, halfY = h / 2.0 - r;
        int prevX = 0, prevY = 0;
        bool bPrev = false;
        // Runs one step beyond the full turn, so the last points fall on the first ones and the
        // outline closes.
        for (int step = 0; step <= 361; step++) {
            double a = (nAngle + step) * kPiBy180;
            // The sine is negated because y grows downwards, so the angles run counter-clockwise
            // on the screen, starting from the right.
            double ux = std::cos(a), uy = -std::sin(a);
            // The sign of the direction picks the half-circle. When it changes, the point jumps by
            // twice halfX, the length of the straight side. Taking 0.5 off the radius keeps the
            // ends inside: at a width of 40, x runs from 0.5 to 39.5, which is columns 0 to 39.
            double px = cxm + (ux >= 0 ? halfX : -halfX) + ux * (r - 0.5);
            double py = cym + (uy >= 0 ? halfY : -halfY) + uy * (r - 0.5);
            COLORREF c;
            if (ring == 0 && colorFirstRing != (COLORREF)-1) {
                c = colorFirstRing;
            } else {
                auto ch = [step](int s, double d) { return std::clamp(static_cast<int>(s + step * d), 0, 255); };
                c = RGB(ch(GetRValue(colorStart), dr), ch(GetGValue(colorStart), dg), ch(GetBValue(colorStart), db));
            }
            int x = static_cast<int>(px), y = static_cast<int>(py);
            put(x, y, c);
            if (bPrev && (std::abs(x - prevX) > 1 || std::abs(y - prevY) > 1)) {
                // Fill the gap along a straight side.
                int n = std::max(std::abs(x - prevX), std::abs(y - prevY));
                // This also closes the holes on large circles, where one degree covers more than a
                // pixel. Both end points are left out, as put has drawn them already.
                for (int k = 1; k < n; k++) put(prevX + (x - prevX) * k / n, prevY + (y - prevY) * k / n, c);
            }
            prevX = x, prevY = y, bPrev = true;
        }
    }
    dib.CopyBack();
}

// Draws the shadow to the right of and below rect, leaving rect itself unchanged. When both
// bitmaps already hold a saved strip, these are copied back instead of being computed. They are
// not compared with the size, depth or colours passed in, so the caller must empty them when any
// of these, or the background, changes.
BOOL CKivPDrawHelper::DrawShadow(CRect rect, int nDepth, int nMinPercent, int nMaxPercent, CBitmap* pBmpSaveRight,
                                 CBitmap* pBmpSaveBottom, COLORREF clrShadow) {
    if (nDepth == 0 || rect.IsRectEmpty()) return TRUE;
    HDC hTarget = m_pDC->GetSafeHdc();
    const int cx = rect.Width(), cy = rect.Height(), d = nDepth;
    if (pBmpSaveRight != nullptr && pBmpSaveBottom != nullptr && pBmpSaveRight->GetSafeHandle() != nullptr &&
        pBmpSaveBottom->GetSafeHandle() != nullptr) {
        HDC hMem = ::CreateCompatibleDC(hTarget);
        HGDIOBJ hOld = ::SelectObject(hMem, pBmpSaveRight->m_hObject);
        ::BitBlt(hTarget, rect.right, rect.top, d, cy + d, hMem, 0, 0, SRCCOPY);
        ::SelectObject(hMem, pBmpSaveBottom->m_hObject);
        ::BitBlt(hTarget, rect.left, rect.bottom, cx + d, d, hMem, 0, 0, SRCCOPY);
        ::SelectObject(hMem, hOld);
        ::DeleteDC(hMem);
        return TRUE;
    }
    // The copy takes in rect and the d extra pixels on the right and at the bottom, so At can be
    // indexed from rect's own corner.
    DibCopy dib(hTarget, rect.left, rect.top, cx + d, cy + d);
    if (!dib.Ok()) return FALSE;
    // Truncated per-layer change. From 100 to 50 with depth 5 it is -10, so the layers get 100,
    // 90, 80, 70 and 60; nMaxPercent itself is not reached.
    const int nStep = (nMaxPercent - nMinPercent) / d;
    auto darken = [&](int x, int y, int nPercent) {
        DWORD& px = dib.At(x, y);
        COLORREF c = ScaleColorPercent(PixelToColor(px), nPercent);
        if (clrShadow != (COLORREF)-1) {
            // One quarter shadow colour and three quarters darkened pixel: 0 over 200 gives 150.
            auto mix = [](int s, int p) { return std::min(255, (s + 3 * p) / 4); };
            c = RGB(mix(GetRValue(clrShadow), GetRValue(c)), mix(GetGValue(clrShadow), GetGValue(c)),
                    mix(GetBValue(clrShadow), GetBValue(c)));
        }
        px = ColorToPixel(c);
    };
    // Layer 0 is the outermost (scaled by the minimum percentage); the shadow starts d pixels in from
    // the top and left ends and fades towards both corners.
    for (int layer = 0; layer < d; layer++) {
        // Held at zero because ScaleColorPercent caps only the upper end.
        const int nPercent = std::max(0, nMinPercent + nStep * layer);
        const int xCol = cx + d - 1 - layer, yRow = cy + d - 1 - layer;
        // Layers start nearer the end the further in they lie: with d 5, layer 0 starts at 10 and
        // layer 4 at 6. Both loops stop short of the corner, so no pixel is darkened twice.
        for (int y = d + (d - layer); y < yRow; y++) darken(xCol, y, nPercent);
        for (int x = d + (d - layer); x < xCol; x++) darken(x, yRow, nPercent);
        // Each layer's corner pixel takes the minimum percentage, whatever the layer.
        darken(xCol, yRow, nMinPercent);
    }
    dib.CopyBack();
    // Has to follow CopyBack, because the strips are read from the target and must contain the
    // finished shadow. Both strips include the bottom right corner.
    if (pBmpSaveRight != nullptr && pBmpSaveBottom != nullptr) {
        HDC hMem = ::CreateCompatibleDC(hTarget);
        // Frees a handle left from before, as one bitmap may be filled while the other is empty.
        // The new handles belong to the caller's CBitmap objects and are not deleted here.
        pBmpSaveRight->DeleteObject();
        pBmpSaveRight->Attach(::CreateCompatibleBitmap(hTarget, d + 1, cy + d));
        HGDIOBJ hOld = ::SelectObject(hMem, pBmpSaveRight->m_hObject);
        ::BitBlt(hMem, 0, 0, d + 1, cy + d, hTarget, rect.right, rect.top, SRCCOPY);
        pBmpSaveBottom->DeleteObject();
        pBmpSaveBottom->Attach(::CreateCompatibleBitmap(hTarget, cx + d, d + 1));
        ::SelectObject(hMem, pBmpSaveBottom->m_hObject);
        ::BitBlt(hMem, 0, 0, cx + d, d + 1, hTarget, rect.left, rect.bottom, SRCCOPY);
        ::SelectObject(hMem, hOld);
        ::DeleteDC(hMem);
    }
    return TRUE;
}

// The image type is added here, so nFlags should carry only state flags. The handle travels in the
// LPARAM, as DrawState expects for DST_BITMAP.
void CKivPDrawHelper::DrawBitmapState(int x, int y, int cx, int cy, HBITMAP hBitmap, UINT nFlags, HBRUSH hBrush) {
    ::DrawStateA(m_pDC->GetSafeHdc(), hBrush, nullptr, reinterpret_cast<LPARAM>(hBitmap), 0, x, y, cx, cy,
                 nFlags | DST_BITMAP);
}

// The outline and the fill come from the pen and brush selected in the device context, so the
// caller selects them first.
void CKivPDrawHelper::DrawEllipse(int left, int top, int right, int bottom) {
    ::Ellipse(m_pDC->GetSafeHdc(), left, top, right, bottom);
}

// Uses the selected pen and brush like DrawEllipse, so the inside is filled too unless a null
// brush is selected.
void CKivPDrawHelper::DrawRect(int left, int top, int right, int bottom) {
    ::Rectangle(m_pDC->GetSafeHdc(), left, top, right, bottom);
}
