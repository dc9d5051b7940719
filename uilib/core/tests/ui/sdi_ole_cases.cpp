// The SDI frame and the in-place OLE frames: the SDI frame docks bars
// through its dock manager, places its view on what they leave and keeps
// its layout across a save and load; an in-place activation wraps the
// container's frame once and lays it out as soon as a bar docks there.
#include "uiharness.h"

#include "frame_support.h"

#include "KivPBaseTabbedBar.h"
#include "KivPDockManager.h"
#include "KivPDockingControlBar.h"
#include "KivPFrameDocking.h"
#include "KivPFrameWnd.h"
#include "KivPMultiMiniFrameWnd.h"
#include "KivPOleFrames.h"
#include "KivPToolBar.h"
#include "KivPWorkspace.h"
#include "afxres.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// CView declares OnDraw as pure virtual, so a view class needs this override before it can be
// created. The empty body is enough because the tests read the view's rectangle, not what it
// paints.
class CUiSdiView : public CView {
public:
    void OnDraw(CDC*) override {}
};

// A tool bar with one text button, docked at the top of the frame.
CKivPToolBar* DockedBar(CFrameWnd* pFrame, UINT nID, CKivPDockManager* pDockManager) {
    // The caller owns the returned bar: the SDI test that uses it deletes it once the frame's
    // window is gone.
    auto* pBar = new CKivPToolBar;
    UI_CHECK(pBar->Create(pFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP, nID), "bar created");
    // The ampersand makes G the bar's Alt letter, which the WM_MENUCHAR check at the end of the
    // SDI view test depends on.
    CKivPToolbarButton button(0x7001, -1, "&Go");
    button.m_bText = TRUE;
    button.m_bImage = FALSE;
    pBar->InsertButton(button);
    pBar->EnableDocking(CBRS_ALIGN_ANY);
    pDockManager->DockControlBar(pBar);
    return pBar;
}

// An SDI frame with a view and four docking panes: Left (201), Right (202)
// and Bottom (203) docked at their edges, Float (204) floating.
struct SdiPanes {
    // Created with new but ended through DestroyWindow, because an MFC frame window deletes its
    // own object when its window goes.
    CKivPFrameWnd* pFrame = nullptr;
    // Kept in creation order, 201 to 204. Layout() walks this order, so the texts of two
    // separately built frames can be compared directly.
    std::vector<CKivPDockingControlBar*> panes;

    // Builds the same starting layout each time from fixed ids and rectangles. The round trip
    // needs this: the frame that loads must start out like the one that was changed and saved.
    SdiPanes() {
        pFrame = new CKivPFrameWnd;
        UI_CHECK(pFrame->Create(nullptr, "sdi panes", WS_OVERLAPPEDWINDOW, CRect(60, 60, 860, 660)), "frame");
        auto* pView = new CUiSdiView;
        // AFX_IDW_PANE_FIRST is the id by which an MFC frame finds the child that fills the room
        // left by the bars. The 10 by 10 rectangle is only a placeholder until the layout runs.
        UI_CHECK(pView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), pFrame,
                               AFX_IDW_PANE_FIRST),
                 "view");
        pFrame->SetActiveView(pView);
        pFrame->ShowWindow(SW_SHOWNORMAL);
        CKivPDockManager* pManager = KivPAttachDockManager(pFrame);
        UI_CHECK(pManager == pFrame->GetDockManager() && pManager->EnableDocking(CBRS_ALIGN_ANY), "docking");
        // The autohide scenarios put panes into this mode later, so it is enabled for every side
        // while the frame is being built.
        pManager->EnableAutoHideBars(CBRS_ALIGN_ANY);
        const struct {
            UINT nID;
            const char* name;
            DWORD dwSide;
        } entries[] = {{201, "Left", CBRS_ALIGN_LEFT},
                     {202, "Right", CBRS_ALIGN_RIGHT},
                     {203, "Bottom", CBRS_ALIGN_BOTTOM},
                     {204, "Float", 0}};
        for (const auto& entry : entries) {
            auto* pPane = new CKivPDockingControlBar;
            // A zero side marks the pane that floats. It still gets an alignment in its style: 204
            // is created with CBRS_ALIGN_LEFT, while 202 carries CBRS_ALIGN_RIGHT.
            const DWORD dwStyle = WS_CHILD | WS_VISIBLE | (entry.dwSide != 0 ? entry.dwSide : CBRS_ALIGN_LEFT);
            UI_CHECK(pPane->Create(entry.name, pFrame, CRect(0, 0, 180, 140), TRUE, entry.nID, dwStyle, 0x20,
                                   KIVP_CBRS_FLOAT | KIVP_CBRS_RESIZE | KIVP_CBRS_CLOSE | KIVP_CBRS_AUTOHIDE),
                     "pane %u", entry.nID);
            pPane->EnableDocking(CBRS_ALIGN_ANY);
            // Panes are docked in table order, the same for each frame built, so that the edges
            // are claimed in the same sequence before and after a load.
            if (entry.dwSide != 0) pPane->DockToFrameEdge(entry.dwSide);
            else pPane->FloatControlBar(CRect(420, 160, 620, 320), KIVP_DM_RECT);
            panes.push_back(pPane);
        }
        pFrame->RecalcLayout();
        // Messages queued while the panes were built are handled here, before a scenario changes
        // anything.
        UiPump();
    }
    // The window check covers a frame that was never created or is already destroyed. The pump
    // afterwards handles what the teardown queued, before the next frame is built.
    ~SdiPanes() {
        if (pFrame != nullptr && ::IsWindow(pFrame->GetSafeHwnd())) pFrame->DestroyWindow();
        UiPump();
    }
    // Answers null for an unknown id, and the scenarios use the result unchecked, so they may only
    // name ids from the constructor's table.
    CKivPDockingControlBar* Pane(UINT nID) const {
        for (CKivPDockingControlBar* p : panes)
            if (p->GetDlgCtrlID() == static_cast<int>(nID)) return p;
        return nullptr;
    }
    // Each pane's state and window rectangle, and where the view is.
    std::string Layout() const {
        std::string s;
        for (CKivPDockingControlBar* p : panes) {
            // The order of the tests decides the word: auto-hide wins over floating, and "docked"
            // is what remains. A docked pane that was hidden therefore reads "docked hidden".
            const char* state = p->IsAutoHideMode()               ? "autohidden"
                                : p->GetParentMiniFrame() != nullptr ? "floating"
                                                                    : "docked";
            CRect r;
            p->GetWindowRect(r);
            // Which group a tab sits in and at what place.
            CKivPBaseTabbedBar* pGroup = p->GetParentTabbedBar();
            const int nTab = pGroup != nullptr ? pGroup->FindTabOf(p) : -1;
            // A group is named by the id of the pane at its tab 0, since pointers differ between
            // two frames. If 201 holds tab 0 and 202 tab 1, they read "tab 201/0" and "tab 201/1";
            // a pane without a group reads "tab 0/-1".
            int nGroupFirst = 0;
            if (pGroup != nullptr)
                for (CKivPDockingControlBar* q : panes)
                    if (q->GetParentTabbedBar() == pGroup && pGroup->FindTabOf(q) == 0) nGroupFirst = q->GetDlgCtrlID();
            s += UiFormat("%d %s %s tab %d/%d %ld,%ld,%ld,%ld; ", p->GetDlgCtrlID(), state,
                          p->IsWindowVisible() ? "shown" : "hidden", nGroupFirst, nTab, r.left, r.top, r.right,
                          r.bottom);
        }
        CRect rectView;
        // Relies on the constructor's SetActiveView; without it there would be no active view to
        // measure.
        pFrame->GetActiveView()->GetWindowRect(rectView);
        return s + UiFormat("view %ld,%ld,%ld,%ld", rectView.left, rectView.top, rectView.right, rectView.bottom);
    }
};

// One change to the built layout; the round trip saves it, builds the frame
// again, loads it and compares.
struct Scenario {
    const char* name;
    // Runs on a finished, pumped frame and before its layout is recorded, so whatever it does
    // becomes part of the expected result.
    std::function<void(SdiPanes&)> change;
};
// Declared ahead because the tests that call it come before its definition, which stands in the
// same unnamed namespace further down.
void RunSdiRoundTrips(const Scenario* scenarios, size_t nScenarios);

}  // namespace

UI_TEST(SdiFrameDockingLayoutComesBackAfterARestart) {
    const Scenario scenarios[] = {
        {"built", [](SdiPanes&) {}},
        {"float", [](SdiPanes& f) { f.Pane(201)->FloatControlBar(CRect(300, 200, 500, 360), KIVP_DM_RECT); }},
        {"hidden", [](SdiPanes& f) { f.Pane(202)->ShowControlBar(FALSE, FALSE, FALSE); }},
        {"autohide-single",
         [](SdiPanes& f) {
             // Passing the pane's current alignment hides it at the edge where it already sits,
             // which is the left one for 201.
             CKivPDockingControlBar* p = f.Pane(201);
             p->SetAutoHideMode(TRUE, p->GetCurrentAlignment(), nullptr, FALSE);
         }},
    };
    RunSdiRoundTrips(scenarios, sizeof scenarios / sizeof scenarios[0]);
}

// The docking and tab-group round trips that the MDI frame passes (the
// same changes by the same calls): each must come back in an SDI frame too.
UI_TEST(SdiFrameDockSidesAndTabGroupsComeBackAfterARestart) {
    // Takes a dock bar id, not the alignment flag the constructor uses. Having a slider and no
    // mini frame is the proof of docking, which matters for 204 because it starts out floating.
    auto dock = [](SdiPanes& f, UINT nID, UINT nDockBar) {
        CKivPDockingControlBar* p = f.Pane(nID);
        f.pFrame->GetDockManager()->DockControlBar(p, nDockBar);
        UI_CHECK(p->GetDefaultSlider() != nullptr && p->GetParentMiniFrame() == nullptr, "pane %u docked", nID);
    };
    auto tab = [](SdiPanes& f, UINT nID, UINT nOnto) {
        UI_CHECK(f.Pane(nID)->AttachToTabWnd(f.Pane(nOnto), KIVP_DM_RECT) != nullptr, "%u tabbed onto %u", nID, nOnto);
    };
    auto beside = [](SdiPanes& f, UINT nID, UINT nTarget, DWORD dwSide) {
        CKivPDockingControlBar* p = f.Pane(nID);
        // A pane with a slider is still docked and has to leave its place first. That applies to
        // 202; 204 floats at the start and skips the step.
        if (p->GetDefaultSlider() != nullptr) p->UndockControlBar(FALSE);
        UI_CHECK(p->DockToBarSide(f.Pane(nTarget), dwSide), "%u beside %u", nID, nTarget);
    };
    // These lambdas hold dock, tab and beside by reference. That works because RunSdiRoundTrips
    // calls them before this function returns.
    const Scenario scenarios[] = {
        {"dock-top", [&](SdiPanes& f) { dock(f, 204, AFX_IDW_DOCKBAR_TOP); }},
        {"dock-bottom", [&](SdiPanes& f) { dock(f, 201, AFX_IDW_DOCKBAR_BOTTOM); }},
        {"dock-left", [&](SdiPanes& f) { dock(f, 202, AFX_IDW_DOCKBAR_LEFT); }},
        {"dock-right", [&](SdiPanes& f) { dock(f, 204, AFX_IDW_DOCKBAR_RIGHT); }},
        {"tab-pair", [&](SdiPanes& f) { tab(f, 202, 201); }},
        {"tab-three",
         [&](SdiPanes& f) {
             tab(f, 202, 201);
             tab(f, 203, 201);
         }},
        {"autohide-tabs",
         [&](SdiPanes& f) {
             tab(f, 202, 201);
             // The mode is set on the tab group that now holds both panes, and the check then asks
             // pane 201 whether it follows its group.
             CKivPDockingControlBar* pGroup = f.Pane(201)->GetParentTabbedBar();
             UI_CHECK(pGroup != nullptr, "tab group");
             if (pGroup != nullptr) pGroup->SetAutoHideMode(TRUE, pGroup->GetCurrentAlignment(), nullptr, FALSE);
             UI_CHECK(f.Pane(201)->IsAutoHideMode(), "the group is auto-hidden");
         }},
        {"nested",
         [&](SdiPanes& f) {
             // The order matters: 204 must be docked below 201 before it can serve as the target
             // that 202 is placed beside.
             beside(f, 204, 201, CBRS_ALIGN_BOTTOM);
             beside(f, 202, 204, CBRS_ALIGN_RIGHT);
         }},
        {"multi-miniframe",
         [&](SdiPanes& f) {
             CKivPDockingControlBar* pFirst = f.Pane(201);
             CKivPDockingControlBar* pSecond = f.Pane(202);
             // Both panes get the multi-bar floating style before 201 floats, because the cast
             // below expects that float to produce a CKivPMultiMiniFrameWnd.
             pFirst->m_dwBarStyle |= CBRS_FLOAT_MULTI;
             pSecond->m_dwBarStyle |= CBRS_FLOAT_MULTI;
             UI_CHECK(pFirst->FloatControlBar(CRect(300, 200, 500, 360), KIVP_DM_RECT), "float 201");
             auto* pMulti = DYNAMIC_DOWNCAST(CKivPMultiMiniFrameWnd, pFirst->GetParentMiniFrame());
             UI_CHECK(pMulti != nullptr, "a frame of several panes");
             if (pMulti == nullptr) return;
             CRect rect;
             pSecond->GetWindowRect(rect);
             pSecond->FloatControlBar(rect, KIVP_DM_RECT);
             // DockBar is given no point, so the cursor is first put over pane 201, 8 pixels
             // inside its right edge at half height. A rectangle of 300,200,500,360 gives 492,280.
             pFirst->GetWindowRect(rect);
             ::SetCursorPos(rect.right - 8, rect.CenterPoint().y);
             pMulti->DockBar(pSecond);
             UI_CHECK(pSecond->GetParentMiniFrame() == pMulti, "202 joined 201's frame");
         }},
    };
    RunSdiRoundTrips(scenarios, sizeof scenarios / sizeof scenarios[0]);
}

namespace {

// For each scenario, builds a frame, changes it, records its layout as text and saves it, then
// builds a second frame, loads the state and demands identical text. The comparison is exact, so a
// shift of one pixel fails it.
void RunSdiRoundTrips(const Scenario* scenarios, size_t nScenarios) {
    for (size_t i = 0; i < nScenarios; i++) {
        const Scenario& sc = scenarios[i];
        // Declared outside the inner block because the save and the load must go through the same
        // workspace, which has to outlive the first frame.
        UiFrameWorkspace w;
        std::string before;
        {
            // The inner block destroys the first frame before the second is built, as a restart
            // would, so the two never exist side by side.
            SdiPanes first;
            sc.change(first);
            first.pFrame->RecalcLayout();
            UiPump();
            before = first.Layout();
            UI_CHECK(w.ws.SaveState(nullptr, first.pFrame), "%s: saved", sc.name);
        }
        // Starts in the unchanged layout, so in a scenario that moved something the texts can only
        // match if LoadState moved it again.
        SdiPanes second;
        UI_CHECK(w.ws.LoadState(nullptr, second.pFrame), "%s: loaded", sc.name);
        second.pFrame->RecalcLayout();
        UiPump();
        const std::string after = second.Layout();
        UI_CHECK(after == before, "%s:\n  before %s\n  after  %s", sc.name, before.c_str(), after.c_str());
    }
}

}  // namespace

UI_TEST(SdiFramePlacesItsViewBelowItsBars) {
    auto* pFrame = new CKivPFrameWnd;
    UI_CHECK(pFrame->Create(nullptr, "sdi", WS_OVERLAPPEDWINDOW, CRect(60, 60, 660, 460)), "frame");
    auto* pView = new CUiSdiView;
    UI_CHECK(pView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), pFrame, AFX_IDW_PANE_FIRST),
             "view");
    pFrame->SetActiveView(pView);
    pFrame->ShowWindow(SW_SHOWNORMAL);
    UI_CHECK(pFrame->EnableDocking(CBRS_ALIGN_ANY), "docking");
    CKivPToolBar* pBar = DockedBar(pFrame, 0x7810, pFrame->GetDockManager());
    pFrame->RecalcLayout();
    UiPump();
    CRect rectBar, rectView, rectClient;
    pBar->GetWindowRect(rectBar);
    pView->GetWindowRect(rectView);
    pFrame->GetClientRect(rectClient);
    // GetWindowRect answers in screen coordinates, so the client rectangle is converted before the
    // two are compared.
    pFrame->ClientToScreen(rectClient);
    // The bar must touch the client top and the view must reach the client bottom; a gap between
    // bar and view is allowed.
    UI_CHECK(rectBar.top == rectClient.top && rectView.top >= rectBar.bottom && rectView.bottom == rectClient.bottom,
             "bar %ld..%ld, view %ld..%ld, client %ld..%ld", rectBar.top, rectBar.bottom, rectView.top, rectView.bottom,
             rectClient.top, rectClient.bottom);
    UI_CHECK(pFrame->FindControlBarById(0x7810) == pBar, "bar by id");
    CKivPFrameWnd::ShowControlBar(pBar, FALSE, FALSE, FALSE);
    pFrame->RecalcLayout();
    UiPump();
    pView->GetWindowRect(rectView);
    UI_CHECK(rectView.top == rectClient.top, "the view takes the hidden bar's room (%ld)", rectView.top);
    // The bar's Alt+letter works in the SDI frame too once it is shown.
    CKivPFrameWnd::ShowControlBar(pBar, TRUE, FALSE, FALSE);
    // The cast keeps the low 32 bits of the result. A sign-extended 64-bit LRESULT would otherwise
    // not equal the unsigned constant.
    UI_CHECK(static_cast<DWORD>(pFrame->SendMessage(WM_MENUCHAR, MAKEWPARAM('G', MF_POPUP), 0)) == 0xFFFF0002u,
             "menu char");
    // The frame goes first and takes the bar's window with it; the bar object is deleted only
    // afterwards.
    pFrame->DestroyWindow();
    delete pBar;
    UiPump();
}

UI_TEST(OleInPlaceWrapsTheContainerFrameOnce) {
    // The container: a plain top-level window of some other program.
    auto* pContainer = new CFrameWnd;
    UI_CHECK(pContainer->Create(nullptr, "container", WS_OVERLAPPEDWINDOW, CRect(80, 80, 680, 480)), "container");
    pContainer->ShowWindow(SW_SHOWNORMAL);
    // Detach leaves the window alive without an MFC object, as a window of another program would
    // look. Deleting the object then does not destroy the window, which is why the test ends it by
    // its handle.
    const HWND hContainer = pContainer->Detach();
    delete pContainer;

    auto* pInPlace = new CKivPOleIPFrameWnd;
    UI_CHECK(pInPlace->Create(nullptr, "in place", WS_CHILD | WS_VISIBLE, CRect(100, 100, 300, 200),
                              CWnd::FromHandle(hContainer)),
             "in-place frame");
    UI_CHECK(pInPlace->BeginInPlace(hContainer), "first activation");
    CKivPOleCntrFrameWnd* pWrapper = pInPlace->GetContainerFrame();
    UI_CHECK(pWrapper != nullptr && pWrapper->GetSafeHwnd() == hContainer, "the container frame is wrapped");
    // Activates again through the main frame pointer; the next check expects the same wrapper
    // object, not a second one for the same window.
    UI_CHECK(pInPlace->OnCreateControlBars(pInPlace->m_pMainFrame, nullptr), "second activation");
    UI_CHECK(pInPlace->GetContainerFrame() == pWrapper, "wrapped again");

    // A bar docked into the container's frame is laid out at once.
    UI_CHECK(pWrapper->EnableDocking(CBRS_ALIGN_ANY), "container docking");
    auto* pBar = new CKivPToolBar;
    UI_CHECK(pBar->Create(pWrapper, WS_CHILD | WS_VISIBLE | CBRS_TOP, 0x7820), "bar");
    CKivPToolbarButton button(0x7001, -1, "&Go");
    button.m_bText = TRUE;
    button.m_bImage = FALSE;
    pBar->InsertButton(button);
    pBar->EnableDocking(CBRS_ALIGN_ANY);
    // No RecalcLayout or pump may come between this call and the measuring below, because the test
    // is about docking alone laying the bar out.
    pWrapper->DockControlBar(pBar);
    CRect rectBar, rectClient;
    pBar->GetWindowRect(rectBar);
    ::GetClientRect(hContainer, &rectClient);
    ::ClientToScreen(hContainer, reinterpret_cast<POINT*>(&rectClient));
    UI_CHECK(rectBar.top == rectClient.top && rectBar.Height() > 0, "bar at %ld (client %ld), %ld high", rectBar.top,
             rectClient.top, rectBar.Height());
    UI_CHECK(pWrapper->GetDockManager()->GetClientAreaBounds().top >= rectBar.Height(), "client area below the bar");

    // The in-place frame goes while the container window still exists; the container is destroyed
    // last.
    pInPlace->DestroyWindow();
    delete pBar;
    ::DestroyWindow(hContainer);
    UiPump();
}
