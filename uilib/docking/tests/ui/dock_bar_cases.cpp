// Dock bars and their rows with plain control bars: thickness, rows made
// and left by dragging, docking beside a bar, the context menu of an empty
// dock bar and no docking while Ctrl is held.
#include "dock_support.h"

#include "KivPBarGlobals.h"
#include "KivPDockUtils.h"
#include "KivPFrameDocking.h"

#include <cstring>
#include <functional>
#include <string>

namespace {

// Holds Ctrl down in the thread's keyboard state while alive.
class UiCtrlHeld {
public:
    UiCtrlHeld() {
        ::GetKeyboardState(m_saved);
        BYTE state[256];
        std::memcpy(state, m_saved, sizeof state);
        state[VK_CONTROL] = 0x80;
        ::SetKeyboardState(state);
    }
    ~UiCtrlHeld() { ::SetKeyboardState(m_saved); }

private:
    BYTE m_saved[256];
};

}  // namespace

UI_TEST(DockBarIsAsThickAsItsVisibleRows) {
    UiDockFixture fx;
    CKivPDockBar* pTop = fx.Top();
    UI_CHECK(pTop->GetThickness() == 0, "empty dock bar %d thick", pTop->GetThickness());
    CUiDockTestBar* pA = fx.Dock(120, 26, 0, 0);
    CUiDockTestBar* pB = fx.Dock(90, 34, 0, -1);
    CUiDockTestBar* pC = fx.Dock(60, 20, 200, 0);  // joins the first row
    UI_CHECK(pTop->GetRows().GetCount() == 2, "%d rows", static_cast<int>(pTop->GetRows().GetCount()));
    UI_CHECK(fx.RowIndexOf(pA) == 0 && fx.RowIndexOf(pC) == 0 && fx.RowIndexOf(pB) == 1, "rows of the bars");
    UI_CHECK(pTop->GetThickness() == 26 + 34, "thickness %d", pTop->GetThickness());
    fx.CheckInvariants(pTop);
    // The dock bar lines the top of the frame's client area.
    CRect rectTop, rectClient;
    pTop->GetWindowRect(rectTop);
    fx.m_pFrame->GetClientRect(rectClient);
    fx.m_pFrame->ClientToScreen(rectClient);
    UI_CHECK(rectTop.TopLeft() == rectClient.TopLeft() && rectTop.Width() == rectClient.Width(),
             "dock bar at (%ld,%ld) %ld wide", rectTop.left, rectTop.top, rectTop.Width());
    UI_CHECK(fx.InDock(pB).top == 26 && fx.InDock(pC).left == 200, "B top %ld, C left %ld", fx.InDock(pB).top,
             fx.InDock(pC).left);

    // Hiding the only bar of the second row hides the row: the dock bar is
    // as thick as the first row; showing it brings the row back.
    pB->ShowControlBar(FALSE, FALSE, FALSE);
    UiPump();
    UI_CHECK(pTop->GetThickness() == 26, "after hiding: %d", pTop->GetThickness());
    fx.CheckInvariants(pTop);
    pB->ShowControlBar(TRUE, FALSE, FALSE);
    UiPump();
    UI_CHECK(pTop->GetThickness() == 60, "after showing: %d", pTop->GetThickness());
    fx.CheckInvariants(pTop);

    // A bar in the second row leaves: the row goes and the dock bar shrinks.
    pTop->RemoveControlBar(pB);
    UI_CHECK(pTop->GetRows().GetCount() == 1 && pTop->GetThickness() == 26, "after removal: %d rows, %d thick",
             static_cast<int>(pTop->GetRows().GetCount()), pTop->GetThickness());
    // Removing the tallest bar of a row shrinks the row to the next one.
    CUiDockTestBar* pTall = fx.Dock(50, 40, 400, 0);
    UI_CHECK(fx.RowIndexOf(pTall) == 0 && pTop->GetThickness() == 40, "tall bar: %d", pTop->GetThickness());
    pTop->RemoveControlBar(pTall);
    UI_CHECK(pTop->GetThickness() == 26, "after the tall bar left: %d", pTop->GetThickness());
    fx.CheckInvariants(pTop);
}

UI_TEST(DockBarDragAcrossRows) {
    // Each row: how far the second bar of a two-bar row is dragged across
    // (down positive), and what becomes of it. The bars are 24 thick, so
    // two thirds of the thickness is 16.
    struct Case {
        int dy;
        int nRows;      // rows afterwards
        int nBarRow;    // row of the dragged bar
    } cases[] = {
        {16, 1, 0},    // two thirds: stays in its row
        {-16, 1, 0},
        {17, 2, 1},    // beyond: a new row after it
        {-17, 2, 0},   // upward: a new row before it
    };
    for (const Case& c : cases) {
        UiDockFixture fx;
        CKivPDockBar* pTop = fx.Top();
        CUiDockTestBar* pA = fx.Dock(100, 24, 0, 0);
        CUiDockTestBar* pB = fx.Dock(100, 24, 150, 0);
        UI_CHECK(fx.RowIndexOf(pB) == 0, "B shares the row");
        // The cursor where B would be (the new row takes it at the cursor).
        pB->m_ptClientHotSpot = CPoint(20, 10);
        CPoint pt(20, 10 + c.dy);
        pB->ClientToScreen(&pt);
        ::SetCursorPos(pt.x, pt.y);
        const BOOL bFloated = pTop->MoveControlBar(pB, 0, 0, c.dy);
        UiPump();
        UI_CHECK(!bFloated, "dy %d: floated", c.dy);
        UI_CHECK(static_cast<int>(pTop->GetRows().GetCount()) == c.nRows, "dy %d: %d rows", c.dy,
                 static_cast<int>(pTop->GetRows().GetCount()));
        UI_CHECK(fx.RowIndexOf(pB) == c.nBarRow, "dy %d: B in row %d", c.dy, fx.RowIndexOf(pB));
        UI_CHECK(pTop->GetThickness() == 24 * c.nRows, "dy %d: thickness %d", c.dy, pTop->GetThickness());
        if (c.nRows == 2) {
            UI_CHECK(fx.RowIndexOf(pA) == 1 - c.nBarRow, "dy %d: A in row %d", c.dy, fx.RowIndexOf(pA));
            UI_CHECK(pB->m_bMovedToAnotherRow, "dy %d: moved flag", c.dy);
        }
        fx.CheckInvariants(pTop);
    }
}

UI_TEST(DockBarDragAlongAndIntoAnotherRow) {
    UiDockFixture fx;
    CKivPDockBar* pTop = fx.Top();
    CUiDockTestBar* pA = fx.Dock(100, 24, 0, 0);
    CUiDockTestBar* pB = fx.Dock(100, 24, 150, 0);
    CUiDockTestBar* pC = fx.Dock(100, 24, 0, -1);
    // A drag along the row keeps the cursor on the dock bar (away from it
    // the bar would be leaving: the cursor is where the last case left it).
    CRect rectTop;
    pTop->GetWindowRect(rectTop);
    ::SetCursorPos(rectTop.left + 200, rectTop.top + 12);
    // Along the row: B moves by 30; A stays.
    pTop->MoveControlBar(pB, 0, 30, 0);
    UI_CHECK(fx.InDock(pB).left == 180 && fx.InDock(pA).left == 0, "B at %ld, A at %ld", fx.InDock(pB).left,
             fx.InDock(pA).left);
    // A dragged forward onto B swaps places with it as soon as they overlap.
    pTop->MoveControlBar(pA, 0, 100, 0);
    UI_CHECK(fx.InDock(pB).left == 0 && fx.InDock(pA).left == 100, "no swap: B at %ld, A at %ld", fx.InDock(pB).left,
             fx.InDock(pA).left);
    CKivPDockBarRow* pRow = pTop->RowFromControlBar(pA);
    UI_CHECK(pRow->GetControlBarList().GetHead() == pB, "row order after the swap");
    fx.CheckInvariants(pTop);
    // C, alone in the second row, dragged up onto the first row joins it.
    CPoint pt(10, 10 - 24);
    pC->m_ptClientHotSpot = CPoint(10, 10);
    pC->ClientToScreen(&pt);
    pt.x += 300;
    ::SetCursorPos(pt.x, pt.y);
    pTop->MoveControlBar(pC, 0, 300, -24);
    UiPump();
    UI_CHECK(pTop->GetRows().GetCount() == 1 && fx.RowIndexOf(pC) == 0, "C joined: %d rows, C in %d",
             static_cast<int>(pTop->GetRows().GetCount()), fx.RowIndexOf(pC));
    UI_CHECK(pTop->GetThickness() == 24, "thickness %d", pTop->GetThickness());
    fx.CheckInvariants(pTop);
}

UI_TEST(DockBarFollowsTheFrameWidth) {
    UiDockFixture fx(640, 300);
    CKivPDockBar* pTop = fx.Top();
    CUiDockTestBar* pA = fx.Dock(120, 24, 0, 0);
    CUiDockTestBar* pB = fx.Dock(90, 24, 180, 0);
    CRect rectFrame;
    fx.m_pFrame->GetWindowRect(rectFrame);
    CRect rectClient;
    fx.m_pFrame->GetClientRect(rectClient);
    const int nBorder = rectFrame.Width() - rectClient.Width();
    // Narrower than both bars with their gap: the last bar moves back and
    // gives up what does not fit; the first stays at the start.
    fx.m_pFrame->SetWindowPos(nullptr, 0, 0, 200 + nBorder, rectFrame.Height(), SWP_NOMOVE | SWP_NOZORDER);
    UiPump();
    CRect rectTop;
    pTop->GetClientRect(rectTop);
    UI_CHECK(rectTop.Width() == 200, "dock bar %ld wide", rectTop.Width());
    UI_CHECK(fx.InDock(pA) == CRect(0, 0, 120, 24), "A (%ld..%ld)", fx.InDock(pA).left, fx.InDock(pA).right);
    UI_CHECK(fx.InDock(pB) == CRect(120, 0, 200, 24), "B (%ld..%ld)", fx.InDock(pB).left, fx.InDock(pB).right);
    UI_CHECK(pB->IsShrunk() == 10, "B shrunk by %d", pB->IsShrunk());
    fx.CheckInvariants(pTop);
    // Wide again: B grows back and returns to where it was put.
    fx.m_pFrame->SetWindowPos(nullptr, 0, 0, rectFrame.Width(), rectFrame.Height(), SWP_NOMOVE | SWP_NOZORDER);
    UiPump();
    UI_CHECK(fx.InDock(pB) == CRect(180, 0, 270, 24), "B back at (%ld..%ld)", fx.InDock(pB).left, fx.InDock(pB).right);
    fx.CheckInvariants(pTop);
}

UI_TEST(DockBarRowStepsMoveTheBarWindows) {
    // Three bars at 0, 110 and 260, 100 long each, in one row; each
    // step of the row on their windows, and where the bars end up.
    using Step = std::function<void(CKivPDockBarRow*, CUiDockTestBar**)>;
    struct Case {
        const char* what;
        Step step;
        LONG left[3];
    } cases[] = {
        {"shift forward from the first", [](CKivPDockBarRow* r, CUiDockTestBar**) { r->ShiftBars(nullptr, 30, TRUE); },
         {30, 130, 260}},
        {"shift back from the last", [](CKivPDockBarRow* r, CUiDockTestBar** b) { r->ShiftBars(b[2], -60, FALSE); },
         {0, 100, 200}},
        {"position", [](CKivPDockBarRow* r, CUiDockTestBar** b) { r->SetBarPosition(b[1], 150); }, {0, 150, 260}},
        {"move along", [](CKivPDockBarRow* r, CUiDockTestBar** b) { r->MoveBarAlong(b[1], 20, TRUE, nullptr); },
         {0, 130, 260}},
        {"clamp to a narrower rectangle",
         [](CKivPDockBarRow* r, CUiDockTestBar** b) {
             CRect rect(0, 0, 300, 24);
             r->GetDockBar()->ClientToScreen(rect);
             r->ClampBarToRect(b[2], rect);
         },
         {0, 100, 200}},
    };
    for (const Case& c : cases) {
        UiDockFixture fx;
        CUiDockTestBar* bars[3] = {fx.Dock(100, 24, 0, 0), fx.Dock(100, 24, 110, 0), fx.Dock(100, 24, 260, 0)};
        CKivPDockBarRow* pRow = fx.Top()->RowFromControlBar(bars[0]);
        UI_CHECK(pRow != nullptr && pRow->GetControlBarList().GetCount() == 3, "%s: one row", c.what);
        // The first bar may go as far as the others leave room at the end;
        // the last one back to where the others pack at the start.
        CRect rectRow;
        pRow->GetRowRect(rectRow);
        UI_CHECK(pRow->CanMoveBar(bars[0], 1000) == rectRow.Width() - 300 && pRow->CanMoveBar(bars[2], -1000) == -60,
                 "%s: room %d and %d in %ld", c.what, pRow->CanMoveBar(bars[0], 1000),
                 pRow->CanMoveBar(bars[2], -1000), rectRow.Width());
        c.step(pRow, bars);
        UiPump();
        for (int i = 0; i < 3; i++)
            UI_CHECK(fx.InDock(bars[i]).left == c.left[i] && fx.InDock(bars[i]).Width() == 100, "%s: bar %d at %ld..%ld",
                     c.what, i, fx.InDock(bars[i]).left, fx.InDock(bars[i]).right);
        fx.CheckInvariants(fx.Top());
    }
}

// A frame too low for the rows squeezes the dock bar's window; once the
// frame is large again the dock bar is as thick as its rows and every bar
// is where it was (a second row left half cut off, and the frame's other
// windows starting too high, is what the squeeze must not leave).
UI_TEST(DockBarTakesItsRowsBackAfterAFrameTooLowForThem) {
    UiDockFixture fx(640, 300);
    CKivPDockBar* pTop = fx.Top();
    CUiDockTestBar* pA = fx.Dock(300, 22, 0, 0);
    CUiDockTestBar* pB = fx.Dock(200, 26, 0, -1);
    UI_CHECK(fx.RowIndexOf(pB) == 1 && pTop->GetThickness() == 48, "two rows, %d thick", pTop->GetThickness());
    const CRect rectA = fx.InDock(pA), rectB = fx.InDock(pB);
    CRect rectFrame;
    fx.m_pFrame->GetWindowRect(rectFrame);

    const struct {
        const char* what;
        int cx, cy;
    } sizes[] = {{"a tiny frame", 123, 60}, {"a flat frame", 640, 60}};
    for (const auto& sz : sizes) {
        fx.m_pFrame->SetWindowPos(nullptr, 0, 0, sz.cx, sz.cy, SWP_NOMOVE | SWP_NOZORDER);
        UiPump();
        CRect rectClient;
        fx.m_pFrame->GetClientRect(rectClient);
        UI_CHECK(rectClient.Height() < 48, "%s: the client area is %ld high, not lower than the rows", sz.what,
                 rectClient.Height());
        fx.m_pFrame->SetWindowPos(nullptr, 0, 0, rectFrame.Width(), rectFrame.Height(), SWP_NOMOVE | SWP_NOZORDER);
        UiPump();
        UI_CHECK(pTop->GetThickness() == 48, "%s: the dock bar is %d thick afterwards", sz.what, pTop->GetThickness());
        fx.CheckInvariants(pTop);
        UI_CHECK(fx.InDock(pA) == rectA && fx.InDock(pB) == rectB, "%s: A (%ld,%ld,%ld,%ld) B (%ld,%ld,%ld,%ld)",
                 sz.what, fx.InDock(pA).left, fx.InDock(pA).top, fx.InDock(pA).right, fx.InDock(pA).bottom,
                 fx.InDock(pB).left, fx.InDock(pB).top, fx.InDock(pB).right, fx.InDock(pB).bottom);
    }
}

UI_TEST(DockBarDragWithTheMouse) {
    // One real drag through the bar's mouse messages: the bar follows the
    // cursor along its row, and leaves a shared row once the cursor is more
    // than two thirds of its thickness away.
    UiDockFixture fx;
    CKivPDockBar* pTop = fx.Top();
    fx.Dock(100, 24, 0, 0);
    CUiDockTestBar* pB = fx.Dock(100, 24, 150, 0);
    CPoint pt(30, 12);
    pB->ClientToScreen(&pt);
    ::SetCursorPos(pt.x, pt.y);
    CPoint ptCheck;
    ::GetCursorPos(&ptCheck);
    if (ptCheck != pt) UiFail("the cursor cannot be placed on this display");
    pB->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 12));
    UI_CHECK(pB->IsDragging(), "no drag");
    auto moveTo = [&](int x, int y) {
        ::SetCursorPos(x, y);
        CPoint ptClient(x, y);
        pB->ScreenToClient(&ptClient);
        pB->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(ptClient.x, ptClient.y));
    };
    // Slowly down, a few pixels at a time, and 40 to the right.
    for (int i = 1; i <= 10; i++) moveTo(pt.x + 4 * i, pt.y + 2 * i);
    CPoint ptUp;
    ::GetCursorPos(&ptUp);
    pB->ScreenToClient(&ptUp);
    pB->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(ptUp.x, ptUp.y));
    UiPump();
    UI_CHECK(!pB->IsDragging() && CWnd::GetCapture() != pB, "still dragging");
    UI_CHECK(pTop->GetRows().GetCount() == 2 && fx.RowIndexOf(pB) == 1, "%d rows, B in row %d",
             static_cast<int>(pTop->GetRows().GetCount()), fx.RowIndexOf(pB));
    UI_CHECK(fx.InDock(pB).left == 190, "B at %ld", fx.InDock(pB).left);
    fx.CheckInvariants(pTop);
}

UI_TEST(DockControlBarLeftOfLeavesTenPixels) {
    UiDockFixture fx;
    CKivPDockBar* pTop = fx.Top();
    CUiDockTestBar* pRef = fx.Dock(100, 24, 300, 0);
    CUiDockTestBar* pBar = fx.NewBar(80, 24, RGB(0xC0, 0x40, 0x40));
    UI_CHECK(pTop->DockControlBarLeftOf(pBar, pRef), "DockControlBarLeftOf");
    UiPump();
    const CRect rectRef = fx.InDock(pRef), rect = fx.InDock(pBar);
    UI_CHECK(rect.right + 10 == rectRef.left, "bar ends at %ld, reference starts at %ld", rect.right, rectRef.left);
    UI_CHECK(fx.RowIndexOf(pBar) == 0 && pBar->GetParentDockBar() == pTop && pBar->GetParent() == pTop, "same row");
    // Docked just after the reference bar in the dock bar's list.
    POSITION pos = pTop->GetControlBarList().Find(pRef);
    pTop->GetControlBarList().GetNext(pos);
    UI_CHECK(pos != nullptr && pTop->GetControlBarList().GetAt(pos) == pBar, "list order");
    // In a vertical dock bar the bar lands above the reference bar.
    CUiDockTestBar* pRefLeft = fx.NewBar(60, 24, RGB(0, 0, 0));
    CKivPDockBar* pLeft = KivPGetDockBar(fx.m_pFrame, CBRS_ALIGN_LEFT);
    CRect rectAt(0, 150, 24, 210);
    pLeft->ClientToScreen(rectAt);
    UI_CHECK(KivPDockControlBar(fx.m_pFrame, pRefLeft, CBRS_ALIGN_LEFT, rectAt), "left reference");
    CUiDockTestBar* pAbove = fx.NewBar(50, 24, RGB(0, 0, 0));
    UI_CHECK(pLeft->DockControlBarLeftOf(pAbove, pRefLeft), "above");
    CRect rectRefLeft, rectAbove;
    pRefLeft->GetWindowRect(rectRefLeft);
    pAbove->GetWindowRect(rectAbove);
    UI_CHECK(rectAbove.bottom + 10 == rectRefLeft.top && rectAbove.Height() == 50 && rectAbove.left == rectRefLeft.left,
             "above: (%ld..%ld), reference from %ld", rectAbove.top, rectAbove.bottom, rectRefLeft.top);
    fx.CheckInvariants(pLeft);
    // A reference bar in no row: nothing happens.
    CUiDockTestBar* pLoose = fx.NewBar(50, 24, RGB(0, 0, 0));
    CUiDockTestBar* pOther = fx.NewBar(50, 24, RGB(0, 0, 0));
    UI_CHECK(!pTop->DockControlBarLeftOf(pOther, pLoose), "docked beside an undocked bar");
    fx.CheckInvariants(pTop);
}

UI_TEST(DockBarContextMenuGoesToTheFrame) {
    UiDockFixture fx;
    CKivPDockBar* pTop = fx.Top();
    CUiDockTestBar* pBar = fx.Dock(100, 24, 0, 0);
    // A right click on the empty part of the dock bar.
    UiClick(pTop->m_hWnd, 400, 10, true);
    UiPump();
    UI_CHECK(fx.m_pFrame->m_popupMenus.size() == 1, "%d KIVTOOLBAR_POPUPMENU", static_cast<int>(fx.m_pFrame->m_popupMenus.size()));
    CPoint pt(400, 10);
    pTop->ClientToScreen(&pt);
    const LPARAM lp = fx.m_pFrame->m_popupMenus[0];
    UI_CHECK(static_cast<short>(LOWORD(lp)) == pt.x && static_cast<short>(HIWORD(lp)) == pt.y,
             "at (%d,%d), expected (%ld,%ld)", static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp)), pt.x,
             pt.y);
    // Not while context menus are suppressed, nor while a bar is dragged.
    KivPBarGlobals::bSuppressContextMenus = TRUE;
    UiClick(pTop->m_hWnd, 400, 10, true);
    KivPBarGlobals::bSuppressContextMenus = FALSE;
    pBar->SetDragging(TRUE);
    UiClick(pTop->m_hWnd, 400, 10, true);
    pBar->SetDragging(FALSE);
    UiPump();
    UI_CHECK(fx.m_pFrame->m_popupMenus.size() == 1, "suppressed menus sent: %d",
             static_cast<int>(fx.m_pFrame->m_popupMenus.size()));
    // The right click on a bar comes from the bar itself.
    UiClick(pBar->m_hWnd, 10, 10, true);
    UiPump();
    UI_CHECK(fx.m_pFrame->m_popupMenus.size() == 2, "bar menu: %d", static_cast<int>(fx.m_pFrame->m_popupMenus.size()));
}

UI_TEST(DraggedBarNeverDocksWithCtrlHeld) {
    UiDockFixture fx;
    CKivPDockBar* pTop = fx.Top();
    fx.Dock(100, 24, 0, 0);
    CUiDockTestBar* pDragged = fx.NewBar(80, 24, RGB(0x80, 0x80, 0));
    CRect rectTop;
    pTop->GetWindowRect(rectTop);
    const CPoint pt(rectTop.left + 300, rectTop.top + 5);
    CKivPDockUtils utils;
    CRect rect;
    BOOL bDockable = FALSE;
    CKivPBaseControlBar* pTarget = nullptr;
    utils.CalcDockTarget(nullptr, pDragged, pt, rect, &bDockable, &pTarget);
    UI_CHECK(bDockable && pTarget == pTop, "without Ctrl: dockable %d at the top dock bar", bDockable);
    UI_CHECK(rect.top == rectTop.top && rect.Width() == 80, "outline (%ld,%ld,%ld,%ld)", rect.left, rect.top,
             rect.right, rect.bottom);
    {
        UiCtrlHeld ctrl;
        utils.CalcDockTarget(nullptr, pDragged, pt, rect, &bDockable, &pTarget);
    }
    UI_CHECK(!bDockable && pTarget == nullptr && rect.IsRectEmpty(), "with Ctrl: dockable %d", bDockable);
    // A bar that may not dock at the top is refused there.
    pDragged->EnableDocking(CBRS_ALIGN_LEFT);
    utils.CalcDockTarget(nullptr, pDragged, pt, rect, &bDockable, &pTarget);
    UI_CHECK(!bDockable, "docked at an edge it does not allow");
}

UI_TEST(DockBarsTwoRowsScreenshot) {
    UiDockFixture fx(480, 240);
    CKivPDockBar* pTop = fx.Top();
    CUiDockTestBar* pA = fx.Dock(120, 26, 0, 0, RGB(0xD0, 0x30, 0x30));
    CUiDockTestBar* pB = fx.Dock(90, 26, 180, 0, RGB(0x30, 0xA0, 0x30));
    CUiDockTestBar* pC = fx.Dock(150, 30, 20, -1, RGB(0x30, 0x30, 0xD0));
    // A bar on the left edge too.
    CUiDockTestBar* pL = fx.NewBar(80, 24, RGB(0xC0, 0xA0, 0x20));
    UI_CHECK(KivPDockControlBar(fx.m_pFrame, pL, CBRS_ALIGN_LEFT), "left");
    fx.m_pFrame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
    UiPump();
    UiCapture cap(fx.m_pFrame->m_hWnd);
    cap.SavePng("dock_bars_two_rows");
    UI_CHECK(pTop->GetThickness() == 56, "thickness %d", pTop->GetThickness());
    // Each bar's client area shows its colour, right of its gripper.
    struct Probe {
        CUiDockTestBar* pBar;
        COLORREF clr;
    } probes[] = {{pA, RGB(0xD0, 0x30, 0x30)}, {pB, RGB(0x30, 0xA0, 0x30)}, {pC, RGB(0x30, 0x30, 0xD0)},
                  {pL, RGB(0xC0, 0xA0, 0x20)}};
    for (const Probe& p : probes) {
        CRect rect;
        p.pBar->GetClientRect(rect);
        CPoint pt = rect.CenterPoint();
        p.pBar->MapWindowPoints(fx.m_pFrame, &pt, 1);
        UI_CHECK(cap.Pixel(pt.x, pt.y) == p.clr, "bar %d: %06lx at (%ld,%ld)", p.pBar->GetDlgCtrlID(),
                 cap.Pixel(pt.x, pt.y), pt.x, pt.y);
        // The gripper strip (non-client) is not the bar's colour.
        CRect rectWnd;
        p.pBar->GetWindowRect(rectWnd);
        CPoint ptGrip(rectWnd.left + 1, rectWnd.CenterPoint().y);
        fx.m_pFrame->ScreenToClient(&ptGrip);
        UI_CHECK(cap.Pixel(ptGrip.x, ptGrip.y) != p.clr, "bar %d: no non-client area", p.pBar->GetDlgCtrlID());
    }
    // The empty part of the dock bar is button face.
    CPoint ptEmpty(400, 40);
    pTop->MapWindowPoints(fx.m_pFrame, &ptEmpty, 1);
    UI_CHECK(cap.Pixel(ptEmpty.x, ptEmpty.y) == ::GetSysColor(COLOR_BTNFACE), "dock bar background %06lx",
             cap.Pixel(ptEmpty.x, ptEmpty.y));
}

UI_TEST(OutlineDragLeavesAPlainBarWhereItIs) {
    // In outline mode a frame follows the mouse; released, a plain control
    // bar neither moves nor floats, and the outline is gone.
    UiDockFixture fx;
    CKivPDockBar* pTop = fx.Top();
    CUiDockTestBar* pBar = fx.Dock(100, 24, 50, 0);
    pBar->m_nDockMode = 2;
    const CRect rectBefore = fx.InDock(pBar);
    CPoint pt(20, 10);
    pBar->ClientToScreen(&pt);
    ::SetCursorPos(pt.x, pt.y);
    pBar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 10));
    UI_CHECK(pBar->IsDragging() && pBar->m_dragFrameImpl.IsDrawn(), "outline drag not started");
    ::SetCursorPos(pt.x + 60, pt.y + 80);
    pBar->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(80, 90));
    CRect rectOutline;
    pBar->GetWindowRect(rectOutline);
    rectOutline.OffsetRect(60, 80);
    UI_CHECK(pBar->m_dragFrameImpl.GetDragRect() == rectOutline, "the outline did not follow the cursor");
    pBar->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(80, 90));
    UiPump();
    UI_CHECK(!pBar->IsDragging() && !pBar->m_dragFrameImpl.IsDrawn(), "outline left on screen");
    UI_CHECK(fx.InDock(pBar) == rectBefore && pBar->GetParentDockBar() == pTop, "the bar moved");
}

UI_TEST(DraggedBarFloatsOnlyMoreThan15PixelsOutsideItsDockBar) {
    // A bar dragged with the mouse until the cursor is 15 pixels outside an
    // edge of its dock bar stays docked; at 16 it floats. Each edge, both
    // sides of the limit. (The last pixel inside counts as 0 outside.)
    struct Case {
        const char* edge;
        int nOut;
        bool bFloats;
    } cases[] = {{"top", 15, false},   {"top", 16, true},   {"bottom", 15, false}, {"bottom", 16, true},
                 {"left", 15, false},  {"left", 16, true},  {"right", 15, false},  {"right", 16, true}};
    for (const Case& c : cases) {
        UiDockFixture fx;
        CKivPDockBar* pTop = fx.Top();
        CUiDockTestBar* pBar = fx.Dock(100, 24, 250, -1);
        pBar->m_dwLibraryStyle |= KIVP_CBRS_FLOAT;
        UiPump();
        CRect rectDock;
        pTop->GetWindowRect(rectDock);
        CPoint ptStart(20, 12);
        pBar->ClientToScreen(&ptStart);
        CPoint ptEnd = ptStart;
        const std::string edge = c.edge;
        if (edge == "top") ptEnd.y = rectDock.top - c.nOut;
        if (edge == "bottom") ptEnd.y = rectDock.bottom - 1 + c.nOut;
        if (edge == "left") ptEnd.x = rectDock.left - c.nOut;
        if (edge == "right") ptEnd.x = rectDock.right - 1 + c.nOut;
        // The messages go where the mouse is captured: the bar, or the
        // frame it floated in.
        auto send = [&](UINT message, WPARAM wParam, CPoint ptScreen) {
            ::SetCursorPos(ptScreen.x, ptScreen.y);
            CWnd* pTo = CWnd::GetCapture() != nullptr ? CWnd::GetCapture() : static_cast<CWnd*>(pBar);
            pTo->ScreenToClient(&ptScreen);
            pTo->SendMessage(message, wParam, MAKELPARAM(ptScreen.x, ptScreen.y));
        };
        send(WM_LBUTTONDOWN, MK_LBUTTON, ptStart);
        UI_CHECK(pBar->IsDragging(), "%s %d: no drag", c.edge, c.nOut);
        // Straight out to the point, a few pixels a step.
        const int nSteps = 8;
        for (int i = 1; i <= nSteps; i++)
            send(WM_MOUSEMOVE, MK_LBUTTON,
                 CPoint(ptStart.x + (ptEnd.x - ptStart.x) * i / nSteps, ptStart.y + (ptEnd.y - ptStart.y) * i / nSteps));
        CPoint ptCursor;
        ::GetCursorPos(&ptCursor);
        if (ptCursor != ptEnd) UiFail("the cursor cannot be placed on this display");
        send(WM_LBUTTONUP, 0, ptEnd);
        UiPump();
        const bool bFloats = pBar->GetParentMiniFrame() != nullptr;
        UI_CHECK(bFloats == c.bFloats, "%s %d out: %s", c.edge, c.nOut, bFloats ? "floats" : "docked");
        UI_CHECK(bFloats == ((pBar->GetBarStyle() & CBRS_FLOATING) != 0), "%s %d: style %08lx", c.edge, c.nOut,
                 pBar->GetBarStyle());
        if (!c.bFloats) UI_CHECK(pBar->GetParentDockBar() == pTop, "%s %d: left its dock bar", c.edge, c.nOut);
        UI_CHECK(CWnd::GetCapture() == nullptr, "%s %d: the mouse is still captured", c.edge, c.nOut);
    }
}
