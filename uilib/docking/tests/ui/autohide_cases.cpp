// Auto-hide driven through the API, the timers by calling their handlers:
// pinning puts a button on the edge, pointing at it for a while slides the
// pane out in about twelve steps, the mouse away slides it back, Ctrl+pin
// takes a whole slider, and closing leaves auto-hide first.
#include "pane_support.h"

#include "KivPAutoHideButton.h"
#include "KivPAutoHideToolBar.h"
#include "KivPDockManager.h"
#include "KivPBaseTabbedBar.h"
#include "KivPDockBarRow.h"
#include "KivPSlider.h"
#include "KivPSystemData.h"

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

// The pages of a pinned tabbed bar unpinned one by one with their pins (the
// group stays on the strip meanwhile): each comes back docked at the edge
// its group had, in a place of its own beside the ones back before it (the
// second laid over the first where it had slid out, docked nowhere, and
// the layout never moved it).
UI_TEST(AutoHideTabsUnpinnedOneByOneDockBesideEachOther) {
    PaneFixture f(true);
    f.AddPane("Abajo", 261, RGB(0, 160, 0), CBRS_ALIGN_BOTTOM);
    CKivPBaseTabbedBar* pTabbed = f.TabbedPair(262, CBRS_ALIGN_LEFT);
    CColourPane* pTres = f.AddPane("Tres", 264, RGB(160, 0, 0));
    UI_CHECK(pTres->AttachToTabWnd(pTabbed, KIVP_DM_RECT, FALSE) != nullptr, "a third tab");
    UiPump();
    const CColourPane* pBottom = f.m_panes[0];
    pTabbed->SetAutoHideMode(TRUE, CBRS_ALIGN_LEFT);
    UiPump();
    MouseAway(f);
    std::vector<CColourPane*> back;
    for (CColourPane* pPage : {f.m_panes[1], pTres, f.m_panes[2]}) {
        CString strPage;
        pPage->GetWindowText(strPage);
        UI_CHECK(pPage->IsAutoHideMode(), "%s pinned", static_cast<const char*>(strPage));
        // Slid out, then its pin.
        pPage->Slide(TRUE, FALSE);
        UiPump();
        pPage->ToggleAutoHide();
        UiPump();
        back.push_back(pPage);
        for (CColourPane* p : back) {
            CString name;
            p->GetWindowText(name);
            UI_CHECK(!p->IsAutoHideMode() && p->IsWindowVisible(), "%s not back", static_cast<const char*>(name));
            CKivPSlider* pSlider = p->GetDefaultSlider();
            if (CKivPBaseTabbedBar* pHolder = p->GetParentTabbedBar()) pSlider = pHolder->GetDefaultSlider();
            UI_CHECK(pSlider != nullptr && !pSlider->IsAutoHideMode() &&
                         (pSlider->GetCurrentAlignment() & CBRS_ALIGN_ANY) == CBRS_ALIGN_LEFT,
                     "%s docked nowhere at the left", static_cast<const char*>(name));
        }
        // No two of them, nor one of them and the pane at the bottom, lie
        // over each other.
        std::vector<CRect> rects{f.InFrame(const_cast<CColourPane*>(pBottom))};
        for (CColourPane* p : back)
            if (p->GetParentTabbedBar() == nullptr) rects.push_back(f.InFrame(p));
            else rects.push_back(f.InFrame(p->GetParentTabbedBar()));
        for (size_t i = 0; i < rects.size(); i++)
            for (size_t j = i + 1; j < rects.size(); j++) {
                CRect both;
                UI_CHECK(rects[i] == rects[j] || !both.IntersectRect(rects[i], rects[j]),
                         "after %zu: [%ld %ld %ld %ld] over [%ld %ld %ld %ld]", back.size(), rects[i].left,
                         rects[i].top, rects[i].right, rects[i].bottom, rects[j].left, rects[j].top, rects[j].right,
                         rects[j].bottom);
            }
    }
    UI_CHECK(f.Strip(CBRS_ALIGN_LEFT)->GetControlBarList().IsEmpty(), "buttons left on the strip");
}
