/*
 * Paints a graph in layers, back to front: frame, caption, plot area, grid, tick labels and
 * titles, then the clipped curves, and last the axis rectangle and legend. PaintGraph reads its
 * settings, range and elements from the GraphState and changes nothing in it. Two Axis objects
 * built from the range give the pixels for curves and the values for tick labels, so both follow
 * the same scale. RenderDib runs PaintGraph on a memory bitmap and returns the result as bytes.
 * Pens, brushes and fonts are selected out of the device context before they are deleted.
 */
#include "GraphPainter.h"

#include <cmath>
#include <cstring>
#include <string>

namespace ntgraph {

namespace {

// Five intervals give four inner grid lines (i = 1 to 4) and six tick labels (i = 0 to 5).
constexpr int kGridDivisions = 5;

// A failed GetNumber leaves v at 0, which paints black. The mask clears the top byte, which GDI
// would otherwise read as a palette flag rather than part of an RGB colour.
COLORREF Colour(const GraphState& s, long id) {
    int32_t v = 0;
    s.GetNumber(id, v);
    return static_cast<COLORREF>(v) & 0xFFFFFF;
}

bool Flag(const GraphState& s, long id) {
    int32_t v = 0;
    s.GetNumber(id, v);
    return v != 0;
}

std::string Text(const GraphState& s, long id) {
    std::string t;
    s.GetText(id, t);
    return t;
}

// One axis: maps values to pixels between lo and hi (hi may be below lo
// for the y axis). A logarithmic axis needs a positive range; otherwise it
// stays linear.
struct Axis {
    // When log is set these hold base-10 exponents, not the values themselves.
    double vMin, vMax;
    int lo, hi;
    bool log;
    Axis(double a, double b, int pLo, int pHi, bool bLog) : vMin(a), vMax(b), lo(pLo), hi(pHi) {
        // Both ends must be positive; with 0 to 100 the log flag is ignored and the axis is
        // linear.
        log = bLog && a > 0 && b > 0;
        if (log) {
            vMin = std::log10(a);
            vMax = std::log10(b);
        }
        // Equal ends would make the divisor in Map zero, so the range grows by one unit, or one
        // decade on a log axis.
        if (vMax == vMin) vMax = vMin + 1;
    }
    // Returns false for a value that has no place on the axis. A value outside the range still
    // succeeds and lands beyond lo or hi; the caller's clip region cuts it off.
    bool Map(double v, double& p) const {
        if (log) {
            if (v <= 0) return false;
            v = std::log10(v);
        }
        // With a y axis of 0 to 10, lo 99 and hi 0, the value 2.5 gives 99 + 0.25 * -99 = 74.25.
        // The negative hi - lo is what turns the axis upwards.
        p = lo + (v - vMin) / (vMax - vMin) * (hi - lo);
        return std::isfinite(p);
    }
    double ValueAt(int i) const {  // grid line i of kGridDivisions
        double v = vMin + (vMax - vMin) * i / kGridDivisions;
        return log ? std::pow(10.0, v) : v;
    }
};

int PenStyle(int lineType) {
    switch (lineType) {
        case kDash: return PS_DASH;
        case kDot: return PS_DOT;
        case kDashDot: return PS_DASHDOT;
        case kDashDotDot: return PS_DASHDOTDOT;
        // A null pen lets DrawElement run its usual moves without leaving a line.
        case kNoLine: return PS_NULL;
        default: return PS_SOLID;
    }
}

// Coordinates far outside the plot are clamped so that GDI's 32-bit
// arithmetic does not wrap a line round onto the plot.
int Clamp(double p) { return p < -1e6 ? -1000000 : p > 1e6 ? 1000000 : static_cast<int>(std::lround(p)); }

// Draws with the pen and brush the caller has selected. GDI leaves out the right and bottom edges
// of boxes and the end point of lines, hence the extra 1 that keeps symbols centred on x, y.
void DrawSymbol(HDC hdc, int x, int y, const Element& e, int size) {
    switch (e.pointSymbol) {
        case kDots: ::Ellipse(hdc, x - 2, y - 2, x + 3, y + 3); break;
        case kSquares: ::Rectangle(hdc, x - size, y - size, x + size + 1, y + size + 1); break;
        case kCircles: ::Ellipse(hdc, x - size, y - size, x + size + 1, y + size + 1); break;
        case kCrosses:
            ::MoveToEx(hdc, x - size, y - size, nullptr);
            ::LineTo(hdc, x + size + 1, y + size + 1);
            ::MoveToEx(hdc, x + size, y - size, nullptr);
            ::LineTo(hdc, x - size - 1, y + size + 1);
            break;
        case kDiamonds: {
            POINT pts[4] = {{x, y - size}, {x + size, y}, {x, y + size}, {x - size, y}};
            ::Polygon(hdc, pts, 4);
            break;
        }
        default: break;
    }
}

void DrawElement(HDC hdc, const Element& e, const Axis& ax, const Axis& ay) {
    // CreatePen gives dashes and dots only at width 1, so the element's width applies to solid
    // lines alone.
    HPEN pen = ::CreatePen(PenStyle(e.lineType), e.lineType == kSolid ? e.width : 1, e.lineColor);
    HGDIOBJ oldPen = ::SelectObject(hdc, pen);
    bool penDown = false;
    for (const auto& pt : e.points) {
        double px, py;
        if (!ax.Map(pt.first, px) || !ay.Map(pt.second, py)) {
            penDown = false;  // a gap where a value can't be shown (log of 0)
            continue;
        }
        // The first point and the first one after a gap only move the pen. For A, B, gap, C, D the
        // lines are A-B and C-D.
        if (penDown)
            ::LineTo(hdc, Clamp(px), Clamp(py));
        else
            ::MoveToEx(hdc, Clamp(px), Clamp(py), nullptr);
        penDown = true;
    }
    ::SelectObject(hdc, oldPen);
    ::DeleteObject(pen);

    if (e.pointSymbol == kNoSymbol) return;
    HPEN symPen = ::CreatePen(PS_SOLID, 1, e.pointColor);
    // Hollow symbols use the stock null brush, so what lies beneath shows through. The stock brush
    // isn't ours to delete, which is why symBrush stays null in that case.
    HBRUSH symBrush = e.solidPoints ? ::CreateSolidBrush(e.pointColor) : nullptr;
    oldPen = ::SelectObject(hdc, symPen);
    HGDIOBJ oldBrush = ::SelectObject(hdc, symBrush ? static_cast<HGDIOBJ>(symBrush) : ::GetStockObject(NULL_BRUSH));
    // Half the symbol's extent: width 1 gives 2, width 4 gives 4.
    int size = 2 + e.width / 2;
    for (const auto& pt : e.points) {
        double px, py;
        if (ax.Map(pt.first, px) && ay.Map(pt.second, py)) DrawSymbol(hdc, Clamp(px), Clamp(py), e, size);
    }
    ::SelectObject(hdc, oldBrush);
    ::SelectObject(hdc, oldPen);
    ::DeleteObject(symPen);
    if (symBrush) ::DeleteObject(symBrush);
}

// The caller owns the font and must delete it. A negative height asks for character height without
// internal leading; the escapement is in tenths of a degree, so 900 reads upwards.
HFONT MakeFont(int height, int escapement, bool bold) {
    LOGFONTA lf{};
    lf.lfHeight = -height;
    lf.lfEscapement = lf.lfOrientation = escapement;
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = ANTIALIASED_QUALITY;
    std::strcpy(lf.lfFaceName, "Arial");
    return ::CreateFontIndirectA(&lf);
}

// Texts are kept in UTF-8.
void TextAt(HDC hdc, int x, int y, UINT align, const std::string& text) {
    ::SetTextAlign(hdc, align);
    // The first call counts UTF-16 units, the second converts. The length is passed explicitly, so
    // no terminator is counted; empty text gives n = 0 and draws nothing.
    int n = ::MultiByteToWideChar(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring w(static_cast<size_t>(n), L'\0');
    if (n > 0) ::MultiByteToWideChar(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &w[0], n);
    ::TextOutW(hdc, x, y, w.c_str(), n);
}

}  // namespace

void PaintGraph(HDC hdc, const RECT& rc, const GraphState& s) {
    // The matching RestoreDC at the end puts back the caller's text colour, background mode and
    // alignment.
    int saved = ::SaveDC(hdc);
    ::SetBkMode(hdc, TRANSPARENT);

    HBRUSH frame = ::CreateSolidBrush(Colour(s, kFrameColor));
    ::FillRect(hdc, &rc, frame);
    ::DeleteObject(frame);
    RECT edge = rc;
    int32_t appearance = 0;
    s.GetNumber(kAppearance, appearance);
    if (appearance == 1) ::DrawEdge(hdc, &edge, EDGE_SUNKEN, BF_RECT);

    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    const int fontH = h < 160 || w < 200 ? 9 : 11;
    HFONT font = MakeFont(fontH, 0, false);
    HFONT bold = MakeFont(fontH + 2, 0, true);
    HFONT vertical = MakeFont(fontH, 900, false);
    ::SetTextColor(hdc, Colour(s, kLabelColor));

    // The plot area leaves room for the caption, the tick labels and the
    // axis titles.
    RECT plot = {rc.left + 8 * fontH, rc.top + 3 * fontH, rc.right - 2 * fontH, rc.bottom - 4 * fontH};
    // A 300 by 200 area has fontH 11 and a plot from 88 to 278 across and 33 to 156 down. If the
    // margins leave ten pixels or fewer either way, the plot takes the whole area.
    if (plot.right <= plot.left + 10 || plot.bottom <= plot.top + 10) plot = rc;

    HGDIOBJ oldFont = ::SelectObject(hdc, bold);
    TextAt(hdc, (rc.left + rc.right) / 2, rc.top + fontH / 2, TA_CENTER | TA_TOP, Text(s, kCaption));

    HBRUSH area = ::CreateSolidBrush(Colour(s, kPlotAreaColor));
    ::FillRect(hdc, &plot, area);
    ::DeleteObject(area);

    double xMin, xMax, yMin, yMax;
    s.GetRange(xMin, xMax, yMin, yMax);
    // The right and bottom edges of a RECT lie outside it, so the last usable pixel is one less.
    // The y axis starts at the bottom because pixel rows count downwards.
    Axis ax(xMin, xMax, plot.left, plot.right - 1, Flag(s, kXLog));
    Axis ay(yMin, yMax, plot.bottom - 1, plot.top, Flag(s, kYLog));

    if (Flag(s, kShowGrid)) {
        HPEN grid = ::CreatePen(PS_DOT, 1, Colour(s, kGridColor));
        HGDIOBJ old = ::SelectObject(hdc, grid);
        for (int i = 1; i < kGridDivisions; i++) {
            int x = plot.left + (plot.right - 1 - plot.left) * i / kGridDivisions;
            int y = plot.bottom - 1 - (plot.bottom - 1 - plot.top) * i / kGridDivisions;
            ::MoveToEx(hdc, x, plot.top, nullptr);
            ::LineTo(hdc, x, plot.bottom);
            ::MoveToEx(hdc, plot.left, y, nullptr);
            ::LineTo(hdc, plot.right, y);
        }
        ::SelectObject(hdc, old);
        ::DeleteObject(grid);
    }

    ::SelectObject(hdc, font);
    if (Flag(s, kShowAxisLabels)) {
        std::string fx = Text(s, kFormatAxisBottom), fy = Text(s, kFormatAxisLeft);
        for (int i = 0; i <= kGridDivisions; i++) {
            // These positions must use the same formula as the grid lines, or labels and lines
            // drift apart.
            int x = plot.left + (plot.right - 1 - plot.left) * i / kGridDivisions;
            int y = plot.bottom - 1 - (plot.bottom - 1 - plot.top) * i / kGridDivisions;
            // The format is a user setting; FormatNumber checks it before printing.
            TextAt(hdc, x, plot.bottom + 3, TA_CENTER | TA_TOP, GraphState::FormatNumber(fx, ax.ValueAt(i)));
            TextAt(hdc, plot.left - 4, y - fontH / 2 - 1, TA_RIGHT | TA_TOP,
                   GraphState::FormatNumber(fy, ay.ValueAt(i)));
        }
    }
    TextAt(hdc, (plot.left + plot.right) / 2, plot.bottom + 3 + fontH * 3 / 2, TA_CENTER | TA_TOP, Text(s, kXLabel));
    ::SelectObject(hdc, vertical);
    // With the rotated font TA_CENTER works along the text's own direction, so this centres the
    // title vertically.
    TextAt(hdc, rc.left + fontH / 2, (plot.top + plot.bottom) / 2, TA_CENTER | TA_TOP, Text(s, kYLabel));
    ::SelectObject(hdc, font);

    // Curves stay inside the plot area.
    int clip = ::SaveDC(hdc);
    ::IntersectClipRect(hdc, plot.left, plot.top, plot.right, plot.bottom);
    // Later elements are painted over earlier ones.
    for (const Element& e : s.Elements())
        if (e.show) DrawElement(hdc, e, ax, ay);
    ::RestoreDC(hdc, clip);

    // The curve clip has to be lifted by now, because the rectangle lies one pixel outside the
    // plot area.
    HPEN axisPen = ::CreatePen(PS_SOLID, 1, Colour(s, kAxisColor));
    HGDIOBJ oldPen = ::SelectObject(hdc, axisPen);
    // Without the null brush, Rectangle would fill its inside and cover the curves.
    HGDIOBJ oldBrush = ::SelectObject(hdc, ::GetStockObject(NULL_BRUSH));
    ::Rectangle(hdc, plot.left - 1, plot.top - 1, plot.right + 1, plot.bottom + 1);

    if (Flag(s, kShowLegend)) {
        int y = plot.top + 4;
        for (size_t i = 0; i < s.Elements().size(); i++) {
            const Element& e = s.Elements()[i];
            // Hidden elements take no row, but the numbers remain real indices: with element 1
            // hidden the rows read "Element 0" and "Element 2".
            if (!e.show) continue;
            HPEN pen = ::CreatePen(PS_SOLID, 2, e.lineColor);
            HGDIOBJ old = ::SelectObject(hdc, pen);
            ::MoveToEx(hdc, plot.right - 70, y + fontH / 2, nullptr);
            ::LineTo(hdc, plot.right - 50, y + fontH / 2);
            ::SelectObject(hdc, old);
            ::DeleteObject(pen);
            TextAt(hdc, plot.right - 46, y, TA_LEFT | TA_TOP, "Element " + std::to_string(i));
            y += fontH + 4;
        }
    }
    ::SelectObject(hdc, oldBrush);
    ::SelectObject(hdc, oldPen);
    ::DeleteObject(axisPen);
    ::SelectObject(hdc, oldFont);
    ::DeleteObject(font);
    ::DeleteObject(bold);
    ::DeleteObject(vertical);
    ::RestoreDC(hdc, saved);
}

// Sizes below 1 are raised to 1. Returns an empty string if the bitmap can't be created.
std::string RenderDib(const GraphState& state, int cx, int cy) {
    if (cx < 1) cx = 1;
    if (cy < 1) cy = 1;
    BITMAPINFOHEADER bih{};
    bih.biSize = sizeof bih;
    bih.biWidth = cx;
    bih.biHeight = cy;
    bih.biPlanes = 1;
    bih.biBitCount = 24;
    bih.biCompression = BI_RGB;
    // Rounds the row up to a multiple of 4: 5 pixels are 15 bytes, and (15 + 3) with the low two
    // bits cleared is 16.
    const size_t stride = (static_cast<size_t>(cx) * 3 + 3) & ~static_cast<size_t>(3);
    bih.biSizeImage = static_cast<DWORD>(stride * static_cast<size_t>(cy));

    void* bits = nullptr;
    HDC screen = ::GetDC(nullptr);
    HDC mem = ::CreateCompatibleDC(screen);
    ::ReleaseDC(nullptr, screen);
    // The header alone can pass as a BITMAPINFO because 24-bit RGB has no colour table. The pixel
    // memory belongs to the bitmap and must be copied before the bitmap is deleted.
    HBITMAP dib = ::CreateDIBSection(mem, reinterpret_cast<BITMAPINFO*>(&bih), DIB_RGB_COLORS, &bits, nullptr, 0);
    std::string out;
    if (dib != nullptr && bits != nullptr) {
        HGDIOBJ old = ::SelectObject(mem, dib);
        RECT rc = {0, 0, cx, cy};
        PaintGraph(mem, rc, state);
        ::GdiFlush();
        // GDI may batch drawing calls, so the flush has to come before the pixels are read
        // directly.
        out.assign(reinterpret_cast<const char*>(&bih), sizeof bih);
        out.append(static_cast<const char*>(bits), bih.biSizeImage);
        ::SelectObject(mem, old);
    }
    if (dib) ::DeleteObject(dib);
    ::DeleteDC(mem);
    return out;
}

}  // namespace ntgraph
