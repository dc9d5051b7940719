// The docking pane's auto-hide mode: pinning it to an auto-hide strip,
// sliding it out over the frame and back, and leaving auto-hide.
#include "KivPDockingControlBar.h"

#include <algorithm>
#include <vector>

#include "KivPAutoHideButton.h"
#include "KivPAutoHideDockBar.h"
#include "KivPAutoHideToolBar.h"
#include "KivPBarContainerManager.h"
#include "KivPBaseTabbedBar.h"
#include "KivPDockBar.h"
#include "KivPDockManager.h"
#include "KivPSlider.h"

// Moves a docked pane onto an auto-hide strip, slides it in and out beside that strip, and takes
// it back to a docked place. SetAutoHideMode stores the pane's place, undocks it, gives it a
// slider of its own and has the dock manager put a button on the strip. Slide then starts a timer,
// and OnTimer moves pane and slider a step at a time until CheckStopSlideCondition ends the run.
// Once the pane is out, a second timer polls CheckAutoHideCondition and starts the slide back in.
// UnSetAutoHideMode reverses the pinning through LeaveAutoHideStrip. The mode flag, the two timer
// IDs, m_rectFull and the default slider are the state these steps share.
int CKivPDockingControlBar::m_nDefaultAnimationMode = 1;
int CKivPDockingControlBar::m_nSlideSteps = 12;
UINT CKivPDockingControlBar::m_nSlideDefaultTimeOut = 1;
// In milliseconds, both the wait before the first check and the interval between checks, because
// the timer repeats until it is killed.
UINT CKivPDockingControlBar::m_nTimeOutBeforeAutoHide = 700;

namespace {

// With a NULL pSite the result stays in screen coordinates.
CRect WindowRectIn(CWnd* pWnd, CWnd* pSite) {
    CRect rect;
    pWnd->GetWindowRect(rect);
    if (pSite != nullptr) pSite->ScreenToClient(rect);
    return rect;
}

// To the top of its siblings (and shown).
void ShowOnTop(CWnd* pWnd, BOOL bShow) {
    ::SetWindowPos(pWnd->GetSafeHwnd(), HWND_TOP, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | (bShow ? SWP_SHOWWINDOW : 0));
}

}  // namespace

// The part of the frame's client area inside its dock bars and auto-hide
// strips (frame client coordinates): where a slid-out pane lies.
CRect KivPOuterDockingRect(CWnd* pFrame) {
    // Starts from the whole client area and lets each visible bar trim its own side. Max and min
    // make the order of the children irrelevant: with top bars ending at 30 and 56, the top is 56
    // whichever comes first.
    CRect rectArea;
    pFrame->GetClientRect(rectArea);
    for (CWnd* p = pFrame->GetWindow(GW_CHILD); p != nullptr; p = p->GetNextWindow()) {
        // GetNextWindow can return a temporary CWnd that knows nothing of the real class. Only the
        // permanent map yields the object that IsKindOf can test and the cast below can rely on.
        CWnd* pWnd = CWnd::FromHandlePermanent(p->m_hWnd);
        if (pWnd == nullptr || !pWnd->IsKindOf(RUNTIME_CLASS(CKivPDockBar)) || !pWnd->IsWindowVisible()) continue;
        const CRect rect = WindowRectIn(pWnd, pFrame);
        if (rect.IsRectEmpty()) continue;
        switch (static_cast<CKivPDockBar*>(pWnd)->GetCurrentAlignment()) {
        case CBRS_ALIGN_TOP: rectArea.top = std::max(rectArea.top, rect.bottom); break;
        case CBRS_ALIGN_BOTTOM: rectArea.bottom = std::min(rectArea.bottom, rect.top); break;
        case CBRS_ALIGN_LEFT: rectArea.left = std::max(rectArea.left, rect.right); break;
        case CBRS_ALIGN_RIGHT: rectArea.right = std::min(rectArea.right, rect.left); break;
        default: break;
        }
    }
    return rectArea;
}

// The slider's side wins, and the pane's own alignment is used only when there is no slider or the
// slider names no side.
DWORD CKivPDockingControlBar::GetAutoHideAlignment() const {
    if (CKivPSlider* pSlider = GetDefaultSlider()) {
        const DWORD dw = pSlider->GetCurrentAlignment() & CBRS_ALIGN_ANY;
        if (dw != 0) return dw;
    }
    return GetCurrentAlignment() & CBRS_ALIGN_ANY;
}

CKivPAutoHideDockBar* CKivPDockingControlBar::GetAutoHideDockBar() const {
    // The strip is reached through the tool bar that holds the pane's button, so this is NULL
    // while the pane has no tool bar with a window. Callers have to handle that.
    if (m_pAutoHideBar != nullptr && m_pAutoHideBar->GetSafeHwnd() != nullptr)
        return m_pAutoHideBar->GetParentAutoHideDockBar();
    return nullptr;
}

// The IDs and the sliding state are reset even without a window; only KillTimer needs the handle.
void CKivPDockingControlBar::KillAutoHideTimers() {
    if (m_hWnd != nullptr) {
        if (m_nSlideTimer != 0) KillTimer(m_nSlideTimer);
        if (m_nAutoHideConditionTimerID != 0) KillTimer(m_nAutoHideConditionTimerID);
    }
    m_nSlideTimer = 0;
    m_nAutoHideConditionTimerID = 0;
    m_bIsSliding = FALSE;
    m_nSlideStep = 0;
}

// ---- Pinning

CKivPAutoHideToolBar* CKivPDockingControlBar::SetAutoHideMode(BOOL bMode, DWORD dwAlignment,
                                                              CKivPAutoHideToolBar* pCurrAutoHideBar, BOOL bUseTimer) {
    dwAlignment &= CBRS_ALIGN_ANY;
    if (!bMode) {
        if (!m_bAutoHideMode) return nullptr;
        // The strip, when there is one, takes the pane off; without one the pane restores itself
        // by going to its recent place.
        if (CKivPAutoHideDockBar* pStrip = GetAutoHideDockBar()) pStrip->UnSetAutoHideMode(this);
        else UnSetAutoHideMode(nullptr);
        return nullptr;
    }
    // A pane already pinned keeps its strip and tool bar: the alignment and tool bar passed in are
    // ignored.
    if (m_bAutoHideMode) return m_pAutoHideBar;
    CFrameWnd* pFrame = GetDockSiteFrame();
    CKivPAutoHideDockBar* pStrip = KivPFindAutoHideDockBar(pFrame, dwAlignment);
    // Nothing has been changed up to here, so a frame without a strip on that side leaves the pane
    // docked as it was.
    if (pFrame == nullptr || pStrip == nullptr) return nullptr;

    // Its docked size is its size when it slides out.
    m_rectFull = WindowRectIn(this, pFrame);
    // Has to run while the pane still belongs to its group or tabbed bar, and before
    // m_bAutoHideMode is set, since StoreRecentDockInfo returns at once for an auto-hidden pane.
    StoreRecentDockInfo();
    // A tab leaves its tabbed bar (which goes when it was the last tab).
    if (CKivPBaseTabbedBar* pTabbedBar = GetParentTabbedBar()) {
        pTabbedBar->RemoveControlBar(this);
        EnableGripper(TRUE);
    }
    UndockControlBar(TRUE);
    if (GetParent() != pFrame) ChangeParent(pFrame, KIVP_DM_RECT);
    m_dwBarStyle &= ~CBRS_FLOATING;
    m_bAutoHideMode = TRUE;
    // A slider of its own goes with the pane while it slides.
    const BOOL bVert = (dwAlignment & CBRS_ORIENT_VERT) != 0;
    auto* pSlider = new CKivPSlider(TRUE, pFrame);
    pSlider->SetAutoHideMode(TRUE);
    const int nID = CKivPBarContainerManager::GetNextSliderID();
    CKivPBarContainerManager::SetNextSliderID(nID + 1);
    CRect rectSlider(0, 0, KIVP_SLIDER_THICKNESS, KIVP_SLIDER_THICKNESS);
    if (!pSlider->Create(WS_CHILD | (bVert ? KIVP_SLIDER_VERT : KIVP_SLIDER_HORZ), rectSlider, pFrame,
                         static_cast<UINT>(nID))) {
        delete pSlider;
        // The pane has already left its group, so a failure here must dock it again, using the
        // place stored above.
        m_bAutoHideMode = FALSE;
        DockToRecentPos();
        return nullptr;
    }
    // Slider and pane get the same side, so GetAutoHideAlignment gives one answer whether it reads
    // the slider or falls back to the pane.
    pSlider->SetBarAlignment(dwAlignment);
    SetBarAlignment(dwAlignment);
    SetDefaultSlider(pSlider);
    pSlider->AddControlBar(this);
    // The dock manager keeps it among its auto-hidden panes (its layout
    // pass leaves them alone) and puts its button on the strip, in a tool
    // bar of its own or the one given.
    CKivPDockManager* pManager = CKivPDockManager::FromFrame(pFrame);
    if (pManager != nullptr) pManager->AddControlBar(pSlider, TRUE, TRUE);
    CKivPAutoHideToolBar* pToolBar = pManager != nullptr ? pManager->AutoHideBar(this, pCurrAutoHideBar) : nullptr;
    // Also reached when the frame has no dock manager. The slider is already the pane's default
    // one, so LeaveAutoHideStrip finds it and takes it down before the pane docks again.
    if (pToolBar == nullptr) {
        UnSetAutoHideMode(nullptr);
        return nullptr;
    }
    UpdateCaptionButtonsState();
    // Moves and sizes nothing; SWP_FRAMECHANGED makes Windows recalculate the non-client area.
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (bUseTimer) {
        // The pane is not hidden here: the first check comes after the timeout, and the slide in
        // waits until CheckAutoHideCondition agrees.
        m_nAutoHideConditionTimerID = SetTimer(KIVP_TIMER_AUTOHIDE_CHECK, m_nTimeOutBeforeAutoHide, nullptr);
    } else {
        Slide(FALSE, FALSE);
    }
    return pToolBar;
}

void CKivPDockingControlBar::ToggleAutoHide() {
    const DWORD dwAlignment = GetAutoHideAlignment();
    if (m_bAutoHideMode) {
        // The pin of a pane that went to the strip as one of a tabbed bar's
        // tabs brings the whole group back as those tabs.
        if (CKivPAutoHideDockBar* pStrip = GetAutoHideDockBar()) pStrip->UnSetAutoHideGroupOf(this);
        else SetAutoHideMode(FALSE, dwAlignment);
        return;
    }
    if (KivPFindAutoHideDockBar(GetDockSiteFrame(), dwAlignment) == nullptr) return;
    SetAutoHideMode(TRUE, dwAlignment);
}

void CKivPDockingControlBar::AutoHideWholeSlider() {
    CFrameWnd* pFrame = GetDockSiteFrame();
    if (m_bAutoHideMode) {
        if (CKivPAutoHideDockBar* pStrip = GetAutoHideDockBar()) pStrip->UnSetAutoHideMode(nullptr);
    } else {
        CKivPSlider* pSlider = GetDefaultSlider();
        CKivPBarContainerManager* pManager = pSlider != nullptr ? pSlider->GetContainerManager() : nullptr;
        if (pManager == nullptr) return;
        const DWORD dwAlignment = pSlider->GetCurrentAlignment() & CBRS_ALIGN_ANY;
        // Collected before any pane is pinned, because pinning takes panes out of the group being
        // walked. Hidden panes, those that do not allow it and bars of other kinds stay docked.
        std::vector<CKivPDockingControlBar*> bars;
        for (KivPContainerBar* p : pManager->GetBars()) {
            auto* pBar = dynamic_cast<CKivPDockingControlBar*>(p);
            if (pBar != nullptr && pBar->IsAutoHideAllAllowed() && pBar->IsWindowVisible()) bars.push_back(pBar);
        }
        // The slider goes with its last pane: no pointer to it past here.
        for (CKivPDockingControlBar* pBar : bars)
            if (::IsWindow(pBar->GetSafeHwnd())) pBar->SetAutoHideMode(TRUE, dwAlignment);
    }
    if (pFrame != nullptr) pFrame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_FRAME);
}

// Takes the pane off the strip without docking it anywhere: it is left with no button, tool bar or
// slider, and the caller decides where it goes. A second call returns at once.
void CKivPDockingControlBar::LeaveAutoHideStrip() {
    if (!m_bAutoHideMode) return;
    KillAutoHideTimers();
    if (CKivPAutoHideToolBar* pToolBar = m_pAutoHideBar) {
        pToolBar->RemoveAutoHideWindow(this);
        // An empty tool bar goes (it deletes itself with its window).
        if (pToolBar->GetButtonCount() == 0 && ::IsWindow(pToolBar->GetSafeHwnd())) pToolBar->DestroyWindow();
    }
    // Cleared even when the tool bar lives on with other buttons, so that GetAutoHideDockBar no
    // longer leads from this pane to the strip.
    m_pAutoHideBar = nullptr;
    m_pAutoHideButton = nullptr;
    m_bAutoHideMode = FALSE;
    // Its slider goes with it: it served this pane alone.
    if (CKivPSlider* pSlider = GetDefaultSlider()) {
        // The handle is saved first because removing the last bar may destroy the slider; pSlider
        // is used again only if its window still exists.
        const HWND hSlider = pSlider->GetSafeHwnd();
        m_hDefaultSlider = nullptr;
        pSlider->RemoveControlBar(this);
        if (::IsWindow(hSlider)) pSlider->DestroyIfEmpty();
    }
}

void CKivPDockingControlBar::UnSetAutoHideMode(CKivPDockingControlBar* pTarget) {
    if (!m_bAutoHideMode) return;
    // Hidden for the whole move, so that the pane is not seen changing parent and place.
    ShowWindow(SW_HIDE);
    LeaveAutoHideStrip();
    // Without a usable target, or when attaching as a tab fails, the pane falls back to its recent
    // docked place.
    if (pTarget != nullptr && pTarget != this && AttachToTabWnd(pTarget, 3, TRUE) != nullptr) {
        ShowWindow(SW_SHOW);
    } else {
        DockToRecentPos();
        ShowWindow(SW_SHOW);
    }
    UpdateCaptionButtonsState();
    AdjustDockingLayout();
}

// ---- Sliding

void CKivPDockingControlBar::AlignAutoHideBar(BOOL bSlidOut) {
    CFrameWnd* pFrame = GetDockSiteFrame();
    CKivPSlider* pSlider = GetDefaultSlider();
    if (pFrame == nullptr || pSlider == nullptr) return;
    CKivPDockManager* pManager = CKivPDockManager::FromFrame(pFrame);
    const CRect rectOuter = pManager != nullptr ? pManager->GetOuterEdgeBounds() : KivPOuterDockingRect(pFrame);
    const DWORD dwAlign = GetAutoHideAlignment();
    CRect rectBar = m_rectFull.IsRectEmpty() ? WindowRectIn(this, pFrame) : m_rectFull;
    const int cx = std::max<int>(rectBar.Width(), 1), cy = std::max<int>(rectBar.Height(), 1);
    const int nSlider = pSlider->GetSliderSize() > 0 ? pSlider->GetSliderSize() : KIVP_SLIDER_THICKNESS;
    // The bar's full size across its edge, along the whole outer rectangle.
    CRect rectSlider;
    switch (dwAlign) {
    case CBRS_ALIGN_LEFT:
        rectBar = CRect(rectOuter.left, rectOuter.top, rectOuter.left + cx, rectOuter.bottom);
        if (!bSlidOut) rectBar.OffsetRect(-cx - nSlider, 0);
        rectSlider = CRect(rectBar.right, rectBar.top, rectBar.right + nSlider, rectBar.bottom);
        break;
    case CBRS_ALIGN_RIGHT:
        rectBar = CRect(rectOuter.right - cx, rectOuter.top, rectOuter.right, rectOuter.bottom);
        if (!bSlidOut) rectBar.OffsetRect(cx + nSlider, 0);
        rectSlider = CRect(rectBar.left - nSlider, rectBar.top, rectBar.left, rectBar.bottom);
        break;
    case CBRS_ALIGN_TOP:
        rectBar = CRect(rectOuter.left, rectOuter.top, rectOuter.right, rectOuter.top + cy);
        if (!bSlidOut) rectBar.OffsetRect(0, -cy - nSlider);
        rectSlider = CRect(rectBar.left, rectBar.bottom, rectBar.right, rectBar.bottom + nSlider);
        break;
    // Takes the bottom side and also an alignment that names no single side.
    default:
        rectBar = CRect(rectOuter.left, rectOuter.bottom - cy, rectOuter.right, rectOuter.bottom);
        if (!bSlidOut) rectBar.OffsetRect(0, cy + nSlider);
        rectSlider = CRect(rectBar.left, rectBar.top - nSlider, rectBar.right, rectBar.top);
        break;
    }
    // Kept for the next call, which takes from it only the size across the edge. Its position,
    // even one out of view, does no harm, and the length along the edge follows the frame each
    // time.
    m_rectFull = rectBar;
    SetWindowPos(nullptr, rectBar.left, rectBar.top, rectBar.Width(), rectBar.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    pSlider->SetWindowPos(nullptr, rectSlider.left, rectSlider.top, rectSlider.Width(), rectSlider.Height(),
                          SWP_NOZORDER | SWP_NOACTIVATE);
}

void CKivPDockingControlBar::Slide(BOOL bSlideOut, BOOL bUseTimer) {
    if (!m_bAutoHideMode) return;
    CKivPSlider* pSlider = GetDefaultSlider();
    // Both timers stop first, so a new slide replaces one under way and no hide check fires in the
    // middle of it.
    if (m_nSlideTimer != 0) KillTimer(m_nSlideTimer);
    if (m_nAutoHideConditionTimerID != 0) KillTimer(m_nAutoHideConditionTimerID);
    m_nSlideTimer = 0;
    m_nAutoHideConditionTimerID = 0;
    if (pSlider == nullptr) return;
    const BOOL bHorzEdge = (GetAutoHideAlignment() & CBRS_ORIENT_HORZ) != 0;
    if (!bUseTimer || m_nAnimationMode == 0) {
        // At once: out at the slid-out place, or in and hidden.
        AlignAutoHideBar(TRUE);
        m_bIsSliding = FALSE;
        m_nSlideStep = 0;
        if (bSlideOut) {
            ShowOnTop(this, TRUE);
            ShowOnTop(pSlider, TRUE);
            m_nAutoHideConditionTimerID = SetTimer(KIVP_TIMER_AUTOHIDE_CHECK, m_nTimeOutBeforeAutoHide, nullptr);
        } else {
            ShowWindow(SW_HIDE);
            pSlider->ShowWindow(SW_HIDE);
        }
        return;
    }
    // A slide in skips this and starts from where the pane is, so a slide out that was interrupted
    // turns back from the point it had reached.
    if (bSlideOut) {
        // From under the strip, in front of everything else on the frame.
        AlignAutoHideBar(FALSE);
        ShowOnTop(this, TRUE);
        ShowOnTop(pSlider, TRUE);
        // Raised last, so that the strip covers the pane as it comes out from beneath.
        if (CKivPAutoHideDockBar* pStrip = GetAutoHideDockBar()) ShowOnTop(pStrip, FALSE);
    }
    CRect rect;
    GetWindowRect(rect);
    const int nExtent = bHorzEdge ? rect.Height() : rect.Width();
    // A 250 pixel wide pane with 12 steps moves 250 / 12 = 20 pixels a tick. The inner max
    // prevents a division by zero; the outer one keeps a pane smaller than the step count moving.
    // Position, not the step count, ends the slide.
    m_nSlideDelta = std::max(1, nExtent / std::max(1, m_nSlideSteps));
    m_nSlideStep = 0;
    m_bIsSliding = TRUE;
    m_bIsSlidingIn = !bSlideOut;
    // The direction travels in the timer ID, from which OnTimer reads it back.
    m_nSlideTimer = SetTimer(bSlideOut ? KIVP_TIMER_SLIDE_OUT : KIVP_TIMER_SLIDE_IN, m_nSlideDefaultTimeOut, nullptr);
}

void CKivPDockingControlBar::OnSlide(BOOL bSlideOut) {
    CKivPSlider* pSlider = GetDefaultSlider();
    // Only an auto-hidden pane that has its slider moves.
    if (!m_bAutoHideMode || pSlider == nullptr) return;
    // SetWindowPos takes a child's position in its parent's client coordinates, so all the
    // rectangles here are converted to them.
    CWnd* pSite = GetParent();
    CKivPAutoHideDockBar* pStrip = GetAutoHideDockBar();
    m_nSlideStep++;
    CRect rectBar = WindowRectIn(this, pSite);
    CRect rectSlider = WindowRectIn(pSlider, pSite);
    const CRect rectStrip = pStrip != nullptr ? WindowRectIn(pStrip, pSite) : CRect(0, 0, 0, 0);
    int dx = 0, dy = 0;
    const int d = m_nSlideDelta;
    switch (GetAutoHideAlignment()) {
    case CBRS_ALIGN_LEFT:
        dx = bSlideOut ? d : -d;
        // The last step out is cut short to land on the strip's edge: with the strip ending at 24,
        // the pane at 10 and a step of 20, dx becomes 14. A slide in is not cut, as the pane is
        // hidden at its end.
        if (bSlideOut && pStrip != nullptr && rectBar.left + dx > rectStrip.right) dx = rectStrip.right - rectBar.left;
        break;
    case CBRS_ALIGN_RIGHT:
        dx = bSlideOut ? -d : d;
        if (bSlideOut && pStrip != nullptr && rectBar.right + dx < rectStrip.left) dx = rectStrip.left - rectBar.right;
        break;
    case CBRS_ALIGN_TOP:
        dy = bSlideOut ? d : -d;
        if (bSlideOut && pStrip != nullptr && rectBar.top + dy > rectStrip.bottom) dy = rectStrip.bottom - rectBar.top;
        break;
    default:
        dy = bSlideOut ? -d : d;
        if (bSlideOut && pStrip != nullptr && rectBar.bottom + dy < rectStrip.top) dy = rectStrip.top - rectBar.bottom;
        break;
    }
    // One offset for both keeps the slider against the pane's edge.
    rectBar.OffsetRect(dx, dy);
    rectSlider.OffsetRect(dx, dy);
    SetWindowPos(nullptr, rectBar.left, rectBar.top, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
    pSlider->SetWindowPos(nullptr, rectSlider.left, rectSlider.top, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
}

BOOL CKivPDockingControlBar::CheckStopSlideCondition(BOOL bSlideOut) {
    if (!m_bAutoHideMode) return TRUE;
    CKivPAutoHideDockBar* pStrip = GetAutoHideDockBar();
    // Without a strip there is no edge to measure against; TRUE lets OnTimer stop the timer
    // instead of running on.
    if (pStrip == nullptr) return TRUE;
    CWnd* pSite = GetParent();
    const CRect rectBar = WindowRectIn(this, pSite);
    const CRect rectStrip = WindowRectIn(pStrip, pSite);
    switch (GetAutoHideAlignment()) {
    // Out ends when the pane's near edge has reached the strip's inner edge, in when its far edge
    // has passed it. The slider may still show at that moment; OnTimer hides it along with the
    // pane.
    case CBRS_ALIGN_LEFT: return bSlideOut ? rectBar.left >= rectStrip.right : rectBar.right <= rectStrip.right;
    case CBRS_ALIGN_TOP: return bSlideOut ? rectBar.top >= rectStrip.bottom : rectBar.bottom <= rectStrip.bottom;
    case CBRS_ALIGN_RIGHT: return bSlideOut ? rectBar.right <= rectStrip.left : rectBar.left >= rectStrip.left;
    default: return bSlideOut ? rectBar.bottom <= rectStrip.top : rectBar.top >= rectStrip.top;
    }
}

BOOL CKivPDockingControlBar::CheckAutoHideCondition() {
    // TRUE means the pane may slide in now. An active pane, or one whose slide in is disabled,
    // stays out wherever the cursor is.
    if (m_bActive || m_bDisableSlideIn || !m_bAutoHideMode) return FALSE;
    if (m_ToolTip.GetSafeHwnd() != nullptr && m_ToolTip.IsWindowVisible()) return FALSE;
    CPoint pt;
    ::GetCursorPos(&pt);
    // Over its own button it stays.
    if (m_pAutoHideButton != nullptr && m_pAutoHideBar != nullptr && m_pAutoHideBar->GetSafeHwnd() != nullptr) {
        // The button's rectangle is in the tool bar's client coordinates, the cursor's position in
        // screen ones.
        CRect rectButton = m_pAutoHideButton->GetRect();
        m_pAutoHideBar->ClientToScreen(rectButton);
        if (rectButton.PtInRect(pt)) return FALSE;
    }
    CRect rect;
    GetWindowRect(rect);
    CKivPSlider* pSlider = GetDefaultSlider();
    if (pSlider != nullptr) {
        CRect rectSlider;
        pSlider->GetWindowRect(rectSlider);
        rect.UnionRect(rect, rectSlider);
    }
    if (!rect.PtInRect(pt)) return TRUE;
    // Inside the rectangle another window may still lie in front. The pane counts as pointed at
    // only if the topmost window there is the pane, its slider or a child of either.
    HWND hUnder = ::WindowFromPoint(pt);
    const BOOL bOver = hUnder != nullptr && (hUnder == m_hWnd || ::IsChild(m_hWnd, hUnder) ||
                                             (pSlider != nullptr && (hUnder == pSlider->m_hWnd ||
                                                                     ::IsChild(pSlider->m_hWnd, hUnder))));
    return !bOver;
}

void CKivPDockingControlBar::OnTimer(UINT_PTR nIDEvent) {
    switch (nIDEvent) {
    case KIVP_TIMER_SLIDE_IN:
    case KIVP_TIMER_SLIDE_OUT: {
        const BOOL bSlideOut = nIDEvent == KIVP_TIMER_SLIDE_OUT;
        // The step comes before the test, so a step that lands on the strip's edge ends the slide
        // in the same tick.
        OnSlide(bSlideOut);
        if (!CheckStopSlideCondition(bSlideOut)) return;
        if (m_nSlideTimer != 0) KillTimer(m_nSlideTimer);
        m_nSlideTimer = 0;
        m_bIsSliding = FALSE;
        m_nSlideStep = 0;
        CKivPSlider* pSlider = GetDefaultSlider();
        if (bSlideOut) {
            RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
            if (pSlider != nullptr) pSlider->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
            // Started afresh, so the pane stays out for at least one full timeout after it
            // arrives.
            if (m_nAutoHideConditionTimerID != 0) KillTimer(m_nAutoHideConditionTimerID);
            m_nAutoHideConditionTimerID = SetTimer(KIVP_TIMER_AUTOHIDE_CHECK, m_nTimeOutBeforeAutoHide, nullptr);
        } else {
            ShowWindow(SW_HIDE);
            if (pSlider != nullptr) pSlider->ShowWindow(SW_HIDE);
        }
        return;
    }
    case KIVP_TIMER_AUTOHIDE_CHECK:
        // While the pane has to stay, the timer is left running and asks again after the next
        // interval.
        if (!CheckAutoHideCondition()) return;
        if (m_nAutoHideConditionTimerID != 0) KillTimer(m_nAutoHideConditionTimerID);
        m_nAutoHideConditionTimerID = 0;
        Slide(FALSE, TRUE);
        return;
    default: CKivPControlBar::OnTimer(nIDEvent); return;
    }
}

// FALSE even while the pane is slid out and on screen; IsWindowVisible tells whether its window is
// actually shown.
BOOL CKivPDockingControlBar::IsVisible() const { return m_bAutoHideMode ? FALSE : CKivPControlBar::IsVisible(); }
