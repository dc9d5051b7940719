// The tasks pane docked, tabbed and floating in its own frame: where its
// navigation shows and what it enables, the page history through the
// caption and the pages menu, tasks clicked and folded, scrolling, command
// updates of tasks, and the stored settings (with records it must refuse).
#include "controls_host.h"

#include "KivPArchiveBytes.h"
#include "KivPBaseTabbedBar.h"
#include "KivPContextMenuManager.h"
#include "KivPFrameDocking.h"
#include "KivPMultiMiniFrameWnd.h"
#include "KivPPopupMenu.h"
#include "KivPPopupMenuBar.h"
#include "KivPRegistry.h"
#include "KivPTaskPaneMiniFrameWnd.h"
#include "KivPTasksPane.h"
#include "KivPTasksPaneMenuButton.h"
#include "KivPVisualManager2003.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

const UINT kPaneID = 1301;
const UINT kOpen = 40101, kSave = 40102, kPrint = 40103;

// A frame that records the commands posted to it.
class CTasksTestFrame : public CFrameWnd {
public:
    std::vector<UINT> m_commands;
    int m_nOpenState = -1;  // -1: no update handler for kOpen; else its answer
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override {
        if (nID == kOpen && nCode == static_cast<int>(CN_UPDATE_COMMAND_UI) && m_nOpenState != -1 && pExtra != nullptr) {
            static_cast<CCmdUI*>(pExtra)->Enable(m_nOpenState);
            return TRUE;
        }
        return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        m_commands.push_back(LOWORD(wParam));
        return CFrameWnd::OnCommand(wParam, lParam);
    }
};

std::string Text(CWnd* pWnd) { return UiWindowText(pWnd->GetSafeHwnd()); }

struct TasksFixture {
    CTasksTestFrame* pFrame = nullptr;
    CKivPTasksPane* pPane = nullptr;
    std::vector<CKivPDockingControlBar*> others;

    explicit TasksFixture(int cx = 640, int cy = 480, int cyPane = 400) {
        UiSetFixedSysColors();
        KivGlobalData().RefreshSystemColours();
        pFrame = new CTasksTestFrame;
        UI_CHECK(pFrame->Create(nullptr, "tasks", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CRect(20, 20, 20 + cx, 20 + cy)),
                 "frame");
        pFrame->ShowWindow(SW_SHOWNORMAL);
        UI_CHECK(KivPEnableFrameDocking(pFrame, CBRS_ALIGN_ANY), "dock bars");
        pPane = new CKivPTasksPane;
        UI_CHECK(pPane->Create("Tasks", pFrame, CRect(0, 0, 220, cyPane), TRUE, kPaneID,
                               WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | CBRS_ALIGN_LEFT, 0x20,
                               KIVP_CBRS_FLOAT | KIVP_CBRS_RESIZE | KIVP_CBRS_CLOSE),
                 "pane");
        pPane->m_bAnimationEnabled = FALSE;
        pPane->EnableDocking(CBRS_ALIGN_ANY);
        UI_CHECK(pPane->DockToFrameEdge(CBRS_ALIGN_LEFT), "docked");
        pFrame->RecalcLayout();
        // The frame's activation comes back from the display late under Wine.
        UiPumpUntil([this] { return ::GetForegroundWindow() == pFrame->m_hWnd; }, 3000);
    }
    ~TasksFixture() {
        if (pFrame != nullptr && ::IsWindow(pFrame->m_hWnd)) pFrame->DestroyWindow();
        UiPump();
        delete pPane;
        for (CKivPDockingControlBar* p : others) delete p;
    }
    // Two groups of the first page: "File" (Open, Save, a label) and a
    // special "Print" group.
    void FillFirstPage() {
        const int g0 = pPane->AddGroup(0, "File");
        pPane->AddTask(g0, "Open a file", -1, kOpen);
        pPane->AddTask(g0, "Save the file", -1, kSave);
        pPane->AddTask(g0, "A label only", -1, 0);
        const int g1 = pPane->AddGroup(0, "Print", FALSE, TRUE);
        pPane->AddTask(g1, "Print it", -1, kPrint);
        UiPump();
    }
    CKivPCaptionButton* PaneButton(UINT nHit) const { return pPane->FindCaptionButton(nHit); }
    CKivPTaskPaneMiniFrameWnd* Float() {
        UI_CHECK(pPane->FloatControlBar(CRect(300, 160, 520, 520), KIVP_DM_RECT), "float");
        UiPump();
        CWnd* pMini = pPane->GetParentMiniFrame(TRUE);
        UI_CHECK(pMini != nullptr && pMini->IsKindOf(RUNTIME_CLASS(CKivPTaskPaneMiniFrameWnd)),
                 "the pane floats in a frame of its own kind");
        return static_cast<CKivPTaskPaneMiniFrameWnd*>(pMini);
    }
};

// The press and release alone, handled before the call returns.
void PressAndRelease(CWnd* pWnd, CPoint pt) {
    pWnd->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
    pWnd->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    pWnd->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
}

void Click(CWnd* pWnd, CPoint pt) {
    PressAndRelease(pWnd, pt);
    UiPump();
}

// A press and release on a caption button of pWnd (a pane or a floating
// frame), as the mouse makes them: the non-client press on its hit code,
// the release where the capture sends it.
void PressCaptionButton(CWnd* pWnd, CKivPCaptionButton* pButton) {
    CRect rectWindow;
    pWnd->GetWindowRect(rectWindow);
    CPoint pt = pButton->GetRect().CenterPoint() + rectWindow.TopLeft();
    pWnd->SendMessage(WM_NCLBUTTONDOWN, pButton->GetHit(), MAKELPARAM(pt.x, pt.y));
    pWnd->ScreenToClient(&pt);
    pWnd->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    UiPump();
}

// The screen as it is now, saved under name.
UiCapture ScreenShot(const char* name) {
    UiPump();  // a capture of the screen hands this thread's painting over itself
    UiCapture shot(::GetDesktopWindow());
    shot.SavePng(name);
    return shot;
}

}  // namespace

UI_TEST(TasksPaneDockedNavigatesItsPagesFromTheCaption) {
    TasksFixture f;
    f.FillFirstPage();
    // One page: the caption names the page, no navigation shows.
    UI_CHECK_EQ_STR(Text(f.pPane), "Tasks Pane");
    for (UINT nHit : {23u, 24u, 25u}) {
        UI_CHECK(f.PaneButton(nHit) != nullptr, "caption button %u", nHit);
        UI_CHECK(f.PaneButton(nHit)->m_bHidden, "button %u hidden with one page", nHit);
    }
    UI_CHECK(!f.pPane->GetNavigationToolBar()->IsWindowVisible(), "no navigation tool bar when docked");

    const int nPage = f.pPane->AddPage("Details");
    UI_CHECK(nPage == 1, "second page %d", nPage);
    f.pPane->SetCaption("Assistant");
    f.pPane->SendMessage(WM_NCPAINT);
    UiPump();
    UI_CHECK_EQ_STR(Text(f.pPane), "Assistant");
    UI_CHECK(!f.PaneButton(23)->m_bHidden && !f.PaneButton(24)->m_bHidden && !f.PaneButton(25)->m_bHidden,
             "navigation shows with two pages");
    UI_CHECK(!f.PaneButton(23)->m_bEnabled && !f.PaneButton(24)->m_bEnabled, "nothing to go back or forward to");
    // Back and Forward sit at the caption's left, the menu at its right.
    UI_CHECK(f.PaneButton(23)->GetRect().left < f.PaneButton(25)->GetRect().left, "back left of the menu");

    f.pPane->SetActivePage(1);
    UI_CHECK(f.PaneButton(23)->m_bEnabled && !f.PaneButton(24)->m_bEnabled, "back after a page change");
    PressCaptionButton(f.pPane, f.PaneButton(23));  // the caption's Back
    UI_CHECK(f.pPane->GetActivePage() == 0, "back to page 0");
    UI_CHECK(!f.PaneButton(23)->m_bEnabled && f.PaneButton(24)->m_bEnabled, "forward after back");
    f.pPane->OnPressButtons(24);
    UI_CHECK(f.pPane->GetActivePage() == 1, "forward to page 1");
    // The pages menu lists the pages, the shown one checked.
    HMENU hMenu = f.pPane->GetPagesMenu();
    UI_CHECK(::GetMenuItemCount(hMenu) == 2, "two entries");
    UI_CHECK((::GetMenuState(hMenu, 1, MF_BYPOSITION) & MF_CHECKED) != 0, "page 1 checked");
    UI_CHECK(::GetMenuItemID(hMenu, 0) == KIVP_ID_TASKS_OTHER && ::GetMenuItemID(hMenu, 1) == KIVP_ID_TASKS_OTHER,
             "every entry carries the same command");
    // The entry chosen is told by its position.
    CKivPPopupMenuBar::m_iLastExecutedIndex = 0;
    f.pPane->SendMessage(WM_COMMAND, KIVP_ID_TASKS_OTHER);
    UI_CHECK(f.pPane->GetActivePage() == 0, "the first entry shows page 0");
    UI_CHECK(f.pPane->GetHistoryLength() == 3 && f.pPane->GetHistoryPos() == 2, "pushed like any page");
    CKivPPopupMenuBar::m_iLastExecutedIndex = -1;
    f.pPane->SendMessage(WM_COMMAND, KIVP_ID_TASKS_OTHER);
    UI_CHECK(f.pPane->GetActivePage() == 0 && f.pPane->GetHistoryLength() == 3, "a menu closed without a choice");
    // Home is pushed like any page, and not when page 0 shows.
    f.pPane->SetActivePage(1);
    f.pPane->SendMessage(WM_COMMAND, KIVP_ID_TASKS_HOME);
    UI_CHECK(f.pPane->GetActivePage() == 0 && f.pPane->GetHistoryLength() == 5, "home");
    f.pPane->GoHome();
    UI_CHECK(f.pPane->GetHistoryLength() == 5, "home on page 0 pushes nothing");

    // The groups of the other page take no room and their child windows hide.
    CWnd child;
    child.Create(AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), f.pPane, 7);
    const int g = f.pPane->AddGroup(1, "Notes");
    f.pPane->AddWindow(g, child.m_hWnd, 40);
    UiPump();
    UI_CHECK(!child.IsWindowVisible(), "a window of another page is hidden");
    f.pPane->SetActivePage(1);
    UiPump();
    UI_CHECK(child.IsWindowVisible(), "its page shows it");
    CRect rc;
    child.GetWindowRect(rc);
    UI_CHECK(rc.Height() == 40, "the window keeps its height (%d)", rc.Height());
    UI_CHECK(f.pPane->GetTaskGroup(0)->m_rect.IsRectEmpty(), "page 0's groups take no room");
    f.pPane->GoBack();
    UiPump();
    UI_CHECK(!child.IsWindowVisible(), "hidden again on the page it left");
}

UI_TEST(TasksPaneDrawsGroupsAndPostsTheCommandsOfClickedTasks) {
    TasksFixture f;
    f.FillFirstPage();
    CKivPTask* pOpen = f.pPane->GetTask(0, 0);
    CKivPTask* pLabel = f.pPane->GetTask(0, 2);
    CKivPTasksGroup* pFile = f.pPane->GetTaskGroup(0);
    CKivPTasksGroup* pPrint = f.pPane->GetTaskGroup(1);
    UI_CHECK(!pOpen->m_rect.IsRectEmpty() && pOpen->m_rect.top > pFile->m_rect.bottom, "task below its caption");
    UI_CHECK(pPrint->m_rect.top > pFile->m_rectGroup.bottom, "the next group below");

    // What the user sees: the caption bands in the face and the special
    // group's in the highlight colour, the tasks' area in the window colour.
    f.pFrame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    UiPump();
    UiCapture shot(f.pPane->m_hWnd);
    shot.SavePng("tasks_pane_docked");
    CtlShotAll(*f.pFrame, "tasks_pane_docked_frame");
    auto at = [&](const CRect& r, int dx, int dy) { return shot.Pixel(r.left + dx, r.top + dy); };
    UI_CHECK(at(pFile->m_rect, 3, 2) == ::GetSysColor(COLOR_BTNFACE), "caption band %06lx",
             static_cast<unsigned long>(at(pFile->m_rect, 3, 2)));
    UI_CHECK(at(pPrint->m_rect, 3, 2) == ::GetSysColor(COLOR_HIGHLIGHT), "special caption band");
    UI_CHECK(at(pFile->m_rectGroup, 4, pFile->m_rectGroup.Height() - 3) == ::GetSysColor(COLOR_WINDOW),
             "task area");

    // A click on a task posts its command to the owner; a label posts nothing.
    f.pFrame->m_commands.clear();
    Click(f.pPane, pOpen->m_rect.CenterPoint());
    UiPump();
    UI_CHECK(f.pFrame->m_commands.size() == 1 && f.pFrame->m_commands[0] == kOpen, "open posted (%d commands)",
             static_cast<int>(f.pFrame->m_commands.size()));
    f.pFrame->m_commands.clear();
    Click(f.pPane, pLabel->m_rect.CenterPoint());
    UiPump();
    UI_CHECK(f.pFrame->m_commands.empty(), "a task without command posts nothing");
    // Pressed on one task and released on another is no click.
    const CPoint ptSave = f.pPane->GetTask(0, 1)->m_rect.CenterPoint();
    f.pPane->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pOpen->m_rect.CenterPoint().x, pOpen->m_rect.CenterPoint().y));
    f.pPane->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(ptSave.x, ptSave.y));
    UiPump();
    UI_CHECK(f.pFrame->m_commands.empty(), "released elsewhere");
    f.pPane->SendMessage(WM_CANCELMODE);

    // The hot task is drawn as a link in the hot colour.
    f.pPane->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(pOpen->m_rect.CenterPoint().x, pOpen->m_rect.CenterPoint().y));
    UI_CHECK(f.pPane->GetHotTask() == pOpen, "hot task");
    f.pPane->SendMessage(WM_CANCELMODE);
    UI_CHECK(f.pPane->GetHotTask() == nullptr, "cancel mode clears the hot task");

    // A click on a caption folds the group: its tasks go, the next group
    // moves up; a second click unfolds it.
    const int nPrintTop = pPrint->m_rect.top;
    Click(f.pPane, pFile->m_rect.CenterPoint());
    UI_CHECK(pFile->m_bIsCollapsed, "folded");
    UI_CHECK(pOpen->m_rect.IsRectEmpty() && pFile->m_rectGroup.Height() == 0, "no tasks while folded");
    UI_CHECK(pPrint->m_rect.top < nPrintTop, "the next group moved up");
    f.pPane->SendMessage(WM_CANCELMODE);
    Click(f.pPane, pFile->m_rect.CenterPoint());
    UI_CHECK(!pFile->m_bIsCollapsed && pPrint->m_rect.top == nPrintTop, "unfolded");
    f.pPane->SendMessage(WM_CANCELMODE);

    // With animation the group folds over a few ticks.
    f.pPane->m_bAnimationEnabled = TRUE;
    // Looked at before any tick is handled: the fold follows the clock, so
    // one late tick on a busy machine may end it at once.
    PressAndRelease(f.pPane, pFile->m_rect.CenterPoint());
    UI_CHECK(pFile->m_bIsCollapsed && f.pPane->GetAnimatedGroup() == 0, "animation started");
    UiPumpUntil([&] { return f.pPane->GetAnimatedGroup() == -1; }, 3000);
    UI_CHECK(f.pPane->GetAnimatedGroup() == -1, "animation ended");
    UI_CHECK(pPrint->m_rect.top < nPrintTop, "folded at the end");
    f.pPane->SendMessage(WM_CANCELMODE);

    // A press on the body away from tasks does not drag the pane.
    CRect rectClient;
    f.pPane->GetClientRect(rectClient);
    f.pPane->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(rectClient.right - 3, rectClient.bottom - 3));
    UI_CHECK(::GetCapture() != f.pPane->m_hWnd, "no drag from the body");
    f.pPane->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(rectClient.right - 3, rectClient.bottom - 3));
    UI_CHECK(f.pPane->GetParentMiniFrame(TRUE) == nullptr, "still docked");

    // Without collapsing, a caption click changes nothing.
    f.pPane->CollapseTaskGroup(0, FALSE);
    f.pPane->EnableGroupCollapse(FALSE);
    Click(f.pPane, pFile->m_rect.CenterPoint());
    UI_CHECK(!pFile->m_bIsCollapsed, "groups that cannot collapse stay open");

    // A larger font makes taller captions and tasks; the pane answers it back.
    const int nTaskHeight = pOpen->m_rect.Height();
    CFont big;
    big.CreatePointFont(160, "Arial");
    f.pPane->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(big.GetSafeHandle()), TRUE);
    UI_CHECK(reinterpret_cast<HFONT>(f.pPane->SendMessage(WM_GETFONT)) == big.GetSafeHandle(), "its font");
    UI_CHECK(pOpen->m_rect.Height() > nTaskHeight, "taller tasks (%d, was %d)", pOpen->m_rect.Height(), nTaskHeight);
    f.pPane->SendMessage(WM_SETFONT, 0, TRUE);
    UI_CHECK(pOpen->m_rect.Height() == nTaskHeight, "back to the GUI font");
    UI_CHECK(reinterpret_cast<HGDIOBJ>(f.pPane->SendMessage(WM_GETFONT)) == ::GetStockObject(DEFAULT_GUI_FONT),
             "the GUI font without one");
}

// The task or caption under the pointer holds the mouse to see the pointer
// leave it. A page change under it (a command, Back, the pages menu) takes
// it away, and the mouse with it: kept, no move found a hot task to leave,
// and the next click anywhere (a floating frame's caption button) came to
// the pane.
UI_TEST(TasksPanePageChangedUnderTheHotTaskLetsTheMouseGo) {
    TasksFixture f;
    f.FillFirstPage();
    const int nDetails = f.pPane->AddPage("Details");
    const int g = f.pPane->AddGroup(nDetails, "More");
    f.pPane->AddTask(g, "Details task", -1, kPrint);
    // The real pointer away from the pane: only the moves sent here count.
    ::SetCursorPos(5, 5);
    UiPump();
    struct Row {
        const char* what;
        bool bCaption;  // the File caption hot, else its Open task
        bool bBack;     // the page changed by Back, else chosen
    };
    const Row rows[] = {{"a task, another page chosen", false, false}, {"a caption, then Back", true, true}};
    for (const Row& row : rows) {
        if (row.bBack) {
            f.pPane->SetActivePage(nDetails);
            f.pPane->SetActivePage(0);
        }
        UI_CHECK(f.pPane->GetActivePage() == 0, "%s: on the first page", row.what);
        CKivPTasksGroup* pFile = f.pPane->GetTaskGroup(0);
        const CPoint pt = row.bCaption ? pFile->m_rect.CenterPoint() : f.pPane->GetTask(0, 0)->m_rect.CenterPoint();
        f.pPane->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
        UI_CHECK(row.bCaption ? f.pPane->GetHotGroup() == pFile : f.pPane->GetHotTask() == f.pPane->GetTask(0, 0),
                 "%s: hot", row.what);
        UI_CHECK(::GetCapture() == f.pPane->m_hWnd, "%s: the pane follows the pointer", row.what);
        if (row.bBack)
            f.pPane->GoBack();
        else
            f.pPane->SetActivePage(nDetails);
        UI_CHECK(f.pPane->GetActivePage() == nDetails, "%s: the other page", row.what);
        UI_CHECK(f.pPane->GetHotTask() == nullptr && f.pPane->GetHotGroup() == nullptr, "%s: nothing hot", row.what);
        UI_CHECK(::GetCapture() != f.pPane->m_hWnd, "%s: the pane still holds the mouse", row.what);
        // The new page's task still lights under the pointer and lets go
        // when the pointer leaves the pane.
        CKivPTask* pMore = f.pPane->GetTask(g, 0);
        f.pPane->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(pMore->m_rect.CenterPoint().x, pMore->m_rect.CenterPoint().y));
        UI_CHECK(f.pPane->GetHotTask() == pMore && ::GetCapture() == f.pPane->m_hWnd, "%s: the new page's task hot",
                 row.what);
        f.pPane->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(-20, -20));
        UI_CHECK(f.pPane->GetHotTask() == nullptr && ::GetCapture() != f.pPane->m_hWnd, "%s: let go outside", row.what);
        f.pPane->SetActivePage(0);
    }
}

UI_TEST(TasksPaneUpdatesTasksLikeMenuCommands) {
    TasksFixture f;
    f.FillFirstPage();
    CKivPTask* pOpen = f.pPane->GetTask(0, 0);
    CEdit edit;
    edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 10, 10), f.pPane, 9);
    f.pPane->AddWindow(1, edit.m_hWnd, 22);
    f.pPane->GetTask(1, 1)->m_uiCommandID = kSave;
    // No handler anywhere: disabled (a child window with it), and no
    // longer hot or clickable.
    f.pPane->OnUpdateCmdUI(f.pFrame, TRUE);
    UI_CHECK(!pOpen->m_bEnabled, "a task without handler is disabled");
    UI_CHECK(!edit.IsWindowEnabled(), "its child window is disabled");
    f.pPane->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(pOpen->m_rect.CenterPoint().x, pOpen->m_rect.CenterPoint().y));
    UI_CHECK(f.pPane->GetHotTask() == nullptr, "a disabled task is never hot");
    f.pPane->SendMessage(WM_CANCELMODE);
    f.pPane->OnUpdateCmdUI(f.pFrame, FALSE);
    UI_CHECK(!pOpen->m_bEnabled, "without handler and without disabling nothing changes");
    // The frame's update handler decides.
    f.pFrame->m_nOpenState = TRUE;
    f.pPane->OnUpdateCmdUI(f.pFrame, TRUE);
    UI_CHECK(pOpen->m_bEnabled, "enabled by the handler");
    f.pFrame->m_nOpenState = FALSE;
    f.pPane->OnUpdateCmdUI(f.pFrame, FALSE);
    UI_CHECK(!pOpen->m_bEnabled, "disabled by the handler");
    f.pFrame->m_nOpenState = TRUE;
    f.pPane->OnUpdateCmdUI(f.pFrame, FALSE);
    UI_CHECK(pOpen->m_bEnabled && !edit.IsWindowEnabled(), "each task by its own command");
    // A label (command 0) is never updated.
    f.pPane->OnUpdateCmdUI(f.pFrame, TRUE);
    UI_CHECK(f.pPane->GetTask(0, 2)->m_bEnabled, "the label stays enabled");
}

UI_TEST(TasksPaneScrollsWhileThePointerRestsOnAScrollArea) {
    TasksFixture f(640, 480, 200);
    const int g = f.pPane->AddGroup(0, "Many");
    for (int i = 0; i < 30; i++) f.pPane->AddTask(g, "A task", -1, kOpen + static_cast<UINT>(i));
    f.pPane->SetWindowPos(nullptr, 0, 0, 220, 200, SWP_NOMOVE | SWP_NOZORDER);
    UiPump();
    UI_CHECK(f.pPane->GetMaxScrollPos() > 0, "the page scrolls");
    UI_CHECK(f.pPane->GetScrollUpRect().IsRectEmpty(), "no up area at the top");
    const CRect rectDown = f.pPane->GetScrollDownRect();
    UI_CHECK(!rectDown.IsRectEmpty(), "a down area");
    CRect rectClient;
    f.pPane->GetClientRect(rectClient);
    UI_CHECK(rectDown.bottom == rectClient.bottom - 1, "the down area ends one pixel above the bottom");
    const int nTop = f.pPane->GetTaskGroup(0)->m_rect.top;
    // The pointer on the down area scrolls until it leaves.
    CPoint pt = rectDown.CenterPoint();
    f.pPane->ClientToScreen(&pt);
    ::SetCursorPos(pt.x, pt.y);
    f.pPane->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(rectDown.CenterPoint().x, rectDown.CenterPoint().y));
    // Its timer scrolls a line a tick.
    UiPumpUntil([&] { return f.pPane->GetScrollPos() > 0 && f.pPane->GetTaskGroup(0)->m_rect.top < nTop &&
                             !f.pPane->GetScrollUpRect().IsRectEmpty(); },
                3000);
    const int nPos = f.pPane->GetScrollPos();
    UI_CHECK(nPos > 0, "scrolled down (%d)", nPos);
    UI_CHECK(f.pPane->GetTaskGroup(0)->m_rect.top < nTop, "the page moved up");
    UI_CHECK(!f.pPane->GetScrollUpRect().IsRectEmpty(), "an up area once scrolled");
    ::SetCursorPos(5, 5);
    // The pointer's move off the pane stops the scrolling and lets the mouse go.
    UiPumpUntil([&] { return ::GetCapture() != f.pPane->m_hWnd; }, 3000);
    const int nStopped = f.pPane->GetScrollPos();
    UiPumpFor(200);  // a few of the scroll timer's periods, for a tick that should not come
    UI_CHECK(f.pPane->GetScrollPos() == nStopped, "stops when the pointer leaves");
    f.pPane->SendMessage(WM_CANCELMODE);
    // Positions are clamped, and a page change starts at the top.
    f.pPane->SetScrollPos(1000);
    UI_CHECK(f.pPane->GetScrollPos() == f.pPane->GetMaxScrollPos(), "clamped");
    f.pPane->SetScrollPos(2);
    CtlShotAll(*f.pFrame, "tasks_pane_scrolled");
    f.pPane->AddPage("Other");
    f.pPane->SetActivePage(1);
    UI_CHECK(f.pPane->GetScrollPos() == 0, "a new page starts at the top");
}

UI_TEST(TasksPaneFloatingFrameCarriesTheNavigation) {
    TasksFixture f;
    f.FillFirstPage();
    CKivPTaskPaneMiniFrameWnd* pMini = f.Float();
    // One page: no Back, Forward or menu.
    for (UINT nHit : {23u, 24u, 25u}) {
        CKivPCaptionButton* pButton = pMini->FindCaptionButton(nHit);
        UI_CHECK(pButton != nullptr && pButton->m_bHidden, "floating button %u hidden with one page", nHit);
    }
    UI_CHECK(pMini->FindCaptionButton(20) != nullptr && !pMini->FindCaptionButton(20)->m_bHidden, "close shows");
    UI_CHECK((pMini->GetCaptionButtons() & 0x70) == 0x70, "the navigation bits are kept");
    UI_CHECK_EQ_STR(Text(f.pPane), "Tasks Pane");
    CRect rectWindow, rectClient;
    pMini->GetWindowRect(rectWindow);
    pMini->GetClientRect(rectClient);
    pMini->ClientToScreen(rectClient);
    UI_CHECK(rectClient.left - rectWindow.left == 3 && rectWindow.right - rectClient.right == 3, "3-pixel borders");

    // Two pages: the buttons show; on the first page of the history Back
    // is disabled, on the last Forward.
    f.pPane->AddPage("Details");
    pMini->SendMessage(WM_NCPAINT);
    CKivPCaptionButton* pBack = pMini->FindCaptionButton(23);
    CKivPCaptionButton* pForward = pMini->FindCaptionButton(24);
    CKivPCaptionButton* pMenu = pMini->FindCaptionButton(25);
    UI_CHECK(!pBack->m_bHidden && !pForward->m_bHidden && !pMenu->m_bHidden, "navigation shows");
    UI_CHECK(pBack->m_bLeftAlign && pForward->m_bLeftAlign && !pMenu->m_bLeftAlign, "back and forward at the left");
    UI_CHECK(!pBack->m_bEnabled && !pForward->m_bEnabled, "nothing to navigate to yet");
    f.pPane->SetActivePage(1);
    UI_CHECK(pBack->m_bEnabled && !pForward->m_bEnabled, "back on the last entry");
    PressCaptionButton(pMini, pBack);
    UI_CHECK(f.pPane->GetActivePage() == 0, "the frame's back");
    UI_CHECK(!pBack->m_bEnabled && pForward->m_bEnabled, "forward on the first entry");
    pMini->OnPressButton(24);
    UI_CHECK(f.pPane->GetActivePage() == 1, "the frame's forward");
    UI_CHECK(pMini->GetButtonTip(23) == "Back" && pMini->GetButtonTip(24) == "Forward" &&
                 pMini->GetButtonTip(25) == "Other Tasks Pane",
             "tips");

    // While the page menu is open the pointer does not change the hot button.
    CRect rectMenu = pMenu->GetRect();
    rectMenu.OffsetRect(rectWindow.TopLeft());
    pMini->m_bMenuIsOpen = TRUE;
    pMini->OnTrackCaptionButtons(rectMenu.CenterPoint());
    UI_CHECK(pMini->m_nHotButton == 0, "no hot button while the menu is open");
    pMini->m_bMenuIsOpen = FALSE;
    pMini->OnTrackCaptionButtons(rectMenu.CenterPoint());
    UI_CHECK(pMini->m_nHotButton == 25, "hot once it closed (%u)", pMini->m_nHotButton);
    pMini->StopCaptionButtonsTracking();

    // The floating frame as the user sees it: caption band, navigation and
    // the pane below (back on the page with groups).
    pMini->OnPressButton(23);
    UI_CHECK(f.pPane->GetActivePage() == 0 && pForward->m_bEnabled, "back on page 0");
    pMini->SetActiveWindow();
    pMini->SendMessage(WM_NCACTIVATE, TRUE);
    pMini->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    UiCapture screen = ScreenShot("tasks_pane_floating_screen");
    CRect rectBack = pBack->GetRect();
    rectBack.OffsetRect(rectWindow.TopLeft());
    UI_CHECK(rectBack.right < rectMenu.left, "back left of the menu");
    CtlShotAll(*f.pPane, "tasks_pane_floating_body");
    (void)screen;

    // Docked back, the pane's own caption takes the navigation again.
    UI_CHECK(f.pPane->DockToFrameEdge(CBRS_ALIGN_LEFT), "docked again");
    UiPump();
    UI_CHECK(f.pPane->GetParentMiniFrame(TRUE) == nullptr, "not floating");
    f.pPane->SendMessage(WM_NCPAINT);
    UI_CHECK(!f.PaneButton(23)->m_bHidden, "caption navigation when docked");
}

namespace {

// Clicks the entry of the open pop-up menu (the one a click on a caption
// button dropped) at index s_nEntry once the menu shows: it runs in the
// menu's own message loop, where the click has to come.
int s_nEntry = -1;
bool s_bEntryClicked = false;

void CALLBACK ClickMenuEntry(HWND, UINT, UINT_PTR idEvent, DWORD) {
    CKivPPopupMenu* pPopup = CKivPPopupMenu::m_pActivePopupMenu;
    if (pPopup == nullptr || !pPopup->IsWindowVisible()) return;
    ::KillTimer(nullptr, idEvent);
    CKivPPopupMenuBar* pBar = pPopup->GetMenuBar();
    if (s_nEntry < 0 || s_nEntry >= pBar->GetCount()) return;
    CRect rect = pBar->GetButton(s_nEntry)->Rect();
    pBar->ClientToScreen(rect);
    s_bEntryClicked = UiXdoClick(rect.CenterPoint());
}

// How many pixels of rect (screen) are near white: on the dark band of an
// active caption an enabled button's glyph and frame are, a greyed-out
// glyph is not.
int LightPixels(const UiCapture& screen, const CRect& rect) {
    int n = 0;
    for (int y = rect.top; y < rect.bottom; y++)
        for (int x = rect.left; x < rect.right; x++) {
            const COLORREF c = screen.Pixel(x, y);
            if (GetRValue(c) >= 224 && GetGValue(c) >= 224 && GetBValue(c) >= 224) n++;
        }
    return n;
}

}  // namespace

UI_TEST(TasksPaneFloatingPagesMenuShowsTheChosenPage) {
    TasksFixture f;
    CKivPContextMenuManager manager;
    f.FillFirstPage();
    f.pPane->AddPage("Details");
    f.pPane->AddPage("Notes");
    CKivPTaskPaneMiniFrameWnd* pMini = f.Float();
    pMini->SendMessage(WM_NCPAINT);
    UI_CHECK(f.pPane->GetActivePage() == 0, "page %d first", f.pPane->GetActivePage());

    // On the first page Back is drawn greyed out, Forward (after a visit to
    // page 1 and back) enabled: the frame draws its buttons as the pane's
    // history says.
    f.pPane->SetActivePage(1);
    f.pPane->GoBack();
    pMini->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_FRAME);
    CRect rectWindow;
    pMini->GetWindowRect(rectWindow);
    CRect rectBack = pMini->FindCaptionButton(23)->GetRect(), rectForward = pMini->FindCaptionButton(24)->GetRect();
    rectBack.OffsetRect(rectWindow.TopLeft());
    rectForward.OffsetRect(rectWindow.TopLeft());
    UiPumpUntil([&] { return LightPixels(ScreenShot("tasks_pane_floating_nav"), rectForward) > 0; }, 3000);
    UiCapture screen = ScreenShot("tasks_pane_floating_nav");
    UI_CHECK(LightPixels(screen, rectForward) > 0, "Forward is not drawn enabled");
    UI_CHECK(LightPixels(screen, rectBack) == 0, "Back is not greyed out (%d light pixels)", LightPixels(screen, rectBack));

    // The user clicks the menu button of the caption and picks the third
    // entry: that page shows, pushed on the history.
    CRect rectMenu = pMini->FindCaptionButton(25)->GetRect();
    rectMenu.OffsetRect(rectWindow.TopLeft());
    s_nEntry = 2;
    s_bEntryClicked = false;
    const UINT_PTR idTimer = ::SetTimer(nullptr, 0, 50, ClickMenuEntry);
    UI_CHECK(UiXdoClick(rectMenu.CenterPoint()), "click on the menu button");
    UiPumpUntil([&] { return f.pPane->GetActivePage() == 2; }, 5000);
    ::KillTimer(nullptr, idTimer);
    UI_CHECK(s_bEntryClicked, "the pages menu did not open");
    UI_CHECK(f.pPane->GetActivePage() == 2, "page %d after the menu", f.pPane->GetActivePage());
    UI_CHECK(!pMini->m_bMenuIsOpen, "the frame still thinks the menu is open");
    UI_CHECK(pMini->FindCaptionButton(23)->m_bEnabled, "Back disabled after the page the menu showed");
}

UI_TEST(TasksPaneAsATabShowsItsNavigationToolBar) {
    TasksFixture f;
    f.FillFirstPage();
    auto* pOther = new CKivPDockingControlBar;
    f.others.push_back(pOther);
    UI_CHECK(pOther->Create("Other", f.pFrame, CRect(0, 0, 200, 300), TRUE, 1302,
                            WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | CBRS_ALIGN_RIGHT, 0x20,
                            KIVP_CBRS_FLOAT | KIVP_CBRS_RESIZE | KIVP_CBRS_CLOSE),
             "other pane");
    pOther->EnableDocking(CBRS_ALIGN_ANY);
    UI_CHECK(pOther->DockToFrameEdge(CBRS_ALIGN_RIGHT), "other docked");
    CKivPBaseTabbedBar* pTabbed = nullptr;
    f.pPane->AttachToTabWnd(pOther, KIVP_DM_RECT, TRUE, &pTabbed);
    UiPump();
    UI_CHECK(pTabbed != nullptr && f.pPane->GetParentTabbedBar() == pTabbed, "a tab");
    UI_CHECK(f.pPane->IsHostedElsewhere(), "hosted by the tabbed bar");
    // One page: still no tool bar, the window text is the page's caption.
    UI_CHECK(!f.pPane->IsNavigationToolbarShown(), "no tool bar with one page");
    f.pPane->AddPage("Details");
    f.pPane->SendMessage(WM_SIZE);
    UiPump();
    UI_CHECK(f.pPane->IsNavigationToolbarShown(), "the tool bar with two pages");
    CTasksPaneToolBar* pBar = f.pPane->GetNavigationToolBar();
    UI_CHECK(pBar->IsWindowVisible(), "tool bar visible");
    UI_CHECK_EQ_STR(Text(f.pPane), "Tasks Pane");
    CRect rectBar;
    pBar->GetWindowRect(rectBar);
    f.pPane->ScreenToClient(rectBar);
    UI_CHECK(f.pPane->GetTaskArea().top >= rectBar.bottom, "the groups start below the tool bar");
    UI_CHECK(f.pPane->GetTaskGroup(0)->m_rect.top >= rectBar.bottom, "first caption below the tool bar");

    // Its buttons: Back, Forward, Home, a separator, the pages menu, Close.
    UI_CHECK(pBar->GetCount() == 6, "six buttons (%d)", pBar->GetCount());
    const UINT ids[] = {KIVP_ID_TASKS_BACK, KIVP_ID_TASKS_FORWARD, KIVP_ID_TASKS_HOME, 0, KIVP_ID_TASKS_OTHER,
                        KIVP_ID_TASKS_CLOSE};
    for (int i = 0; i < 6; i++)
        if (i != 3) UI_CHECK(pBar->GetButton(i)->m_nID == ids[i], "button %d", i);
    UI_CHECK(pBar->GetButton(3)->IsSeparator(), "separator");
    UI_CHECK(pBar->GetButton(4)->IsKindOf(RUNTIME_CLASS(CTasksPaneMenuButton)), "the menu button");
    UI_CHECK_EQ_STR(static_cast<LPCTSTR>(pBar->GetButton(4)->m_strText), "Tasks Pane");
    auto disabled = [&](int i) { return (pBar->GetButton(i)->m_nStyle & TBBS_DISABLED_BIT) != 0; };
    pBar->OnUpdateCmdUI(f.pFrame, TRUE);
    UI_CHECK(disabled(0) && disabled(1) && !disabled(2), "back and forward disabled, home enabled");
    f.pPane->SetActivePage(1);
    pBar->OnUpdateCmdUI(f.pFrame, TRUE);
    UI_CHECK(!disabled(0) && disabled(1), "back enabled");
    UI_CHECK_EQ_STR(static_cast<LPCTSTR>(pBar->GetButton(4)->m_strText), "Details");
    CString strTip;
    UI_CHECK(pBar->OnUserToolTip(pBar->GetButton(4), strTip) && strTip == "Other Task Panes", "menu tip");
    UI_CHECK(pBar->OnUserToolTip(pBar->GetButton(0), strTip) && strTip == "Back", "back tip");
    // Its commands reach the pane.
    UI_CHECK(pBar->OnSendCommand(pBar->GetButton(0)), "sent");
    UI_CHECK(f.pPane->GetActivePage() == 0, "the tool bar's back");
    // Its menu button drops the pages; the chosen entry's page is shown.
    auto* pMenuButton = static_cast<CTasksPaneMenuButton*>(pBar->GetButton(4));
    UI_CHECK(pMenuButton->OpenPopupMenu(pBar), "pages menu opened");
    UiPump();
    CKivPPopupMenu* pPopup = pMenuButton->GetPopupMenu();
    UI_CHECK(pPopup != nullptr && pPopup->GetMenuItemCount() == 2, "one entry per page");
    UI_CHECK_EQ_STR(static_cast<LPCTSTR>(pPopup->GetMenuItem(1)->m_strText), "Details");
    pPopup->GetMenuBar()->OnSendCommand(pPopup->GetMenuItem(1));
    UiPump();
    UI_CHECK(f.pPane->GetActivePage() == 1, "the second entry shows page 1 (%d)", f.pPane->GetActivePage());
    UI_CHECK(f.pFrame->m_commands.empty(), "the entry's command went to the pane, not the frame");
    f.pPane->GoBack();
    // The workspace saves and loads every tool bar of the frame: this one
    // keeps the pane's buttons.
    UI_CHECK(pBar->SaveState("Software\\ZorUiTest\\TasksBar\\"), "save answers");
    UI_CHECK(!pBar->LoadState("Software\\ZorUiTest\\TasksBar\\"), "nothing to load");
    UI_CHECK(pBar->GetCount() == 6 && static_cast<CTasksPaneMenuButton*>(pBar->GetButton(4))->m_pPane == f.pPane,
             "the pane's buttons stay");
    // The caption buttons do not double it.
    UI_CHECK(f.PaneButton(23)->m_bHidden, "no caption navigation beside the tool bar");
    CtlShotAll(*f.pFrame, "tasks_pane_tabbed");
}

UI_TEST(TasksPaneKeepsItsSettingsAndRefusesForeignRecords) {
    CWinApp* pApp = AfxGetApp();
    if (pApp->m_pszRegistryKey == nullptr) pApp->SetRegistryKey("ZorUiTest");
    const char* kProfile = "Software\\ZorUiTest\\TasksCase\\";
    CString strKey;
    {
        TasksFixture f;
        f.pPane->AddPage("Two");
        f.pPane->AddPage("Three");
        f.pPane->m_nVertMargin = 21;
        f.pPane->m_nTasksIconVertOffset = 7;
        f.pPane->SetActivePage(2);
        f.pPane->SetCaption("Helper");
        UI_CHECK(f.pPane->SaveState(kProfile), "saved");
        strKey = f.pPane->GetRegistryKey(kProfile, -1, (UINT)-1);
    }
    UI_CHECK(strKey == CString(kProfile) + "KivPTasksPane-1301", "key %s", static_cast<LPCTSTR>(strKey));
    {
        TasksFixture f;
        f.pPane->AddPage("2");
        f.pPane->AddPage("3");
        UI_CHECK(f.pPane->LoadState(kProfile), "loaded");
        UI_CHECK(f.pPane->m_nVertMargin == 21 && f.pPane->m_nTasksIconVertOffset == 7 && f.pPane->m_nHorzMargin == -1,
                 "metrics");
        UI_CHECK(f.pPane->GetActivePage() == 2, "active page %d", f.pPane->GetActivePage());
        UI_CHECK(f.pPane->GetPageCaption(1) == "Two", "captions of the same pages are taken");
        UI_CHECK(f.pPane->GetCaption() == "Helper", "the caption");
    }
    {
        // Another number of pages: the captions are not this pane's, and an
        // active page beyond its pages is page 0.
        TasksFixture f;
        f.pPane->AddPage("B");
        UI_CHECK(f.pPane->LoadState(kProfile), "loaded");
        UI_CHECK(f.pPane->GetPageCaption(1) == "B", "captions ignored");
        UI_CHECK(f.pPane->GetActivePage() == 0, "page beyond -> 0");
    }
    // Records that are no records leave the pane as it was.
    auto writeRecord = [&](const std::vector<BYTE>& bytes) {
        CKivPRegistryPtr holder;
        CKivPRegistry& reg = holder.Create(false, false);
        UI_CHECK(reg.CreateKey(strKey), "key");
        std::vector<BYTE> copy = bytes;
        UI_CHECK(reg.Write("Settings", copy.data(), static_cast<UINT>(copy.size())), "written");
    };
    auto recordWithCount = [](WORD wCount, int nStrings) {
        CKivPDockingControlBar scratch;
        return KivPStoreToBytes([&](CArchive& ar) {
            ar << static_cast<DWORD>(CBRS_ALIGN_LEFT) << static_cast<DWORD>(1);
            for (int i = 0; i < 9; i++) ar << 0;  // the docking bar's rectangles and floating flag
            for (int i = 0; i < 9; i++) ar << 5;  // metrics
            ar << 0;
            ar.WriteCount(wCount);
            for (int i = 0; i < nStrings; i++) ar << CString("x");
            ar << CString("Caption");
        });
    };
    {
        TasksFixture f;
        writeRecord(recordWithCount(300, 300));
        f.pPane->m_nVertMargin = 3;
        UI_CHECK(!f.pPane->LoadState(kProfile), "300 pages is no record");
        UI_CHECK(f.pPane->m_nVertMargin == 3 && f.pPane->GetCaption() == "Tasks Pane", "unchanged");
        writeRecord(recordWithCount(1, 1));
        UI_CHECK(f.pPane->LoadState(kProfile), "a record of one page");
        UI_CHECK(f.pPane->m_nVertMargin == 5 && f.pPane->GetCaption() == "Caption", "taken");
        writeRecord({1, 2, 3});
        UI_CHECK(!f.pPane->LoadState(kProfile), "cut");
    }
    {
        CKivPRegistryPtr holder;
        CKivPRegistry& reg = holder.Create(false, false);
        reg.DeleteKey(strKey);
        TasksFixture f;
        UI_CHECK(!f.pPane->LoadState(kProfile), "no record");
        UI_CHECK(f.pPane->GetActivePage() == 0 && f.pPane->GetHistoryLength() == 1, "nothing changed");
    }
}

UI_TEST(TasksPaneSharingAFloatingFrameUsesItsToolBar) {
    TasksFixture f;
    f.FillFirstPage();
    f.pPane->AddPage("Details");
    // A pane that floats with others lives in the shared frame: its
    // navigation moves to the tool bar, the window text to the pane's caption.
    f.pPane->SetBarStyle(f.pPane->GetBarStyle() | CBRS_FLOAT_MULTI);
    UI_CHECK(f.pPane->FloatControlBar(CRect(300, 160, 520, 520), KIVP_DM_RECT), "float");
    UiPump();
    CWnd* pMini = f.pPane->GetParentMiniFrame(TRUE);
    UI_CHECK(pMini != nullptr && pMini->IsKindOf(RUNTIME_CLASS(CKivPMultiMiniFrameWnd)), "a shared floating frame");
    UI_CHECK(f.pPane->IsHostedElsewhere() && f.pPane->IsNavigationToolbarShown(), "hosted elsewhere: tool bar");
    UI_CHECK(f.pPane->GetNavigationToolBar()->IsWindowVisible(), "tool bar visible");
    f.pPane->SendMessage(WM_NCPAINT);
    UI_CHECK(f.PaneButton(23)->m_bHidden, "no caption navigation");
    UI_CHECK_EQ_STR(Text(f.pPane), "Tasks Pane");
}

// A group caption with an icon in the 2003 look: the pane draws the icon at
// the caption's left and the look sets it off with a line right under it,
// as wide as the icon, on the caption's own background.
UI_TEST(TasksPaneGroupIconHasTheLooksLineUnderIt) {
    struct Restore {
        ~Restore() { CKivPVisualManager::SelectVisualTheme(nullptr); }
    } restore;
    CKivPVisualManager::SelectVisualTheme(RUNTIME_CLASS(CKivPVisualManager2003));
    TasksFixture f;
    const int g = f.pPane->AddGroup(0, "Files", FALSE, FALSE, ::LoadIcon(nullptr, IDI_APPLICATION));
    f.pPane->AddTask(g, "Open a file", -1, kOpen);
    UiPump();
    f.pPane->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_FRAME);
    UiPump();
    UiCapture shot(f.pPane->m_hWnd);
    shot.SavePng("tasks_pane_group_icon_2003");
    const CRect rect = f.pPane->GetTaskGroup(g)->m_rect;
    // Where the look puts the icon: 8 pixels in, centred, at most 16 high.
    const int cy = std::min<int>(16, static_cast<int>(rect.Height()));
    const int yBelow = rect.top + (rect.Height() - cy) / 2 + cy;
    const int xIcon = rect.left + 8;
    UI_CHECK(yBelow < rect.bottom, "the line lies in the caption (%d of %ld..%ld)", yBelow, rect.top, rect.bottom);
    const COLORREF line = KivGlobalData().barHighlightColor;
    for (int x : {xIcon, xIcon + cy / 2, xIcon + cy - 1})
        UI_CHECK(shot.Pixel(x, yBelow) == line, "under the icon at %d: %06lx", x, shot.Pixel(x, yBelow));
    UI_CHECK(shot.Pixel(xIcon + cy + 2, yBelow) != line && shot.Pixel(xIcon - 2, yBelow) != line,
             "the line is the icon's width: %06lx %06lx", shot.Pixel(xIcon + cy + 2, yBelow),
             shot.Pixel(xIcon - 2, yBelow));
}
