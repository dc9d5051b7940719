// The SDI frame and the in-place OLE frames: the SDI frame docks bars
// through its dock manager, places its view on what they leave and keeps
// its layout across a save and load; an in-place activation wraps the
// container's frame once and lays it out as soon as a bar docks there.
#include "uiharness.h"

#include "KivPFrameWnd.h"
#include "KivPOleFrames.h"
#include "KivPToolBar.h"
#include "KivPWorkspace.h"
#include "afxres.h"

namespace {

class CUiSdiView : public CView {
public:
    void OnDraw(CDC*) override {}
};

// A tool bar with one text button, docked at the top of the frame.
CKivPToolBar* DockedBar(CFrameWnd* pFrame, UINT nID, CKivPDockManager* pDockManager) {
    auto* pBar = new CKivPToolBar;
    UI_CHECK(pBar->Create(pFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP, nID), "bar created");
    CKivPToolbarButton button(0x7001, -1, "&Go");
    button.m_bText = TRUE;
    button.m_bImage = FALSE;
    pBar->InsertButton(button);
    pBar->EnableDocking(CBRS_ALIGN_ANY);
    pDockManager->DockControlBar(pBar);
    return pBar;
}

}  // namespace

UI_TEST(SdiFramePlacesItsViewBelowItsBars) {
    auto* pFrame = new CKivPFrameWnd;
    UI_CHECK(pFrame->Create(nullptr, "sdi", WS_OVERLAPPEDWINDOW, CRect(60, 60, 660, 460)), "frame");
    auto* pView = new CUiSdiView;
    UI_CHECK(pView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), pFrame, AFX_IDW_PANE_FIRST),
             "view");
    pFrame->SetActiveView(pView);
    pFrame->ShowWindow(SW_SHOWNORMAL);
    UI_CHECK(pFrame->EnableDocking(CBRS_ALIGN_ANY), "docking");
    CKivPToolBar* pBar = DockedBar(pFrame, 0x7810, pFrame->GetDockManager());
    pFrame->RecalcLayout();
    UiPump();
    CRect rectBar, rectView, rectClient;
    pBar->GetWindowRect(rectBar);
    pView->GetWindowRect(rectView);
    pFrame->GetClientRect(rectClient);
    pFrame->ClientToScreen(rectClient);
    UI_CHECK(rectBar.top == rectClient.top && rectView.top >= rectBar.bottom && rectView.bottom == rectClient.bottom,
             "bar %ld..%ld, view %ld..%ld, client %ld..%ld", rectBar.top, rectBar.bottom, rectView.top, rectView.bottom,
             rectClient.top, rectClient.bottom);
    UI_CHECK(pFrame->FindControlBarById(0x7810) == pBar, "bar by id");
    CKivPFrameWnd::ShowControlBar(pBar, FALSE, FALSE, FALSE);
    pFrame->RecalcLayout();
    UiPump();
    pView->GetWindowRect(rectView);
    UI_CHECK(rectView.top == rectClient.top, "the view takes the hidden bar's room (%ld)", rectView.top);
    // The bar's Alt+letter works in the SDI frame too once it is shown.
    CKivPFrameWnd::ShowControlBar(pBar, TRUE, FALSE, FALSE);
    UI_CHECK(static_cast<DWORD>(pFrame->SendMessage(WM_MENUCHAR, MAKEWPARAM('G', MF_POPUP), 0)) == 0xFFFF0002u,
             "menu char");
    pFrame->DestroyWindow();
    delete pBar;
    UiPump();
}

UI_TEST(OleInPlaceWrapsTheContainerFrameOnce) {
    // The container: a plain top-level window of some other program.
    auto* pContainer = new CFrameWnd;
    UI_CHECK(pContainer->Create(nullptr, "container", WS_OVERLAPPEDWINDOW, CRect(80, 80, 680, 480)), "container");
    pContainer->ShowWindow(SW_SHOWNORMAL);
    const HWND hContainer = pContainer->Detach();
    delete pContainer;

    auto* pInPlace = new CKivPOleIPFrameWnd;
    UI_CHECK(pInPlace->Create(nullptr, "in place", WS_CHILD | WS_VISIBLE, CRect(100, 100, 300, 200),
                              CWnd::FromHandle(hContainer)),
             "in-place frame");
    UI_CHECK(pInPlace->BeginInPlace(hContainer), "first activation");
    CKivPOleCntrFrameWnd* pWrapper = pInPlace->GetContainerFrame();
    UI_CHECK(pWrapper != nullptr && pWrapper->GetSafeHwnd() == hContainer, "the container frame is wrapped");
    UI_CHECK(pInPlace->OnCreateControlBars(pInPlace->m_pMainFrame, nullptr), "second activation");
    UI_CHECK(pInPlace->GetContainerFrame() == pWrapper, "wrapped again");

    // A bar docked into the container's frame is laid out at once.
    UI_CHECK(pWrapper->EnableDocking(CBRS_ALIGN_ANY), "container docking");
    auto* pBar = new CKivPToolBar;
    UI_CHECK(pBar->Create(pWrapper, WS_CHILD | WS_VISIBLE | CBRS_TOP, 0x7820), "bar");
    CKivPToolbarButton button(0x7001, -1, "&Go");
    button.m_bText = TRUE;
    button.m_bImage = FALSE;
    pBar->InsertButton(button);
    pBar->EnableDocking(CBRS_ALIGN_ANY);
    pWrapper->DockControlBar(pBar);
    CRect rectBar, rectClient;
    pBar->GetWindowRect(rectBar);
    ::GetClientRect(hContainer, &rectClient);
    ::ClientToScreen(hContainer, reinterpret_cast<POINT*>(&rectClient));
    UI_CHECK(rectBar.top == rectClient.top && rectBar.Height() > 0, "bar at %ld (client %ld), %ld high", rectBar.top,
             rectClient.top, rectBar.Height());
    UI_CHECK(pWrapper->GetDockManager()->GetClientAreaBounds().top >= rectBar.Height(), "client area below the bar");

    pInPlace->DestroyWindow();
    delete pBar;
    ::DestroyWindow(hContainer);
    UiPump();
}
