// The docking of a floating frame while the user moves it with the frame
// itself following the mouse: once the cursor has rested on a target (a
// dock bar for a tool bar; the frame's edge or another pane for a pane) for
// the class-wide delay, the frame's bar docks there and the user's drag
// goes on with the bar in its new place. Passing over a target quickly docks
// nothing; Ctrl held docks nothing.
#include "KivPDockManager.h"

#include "KivPBarGlobals.h"
#include "KivPDockBar.h"
#include "KivPDockingControlBar.h"
#include "KivPFrameDocking.h"
#include "KivPMiniFrameWnd.h"
#include "KivPMultiMiniFrameWnd.h"

int CKivPDockManager::DragTargetAt(CKivPMiniFrameWnd* pMiniFrame, CPoint pt, CKivPBaseControlBar*& pTarget) {
    pTarget = nullptr;
    CKivPBaseControlBar* pBar = pMiniFrame != nullptr ? pMiniFrame->GetControlBar() : nullptr;
    if (pBar == nullptr || (pBar->GetEnabledAlignment() & CBRS_ALIGN_ANY) == 0) return KIVP_DOCK_STATUS_NONE;
    if (::GetKeyState(VK_CONTROL) < 0) return KIVP_DOCK_STATUS_NONE;
    // Over another floating frame of several panes this frame merges into
    // it: the pane it would join is the target (none: no place there).
    if (auto* pMulti = DYNAMIC_DOWNCAST(CKivPMultiMiniFrameWnd, pMiniFrame)) {
        CKivPDockingControlBar* pJoin = nullptr;
        BOOL bTabs = FALSE;
        if (pMulti->MergeTargetAt(pt, &pJoin, &bTabs) != nullptr) {
            pTarget = pJoin;
            if (pJoin == nullptr) return KIVP_DOCK_STATUS_NONE;
            return bTabs ? KIVP_DOCK_STATUS_TAB : KIVP_DOCK_STATUS_BESIDE;
        }
    }
    if (auto* pPane = DYNAMIC_DOWNCAST(CKivPDockingControlBar, pBar)) {
        CKivPDockingControlBar* pOver = nullptr;
        const int nStatus = pPane->QueryDockStatus(pt, &pOver);
        pTarget = pOver;
        return nStatus;
    }
    if (m_pParentWnd == nullptr) return KIVP_DOCK_STATUS_NONE;
    CKivPDockBar* pDockBar =
        KivPDockBarFromPoint(m_pParentWnd, pt, KivPBarGlobals::nDockSensitivity, pBar->GetEnabledAlignment());
    pTarget = pDockBar;
    return pDockBar != nullptr ? KIVP_DOCK_STATUS_TARGET : KIVP_DOCK_STATUS_NONE;
}

void CKivPDockManager::ForgetDragTarget(CKivPMiniFrameWnd* pMiniFrame) {
    if (pMiniFrame != nullptr && pMiniFrame->m_hWnd == m_hDraggedMiniFrame) pMiniFrame->KillDockTimer();
    m_pLastTargetBar = nullptr;
    m_statusLast = 0;
    m_clkLastTime = 0;
    m_hDraggedMiniFrame = nullptr;
}

BOOL CKivPDockManager::OnMoveMiniFrame(CWnd* pFrame) {
    auto* pMiniFrame = DYNAMIC_DOWNCAST(CKivPMiniFrameWnd, pFrame);
    if (pMiniFrame == nullptr || pMiniFrame->GetSafeHwnd() == nullptr) return TRUE;
    CPoint pt;
    ::GetCursorPos(&pt);
    CKivPBaseControlBar* pTarget = nullptr;
    const int nStatus = DragTargetAt(pMiniFrame, pt, pTarget);
    if (nStatus == KIVP_DOCK_STATUS_NONE) {
        ForgetDragTarget(pMiniFrame);
        return TRUE;
    }
    // A tool bar waits less over a dock bar than a pane over its targets.
    const UINT nDelay = pTarget != nullptr && pTarget->IsKindOf(RUNTIME_CLASS(CKivPDockBar))
                            ? m_nTimeOutBeforeToolBarDock
                            : m_nTimeOutBeforeDockingBarDock;
    const DWORD dwNow = ::GetTickCount();
    if (pTarget != m_pLastTargetBar || nStatus != m_statusLast || pMiniFrame->m_hWnd != m_hDraggedMiniFrame) {
        // A new target: the wait starts; the frame's timer ends it when the
        // mouse rests.
        m_pLastTargetBar = pTarget;
        m_statusLast = nStatus;
        m_clkLastTime = dwNow;
        m_hDraggedMiniFrame = pMiniFrame->m_hWnd;
        pMiniFrame->SetDockTimer(nDelay);
        return TRUE;
    }
    if (dwNow - m_clkLastTime < nDelay) return TRUE;
    ForgetDragTarget(pMiniFrame);
    return !pMiniFrame->DockWhileMoving();
}

void CKivPDockManager::OnDockTimer(CKivPMiniFrameWnd* pMiniFrame) {
    // Only a frame still moved with the button down docks; a stale timer
    // just stops.
    if (!pMiniFrame->IsMoving() || pMiniFrame->m_hWnd != m_hDraggedMiniFrame || ::GetKeyState(VK_LBUTTON) >= 0) {
        pMiniFrame->KillDockTimer();
        if (pMiniFrame->m_hWnd == m_hDraggedMiniFrame) ForgetDragTarget(pMiniFrame);
        return;
    }
    OnMoveMiniFrame(pMiniFrame);
}
