// What the main window's layout moves is drawn again, with a document
// window open: the tool bar hidden and shown from the "Ver" menu by keys,
// floated by its gripper and docked back by a double click with the
// pointer (real input through the X server). After each step the
// documents' tab strip and the document window's caption show their own
// colours on the screen, not the frame's white background, and drawing
// the window afresh changes none of their pixels; the docked-back tool
// bar's customise arrow is drawn without the pointer passing over it. In
// the simulation sheet's "Material Blanco" page, the property list scrolled
// by the mouse wheel with a value's editor open shows what it draws
// afresh (its values were left drawn twice, a row apart).
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "XInput.h"
#include "ZorguiHarness.h"
#include "ZorguiPaneTest.h"

using namespace zorgui_test;

namespace {

const int kToolBarId = 0xE800;
const unsigned kWhite = 0xFFFFFF;  // the frame's background, as the screen's pixels read

LONG Width(const RECT& rc) { return rc.right - rc.left; }
LONG Height(const RECT& rc) { return rc.bottom - rc.top; }

bool IsChildWindow(HWND h) { return h != nullptr && (::GetWindowLongPtrA(h, GWL_STYLE) & WS_CHILD) != 0; }

HWND ToolBar(HWND hMain) {
    for (HWND h : ProgramWindows(hMain))
        if (IsChildWindow(h) && ::GetDlgCtrlID(h) == kToolBarId) return h;
    return nullptr;
}

bool Floats(HWND hBar, HWND hMain) { return hBar != nullptr && ::GetAncestor(hBar, GA_ROOT) != hMain; }

// The documents' tab strip: the main window's child that lies right on
// top of the documents area, as wide as it.
HWND TabStrip(HWND hMain, HWND hClient) {
    const RECT rcClient = RectOf(hClient);
    for (HWND h = ::GetWindow(hMain, GW_CHILD); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT)) {
        if (h == hClient || !::IsWindowVisible(h)) continue;
        const RECT rc = RectOf(h);
        if (rc.bottom == rcClient.top && rc.left == rcClient.left && rc.right == rcClient.right && rc.top < rc.bottom)
            return h;
    }
    return nullptr;
}

// The caption band of a document window: from its top edge to its client
// area, left of its buttons.
RECT CaptionBand(HWND hChild) {
    RECT rc = RectOf(hChild), rcInner{};
    ::GetClientRect(hChild, &rcInner);
    ::MapWindowPoints(hChild, nullptr, reinterpret_cast<POINT*>(&rcInner), 2);
    const int cyFrame = ::GetSystemMetrics(SM_CYFRAME);
    return RECT{rc.left + cyFrame, rc.top + cyFrame, rc.right - 70, rcInner.top - 1};
}

int CountWhiteRow(const WindowPixels& px, int y) {
    int n = 0;
    for (int x = 0; x < px.cx; x++) n += (px.pixels[static_cast<size_t>(y * px.cx + x)] & 0xFFFFFF) == kWhite;
    return n;
}

// The parts of the screen (what, rectangle) whose pixels change when the
// window is drawn afresh: "" when none, else how many and the first. A PNG
// of the window as the screen showed it first is kept.
struct ScreenPart {
    std::string what;
    RECT rc;
};
std::string ChangedWhenDrawnAfresh(HWND hTop, const std::string& hTopText, const std::vector<ScreenPart>& parts,
                                   const std::string& shot) {
    std::vector<WindowPixels> before(parts.size());
    for (size_t i = 0; i < parts.size(); i++)
        if (!ReadScreenPixels(parts[i].rc, before[i])) return parts[i].what + ": the screen could not be read";
    SnapScreenArea(hTopText, shot);
    ::RedrawWindow(hTop, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
    WaitPainted(hTopText);
    std::string fails;
    for (size_t i = 0; i < parts.size(); i++) {
        WindowPixels after;
        if (!ReadScreenPixels(parts[i].rc, after)) return parts[i].what + ": the screen could not be read";
        int nChanged = 0;
        RECT box{LONG_MAX, LONG_MAX, LONG_MIN, LONG_MIN};
        for (int y = 0; y < after.cy && y < before[i].cy; y++)
            for (int x = 0; x < after.cx && x < before[i].cx; x++)
                if (after.pixels[static_cast<size_t>(y * after.cx + x)] !=
                    before[i].pixels[static_cast<size_t>(y * before[i].cx + x)]) {
                    nChanged++;
                    box = RECT{std::min(box.left, parts[i].rc.left + x), std::min(box.top, parts[i].rc.top + y),
                               std::max(box.right, parts[i].rc.left + x + 1),
                               std::max(box.bottom, parts[i].rc.top + y + 1)};
                }
        if (nChanged > 0)
            fails += parts[i].what + " changes at " + std::to_string(nChanged) + " pixels when drawn afresh, within " +
                     Text(box) + "\n";
    }
    return fails;
}

// Whether the tab strip and the document window's caption are drawn: what
// went wrong, "" when nothing did. A PNG of the main window is kept.
std::string CheckDrawn(const PaneCtx& c, HWND hChild, const std::string& step, const std::string& shot) {
    if (!WaitPainted(c.hMain)) return step + ": the window did not finish painting";
    HWND hStrip = TabStrip(c.main, c.client);
    if (hStrip == nullptr) return step + ": no tab strip above the documents";
    std::string fails;
    struct Part {
        const char* what;
        RECT rc;
        bool bAllRows;  // every row must not be mostly white (else the middle one)
    };
    const Part parts[] = {{"the tab strip", RectOf(hStrip), false}, {"the document's caption", CaptionBand(hChild), true}};
    for (const Part& p : parts) {
        WindowPixels px;
        std::string error;
        if (p.rc.right <= p.rc.left || p.rc.bottom <= p.rc.top) return step + ": " + p.what + " has no room";
        if (!ReadScreenPixels(p.rc, px, &error)) return step + ": the screen could not be read: " + error;
        const int yFrom = p.bAllRows ? 0 : px.cy / 2, yTo = p.bAllRows ? px.cy : px.cy / 2 + 1;
        for (int y = yFrom; y < yTo; y++) {
            const int nWhite = CountWhiteRow(px, y);
            if (nWhite > px.cx / 4) {
                fails += step + ": " + p.what + "'s row " + std::to_string(p.rc.top + y) + " is white at " +
                         std::to_string(nWhite) + " of " + std::to_string(px.cx) + " pixels\n";
                break;
            }
        }
    }
    // Drawn afresh, the screen shows the same there.
    std::vector<ScreenPart> shown;
    for (const Part& p : parts) shown.push_back({step + ": " + p.what, p.rc});
    fails += ChangedWhenDrawnAfresh(c.main, c.hMain, shown, shot);
    return fails;
}

// Moves the tree's selection with keys, then double-clicks its row, as the
// other cases open an output view.
void SelectAndDoubleClick(const std::string& hTree, const std::vector<int>& keys) {
    for (int key : keys) Driver("post " + hTree + " 256 " + std::to_string(key) + " 0");  // WM_KEYDOWN
    Driver("post " + hTree + " 515 1 " + std::to_string((8 << 16) | 60));               // WM_LBUTTONDBLCLK
    PostedHandled(hTree);
}

class ZorguiRepaint : public ZorguiPaneTest {
protected:
    // Starts the program with the first simulation's standard output open
    // in a document window (not maximised) and finds its tool bar: false
    // when either is missing.
    bool StartWithOutputView() {
        WriteDword(kPrefsKey, "MultipleSimTree", 0);
        if (!Start(program, c)) return false;
        const MainParts parts = LoadedMainParts(c.hMain);
        if (parts.hTree.empty()) return false;
        Driver("click " + parts.hTree + " 60 8");
        const int kHome = 0x24, kDown = 0x28, kExpand = 0x6B;
        SelectAndDoubleClick(parts.hTree, {kHome, kExpand, kDown, kDown, kExpand, kDown});  // "Salida", "Standard"
        WaitFor(
            [&] {
                hChild = ::GetWindow(c.client, GW_CHILD);
                while (hChild != nullptr && !::IsWindowVisible(hChild)) hChild = ::GetWindow(hChild, GW_HWNDNEXT);
                return hChild != nullptr;
            },
            10000, 250);
        hBar = ToolBar(c.main);
        if (hChild == nullptr || hBar == nullptr) return false;
        ::SetForegroundWindow(c.main);
        MoveTo(POINT{RectOf(c.client).right - 40, RectOf(c.client).bottom - 40});
        return WaitPainted(c.hMain);
    }
    void Close() {
        Driver("close " + c.hMain);
        EXPECT_TRUE(program.WaitForExit(kStartWait));
    }

    Program program;
    PaneCtx c;
    HWND hChild = nullptr, hBar = nullptr;
};

}  // namespace

TEST_F(ZorguiRepaint, HidingAndShowingTheToolBarRedrawsTheTabsAndTheDocumentsCaption) {
    ASSERT_TRUE(StartWithOutputView()) << "no output view or no tool bar";
    EXPECT_EQ(CheckDrawn(c, hChild, "at the start", "zorgui_repaint_start"), "");
    for (const bool bShow : {false, true}) {
        const std::string step = bShow ? "the tool bar shown again" : "the tool bar hidden";
        ::SetForegroundWindow(c.main);
        ASSERT_TRUE(XDo("key --delay 250 alt+v b s")) << step;  // "Ver" > "Barras de herramientas" > "Barra Standard"
        ASSERT_TRUE(WaitFor([&] { return (::IsWindowVisible(hBar) != FALSE) == bShow; }, 10000, 100)) << step;
        EXPECT_EQ(CheckDrawn(c, hChild, step, bShow ? "zorgui_repaint_bar_shown" : "zorgui_repaint_bar_hidden"), "");
    }
    Close();
}

TEST_F(ZorguiRepaint, FloatingTheToolBarAndDockingItBackRedrawsWhatMoved) {
    ASSERT_TRUE(StartWithOutputView()) << "no output view or no tool bar";
    // Floated by its gripper onto the documents.
    const RECT rcBar = RectOf(hBar), rcDocs = RectOf(c.client);
    Drag(POINT{rcBar.left + 3, (rcBar.top + rcBar.bottom) / 2}, POINT{rcDocs.right - 250, rcDocs.bottom - 120});
    ASSERT_TRUE(WaitFor([&] { return Floats(hBar, c.main); }, 10000, 100)) << "the tool bar did not float";
    EXPECT_EQ(CheckDrawn(c, hChild, "the tool bar floated", "zorgui_repaint_bar_floated"), "");
    // Docked back by a double click on its floating frame's caption.
    HWND hFrame = ::GetAncestor(hBar, GA_ROOT);
    RECT rcInner{};
    ::GetClientRect(hFrame, &rcInner);
    ::MapWindowPoints(hFrame, nullptr, reinterpret_cast<POINT*>(&rcInner), 2);
    const RECT rcFrame = RectOf(hFrame);
    const POINT ptCaption{rcFrame.left + 12, (rcFrame.top + rcInner.top) / 2};
    ASSERT_TRUE(XDo("mousemove --sync " + std::to_string(ptCaption.x) + " " + std::to_string(ptCaption.y) +
                    " sleep 0.2 click --repeat 2 --delay 90 1"));
    ASSERT_TRUE(WaitFor([&] { return !Floats(hBar, c.main); }, 10000, 100)) << "the tool bar did not dock back";
    // The pointer rests on the documents, away from the bar.
    MoveTo(POINT{rcDocs.right - 40, rcDocs.bottom - 40});
    EXPECT_EQ(CheckDrawn(c, hChild, "the tool bar docked back", "zorgui_repaint_bar_docked"), "");
    // The customise arrow at the bar's right end: drawn, its pixels are not
    // all of the bar's face.
    ASSERT_TRUE(WaitPainted(c.hMain));
    const RECT rcDocked = RectOf(hBar);
    const RECT rcArrow{rcDocked.right - 14, rcDocked.top + 2, rcDocked.right - 1, rcDocked.bottom - 2};
    WindowPixels px;
    std::string error;
    ASSERT_TRUE(ReadScreenPixels(rcArrow, px, &error)) << error;
    const unsigned face = px.pixels.empty() ? 0 : px.pixels[0];
    int nOther = 0;
    for (unsigned p : px.pixels) nOther += p != face;
    EXPECT_GT(nOther, 4) << "the customise arrow at " << Text(rcArrow) << " is not drawn";
    Close();
}

TEST_F(ZorguiRepaint, ThePropertyListScrolledByTheWheelShowsEachValueOnce) {
    // The catalogues the sheet reads; without them it first reports each.
    for (const char* name : {"isotopes.dat", "tbldefup.dat", "tbldefdw.dat", "resdefdw.dat"})
        if (FILE* f = std::fopen((work.Path() + "\\data\\" + name).c_str(), "wb")) std::fclose(f);
    WriteDword(kPrefsKey, "MultipleSimTree", 0);
    ASSERT_TRUE(Start(program, c));
    const std::string hList = SimulationsList(c.hMain);
    ASSERT_FALSE(hList.empty());
    CommandOnListRow(hList, 1, 160);  // "Propiedades" on si-boron
    const std::string hSheet = FindTopWindow("#32770", "Propiedades de la Simulación", 20000);
    ASSERT_FALSE(hSheet.empty()) << "no simulation sheet";
    WaitFor([&] { return Answers(hSheet) && !ChildById(Children(hSheet), IDCANCEL).empty(); }, 20000);
    Driver("post " + hSheet + " " + std::to_string(WM_USER + 101) + " 2 0");  // PSM_SETCURSEL
    std::string hPage;
    WaitFor([&] { return !(hPage = SheetPage(hSheet, "Material Blanco")).empty(); }, 10000, 250);
    ASSERT_FALSE(hPage.empty()) << ChildrenDump(Children(hSheet));
    // The property list: the page's child that holds a header.
    HWND hProps = nullptr;
    for (HWND h = ::GetWindow(ToHwnd(hPage), GW_CHILD); h != nullptr && hProps == nullptr; h = ::GetWindow(h, GW_HWNDNEXT))
        if (::FindWindowExA(h, nullptr, "SysHeader32", nullptr) != nullptr) hProps = h;
    ASSERT_NE(hProps, nullptr) << ChildrenDump(Children(hPage));
    HWND hScroll = ::FindWindowExA(hProps, nullptr, "ScrollBar", nullptr);
    ASSERT_NE(hScroll, nullptr);
    ASSERT_TRUE(WaitPainted(hSheet));
    ASSERT_GT(Width(RectOf(hScroll)), 0) << "the page's list has nothing to scroll";
    // A click on a value of the fourth row opens its editor, as a user
    // does before the wheel.
    const RECT rcProps = RectOf(hProps), rcHeader = RectOf(::FindWindowExA(hProps, nullptr, "SysHeader32", nullptr));
    const int cyRow = Height(rcHeader) - 4;
    const POINT ptValue{rcProps.left + Width(rcProps) * 3 / 4 - 10, rcHeader.bottom + cyRow * 3 + cyRow / 2};
    const auto at = [](POINT pt) { return std::to_string(pt.x) + " " + std::to_string(pt.y); };
    ASSERT_TRUE(XDo("mousemove --sync " + at(ptValue) + " sleep 0.2 click 1"));
    ASSERT_TRUE(WaitPainted(hSheet));
    EXPECT_EQ(ChangedWhenDrawnAfresh(ToHwnd(hSheet), hSheet, {{"the property list before the wheel", rcProps}},
                                     "zorgui_repaint_proplist_clicked"),
              "");
    const int nBefore = static_cast<int>(::SendMessageA(hScroll, SBM_GETPOS, 0, 0));
    ASSERT_TRUE(XDo("mousemove --sync " + at(POINT{ptValue.x, ptValue.y + cyRow}) + " sleep 0.2 click --repeat 3 --delay 150 5"));
    EXPECT_TRUE(WaitFor([&] { return ::SendMessageA(hScroll, SBM_GETPOS, 0, 0) > nBefore; }, 10000, 100))
        << "the wheel did not scroll the list";
    ASSERT_TRUE(WaitPainted(hSheet));
    EXPECT_EQ(ChangedWhenDrawnAfresh(ToHwnd(hSheet), hSheet, {{"the property list", rcProps}}, "zorgui_repaint_proplist"),
              "")
        << "the list at " << Text(rcProps) << ", its header at " << Text(rcHeader);
    SnapWindow(hSheet, "zorgui_repaint_proplist_afresh");
    SendCommand(hSheet, IDCANCEL);
    EXPECT_TRUE(WaitGone(hSheet, 10000));
    Close();
}
