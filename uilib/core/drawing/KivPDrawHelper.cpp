// The colour arithmetic of the draw helper (no device context needed).
#include "KivPDrawHelper.h"

#include <algorithm>
#include <cmath>

namespace {

int Clamp255(int n) { return std::clamp(n, 0, 255); }

void MaxMin(double r, double g, double b, double& dMax, double& dMin) {
    dMax = std::max({r, g, b});
    dMin = std::min({r, g, b});
}

// The hue sector shared by the HLS and HSV conversions: 0..6 before scaling.
double HueSector(double r, double g, double b, double dMax, double d) {
    // Ties go to the first match, red before green before blue. Red gives -1..1, green 1..3 and
    // blue 3..5, which is why both callers add a full turn to a negative hue. The spread d must
    // not be zero, so callers deal with greys first.
    if (r == dMax) return (g - b) / d;
    if (g == dMax) return 2 + (b - r) / d;
    return 4 + (r - g) / d;
}

}  // namespace

// Integer arithmetic that truncates and caps only the top, so the percentage must not be negative:
// 200 at 150 gives 300, held to 255.
COLORREF CKivPDrawHelper::ScaleColorPercent(COLORREF color, int nPercentage) {
    auto scale = [nPercentage](int c) { return std::min(c * nPercentage / 100, 255); };
    return RGB(scale(GetRValue(color)), scale(GetGValue(color)), scale(GetBValue(color)));
}

BYTE CKivPDrawHelper::ScaleChannel(int nChannel, double dFactor) {
    // A black channel cannot be brightened by multiplying: it is lifted by
    // the factor's excess instead, so highlights of black still show.
    double d = (nChannel == 0 && dFactor > 1.0) ? (dFactor - 1.0) * 255 + 0.5 : nChannel * dFactor + 0.5;
    // The 0.5 added above turns this truncating cast into rounding. Black with factor 1.2 comes
    // out as 51, while 200 with factor 1.5 is held to 255.
    return static_cast<BYTE>(std::clamp(static_cast<int>(d), 0, 255));
}

// The lift of black works per channel, so pure red scaled by 1.2 becomes (255, 51, 51) and moves
// towards white.
COLORREF CKivPDrawHelper::ScaleColorChannels(COLORREF color, double dRed, double dGreen, double dBlue) {
    return RGB(ScaleChannel(GetRValue(color), dRed), ScaleChannel(GetGValue(color), dGreen),
               ScaleChannel(GetBValue(color), dBlue));
}

// p is the share of color1: 100 returns color1 and 0 returns color2. Channels 255 and 0 at 50 give
// 127. A p outside 0..100 extrapolates, which is why the result is clamped.
COLORREF CKivPDrawHelper::BlendColors(COLORREF color1, COLORREF color2, int p) {
    auto mix = [p](int c1, int c2) { return Clamp255((c1 * p + c2 * (100 - p)) / 100); };
    return RGB(mix(GetRValue(color1), GetRValue(color2)), mix(GetGValue(color1), GetGValue(color2)),
               mix(GetBValue(color1), GetBValue(color2)));
}

// One channel as a function of hue in turns: it climbs from m1 to m2 in the first sixth, stays at
// m2 up to a half, falls back by two thirds and then rests at m1. Only one turn is wrapped, enough
// for the third that HLSToRGB adds or subtracts.
double CKivPDrawHelper::HueToRGB(double m1, double m2, double h) {
    if (h < 0) h += 1.0;
    if (h > 1) h -= 1.0;
    if (6.0 * h < 1) return m1 + (m2 - m1) * 6.0 * h;
    if (2.0 * h < 1) return m2;
    if (3.0 * h < 2.0) return m1 + (m2 - m1) * ((2.0 / 3.0) - h) * 6.0;
    return m1;
}

// Same curve as HueToRGB with the hue in degrees, but the result is already scaled to a byte.
BYTE CKivPDrawHelper::HueToRGBDegrees(float q1, float q2, float hue) {
    if (hue > 360) hue -= 360;
    if (hue < 0) hue += 360;
    float v;
    if (hue < 60) v = q1 + (q2 - q1) * hue / 60;
    else if (hue < 180) v = q2;
    else if (hue < 240) v = q1 + (q2 - q1) * (240 - hue) / 60;
    else v = q1;
    return static_cast<BYTE>(Clamp255(static_cast<int>(v * 255)));
}

COLORREF CKivPDrawHelper::HLSToRGB(double h, double l, double s) {
    if (s == 0) {
        int grey = Clamp255(static_cast<int>(l * 255));
        return RGB(grey, grey, grey);
    }
    // m2 is the strongest channel and m1 the weakest, with l as their mean. For h 0, l 0.5, s 1
    // they are 1 and 0, and the three hue offsets give pure red.
    double m2 = l <= 0.5 ? l * (1.0 + s) : l + s - l * s;
    double m1 = 2.0 * l - m2;
    auto ch = [&](double hue) { return Clamp255(static_cast<int>(HueToRGB(m1, m2, hue) * 255)); };
    return RGB(ch(h + 1.0 / 3.0), ch(h), ch(h - 1.0 / 3.0));
}

COLORREF CKivPDrawHelper::HLSToRGBDegrees(float h, float l, float s) {
    if (s == 0) {
        int grey = Clamp255(static_cast<int>(l * 255));
        return RGB(grey, grey, grey);
    }
    float q2 = l <= 0.5f ? l * (1.0f + s) : l + s - l * s;
    float q1 = 2.0f * l - q2;
    return RGB(HueToRGBDegrees(q1, q2, h + 120), HueToRGBDegrees(q1, q2, h), HueToRGBDegrees(q1, q2, h - 120));
}

// All results lie in 0..1, hue included. The order is h, s, l here but h, l, s in HLSToRGB, so
// take care when passing them on.
void CKivPDrawHelper::RGBToHLS(COLORREF rgb, double& h, double& s, double& l) {
    double r = GetRValue(rgb) * (1.0 / 255), g = GetGValue(rgb) * (1.0 / 255), b = GetBValue(rgb) * (1.0 / 255);
    double dMax, dMin;
    MaxMin(r, g, b, dMax, dMin);
    l = (dMax + dMin) / 2;
    // Greys leave here, which keeps zero out of the divisions by d and, for black and white, out
    // of the saturation divisor.
    if (dMax == dMin) {
        s = 0;
        h = 0;
        return;
    }
    double d = dMax - dMin;
    s = l < 0.5 ? d / (dMax + dMin) : d / (2 - dMax - dMin);
    h = HueSector(r, g, b, dMax, d) / 6;
    if (h < 0) h += 1;
}

// Unlike RGBToHLS, the hue is in degrees; s and v are 0..1.
void CKivPDrawHelper::RGBToHSV(COLORREF rgb, double& h, double& s, double& v) {
    double r = GetRValue(rgb) / 255.0, g = GetGValue(rgb) / 255.0, b = GetBValue(rgb) / 255.0;
    double dMax, dMin;
    MaxMin(r, g, b, dMax, dMin);
    v = dMax;
    // Black would divide by zero below. Its hue of -1 does no harm in HSVToRGB, where a value of 0
    // gives black for any hue.
    if (dMax == 0) {
        s = 0;
        h = -1;
        return;
    }
    s = (dMax - dMin) / dMax;
    if (dMax == dMin) {
        h = 60;  // greys have no hue; callers rely on this fixed value
        return;
    }
    h = HueSector(r, g, b, dMax, dMax - dMin) * 60;
    if (h < 0) h += 360;
}

COLORREF CKivPDrawHelper::HSVToRGB(double h, double s, double v) {
    auto ch = [](double c) { return Clamp255(static_cast<int>(c * 255 + 0.5)); };
    if (s == 0) return RGB(ch(v), ch(v), ch(v));
    double hh = h / 60;
    // Floor, not a plain cast, keeps f in 0..1 for negative hues. f must be taken before the
    // sector is wrapped: hue 420 gives sector 7 with f 0, then sector 1, the same as hue 60.
    int i = static_cast<int>(std::floor(hh));
    double f = hh - i;
    double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    // A hue of 360 (or any multiple) is red again: the sector wraps round.
    i %= 6;
    // The remainder of a negative number is negative in C++, so sector -1 becomes 5.
    if (i < 0) i += 6;
    double r, g, b;
    switch (i) {
    case 0: r = v, g = t, b = p; break;
    case 1: r = q, g = v, b = p; break;
    case 2: r = p, g = v, b = t; break;
    case 3: r = p, g = q, b = v; break;
    case 4: r = t, g = p, b = v; break;
    default: r = v, g = p, b = q; break;
    }
    return RGB(ch(r), ch(g), ch(b));
}

// Hue and value come from the weighted average; the saturation is weighed again between that
// average and c2. Weights adding up to zero return black instead of dividing by zero.
COLORREF CKivPDrawHelper::MixColors(COLORREF c1, COLORREF c2, double dLightness, int w1, int w2) {
    if (w1 + w2 == 0) return 0;
    auto avg = [&](int a, int b) { return Clamp255((a * w1 + b * w2) / (w1 + w2)); };
    COLORREF average = RGB(avg(GetRValue(c1), GetRValue(c2)), avg(GetGValue(c1), GetGValue(c2)),
                           avg(GetBValue(c1), GetBValue(c2)));
    double h1, s1, v1, h2, s2, v2;
    RGBToHSV(average, h1, s1, v1);
    RGBToHSV(c2, h2, s2, v2);
    COLORREF result = HSVToRGB(h1, (w1 * s1 + w2 * s2) / (w1 + w2), v1);
    // A factor of exactly 1.0 skips a second conversion and its rounding. Otherwise the lightness
    // is scaled, with only its upper end capped.
    if (dLightness != 1.0) {
        double h, s, l;
        RGBToHLS(result, h, s, l);
        result = HLSToRGB(h, std::min(1.0, l * dLightness), s);
    }
    return result;
}

COLORREF CKivPDrawHelper::GetGradientBand(int nLow, int nHigh, BOOL bVertical, COLORREF colorStart,
                                          COLORREF colorFinish, int i, int& nBandLow, int& nBandHigh) {
    // The shifts by 6 below divide by 64, so they must change together with nGradientBands.
    const int n = nGradientBands;
    const int nSize = nHigh - nLow;
    if (bVertical) {
        // Each band ends where the next begins, so the bands leave no gaps. With a size of 10, i *
        // 10 / 64 stays 0 up to i 6, so bands 0 to 5 are empty.
        nBandLow = nHigh - ((nSize * (i + 1)) >> 6);
        nBandHigh = nHigh - ((nSize * i) >> 6);
    } else {
        nBandLow = nLow + ((nSize * i) >> 6);
        nBandHigh = nLow + ((nSize * (i + 1)) >> 6);
    }
    // Band 0 has exactly the start colour, but band 63 stops just short of the finish: from 0 to
    // 255 it reaches 251.
    auto mix = [i](int a, int b) { return (a * (n - i) + b * i) >> 6; };
    return RGB(mix(GetRValue(colorStart), GetRValue(colorFinish)), mix(GetGValue(colorStart), GetGValue(colorFinish)),
               mix(GetBValue(colorStart), GetBValue(colorFinish)));
}
