// What a frame decides for its floating frames and panes: it may keep a
// floating frame or a pane from closing; its floating frames keep their
// activation in step with it (its caption stays active while one of them
// has the focus, they follow its enabling and its loss of activation); a
// tool bar's floating frame clicked outside its bar does not take the
// activation.
#include "pane_support.h"

#include "KivPDockManager.h"
#include "KivPDockSiteHooks.h"
#include "KivPFrameDocking.h"
#include "KivPMiniFrameWnd.h"
#include "KivPToolBar.h"

namespace {

class CHookFrame : public CFrameWnd, public CKivPDockSiteHooks {
public:
    BOOL OnCloseMiniFrame(CKivPMiniFrameWnd*) override {
        m_nAskedMini++;
        return m_bAllow;
    }
    BOOL OnCloseDockingBar(CKivPDockingControlBar*) override {
        m_nAskedPane++;
        return m_bAllow;
    }
    BOOL m_bAllow = FALSE;
    int m_nAskedMini = 0, m_nAskedPane = 0;
};

struct HookFixture {
    CHookFrame* pFrame = new CHookFrame;
    CColourPane* pPane = new CColourPane(RGB(0, 128, 128));

    HookFixture() {
        UI_CHECK(pFrame->Create(nullptr, "hooks", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CRect(20, 20, 620, 460)),
                 "frame");
        pFrame->ShowWindow(SW_SHOWNORMAL);
        UI_CHECK(KivPEnableFrameDocking(pFrame, CBRS_ALIGN_ANY), "dock bars");
        UI_CHECK(pPane->Create("Panel", pFrame, CRect(0, 0, 200, 160), TRUE, 281,
                               WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | CBRS_ALIGN_LEFT, 0x20,
                               KIVP_CBRS_FLOAT | KIVP_CBRS_RESIZE | KIVP_CBRS_CLOSE),
                 "pane");
        pPane->EnableDocking(CBRS_ALIGN_ANY);
        UI_CHECK(pPane->DockToFrameEdge(CBRS_ALIGN_LEFT), "docked");
        UiPump();
    }
    ~HookFixture() {
        if (::IsWindow(pFrame->m_hWnd)) pFrame->DestroyWindow();
        UiPump();
        delete pPane;
    }
    CKivPMiniFrameWnd* Float() {
        UI_CHECK(pPane->FloatControlBar(CRect(300, 200, 500, 350), KIVP_DM_RECT), "float");
        UiPump();
        auto* pMini = DYNAMIC_DOWNCAST(CKivPMiniFrameWnd, pPane->GetParentMiniFrame());
        UI_CHECK(pMini != nullptr, "no floating frame");
        return pMini;
    }
};

// The close button of a docked pane pressed and released.
void PressClose(CKivPDockingControlBar* pPane) {
    const CPoint ptClose = CaptionButtonCentre(pPane, CKivPCaptionButton::HitCloseDocking);
    pPane->SendMessage(WM_NCLBUTTONDOWN, CKivPCaptionButton::HitCloseDocking, MAKELPARAM(ptClose.x, ptClose.y));
    CPoint ptClient = ptClose;
    pPane->ScreenToClient(&ptClient);
    pPane->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(ptClient.x, ptClient.y));
    UiPump();
}

}  // namespace

UI_TEST(DockSiteDecidesWhetherPanesAndFloatingFramesClose) {
    HookFixture t;
    PressClose(t.pPane);
    UI_CHECK(t.pFrame->m_nAskedPane == 1, "the frame was asked %d times", t.pFrame->m_nAskedPane);
    UI_CHECK(t.pPane->IsWindowVisible(), "closed against the frame's answer");
    t.pFrame->m_bAllow = TRUE;
    PressClose(t.pPane);
    UI_CHECK(t.pFrame->m_nAskedPane == 2 && !t.pPane->IsWindowVisible(), "not closed once allowed");
    t.pPane->ShowControlBar(TRUE, FALSE, FALSE);
    UiPump();

    CKivPMiniFrameWnd* pMini = t.Float();
    t.pFrame->m_bAllow = FALSE;
    pMini->SendMessage(WM_CLOSE);
    UiPump();
    UI_CHECK(t.pFrame->m_nAskedMini == 1 && pMini->IsWindowVisible() && t.pPane->IsWindowVisible(),
             "the floating frame closed against the frame's answer");
    t.pFrame->m_bAllow = TRUE;
    pMini->SendMessage(WM_CLOSE);
    UiPump();
    UI_CHECK(t.pFrame->m_nAskedMini == 2 && !pMini->IsWindowVisible(), "not closed once allowed");
}

UI_TEST(FloatingFramesFollowTheirFramesActivation) {
    HookFixture t;
    CKivPMiniFrameWnd* pMini = t.Float();
    const HWND hMini = pMini->m_hWnd, hFrame = t.pFrame->m_hWnd;
    UI_CHECK(pMini->GetStyle() & MFS_SYNCACTIVE, "not in step with its frame");
    UI_CHECK(pMini->SendMessage(WM_FLOATSTATUS, FS_SYNCACTIVE) != 0, "does not say it keeps in step");

    // The focus in the floating pane: its frame is the active window, the
    // main frame's caption stays active.
    t.pFrame->SetForegroundWindow();
    UI_CHECK(UiPumpUntil([&] { return ::GetActiveWindow() == hFrame; }, 3000), "frame not active");
    t.pPane->SetFocus();
    UI_CHECK(UiPumpUntil([&] { return ::GetActiveWindow() == hMini; }, 3000), "floating frame not active");
    UI_CHECK((t.pFrame->m_nFlags & WF_STAYACTIVE) != 0, "the frame's caption went inactive");
    UI_CHECK(pMini->m_bActive, "the floating frame's caption is inactive");

    // Another program's window (no frame of ours) takes the activation:
    // both captions go inactive.
    CWnd other;
    UI_CHECK(other.CreateEx(0, "Static", "other", WS_POPUP | WS_VISIBLE | WS_CAPTION, CRect(700, 100, 900, 200),
                            nullptr, 0),
             "other window");
    other.SetForegroundWindow();
    UI_CHECK(UiPumpUntil([&] { return ::GetActiveWindow() == other.m_hWnd; }, 3000), "other not active");
    UI_CHECK((t.pFrame->m_nFlags & WF_STAYACTIVE) == 0, "the frame stays active");
    UI_CHECK(!pMini->m_bActive, "the floating frame stays active");
    other.DestroyWindow();

    // A modal dialog disables the frame: its floating frames go with it.
    t.pFrame->EnableWindow(FALSE);
    UI_CHECK(!pMini->IsWindowEnabled(), "the floating frame stays enabled");
    t.pFrame->EnableWindow(TRUE);
    UI_CHECK(pMini->IsWindowEnabled(), "the floating frame stays disabled");
}

UI_TEST(FloatingToolBarFrameClickedOutsideItsBarKeepsTheActivation) {
    HookFixture t;
    CKivPMiniFrameWnd* pPaneFrame = t.Float();
    // A pane's frame clicked on its border activates as any window.
    UI_CHECK(pPaneFrame->SendMessage(WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(t.pFrame->m_hWnd),
                                     MAKELPARAM(HTBOTTOM, WM_LBUTTONDOWN)) != MA_NOACTIVATE,
             "a pane's frame refuses the activation");
    CKivPToolBar bar;
    UI_CHECK(bar.CreateEx(t.pFrame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(1, 1, 1, 1), 282),
             "tool bar");
    bar.EnableDocking(CBRS_ALIGN_ANY);
    UI_CHECK(KivPDockControlBar(t.pFrame, &bar, CBRS_ALIGN_TOP), "tool bar docked");
    UI_CHECK(bar.FloatControlBar(CRect(320, 120, 480, 160), KIVP_DM_RECT), "tool bar floats");
    UiPump();
    auto* pBarFrame = DYNAMIC_DOWNCAST(CKivPMiniFrameWnd, bar.GetParentMiniFrame());
    UI_CHECK(pBarFrame != nullptr, "no floating frame");
    // The pane's frame in front of it: the click brings the tool bar's
    // frame before it.
    ::SetWindowPos(pPaneFrame->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    UI_CHECK(pBarFrame->SendMessage(WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(t.pFrame->m_hWnd),
                                    MAKELPARAM(HTBOTTOM, WM_LBUTTONDOWN)) == MA_NOACTIVATE,
             "a tool bar's frame takes the activation from its border");
    bool bInFront = false;
    for (HWND h = ::GetWindow(pPaneFrame->m_hWnd, GW_HWNDPREV); h != nullptr && !bInFront;
         h = ::GetWindow(h, GW_HWNDPREV))
        bInFront = h == pBarFrame->m_hWnd;
    UI_CHECK(bInFront, "not brought to the front");
    bar.DestroyWindow();
}
