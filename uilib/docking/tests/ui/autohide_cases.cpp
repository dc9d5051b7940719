// Auto-hide driven through the API, the timers by calling their handlers:
// pinning puts a button on the edge, pointing at it for a while slides the
// pane out in about twelve steps, the mouse away slides it back, Ctrl+pin
// takes a whole slider, and closing leaves auto-hide first. A tabbed bar's
// pages pinned as one group come back as that tabbed bar by the pin of any
// one of them (real input through the X server).
#include "pane_support.h"

#include "KivPAutoHideButton.h"
#include "KivPAutoHideToolBar.h"
#include "KivPDockManager.h"
#include "KivPBaseTabWnd.h"
#include "KivPBaseTabbedBar.h"
#include "KivPDockBarRow.h"
#include "KivPSlider.h"
#include "KivPSystemData.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Runs a slide to its end through the pane's timer; the steps it took.
int RunSlide(CKivPDockingControlBar* pPane) {
    const UINT_PTR nTimer = pPane->GetSlideTimer();
    UI_CHECK(nTimer == KIVP_TIMER_SLIDE_IN || nTimer == KIVP_TIMER_SLIDE_OUT, "slide timer %u",
             static_cast<unsigned>(nTimer));
    int nSteps = 0;
    while (pPane->GetSlideTimer() != 0 && nSteps < 1000) {
        pPane->SendMessage(WM_TIMER, nTimer, 0);
        nSteps++;
    }
    return nSteps;
}

// The cursor far from the frame, the focus on the frame.
void MouseAway(PaneFixture& f) {
    CRect rect;
    f.m_pFrame->GetWindowRect(rect);
    ::SetCursorPos(rect.right + 200, rect.bottom + 200);
    f.m_pFrame->SetFocus();
    UiPump();
}

CPoint ButtonCentreOnScreen(CKivPDockingControlBar* pPane) {
    CKivPAutoHideButton* pButton = pPane->GetAutoHideButton();
    UI_CHECK(pButton != nullptr, "a button");
    CPoint pt = pButton->GetRect().CenterPoint();
    pPane->GetAutoHideToolBar()->ClientToScreen(&pt);
    return pt;
}

}  // namespace

UI_TEST(AutoHidePinSlideOutAndBack) {
    PaneFixture f(true);
    CColourPane* pPane = f.AddPane("Salida", 231, RGB(0, 128, 128), CBRS_ALIGN_BOTTOM, 300, 120);
    f.AddPane("Otro", 232, RGB(255, 255, 255), CBRS_ALIGN_LEFT);
    UI_CHECK(!pPane->FindCaptionButton(CKivPCaptionButton::HitPin)->m_bHidden, "pin offered with a strip");
    const int cyPane = f.InFrame(pPane).Height();
    // A docked pane does not slide.
    const CRect rectDocked = f.InFrame(pPane);
    pPane->OnSlide(TRUE);
    UI_CHECK(f.InFrame(pPane) == rectDocked, "a docked pane moved");

    CKivPAutoHideToolBar* pToolBar = pPane->SetAutoHideMode(TRUE, CBRS_ALIGN_BOTTOM);
    UiPump();
    UI_CHECK(pToolBar != nullptr && pPane->IsAutoHideMode() && !pPane->IsVisible(), "pinned");
    CKivPAutoHideDockBar* pStrip = f.Strip(CBRS_ALIGN_BOTTOM);
    UI_CHECK(pToolBar->GetParentAutoHideDockBar() == pStrip && pStrip->IsWindowVisible(), "button on the bottom strip");
    // Without an icon the button is the text, 4 and 22 pixels long.
    CKivPAutoHideButton* pButton = pPane->GetAutoHideButton();
    CClientDC dc(pToolBar);
    CFont* pOld = dc.SelectObject(&KivGlobalData().regularFont);
    SIZE ext{};
    ::GetTextExtentPoint32A(dc.GetSafeHdc(), "Salida", 6, &ext);
    dc.SelectObject(pOld);
    UI_CHECK(pButton->GetSize().cx == (ext.cx + 2) + 4 + 22, "button %ld long, text %ld", pButton->GetSize().cx,
             ext.cx);
    // The strip is the buttons plus a 2-pixel gap on the client side.
    const CRect rectStrip = f.InFrame(pStrip), rectToolBar = f.InFrame(pToolBar);
    UI_CHECK(rectStrip.Height() == pButton->GetSize().cy + 2 && rectToolBar.bottom == rectStrip.bottom,
             "strip %ld..%ld, button %ld high, tool bar %ld..%ld", rectStrip.top, rectStrip.bottom,
             pButton->GetSize().cy, rectToolBar.top, rectToolBar.bottom);

    // Shown slid out at first; the mouse away slides it in.
    UI_CHECK(pPane->IsWindowVisible() && pPane->GetAutoHideCheckTimer() == KIVP_TIMER_AUTOHIDE_CHECK, "check timer");
    MouseAway(f);
    pPane->SendMessage(WM_TIMER, KIVP_TIMER_AUTOHIDE_CHECK, 0);
    UI_CHECK(pPane->IsSlidingIn(), "sliding in");
    RunSlide(pPane);
    UI_CHECK(!pPane->IsWindowVisible() && !pPane->GetDefaultSlider()->IsWindowVisible(), "collapsed");

    // Pointing at the button and leaving before the timer fires shows nothing.
    const CPoint ptButton = ButtonCentreOnScreen(pPane);
    CPoint ptClient = pButton->GetRect().CenterPoint();
    pToolBar->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(ptClient.x, ptClient.y));
    UI_CHECK(pToolBar->IsReadyToDisplay() && pToolBar->GetDisplayTimer() != 0, "hover timer");
    MouseAway(f);
    pToolBar->SendMessage(WM_TIMER, CKivPAutoHideToolBar::kDisplayTimer, 0);
    UI_CHECK(!pPane->IsWindowVisible() && pPane->GetSlideTimer() == 0 && pToolBar->GetDisplayTimer() == 0,
             "left early: nothing");

    // Staying 400 ms slides it out in about 12 steps, to the strip's edge.
    pToolBar->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(ptClient.x, ptClient.y));
    ::SetCursorPos(ptButton.x, ptButton.y);
    pToolBar->SendMessage(WM_TIMER, CKivPAutoHideToolBar::kDisplayTimer, 0);
    UI_CHECK(pPane->GetSlideTimer() == KIVP_TIMER_SLIDE_OUT && pPane->IsWindowVisible(), "sliding out");
    UI_CHECK(pPane->GetSlideStepSize() == cyPane / 12, "step %d for %d", pPane->GetSlideStepSize(), cyPane);
    const int nSteps = RunSlide(pPane);
    UI_CHECK(nSteps >= 11 && nSteps <= 14, "%d steps", nSteps);
    const CRect rectOut = f.InFrame(pPane);
    UI_CHECK(rectOut.bottom == f.InFrame(pStrip).top && rectOut.Height() == cyPane, "slid out to %ld (strip %ld)",
             rectOut.bottom, f.InFrame(pStrip).top);
    UI_CHECK(pPane->GetAutoHideCheckTimer() == KIVP_TIMER_AUTOHIDE_CHECK, "watching the mouse");
    // Over its button it stays; away from it, it goes back.
    ::SetCursorPos(ptButton.x, ptButton.y);
    UI_CHECK(!pPane->CheckAutoHideCondition(), "stays while over the button");
    UiCapture cap(f.m_pFrame->m_hWnd);
    cap.SavePng("autohide_slid_out_bottom");
    UI_CHECK(cap.Pixel(rectOut.CenterPoint().x, rectOut.bottom - 10) == RGB(0, 128, 128), "pane drawn %06lx",
             cap.Pixel(rectOut.CenterPoint().x, rectOut.bottom - 10));
    MouseAway(f);
    UI_CHECK(pPane->CheckAutoHideCondition(), "away");

    // Closing leaves auto-hide first: the pane comes back docked, hidden.
    pPane->OnPressCloseButton();
    UiPump();
    UI_CHECK(!pPane->IsAutoHideMode() && !pPane->IsWindowVisible(), "closed");
    CKivPSlider* pSlider = pPane->GetDefaultSlider();
    UI_CHECK(pSlider != nullptr && !pSlider->IsAutoHideMode(), "docked again");
    UI_CHECK(pStrip->GetControlBarList().IsEmpty(), "button gone");
}

UI_TEST(AutoHideCtrlPinTakesTheWholeSlider) {
    PaneFixture f(true);
    CColourPane* pUno = f.AddPane("Uno", 241, RGB(255, 255, 255), CBRS_ALIGN_LEFT);
    CColourPane* pDos = f.AddPane("Dos", 242, RGB(0, 0, 160));
    UI_CHECK(pDos->DockToBarSide(pUno, CBRS_ALIGN_BOTTOM), "one group");
    UiPump();
    // Ctrl held while the pin is clicked.
    auto ClickPin = [](CKivPDockingControlBar* pPane) {
        const CPoint pt = CaptionButtonCentre(pPane, CKivPCaptionButton::HitPin);
        pPane->SendMessage(WM_NCLBUTTONDOWN, CKivPCaptionButton::HitPin, MAKELPARAM(pt.x, pt.y));
        CPoint ptClient = pt;
        pPane->ScreenToClient(&ptClient);
        UiSetCtrlState(true);
        pPane->SendMessage(WM_LBUTTONUP, MK_CONTROL, MAKELPARAM(ptClient.x, ptClient.y));
        UiSetCtrlState(false);
        UiPump();
    };
    ClickPin(pUno);
    UI_CHECK(pUno->IsAutoHideMode() && pDos->IsAutoHideMode(), "both pinned");
    CKivPAutoHideDockBar* pStrip = f.Strip(CBRS_ALIGN_LEFT);
    UI_CHECK(pStrip->GetControlBarList().GetCount() == 2, "%d buttons", (int)pStrip->GetControlBarList().GetCount());
    UI_CHECK(pUno->GetAutoHideToolBar() != pDos->GetAutoHideToolBar(), "a tool bar each");
    // Ctrl+pin on one of them brings the whole edge back.
    pUno->Slide(TRUE, FALSE);
    ClickPin(pUno);
    UI_CHECK(!pUno->IsAutoHideMode() && !pDos->IsAutoHideMode(), "both docked");
    UI_CHECK(pStrip->GetControlBarList().IsEmpty(), "strip empty");
    UI_CHECK(pUno->IsWindowVisible() && pDos->IsWindowVisible(), "shown");
}

UI_TEST(AutoHideATabbedBarPinsEachTabAsOneGroup) {
    PaneFixture f(true);
    CKivPBaseTabbedBar* pTabbed = f.TabbedPair(251, CBRS_ALIGN_RIGHT);
    CColourPane* pUno = f.m_panes[0];
    CColourPane* pDos = f.m_panes[1];
    const HWND hTabbed = pTabbed->m_hWnd;
    pTabbed->SetAutoHideMode(TRUE, CBRS_ALIGN_RIGHT);
    UiPump();
    UI_CHECK(pUno->IsAutoHideMode() && pDos->IsAutoHideMode() && !::IsWindow(hTabbed), "each pane pinned");
    CKivPAutoHideDockBar* pStrip = f.Strip(CBRS_ALIGN_RIGHT);
    const CObList& bars = pStrip->GetControlBarList();
    UI_CHECK(bars.GetCount() == 2, "two tool bars");
    auto* pFirst = static_cast<CKivPAutoHideToolBar*>(bars.GetHead());
    auto* pLast = static_cast<CKivPAutoHideToolBar*>(bars.GetTail());
    UI_CHECK(pFirst->m_bFirstInGroup && !pFirst->m_bLastInGroup && !pLast->m_bFirstInGroup && pLast->m_bLastInGroup,
             "one group");
    // The buttons keep the tabs' order.
    UI_CHECK(pUno->GetAutoHideToolBar() == pFirst && pDos->GetAutoHideToolBar() == pLast, "buttons in reverse order");
    UI_CHECK(pDos->GetAutoHideToolBar()->IsActiveInGroup() && !pUno->GetAutoHideToolBar()->IsActiveInGroup(),
             "the active tab's button is the active one");
    // Both buttons lie on the strip, the active one with its text.
    pStrip->AdjustLayout(nullptr);
    f.m_pFrame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    UiPump();
    UiCapture cap(f.m_pFrame->m_hWnd);
    cap.SavePng("autohide_tab_group_right");
    const CRect rectFirst = f.InFrame(pFirst), rectLast = f.InFrame(pLast);
    UI_CHECK(rectFirst.bottom <= rectLast.top + 1 && f.InFrame(pStrip).PtInRect(rectLast.CenterPoint()),
             "buttons %ld..%ld and %ld..%ld", rectFirst.top, rectFirst.bottom, rectLast.top, rectLast.bottom);
    // The group leaves auto-hide together: tabs of one bar again.
    pStrip->UnSetAutoHideGroup(nullptr);
    UiPump();
    UI_CHECK(!pUno->IsAutoHideMode() && !pDos->IsAutoHideMode(), "unpinned");
    CKivPBaseTabbedBar* pBack = pDos->GetParentTabbedBar();
    UI_CHECK(pBack != nullptr && pBack == pUno->GetParentTabbedBar() && pBack->GetTabsNum() == 2, "tabs again");
    UI_CHECK(pBack->FindTabOf(pUno) == 0 && pBack->FindTabOf(pDos) == 1, "tabs in reverse order");
}

// The dock manager puts a pinned pane's button on its side's strip and
// slides it out; a side without a strip takes none. An auto-hidden pane
// keeps its own registry state with the layout's: saved with it and read
// back when the layout loads.
UI_TEST(AutoHideBarOfTheDockManagerAndTheAutoHiddenPanesState) {
    CWinApp* pApp = AfxGetApp();
    if (pApp->m_pszRegistryKey == nullptr) pApp->SetRegistryKey("ZorUiTest");
    PaneFixture f(true);
    CKivPDockManager* pManager = CKivPDockManager::FromFrame(f.m_pFrame);
    CColourPane* pPane = f.AddPane("Oculto", 371, RGB(0, 128, 128), CBRS_ALIGN_RIGHT, 180, 160);
    f.AddPane("Otro", 372, RGB(255, 255, 255), CBRS_ALIGN_LEFT);
    CKivPAutoHideToolBar* pToolBar = pPane->SetAutoHideMode(TRUE, CBRS_ALIGN_RIGHT);
    UiPump();
    UI_CHECK(pToolBar != nullptr && pPane->GetAutoHideToolBar() == pToolBar, "pinned");
    UI_CHECK(pToolBar->GetParentAutoHideDockBar() == f.Strip(CBRS_ALIGN_RIGHT), "on the right strip");
    UI_CHECK(pManager->GetAutoHideBars().Find(pPane->GetDefaultSlider()) != nullptr, "its slider is not listed");
    UI_CHECK(pPane->IsWindowVisible(), "not slid out");
    // A pane on a side whose strip went: no tool bar.
    CColourPane* pLone = f.AddPane("Solo", 373, RGB(160, 0, 0));
    pLone->SetBarAlignment(0);
    UI_CHECK(pManager->AutoHideBar(pLone) == nullptr, "a tool bar without a side");

    MouseAway(f);
    const CRect rectFloat(410, 220, 610, 380);
    pPane->GetRecentDockInfo().m_rectRecentFloatingRect = rectFloat;
    UI_CHECK(pManager->SaveState("UiAutoHiddenState", 0), "saved");
    pPane->GetRecentDockInfo().m_rectRecentFloatingRect = CRect(0, 0, 50, 50);
    UI_CHECK(pManager->LoadState("UiAutoHiddenState", 0), "loaded");
    UI_CHECK(pPane->GetRecentDockInfo().m_rectRecentFloatingRect == rectFloat, "its floating place was not read");
    pManager->SetDockState();
    UiPump();
    UI_CHECK(pPane->IsAutoHideMode(), "no longer auto-hidden");
}

// A tabbed bar pinned by its pin (its pages go to the strip as one group)
// comes back whole when the pin of any one of its pages is pressed, slid
// out from its strip button: one tabbed pane again, its pages in their
// order, the same page in front, at the place it left, the pane beside it
// where it was. A page closed while pinned comes back closed, a tab of the
// group. Real input: the pointer rests on the strip button and clicks the
// pin.
UI_TEST(AutoHideGroupComesBackWholeByThePinOfAnyPage) {
    PaneFixture f(true, 760, 560);
    CColourPane* pBottom = f.AddPane("Abajo", 261, RGB(0, 160, 0), CBRS_ALIGN_BOTTOM);
    CKivPBaseTabbedBar* pTabbed = f.TabbedPair(262, CBRS_ALIGN_LEFT);
    CColourPane* pTres = f.AddPane("Tres", 264, RGB(160, 0, 0));
    UI_CHECK(pTres->AttachToTabWnd(pTabbed, KIVP_DM_RECT, FALSE) != nullptr, "a third tab");
    const std::vector<CColourPane*> pages{f.m_panes[1], f.m_panes[2], pTres};
    const char* const names[] = {"Uno", "Dos", "Tres"};
    f.m_pFrame->SetForegroundWindow();
    UiPumpUntil([&] { return ::GetForegroundWindow() == f.m_pFrame->m_hWnd; }, 3000);
    UiPump();

    // The group as it lies: its pages in order, the one in front, places.
    struct Seen {
        std::string order;
        int active = -1;
        CRect rectGroup, rectBottom;
    };
    auto look = [&](const char* when) {
        Seen seen;
        CKivPBaseTabbedBar* pGroup = pages[0]->GetParentTabbedBar();
        UI_CHECK(pGroup != nullptr, "%s: Uno is no tab", when);
        for (size_t k = 0; k < pages.size(); k++) {
            UI_CHECK(!pages[k]->IsAutoHideMode() && pages[k]->GetParentTabbedBar() == pGroup, "%s: %s is %s", when,
                     names[k], pages[k]->IsAutoHideMode() ? "still pinned" : "out of the group");
            const int iTab = pGroup->FindTabOf(pages[k]);
            seen.order += UiFormat("%s%d", k == 0 ? "" : " ", iTab);
        }
        seen.active = pGroup->GetUnderlyingTabWnd()->GetActiveTab();
        seen.rectGroup = f.InFrame(pGroup);
        seen.rectBottom = f.InFrame(pBottom);
        UI_CHECK(pGroup->IsWindowVisible() && !pGroup->IsAutoHideMode(), "%s: the group is not shown docked", when);
        return seen;
    };
    // The middle page in front.
    pTabbed->GetUnderlyingTabWnd()->SetActiveTab(1);
    UiPump();
    const Seen before = look("before");
    UI_CHECK(before.order == "0 1 2" && before.active == 1, "order %s, active %d", before.order.c_str(),
             before.active);

    // Whether every page is so.
    auto every = [&](bool (*is)(CColourPane*)) {
        for (CColourPane* p : pages)
            if (!is(p)) return false;
        return true;
    };
    // Each row: the page whose pin is pressed, the page closed meanwhile
    // (-1 none).
    struct Case {
        int pressed, closed;
    };
    const Case cases[] = {{1, -1}, {0, -1}, {2, -1}, {0, 2}};
    std::string walked;
    for (const Case& c : cases) {
        const std::string what = UiFormat("pin of %s%s%s", names[c.pressed], c.closed >= 0 ? ", closed " : "",
                                          c.closed >= 0 ? names[c.closed] : "");
        walked += "  " + what + "\n";
        CKivPBaseTabbedBar* pGroup = pages[0]->GetParentTabbedBar();
        UI_CHECK(pGroup != nullptr, "%s: no group to pin", what.c_str());
        // The group's pin, clicked.
        UI_CHECK(UiXdoClick(CaptionButtonCentre(pGroup, CKivPCaptionButton::HitPin)), "xdotool");
        UI_CHECK(UiPumpUntil([&] { return every([](CColourPane* p) { return p->IsAutoHideMode() != FALSE; }); }, 5000),
                 "%s: the group did not go to the strip", what.c_str());
        CKivPAutoHideDockBar* pStrip = f.Strip(CBRS_ALIGN_LEFT);
        UI_CHECK(pStrip->GetControlBarList().GetCount() == 3, "%s: %d buttons", what.c_str(),
                 static_cast<int>(pStrip->GetControlBarList().GetCount()));
        // Away from it: every page slides in.
        CRect rectFrame;
        f.m_pFrame->GetWindowRect(rectFrame);
        UI_CHECK(UiXdo(UiFormat("mousemove --sync %ld %ld", rectFrame.right - 60, rectFrame.top + 80)), "xdotool");
        UI_CHECK(UiPumpUntil([&] { return every([](CColourPane* p) { return !p->IsWindowVisible(); }); }, 8000),
                 "%s: a page stays out", what.c_str());
        if (c.closed >= 0) {
            pages[c.closed]->ShowControlBar(FALSE, FALSE, FALSE);
            UiPump();
        }
        // The pressed page's button, rested on: it slides out.
        CColourPane* pPage = pages[c.pressed];
        const CPoint ptButton = ButtonCentreOnScreen(pPage);
        UI_CHECK(UiXdo(UiFormat("mousemove --sync %ld %ld sleep 0.1 mousemove --sync %ld %ld", ptButton.x + 3,
                                ptButton.y, ptButton.x, ptButton.y)),
                 "xdotool");
        UI_CHECK(UiPumpUntil([&] { return pPage->IsWindowVisible() && pPage->GetSlideTimer() == 0; }, 8000),
                 "%s: it did not slide out", what.c_str());
        // Its pin.
        UI_CHECK(UiXdoClick(CaptionButtonCentre(pPage, CKivPCaptionButton::HitPin)), "xdotool");
        UI_CHECK(UiPumpUntil([&] { return every([](CColourPane* p) { return !p->IsAutoHideMode(); }); }, 5000),
                 "%s: pages left on the strip", what.c_str());
        UiPump();
        UI_CHECK(pStrip->GetControlBarList().IsEmpty(), "%s: buttons left on the strip", what.c_str());
        const Seen after = look(what.c_str());
        UI_CHECK(after.order == before.order, "%s: tabs %s, were %s", what.c_str(), after.order.c_str(),
                 before.order.c_str());
        const int activeWant = c.closed == before.active ? -2 : before.active;
        if (activeWant >= 0)
            UI_CHECK(after.active == activeWant, "%s: tab %d in front, was %d", what.c_str(), after.active,
                     activeWant);
        UI_CHECK(after.rectGroup == before.rectGroup, "%s: the group at (%ld,%ld,%ld,%ld), was (%ld,%ld,%ld,%ld)",
                 what.c_str(), after.rectGroup.left, after.rectGroup.top, after.rectGroup.right,
                 after.rectGroup.bottom, before.rectGroup.left, before.rectGroup.top, before.rectGroup.right,
                 before.rectGroup.bottom);
        UI_CHECK(after.rectBottom == before.rectBottom, "%s: the pane below moved", what.c_str());
        if (c.closed >= 0) {
            CKivPBaseTabbedBar* pBack = pages[0]->GetParentTabbedBar();
            const int iClosed = pBack->FindTabOf(pages[c.closed]);
            UI_CHECK(!pBack->GetUnderlyingTabWnd()->IsTabVisible(iClosed), "%s: the closed page shows", what.c_str());
            pages[c.closed]->ShowControlBar(TRUE, FALSE, FALSE);
            UiPump();
        }
        UiCapture(f.m_pFrame->m_hWnd).SavePng(UiFormat("autohide_group_back_%d", c.pressed).c_str());
    }
    std::printf("walked:\n%s", walked.c_str());
}

// The first page of a pinned group leaves the strip alone (closed, or
// floated by a double click): the rest of the group stays one group of its
// own, and the pin of its last page brings back those pages as the tabs of
// one pane, leaving the pane pinned before the group on the strip.
UI_TEST(AutoHideGroupWhoseFirstPageLeftStaysApartFromTheGroupBefore) {
    struct Case {
        const char* how;
        void (*leave)(CColourPane*);
    };
    const Case cases[] = {
        {"closed", [](CColourPane* p) { p->OnPressCloseButton(); }},
        {"floated", [](CColourPane* p) { p->FloatControlBar(CRect(300, 200, 500, 360), KIVP_DM_DBL_CLICK, true); }},
    };
    for (const Case& c : cases) {
        PaneFixture f(true, 760, 560);
        CColourPane* pSolo = f.AddPane("Solo", 281, RGB(0, 160, 0), CBRS_ALIGN_LEFT);
        UI_CHECK(pSolo->SetAutoHideMode(TRUE, CBRS_ALIGN_LEFT, nullptr, FALSE) != nullptr, "%s: Solo pinned", c.how);
        CKivPBaseTabbedBar* pTabbed = f.TabbedPair(282, CBRS_ALIGN_LEFT);
        CColourPane* pTres = f.AddPane("Tres", 284, RGB(160, 0, 0));
        UI_CHECK(pTres->AttachToTabWnd(pTabbed, KIVP_DM_RECT, FALSE) != nullptr, "%s: a third tab", c.how);
        CColourPane* pUno = f.m_panes[1];
        CColourPane* pDos = f.m_panes[2];
        pTabbed->SetAutoHideMode(TRUE, CBRS_ALIGN_LEFT, nullptr, FALSE);
        UiPump();
        UI_CHECK(pUno->IsAutoHideMode() && pDos->IsAutoHideMode() && pTres->IsAutoHideMode(), "%s: group pinned",
                 c.how);
        c.leave(pUno);
        UiPump();
        UI_CHECK(!pUno->IsAutoHideMode(), "%s: Uno still pinned", c.how);
        pTres->Slide(TRUE, FALSE);
        UiPump();
        pTres->ToggleAutoHide();
        UiPump();
        UI_CHECK(pSolo->IsAutoHideMode(), "%s: the pane pinned before the group came back with it", c.how);
        CKivPBaseTabbedBar* pBack = pDos->GetParentTabbedBar();
        UI_CHECK(!pDos->IsAutoHideMode() && !pTres->IsAutoHideMode() && pBack != nullptr &&
                     pBack == pTres->GetParentTabbedBar() && pBack->GetTabsNum() == 2 && pBack->FindTabOf(pDos) == 0,
                 "%s: Dos and Tres are not the tabs of one pane", c.how);
        UI_CHECK(pSolo->GetParentTabbedBar() == nullptr, "%s: Solo became a tab", c.how);
        UI_CHECK(f.Strip(CBRS_ALIGN_LEFT)->GetControlBarList().GetCount() == 1, "%s: %d buttons on the strip", c.how,
                 static_cast<int>(f.Strip(CBRS_ALIGN_LEFT)->GetControlBarList().GetCount()));
    }
}
