/*
 * Moves a main frame into full screen and back, holding in between what is needed to undo the
 * switch. On the way in, ShowFullScreen stores the frame's rectangle and the workspace state, lets
 * HideAllBars record and hide the bars, and grows the frame by the gap between its target and the
 * monitor. On the way out, RestoreState removes the floating bar, puts the old rectangle back and
 * lets LoadNormalLayout reload the state and re-dock what is still hidden. m_hiddenBars joins the
 * two halves, and m_bFullScreen keeps either from running twice in a row.
 */
#include "KivPFullScreenMode.h"

#include "KivPBaseTabbedBar.h"
#include "KivPDockBar.h"
#include "KivPDockManager.h"
#include "KivPDockingControlBar.h"
#include "KivPFrameCore.h"
#include "KivPFrameStrings.h"
#include "KivPFrameWnd.h"
#include "KivPMDIFrameWnd.h"
#include "KivPMenuBar.h"
#include "KivPMiniFrameWnd.h"
#include "KivPToolBar.h"
#include "KivPWorkspace.h"

#include <algorithm>

// A namespace-scope const is private to its source file by default; the extern declaration in the
// header is what lets other files link to this one.
const char kKivFullScreenSection[] = "FullScreeenState";

namespace {

// Left, top, right, bottom: 200 wide and 300 high. Bars floated here by HideBar are hidden
// straight after, so the place matters mainly for a menu bar that floats during full screen.
const CRect kFloatRect(300, 200, 500, 500);

// The bar of the full-screen mode: never offers its "Toolbar Options"
// chevron nor the user's customisation (it holds one locked button).
class CKivPFullScreenToolBar : public CKivPToolBar {
public:
    BOOL IsButtonExtraSizeAvailable() const override { return FALSE; }
};

// Turning WM_SETREDRAW back on paints nothing by itself, so callers follow it with this call,
// which also covers the children and the non-client area.
void RedrawFrame(CFrameWnd* pFrame) {
    pFrame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
}

}  // namespace

// A negative amount pulls its edge inwards. Growing (10, 10, 20, 20) by 2, 3, 4, 5 gives (8, 7,
// 24, 25).
void InflateRectBy(CRect& rect, int nLeft, int nTop, int nRight, int nBottom) {
    rect.left -= nLeft;
    rect.top -= nTop;
    rect.right += nRight;
    rect.bottom += nBottom;
}

// The core is kept but not owned, and later calls use it without a null test, so it must be valid
// and outlive this object.
CKivPFullScreenMode::CKivPFullScreenMode(CKivPFrameCore* pFrameCore) : m_pFrameCore(pFrameCore) {
    m_rectFullScreenWindow.SetRectEmpty();
    m_rectFramePrev.SetRectEmpty();
}

CKivPFullScreenMode::~CKivPFullScreenMode() = default;

void CKivPFullScreenMode::ToggleFullScreen(CFrameWnd* pFrame) {
    if (m_bFullScreen) RestoreState(pFrame);
    else ShowFullScreen(pFrame);
}

// In full screen the frame is larger than the monitor, and the default tracking limit could cut it
// down. Both limits are therefore set to the computed size, which must be stored before the frame
// is resized.
void CKivPFullScreenMode::OnGetMinMaxInfo(MINMAXINFO* pMMI) const {
    if (!m_bFullScreen || pMMI == nullptr) return;
    pMMI->ptMaxSize.x = pMMI->ptMaxTrackSize.x = m_rectFullScreenWindow.Width();
    pMMI->ptMaxSize.y = pMMI->ptMaxTrackSize.y = m_rectFullScreenWindow.Height();
}

// ShowFullScreen calls this twice: first as a check before anything changes, then to measure once
// the bars are gone. On FALSE rectTarget is left untouched, so a failed second call keeps the
// first measurement.
BOOL CKivPFullScreenMode::GetTargetRect(CFrameWnd* pFrame, CRect& rectTarget) {
    if (auto* pMDIFrame = DYNAMIC_DOWNCAST(CKivPMDIFrameWnd, pFrame)) {
        CMDIChildWnd* pChild = pMDIFrame->MDIGetActive();
        CView* pView = pChild != nullptr ? pChild->GetActiveView() : nullptr;
        if (pView == nullptr) return FALSE;
        // The frame's client area includes a docked menu bar, so fitting all of it keeps that bar
        // on the screen too. In the other case only the active view is fitted, and whatever
        // surrounds it is pushed past the monitor's edges.
        if (pMDIFrame->AreMDITabs() && m_bMenuBarDocked) {
            // The tab strip stays on the screen: the whole client is fitted.
            pMDIFrame->GetDockManager()->AdjustDockingLayout(nullptr);
            pFrame->GetClientRect(rectTarget);
            pFrame->ClientToScreen(rectTarget);
        } else {
            pView->GetWindowRect(rectTarget);
        }
        return TRUE;
    }
    CView* pView = pFrame->GetActiveView();
    if (pView == nullptr) return FALSE;
    pView->GetWindowRect(rectTarget);
    return TRUE;
}

void CKivPFullScreenMode::HideAllBars(CFrameWnd* pFrame) {
    // Entries left from an earlier run would otherwise be shown again by ShowHiddenBars.
    m_hiddenBars.clear();
    CKivPDockManager* pDockManager = m_pFrameCore->GetDockManager();
    if (pDockManager == nullptr) return;
    CObList bars;
    pDockManager->GetControlBarList(bars, TRUE);
    for (POSITION pos = bars.GetHeadPosition(); pos != nullptr;) {
        auto* pBar = DYNAMIC_DOWNCAST(CKivPBaseControlBar, bars.GetNext(pos));
        if (pBar == nullptr || !::IsWindow(pBar->GetSafeHwnd())) continue;
        // A floating tabbed bar made at run time is listed through the bars
        // in its tabs: it hides as a whole, once.
        if (CKivPBaseTabbedBar* pTabbed = pBar->GetParentTabbedBar()) {
            if (bars.Find(pTabbed) != nullptr) continue;
            bars.AddTail(pTabbed);
            continue;
        }
        // A bar that is already hidden is not recorded, so leaving full screen does not bring it
        // up. The bar's own style is read because IsWindowVisible also asks the parents, and the
        // frame has its drawing switched off at this point.
        if (!(pBar->GetStyle() & WS_VISIBLE)) continue;
        if (pBar->IsKindOf(RUNTIME_CLASS(CKivPDockingControlBar))) HideBar(pBar, pBar->CanFloat(), kFloatRect);
        else if (pBar->IsKindOf(RUNTIME_CLASS(CKivPControlBar))) HideBar(pBar, FALSE, kFloatRect);
    }
    CKivPMenuBar* pMenuBar = m_pFrameCore->GetMenuBar();
    CObList& toolBars = CKivPToolBar::GetAllToolbars();
    // The visible toolbars are copied out first, so that floating and hiding them cannot disturb
    // the walk over the shared list. Bars hidden by the first loop have lost WS_VISIBLE and are
    // not recorded a second time.
    CObList visible;
    for (POSITION pos = toolBars.GetHeadPosition(); pos != nullptr;) {
        auto* pBar = static_cast<CKivPToolBar*>(toolBars.GetNext(pos));
        if (::IsWindow(pBar->GetSafeHwnd()) && (pBar->GetStyle() & WS_VISIBLE)) visible.AddTail(pBar);
    }
    for (POSITION pos = visible.GetHeadPosition(); pos != nullptr;) {
        auto* pBar = static_cast<CKivPToolBar*>(visible.GetNext(pos));
        if (!::IsWindow(pBar->GetSafeHwnd())) continue;
        if (pBar == pMenuBar) {
            // Out of sight above the screen; shown again below when it stays.
            if (pBar->CanFloat()) HideBar(pBar, TRUE, CRect(0, -1024, 0, -1024));
            continue;
        }
        // The shared list can hold toolbars placed inside other windows, such as a pane. Only
        // those sitting in a dock bar or a mini frame are part of the layout handled here.
        CWnd* pParent = pBar->GetParent();
        if (pParent == nullptr ||
            (!pParent->IsKindOf(RUNTIME_CLASS(CKivPDockBar)) && !pParent->IsKindOf(RUNTIME_CLASS(CKivPMiniFrameWnd))))
            continue;
        HideBar(pBar, pBar->CanFloat(), kFloatRect);
    }
    (void)pFrame;
}

// The record is taken before the bar floats, because floating changes its docked state, parent and
// row. A bar that does not sit directly in a dock bar's row keeps a null pDockBar and row -1, and
// RedockRowBars passes over it.
void CKivPFullScreenMode::HideBar(CKivPBaseControlBar* pBar, BOOL bFloat, const CRect& rectFloat) {
    HiddenBar hidden{pBar->GetSafeHwnd(), pBar, pBar->IsDocked(), nullptr, -1, CRect(0, 0, 0, 0)};
    CKivPDockBar* pDockBar = pBar->GetParentDockBar();
    if (hidden.bDocked && pDockBar != nullptr && pBar->GetParent() == pDockBar && pBar->GetDockBarRow() != nullptr &&
        pBar->IsKindOf(RUNTIME_CLASS(CKivPControlBar))) {
        hidden.pDockBar = pDockBar;
        hidden.nRow = pDockBar->GetRowIndex(pBar->GetDockBarRow());
        pBar->GetWindowRect(hidden.rectDocked);
        // Relative to the dock bar, the rectangle stays meaningful after the frame has moved and
        // changed size.
        pDockBar->ScreenToClient(hidden.rectDocked);
    }
    m_hiddenBars.push_back(hidden);
    if (bFloat) pBar->FloatControlBar(rectFloat, KIVP_DM_RECT, false);
    // The frames' ShowControlBar is the bar's own show operation.
    pBar->ShowControlBar(FALSE, FALSE, FALSE);
}

// Works on a filtered copy, so m_hiddenBars stays whole for ShowHiddenBars. Reloading the layout
// may destroy bars and Windows may reuse a handle, so a bar counts only if its handle still maps
// to the same object.
void CKivPFullScreenMode::RedockRowBars() {
    std::vector<HiddenBar> rowBars;
    for (const HiddenBar& h : m_hiddenBars)
        if (h.pDockBar != nullptr && ::IsWindow(h.hWnd) && CWnd::FromHandlePermanent(h.hWnd) == h.pBar &&
            ::IsWindow(h.pDockBar->GetSafeHwnd()))
            rowBars.push_back(h);
    // Out of every row first (a bar docked back while others are still
    // there would take a row of theirs), then back from the top row down
    // and from the left, so that each row index names the row it did.
    for (const HiddenBar& h : rowBars) {
        auto* pBar = static_cast<CKivPControlBar*>(h.pBar);
        if (pBar->IsDocked()) pBar->FloatControlBar(CRect(0, -1024, 0, -1024), KIVP_DM_RECT, false);
    }
    // Sorting by dock bar only groups the entries; within a group row, left and top decide. Bars
    // at (row 1, left 0), (row 0, left 120) and (row 0, left 0) come out as the third, the second,
    // the first. Bars stacked at the same left edge are ordered by top.
    std::stable_sort(rowBars.begin(), rowBars.end(), [](const HiddenBar& a, const HiddenBar& b) {
        if (a.pDockBar != b.pDockBar) return a.pDockBar < b.pDockBar;
        if (a.nRow != b.nRow) return a.nRow < b.nRow;
        return a.rectDocked.left != b.rectDocked.left ? a.rectDocked.left < b.rectDocked.left
                                                      : a.rectDocked.top < b.rectDocked.top;
    });
    // If no rows remain, bars recorded in rows 0, 0 and 1 work out as follows: the first makes a
    // row, the second finds one row and shares it, and the third makes another. This relies on the
    // sorted order.
    for (const HiddenBar& h : rowBars) {
        auto* pBar = static_cast<CKivPControlBar*>(h.pBar);
        CKivPRecentDockInfo& recent = pBar->GetRecentDockInfo();
        recent.m_pRecentDockBar = h.pDockBar;
        // The old row object may have gone when its last bar left, so the pointer is cleared and
        // the index names the row instead.
        recent.m_pRecentDockBarRow = nullptr;
        recent.m_nRecentRowIndex = h.nRow;
        recent.m_rectRecentDocked = h.rectDocked;
        // The row after the last one is made here: left to the dock bar, a
        // bar lands in whichever row its old rectangle now overlaps.
        if (h.nRow >= static_cast<int>(h.pDockBar->GetRows().GetCount()))
            h.pDockBar->AddRow(nullptr, h.pDockBar->IsHorizontal() ? h.rectDocked.Height() : h.rectDocked.Width());
        pBar->DockToRecentPos();
    }
}

void CKivPFullScreenMode::ShowHiddenBars() {
    RedockRowBars();
    for (const HiddenBar& h : m_hiddenBars) {
        if (!::IsWindow(h.hWnd) || CWnd::FromHandlePermanent(h.hWnd) != h.pBar) continue;
        // The reloaded layout has already shown this bar.
        if (h.pBar->GetStyle() & WS_VISIBLE) continue;
        auto* pControlBar = DYNAMIC_DOWNCAST(CKivPControlBar, h.pBar);
        // This reaches bars that were docked but not recorded with a row, such as docking panes,
        // and are still floating after the reload.
        if (h.bDocked && pControlBar != nullptr && pControlBar->IsFloating()) pControlBar->DockToRecentPos();
        h.pBar->ShowControlBar(TRUE, FALSE, FALSE);
    }
    m_hiddenBars.clear();
}

// Must run after HideAllBars, which would otherwise hide the new bar with the rest. On success
// m_pwndFullScreenBar owns the object until RestoreState deletes it.
BOOL CKivPFullScreenMode::CreateFullScreenBar(CFrameWnd* pFrame) {
    auto* pBar = new CKivPFullScreenToolBar;
    if (!pBar->Create(pFrame, kKivUserToolbarStyle, AFX_IDW_TOOLBAR)) {
        delete pBar;
        return FALSE;
    }
    const CString strClose = KivPFrameString(KIVP_IDS_CLOSE_FULL_SCREEN);
    const CString strTitle = KivPFrameString(KIVP_IDS_FULL_SCREEN);
    CKivPToolbarButton button(m_uiFullScreenID, -1, strClose, FALSE, TRUE);
    button.m_bText = TRUE;
    button.m_bImage = FALSE;
    pBar->InsertButton(button);
    // No side is allowed, so the bar cannot be docked and stays out of the layout.
    pBar->EnableDocking(0);
    pBar->SetWindowPos(nullptr, 100, 100, 100, 100, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    pBar->SetWindowText(strTitle);
    pBar->FloatControlBar(CRect(100, 100, 200, 200), KIVP_DM_RECT, true);
    m_pwndFullScreenBar = pBar;
    return TRUE;
}

void CKivPFullScreenMode::ShowFullScreen(CFrameWnd* pFrame) {
    // A command ID of (UINT)-1 means full screen was never enabled. A second entry must be
    // refused, since it would overwrite m_rectFramePrev with the enlarged rectangle.
    if (m_uiFullScreenID == (UINT)-1 || pFrame == nullptr || m_bFullScreen) return;
    CRect rectTarget;
    if (!GetTargetRect(pFrame, rectTarget)) return;

    // The frame's own monitor (not the primary one): where the user sees it.
    CRect rectScreen;
    MONITORINFO mi{};
    // GetMonitorInfo fails unless cbSize is filled in. The fallback is the primary monitor's work
    // area, which leaves out the taskbar.
    mi.cbSize = sizeof mi;
    HMONITOR hMonitor = ::MonitorFromWindow(pFrame->GetSafeHwnd(), MONITOR_DEFAULTTONEAREST);
    if (hMonitor != nullptr && ::GetMonitorInfoA(hMonitor, &mi)) rectScreen = mi.rcMonitor;
    else ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rectScreen, 0);

    pFrame->GetWindowRect(m_rectFramePrev);

    CKivPWorkspace* pWorkspace = CKivPWorkspace::WorkspaceInstance();
    if (pWorkspace != nullptr) {
        // Saved before HideAllBars runs, otherwise the stored layout would have its bars hidden.
        // The section name is kept for LoadNormalLayout.
        m_strRegSection = pWorkspace->GetRegistryBase();
        pWorkspace->SaveState(m_strRegSection, pFrame);
        pWorkspace->CleanState(kKivFullScreenSection);
    }

    // Each way out of this method from here on must turn drawing on again.
    pFrame->SendMessage(WM_SETREDRAW, FALSE);
    HideAllBars(pFrame);

    // Measured after the bars went: the target then has its final place.
    GetTargetRect(pFrame, rectTarget);
    CRect rectFrame;
    pFrame->GetWindowRect(rectFrame);
    // Take a frame (100, 100, 900, 700), a target (108, 180, 892, 660) and a 1920 by 1080 screen
    // at the origin. The amounts are 108, 180, 1028 and 420, so the frame becomes (-8, -80, 1928,
    // 1120) and the target inside it lands on (0, 0, 1920, 1080).
    InflateRectBy(rectFrame, rectTarget.left - rectScreen.left, rectTarget.top - rectScreen.top,
                  rectScreen.right - rectTarget.right, rectScreen.bottom - rectTarget.bottom);
    m_rectFullScreenWindow = rectFrame;

    if (!CreateFullScreenBar(pFrame)) {
        // Nothing changed for the user yet: drawing back on, the normal
        // section and layout back, and the frame stays as it was.
        pFrame->SendMessage(WM_SETREDRAW, TRUE);
        LoadNormalLayout(pFrame);
        return;
    }

    // Set before SetWindowPos, because OnGetMinMaxInfo lifts the size limit only while this flag
    // is on.
    m_bFullScreen = TRUE;
    pFrame->SetWindowPos(nullptr, m_rectFullScreenWindow.left, m_rectFullScreenWindow.top,
                         m_rectFullScreenWindow.Width(), m_rectFullScreenWindow.Height(), SWP_NOZORDER);

    CKivPMenuBar* pMenuBar = m_pFrameCore->GetMenuBar();
    if (m_bShowMenu && pMenuBar != nullptr && ::IsWindow(pMenuBar->GetSafeHwnd())) {
        CKivPDockManager* pDockManager = m_pFrameCore->GetDockManager();
        const BOOL bMDI = pFrame->IsKindOf(RUNTIME_CLASS(CKivPMDIFrameWnd));
        // Docking fetches the menu bar from its place above the screen. In a plain frame the view
        // covers the monitor and a docked menu bar would lie outside it, so there it floats again.
        if (pMenuBar->CanFloat() && pDockManager != nullptr) pDockManager->DockControlBar(pMenuBar);
        if ((!m_bMenuBarDocked || !bMDI) && pMenuBar->CanFloat())
            pMenuBar->FloatControlBar(kFloatRect, KIVP_DM_RECT, true);
        pMenuBar->ShowControlBar(TRUE, FALSE, FALSE);
    }
    pFrame->SendMessage(WM_SETREDRAW, TRUE);
    RedrawFrame(pFrame);
}

// Also serves the failed entry in ShowFullScreen. The registry base is set back before loading,
// and ShowHiddenBars runs after it because it only fills in what the load left hidden. Without a
// workspace, ShowHiddenBars does the whole job.
void CKivPFullScreenMode::LoadNormalLayout(CFrameWnd* pFrame) {
    pFrame->SendMessage(WM_SETREDRAW, FALSE);
    if (CKivPWorkspace* pWorkspace = CKivPWorkspace::WorkspaceInstance()) {
        pWorkspace->SetRegistryBase(m_strRegSection);
        pWorkspace->LoadState(m_strRegSection, pFrame);
    }
    ShowHiddenBars();
    pFrame->RecalcLayout();
    pFrame->SendMessage(WM_SETREDRAW, TRUE);
    RedrawFrame(pFrame);
}

void CKivPFullScreenMode::RestoreState(CFrameWnd* pFrame) {
    if (m_uiFullScreenID == (UINT)-1 || pFrame == nullptr || !m_bFullScreen) return;
    if (m_pwndFullScreenBar != nullptr) {
        CWnd* pHolder = m_pwndFullScreenBar->GetParentMiniFrame(TRUE);
        if (pHolder != nullptr && ::IsWindow(pHolder->GetSafeHwnd())) pHolder->DestroyWindow();
        // Destroying the mini frame normally takes its child toolbar's window along, hence the
        // second test; the C++ object still has to be deleted.
        if (::IsWindow(m_pwndFullScreenBar->GetSafeHwnd())) m_pwndFullScreenBar->DestroyWindow();
        delete m_pwndFullScreenBar;
        m_pwndFullScreenBar = nullptr;
    }
    // Cleared before the resize, so that the full-screen size limits no longer apply to the frame.
    m_bFullScreen = FALSE;
    pFrame->SetWindowPos(nullptr, m_rectFramePrev.left, m_rectFramePrev.top, m_rectFramePrev.Width(),
                         m_rectFramePrev.Height(), SWP_NOZORDER);
    LoadNormalLayout(pFrame);

    CKivPMenuBar* pMenuBar = m_pFrameCore->GetMenuBar();
    // With m_bShowMenu off the menu bar stayed hidden during full screen, so it is shown here
    // explicitly.
    if (!m_bShowMenu && pMenuBar != nullptr && ::IsWindow(pMenuBar->GetSafeHwnd())) {
        pMenuBar->ShowControlBar(TRUE, FALSE, FALSE);
        if (pMenuBar->IsFloating()) pFrame->SetFocus();
    }
}
