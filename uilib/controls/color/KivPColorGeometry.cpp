/*
 * Builds two charts of hexagonal colour cells in client pixels, and converts between colours,
 * fractions 0..1, pixel positions and 0..255 field values. Both chart builders make their cells
 * with KivPMakeHexCell and return them in drawing order; the hit test and the colour search walk
 * such a vector backwards, so an index means something only for the vector it came from. No state
 * is kept between calls: a new client size means building the cells again.
 */
#include "KivPColorGeometry.h"

#include "KivPDrawHelper.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Neighbouring cells lie one cell size apart in these six directions,
// walked in this order round a ring.
const double kRingSteps[6][2] = {{-0.5, 0.866}, {-1, 0}, {-0.5, -0.866}, {0.5, -0.866}, {1, 0}, {0.5, 0.866}};

double Clamp01(double d) { return std::clamp(d, 0.0, 1.0); }

}  // namespace

KivPHexCell KivPMakeHexCell(int x, int y, int d, COLORREF color) {
    KivPHexCell cell;
    cell.color = color;
    cell.x = x;
    cell.y = y;
    cell.size = d;
    const int h = d / 2;
    // Half a side, truncated twice: d = 20 gives 11.547, then 11, then 5, so with h = 10 the first
    // corner is (x - 10, y - 5).
    const int s2 = static_cast<int>(d * 0.57735) / 2;
    const KivPHexPoint corners[6] = {{x - h, y - s2}, {x, y - h},      {x + h, y - s2},
                                     {x + h, y + s2}, {x, y + h},      {x - h, y + s2}};
    std::copy(std::begin(corners), std::end(corners), cell.corners);
    return cell;
}

bool KivPHexCellContains(const KivPHexCell& cell, int x, int y) {
    // Crossings of a ray to the right; points on the left or top edges
    // count as inside, as the filled polygon covers them.
    bool inside = false;
    // j trails i by one corner and starts at 5, so the closing edge between corners 5 and 0 is
    // tested too.
    for (int i = 0, j = 5; i < 6; j = i++) {
        const KivPHexPoint& a = cell.corners[i];
        const KivPHexPoint& b = cell.corners[j];
        // Horizontal edges drop out here, so b.y - a.y is never zero below.
        if ((a.y > y) != (b.y > y)) {
            // x of the edge at this y, compared without division.
            long long lhs = static_cast<long long>(x - a.x) * (b.y - a.y);
            long long rhs = static_cast<long long>(b.x - a.x) * (y - a.y);
            // A negative height turns the inequality round. For d = 20 centred on (0, 0), the
            // point (-10, 0) compares 0 with 0 on the left edge, no crossing, and 200 > 0 on the
            // right edge, so it is inside; (10, 0) crosses neither edge.
            if ((b.y - a.y) > 0 ? lhs < rhs : lhs > rhs) inside = !inside;
        }
    }
    return inside;
}

// The end tests are strict and the middle ones inclusive: with tolerance 7, 6 becomes 0 but 7
// stays, 249 becomes 255 but 248 stays, and 121 to 135 all become 128.
int KivPSnapChannel(int c, int nTolerance) {
    if (c < nTolerance) return 0;
    if (c > 255 - nTolerance) return 255;
    if (std::abs(c - 128) <= nTolerance) return 128;
    if (std::abs(c - 192) <= nTolerance) return 192;
    return c;
}

COLORREF KivPSnapColor(COLORREF color, int nTolerance) {
    return RGB(KivPSnapChannel(GetRValue(color), nTolerance), KivPSnapChannel(GetGValue(color), nTolerance),
               KivPSnapChannel(GetBValue(color), nTolerance));
}

std::vector<KivPHexCell> KivPHoneycombCells(int cx, int cy) {
    std::vector<KivPHexCell> cells;
    const int side = std::max(0, std::min(cx, cy));
    const int xCentre = (cx - side) / 2 + side / 2;
    const int yCentre = (cy - side) / 2 + side / 2;
    // The widest row has thirteen cells, six rings on each side of the centre; the + 1 keeps d
    // above zero even for an empty area.
    const int d = side / 13 + 1;
    cells.reserve(127);
    cells.push_back(KivPMakeHexCell(xCentre, yCentre, d, RGB(255, 255, 255)));
    for (int k = 1; k <= 6; ++k) {
        // Falls from about 0.957 in ring 1 to about 0.243 in ring 6, while the snap tolerance
        // below falls from 6 to 1.
        const float fLum = static_cast<float>((7 - k) / 7.0 + 0.1);
        int x = xCentre + k * d, y = yCentre;
        for (const auto& step : kRingSteps) {
            // Truncation is toward zero, so opposite steps cancel and each ring closes: d = 13
            // gives (-6, 11) on the first side and (6, -11) on the fourth.
            const int dx = static_cast<int>(d * step[0]);
            const int dy = static_cast<int>(d * step[1]);
            for (int i = 0; i < k; ++i) {
                // Pixel y grows downwards, so cells below the centre get positive degrees and
                // those above it negative ones.
                const int nHue = static_cast<int>(std::atan2(y - yCentre, x - xCentre) * 180.0 / 3.14159265358979);
                COLORREF color = CKivPDrawHelper::HLSToRGBDegrees(static_cast<float>(nHue), fLum, 1.0f);
                cells.push_back(KivPMakeHexCell(x, y, d, KivPSnapColor(color, 7 - k)));
                x += dx;
                y += dy;
            }
        }
    }
    return cells;
}

std::vector<KivPHexCell> KivPGreyRowCells(int cx, int cy) {
    std::vector<KivPHexCell> cells;
    // The big end cells reach d above and below the middle, hence half the height less 2. Making d
    // even keeps the half-cell steps exact; an area too small returns no cells.
    int d = std::min(cx / 13, cy / 2 - 2);
    d -= d % 2;
    if (d <= 0) return cells;
    // White and black take two cell widths each, the 15 greys zig-zag over
    // eight: twelve widths, centred.
    const int left = (cx - 12 * d) / 2;
    const int yMid = cy / 2;
    const int nOffset = static_cast<int>(d * 0.866) / 2;
    cells.reserve(17);
    cells.push_back(KivPMakeHexCell(left + d, yMid, 2 * d, RGB(255, 255, 255)));
    for (int i = 0; i < 15; ++i) {
        const int grey = 240 - 15 * i;
        const int y = yMid + (i % 2 == 0 ? -nOffset : nOffset);
        // With cx = 260 and cy = 60, d is 20 and left is 10: the greys have centres from x = 60 to
        // 200 in steps of 10, between white at 30 and black at 230. Snapping turns 195 into 192
        // and 135 into 128.
        cells.push_back(KivPMakeHexCell(left + 2 * d + d / 2 + i * d / 2, y, d, KivPSnapColor(RGB(grey, grey, grey), 7)));
    }
    cells.push_back(KivPMakeHexCell(left + 11 * d, yMid, 2 * d, RGB(0, 0, 0)));
    return cells;
}

int KivPHitTestCells(const std::vector<KivPHexCell>& cells, int x, int y) {
    for (int i = static_cast<int>(cells.size()) - 1; i >= 0; --i)
        if (KivPHexCellContains(cells[static_cast<size_t>(i)], x, y)) return i;
    return -1;
}

int KivPFindCellByColor(const std::vector<KivPHexCell>& cells, COLORREF color) {
    for (int i = static_cast<int>(cells.size()) - 1; i >= 0; --i)
        if (cells[static_cast<size_t>(i)].color == color) return i;
    return -1;
}

double KivPLuminanceFromY(int y, int cy) {
    const int top = kivLumBarInset, bottom = cy - kivLumBarInset - 1;
    // Heights up to 11 leave the bar no length, and the division below would fail or change sign.
    if (bottom <= top) return y <= top ? 1.0 : 0.0;
    return Clamp01(static_cast<double>(bottom - y) / (bottom - top));
}

int KivPLuminanceToY(double dLum, int cy) {
    const int top = kivLumBarInset, bottom = cy - kivLumBarInset - 1;
    if (bottom <= top) return top;
    // For cy = 100 the bar runs from row 5 to row 94, and 0.5 lands on row 50.
    return top + static_cast<int>((1.0 - Clamp01(dLum)) * (bottom - top) + 0.5);
}

double KivPHueFromX(int x, int cx) { return cx > 0 ? Clamp01(static_cast<double>(x) / cx) : 0.0; }
double KivPSaturationFromY(int y, int cy) { return cy > 0 ? Clamp01(1.0 - static_cast<double>(y) / cy) : 0.0; }
int KivPHueToX(double dHue, int cx) { return static_cast<int>(Clamp01(dHue) * cx + 0.5); }
int KivPSaturationToY(double dSat, int cy) { return static_cast<int>((1.0 - Clamp01(dSat)) * cy + 0.5); }

int KivPFractionToField(double d) { return std::clamp(static_cast<int>(d * 255 + 0.5), 0, 255); }
double KivPFieldToFraction(int n) { return std::min((n + 0.5) / 255, 1.0); }
KivPColorFields KivPFieldsFromColor(COLORREF color) {
    KivPColorFields f;
    f.red = GetRValue(color);
    f.green = GetGValue(color);
    f.blue = GetBValue(color);
    double h, s, l;
    // The order here is h, s, l, whereas HLSToRGB takes h, l, s; all are doubles, so a swap would
    // compile unnoticed.
    CKivPDrawHelper::RGBToHLS(color, h, s, l);
    f.hue = KivPFractionToField(h);
    f.saturation = KivPFractionToField(s);
    f.luminance = KivPFractionToField(l);
    return f;
}

COLORREF KivPColorFromHLSFields(int nHue, int nLum, int nSat) {
    return CKivPDrawHelper::HLSToRGB(KivPFieldToFraction(nHue), KivPFieldToFraction(nLum), KivPFieldToFraction(nSat));
}

double KivPStepFraction(double d, double dStep) { return Clamp01(d + dStep); }

KivPFieldText KivPParseColorField(const std::string& text, int& nValue) {
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return KivPFieldText::Empty;
    size_t last = text.find_last_not_of(" \t");
    std::string digits = text.substr(first, last - first + 1);
    // Three digits at most keep atoi far from overflow. Leading zeros pass, so "007" is 7, but
    // "0255", "-1" and "1 2" are refused.
    if (digits.size() > 3 || digits.find_first_not_of("0123456789") != std::string::npos)
        return KivPFieldText::Invalid;
    int n = std::atoi(digits.c_str());
    if (n > 255) return KivPFieldText::Invalid;
    nValue = n;
    return KivPFieldText::Valid;
}
