// MDI tabs (one per visible child, the last added active, a hidden child
// loses its tab and gets a new one at the end when shown, one image slot
// per icon), the Window menu's list of children with the windows item in
// place of the system's "More Windows", full screen and back, and print
// preview with its own bar while the others are hidden.
#include "frame_support.h"

#include "KivPFrameCore.h"
#include "KivPFrameStrings.h"
#include "KivPMiniFrameWnd.h"
#include "KivPPopupMenu.h"
#include "KivPPrintPreview.h"
#include "KivPToolBar.h"
#include "KivPToolbarButton.h"
#include "afxpreview.h"
#include "afxres.h"

#include <string>
#include <vector>

namespace {

const UINT kFullScreenCmd = 185;
const UINT kWindowsDlgCmd = 32805;

std::vector<std::string> TabLabels(CKivPMDIFrameWnd* pFrame) {
    std::vector<std::string> labels;
    CKivPTabWnd& tabs = pFrame->GetClientArea().GetMDITabs();
    for (int i = 0; i < tabs.GetTabsNum(); i++) {
        CString label;
        tabs.GetTabLabel(i, label);
        labels.push_back(static_cast<LPCTSTR>(label));
    }
    return labels;
}

std::string Joined(const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& x : v) s += (s.empty() ? "" : ",") + x;
    return s;
}

}  // namespace

UI_TEST(MDITabsFollowTheVisibleChildren) {
    UiFrameFixture fx;
    CKivPMDIChildWnd* pChildren[3];
    for (int i = 0; i < 3; i++) {
        pChildren[i] = fx.NewChild();
        CString title;
        title.Format("Child %d", i + 1);
        pChildren[i]->SetWindowText(title);
    }
    fx.m_pFrame->EnableMDITabs(TRUE);
    UiPump();
    CKivPTabWnd& tabs = fx.m_pFrame->GetClientArea().GetMDITabs();
    UI_CHECK(tabs.GetTabsNum() == 3, "%d tabs", tabs.GetTabsNum());
    // The tabs come in Z order (the active, last opened child first) and the
    // active child keeps both its activation and its tab selected.
    UI_CHECK(fx.m_pFrame->MDIGetActive() == pChildren[2] &&
                 tabs.GetTabWndNoWrapper(tabs.GetActiveTab()) == pChildren[2],
             "active tab %d", tabs.GetActiveTab());
    UI_CHECK(tabs.IsWindowVisible(), "tab strip hidden");
    // The tab strip sits above the MDI client.
    CRect rectTabs, rectClient;
    tabs.GetWindowRect(rectTabs);
    ::GetWindowRect(fx.m_pFrame->m_hWndMDIClient, &rectClient);
    UI_CHECK(rectTabs.bottom <= rectClient.top && rectTabs.Height() > 0, "tabs %ld..%ld, client from %ld", rectTabs.top,
             rectTabs.bottom, rectClient.top);
    // Renaming a child renames its tab.
    pChildren[0]->SetWindowText("Renamed");
    UI_CHECK(Joined(TabLabels(fx.m_pFrame)).find("Renamed") != std::string::npos, "tabs %s",
             Joined(TabLabels(fx.m_pFrame)).c_str());
    // A hidden child loses its tab; shown again it comes back at the end.
    pChildren[1]->ShowWindow(SW_HIDE);
    UiPump();
    UI_CHECK(tabs.GetTabsNum() == 2 && fx.m_pFrame->GetClientArea().FindTab(pChildren[1]->m_hWnd) < 0,
             "%d tabs after hiding", tabs.GetTabsNum());
    pChildren[1]->ShowWindow(SW_SHOW);
    UiPump();
    UI_CHECK(tabs.GetTabsNum() == 3 && fx.m_pFrame->GetClientArea().FindTab(pChildren[1]->m_hWnd) == 2,
             "shown again at %d", fx.m_pFrame->GetClientArea().FindTab(pChildren[1]->m_hWnd));
    // The three children share one icon: one image slot.
    UI_CHECK(fx.m_pFrame->GetClientArea().GetIconCount() <= 1, "%d icons", fx.m_pFrame->GetClientArea().GetIconCount());
    // A child given an icon of its own shows it on its tab; the others keep
    // the shared one.
    const int iTab0 = fx.m_pFrame->GetClientArea().FindTab(pChildren[0]->m_hWnd);
    const int iTab2 = fx.m_pFrame->GetClientArea().FindTab(pChildren[2]->m_hWnd);
    const UINT uiShared = tabs.GetTabIcon(iTab2);
    HICON hOwn = ::LoadIcon(nullptr, IDI_WARNING);
    pChildren[0]->SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(hOwn));
    UiPump();
    UI_CHECK(tabs.GetTabIcon(iTab0) != uiShared && tabs.GetTabIcon(iTab2) == uiShared &&
                 fx.m_pFrame->GetClientArea().GetIconCount() == 2,
             "icons %u and %u (shared %u), %d slots", tabs.GetTabIcon(iTab0), tabs.GetTabIcon(iTab2), uiShared,
             fx.m_pFrame->GetClientArea().GetIconCount());
    // Activating a child selects its tab; clicking a tab activates its child.
    fx.m_pFrame->MDIActivate(pChildren[0]);
    UiPump();
    UI_CHECK(tabs.GetActiveTab() == fx.m_pFrame->GetClientArea().FindTab(pChildren[0]->m_hWnd), "tab of the active child");
    tabs.SetActiveTab(fx.m_pFrame->GetClientArea().FindTab(pChildren[2]->m_hWnd));
    UiPump();
    UI_CHECK(fx.m_pFrame->MDIGetActive() == pChildren[2], "the tab's child is active");
    // A closed child's tab goes.
    pChildren[2]->MDIDestroy();
    UiPump();
    UI_CHECK(tabs.GetTabsNum() == 2, "%d tabs after a close", tabs.GetTabsNum());
    UiCapture(fx.m_pFrame->m_hWnd).SavePng("mdi_tabs");
    fx.m_pFrame->EnableMDITabs(FALSE);
    UiPump();
    UI_CHECK(!tabs.IsWindowVisible(), "tab strip still shown");
}

// Tabs that hide without children: the strip goes while no child is open
// and the MDI client takes its room; the first child brings it back.
UI_TEST(MDITabsHideWhileNoChildIsOpen) {
    UiFrameFixture fx;
    fx.m_pFrame->EnableMDITabs(TRUE, FALSE, CKivPTabWnd::LOCATION_TOP, TRUE);
    UiPump();
    CKivPTabWnd& tabs = fx.m_pFrame->GetClientArea().GetMDITabs();
    CRect rectFree;
    ::GetWindowRect(fx.m_pFrame->m_hWndMDIClient, &rectFree);
    UI_CHECK(!tabs.IsWindowVisible(), "tab strip shown with no child");
    UI_CHECK(rectFree.Height() > 0, "client %ldx%ld", rectFree.Width(), rectFree.Height());

    // (children open, strip shown)
    struct Step {
        int nChildren;
        bool bShown;
    };
    const Step steps[] = {{1, true}, {0, false}, {2, true}, {0, false}};
    CKivPMDIChildWnd* pOpen[2] = {nullptr, nullptr};
    int nOpen = 0;
    for (const Step& step : steps) {
        while (nOpen < step.nChildren) pOpen[nOpen++] = fx.NewChild();
        while (nOpen > step.nChildren) pOpen[--nOpen]->MDIDestroy();
        UiPump();
        CRect rectClient;
        ::GetWindowRect(fx.m_pFrame->m_hWndMDIClient, &rectClient);
        UI_CHECK(tabs.GetTabsNum() == step.nChildren, "%d children: %d tabs", step.nChildren, tabs.GetTabsNum());
        UI_CHECK(!!tabs.IsWindowVisible() == step.bShown, "%d children: strip visible %d", step.nChildren,
                 tabs.IsWindowVisible());
        // The client keeps its bottom; its top moves below the strip only
        // while the strip shows.
        UI_CHECK(rectClient.bottom == rectFree.bottom, "%d children: client bottom %ld, was %ld", step.nChildren,
                 rectClient.bottom, rectFree.bottom);
        if (step.bShown) {
            CRect rectTabs;
            tabs.GetWindowRect(rectTabs);
            UI_CHECK(rectTabs.Height() > 0 && rectTabs.top == rectFree.top && rectClient.top == rectTabs.bottom,
                     "%d children: tabs %ld..%ld, client from %ld, free from %ld", step.nChildren, rectTabs.top,
                     rectTabs.bottom, rectClient.top, rectFree.top);
            if (step.nChildren == 1) UiCapture(fx.m_pFrame->m_hWnd).SavePng("mdi_tabs_one_child");
        } else {
            UI_CHECK(rectClient.top == rectFree.top, "%d children: client from %ld, free from %ld", step.nChildren,
                     rectClient.top, rectFree.top);
            UiCapture(fx.m_pFrame->m_hWnd).SavePng("mdi_tabs_no_child");
        }
    }
    // Tabs that stay without children keep the strip.
    fx.m_pFrame->EnableMDITabs(TRUE, FALSE, CKivPTabWnd::LOCATION_TOP, FALSE);
    UiPump();
    UI_CHECK(tabs.IsWindowVisible(), "tab strip hidden though it stays without children");
}

UI_TEST(MDIWindowMenuListsNineChildrenAndTheWindowsItem) {
    UiFrameFixture fx;
    fx.m_pFrame->EnableWindowsDialog(kWindowsDlgCmd, "&Windows...", FALSE);
    for (int i = 0; i < 12; i++) fx.NewChild();
    UI_CHECK(fx.ChildCount() == 12, "%d children", fx.ChildCount());
    // The pop-up of the Window menu as the menu bar opens it.
    HMENU hMenu = ::CreatePopupMenu();
    ::AppendMenuA(hMenu, MF_STRING, ID_WINDOW_NEW, "&New Window");
    ::AppendMenuA(hMenu, MF_STRING, ID_WINDOW_CASCADE, "&Cascade");
    // The pop-up tells the frame it opens; the frame fills the list in. A
    // second notice for the same pop-up lists the same entries once.
    auto* pPopup = new CKivPPopupMenu;
    UI_CHECK(pPopup->Create(fx.m_pFrame, 100, 100, hMenu, FALSE, TRUE), "pop-up");
    for (int round = 0; round < 2; round++) {
        if (round == 1) fx.m_pFrame->OnShowPopupMenu(pPopup);
        int nChildren = 0, nWindowsItem = 0;
        std::string last;
        for (int i = 0; i < pPopup->GetMenuItemCount(); i++) {
            CKivPToolbarButton* p = pPopup->GetMenuItem(i);
            if (p->m_nID >= AFX_IDM_FIRST_MDICHILD && p->m_nID != (UINT)-1) nChildren++;
            if (p->m_nID == AFX_IDM_FIRST_MDICHILD + 9) UiFail("the system's More Windows entry is listed");
            if (p->m_nID == kWindowsDlgCmd) nWindowsItem++;
            last = static_cast<LPCTSTR>(p->m_strText);
        }
        UI_CHECK(nChildren == 9 && nWindowsItem == 1, "round %d: %d children, %d windows items", round, nChildren,
                 nWindowsItem);
        UI_CHECK_EQ_STR(last, "&Windows...");
    }
    pPopup->DestroyWindow();
    UiPump();
}

UI_TEST(MDIWindowsItemOnlyWhenNeededOrAlways) {
    UiFrameFixture fx;
    fx.m_pFrame->EnableWindowsDialog(kWindowsDlgCmd, "&Windows...", FALSE);
    for (int i = 0; i < 3; i++) fx.NewChild();
    for (BOOL bAlways : {FALSE, TRUE}) {
        fx.m_pFrame->EnableWindowsDialog(kWindowsDlgCmd, "&Windows...", bAlways);
        HMENU hMenu = ::CreatePopupMenu();
        ::AppendMenuA(hMenu, MF_STRING, ID_WINDOW_CASCADE, "&Cascade");
        auto* pPopup = new CKivPPopupMenu;
        UI_CHECK(pPopup->Create(fx.m_pFrame, 100, 100, hMenu, FALSE, TRUE), "pop-up");
        int nChildren = 0, nWindowsItem = 0, nChecked = 0;
        for (int i = 0; i < pPopup->GetMenuItemCount(); i++) {
            const UINT id = pPopup->GetMenuItem(i)->m_nID;
            if (id >= AFX_IDM_FIRST_MDICHILD && id != (UINT)-1) nChildren++;
            if (id == kWindowsDlgCmd) nWindowsItem++;
            if (pPopup->GetMenuItem(i)->m_nStyle & TBBS_CHECKED) nChecked++;
        }
        // The active child's entry carries the check.
        UI_CHECK(nChildren == 3 && nWindowsItem == (bAlways ? 1 : 0) && nChecked == 1,
                 "always %d: %d children, %d windows items, %d checked", bAlways, nChildren, nWindowsItem, nChecked);
        pPopup->DestroyWindow();
        UiPump();
    }
}

UI_TEST(FullScreenFitsTheViewToTheMonitorAndComesBack) {
    UiFrameWorkspace w;
    UiFrameFixture fx(CRect(50, 60, 850, 660));
    CKivPFrameCore& core = fx.m_pFrame->GetFrameCore();
    // Without a command id the toggle does nothing.
    fx.NewChild();
    core.FullScreen().ToggleFullScreen(fx.m_pFrame);
    UI_CHECK(!core.IsFullScreen(), "full screen without a command");
    fx.m_pFrame->EnableFullScreenMode(kFullScreenCmd);
    CMDIChildWnd* pChild = fx.m_pFrame->MDIGetActive();
    CRect rectFrameBefore, rectViewBefore, rectChildBefore;
    fx.m_pFrame->GetWindowRect(rectFrameBefore);
    pChild->GetActiveView()->GetWindowRect(rectViewBefore);
    pChild->GetWindowRect(rectChildBefore);

    // Maximised, so that the child's view is what grows with the frame.
    fx.m_pFrame->MDIMaximize(pChild);
    UiPump();
    fx.m_pFrame->ShowFullScreen();
    UiPump();
    UI_CHECK(core.IsFullScreen(), "not in full screen");
    CRect rectMonitor;
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    ::GetMonitorInfoA(::MonitorFromWindow(fx.m_pFrame->m_hWnd, MONITOR_DEFAULTTONEAREST), &mi);
    rectMonitor = mi.rcMonitor;
    CRect rectView, rectFrame;
    pChild->GetActiveView()->GetWindowRect(rectView);
    fx.m_pFrame->GetWindowRect(rectFrame);
    UI_CHECK(rectView == rectMonitor, "view %ld,%ld,%ld,%ld on a monitor %ld,%ld,%ld,%ld", rectView.left, rectView.top,
             rectView.right, rectView.bottom, rectMonitor.left, rectMonitor.top, rectMonitor.right, rectMonitor.bottom);
    UI_CHECK(rectFrame.Width() > rectMonitor.Width() && rectFrame.Height() > rectMonitor.Height(),
             "frame %ldx%ld", rectFrame.Width(), rectFrame.Height());
    // The floating bar with the way back.
    CKivPToolBar* pBar = core.FullScreen().GetFullScreenBar();
    UI_CHECK(pBar != nullptr && pBar->GetCount() == 1, "full-screen bar");
    UI_CHECK_EQ_STR(static_cast<LPCTSTR>(pBar->GetButton(0)->m_strText), "Close Full Screen");
    UI_CHECK(pBar->GetButton(0)->m_nID == kFullScreenCmd, "button command %u", pBar->GetButton(0)->m_nID);
    CString title;
    pBar->GetWindowText(title);
    UI_CHECK(title == "Full Screen", "bar title %s", static_cast<LPCTSTR>(title));
    UI_CHECK(pBar->IsFloating(), "the bar does not float");
    // WM_GETMINMAXINFO lets the frame be larger than the screen.
    MINMAXINFO mmi{};
    core.FullScreen().OnGetMinMaxInfo(&mmi);
    UI_CHECK(mmi.ptMaxTrackSize.x == rectFrame.Width() && mmi.ptMaxSize.y == rectFrame.Height(), "min-max %ldx%ld",
             mmi.ptMaxTrackSize.x, mmi.ptMaxSize.y);

    // Escape comes back to the frame's place.
    UiKey(fx.m_pFrame->m_hWnd, VK_ESCAPE);
    UiPump();
    UI_CHECK(!core.IsFullScreen() && core.FullScreen().GetFullScreenBar() == nullptr, "still in full screen");
    fx.m_pFrame->GetWindowRect(rectFrame);
    UI_CHECK(rectFrame == rectFrameBefore, "frame back at %ld,%ld,%ld,%ld", rectFrame.left, rectFrame.top,
             rectFrame.right, rectFrame.bottom);
}

namespace {

// Refuses the creation of every tool-bar window while it lives.
HHOOK g_hRefuseBars = nullptr;
LRESULT CALLBACK RefuseToolBars(int nCode, WPARAM wParam, LPARAM lParam) {
    if (nCode == HCBT_CREATEWND) {
        auto* pCreate = reinterpret_cast<CBT_CREATEWNDA*>(lParam);
        LPCSTR lpszClass = pCreate->lpcs->lpszClass;
        if (!IS_INTRESOURCE(lpszClass) && std::string(lpszClass).rfind("KivToolBar", 0) == 0) return 1;
    }
    return ::CallNextHookEx(g_hRefuseBars, nCode, wParam, lParam);
}

}  // namespace

UI_TEST(FullScreenWithoutItsBarStaysNormal) {
    UiFrameWorkspace w;
    UiFrameFixture fx(CRect(50, 60, 850, 660));
    fx.m_pFrame->EnableFullScreenMode(kFullScreenCmd);
    CMDIChildWnd* pChild = fx.NewChild();
    fx.m_pFrame->MDIMaximize(pChild);
    fx.m_pFrame->EnableDocking(CBRS_ALIGN_ANY);
    auto* pBar = new CKivPToolBar;
    UI_CHECK(pBar->Create(fx.m_pFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP, 0x7804), "bar");
    CKivPToolbarButton button(0x7001, -1, "&Go");
    button.m_bText = TRUE;
    button.m_bImage = FALSE;
    pBar->InsertButton(button);
    pBar->EnableDocking(CBRS_ALIGN_ANY);
    fx.m_pFrame->DockControlBar(pBar);
    fx.m_pFrame->RecalcLayout();
    UiPump();
    CRect rectFrameBefore, rectViewBefore;
    fx.m_pFrame->GetWindowRect(rectFrameBefore);
    pChild->GetActiveView()->GetWindowRect(rectViewBefore);
    const CString strSection = w.ws.GetRegistryBase();

    // The "Full Screen" bar cannot be made.
    g_hRefuseBars = ::SetWindowsHookExA(WH_CBT, RefuseToolBars, nullptr, ::GetCurrentThreadId());
    fx.m_pFrame->ShowFullScreen();
    ::UnhookWindowsHookEx(g_hRefuseBars);
    g_hRefuseBars = nullptr;
    UiPump();

    // Normal mode, drawing on, the normal section, the bar back in place.
    CRect rectFrame, rectView;
    fx.m_pFrame->GetWindowRect(rectFrame);
    pChild->GetActiveView()->GetWindowRect(rectView);
    UI_CHECK(!fx.m_pFrame->IsFullScreen() && fx.m_pFrame->GetFrameCore().FullScreen().GetFullScreenBar() == nullptr,
             "in full screen without its bar");
    UI_CHECK((fx.m_pFrame->GetStyle() & WS_VISIBLE) != 0, "drawing left off");
    UI_CHECK(rectFrame == rectFrameBefore && rectView == rectViewBefore, "frame %ld,%ld,%ld,%ld, view %ld,%ld,%ld,%ld",
             rectFrame.left, rectFrame.top, rectFrame.right, rectFrame.bottom, rectView.left, rectView.top,
             rectView.right, rectView.bottom);
    UI_CHECK(strSection == w.ws.GetRegistryBase(), "section %s, was %s", w.ws.GetRegistryBase(),
             static_cast<LPCTSTR>(strSection));
    UI_CHECK(pBar->IsWindowVisible() && !pBar->IsFloating(), "the bar did not come back");
    // The next try works.
    fx.m_pFrame->ShowFullScreen();
    UiPump();
    UI_CHECK(fx.m_pFrame->IsFullScreen(), "no full screen after the failure");
    fx.m_pFrame->GetFrameCore().FullScreen().ToggleFullScreen(fx.m_pFrame);
    UiPump();
    UI_CHECK(!fx.m_pFrame->IsFullScreen() && pBar->IsWindowVisible(), "back from full screen");
    pBar->DestroyWindow();
    delete pBar;
}

UI_TEST(FullScreenClosingSavesTheNormalPlacement) {
    UiFrameWorkspace w;
    const UINT nBarId = 0x7806;
    {
        UiFrameFixture fx(CRect(70, 80, 770, 580));
        fx.m_pFrame->EnableFullScreenMode(kFullScreenCmd);
        fx.NewChild();
        // A bar shown in the normal layout, hidden in full screen.
        fx.m_pFrame->EnableDocking(CBRS_ALIGN_ANY);
        auto* pBar = new CKivPToolBar;
        UI_CHECK(pBar->Create(fx.m_pFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP, nBarId), "bar");
        CKivPToolbarButton button(0x7001, -1, "&Go");
        button.m_bText = TRUE;
        button.m_bImage = FALSE;
        pBar->InsertButton(button);
        pBar->EnableDocking(CBRS_ALIGN_ANY);
        fx.m_pFrame->DockControlBar(pBar);
        fx.m_pFrame->RecalcLayout();
        fx.m_pFrame->ShowFullScreen();
        UiPump();
        UI_CHECK(fx.m_pFrame->IsFullScreen() && !pBar->IsWindowVisible(), "not in full screen");
        fx.m_pFrame->SendMessage(WM_CLOSE);
        UiPump();
        fx.m_pFrame = nullptr;
        delete pBar;
    }
    CRect rect;
    int nFlags = 0, nShowCmd = 0;
    UI_CHECK(w.ws.LoadWindowPlacement(rect, nFlags, nShowCmd) && rect == CRect(70, 80, 770, 580),
             "saved %ld,%ld,%ld,%ld", rect.left, rect.top, rect.right, rect.bottom);
    // The bar was saved as the normal layout has it: shown.
    CString strKey;
    strKey.Format("%sKivPBaseControlBar-%u", static_cast<LPCTSTR>(w.Path()), nBarId);
    HKEY hKey = nullptr;
    DWORD dwVisible = 0, cb = sizeof dwVisible;
    const bool bRead = ::RegOpenKeyExA(HKEY_CURRENT_USER, strKey, 0, KEY_READ, &hKey) == ERROR_SUCCESS &&
                       ::RegQueryValueExA(hKey, "IsVisible", nullptr, nullptr, reinterpret_cast<BYTE*>(&dwVisible),
                                          &cb) == ERROR_SUCCESS;
    if (hKey != nullptr) ::RegCloseKey(hKey);
    UI_CHECK(bRead && dwVisible == 1, "%s: read %d, IsVisible %lu", static_cast<LPCTSTR>(strKey), bRead,
             static_cast<unsigned long>(dwVisible));
}

UI_TEST(PrintPreviewHasItsOwnBarAndGivesTheOthersBack) {
    UiFrameFixture fx;
    CKivPMDIChildWnd* pChild = fx.NewChild();
    auto* pBar = new CKivPToolBar;
    UI_CHECK(pBar->Create(fx.m_pFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP, 0x7801), "bar");
    CKivPToolbarButton button(0x7001, -1, "&Go");
    button.m_bText = TRUE;
    button.m_bImage = FALSE;
    pBar->InsertButton(button);
    fx.m_pFrame->EnableDocking(CBRS_ALIGN_ANY);
    pBar->EnableDocking(CBRS_ALIGN_ANY);
    fx.m_pFrame->DockControlBar(pBar);
    UiPump();
    UI_CHECK(pBar->IsWindowVisible(), "bar shown");

    CView* pView = pChild->GetActiveView();
    UI_CHECK(KivPDoPrintPreview(pView), "preview did not start");
    UiPump();
    // The MDI frame shows the preview in place of its MDI client.
    auto* pPreview = DYNAMIC_DOWNCAST(CKivPPrintPreviewView, fx.m_pFrame->GetActiveView());
    UI_CHECK(pPreview != nullptr, "the preview is not the frame's view");
    UI_CHECK(!::IsWindowVisible(fx.m_pFrame->m_hWndMDIClient), "the MDI client stays during the preview");
    UI_CHECK(!pBar->IsWindowVisible(), "the frame's bar stays during the preview");
    CKivPPrintPreviewToolBar& previewBar = pPreview->GetToolBar();
    UI_CHECK(previewBar.IsWindowVisible() && previewBar.CommandToIndex(AFX_ID_PREVIEW_CLOSE) >= 0,
             "the preview's bar");
    UI_CHECK(previewBar.CommandToIndex(KIVP_ID_PREVIEW_ONEPAGE) < 0, "the one-page button stays on the bar");
    // The title comes from the program's text of the preview command; this
    // host has none, so the library's own.
    CString strTitle;
    previewBar.GetWindowText(strTitle);
    UI_CHECK_EQ_STR(static_cast<LPCTSTR>(strTitle), "Print Preview");
    // Alt+letter reaches only the preview's bar: "&Close" closes it.
    UI_CHECK(!fx.m_pFrame->GetFrameCore().OnMenuChar('G'), "a hidden bar took Alt+G");
    // One and two pages swap the number-of-pages button's look.
    pPreview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_NUMPAGE);
    UI_CHECK(pPreview->GetPages() == 2, "%u pages", pPreview->GetPages());
    UiCapture(fx.m_pFrame->m_hWnd).SavePng("print_preview");
    pPreview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE);
    UiPump();
    UI_CHECK(fx.m_pFrame->GetActiveView() == nullptr && pView->IsWindowVisible() &&
                 ::IsWindowVisible(fx.m_pFrame->m_hWndMDIClient),
             "the MDI client and the view are back");
    UI_CHECK(pBar->IsWindowVisible(), "the frame's bar is back");
    pBar->DestroyWindow();
    delete pBar;
}

UI_TEST(PrintPreviewPageTextWithoutStatusBarGoesToTheFrame) {
    // No library status bar: the page text is the frame's message string.
    UiFrameFixture fx;
    CKivPMDIChildWnd* pChild = fx.NewChild();
    CView* pView = pChild->GetActiveView();
    UI_CHECK(KivPDoPrintPreview(pView), "preview did not start");
    UiPump();
    auto* pPreview = DYNAMIC_DOWNCAST(CKivPPrintPreviewView, fx.m_pFrame->GetActiveView());
    UI_CHECK(pPreview != nullptr && pPreview->GetStatusBar() == nullptr, "preview without a status bar");
    UI_CHECK_EQ_STR(static_cast<LPCTSTR>(pPreview->FormatPageDescription(1, 1)), "Page 1");
    UI_CHECK_EQ_STR(static_cast<LPCTSTR>(pPreview->FormatPageDescription(2, 2)), "Pages 2-3");
    // Past the last page only the first one is named.
    UI_CHECK_EQ_STR(static_cast<LPCTSTR>(pPreview->FormatPageDescription(3, 2)), "Page 3");
    pPreview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE);
    UiPump();
}

UI_TEST(PrintPreviewBarShowsItsImagesAndSwapsThePagesImage) {
    UiFrameFixture fx;
    CKivPMDIChildWnd* pChild = fx.NewChild();
    CView* pView = pChild->GetActiveView();
    UI_CHECK(KivPDoPrintPreview(pView), "preview did not start");
    UiPump();
    auto* pPreview = DYNAMIC_DOWNCAST(CKivPPrintPreviewView, fx.m_pFrame->GetActiveView());
    UI_CHECK(pPreview != nullptr, "the preview is not the frame's view");
    CKivPPrintPreviewToolBar& bar = pPreview->GetToolBar();
    // The bar's own resource: its images, the one-page button taken out
    // with its image kept for the swap.
    UI_CHECK(::FindResourceA(AfxGetResourceHandle(), MAKEINTRESOURCEA(KIVP_IDR_PRINT_PREVIEW), RT_TOOLBAR) != nullptr &&
                 ::FindResourceA(AfxGetResourceHandle(), MAKEINTRESOURCEA(KIVP_IDR_PRINT_PREVIEW), RT_BITMAP) != nullptr,
             "the preview bar's resources are missing");
    UI_CHECK(bar.GetResourceID() == KIVP_IDR_PRINT_PREVIEW, "the bar did not load its resource (%u)",
             bar.GetResourceID());
    UI_CHECK(pPreview->GetOnePageImage() >= 0 && pPreview->GetTwoPageImage() >= 0 &&
                 pPreview->GetOnePageImage() != pPreview->GetTwoPageImage(),
             "page images %d / %d", pPreview->GetOnePageImage(), pPreview->GetTwoPageImage());
    UI_CHECK(bar.CommandToIndex(KIVP_ID_PREVIEW_ONEPAGE) < 0, "the one-page button stays on the bar");
    CKivPToolbarButton* pPrint = bar.GetButton(bar.CommandToIndex(AFX_ID_PREVIEW_PRINT));
    CKivPToolbarButton* pClose = bar.GetButton(bar.CommandToIndex(AFX_ID_PREVIEW_CLOSE));
    CKivPToolbarButton* pPages = bar.GetButton(bar.CommandToIndex(AFX_ID_PREVIEW_NUMPAGE));
    UI_CHECK(pPrint != nullptr && pPrint->m_bImage && pPrint->m_bText && pPrint->GetImage() >= 0,
             "print shows image and text");
    UI_CHECK_EQ_STR(static_cast<LPCTSTR>(pPrint->m_strText), "&Print...");
    UI_CHECK(pClose != nullptr && !pClose->m_bImage && pClose->m_bText, "close shows text only");
    UI_CHECK_EQ_STR(static_cast<LPCTSTR>(pClose->m_strText), "&Close");
    UI_CHECK(pPages != nullptr && pPages->m_bImage, "the pages button shows its image");

    // The update of the pages button swaps its image with the page count;
    // what the bar shows over the button changes with it.
    auto update = [&] {
        fx.m_pFrame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
        bar.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        UiPump();
        return UiCapture(bar.m_hWnd);
    };
    const CRect rectPages = pPages->Rect();
    auto buttonPixels = [&](const UiCapture& shot) {
        std::vector<COLORREF> v;
        for (int y = rectPages.top; y < rectPages.bottom; y++)
            for (int x = rectPages.left; x < rectPages.right; x++) v.push_back(shot.Pixel(x, y));
        return v;
    };
    UI_CHECK(pPreview->GetPages() == 1, "%u pages at the start", pPreview->GetPages());
    const UiCapture one = update();
    one.SavePng("print_preview_one_page");
    UI_CHECK(pPages->GetImage() == pPreview->GetOnePageImage(), "one page: image %d", pPages->GetImage());
    pPreview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_NUMPAGE);
    UI_CHECK(pPreview->GetPages() == 2, "%u pages", pPreview->GetPages());
    const UiCapture two = update();
    two.SavePng("print_preview_two_pages");
    UI_CHECK(pPages->GetImage() == pPreview->GetTwoPageImage(), "two pages: image %d", pPages->GetImage());
    UI_CHECK(buttonPixels(one) != buttonPixels(two), "the button looks the same for one and two pages");
    // The picture is drawn: black outlines on the button.
    bool bDark = false;
    for (COLORREF c : buttonPixels(two)) bDark = bDark || c == RGB(0, 0, 0);
    UI_CHECK(bDark, "no image drawn on the pages button");
    pPreview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_NUMPAGE);
    update();
    UI_CHECK(pPages->GetImage() == pPreview->GetOnePageImage(), "back to one page: image %d", pPages->GetImage());
    pPreview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE);
    UiPump();
}

namespace {

// A real pointer move (input, not a message), so that mouse hooks see it.
void MovePointer(int x, int y) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dx = static_cast<LONG>((x * 65535LL) / (::GetSystemMetrics(SM_CXSCREEN) - 1));
    in.mi.dy = static_cast<LONG>((y * 65535LL) / (::GetSystemMetrics(SM_CYSCREEN) - 1));
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    ::SendInput(1, &in, sizeof in);
}

}  // namespace

UI_TEST(HelpModeHookLightsToolBarButtonsUnderTheCapture) {
    UiFrameFixture fx;
    auto* pBar = new CKivPToolBar;
    UI_CHECK(pBar->Create(fx.m_pFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP, 0x7802), "bar");
    for (UINT nID : {0x7011u, 0x7012u}) {
        CKivPToolbarButton button(nID, -1, nID == 0x7011 ? "&Uno" : "&Dos");
        button.m_bText = TRUE;
        button.m_bImage = FALSE;
        pBar->InsertButton(button);
    }
    fx.m_pFrame->EnableDocking(CBRS_ALIGN_ANY);
    pBar->EnableDocking(CBRS_ALIGN_ANY);
    fx.m_pFrame->DockControlBar(pBar);
    fx.m_pFrame->RecalcLayout();
    UiPump();
    CRect r0 = pBar->GetButton(0)->Rect(), r1 = pBar->GetButton(1)->Rect();
    pBar->ClientToScreen(&r0);
    pBar->ClientToScreen(&r1);
    // The frame holds the capture, as in help mode: the bar sees no moves
    // of its own, the hook lights the button under the pointer.
    fx.m_pFrame->SetCapture();
    UI_CHECK(CKivPToolBar::SetHelpModeHook(TRUE) && CKivPToolBar::IsHelpModeHookInstalled(), "hook installed");
    MovePointer(r1.CenterPoint().x, r1.CenterPoint().y);
    UiPumpUntil([&] { return pBar->GetHotIndex() == 1; }, 2000);
    CPoint ptNow;
    ::GetCursorPos(&ptNow);
    UI_CHECK(::WindowFromPoint(r1.CenterPoint()) == pBar->m_hWnd, "the bar is not under the button's centre");
    UI_CHECK(pBar->GetHotIndex() == 1, "second button lit: %d (pointer at %ld,%ld for %ld,%ld)", pBar->GetHotIndex(),
             ptNow.x, ptNow.y, r1.CenterPoint().x, r1.CenterPoint().y);
    MovePointer(r0.CenterPoint().x, r0.CenterPoint().y);
    UiPumpUntil([&] { return pBar->GetHotIndex() == 0; }, 2000);
    UI_CHECK(pBar->GetHotIndex() == 0, "first button lit: %d", pBar->GetHotIndex());
    // Away from the bar nothing is lit; the hook's removal leaves none lit.
    MovePointer(r0.left + 200, r0.bottom + 150);
    UiPumpUntil([&] { return pBar->GetHotIndex() == -1; }, 2000);
    UI_CHECK(pBar->GetHotIndex() == -1, "nothing lit off the bar: %d", pBar->GetHotIndex());
    MovePointer(r0.CenterPoint().x, r0.CenterPoint().y);
    UiPumpUntil([&] { return pBar->GetHotIndex() == 0; }, 2000);
    UI_CHECK(pBar->GetHotIndex() == 0, "first button not lit again: %d", pBar->GetHotIndex());
    UI_CHECK(CKivPToolBar::SetHelpModeHook(FALSE) && !CKivPToolBar::IsHelpModeHookInstalled(), "hook removed");
    UI_CHECK(pBar->GetHotIndex() == -1, "still lit after the hook: %d", pBar->GetHotIndex());
    UI_CHECK(!CKivPToolBar::SetHelpModeHook(FALSE), "removing twice");
    ::ReleaseCapture();
    pBar->DestroyWindow();
    delete pBar;
}

// Help mode: a click on what has no help (the frame's caption) keeps the
// mode on; the next click, on a control, asks for that control's help and
// ends it. Escape ends it with no help call.
UI_TEST(HelpModeStaysOnAfterAClickOnNothingWithHelp) {
    UiFrameFixture fx;
    CButton button;
    UI_CHECK(button.Create("Ayuda", WS_CHILD | WS_VISIBLE, CRect(20, 20, 120, 50), fx.m_pFrame, 0x7050), "button");
    ::SetWindowPos(button.m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    UiPump();
    CRect rectFrame, rectButton;
    fx.m_pFrame->GetWindowRect(rectFrame);
    button.GetWindowRect(rectButton);
    UI_CHECK(::WindowFromPoint(rectButton.CenterPoint()) == button.m_hWnd, "the button is not on top");
    CPoint ptCaption(rectFrame.CenterPoint().x, rectFrame.top + ::GetSystemMetrics(SM_CYFRAME) + 4);
    UI_CHECK(::WindowFromPoint(ptCaption) == fx.m_pFrame->m_hWnd, "the caption is not the frame's");
    auto postClick = [&fx](CPoint pt) {
        fx.m_pFrame->ScreenToClient(&pt);
        fx.m_pFrame->PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    };

    postClick(ptCaption);
    postClick(rectButton.CenterPoint());
    fx.m_pFrame->SendMessage(WM_COMMAND, ID_CONTEXT_HELP);
    UI_CHECK((fx.m_pFrame->m_helpCalls == std::vector<DWORD_PTR>{0, HID_BASE_CONTROL + 0x7050}),
             "help calls: %zu", fx.m_pFrame->m_helpCalls.size());
    UI_CHECK(!fx.m_pFrame->m_bHelpMode && !fx.m_pFrame->m_bContextHelp && ::GetCapture() == nullptr,
             "help mode still on");
    UI_CHECK(!CKivPToolBar::IsHelpModeHookInstalled(), "tool bars' hook left installed");

    fx.m_pFrame->m_helpCalls.clear();
    fx.m_pFrame->PostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    fx.m_pFrame->SendMessage(WM_COMMAND, ID_CONTEXT_HELP);
    UI_CHECK(fx.m_pFrame->m_helpCalls.empty(), "Escape asked for help");
    UI_CHECK(!fx.m_pFrame->m_bHelpMode && ::GetCapture() == nullptr, "help mode on after Escape");
    button.DestroyWindow();
}
