// Panes combined as tabs of one tabbed bar: attaching makes one bar whose
// caption follows its active tab, a third pane joins the same bar, tab
// moves reach the frame, renames can be vetoed by the bar, hiding and
// removing tabs, and what can and cannot be torn off.
#include "pane_support.h"

#include "KivPBaseTabWnd.h"
#include "KivPDockingCBWrapper.h"
#include "KivPLibrary.h"
#include "KivPMiniFrameWnd.h"
#include "KivPSlider.h"
#include "KivPStaticDockingBar.h"
#include "KivPSystemData.h"
#include "KivPTabWnd.h"
#include "KivPTabbedControlBar.h"

#include <string>

namespace {

std::string Text(CWnd* pWnd) { return UiWindowText(pWnd->GetSafeHwnd()); }

std::string Label(CKivPBaseTabWnd* pTabs, int iTab) {
    CString str;
    pTabs->GetTabLabel(iTab, str);
    return static_cast<LPCTSTR>(str);
}

// A tabbed bar that answers renames with a veto while m_nVeto is set.
class CVetoTabbedBar : public CKivPTabbedControlBar {
    DECLARE_DYNCREATE(CVetoTabbedBar)
public:
    static LRESULT m_nVeto;
    static int m_nAsked;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == KIVM_ON_RENAME_TAB) {
            m_nAsked++;
            return m_nVeto;
        }
        return CKivPTabbedControlBar::WindowProc(message, wParam, lParam);
    }
};
IMPLEMENT_DYNCREATE(CVetoTabbedBar, CKivPTabbedControlBar)
LRESULT CVetoTabbedBar::m_nVeto = 0;
int CVetoTabbedBar::m_nAsked = 0;

// Renames tab iTab in place to text (the user's double click and Enter).
void RenameInPlace(CKivPBaseTabWnd* pTabs, int iTab, const char* text) {
    UI_CHECK(pTabs->StartRenameTab(iTab), "rename %d started", iTab);
    CEdit* pEdit = pTabs->GetRenameEdit();
    UI_CHECK(pEdit != nullptr, "edit");
    pEdit->SetWindowText(text);
    UiKey(pEdit->m_hWnd, VK_RETURN);
}

}  // namespace

UI_TEST(TabbedBarFromAttachingAPaneFollowsItsActiveTab) {
    PaneFixture f(false);
    const size_t nBarsBefore = CKivPTabbedControlBar::GetTabbedControlBarList().size();
    CColourPane* pUno = f.AddPane("Uno", 201, RGB(255, 255, 255), CBRS_ALIGN_LEFT);
    CColourPane* pDos = f.AddPane("Dos", 202, RGB(0, 0, 160));
    UI_CHECK(pDos->DockToBarSide(pUno, CBRS_ALIGN_BOTTOM), "dock below");
    CKivPSlider* pGroup = pUno->GetDefaultSlider();
    UI_CHECK(pGroup != nullptr, "group slider");
    const CRect rectUno = f.InFrame(pUno);

    CKivPBaseTabbedBar* pTabbed = nullptr;
    CKivPDockingControlBar* pResult = pDos->AttachToTabWnd(pUno, KIVP_DM_RECT, TRUE, &pTabbed);
    UiPump();
    UI_CHECK(pTabbed != nullptr && pResult == pTabbed && pTabbed->IsKindOf(RUNTIME_CLASS(CKivPTabbedControlBar)),
             "a new tabbed control bar");
    UI_CHECK(CKivPTabbedControlBar::GetTabbedControlBarList().size() == nBarsBefore + 1, "one tabbed bar");
    UI_CHECK(pTabbed->GetTabsNum() == 2 && pTabbed->GetVisibleTabsNum() == 2, "%d tabs", pTabbed->GetTabsNum());
    CKivPBaseTabWnd* pTabs = pTabbed->GetUnderlyingTabWnd();
    // The panes live in the tab window, without their own captions; the bar
    // took the first pane's place in its group.
    UI_CHECK(pUno->IsTabbed() && pDos->IsTabbed() && pUno->GetParentTabbedBar() == pTabbed, "panes are tabs");
    UI_CHECK(pUno->GetCaptionHeight() == 0 && pDos->GetCaptionHeight() == 0, "tabs lose their captions");
    UI_CHECK(pTabbed->GetDefaultSlider() == pGroup && pUno->GetDefaultSlider() == nullptr, "bar in the group");
    UI_CHECK(pTabbed->GetCaptionHeight() > 0 && pTabbed->IsWindowVisible(), "the bar has the caption");
    const CRect rectTabbed = f.InFrame(pTabbed);
    UI_CHECK(rectTabbed.left == rectUno.left && rectTabbed.top == rectUno.top, "at Uno's place (%ld,%ld)",
             rectTabbed.left, rectTabbed.top);
    // The caption follows the active tab.
    UI_CHECK(pTabs->GetActiveTab() == 1 && Text(pTabbed) == "Dos", "caption %s", Text(pTabbed).c_str());
    UI_CHECK(pTabs->SetActiveTab(0), "activate Uno");
    UiPump();
    UI_CHECK(Text(pTabbed) == "Uno", "caption %s", Text(pTabbed).c_str());
    UI_CHECK(pUno->IsWindowVisible() && !pDos->IsWindowVisible(), "the active pane shows");
    // Docking onto its caption makes a tab; onto its middle nothing; near an edge, beside.
    CRect rectWindow;
    pTabbed->GetWindowRect(rectWindow);
    const int cyCaption = pTabbed->GetCaptionHeight();
    struct StatusCase {
        CPoint pt;
        int status;
    } cases[] = {
        {CPoint(rectWindow.left + 20, rectWindow.top + cyCaption / 2), KIVP_DOCK_STATUS_TAB},
        {rectWindow.CenterPoint(), KIVP_DOCK_STATUS_NONE},
        {CPoint(rectWindow.left + 5, rectWindow.CenterPoint().y), KIVP_DOCK_STATUS_BESIDE},
        {CPoint(rectWindow.CenterPoint().x, rectWindow.bottom - 3), KIVP_DOCK_STATUS_TAB},  // the tabs at the bottom
    };
    for (const StatusCase& c : cases)
        UI_CHECK(pTabbed->GetDockingStatus(c.pt, 15) == c.status, "status at (%ld,%ld): %d", c.pt.x, c.pt.y,
                 pTabbed->GetDockingStatus(c.pt, 15));

    // A third pane dropped on a tab joins the same bar.
    CColourPane* pTres = f.AddPane("Tres", 203, RGB(0, 160, 0), CBRS_ALIGN_RIGHT);
    CKivPBaseTabbedBar* pSame = nullptr;
    UI_CHECK(pTres->AttachToTabWnd(pDos, KIVP_DM_RECT, TRUE, &pSame) == pTres && pSame == pTabbed, "joins the bar");
    UiPump();
    UI_CHECK(pTabbed->GetTabsNum() == 3 && Text(pTabbed) == "Tres", "3 tabs, caption %s", Text(pTabbed).c_str());
    UI_CHECK(CKivPTabbedControlBar::GetTabbedControlBarList().size() == nBarsBefore + 1, "still one tabbed bar");
    pTabbed->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    UiPump();
    UiCapture cap(f.m_pFrame->m_hWnd);
    cap.SavePng("tabbed_bar_three_tabs");
    const CRect rectPage = f.InFrame(pTres);
    UI_CHECK(cap.Pixel(rectPage.CenterPoint().x, rectPage.CenterPoint().y) == RGB(0, 160, 0), "active page %06lx",
             cap.Pixel(rectPage.CenterPoint().x, rectPage.CenterPoint().y));

    // Dragging tab 0 onto tab 2 tells the bar's frame: moved from 0 to 2.
    f.m_pFrame->m_moves.clear();
    CRect rectTab;
    UI_CHECK(pTabs->GetTabRect(0, rectTab), "tab 0 laid out");
    UiPostAndPump(pTabs->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(rectTab.CenterPoint().x, rectTab.CenterPoint().y));
    pTabs->GetTabRect(2, rectTab);
    UiPostAndPump(pTabs->m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(rectTab.right - 3, rectTab.CenterPoint().y));
    pTabs->GetTabRect(2, rectTab);
    UiPostAndPump(pTabs->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(rectTab.CenterPoint().x, rectTab.CenterPoint().y));
    UI_CHECK(f.m_pFrame->m_moves.size() == 1 && f.m_pFrame->m_moves[0].first == 0 &&
                 f.m_pFrame->m_moves[0].second == 2,
             "%zu moves told", f.m_pFrame->m_moves.size());
    UI_CHECK(pTabs->GetTabWnd(2) == pUno, "Uno is the third tab");
}

UI_TEST(FloatingTabbedBarIsFoundThroughItsTabs) {
    // A tabbed bar made at run time has no id of its own (-1): floating, it
    // is found by the ids of the bars in its tabs, and no two such bars
    // share one entry under -1.
    PaneFixture f(false);
    CColourPane* pUno = f.AddPane("Uno", 201, RGB(255, 255, 255), CBRS_ALIGN_LEFT);
    CColourPane* pDos = f.AddPane("Dos", 202, RGB(0, 0, 160));
    CKivPBaseTabbedBar* pTabbed = nullptr;
    pDos->AttachToTabWnd(pUno, KIVP_DM_RECT, TRUE, &pTabbed);
    UiPump();
    UI_CHECK(pTabbed != nullptr && pTabbed->GetDlgCtrlID() == -1, "a run-time tabbed bar");
    UI_CHECK(pTabbed->FloatControlBar(CRect(300, 200, 500, 360), KIVP_DM_DBL_CLICK, true), "floats");
    UiPump();
    UI_CHECK(pTabbed->GetParentMiniFrame() != nullptr, "in a floating frame");
    UI_CHECK(CKivPMiniFrameWnd::FindFloatingBarByID(201) == pUno && CKivPMiniFrameWnd::FindFloatingBarByID(202) == pDos,
             "tabs found by their ids");
    UI_CHECK(CKivPMiniFrameWnd::FindFloatingBarByID(static_cast<UINT>(-1)) == nullptr, "nothing under -1");
    CObList lst;
    CKivPMiniFrameWnd::GetFloatingBars(lst);
    UI_CHECK(lst.Find(pUno) != nullptr && lst.Find(pDos) != nullptr && lst.Find(pTabbed) == nullptr,
             "floating bars: the tabs");
    // Docked again, it leaves the map with its tabs.
    UI_CHECK(pTabbed->DockToRecentPos(), "docks back");
    UiPump();
    UI_CHECK(pTabbed->GetParentMiniFrame() == nullptr, "docked");
    UI_CHECK(CKivPMiniFrameWnd::FindFloatingBarByID(201) == nullptr && CKivPMiniFrameWnd::FindFloatingBarByID(202) == nullptr,
             "no longer floating");
}

UI_TEST(TabbedBarHidesRenamesAndGoesWithItsLastTab) {
    PaneFixture f(false);
    const char* names[] = {"A", "B", "C", "D", "E"};
    std::vector<CColourPane*> panes;
    for (int i = 0; i < 5; i++)
        panes.push_back(f.AddPane(names[i], 210 + i, RGB(40 * i, 100, 200), i == 0 ? CBRS_ALIGN_LEFT : 0));
    // Made through the first pane's tabbed-bar class.
    panes[0]->SetTabbedControlBarRTC(RUNTIME_CLASS(CVetoTabbedBar));
    CKivPBaseTabbedBar* pTabbed = nullptr;
    for (int i = 1; i < 5; i++) panes[i]->AttachToTabWnd(panes[0], KIVP_DM_RECT, FALSE, &pTabbed);
    UI_CHECK(pTabbed != nullptr && pTabbed->IsKindOf(RUNTIME_CLASS(CVetoTabbedBar)) && pTabbed->GetTabsNum() == 5,
             "five tabs in the bar of the pane's class");
    CKivPBaseTabWnd* pTabs = pTabbed->GetUnderlyingTabWnd();
    UI_CHECK(pTabs->GetActiveTab() == 0, "not activated: %d", pTabs->GetActiveTab());

    // Hiding the active third tab activates the second; the caption follows.
    pTabs->SetActiveTab(2);
    UI_CHECK(pTabbed->ShowTab(panes[2], FALSE, FALSE, FALSE), "hide C");
    UI_CHECK(pTabs->GetActiveTab() == 1 && Text(pTabbed) == "B", "active %d, caption %s", pTabs->GetActiveTab(),
             Text(pTabbed).c_str());
    UI_CHECK(pTabbed->GetVisibleTabsNum() == 4 && pTabbed->IsWindowVisible(), "four visible");

    // Renaming: the bar may veto; an empty name asks nothing.
    pTabs->EnableTabRename(TRUE);
    struct RenameCase {
        const char* text;
        LRESULT veto;
        const char* label;
        int asked;
    } renames[] = {{"Vetado", 1, "B", 1}, {"", 0, "B", 0}, {"Nuevo", 0, "Nuevo", 1}};
    for (const RenameCase& c : renames) {
        CVetoTabbedBar::m_nVeto = c.veto;
        CVetoTabbedBar::m_nAsked = 0;
        RenameInPlace(pTabs, 1, c.text);
        UI_CHECK(Label(pTabs, 1) == c.label && CVetoTabbedBar::m_nAsked == c.asked, "%s: label %s, asked %d", c.text,
                 Label(pTabs, 1).c_str(), CVetoTabbedBar::m_nAsked);
    }
    UI_CHECK(Text(panes[1]) == "Nuevo" && Text(pTabbed) == "Nuevo", "pane %s, caption %s", Text(panes[1]).c_str(),
             Text(pTabbed).c_str());
    // A pane's new text renames its tab.
    panes[3]->SetWindowText("Delta");
    UI_CHECK(Label(pTabs, 3) == "Delta", "tab %s", Label(pTabs, 3).c_str());

    // Removing tabs; the last one takes the bar with it, the panes stay.
    const HWND hTabbed = pTabbed->m_hWnd;
    for (int i = 4; i >= 1; i--) UI_CHECK(pTabbed->RemoveControlBar(panes[i]), "remove %d", i);
    UI_CHECK(::IsWindow(hTabbed) && pTabbed->GetTabsNum() == 1, "one left");
    UI_CHECK(!pTabbed->RemoveControlBar(panes[1]), "no longer a tab");
    UI_CHECK(pTabbed->RemoveControlBar(panes[0]), "remove the last");
    UiPump();
    UI_CHECK(!::IsWindow(hTabbed), "the bar went with its last tab");
    for (CColourPane* p : panes) UI_CHECK(::IsWindow(p->m_hWnd) && p->GetParent() == f.m_pFrame, "pane kept");
}

UI_TEST(TabbedBarTearsOffAllButItsLastTab) {
    PaneFixture f(false);
    CKivPBaseTabbedBar* pTabbed = f.TabbedPair(221, CBRS_ALIGN_LEFT);
    CColourPane* pUno = f.m_panes[0];
    CColourPane* pDos = f.m_panes[1];
    CKivPBaseTabWnd* pTabs = pTabbed->GetUnderlyingTabWnd();
    // A double click on the active tab floats its pane.
    UI_CHECK(pTabs->DetachTab(KIVP_DM_DBL_CLICK, 1), "Dos floats");
    UiPump();
    UI_CHECK(pTabbed->GetTabsNum() == 1 && !pDos->IsTabbed(), "one tab left");
    CWnd* pMiniFrame = pDos->GetParentMiniFrame();
    UI_CHECK(pMiniFrame != nullptr && pMiniFrame->IsKindOf(RUNTIME_CLASS(CKivPMiniFrameWnd)) &&
                 pMiniFrame->IsWindowVisible(),
             "in a mini frame");
    // The single tab stays, by any way.
    UI_CHECK(!pTabs->DetachTab(KIVP_DM_DBL_CLICK, 0) && !pTabbed->DetachControlBar(pUno, 0, KIVP_DM_MOUSE, FALSE),
             "a single tab cannot go");
    UI_CHECK(pTabbed->GetTabsNum() == 1 && pUno->GetParentTabbedBar() == pTabbed, "still a tab");
    // Floated back onto the bar's caption, the pane is a tab again.
    CRect rectWindow;
    pTabbed->GetWindowRect(rectWindow);
    ::SetCursorPos(rectWindow.left + 30, rectWindow.top + pTabbed->GetCaptionHeight() / 2);
    UiSetCtrlState(true);
    BOOL bDocked = TRUE;
    pDos->MoveByMouse(bDocked);
    UiSetCtrlState(false);
    UI_CHECK(!bDocked && pDos->GetParentMiniFrame() != nullptr, "nothing docks with Ctrl held");
    pDos->MoveByMouse(bDocked);
    UiPump();
    UI_CHECK(bDocked && pDos->GetParentTabbedBar() == pTabbed && pTabbed->GetTabsNum() == 2, "a tab again");
}

UI_TEST(TabbedBarWrapsAPlainWindowSoThatItCanBeTornOff) {
    // A plain edit put in a tab that may be torn off goes into a docking
    // wrapper: it floats by the tab's double click, the edit with it, the
    // caption its label. Put in a tab that may not be torn off, it stays as
    // it is.
    PaneFixture f(false);
    CKivPBaseTabbedBar* pTabbed = f.TabbedPair(231, CBRS_ALIGN_LEFT);
    CKivPBaseTabWnd* pTabs = pTabbed->GetUnderlyingTabWnd();
    auto* pEdit = new CEdit;  // goes with its window (the wrapper's child)
    UI_CHECK(pEdit->Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 80, 20), pTabs, 233), "edit");
    pEdit->SetWindowText("Notas");
    UI_CHECK(pTabbed->AddTab(pEdit, TRUE, TRUE, TRUE), "added");
    const int iTab = pTabs->GetTabsNum() - 1;
    auto* pWrapper = DYNAMIC_DOWNCAST(CKivPDockingCBWrapper, pTabs->GetTabWnd(iTab));
    UI_CHECK(pWrapper != nullptr && pWrapper->GetWrappedWnd() == pEdit && pEdit->GetParent() == pWrapper,
             "not wrapped");
    UI_CHECK(pTabs->GetTabWndNoWrapper(iTab) == pEdit && pTabs->GetTabFromHwnd(pEdit->m_hWnd) == iTab,
             "the tab does not lead to the edit");
    UI_CHECK(pTabs->IsTabDetachable(iTab), "cannot be torn off");
    UI_CHECK(Label(pTabs, iTab) == "Notas", "label %s", Label(pTabs, iTab).c_str());
    UI_CHECK(pTabs->DetachTab(KIVP_DM_DBL_CLICK, iTab), "not torn off");
    UiPump();
    CWnd* pMiniFrame = pWrapper->GetParentMiniFrame();
    UI_CHECK(pMiniFrame != nullptr && pMiniFrame->IsWindowVisible() && pEdit->GetParent() == pWrapper,
             "not floating with its edit");
    CRect rectWrapper, rectEdit;
    pWrapper->GetClientRect(rectWrapper);
    pEdit->GetWindowRect(rectEdit);
    UI_CHECK(rectEdit.Size() == rectWrapper.Size(), "the edit does not fill its pane");
    UI_CHECK(Text(pMiniFrame) == "Notas", "caption %s", Text(pMiniFrame).c_str());
    UI_CHECK(pTabbed->GetTabsNum() == 2, "%d tabs", pTabbed->GetTabsNum());

    CEdit fixed;
    UI_CHECK(fixed.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 80, 20), pTabs, 234), "second edit");
    UI_CHECK(pTabbed->AddTab(&fixed, TRUE, TRUE, FALSE), "added");
    const int iFixed = pTabs->GetTabsNum() - 1;
    UI_CHECK(pTabs->GetTabWnd(iFixed) == &fixed && !pTabs->IsTabDetachable(iFixed), "wrapped or detachable");
    UI_CHECK(!pTabs->DetachTab(KIVP_DM_DBL_CLICK, iFixed), "torn off");
    pTabbed->RemoveControlBar(&fixed);
    fixed.DestroyWindow();
}

UI_TEST(DockingPaneDroppedBesideAPaneOrAtTheFrameEdge) {
    PaneFixture f(false);
    CColourPane* pDocked = f.AddPane("Fija", 261, RGB(255, 255, 255), CBRS_ALIGN_LEFT);
    CColourPane* pMoving = f.AddPane("Movil", 262, RGB(0, 0, 160), CBRS_ALIGN_RIGHT);
    CRect rectClient;
    f.m_pFrame->GetClientRect(rectClient);
    f.m_pFrame->ClientToScreen(rectClient);
    struct DropCase {
        const char* what;
        CPoint (*where)(CKivPDockingControlBar* pTarget, const CRect& rectClient);
        bool bSameGroup;
        DWORD dwAlignment;
    } cases[] = {
        // Just inside the docked pane's bottom edge: below it, in its group.
        {"beside",
         [](CKivPDockingControlBar* p, const CRect&) {
             CRect r;
             p->GetWindowRect(r);
             return CPoint(r.CenterPoint().x, r.bottom - 5);
         },
         true, CBRS_ALIGN_LEFT},
        // Near the frame's top edge, over no pane: a group of its own there.
        {"frame edge",
         [](CKivPDockingControlBar*, const CRect& rc) { return CPoint(rc.CenterPoint().x + 100, rc.top + 5); }, false,
         CBRS_ALIGN_TOP},
    };
    for (const DropCase& c : cases) {
        UI_CHECK(pMoving->FloatControlBar(CRect(300, 200, 500, 360), KIVP_DM_DBL_CLICK, true), "%s: floats", c.what);
        UiPump();
        const CPoint pt = c.where(pDocked, rectClient);
        ::SetCursorPos(pt.x, pt.y);
        BOOL bDocked = FALSE;
        pMoving->MoveByMouse(bDocked);
        UiPump();
        UI_CHECK(bDocked && pMoving->GetParentMiniFrame() == nullptr && pMoving->GetDefaultSlider() != nullptr,
                 "%s: docked", c.what);
        UI_CHECK((pMoving->GetDefaultSlider() == pDocked->GetDefaultSlider()) == c.bSameGroup, "%s: group", c.what);
        UI_CHECK(pMoving->GetDefaultSlider()->GetCurrentAlignment() == c.dwAlignment, "%s: side %lx", c.what,
                 pMoving->GetDefaultSlider()->GetCurrentAlignment());
        UI_CHECK(pMoving->IsWindowVisible() && pMoving->GetCaptionHeight() > 0, "%s: shown with its caption", c.what);
    }
    const CRect rectDocked = f.InFrame(pDocked), rectTop = f.InFrame(pMoving);
    CRect rectBoth;
    UI_CHECK(!rectBoth.IntersectRect(rectTop, rectDocked),
             "no overlap: top pane (%ld,%ld,%ld,%ld), left (%ld,%ld,%ld,%ld)", rectTop.left, rectTop.top,
             rectTop.right, rectTop.bottom, rectDocked.left, rectDocked.top, rectDocked.right, rectDocked.bottom);
}

// An outline drag over a tabbed bar shows the tab the dragged pane would
// get: a stand-in pane's tab labelled as the pane, last in the strip, its
// window hidden behind the active tab. It goes when the drag leaves the bar
// and when the drag ends (before the pane may join). The outline drawn
// over a lone pane has a tab as high as the tab strips'.
UI_TEST(TabbedBarOutlineDragShowsThePendingTab) {
    PaneFixture f(false);
    CKivPBaseTabbedBar* pTabbed = f.TabbedPair(381, CBRS_ALIGN_LEFT);
    CColourPane* pDragged = f.AddPane("Tres", 383, RGB(0, 128, 0), CBRS_ALIGN_RIGHT);
    CKivPBaseTabWnd* pTabs = pTabbed->GetUnderlyingTabWnd();
    const int nActive = pTabs->GetActiveTab();
    CRect rectTabbed, rectDragged;
    pTabbed->GetWindowRect(rectTabbed);
    pDragged->GetWindowRect(rectDragged);
    const CPoint ptCaption(rectTabbed.left + 30, rectTabbed.top + 1 + pTabbed->GetCaptionHeight() / 2);
    CKivPDragFrame& drag = pDragged->m_dragFrameImpl;
    drag.Init(pDragged);
    ::SetCursorPos(rectDragged.CenterPoint().x, rectDragged.CenterPoint().y);
    drag.MoveDragFrame(TRUE);
    auto over = [&](CPoint pt) {
        ::SetCursorPos(pt.x, pt.y);
        drag.MoveDragFrame(FALSE);
        UiPump();
    };
    over(ptCaption);
    UI_CHECK(pTabs->GetTabsNum() == 3, "%d tabs while over the caption", pTabs->GetTabsNum());
    CWnd* pStandIn = pTabs->GetTabWnd(2);
    CString strLabel;
    pTabs->GetTabLabel(2, strLabel);
    UI_CHECK(pStandIn != nullptr && pStandIn->IsKindOf(RUNTIME_CLASS(CKivPStaticDockingBar)), "not the stand-in");
    UI_CHECK(strLabel == "Tres" && !pStandIn->IsWindowVisible() && pTabs->GetActiveTab() == nActive,
             "tab '%s', active %d", (LPCTSTR)strLabel, pTabs->GetActiveTab());
    over(rectDragged.CenterPoint());
    UI_CHECK(pTabs->GetTabsNum() == 2, "%d tabs once away", pTabs->GetTabsNum());
    over(ptCaption);
    UI_CHECK(pTabs->GetTabsNum() == 3, "%d tabs back over the caption", pTabs->GetTabsNum());
    drag.EndDrawDragFrame();
    UiPump();
    UI_CHECK(pTabs->GetTabsNum() == 2 && pTabs->GetActiveTab() == nActive, "%d tabs after the drag",
             pTabs->GetTabsNum());
    UI_CHECK(pTabbed->GetTabsNum() == 2 && pTabbed->IsWindowVisible(), "the tabbed bar changed");

    // The outline's tab: the strips' tab height, from the regular font.
    CKivPTabWnd strip;
    UI_CHECK(strip.Create(CKivPTabWnd::STYLE_3D, CRect(0, 0, 200, 100), f.m_pFrame, 384), "tab strip");
    UI_CHECK(KivGlobalData().tabHeight == strip.GetTabsHeight(), "outline tab %d, strip tabs %d",
             KivGlobalData().tabHeight, strip.GetTabsHeight());
    strip.DestroyWindow();
}
