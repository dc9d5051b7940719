/*
 * Turns the name of the active visual style and a set of system and style colours into the tones
 * the 2003 look paints with. The result of KivPClassifyTheme picks the branch both in
 * KivP2003SchemeFace and, passed in with the inputs, in KivPCompute2003Tones. Nothing is kept
 * between calls, so a change of style means running the steps again. Later tones are derived from
 * earlier ones, so the order of the assignments matters.
 */
#include "KivPVisualManager2003Scheme.h"

#include "KivPDrawHelper.h"

#include <cctype>

namespace {

using DH = CKivPDrawHelper;

bool SameNoCase(const std::string& a, const char* b) {
    // The loop ends with the shorter string, so the final test is what tells "Luna" from "Lunar".
    // The casts keep bytes above 127 from reaching tolower as negative values, which is undefined.
    size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; i++)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return i == a.size() && b[i] == '\0';
}

COLORREF Mix(COLORREF a, COLORREF b, double f, int wa, int wb) { return DH::MixColors(a, b, f, wa, wb); }
COLORREF Percent(COLORREF c, int p) { return DH::ScaleColorPercent(c, p); }

}  // namespace

KivPThemeKind KivPClassifyTheme(const std::string& fileName, const std::string& colorName) {
    std::string title = fileName;
    // The folder goes before the extension, so a dot in a folder name cannot cut the title:
    // "Themes/Luna/Luna.msstyles" becomes "Luna.msstyles" and then "Luna".
    const size_t slash = title.find_last_of("\\/");
    if (slash != std::string::npos) title.erase(0, slash + 1);
    const size_t dot = title.rfind('.');
    if (dot != std::string::npos) title.erase(dot);
    KivPThemeKind kind;
    kind.isLuna = SameNoCase(title, "Luna");
    if (kind.isLuna) {
        if (SameNoCase(colorName, "homestead")) kind.scheme = KivPColorScheme::Olive;
        else if (SameNoCase(colorName, "metallic")) kind.scheme = KivPColorScheme::Silver;
    }
    return kind;
}

COLORREF KivP2003SchemeFace(KivPColorScheme scheme, COLORREF sys29, COLORREF sys5, COLORREF sys15) {
    switch (scheme) {
    case KivPColorScheme::Olive: return Mix(sys29, sys15, 1.0, 1, 3);
    case KivPColorScheme::Silver: return Percent(Mix(sys29, sys15, 1.0, 1, 1), 110);
    default: return Mix(sys29, sys5, 1.0, 1, 3);
    }
}

KivP2003Tones KivPCompute2003Tones(const KivP2003Inputs& in) {
    KivP2003Tones t;
    // accentTone1 stays -1 and lunaOverrides stays false here, even for "Luna", so
    // OnUpdateSystemColors leaves the bar colours alone at this depth.
    if (in.bitsPerPixel < 9) {
        // No mixing: the scheme is the system colours themselves.
        t.faceTone = t.darkTone = t.darkTone2 = t.barTone1 = t.barTone3 = in.face;
        t.windowTone = t.lightTone = t.lightTone2 = in.sys5;
        t.borderTone = t.gripperTone = t.edgeLight = in.shadow;
        t.borderToneLight = in.shadow;
        t.barTone2 = in.light;
        t.edgeDark = in.darkShadow;
        t.accentTone2 = t.accentTone3 = t.accentTone4 = t.accentTone5 = in.xpHighlight;
        return t;
    }
    const bool bLuna = in.kind.isLuna;
    const COLORREF base = bLuna ? in.sys29 : in.face;
    // Without "Luna" the scheme value is ignored and the default branch mixes from the bar face.
    switch (bLuna ? in.kind.scheme : KivPColorScheme::Blue) {
    case KivPColorScheme::Olive:
        t.faceTone = Mix(base, in.sys15, 0.87, 1, 3);
        t.darkTone = Percent(base, 120);
        t.lightTone = Mix(base, in.sys5, 1.0, 2, 1);
        break;
    case KivPColorScheme::Silver:
        t.faceTone = Percent(base, 120);
        t.darkTone = Mix(base, in.sys15, 0.75, 2, 1);
        break;
    default:
        t.faceTone = Mix(base, in.sys22, 0.99, 2, 1);
        t.darkTone = Mix(base, in.sys15, 0.93, 2, 1);
        break;
    }
    t.windowTone = Mix(base, in.sys5, 1.03, 1, 1);
    // Olive has set its own lightTone above. The other schemes take windowTone, so lightTone2 and
    // the bar tones must be derived after this line.
    if (!(bLuna && in.kind.scheme == KivPColorScheme::Olive)) t.lightTone = t.windowTone;
    t.lightTone2 = t.lightTone;
    t.darkTone2 = Percent(t.darkTone, 98);

    if (bLuna) {
        t.accentTone1 = Mix(in.accent1, in.accent2, 1.3, 1, 1);
        t.accentTone2 = Mix(in.accent1, in.windowFill, 1.55, 2, 1);
        t.accentTone3 = Mix(in.accent1, in.accent2, 1.03, 2, 1);
        t.accentTone4 = Mix(in.accent1, in.windowFill, 1.03, 1, 2);
        t.borderTone = Mix(in.buttonBorder, base, 0.63, 1, 3);
        t.borderToneLight = Mix(in.accent5, base, 1.2, 1, 3);
        t.barTone1 = Percent(t.darkTone, 50);
        t.barTone2 = Percent(t.lightTone, 92);
        t.barTone3 = Percent(t.darkTone, 97);
        t.gripperTone = Percent(t.darkTone2, 40);
        t.edgeLight = t.borderToneLight;
        t.edgeDark = t.borderTone;
        t.lunaOverrides = true;
        t.caption = Mix(in.buttonBorder, base, 0.84, 1, 4);
        t.barShadow = Mix(in.accent5, base, 1.4, 1, 3);
        t.menuBorder = Percent(base, 80);
    } else {
        // The painting code tests for -1 and falls back to another highlight.
        t.accentTone1 = (COLORREF)-1;
        t.accentTone2 = in.xpHighlight;
        t.accentTone3 = in.xpPressedHighlight;
        t.accentTone4 = Percent(in.xpHighlight, 120);
        t.borderTone = in.shadow;
        t.borderToneLight = Percent(in.shadow, 125);
        t.barTone1 = t.darkTone;
        t.barTone2 = in.light;
        t.barTone3 = t.darkTone;
        t.gripperTone = in.shadow;
        t.edgeLight = in.shadow;
        t.edgeDark = in.darkShadow;
    }
    // Both branches have set accentTone4 by now; placed above them, this would scale zero.
    t.accentTone5 = Percent(t.accentTone4, 120);
    return t;
}
