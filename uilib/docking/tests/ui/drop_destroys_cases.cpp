// Drops that destroy the window whose handler is running: a floating frame
// emptied by its own release, a tabbed bar merged into another one by its
// own caption drag, a frame docked back by its own double click. Each drop
// comes from a user's hand (xdotool through the X server); the program lives
// on, the panes end where the drop put them, and the quarantine of deleted
// objects (on in the window tests) finds no object written to after its
// delete.
#include "pane_support.h"

#include "dock_support.h"

#include "KivPBaseTabWnd.h"
#include "KivPMiniFrameWnd.h"
#include "KivPMultiMiniFrameWnd.h"

#include <cstdio>
#include <functional>
#include <string>

namespace {

CKivPMiniFrameWnd* FrameOf(CKivPDockingControlBar* pPane) {
    // A tab's frame is its tabbed bar's.
    if (CKivPBaseTabbedBar* pTabbed = pPane->GetParentTabbedBar()) pPane = pTabbed;
    return DYNAMIC_DOWNCAST(CKivPMiniFrameWnd, pPane->GetParentMiniFrame());
}

// A hand's drag: the press held a moment, moves in steps, a rest, the
// release; then the program is given time to take it all.
void HandDrag(CPoint from, CPoint to, const char* what) {
    std::string cmd = UiFormat("mousemove --sync %ld %ld sleep 0.15 mousedown 1 sleep 0.25", from.x, from.y);
    for (int i = 1; i <= 12; i++)
        cmd += UiFormat(" mousemove %ld %ld sleep 0.05", from.x + (to.x - from.x) * i / 12,
                        from.y + (to.y - from.y) * i / 12);
    cmd += " sleep 0.4 mouseup 1";
    UI_CHECK(UiXdo(cmd), "%s: xdotool", what);
    UiPumpUntil([] { return ::GetCapture() == nullptr && (::GetKeyState(VK_LBUTTON) & 0x8000) == 0; }, 5000);
    UiPump();
}

void HandDoubleClick(CPoint pt, const char* what) {
    UI_CHECK(UiXdo(UiFormat("mousemove --sync %ld %ld sleep 0.6 click --repeat 2 --delay 90 1", pt.x, pt.y)),
             "%s: xdotool", what);
    UiPumpFor(300);
}

void RaiseFrame(PaneFixture& f) {
    f.m_pFrame->SetForegroundWindow();
    UiPumpUntil([&] { return ::GetForegroundWindow() == f.m_pFrame->m_hWnd; }, 3000);
}

void CheckQuarantine(const char* what) {
    UI_CHECK(AfxCheckObjectQuarantine() == 0, "%s: a deleted object was written to (see standard error)", what);
}

}  // namespace

// The way a user met it: a page torn off a docked tabbed pane by its tab,
// a second pane dropped onto that page's floating frame (the two become
// tabs there), and that frame dropped by its caption onto the docked
// tabbed pane's caption. The floating tabbed bar hands its tabs over and
// goes with its window, its frame with it, all inside the frame's own
// button release.
UI_TEST(FloatingTabsDroppedOnTheirDockedTabbedPaneGoBackAmongItsTabs) {
    AfxCheckObjectQuarantine();
    PaneFixture f(false);
    CKivPBaseTabbedBar* pTree = f.TabbedPair(601, CBRS_ALIGN_LEFT);
    CColourPane* pUno = f.m_panes[0];
    CColourPane* pDos = f.m_panes[1];
    // As the program's tree pages: a page floats in a frame that takes
    // several panes; the list floats alone.
    for (CColourPane* p : {pUno, pDos}) p->SetBarStyle(p->GetBarStyle() | CBRS_FLOAT_MULTI);
    CColourPane* pLista = f.AddPane("Lista", 603, RGB(0, 128, 0), CBRS_ALIGN_BOTTOM);
    f.m_pFrame->RecalcLayout();
    UiPump();
    RaiseFrame(f);
    const CRect rectMain = ScreenRectOf(f.m_pFrame);
    const CPoint ptAway(rectMain.right + 200, rectMain.top + 200);

    // Uno's tab to the middle of the screen: a floating frame of its own.
    HandDrag(PaneTabCentre(pTree, pUno), ptAway, "tear off");
    UiPumpUntil([&] { return FrameOf(pUno) != nullptr; }, 3000);
    CKivPMiniFrameWnd* pFloating = FrameOf(pUno);
    UI_CHECK(pFloating != nullptr && pUno->GetParentTabbedBar() == nullptr, "Uno was not torn off");
    UI_CHECK(pTree->GetTabsNum() == 1, "the docked tabs hold %d", pTree->GetTabsNum());

    // Lista by its caption onto that frame's caption: the two are tabs there.
    RaiseFrame(f);
    ::SetWindowPos(pFloating->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    UiPump();
    HandDrag(CaptionPointOf(pLista), CaptionPointOf(pFloating), "Lista onto the floating frame");
    UiPumpUntil([&] { return pLista->GetParentTabbedBar() != nullptr; }, 3000);
    CKivPBaseTabbedBar* pGroup = pLista->GetParentTabbedBar();
    UI_CHECK(pGroup != nullptr && pGroup == pUno->GetParentTabbedBar() && FrameOf(pLista) != nullptr,
             "Uno and Lista are no tabs of one floating frame");
    CKivPMiniFrameWnd* pGroupFrame = FrameOf(pLista);
    const HWND hGroupFrame = pGroupFrame->m_hWnd, hGroup = pGroup->m_hWnd;

    // That frame by its caption onto the docked tabbed pane's caption.
    RaiseFrame(f);
    ::SetWindowPos(hGroupFrame, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    UiPump();
    HandDrag(CaptionPointOf(pGroupFrame), CaptionPointOf(pTree), "the group onto the docked tabs");
    UiPumpUntil([&] { return !::IsWindow(hGroupFrame); }, 3000);

    UI_CHECK(!::IsWindow(hGroupFrame) && !::IsWindow(hGroup), "the emptied floating frame or its tabbed bar is left");
    UI_CHECK(pTree->GetTabsNum() == 3, "the docked tabs hold %d, not Dos, Uno and Lista", pTree->GetTabsNum());
    for (CColourPane* p : {pUno, pDos, pLista})
        UI_CHECK(p->GetParentTabbedBar() == pTree && FrameOf(p) == nullptr, "a pane is not among the docked tabs");
    // The program goes on: the docked tabs take another drop.
    UI_CHECK(pTree->IsWindowVisible(), "the docked tabs are hidden");
    CheckQuarantine("the crash path");
}

// Every drop found that destroys the window whose handler runs it, as a
// user makes it. Each row names the window that goes; the drop must put the
// panes where the row says, leave no window of the source behind, and
// write to no deleted object.
UI_TEST(DropsThatDestroyTheDraggedWindowLeaveNoUseAfterFree) {
    struct Setup {
        PaneFixture* f;
        CKivPBaseTabbedBar* pTabs = nullptr;  // docked tabs Uno, Dos (ids 601, 602)
        CColourPane* pUno = nullptr;
        CColourPane* pA = nullptr;  // 603
        CColourPane* pB = nullptr;  // 604
        void Pair(DWORD dwAlignment) {
            pTabs = f->TabbedPair(601, dwAlignment);
            pUno = f->m_panes[f->m_panes.size() - 2];
        }
    };
    struct Row {
        const char* what;
        bool bMulti;  // the panes float in frames of several panes
        // Arranges the panes; the window that goes (its handle) is returned.
        std::function<HWND(Setup&)> arrange;
        // Makes the user's drop.
        std::function<void(Setup&)> drop;
        // Where the panes must be after it.
        std::function<bool(Setup&)> landed;
    };
    auto floatAt = [](CColourPane* p, const CRect& rect) {
        UI_CHECK(p->FloatControlBar(rect, KIVP_DM_DBL_CLICK, true), "%s floats", UiWindowText(p->m_hWnd).c_str());
        UiPump();
        return FrameOf(p);
    };
    auto awayRect = [](Setup& s, int dy) {
        const CRect rectMain = ScreenRectOf(s.f->m_pFrame);
        return CRect(rectMain.right + 40, rectMain.top + dy, rectMain.right + 300, rectMain.top + dy + 200);
    };
    const Row rows[] = {
        {"a floating frame of tabs by its caption onto a docked tabbed pane's caption (tabbed bar and frame go)", false,
         [&](Setup& s) {
             s.Pair(CBRS_ALIGN_LEFT);
             CKivPMiniFrameWnd* pFrame = floatAt(s.pA, awayRect(s, 40));
             s.pB->FloatControlBar(awayRect(s, 300), KIVP_DM_DBL_CLICK, true);
             UiPump();
             UI_CHECK(s.pB->AttachToTabWnd(s.pA, KIVP_DM_RECT, TRUE) != nullptr, "A and B tabs");
             UiPump();
             return pFrame != nullptr ? FrameOf(s.pA)->m_hWnd : nullptr;
         },
         [&](Setup& s) { HandDrag(CaptionPointOf(FrameOf(s.pA)), CaptionPointOf(s.pTabs), "group onto tabs"); },
         [&](Setup& s) { return s.pTabs->GetTabsNum() == 4 && s.pA->GetParentTabbedBar() == s.pTabs; }},
        {"a floating frame of several panes holding tabs, by its caption onto a docked tabbed pane's caption "
         "(tabbed bar and frame go)",
         true,
         [&](Setup& s) {
             s.Pair(CBRS_ALIGN_LEFT);
             CKivPMiniFrameWnd* pFrame = floatAt(s.pA, awayRect(s, 40));
             UI_CHECK(DYNAMIC_DOWNCAST(CKivPMultiMiniFrameWnd, pFrame) != nullptr, "no frame of several panes");
             s.pB->FloatControlBar(awayRect(s, 300), KIVP_DM_DBL_CLICK, true);
             UiPump();
             UI_CHECK(s.pB->AttachToTabWnd(s.pA, KIVP_DM_RECT, TRUE) != nullptr, "A and B tabs");
             UiPump();
             return FrameOf(s.pA) != nullptr ? FrameOf(s.pA)->m_hWnd : nullptr;
         },
         [&](Setup& s) { HandDrag(CaptionPointOf(FrameOf(s.pA)), CaptionPointOf(s.pTabs), "group onto tabs"); },
         [&](Setup& s) { return s.pTabs->GetTabsNum() == 4 && s.pB->GetParentTabbedBar() == s.pTabs; }},
        {"a floating pane's frame by its caption onto a docked pane's caption (the frame goes)", false,
         [&](Setup& s) {
             s.Pair(CBRS_ALIGN_LEFT);
             CKivPMiniFrameWnd* pFrame = floatAt(s.pA, awayRect(s, 40));
             return pFrame != nullptr ? pFrame->m_hWnd : nullptr;
         },
         [&](Setup& s) { HandDrag(CaptionPointOf(FrameOf(s.pA)), CaptionPointOf(s.pTabs), "pane onto tabs"); },
         [&](Setup& s) { return s.pA->GetParentTabbedBar() == s.pTabs && s.pTabs->GetTabsNum() == 3; }},
        {"a floating pane's frame by its caption to the main frame's left edge (the frame goes)", false,
         [&](Setup& s) {
             s.Pair(CBRS_ALIGN_RIGHT);
             CKivPMiniFrameWnd* pFrame = floatAt(s.pA, awayRect(s, 40));
             return pFrame != nullptr ? pFrame->m_hWnd : nullptr;
         },
         [&](Setup& s) {
             CRect rectClient;
             s.f->m_pFrame->GetClientRect(rectClient);
             s.f->m_pFrame->ClientToScreen(rectClient);
             HandDrag(CaptionPointOf(FrameOf(s.pA)), CPoint(rectClient.left + 4, rectClient.CenterPoint().y),
                      "pane to the left edge");
         },
         [&](Setup& s) { return FrameOf(s.pA) == nullptr && s.pA->GetDefaultSlider() != nullptr; }},
        {"a floating frame of two panes by its caption onto a docked pane's caption (the frame goes)", true,
         [&](Setup& s) {
             s.Pair(CBRS_ALIGN_LEFT);
             CKivPMiniFrameWnd* pFrame = floatAt(s.pA, awayRect(s, 40));
             auto* pMulti = DYNAMIC_DOWNCAST(CKivPMultiMiniFrameWnd, pFrame);
             UI_CHECK(pMulti != nullptr, "no frame of several panes");
             CRect rectA = ScreenRectOf(s.pA);
             ::SetCursorPos(rectA.CenterPoint().x, rectA.bottom - 6);
             UI_CHECK(!pMulti->DockBar(s.pB), "B into A's frame");
             UiPump();
             return pMulti->m_hWnd;
         },
         [&](Setup& s) { HandDrag(CaptionPointOf(FrameOf(s.pA)), CaptionPointOf(s.pTabs), "frame onto tabs"); },
         [&](Setup& s) {
             return s.pA->GetParentTabbedBar() == s.pTabs && s.pB->GetParentTabbedBar() == s.pTabs &&
                    s.pTabs->GetTabsNum() == 4;
         }},
        {"a floating frame of two panes by its caption onto another such frame (the dragged frame goes)", true,
         [&](Setup& s) {
             s.Pair(CBRS_ALIGN_LEFT);
             CKivPMiniFrameWnd* pFrameA = floatAt(s.pA, awayRect(s, 20));
             CKivPMiniFrameWnd* pFrameB = floatAt(s.pB, awayRect(s, 360));
             UI_CHECK(pFrameA != nullptr && pFrameB != nullptr && pFrameA != pFrameB, "two frames");
             return pFrameB->m_hWnd;
         },
         [&](Setup& s) {
             const CRect rectA = ScreenRectOf(s.pA);
             HandDrag(CaptionPointOf(FrameOf(s.pB)), CPoint(rectA.CenterPoint().x, rectA.bottom - 10),
                      "frame onto frame");
         },
         [&](Setup& s) { return FrameOf(s.pA) != nullptr && FrameOf(s.pA) == FrameOf(s.pB); }},
        {"a docked tabbed pane by its caption onto another docked pane's caption (the tabbed bar goes)", false,
         [&](Setup& s) {
             s.Pair(CBRS_ALIGN_LEFT);
             s.pA->DockToFrameEdge(CBRS_ALIGN_RIGHT);
             s.f->m_pFrame->RecalcLayout();
             UiPump();
             return s.pTabs->m_hWnd;
         },
         [&](Setup& s) { HandDrag(CaptionPointOf(s.pTabs), CaptionPointOf(s.pA), "tabs onto a pane"); },
         [&](Setup& s) {
             CKivPBaseTabbedBar* pNow = s.pA->GetParentTabbedBar();
             return pNow != nullptr && pNow->GetTabsNum() == 3 && s.pUno->GetParentTabbedBar() == pNow;
         }},
        {"a double click on a floating frame of tabs' caption (tabs and frame go back, the frame goes)", false,
         [&](Setup& s) {
             s.Pair(CBRS_ALIGN_LEFT);
             CKivPBaseTabbedBar* pTabs = s.pTabs;
             UI_CHECK(pTabs->FloatControlBar(awayRect(s, 40), KIVP_DM_DBL_CLICK, true), "the tabs float");
             UiPump();
             CKivPMiniFrameWnd* pFrame = FrameOf(s.pUno);
             return pFrame != nullptr ? pFrame->m_hWnd : nullptr;
         },
         [&](Setup& s) { HandDoubleClick(CaptionPointOf(FrameOf(s.pUno)), "double click"); },
         [&](Setup& s) {
             return FrameOf(s.pUno) == nullptr && FrameOf(s.pTabs) == nullptr &&
                    s.pTabs->IsWindowVisible();
         }},
    };
    AfxCheckObjectQuarantine();
    int nRow = 0;
    for (const Row& row : rows) {
        nRow++;
        std::printf("drop %d: %s\n", nRow, row.what);
        std::fflush(stdout);
        PaneFixture f(false);
        Setup s;
        s.f = &f;
        s.pA = f.AddPane("Alfa", 603, RGB(0, 128, 0), CBRS_ALIGN_BOTTOM);
        s.pB = f.AddPane("Beta", 604, RGB(160, 80, 0), CBRS_ALIGN_BOTTOM);
        if (row.bMulti)
            for (CColourPane* p : {s.pA, s.pB}) p->SetBarStyle(p->GetBarStyle() | CBRS_FLOAT_MULTI);
        f.m_pFrame->RecalcLayout();
        UiPump();
        RaiseFrame(f);
        const HWND hGoes = row.arrange(s);
        UI_CHECK(::IsWindow(hGoes), "row %d (%s): nothing to drop", nRow, row.what);
        RaiseFrame(f);
        if (::GetWindowLongA(hGoes, GWL_STYLE) & WS_POPUP)
            ::SetWindowPos(hGoes, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        UiPump();
        row.drop(s);
        UiPumpUntil([&] { return !::IsWindow(hGoes) && row.landed(s); }, 3000);
        UI_CHECK(!::IsWindow(hGoes), "row %d (%s): the window that should go is still there", nRow, row.what);
        UI_CHECK(row.landed(s), "row %d (%s): the panes are not where the drop put them", nRow, row.what);
        CheckQuarantine(row.what);
    }
}
