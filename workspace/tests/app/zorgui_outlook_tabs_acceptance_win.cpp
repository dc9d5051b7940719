// The workspace panes grouped as outlook pages: with "OutlookTabs" stored
// before the start, the simulations' tree panes form an outlook bar (page
// buttons stacked above and below the active tree); turned off in the
// preferences sheet, the panes are made again as a plain tab group. The
// program is started as a user starts it and its windows are read through
// uidriver and measured on the screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <windows.h>

#include "ZorguiHarness.h"

using namespace zorgui_test;

namespace {

const int kFirstTreeBarId = 0xA000, kLastTreeBarId = 0xA3FF;
const int kTabWindowId = 101;
const int kToolsOptions = 180;
const int kOutlookTabsCheck = 1207;

// A simulation's tree pane: its window, and the tab window that holds it
// with the group around that.
struct TreePane {
    std::string hBar;
    HWND hTabs = nullptr, hGroup = nullptr;
};

TreePane FindTreePane(const std::string& hMain, const std::string& name) {
    TreePane pane;
    for (const ChildWindow& w : Children(hMain)) {
        if (w.text != name || w.id < kFirstTreeBarId || w.id > kLastTreeBarId) continue;
        pane.hBar = w.hwnd;
        pane.hTabs = ::GetParent(ToHwnd(w.hwnd));
        pane.hGroup = pane.hTabs != nullptr ? ::GetParent(pane.hTabs) : nullptr;
    }
    return pane;
}

std::string Handle(HWND hWnd) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "0x%llx", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(hWnd)));
    return buf;
}

// How far the visible tree stands from the top and the bottom of its tab
// window: in an outlook bar, the page buttons above and below it.
struct Gaps {
    long top = -1, bottom = -1;
};
Gaps GapsOf(const TreePane& pane) {
    RECT rectTabs, rectBar;
    ::GetWindowRect(pane.hTabs, &rectTabs);
    ::GetWindowRect(ToHwnd(pane.hBar), &rectBar);
    return {rectBar.top - rectTabs.top, rectTabs.bottom - rectBar.bottom};
}

// Whether the document area keeps clear of the group: the frame laid its
// panes out with the group in its place.
bool ClearOfDocuments(const TreePane& pane, const std::string& hClient) {
    RECT rectGroup, rectClient, rectBoth;
    ::GetWindowRect(pane.hGroup, &rectGroup);
    ::GetWindowRect(ToHwnd(hClient), &rectClient);
    return !::IntersectRect(&rectBoth, &rectGroup, &rectClient);
}

bool Visible(const TreePane& pane) { return ::IsWindowVisible(ToHwnd(pane.hBar)) != FALSE; }

class ZorguiOutlookTabs : public ::testing::Test {
protected:
    void SetUp() override {
        DeleteKeyTree(HKEY_CURRENT_USER, kAppKey);
        ASSERT_TRUE(FindTopWindow("", kMainTitle, 0).empty()) << "a zorgui of another test is still running";
    }
    void TearDown() override { DeleteKeyTree(HKEY_CURRENT_USER, kAppKey); }

    static void CloseProgram(Program& program, const std::string& hMain) {
        EXPECT_TRUE(CloseProgramAndWait(program, hMain));
    }
};

}  // namespace

// One tree per simulation, two simulations opened at the start: their panes
// are the two pages of one outlook bar, the page buttons switch between
// them, the group's close button closes the shown tree, and "Outlook Tabs"
// turned off makes the trees again, as a plain tab group.
TEST_F(ZorguiOutlookTabs, TreePanesAreOutlookPagesUntilThePreferenceIsTurnedOff) {
    TempFolder work("zorgui-outlook-tabs");
    ASSERT_TRUE(MakeExampleWorkspace(work.Path()));
    WriteDword(kPrefsKey, "OutlookTabs", 1);
    WriteDword(kPrefsKey, "MultipleSimTree", 1);
    WriteDword(kPrefsKey, "LoadWsp", 1);
    WriteDword(kPrefsKey, "ConfirmExit", 0);
    Program program;
    const std::string hMain = StartProgram(program, work.Path());
    ASSERT_FALSE(hMain.empty()) << "no main window";
    const MainParts parts = LoadedMainParts(hMain);
    // The panes' layout is looked at once it is drawn.
    WaitFor([&] { return FirstColumn(parts.hList).size() == 2; }, 10000);
    WaitPainted(hMain);
    const std::vector<std::string> names = FirstColumn(parts.hList);
    ASSERT_EQ(names.size(), 2u);

    // Both panes sit in one tab window (id 101) of one group; the pane made
    // last (the second page) is the active one, the group's caption is its
    // name.
    TreePane panes[2] = {FindTreePane(hMain, names[0]), FindTreePane(hMain, names[1])};
    ASSERT_FALSE(panes[0].hBar.empty() || panes[1].hBar.empty()) << ChildrenDump(Children(hMain));
    ASSERT_EQ(panes[0].hTabs, panes[1].hTabs) << "one group";
    ASSERT_EQ(::GetDlgCtrlID(panes[0].hTabs), kTabWindowId);
    const int iActive = Visible(panes[0]) ? 0 : 1, iOther = 1 - iActive;
    ASSERT_TRUE(Visible(panes[iActive]) && !Visible(panes[iOther])) << "one page shows";
    EXPECT_EQ(WindowText(Handle(panes[0].hGroup)), names[iActive]);
    EXPECT_TRUE(ClearOfDocuments(panes[0], parts.hClient));

    // Outlook pages: both page buttons stand above the last page.
    const Gaps active = GapsOf(panes[iActive]);
    const long h = active.top / 2;
    EXPECT_GE(h, 12) << "page button height";
    EXPECT_EQ(active.top, 2 * h);
    EXPECT_EQ(active.bottom, 1);
    EXPECT_FALSE(SnapWindow(hMain, "zorgui_outlook_tabs").empty());

    // A click on the first page's button shows that tree, with the second
    // page's button now below it.
    RECT rectTabs;
    ::GetWindowRect(panes[0].hTabs, &rectTabs);
    Driver("click " + Handle(panes[0].hTabs) + " " + std::to_string((rectTabs.right - rectTabs.left) / 2) + " " +
           std::to_string(h / 2));
    ASSERT_TRUE(WaitFor([&] { return Visible(panes[iOther]); }, 5000)) << "the first page did not show";
    EXPECT_FALSE(Visible(panes[iActive]));
    const Gaps first = GapsOf(panes[iOther]);
    EXPECT_EQ(first.top, h);
    EXPECT_EQ(first.bottom, h + 1);
    EXPECT_TRUE(WaitFor([&] { return WindowText(Handle(panes[0].hGroup)) == names[iOther]; }, 3000))
        << "caption " << WindowText(Handle(panes[0].hGroup));
    EXPECT_FALSE(SnapWindow(hMain, "zorgui_outlook_tabs_first_page").empty());

    // Closing the group (its caption's close button) closes the shown
    // simulation's tree for good; its list row and the other page stay.
    Driver("close " + Handle(panes[0].hGroup));
    EXPECT_TRUE(WaitGone(panes[iOther].hBar, 5000)) << "the shown page's tree is still there";
    EXPECT_TRUE(WaitFor([&] { return Visible(panes[iActive]); }, 3000)) << "the other page does not show";
    EXPECT_EQ(ListRows(parts.hList).size(), 2u);

    // "Outlook Tabs" turned off in the preferences: the panes are made
    // again, as the tabs of a plain tab group.
    SendCommand(hMain, kToolsOptions);
    const std::string hSheet = FindTopWindow("#32770", "", 20000);
    ASSERT_FALSE(hSheet.empty()) << "no preferences sheet";
    std::string hCheck;
    WaitFor([&] { return !(hCheck = ChildById(Children(hSheet), kOutlookTabsCheck)).empty() && Answers(hSheet); },
            20000);
    ASSERT_FALSE(hCheck.empty()) << ChildrenDump(Children(hSheet));
    Driver("post " + hCheck + " 245 0 0");  // BM_CLICK
    EXPECT_TRUE(WaitFor([&] { return ButtonCheck(hCheck) == BST_UNCHECKED; }, 10000, 100));
    SendCommand(hSheet, IDOK);
    ASSERT_TRUE(WaitGone(hSheet, 10000));
    // The panes are made again after the sheet has gone, and laid out.
    WaitFor(
        [&] {
            DWORD now = 1;
            return ReadDword(kPrefsKey, "OutlookTabs", now) && now == 0 && !IsWindowAlive(panes[0].hBar) &&
                   !IsWindowAlive(panes[1].hBar) && !FindTreePane(hMain, names[0]).hBar.empty() &&
                   !FindTreePane(hMain, names[1]).hBar.empty();
        },
        10000);
    WaitPainted(hMain);
    DWORD stored = 1;
    EXPECT_TRUE(ReadDword(kPrefsKey, "OutlookTabs", stored) && stored == 0) << "stored " << stored;

    const TreePane rebuilt[2] = {FindTreePane(hMain, names[0]), FindTreePane(hMain, names[1])};
    ASSERT_FALSE(rebuilt[0].hBar.empty() || rebuilt[1].hBar.empty()) << ChildrenDump(Children(hMain));
    EXPECT_FALSE(IsWindowAlive(panes[0].hBar) || IsWindowAlive(panes[1].hBar)) << "the old panes went";
    ASSERT_EQ(rebuilt[0].hTabs, rebuilt[1].hTabs) << "one group";
    EXPECT_TRUE(ClearOfDocuments(rebuilt[0], parts.hClient)) << "the new group lies under the documents";
    const int iShown = Visible(rebuilt[0]) ? 0 : 1;
    ASSERT_TRUE(Visible(rebuilt[iShown]) && !Visible(rebuilt[1 - iShown]));
    // Plain tabs: one strip on one side of the tree, no page buttons
    // stacked above it.
    const Gaps plain = GapsOf(rebuilt[iShown]);
    EXPECT_TRUE(plain.top < h || plain.bottom < h) << plain.top << " " << plain.bottom;
    EXPECT_FALSE((plain.top == 2 * h && plain.bottom == 1) || (plain.top == h && plain.bottom == h + 1))
        << "still laid out as outlook pages: " << plain.top << " " << plain.bottom;
    EXPECT_FALSE(SnapWindow(hMain, "zorgui_plain_tabs").empty());
    CloseProgram(program, hMain);
}

// The layout kept at the end brings the outlook group back at the next
// start: the trees are outlook pages again, in their place beside the
// documents.
TEST_F(ZorguiOutlookTabs, OutlookPagesComeBackAtTheNextStart) {
    TempFolder work("zorgui-outlook-tabs-again");
    ASSERT_TRUE(MakeExampleWorkspace(work.Path()));
    WriteDword(kPrefsKey, "OutlookTabs", 1);
    WriteDword(kPrefsKey, "MultipleSimTree", 1);
    WriteDword(kPrefsKey, "LoadWsp", 1);
    WriteDword(kPrefsKey, "ConfirmExit", 0);
    std::vector<std::string> names;
    for (int run = 0; run < 2; run++) {
        Program program;
        const std::string hMain = StartProgram(program, work.Path());
        ASSERT_FALSE(hMain.empty()) << "no main window in run " << run;
        const MainParts parts = LoadedMainParts(hMain);
        WaitFor([&] { return FirstColumn(parts.hList).size() == 2; }, 10000);
        WaitPainted(hMain);
        names = FirstColumn(parts.hList);
        ASSERT_EQ(names.size(), 2u) << "run " << run;
        const TreePane panes[2] = {FindTreePane(hMain, names[0]), FindTreePane(hMain, names[1])};
        ASSERT_FALSE(panes[0].hBar.empty() || panes[1].hBar.empty()) << ChildrenDump(Children(hMain));
        ASSERT_EQ(panes[0].hTabs, panes[1].hTabs) << "one group in run " << run;
        const int iShown = Visible(panes[0]) ? 0 : 1;
        ASSERT_TRUE(Visible(panes[iShown]) && !Visible(panes[1 - iShown])) << "run " << run;
        // The shown page with both buttons above it, or one above and one
        // below.
        const Gaps gaps = GapsOf(panes[iShown]);
        const bool bLast = gaps.bottom == 1 && gaps.top % 2 == 0 && gaps.top >= 24;
        const bool bFirst = gaps.top >= 12 && gaps.bottom == gaps.top + 1;
        EXPECT_TRUE(bLast || bFirst) << "run " << run << ": " << gaps.top << " " << gaps.bottom;
        EXPECT_TRUE(ClearOfDocuments(panes[0], parts.hClient)) << "run " << run;
        if (run == 1) {
            EXPECT_FALSE(SnapWindow(hMain, "zorgui_outlook_tabs_again").empty());
        }
        CloseProgram(program, hMain);
    }
}
