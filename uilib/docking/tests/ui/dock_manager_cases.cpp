// The dock manager through its API: one dock bar per side however often
// docking is enabled, the auto-hide strips inside the dock bars, the share
// of the client area an edge pane may cover, and docking by dock-bar id.
#include "pane_support.h"

#include <algorithm>
#include <cstring>

#include "KivPBarContainerManager.h"
#include "KivPBarGlobals.h"
#include "KivPDockBar.h"
#include "KivPDockManager.h"
#include "KivPRegistry.h"
#include "KivPRegistryPath.h"
#include "KivPSlider.h"
#include "KivPTabbedControlBar.h"

namespace {

int CountOf(CKivPDockManager* pManager, const char* lpszClass) {
    int n = 0;
    const CObList& bars = pManager->GetBarList();
    for (POSITION pos = bars.GetHeadPosition(); pos != nullptr;)
        if (strcmp(bars.GetNext(pos)->GetRuntimeClass()->m_lpszClassName, lpszClass) == 0) n++;
    return n;
}

}  // namespace

UI_TEST(DockManagerSidesStripsAndClientArea) {
    PaneFixture f(true);
    CKivPDockManager* pManager = CKivPDockManager::FromFrame(f.m_pFrame);
    UI_CHECK(pManager != nullptr, "a dock manager");
    // Enabling again changes nothing.
    UI_CHECK(pManager->EnableDocking(CBRS_ALIGN_ANY) && pManager->EnableAutoHideBars(CBRS_ALIGN_ANY), "enabled again");
    UI_CHECK(CountOf(pManager, "CKivPDockBar") == 4, "dock bars %d", CountOf(pManager, "CKivPDockBar"));
    UI_CHECK(CountOf(pManager, "CKivPAutoHideDockBar") == 4, "strips %d", CountOf(pManager, "CKivPAutoHideDockBar"));
    // Every strip comes after its side's dock bar (it lies inside it), and
    // the client area is what the strips leave of the frame's client.
    int nIndex = 0, nLastDockBar = -1, nFirstStrip = -1;
    const CObList& bars = pManager->GetBarList();
    for (POSITION pos = bars.GetHeadPosition(); pos != nullptr; nIndex++) {
        CObject* p = bars.GetNext(pos);
        if (strcmp(p->GetRuntimeClass()->m_lpszClassName, "CKivPDockBar") == 0) nLastDockBar = nIndex;
        else if (nFirstStrip < 0 && KivPIsKindOfName(p, "CKivPAutoHideDockBar")) nFirstStrip = nIndex;
    }
    UI_CHECK(nLastDockBar >= 0 && nFirstStrip > nLastDockBar, "dock bars %d, first strip %d", nLastDockBar, nFirstStrip);
    CRect rectClient;
    f.m_pFrame->GetClientRect(rectClient);
    CRect rectExpected = rectClient;
    for (DWORD dwSide : {CBRS_ALIGN_LEFT, CBRS_ALIGN_TOP, CBRS_ALIGN_RIGHT, CBRS_ALIGN_BOTTOM}) {
        const CRect r = f.InFrame(f.Strip(dwSide));
        if (dwSide == CBRS_ALIGN_LEFT) rectExpected.left = std::max(rectExpected.left, r.right);
        if (dwSide == CBRS_ALIGN_TOP) rectExpected.top = std::max(rectExpected.top, r.bottom);
        if (dwSide == CBRS_ALIGN_RIGHT) rectExpected.right = std::min(rectExpected.right, r.left);
        if (dwSide == CBRS_ALIGN_BOTTOM) rectExpected.bottom = std::min(rectExpected.bottom, r.top);
    }
    const CRect rectManager = pManager->GetClientAreaBounds();
    UI_CHECK(rectManager == rectExpected, "client (%ld %ld %ld %ld), expected (%ld %ld %ld %ld)", rectManager.left,
             rectManager.top, rectManager.right, rectManager.bottom, rectExpected.left, rectExpected.top,
             rectExpected.right, rectExpected.bottom);
}

UI_TEST(DockManagerEdgeShareAndDockBarIds) {
    PaneFixture f(false, 720, 700);
    CKivPDockManager* pManager = CKivPDockManager::FromFrame(f.m_pFrame);
    // A client area 600 pixels high lets a top pane have 300 of them.
    struct Case {
        int cy, cyRect;
        DWORD dwAlignment;
        BOOL bTrimmed;
        int cyResult;
    } cases[] = {{600, 450, CBRS_ALIGN_TOP, TRUE, 300},
                 {600, 300, CBRS_ALIGN_BOTTOM, TRUE, 300},
                 {600, 120, CBRS_ALIGN_TOP, FALSE, 120}};
    for (const Case& c : cases) {
        f.m_pFrame->SetWindowPos(nullptr, 0, 0, 720, 700, SWP_NOMOVE | SWP_NOZORDER);
        CRect rectFrame, rectClient;
        f.m_pFrame->GetClientRect(rectClient);
        f.m_pFrame->GetWindowRect(rectFrame);
        f.m_pFrame->SetWindowPos(nullptr, 0, 0, rectFrame.Width(), rectFrame.Height() - rectClient.Height() + c.cy,
                                 SWP_NOMOVE | SWP_NOZORDER);
        f.m_pFrame->RecalcLayout();
        UiPump();
        const int cyClient = pManager->GetClientAreaBounds().Height();
        UI_CHECK(cyClient == c.cy, "client height %d", cyClient);
        CRect rect(10, 40, 200, 40 + c.cyRect);
        const BOOL bTrimmed = pManager->AdjustRectToClientArea(rect, c.dwAlignment);
        UI_CHECK(bTrimmed == c.bTrimmed && rect.Height() == c.cyResult, "%d high: trimmed %d to %d", c.cyRect,
                 bTrimmed, rect.Height());
    }
    // 0xE81D is the right side's dock bar: a pane that may not dock on the
    // right stays where it is; one that may, docks there.
    CColourPane* pPane = f.AddPane("Uno", 301, RGB(200, 40, 40), CBRS_ALIGN_LEFT);
    pPane->EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_TOP);
    pManager->DockControlBar(pPane, AFX_IDW_DOCKBAR_RIGHT);
    UI_CHECK(pPane->GetCurrentAlignment() == CBRS_ALIGN_LEFT, "without the right side: %lx",
             pPane->GetCurrentAlignment());
    pPane->EnableDocking(CBRS_ALIGN_ANY);
    pManager->DockControlBar(pPane, AFX_IDW_DOCKBAR_RIGHT);
    UI_CHECK(pPane->GetCurrentAlignment() == CBRS_ALIGN_RIGHT && pPane->GetDefaultSlider() != nullptr,
             "with it: %lx", pPane->GetCurrentAlignment());
    // An id that names no dock bar does nothing.
    pManager->DockControlBar(pPane, 0x1234);
    UI_CHECK(pPane->GetCurrentAlignment() == CBRS_ALIGN_RIGHT, "after an unknown id: %lx",
             pPane->GetCurrentAlignment());
}

// A tabbed bar made at run time keeps no registry key of its own (its id is
// -1); the panes in its tabs keep theirs. A pane's archive stores whether
// it floats now.
UI_TEST(DockManagerRunTimeTabbedBarKeepsNoKeyAndPanesStoreTheirFloating) {
    CWinApp* pApp = AfxGetApp();
    if (pApp->m_pszRegistryKey == nullptr) pApp->SetRegistryKey("ZorUiTest");
    PaneFixture f(false);
    CKivPBaseTabbedBar* pTabbed = f.TabbedPair(311, CBRS_ALIGN_LEFT);
    UI_CHECK(pTabbed->GetDlgCtrlID() == -1, "run-time id %d", pTabbed->GetDlgCtrlID());
    const CString base = BuildRegistryPath("UiTabbedKeys", "");
    {
        CKivPRegistryPtr holder;
        holder.Create(false, false).DeleteKey(base);
    }
    UI_CHECK(pTabbed->SaveState(base), "SaveState");
    auto exists = [&](LPCTSTR lpszName, int nID) {
        CString key;
        key.Format("%s%s-%d", static_cast<LPCTSTR>(base), lpszName, nID);
        CKivPRegistryPtr holder;
        return holder.Create(false, true).Open(key);
    };
    UI_CHECK(!exists("KivPControlBar", -1) && !exists("KivPBaseControlBar", -1), "a key for id -1");
    UI_CHECK(exists("KivPControlBar", 311) && exists("KivPControlBar", 312), "the panes' keys");

    // The floating flag is the last value of a pane's archive.
    auto floatingFlag = [](CKivPDockingControlBar* pPane) {
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            pPane->Serialize(ar);
            ar.Close();
        }
        const UINT n = static_cast<UINT>(file.GetLength());
        BYTE* p = file.Detach();
        const int nFlag = n >= 4 ? static_cast<int>(p[n - 4] | (p[n - 3] << 8) | (p[n - 2] << 16) | (p[n - 1] << 24)) : -1;
        free(p);
        return nFlag;
    };
    CColourPane* pTres = f.AddPane("Tres", 313, RGB(0, 160, 0), CBRS_ALIGN_RIGHT);
    UI_CHECK(floatingFlag(pTres) == 0, "docked: %d", floatingFlag(pTres));
    UI_CHECK(pTres->FloatControlBar(CRect(300, 200, 500, 360), KIVP_DM_RECT), "floats");
    UiPump();
    UI_CHECK(floatingFlag(pTres) == 1, "floating: %d", floatingFlag(pTres));
}

// A tabbed bar with an id of its own that cannot float keeps its tab state
// in the layout's first block: order and active tab come back on load.
UI_TEST(DockManagerFixedTabbedBarGetsItsTabsBack) {
    CWinApp* pApp = AfxGetApp();
    if (pApp->m_pszRegistryKey == nullptr) pApp->SetRegistryKey("ZorUiTest");
    PaneFixture f(false);
    CKivPDockManager* pManager = CKivPDockManager::FromFrame(f.m_pFrame);
    auto* pTabbed = new CKivPTabbedControlBar(TRUE);
    UI_CHECK(pTabbed->Create("Fijo", f.m_pFrame, CRect(0, 0, 200, 300), TRUE, 330,
                             WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | CBRS_ALIGN_LEFT, 0x20,
                             KIVP_CBRS_RESIZE),
             "tabbed bar");
    pTabbed->EnableDocking(CBRS_ALIGN_ANY);
    UI_CHECK(pTabbed->DockToFrameEdge(CBRS_ALIGN_LEFT), "docked");
    CColourPane* pUno = f.AddPane("Uno", 331, RGB(200, 0, 0));
    CColourPane* pDos = f.AddPane("Dos", 332, RGB(0, 0, 200));
    UI_CHECK(pTabbed->AddTab(pUno) && pTabbed->AddTab(pDos), "tabs");
    CKivPBaseTabWnd* pTabs = pTabbed->GetUnderlyingTabWnd();
    pTabs->SetActiveTab(0);
    UiPump();
    UI_CHECK(!pTabbed->CanFloat(), "cannot float");
    UI_CHECK(pManager->SaveState("UiFixedTabbed", 0), "saved");
    // The user swaps the tabs and picks the other one; the load undoes it.
    pTabs->MoveTab(0, 1);
    pTabs->SetActiveTab(1);
    UI_CHECK(pTabs->GetTabWnd(0) == pDos, "swapped");
    UI_CHECK(pManager->LoadState("UiFixedTabbed", 0), "loaded");
    pManager->SetDockState();
    UiPump();
    UI_CHECK(pTabbed->GetTabsNum() == 2 && pTabs->GetTabWnd(0) == pUno && pTabs->GetTabWnd(1) == pDos,
             "order after the load");
    UI_CHECK(pTabs->GetActiveTab() == 0, "active %d", pTabs->GetActiveTab());
    UI_CHECK(pTabbed->GetDefaultSlider() != nullptr && pTabbed->IsWindowVisible(), "docked and shown");
}

// A program that makes its panes after the layout is loaded (one per open
// document, say) finds a saved tab group whose panes do not exist yet: the
// tabbed bar comes back empty and goes, its group's slider with it, and the
// load carries on without touching the slider that went.
UI_TEST(DockManagerTabGroupWithoutItsPanesLoads) {
    CWinApp* pApp = AfxGetApp();
    if (pApp->m_pszRegistryKey == nullptr) pApp->SetRegistryKey("ZorUiTest");
    PaneFixture f(true);
    CKivPDockManager* pManager = CKivPDockManager::FromFrame(f.m_pFrame);
    CKivPBaseTabbedBar* pTabbed = f.TabbedPair(341, CBRS_ALIGN_LEFT);
    UI_CHECK(pTabbed != nullptr && pTabbed->GetDefaultSlider() != nullptr, "docked in a group");
    UiPump();
    UI_CHECK(pManager->SaveState("UiTabGroupNoPanes", 0), "saved");
    const int nSliders = CountOf(pManager, "CKivPSlider");
    // The panes go (their documents closed); the tabbed bar goes with its last tab.
    for (CColourPane* p : f.m_panes) p->DestroyWindow();
    UiPump();
    UI_CHECK(CountOf(pManager, "CKivPSlider") == nSliders - 1, "sliders %d, before %d",
             CountOf(pManager, "CKivPSlider"), nSliders);
    UI_CHECK(pManager->LoadState("UiTabGroupNoPanes", 0), "loaded");
    pManager->SetDockState();
    UiPump();
    UI_CHECK(CountOf(pManager, "CKivPSlider") == nSliders - 1, "sliders after the load %d",
             CountOf(pManager, "CKivPSlider"));
    const CObList& bars = pManager->GetBarList();
    for (POSITION pos = bars.GetHeadPosition(); pos != nullptr;) {
        auto* pSlider = DYNAMIC_DOWNCAST(CKivPSlider, bars.GetNext(pos));
        if (pSlider != nullptr && pSlider->IsDefault())
            UI_CHECK(pSlider->GetContainerManager() != nullptr && !pSlider->GetContainerManager()->IsEmpty(),
                     "a listed slider keeps a group");
    }
    // A pane made now docks as usual.
    CColourPane* pTres = f.AddPane("Tres", 343, RGB(0, 160, 0), CBRS_ALIGN_LEFT);
    UI_CHECK(pTres->GetDefaultSlider() != nullptr && pTres->IsWindowVisible(), "a new pane docks");
}

// Docking by code with a rectangle: the pane takes the rectangle's extent
// across the side (within the share of the client area an edge may take).
UI_TEST(DockManagerDocksAPaneAtTheRectangleGiven) {
    PaneFixture f(false);
    CKivPDockManager* pManager = CKivPDockManager::FromFrame(f.m_pFrame);
    CColourPane* pPane = f.AddPane("Medida", 351, RGB(0, 96, 0));
    CRect rectClient;
    f.m_pFrame->GetClientRect(rectClient);
    f.m_pFrame->ClientToScreen(rectClient);
    for (int cx : {130, 260}) {
        const CRect rect(rectClient.left, rectClient.top, rectClient.left + cx, rectClient.bottom);
        pManager->DockControlBar(pPane, AFX_IDW_DOCKBAR_LEFT, &rect);
        UiPump();
        UI_CHECK(pPane->GetDefaultSlider() != nullptr && pPane->GetCurrentAlignment() == CBRS_ALIGN_LEFT,
                 "not docked at the left");
        UI_CHECK(f.InFrame(pPane).Width() == cx, "%d wide for %d", f.InFrame(pPane).Width(), cx);
    }
}

// The tabbed style given at creation picks the class of the tabbed bar a
// pane forms when another is dropped on it.
UI_TEST(DockingPaneTabbedStylePicksItsTabbedBarClass) {
    PaneFixture f(false);
    struct Case {
        DWORD dwTabbedStyle;
        const char* lpszClass;
    };
    const Case cases[] = {{KIVP_TABBED_STYLE_TABS, "CKivPTabbedControlBar"},
                          {KIVP_TABBED_STYLE_OUTLOOK, "CKivPOutlookBar"}};
    UINT nID = 361;
    for (const Case& c : cases) {
        CColourPane pane(RGB(0, 0, 0));
        UI_CHECK(pane.Create("Estilo", f.m_pFrame, CRect(0, 0, 100, 100), TRUE, nID++,
                             WS_CHILD | CBRS_ALIGN_LEFT, c.dwTabbedStyle),
                 "pane");
        CRuntimeClass* pClass = pane.GetTabbedControlBarRTC();
        UI_CHECK(pClass != nullptr && strcmp(pClass->m_lpszClassName, c.lpszClass) == 0, "tabbed style %lx: %s",
                 c.dwTabbedStyle, pClass != nullptr ? pClass->m_lpszClassName : "none");
        pane.DestroyWindow();
    }
}
