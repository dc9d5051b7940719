// A docked pane that goes into a floating frame of several panes leaves
// its docked group closed up at once: the group's other pane takes its
// room, or, when it was alone there, the documents' area does; and the
// screen shows no picture of it where it lay. The pane goes there by the
// frame's own docking calls (a drop at the cursor, or back to the place it
// had there) or by a user's drag of its caption.
#include "pane_support.h"

#include "dock_support.h"

#include "KivPDockManager.h"
#include "KivPMultiMiniFrameWnd.h"

#include <string>

namespace {

std::string Text(const CRect& r) { return UiFormat("(%ld,%ld,%ld,%ld)", r.left, r.top, r.right, r.bottom); }

CRect ScreenRect(CWnd* pWnd) {
    CRect rect;
    pWnd->GetWindowRect(rect);
    return rect;
}

CKivPMultiMiniFrameWnd* MultiFrameOf(CWnd* pPane) {
    return DYNAMIC_DOWNCAST(CKivPMultiMiniFrameWnd, pPane->GetParent());
}

// The documents' window: the frame lays it out in the room its docked
// panes leave, and it paints one colour there.
class CDocumentsArea : public CWnd {
public:
    explicit CDocumentsArea(COLORREF clr) : m_clr(clr) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_ERASEBKGND) return 1;
        if (message == WM_PAINT) {
            CPaintDC dc(this);
            CRect rect;
            GetClientRect(rect);
            dc.FillSolidRect(&rect, m_clr);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    void PostNcDestroy() override { delete this; }
    COLORREF m_clr;
};

}  // namespace

UI_TEST(PaneMovedIntoAFloatingGroupClosesUpItsDockedGroup) {
    enum How { kCodeCall, kRecentPlace, kUserDrag };
    struct Case {
        How how;
        bool bAlone;  // alone in its docked group, else below another pane there
    };
    const Case cases[] = {{kCodeCall, true},    {kCodeCall, false}, {kRecentPlace, true},
                          {kRecentPlace, false}, {kUserDrag, true},  {kUserDrag, false}};
    const char* const hows[] = {"docking call", "call back to its place there", "drag"};
    const COLORREF clrPane = RGB(0, 0, 160), clrOther = RGB(160, 80, 0), clrFloating = RGB(0, 128, 0);
    const COLORREF clrDocs = RGB(230, 230, 120);
    for (const Case& k : cases) {
        const std::string what = UiFormat("%s, %s", hows[k.how], k.bAlone ? "alone in its group" : "one of two");
        PaneFixture f(false);
        auto* pDocs = new CDocumentsArea(clrDocs);
        UI_CHECK(pDocs->CreateEx(0, "Static", "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), f.m_pFrame,
                                 AFX_IDW_PANE_FIRST),
                 "%s: documents' window", what.c_str());
        CColourPane* pPane = nullptr;
        CColourPane* pOther = nullptr;
        if (k.bAlone) {
            pPane = f.AddPane("Movil", 601, clrPane, CBRS_ALIGN_LEFT);
        } else {
            pOther = f.AddPane("Arriba", 602, clrOther, CBRS_ALIGN_LEFT);
            pPane = f.AddPane("Movil", 601, clrPane);
            UI_CHECK(pPane->DockToBarSide(pOther, CBRS_ALIGN_BOTTOM), "%s: docked below", what.c_str());
        }
        CColourPane* pFloating = f.AddPane("Flota", 603, clrFloating, CBRS_ALIGN_RIGHT);
        for (CColourPane* p : {pPane, pFloating}) p->SetBarStyle(p->GetBarStyle() | CBRS_FLOAT_MULTI);
        f.m_pFrame->RecalcLayout();
        // The pane follows the hand (an outline drag drops no pane into a
        // floating frame: it floats alone where it is let go).
        pPane->m_nDockMode = 1;
        UiPump();
        const CRect rectMain = ScreenRect(f.m_pFrame);
        UI_CHECK(pFloating->FloatControlBar(CRect(rectMain.right + 30, 150, rectMain.right + 290, 450),
                                            KIVP_DM_DBL_CLICK, true),
                 "%s: floats", what.c_str());
        UiPump();
        CKivPMultiMiniFrameWnd* pFrame = MultiFrameOf(pFloating);
        UI_CHECK(pFrame != nullptr, "%s: no floating frame of several panes", what.c_str());
        // Dropped at the bottom of the floating pane.
        const CRect rectThere = ScreenRect(pFloating);
        const CPoint ptDrop(rectThere.CenterPoint().x, rectThere.bottom - 8);
        if (k.how == kRecentPlace) {
            // It has been in the frame and docked back into its group.
            ::SetCursorPos(ptDrop.x, ptDrop.y);
            UI_CHECK(!pFrame->DockBar(pPane) && MultiFrameOf(pPane) == pFrame, "%s: not dropped", what.c_str());
            UiPump();
            UI_CHECK(pFrame->DockPaneBack(pPane) && pPane->GetDefaultSlider() != nullptr, "%s: not docked back",
                     what.c_str());
            UI_CHECK(k.bAlone || pPane->GetDefaultSlider() == pOther->GetDefaultSlider(), "%s: not in its group",
                     what.c_str());
            UiPump();
        }
        f.m_pFrame->SetForegroundWindow();
        UiPumpUntil([&] { return ::GetForegroundWindow() == f.m_pFrame->m_hWnd; }, 3000);

        CKivPDockManager* pManager = CKivPDockManager::FromFrame(f.m_pFrame);
        const CRect rectPane = f.InFrame(pPane);
        const CRect rectGroup = k.bAlone ? rectPane : CRect(f.InFrame(pOther).TopLeft(), rectPane.BottomRight());
        const CRect rectDocs = pManager->GetClientAreaBounds();
        UI_CHECK(rectDocs.left >= rectGroup.right, "%s: the documents' area %s overlaps the group %s", what.c_str(),
                 Text(rectDocs).c_str(), Text(rectGroup).c_str());
        UI_CHECK(f.InFrame(pDocs) == rectDocs, "%s: the documents' window at %s, its area %s", what.c_str(),
                 Text(f.InFrame(pDocs)).c_str(), Text(rectDocs).c_str());
        CPoint ptDocs = rectDocs.CenterPoint();
        f.m_pFrame->ClientToScreen(&ptDocs);
        UiPumpUntil([&] { return UiScreenPixel(ptDocs.x, ptDocs.y) == clrDocs; }, 3000);
        UI_CHECK(UiScreenPixel(ptDocs.x, ptDocs.y) == clrDocs, "%s: the documents' window is not on the screen",
                 what.c_str());
        CPoint ptWasPane = rectPane.CenterPoint();
        f.m_pFrame->ClientToScreen(&ptWasPane);
        UiPumpUntil([&] { return UiScreenPixel(ptWasPane.x, ptWasPane.y) == clrPane; }, 3000);
        UI_CHECK(UiScreenPixel(ptWasPane.x, ptWasPane.y) == clrPane, "%s: the docked pane is not on the screen",
                 what.c_str());

        if (k.how == kCodeCall) {
            ::SetCursorPos(ptDrop.x, ptDrop.y);
            UI_CHECK(!pFrame->DockBar(pPane), "%s: the drop was refused", what.c_str());
        } else if (k.how == kRecentPlace) {
            pFrame->DockBarToRecentPlace(pPane);
        } else {
            const CRect rectWindow = ScreenRect(pPane);
            const CPoint ptCaption(rectWindow.left + 20, rectWindow.top + 1 + pPane->GetCaptionHeight() / 2);
            // The torn-off pane's frame rests over the floating pane before
            // the release (longer than the wait before it joins there).
            std::string cmd = UiFormat("mousemove --sync %ld %ld sleep 0.15 mousedown 1 sleep 0.2", ptCaption.x,
                                       ptCaption.y);
            for (int i = 1; i <= 12; i++)
                cmd += UiFormat(" mousemove %ld %ld sleep 0.06", ptCaption.x + (ptDrop.x - ptCaption.x) * i / 12,
                                ptCaption.y + (ptDrop.y - ptCaption.y) * i / 12);
            cmd += " sleep 0.8 mouseup 1";
            UI_CHECK(UiXdo(cmd), "%s: xdotool", what.c_str());
            UiPumpUntil([&] { return MultiFrameOf(pPane) == pFrame && ::GetCapture() == nullptr; }, 5000);
        }
        UiPump();
        UI_CHECK(MultiFrameOf(pPane) == pFrame && pFrame->GetControlBarCount() == 2,
                 "%s: not in the floating frame (%d panes there)", what.c_str(), pFrame->GetControlBarCount());

        // The group closed up at once: no layout pass of the test's own.
        if (k.bAlone) {
            const CRect rectNow = pManager->GetClientAreaBounds();
            UI_CHECK(rectNow.left <= rectGroup.left, "%s: the documents' area is %s, the group was %s", what.c_str(),
                     Text(rectNow).c_str(), Text(rectGroup).c_str());
            UI_CHECK(f.InFrame(pDocs) == rectNow, "%s: the documents' window at %s, its area %s", what.c_str(),
                     Text(f.InFrame(pDocs)).c_str(), Text(rectNow).c_str());
        } else {
            UI_CHECK(f.InFrame(pOther) == rectGroup, "%s: the other pane is %s, the group was %s", what.c_str(),
                     Text(f.InFrame(pOther)).c_str(), Text(rectGroup).c_str());
        }
        // Where the pane lay the screen shows what took its room.
        const COLORREF clrWanted = k.bAlone ? clrDocs : clrOther;
        UiPumpUntil([&] { return UiScreenPixel(ptWasPane.x, ptWasPane.y) == clrWanted; }, 3000);
        ScreenshotWindow(f.m_pFrame->m_hWnd,
                         UiFormat("pane_into_floating_group_%d_%d", static_cast<int>(k.how), k.bAlone ? 1 : 0).c_str());
        UI_CHECK(UiScreenPixel(ptWasPane.x, ptWasPane.y) == clrWanted, "%s: %06lx where the pane lay, not %06lx",
                 what.c_str(), UiScreenPixel(ptWasPane.x, ptWasPane.y), clrWanted);
    }
}
