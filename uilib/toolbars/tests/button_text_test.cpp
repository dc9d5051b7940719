/*
 * Checks the text and size rules of tool-bar buttons: which label and mnemonic a caption yields,
 * which prompt id and tool tip a command gets, and how much room a button needs. The tests feed
 * tables or single buttons to the helpers and compare plain values, creating no window. For sizes
 * they pass in a fixed-pitch measurer, so the expected widths are sums that can be redone by hand.
 */
#include <gtest/gtest.h>

#include "KivPButtonMetrics.h"
#include "KivPButtonText.h"

namespace {

// Every character 7 pixels wide, lines 13 high; a box breaks into lines of
// whole characters.
struct FixedPitch : KivPTextMeasure {
    KivPSz Extent(const CString& s) override { return {7 * s.GetLength(), 13}; }
    KivPSz CalcRect(const CString& s, int w, int, bool wordBreak) override {
        int cx = 7 * s.GetLength();
        if (!wordBreak || cx <= w)
            return {cx, 13};
        // At least one character per line, or a box narrower than 7 would make the next line
        // divide by zero.
        int perLine = std::max(1, w / 7);
        // Rounds up: 17 characters at 9 per line give (17 + 8) / 9 = 2 lines.
        int lines = (s.GetLength() + perLine - 1) / perLine;
        return {perLine * 7, 13 * lines};
    }
};

TEST(ButtonText, DisplayTextAndMnemonic) {
    struct Case {
        const char* text;
        const char* shown;
        // Upper-case mnemonic, or 0 for none; a doubled or trailing ampersand does not make one.
        unsigned char key;
    } cases[] = {
        {"A && B", "A & B", 0},     {"&Open", "Open", 'O'},       {"Save &As", "Save As", 'A'},
        {"&&Both &x", "&Both x", 'X'}, {"Trail&", "Trail", 0},     {"", "", 0},
        {"&\xe9t\xe9", "\xe9t\xe9", 0xC9},  // code page 1252 letters upper-case too
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KivPDisplayText(c.text), c.shown) << c.text;
        EXPECT_EQ(KivPAcceleratorKey(c.text), c.key) << c.text;
    }
    EXPECT_EQ(KivPTextBeforeTab("&Open\tCtrl+O"), "&Open");
    EXPECT_EQ(KivPTextBeforeTab("Plain"), "Plain");
}

// Ids from 0xF000 to 0xF1EF share a prompt in blocks of sixteen: 0xF1EF is 0x1EF past the start,
// which drops its last digit to 0x1E and gives 0xEF1E. 0xF1F0 is just past the range and stays as
// it is.
TEST(ButtonText, PromptIds) {
    struct Case {
        UINT id, prompt;
    } cases[] = {
        {static_cast<UINT>(-1), 0xE001}, {static_cast<UINT>(-20), 0xE001}, {0xF000, 0xEF00},
        {0xF010, 0xEF01},                {0xF1EF, 0xEF1E},                 {0xF1F0, 0xF1F0},
        {0xFF00, 0xEF1F},                {57601, 57601},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KivPPromptId(c.id), c.prompt) << std::hex << c.id;
}

TEST(ButtonText, ToolTips) {
    KivPToolTipInput open;
    open.nID = 57601;
    open.strCommandString = "Open file\nOpen";
    open.strShortcut = "Ctrl+O";
    open.strButtonText = "&Open";
    struct Case {
        const char* what;
        BOOL tips, keys;
        UINT id;
        BOOL userImage;
        const char* command;
        const char* expect;
    } cases[] = {
        {"shortcut on", TRUE, TRUE, 57601, FALSE, "Open file\nOpen", "Open (Ctrl+O)"},
        {"shortcut off", TRUE, FALSE, 57601, FALSE, "Open file\nOpen", "Open"},
        {"tips off", FALSE, TRUE, 57601, FALSE, "Open file\nOpen", ""},
        {"no tip part", TRUE, TRUE, 57601, FALSE, "Open file", ""},
        {"user image: button text", TRUE, TRUE, 57601, TRUE, "Open file\nOpen", "Open (Ctrl+O)"},
        {"no command: no key", TRUE, TRUE, 0, FALSE, "", "Open"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so the shortcut and button text stay set even where the
        // expected tip omits them.
        KivPToolTipInput in = open;
        in.bShowTooltips = c.tips;
        in.bShowShortcutKeys = c.keys;
        in.nID = c.id;
        in.bUserImage = c.userImage;
        in.strCommandString = c.command;
        EXPECT_EQ(KivPToolTipText(in), c.expect) << c.what;
    }
}

TEST(ButtonText, Sizes) {
    FixedPitch fp;
    const KivPSz def{23, 22}, extra{2, 2};
    CKivPToolbarButton sep;
    sep.m_nStyle = TBBS_SEPARATOR_BIT;
    // A separator's image number is its length along the bar, and 0 selects the default of 8.
    sep.SetImage(0);
    EXPECT_EQ(KivPCalcButtonSize(sep, fp, def, TRUE, extra), (KivPSz{8, 22}));
    EXPECT_EQ(KivPCalcButtonSize(sep, fp, def, FALSE, extra), (KivPSz{23, 8}));
    sep.SetImage(12);
    EXPECT_EQ(KivPCalcButtonSize(sep, fp, def, TRUE, extra), (KivPSz{12, 22}));

    CKivPToolbarButton amp(57601, 2, "A && B");
    amp.m_bText = TRUE;
    // The label is measured as displayed, 5 characters and not 6: 23 + 35 + 9 = 67.
    EXPECT_EQ(KivPCalcButtonSize(amp, fp, def, TRUE, extra), (KivPSz{23 + 5 * 7 + 9, 22}));
    EXPECT_EQ(KivPCalcButtonSize(amp, fp, def, FALSE, extra), (KivPSz{23, 22 + 5 * 7 + 9}));

    // Text only: the image's width goes, the theme's extra stays when asked.
    CKivPToolbarButton textOnly(57602, -1, "&Go");
    textOnly.m_bExtraSize = TRUE;
    EXPECT_EQ(KivPCalcButtonSize(textOnly, fp, def, TRUE, extra), (KivPSz{2 + 2 * 7 + 9, 22}));
    textOnly.m_bExtraSize = FALSE;
    EXPECT_EQ(KivPCalcButtonSize(textOnly, fp, def, TRUE, extra), (KivPSz{2 * 7 + 9, 22}));

    // Text below the image: a block three buttons wide at most.
    CKivPToolbarButton below(57603, 1, "Print preview now");  // 17 characters, 119 px > 69
    below.m_bTextBelow = TRUE;
    KivPSz s = KivPCalcButtonSize(below, fp, def, TRUE, extra);
    // The size call above fills this field, so it must run first. Nine characters fit a line,
    // giving 63 pixels and two lines of 13.
    EXPECT_EQ(below.m_sizeText, (KivPSz{63 + 6, 26}));
    EXPECT_EQ(s, (KivPSz{69 + 12, 22 + 26 + 1}));

    CKivPToolbarButton hidden(57604, 1, "x");
    hidden.m_bVisible = FALSE;
    EXPECT_EQ(KivPCalcButtonSize(hidden, fp, def, TRUE, extra), (KivPSz{0, 0}));
}

}  // namespace
