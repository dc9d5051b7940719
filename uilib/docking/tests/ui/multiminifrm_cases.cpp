// Floating frames of several panes: panes made with CBRS_FLOAT_MULTI float
// in one; a second pane dropped on it splits its area; the caption names
// the pane only while one is visible; a double click docks every pane back
// and the frame goes; two such frames merge into one.
#include "dock_support.h"

#include "KivPBarContainerManager.h"
#include "KivPBaseTabbedBar.h"
#include "KivPDockManager.h"
#include "KivPDockingControlBar.h"
#include "KivPMultiMiniFrameWnd.h"
#include "KivPSlider.h"
#include "KivPSystemData.h"

#include <string>

namespace {

// Looks at the direct parent only, and IsKindOf has to pass before the static_cast. A docked pane,
// whose parent is the main frame, therefore gives null, as does a window without a parent. For
// panes that have become tabs the tests pass the tabbed bar instead, since that is the frame's
// child.
CKivPMultiMiniFrameWnd* MultiFrameOf(CWnd* pBar) {
    CWnd* pParent = pBar->GetParent();
    return pParent != nullptr && pParent->IsKindOf(RUNTIME_CLASS(CKivPMultiMiniFrameWnd))
               ? static_cast<CKivPMultiMiniFrameWnd*>(pParent)
               : nullptr;
}

std::string ClassOf(HWND hWnd) {
    // Starts as an empty string, so a failed GetClassNameA, for instance on a window that is gone,
    // gives an empty name rather than stray bytes. A name longer than 127 characters would come
    // back cut.
    char sz[128] = "";
    ::GetClassNameA(hWnd, sz, sizeof sz);
    return sz;
}

// Two panes that float together, docked one above the other at the left.
struct MultiPanes {
    // Declared before the panes, so the main frame exists when the constructor creates them as its
    // children. It is destroyed only after the destructor's body has run, so the panes are taken
    // down while their main frame is still there.
    UiDockFixture fx{640, 420};
    // The two colours differ clearly, so the screen pixel checks can tell which pane is drawn at a
    // point: white for this one, dark blue for the other. The names tell the places in the docked
    // column; after a drop in a floating frame pTop may well be the lower pane.
    CUiColourPane* pTop = new CUiColourPane(RGB(255, 255, 255));
    CUiColourPane* pBottom = new CUiColourPane(RGB(0, 0, 160));

    // Builds the common starting point: a column at the left edge with pTop above pBottom. The
    // order matters: each pane must exist and allow docking before it docks, and pTop must already
    // be docked because pBottom takes its place relative to it.
    MultiPanes() {
        const DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_LEFT | CBRS_FLOAT_MULTI;
        // The ids 201 and 203 are what the tests later look up in the map of floating bars, so
        // they must stay in step with those checks. CBRS_FLOAT_MULTI is in the style of both panes
        // because Float insists on a multi mini frame.
        UI_CHECK(pTop->Create("Izquierda", fx.m_pFrame, CRect(0, 0, 200, 300), TRUE, 201, dwStyle), "create top");
        UI_CHECK(pBottom->Create("Abajo", fx.m_pFrame, CRect(0, 0, 200, 150), TRUE, 203, dwStyle), "create bottom");
        pTop->EnableDocking(CBRS_ALIGN_ANY);
        pBottom->EnableDocking(CBRS_ALIGN_ANY);
        UI_CHECK(pTop->DockToFrameEdge(CBRS_ALIGN_LEFT), "dock left");
        UI_CHECK(pBottom->DockToBarSide(pTop, CBRS_ALIGN_BOTTOM), "dock below");
        UiPump();
    }
    // The struct owns both panes. Their windows are destroyed first and the C++ objects deleted
    // after that, so a test must neither delete these two itself nor leave a pointer to them in
    // use after the struct goes out of scope.
    ~MultiPanes() {
        auto* pTopObj = pTop;
        auto* pBottomObj = pBottom;
        pTopObj->DestroyWindow();
        pBottomObj->DestroyWindow();
        delete pTopObj;
        delete pBottomObj;
    }
    // Floats the pane at rect and answers its frame.
    CKivPMultiMiniFrameWnd* Float(CKivPDockingControlBar* pPane, const CRect& rect) {
        // With KIVP_DM_RECT the place comes from rect, not from the mouse. The frame is looked up
        // only after the pump, and the pointer handed back stays usable only as long as the frame
        // holds a pane: an emptied frame is destroyed.
        UI_CHECK(pPane->FloatControlBar(rect, KIVP_DM_RECT), "float");
        UiPump();
        CKivPMultiMiniFrameWnd* pFrame = MultiFrameOf(pPane);
        UI_CHECK(pFrame != nullptr, "not in a multi mini frame");
        return pFrame;
    }
    // Drops pPane on pFrame with the cursor in the lower quarter of the
    // pane already there.
    void DropBelow(CKivPMultiMiniFrameWnd* pFrame, CKivPDockingControlBar* pPane, CWnd* pThere) {
        // The drop place is given by the cursor alone, so it must be set before DockBar is called.
        // GetWindowRect answers in screen coordinates, as SetCursorPos wants them: for a pane
        // whose bottom is 350 the cursor goes to y 345, near the lower edge, which asks for the
        // place below.
        CRect rect;
        pThere->GetWindowRect(rect);
        ::SetCursorPos(rect.CenterPoint().x, rect.bottom - 5);
        // A zero answer from DockBar is the accepted drop here, so the negation is intended; a
        // nonzero one fails the test.
        UI_CHECK(!pFrame->DockBar(pPane), "drop refused");
        UiPump();
    }
};

CString CaptionOf(CKivPMiniFrameWnd* pFrame) { return pFrame->GetCaptionText(); }

}  // namespace

// Follows one frame from a single pane to two, then through hiding and showing. The rule behind
// most checks: with exactly one visible pane the frame's caption names it and the pane has no
// caption of its own; with two, the frame's caption is empty and each pane shows its own.
UI_TEST(MultiMiniFrameHoldsTwoPanesWithAnEmptyCaption) {
    MultiPanes t;
    CKivPMultiMiniFrameWnd* pFrame = t.Float(t.pBottom, CRect(400, 200, 600, 350));
    // rfind with start position 0 can match only at the very beginning, so this is a prefix test.
    // What follows the colon in the class name is left open.
    UI_CHECK(ClassOf(pFrame->m_hWnd).rfind("KivMiniWrame:", 0) == 0, "class %s", ClassOf(pFrame->m_hWnd).c_str());
    UI_CHECK(pFrame->GetControlBarCount() == 1 && CaptionOf(pFrame) == "Abajo", "one pane: '%s'",
             (LPCTSTR)CaptionOf(pFrame));
    UI_CHECK((t.pBottom->GetBarStyle() & CBRS_FLOATING) != 0, "style %08lx", t.pBottom->GetBarStyle());
    UI_CHECK(t.pBottom->GetCaptionHeight() == 0, "a lone floating pane keeps its caption");

    // Drops pTop below pBottom, so from here on the pane called pTop is the lower one in the
    // frame. This is why rAbove is read from pBottom and rBelow from pTop.
    t.DropBelow(pFrame, t.pTop, t.pBottom);
    UI_CHECK(MultiFrameOf(t.pTop) == pFrame && pFrame->GetControlBarCount() == 2, "%d panes",
             pFrame->GetControlBarCount());
    UI_CHECK(CaptionOf(pFrame).IsEmpty(), "caption '%s'", (LPCTSTR)CaptionOf(pFrame));
    UI_CHECK(t.pTop->GetCaptionHeight() > 0 && t.pBottom->GetCaptionHeight() > 0, "grippers %d %d",
             t.pTop->GetCaptionHeight(), t.pBottom->GetCaptionHeight());
    UI_CHECK(CKivPMiniFrameWnd::FindFloatingBarByID(201) == t.pTop &&
                 CKivPMiniFrameWnd::FindFloatingBarByID(203) == t.pBottom,
             "floating map");
    // The default slider is the pane's link to its group at a side of the main frame. It must be
    // gone once the pane floats, or the pane would still count as part of the docked column.
    UI_CHECK(t.pTop->GetDefaultSlider() == nullptr, "still in the frame's side group");
    // Dropped below: Abajo above, a 4-pixel slider, Izquierda below, all
    // inside the client area; the sum of the parts is the client height.
    CRect rClient, rAbove, rBelow;
    // GetClientRect answers in client coordinates; converting it to the screen makes it comparable
    // with the window rectangles of the panes.
    pFrame->GetClientRect(rClient);
    pFrame->ClientToScreen(rClient);
    t.pBottom->GetWindowRect(rAbove);
    t.pTop->GetWindowRect(rBelow);
    UI_CHECK(pFrame->GetContainerManager().GetSliders().size() == 1, "%zu sliders",
             pFrame->GetContainerManager().GetSliders().size());
    // The parts must cover the client height without gap or overlap. If the upper pane ends at
    // 270, the slider takes 270 to 274 and the lower pane must begin at exactly 274, then run to
    // the client's bottom.
    UI_CHECK(rAbove.top == rClient.top && rBelow.bottom == rClient.bottom && rBelow.top == rAbove.bottom + 4,
             "above %ld..%ld below %ld..%ld client %ld..%ld", rAbove.top, rAbove.bottom, rBelow.top, rBelow.bottom,
             rClient.top, rClient.bottom);
    UI_CHECK(rAbove.left == rClient.left && rAbove.right == rClient.right && rBelow.right == rClient.right,
             "columns");

    // RDW_UPDATENOW has the frame, its non-client area and its children painted before the call
    // returns, so what remains to wait for is the picture arriving on the screen.
    pFrame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // The frame is read from the screen, once Wine has shown it there.
    UiPumpUntil(
        [&] {
            // Samples each pane at its horizontal middle, 5 pixels above its lower edge, well
            // clear of the caption at the pane's top.
            return UiScreenPixel(rAbove.CenterPoint().x, rAbove.bottom - 5) == RGB(0, 0, 160) &&
                   UiScreenPixel(rBelow.CenterPoint().x, rBelow.bottom - 5) == RGB(255, 255, 255);
        },
        3000);
    ScreenshotWindow(pFrame->m_hWnd, "multiminifrm_two_panes");
    // The same two pixels are tested again because the wait above may also end by its 3000 limit,
    // and its result is not looked at. Here a wrong colour fails the test and is printed.
    UI_CHECK(UiScreenPixel(rAbove.CenterPoint().x, rAbove.bottom - 5) == RGB(0, 0, 160), "upper pane %06lx",
             UiScreenPixel(rAbove.CenterPoint().x, rAbove.bottom - 5));
    UI_CHECK(UiScreenPixel(rBelow.CenterPoint().x, rBelow.bottom - 5) == RGB(255, 255, 255), "lower pane");
    // The frame's caption band draws no text with two panes.
    CRect rectCaption;
    pFrame->GetCaptionRect(rectCaption);
    // This pixel near the band's corner serves as the background colour. The loop then reads 58
    // pixels along the middle row, from left + 2 to left + 59, and a single one that differs
    // counts as text. The test thus relies on a band of one flat colour along that stretch.
    const COLORREF clrBand = UiScreenPixel(rectCaption.left + 2, rectCaption.top + 2);
    bool bText = false;
    for (int x = rectCaption.left + 2; x < rectCaption.left + 60; x++)
        bText = bText || UiScreenPixel(x, rectCaption.CenterPoint().y) != clrBand;
    UI_CHECK(!bText, "text in an empty caption");

    // Hiding one pane: the other fills the frame and names it.
    t.pTop->ShowControlBar(FALSE, FALSE, FALSE);
    UiPump();
    // The frame picks its name from the visible panes, not from the number it holds: pTop is
    // hidden but has not left the frame, and the caption already names the other one.
    UI_CHECK(CaptionOf(pFrame) == "Abajo", "caption '%s'", (LPCTSTR)CaptionOf(pFrame));
    UI_CHECK(pFrame->IsWindowVisible(), "the frame hid with one pane left");
    t.pBottom->GetWindowRect(rAbove);
    // rClient was measured before the pane was hidden, so this also requires the frame to have
    // kept its lower edge: the remaining pane grows, the frame does not shrink around it.
    UI_CHECK(rAbove.bottom == rClient.bottom && t.pBottom->GetCaptionHeight() == 0, "the pane does not fill it");
    t.pTop->ShowControlBar(TRUE, FALSE, FALSE);
    UiPump();
    UI_CHECK(CaptionOf(pFrame).IsEmpty(), "caption '%s' with both shown", (LPCTSTR)CaptionOf(pFrame));
    // Both hidden: the frame hides; one back: it shows again.
    t.pTop->ShowControlBar(FALSE, FALSE, FALSE);
    // Hiding the second pane leaves the frame with nothing to show. It must hide but not be
    // destroyed, because both panes still live in it and are shown again just below through the
    // same pointer.
    t.pBottom->ShowControlBar(FALSE, FALSE, FALSE);
    UiPump();
    UI_CHECK(!pFrame->IsWindowVisible(), "a frame with nothing shown stays");
    t.pBottom->ShowControlBar(TRUE, FALSE, FALSE);
    t.pTop->ShowControlBar(TRUE, FALSE, FALSE);
    UiPump();
    UI_CHECK(pFrame->IsWindowVisible(), "the frame stays hidden");
}

// Checks the way back from a two-pane frame: after a double click on its caption the frame is
// destroyed, and both panes are children of the main frame again, in one group at the left side
// they came from, with no trace left in their styles or in the floating map.
UI_TEST(MultiMiniFrameDoubleClickDocksEveryPaneBack) {
    MultiPanes t;
    CKivPMultiMiniFrameWnd* pFrame = t.Float(t.pBottom, CRect(400, 200, 600, 350));
    t.DropBelow(pFrame, t.pTop, t.pBottom);
    // The handle is kept because pFrame must not be used once the frame is gone; IsWindow can be
    // asked about a handle that no longer exists.
    const HWND hFrame = pFrame->m_hWnd;
    CRect rectCaption;
    pFrame->GetCaptionRect(rectCaption);
    CPoint pt(rectCaption.left + 6, rectCaption.CenterPoint().y);
    // The message carries client coordinates, and the caption lies above the client area, so y
    // turns negative. MAKELPARAM keeps its low 16 bits: -10 travels as 0xFFF6, which is -10 again
    // when read as a signed word.
    pFrame->ScreenToClient(&pt);
    pFrame->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    UiPump();
    UI_CHECK(!::IsWindow(hFrame), "the frame stays");
    CKivPSlider* pSlider = t.pTop->GetDefaultSlider();
    // Two panes are in the same group when they share one default slider. The null test comes
    // first because two panes without any slider would compare equal too.
    UI_CHECK(pSlider != nullptr && pSlider == t.pBottom->GetDefaultSlider(), "not one group at the side");
    UI_CHECK(pSlider->GetCurrentAlignment() == CBRS_ALIGN_LEFT, "side %lx", pSlider->GetCurrentAlignment());
    UI_CHECK(t.pTop->GetParent() == t.fx.m_pFrame && t.pBottom->GetParent() == t.fx.m_pFrame, "parents");
    UI_CHECK((t.pTop->GetBarStyle() & CBRS_FLOATING) == 0 && (t.pBottom->GetBarStyle() & CBRS_FLOATING) == 0,
             "still floating");
    UI_CHECK(CKivPMiniFrameWnd::FindFloatingBarByID(201) == nullptr &&
                 CKivPMiniFrameWnd::FindFloatingBarByID(203) == nullptr,
             "still in the floating map");
}

UI_TEST(MultiMiniFrameMovedAndDockedBackGivesEveryPaneItsFloatingPlace) {
    // The user drags a frame of two panes by its caption, then double-clicks
    // the caption: each pane, not only the one the frame names, remembers
    // where the frame floated, to float there again.
    MultiPanes t;
    t.pTop->m_nDockMode = t.pBottom->m_nDockMode = 1;  // the frame itself follows the hand
    CKivPMultiMiniFrameWnd* pFrame = t.Float(t.pBottom, CRect(400, 200, 600, 350));
    t.DropBelow(pFrame, t.pTop, t.pBottom);
    UI_CHECK(pFrame->GetControlBarCount() == 2, "%d panes", pFrame->GetControlBarCount());
    const HWND hFrame = pFrame->m_hWnd;
    // Overwrites whatever floating and dropping have recorded with a 10 by 10 rectangle that no
    // frame here has. When the later checks find the frame's rectangle in both panes, it must have
    // been written by the move itself.
    for (CKivPDockingControlBar* pPane : {static_cast<CKivPDockingControlBar*>(t.pTop),
                                          static_cast<CKivPDockingControlBar*>(t.pBottom)})
        pPane->GetRecentDockInfo().m_rectRecentFloatingRect.SetRect(0, 0, 10, 10);
    CRect rectBefore, rectCaption;
    pFrame->GetWindowRect(rectBefore);
    pFrame->GetCaptionRect(rectCaption);
    const CPoint ptStart(rectCaption.left + 10, rectCaption.CenterPoint().y);
    // Each step of the hand is seen by the frame before the next: it reads
    // the cursor where the step left it.
    UI_CHECK(UiXdo(UiFormat("mousemove --sync %ld %ld mousedown 1", ptStart.x, ptStart.y)), "press");
    // The real mouse input arrives through the message queue, so the press is not handled when
    // UiXdo returns. Moving on before the frame has noticed it could lose the first step.
    UiPumpUntil([&] { return pFrame->IsMoving(); }, 3000);
    UI_CHECK(pFrame->IsMoving(), "the press on the caption did not start a move");
    CRect rectAfter;
    // Both steps are measured from ptStart and do not add up: the first puts the cursor 30,40 away
    // from the press, the second 90,120 away. The frame is expected at its old corner plus the
    // same distance, so the grip under the cursor stays constant.
    for (const CSize step : {CSize(30, 40), CSize(90, 120)}) {
        const CPoint pt = ptStart + step;
        UI_CHECK(UiXdo(UiFormat("mousemove --sync %ld %ld", pt.x, pt.y)), "move");
        UiPumpUntil(
            [&] {
                // The condition also fills rectAfter, so it holds the latest position seen when
                // the wait ends.
                pFrame->GetWindowRect(rectAfter);
                return rectAfter.TopLeft() == rectBefore.TopLeft() + step;
            },
            3000);
    }
    UI_CHECK(UiXdo("mouseup 1"), "release");
    UiPumpUntil([&] { return !pFrame->IsMoving(); }, 3000);
    pFrame->GetWindowRect(rectAfter);
    UI_CHECK(rectAfter.TopLeft() == rectBefore.TopLeft() + CSize(90, 120), "the frame at %ld,%ld, from %ld,%ld",
             rectAfter.left, rectAfter.top, rectBefore.left, rectBefore.top);
    UI_CHECK(MultiFrameOf(t.pTop) == pFrame && MultiFrameOf(t.pBottom) == pFrame, "a pane left the frame");
    // During a move the panes remember where it began, not where it ended: rectBefore, while the
    // frame already stands 90,120 further on. The new position is recorded only by the docking
    // below.
    UI_CHECK(t.pTop->GetRecentDockInfo().m_rectRecentFloatingRect == rectBefore &&
                 t.pBottom->GetRecentDockInfo().m_rectRecentFloatingRect == rectBefore,
             "where the move began: %ld,%ld and %ld,%ld, not %ld,%ld",
             t.pTop->GetRecentDockInfo().m_rectRecentFloatingRect.left,
             t.pTop->GetRecentDockInfo().m_rectRecentFloatingRect.top,
             t.pBottom->GetRecentDockInfo().m_rectRecentFloatingRect.left,
             t.pBottom->GetRecentDockInfo().m_rectRecentFloatingRect.top, rectBefore.left, rectBefore.top);

    // The frame has moved since the caption was measured, so its rectangle must be read again, or
    // the double click would land at the old place.
    pFrame->GetCaptionRect(rectCaption);
    UI_CHECK(UiXdoClick(CPoint(rectCaption.left + 10, rectCaption.CenterPoint().y), 2), "double click");
    UiPumpUntil([&] { return !::IsWindow(hFrame); }, 3000);
    UI_CHECK(!::IsWindow(hFrame), "the frame stays after the double click");
    UI_CHECK(t.pTop->GetParent() == t.fx.m_pFrame && t.pBottom->GetParent() == t.fx.m_pFrame, "not docked back");
    // Docking overwrites the remembered place with the frame's last one, rectAfter, and does so
    // for both panes. Checking one would not be enough, since the frame could have told only its
    // first pane.
    UI_CHECK(t.pTop->GetRecentDockInfo().m_rectRecentFloatingRect == rectAfter &&
                 t.pBottom->GetRecentDockInfo().m_rectRecentFloatingRect == rectAfter,
             "not where the frame floated last");
}

// Empties a frame one pane at a time. After the first departure it must behave as a frame with a
// single pane, with name, no slider and the pane filling it; after the second it must destroy
// itself.
UI_TEST(MultiMiniFramePaneLeavesAndTheFrameGoesWhenEmpty) {
    MultiPanes t;
    CKivPMultiMiniFrameWnd* pFrame = t.Float(t.pBottom, CRect(400, 200, 600, 350));
    t.DropBelow(pFrame, t.pTop, t.pBottom);
    const HWND hFrame = pFrame->m_hWnd;
    // One pane docks back by itself: the other keeps the frame and its name.
    UI_CHECK(t.pTop->DockToRecentPos(), "dock back");
    UiPump();
    // The frame is asked for its count only if its window still exists; the && order and the
    // conditional in the message both guard the pointer. A printed -1 means the frame was gone too
    // early.
    UI_CHECK(::IsWindow(hFrame) && pFrame->GetControlBarCount() == 1 && CaptionOf(pFrame) == "Abajo",
             "frame %d, %d panes", ::IsWindow(hFrame), ::IsWindow(hFrame) ? pFrame->GetControlBarCount() : -1);
    CRect rClient, rPane;
    pFrame->GetClientRect(rClient);
    pFrame->ClientToScreen(rClient);
    t.pBottom->GetWindowRect(rPane);
    // The whole rectangle must match, so neither the slider's 4 pixels nor a caption strip may
    // remain beside the pane that stays.
    UI_CHECK(rPane == rClient, "the pane does not fill the frame");
    // The slider between them is no longer shown (the node stays while the
    // pane that left remembers it).
    for (KivPContainerSlider* pSlider : pFrame->GetContainerManager().GetSliders())
        UI_CHECK(!pSlider->IsSliderVisible(), "a slider stays shown");
    // The last one leaves: the empty frame goes.
    UI_CHECK(t.pBottom->DockToRecentPos(), "dock back");
    UiPump();
    UI_CHECK(!::IsWindow(hFrame), "the empty frame stays");
}

// Each pane first floats in a frame of its own, then the frame of pBottom is merged into that of
// pTop. The receiver of DockFrameInto is the frame that survives; the one passed in loses its pane
// and is destroyed.
UI_TEST(MultiMiniFramesMergeIntoOne) {
    MultiPanes t;
    CKivPMultiMiniFrameWnd* pA = t.Float(t.pTop, CRect(300, 150, 500, 350));
    CKivPMultiMiniFrameWnd* pB = t.Float(t.pBottom, CRect(650, 150, 850, 300));
    UI_CHECK(pA != pB, "one frame");
    const HWND hB = pB->m_hWnd;
    CRect rect;
    // The cursor 5 pixels inside the right edge, at half height, asks for the place to the right
    // of pTop. As with DockBar, it has to be set before the call.
    t.pTop->GetWindowRect(rect);
    ::SetCursorPos(rect.right - 5, rect.CenterPoint().y);
    UI_CHECK(!pA->DockFrameInto(pB, KIVP_DM_OUTLINE), "merge refused");
    UiPump();
    UI_CHECK(!::IsWindow(hB), "the emptied frame stays");
    UI_CHECK(MultiFrameOf(t.pBottom) == pA && pA->GetControlBarCount() == 2 && CaptionOf(pA).IsEmpty(),
             "not merged");
    CRect rLeft, rRight;
    t.pTop->GetWindowRect(rLeft);
    t.pBottom->GetWindowRect(rRight);
    // Side by side with the 4-pixel slider between them: if the left pane ends at 396, the right
    // one starts at 400, with equal tops.
    UI_CHECK(rRight.left == rLeft.right + 4 && rRight.top == rLeft.top, "not side by side: %ld,%ld after %ld",
             rRight.left, rRight.top, rLeft.right);
    UI_CHECK(CKivPMiniFrameWnd::FindFloatingBarByID(203) == t.pBottom, "the merged pane is not registered");
}

// A drop on a pane's caption, instead of near one of its edges, joins the two as tabs. The tabbed
// bar takes the pane's place in the frame, and both panes must remain reachable by their ids
// although they are no longer direct members of the frame.
UI_TEST(MultiMiniFrameDroppedOnACaptionBecomesTabsThere) {
    MultiPanes t;
    // This pane does not belong to MultiPanes, so the test has to destroy and delete it itself,
    // before t goes and takes the main frame with it.
    auto* pThird = new CUiColourPane(RGB(0, 160, 0));
    UI_CHECK(pThird->Create("Tercero", t.fx.m_pFrame, CRect(0, 0, 200, 100), TRUE, 205,
                            WS_CHILD | WS_VISIBLE | CBRS_ALIGN_LEFT | CBRS_FLOAT_MULTI),
             "create third");
    pThird->EnableDocking(CBRS_ALIGN_ANY);
    UI_CHECK(pThird->DockToBarSide(t.pBottom, CBRS_ALIGN_BOTTOM), "dock third");
    // A holds two panes, so their captions show; B holds the third.
    CKivPMultiMiniFrameWnd* pA = t.Float(t.pTop, CRect(300, 150, 500, 350));
    t.DropBelow(pA, t.pBottom, t.pTop);
    CKivPMultiMiniFrameWnd* pB = t.Float(pThird, CRect(650, 150, 850, 300));
    UI_CHECK(pA != pB && pA->GetControlBarCount() == 2, "two frames");
    const HWND hB = pB->m_hWnd;
    CRect rectWindow;
    t.pTop->GetWindowRect(rectWindow);
    // The pane answers its caption relative to its own window corner, so that corner is added to
    // get screen coordinates. A caption starting at 0,0 in a pane at 310,180 thus begins at
    // 310,180 on the screen.
    const CRect rectCaption = t.pTop->GetCaptionRect() + rectWindow.TopLeft();
    UI_CHECK(!rectCaption.IsRectEmpty(), "the top pane shows its caption");
    ::SetCursorPos(rectCaption.left + 10, rectCaption.CenterPoint().y);
    UI_CHECK(!pA->DockFrameInto(pB, KIVP_DM_OUTLINE), "merge refused");
    UiPump();
    UI_CHECK(!::IsWindow(hB), "the emptied frame stays");
    CKivPBaseTabbedBar* pTabbed = pThird->GetParentTabbedBar();
    UI_CHECK(pTabbed != nullptr && pTabbed == t.pTop->GetParentTabbedBar(), "not tabs of one tabbed bar");
    // The count is of the frame's own bars: the tabbed bar and pBottom make 2. The two tabs are
    // not counted singly, so three panes here do not give 3.
    UI_CHECK(MultiFrameOf(pTabbed) == pA && pA->GetControlBarCount() == 2, "the tabbed bar is not in A (%d bars)",
             pA->GetControlBarCount());
    UI_CHECK(pThird->IsWindowVisible() && !t.pTop->IsWindowVisible(), "the dropped pane is not the active tab");
    // The frame's dock manager still finds both tabs by their ids (the
    // saved layout names them so).
    CKivPDockManager* pManager = CKivPDockManager::FromFrame(t.fx.m_pFrame);
    UI_CHECK(pManager != nullptr && pManager->FindBarByID(205, TRUE) == pThird &&
                 pManager->FindBarByID(201, TRUE) == t.pTop,
             "the tabs of the floating frame are not found by id");
    // The tabbed bar fills the top pane's old place in A, which stays shown.
    CRect rectTabbed, rectBottom, rectA;
    pTabbed->GetWindowRect(rectTabbed);
    t.pBottom->GetWindowRect(rectBottom);
    pA->GetWindowRect(rectA);
    UI_CHECK(pA->IsWindowVisible() && pTabbed->IsWindowVisible(), "A or its tabbed bar hidden");
    // rectWindow is the top pane's place from before the merge. The tabbed bar must start at the
    // same corner and end 4 pixels above the lower pane, so the merge replaced the pane without
    // disturbing the split of the frame.
    UI_CHECK(rectTabbed.left == rectWindow.left && rectTabbed.top == rectWindow.top &&
                 rectTabbed.bottom + 4 == rectBottom.top && rectA.PtInRect(rectTabbed.TopLeft()),
             "tabbed bar at %ld,%ld-%ld,%ld (top pane was %ld,%ld-%ld,%ld, bottom pane from %ld)", rectTabbed.left,
             rectTabbed.top, rectTabbed.right, rectTabbed.bottom, rectWindow.left, rectWindow.top, rectWindow.right,
             rectWindow.bottom, rectBottom.top);
    pThird->DestroyWindow();
    delete pThird;
}

UI_TEST(MultiMiniFrameMovedOntoAnotherJoinsIt) {
    // B's frame is moved by its caption until the cursor rests just inside
    // the top edge of A's pane, and released there: B's pane joins A above
    // it and B's frame goes. Outline and immediate moves alike; with Ctrl
    // held the frame only moves.
    struct Case {
        int nDockMode;
        bool bCtrl;
    } cases[] = {{2, false}, {1, false}, {1, true}};
    for (const Case& c : cases) {
        MultiPanes t;
        t.pTop->m_nDockMode = t.pBottom->m_nDockMode = c.nDockMode;
        CKivPMultiMiniFrameWnd* pA = t.Float(t.pTop, CRect(300, 150, 500, 350));
        CKivPMultiMiniFrameWnd* pB = t.Float(t.pBottom, CRect(650, 450, 850, 600));
        const HWND hB = pB->m_hWnd;
        CRect rectCaption, rectTop;
        pB->GetCaptionRect(rectCaption);
        t.pTop->GetWindowRect(rectTop);
        const CPoint ptStart(rectCaption.left + 10, rectCaption.CenterPoint().y);
        // Six pixels inside the upper edge of A's pane: near enough to ask for the place above it.
        // That pane is alone in its frame and so shows no caption, which would otherwise claim
        // this spot for tabs.
        const CPoint ptEnd(rectTop.CenterPoint().x, rectTop.top + 6);
        // Takes the point by value because ScreenToClient changes it in place. The cursor is moved
        // before the message is sent, so code that asks for the cursor position and code that
        // reads the message see the same point.
        auto send = [&](UINT message, WPARAM wParam, CPoint ptScreen) {
            ::SetCursorPos(ptScreen.x, ptScreen.y);
            pB->ScreenToClient(&ptScreen);
            pB->SendMessage(message, wParam, MAKELPARAM(ptScreen.x, ptScreen.y));
        };
        send(WM_LBUTTONDOWN, MK_LBUTTON, ptStart);
        UI_CHECK(pB->IsMoving(), "mode %d: not moving", c.nDockMode);
        BYTE keys[256];
        ::GetKeyboardState(keys);
        if (c.bCtrl) {
            // SetKeyboardState changes the key table of this thread, which GetKeyState reads; 0x80
            // is the bit for a key held down. Ctrl goes down after the press and before the first
            // move, and is held until the release has been handled.
            keys[VK_CONTROL] = 0x80;
            ::SetKeyboardState(keys);
        }
        // Five steps along a straight line. Multiplying before dividing makes the last step land
        // exactly on ptEnd: for a distance of -253 the steps are -50, -101, -151, -202 and -253.
        for (int i = 1; i <= 5; i++)
            send(WM_MOUSEMOVE, MK_LBUTTON,
                 CPoint(ptStart.x + (ptEnd.x - ptStart.x) * i / 5, ptStart.y + (ptEnd.y - ptStart.y) * i / 5));
        send(WM_LBUTTONUP, 0, ptEnd);
        if (c.bCtrl) {
            // Put back before the next case or test, which would otherwise find Ctrl still held
            // and refuse to join.
            keys[VK_CONTROL] = 0;
            ::SetKeyboardState(keys);
        }
        UiPump();
        if (c.bCtrl) {
            // With Ctrl both frames must be just as they were, each with its one pane; the checks
            // for a merged frame do not apply, so the case ends here.
            UI_CHECK(::IsWindow(hB) && MultiFrameOf(t.pBottom) == pB && pA->GetControlBarCount() == 1,
                     "Ctrl held: the frames joined");
            continue;
        }
        UI_CHECK(!::IsWindow(hB), "mode %d: the moved frame stays", c.nDockMode);
        UI_CHECK(MultiFrameOf(t.pBottom) == pA && pA->GetControlBarCount() == 2 && CaptionOf(pA).IsEmpty(),
                 "mode %d: not joined", c.nDockMode);
        CRect rTop, rBottom;
        t.pTop->GetWindowRect(rTop);
        t.pBottom->GetWindowRect(rBottom);
        // pBottom, moved in, is now the upper pane: its lower edge plus the 4-pixel slider is the
        // top of pTop.
        UI_CHECK(rBottom.bottom + 4 == rTop.top && rBottom.left == rTop.left, "mode %d: not above: %ld / %ld",
                 c.nDockMode, rBottom.bottom, rTop.top);
        UI_CHECK(CKivPMiniFrameWnd::FindFloatingBarByID(203) == t.pBottom, "mode %d: not registered", c.nDockMode);
    }
}

UI_TEST(MultiMiniFrameOfTwoPanesMovedOntoAnotherJoinsItOnceHeldThere) {
    // Immediate mode: B (two panes) follows the mouse by its caption onto
    // the pane of A. Resting there (the button still down) merges B into A
    // once the delay has passed, and the user's drag goes on with a moved
    // pane; passing on before the delay merges nothing.
    enum How { kRest, kPassOn };
    for (How how : {kRest, kPassOn}) {
        MultiPanes t;
        auto* pThird = new CUiColourPane(RGB(0, 160, 0));
        UI_CHECK(pThird->Create("Tercero", t.fx.m_pFrame, CRect(0, 0, 200, 100), TRUE, 205,
                                WS_CHILD | WS_VISIBLE | CBRS_ALIGN_LEFT | CBRS_FLOAT_MULTI),
                 "create third");
        pThird->EnableDocking(CBRS_ALIGN_ANY);
        UI_CHECK(pThird->DockToBarSide(t.pBottom, CBRS_ALIGN_BOTTOM), "dock third");
        t.pTop->m_nDockMode = t.pBottom->m_nDockMode = pThird->m_nDockMode = 1;
        CKivPMultiMiniFrameWnd* pA = t.Float(pThird, CRect(300, 150, 500, 350));
        CKivPMultiMiniFrameWnd* pB = t.Float(t.pTop, CRect(650, 450, 850, 650));
        // Gives B two panes, the case that has to wait for the delay. A keeps just pThird, so the
        // counts to expect are 1 and 2 before the merge and 3 in A after it.
        t.DropBelow(pB, t.pBottom, t.pTop);
        UI_CHECK(pA != pB && pB->GetControlBarCount() == 2 && pA->GetControlBarCount() == 1, "two frames");
        const HWND hB = pB->m_hWnd;
        CRect rectCaption, rectThird;
        pB->GetCaptionRect(rectCaption);
        pThird->GetWindowRect(rectThird);
        const CPoint ptStart(rectCaption.left + 10, rectCaption.CenterPoint().y);
        const CPoint ptOver(rectThird.CenterPoint().x, rectThird.top + 6);
        BYTE keys[256];
        ::GetKeyboardState(keys);
        // Messages sent with SendMessage do not touch the key table, so the left button is marked
        // as down here. It must stay so for as long as the mouse rests, since code asking for the
        // button state would otherwise take the drag as finished.
        keys[VK_LBUTTON] = 0x80;
        ::SetKeyboardState(keys);
        auto moveTo = [&](CPoint ptTo) {
            ::SetCursorPos(ptTo.x, ptTo.y);
            // The target is chosen anew at each move, because the capture may pass to another
            // window during the drag. Only when nothing holds it does the message go to B.
            CWnd* pTo = CWnd::GetCapture() != nullptr ? CWnd::GetCapture() : static_cast<CWnd*>(pB);
            pTo->ScreenToClient(&ptTo);
            pTo->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(ptTo.x, ptTo.y));
        };
        ::SetCursorPos(ptStart.x, ptStart.y);
        CPoint ptDown = ptStart;
        pB->ScreenToClient(&ptDown);
        pB->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(ptDown.x, ptDown.y));
        UI_CHECK(pB->IsMoving(), "case %d: not moving", how);
        for (int i = 1; i <= 5; i++)
            moveTo(CPoint(ptStart.x + (ptOver.x - ptStart.x) * i / 5, ptStart.y + (ptOver.y - ptStart.y) * i / 5));
        // The last step has just reached A and the test has run no message loop since, so the
        // delay cannot have ended through a timer yet. B must still be whole: arriving over a pane
        // is not enough to merge.
        UI_CHECK(::IsWindow(hB) && MultiFrameOf(t.pTop) == pB, "case %d: merged before the delay", how);
        // A was asked for at 300,150 to 500,350, so its pane's middle is near x 400. Adding 300
        // and 350 takes the cursor to about x 700 and beyond y 500, well outside A.
        if (how == kPassOn) moveTo(CPoint(ptOver.x + 300, ptOver.y + 350));
        // The dock timer ends the wait while the mouse rests; passing on,
        // many times its delay passes first.
        if (how == kRest)
            UiPumpUntil([&] { return !::IsWindow(hB); }, 3000);
        else
            UiPumpFor(3000);
        if (how == kRest) {
            UI_CHECK(!::IsWindow(hB), "B stays after resting on A");
            UI_CHECK(MultiFrameOf(t.pTop) == pA && MultiFrameOf(t.pBottom) == pA && pA->GetControlBarCount() == 3,
                     "not joined: %d panes in A", pA->GetControlBarCount());
            // Read while the button is still down. B, where the drag began, no longer exists, so
            // one of the panes that moved must now hold the capture for the drag to go on.
            const HWND hCapture = ::GetCapture();
            UI_CHECK(hCapture == t.pTop->m_hWnd || hCapture == t.pBottom->m_hWnd, "the drag does not go on (%p)",
                     static_cast<void*>(hCapture));
            UI_CHECK(CKivPMiniFrameWnd::FindFloatingBarByID(201) == t.pTop &&
                         CKivPMiniFrameWnd::FindFloatingBarByID(203) == t.pBottom,
                     "the joined panes are not registered while held");
        } else {
            UI_CHECK(::IsWindow(hB) && MultiFrameOf(t.pTop) == pB && pA->GetControlBarCount() == 1,
                     "passing on merged");
        }
        // The key table is cleared before the release is sent, so that code handling WM_LBUTTONUP
        // finds the button up in both places.
        keys[VK_LBUTTON] = 0;
        ::SetKeyboardState(keys);
        // The release goes to whichever window has the capture now: a moved pane after the merge,
        // possibly B if it was passed on. The pointer is looked up again because pB must not be
        // used once its window is gone.
        if (CWnd* pCapture = CWnd::GetCapture()) {
            CPoint ptUp;
            ::GetCursorPos(&ptUp);
            pCapture->ScreenToClient(&ptUp);
            pCapture->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(ptUp.x, ptUp.y));
        }
        UiPump();
        UI_CHECK(::GetCapture() == nullptr, "case %d: capture held", how);
        if (how == kRest) {
            // Ending the drag where the panes already are must change nothing. All three are
            // checked, since a release handled as a new drop could take the held pane out again.
            UI_CHECK(pA->GetControlBarCount() == 3 && MultiFrameOf(pThird) == pA && MultiFrameOf(t.pTop) == pA &&
                         MultiFrameOf(t.pBottom) == pA,
                     "the release undid the merge");
            UI_CHECK(CKivPMiniFrameWnd::FindFloatingBarByID(201) == t.pTop &&
                         CKivPMiniFrameWnd::FindFloatingBarByID(203) == t.pBottom &&
                         CKivPMiniFrameWnd::FindFloatingBarByID(205) == pThird,
                     "the joined panes are not registered after the release");
        }
        pThird->DestroyWindow();
        delete pThird;
    }
}

UI_TEST(MultiMiniFrameMovedToTheMainFrameDocksEveryPane) {
    // A frame of two panes is moved by its caption and released: near the
    // main frame's right edge both panes dock at the right; near the right
    // edge of a pane docked at the left they dock beside it, in its group;
    // on that pane's caption they become its tabs. The frame goes each time.
    // Outline and immediate moves alike.
    enum Where { kEdge, kBeside, kCaption };
    struct Case {
        int nDockMode;
        Where where;
    } cases[] = {{2, kEdge}, {1, kEdge}, {2, kBeside}, {1, kBeside}, {2, kCaption}, {1, kCaption}};
    for (const Case& c : cases) {
        MultiPanes t;
        t.pTop->m_nDockMode = t.pBottom->m_nDockMode = c.nDockMode;
        auto* pThird = new CUiColourPane(RGB(0, 160, 0));
        UI_CHECK(pThird->Create("Tercero", t.fx.m_pFrame, CRect(0, 0, 200, 100), TRUE, 205,
                                WS_CHILD | WS_VISIBLE | CBRS_ALIGN_LEFT | CBRS_FLOAT_MULTI),
                 "create third");
        pThird->EnableDocking(CBRS_ALIGN_ANY);
        UI_CHECK(pThird->DockToBarSide(t.pBottom, CBRS_ALIGN_BOTTOM), "dock third");
        // Takes pBottom and then pTop out of the docked column into one frame. pThird alone stays
        // docked at the left and is the target for the cases kBeside and kCaption.
        CKivPMultiMiniFrameWnd* pFrame = t.Float(t.pBottom, CRect(700, 300, 900, 450));
        t.DropBelow(pFrame, t.pTop, t.pBottom);
        UiPump();
        UI_CHECK(pFrame->GetControlBarCount() == 2, "mode %d: %d panes in the frame", c.nDockMode,
                 pFrame->GetControlBarCount());
        const HWND hFrame = pFrame->m_hWnd;
        CRect rectClient, rectThird;
        t.fx.m_pFrame->GetClientRect(rectClient);
        t.fx.m_pFrame->ClientToScreen(rectClient);
        pThird->GetWindowRect(rectThird);
        CPoint ptEnd;
        // The three targets differ only in where the button is released: 5 pixels inside the
        // client's right edge, 5 inside the right edge of the docked pane and 30 above its bottom,
        // or on that pane's caption.
        if (c.where == kEdge) ptEnd = CPoint(rectClient.right - 5, rectClient.CenterPoint().y);
        if (c.where == kBeside) ptEnd = CPoint(rectThird.right - 5, rectThird.bottom - 30);
        if (c.where == kCaption) {
            const CRect rectCaption = pThird->GetCaptionRect() + rectThird.TopLeft();
            UI_CHECK(!rectCaption.IsRectEmpty(), "the docked pane shows no caption");
            ptEnd = CPoint(rectCaption.left + 10, rectCaption.CenterPoint().y);
        }
        CRect rectCaption;
        pFrame->GetCaptionRect(rectCaption);
        const CPoint ptStart(rectCaption.left + 10, rectCaption.CenterPoint().y);
        // The moves go to the window that has the mouse: the frame (an
        // outline or the frame itself follows the cursor).
        auto send = [&](UINT message, WPARAM wParam, CPoint ptScreen) {
            ::SetCursorPos(ptScreen.x, ptScreen.y);
            // In these moves the capture decides who gets the message, with the frame as the
            // fallback for the first press, when nothing has been captured yet.
            CWnd* pTo = CWnd::GetCapture() != nullptr ? CWnd::GetCapture() : pFrame;
            pTo->ScreenToClient(&ptScreen);
            pTo->SendMessage(message, wParam, MAKELPARAM(ptScreen.x, ptScreen.y));
        };
        send(WM_LBUTTONDOWN, MK_LBUTTON, ptStart);
        UI_CHECK(pFrame->IsMoving(), "mode %d: not moving", c.nDockMode);
        for (int i = 1; i <= 5; i++)
            send(WM_MOUSEMOVE, MK_LBUTTON,
                 CPoint(ptStart.x + (ptEnd.x - ptStart.x) * i / 5, ptStart.y + (ptEnd.y - ptStart.y) * i / 5));
        send(WM_LBUTTONUP, 0, ptEnd);
        UiPump();
        const std::string what = UiFormat("mode %d, case %d", c.nDockMode, static_cast<int>(c.where));
        UI_CHECK(!::IsWindow(hFrame), "%s: the frame stays", what.c_str());
        for (CKivPDockingControlBar* pPane : {static_cast<CKivPDockingControlBar*>(t.pTop),
                                              static_cast<CKivPDockingControlBar*>(t.pBottom)}) {
            // Asks for the mini frame above the pane rather than for its parent, so the same check
            // serves the caption case, where the panes sit inside a tabbed bar and not directly in
            // the main frame.
            UI_CHECK(pPane->GetParentMiniFrame() == nullptr && (pPane->GetBarStyle() & CBRS_FLOATING) == 0,
                     "%s: %d still floats", what.c_str(), pPane->GetDlgCtrlID());
            UI_CHECK(CKivPMiniFrameWnd::FindFloatingBarByID(pPane->GetDlgCtrlID()) == nullptr,
                     "%s: %d still in the floating map", what.c_str(), pPane->GetDlgCtrlID());
        }
        if (c.where == kEdge) {
            CKivPSlider* pSlider = t.pTop->GetDefaultSlider();
            // One slider shared by both panes, at the right, and not the one of pThird: the frame
            // must make a new group there instead of joining the one at the left.
            UI_CHECK(pSlider != nullptr && pSlider == t.pBottom->GetDefaultSlider() &&
                         pSlider != pThird->GetDefaultSlider() && pSlider->GetCurrentAlignment() == CBRS_ALIGN_RIGHT,
                     "%s: not one group at the right", what.c_str());
            CRect rectPane;
            t.pTop->GetWindowRect(rectPane);
            UI_CHECK(rectPane.right == rectClient.right, "%s: the group ends at %ld, the client area at %ld",
                     what.c_str(), rectPane.right, rectClient.right);
        } else if (c.where == kBeside) {
            UI_CHECK(t.pTop->GetDefaultSlider() != nullptr && t.pTop->GetDefaultSlider() == pThird->GetDefaultSlider() &&
                         t.pBottom->GetDefaultSlider() == pThird->GetDefaultSlider(),
                     "%s: not in the third pane's group", what.c_str());
            CRect rectPane, rectNow;
            t.pBottom->GetWindowRect(rectPane);
            pThird->GetWindowRect(rectNow);
            // Only the order is required, not a distance, so whatever slider lies between the
            // panes does not matter.
            UI_CHECK(rectPane.left >= rectNow.right, "%s: not right of the third pane (%ld, %ld)", what.c_str(),
                     rectPane.left, rectNow.right);
        } else {
            CKivPBaseTabbedBar* pTabbed = pThird->GetParentTabbedBar();
            // Three equal tabbed bars alone would also fit tabs in a floating frame; the missing
            // mini frame shows that the bar is docked.
            UI_CHECK(pTabbed != nullptr && pTabbed == t.pTop->GetParentTabbedBar() &&
                         pTabbed == t.pBottom->GetParentTabbedBar() && pTabbed->GetParentMiniFrame() == nullptr,
                     "%s: not three tabs of one docked tabbed bar", what.c_str());
        }
        pThird->DestroyWindow();
        delete pThird;
    }
}

UI_TEST(MultiMiniFramePaneDraggedOutByItsCaptionFloatsAlone) {
    // One of two panes of a frame is dragged by its caption well away and
    // released: it floats in a frame of its own there, named after it; the
    // first frame keeps the other pane and its name. Outline and immediate
    // drags alike.
    for (int nDockMode : {2, 1}) {
        MultiPanes t;
        t.pTop->m_nDockMode = t.pBottom->m_nDockMode = nDockMode;
        CKivPMultiMiniFrameWnd* pA = t.Float(t.pBottom, CRect(400, 200, 600, 350));
        t.DropBelow(pA, t.pTop, t.pBottom);
        UI_CHECK(pA->GetControlBarCount() == 2, "mode %d: %d panes", nDockMode, pA->GetControlBarCount());
        CRect rectWindow;
        t.pTop->GetWindowRect(rectWindow);
        const CRect rectCaption = t.pTop->GetCaptionRect() + rectWindow.TopLeft();
        UI_CHECK(!rectCaption.IsRectEmpty(), "mode %d: the pane shows no caption", nDockMode);
        const CPoint ptStart(rectCaption.left + 10, rectCaption.CenterPoint().y);
        // 300 to the right and 250 down from the press, far enough to leave a frame that was asked
        // for at 200 by 150 and to meet neither of its edges.
        const CPoint ptEnd(ptStart.x + 300, ptStart.y + 250);
        // The left button is down for the whole drag (the pane follows only
        // while it is).
        BYTE keys[256];
        ::GetKeyboardState(keys);
        keys[VK_LBUTTON] = 0x80;
        ::SetKeyboardState(keys);
        auto send = [&](UINT message, WPARAM wParam, CPoint ptScreen) {
            ::SetCursorPos(ptScreen.x, ptScreen.y);
            CWnd* pTo = CWnd::GetCapture() != nullptr ? CWnd::GetCapture() : static_cast<CWnd*>(t.pTop);
            CPoint pt = ptScreen;
            pTo->ScreenToClient(&pt);
            pTo->SendMessage(message, wParam, MAKELPARAM(pt.x, pt.y));
        };
        // The caption is the pane's non-client area: the press arrives as
        // a non-client one.
        ::SetCursorPos(ptStart.x, ptStart.y);
        // A non-client message carries the hit code in wParam and screen coordinates in lParam, so
        // this one does not go through send, which converts to client coordinates.
        t.pTop->SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(ptStart.x, ptStart.y));
        for (int i = 1; i <= 8; i++)
            send(WM_MOUSEMOVE, MK_LBUTTON,
                 CPoint(ptStart.x + (ptEnd.x - ptStart.x) * i / 8, ptStart.y + (ptEnd.y - ptStart.y) * i / 8));
        // The button is marked as up before the release message goes out, so the handler does not
        // take the drag as still running.
        keys[VK_LBUTTON] = 0;
        ::SetKeyboardState(keys);
        send(WM_LBUTTONUP, 0, ptEnd);
        UiPump();
        CKivPMultiMiniFrameWnd* pB = MultiFrameOf(t.pTop);
        UI_CHECK(pB != nullptr && pB != pA, "mode %d: the pane did not leave its frame", nDockMode);
        UI_CHECK(pB->GetControlBarCount() == 1 && CaptionOf(pB) == "Izquierda", "mode %d: new frame '%s'", nDockMode,
                 (LPCTSTR)CaptionOf(pB));
        UI_CHECK(MultiFrameOf(t.pBottom) == pA && pA->GetControlBarCount() == 1 && CaptionOf(pA) == "Abajo",
                 "mode %d: old frame '%s'", nDockMode, (LPCTSTR)CaptionOf(pA));
        CRect rectB;
        pB->GetWindowRect(rectB);
        // Accepts either sign that the frame followed: the release point lies in it, or its corner
        // moved by more than 200 and 150 of the 300 and 250 dragged. The exact place under the
        // cursor may differ between the two drag modes.
        UI_CHECK(rectB.PtInRect(ptEnd) || (rectB.left > rectWindow.left + 200 && rectB.top > rectWindow.top + 150),
                 "mode %d: new frame at %ld,%ld", nDockMode, rectB.left, rectB.top);
        UI_CHECK(CWnd::GetCapture() == nullptr && !pB->IsMoving(), "mode %d: still dragging", nDockMode);
        UI_CHECK(CKivPMiniFrameWnd::FindFloatingBarByID(201) == t.pTop &&
                     CKivPMiniFrameWnd::FindFloatingBarByID(203) == t.pBottom,
                 "mode %d: floating map", nDockMode);
    }
}

// A floating frame of three panes side by side, dropped at the main
// frame's left edge, docks as one block: one group, the panes side by side
// in the same order, the block within the share of the client area an edge
// may take.
UI_TEST(MultiMiniFrameDocksAsOneBlock) {
    UiDockFixture fx{760, 460};
    const DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_LEFT | CBRS_FLOAT_MULTI;
    const COLORREF colours[] = {RGB(255, 255, 255), RGB(0, 0, 160), RGB(0, 128, 0)};
    // Owns the panes. Declared after fx, so the objects are deleted before the main frame's
    // fixture goes; their windows are destroyed by hand at the end of the test.
    std::vector<std::unique_ptr<CUiColourPane>> panes;
    for (int i = 0; i < 3; i++) {
        panes.push_back(std::make_unique<CUiColourPane>(colours[i]));
        UI_CHECK(panes[i]->Create(("Panel " + std::to_string(i + 1)).c_str(), fx.m_pFrame, CRect(0, 0, 90, 200), TRUE,
                                  201 + i, dwStyle),
                 "pane %d", i);
        panes[i]->EnableDocking(CBRS_ALIGN_ANY);
        // The first pane opens the group at the edge and each later one docks below its neighbour,
        // so panes[i - 1] is never used with i at 0. The docked order is a column; the row comes
        // only from the drops that follow.
        UI_CHECK(i == 0 ? panes[i]->DockToFrameEdge(CBRS_ALIGN_LEFT)
                        : panes[i]->DockToBarSide(panes[i - 1].get(), CBRS_ALIGN_BOTTOM),
                 "dock %d", i);
    }
    UiPump();
    // Floated together, each dropped at the right edge of the one before.
    UI_CHECK(panes[0]->FloatControlBar(CRect(300, 150, 600, 350), KIVP_DM_RECT), "float");
    UiPump();
    CKivPMultiMiniFrameWnd* pMini = MultiFrameOf(panes[0].get());
    UI_CHECK(pMini != nullptr, "not in a multi mini frame");
    for (int i = 1; i < 3; i++) {
        // Each further pane first floats in a frame of its own, away from the first, and is then
        // dropped into pMini. The cursor 5 pixels inside the right edge of the previous pane gives
        // the order 1, 2, 3 from left to right.
        UI_CHECK(panes[i]->FloatControlBar(CRect(100, 500, 200, 600), KIVP_DM_RECT), "float %d", i);
        UiPump();
        CRect rect;
        panes[i - 1]->GetWindowRect(rect);
        ::SetCursorPos(rect.right - 5, rect.CenterPoint().y);
        UI_CHECK(!pMini->DockBar(panes[i].get()), "drop %d refused", i);
        UiPump();
    }
    auto rectOf = [](CWnd* p) {
        CRect rect;
        p->GetWindowRect(rect);
        return rect;
    };
    // Strictly less leaves room for a slider between neighbours. This row is the state the docking
    // has to preserve, so it is confirmed before the frame is docked.
    UI_CHECK(rectOf(panes[0].get()).right < rectOf(panes[1].get()).left &&
                 rectOf(panes[1].get()).right < rectOf(panes[2].get()).left &&
                 rectOf(panes[0].get()).top == rectOf(panes[2].get()).top,
             "not side by side while floating");

    CKivPDockManager* pManager = CKivPDockManager::FromFrame(fx.m_pFrame);
    // The bounds come in client coordinates of the main frame and are converted for the cursor.
    // The same screen rectangle is used again below to check where the block starts.
    CRect rectOuter = pManager->GetOuterEdgeBounds();
    fx.m_pFrame->ClientToScreen(rectOuter);
    ::SetCursorPos(rectOuter.left + 3, rectOuter.CenterPoint().y);
    const HWND hMini = pMini->m_hWnd;
    // KIVP_DM_MOUSE takes the side from the cursor, set 3 pixels inside the left edge. Unlike
    // DockBar and DockFrameInto, a true answer means success here.
    UI_CHECK(pMini->DockFrame(KIVP_DM_MOUSE), "not docked");
    UiPump();
    // Either outcome is accepted: the emptied frame is destroyed, or it is at least no longer
    // visible.
    UI_CHECK(!::IsWindow(hMini) || !::IsWindowVisible(hMini), "the emptied frame stays");
    CKivPSlider* pSlider = panes[0]->GetDefaultSlider();
    // All three panes have to hang on one slider, whose container then holds exactly 3 bars; three
    // groups side by side would look the same on the screen but fail here.
    UI_CHECK(pSlider != nullptr && pSlider->GetContainerManager()->GetBars().size() == 3, "not one group");
    std::vector<CRect> rects;
    for (auto& p : panes) {
        UI_CHECK(p->GetParent() == fx.m_pFrame && p->GetDefaultSlider() == pSlider && p->IsWindowVisible() &&
                     p->GetCurrentAlignment() == CBRS_ALIGN_LEFT,
                 "pane %d not docked in the group", p->GetDlgCtrlID());
        rects.push_back(rectOf(p.get()));
    }
    UI_CHECK(rects[0].right < rects[1].left && rects[1].right < rects[2].left, "order %ld %ld %ld", rects[0].left,
             rects[1].left, rects[2].left);
    UI_CHECK(rects[0].top == rects[1].top && rects[1].top == rects[2].top &&
                 rects[0].bottom == rects[2].bottom,
             "not side by side: tops %ld %ld %ld", rects[0].top, rects[1].top, rects[2].top);
    UI_CHECK(rects[0].left == rectOuter.left, "the block starts at %ld, the edge at %ld", rects[0].left,
             rectOuter.left);
    CRect rectClient;
    fx.m_pFrame->GetClientRect(rectClient);
    // The block runs from the first pane's left edge to the last one's right edge, sliders
    // included. With a client width of 760 the limit would be 380, so a frame first floated at a
    // width of 600 cannot keep it and the panes have to narrow.
    UI_CHECK(rects[2].right - rects[0].left <= rectClient.Width() / 2, "the block is %ld wide of %d",
             rects[2].right - rects[0].left, rectClient.Width());
    for (auto& p : panes) p->DestroyWindow();
}
