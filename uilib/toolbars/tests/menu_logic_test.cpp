#include <gtest/gtest.h>

#include "KivPMenuLogic.h"

namespace {

const KivPRc kWork{0, 0, 1280, 994};

KivPPopupPlaceInput Input(KivPPopupKind kind, int x, int y, int cx, int cy) {
    KivPPopupPlaceInput in;
    in.work = kWork;
    in.kind = kind;
    in.location = {x, y};
    in.size = {cx, cy};
    in.direction = kind == KivPPopupSubmenu ? KivPDropRight : kind == KivPPopupContext ? KivPDropNone : KivPDropBelow;
    in.border = 2;
    in.rowHeight = 20;
    return in;
}

TEST(MenuPlacement, FitsWhereAsked) {
    const KivPPopupPlacement p = KivPPlacePopup(Input(KivPPopupFromBar, 100, 50, 150, 200));
    EXPECT_EQ(p.location.x, 100);
    EXPECT_EQ(p.location.y, 50);
    EXPECT_EQ(p.direction, KivPDropBelow);
    EXPECT_FALSE(p.scrollable);
    EXPECT_TRUE(p.growFromTop);
}

TEST(MenuPlacement, EdgesTable) {
    struct Case {
        const char* what;
        KivPPopupKind kind;
        int x, y, cx, cy;
        KivPRc anchor;
        int parentLeft;
        int wantX, wantY, wantCy, wantDir;
        bool wantScroll;
    } cases[] = {
        // A context menu near the bottom moves up by its own height.
        {"context bottom", KivPPopupContext, 300, 900, 150, 200, {}, 0, 300, 700, 200, KivPDropNone, false},
        // ... and near the right edge it ends one pixel inside.
        {"context right", KivPPopupContext, 1200, 100, 150, 200, {}, 0, 1129, 100, 200, KivPDropNone, false},
        // A submenu at the right edge opens left of its parent pop-up.
        {"submenu right", KivPPopupSubmenu, 1201, 100, 150, 200, {}, 1050, 900, 100, 200, KivPDropLeft, false},
        // A submenu below: its last row level with the parent item.
        {"submenu bottom", KivPPopupSubmenu, 500, 900, 150, 200, {}, 300, 500, 900 - 200 + 24, 200, KivPDropRight,
         false},
        // A bar menu near the bottom opens above its button.
        {"bar above", KivPPopupFromBar, 400, 901, 150, 300, {400, 880, 440, 901}, 0, 400, 580, 300, KivPDropAbove,
         false},
        // Too tall for above: the roomier side (above here), cut and scrolled.
        {"bar roomier above", KivPPopupFromBar, 400, 801, 150, 1500, {400, 780, 440, 801}, 0, 400, 0, 780,
         KivPDropNone, true},
        // Too tall for either: more room below, stays and is cut to the bottom.
        {"bar roomier below", KivPPopupFromBar, 400, 101, 150, 1500, {400, 80, 440, 101}, 0, 400, 101, 893,
         KivPDropBelow, true},
        // A vertical menu bar near the right edge: left of the button.
        {"vertical bar right", KivPPopupFromVertBar, 1250, 100, 150, 200, {1220, 100, 1250, 122}, 0, 1070, 100, 200,
         KivPDropLeft, false},
        // A submenu wider than the room on both sides sticks to the left edge.
        {"submenu no room", KivPPopupSubmenu, 1201, 100, 150, 200, {}, 100, 0, 100, 200, KivPDropNone, false},
    };
    for (const Case& c : cases) {
        KivPPopupPlaceInput in = Input(c.kind, c.x, c.y, c.cx, c.cy);
        in.anchor = c.anchor;
        in.parentLeft = c.parentLeft;
        const KivPPopupPlacement p = KivPPlacePopup(in);
        EXPECT_EQ(p.location.x, c.wantX) << c.what;
        EXPECT_EQ(p.location.y, c.wantY) << c.what;
        EXPECT_EQ(p.size.cy, c.wantCy) << c.what;
        EXPECT_EQ(p.direction, c.wantDir) << c.what;
        EXPECT_EQ(p.scrollable, c.wantScroll) << c.what;
        EXPECT_GE(p.location.y, kWork.top) << c.what;
        EXPECT_LE(p.location.y + p.size.cy, kWork.bottom) << c.what;
    }
}

// An overlapping submenu lies 4 pixels over its parent on whichever side
// it opened, and one pixel lower; other menus and plain looks stay put.
TEST(MenuPlacement, OverlappingSubmenuMovesTowardsItsParent) {
    struct Case {
        const char* what;
        KivPPopupKind kind;
        int x;
        bool overlap;
        int wantX, wantY;
    } cases[] = {
        {"right of the parent", KivPPopupSubmenu, 500, true, 496, 101},
        {"left of the parent", KivPPopupSubmenu, 1201, true, 904, 101},
        {"no overlap asked", KivPPopupSubmenu, 500, false, 500, 100},
        {"not a submenu", KivPPopupContext, 500, true, 500, 100},
    };
    for (const Case& c : cases) {
        KivPPopupPlaceInput in = Input(c.kind, c.x, 100, 150, 200);
        in.parentLeft = 1050;
        in.overlap = c.overlap;
        const KivPPopupPlacement p = KivPPlacePopup(in);
        EXPECT_EQ(p.location.x, c.wantX) << c.what;
        EXPECT_EQ(p.location.y, c.wantY) << c.what;
    }
}

TEST(MenuPlacement, OverflowStopsGrowingFromThatEdge) {
    KivPPopupPlaceInput in = Input(KivPPopupContext, 1200, 900, 150, 200);
    in.growsSideways = true;
    KivPPopupPlacement p = KivPPlacePopup(in);
    EXPECT_FALSE(p.growFromLeft);
    EXPECT_FALSE(p.growFromTop);
    in.growsSideways = false;
    p = KivPPlacePopup(in);
    EXPECT_TRUE(p.growFromLeft);
}

TEST(MenuPlacement, RequestOutsideTheWorkAreaIsClampedFirst) {
    KivPPopupPlaceInput in = Input(KivPPopupContext, -50, -20, 100, 100);
    const KivPPopupPlacement p = KivPPlacePopup(in);
    EXPECT_EQ(p.location.x, 0);
    EXPECT_EQ(p.location.y, 0);
    // A right-aligned menu that would start left of the work area.
    in = Input(KivPPopupFromBar, 0, 50, 100, 100);
    in.rightAligned = true;
    in.location.x = -99;
    EXPECT_EQ(KivPPlacePopup(in).location.x, 0);
}

TEST(MenuNavigation, SkipsSeparatorsAndHiddenAndWraps) {
    // item, separator, item, hidden, item
    const std::vector<bool> sel = {true, false, true, false, true};
    EXPECT_EQ(KivPMenuNavigate(sel, -1, KivPMenuKeyDown), 0);
    EXPECT_EQ(KivPMenuNavigate(sel, 0, KivPMenuKeyDown), 2);
    EXPECT_EQ(KivPMenuNavigate(sel, 2, KivPMenuKeyDown), 4);
    EXPECT_EQ(KivPMenuNavigate(sel, 4, KivPMenuKeyDown), 0);
    EXPECT_EQ(KivPMenuNavigate(sel, 0, KivPMenuKeyUp), 4);
    EXPECT_EQ(KivPMenuNavigate(sel, 4, KivPMenuKeyUp), 2);
    EXPECT_EQ(KivPMenuNavigate(sel, -1, KivPMenuKeyUp), 4);
    EXPECT_EQ(KivPMenuNavigate(sel, 2, KivPMenuKeyHome), 0);
    EXPECT_EQ(KivPMenuNavigate(sel, 2, KivPMenuKeyEnd), 4);
    EXPECT_EQ(KivPMenuNavigate({false, false}, -1, KivPMenuKeyDown), -1);
    EXPECT_EQ(KivPMenuNavigate({}, 3, KivPMenuKeyUp), -1);
    // A stale index past the end (the menu shrank) still wraps sensibly.
    EXPECT_EQ(KivPMenuNavigate(sel, 9, KivPMenuKeyUp), 4);
}

TEST(MenuTexts, LabelShortcutAndTab) {
    std::string label, shortcut;
    KivPSplitMenuText("&Open...\tCtrl+O", label, shortcut);
    EXPECT_EQ(label, "&Open...");
    EXPECT_EQ(shortcut, "Ctrl+O");
    KivPSplitMenuText("E&xit", label, shortcut);
    EXPECT_EQ(label, "E&xit");
    EXPECT_EQ(shortcut, "");
    EXPECT_TRUE(KivPHasShortcutTab("a\tb"));
    EXPECT_FALSE(KivPHasShortcutTab("\tb"));
    EXPECT_FALSE(KivPHasShortcutTab("plain"));
}

TEST(MenuTexts, TearOffIdRoundTripAndDamage) {
    const std::string enc = KivPEncodeTearOffText(34567, "&Tools");
    EXPECT_EQ(enc, std::string("\x01") + "34567" + "\x01&Tools");
    std::string rest;
    EXPECT_EQ(KivPDecodeTearOffText(enc, &rest), 34567u);
    EXPECT_EQ(rest, "&Tools");
    EXPECT_EQ(KivPEncodeTearOffText(0, "x"), "x");
    for (const char* bad : {"&Tools", "\x01\x01x", "\x01" "12", "\x01" "1a\x01x", "\x01" "99999999999\x01x",
                            "\x01" "0\x01x"}) {
        EXPECT_EQ(KivPDecodeTearOffText(bad, &rest), 0u) << bad;
        EXPECT_EQ(rest, bad);
    }
}

std::vector<KivPMenuEntry> Menu(const char* pattern) {
    // "c" command, "s" separator, "h" hidden command, "R" recent-file placeholder
    std::vector<KivPMenuEntry> v;
    unsigned id = 100;
    for (const char* c = pattern; *c; c++) {
        KivPMenuEntry e;
        e.command = *c == 's' ? 0 : *c == 'R' ? KIVP_ID_FILE_MRU_FILE1 : id++;
        e.text = *c == 'R' ? "Recent File" : std::string(1, *c);
        e.hidden = *c == 'h';
        v.push_back(e);
    }
    return v;
}

TEST(MenuBuilding, SeparatorsAtEdgesOrDoubledByHiddenItemsGo) {
    struct Case {
        const char* menu;
        const char* shown;
    } cases[] = {
        {"cscsc", "11111"},
        {"scsc", "0111"},
        {"scs", "010"},
        {"cshsc", "11001"},
        {"hsc", "001"},
        {"cssc", "1101"},
        {"csh", "100"},
        {"", ""},
    };
    for (const Case& c : cases) {
        const std::vector<bool> shown = KivPShownMenuEntries(Menu(c.menu));
        std::string got;
        for (bool b : shown) got += b ? '1' : '0';
        EXPECT_EQ(got, c.shown) << c.menu;
    }
}

TEST(MenuBuilding, AMenuOfHiddenItemsOnlyIsShownWhole) {
    struct Case {
        const char* menu;
        bool everyHidden;
    } cases[] = {
        {"hh", true}, {"hsh", true}, {"shhs", true}, {"h", true},
        {"hc", false}, {"chh", false}, {"cc", false}, {"ss", false}, {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(KivPEveryItemHidden(Menu(c.menu)), c.everyHidden) << c.menu;
}

TEST(MenuBuilding, RecentFiles) {
    std::vector<KivPMenuEntry> m = Menu("csRsc");
    ASSERT_TRUE(KivPExpandRecentFiles(m, {"a.zor", "", "b.zor", "c.zor"}));
    ASSERT_EQ(m.size(), 7u);
    EXPECT_EQ(m[2].text, "&1 a.zor");
    EXPECT_EQ(m[2].command, 57616u);
    EXPECT_EQ(m[3].text, "&2 b.zor");
    EXPECT_EQ(m[3].command, 57618u);
    EXPECT_EQ(m[4].text, "&3 c.zor");
    EXPECT_EQ(m[4].command, 57619u);

    // Three files in a row give &1..&3 with 57616..57618.
    m = Menu("cRc");
    KivPExpandRecentFiles(m, {"x", "y", "z"});
    for (unsigned i = 0; i < 3; i++) EXPECT_EQ(m[1 + i].command, 57616u + i);
    EXPECT_EQ(m[3].text, "&3 z");

    // No files: the placeholder and the separator after it go.
    m = Menu("csRsc");
    ASSERT_TRUE(KivPExpandRecentFiles(m, {}));
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[1].command, 0u);
    EXPECT_NE(m[2].command, 0u);
    // Not between separators: only the placeholder goes.
    m = Menu("cRsc");
    KivPExpandRecentFiles(m, {""});
    EXPECT_EQ(m.size(), 3u);
    m = Menu("csc");
    EXPECT_FALSE(KivPExpandRecentFiles(m, {"x"}));
}

TEST(MenuTiming, ShowDelayAndPaletteColumns) {
    struct {
        const char* text;
        int ms;
    } delays[] = {{nullptr, 500}, {"400", 400}, {"9000", 5000}, {"0", 0},  {"-5", 0},
                  {"abc", 500},   {"", 500},    {" 250", 250},  {"99999999999999999999", 5000}};
    for (const auto& d : delays) EXPECT_EQ(KivPMenuShowDelay(d.text), d.ms) << (d.text ? d.text : "(missing)");
    EXPECT_EQ(KivPPaletteColumns(12, 3), 4);
    EXPECT_EQ(KivPPaletteColumns(10, 3), 3);
    EXPECT_EQ(KivPPaletteColumns(11, 3), 4);
    EXPECT_EQ(KivPPaletteColumns(12, 0), 12);
    EXPECT_EQ(KivPPaletteColumns(12, -4), 12);
    EXPECT_EQ(KivPPaletteColumns(1, 5), 1);
    EXPECT_EQ(KivPPaletteColumns(0, 1), 1);
}

TEST(MenuAnimation, UnfoldGrowsByElapsedStepsAndEndsAtTheFinalSize) {
    KivPAnimation a;
    a.type = KivPAnimUnfold;
    a.finalSize = {200, 150};
    a.shadow = 4;
    a.columnStep = 23;
    a.rowStep = 20;
    KivPAnimationStart(a);
    EXPECT_FALSE(a.done);
    EXPECT_EQ(a.shown.cx, 23);
    EXPECT_EQ(a.shown.cy, 20);
    EXPECT_FALSE(KivPAnimationTick(a, 95, 30));  // 3 steps
    EXPECT_EQ(a.shown.cx, 23 + 3 * 23);
    EXPECT_EQ(a.shown.cy, 20 + 3 * 20);
    EXPECT_TRUE(KivPAnimationTick(a, 1000, 30));
    EXPECT_EQ(a.shown.cx, 204);
    EXPECT_EQ(a.shown.cy, 154);
}

TEST(MenuAnimation, FadeEndsAtTheEleventhTickAndUnknownTypesDoNotAnimate) {
    for (unsigned elapsed : {0u, 30u, 95u, 500u}) {
        KivPAnimation a;
        a.type = KivPAnimFade;
        a.finalSize = {100, 100};
        KivPAnimationStart(a);
        int ticks = 0;
        while (!a.done && ticks < 50) {
            KivPAnimationTick(a, elapsed, 30);
            ticks++;
        }
        EXPECT_EQ(ticks, 11) << elapsed;
    }
    KivPAnimation a;
    a.type = 7;
    a.finalSize = {100, 50};
    KivPAnimationStart(a);
    EXPECT_TRUE(a.done);
    EXPECT_EQ(a.type, KivPAnimNone);
    EXPECT_EQ(a.shown.cx, 100);
    // A zero speed does not divide by zero.
    KivPAnimation b;
    b.type = KivPAnimSlide;
    b.finalSize = {100, 50};
    b.rowStep = 10;
    KivPAnimationStart(b);
    KivPAnimationTick(b, 20, 0);
    EXPECT_TRUE(b.done);
}

TEST(MenuScrolling, KeepsTheHighlightInView) {
    // Rows of 20, a view of 200 from y 0, 80 items, final height 200.
    EXPECT_EQ(KivPScrollRowToShow(0, 200, 220, 0, 200, 20, 80, 200), 2);
    EXPECT_EQ(KivPScrollRowToShow(5, -20, 0, 0, 200, 20, 80, 200), 3);
    EXPECT_EQ(KivPScrollRowToShow(5, 40, 60, 0, 200, 20, 80, 200), 5);
    EXPECT_EQ(KivPScrollRowToShow(0, -100, -80, 0, 200, 20, 80, 200), 0);
    // End on the last item does not scroll past the full view.
    EXPECT_EQ(KivPScrollRowToShow(0, 1580, 1600, 0, 200, 20, 80, 200), 80 - 8 - 1);
}

}  // namespace
