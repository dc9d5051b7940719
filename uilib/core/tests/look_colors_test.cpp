// The colours of the flat and 2003 looks: the flat look's fills from the
// system colours and the 2003 look's choice of scheme from the style names.
#include "KivPDrawHelper.h"
#include "KivPVisualManager2003Scheme.h"
#include "KivPVisualManagerXPColors.h"

#include <gtest/gtest.h>

namespace {

// Sample system colours in which only the face varies between tests. The colour depth is not set
// here, so a test that needs a low one assigns bitsPerPixel itself.
KivPXPColorInputs Inputs(COLORREF face) {
    KivPXPColorInputs in;
    in.window = RGB(255, 255, 255);
    in.face = face;
    in.shadow = RGB(128, 128, 128);
    in.darkShadow = RGB(64, 64, 64);
    in.selection = RGB(10, 36, 106);
    return in;
}

}  // namespace

// Fixes exact results for one common set of system colours, so a changed blend ratio or rounding
// shows up as a difference of a single step.
TEST(XPColors, WhiteWindowAndDarkBlueSelection) {
    const KivPXPColors c = KivPComputeXPColors(Inputs(RGB(212, 208, 200)));
    EXPECT_EQ(c.menuFace, RGB(249, 248, 247));
    EXPECT_EQ(c.highlight, RGB(177, 185, 210));
    EXPECT_EQ(c.pressedHighlight, RGB(154, 161, 183));
    EXPECT_EQ(c.checked, RGB(209, 212, 223));
    EXPECT_EQ(c.highlightBorder, RGB(10, 36, 106));
    // The red channel is 212 x 0.55 = 116.6 and 116 is expected, so the fraction is cut. The
    // caption below is 128 x 0.85 = 108.8 and 109 is expected, so there it is rounded.
    EXPECT_EQ(c.menuBorder, RGB(116, 114, 110));  // 55 percent of the face
    EXPECT_EQ(c.caption, RGB(109, 109, 109));     // shadow x 0.85
    EXPECT_EQ(c.lightShadow, RGB(140, 140, 140));
}

TEST(XPColors, FaceTintsByLightnessAndSaturation) {
    // A grey face has no saturation: its light tint stays grey and lies
    // halfway between the face and white.
    const KivPXPColors grey = KivPComputeXPColors(Inputs(RGB(128, 128, 128)));
    double h, s, l;
    CKivPDrawHelper::RGBToHLS(grey.lightFace, h, s, l);
    EXPECT_EQ(s, 0.0);
    // The face has lightness 128/255, about 0.502, and halfway to white is about 0.751. The
    // tolerance of one step allows for storing the tint in 8-bit channels.
    EXPECT_NEAR(l, (128 / 255.0) + (1 - 128 / 255.0) / 2, 1.0 / 255);
    // Lighter than 0.9: the bar face is the face itself; darker: 3 percent
    // lighter.
    const COLORREF pale = RGB(240, 240, 236);
    // The lightness is the mean of the largest and smallest channel: (240 + 236) / 2 / 255 is
    // about 0.933, which is above the 0.9 limit.
    EXPECT_EQ(KivPComputeXPColors(Inputs(pale)).barFace, pale);
    const KivPXPColors mid = KivPComputeXPColors(Inputs(RGB(212, 208, 200)));
    CKivPDrawHelper::RGBToHLS(mid.barFace, h, s, l);
    double h0, s0, l0;
    CKivPDrawHelper::RGBToHLS(RGB(212, 208, 200), h0, s0, l0);
    // This face has lightness (212 + 200) / 2 / 255, about 0.808, and 3 percent more gives about
    // 0.832. Comparing lightness instead of exact channels leaves room for rounding.
    EXPECT_NEAR(l, 1.03 * l0, 1.5 / 255);
    // A coloured face: lightness halfway to white, saturation doubled.
    const KivPXPColors blue = KivPComputeXPColors(Inputs(RGB(100, 120, 160)));
    CKivPDrawHelper::RGBToHLS(RGB(100, 120, 160), h0, s0, l0);
    CKivPDrawHelper::RGBToHLS(blue.lightFace, h, s, l);
    // The lightness of (100, 120, 160) is 130/255, about 0.51, so its tint should be near 0.755.
    EXPECT_NEAR(l, (l0 + 1) / 2, 1.5 / 255);
    // The starting saturation is 60/250 = 0.24. Only an increase is checked here, not the exact
    // factor, because rounding the channels of a light colour shifts its saturation.
    EXPECT_GT(s, s0);
}

TEST(XPColors, BelowNineBitsNothingIsBlended) {
    KivPXPColorInputs in = Inputs(RGB(192, 192, 192));
    // A depth of 8 bits usually means a palette, where a blended colour might not exist. The
    // results must therefore be system colours passed through unchanged.
    in.bitsPerPixel = 8;
    const KivPXPColors c = KivPComputeXPColors(in);
    EXPECT_EQ(c.menuFace, in.window);
    EXPECT_EQ(c.highlight, in.face);
    EXPECT_EQ(c.pressedHighlight, in.face);
    EXPECT_EQ(c.checked, in.window);
    EXPECT_EQ(c.menuBorder, in.darkShadow);
    EXPECT_EQ(c.caption, in.shadow);
}

// The limit lies between 128 and 129: three channels of 129 give black text, but a single channel
// of 128 gives white text even when the other two are 255.
TEST(XPColors, TextOnAHighlightIsBlackOnlyWhenEveryChannelIsLight) {
    EXPECT_EQ(KivPTextOnHighlight(RGB(177, 185, 210)), RGB(0, 0, 0));
    EXPECT_EQ(KivPTextOnHighlight(RGB(129, 129, 129)), RGB(0, 0, 0));
    EXPECT_EQ(KivPTextOnHighlight(RGB(128, 255, 255)), RGB(255, 255, 255));
}

// Only the file name without directory and extension decides, and case does not matter. "Lunar"
// guards against matching by prefix, and the Royale path against matching a directory. Blue is
// also the scheme reported for other styles, so it says nothing unless isLuna is checked too.
TEST(Theme2003, StyleNames) {
    struct Case {
        const char* file;
        const char* colour;
        bool luna;
        KivPColorScheme scheme;
    } cases[] = {
        {"C:\\WINDOWS\\Resources\\Themes\\Luna\\Luna.msstyles", "NormalColor", true, KivPColorScheme::Blue},
        {"C:\\WINDOWS\\Resources\\Themes\\Luna\\Luna.msstyles", "HomeStead", true, KivPColorScheme::Olive},
        {"Luna", "HOMESTEAD", true, KivPColorScheme::Olive},
        {"luna.MSSTYLES", "metallic", true, KivPColorScheme::Silver},
        // Another style keeps the face-based scheme whatever its colour is.
        {"C:\\Themes\\light.msstyles", "homestead", false, KivPColorScheme::Blue},
        {"light", "homestead", false, KivPColorScheme::Blue},
        {"Lunar.msstyles", "homestead", false, KivPColorScheme::Blue},
        {"C:\\Luna\\Royale.msstyles", "metallic", false, KivPColorScheme::Blue},
        {"", "", false, KivPColorScheme::Blue},
    };
    for (const Case& c : cases) {
        const KivPThemeKind kind = KivPClassifyTheme(c.file, c.colour);
        EXPECT_EQ(kind.isLuna, c.luna) << c.file << " / " << c.colour;
        // Both sides are cast to int so that a failed comparison prints plain numbers for the
        // scoped enum.
        EXPECT_EQ(static_cast<int>(kind.scheme), static_cast<int>(c.scheme)) << c.file << " / " << c.colour;
    }
}

// Here the tones must depend on the system colours alone. The classified colour name is
// "homestead", but the style is not Luna, so the olive choice must have no effect.
TEST(Theme2003, WithoutLunaTheToneAreMixedFromTheFace) {
    KivP2003Inputs in;
    in.kind = KivPClassifyTheme("light", "homestead");
    in.sys5 = RGB(255, 255, 255);
    in.sys15 = in.sys22 = in.face = RGB(212, 208, 200);
    in.sys29 = RGB(200, 0, 0);  // ignored without Luna
    in.shadow = RGB(128, 128, 128);
    in.darkShadow = RGB(64, 64, 64);
    in.light = RGB(212, 208, 200);
    in.xpHighlight = RGB(177, 185, 210);
    in.xpPressedHighlight = RGB(154, 161, 183);
    const KivP2003Tones t = KivPCompute2003Tones(in);
    // The last two arguments are weights, so the face counts twice as much as sys22; the 0.99
    // before them darkens the mix slightly.
    EXPECT_EQ(t.faceTone, CKivPDrawHelper::MixColors(in.face, in.sys22, 0.99, 2, 1));
    EXPECT_EQ(t.darkTone, CKivPDrawHelper::MixColors(in.face, in.sys15, 0.93, 2, 1));
    EXPECT_EQ(t.windowTone, CKivPDrawHelper::MixColors(in.face, in.sys5, 1.03, 1, 1));
    EXPECT_EQ(t.lightTone, t.windowTone);
    EXPECT_EQ(t.darkTone2, CKivPDrawHelper::ScaleColorPercent(t.darkTone, 98));
    // All bits set is a marker for no colour: RGB() leaves the top byte 0, so it cannot produce
    // this value.
    EXPECT_EQ(t.accentTone1, (COLORREF)-1);
    EXPECT_EQ(t.accentTone2, in.xpHighlight);
    EXPECT_EQ(t.accentTone3, in.xpPressedHighlight);
    EXPECT_EQ(t.accentTone4, CKivPDrawHelper::ScaleColorPercent(in.xpHighlight, 120));
    // Scaled from accentTone4, not from the highlight, so the steps multiply: red goes from 177 to
    // 212 and then to 254.
    EXPECT_EQ(t.accentTone5, CKivPDrawHelper::ScaleColorPercent(t.accentTone4, 120));
    EXPECT_EQ(t.edgeDark, in.darkShadow);
    EXPECT_FALSE(t.lunaOverrides);
    // No channel of the red menu highlight leaks in.
    EXPECT_LT(GetRValue(t.faceTone), 230);
}

// With Luna active the same function works from sys29 and the accent colours in place of the face.
// The face, shadow and highlight inputs are not assigned here because the expected tones do not
// use them.
TEST(Theme2003, OliveLunaTonesComeFromTheStyle) {
    KivP2003Inputs in;
    in.kind = KivPClassifyTheme("Luna", "HOMESTEAD");
    in.sys5 = RGB(255, 255, 255);
    in.sys15 = RGB(236, 233, 216);
    in.sys29 = RGB(147, 160, 112);
    in.accent1 = RGB(255, 200, 100);
    in.accent2 = RGB(255, 240, 200);
    in.windowFill = RGB(255, 255, 255);
    const KivP2003Tones t = KivPCompute2003Tones(in);
    EXPECT_EQ(t.darkTone, CKivPDrawHelper::ScaleColorPercent(in.sys29, 120));
    EXPECT_EQ(t.lightTone, CKivPDrawHelper::MixColors(in.sys29, in.sys5, 1.0, 2, 1));
    // The weights 1 and 3 let sys15 dominate, while the lightTone above gives sys29 two parts
    // against one of sys5.
    EXPECT_EQ(t.faceTone, CKivPDrawHelper::MixColors(in.sys29, in.sys15, 0.87, 1, 3));
    EXPECT_EQ(t.accentTone1, CKivPDrawHelper::MixColors(in.accent1, in.accent2, 1.3, 1, 1));
    EXPECT_TRUE(t.lunaOverrides);
    EXPECT_EQ(t.menuBorder, CKivPDrawHelper::ScaleColorPercent(in.sys29, 80));
    // Olive: green above blue in the bar tones.
    EXPECT_GT(GetGValue(t.darkTone), GetBValue(t.darkTone));
    // Passes the same three colours directly to the scheme function, so its choice for olive is
    // checked apart from the tone calculation.
    EXPECT_GT(GetGValue(KivP2003SchemeFace(in.kind.scheme, in.sys29, in.sys5, in.sys15)),
              GetBValue(KivP2003SchemeFace(in.kind.scheme, in.sys29, in.sys5, in.sys15)));
}
