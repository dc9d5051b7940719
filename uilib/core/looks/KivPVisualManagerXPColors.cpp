/*
 * Derives the flat look's palette from a few system colours and picks black or white text for a
 * given fill. At low colour depths the inputs are copied unblended; otherwise bar tints come from
 * the face by way of hue, lightness and saturation, and item fills from blending the selection
 * into the menu face. No state is kept between calls.
 */
#include "KivPVisualManagerXPColors.h"

#include "KivPDrawHelper.h"

#include <algorithm>

namespace {

using DH = CKivPDrawHelper;

// Per channel (a * wa + b * wb) / (wa + wb) in integers.
COLORREF Average(COLORREF a, COLORREF b, int wa, int wb) {
    auto ch = [&](int x, int y) { return (x * wa + y * wb) / (wa + wb); };
    return RGB(ch(GetRValue(a), GetRValue(b)), ch(GetGValue(a), GetGValue(b)), ch(GetBValue(a), GetBValue(b)));
}

// Each channel times the factor plus a half, truncated, at most 255.
COLORREF Scale(COLORREF c, double f) {
    auto ch = [f](int x) { return std::min(255, static_cast<int>(x * f + 0.5)); };
    return RGB(ch(GetRValue(c)), ch(GetGValue(c)), ch(GetBValue(c)));
}

// As Scale, with a factor per channel: white with the menu face's factors becomes 249, 248, 247.
COLORREF Scale3(COLORREF c, double fr, double fg, double fb) {
    auto ch = [](int x, double f) { return std::min(255, static_cast<int>(x * f + 0.5)); };
    return RGB(ch(GetRValue(c), fr), ch(GetGValue(c), fg), ch(GetBValue(c), fb));
}

}  // namespace

KivPXPColors KivPComputeXPColors(const KivPXPColorInputs& in) {
    KivPXPColors out;
    out.highlightBorder = in.selection;
    if (in.bitsPerPixel < 9) {
        out.menuFace = in.window;
        out.barFace = out.highlight = out.pressedHighlight = in.face;
        out.checked = in.window;
        out.darkFace = in.darkShadow;
        out.lightFace = in.face;
        out.separator = out.lightShadow = out.shadow = out.caption = in.shadow;
        out.menuBorder = in.darkShadow;
        return out;
    }
    out.menuFace = Scale3(in.window, 0.976, 0.973, 0.969);

    double h, s, l;
    DH::RGBToHLS(in.face, h, s, l);
    double l2, s2;
    if (s < 0.1) {
        // A grey (or nearly grey) face is lightened halfway to white and
        // keeps (almost) no colour.
        l2 = l + (1 - l) / 2;
        // A pure grey must stay at exactly 0, or it would pick up a tint.
        s2 = s == 0 ? 0 : s + 0.1;
    } else {
        // The same lightness as in the branch above; only the saturation differs. Doubling can
        // pass 1, so the result is capped below.
        l2 = (l + 1) / 2;
        s2 = 2 * s;
    }
    out.lightFace = DH::HLSToRGB(h, std::min(l2, 1.0), std::min(s2, 1.0));
    out.barFace = l <= 0.9 ? DH::HLSToRGB(h, std::min(1.03 * l, 1.0), s) : in.face;
    out.darkFace = DH::HLSToRGB(h, 0.4 * l, s);

    // Needs menuFace already set. A selection channel of 0 over 249 gives (0 + 2 * 249) / 3 = 166
    // before the 105 percent scaling; the 1 to 5 mix for checked gives the paler 207.
    out.highlight = DH::ScaleColorPercent(Average(in.selection, out.menuFace, 1, 2), 105);
    out.pressedHighlight = Scale(out.highlight, 0.87);
    out.checked = DH::ScaleColorPercent(Average(in.selection, out.menuFace, 1, 5), 100);
    out.separator = Scale(in.face, 0.86);
    out.shadow = in.shadow;
    out.menuBorder = DH::ScaleColorPercent(in.face, 55);
    out.caption = Scale(in.shadow, 0.85);
    out.lightShadow = DH::ScaleColorPercent(in.shadow, 110);
    return out;
}

COLORREF KivPTextOnHighlight(COLORREF fill) {
    // One dark channel is enough for white text: 255, 255, 128 counts as dark.
    const bool bLight = GetRValue(fill) >= 129 && GetGValue(fill) >= 129 && GetBValue(fill) >= 129;
    return bLight ? RGB(0, 0, 0) : RGB(255, 255, 255);
}
