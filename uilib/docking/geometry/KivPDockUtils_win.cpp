/*
 * Puts the plain-number geometry rules to work on real windows: rectangles are converted to
 * KivPRc, run through the rules and written back. The tests on a dragged window first reduce it to
 * the bar it stands for, so a floating frame and a bare bar are handled alike. For a drop,
 * CalcDockTarget gets a candidate from FindDockTarget, puts it through a chain of refusals and
 * only then fills in the target and outline. The two flags are the only state kept between calls,
 * and the static methods do not touch them.
 */
#include "KivPDockUtils.h"

#include "afxdlgs.h"
#include "KivPBarGlobals.h"
#include "KivPBaseControlBar.h"
#include "KivPDockBar.h"
#include "KivPDockGeometry.h"
#include "KivPDockManager.h"
#include "KivPFrameDocking.h"

namespace {

KivPRc ToRc(const RECT& r) { return KivPRc{r.left, r.top, r.right, r.bottom}; }

// The bar a mini frame holds (its first bar child), or the window itself
// when it is a bar.
CKivPBaseControlBar* BarOf(CWnd* pWnd) {
    if (pWnd == nullptr) return nullptr;
    if (pWnd->IsKindOf(RUNTIME_CLASS(CKivPBaseControlBar))) return static_cast<CKivPBaseControlBar*>(pWnd);
    if (!KivPIsKindOfName(pWnd, "CKivPMiniFrameWnd")) return nullptr;
    for (CWnd* p = pWnd->GetWindow(GW_CHILD); p != nullptr; p = p->GetNextWindow()) {
        // GetWindow may hand back a temporary CWnd that knows nothing of the bar's class. Only the
        // permanent map gives the real object, which the class test and the cast need.
        CWnd* pPerm = CWnd::FromHandlePermanent(p->m_hWnd);
        if (pPerm != nullptr && pPerm->IsKindOf(RUNTIME_CLASS(CKivPBaseControlBar)))
            return static_cast<CKivPBaseControlBar*>(pPerm);
    }
    return nullptr;
}

}  // namespace

CKivPDockUtils& CKivPDockUtils::Global() {
    static CKivPDockUtils utils;
    return utils;
}

CKivPDockManager* CKivPDockUtils::GetDockManager(CWnd* pFrame) {
    if (pFrame == nullptr) return nullptr;
    // The flag is only ever set here, not cleared, so one call with a dialog marks this object for
    // later calls with other frames too.
    if (pFrame->IsKindOf(RUNTIME_CLASS(CDialog)) || KivPIsKindOfName(pFrame, "CPropertySheet")) m_bIsDialog = TRUE;
    return CKivPDockManager::FromFrame(pFrame);
}

void CKivPDockUtils::RotateRect(RECT* pRect, int nAngle) {
    KivPRc rc = ToRc(*pRect);
    KivPRotateRect(&rc, nAngle);
    ::SetRect(pRect, rc.left, rc.top, rc.right, rc.bottom);
}

BOOL CKivPDockUtils::GetBarOrSelf(CWnd* pWnd) {
    CKivPBaseControlBar* pBar = BarOf(pWnd);
    return pBar != nullptr && pBar->IsDockingBar();
}

BOOL CKivPDockUtils::CanDockToMultiMiniFrame(CWnd* pWnd) {
    CKivPBaseControlBar* pBar = BarOf(pWnd);
    if (pBar == nullptr) return FALSE;
    CWnd* pMiniFrame = pBar->GetParentMiniFrame();
    return KivPIsKindOfName(pMiniFrame, "CKivPMultiMiniFrameWnd") && (pBar->GetBarStyle() & CBRS_FLOAT_MULTI) != 0;
}

void CKivPDockUtils::AdjustRectToWorkArea(RECT* pRect, const RECT* pMargins) {
    // The rectangle's top left corner picks the monitor unless the cursor does. With the
    // nearest-monitor default, a point off every screen still finds one.
    CPoint pt(pRect->left, pRect->top);
    if (m_bUseCursorPos) ::GetCursorPos(&pt);
    CRect rectWork;
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    HMONITOR hMonitor = ::MonitorFromPoint(pt, MONITOR_DEFAULTTONEAREST);
    if (hMonitor != nullptr && ::GetMonitorInfoA(hMonitor, &mi)) rectWork = mi.rcWork;
    else ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rectWork, 0);
    KivPRc rc = ToRc(*pRect);
    const KivPRc margins = pMargins != nullptr ? ToRc(*pMargins) : KivPRc{};
    // Only a rectangle wholly off the work area moves. With a work area 1920 wide and no margins,
    // one spanning 2000 to 2200 comes back to 1720 to 1920, while one spanning 1900 to 2100 stays.
    KivPAdjustRectToWorkArea(&rc, ToRc(rectWork), &margins);
    ::SetRect(pRect, rc.left, rc.top, rc.right, rc.bottom);
}

BOOL CKivPDockUtils::CheckAlignment(CPoint pt, CWnd* pBar, int nSensitivity, BOOL bOuterEdge, DWORD* pdwAlignment,
                                    DWORD dwEnabledAlignment, LPCRECT lpRect) {
    CRect rect;
    int nCaption = 0;
    if (pBar != nullptr) {
        pBar->GetWindowRect(rect);
        if (pBar->IsKindOf(RUNTIME_CLASS(CKivPBaseControlBar)))
            nCaption = static_cast<CKivPBaseControlBar*>(pBar)->GetCaptionHeight();
    } else if (lpRect != nullptr) {
        rect = *lpRect;
    } else {
        return FALSE;
    }
    unsigned dwFound = 0;
    // The caption deepens the top strip of the inside test only: with top 100, caption 20 and
    // sensitivity 8 it runs from 92 up to 128. On a miss *pdwAlignment keeps its old value.
    if (!KivPCheckAlignmentRect(KivPPt{pt.x, pt.y}, ToRc(rect), nSensitivity, bOuterEdge != FALSE, nCaption, 0,
                                dwEnabledAlignment, &dwFound))
        return FALSE;
    if (pdwAlignment != nullptr) *pdwAlignment = dwFound;
    return TRUE;
}

void CKivPDockUtils::ReparentBars(CObList& lstBars, CWnd* pNewParent, BOOL bVisibleOnly) {
    for (POSITION pos = lstBars.GetHeadPosition(); pos != nullptr;) {
        // GetNext moves pos on before the body runs, so the continue statements below cannot stall
        // the loop.
        CWnd* pWnd = static_cast<CWnd*>(lstBars.GetNext(pos));
        if (pWnd == nullptr || !::IsWindow(pWnd->m_hWnd)) continue;
        if (bVisibleOnly && !(pWnd->GetStyle() & WS_VISIBLE)) continue;
        if (KivPIsKindOfName(pWnd, "CKivPSlider")) {
            pWnd->SetParent(pNewParent);
            continue;
        }
        // The window keeps its place on the screen under its new parent.
        CRect rect;
        pWnd->GetWindowRect(rect);
        pWnd->ShowWindow(SW_HIDE);
        pWnd->SetParent(pNewParent);
        // SetParent keeps the old client coordinates, so the screen rectangle taken beforehand is
        // converted for the new parent. A bar at screen (300, 200) goes to (200, 150) when the
        // parent's client area starts at (100, 50).
        pNewParent->ScreenToClient(rect);
        pWnd->SetWindowPos(nullptr, rect.left, rect.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        pWnd->ShowWindow(SW_SHOW);
    }
}

BOOL CKivPDockUtils::FindDockTarget(CKivPBarContainerManager* pManager, CPoint pt, CKivPBaseControlBar** ppTarget,
                                    DWORD* pdwAlignment, BOOL* pbOuter, CKivPBaseControlBar** ppBarNear,
                                    CFrameWnd* pDockSite) {
    *ppTarget = nullptr;
    if (ppBarNear != nullptr) *ppBarNear = nullptr;
    if (pbOuter != nullptr) *pbOuter = FALSE;
    // TRUE comes with a null target here, so callers must test *ppTarget as well as the result.
    if (pManager != nullptr) return TRUE;  // the container manager's bars are looked up by the manager
    CKivPDockBar* pDockBar =
        KivPDockBarFromPoint(pDockSite, pt, KivPBarGlobals::nDockSensitivity, CBRS_ALIGN_ANY);
    if (pDockBar == nullptr) return FALSE;
    *ppTarget = pDockBar;
    if (pdwAlignment != nullptr) *pdwAlignment = pDockBar->GetCurrentAlignment();
    return TRUE;
}

BOOL CKivPDockUtils::CalcDockTarget(CKivPBarContainerManager* pManager, CWnd* pDragged, CPoint pt,
                                    RECT* pRectResult, BOOL* pbDockable, CKivPBaseControlBar** ppTarget) {
    *ppTarget = nullptr;
    *pbDockable = FALSE;
    ::SetRectEmpty(pRectResult);
    // Ctrl held: the user wants the bar to float wherever it is dropped.
    if (::GetKeyState(VK_CONTROL) < 0) return FALSE;
    CKivPBaseControlBar* pBar = BarOf(pDragged);
    CFrameWnd* pDockSite = pBar != nullptr ? pBar->GetDockSiteFrame() : nullptr;
    DWORD dwAlignment = 0;
    BOOL bOuter = FALSE;
    CKivPBaseControlBar* pTarget = nullptr;
    if (!FindDockTarget(pManager, pt, &pTarget, &dwAlignment, &bOuter, nullptr, pDockSite) || pTarget == nullptr)
        return FALSE;
    // A target in a mini frame has no fixed side, so one enabled alignment of the bar is enough.
    // Otherwise the bar must allow the target's own side.
    dwAlignment = pTarget->GetParentMiniFrame() != nullptr ? CBRS_ALIGN_ANY : pTarget->GetCurrentAlignment();
    if (pBar != nullptr && (pBar->GetEnabledAlignment() & dwAlignment) == 0) return FALSE;
    if (pTarget->GetParentMiniFrame() != nullptr && !CanDockToMultiMiniFrame(pDragged)) return FALSE;
    if (!pTarget->CanAcceptBar(pBar)) return FALSE;
    // A frame being dragged must not dock into a bar that it holds itself.
    if (pDragged != pBar && pDragged->IsChild(pTarget)) return FALSE;
    *ppTarget = pTarget;
    *pbDockable = TRUE;
    // The outline: the bar's docked size at the point, along the target.
    CRect rectTarget;
    pTarget->GetWindowRect(rectTarget);
    const BOOL bHorz = (pTarget->GetCurrentAlignment() & CBRS_ORIENT_HORZ) != 0;
    const CSize size = pBar != nullptr ? pBar->CalcFixedLayout(FALSE, bHorz) : CSize(0, 0);
    // The outline starts at the cursor and is then snapped across the target only. For a 200 by 30
    // bar at (500, 310) over a horizontal target with top 300, it becomes (500, 300, 700, 330).
    CRect rect(pt, size);
    if (bHorz) rect.OffsetRect(0, rectTarget.top - rect.top);
    else rect.OffsetRect(rectTarget.left - rect.left, 0);
    *pRectResult = rect;
    return TRUE;
}
