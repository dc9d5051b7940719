// Where a bar sits among tabs (its tab window and tabbed bar, and whether it
// counts as a tab at all), and the dock-site requests every bar forwards to
// its frame's dock manager.
#include "pane_support.h"

#include "KivPDockManager.h"
#include "KivPDockingCBWrapper.h"
#include "KivPSlider.h"
#include "KivPTabWnd.h"

UI_TEST(BarTabWindowAndTabbedBar) {
    PaneFixture f(false);
    CKivPBaseTabbedBar* pTabbed = f.TabbedPair(261, CBRS_ALIGN_LEFT);
    CColourPane* pUno = f.m_panes[0];
    CColourPane* pLoose = f.AddPane("Suelto", 263, RGB(0, 128, 0), CBRS_ALIGN_RIGHT);
    HWND hTab = nullptr;
    UI_CHECK(pUno->IsTabbed() && pUno->GetParentTabWnd(hTab) == pTabbed->GetUnderlyingTabWnd() && hTab == pUno->m_hWnd,
             "Uno's tab window");
    UI_CHECK(pUno->GetParentTabbedBar() == pTabbed, "Uno's tabbed bar");
    UI_CHECK(!pLoose->IsTabbed() && pLoose->GetParentTabWnd(hTab) == nullptr && pLoose->GetParentTabbedBar() == nullptr,
             "a docked pane is no tab");

    // A control bar wrapped for a tab: the wrapper is its tab.
    CKivPBaseTabWnd* pTabWnd = pTabbed->GetUnderlyingTabWnd();
    CKivPControlBar wrapped;
    UI_CHECK(wrapped.Create(nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 60, 40), pTabWnd, 264, KIVP_CBRS_FLOAT),
             "wrapped bar");
    pTabWnd->AddTab(&wrapped, "Envuelta", static_cast<UINT>(-1), TRUE);
    UiPump();
    CWnd* pWrapper = wrapped.GetParent();
    UI_CHECK(pWrapper != nullptr && pWrapper->IsKindOf(RUNTIME_CLASS(CKivPDockingCBWrapper)), "not wrapped");
    UI_CHECK(wrapped.IsTabbed() && wrapped.GetParentTabWnd(hTab) == pTabWnd && hTab == pWrapper->m_hWnd,
             "the wrapper is the tab");
    UI_CHECK(wrapped.GetParentTabbedBar() == pTabbed, "the wrapped bar's tabbed bar");

    // A bar of a tab window that belongs to no tabbed bar (nor to a tabbed
    // tool bar) is a child of a tab window, yet no tab of a bar.
    CKivPTabWnd tabs;
    UI_CHECK(tabs.Create(CKivPTabWnd::STYLE_3D, CRect(300, 200, 500, 300), f.m_pFrame, 265), "tab window");
    CKivPControlBar plain;
    UI_CHECK(plain.Create(nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 60, 40), &tabs, 266, KIVP_CBRS_FLOAT),
             "plain bar");
    tabs.AddTab(&plain, "Llana", static_cast<UINT>(-1), FALSE);
    UI_CHECK(plain.CKivPBaseControlBar::IsTabbed(), "a child of a tab window");
    UI_CHECK(!plain.IsTabbed() && plain.GetParentTabbedBar() == nullptr, "counted as a tab");
    UI_CHECK(plain.GetParentTabWnd(hTab) == &tabs, "its tab window");
    // Hidden as a plain bar: its tab window does not hide its tab.
    UI_CHECK(plain.ShowControlBar(FALSE, FALSE, FALSE), "hide");
    UI_CHECK(!plain.IsWindowVisible() && tabs.IsTabVisible(0), "hidden as a bar");
    plain.DestroyWindow();
    tabs.DestroyWindow();
    if (::IsWindow(wrapped.m_hWnd)) wrapped.DestroyWindow();
}

UI_TEST(BarForwardsDockSiteRequests) {
    PaneFixture f(false);
    CColourPane* pLeft = f.AddPane("Izquierda", 271, RGB(255, 255, 255), CBRS_ALIGN_LEFT);
    CColourPane* pLater = f.AddPane("Luego", 272, RGB(0, 0, 160));
    CKivPDockManager* pManager = CKivPDockManager::FromFrame(f.m_pFrame);
    CKivPSlider* pSlider = pLeft->GetDefaultSlider();
    UI_CHECK(pManager != nullptr && pSlider != nullptr, "a docked group");
    const CObList& bars = pManager->GetBarList();

    // Just outside the left edge of what the panes leave of the client
    // area, and nowhere near an edge in the middle.
    CRect rectClient;
    pManager->GetClientAreaBounds(rectClient);
    DWORD dwAlignment = 0;
    BOOL bOuter = FALSE;
    UI_CHECK(pLater->IsPointNearDockBar(CPoint(rectClient.left - 2, rectClient.CenterPoint().y), dwAlignment, bOuter) &&
                 dwAlignment == CBRS_ALIGN_LEFT,
             "left edge: %lx", dwAlignment);
    UI_CHECK(!pLater->IsPointNearDockBar(rectClient.CenterPoint(), dwAlignment, bOuter), "the middle is near an edge");
    // The bar under a point, as the dock manager finds it.
    CRect rectSlider;
    pSlider->GetWindowRect(rectSlider);
    UI_CHECK(pLater->ControlBarFromPoint(rectSlider.CenterPoint(), 0, TRUE, nullptr) == pSlider, "the slider");

    // Adding, inserting and removing a fixed bar in the frame's list.
    CKivPControlBar fixed;
    UI_CHECK(fixed.Create(nullptr, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect(0, 0, 100, 20), f.m_pFrame, 273, 0),
             "fixed bar");
    UI_CHECK(pLeft->AddControlBar(&fixed) && bars.Find(&fixed) != nullptr, "added");
    UI_CHECK(!pLeft->AddControlBar(&fixed), "added twice");
    pLeft->RemoveControlBarFromDockManager(&fixed, FALSE);
    UI_CHECK(bars.Find(&fixed) == nullptr && ::IsWindow(fixed.m_hWnd), "removed (and kept)");
    UI_CHECK(pLeft->InsertControlBar(&fixed, pSlider, FALSE), "inserted");
    POSITION pos = bars.Find(&fixed);
    UI_CHECK(pos != nullptr, "not listed");
    bars.GetNext(pos);
    UI_CHECK(pos != nullptr && bars.GetAt(pos) == pSlider, "not right before the group");
    pLeft->RemoveControlBarFromDockManager(&fixed, FALSE);

    // A pane made but not docked docks at its own alignment.
    UI_CHECK(pLater->GetDefaultSlider() == nullptr, "docked already");
    pLater->DockToFrame();
    UiPump();
    UI_CHECK(pLater->GetDefaultSlider() != nullptr && pLater->IsWindowVisible(), "not docked");
    UI_CHECK((pLater->GetCurrentAlignment() & CBRS_ALIGN_ANY) == CBRS_ALIGN_LEFT, "docked at %lx",
             pLater->GetCurrentAlignment());
    fixed.DestroyWindow();
}
