// The colour scheme of the 2003 look: which visual style is active (from
// its file and colour names) and the tones mixed from the style's colours
// or, without the "Luna" style, from the face colour. Plain arithmetic, so
// the rules are checked on every platform.
#pragma once

#include "afx.h"

#include <string>

enum class KivPColorScheme { Blue, Olive, Silver };

struct KivPThemeKind {
    bool isLuna = false;
    KivPColorScheme scheme = KivPColorScheme::Blue;
};

// The style is "Luna" when the file's title (no folder, no extension) is
// "Luna"; only then does the colour name pick olive ("homestead") or silver
// ("metallic"). Letter case is ignored throughout.
KivPThemeKind KivPClassifyTheme(const std::string& fileName, const std::string& colorName);

// What the scheme is mixed from: system colours of the style (or of the
// system when it has none): sys15 face, sys5 window, sys22 light, sys29
// menu highlight; the bar set after it was rewritten, and the XP look's
// fills.
struct KivP2003Inputs {
    KivPThemeKind kind;
    int bitsPerPixel = 32;
    COLORREF sys5 = 0, sys15 = 0, sys22 = 0, sys29 = 0;
    COLORREF face = 0, shadow = 0, darkShadow = 0, light = 0;
    COLORREF xpHighlight = 0, xpPressedHighlight = 0;
    // Colours of the "Luna" style: accent hints of the button parts 1 and 2
    // (state 0) and of part 1 state 5, the window's fill hint and the
    // button's border hint.
    COLORREF accent1 = 0, accent2 = 0, accent5 = 0, windowFill = 0, buttonBorder = 0;
};

struct KivP2003Tones {
    COLORREF faceTone = 0, windowTone = 0, darkTone = 0, lightTone = 0, lightTone2 = 0, darkTone2 = 0;
    COLORREF borderTone = 0, borderToneLight = 0, barTone1 = 0, barTone2 = 0, barTone3 = 0, gripperTone = 0;
    COLORREF accentTone1 = (COLORREF)-1, accentTone2 = 0, accentTone3 = 0, accentTone4 = 0, accentTone5 = 0;
    COLORREF edgeLight = 0, edgeDark = 0;
    // Set only for "Luna": the colours the library's bar set, the XP
    // caption brush, highlight border and menu border take.
    bool lunaOverrides = false;
    COLORREF caption = 0, barShadow = 0, menuBorder = 0;
};

// The bar face of a "Luna" scheme, derived from the style's colours.
COLORREF KivP2003SchemeFace(KivPColorScheme scheme, COLORREF sys29, COLORREF sys5, COLORREF sys15);

KivP2003Tones KivPCompute2003Tones(const KivP2003Inputs& in);
