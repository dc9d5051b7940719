// Docking panes grouped by an outlook bar: the library makes one when a
// pane's tab-group class is the outlook bar, the panes become its pages
// (stacked page buttons), a pane dragged onto its buttons joins it, and a
// pane leaves it again by a double click.
#include "../../../docking/tests/ui/pane_support.h"

#include "KivPBaseTabWnd.h"
#include "KivPDockManager.h"
#include "KivPLibrary.h"
#include "KivPOutlookBar.h"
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
    UiPumpFor(100);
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
