// The SDI frame and the in-place OLE frames: the SDI frame docks bars
// through its dock manager, places its view on what they leave and keeps
// its layout across a save and load; an in-place activation wraps the
// container's frame once and lays it out as soon as a bar docks there.
#include "uiharness.h"

#include "frame_support.h"

#include "KivPDockManager.h"
#include "KivPDockingControlBar.h"
#include "KivPFrameDocking.h"
#include "KivPFrameWnd.h"
#include "KivPOleFrames.h"
#include "KivPToolBar.h"
#include "KivPWorkspace.h"
#include "afxres.h"

#include <functional>
#include <string>
#include <vector>

namespace {

class CUiSdiView : public CView {
public:
    void OnDraw(CDC*) override {}
};

// A tool bar with one text button, docked at the top of the frame.
CKivPToolBar* DockedBar(CFrameWnd* pFrame, UINT nID, CKivPDockManager* pDockManager) {
    auto* pBar = new CKivPToolBar;
    UI_CHECK(pBar->Create(pFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP, nID), "bar created");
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
    CKivPFrameWnd* pFrame = nullptr;
    std::vector<CKivPDockingControlBar*> panes;

    SdiPanes() {
        pFrame = new CKivPFrameWnd;
        UI_CHECK(pFrame->Create(nullptr, "sdi panes", WS_OVERLAPPEDWINDOW, CRect(60, 60, 860, 660)), "frame");
        auto* pView = new CUiSdiView;
        UI_CHECK(pView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), pFrame,
                               AFX_IDW_PANE_FIRST),
                 "view");
        pFrame->SetActiveView(pView);
        pFrame->ShowWindow(SW_SHOWNORMAL);
        CKivPDockManager* pManager = KivPAttachDockManager(pFrame);
        UI_CHECK(pManager == pFrame->GetDockManager() && pManager->EnableDocking(CBRS_ALIGN_ANY), "docking");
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
            const DWORD dwStyle = WS_CHILD | WS_VISIBLE | (entry.dwSide != 0 ? entry.dwSide : CBRS_ALIGN_LEFT);
            UI_CHECK(pPane->Create(entry.name, pFrame, CRect(0, 0, 180, 140), TRUE, entry.nID, dwStyle, 0x20,
                                   KIVP_CBRS_FLOAT | KIVP_CBRS_RESIZE | KIVP_CBRS_CLOSE | KIVP_CBRS_AUTOHIDE),
                     "pane %u", entry.nID);
            pPane->EnableDocking(CBRS_ALIGN_ANY);
            if (entry.dwSide != 0) pPane->DockToFrameEdge(entry.dwSide);
            else pPane->FloatControlBar(CRect(420, 160, 620, 320), KIVP_DM_RECT);
            panes.push_back(pPane);
        }
        pFrame->RecalcLayout();
        UiPump();
    }
    ~SdiPanes() {
        if (pFrame != nullptr && ::IsWindow(pFrame->GetSafeHwnd())) pFrame->DestroyWindow();
        UiPump();
    }
    CKivPDockingControlBar* Pane(UINT nID) const {
        for (CKivPDockingControlBar* p : panes)
            if (p->GetDlgCtrlID() == static_cast<int>(nID)) return p;
        return nullptr;
    }
    // Each pane's state and window rectangle, and where the view is.
    std::string Layout() const {
        std::string s;
        for (CKivPDockingControlBar* p : panes) {
            const char* state = p->IsAutoHideMode()               ? "autohidden"
                                : p->GetParentMiniFrame() != nullptr ? "floating"
                                                                    : "docked";
            CRect r;
            p->GetWindowRect(r);
            s += UiFormat("%d %s %s %ld,%ld,%ld,%ld; ", p->GetDlgCtrlID(), state,
                          p->IsWindowVisible() ? "shown" : "hidden", r.left, r.top, r.right, r.bottom);
        }
        CRect rectView;
        pFrame->GetActiveView()->GetWindowRect(rectView);
        return s + UiFormat("view %ld,%ld,%ld,%ld", rectView.left, rectView.top, rectView.right, rectView.bottom);
    }
};

}  // namespace

UI_TEST(SdiFrameDockingLayoutComesBackAfterARestart) {
    struct Scenario {
        const char* name;
        std::function<void(SdiPanes&)> change;
    };
    const Scenario scenarios[] = {
        {"built", [](SdiPanes&) {}},
        {"float", [](SdiPanes& f) { f.Pane(201)->FloatControlBar(CRect(300, 200, 500, 360), KIVP_DM_RECT); }},
        {"hidden", [](SdiPanes& f) { f.Pane(202)->ShowControlBar(FALSE, FALSE, FALSE); }},
        {"autohide-single",
         [](SdiPanes& f) {
             CKivPDockingControlBar* p = f.Pane(201);
             p->SetAutoHideMode(TRUE, p->GetCurrentAlignment(), nullptr, FALSE);
         }},
    };
    for (const Scenario& sc : scenarios) {
        UiFrameWorkspace w;
        std::string before;
        {
            SdiPanes first;
            sc.change(first);
            first.pFrame->RecalcLayout();
            UiPump();
            before = first.Layout();
            UI_CHECK(w.ws.SaveState(nullptr, first.pFrame), "%s: saved", sc.name);
        }
        SdiPanes second;
        UI_CHECK(w.ws.LoadState(nullptr, second.pFrame), "%s: loaded", sc.name);
        second.pFrame->RecalcLayout();
        UiPump();
        const std::string after = second.Layout();
        UI_CHECK(after == before, "%s:\n  before %s\n  after  %s", sc.name, before.c_str(), after.c_str());
    }
}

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
    pFrame->ClientToScreen(rectClient);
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
    UI_CHECK(static_cast<DWORD>(pFrame->SendMessage(WM_MENUCHAR, MAKEWPARAM('G', MF_POPUP), 0)) == 0xFFFF0002u,
             "menu char");
    pFrame->DestroyWindow();
    delete pBar;
    UiPump();
}

UI_TEST(OleInPlaceWrapsTheContainerFrameOnce) {
    // The container: a plain top-level window of some other program.
    auto* pContainer = new CFrameWnd;
    UI_CHECK(pContainer->Create(nullptr, "container", WS_OVERLAPPEDWINDOW, CRect(80, 80, 680, 480)), "container");
    pContainer->ShowWindow(SW_SHOWNORMAL);
    const HWND hContainer = pContainer->Detach();
    delete pContainer;

    auto* pInPlace = new CKivPOleIPFrameWnd;
    UI_CHECK(pInPlace->Create(nullptr, "in place", WS_CHILD | WS_VISIBLE, CRect(100, 100, 300, 200),
                              CWnd::FromHandle(hContainer)),
             "in-place frame");
    UI_CHECK(pInPlace->BeginInPlace(hContainer), "first activation");
    CKivPOleCntrFrameWnd* pWrapper = pInPlace->GetContainerFrame();
    UI_CHECK(pWrapper != nullptr && pWrapper->GetSafeHwnd() == hContainer, "the container frame is wrapped");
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
    pWrapper->DockControlBar(pBar);
    CRect rectBar, rectClient;
    pBar->GetWindowRect(rectBar);
    ::GetClientRect(hContainer, &rectClient);
    ::ClientToScreen(hContainer, reinterpret_cast<POINT*>(&rectClient));
    UI_CHECK(rectBar.top == rectClient.top && rectBar.Height() > 0, "bar at %ld (client %ld), %ld high", rectBar.top,
             rectClient.top, rectBar.Height());
    UI_CHECK(pWrapper->GetDockManager()->GetClientAreaBounds().top >= rectBar.Height(), "client area below the bar");

    pInPlace->DestroyWindow();
    delete pBar;
    ::DestroyWindow(hContainer);
    UiPump();
}
