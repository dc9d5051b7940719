// The MDI client's scroll bars: a child that reaches beyond the client (wider,
// taller, moved past an edge) brings the bars that reach it; clicks on the
// arrows and in the trough, a dragged thumb, and the top and bottom commands
// scroll the children; the bars go when the child is back inside or
// maximised.
#include "frame_support.h"

#include "afxres.h"

#include <string>

namespace {

bool HasBar(HWND hClient, int nBar) {
    const LONG_PTR style = ::GetWindowLongPtrA(hClient, GWL_STYLE);
    return (style & (nBar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL)) != 0;
}

CRect InClient(CWnd* pChild, HWND hClient) {
    CRect rect;
    pChild->GetWindowRect(rect);
    ::MapWindowPoints(nullptr, hClient, reinterpret_cast<LPPOINT>(&rect), 2);
    return rect;
}

CSize ClientSize(HWND hClient) {
    CRect rect;
    ::GetClientRect(hClient, rect);
    return rect.Size();
}

std::string Str(const CRect& r) { return UiFormat("(%ld,%ld)-(%ld,%ld)", r.left, r.top, r.right, r.bottom); }

// One bar on the screen: its rectangle, arrows and thumb, along the bar.
struct BarGeometry {
    CRect rect;
    int nArrow = 0;
    int nThumbFrom = 0, nThumbTo = 0;  // from the bar's start
    bool bHorz = true;
    // A point on the bar at that distance from its start, on its middle line.
    CPoint At(int n) const {
        return bHorz ? CPoint(rect.left + n, rect.CenterPoint().y) : CPoint(rect.CenterPoint().x, rect.top + n);
    }
    int Length() const { return bHorz ? rect.Width() : rect.Height(); }
};

BarGeometry Bar(HWND hClient, int nBar) {
    SCROLLBARINFO sbi{};
    sbi.cbSize = sizeof sbi;
    ::GetScrollBarInfo(hClient, nBar == SB_HORZ ? OBJID_HSCROLL : OBJID_VSCROLL, &sbi);
    BarGeometry bar;
    bar.rect = sbi.rcScrollBar;
    // (Wine's dxyLineButton is not the arrow's length.)
    bar.nArrow = ::GetSystemMetrics(nBar == SB_HORZ ? SM_CXHSCROLL : SM_CYVSCROLL);
    bar.nThumbFrom = sbi.xyThumbTop;
    bar.nThumbTo = sbi.xyThumbBottom;
    bar.bHorz = nBar == SB_HORZ;
    return bar;
}

// Where the child stands along a bar: its near and far edges and the
// client's length there.
struct Along {
    int nLow, nHigh, nLength;
};
Along AlongBar(CWnd* pChild, HWND hClient, int nBar) {
    const CRect r = InClient(pChild, hClient);
    const CSize size = ClientSize(hClient);
    return nBar == SB_HORZ ? Along{r.left, r.right, size.cx} : Along{r.top, r.bottom, size.cy};
}

bool WaitBars(HWND hClient, bool bHorz, bool bVert) {
    return UiPumpUntil([&] { return HasBar(hClient, SB_HORZ) == bHorz && HasBar(hClient, SB_VERT) == bVert; }, 3000);
}

// The child's place along a bar once a gesture has moved it (or after the
// wait, when it did not).
Along AfterGesture(CWnd* pChild, HWND hClient, int nBar, const Along& before) {
    UiPumpUntil([&] { return AlongBar(pChild, hClient, nBar).nLow != before.nLow; }, 2000);
    UiPump();
    return AlongBar(pChild, hClient, nBar);
}

}  // namespace

// Each row places the child against the client (whose size is W x H): the
// rectangle (20, 20, W - 20, H - 20) with its edges moved by the row's
// amounts, and says which bars that needs. Along each bar, real clicks on
// the arrow and in the trough, a dragged thumb and the top/bottom commands
// bring the far edge of the child into view and back.
UI_TEST(MDIClientScrollsToAChildBeyondIt) {
    struct Reach {
        const char* name;
        const char* shot;  // the screenshot's name
        bool bTabs;
        int dLeft, dTop, dRight, dBottom;
        bool bHorz, bVert;
    };
    const Reach reaches[] = {
        {"wider", "mdi_scroll_wider", false, 0, 0, 250, 0, true, false},
        {"taller", "mdi_scroll_taller", false, 0, 0, 0, 200, false, true},
        {"moved past the bottom right", "mdi_scroll_bottom_right", false, 300, 200, 300, 200, true, true},
        {"moved past the top left, with MDI tabs", "mdi_scroll_top_left_tabs", true, -300, -150, -300, -150, true, true},
    };
    UiFrameFixture fx;
    CKivPMDIChildWnd* pChild = fx.NewChild();
    HWND hClient = fx.m_pFrame->m_hWndMDIClient;
    for (const Reach& reach : reaches) {
        fx.m_pFrame->EnableMDITabs(reach.bTabs);
        UiPump();
        // Inside the client: no bars.
        CSize size = ClientSize(hClient);
        const CRect rectInside(20, 20, size.cx - 20, size.cy - 20);
        pChild->MoveWindow(rectInside);
        UI_CHECK(WaitBars(hClient, false, false), "%s: bars %d %d with the child inside", reach.name,
                 HasBar(hClient, SB_HORZ), HasBar(hClient, SB_VERT));
        CRect rectBeyond(rectInside.left + reach.dLeft, rectInside.top + reach.dTop, rectInside.right + reach.dRight,
                         rectInside.bottom + reach.dBottom);
        pChild->MoveWindow(rectBeyond);
        UI_CHECK(WaitBars(hClient, reach.bHorz, reach.bVert), "%s: bars %d %d, child %s in %ldx%ld", reach.name,
                 HasBar(hClient, SB_HORZ), HasBar(hClient, SB_VERT), Str(InClient(pChild, hClient)).c_str(),
                 ClientSize(hClient).cx, ClientSize(hClient).cy);
        UiPumpFor(100);
        UiCapture(fx.m_pFrame->m_hWnd).SavePng(reach.shot);

        for (int nBar : {SB_HORZ, SB_VERT}) {
            if (!(nBar == SB_HORZ ? reach.bHorz : reach.bVert)) continue;
            const UINT msg = nBar == SB_HORZ ? WM_HSCROLL : WM_VSCROLL;
            const char* barName = nBar == SB_HORZ ? "horizontal" : "vertical";
            // Each gesture starts from the child's place beyond the client.
            auto fromBeyond = [&]() -> Along {
                pChild->MoveWindow(rectBeyond);
                UI_CHECK(WaitBars(hClient, reach.bHorz, reach.bVert), "%s: bars %d %d after the move", reach.name,
                         HasBar(hClient, SB_HORZ), HasBar(hClient, SB_VERT));
                return AlongBar(pChild, hClient, nBar);
            };
            Along a = fromBeyond();
            // The far edge: past the client's end (+1) or before its start (-1).
            const int nDir = a.nHigh > a.nLength ? 1 : -1;
            // A child longer than the client keeps the bar at the far end; a
            // shorter one lies inside then, and the bar goes.
            const bool bLonger = a.nHigh - a.nLow > a.nLength;
            auto farInView = [&](const Along& x) { return nDir > 0 ? x.nHigh == x.nLength : x.nLow == 0; };
            auto nearAtEdge = [&](const Along& x) { return nDir > 0 ? x.nLow == 0 : x.nHigh == x.nLength; };
            auto checkFarEnd = [&](const Along& x, const char* gesture) {
                UI_CHECK(farInView(x), "%s, %s: after %s the child lies at %d..%d of %d", reach.name, barName, gesture,
                         x.nLow, x.nHigh, x.nLength);
                UI_CHECK(WaitBars(hClient, nBar == SB_HORZ ? bLonger : HasBar(hClient, SB_HORZ),
                                  nBar == SB_VERT ? bLonger : HasBar(hClient, SB_VERT)),
                         "%s, %s: after %s the bar is there: %d", reach.name, barName, gesture, HasBar(hClient, nBar));
            };
            UI_CHECK(!farInView(a), "%s, %s: the far edge already in view", reach.name, barName);

            // One click on the arrow toward the far edge: one step, no more
            // than a page.
            BarGeometry bar = Bar(hClient, nBar);
            UI_CHECK(bar.nArrow > 0 && bar.Length() > 3 * bar.nArrow && bar.nThumbFrom >= bar.nArrow &&
                         bar.nThumbTo > bar.nThumbFrom && bar.nThumbTo <= bar.Length() - bar.nArrow,
                     "%s, %s: bar %s, arrows %d, thumb %d..%d", reach.name, barName, Str(bar.rect).c_str(), bar.nArrow,
                     bar.nThumbFrom, bar.nThumbTo);
            const CPoint ptArrow = bar.At(nDir > 0 ? bar.Length() - bar.nArrow / 2 : bar.nArrow / 2);
            UI_CHECK(UiXdoClick(ptArrow), "click on the arrow");
            Along b = AfterGesture(pChild, hClient, nBar, a);
            const int nStep = (a.nLow - b.nLow) * nDir;
            UI_CHECK(nStep > 0 && nStep < a.nLength && b.nHigh - b.nLow == a.nHigh - a.nLow,
                     "%s, %s: the arrow moved the child from %d to %d", reach.name, barName, a.nLow, b.nLow);

            // Clicks in the trough beyond the thumb, a page each, until the
            // far edge is in view: it lands on the client's edge.
            int nClicks = 0;
            for (; nClicks < 10 && !farInView(b); nClicks++) {
                bar = Bar(hClient, nBar);
                const int nTrough = nDir > 0 ? (bar.nThumbTo + bar.Length() - bar.nArrow) / 2
                                             : (bar.nArrow + bar.nThumbFrom) / 2;
                UI_CHECK(UiXdoClick(bar.At(nTrough)), "click in the trough");
                b = AfterGesture(pChild, hClient, nBar, b);
            }
            UI_CHECK(nClicks >= 1, "%s, %s: no trough click needed", reach.name, barName);
            checkFarEnd(b, "the trough clicks");

            // The thumb dragged to the far end of the trough.
            a = fromBeyond();
            bar = Bar(hClient, nBar);
            const CPoint ptThumb = bar.At((bar.nThumbFrom + bar.nThumbTo) / 2);
            const CPoint ptEnd = bar.At(nDir > 0 ? bar.Length() - 2 : 2);
            UI_CHECK(UiXdoDrag(ptThumb, ptEnd), "thumb drag");
            b = AfterGesture(pChild, hClient, nBar, a);
            checkFarEnd(b, "the thumb's drag");
            if (bLonger) {
                // The bar shows where the view is: the thumb at the far end.
                bar = Bar(hClient, nBar);
                const int nGap = nDir > 0 ? bar.Length() - bar.nArrow - bar.nThumbTo : bar.nThumbFrom - bar.nArrow;
                UI_CHECK(nGap >= 0 && nGap <= 1, "%s, %s: thumb %d..%d of %d", reach.name, barName, bar.nThumbFrom,
                         bar.nThumbTo, bar.Length());
            }

            // The commands for the ends: the far one, and back.
            const WPARAM toNear = nDir > 0 ? SB_TOP : SB_BOTTOM, toFar = nDir > 0 ? SB_BOTTOM : SB_TOP;
            a = fromBeyond();
            ::SendMessageA(hClient, msg, toFar, 0);
            b = AfterGesture(pChild, hClient, nBar, a);
            checkFarEnd(b, "the far end's command");
            if (bLonger) {
                ::SendMessageA(hClient, msg, toNear, 0);
                b = AfterGesture(pChild, hClient, nBar, b);
                UI_CHECK(nearAtEdge(b) && !farInView(b), "%s, %s: back, the child lies at %d..%d of %d", reach.name,
                         barName, b.nLow, b.nHigh, b.nLength);
            }
        }

        // Maximised, the child fills the client: no bars; restored, they
        // come back.
        pChild->MoveWindow(rectBeyond);
        UI_CHECK(WaitBars(hClient, reach.bHorz, reach.bVert), "%s: bars after the move", reach.name);
        fx.m_pFrame->MDIMaximize(pChild);
        UI_CHECK(WaitBars(hClient, false, false), "%s: bars %d %d with the child maximised", reach.name,
                 HasBar(hClient, SB_HORZ), HasBar(hClient, SB_VERT));
        CRect rectClient;
        ::GetClientRect(hClient, rectClient);
        CRect rectView;
        pChild->GetDlgItem(AFX_IDW_PANE_FIRST)->GetWindowRect(rectView);
        ::MapWindowPoints(nullptr, hClient, reinterpret_cast<LPPOINT>(&rectView), 2);
        UI_CHECK(rectView == rectClient, "%s: maximised view %s in the client %s", reach.name, Str(rectView).c_str(),
                 Str(rectClient).c_str());
        fx.m_pFrame->MDIRestore(pChild);
        UI_CHECK(WaitBars(hClient, reach.bHorz, reach.bVert), "%s: bars %d %d after the restore", reach.name,
                 HasBar(hClient, SB_HORZ), HasBar(hClient, SB_VERT));
        // Back inside: the bars go.
        pChild->MoveWindow(rectInside);
        UI_CHECK(WaitBars(hClient, false, false), "%s: bars %d %d with the child back inside", reach.name,
                 HasBar(hClient, SB_HORZ), HasBar(hClient, SB_VERT));
    }
}
