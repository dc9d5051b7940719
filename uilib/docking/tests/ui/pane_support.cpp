/*
 * Builds a real frame with docking enabled, fills it with panes and turns parts of them into
 * screen points for simulated mouse input. The fixture's constructor must finish first, since
 * panes are created as children of its frame and docked to its edges. Panes made through the
 * fixture stay in its list until the destructor, which takes the windows down before freeing the
 * objects.
 */
#include "pane_support.h"

#include "KivPDockManager.h"
#include "KivPFrameDocking.h"
#include "KivPLibrary.h"
#include "KivPBaseTabWnd.h"
#include "KivPMiniFrameWnd.h"

LRESULT CPaneTestFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Recorded and answered here, so CFrameWnd never sees the message.
    if (message == KIVM_ON_MOVE_TAB) {
        m_moves.emplace_back(wParam, lParam);
        return 0;
    }
    return CFrameWnd::WindowProc(message, wParam, lParam);
}

LRESULT CColourPane::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        // CPaintDC validates the update region; without it WM_PAINT would keep coming.
        CPaintDC dc(this);
        CRect rect;
        GetClientRect(rect);
        dc.FillSolidRect(&rect, m_clr);
        return 0;
    }
    return CKivPDockingControlBar::WindowProc(message, wParam, lParam);
}

PaneFixture::PaneFixture(bool bAutoHideStrips, int cx, int cy) {
    m_pFrame = new CPaneTestFrame;
    // cx and cy size the whole window, so the client area is smaller.
    UI_CHECK(m_pFrame->Create(nullptr, "panes", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CRect(20, 20, 20 + cx, 20 + cy)),
             "frame");
    m_pFrame->ShowWindow(SW_SHOWNORMAL);
    UI_CHECK(KivPEnableFrameDocking(m_pFrame, CBRS_ALIGN_ANY), "dock bars");
    if (bAutoHideStrips) {
        CKivPDockManager* pManager = CKivPDockManager::FromFrame(m_pFrame);
        UI_CHECK(pManager != nullptr && pManager->EnableAutoHideBars(CBRS_ALIGN_ANY), "auto-hide strips");
    }
    m_pFrame->RecalcLayout();
    UiPump();
}

PaneFixture::~PaneFixture() {
    // The frame is not deleted here because CFrameWnd deletes itself once its window is destroyed.
    if (m_pFrame != nullptr && ::IsWindow(m_pFrame->m_hWnd)) m_pFrame->DestroyWindow();
    UiPump();
    // The panes' windows went with the frame; their objects are ours.
    for (CColourPane* p : m_panes) delete p;
}

CColourPane* PaneFixture::AddPane(const char* caption, UINT nID, COLORREF clr, DWORD dwDockAt, int cx, int cy) {
    auto* pPane = new CColourPane(clr);
    // Listed before creation, so the fixture owns the pane from the start.
    m_panes.push_back(pPane);
    // An undocked pane still gets the left alignment style, but DockToFrameEdge is skipped for it.
    const DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN |
                          (dwDockAt != 0 ? dwDockAt : CBRS_ALIGN_LEFT);
    UI_CHECK(pPane->Create(caption, m_pFrame, CRect(0, 0, cx, cy), TRUE, nID, dwStyle, 0x20,
                           KIVP_CBRS_FLOAT | KIVP_CBRS_RESIZE | KIVP_CBRS_CLOSE | KIVP_CBRS_AUTOHIDE),
             "pane %u", nID);
    pPane->EnableDocking(CBRS_ALIGN_ANY);
    if (dwDockAt != 0) UI_CHECK(pPane->DockToFrameEdge(dwDockAt), "dock %u", nID);
    UiPump();
    return pPane;
}

CKivPBaseTabbedBar* PaneFixture::TabbedPair(UINT nFirstID, DWORD dwAlignment) {
    CColourPane* pUno = AddPane("Uno", nFirstID, RGB(255, 255, 255), dwAlignment);
    // Created undocked, as attaching it to Uno is what places it. Both ids, nFirstID and the next,
    // must be free.
    CColourPane* pDos = AddPane("Dos", nFirstID + 1, RGB(0, 0, 160));
    CKivPBaseTabbedBar* pTabbed = nullptr;
    pDos->AttachToTabWnd(pUno, KIVP_DM_RECT, TRUE, &pTabbed);
    UI_CHECK(pTabbed != nullptr && pTabbed->GetTabsNum() == 2, "a tabbed pair");
    return pTabbed;
}

CRect PaneFixture::InFrame(CWnd* pWnd) const {
    CRect rect;
    pWnd->GetWindowRect(rect);
    m_pFrame->ScreenToClient(rect);
    return rect;
}

CKivPAutoHideDockBar* PaneFixture::Strip(DWORD dwAlignment) const {
    return KivPFindAutoHideDockBar(m_pFrame, dwAlignment);
}

void UiSetCtrlState(bool bDown) {
    BYTE keys[256];
    ::GetKeyboardState(keys);
    // 0x80 is the key-down bit. The other keys keep the state just read, and the change lasts
    // until the opposite call.
    keys[VK_CONTROL] = bDown ? 0x80 : 0;
    keys[VK_LCONTROL] = bDown ? 0x80 : 0;
    ::SetKeyboardState(keys);
}

CPoint CaptionButtonCentre(CKivPDockingControlBar* pPane, UINT nHit) {
    CKivPCaptionButton* pButton = pPane->FindCaptionButton(nHit);
    UI_CHECK(pButton != nullptr && !pButton->m_bHidden, "caption button %u", nHit);
    CRect rectWindow;
    pPane->GetWindowRect(rectWindow);
    // The button's rectangle counts from the window's corner, not the client area's: a centre of
    // (158, 10) in a window at (300, 200) gives (458, 210).
    return pButton->GetRect().CenterPoint() + rectWindow.TopLeft();
}

CRect ScreenRectOf(CWnd* pWnd) {
    CRect rect;
    pWnd->GetWindowRect(rect);
    return rect;
}

CPoint CaptionPointOf(CKivPDockingControlBar* pPane) {
    const CRect rect = ScreenRectOf(pPane);
    // With the window's top at 100 and a caption 18 high, y is 100 + 1 + 9 = 110.
    return CPoint(rect.left + 20, rect.top + 1 + pPane->GetCaptionHeight() / 2);
}

CPoint CaptionPointOf(CKivPMiniFrameWnd* pFrame) {
    CRect rect;
    pFrame->GetCaptionRect(rect);
    return CPoint(rect.left + 12, rect.CenterPoint().y);
}

CPoint PaneTabCentre(CKivPBaseTabbedBar* pTabbed, CWnd* pPane) {
    CKivPBaseTabWnd* pTabs = pTabbed->GetUnderlyingTabWnd();
    CRect rect;
    UI_CHECK(pTabs != nullptr && pTabs->GetTabRect(pTabbed->FindTabOf(pPane), rect), "no tab");
    // GetTabRect answers in the inner tab window's client coordinates, so that window, not the
    // bar, must convert them.
    pTabs->ClientToScreen(rect);
    return rect.CenterPoint();
}
