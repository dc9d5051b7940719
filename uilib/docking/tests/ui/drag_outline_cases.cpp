// A pane's outline drag as it meets the windows under it: the outline is
// drawn on the screen over them, and whatever painted there between the
// drawing of one outline and its erasing must not keep its pattern.
#include "pane_support.h"

#include "KivPDragFrame.h"

// A docked pane under the outline paints between the drawing and the
// erasing of an outline (its painting came late, as under a system that
// puts it on the screen after a delay, while the drag goes on): once the
// drag ends, the pane shows only its own drawing there.
UI_TEST(DragOutlineLeavesNothingOnAPanePaintedUnderIt) {
    PaneFixture f(false);
    CColourPane* pBottom = f.AddPane("Abajo", 391, RGB(0, 128, 0), CBRS_ALIGN_BOTTOM, 300, 140);
    CColourPane* pDragged = f.AddPane("Movil", 392, RGB(0, 0, 160), CBRS_ALIGN_LEFT);
    UiPump();
    CRect rectBottom, rectDragged, rectFrame;
    pBottom->GetWindowRect(rectBottom);
    pDragged->GetWindowRect(rectDragged);
    f.m_pFrame->GetWindowRect(rectFrame);
    // The pointer stays over the documents (nowhere it would dock) while
    // the outline, the pane's size, goes down over the bottom pane.
    const CPoint ptStart(rectDragged.right + 120, rectFrame.top + (rectBottom.top - rectFrame.top) / 2);
    CKivPDragFrame& drag = pDragged->m_dragFrameImpl;
    drag.Init(pDragged);
    ::SetCursorPos(ptStart.x, ptStart.y);
    drag.MoveDragFrame(TRUE);
    ::SetCursorPos(ptStart.x + 60, ptStart.y + 60);
    drag.MoveDragFrame(FALSE);
    UI_CHECK(drag.m_rectLastDrawn.bottom > rectBottom.top + 20 && drag.m_rectLastDrawn.left < rectBottom.right,
             "the outline (%ld %ld %ld %ld) is not over the bottom pane", drag.m_rectLastDrawn.left,
             drag.m_rectLastDrawn.top, drag.m_rectLastDrawn.right, drag.m_rectLastDrawn.bottom);
    // The late painting, over the outline now on the screen.
    pBottom->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    UiPump();
    ::SetCursorPos(ptStart.x + 120, ptStart.y + 70);
    drag.MoveDragFrame(FALSE);
    drag.EndDrawDragFrame();
    UiPump();
    POINT ptLeft{};
    const int nLeft = UiPixelsLeftOver(pBottom->m_hWnd, &ptLeft);
    if (nLeft != 0) UiCapture(::GetDesktopWindow()).SavePng("drag_outline_left_on_pane");
    UI_CHECK(nLeft == 0, "%d points of an outline left on the bottom pane, first at (%ld, %ld)", nLeft, ptLeft.x,
             ptLeft.y);
}
