// The workspace panes pinned to the frame's auto-hide strips with the real
// pointer through the X server (xdotool): the simulations' trees (their
// tabbed bar, one strip button a page) and the list of simulations. Each
// pane slides out when the pointer rests on its button, wholly drawn (its
// caption with its text and buttons not covered by the documents), and
// slides back when the pointer leaves; after each of two restarts every
// pane is auto-hidden again with its button, and slides out as before. A
// slid-out page is not torn off its strip by a caption drag; floated from
// there by a double click it leaves its strip and comes back floating.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "XInput.h"
#include "ZorguiHarness.h"
#include "ZorguiPaneTest.h"

using namespace zorgui_test;

namespace {

const int kListBarId = 0x8023;
const int kFirstTreeBarId = 0xA000, kLastTreeBarId = 0xA3FF;
const LRESULT kHitPin = 9;  // the pin caption button's hit-test code

std::string ClassOf(HWND h) {
    char cls[128] = "";
    ::GetClassNameA(h, cls, sizeof cls);
    return cls;
}

bool IsChildWindow(HWND h) { return h != nullptr && (::GetWindowLongPtrA(h, GWL_STYLE) & WS_CHILD) != 0; }

// The panes by their control id: the list and every tree page.
std::map<int, HWND> PanesById(HWND hMain) {
    std::map<int, HWND> panes;
    for (HWND h : ProgramWindows(hMain)) {
        const int id = ::GetDlgCtrlID(h);
        if (IsChildWindow(h) && ClassOf(h).rfind("KivControlBar", 0) == 0 &&
            (id == kListBarId || (id >= kFirstTreeBarId && id <= kLastTreeBarId)))
            panes[id] = h;
    }
    return panes;
}

// The buttons on the frame's auto-hide strips: each pane pinned there has
// a tool bar of its own on a dock bar of the frame.
std::vector<HWND> StripButtons(HWND hMain) {
    std::vector<HWND> buttons;
    for (HWND h = ::GetWindow(hMain, GW_CHILD); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT)) {
        if (ClassOf(h).rfind("KivDockBar", 0) != 0) continue;
        for (HWND b = ::GetWindow(h, GW_CHILD); b != nullptr; b = ::GetWindow(b, GW_HWNDNEXT))
            if (ClassOf(b).rfind("KivControlBar", 0) == 0 && ::IsWindowVisible(b)) buttons.push_back(b);
    }
    return buttons;
}

// The dividers the frame shows with no shown pane beside them: left
// behind by a pane that went.
int LoneSliders(HWND hMain) {
    std::vector<RECT> panes;
    for (HWND h = ::GetWindow(hMain, GW_CHILD); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT))
        if (ClassOf(h).rfind("KivControlBar", 0) == 0 && ::IsWindowVisible(h)) panes.push_back(RectOf(h));
    int n = 0;
    for (HWND h = ::GetWindow(hMain, GW_CHILD); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT)) {
        if (ClassOf(h).rfind("KivSlider", 0) != 0 || !::IsWindowVisible(h)) continue;
        RECT rc = RectOf(h), both{};
        ::InflateRect(&rc, 1, 1);
        n += std::none_of(panes.begin(), panes.end(), [&](const RECT& p) { return ::IntersectRect(&both, &rc, &p); })
                 ? 1
                 : 0;
    }
    return n;
}

// The point of a pane's caption where its pin button lies (0, 0 when it
// shows none): the pin lights up under a resting pointer before it takes
// a press.
POINT PinPoint(HWND hPane) {
    const RECT rc = RectOf(hPane);
    const LONG y = rc.top + 7;
    for (LONG x = rc.right - 2; x > rc.right - 90; x--)
        if (::SendMessageA(hPane, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == kHitPin) return POINT{x - 3, y};
    return POINT{0, 0};
}

// The caption band of a window: from its top to its client area.
RECT CaptionBand(HWND h) {
    RECT rc = RectOf(h), client{};
    ::GetClientRect(h, &client);
    ::MapWindowPoints(h, nullptr, reinterpret_cast<POINT*>(&client), 2);
    rc.bottom = client.top;
    return rc;
}

// The share of the pixels of a band of the frame, as the screen shows it
// now (not drawn afresh), that have the documents' background colour: what
// the documents painted over a pane lying in front of them.
double DocumentsShare(HWND hMain, const RECT& band) {
    WindowPixels shot;
    if (!ReadWindowPixels(hMain, shot) || shot.cx == 0) return 1.0;
    const COLORREF bk = ::GetSysColor(COLOR_APPWORKSPACE);
    const unsigned want = (GetRValue(bk) << 16) | (GetGValue(bk) << 8) | GetBValue(bk);
    long same = 0, all = 0;
    for (LONG y = band.top; y < band.bottom; y++)
        for (LONG x = band.left; x < band.right; x++) {
            const LONG px = x - shot.origin.x, py = y - shot.origin.y;
            if (px < 0 || py < 0 || px >= shot.cx || py >= shot.cy) continue;
            all++;
            if ((shot.pixels[py * shot.cx + px] & 0xFFFFFF) == want) same++;
        }
    return all == 0 ? 1.0 : static_cast<double>(same) / all;
}

bool IsTreePage(int id) { return id >= kFirstTreeBarId && id <= kLastTreeBarId; }
bool AnyPane(int) { return true; }

// The ids of the panes shown now (of those that "among" takes).
std::set<int> ShownPanes(HWND hMain, bool (*among)(int) = AnyPane) {
    std::set<int> shown;
    for (const auto& [id, h] : PanesById(hMain))
        if (among(id) && ::IsWindowVisible(h)) shown.insert(id);
    return shown;
}

// What a strip button did when the pointer rested on it.
struct SlideSeen {
    int id = 0;         // the pane that slid out (0: none, -1: several)
    bool inside = false;  // it lay wholly on the frame's client area
    double covered = 1.0; // the share of its caption the documents painted
    bool slidIn = false;  // it went when the pointer left it
};

// Waits until exactly one pane shows and stands still, drawn: its id (0
// when none came, -1 when several show).
int WaitOneSlidOut(const PaneCtx& c, bool (*among)(int) = AnyPane) {
    std::set<int> shown;
    RECT last{};
    WaitFor(
        [&] {
            shown = ShownPanes(c.main, among);
            if (shown.size() != 1) return false;
            const RECT now = RectOf(PanesById(c.main)[*shown.begin()]);
            const bool still = ::EqualRect(&now, &last) != FALSE;
            last = now;
            return still && WaitPainted(c.hMain);
        },
        10000, 300);
    return shown.size() == 1 ? *shown.begin() : shown.empty() ? 0 : -1;
}

// Rests the pointer on a strip button until a pane has slid out and stands
// still, looks at it, then moves the pointer to the documents and waits for
// the pane to slide back.
SlideSeen SlideOut(const PaneCtx& c, HWND hButton, const std::string& snapName, bool (*among)(int) = AnyPane) {
    SlideSeen seen;
    MoveTo(Middle(RectOf(hButton)));
    seen.id = WaitOneSlidOut(c, among);
    if (seen.id <= 0) return seen;
    HWND hPane = PanesById(c.main)[seen.id];
    RECT rcClient{};
    ::GetClientRect(c.main, &rcClient);
    ::MapWindowPoints(c.main, nullptr, reinterpret_cast<POINT*>(&rcClient), 2);
    const RECT rc = RectOf(hPane);
    RECT both{};
    ::IntersectRect(&both, &rc, &rcClient);
    seen.inside = ::EqualRect(&both, &rc) != FALSE;
    seen.covered = DocumentsShare(c.main, CaptionBand(hPane));
    SnapWindow(c.hMain, snapName);
    MoveTo(Middle(RectOf(c.client)));
    seen.slidIn = WaitFor([&] { return !::IsWindowVisible(hPane); }, 10000, 200);
    return seen;
}

// One pane as the table names it: which of the program's panes it is and
// how many strip buttons stand for it (a page each for the trees' bar).
struct PaneKind {
    std::string name;
    std::function<bool(int)> owns;  // whether a pane id is one of its panes
};

const std::vector<PaneKind>& Kinds() {
    static const std::vector<PaneKind> kinds = {
        {"trees' bar", IsTreePage},
        {"list", [](int id) { return id == kListBarId; }},
    };
    return kinds;
}

class ZorguiPaneAutoHide : public ZorguiPaneTest {
protected:
    // Clicks the pin of the pane (of its tabbed bar for a tab) and waits
    // until it has left for its strip.
    void Pin(const PaneCtx& c, HWND hPane, const std::string& name) {
        HWND hCaption = hPane;
        HWND hTabs = ::GetParent(hPane);
        if (hTabs != c.main && IsChildWindow(hTabs) && ::GetParent(hTabs) != c.main) hCaption = ::GetParent(hTabs);
        const POINT pin = PinPoint(hCaption);
        ASSERT_NE(pin.x, 0) << name << ": no pin in its caption " << Text(RectOf(hCaption));
        XDo("mousemove --sync " + std::to_string(pin.x - 6) + " " + std::to_string(pin.y) + " sleep 0.2 mousemove " +
            std::to_string(pin.x) + " " + std::to_string(pin.y) + " sleep 0.3 click 1");
        // It stays until the pointer has left it.
        MoveTo(Middle(RectOf(c.client)));
        ASSERT_TRUE(WaitFor([&] { return !::IsWindowVisible(hPane) && Answers(c.hMain, 2000); }, 8000))
            << name << " did not go to its strip";
        WaitPainted(c.hMain);
    }

    // Every strip button slid out in turn: the pane each one showed.
    std::vector<SlideSeen> SlideEach(const PaneCtx& c, const std::string& when) {
        std::vector<SlideSeen> all;
        const std::vector<HWND> buttons = StripButtons(c.main);
        for (size_t i = 0; i < buttons.size(); i++)
            all.push_back(SlideOut(c, buttons[i], "zorgui_pane_autohide_" + when + "_" + std::to_string(i)));
        return all;
    }

};

}  // namespace

// The cells "auto-hide and slide out" of each pane, in the session that
// pins them and after each of two restarts.
TEST_F(ZorguiPaneAutoHide, PinnedPanesSlideOutWhollyAndStayPinnedAcrossRestarts) {
    std::vector<std::string> cells;
    for (int start = 0; start <= 2; start++) {
        const std::string when = start == 0 ? "pinned" : "restart" + std::to_string(start);
        Program program;
        PaneCtx c;
        ASSERT_TRUE(Start(program, c)) << when;
        if (start == 0) {
            // The trees' bar first (pinned, its pages go as one group),
            // then the list.
            const std::map<int, HWND> panes = PanesById(c.main);
            ASSERT_TRUE(panes.count(kListBarId)) << "no list pane";
            ASSERT_TRUE(panes.count(kFirstTreeBarId)) << "no tree page";
            Pin(c, panes.at(kFirstTreeBarId), "trees' bar");
            Pin(c, panes.at(kListBarId), "list");
            ASSERT_FALSE(HasFatalFailure());
        }
        const std::map<int, HWND> panes = PanesById(c.main);
        const std::vector<SlideSeen> slides = SlideEach(c, when);
        for (const PaneKind& kind : Kinds()) {
            int owned = 0, hidden = 0, slid = 0, whole = 0, back = 0;
            for (const auto& [id, h] : panes) {
                if (!kind.owns(id)) continue;
                owned++;
                hidden += ::IsWindowVisible(h) ? 0 : 1;
            }
            for (const SlideSeen& s : slides) {
                if (s.id <= 0 || !kind.owns(s.id)) continue;
                slid++;
                whole += s.inside && s.covered < 0.05 ? 1 : 0;
                back += s.slidIn ? 1 : 0;
                EXPECT_TRUE(s.inside) << when << ": " << kind.name << " pane 0x" << std::hex << s.id
                                      << " slid out past the frame";
                EXPECT_LT(s.covered, 0.05) << when << ": " << kind.name << " pane 0x" << std::hex << s.id
                                           << ": its caption is covered by the documents";
                EXPECT_TRUE(s.slidIn) << when << ": " << kind.name << " pane 0x" << std::hex << s.id
                                      << " stayed out with the pointer gone";
            }
            EXPECT_GT(owned, 0) << when << ": no " << kind.name;
            EXPECT_EQ(hidden, owned) << when << ": " << kind.name << ": a pane shows that should be pinned";
            EXPECT_EQ(slid, owned) << when << ": " << kind.name << ": a pane has no working strip button";
            char cell[200];
            std::snprintf(cell, sizeof cell, "%-10s %-10s panes %d, pinned %d, slid out %d, wholly drawn %d, back %d",
                          when.c_str(), kind.name.c_str(), owned, hidden, slid, whole, back);
            cells.push_back(cell);
        }
        for (const SlideSeen& s : slides)
            EXPECT_GT(s.id, 0) << when << ": a strip button " << (s.id == 0 ? "slid out no pane" : "showed several");
        ASSERT_TRUE(CloseProgramAndWait(program, c.hMain)) << when;
    }
    std::string all;
    for (const std::string& s : cells) all += "  " + s + "\n";
    std::printf("auto-hide and slide out:\n%s", all.c_str());
}

// A slid-out tree page dragged by its caption stays on its strip (a pinned
// pane is unpinned first); double-clicked there it floats, its strip button
// goes with it, and a restart brings it back floating and shown.
TEST_F(ZorguiPaneAutoHide, ASlidOutPageFloatsOnlyOffItsStrip) {
    int pageId = 0;
    size_t pagesLeft = 0;
    RECT rcFloating{};
    {
        Program program;
        PaneCtx c;
        ASSERT_TRUE(Start(program, c));
        const std::map<int, HWND> panes = PanesById(c.main);
        ASSERT_TRUE(panes.count(kFirstTreeBarId)) << "no tree page";
        Pin(c, panes.at(kFirstTreeBarId), "trees' bar");
        ASSERT_FALSE(HasFatalFailure());
        const std::vector<HWND> buttons = StripButtons(c.main);
        ASSERT_GE(buttons.size(), 2u) << "the trees' pages have no strip buttons";

        // Out, then its caption dragged to the documents: nothing floats.
        MoveTo(Middle(RectOf(buttons[1])));
        pageId = WaitOneSlidOut(c, IsTreePage);
        ASSERT_GT(pageId, 0) << "no page slid out";
        HWND hPage = PanesById(c.main)[pageId];
        const RECT rcDocs = RectOf(c.client);
        const RECT rcPage = RectOf(hPage);
        Drag(POINT{rcPage.left + 30, rcPage.top + 7}, POINT{(rcDocs.left + rcDocs.right) / 2, Middle(rcDocs).y});
        ASSERT_TRUE(Answers(c.hMain)) << "the program died";
        WaitPainted(c.hMain);
        EXPECT_EQ(::GetAncestor(hPage, GA_ROOT), c.main) << "the slid-out page floated off its strip";
        EXPECT_EQ(StripButtons(c.main).size(), buttons.size()) << "a strip button went";
        // It still slides out from its button.
        MoveTo(Middle(RectOf(c.client)));
        WaitFor([&] { return !::IsWindowVisible(hPage); }, 10000);
        const SlideSeen again = SlideOut(c, buttons[1], "zorgui_pane_autohide_dragged", IsTreePage);
        EXPECT_EQ(again.id, pageId) << "its button no longer slides it out";

        // Out again and double-clicked on its caption: it floats, and its
        // button leaves the strip, and its slider the frame.
        EXPECT_EQ(LoneSliders(c.main), 0) << "a divider shows with its pane slid in";
        MoveTo(Middle(RectOf(buttons[1])));
        ASSERT_EQ(WaitOneSlidOut(c, IsTreePage), pageId) << "its button no longer slides it out";
        const RECT rcOut = RectOf(hPage);
        XDo("mousemove --sync " + std::to_string(rcOut.left + 30) + " " + std::to_string(rcOut.top + 7) +
            " sleep 0.2 click --repeat 2 --delay 80 1");
        ASSERT_TRUE(WaitFor([&] { return ::GetAncestor(hPage, GA_ROOT) != c.main && Answers(c.hMain, 2000); }, 8000))
            << "the double-clicked page did not float";
        MoveTo(Middle(RectOf(c.client)));
        WaitPainted(c.hMain);
        EXPECT_TRUE(::IsWindowVisible(hPage));
        pagesLeft = buttons.size() - 1;
        EXPECT_EQ(StripButtons(c.main).size(), pagesLeft) << "its button stayed on the strip";
        EXPECT_EQ(LoneSliders(c.main), 0) << "a divider is left in the frame";
        SnapWindow(c.hMain, "zorgui_pane_autohide_floated");
        rcFloating = RectOf(::GetAncestor(hPage, GA_ROOT));
        ASSERT_TRUE(CloseProgramAndWait(program, c.hMain));
    }
    Program program;
    PaneCtx c;
    ASSERT_TRUE(Start(program, c));
    const std::map<int, HWND> panes = PanesById(c.main);
    ASSERT_TRUE(panes.count(pageId)) << "the floated page is gone";
    HWND hPage = panes.at(pageId);
    WaitFor([&] { return ::IsWindowVisible(hPage) != FALSE; }, 5000);
    EXPECT_TRUE(::IsWindowVisible(hPage)) << "the floated page came back hidden";
    EXPECT_NE(::GetAncestor(hPage, GA_ROOT), c.main) << "the floated page came back docked";
    const HWND hFrame = ::GetAncestor(hPage, GA_ROOT);
    EXPECT_EQ(Text(RectOf(hFrame)), Text(rcFloating));
    // In front of the main window, where the pointer reaches it.
    EXPECT_EQ(::GetAncestor(::WindowFromPoint(Middle(RectOf(hFrame))), GA_ROOT), hFrame)
        << "the floating page lies behind the main window";
    EXPECT_EQ(StripButtons(c.main).size(), pagesLeft) << "the other pages' buttons";
    SnapWindow(c.hMain, "zorgui_pane_autohide_floated_restart");
    SnapWindow(std::to_string(reinterpret_cast<UINT_PTR>(::GetAncestor(hPage, GA_ROOT))),
               "zorgui_pane_autohide_floated_restart_frame");
    EXPECT_TRUE(CloseProgramAndWait(program, c.hMain));
}

namespace {

// The simulations' trees as one group of tabs: its tabbed bar, the pages
// in the order of their tabs, the page in front, and where each tab lies
// (a point in it).
struct TreeGroup {
    HWND tabbed = nullptr;
    std::vector<int> order;
    int active = 0;
    std::map<int, POINT> tabAt;
    RECT rect{};
};

// The tree page shown now (0: none, -1: several).
int ShownTreePage(HWND hMain) {
    const std::set<int> shown = ShownPanes(hMain, IsTreePage);
    return shown.size() == 1 ? *shown.begin() : shown.empty() ? 0 : -1;
}

// The trees' group as the user finds it: its tabs clicked one after
// another along their strip (a page comes in front as its tab is clicked),
// then the page that was in front clicked back. Empty (no tabbed bar) when
// the pages are not the tabs of one shown group.
TreeGroup ReadTreeGroup(const PaneCtx& c) {
    TreeGroup g;
    const std::map<int, HWND> panes = PanesById(c.main);
    HWND hTabs = nullptr;
    for (const auto& [id, h] : panes) {
        if (!IsTreePage(id)) continue;
        HWND hParent = ::GetParent(h);
        if (hParent == c.main || (hTabs != nullptr && hParent != hTabs)) return TreeGroup{};
        hTabs = hParent;
    }
    if (hTabs == nullptr || !::IsWindowVisible(hTabs)) return TreeGroup{};
    g.tabbed = ::GetParent(hTabs);
    g.rect = RectOf(g.tabbed);
    g.active = ShownTreePage(c.main);
    if (g.active <= 0) return TreeGroup{};
    // The tabs' strip: the part of the tab window below (or above) its
    // shown page.
    const RECT rcTabs = RectOf(hTabs), rcPage = RectOf(panes.at(g.active));
    const bool below = rcTabs.bottom - rcPage.bottom >= rcPage.top - rcTabs.top;
    const LONG y = below ? (rcPage.bottom + rcTabs.bottom) / 2 : (rcTabs.top + rcPage.top) / 2;
    for (LONG x = rcTabs.left + 6; x < rcTabs.right - 6; x += 14) {
        // A hand's pace between clicks: two clicks of one tab never count
        // as a double click (which floats its page).
        XDo("mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.6 click 1");
        int shown = 0;
        WaitFor([&] { return (shown = ShownTreePage(c.main)) > 0 && Answers(c.hMain, 2000); }, 3000, 100);
        if (shown > 0 && g.tabAt.count(shown) == 0) {
            g.order.push_back(shown);
            g.tabAt[shown] = POINT{x, y};
        }
    }
    if (g.tabAt.count(g.active)) {
        const POINT pt = g.tabAt[g.active];
        XDo("mousemove --sync " + std::to_string(pt.x) + " " + std::to_string(pt.y) + " sleep 0.6 click 1");
        WaitFor([&] { return ShownTreePage(c.main) == g.active; }, 3000, 100);
    }
    MoveTo(Middle(RectOf(c.client)));
    return g;
}

std::string Describe(const TreeGroup& g) {
    if (g.tabbed == nullptr) return "(no group of tabs)";
    std::string s = "tabs";
    char buf[24];
    for (int id : g.order) {
        std::snprintf(buf, sizeof buf, " 0x%x", id);
        s += buf;
    }
    std::snprintf(buf, sizeof buf, ", front 0x%x, at ", g.active);
    return s + buf + Text(g.rect);
}

}  // namespace

// The simulations' trees pinned by their group's pin (every page goes to
// the strip), the program closed and started again (the pages come back on
// the strip), then the pin of one slid-out page pressed: the trees come
// back as the group they were, every page a tab in its order, the same page
// in front, the group where it lay and the list where it lay; a restart
// brings that group back as it was. The workspace is the one tools/gui.sh
// writes (the four examples).
TEST_F(ZorguiPaneAutoHide, ThePinOfOnePageBringsTheTreesBackAsTheyWent) {
    {
        Program examples;
        ASSERT_TRUE(examples.Start(zor_windows_path(ZOR_ZORGUI_EXAMPLES_EXE), work.Path(), "\"C:\\zor\\zorsim.exe\"") &&
                    examples.WaitForExit(kStartWait))
            << "the examples' workspace";
    }
    TreeGroup before;
    RECT rcList{};
    {
        Program program;
        PaneCtx c;
        ASSERT_TRUE(Start(program, c));
        TreeGroup first = ReadTreeGroup(c);
        ASSERT_NE(first.tabbed, nullptr) << "the trees are no group of tabs";
        ASSERT_EQ(first.order.size(), 4u) << Describe(first);
        // The second page in front: neither end of the tabs.
        const POINT pt = first.tabAt[first.order[1]];
        XDo("mousemove --sync " + std::to_string(pt.x) + " " + std::to_string(pt.y) + " sleep 0.6 click 1");
        ASSERT_TRUE(WaitFor([&] { return ShownTreePage(c.main) == first.order[1]; }, 3000)) << "its tab";
        MoveTo(Middle(RectOf(c.client)));
        before = first;
        before.active = first.order[1];
        rcList = RectOf(PanesById(c.main).at(kListBarId));
        std::printf("before: %s, list at %s\n", Describe(before).c_str(), Text(rcList).c_str());
        Pin(c, PanesById(c.main).at(first.order[1]), "trees' group");
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(StripButtons(c.main).size(), 4u) << "a strip button a page";
        ASSERT_TRUE(CloseProgramAndWait(program, c.hMain));
    }
    {
        Program program;
        PaneCtx c;
        ASSERT_TRUE(Start(program, c));
        // Back on the strip, a button a page.
        EXPECT_TRUE(ShownPanes(c.main, IsTreePage).empty()) << "a tree page shows after the restart";
        std::vector<HWND> buttons = StripButtons(c.main);
        ASSERT_EQ(buttons.size(), 4u) << "the pages' strip buttons after the restart";
        // Along the strip, as the tabs lay.
        std::sort(buttons.begin(), buttons.end(), [](HWND a, HWND b) {
            const RECT ra = RectOf(a), rb = RectOf(b);
            return ra.top != rb.top ? ra.top < rb.top : ra.left < rb.left;
        });
        // The third button's page (neither the first tab nor the one in
        // front), slid out, and its pin.
        MoveTo(Middle(RectOf(buttons[2])));
        const int page = WaitOneSlidOut(c, IsTreePage);
        ASSERT_EQ(page, before.order[2]) << "the third button slid out another page";
        const POINT pin = PinPoint(PanesById(c.main).at(page));
        ASSERT_NE(pin.x, 0) << "no pin on the slid-out page";
        XDo("mousemove --sync " + std::to_string(pin.x - 6) + " " + std::to_string(pin.y) + " sleep 0.2 mousemove " +
            std::to_string(pin.x) + " " + std::to_string(pin.y) + " sleep 0.3 click 1");
        ASSERT_TRUE(WaitFor([&] { return StripButtons(c.main).empty() && Answers(c.hMain, 2000); }, 8000))
            << StripButtons(c.main).size() << " buttons stay on the strip";
        MoveTo(Middle(RectOf(c.client)));
        WaitPainted(c.hMain);
        SnapWindow(c.hMain, "zorgui_pane_autohide_group_back");
        const TreeGroup back = ReadTreeGroup(c);
        std::printf("back by the pin of 0x%x: %s\n", page, Describe(back).c_str());
        EXPECT_EQ(Describe(back), Describe(before)) << "the trees did not come back as they went";
        EXPECT_EQ(Text(RectOf(PanesById(c.main).at(kListBarId))), Text(rcList)) << "the list moved";
        ASSERT_TRUE(CloseProgramAndWait(program, c.hMain));
    }
    Program program;
    PaneCtx c;
    ASSERT_TRUE(Start(program, c));
    const TreeGroup restarted = ReadTreeGroup(c);
    std::printf("after a restart: %s\n", Describe(restarted).c_str());
    EXPECT_EQ(Describe(restarted), Describe(before)) << "the trees after a restart";
    EXPECT_EQ(Text(RectOf(PanesById(c.main).at(kListBarId))), Text(rcList)) << "the list after a restart";
    EXPECT_TRUE(StripButtons(c.main).empty()) << "strip buttons after a restart";
    EXPECT_TRUE(CloseProgramAndWait(program, c.hMain));
}
