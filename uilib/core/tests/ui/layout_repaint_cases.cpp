// What a frame's layout pass moves is repainted whole: with a document
// window open under the documents' tab strip, hiding and showing the tool
// bar, floating it by its gripper and docking it back by a double click
// (real input) leave no part of the frame blank or stale: the tab strip and
// the document window's caption show their own colours at computed points,
// and painting the whole frame again changes nothing on the screen. The
// tool bar docked back draws its chevron at once.
#include "frame_support.h"

#include "KivPMiniFrameWnd.h"
#include "KivPToolBar.h"
#include "KivPToolbarButton.h"

#include <string>

namespace {

std::string Hex(COLORREF clr) { return UiFormat("%02x%02x%02x", GetRValue(clr), GetGValue(clr), GetBValue(clr)); }

CRect ScreenRect(HWND h) {
    CRect rect;
    ::GetWindowRect(h, rect);
    return rect;
}

CRect ClientOnScreen(HWND h) {
    CRect rect;
    ::GetClientRect(h, rect);
    ::MapWindowPoints(h, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Whether everything of the frame is drawn: no paint pending, and the
// screen shows what a fresh paint of the whole frame shows.
void CheckFrameDrawn(CKivPMDIFrameWnd* pFrame, CKivPMDIChildWnd* pChild, const char* what, const char* shot) {
    UiPumpFor(150);
    UiFlushToScreen();
    UiCapture(::GetDesktopWindow()).SavePng(shot);
    const COLORREF clrBackground = ::GetSysColor(COLOR_WINDOW);  // the frame's own
    // The tab strip, halfway along it (its one tab lies at its left end),
    // on the strip's face, and its middle row everywhere along the strip.
    CKivPTabWnd& tabs = pFrame->GetClientArea().GetMDITabs();
    UI_CHECK(tabs.IsWindowVisible(), "%s: the tab strip is hidden", what);
    const CRect rectTabs = ScreenRect(tabs.m_hWnd);
    int nWhite = 0;
    for (int x = rectTabs.left; x < rectTabs.right; x++)
        nWhite += UiScreenPixel(x, rectTabs.top + rectTabs.Height() / 2) == clrBackground;
    UI_CHECK(nWhite < rectTabs.Width() / 4, "%s: %d of the tab strip's %d pixels across its middle show the frame's "
             "background (strip %ld,%ld,%ld,%ld)", what, nWhite, rectTabs.Width(), rectTabs.left, rectTabs.top,
             rectTabs.right, rectTabs.bottom);
    // The document window's caption: its upper row, right of its title and
    // left of its buttons, has the caption's colour.
    const CRect rectChild = ScreenRect(pChild->m_hWnd), rectInner = ClientOnScreen(pChild->m_hWnd);
    const int yCaption = rectChild.top + ::GetSystemMetrics(SM_CYFRAME) + 1;
    UI_CHECK(yCaption < rectInner.top, "%s: no caption (%ld..%ld)", what, rectChild.top, rectInner.top);
    for (const int x : {rectChild.left + rectChild.Width() / 2, rectChild.right - 90}) {
        const COLORREF clr = UiScreenPixel(x, yCaption);
        UI_CHECK(clr != clrBackground, "%s: the document window's caption at (%d,%d) shows %s, the frame's background",
                 what, x, yCaption, Hex(clr).c_str());
    }
    POINT pt{};
    const int nLeft = UiPixelsLeftOver(pFrame->m_hWnd, &pt);
    UI_CHECK(nLeft == 0, "%s: %d pixels of the frame change when it paints again, the first at (%ld,%ld)", what, nLeft,
             pt.x, pt.y);
}

}  // namespace

UI_TEST(FrameLayoutRepaintsWhatItMovesUnderAHiddenOrFloatedToolBar) {
    UiSetFixedSysColors();
    UiFrameFixture fx(CRect(60, 60, 900, 660));
    auto* pBar = new CKivPToolBar;
    UI_CHECK(pBar->Create(fx.m_pFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER, 0x7803), "bar");
    for (UINT nID : {0x7021u, 0x7022u, 0x7023u}) {
        CKivPToolbarButton button(nID, -1, nID == 0x7021 ? "Uno" : nID == 0x7022 ? "Dos" : "Tres");
        button.m_bText = TRUE;
        button.m_bImage = FALSE;
        pBar->InsertButton(button);
    }
    pBar->EnableCustomizeButton(TRUE, 0x7029, "Personalizar");
    pBar->SetWindowText("Barra");
    fx.m_pFrame->EnableDocking(CBRS_ALIGN_ANY);
    pBar->EnableDocking(CBRS_ALIGN_ANY);
    fx.m_pFrame->DockControlBar(pBar);
    fx.m_pFrame->EnableMDITabs(TRUE, FALSE, CKivPTabWnd::LOCATION_TOP, TRUE);
    CKivPMDIChildWnd* pChild = fx.NewChild();
    // A document window that does not fill the documents area: its caption
    // shows.
    pChild->MoveWindow(10, 10, 420, 300);
    fx.m_pFrame->RecalcLayout();
    fx.m_pFrame->SetForegroundWindow();
    UiPumpUntil([&] { return ::GetForegroundWindow() == fx.m_pFrame->m_hWnd; }, 3000);
    CheckFrameDrawn(fx.m_pFrame, pChild, "at the start", "layout_repaint_start");

    // Hidden and shown by the frame's own command path.
    for (const BOOL bShow : {FALSE, TRUE}) {
        fx.m_pFrame->ShowControlBar(pBar, bShow, FALSE, FALSE);
        UiPump();
        UI_CHECK(!!pBar->IsWindowVisible() == !!bShow, "the bar's visibility %d", pBar->IsWindowVisible());
        CheckFrameDrawn(fx.m_pFrame, pChild, bShow ? "the tool bar shown again" : "the tool bar hidden",
                        bShow ? "layout_repaint_bar_shown" : "layout_repaint_bar_hidden");
    }

    // Floated by its gripper, dragged onto the middle of the frame.
    const CRect rectBar = ScreenRect(pBar->m_hWnd);
    const CPoint ptGripper(rectBar.left + 3, rectBar.CenterPoint().y);
    const CRect rectFrame = ScreenRect(fx.m_pFrame->m_hWnd);
    UI_CHECK(UiXdoDrag(ptGripper, CPoint(rectFrame.CenterPoint().x, rectFrame.CenterPoint().y + 100)), "xdotool");
    UiPumpUntil([&] { return pBar->IsFloating(); }, 5000);
    UI_CHECK(pBar->IsFloating(), "the bar did not float");
    CheckFrameDrawn(fx.m_pFrame, pChild, "the tool bar floated", "layout_repaint_bar_floated");

    // Docked back by a double click on its floating frame's caption.
    CWnd* pMiniFrame = pBar->GetParentMiniFrame();
    UI_CHECK(pMiniFrame != nullptr, "no floating frame");
    const CRect rectMini = ScreenRect(pMiniFrame->m_hWnd), rectMiniInner = ClientOnScreen(pMiniFrame->m_hWnd);
    UI_CHECK(UiXdoClick(CPoint(rectMini.left + 12, (rectMini.top + rectMiniInner.top) / 2), 2), "xdotool");
    UiPumpUntil([&] { return !pBar->IsFloating(); }, 5000);
    UI_CHECK(!pBar->IsFloating(), "the bar did not dock back");
    CheckFrameDrawn(fx.m_pFrame, pChild, "the tool bar docked back", "layout_repaint_bar_docked");
    // Its chevron, drawn without the pointer passing over it: the bar's
    // last pixels, left of its right edge, are not all of one colour.
    CKivPToolbarButton* pChevron = pBar->GetButton(pBar->GetCount() - 1);
    UI_CHECK(pChevron != nullptr && !pChevron->IsHidden(), "no chevron shown");
    CRect rectChevron = pChevron->Rect();
    pBar->ClientToScreen(rectChevron);
    const COLORREF clrCorner = UiScreenPixel(rectChevron.left, rectChevron.top);
    int nOther = 0;
    for (int y = rectChevron.top; y < rectChevron.bottom; y++)
        for (int x = rectChevron.left; x < rectChevron.right; x++) nOther += UiScreenPixel(x, y) != clrCorner;
    UI_CHECK(nOther > 4, "the chevron at %ld,%ld,%ld,%ld is not drawn", rectChevron.left, rectChevron.top,
             rectChevron.right, rectChevron.bottom);
    pBar->DestroyWindow();
    delete pBar;
}
