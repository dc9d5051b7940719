// The workspace panes floated with the real pointer through the X server
// (xdotool), and what their floating frames are: a tree page torn off its
// group by its tab floats at a size that fits the screen, and at the size
// its frame last had when torn off again; a pane floated by a double click
// on its caption floats where it lay; a frame brought back by a restart
// carries its pane's title, and a torn-off page it brings back docks again
// with its caption; the exit question asked while a floating
// frame is the active window belongs to the main window, in front of it; a
// group closed by its caption's button stays closed through restarts; and
// the "Ver" menu, walked by keys, says what a closed group holds and
// brings it back with the pane chosen.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "XInput.h"
#include "ZorguiHarness.h"
#include "ZorguiPaneTest.h"

using namespace zorgui_test;

namespace {

const int kListBarId = 0x8023;
const int kFirstTreeBarId = 0xA000, kLastTreeBarId = 0xA3FF;

bool IsChildWindow(HWND h) { return h != nullptr && (::GetWindowLongPtrA(h, GWL_STYLE) & WS_CHILD) != 0; }

std::string TitleOf(HWND h) {
    char text[256] = "";
    ::GetWindowTextA(h, text, sizeof text);
    return text;
}

HWND PaneById(HWND hMain, int id) {
    for (HWND h : ProgramWindows(hMain))
        if (IsChildWindow(h) && ::GetDlgCtrlID(h) == id) return h;
    return nullptr;
}

std::vector<HWND> TreePages(HWND hMain) {
    std::vector<HWND> pages;
    for (HWND h : ProgramWindows(hMain)) {
        const int id = ::GetDlgCtrlID(h);
        if (IsChildWindow(h) && id >= kFirstTreeBarId && id <= kLastTreeBarId) pages.push_back(h);
    }
    std::sort(pages.begin(), pages.end(), [](HWND a, HWND b) { return ::GetDlgCtrlID(a) < ::GetDlgCtrlID(b); });
    return pages;
}

// The tabbed bar holding a pane as a tab (the pane's parent is its tab
// window), or null.
HWND TabGroupOf(HWND hPane, HWND hMain) {
    HWND hTabs = ::GetParent(hPane);
    if (hTabs == hMain || !IsChildWindow(hTabs)) return nullptr;
    HWND hGroup = ::GetParent(hTabs);
    return hGroup != hMain && IsChildWindow(hGroup) ? hGroup : nullptr;
}

HWND FrameOf(HWND hPane) { return hPane != nullptr ? ::GetAncestor(hPane, GA_ROOT) : nullptr; }

RECT WorkArea() {
    RECT rc{};
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rc, 0);
    return rc;
}

bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

LONG Width(const RECT& rc) { return rc.right - rc.left; }
LONG Height(const RECT& rc) { return rc.bottom - rc.top; }

// The point of a page's tab (its button in an outlook bar): the part of
// its tab window that the page leaves free, walked until a click there
// shows the page.
POINT TabPoint(HWND hPage) {
    HWND hTabs = ::GetParent(hPage);
    const RECT rcTabs = RectOf(hTabs), rcPage = RectOf(hPage);
    for (LONG y = rcTabs.top + 4; y < rcTabs.bottom - 2; y += 8) {
        if (y >= rcPage.top - 2 && y < rcPage.bottom + 2) continue;
        for (LONG x = rcTabs.left + 12; x < rcTabs.right - 10; x += 24) {
            XDo("mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " click 1");
            if (WaitFor([&] { return ::IsWindowVisible(hPage) != FALSE; }, 400, 50)) return POINT{x, y};
        }
    }
    return POINT{0, 0};
}

// A double click at a point, after the pointer rests there.
void DoubleClick(POINT pt) {
    XDo("mousemove --sync " + std::to_string(pt.x) + " " + std::to_string(pt.y) +
        " sleep 0.2 click --repeat 2 --delay 90 1");
}

// The caption of a floating frame, left of its buttons.
POINT FrameCaption(HWND hFrame) {
    const RECT rc = RectOf(hFrame);
    return POINT{rc.left + 30, rc.top + 9};
}

std::string Hex(HWND h) {
    char sz[32];
    std::snprintf(sz, sizeof sz, "0x%llX", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(h)));
    return sz;
}

// The state (TBSTATE_*) of the item with that command in a menu open on the
// screen; -1 when no open menu shows it.
int OpenMenuItemState(HWND hMain, int id) {
    for (HWND h : ProgramWindows(hMain)) {
        if (!IsChildWindow(h) || !::IsWindowVisible(h) || ::GetAncestor(h, GA_ROOT) == hMain) continue;
        std::istringstream lines(Driver("buttonstates " + Hex(h)).out);
        for (std::string line; std::getline(lines, line);) {
            std::istringstream cells(line);
            std::string cmd, state;
            if (std::getline(cells, cmd, '\t') && std::getline(cells, state, '\t') && std::atoi(cmd.c_str()) == id)
                return std::atoi(state.c_str());
        }
    }
    return -1;
}

// Keys as a user types them, to the main window.
void KeysToMain(HWND hMain, const std::string& keys) {
    ::SetForegroundWindow(hMain);
    XDo("key --delay 250 " + keys);
}

// Whether any tree page shows on the screen.
bool AnyTreeShown(HWND hMain) {
    for (HWND h : TreePages(hMain))
        if (::IsWindowVisible(h)) return true;
    return false;
}

// The close button of a floating frame's caption, found by clicks from its
// right end leftwards until the frame goes.
bool CloseFloatingFrame(HWND hFrame) {
    const RECT rc = RectOf(hFrame);
    for (LONG x = rc.right - 8; x > rc.right - 40; x -= 5) {
        XDo("mousemove --sync " + std::to_string(x) + " " + std::to_string(rc.top + 9) + " sleep 0.3 click 1");
        if (WaitFor([&] { return !::IsWindowVisible(hFrame); }, 1500, 100)) return true;
    }
    return false;
}

class ZorguiPaneFloat : public ZorguiPaneTest {};

}  // namespace

// Torn off by its tab (plain tabs) or its page button (an outlook bar).
TEST_F(ZorguiPaneFloat, TornOffPageFitsTheScreenAndKeepsItsFloatingSize) {
    const RECT work = WorkArea();
    for (const DWORD outlook : {0, 1}) {
        SCOPED_TRACE(outlook ? "outlook pages" : "tabs");
        DeleteKeyTree(HKEY_CURRENT_USER, kAppKey);
        WriteDword(kPrefsKey, "LoadWsp", 1);
        WriteDword(kPrefsKey, "ConfirmExit", 0);
        WriteDword(kPrefsKey, "OutlookTabs", outlook);
        Program program;
        PaneCtx c;
        ASSERT_TRUE(Start(program, c));
        const std::vector<HWND> pages = TreePages(c.main);
        ASSERT_GE(pages.size(), 2u);
        const HWND hPage = pages.front();
        ASSERT_NE(TabGroupOf(hPage, c.main), nullptr) << "the trees are no tab group";
        const POINT docs = Middle(RectOf(c.client));
        // A page's place: the frame that holds it (its wrapper's, for an
        // outlook page).
        auto frame = [&] { return FrameOf(hPage); };

        POINT tab = TabPoint(hPage);
        ASSERT_NE(tab.x, 0) << "no tab of the page";
        Drag(tab, POINT{docs.x - 100, docs.y - 80});
        ASSERT_TRUE(WaitFor([&] { return Answers(c.hMain, 2000) && frame() != c.main; }, 8000))
            << "the page was not torn off";
        WaitPainted(c.hMain);
        const HWND hFrame = frame();
        // The frame may still be on its way to where the pointer left it.
        RECT rcFirst = RectOf(hFrame);
        WaitFor([&] {
            const RECT rc = RectOf(hFrame);
            const bool bSettled = ::EqualRect(&rc, &rcFirst) != FALSE;
            rcFirst = rc;
            return bSettled;
        }, 3000, 300);
        SnapWindow(c.hMain, "zorgui_pane_float_torn_" + std::to_string(outlook));
        EXPECT_TRUE(Inside(rcFirst, work)) << Text(rcFirst) << " outside the work area " << Text(work);
        EXPECT_LE(Width(rcFirst), Width(work) / 2) << Text(rcFirst);
        EXPECT_LE(Height(rcFirst), Height(work) / 2) << Text(rcFirst);
        EXPECT_EQ(TitleOf(hFrame), TitleOf(hPage));

        // Made smaller by its corner, then back into its group by a double
        // click on its caption.
        const POINT corner{rcFirst.right - 3, rcFirst.bottom - 3};
        auto sized = [&] { return Width(RectOf(hFrame)) < Width(rcFirst) - 30; };
        Drag(corner, POINT{corner.x - 60, corner.y - 40}, [&] { WaitFor(sized, 3000); });
        ASSERT_TRUE(WaitFor(sized, 5000)) << "the frame was not sized: " << Text(RectOf(hFrame));
        const RECT rcSized = RectOf(hFrame);
        DoubleClick(FrameCaption(hFrame));
        const bool bBack = WaitFor([&] { return Answers(c.hMain, 2000) && frame() == c.main; }, 8000);
        WaitPainted(c.hMain);
        SnapWindow(c.hMain, "zorgui_pane_float_torn_back_" + std::to_string(outlook));
        ASSERT_TRUE(bBack) << "the page was not docked again";
        ASSERT_NE(TabGroupOf(hPage, c.main), nullptr) << "the page is not in its group again";
        if (outlook) {
            // An outlook page is torn off as a new pane each time: it has
            // no floating size of its own to come back with.
            EXPECT_TRUE(CloseProgramAndWait(program, c.hMain));
            continue;
        }

        // Torn off again: the frame has the size it last had.
        tab = TabPoint(hPage);
        ASSERT_NE(tab.x, 0) << "no tab of the page in " << Text(RectOf(::GetParent(hPage))) << ", the page "
                            << Text(RectOf(hPage)) << (::IsWindowVisible(hPage) ? " shown" : " hidden");
        Drag(tab, POINT{docs.x + 60, docs.y + 40});
        ASSERT_TRUE(WaitFor([&] { return Answers(c.hMain, 2000) && frame() != c.main; }, 8000))
            << "the page was not torn off again";
        WaitPainted(c.hMain);
        const RECT rcAgain = RectOf(frame());
        EXPECT_EQ(Width(rcAgain), Width(rcSized)) << Text(rcAgain) << " sized " << Text(rcSized);
        EXPECT_EQ(Height(rcAgain), Height(rcSized)) << Text(rcAgain) << " sized " << Text(rcSized);
        EXPECT_TRUE(Inside(rcAgain, work)) << Text(rcAgain);
        EXPECT_TRUE(CloseProgramAndWait(program, c.hMain));
    }
}

TEST_F(ZorguiPaneFloat, DoubleClickFloatsAPaneWhereItLay) {
    Program program;
    PaneCtx c;
    ASSERT_TRUE(Start(program, c));
    const RECT work = WorkArea();
    // The list at the frame's bottom, the trees' group at its left.
    struct Case {
        const char* name;
        HWND pane;
    };
    std::vector<HWND> pages = TreePages(c.main);
    ASSERT_FALSE(pages.empty());
    const HWND hGroup = TabGroupOf(pages.front(), c.main);
    const std::vector<Case> cases = {{"list", PaneById(c.main, kListBarId)},
                                     {"trees", hGroup != nullptr ? hGroup : pages.front()}};
    for (const Case& k : cases) {
        ASSERT_NE(k.pane, nullptr) << k.name;
        const RECT rcDocked = RectOf(k.pane);
        DoubleClick(POINT{rcDocked.left + 24, rcDocked.top + 7});
        ASSERT_TRUE(WaitFor([&] { return Answers(c.hMain, 2000) && FrameOf(k.pane) != c.main; }, 8000))
            << k.name << " did not float";
        WaitPainted(c.hMain);
        const RECT rcFrame = RectOf(FrameOf(k.pane));
        SnapWindow(c.hMain, std::string("zorgui_pane_float_dblclk_") + k.name);
        RECT both{};
        EXPECT_TRUE(::IntersectRect(&both, &rcFrame, &rcDocked))
            << k.name << " floats at " << Text(rcFrame) << ", away from where it lay " << Text(rcDocked);
        EXPECT_LE(std::abs(rcFrame.left - rcDocked.left), 40) << k.name << ": " << Text(rcFrame) << " lay at "
                                                             << Text(rcDocked);
        EXPECT_TRUE(Inside(rcFrame, work)) << k.name << ": " << Text(rcFrame);
        EXPECT_LE(Width(rcFrame), Width(work) / 2) << k.name << ": " << Text(rcFrame);
        // Back where it was docked.
        DoubleClick(FrameCaption(FrameOf(k.pane)));
        ASSERT_TRUE(WaitFor([&] { return Answers(c.hMain, 2000) && FrameOf(k.pane) == c.main; }, 8000))
            << k.name << " did not dock again";
        WaitPainted(c.hMain);
    }
    // A page by a double click on its tab: where its group lay.
    pages = TreePages(c.main);
    ASSERT_GE(pages.size(), 2u);
    const HWND hPage = pages.back(), hTrees = TabGroupOf(hPage, c.main);
    ASSERT_NE(hTrees, nullptr);
    const RECT rcGroup = RectOf(hTrees);
    const POINT tab = TabPoint(hPage);
    const RECT rcPageDocked = RectOf(hPage);
    ASSERT_NE(tab.x, 0) << "no tab of the page";
    DoubleClick(tab);
    ASSERT_TRUE(WaitFor([&] { return Answers(c.hMain, 2000) && FrameOf(hPage) != c.main; }, 8000))
        << "the page did not float";
    WaitPainted(c.hMain);
    const RECT rcPage = RectOf(FrameOf(hPage));
    SnapWindow(c.hMain, "zorgui_pane_float_dblclk_tab");
    RECT both{};
    EXPECT_TRUE(::IntersectRect(&both, &rcPage, &rcGroup))
        << "the page floats at " << Text(rcPage) << ", away from its group " << Text(rcGroup);
    EXPECT_TRUE(Inside(rcPage, work)) << Text(rcPage);
    EXPECT_LE(std::abs(rcPage.left - rcPageDocked.left), 40) << Text(rcPage) << ", the page lay at " << Text(rcPageDocked);
    EXPECT_LE(std::abs(rcPage.top - rcPageDocked.top), 40) << Text(rcPage) << ", the page lay at " << Text(rcPageDocked);
    EXPECT_TRUE(CloseProgramAndWait(program, c.hMain));
}

TEST_F(ZorguiPaneFloat, RestoredFrameCarriesItsTitleAndTheExitQuestionIsTheMainWindows) {
    std::string title, groupTitle;
    HWND hGroup = nullptr;
    {
        Program program;
        PaneCtx c;
        ASSERT_TRUE(Start(program, c));
        const HWND hList = PaneById(c.main, kListBarId);
        ASSERT_NE(hList, nullptr);
        title = TitleOf(hList);
        ASSERT_FALSE(title.empty());
        const RECT rc = RectOf(hList);
        const POINT docs = Middle(RectOf(c.client));
        Drag(POINT{rc.left + 24, rc.top + 7}, POINT{docs.x - 60, docs.y - 40});
        ASSERT_TRUE(WaitFor([&] { return Answers(c.hMain, 2000) && FrameOf(hList) != c.main; }, 8000))
            << "the list did not float";
        EXPECT_EQ(TitleOf(FrameOf(hList)), title) << "made by a drag";
        // The trees' group too, by its caption.
        const std::vector<HWND> pages = TreePages(c.main);
        ASSERT_FALSE(pages.empty());
        hGroup = TabGroupOf(pages.front(), c.main);
        ASSERT_NE(hGroup, nullptr);
        groupTitle = TitleOf(hGroup);
        const RECT rcGroup = RectOf(hGroup);
        Drag(POINT{rcGroup.left + 24, rcGroup.top + 7}, POINT{docs.x + 260, docs.y + 160});
        ASSERT_TRUE(WaitFor([&] { return Answers(c.hMain, 2000) && FrameOf(hGroup) != c.main; }, 8000))
            << "the trees did not float";
        EXPECT_EQ(TitleOf(FrameOf(hGroup)), groupTitle) << "made by a drag";
        ASSERT_TRUE(CloseProgramAndWait(program, c.hMain));
    }
    WriteDword(kPrefsKey, "ConfirmExit", 1);
    Program program;
    PaneCtx c;
    ASSERT_TRUE(Start(program, c));
    const HWND hList = PaneById(c.main, kListBarId);
    ASSERT_NE(hList, nullptr);
    const HWND hFrame = FrameOf(hList);
    ASSERT_NE(hFrame, c.main) << "the list came back docked";
    EXPECT_EQ(TitleOf(hFrame), title) << "restored at the start";
    {
        const std::vector<HWND> pages = TreePages(c.main);
        ASSERT_FALSE(pages.empty());
        const HWND hTrees = FrameOf(pages.front());
        ASSERT_NE(hTrees, c.main) << "the trees came back docked";
        EXPECT_EQ(TitleOf(hTrees), TitleOf(TabGroupOf(pages.front(), c.main))) << "the trees restored at the start";
        EXPECT_FALSE(TitleOf(hTrees).empty());
    }

    // The floating frame is the active window when the frame is closed
    // (a click on it under a window system whose order of screen windows
    // lags the program's may reach another window).
    ::SetForegroundWindow(hFrame);
    ASSERT_TRUE(WaitFor([&] { return ::GetForegroundWindow() == hFrame; }, 5000))
        << "the floating frame is not active: " << ::GetForegroundWindow();
    Driver("close " + c.hMain);
    const std::string hBox = FindTopWindow("#32770", kBoxTitle, kStartWait);
    ASSERT_FALSE(hBox.empty()) << "no exit question";
    const HWND box = ToHwnd(hBox);
    EXPECT_EQ(::GetWindow(box, GW_OWNER), c.main) << "owned by " << ::GetWindow(box, GW_OWNER) << ", the frame is "
                                                  << hFrame;
    // In front of the main window and of the floating frame.
    bool bFrameSeen = false, bMainSeen = false, bBoxFirst = false;
    for (HWND h = ::GetTopWindow(nullptr); h != nullptr && !bMainSeen; h = ::GetWindow(h, GW_HWNDNEXT)) {
        if (h == box) bBoxFirst = !bFrameSeen;
        bFrameSeen = bFrameSeen || h == hFrame;
        bMainSeen = h == c.main;
    }
    EXPECT_TRUE(bBoxFirst) << "the question lies behind the floating frame or the main window";
    EXPECT_TRUE(CentredOver(hBox, c.hMain)) << Text(RectOf(box)) << " over " << Text(RectOf(c.main));
    SnapScreenArea(c.hMain, "zorgui_pane_float_exit_question");
    // No: the program goes on.
    SendCommand(hBox, IDNO);
    ASSERT_TRUE(WaitGone(hBox, 5000));
    EXPECT_TRUE(Answers(c.hMain, 5000));
    EXPECT_TRUE(IsWindowAlive(c.hMain));
    EXPECT_TRUE(CloseProgramAndWait(program, c.hMain));
}

// A page torn off its group, brought back floating by a restart (its group
// is another window by then), and docked again by a double click on its
// frame's caption: it is docked with its caption, from which it can be
// moved and closed (it came back without one, as the group had taken it).
TEST_F(ZorguiPaneFloat, RestoredTornOffPageDocksBackWithItsCaption) {
    int pageId = 0;
    {
        Program program;
        PaneCtx c;
        ASSERT_TRUE(Start(program, c));
        const std::vector<HWND> pages = TreePages(c.main);
        ASSERT_GE(pages.size(), 2u);
        const HWND hPage = pages.back();
        pageId = ::GetDlgCtrlID(hPage);
        ASSERT_NE(TabGroupOf(hPage, c.main), nullptr) << "the trees are no tab group";
        const POINT tab = TabPoint(hPage);
        ASSERT_NE(tab.x, 0) << "no tab of the page";
        const POINT docs = Middle(RectOf(c.client));
        Drag(tab, POINT{docs.x + 40, docs.y - 60});
        ASSERT_TRUE(WaitFor([&] { return Answers(c.hMain, 2000) && FrameOf(hPage) != c.main; }, 8000))
            << "the page was not torn off";
        ASSERT_TRUE(CloseProgramAndWait(program, c.hMain));
    }
    Program program;
    PaneCtx c;
    ASSERT_TRUE(Start(program, c));
    const HWND hPage = PaneById(c.main, pageId);
    ASSERT_NE(hPage, nullptr);
    const HWND hFrame = FrameOf(hPage);
    ASSERT_NE(hFrame, c.main) << "the page came back docked";
    // The group it was torn off came back docked with the other pages.
    HWND hGroup = nullptr;
    for (HWND h : TreePages(c.main))
        if (h != hPage && (hGroup = TabGroupOf(h, c.main)) != nullptr) break;
    ASSERT_NE(hGroup, nullptr) << "the other pages came back as no tab group";
    auto tabsOf = [&](HWND hTabs) {
        size_t n = 0;
        for (HWND h : TreePages(c.main)) n += TabGroupOf(h, c.main) == hTabs ? 1 : 0;
        return n;
    };
    const size_t nTabs = tabsOf(hGroup);
    DoubleClick(FrameCaption(hFrame));
    ASSERT_TRUE(WaitFor([&] { return Answers(c.hMain, 2000) && FrameOf(hPage) == c.main; }, 8000))
        << "the page did not dock again";
    WaitPainted(c.hMain);
    SnapWindow(c.hMain, "zorgui_pane_float_restored_page_back");
    // Back among the tabs it was torn off, not a pane of its own at an edge.
    EXPECT_EQ(TabGroupOf(hPage, c.main), hGroup) << "the page is not back in its group, its parent "
                                                  << ::GetParent(hPage);
    EXPECT_EQ(tabsOf(hGroup), nTabs + 1) << "the group did not take the page as a tab";
    // Its caption: the band above its tree, unless it is a tab again (its
    // group's caption is then its caption).
    if (TabGroupOf(hPage, c.main) == nullptr) {
        const HWND hTree = ::GetWindow(hPage, GW_CHILD);
        ASSERT_NE(hTree, nullptr);
        const RECT rcPage = RectOf(hPage), rcTree = RectOf(hTree);
        EXPECT_GE(rcTree.top - rcPage.top, 12) << "no caption: the page " << Text(rcPage) << ", its tree "
                                                << Text(rcTree);
        // The caption's close button closes it.
        XDo("mousemove --sync " + std::to_string(rcPage.right - 8) + " " + std::to_string(rcPage.top + 7) +
            " sleep 0.3 click 1");
        EXPECT_TRUE(WaitFor([&] { return Answers(c.hMain, 2000) && !::IsWindowVisible(hPage); }, 8000))
            << "the caption's close button did not close the page";
    }
    EXPECT_TRUE(CloseProgramAndWait(program, c.hMain));
}

// The trees' group closed by its caption's button, floating (the frame's
// button) or docked (the group's own, once for each of its tabs): it is
// closed at the next start and the one after, though the program makes
// their trees again at each start.
TEST_F(ZorguiPaneFloat, ClosedTreeGroupStaysClosedAfterARestart) {
    for (const bool bFloating : {true, false}) {
        SCOPED_TRACE(bFloating ? "floating" : "docked");
        DeleteKeyTree(HKEY_CURRENT_USER, kAppKey);
        WriteDword(kPrefsKey, "LoadWsp", 1);
        WriteDword(kPrefsKey, "ConfirmExit", 0);
        {
            Program program;
            PaneCtx c;
            ASSERT_TRUE(Start(program, c));
            const std::vector<HWND> pages = TreePages(c.main);
            ASSERT_GE(pages.size(), 2u);
            const HWND hGroup = TabGroupOf(pages.front(), c.main);
            ASSERT_NE(hGroup, nullptr) << "the trees are no tab group";
            const RECT rcGroup = RectOf(hGroup);
            if (bFloating) {
                DoubleClick(POINT{rcGroup.left + 24, rcGroup.top + 7});
                ASSERT_TRUE(WaitFor([&] { return Answers(c.hMain, 2000) && FrameOf(hGroup) != c.main; }, 8000))
                    << "the trees did not float";
                WaitPainted(c.hMain);
                ASSERT_TRUE(CloseFloatingFrame(FrameOf(hGroup))) << "the frame's close button did not close it";
            } else {
                // The group's button closes the tab shown; the last one
                // closes the group.
                for (size_t i = 0; i < pages.size() && ::IsWindowVisible(hGroup); i++) {
                    XDo("mousemove --sync " + std::to_string(rcGroup.right - 8) + " " +
                        std::to_string(rcGroup.top + 7) + " sleep 0.3 click 1");
                    const size_t nLeft = pages.size() - i - 1;
                    WaitFor([&] {
                        size_t n = 0;
                        for (HWND h : pages) n += ::IsWindowVisible(h) ? 1 : 0;
                        return Answers(c.hMain, 2000) && n <= nLeft;
                    }, 5000, 100);
                }
                ASSERT_FALSE(::IsWindowVisible(hGroup)) << "the group's close button did not close it";
            }
            WaitPainted(c.hMain);
            SnapWindow(c.hMain, std::string("zorgui_pane_float_group_closed_") + (bFloating ? "floating" : "docked"));
            ASSERT_FALSE(AnyTreeShown(c.main));
            ASSERT_TRUE(CloseProgramAndWait(program, c.hMain));
        }
        for (int start = 1; start <= 2; start++) {
            SCOPED_TRACE("start " + std::to_string(start));
            Program program;
            PaneCtx c;
            ASSERT_TRUE(Start(program, c));
            ASSERT_GE(TreePages(c.main).size(), 2u) << "the trees were not made";
            SnapWindow(c.hMain, "zorgui_pane_float_group_restart_" + std::string(bFloating ? "floating_" : "docked_") +
                                    std::to_string(start));
            EXPECT_FALSE(AnyTreeShown(c.main)) << "the closed trees came back";
            for (HWND h : TreePages(c.main)) {
                const HWND hFrame = FrameOf(h);
                EXPECT_TRUE(hFrame == c.main || !::IsWindowVisible(hFrame)) << "a frame of the trees shows";
            }
            ASSERT_TRUE(CloseProgramAndWait(program, c.hMain));
        }
    }
}

// The list made a tab of the trees' group, the group floated and its frame
// closed: the "Ver" menu, walked with the keys alone (Alt, then the
// arrows), shows the list unticked; chosen, it brings the frame back with
// the list shown in it. Esc during a drag of the frame by its caption
// leaves the frame where it was. Through two restarts: closed, the frame
// stays closed; shown, it comes back.
TEST_F(ZorguiPaneFloat, ClosedFloatingGroupComesBackFromTheMenuByKeys) {
    const int kListCommand = kListBarId;
    // Opens "Ver" > "Barras de herramientas" by keys: Alt alone lights the
    // first title, Right twice goes to "Ver", Down opens it, "b" its
    // submenu; the list's item state there (-1: no such item showing).
    auto openBarsMenu = [&](const PaneCtx& c) {
        KeysToMain(c.main, "alt Right Right Down b");
        int state = -1;
        WaitFor([&] { return (state = OpenMenuItemState(c.main, kListCommand)) >= 0; }, 5000, 250);
        return state;
    };
    auto listShown = [&](const PaneCtx& c) {
        const HWND hList = PaneById(c.main, kListBarId);
        return hList != nullptr && ::IsWindowVisible(hList) != FALSE;
    };
    HWND hList = nullptr;
    {
        Program program;
        PaneCtx c;
        ASSERT_TRUE(Start(program, c));
        hList = PaneById(c.main, kListBarId);
        ASSERT_NE(hList, nullptr);
        const std::vector<HWND> pages = TreePages(c.main);
        ASSERT_FALSE(pages.empty());
        const HWND hGroup = TabGroupOf(pages.front(), c.main);
        ASSERT_NE(hGroup, nullptr) << "the trees are no tab group";
        // The list by its caption onto the group's caption: one of its tabs.
        const RECT rcList = RectOf(hList), rcGroup = RectOf(hGroup);
        Drag(POINT{rcList.left + 24, rcList.top + 7}, POINT{(rcGroup.left + rcGroup.right) / 2, rcGroup.top + 7});
        ASSERT_TRUE(WaitFor([&] { return Answers(c.hMain, 2000) && TabGroupOf(hList, c.main) == hGroup; }, 8000))
            << "the list is no tab of the trees' group";
        WaitPainted(c.hMain);
        const RECT rcDocked = RectOf(hGroup);
        DoubleClick(POINT{rcDocked.left + 24, rcDocked.top + 7});
        ASSERT_TRUE(WaitFor([&] { return Answers(c.hMain, 2000) && FrameOf(hGroup) != c.main; }, 8000))
            << "the group did not float";
        WaitPainted(c.hMain);
        const HWND hFrame = FrameOf(hGroup);
        EXPECT_EQ(FrameOf(hList), hFrame);

        // Dragged by its caption across the documents, Esc on the way:
        // the frame stays where it was (the documents have the focus).
        ::SetForegroundWindow(c.main);
        const RECT rcBefore = RectOf(hFrame);
        const POINT docs = Middle(RectOf(c.client));
        Drag(FrameCaption(hFrame), POINT{docs.x + 120, docs.y + 90}, [] { XDo("key Escape"); });
        WaitFor([&] { return Answers(c.hMain, 2000) && ::GetKeyState(VK_LBUTTON) >= 0; }, 3000);
        WaitPainted(c.hMain);
        SnapWindow(c.hMain, "zorgui_pane_float_drag_escaped");
        const RECT rcAfter = RectOf(hFrame);
        EXPECT_TRUE(::EqualRect(&rcAfter, &rcBefore) != FALSE)
            << "Esc left the frame at " << Text(rcAfter) << ", it was at " << Text(rcBefore);
        EXPECT_EQ(FrameOf(hList), hFrame) << "the list left the frame";

        ASSERT_TRUE(CloseFloatingFrame(hFrame)) << "the frame's close button did not close it";
        WaitPainted(c.hMain);
        EXPECT_FALSE(listShown(c));
        const int state = openBarsMenu(c);
        SnapScreenArea(c.hMain, "zorgui_pane_float_closed_group_menu");
        ASSERT_GE(state, 0) << "no list item in the menu the keys opened";
        EXPECT_EQ(state & TBSTATE_CHECKED, 0) << "the list is ticked while its group is closed";
        XDo("key l");
        ASSERT_TRUE(WaitFor([&] { return Answers(c.hMain, 2000) && listShown(c); }, 8000))
            << "choosing the list did not show it";
        WaitPainted(c.hMain);
        SnapWindow(c.hMain, "zorgui_pane_float_closed_group_back");
        EXPECT_TRUE(::IsWindowVisible(FrameOf(hList))) << "the list's frame is not shown";
        EXPECT_NE(FrameOf(hList), c.main) << "the list does not float with its group";

        // Closed again for the restart.
        ASSERT_TRUE(CloseFloatingFrame(FrameOf(hList)));
        ASSERT_TRUE(CloseProgramAndWait(program, c.hMain));
    }
    for (const bool bClosed : {true, false}) {
        SCOPED_TRACE(bClosed ? "restarted closed" : "restarted shown");
        Program program;
        PaneCtx c;
        ASSERT_TRUE(Start(program, c));
        ASSERT_NE(PaneById(c.main, kListBarId), nullptr);
        SnapWindow(c.hMain, std::string("zorgui_pane_float_list_group_restart_") + (bClosed ? "closed" : "shown"));
        // Its group's frame (the list's tab need not be the one shown).
        const HWND hListFrame = FrameOf(PaneById(c.main, kListBarId));
        ASSERT_NE(hListFrame, c.main) << "the list does not float with its group";
        EXPECT_EQ(::IsWindowVisible(hListFrame) != FALSE, !bClosed) << "the list's group came back as it was not left";
        const int state = openBarsMenu(c);
        ASSERT_GE(state, 0) << "no list item in the menu the keys opened";
        EXPECT_EQ((state & TBSTATE_CHECKED) != 0, !bClosed) << "the list's tick";
        XDo("key Escape Escape Escape");
        WaitFor([&] { return OpenMenuItemState(c.main, kListCommand) < 0; }, 3000);
        if (bClosed) {
            openBarsMenu(c);
            XDo("key l");
            ASSERT_TRUE(WaitFor([&] { return Answers(c.hMain, 2000) && listShown(c); }, 8000))
                << "choosing the list did not show it";
            EXPECT_NE(FrameOf(PaneById(c.main, kListBarId)), c.main) << "the list does not float with its group";
        }
        ASSERT_TRUE(CloseProgramAndWait(program, c.hMain));
    }
}

// A tree page torn off by its tab, the list dropped by its caption onto the
// page's floating frame (the two become tabs there), and that frame dropped
// by its caption onto the docked trees' caption: the floating tabs hand
// their pages over and go with their frame, inside the frame's own button
// release. The program lives on, the docked trees hold the page and the
// list among their tabs, and a restart brings them back there.
TEST_F(ZorguiPaneFloat, FloatingTabsDroppedOnTheDockedTreesGoBackAmongTheirTabs) {
    {
        Program program;
        PaneCtx c;
        ASSERT_TRUE(Start(program, c));
        const std::vector<HWND> pages = TreePages(c.main);
        ASSERT_GE(pages.size(), 2u);
        // A page of a simulation (the user took "oxide-si" of the examples).
        const HWND hPage = pages.back();
        const HWND hTrees = TabGroupOf(hPage, c.main);
        ASSERT_NE(hTrees, nullptr) << "the trees are no tab group";
        const HWND hList = PaneById(c.main, kListBarId);
        ASSERT_NE(hList, nullptr);
        const POINT docs = Middle(RectOf(c.client));

        const POINT tab = TabPoint(hPage);
        ASSERT_NE(tab.x, 0) << "no tab of the page";
        Drag(tab, POINT{docs.x + 60, docs.y - 60});
        ASSERT_TRUE(WaitFor([&] { return Answers(c.hMain, 2000) && FrameOf(hPage) != c.main; }, 8000))
            << "the page was not torn off";
        const HWND hFloating = FrameOf(hPage);
        WaitPainted(c.hMain);

        // The list by its caption (left of its buttons) onto the frame's.
        const RECT rcList = RectOf(hList);
        Drag(POINT{rcList.left + 24, rcList.top + 7}, FrameCaption(hFloating));
        ASSERT_TRUE(WaitFor(
            [&] {
                return Answers(c.hMain, 2000) && FrameOf(hList) == FrameOf(hPage) && TabGroupOf(hList, c.main) != nullptr;
            },
            8000))
            << "the list did not join the page's frame as a tab";
        const HWND hGroupFrame = FrameOf(hList);
        WaitPainted(c.hMain);
        SnapWindow(c.hMain, "zorgui_pane_float_group_before_drop");

        // That frame by its caption onto the docked trees' caption.
        const RECT rcTrees = RectOf(hTrees);
        Drag(FrameCaption(hGroupFrame), POINT{rcTrees.left + 24, rcTrees.top + 7});
        ASSERT_TRUE(WaitFor([&] { return Answers(c.hMain, 2000) && !::IsWindow(hGroupFrame); }, 8000))
            << "the program does not answer, or the emptied frame is left";
        WaitPainted(c.hMain);
        SnapWindow(c.hMain, "zorgui_pane_float_group_dropped_on_trees");
        EXPECT_EQ(TabGroupOf(hPage, c.main), hTrees) << "the page is not among the docked trees' tabs";
        EXPECT_EQ(TabGroupOf(hList, c.main), hTrees) << "the list is not among the docked trees' tabs";
        EXPECT_EQ(FrameOf(hPage), c.main);
        ASSERT_TRUE(CloseProgramAndWait(program, c.hMain));
    }
    // The layout the close saved comes back.
    Program program;
    PaneCtx c;
    ASSERT_TRUE(Start(program, c));
    const HWND hList = PaneById(c.main, kListBarId);
    ASSERT_NE(hList, nullptr);
    const std::vector<HWND> pages = TreePages(c.main);
    ASSERT_FALSE(pages.empty());
    EXPECT_NE(TabGroupOf(pages.front(), c.main), nullptr);
    EXPECT_EQ(TabGroupOf(hList, c.main), TabGroupOf(pages.front(), c.main))
        << "the list left the trees' tabs at the restart";
    EXPECT_EQ(FrameOf(hList), c.main) << "the list floats after the restart";
    ASSERT_TRUE(CloseProgramAndWait(program, c.hMain));
}
