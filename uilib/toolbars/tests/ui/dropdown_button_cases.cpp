// The drop-down tool-bar button and the tabbed tool bar. A short press runs
// the default command once and opens nothing; holding (the timer fired
// through the API) opens the source bar's copy under the button; a choice
// becomes the default image and its command is posted once; near the
// bottom of the screen the frame opens above; a reloaded button finds its
// source bar by id. AddTab takes the gripper and labels the tab.
#include "uiharness.h"

#include "KivPDropDownToolbarButton.h"
#include "KivPFrameDocking.h"
#include "KivPTabbedToolbar.h"
#include "KivPToolBar.h"

#include <memory>
#include <vector>

namespace {

// The tool bar resource of the tool-bar cases: 28301, 28302, a separator,
// 28303, 28304 (four 16 x 15 images).
const UINT kSourceRes = 28210;
// Both bars load the same resource, so their control ids are what tells them apart. The tabbed
// case uses 0xE812 to 0xE814 in the same frame, and a new bar needs an id outside all of these.
const UINT kSourceId = 0xE810, kHostId = 0xE811;

class CDropFrame : public CFrameWnd {
public:
    std::vector<UINT> m_commands;
    // A notification from a control carries the control's window handle in lParam, so the zero
    // test keeps only plain commands. The id is noted before the base class routes it, and so is
    // counted whether or not a handler exists.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        if (lParam == 0) m_commands.push_back(LOWORD(wParam));
        return CFrameWnd::OnCommand(wParam, lParam);
    }
    int Count(UINT nID) const {
        int n = 0;
        for (UINT id : m_commands) n += id == nID;
        return n;
    }
    // Does nothing, but gives the four commands a handler: MFC's standard command update disables
    // a command that has none. Counting does not depend on it, as OnCommand has already noted the
    // id.
    afx_msg void OnAny(UINT) {}
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDropFrame, CFrameWnd)
ON_COMMAND_RANGE(28301, 28304, OnAny)
END_MESSAGE_MAP()

struct DropFixture {
    // Created with new and never deleted here: a CFrameWnd deletes itself once its window is
    // destroyed. The bars below are plain members and outlive the destructor's body, so their
    // windows go with the frame before the C++ objects do.
    CDropFrame* pFrame = nullptr;
    CKivPDropDownToolBar source;
    CKivPToolBar host;
    CKivPDropDownToolbarButton* pButton = nullptr;

    // The order matters: the frame takes dock bars before a bar is docked, and the source has its
    // buttons before the drop-down button is built from it.
    explicit DropFixture(CRect rectFrame = CRect(50, 50, 550, 350)) {
        pFrame = new CDropFrame;
        UI_CHECK(pFrame->Create(nullptr, "drop-down", WS_OVERLAPPEDWINDOW, rectFrame), "frame");
        pFrame->ShowWindow(SW_SHOWNORMAL);
        UI_CHECK(KivPEnableFrameDocking(pFrame, CBRS_ALIGN_ANY), "dock bars");
        // Created without WS_VISIBLE and never docked: this bar only supplies the alternatives,
        // and what the user sees is the copy in the drop-down frame.
        UI_CHECK(source.CreateEx(pFrame, TBSTYLE_FLAT, WS_CHILD | CBRS_TOP, CRect(1, 1, 1, 1), kSourceId), "source");
        UI_CHECK(source.LoadToolBar(kSourceRes), "source buttons");
        UI_CHECK(host.CreateEx(pFrame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER, CRect(1, 1, 1, 1),
                               kHostId),
                 "host");
        UI_CHECK(host.LoadToolBar(kSourceRes), "host buttons");
        host.InsertButtonCopy(CKivPDropDownToolbarButton("Tools", &source), 0);
        // The button passed to InsertButtonCopy is a temporary that dies with that statement, so
        // the pointer is fetched from the bar. Index 0 is the drop-down button; the host's own
        // 28301 has moved to index 1.
        pButton = DYNAMIC_DOWNCAST(CKivPDropDownToolbarButton, host.GetButton(0));
        host.EnableDocking(CBRS_ALIGN_ANY);
        UI_CHECK(KivPDockControlBar(pFrame, &host, CBRS_ALIGN_TOP), "docked");
        // The helpers below aim at the item's rectangle, so the layout has to be settled before a
        // test presses anything.
        host.AdjustLayout();
        pFrame->RecalcLayout();
        UiPump();
    }
    ~DropFixture() {
        if (::IsWindow(pFrame->m_hWnd)) pFrame->DestroyWindow();
        UiPump();
    }
    // In the host's client coordinates, which mouse messages expect; ButtonOnScreen gives the same
    // item in screen coordinates.
    CPoint Centre() const {
        CRect rect;
        host.GetItemRect(0, &rect);
        return rect.CenterPoint();
    }
    void Press() {
        const CPoint pt = Centre();
        // Sent, not posted, and not followed by a pump: the real timer needs the message loop, so
        // it cannot fire before Open calls OnTimerElapsed itself.
        host.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    }
    void Release() {
        const CPoint pt = Centre();
        host.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
        // The command is posted, so it reaches the frame's count only once the queue has been
        // pumped.
        UiPump();
    }
    // Press and hold: the half-second timer fires now.
    CKivPDropDownFrame* Open() {
        Press();
        // OnTimerElapsed is static and takes no button, so this first makes sure that the running
        // timer belongs to the button under test. No button-up is sent here: the caller gets the
        // frame with the mouse still down.
        UI_CHECK(CKivPDropDownToolbarButton::GetRunningTimerButton() == pButton, "timer runs");
        CKivPDropDownToolbarButton::OnTimerElapsed();
        UiPump();
        UI_CHECK(CKivPDropDownToolbarButton::GetRunningTimerButton() == nullptr, "timer stopped");
        CKivPDropDownFrame* pDrop = pButton->GetDropDownFrame();
        UI_CHECK(pDrop != nullptr && ::IsWindowVisible(pDrop->m_hWnd), "frame open");
        return pDrop;
    }
    CRect ButtonOnScreen() const {
        CRect rect;
        host.GetItemRect(0, &rect);
        host.ClientToScreen(rect);
        return rect;
    }
};

UI_TEST(DropDownShortPressRunsTheDefaultOnce) {
    DropFixture fx;
    UI_CHECK(fx.pButton != nullptr && fx.pButton->m_nID == 28301, "default is the first alternative: %u",
             fx.pButton != nullptr ? fx.pButton->m_nID : 0);
    fx.Press();
    fx.Release();
    UI_CHECK(fx.pFrame->Count(28301) == 1, "%d runs", fx.pFrame->Count(28301));
    UI_CHECK(fx.pButton->GetDropDownFrame() == nullptr, "nothing opened");
    UI_CHECK(CKivPDropDownToolbarButton::GetRunningTimerButton() == nullptr, "timer stopped");
    // The real timer of a short press never fires later: longer than its
    // half second passes.
    UiPumpFor(700);
    UI_CHECK(fx.pButton->GetDropDownFrame() == nullptr && fx.pFrame->Count(28301) == 1, "still nothing");
}

UI_TEST(DropDownHoldOpensTheSourceBarAndAChoiceBecomesTheDefault) {
    DropFixture fx;
    CKivPDropDownFrame* pDrop = fx.Open();
    CKivPToolBar& bar = pDrop->GetToolBar();
    UI_CHECK(bar.GetCount() == fx.source.GetCount(), "%d buttons of %d", bar.GetCount(), fx.source.GetCount());
    UI_CHECK(!(bar.GetBarStyle() & CBRS_GRIPPER), "no gripper");
    CRect rectDrop;
    pDrop->GetWindowRect(rectDrop);
    const CRect rectButton = fx.ButtonOnScreen();
    // The frame starts one pixel left of the button: a button with left 60 and bottom 80 puts it
    // at 59, 80.
    UI_CHECK(rectDrop.top == rectButton.bottom && rectDrop.left == rectButton.left - 1, "under the button: %ld %ld",
             rectDrop.left, rectDrop.top);
    UiPump();
    UiCapture(pDrop->m_hWnd).SavePng("dropdown_frame");
    // The mouse goes up somewhere else: the frame stays for the choice.
    fx.host.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(300, 5));
    UiPump();
    UI_CHECK(fx.pButton->GetDropDownFrame() == pDrop, "frame stays open");

    // Choosing 28303 (the third image).
    fx.pFrame->m_commands.clear();
    CRect rect;
    bar.GetItemRect(bar.CommandToIndex(28303), &rect);
    // The choice closes the frame, so neither pDrop nor bar may be used after this click.
    UiClick(bar.m_hWnd, rect.CenterPoint().x, rect.CenterPoint().y);
    UiPump();
    // The separator has no image, so 28301, 28302 and 28303 use images 0, 1 and 2.
    UI_CHECK(fx.pButton->m_nID == 28303 && fx.pButton->GetDefaultImage() == 2, "default %u image %d",
             fx.pButton->m_nID, fx.pButton->GetDefaultImage());
    UI_CHECK(fx.pFrame->Count(28303) == 1, "posted %d times", fx.pFrame->Count(28303));
    UI_CHECK(fx.pButton->GetDropDownFrame() == nullptr, "frame closed");
    // A short press now runs the new default.
    fx.Press();
    fx.Release();
    // One run from the choice and one from this press; the list was last cleared before the
    // choice.
    UI_CHECK(fx.pFrame->Count(28303) == 2, "new default runs");
    UiPump();
    UiCapture(fx.host.m_hWnd).SavePng("dropdown_button");
}

UI_TEST(DropDownNearTheScreenBottomOpensAbove) {
    const int cyScreen = ::GetSystemMetrics(SM_CYSCREEN);
    // On a screen 1080 high the frame runs from 1015 to 1280, mostly off the screen, which leaves
    // the docked bar close to the bottom edge.
    DropFixture fx(CRect(50, cyScreen - 65, 550, cyScreen + 200));
    CKivPDropDownFrame* pDrop = fx.Open();
    CRect rectDrop;
    pDrop->GetWindowRect(rectDrop);
    const CRect rectButton = fx.ButtonOnScreen();
    MONITORINFO mi = {};
    // GetMonitorInfo fails unless the size is filled in first.
    mi.cbSize = sizeof mi;
    ::GetMonitorInfoA(::MonitorFromPoint(rectButton.CenterPoint(), MONITOR_DEFAULTTONEAREST), &mi);
    // Checks the premise of the case: with a work area ending at 1040, a button bottom of 1030 and
    // a frame 30 high, 1060 would not fit. Otherwise opening below would be right and the next
    // check would mean nothing.
    UI_CHECK(rectButton.bottom + rectDrop.Height() > mi.rcWork.bottom, "the button sits near the bottom: %ld of %ld",
             rectButton.bottom, mi.rcWork.bottom);
    UI_CHECK(rectDrop.bottom <= rectButton.top, "frame %ld..%ld, button top %ld", rectDrop.top, rectDrop.bottom,
             rectButton.top);
    // A second hold closes it.
    fx.Press();
    // Called directly because Open insists on a visible frame afterwards.
    CKivPDropDownToolbarButton::OnTimerElapsed();
    UiPump();
    UI_CHECK(fx.pButton->GetDropDownFrame() == nullptr, "closed by the second hold");
}

UI_TEST(DropDownReloadFindsItsSourceBarById) {
    DropFixture fx;
    fx.pButton->SetDefaultCommand(28304);
    UI_CHECK(fx.pButton->GetDefaultImage() == 3, "image %d", fx.pButton->GetDefaultImage());
    // Taken while the source bar exists and read twice, with the bar and without it. Each button
    // read back is owned by its unique_ptr; the downcast pointers only look at it.
    const std::vector<BYTE> bytes = KivPButtonToBytes(*fx.pButton);
    std::unique_ptr<CKivPToolbarButton> p(KivPButtonFromBytes(bytes.data(), bytes.size()));
    auto* pRead = DYNAMIC_DOWNCAST(CKivPDropDownToolbarButton, p.get());
    UI_CHECK(pRead != nullptr && pRead->GetSourceBar() == &fx.source, "source bar found");
    UI_CHECK(pRead->m_nID == 28304 && pRead->GetDefaultImage() == 3, "default kept");
    UI_CHECK_EQ_STR(std::string(pRead->GetName()), "Tools");
    // Without the source bar: the command stays, the image is the first.
    fx.source.DestroyWindow();
    std::unique_ptr<CKivPToolbarButton> p2(KivPButtonFromBytes(bytes.data(), bytes.size()));
    auto* pOrphan = DYNAMIC_DOWNCAST(CKivPDropDownToolbarButton, p2.get());
    UI_CHECK(pOrphan != nullptr && pOrphan->GetSourceBar() == nullptr, "no source bar");
    // The same bytes gave image 3 above, so the image depends on the source bar being there, while
    // the command comes from the bytes alone.
    UI_CHECK(pOrphan->m_nID == 28304 && pOrphan->GetDefaultImage() == 0, "command kept, image 0");
}

UI_TEST(TabbedToolbarTakesBarsAsLabelledTabs) {
    DropFixture fx;
    CKivPTabbedToolbar tabbed;
    UI_CHECK(tabbed.CreateEx(fx.pFrame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER,
                             CRect(1, 1, 1, 1), 0xE812),
             "tabbed bar");
    UI_CHECK(tabbed.GetTabWnd() != nullptr && tabbed.GetTabWnd()->GetDlgCtrlID() == 101, "tab window 101");
    // Declared after the fixture and the tabbed bar, so the pages are destroyed first, then the
    // tabbed bar, and the frame last.
    CKivPToolBar page1, page2;
    for (CKivPToolBar* p : {&page1, &page2}) {
        UI_CHECK(p->CreateEx(fx.pFrame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER, CRect(1, 1, 1, 1),
                             p == &page1 ? 0xE813 : 0xE814),
                 "page");
        UI_CHECK(p->LoadToolBar(kSourceRes), "page buttons");
    }
    // The titles are set before AddTab, since the tab's label comes from the bar's window text.
    page1.SetWindowText("First");
    page2.SetWindowText("Second");
    // The order of the calls gives the tab indexes: page1 is 0, page2 is 1.
    UI_CHECK(tabbed.AddTab(&page1) && tabbed.AddTab(&page2), "tabs added");
    CKivPTabWnd* pTabs = tabbed.GetTabWnd();
    UI_CHECK(pTabs->GetTabsNum() == 2 && pTabs->GetActiveTab() == 1, "two tabs, the last active");
    CString strLabel;
    pTabs->GetTabLabel(0, strLabel);
    UI_CHECK_EQ_STR(std::string(strLabel), "First");
    UI_CHECK(!(page1.GetBarStyle() & CBRS_GRIPPER) && !(page2.GetBarStyle() & CBRS_GRIPPER), "grippers gone");
    // The page's window now sits inside the tab window, but its MFC owner is still the frame;
    // parent and owner are separate settings.
    UI_CHECK(page1.GetParent() == pTabs && page1.GetOwner() == fx.pFrame, "page parent and owner");
    tabbed.EnableDocking(CBRS_ALIGN_ANY);
    UI_CHECK(KivPDockControlBar(fx.pFrame, &tabbed, CBRS_ALIGN_TOP), "docked");
    tabbed.AdjustLayout();
    fx.pFrame->RecalcLayout();
    UiPump();
    // The bar is as high as the tabs, the active page and the frame.
    const CSize size = tabbed.CalcFixedLayout(FALSE, TRUE);
    // Measured on page2 because it is the active page. The check is a lower bound, as borders add
    // to it: tabs of 20 and a page of 28 need at least 48.
    const int cyPage = page2.CalcFixedLayout(FALSE, TRUE).cy;
    UI_CHECK(size.cy >= pTabs->GetTabsHeight() + cyPage, "height %ld (tabs %d, page %d)", size.cy,
             pTabs->GetTabsHeight(), cyPage);
    // The tab window fills the bar's client area from its corner, no wider:
    // nothing of the pages is cut off at the bar's right end.
    CRect rectClient, rectTabs;
    tabbed.GetClientRect(rectClient);
    // GetWindowRect answers in screen coordinates, so the client rectangle is converted before the
    // two are compared.
    tabbed.ClientToScreen(rectClient);
    pTabs->GetWindowRect(rectTabs);
    UI_CHECK(rectTabs.TopLeft() == rectClient.TopLeft() && rectTabs.right <= rectClient.right,
             "tab window (%ld,%ld,%ld,%ld) in the client (%ld,%ld,%ld,%ld)", rectTabs.left, rectTabs.top,
             rectTabs.right, rectTabs.bottom, rectClient.left, rectClient.top, rectClient.right, rectClient.bottom);
    UiCapture(fx.pFrame->m_hWnd).SavePng("tabbed_toolbar");
}

}  // namespace
