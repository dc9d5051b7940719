// Panes moved with real input through the X server: a pane floated (as a
// double click floats it) and docked back by a double click on its floating
// frame comes back to its very place (alone at an edge, beside another pane in a
// group, or among the tabs of a group); a pane moved by double clicks between
// its docked group and a floating frame of several panes finds each place; a pane dropped onto the caption of
// a pane that floats alone joins it as a tab in that floating frame; a tab
// torn off by its tab ends under the pointer, its frame named after it all
// along; a tab torn off a docked group goes back among its tabs however the
// group's other panes moved, or to the group's place when the group went; a
// pane floating out of
// a group it was alone in, saved and read back by a new frame, docks back at
// that group's place.
#include "pane_support.h"

#include "dock_support.h"

#include "KivPBarContainerManager.h"
#include "KivPBaseTabWnd.h"
#include "KivPDockManager.h"
#include "KivPMiniFrameWnd.h"
#include "KivPMultiMiniFrameWnd.h"
#include "KivPSlider.h"
#include "KivPTabbedControlBar.h"

#include <string>

namespace {

std::string Text(const CRect& r) { return UiFormat("(%ld,%ld,%ld,%ld)", r.left, r.top, r.right, r.bottom); }

CKivPMiniFrameWnd* FrameOf(CKivPDockingControlBar* pPane) {
    return DYNAMIC_DOWNCAST(CKivPMiniFrameWnd, pPane->GetParentMiniFrame());
}

// The pointer pressed at from, taken to to in steps as a hand does, and
// let go there.
void Drag(CPoint from, CPoint to) {
    std::string cmd = UiFormat("mousemove --sync %ld %ld sleep 0.15 mousedown 1 sleep 0.2", from.x, from.y);
    for (int i = 1; i <= 10; i++)
        cmd += UiFormat(" mousemove %ld %ld sleep 0.05", from.x + (to.x - from.x) * i / 10,
                        from.y + (to.y - from.y) * i / 10);
    cmd += " sleep 0.3 mouseup 1";
    UI_CHECK(UiXdo(cmd), "xdotool");
}

// A double click as a hand gives it: the pointer comes onto the point and
// rests there first, so that the clicks before (elsewhere) do not count with
// these. It comes from a few pixels aside even when it is there already: the
// wine server sends the clicks to the window the pointer last moved over, and
// a frame that appeared under a pointer at rest (one floated where the frame
// docked back by the last double click lay) would not get them.
bool DoubleClick(CPoint pt) {
    return UiXdo(UiFormat("mousemove --sync %ld %ld sleep 0.1 mousemove --sync %ld %ld sleep 0.7 click --repeat 2 "
                          "--delay 90 1",
                          pt.x + 6, pt.y, pt.x, pt.y));
}

// Floated as a double click on its caption or its tab floats it.
void Float(CKivPDockingControlBar* pPane) {
    if (CKivPBaseTabbedBar* pTabbed = pPane->GetParentTabbedBar())
        pTabbed->DetachControlBar(pPane, -1, KIVP_DM_DBL_CLICK, FALSE);
    else
        pPane->FloatControlBar(pPane->GetFloatRectToUse(), KIVP_DM_DBL_CLICK, true);
    UiPump();
}

void BringToFront(CWnd* pFrame) {
    pFrame->SetForegroundWindow();
    UiPumpUntil([&] { return ::GetForegroundWindow() == pFrame->m_hWnd; }, 3000);
}

// The test's frame is a plain frame, which does not keep its floating
// frames in front of it: the floating frame is put there, and the pointer
// waits until the screen has it where it will click.
void InFront(CKivPMiniFrameWnd* pFrame) {
    ::SetWindowPos(pFrame->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    UiPumpUntil([&] { return ::WindowFromPoint(CaptionPointOf(pFrame)) == pFrame->m_hWnd; }, 3000);
}

}  // namespace

UI_TEST(PaneDoubleClickedOffAndBackTakesItsPlaceAgain) {
    struct Case {
        const char* what;
        // Makes the layout; returns the pane moved and the one beside it.
        std::pair<CColourPane*, CColourPane*> (*make)(PaneFixture& f);
        bool bTab;
    };
    const Case cases[] = {
        // Alone at the bottom, the outer group there (it spans the frame's
        // width, the left group ending above it): a group of its own made
        // anew would lie inside the left group.
        {"alone at an edge",
         [](PaneFixture& f) {
             CColourPane* pBottom = f.AddPane("Abajo", 401, RGB(0, 0, 160), CBRS_ALIGN_BOTTOM);
             CColourPane* pLeft = f.AddPane("Izquierda", 402, RGB(255, 255, 255), CBRS_ALIGN_LEFT);
             return std::make_pair(pBottom, pLeft);
         },
         false},
        // Below another pane in its group, at a third of the group's height
        // (a pane docked beside another anew takes half).
        {"beside another",
         [](PaneFixture& f) {
             CColourPane* pTop = f.AddPane("Arriba", 411, RGB(255, 255, 255), CBRS_ALIGN_LEFT);
             CColourPane* pBelow = f.AddPane("Debajo", 412, RGB(0, 0, 160), CBRS_ALIGN_RIGHT);
             pBelow->UndockControlBar(TRUE);
             UI_CHECK(pBelow->DockToBarSide(pTop, CBRS_ALIGN_BOTTOM), "docked below");
             UiPump();
             const auto& sliders = pTop->GetDefaultSlider()->GetContainerManager()->GetSliders();
             auto* pInner = sliders.empty() ? nullptr : dynamic_cast<CKivPSlider*>(sliders.front());
             UI_CHECK(pInner != nullptr, "no slider between the panes");
             pInner->MoveSliderBy(ScreenRectOf(pBelow).Height() / 3);
             UiPump();
             return std::make_pair(pBelow, pTop);
         },
         false},
        // The first of three tabs.
        {"a tab",
         [](PaneFixture& f) {
             CKivPBaseTabbedBar* pTabbed = f.TabbedPair(421, CBRS_ALIGN_LEFT);
             CColourPane* pTres = f.AddPane("Tres", 423, RGB(0, 128, 0));
             pTres->AttachToTabWnd(pTabbed, KIVP_DM_RECT, TRUE);
             UiPump();
             return std::make_pair(f.m_panes[0], pTres);
         },
         true},
    };
    for (const Case& k : cases) {
        PaneFixture f(false);
        auto [pPane, pOther] = k.make(f);
        BringToFront(f.m_pFrame);
        CKivPBaseTabbedBar* pGroup = pPane->GetParentTabbedBar();
        const int iTab = pGroup != nullptr ? pGroup->FindTabOf(pPane) : -1;
        const CRect rectBefore = ScreenRectOf(pPane), rectOther = ScreenRectOf(pOther);
        Float(pPane);
        CKivPMiniFrameWnd* pFrame = FrameOf(pPane);
        UI_CHECK(pFrame != nullptr, "%s: it did not float", k.what);
        InFront(pFrame);
        UI_CHECK(DoubleClick(CaptionPointOf(pFrame)), "%s: double click on the frame", k.what);
        UiPumpUntil([&] { return FrameOf(pPane) == nullptr; }, 5000);
        UiPump();
        UI_CHECK(FrameOf(pPane) == nullptr, "%s: it did not dock back", k.what);
        UI_CHECK(pPane->IsWindowVisible(), "%s: hidden", k.what);
        UI_CHECK(ScreenRectOf(pPane) == rectBefore, "%s: back at %s, was at %s", k.what, Text(ScreenRectOf(pPane)).c_str(),
                 Text(rectBefore).c_str());
        UI_CHECK(ScreenRectOf(pOther) == rectOther, "%s: the other pane at %s, was at %s", k.what,
                 Text(ScreenRectOf(pOther)).c_str(), Text(rectOther).c_str());
        UI_CHECK(pPane->GetParentTabbedBar() == pGroup, "%s: not in its group of tabs", k.what);
        if (pGroup != nullptr)
            UI_CHECK(pGroup->FindTabOf(pPane) == iTab, "%s: tab %d, was %d", k.what, pGroup->FindTabOf(pPane), iTab);
        // Floated and back once more: the place it keeps is the one it has.
        Float(pPane);
        UI_CHECK(FrameOf(pPane) != nullptr, "%s: it did not float again", k.what);
        InFront(FrameOf(pPane));
        UI_CHECK(DoubleClick(CaptionPointOf(FrameOf(pPane))), "%s: double click on the frame", k.what);
        UiPumpUntil([&] { return FrameOf(pPane) == nullptr; }, 5000);
        UiPump();
        UI_CHECK(FrameOf(pPane) == nullptr, "%s: it did not dock back again", k.what);
        UI_CHECK(ScreenRectOf(pPane) == rectBefore, "%s: back again at %s, was at %s", k.what,
                 Text(ScreenRectOf(pPane)).c_str(), Text(rectBefore).c_str());
    }
}

UI_TEST(PaneDroppedOnALoneFloatingPanesCaptionJoinsItAsATab) {
    struct Case {
        const char* what;
        bool bGroupFloats;  // a group of two tabs floats, not a lone pane
        bool bOnCaption;    // dropped on the frame's caption, else its body
    };
    for (const Case& k : {Case{"a lone pane's caption", false, true}, Case{"a floating group's caption", true, true},
                          Case{"a lone pane's body", false, false}}) {
        PaneFixture f(false);
        CKivPDockingControlBar* pTarget = nullptr;
        if (k.bGroupFloats) pTarget = f.TabbedPair(431, CBRS_ALIGN_RIGHT);
        else pTarget = f.AddPane("Flota", 431, RGB(0, 0, 160), CBRS_ALIGN_RIGHT);
        CColourPane* pDragged = f.AddPane("Movil", 435, RGB(0, 128, 0), CBRS_ALIGN_LEFT);
        BringToFront(f.m_pFrame);
        UI_CHECK(pTarget->FloatControlBar(CRect(360, 260, 600, 440), KIVP_DM_DBL_CLICK, true), "%s: floats", k.what);
        UiPump();
        CKivPMiniFrameWnd* pFrame = FrameOf(pTarget);
        UI_CHECK(pFrame != nullptr, "%s: no floating frame", k.what);
        const HWND hFrame = pFrame->m_hWnd;
        // The dragged pane floats too: a press on a docked pane would bring
        // the test's plain frame in front of the floating ones.
        UI_CHECK(pDragged->FloatControlBar(CRect(80, 120, 280, 260), KIVP_DM_DBL_CLICK, true), "%s: floats", k.what);
        UiPump();
        UI_CHECK(FrameOf(pDragged) != nullptr, "%s: the dragged pane does not float", k.what);
        InFront(FrameOf(pDragged));
        InFront(pFrame);
        CRect rectBody = ScreenRectOf(pTarget);
        const CPoint to = k.bOnCaption ? CaptionPointOf(pFrame) + CSize(40, 0) : rectBody.CenterPoint();
        Drag(CaptionPointOf(FrameOf(pDragged)), to);
        UiPumpUntil([&] { return pDragged->GetParentTabbedBar() != nullptr; }, k.bOnCaption ? 5000 : 600);
        UiPump();
        CKivPBaseTabbedBar* pTabbed = pDragged->GetParentTabbedBar();
        if (!k.bOnCaption) {
            UI_CHECK(pTabbed == nullptr, "%s: it joined as a tab", k.what);
            UI_CHECK(pDragged->GetParentMiniFrame() != nullptr && pDragged->GetParentMiniFrame()->m_hWnd != hFrame,
                     "%s: it does not float in a frame of its own", k.what);
            continue;
        }
        UI_CHECK(pTabbed != nullptr, "%s: it did not join as a tab", k.what);
        UI_CHECK(pTabbed->GetParentMiniFrame() != nullptr && pTabbed->GetParentMiniFrame()->m_hWnd == hFrame,
                 "%s: the tabs are not in the floating frame", k.what);
        UI_CHECK(pTabbed->GetTabsNum() == (k.bGroupFloats ? 3 : 2), "%s: %d tabs", k.what, pTabbed->GetTabsNum());
        CKivPDockingControlBar* pFirst = k.bGroupFloats ? f.m_panes[0] : pTarget;
        UI_CHECK(pFirst->GetParentTabbedBar() == pTabbed && pTabbed->FindTabOf(pFirst) == 0, "%s: first tab",
                 k.what);
        UI_CHECK(pTabbed->FindTabOf(pDragged) == pTabbed->GetTabsNum() - 1 && pDragged->IsWindowVisible(),
                 "%s: the dropped pane is not the last tab shown", k.what);
        UI_CHECK(pDragged->GetDefaultSlider() == nullptr, "%s: still in a group of the frame", k.what);
    }
}

// A tab torn off by a drag of its tab floats under the pointer, its frame
// named after it from the moment it comes off (not only at the drop): in a
// plain floating frame and in a frame of several panes, pulled off in one
// quick burst of moves or dragged as a hand drags.
UI_TEST(TabTornOffEndsUnderThePointerWithItsTitle) {
    struct Case {
        const char* what;
        bool bQuick;   // four long jumps with no pause, else ten steps at a hand's pace
        bool bShared;  // it floats in a frame of several panes
    };
    const Case cases[] = {
        {"quick pull, plain frame", true, false},
        {"quick pull, frame of several panes", true, true},
        {"held drag, plain frame", false, false},
        {"held drag, frame of several panes", false, true},
    };
    for (const Case& k : cases) {
        PaneFixture f(false);
        CKivPBaseTabbedBar* pTabbed = f.TabbedPair(441, CBRS_ALIGN_LEFT);
        CColourPane* pDos = f.m_panes[1];
        if (k.bShared)
            for (CColourPane* p : f.m_panes) p->SetBarStyle(p->GetBarStyle() | CBRS_FLOAT_MULTI);
        BringToFront(f.m_pFrame);
        const CPoint from = PaneTabCentre(pTabbed, pDos);
        const CPoint to(from.x + 330, from.y - 180);
        const int nSteps = k.bQuick ? 4 : 10;
        std::string cmd = UiFormat("mousemove --sync %ld %ld sleep 0.15 mousedown 1 sleep 0.1", from.x, from.y);
        for (int i = 1; i <= nSteps; i++)
            cmd += UiFormat(" mousemove %ld %ld%s", from.x + (to.x - from.x) * i / nSteps,
                            from.y + (to.y - from.y) * i / nSteps, k.bQuick ? "" : " sleep 0.05");
        UI_CHECK(UiXdo(cmd), "%s: xdotool", k.what);
        // The button is still down: the frame follows the pointer, and its
        // caption shows the page's title on the screen.
        CKivPMiniFrameWnd* pFrame = nullptr;
        auto titleShown = [&] {
            CRect rectCaption;
            pFrame->GetCaptionRect(rectCaption);
            UiFlushToScreen();
            const COLORREF clrBand = UiScreenPixel(rectCaption.left + 2, rectCaption.top + 2);
            int nText = 0;
            for (int x = rectCaption.left + 2; x < rectCaption.left + 40; x++)
                if (UiScreenPixel(x, rectCaption.CenterPoint().y) != clrBand) nText++;
            return nText > 0;
        };
        UiPumpUntil(
            [&] {
                pFrame = FrameOf(pDos);
                return pFrame != nullptr && pFrame->IsWindowVisible() && pFrame->GetCaptionText() == "Dos" &&
                       titleShown();
            },
            5000);
        UI_CHECK(pFrame != nullptr && pDos->GetParentTabbedBar() == nullptr, "%s: the tab was not torn off", k.what);
        UI_CHECK(k.bShared == (DYNAMIC_DOWNCAST(CKivPMultiMiniFrameWnd, pFrame) != nullptr), "%s: frame of the wrong kind",
                 k.what);
        ScreenshotWindow(pFrame->m_hWnd, k.bShared ? "tab_torn_off_shared_frame" : "tab_torn_off_plain_frame");
        UI_CHECK(pFrame->GetCaptionText() == "Dos", "%s: the frame is named '%s' while the button is down", k.what,
                 (LPCTSTR)pFrame->GetCaptionText());
        UI_CHECK(titleShown(), "%s: no title drawn in the caption while the button is down", k.what);
        UI_CHECK(UiXdo("mouseup 1"), "%s: release", k.what);
        UiPumpUntil([&] { return FrameOf(pDos) != nullptr && ::GetCapture() == nullptr; }, 5000);
        UiPump();
        pFrame = FrameOf(pDos);
        UI_CHECK(pFrame != nullptr && pDos->GetParentTabbedBar() == nullptr, "%s: the tab went back", k.what);
        const CRect rectFrame = ScreenRectOf(pFrame);
        UI_CHECK(rectFrame.PtInRect(to) && to.y - rectFrame.top < 40,
                 "%s: the frame %s is not under the pointer at (%ld,%ld)", k.what, Text(rectFrame).c_str(), to.x, to.y);
        UI_CHECK(pFrame->GetCaptionText() == "Dos", "%s: the frame is named '%s' after the drop", k.what,
                 (LPCTSTR)pFrame->GetCaptionText());
        UI_CHECK(pTabbed->GetTabsNum() == 1, "%s: %d tabs left", k.what, pTabbed->GetTabsNum());
    }
}

// A quick pull pressed the moment the pointer reaches the tab (from off the
// tabs, after a rest longer than a double click) tears the tab off too.
UI_TEST(TabTornOffInAQuickPullEndsUnderThePointer) {
    struct Case {
        const char* what;
        // What the pointer does on the tab before and after the button
        // goes down.
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {"pressed after a short rest on the tab", " sleep 0.15", " sleep 0.1"},
        // The press in the same burst as the move that brought the pointer
        // onto the tab, the pull right after it.
        {"pressed as the pointer arrives", "", ""},
    };
    for (const Case& k : cases) {
        PaneFixture f(false);
        CKivPBaseTabbedBar* pTabbed = f.TabbedPair(441, CBRS_ALIGN_LEFT);
        CColourPane* pDos = f.m_panes[1];
        BringToFront(f.m_pFrame);
        const CPoint from = PaneTabCentre(pTabbed, pDos);
        const CPoint to(from.x + 330, from.y - 180);
        // The pointer comes from off the tabs, resting there longer than a
        // double click lasts; then four long jumps with no pause and the
        // button let go at once: the moves reach the program as a burst.
        std::string cmd = UiFormat("mousemove --sync %ld %ld sleep %.2f mousemove --sync %ld %ld%s mousedown 1%s", from.x,
                                   from.y - 40, (::GetDoubleClickTime() + 200) / 1000.0, from.x, from.y, k.before,
                                   k.after);
        for (int i = 1; i <= 4; i++)
            cmd += UiFormat(" mousemove %ld %ld", from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4);
        cmd += " mouseup 1";
        UI_CHECK(UiXdo(cmd), "%s: xdotool", k.what);
        UiPumpUntil([&] { return FrameOf(pDos) != nullptr && ::GetCapture() == nullptr; }, 5000);
        UiPump();
        CKivPMiniFrameWnd* pFrame = FrameOf(pDos);
        UI_CHECK(pFrame != nullptr && pDos->GetParentTabbedBar() == nullptr, "%s: the tab was not torn off", k.what);
        const CRect rectFrame = ScreenRectOf(pFrame);
        UI_CHECK(rectFrame.PtInRect(to) && to.y - rectFrame.top < 40,
                 "%s: the frame %s is not under the pointer at (%ld,%ld)", k.what, Text(rectFrame).c_str(), to.x, to.y);
        UI_CHECK(pTabbed->GetTabsNum() == 1, "%s: %d tabs left", k.what, pTabbed->GetTabsNum());
    }
}

// A pane alone at the bottom in the outer group there (the left group ends
// above it) floats, the layout is saved, and a new frame with the same panes
// reads it: the group the pane left was kept for it but is not saved, and
// the pane's double click on its floating frame must make it again at that
// place, not inside the left group as a new group at an edge would lie.
UI_TEST(PaneFloatingOutOfItsOwnGroupDocksBackAtItsPlaceAfterARestart) {
    CWinApp* pApp = AfxGetApp();
    if (pApp->m_pszRegistryKey == nullptr) pApp->SetRegistryKey("ZorUiTest");
    CRect rectBottom, rectLeft;
    {
        PaneFixture f(false);
        CColourPane* pBottom = f.AddPane("Abajo", 431, RGB(0, 0, 160), CBRS_ALIGN_BOTTOM);
        CColourPane* pLeft = f.AddPane("Izquierda", 432, RGB(255, 255, 255), CBRS_ALIGN_LEFT);
        UiPump();
        rectBottom = f.InFrame(pBottom);
        rectLeft = f.InFrame(pLeft);
        UI_CHECK(rectBottom.top >= rectLeft.bottom, "the bottom pane is not the outer one: %s, left %s",
                 Text(rectBottom).c_str(), Text(rectLeft).c_str());
        Float(pBottom);
        UI_CHECK(FrameOf(pBottom) != nullptr, "it did not float");
        UI_CHECK(CKivPDockManager::FromFrame(f.m_pFrame)->SaveState("UiKeptGroupPlace", 0), "saved");
    }
    PaneFixture f(false);
    CColourPane* pBottom = f.AddPane("Abajo", 431, RGB(0, 0, 160), CBRS_ALIGN_BOTTOM);
    CColourPane* pLeft = f.AddPane("Izquierda", 432, RGB(255, 255, 255), CBRS_ALIGN_LEFT);
    CKivPDockManager* pManager = CKivPDockManager::FromFrame(f.m_pFrame);
    UI_CHECK(pManager->LoadState("UiKeptGroupPlace", 0), "loaded");
    pManager->SetDockState();
    UiPump();
    CKivPMiniFrameWnd* pFrame = FrameOf(pBottom);
    UI_CHECK(pFrame != nullptr, "it does not float after the restart");
    BringToFront(f.m_pFrame);
    InFront(pFrame);
    UI_CHECK(DoubleClick(CaptionPointOf(pFrame)), "double click on the frame");
    UiPumpUntil([&] { return FrameOf(pBottom) == nullptr; }, 5000);
    UiPump();
    UI_CHECK(FrameOf(pBottom) == nullptr, "it did not dock back");
    UI_CHECK(f.InFrame(pBottom) == rectBottom, "back at %s, was at %s", Text(f.InFrame(pBottom)).c_str(),
             Text(rectBottom).c_str());
    UI_CHECK(f.InFrame(pLeft) == rectLeft, "the left pane at %s, was at %s", Text(f.InFrame(pLeft)).c_str(),
             Text(rectLeft).c_str());
}

// A pane floated out of a group whose node was taken by another pane
// meanwhile, and whose neighbour floated too, comes back into that group
// (beside a pane there, in the group's column), not as a group of its own
// at the frame's edge.
UI_TEST(PaneWhosePlaceWasTakenDocksBackIntoItsGroup) {
    PaneFixture f(false);
    CColourPane* pA = f.AddPane("Arriba", 441, RGB(0, 0, 160), CBRS_ALIGN_LEFT);
    auto below = [&](const char* caption, UINT nID, COLORREF clr, CKivPDockingControlBar* pTarget, DWORD dwSide) {
        CColourPane* pPane = f.AddPane(caption, nID, clr, CBRS_ALIGN_RIGHT);
        pPane->UndockControlBar(TRUE);
        UI_CHECK(pPane->DockToBarSide(pTarget, dwSide), "%s docked beside", caption);
        UiPump();
        return pPane;
    };
    CColourPane* pB = below("Medio", 442, RGB(255, 255, 255), pA, CBRS_ALIGN_BOTTOM);
    CKivPSlider* pGroup = pA->GetDefaultSlider();
    UI_CHECK(pGroup != nullptr && pB->GetDefaultSlider() == pGroup, "A and B are not one group");
    const CRect rectA = f.InFrame(pA);
    Float(pA);
    UI_CHECK(FrameOf(pA) != nullptr, "A did not float");
    // C takes A's room above B, D goes below B, then B floats: A's node is
    // full and the pane it lay beside is gone.
    CColourPane* pC = below("Nuevo", 443, RGB(0, 128, 0), pB, CBRS_ALIGN_TOP);
    below("Otro", 444, RGB(128, 0, 0), pB, CBRS_ALIGN_BOTTOM);
    Float(pB);
    UI_CHECK(FrameOf(pB) != nullptr, "B did not float");
    UI_CHECK(pC->GetDefaultSlider() == pGroup, "C is not in the group");
    UI_CHECK(pA->DockToRecentPos(), "A did not dock back");
    UiPump();
    UI_CHECK(FrameOf(pA) == nullptr, "A still floats");
    UI_CHECK(pA->GetDefaultSlider() == pGroup, "A came back as a group of its own");
    const CRect rectBack = f.InFrame(pA), rectC = f.InFrame(pC);
    UI_CHECK(rectBack.left == rectC.left && rectBack.right == rectC.right, "A at %s, not in the group's column %s",
             Text(rectBack).c_str(), Text(rectC).c_str());
    UI_CHECK(rectBack.left == rectA.left && rectBack.right == rectA.right, "A at %s, was at %s",
             Text(rectBack).c_str(), Text(rectA).c_str());
}

// A floating frame whose caption lies just below the frame's top edge, where
// a drag would dock it: a double click on that caption docks the pane back
// at its place. The first click moves nothing and docks nowhere.
UI_TEST(DoubleClickOnAFrameNearADockEdgeDocksBackAtItsPlace) {
    PaneFixture f(false);
    CColourPane* pPane = f.AddPane("Izquierda", 461, RGB(0, 0, 160), CBRS_ALIGN_LEFT);
    f.AddPane("Abajo", 462, RGB(255, 255, 255), CBRS_ALIGN_BOTTOM);
    BringToFront(f.m_pFrame);
    UiPump();
    const CRect rectBefore = f.InFrame(pPane);
    Float(pPane);
    CKivPMiniFrameWnd* pFrame = FrameOf(pPane);
    UI_CHECK(pFrame != nullptr, "it did not float");
    CRect rectClient;
    f.m_pFrame->GetClientRect(rectClient);
    f.m_pFrame->ClientToScreen(rectClient);
    CRect rectFrame = ScreenRectOf(pFrame);
    // The caption's middle 6 pixels below the frame's client top.
    const int dy = rectClient.top + 6 - CaptionPointOf(pFrame).y;
    pFrame->SetWindowPos(nullptr, rectClient.left + 120, rectFrame.top + dy, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    UiPump();
    InFront(pFrame);
    UI_CHECK(DoubleClick(CaptionPointOf(pFrame)), "double click on the frame");
    UiPumpUntil([&] { return FrameOf(pPane) == nullptr; }, 5000);
    UiPump();
    UI_CHECK(FrameOf(pPane) == nullptr, "it did not dock back");
    UI_CHECK(f.InFrame(pPane) == rectBefore, "back at %s, was at %s", Text(f.InFrame(pPane)).c_str(),
             Text(rectBefore).c_str());
}

// A pane docked in a group (or alone at an edge) that joined another pane in
// a floating frame of several panes: a double click on its caption there
// docks it back at its place in its group, a double click on its caption
// docked puts it back into that frame at its place there, and so on: each
// place stays as the pane left it, whatever it did in the other.
UI_TEST(PaneDoubleClickedBetweenItsGroupAndAFloatingFrameFindsEachPlace) {
    struct Case {
        const char* what;
        DWORD dwDocked;    // its side of the pane docked with it (0: alone at the bottom edge)
        DWORD dwFloating;  // its side of the pane it floats with
        bool bTab = false;  // a page of a docked group of tabs (double-clicked on its tab there)
    };
    const Case cases[] = {
        {"below a docked pane, below in the frame", CBRS_ALIGN_BOTTOM, CBRS_ALIGN_BOTTOM},
        {"below a docked pane, right in the frame", CBRS_ALIGN_BOTTOM, CBRS_ALIGN_RIGHT},
        {"alone at an edge, above in the frame", 0, CBRS_ALIGN_TOP},
        {"a page of a docked group of tabs, below in the frame", 0, CBRS_ALIGN_BOTTOM, true},
    };
    for (const Case& k : cases) {
        PaneFixture f(false);
        CColourPane* pPane = nullptr;
        CColourPane* pDocked = nullptr;
        CKivPBaseTabbedBar* pTabbed = nullptr;
        if (k.bTab) {
            pTabbed = f.TabbedPair(501, CBRS_ALIGN_LEFT);
            pDocked = f.m_panes[f.m_panes.size() - 2];
            pPane = f.m_panes.back();
        } else if (k.dwDocked == 0) {
            pPane = f.AddPane("Movil", 501, RGB(0, 0, 160), CBRS_ALIGN_BOTTOM);
            pDocked = f.AddPane("Izquierda", 502, RGB(255, 255, 255), CBRS_ALIGN_LEFT);
        } else {
            pDocked = f.AddPane("Arriba", 502, RGB(255, 255, 255), CBRS_ALIGN_LEFT);
            pPane = f.AddPane("Movil", 501, RGB(0, 0, 160), CBRS_ALIGN_RIGHT);
            pPane->UndockControlBar(TRUE);
            UI_CHECK(pPane->DockToBarSide(pDocked, k.dwDocked), "%s: docked beside", k.what);
        }
        CColourPane* pFloating = f.AddPane("Flota", 503, RGB(0, 128, 0), CBRS_ALIGN_RIGHT);
        for (CColourPane* p : {pPane, pFloating}) p->SetBarStyle(p->GetBarStyle() | CBRS_FLOAT_MULTI);
        UiPump();
        BringToFront(f.m_pFrame);
        // The frame of several panes floats right of the test's frame.
        const CRect rectMain = ScreenRectOf(f.m_pFrame);
        UI_CHECK(pFloating->FloatControlBar(CRect(rectMain.right + 30, 150, rectMain.right + 290, 450),
                                            KIVP_DM_DBL_CLICK, true),
                 "%s: floats", k.what);
        UiPump();
        auto* pFrame = DYNAMIC_DOWNCAST(CKivPMultiMiniFrameWnd, FrameOf(pFloating));
        UI_CHECK(pFrame != nullptr, "%s: no floating frame of several panes", k.what);
        const HWND hFrame = pFrame->m_hWnd;
        const CRect rectDocked = f.InFrame(pPane), rectGroupAlone = f.InFrame(pDocked);
        // A page leaves its tabs for a frame of its own first, as a tab
        // torn off by a hand.
        if (k.bTab) Float(pPane);
        // The pane is dropped on that side of the floating pane.
        const CRect rectThere = ScreenRectOf(pFloating);
        const CPoint ptDrop = k.dwFloating == CBRS_ALIGN_BOTTOM ? CPoint(rectThere.CenterPoint().x, rectThere.bottom - 5)
                              : k.dwFloating == CBRS_ALIGN_RIGHT ? CPoint(rectThere.right - 5, rectThere.CenterPoint().y)
                                                                 : CPoint(rectThere.CenterPoint().x, rectThere.top + 5);
        ::SetCursorPos(ptDrop.x, ptDrop.y);
        UI_CHECK(!pFrame->DockBar(pPane), "%s: the drop was refused", k.what);
        UiPump();
        UI_CHECK(FrameOf(pPane) == pFrame && pFrame->GetControlBarCount() == 2, "%s: not in the floating frame",
                 k.what);
        UiPump();
        const CRect rectFloating = ScreenRectOf(pPane), rectOtherFloating = ScreenRectOf(pFloating);
        const CRect rectGroupWithout = f.InFrame(pDocked);
        for (int trip = 1; trip <= 2; trip++) {
            // From the floating frame to its group.
            InFront(pFrame);
            UI_CHECK(DoubleClick(CaptionPointOf(pPane)), "%s: double click in the frame", k.what);
            UiPumpUntil([&] { return FrameOf(pPane) == nullptr; }, 5000);
            UiPump();
            UI_CHECK(FrameOf(pPane) == nullptr, "%s, trip %d: it did not dock", k.what, trip);
            UI_CHECK(pPane->IsWindowVisible(), "%s, trip %d: hidden", k.what, trip);
            UI_CHECK(f.InFrame(pPane) == rectDocked, "%s, trip %d: docked at %s, was at %s", k.what, trip,
                     Text(f.InFrame(pPane)).c_str(), Text(rectDocked).c_str());
            UI_CHECK(f.InFrame(pDocked) == rectGroupAlone, "%s, trip %d: the docked pane at %s, was at %s", k.what,
                     trip, Text(f.InFrame(pDocked)).c_str(), Text(rectGroupAlone).c_str());
            if (k.bTab)
                UI_CHECK(pPane->GetParentTabbedBar() == pTabbed && pTabbed->FindTabOf(pPane) == 1,
                         "%s, trip %d: not back at its tab", k.what, trip);
            else if (k.dwDocked != 0)
                UI_CHECK(pPane->GetDefaultSlider() == pDocked->GetDefaultSlider() && pPane->GetDefaultSlider() != nullptr,
                         "%s, trip %d: not in its group", k.what, trip);
            else
                UI_CHECK(pPane->GetDefaultSlider() != pDocked->GetDefaultSlider(), "%s, trip %d: in the other group",
                         k.what, trip);
            UI_CHECK(::IsWindow(hFrame) && FrameOf(pFloating) == pFrame && pFrame->GetControlBarCount() == 1,
                     "%s, trip %d: the floating frame lost its other pane", k.what, trip);
            // From its group back into the floating frame.
            BringToFront(f.m_pFrame);
            UI_CHECK(DoubleClick(k.bTab ? PaneTabCentre(pTabbed, pPane) : CaptionPointOf(pPane)), "%s: double click docked", k.what);
            UiPumpUntil([&] { return FrameOf(pPane) != nullptr; }, 5000);
            UiPump();
            UI_CHECK(FrameOf(pPane) == pFrame, "%s, trip %d: it floats %s", k.what, trip,
                     FrameOf(pPane) == nullptr ? "nowhere" : "alone, in a frame of its own");
            UI_CHECK(pFrame->GetControlBarCount() == 2, "%s, trip %d: %d panes in the frame", k.what, trip,
                     pFrame->GetControlBarCount());
            UI_CHECK(ScreenRectOf(pPane) == rectFloating && ScreenRectOf(pFloating) == rectOtherFloating,
                     "%s, trip %d: floats at %s beside %s, was at %s beside %s", k.what, trip,
                     Text(ScreenRectOf(pPane)).c_str(), Text(ScreenRectOf(pFloating)).c_str(), Text(rectFloating).c_str(),
                     Text(rectOtherFloating).c_str());
            UI_CHECK(f.InFrame(pDocked) == rectGroupWithout, "%s, trip %d: the docked pane at %s, was at %s", k.what,
                     trip, Text(f.InFrame(pDocked)).c_str(), Text(rectGroupWithout).c_str());
        }
    }
}

// A pane destroyed away from the places it keeps lets them go: the group it
// left empty at the frame's edge (kept for it alone) goes, and the floating
// frame of several panes it left keeps no node for it.
UI_TEST(PaneDestroyedAwayFromItsPlacesLetsThemGo) {
    for (const bool bFloatingPlace : {false, true}) {
        const char* what = bFloatingPlace ? "its place in a floating frame" : "its group at an edge";
        PaneFixture f(false);
        CColourPane* pPane = f.AddPane("Abajo", 471, RGB(0, 0, 160), CBRS_ALIGN_BOTTOM);
        CColourPane* pLeft = f.AddPane("Izquierda", 472, RGB(255, 255, 255), CBRS_ALIGN_LEFT);
        BringToFront(f.m_pFrame);
        if (!bFloatingPlace) {
            const HWND hGroup = pPane->GetDefaultSlider()->m_hWnd;
            Float(pPane);
            UI_CHECK(FrameOf(pPane) != nullptr, "%s: it did not float", what);
            UI_CHECK(::IsWindow(hGroup), "%s: the group it left was not kept for it", what);
            pPane->DestroyWindow();
            UiPump();
            UI_CHECK(!::IsWindow(hGroup), "%s: the empty group stays after the pane went", what);
            pLeft->AdjustDockingLayout();
            UiPump();
            CRect rectClient;
            f.m_pFrame->GetClientRect(rectClient);
            UI_CHECK(f.InFrame(pLeft).bottom == rectClient.bottom, "%s: the left pane ends at %ld, not at %ld", what,
                     f.InFrame(pLeft).bottom, rectClient.bottom);
            continue;
        }
        // The pane joins another in a floating frame and docks back from it.
        CColourPane* pFloating = f.AddPane("Flota", 473, RGB(0, 128, 0), CBRS_ALIGN_RIGHT);
        for (CColourPane* p : {pPane, pFloating}) p->SetBarStyle(p->GetBarStyle() | CBRS_FLOAT_MULTI);
        const CRect rectMain = ScreenRectOf(f.m_pFrame);
        UI_CHECK(pFloating->FloatControlBar(CRect(rectMain.right + 30, 150, rectMain.right + 290, 450),
                                            KIVP_DM_DBL_CLICK, true),
                 "%s: floats", what);
        UiPump();
        auto* pFrame = DYNAMIC_DOWNCAST(CKivPMultiMiniFrameWnd, FrameOf(pFloating));
        UI_CHECK(pFrame != nullptr, "%s: no floating frame of several panes", what);
        const CRect rectThere = ScreenRectOf(pFloating);
        ::SetCursorPos(rectThere.CenterPoint().x, rectThere.bottom - 5);
        UI_CHECK(!pFrame->DockBar(pPane), "%s: the drop was refused", what);
        UiPump();
        UI_CHECK(pFrame->DockPaneBack(pPane), "%s: it did not dock back", what);
        UiPump();
        const CKivPBarContainerManager& tree = pFrame->GetContainerManager();
        UI_CHECK(tree.GetTotalRefCount() == 1, "%s: the frame keeps %d places", what, tree.GetTotalRefCount());
        pPane->DestroyWindow();
        UiPump();
        UI_CHECK(::IsWindow(pFrame->m_hWnd) && FrameOf(pFloating) == pFrame, "%s: the frame went", what);
        UI_CHECK(tree.GetTotalRefCount() == 0, "%s: the frame keeps %d places after the pane went", what,
                 tree.GetTotalRefCount());
    }
}

// A tab torn off a docked group of tabs and docked back by a double click on
// its floating frame goes back among those tabs, also when the group's
// other panes moved meanwhile (those beside it in its docked group, or its
// other tabs) and the group's place in its docked tree changed with them;
// when the other tabs were closed, the group going with them, the tab takes
// the group's place at the group's size.
UI_TEST(TabTornOffGoesBackToItsGroupAfterTheOthersMoved) {
    struct Case {
        const char* what;
        // Run once the tab is torn off: moves others about.
        void (*move)(PaneFixture& f, CKivPBaseTabbedBar* pGroup);
        // The group lies where it lay when the tab was torn off.
        bool bAtItsPlace;
        // The group is gone: the tab comes back alone in its place.
        bool bGroupGone;
    };
    const Case cases[] = {
        {"nothing moved", [](PaneFixture&, CKivPBaseTabbedBar*) {}, true, false},
        // Its floating frame dragged elsewhere by its caption first.
        {"its frame dragged",
         [](PaneFixture& f, CKivPBaseTabbedBar*) {
             CKivPMiniFrameWnd* pFrame = FrameOf(f.m_panes[0]);
             InFront(pFrame);
             const CPoint from = CaptionPointOf(pFrame);
             Drag(from, from + CPoint(60, 40));
             UiPumpUntil([&] { return CaptionPointOf(pFrame) != from; }, 3000);
             UI_CHECK(CaptionPointOf(pFrame) != from, "the frame did not move");
         },
         true, false},
        // The pane below floats: the group's node empties of it.
        {"the pane below floated", [](PaneFixture& f, CKivPBaseTabbedBar*) { Float(f.m_panes[3]); }, false, false},
        // A new pane docks beside the group: the group moves into a node of
        // its own under the one it had.
        {"a pane docked beside",
         [](PaneFixture& f, CKivPBaseTabbedBar* pGroup) {
             CColourPane* pNew = f.AddPane("Nuevo", 439, RGB(160, 0, 0));
             UI_CHECK(pNew->DockToBarSide(pGroup, CBRS_ALIGN_RIGHT), "docked beside the group");
             UiPump();
         },
         false, false},
        // The other tabs change order and another tab floats and comes back.
        {"the other tabs moved",
         [](PaneFixture& f, CKivPBaseTabbedBar* pGroup) {
             pGroup->GetUnderlyingTabWnd()->MoveTab(1, 0);
             UiPump();
             CColourPane* pDos = f.m_panes[1];
             Float(pDos);
             UI_CHECK(FrameOf(pDos) != nullptr, "Dos did not float");
             UI_CHECK(pDos->DockToRecentPos(), "Dos docked back");
             UiPump();
             UI_CHECK(pDos->GetParentTabbedBar() == pGroup, "Dos not back among the tabs");
         },
         true, false},
        // The other tabs closed for good (their documents closed).
        {"the other tabs closed",
         [](PaneFixture& f, CKivPBaseTabbedBar*) {
             f.m_panes[1]->DestroyWindow();
             f.m_panes[2]->DestroyWindow();
             UiPump();
         },
         false, true},
    };
    for (const Case& k : cases) {
        PaneFixture f(false);
        CKivPBaseTabbedBar* pGroup = f.TabbedPair(431, CBRS_ALIGN_LEFT);
        CColourPane* pTres = f.AddPane("Tres", 433, RGB(0, 128, 0));
        pTres->AttachToTabWnd(pGroup, KIVP_DM_RECT, TRUE);
        CColourPane* pBelow = f.AddPane("Debajo", 434, RGB(200, 200, 0));
        UI_CHECK(pBelow->DockToBarSide(pGroup, CBRS_ALIGN_BOTTOM), "%s: docked below the group", k.what);
        UiPump();
        // The group takes more than half of its node.
        const auto& sliders = pBelow->GetDefaultSlider()->GetContainerManager()->GetSliders();
        auto* pInner = sliders.empty() ? nullptr : dynamic_cast<CKivPSlider*>(sliders.front());
        UI_CHECK(pInner != nullptr, "%s: no slider between the group and the pane below", k.what);
        pInner->MoveSliderBy(ScreenRectOf(pBelow).Height() / 3);
        UiPump();
        BringToFront(f.m_pFrame);
        CColourPane* pUno = f.m_panes[0];
        const CRect rectTorn = ScreenRectOf(pGroup);
        UI_CHECK(pUno->GetParentTabbedBar() == pGroup, "%s: Uno no tab", k.what);
        Float(pUno);
        UI_CHECK(FrameOf(pUno) != nullptr, "%s: Uno did not float", k.what);
        k.move(f, pGroup);
        if (k.bGroupGone) {
            UI_CHECK(!::IsWindow(pGroup->m_hWnd), "%s: the group stayed", k.what);
            pGroup = nullptr;
            // The node kept for the tab takes no room meanwhile: the pane
            // below fills the group, no slider shown above it.
            UI_CHECK(ScreenRectOf(pBelow).top == rectTorn.top, "%s: the pane below at %s", k.what,
                     Text(ScreenRectOf(pBelow)).c_str());
            for (KivPContainerSlider* p : pBelow->GetDefaultSlider()->GetContainerManager()->GetSliders())
                if (auto* pSlider = dynamic_cast<CKivPSlider*>(p))
                    UI_CHECK(!pSlider->IsWindowVisible(), "%s: a slider shows in the group", k.what);
        } else {
            UI_CHECK(::IsWindow(pGroup->m_hWnd) && pGroup->GetTabsNum() == 2, "%s: the group is gone", k.what);
        }
        const CRect rectGroup = pGroup != nullptr ? ScreenRectOf(pGroup) : rectTorn;
        if (k.bAtItsPlace)
            UI_CHECK(rectGroup == rectTorn, "%s: the group at %s, was at %s", k.what, Text(rectGroup).c_str(),
                     Text(rectTorn).c_str());
        InFront(FrameOf(pUno));
        UI_CHECK(DoubleClick(CaptionPointOf(FrameOf(pUno))), "%s: double click on the frame", k.what);
        UiPumpUntil([&] { return FrameOf(pUno) == nullptr; }, 5000);
        UiPump();
        UI_CHECK(FrameOf(pUno) == nullptr, "%s: Uno did not dock back", k.what);
        UI_CHECK(pUno->IsWindowVisible(), "%s: Uno hidden", k.what);
        UI_CHECK(pUno->GetParentTabbedBar() == pGroup, "%s: Uno not back among its group's tabs", k.what);
        CWnd* pPlace = pGroup != nullptr ? static_cast<CWnd*>(pGroup) : pUno;
        UI_CHECK(ScreenRectOf(pPlace) == rectGroup, "%s: the group at %s, was at %s", k.what,
                 Text(ScreenRectOf(pPlace)).c_str(), Text(rectGroup).c_str());
        if (pGroup != nullptr)
            UI_CHECK(pGroup->GetTabsNum() == 3 && pGroup->IsWindowVisible(), "%s: %d tabs", k.what,
                     pGroup->GetTabsNum());
    }
}
