// A floating frame of several panes repaints what a leaving pane uncovers:
// the pane left alone takes the room the other pane and the slider between
// them had, and loses its caption; the screen shows it all at once (its own
// frame line and the control inside it down its whole height, the slider's
// old strip included), whether the other pane went by a double click on its
// caption or was dragged out by it with real input.
#include "pane_support.h"

#include "KivPMiniFrameWnd.h"
#include "KivPMultiMiniFrameWnd.h"

#include <string>

namespace {

const COLORREF kLine = RGB(200, 0, 0);

// A pane as the program's tree pane is: a control fills it but for a
// one-pixel frame line the pane draws round it.
class CFramedPane : public CColourPane {
public:
    CFramedPane() : CColourPane(kLine) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_CREATE: {
            const LRESULT r = CColourPane::WindowProc(message, wParam, lParam);
            if (r != -1)
                m_hInner = ::CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_WHITERECT, 0, 0, 0, 0,
                                             m_hWnd, nullptr, ::GetModuleHandle(nullptr), nullptr);
            return r;
        }
        case WM_SIZE:
            if (m_hInner != nullptr)
                ::SetWindowPos(m_hInner, nullptr, 1, 1, LOWORD(lParam) - 2, HIWORD(lParam) - 2,
                               SWP_NOACTIVATE | SWP_NOZORDER);
            break;
        case WM_PAINT: {
            CPaintDC dc(this);
            CRect rect;
            GetClientRect(rect);
            CBrush brush(kLine);
            dc.FrameRect(&rect, &brush);
            return 0;
        }
        }
        return CColourPane::WindowProc(message, wParam, lParam);
    }
    HWND m_hInner = nullptr;
};

CRect ScreenRect(CWnd* pWnd) {
    CRect rect;
    pWnd->GetWindowRect(rect);
    return rect;
}

CRect ClientOnScreen(CWnd* pWnd) {
    CRect rect;
    pWnd->GetClientRect(rect);
    pWnd->ClientToScreen(rect);
    return rect;
}

CKivPMiniFrameWnd* FrameOf(CKivPDockingControlBar* pPane) {
    return DYNAMIC_DOWNCAST(CKivPMiniFrameWnd, pPane->GetParentMiniFrame());
}

CPoint CaptionOf(CKivPDockingControlBar* pPane) {
    const CRect rect = ScreenRect(pPane);
    return CPoint(rect.left + 20, rect.top + 1 + pPane->GetCaptionHeight() / 2);
}

bool DoubleClick(CPoint pt) {
    return UiXdo(UiFormat("mousemove --sync %ld %ld sleep 0.1 mousemove --sync %ld %ld sleep 0.7 click --repeat 2 "
                          "--delay 90 1",
                          pt.x + 6, pt.y, pt.x, pt.y));
}

bool DragTo(CPoint from, CPoint to) {
    std::string cmd = UiFormat("mousemove --sync %ld %ld sleep 0.15 mousedown 1 sleep 0.2", from.x, from.y);
    for (int i = 1; i <= 10; i++)
        cmd += UiFormat(" mousemove %ld %ld sleep 0.05", from.x + (to.x - from.x) * i / 10,
                        from.y + (to.y - from.y) * i / 10);
    return UiXdo(cmd + " sleep 0.3 mouseup 1");
}

std::string Hex(COLORREF clr) { return UiFormat("%02x%02x%02x", GetRValue(clr), GetGValue(clr), GetBValue(clr)); }

}  // namespace

UI_TEST(MultiMiniFrameRepaintsTheRoomALeavingPaneUncovers) {
    struct Case {
        const char* what;
        const char* shot;
        bool bDrag;  // dragged out by its caption (else a double click on it)
    };
    const Case cases[] = {
        {"double click on the caption", "multiframe_left_by_double_click", false},
        {"dragged out by the caption", "multiframe_left_by_drag", true},
    };
    for (const Case& k : cases) {
        PaneFixture f(false);
        // The pane that leaves has a docked place to go back to.
        CColourPane* pLeaving = f.AddPane("Sale", 602, RGB(0, 0, 160), CBRS_ALIGN_BOTTOM);
        auto* pStaying = new CFramedPane;
        f.m_panes.push_back(pStaying);
        UI_CHECK(pStaying->Create("Queda", f.m_pFrame, CRect(0, 0, 200, 160), TRUE, 601,
                                  WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | CBRS_ALIGN_RIGHT, 0x20,
                                  KIVP_CBRS_FLOAT | KIVP_CBRS_RESIZE | KIVP_CBRS_CLOSE),
                 "%s: the framed pane", k.what);
        pStaying->EnableDocking(CBRS_ALIGN_ANY);
        UI_CHECK(pStaying->DockToFrameEdge(CBRS_ALIGN_RIGHT), "%s: docked", k.what);
        for (CColourPane* p : {pLeaving, static_cast<CColourPane*>(pStaying)})
            p->SetBarStyle(p->GetBarStyle() | CBRS_FLOAT_MULTI);
        UiPump();
        f.m_pFrame->SetForegroundWindow();
        UiPumpUntil([&] { return ::GetForegroundWindow() == f.m_pFrame->m_hWnd; }, 3000);
        // The framed pane floats right of the test's frame; the other one is
        // dropped below it there.
        const CRect rectMain = ScreenRect(f.m_pFrame);
        UI_CHECK(pStaying->FloatControlBar(CRect(rectMain.right + 30, 150, rectMain.right + 290, 550),
                                           KIVP_DM_DBL_CLICK, true),
                 "%s: floats", k.what);
        UiPump();
        auto* pFrame = DYNAMIC_DOWNCAST(CKivPMultiMiniFrameWnd, FrameOf(pStaying));
        UI_CHECK(pFrame != nullptr, "%s: no floating frame of several panes", k.what);
        const CRect rectAlone = ScreenRect(pStaying);
        ::SetCursorPos(rectAlone.CenterPoint().x, rectAlone.bottom - 5);
        UI_CHECK(!pFrame->DockBar(pLeaving), "%s: the drop was refused", k.what);
        UiPump();
        UI_CHECK(FrameOf(pLeaving) == pFrame && pFrame->GetControlBarCount() == 2, "%s: not in the floating frame",
                 k.what);
        ::SetWindowPos(pFrame->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        UiPumpUntil([&] { return ::WindowFromPoint(CaptionOf(pLeaving)) == pLeaving->m_hWnd; }, 3000);
        // The slider's strip: between the two panes, one above the other.
        const CRect rectTop = ScreenRect(pStaying), rectBottom = ScreenRect(pLeaving);
        UI_CHECK(rectBottom.top > rectTop.bottom && rectBottom.top - rectTop.bottom <= 8,
                 "%s: not one above the other with a slider between: %ld..%ld", k.what, rectTop.bottom,
                 rectBottom.top);
        const int yStripTop = rectTop.bottom, yStripBottom = rectBottom.top;

        const CPoint ptCaption = CaptionOf(pLeaving);
        if (k.bDrag)
            UI_CHECK(DragTo(ptCaption, CPoint(ptCaption.x + 320, ptCaption.y + 40)), "%s: xdotool", k.what);
        else
            UI_CHECK(DoubleClick(ptCaption), "%s: xdotool", k.what);
        UiPumpUntil([&] { return FrameOf(pLeaving) != pFrame; }, 5000);
        UiPump();
        UI_CHECK(FrameOf(pLeaving) != pFrame && pFrame->GetControlBarCount() == 1, "%s: the pane did not leave",
                 k.what);
        UI_CHECK(k.bDrag ? FrameOf(pLeaving) != nullptr : FrameOf(pLeaving) == nullptr, "%s: the pane %s", k.what,
                 k.bDrag ? "docked" : "floats");
        // The pane left alone takes the room, the strip included.
        const CRect rectClient = ClientOnScreen(pStaying);
        UI_CHECK(rectClient.top < yStripTop && rectClient.bottom > yStripBottom,
                 "%s: the pane left alone spans %ld..%ld, not the strip %d..%d", k.what, rectClient.top,
                 rectClient.bottom, yStripTop, yStripBottom);
        UiPumpFor(200);
        UiFlushToScreen();
        UiCapture(::GetDesktopWindow()).SavePng(k.shot);
        // Down the pane, across the strip and the band its lost caption
        // shifts: the frame line on both sides, the control between them.
        struct Column {
            const char* what;
            int x;
            int yFrom, yTo;
            COLORREF clr;
        };
        const Column columns[] = {
            {"the left frame line", rectClient.left, rectClient.top, rectClient.bottom, kLine},
            {"the control", rectClient.CenterPoint().x, rectClient.top + 1, rectClient.bottom - 1, RGB(255, 255, 255)},
            {"the right frame line", rectClient.right - 1, rectClient.top, rectClient.bottom, kLine},
        };
        for (const Column& c : columns)
            for (int y = c.yFrom; y < c.yTo; y++) {
                const COLORREF clr = UiScreenPixel(c.x, y);
                UI_CHECK(clr == c.clr, "%s: %s at (%d,%d) shows %s, not %s (the slider's strip was %d..%d)", k.what,
                         c.what, c.x, y, Hex(clr).c_str(), Hex(c.clr).c_str(), yStripTop, yStripBottom);
            }
        // Nor anywhere else in the floating frame: painting it again
        // changes nothing on the screen.
        POINT pt{};
        const int nLeft = UiPixelsLeftOver(pFrame->m_hWnd, &pt);
        UI_CHECK(nLeft == 0, "%s: %d stale pixels in the floating frame, the first at (%ld,%ld)", k.what, nLeft,
                 pt.x, pt.y);
    }
}
