// The floating frame's move by its caption (an outline or the frame itself
// follows the mouse), docking its bar back, its caption buttons on release,
// roll-up, and its place in a saved docking layout.
#include "KivPMiniFrameWnd.h"

#include <cstdlib>
#include <vector>

#include "KivPBarGlobals.h"
#include "KivPBaseTabbedBar.h"
#include "KivPCaptionPaint.h"
#include "KivPControlBar.h"
#include "KivPDockBar.h"
#include "KivPDockManager.h"
#include "KivPDockingControlBar.h"
#include "KivPDockUtils.h"
#include "KivPFrameDocking.h"

namespace {

CKivPControlBar* AsControlBar(CKivPBaseControlBar* pBar) {
    return pBar != nullptr && pBar->IsKindOf(RUNTIME_CLASS(CKivPControlBar)) ? static_cast<CKivPControlBar*>(pBar)
                                                                             : nullptr;
}

struct FindByID {
    UINT nID;
    HWND hFound;
};

BOOL CALLBACK FindBarProc(HWND hWnd, LPARAM lParam) {
    auto* pFind = reinterpret_cast<FindByID*>(lParam);
    if (static_cast<UINT>(::GetDlgCtrlID(hWnd)) != pFind->nID) return TRUE;
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (pWnd == nullptr || !pWnd->IsKindOf(RUNTIME_CLASS(CKivPBaseControlBar))) return TRUE;
    pFind->hFound = hWnd;
    return FALSE;
}

// The bar with a control id: floating, or anywhere in the dock site. The
// dock manager answers this once frames hold one.
CKivPBaseControlBar* FindBarByID(HWND hDockSite, UINT nID) {
    CWnd* pBar = CKivPMiniFrameWnd::FindFloatingBarByID(nID);
    if (pBar == nullptr && hDockSite != nullptr) {
        FindByID find{nID, nullptr};
        ::EnumChildWindows(hDockSite, FindBarProc, reinterpret_cast<LPARAM>(&find));
        if (find.hFound != nullptr) pBar = CWnd::FromHandlePermanent(find.hFound);
    }
    return pBar != nullptr && pBar->IsKindOf(RUNTIME_CLASS(CKivPBaseControlBar))
               ? static_cast<CKivPBaseControlBar*>(pBar)
               : nullptr;
}

}  // namespace

// ---- Moving

int CKivPMiniFrameWnd::GetDockMode() const {
    CKivPBaseControlBar* pBar = GetControlBar();
    return pBar != nullptr ? pBar->GetDockMode() : 2;
}

void CKivPMiniFrameWnd::EnterDragMode(BOOL) {
    if (m_bCaptured) return;
    SetCapture();
    m_bCaptured = TRUE;
    m_nDragMode = GetDockMode();
    ::GetCursorPos(&m_ptLastMove);
    if (!m_bHoldGiven) {
        CRect rect;
        GetWindowRect(rect);
        m_sizeHold = m_ptLastMove - rect.TopLeft();
    }
    m_bHoldGiven = FALSE;
    if (m_nDragMode == 2)
        m_DragFrame.MoveDragFrame(TRUE);
    else
        ::SetCursor(::LoadCursor(nullptr, IDC_SIZEALL));
}

void CKivPMiniFrameWnd::SetDragHold(CPoint ptHold) {
    CRect rect;
    GetWindowRect(rect);
    m_sizeHold = ptHold - rect.TopLeft();
    m_bHoldGiven = TRUE;
}

void CKivPMiniFrameWnd::FollowCursor() {
    // Where the cursor is now, not by the sum of the moves seen: a burst of
    // moves reaches the frame as one (or none, when the button goes up
    // first), and the frame still ends under the cursor.
    CPoint pt;
    ::GetCursorPos(&pt);
    CRect rect;
    GetWindowRect(rect);
    const CPoint ptTo = pt - m_sizeHold;
    if (ptTo != rect.TopLeft()) OffsetFrame(ptTo.x - rect.left, ptTo.y - rect.top);
    m_ptLastMove = pt;
}

void CKivPMiniFrameWnd::LeaveDragMode() {
    m_bMovePressed = FALSE;
    const BOOL bWasCaptured = m_bCaptured;
    m_bCaptured = FALSE;
    if (m_DragFrame.IsDrawn()) m_DragFrame.EndDrawDragFrame();
    if (bWasCaptured && GetCapture() == this) ::ReleaseCapture();
}

void CKivPMiniFrameWnd::StoreRecentRect() {
    GetWindowRect(m_rectRecentFloat);
    CKivPControlBar* pBar = AsControlBar(GetControlBar());
    if (pBar == nullptr) return;
    CKivPRecentDockInfo& info = pBar->GetRecentDockInfo();
    info.m_rectRecentFloatingRect = m_rectRecentFloat;
    CPoint pt;
    ::GetCursorPos(&pt);
    pBar->ScreenToClient(&pt);
    info.m_ptRecentCursorOffset = pt;
}

BOOL CKivPMiniFrameWnd::CheckDockingTarget() const {
    if (::GetKeyState(VK_CONTROL) & 0x8000) return FALSE;
    CKivPBaseControlBar* pBar = GetControlBar();
    if (pBar == nullptr || m_hDockSite == nullptr) return FALSE;
    CPoint pt;
    ::GetCursorPos(&pt);
    // Docking panes ask the dock manager for their target; plain bars dock
    // into the dock bar under the cursor.
    if (pBar->IsDockingBar()) return FALSE;
    return KivPDockBarFromPoint(CWnd::FromHandle(m_hDockSite), pt, KivPBarGlobals::nDockSensitivity,
                                pBar->GetEnabledAlignment()) != nullptr;
}

BOOL CKivPMiniFrameWnd::DockBarBack() {
    CKivPControlBar* pBar = AsControlBar(GetControlBar());
    if (pBar == nullptr || (pBar->GetEnabledAlignment() & CBRS_ALIGN_ANY) == 0) return FALSE;
    LeaveDragMode();
    return pBar->DockToRecentPos();
}

BOOL CKivPMiniFrameWnd::DockFrame(int nDockMode, CKivPBaseControlBar* pTarget) {
    if (nDockMode == 0) return TRUE;
    CKivPControlBar* pBar = AsControlBar(GetControlBar());
    if (pBar == nullptr) return FALSE;
    if (pTarget != nullptr) {
        // A double click docks only where the target takes this kind of
        // docking, and never onto a bar that floats itself.
        if (nDockMode == KIVP_DM_DBL_CLICK && !pTarget->CanAcceptBar(pBar)) return FALSE;
        if (pTarget->GetParentMiniFrame() != nullptr && !pTarget->IsDocked()) return FALSE;
    }
    const BOOL bWasMoving = m_bCaptured;
    LeaveDragMode();
    m_nDragMode = nDockMode;
    m_pDockTargetBar = pTarget != nullptr && pTarget->IsDockingBar() ? pTarget : nullptr;
    BOOL bDocked = FALSE;
    if (nDockMode == KIVP_DM_DBL_CLICK) {
        bDocked = pBar->DockToRecentPos();
    } else if (m_hDockSite != nullptr) {
        CPoint pt;
        ::GetCursorPos(&pt);
        CKivPDockBar* pDockBar = KivPDockBarFromPoint(CWnd::FromHandle(m_hDockSite), pt,
                                                      KivPBarGlobals::nDockSensitivity, pBar->GetEnabledAlignment());
        bDocked = pDockBar != nullptr && pBar->DockToBar(pDockBar, nullptr, nDockMode);
    }
    m_pDockTargetBar = nullptr;
    // The user's drag goes on in the bar's new place.
    if (bDocked && bWasMoving && nDockMode == KIVP_DM_MOUSE) pBar->EnterDragMode(TRUE);
    return bDocked;
}

BOOL CKivPMiniFrameWnd::OnMoveEnd() {
    // Tool bars dock through CheckDockingTarget; a pane asks where it would
    // go from the cursor (nothing with Ctrl held).
    CKivPBaseControlBar* pBar = GetControlBar();
    auto* pPane = pBar != nullptr && pBar->IsDockingBar() ? static_cast<CKivPControlBar*>(pBar) : nullptr;
    if (pPane == nullptr) return FALSE;
    BOOL bDocked = FALSE;
    pPane->MoveByMouse(bDocked);  // the emptied frame goes once it finds itself empty
    return bDocked;
}

void CKivPMiniFrameWnd::OnLButtonDown(UINT nFlags, CPoint point) {
    if (CKivPCaptionButton* pHot = FindCaptionButton(m_nHotButton)) {
        KivPPressCaptionButton(pHot, m_nPressedButton, this, RedrawButtonOf);
        return;
    }
    CKivPBaseControlBar* pBar = GetControlBar();
    if (pBar == nullptr) return;
    StoreRecentRect();
    EnterDragMode(TRUE);
    ::GetCursorPos(&m_ptMovePress);
    m_bMovePressed = TRUE;
    if (!IsToolBarFrame()) ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
    CWnd::OnLButtonDown(nFlags, point);
}

bool CKivPMiniFrameWnd::IsStillAClick() {
    if (!m_bMovePressed) return false;
    CPoint pt;
    ::GetCursorPos(&pt);
    if (std::abs(pt.x - m_ptMovePress.x) <= ::GetSystemMetrics(SM_CXDRAG) &&
        std::abs(pt.y - m_ptMovePress.y) <= ::GetSystemMetrics(SM_CYDRAG))
        return true;
    m_bMovePressed = FALSE;  // a drag from now on
    return false;
}

void CKivPMiniFrameWnd::OnMouseMove(UINT nFlags, CPoint point) {
    if (!m_bCaptured) {
        CPoint ptScreen = point;
        ClientToScreen(&ptScreen);
        if (m_nPressedButton == 0) OnTrackCaptionButtons(ptScreen);
        CWnd::OnMouseMove(nFlags, point);
        return;
    }
    if (IsStillAClick()) return;
    if (m_nDragMode == 2) {
        m_DragFrame.MoveDragFrame();
        return;
    }
    // Immediate mode: the frame itself follows; the dock manager docks its
    // bar once the cursor has rested on a target long enough.
    if (CKivPDockManager* pManager = CKivPDockManager::FromFrame(GetDockSite())) {
        if (!pManager->OnMoveMiniFrame(this)) return;  // docked: the frame goes
    }
    // A dock or merge while moving may have emptied and destroyed the frame
    // (the object lives until this handler has returned, without a window).
    if (m_hWnd == nullptr) return;
    FollowCursor();
    ::SetCursor(::LoadCursor(nullptr, IDC_SIZEALL));
}

BOOL CKivPMiniFrameWnd::DockWhileMoving() {
    CKivPControlBar* pBar = AsControlBar(GetControlBar());
    if (pBar == nullptr || m_hDockSite == nullptr) return FALSE;
    CPoint pt;
    ::GetCursorPos(&pt);
    const BOOL bButtonDown = ::GetKeyState(VK_LBUTTON) < 0;
    LeaveDragMode();
    BOOL bDocked = FALSE;
    if (pBar->IsDockingBar()) {
        static_cast<CKivPDockingControlBar*>(pBar)->DockByStatus(pt, bDocked);
    } else if (CKivPDockBar* pDockBar = KivPDockBarFromPoint(CWnd::FromHandle(m_hDockSite), pt,
                                                             KivPBarGlobals::nDockSensitivity,
                                                             pBar->GetEnabledAlignment())) {
        bDocked = pBar->DockToBar(pDockBar, nullptr, KIVP_DM_MOUSE);
    }
    // Whatever the answer, a frame whose window went with the drop has no
    // drag to go on with.
    if (m_hWnd == nullptr) return TRUE;
    if (!bDocked) {
        EnterDragMode(FALSE);
        return FALSE;
    }
    // The user's drag goes on with the bar in its new place.
    if (bButtonDown) pBar->EnterDragMode(TRUE);
    return TRUE;
}

void CKivPMiniFrameWnd::OnLButtonUp(UINT nFlags, CPoint point) {
    if (m_nPressedButton != 0) {
        const UINT nPressed = m_nPressedButton;
        CPoint ptScreen = point;
        ClientToScreen(&ptScreen);
        const BOOL bOver = HitTest(ptScreen, FALSE) == static_cast<LRESULT>(nPressed);
        StopCaptionButtonsTracking();
        if (!bOver) return;
        if (nPressed == CKivPCaptionButton::HitPin) {
            m_bPinned = !m_bPinned;
            SendMessage(WM_NCPAINT);
        } else if (nPressed == CKivPCaptionButton::HitCloseMiniFrame) {
            if (OnBeforeClose()) CloseMiniFrame();
        } else {
            OnPressButton(nPressed);
        }
        return;
    }
    if (!m_bCaptured) {
        CWnd::OnLButtonUp(nFlags, point);
        return;
    }
    // A click on the frame (the first of a double click) moved nothing and
    // docks nowhere, even with the caption near a dock edge.
    if (IsStillAClick()) {
        m_bMovePressed = FALSE;
        if (CKivPDockManager* pManager = CKivPDockManager::FromFrame(GetDockSite())) pManager->ForgetDragTarget(this);
        LeaveDragMode();
        // The focus goes back once no second click follows: handed back at
        // once, it raised the main frame, and under Wine the second click
        // of a double click went to the main frame instead of this one.
        SetTimer(kClickFocusTimerID, ::GetDoubleClickTime(), nullptr);
        return;
    }
    // The frame is let go where the cursor let it go.
    if (m_nDragMode != 2) FollowCursor();
    if (CKivPDockManager* pManager = CKivPDockManager::FromFrame(GetDockSite())) pManager->ForgetDragTarget(this);
    const CRect rectOutline = m_nDragMode == 2 ? m_DragFrame.GetDragRect() : CRect();
    // Released over a target, the bar docks there at once.
    const BOOL bDock = CheckDockingTarget();
    LeaveDragMode();
    RestoreFocus();
    const HWND hSite = m_hDockSite;
    const BOOL bDocked = OnMoveEnd();
    // Docked, or emptied by the drop (a tabbed bar merged into another one
    // goes with its window, and this frame with it; the object lives until
    // this handler has returned, without a window): nothing of the frame is
    // touched any more. The room the docked bar takes and the documents it
    // pushed aside are drawn anew, not left with bits copied from where the
    // bar's outline or frame lay.
    if (bDocked || m_hWnd == nullptr) {
        if (::IsWindow(hSite)) ::RedrawWindow(hSite, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        return;
    }
    if (bDock) {
        CKivPControlBar* pBar = AsControlBar(GetControlBar());
        CPoint pt;
        ::GetCursorPos(&pt);
        CKivPDockBar* pDockBar =
            pBar != nullptr ? KivPDockBarFromPoint(CWnd::FromHandle(m_hDockSite), pt, KivPBarGlobals::nDockSensitivity,
                                                   pBar->GetEnabledAlignment())
                            : nullptr;
        if (pDockBar != nullptr && pBar->DockToBar(pDockBar, nullptr, KIVP_DM_MOUSE)) return;
        if (m_hWnd == nullptr) return;
    }
    if (!rectOutline.IsRectEmpty()) {
        SetWindowPos(nullptr, rectOutline.left, rectOutline.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        if (!IsWindowVisible() && GetControlBarCount() > 0) ShowWindow(SW_SHOWNA);
    }
}

void CKivPMiniFrameWnd::OnLButtonDblClk(UINT nFlags, CPoint point) {
    CPoint ptScreen = point;
    ClientToScreen(&ptScreen);
    const LRESULT nHit = HitTest(ptScreen, FALSE);
    if (FindCaptionButton(static_cast<UINT>(nHit)) != nullptr) return;
    CKivPBaseControlBar* pBar = GetControlBar();
    if (pBar == nullptr || (pBar->GetEnabledAlignment() & CBRS_ALIGN_ANY) == 0) {
        CWnd::OnLButtonDblClk(nFlags, point);
        return;
    }
    KillTimer(kClickFocusTimerID);
    RestoreFocus();
    StoreRecentRect();
    DockBarBack();
}

void CKivPMiniFrameWnd::OnCancelMode() {
    StopCaptionButtonsTracking();
    if (m_bCaptured && m_nDragMode == 2) {
        m_DragFrame.EndDrawDragFrame();
        CKivPBaseControlBar* pBar = GetControlBar();
        // A frame hidden during the drag that still holds its bar brings
        // the bar back where it was docked.
        if (!IsWindowVisible() && pBar != nullptr && pBar->GetParent() == this) {
            if (DockBarBack()) {
                pBar->ShowControlBar(TRUE, FALSE, TRUE);
                return;
            }
        }
    }
    LeaveDragMode();
    CWnd::OnCancelMode();
}

void CKivPMiniFrameWnd::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (nChar != VK_ESCAPE || !m_bCaptured) {
        CWnd::OnChar(nChar, nRepCnt, nFlags);
        return;
    }
    if (m_nDragMode == 2) {
        OnCancelMode();
        return;
    }
    LeaveDragMode();
    CKivPControlBar* pBar = AsControlBar(GetControlBar());
    if (pBar != nullptr && (pBar->GetEnabledAlignment() & CBRS_ALIGN_ANY) != 0) {
        pBar->GetRecentDockInfo().m_rectRecentFloatingRect = m_rectRecentFloat;
        pBar->DockToRecentPos();
    }
}

void CKivPMiniFrameWnd::OnWindowPosChanging(WINDOWPOS* lpwndpos) {
    lpwndpos->flags |= SWP_NOACTIVATE;
    if ((lpwndpos->flags & SWP_NOMOVE) == 0) {
        CRect rect(lpwndpos->x, lpwndpos->y, lpwndpos->x + lpwndpos->cx, lpwndpos->y + lpwndpos->cy);
        if (lpwndpos->flags & SWP_NOSIZE) {
            CRect rectWindow;
            GetWindowRect(rectWindow);
            rect.right = rect.left + rectWindow.Width();
            rect.bottom = rect.top + rectWindow.Height();
        }
        // The caption always stays within reach on the work area.
        const CRect margins(m_nCaptionHeight, m_nCaptionHeight, m_nCaptionHeight, m_nCaptionHeight);
        CKivPDockUtils().AdjustRectToWorkArea(rect, margins);
        lpwndpos->x = rect.left;
        lpwndpos->y = rect.top;
    }
    CWnd::OnWindowPosChanging(lpwndpos);
}

// ---- Timers and roll-up

void CKivPMiniFrameWnd::SetDockTimer(UINT nElapse) {
    KillDockTimer();
    m_nDockTimer = SetTimer(kDockTimerID, nElapse, nullptr);
}

void CKivPMiniFrameWnd::KillDockTimer() {
    if (m_nDockTimer != 0 && m_hWnd != nullptr) KillTimer(kDockTimerID);
    m_nDockTimer = 0;
}

void CKivPMiniFrameWnd::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kClickFocusTimerID) {
        KillTimer(kClickFocusTimerID);
        if (!m_bCaptured) RestoreFocus();
        return;
    }
    if (nIDEvent == kRollUpTimerID) {
        RecalcRollUp();
        return;
    }
    // Timer 4 is the dock manager's delayed docking: the mouse rested on a
    // target (the timer stops when no dock manager listens).
    if (nIDEvent == kDockTimerID) {
        if (CKivPDockManager* pManager = CKivPDockManager::FromFrame(GetDockSite()))
            pManager->OnDockTimer(this);  // may dock the bar: the frame goes
        else
            KillDockTimer();
        return;
    }
    CWnd::OnTimer(nIDEvent);
}

void CKivPMiniFrameWnd::SetRollUpTimer() {
    if (m_hWnd == nullptr) return;
    if (m_nRollUpTimer == 0) m_nRollUpTimer = SetTimer(kRollUpTimerID, kRollUpInterval, nullptr);
    m_dwMiniFrameStyle |= KIVP_MINIFRAME_ROLLING_UP;
}

void CKivPMiniFrameWnd::KillRollUpTimer() {
    if (m_nRollUpTimer != 0 && m_hWnd != nullptr) KillTimer(kRollUpTimerID);
    m_nRollUpTimer = 0;
    m_dwMiniFrameStyle &= ~KIVP_MINIFRAME_ROLLING_UP;
}

BOOL CKivPMiniFrameWnd::WantsRollUp() const {
    CKivPBaseControlBar* pBar = GetControlBar();
    return pBar != nullptr && (pBar->GetLibraryStyle() & KIVP_CBRS_ROLLUP) != 0;
}

void CKivPMiniFrameWnd::StartRollUpIfAllowed() {
    if (!WantsRollUp() || m_hWnd == nullptr) return;
    SetRollUpTimer();
    if (FindCaptionButton(CKivPCaptionButton::HitPin) == nullptr) SetCaptionButtons(m_dwCaptionButtons | KIVP_MINIFRAME_PIN);
}

void CKivPMiniFrameWnd::StopRollUpIfNotAllowed() {
    if (WantsRollUp()) return;
    KillRollUpTimer();
    if (m_bRolledUp) {
        m_bPinned = TRUE;  // unroll for good
        RecalcRollUp();
        m_bPinned = FALSE;
    }
    if (m_dwCaptionButtons & KIVP_MINIFRAME_PIN) SetCaptionButtons(m_dwCaptionButtons & ~KIVP_MINIFRAME_PIN);
}

BOOL CKivPMiniFrameWnd::CanRollUp() const {
    if (m_bPinned || m_bCaptured) return FALSE;
    CPoint pt;
    ::GetCursorPos(&pt);
    CRect rect;
    GetWindowRect(rect);
    return !rect.PtInRect(pt);
}

void CKivPMiniFrameWnd::RecalcRollUp() {
    CRect rect;
    GetWindowRect(rect);
    const BOOL bRollUp = CanRollUp();
    if (bRollUp && !m_bRolledUp) {
        const CRect border = GetBorderSize();
        m_nHeightBeforeRollUp = rect.Height();
        m_bRolledUp = TRUE;
        SetWindowPos(nullptr, 0, 0, rect.Width(), border.top + border.bottom + m_nCaptionHeight,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else if (!bRollUp && m_bRolledUp) {
        m_bRolledUp = FALSE;
        SetWindowPos(nullptr, 0, 0, rect.Width(), m_nHeightBeforeRollUp, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        AdjustBarWindowToContainer();
    }
}

// ---- Saved state

KivPMiniFrameRecord CKivPMiniFrameWnd::GetRecord() const {
    KivPMiniFrameRecord rec;
    rec.dwStyle = GetStyle();
    CRect rect;
    GetWindowRect(rect);
    if (m_bRolledUp) rect.bottom = rect.top + m_nHeightBeforeRollUp;
    rec.left = rect.left;
    rec.top = rect.top;
    rec.right = rect.right;
    rec.bottom = rect.bottom;
    rec.bVisible = IsWindowVisible() ? 1 : 0;
    CKivPBaseControlBar* pBar = GetControlBar();
    rec.nBarID = pBar != nullptr ? pBar->GetDlgCtrlID() : 0;
    if (rec.nBarID == -1) {
        auto* pTabbed = DYNAMIC_DOWNCAST(CKivPBaseTabbedBar, pBar);
        const std::vector<int> tabs = pTabbed != nullptr ? pTabbed->GetTabBarIDs() : std::vector<int>();
        rec.nTabID = tabs.empty() ? 0 : tabs.front();
        // Nothing would find it again.
        if (rec.nTabID <= 0) rec.nBarID = 0;
    }
    rec.dwCaptionButtons = m_dwCaptionButtons;
    rec.bPinned = m_bPinned ? 1 : 0;
    return rec;
}

BOOL CKivPMiniFrameWnd::CreateFromRecord(const KivPMiniFrameRecord& rec, CWnd* pDockSite) {
    // Shown only once its bar is back in it.
    const CRect rect(rec.left, rec.top, rec.right, rec.bottom);
    if (!Create("", rec.dwStyle & ~WS_VISIBLE, rect, pDockSite)) return FALSE;
    m_nRestoredBarID = static_cast<UINT>(rec.nBarID);
    m_nRestoredTabID = rec.nTabID;
    m_bRestoredVisible = rec.bVisible != 0;
    m_dwCaptionButtons = rec.dwCaptionButtons;
    m_bPinned = rec.bPinned != 0;
    return TRUE;
}

void CKivPMiniFrameWnd::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        GetRecord().Write(ar);
        return;
    }
    // Read and checked whole before any window is made.
    const KivPMiniFrameRecord rec = KivPMiniFrameRecord::Read(ar);
    if (!CreateFromRecord(rec, m_pLoadingDockSite)) AfxThrowArchiveException(CArchiveException::genericException);
}

BOOL CKivPMiniFrameWnd::RestoreBarFromState(CKivPDockManager*) {
    CKivPBaseControlBar* pBar = nullptr;
    if (m_nRestoredBarID == static_cast<UINT>(-1) && m_nRestoredTabID > 0) {
        // A tabbed bar made at run time: the one its first tab is in now
        // (the program made it again), else that pane alone.
        pBar = FindBarByID(m_hDockSite, static_cast<UINT>(m_nRestoredTabID));
        if (auto* pPane = DYNAMIC_DOWNCAST(CKivPDockingControlBar, pBar))
            if (CKivPBaseTabbedBar* pTabbed = pPane->GetParentTabbedBar()) pBar = pTabbed;
    } else if (m_nRestoredBarID != 0 && m_nRestoredBarID != static_cast<UINT>(-1)) {
        pBar = FindBarByID(m_hDockSite, m_nRestoredBarID);
    }
    CKivPControlBar* pControlBar = AsControlBar(pBar);
    if (pControlBar == nullptr || !pControlBar->CanFloat() || !::IsWindow(pControlBar->m_hWnd)) {
        DestroyWindow();
        return FALSE;
    }
    // A run-time tabbed bar keeps no visibility of its own: it shows while
    // a tab does, unless its frame had been closed when the layout was
    // saved (its tabs are shown again as the program makes its panes).
    auto* pTabbedBar = DYNAMIC_DOWNCAST(CKivPBaseTabbedBar, pControlBar);
    const BOOL bVisible = pTabbedBar != nullptr && pTabbedBar->GetDlgCtrlID() == -1
                              ? pTabbedBar->GetVisibleTabsNum() > 0 && m_bRestoredVisible
                              : pControlBar->IsVisible();
    CRect rectFrame;
    GetWindowRect(rectFrame);
    if (pControlBar->GetParentMiniFrame() == nullptr) {
        CRect rectBar;
        pControlBar->GetWindowRect(rectBar);
        pControlBar->FloatControlBar(rectBar, KIVP_DM_RECT, false);
    }
    CWnd* pOldFrame = pControlBar->GetParentMiniFrame();
    if (pOldFrame != this) {
        // Into this frame, which keeps the saved rectangle; the frame the
        // bar leaves goes when it finds itself empty.
        pControlBar->ChangeParent(this, KIVP_DM_RECT);
        SetWindowPos(nullptr, rectFrame.left, rectFrame.top, rectFrame.Width(), rectFrame.Height(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    AddControlBar(pControlBar);
    AdjustBarWindowToContainer();
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    pControlBar->ShowWindow(bVisible ? SW_SHOWNOACTIVATE : SW_HIDE);
    ShowWindow(bVisible ? SW_SHOWNOACTIVATE : SW_HIDE);
    SetCaptionButtons(m_dwCaptionButtons);
    return TRUE;
}

BOOL CKivPMiniFrameWnd::SaveState(LPCTSTR lpszProfileName, UINT) {
    CKivPBaseControlBar* pBar = GetControlBar();
    return pBar == nullptr || pBar->SaveState(lpszProfileName, -1, static_cast<UINT>(-1));
}

BOOL CKivPMiniFrameWnd::LoadState(LPCTSTR lpszProfileName, UINT) {
    CKivPBaseControlBar* pBar = GetControlBar();
    return pBar == nullptr || pBar->LoadState(lpszProfileName, -1, static_cast<UINT>(-1));
}
