// Docking panes grouped by an outlook bar: the library makes one when a
// pane's tab-group class is the outlook bar, the panes become its pages
// (stacked page buttons), a pane dragged onto its buttons joins it, and a
// pane leaves it again by a double click; a page torn off an outlook bar
// gathers the panes dropped onto it into a new outlook bar.
#include "../../../docking/tests/ui/pane_support.h"

#include "KivPBaseTabWnd.h"
#include "KivPDockManager.h"
#include "KivPLibrary.h"
#include "KivPMultiMiniFrameWnd.h"
#include "KivPOutlookBar.h"
#include "KivPOutlookBarDockingPane.h"
#include "KivPOutlookPageFrame.h"
#include "KivPOutlookBarPane.h"
#include "KivPOutlookWnd.h"

#include <string>

namespace {

std::string Text(CWnd* pWnd) { return UiWindowText(pWnd->GetSafeHwnd()); }

std::string Label(CKivPBaseTabWnd* pTabs, int iTab) {
    CString str;
    pTabs->GetTabLabel(iTab, str);
    return static_cast<LPCTSTR>(str);
}

}  // namespace

UI_TEST(OutlookBarGroupsDockingPanesAsPages) {
    UI_CHECK(RUNTIME_CLASS(CKivPOutlookBar)->IsDerivedFrom(RUNTIME_CLASS(CKivPBaseTabbedBar)), "a tabbed bar");
    PaneFixture f(false);
    CColourPane* pUno = f.AddPane("Uno", 241, RGB(255, 255, 255), CBRS_ALIGN_LEFT, 200, 300);
    CColourPane* pDos = f.AddPane("Dos", 242, RGB(0, 0, 160));
    pUno->SetTabbedControlBarRTC(RUNTIME_CLASS(CKivPOutlookBar));
    const CRect rectUno = f.InFrame(pUno);

    CKivPBaseTabbedBar* pGroup = nullptr;
    CKivPDockingControlBar* pResult = pDos->AttachToTabWnd(pUno, KIVP_DM_RECT, TRUE, &pGroup);
    UiPump();
    auto* pOutlook = DYNAMIC_DOWNCAST(CKivPOutlookBar, pGroup);
    UI_CHECK(pOutlook != nullptr && pResult == pGroup, "the group is an outlook bar");
    CKivPOutlookWnd* pTabs = pOutlook->GetUnderlinedWindow();
    UI_CHECK(pTabs != nullptr && pTabs == pOutlook->GetUnderlyingTabWnd(), "its tab window is the outlook window");
    UI_CHECK(pOutlook->GetTabsNum() == 2 && Label(pTabs, 0) == "Uno" && Label(pTabs, 1) == "Dos", "two pages: %s %s",
             Label(pTabs, 0).c_str(), Label(pTabs, 1).c_str());
    UI_CHECK(pUno->GetParentTabbedBar() == pOutlook && pDos->GetParentTabbedBar() == pOutlook, "panes are its tabs");
    UI_CHECK(pUno->GetCaptionHeight() == 0 && pOutlook->GetCaptionHeight() > 0, "the group has the caption");
    const CRect rectGroup = f.InFrame(pOutlook);
    UI_CHECK(rectGroup.left == rectUno.left && rectGroup.top == rectUno.top, "at Uno's place (%ld,%ld)",
             rectGroup.left, rectGroup.top);

    // Dos active: both page buttons stand at the top, Dos's page below them.
    const int h = pTabs->GetTabsHeight();
    CRect r0, r1;
    pTabs->GetTabRect(0, r0);
    pTabs->GetTabRect(1, r1);
    UI_CHECK(pTabs->GetActiveTab() == 1 && r0.top == 0 && r1.top == h, "buttons at the top: %ld %ld", r0.top, r1.top);
    CRect rectPage;
    pDos->GetWindowRect(rectPage);
    pTabs->ScreenToClient(rectPage);
    UI_CHECK(rectPage == pTabs->GetPageRect(), "Dos fills the page (%ld,%ld)-(%ld,%ld)", rectPage.left, rectPage.top,
             rectPage.right, rectPage.bottom);
    UI_CHECK(Text(pOutlook) == "Dos", "caption follows the page: %s", Text(pOutlook).c_str());
    pOutlook->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    UiPump();
    UiCapture cap(f.m_pFrame->m_hWnd);
    cap.SavePng("outlook_group_two_pages");
    const CRect rectDos = f.InFrame(pDos);
    UI_CHECK(cap.Pixel(rectDos.CenterPoint().x, rectDos.CenterPoint().y) == RGB(0, 0, 160), "Dos's page %06lx",
             cap.Pixel(rectDos.CenterPoint().x, rectDos.CenterPoint().y));

    // A click on Uno's button: Uno's page, Dos's button at the bottom.
    UiClick(pTabs->m_hWnd, r0.CenterPoint().x, r0.CenterPoint().y);
    pTabs->GetTabRect(1, r1);
    CRect rectClient;
    pTabs->GetClientRect(rectClient);
    UI_CHECK(pTabs->GetActiveTab() == 0 && pUno->IsWindowVisible() && !pDos->IsWindowVisible(), "Uno active");
    UI_CHECK(r1.bottom == rectClient.bottom, "Dos's button at the bottom: %ld of %ld", r1.bottom, rectClient.bottom);
    UI_CHECK(Text(pOutlook) == "Uno", "caption %s", Text(pOutlook).c_str());

    // Where a dragged pane goes: onto the page buttons (or an empty bar) it
    // becomes a page; over the page itself nothing; near an edge, beside.
    CRect rectWindow, rectTop, rectBottom;
    pOutlook->GetWindowRect(rectWindow);
    pOutlook->GetTabArea(rectTop, rectBottom);
    struct StatusCase {
        CPoint pt;
        int status;
    } cases[] = {
        {rectTop.CenterPoint(), KIVP_DOCK_STATUS_TAB},
        {rectBottom.CenterPoint(), KIVP_DOCK_STATUS_TAB},
        {CPoint(rectWindow.left + 20, rectWindow.top + pOutlook->GetCaptionHeight() / 2), KIVP_DOCK_STATUS_TAB},
        {CPoint(rectWindow.CenterPoint().x, (rectTop.bottom + rectBottom.top) / 2), KIVP_DOCK_STATUS_NONE},
        {CPoint(rectWindow.left + 3, (rectTop.bottom + rectBottom.top) / 2), KIVP_DOCK_STATUS_BESIDE},
    };
    for (const StatusCase& c : cases)
        UI_CHECK(pOutlook->GetDockingStatus(c.pt, 15) == c.status, "status at (%ld,%ld): %d", c.pt.x, c.pt.y,
                 pOutlook->GetDockingStatus(c.pt, 15));

    // A floating pane dragged onto the page buttons joins as the last page.
    CColourPane* pTres = f.AddPane("Tres", 243, RGB(0, 160, 0));
    UI_CHECK(pTres->FloatControlBar(CRect(500, 300, 660, 420), KIVP_DM_MOUSE) && pTres->GetParentMiniFrame() != nullptr,
             "Tres floats");
    UiPump();
    ::SetCursorPos(rectTop.CenterPoint().x, rectTop.CenterPoint().y);
    BOOL bDocked = FALSE;
    pTres->MoveByMouse(bDocked);
    UiPump();
    UI_CHECK(bDocked && pTres->GetParentTabbedBar() == pOutlook && pOutlook->GetTabsNum() == 3, "Tres joined: %d tabs",
             pOutlook->GetTabsNum());
    UI_CHECK(Label(pTabs, 2) == "Tres" && pTabs->GetActiveTab() == 2, "the last page, active");

    // A double click on a page button floats that pane again.
    UI_CHECK(pTabs->DetachTab(KIVP_DM_DBL_CLICK, 1), "Dos leaves");
    UiPump();
    UI_CHECK(pOutlook->GetTabsNum() == 2 && pDos->GetParentTabbedBar() == nullptr, "two pages left");
    UI_CHECK(pDos->GetParentMiniFrame() != nullptr || pDos->GetDefaultSlider() != nullptr, "Dos has a place of its own");
    // A pane that goes takes its page with it.
    pTres->DestroyWindow();
    UiPump();
    UI_CHECK(pOutlook->GetTabsNum() == 1 && Label(pTabs, 0) == "Uno", "Tres's page went");
}

// An outlook bar made by the program in a frame: with library style 0x10 it
// docks at the frame's edge; without, the frame's dock manager lists it.
UI_TEST(OutlookBarMadeInAFrameJoinsItsDocking) {
    PaneFixture f(false);
    CKivPDockManager* pManager = CKivPDockManager::FromFrame(f.m_pFrame);
    UI_CHECK(pManager != nullptr, "dock manager");
    CKivPOutlookBar docked, listed;
    // (Typed arguments: the docking bar's own Create takes a gripper flag
    // where this one takes the id.)
    UI_CHECK(docked.Create("Docked", f.m_pFrame, CRect(0, 0, 160, 300), UINT{251},
                           DWORD{WS_CHILD | WS_VISIBLE | CBRS_ALIGN_LEFT}, DWORD{KIVP_CBRS_RESIZE | 0x10}),
             "docked bar");
    UI_CHECK(listed.Create("Listed", f.m_pFrame, CRect(0, 0, 160, 300), UINT{252},
                           DWORD{WS_CHILD | WS_VISIBLE | CBRS_ALIGN_LEFT}, DWORD{KIVP_CBRS_RESIZE}),
             "listed bar");
    f.m_pFrame->RecalcLayout();
    UiPump();
    UI_CHECK(docked.IsDocked() && docked.GetEnabledAlignment() == CBRS_ALIGN_ANY, "docked at the frame");
    UI_CHECK(pManager->FindBarByID(252) == &listed && listed.GetDockSiteFrame() == f.m_pFrame,
             "listed by the frame's dock manager");
    CRect rectDocked = f.InFrame(&docked);
    UI_CHECK(rectDocked.left <= 2 && rectDocked.Width() > 0, "at the left edge: %ld", rectDocked.left);
    UiCapture cap(f.m_pFrame->m_hWnd);
    cap.SavePng("outlook_bars_in_a_frame");
    docked.DestroyWindow();
    listed.DestroyWindow();
}

namespace {

// An outlook bar docked at the frame's left edge that may float, with three
// empty pages (ids nFirstPage..+2) named Mail, Other and Notes; the objects
// outlive the frame's windows.
struct DockedOutlook {
    CKivPOutlookBar bar;
    CKivPOutlookBarPane pages[3];
    DockedOutlook(CFrameWnd* pFrame, UINT nID, UINT nFirstPage) {
        UI_CHECK(bar.Create("Shortcuts", pFrame, CRect(0, 0, 150, 320), nID,
                            DWORD{WS_CHILD | WS_VISIBLE | CBRS_ALIGN_LEFT},
                            DWORD{KIVP_CBRS_FLOAT | KIVP_CBRS_RESIZE | 0x10}),
                 "outlook bar");
        const char* names[] = {"Mail", "Other", "Notes"};
        for (int i = 0; i < 3; i++) {
            UI_CHECK(pages[i].Create(&bar, 0x50402808, nFirstPage + i), "page %d", i);
            bar.AddTab(&pages[i], names[i], (UINT)-1, TRUE);
        }
        pFrame->RecalcLayout();
        UiPump();
    }
    ~DockedOutlook() {
        for (auto& p : pages)
            if (p.GetSafeHwnd() != nullptr) p.DestroyWindow();
        if (bar.GetSafeHwnd() != nullptr) bar.DestroyWindow();
    }
};

// A pane floating on its own, its move ended with the cursor at pt.
bool DropPaneAt(CKivPDockingControlBar* pPane, CPoint pt) {
    if (pPane->GetParentMiniFrame() == nullptr)
        UI_CHECK(pPane->FloatControlBar(CRect(pt.x + 200, pt.y + 150, pt.x + 360, pt.y + 270), KIVP_DM_RECT),
                 "the pane floats");
    UiPump();
    ::SetCursorPos(pt.x, pt.y);
    BOOL bDocked = FALSE;
    pPane->MoveByMouse(bDocked);
    UiPump();
    return bDocked != FALSE;
}

}  // namespace

// A page torn off an outlook bar takes a docking pane dropped onto its
// floating frame: a new outlook bar forms there, the page its first page,
// the pane the next; another pane dropped there joins. The dock manager's
// saved layout brings that bar back at the next start, with the page taken
// from the bar the program made it in.
UI_TEST(OutlookPageTornOffGathersDroppedPanesIntoANewBar) {
    CWinApp* pApp = AfxGetApp();
    if (pApp->m_pszRegistryKey == nullptr) pApp->SetRegistryKey("ZorUiTest");
    const char* const kProfile = "UiOutlookPageGroup";
    {
        PaneFixture f(false);
        DockedOutlook outlook(f.m_pFrame, 270, 271);
        CColourPane* pDos = f.AddPane("Dos", 275, RGB(0, 0, 160));
        CColourPane* pTres = f.AddPane("Tres", 276, RGB(0, 160, 0));
        CKivPOutlookWnd* pTabs = outlook.bar.GetUnderlinedWindow();
        CKivPOutlookBarPane& page = outlook.pages[1];

        // Torn off away from the frame: the page floats alone.
        CRect rectFrame;
        f.m_pFrame->GetWindowRect(rectFrame);
        ::SetCursorPos(rectFrame.right + 40, rectFrame.top + 60);
        UI_CHECK(pTabs->DetachTab(KIVP_DM_MOUSE, 1), "torn off");
        CWnd* pPageFrame = page.GetParentMiniFrame();
        UI_CHECK(pPageFrame != nullptr, "the page floats");
        pPageFrame->SendMessage(WM_LBUTTONUP, 0, 0);
        UiPump();
        CRect rectPage;
        pPageFrame->GetWindowRect(rectPage);
        const HWND hPageFrame = pPageFrame->GetSafeHwnd();
        // A layout saved meanwhile loads again (the page's own frame is read
        // and skipped: the page stays with the bar the program makes).
        CKivPDockManager* pManager = CKivPDockManager::FromFrame(f.m_pFrame);
        UI_CHECK(pManager->SaveState(kProfile, 0) && pManager->LoadState(kProfile, 0),
                 "a layout with a floating page loads");

        // Ctrl held: the pane floats on, the page stays alone.
        UiSetCtrlState(true);
        const bool bCtrlDocked = DropPaneAt(pDos, rectPage.CenterPoint());
        UiSetCtrlState(false);
        UI_CHECK(!bCtrlDocked && pDos->GetParentTabbedBar() == nullptr, "Ctrl held: no group");

        UI_CHECK(DropPaneAt(pDos, rectPage.CenterPoint()), "Dos dropped on the page");
        auto* pGroup = DYNAMIC_DOWNCAST(CKivPOutlookBar, pDos->GetParentTabbedBar());
        UI_CHECK(pGroup != nullptr && pGroup != &outlook.bar, "a new outlook bar holds Dos");
        if (pGroup == nullptr) return;
        CKivPOutlookWnd* pGroupTabs = pGroup->GetUnderlinedWindow();
        UI_CHECK(pGroup->GetTabsNum() == 2 && Label(pGroupTabs, 0) == "Other" && Label(pGroupTabs, 1) == "Dos" &&
                     pGroupTabs->GetTabWndNoWrapper(0) == &page &&
                     DYNAMIC_DOWNCAST(CKivPOutlookBarDockingPane, pGroupTabs->GetTabWnd(0)) != nullptr,
                 "pages of the new bar: %d (%s, %s)", pGroup->GetTabsNum(), Label(pGroupTabs, 0).c_str(),
                 Label(pGroupTabs, 1).c_str());
        CWnd* pGroupFrame = pGroup->GetParentMiniFrame();
        UI_CHECK(pGroupFrame != nullptr && pGroupFrame->IsKindOf(RUNTIME_CLASS(CKivPMultiMiniFrameWnd)) &&
                     pGroupFrame->IsWindowVisible(),
                 "the bar floats in a frame of several panes");
        if (pGroupFrame == nullptr) return;
        CRect rectGroup;
        pGroupFrame->GetWindowRect(rectGroup);
        UI_CHECK(rectGroup.TopLeft() == rectPage.TopLeft(), "where the page was: (%ld,%ld) for (%ld,%ld)",
                 rectGroup.left, rectGroup.top, rectPage.left, rectPage.top);
        UI_CHECK(!::IsWindow(hPageFrame), "the page's own frame went");
        UI_CHECK(pTabs->GetTabsNum() == 2, "the first bar keeps two pages: %d", pTabs->GetTabsNum());
        UiCapture shot(pGroupFrame->m_hWnd);
        shot.SavePng("outlook_page_group_floating");

        // Another pane dropped there joins as the last page.
        UI_CHECK(DropPaneAt(pTres, rectGroup.CenterPoint()), "Tres dropped on the bar");
        UI_CHECK(pTres->GetParentTabbedBar() == pGroup && pGroup->GetTabsNum() == 3 && Label(pGroupTabs, 2) == "Tres",
                 "Tres joined: %d pages", pGroup->GetTabsNum());

        UI_CHECK(pManager->SaveState(kProfile, 0), "saved");
    }

    // The next start: the program makes its bar with its three pages and
    // its panes; the layout forms the floating bar again.
    PaneFixture f(false);
    DockedOutlook outlook(f.m_pFrame, 270, 271);
    CColourPane* pDos = f.AddPane("Dos", 275, RGB(0, 0, 160), CBRS_ALIGN_RIGHT);
    CColourPane* pTres = f.AddPane("Tres", 276, RGB(0, 160, 0), CBRS_ALIGN_RIGHT);
    CKivPDockManager* pManager = CKivPDockManager::FromFrame(f.m_pFrame);
    UI_CHECK(pManager->LoadState(kProfile, 0), "loaded");
    pManager->SetDockState();
    f.m_pFrame->RecalcLayout();
    UiPump();
    auto* pGroup = DYNAMIC_DOWNCAST(CKivPOutlookBar, pDos->GetParentTabbedBar());
    UI_CHECK(pGroup != nullptr && pGroup != &outlook.bar && pTres->GetParentTabbedBar() == pGroup,
             "Dos and Tres in an outlook bar again");
    if (pGroup == nullptr) return;
    CKivPOutlookWnd* pGroupTabs = pGroup->GetUnderlinedWindow();
    UI_CHECK(pGroup->GetTabsNum() == 3 && pGroupTabs->GetTabWndNoWrapper(0) == &outlook.pages[1] &&
                 Label(pGroupTabs, 0) == "Other" && Label(pGroupTabs, 1) == "Dos" && Label(pGroupTabs, 2) == "Tres",
             "its pages: %d (%s, %s, %s)", pGroup->GetTabsNum(), Label(pGroupTabs, 0).c_str(),
             Label(pGroupTabs, 1).c_str(), Label(pGroupTabs, 2).c_str());
    CWnd* pGroupFrame = pGroup->GetParentMiniFrame();
    const int nShown = (outlook.pages[1].IsWindowVisible() ? 1 : 0) + (pDos->IsWindowVisible() ? 1 : 0) +
                       (pTres->IsWindowVisible() ? 1 : 0);
    UI_CHECK(pGroupFrame != nullptr && pGroupFrame->IsWindowVisible() && pGroup->IsWindowVisible() && nShown == 1,
             "it floats, one page shown (%d)", nShown);
    UI_CHECK(outlook.bar.GetTabsNum() == 2, "the program's bar lent it its page: %d pages", outlook.bar.GetTabsNum());
    UiCapture shot(pGroupFrame->m_hWnd);
    shot.SavePng("outlook_page_group_restored");
}

namespace {

// Real input, as the user's hand gives it: the cursor moves to (x, y) with
// the button flags given, and the thread handles what follows.
void MouseAt(CPoint pt, DWORD dwFlags = 0) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dx = pt.x * 65535 / (::GetSystemMetrics(SM_CXSCREEN) - 1);
    in.mi.dy = pt.y * 65535 / (::GetSystemMetrics(SM_CYSCREEN) - 1);
    in.mi.dwFlags = dwFlags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    ::SendInput(1, &in, sizeof in);
    // A hand's pace: a dragged frame docks where the pointer rests for a
    // while, so the steps take the time a person's do rather than only
    // draining the queue (the callers wait for what the drag does).
    UiPumpFor(80);
}

// Pressed at ptFrom, moved in slow steps, released at ptTo.
void DragWithTheMouse(CPoint ptFrom, CPoint ptTo) {
    MouseAt(ptFrom);
    CPoint ptCheck;
    ::GetCursorPos(&ptCheck);
    if (ptCheck != ptFrom) UiFail("the cursor cannot be placed on this display");
    MouseAt(ptFrom, MOUSEEVENTF_LEFTDOWN);
    const int kSteps = 10;
    for (int i = 1; i <= kSteps; i++)
        MouseAt(CPoint(ptFrom.x + (ptTo.x - ptFrom.x) * i / kSteps, ptFrom.y + (ptTo.y - ptFrom.y) * i / kSteps));
    MouseAt(ptTo, MOUSEEVENTF_LEFTUP);
    // The drop is handled when the drag lets the mouse go.
    UiPumpUntil([] { return ::GetCapture() == nullptr; }, 3000);
}

// The outlook bar that holds the page and Dos, checked: the page its first
// tab, Dos the second, floating and shown; nullptr when it is not so.
CKivPOutlookBar* CheckNewBar(CKivPOutlookBarPane& page, CKivPDockingControlBar* pDos, CKivPOutlookBar* pFirstBar) {
    auto* pGroup = DYNAMIC_DOWNCAST(CKivPOutlookBar, pDos->GetParentTabbedBar());
    UI_CHECK(pGroup != nullptr && pGroup != pFirstBar, "a new outlook bar holds Dos");
    if (pGroup == nullptr) return nullptr;
    CKivPOutlookWnd* pTabs = pGroup->GetUnderlinedWindow();
    UI_CHECK(pGroup->GetTabsNum() == 2 && pTabs->GetTabWndNoWrapper(0) == &page && Label(pTabs, 0) == "Other" &&
                 Label(pTabs, 1) == "Dos",
             "its pages: %d (%s, %s)", pGroup->GetTabsNum(), Label(pTabs, 0).c_str(), Label(pTabs, 1).c_str());
    CWnd* pFrame = pGroup->GetParentMiniFrame();
    UI_CHECK(pFrame != nullptr && pFrame->IsWindowVisible() && pGroup->IsWindowVisible(), "it floats, shown");
    return pFrame != nullptr ? pGroup : nullptr;
}

}  // namespace

// The same by the user's hand: the page's button dragged out of the bar
// tears the page off, a floating pane dragged by its caption onto the page
// forms the new outlook bar, and the next start brings that bar back.
UI_TEST(OutlookPageTornOffByTheMouseGathersAPaneDraggedOntoIt) {
    CWinApp* pApp = AfxGetApp();
    if (pApp->m_pszRegistryKey == nullptr) pApp->SetRegistryKey("ZorUiTest");
    const char* const kProfile = "UiOutlookPageMouse";
    {
        PaneFixture f(false);
        f.m_pFrame->SetForegroundWindow();
        DockedOutlook outlook(f.m_pFrame, 280, 281);
        CColourPane* pDos = f.AddPane("Dos", 285, RGB(0, 0, 160));
        CKivPOutlookWnd* pTabs = outlook.bar.GetUnderlinedWindow();
        CKivPOutlookBarPane& page = outlook.pages[1];
        CRect rectFrame, rectButton;
        f.m_pFrame->GetWindowRect(rectFrame);
        pTabs->GetTabRect(1, rectButton);
        pTabs->ClientToScreen(rectButton);

        // The page button "Other" dragged out of the frame.
        const CPoint ptAway(rectFrame.right + 150, rectFrame.top + 120);
        DragWithTheMouse(rectButton.CenterPoint(), ptAway);
        auto* pHolder = DYNAMIC_DOWNCAST(CKivPOutlookBarDockingPane, page.GetParent());
        CWnd* pPageFrame = pHolder != nullptr ? pHolder->GetParentMiniFrame() : nullptr;
        UI_CHECK(pPageFrame != nullptr && pPageFrame->IsWindowVisible() && page.IsWindowVisible(),
                 "the page floats in its docking pane");
        UI_CHECK(pTabs->GetTabsNum() == 2 && ::GetCapture() == nullptr, "its tab left the bar: %d pages",
                 pTabs->GetTabsNum());
        if (pPageFrame == nullptr) return;
        CRect rectPage;
        pPageFrame->GetWindowRect(rectPage);
        UI_CHECK(rectPage.PtInRect(ptAway), "it went with the cursor: (%ld,%ld)-(%ld,%ld)", rectPage.left,
                 rectPage.top, rectPage.right, rectPage.bottom);
        CString strTitle;
        pPageFrame->GetWindowText(strTitle);
        UI_CHECK_EQ_STR(std::string(strTitle), "Other");
        // The whole screen: the frame, its bar, and the page floating beside
        // it, as the drop left them: no trace of the drag's outline on it.
        UiCapture(::GetDesktopWindow()).SavePng("outlook_page_torn_off_by_mouse");
        POINT ptLeft{};
        int nLeft = UiPixelsLeftOver(pPageFrame->m_hWnd, &ptLeft);
        UI_CHECK(nLeft == 0, "the outline left %d pixels on the page's frame, the first at (%ld,%ld)", nLeft,
                 ptLeft.x, ptLeft.y);

        // Dos floats below it and is dragged onto it by its caption.
        UI_CHECK(pDos->FloatControlBar(CRect(rectPage.left, rectPage.bottom + 60, rectPage.left + 180,
                                             rectPage.bottom + 200),
                                       KIVP_DM_RECT),
                 "Dos floats");
        UiPump();
        CWnd* pDosFrame = pDos->GetParentMiniFrame();
        UI_CHECK(pDosFrame != nullptr, "Dos's frame");
        if (pDosFrame == nullptr) return;
        CRect rectDos;
        pDosFrame->GetWindowRect(rectDos);
        const CPoint ptCaption(rectDos.left + 30, rectDos.top + ::GetSystemMetrics(SM_CYSMCAPTION) / 2 + 2);
        DragWithTheMouse(ptCaption, rectPage.CenterPoint());
        CKivPOutlookBar* pGroup = CheckNewBar(page, pDos, &outlook.bar);
        if (pGroup == nullptr) return;
        CWnd* pGroupFrame = pGroup->GetParentMiniFrame();
        CRect rectGroup;
        pGroupFrame->GetWindowRect(rectGroup);
        UI_CHECK(rectGroup.TopLeft() == rectPage.TopLeft(), "where the page was: (%ld,%ld) for (%ld,%ld)",
                 rectGroup.left, rectGroup.top, rectPage.left, rectPage.top);
        // Dos is the active page: its colour fills the page area.
        CRect rectDosPage;
        pDos->GetWindowRect(rectDosPage);
        UI_CHECK(pDos->IsWindowVisible() && rectGroup.PtInRect(rectDosPage.CenterPoint()), "Dos shows in the bar");
        UiCapture(::GetDesktopWindow()).SavePng("outlook_page_group_by_mouse");
        nLeft = UiPixelsLeftOver(pGroupFrame->m_hWnd, &ptLeft);
        UI_CHECK(nLeft == 0, "the outline left %d pixels on the bar's frame, the first at (%ld,%ld)", nLeft,
                 ptLeft.x, ptLeft.y);
        UiCapture dos(pDos->m_hWnd);
        UI_CHECK(dos.Pixel(dos.Width() / 2, dos.Height() / 2) == RGB(0, 0, 160), "Dos's colour %06lx",
                 dos.Pixel(dos.Width() / 2, dos.Height() / 2));

        CKivPDockManager* pManager = CKivPDockManager::FromFrame(f.m_pFrame);
        UI_CHECK(pManager->SaveState(kProfile, 0), "saved");
    }

    // The next start.
    PaneFixture f(false);
    DockedOutlook outlook(f.m_pFrame, 280, 281);
    CColourPane* pDos = f.AddPane("Dos", 285, RGB(0, 0, 160), CBRS_ALIGN_RIGHT);
    CKivPDockManager* pManager = CKivPDockManager::FromFrame(f.m_pFrame);
    UI_CHECK(pManager->LoadState(kProfile, 0), "loaded");
    pManager->SetDockState();
    f.m_pFrame->RecalcLayout();
    UiPump();
    CKivPOutlookBar* pGroup = CheckNewBar(outlook.pages[1], pDos, &outlook.bar);
    UI_CHECK(outlook.bar.GetTabsNum() == 2, "the program's bar lent it its page: %d pages", outlook.bar.GetTabsNum());
    if (pGroup != nullptr) UiCapture(::GetDesktopWindow()).SavePng("outlook_page_group_by_mouse_restored");
}

// A drag of the torn-off page's frame by its caption, ended by the release
// away from everything (the frame goes there) or by Esc (it stays): no
// trace of the outline stays on the frame either way.
UI_TEST(OutlookPageFrameDragEndsWithoutATraceOfItsOutline) {
    enum End { kRelease, kEscape };
    for (End end : {kRelease, kEscape}) {
        const char* const name = end == kRelease ? "release" : "Esc";
        PaneFixture f(false);
        f.m_pFrame->SetForegroundWindow();
        DockedOutlook outlook(f.m_pFrame, 280, 281);
        CKivPOutlookWnd* pTabs = outlook.bar.GetUnderlinedWindow();
        CRect rectFrame, rectButton;
        f.m_pFrame->GetWindowRect(rectFrame);
        pTabs->GetTabRect(1, rectButton);
        pTabs->ClientToScreen(rectButton);
        DragWithTheMouse(rectButton.CenterPoint(), CPoint(rectFrame.right + 150, rectFrame.top + 120));
        auto* pHolder = DYNAMIC_DOWNCAST(CKivPOutlookBarDockingPane, outlook.pages[1].GetParent());
        CWnd* pPageFrame = pHolder != nullptr ? pHolder->GetParentMiniFrame() : nullptr;
        UI_CHECK(pPageFrame != nullptr, "%s: the page floats", name);
        if (pPageFrame == nullptr) return;
        CRect rectStart;
        pPageFrame->GetWindowRect(rectStart);
        const CPoint ptCaption(rectStart.left + 30, rectStart.top + ::GetSystemMetrics(SM_CYSMCAPTION) / 2 + 2);
        const CSize offset(60, 200);
        MouseAt(ptCaption);
        MouseAt(ptCaption, MOUSEEVENTF_LEFTDOWN);
        for (int i = 1; i <= 5; i++) MouseAt(ptCaption + CSize(offset.cx * i / 5, offset.cy * i / 5));
        if (end == kEscape) {
            pPageFrame->SendMessage(WM_CHAR, VK_ESCAPE, 0);
            UiPump();
        }
        MouseAt(ptCaption + offset, MOUSEEVENTF_LEFTUP);
        UiPumpUntil([] { return ::GetCapture() == nullptr; }, 3000);
        CRect rectEnd;
        pPageFrame->GetWindowRect(rectEnd);
        const CRect rectExpected = end == kRelease ? rectStart + CPoint(offset.cx, offset.cy) : rectStart;
        UI_CHECK(rectEnd == rectExpected && ::GetCapture() == nullptr, "%s: the frame at (%ld,%ld), expected (%ld,%ld)",
                 name, rectEnd.left, rectEnd.top, rectExpected.left, rectExpected.top);
        UiCapture(::GetDesktopWindow()).SavePng(end == kRelease ? "outlook_page_frame_dragged" : "outlook_page_frame_drag_escaped");
        POINT ptLeft{};
        const int nLeft = UiPixelsLeftOver(pPageFrame->m_hWnd, &ptLeft);
        UI_CHECK(nLeft == 0, "%s: the outline left %d pixels on the frame, the first at (%ld,%ld)", name, nLeft,
                 ptLeft.x, ptLeft.y);
    }
}

namespace {

// A pane floating as earlier builds floated a torn-off page: in the page
// frame class they had.
class CEarlierBuildPane : public CColourPane {
public:
    explicit CEarlierBuildPane(COLORREF clr) : CColourPane(clr) { m_pMiniFrameRTC = RUNTIME_CLASS(CKivPOutlookPageFrame); }
};

}  // namespace

// A layout an earlier build saved while a page floated in its own frame
// loads: that frame makes nothing, the rest of the layout comes back.
UI_TEST(OutlookLayoutOfAnEarlierBuildLoads) {
    CWinApp* pApp = AfxGetApp();
    if (pApp->m_pszRegistryKey == nullptr) pApp->SetRegistryKey("ZorUiTest");
    const char* const kProfile = "UiOutlookEarlierLayout";
    {
        PaneFixture f(false);
        auto* pOld = new CEarlierBuildPane(RGB(160, 0, 0));
        f.m_panes.push_back(pOld);
        UI_CHECK(pOld->Create("Antigua", f.m_pFrame, CRect(0, 0, 160, 200), TRUE, 291,
                              WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | CBRS_ALIGN_LEFT, 0x20,
                              KIVP_CBRS_FLOAT | KIVP_CBRS_RESIZE | KIVP_CBRS_CLOSE),
                 "pane");
        pOld->EnableDocking(CBRS_ALIGN_ANY);
        UI_CHECK(pOld->DockToFrameEdge(CBRS_ALIGN_LEFT), "docked");
        f.AddPane("Dos", 292, RGB(0, 0, 160), CBRS_ALIGN_RIGHT);
        UI_CHECK(pOld->FloatControlBar(CRect(800, 200, 960, 400), KIVP_DM_RECT), "floats");
        UiPump();
        CWnd* pOldFrame = pOld->GetParentMiniFrame();
        UI_CHECK(pOldFrame != nullptr && pOldFrame->IsKindOf(RUNTIME_CLASS(CKivPOutlookPageFrame)),
                 "in the earlier frame class");
        UI_CHECK(CKivPDockManager::FromFrame(f.m_pFrame)->SaveState(kProfile, 0), "saved");
    }
    PaneFixture f(false);
    CColourPane* pOld = f.AddPane("Antigua", 291, RGB(160, 0, 0), CBRS_ALIGN_LEFT);
    CColourPane* pDos = f.AddPane("Dos", 292, RGB(0, 0, 160), CBRS_ALIGN_LEFT);
    CKivPDockManager* pManager = CKivPDockManager::FromFrame(f.m_pFrame);
    UI_CHECK(pManager->LoadState(kProfile, 0), "loaded");
    pManager->SetDockState();
    f.m_pFrame->RecalcLayout();
    UiPump();
    UI_CHECK(pOld->GetParentMiniFrame() == nullptr, "the earlier frame made nothing");
    CRect rectClient;
    f.m_pFrame->GetClientRect(rectClient);
    const CRect rectDos = f.InFrame(pDos);
    UI_CHECK(pDos->GetParentMiniFrame() == nullptr && rectDos.left > rectClient.Width() / 2,
             "Dos docked at the right again: (%ld,%ld)-(%ld,%ld)", rectDos.left, rectDos.top, rectDos.right,
             rectDos.bottom);
}
