// The control bar's mouse drag, its docking into dock bars and the way back
// to its recent place.
#include "KivPControlBar.h"

#include <cstdlib>

#include "KivPBarGlobals.h"
#include "KivPDockBar.h"
#include "KivPDockBarRow.h"
#include "KivPDockUtils.h"
#include "KivPFrameDocking.h"
#include "KivPMiniFrameWnd.h"
#include "KivPMultiMiniFrameWnd.h"

// ---- Drag

void CKivPControlBar::EnterDragMode(BOOL bChangeHotPoint) {
    CPoint ptCursor;
    ::GetCursorPos(&ptCursor);
    StoreDefaultSizeRect();
    if (bChangeHotPoint) {
        m_ptClientHotSpot = ptCursor;
        ScreenToClient(&m_ptClientHotSpot);
    }
    if (!m_bCaptured && IsDocked()) {
        SetCapture();
        m_ptLastCursor = ptCursor;
        m_ptDragPress = ptCursor;
        m_bCaptured = TRUE;
        SetDragging(TRUE);
        GetWindowRect(m_rectDragImmediate);
        if (GetDockMode() == 2) m_dragFrameImpl.MoveDragFrame(TRUE);
    }
}

namespace {

// Ends a drag without any further move (release, cancel, Esc).
void EndDrag(CKivPControlBar* pBar) {
    const BOOL bWasCaptured = pBar->m_bCaptured;
    pBar->m_bCaptured = FALSE;
    pBar->SetDragging(FALSE);
    if (bWasCaptured && CWnd::GetCapture() == pBar) ::ReleaseCapture();
}

}  // namespace

void CKivPControlBar::OnLButtonDown(UINT nFlags, CPoint point) {
    if (m_bCaptured || !CanFloat()) {
        Default();
        return;
    }
    CWnd* pMiniFrame = GetParentMiniFrame();
    if (GetDockMode() == 1 || pMiniFrame != nullptr) {
        StoreRecentDockInfo();
        if (pMiniFrame == nullptr) {
            EnterDragMode(TRUE);
            m_bMouseForwarded = FALSE;
            // A press on a caption comes as a non-client one: its default
            // handling would start the system's own move loop, which would
            // take the drag away from the bar.
            const MSG* pMsg = GetCurrentMessage();
            if (pMsg == nullptr || pMsg->message == WM_LBUTTONDOWN) Default();
        } else if (IsDocked()) {
            EnterDragMode(TRUE);
        } else {
            // The only bar of its mini frame: the whole frame is dragged.
            MapWindowPoints(pMiniFrame, &point, 1);
            pMiniFrame->SendMessage(WM_LBUTTONDOWN, nFlags, MAKELPARAM(point.x, point.y));
            m_bMouseForwarded = TRUE;
        }
        return;
    }
    EnterDragMode(TRUE);
}

void CKivPControlBar::OnMouseMove(UINT nFlags, CPoint point) {
    if (!m_bCaptured) {
        Default();
        return;
    }
    if (GetDockMode() == 2) {
        m_dragFrameImpl.MoveDragFrame();
        return;
    }
    // The bar lags behind the cursor by the distance between the cursor and
    // the point where it was grabbed; that distance is the step. (A step
    // measured between two cursor positions would never add up to a row
    // change in a slow drag, since the bar does not follow across rows.)
    CPoint ptCursor;
    ::GetCursorPos(&ptCursor);
    CPoint ptClient = ptCursor;
    ScreenToClient(&ptClient);
    const CSize offset = ptClient - m_ptClientHotSpot;
    m_ptLastCursor = ptCursor;
    if (offset.cx == 0 && offset.cy == 0) return;
    m_rectDragImmediate.OffsetRect(offset);
    m_rectSavedDockedRect.OffsetRect(offset);
    if (m_pParentDockBar != nullptr) m_pParentDockBar->MoveControlBar(this, nFlags, offset.cx, offset.cy);
}

void CKivPControlBar::OnLButtonUp(UINT nFlags, CPoint point) {
    if (m_bCaptured) {
        EndDrag(this);
        // The release that FloatControlBar sends (flags 0xFFFF) keeps the
        // mini frame the bar left: the drag goes on in the new frame.
        if (nFlags != 0xFFFF && m_hwndMiniFrameToBeClosed != nullptr) {
            if (::IsWindow(m_hwndMiniFrameToBeClosed)) ::DestroyWindow(m_hwndMiniFrameToBeClosed);
            m_hwndMiniFrameToBeClosed = nullptr;
        }
        // A click on the caption is no drag: the bar goes nowhere (a caption
        // near the frame's edge would otherwise dock there, the first click
        // of a double click included).
        CPoint ptUp;
        ::GetCursorPos(&ptUp);
        const BOOL bMoved = std::abs(ptUp.x - m_ptDragPress.x) > ::GetSystemMetrics(SM_CXDRAG) ||
                            std::abs(ptUp.y - m_ptDragPress.y) > ::GetSystemMetrics(SM_CYDRAG);
        if (GetDockMode() == 2 && m_dragFrameImpl.IsDrawn() && !bMoved) m_dragFrameImpl.EndDrawDragFrame();
        if (GetDockMode() == 2 && m_dragFrameImpl.IsDrawn()) {
            const CRect rectFloat = m_dragFrameImpl.GetDragRect();
            m_dragFrameImpl.EndDrawDragFrame();
            StoreRecentDockInfo();
            BOOL bDocked = FALSE;
            // Dropped onto another pane, a tabbed bar hands its tabs over
            // and is destroyed with its window: nothing of it may be
            // touched once it is gone.
            const HWND hWndSelf = m_hWnd;
            CFrameWnd* pSite = GetDockSiteFrame();
            const HWND hSite = pSite != nullptr ? pSite->m_hWnd : nullptr;
            CKivPBaseControlBar* pAnswer = MoveByMouse(bDocked);
            if (!::IsWindow(hWndSelf) || CWnd::FromHandlePermanent(hWndSelf) != this) {
                // The room it held goes to the frame's other panes and the
                // documents at once, not at the next resize.
                if (auto* pFrame = DYNAMIC_DOWNCAST(CFrameWnd, CWnd::FromHandlePermanent(hSite))) {
                    pFrame->RecalcLayout();
                    pFrame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
                }
                return;
            }
            if (!bDocked && !rectFloat.IsRectEmpty() && pAnswer != this)
                FloatControlBar(rectFloat, KIVP_DM_OUTLINE, true);
            // Docked elsewhere: the room it left is drawn anew by whatever
            // takes it now, not left with the bar's picture.
            if (bDocked && ::IsWindow(hSite))
                ::RedrawWindow(hSite, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        }
    } else if (CWnd* pMiniFrame = GetParentMiniFrame()) {
        if (!m_bDockRequestPending && pMiniFrame->IsWindowVisible()) {
            MapWindowPoints(pMiniFrame, &point, 1);
            pMiniFrame->SendMessage(WM_LBUTTONUP, nFlags, MAKELPARAM(point.x, point.y));
            // The frame's release may dock this bar, and a tabbed bar merged
            // into another goes with its window: its row and default
            // handling are no more.
            if (m_hWnd == nullptr) return;
        }
    }
    m_bDockRequestPending = FALSE;
    if (m_pDockBarRow != nullptr) m_pDockBarRow->ArrangeBars(this);
    Default();
}

void CKivPControlBar::OnLButtonDblClk(UINT, CPoint) {
    OnBeforeDockRequest();
    if (CanFloat()) FloatControlBar(GetFloatRectToUse(), KIVP_DM_DBL_CLICK, true);
}

void CKivPControlBar::OnBeforeDockRequest() {
    m_bDockRequestPending = TRUE;
    StoreRecentDockInfo();
    if (m_bCaptured) {
        EndDrag(this);
        if (GetDockMode() == 2) m_dragFrameImpl.EndDrawDragFrame();
    }
}

void CKivPControlBar::OnCancelMode() {
    if (m_bCaptured && GetDockMode() == 2) m_dragFrameImpl.EndDrawDragFrame();
    EndDrag(this);
    Default();
}

void CKivPControlBar::OnChar(UINT nChar, UINT, UINT) {
    if (nChar == VK_ESCAPE && m_bCaptured) {
        if (GetDockMode() == 2) m_dragFrameImpl.EndDrawDragFrame();
        EndDrag(this);
        return;
    }
    Default();
}

void CKivPControlBar::OnCaptureChanged(CWnd* pWnd) {
    // Another window took the mouse: the drag is over.
    if (m_bCaptured && pWnd != this) {
        if (GetDockMode() == 2) m_dragFrameImpl.EndDrawDragFrame();
        m_bCaptured = FALSE;
        SetDragging(FALSE);
    }
    Default();
}

void CKivPControlBar::OnContextMenu(CWnd*, CPoint point) {
    if (KivPBarGlobals::bCustomizeMode) return;
    CWnd* pTarget = GetDockSiteFrame();
    if (pTarget == nullptr) pTarget = AfxGetMainWnd();
    if (pTarget == nullptr) return;
    pTarget->SendMessage(KivPPopupMenuMessage(), reinterpret_cast<WPARAM>(m_hWnd), MAKELPARAM(point.x, point.y));
}

void CKivPControlBar::OnDestroy() {
    if (m_bCaptured) EndDrag(this);
    Default();
}

void CKivPControlBar::OnNcDestroy() {
    // A bar that goes away leaves its dock bar, which would otherwise keep
    // laying out a window that no longer exists.
    if (m_pParentDockBar != nullptr && ::IsWindow(m_pParentDockBar->m_hWnd)) m_pParentDockBar->RemoveControlBar(this);
    m_pParentDockBar = nullptr;
    m_pDockBarRow = nullptr;
    Default();
}

CKivPBaseControlBar* CKivPControlBar::MoveByMouse(BOOL& bDocked) {
    bDocked = FALSE;
    return this;
}

BOOL CKivPControlBar::IsLeavingDockBar(int nSensitivity, CKivPDockBar** ppDockBar) {
    CPoint ptCursor;
    ::GetCursorPos(&ptCursor);
    CKivPDockBar* pUnder = KivPDockBarFromPoint(GetDockSiteFrame(), ptCursor, 0, CBRS_ALIGN_ANY);
    if (ppDockBar != nullptr) *ppDockBar = pUnder;
    if (m_pParentDockBar == nullptr) return FALSE;
    // The bar leaves once the cursor is clearly outside its dock bar: more
    // than the sensitivity beyond its edges (small moves stay inside).
    CRect rectDock;
    m_pParentDockBar->GetWindowRect(rectDock);
    rectDock.InflateRect(nSensitivity, nSensitivity);
    return !rectDock.PtInRect(ptCursor);
}

// ---- Docking

void CKivPControlBar::StoreRecentDockInfo() {
    CKivPRecentDockInfo& info = m_recentDockInfo;
    info.m_pRecentDockBar = m_pParentDockBar;
    info.m_pRecentDockBarRow = m_pDockBarRow;
    CRect rect;
    GetWindowRect(rect);
    if (m_pParentDockBar != nullptr) {
        info.m_nRecentRowIndex = m_pParentDockBar->GetRowIndex(m_pDockBarRow);
        info.m_dwRecentAlignmentToFrame = m_pParentDockBar->GetCurrentAlignment();
        m_pParentDockBar->ScreenToClient(rect);
        info.m_rectRecentDocked = rect;
    } else if (CFrameWnd* pSite = GetDockSiteFrame()) {
        pSite->ScreenToClient(rect);
        info.m_rectRecentDocked = rect;
    }
}

void CKivPControlBar::OnDockedIntoBar(CKivPDockBar* pDockBar, int nDockMethod) {
    if (m_pParentDockBar != nullptr && m_pParentDockBar != pDockBar) m_pParentDockBar->RemoveControlBar(this);
    m_pParentDockBar = pDockBar;
    ChangeParent(pDockBar, nDockMethod);
    m_dwBarStyle = (m_dwBarStyle & ~CBRS_FLOATING) | CBRS_BORDER_ANY;
    SetBarAlignment(pDockBar->GetCurrentAlignment());
}

void CKivPControlBar::ChangeParent(CWnd* pNewParent, int) {
    CWnd* pOldParent = GetParent();
    OnBeforeChangeParent(pNewParent);
    if (pOldParent != pNewParent) SetParent(pNewParent);
    OnAfterChangeParent(pOldParent);
}

void CKivPControlBar::OnBeforeChangeParent(CWnd* pWndNewParent, BOOL) {
    if (m_pParentDockBar != nullptr && pWndNewParent != m_pParentDockBar) {
        m_pParentDockBar->RemoveControlBar(this);
        m_pParentDockBar = nullptr;
    }
    // Leaving a floating frame: the frame goes once it finds itself empty.
    CWnd* pParent = GetParent();
    if (pParent != nullptr && pParent != pWndNewParent && pParent->IsKindOf(RUNTIME_CLASS(CKivPMiniFrameWnd)))
        static_cast<CKivPMiniFrameWnd*>(pParent)->RemoveControlBar(this);
}

void CKivPControlBar::OnAfterChangeParent(CWnd*) {
    StoreDefaultSizeRect();
    CWnd* pParent = GetParent();
    if (pParent != nullptr && pParent->IsKindOf(RUNTIME_CLASS(CKivPMiniFrameWnd)))
        static_cast<CKivPMiniFrameWnd*>(pParent)->AddControlBar(this);
    if (pParent == nullptr || !pParent->IsKindOf(RUNTIME_CLASS(CKivPDockBar))) {
        m_pParentDockBar = nullptr;
        m_pDockBarRow = nullptr;
    }
}

BOOL CKivPControlBar::Dock(CKivPDockBar* pDockBar, LPCRECT lpRect, int nDockMethod) {
    if (nDockMethod == KIVP_DM_DBL_CLICK && m_recentDockInfo.m_pRecentDockBar == nullptr) {
        // No recent dock bar: the frame's dock bar of the recent edge.
        pDockBar = KivPGetDockBar(GetDockSiteFrame(), m_recentDockInfo.m_dwRecentAlignmentToFrame);
        nDockMethod = KIVP_DM_RECT;
    }
    if (pDockBar == nullptr || !CanAcceptAlignmentOf(pDockBar) || !pDockBar->CanAcceptBar(this)) return FALSE;
    OnDockedIntoBar(pDockBar, nDockMethod);
    pDockBar->DockControlBar(this, nDockMethod, lpRect);
    return TRUE;
}

BOOL CKivPControlBar::DockToBar(CKivPDockBar* pDockBar, LPCRECT lpRect, int nDockMethod) {
    if (!TakeMiniFrameState() || !Dock(pDockBar, lpRect, nDockMethod)) return FALSE;
    OnAfterDock();
    return TRUE;
}

BOOL CKivPControlBar::DockToRecentPos() {
    if (!TakeMiniFrameState() || !Dock(m_recentDockInfo.m_pRecentDockBar, nullptr, KIVP_DM_DBL_CLICK)) return FALSE;
    OnAfterDock();
    return TRUE;
}

BOOL CKivPControlBar::DockToRestoredPlace() {
    if (m_bWasFloatingBeforeMove) {
        ShowControlBar(m_bRecentVisibleState, FALSE, FALSE);
        return TRUE;
    }
    CKivPDockBar* pDockBar = KivPGetDockBar(GetDockSiteFrame(), m_recentDockInfo.m_dwRecentAlignmentToFrame);
    if (pDockBar == nullptr) return FALSE;
    CRect rect = m_rectRestored;
    pDockBar->ClientToScreen(rect);
    m_recentDockInfo.m_rectRecentDocked = m_rectRestored;
    if (!Dock(pDockBar, rect, KIVP_DM_RECT)) return FALSE;
    pDockBar->ShowControlBar(this, m_bRecentVisibleState, FALSE, FALSE);
    return TRUE;
}

void CKivPControlBar::UndockControlBar(BOOL bDelay) {
    if (m_pParentDockBar != nullptr) m_pParentDockBar->RemoveControlBar(this);
    if (!bDelay) AdjustDockingLayout();
}

// ---- Floating

CWnd* CKivPControlBar::CreateDefaultMiniFrame(CRect rectInitial) {
    // A docking pane created with CBRS_FLOAT_MULTI floats in a frame that
    // other panes can join.
    CRuntimeClass* pClass = m_pMiniFrameRTC != nullptr && m_pMiniFrameRTC->IsDerivedFrom(RUNTIME_CLASS(CKivPMiniFrameWnd))
                                ? m_pMiniFrameRTC
                            : (GetBarStyle() & CBRS_FLOAT_MULTI) != 0 && IsDockingBar()
                                ? RUNTIME_CLASS(CKivPMultiMiniFrameWnd)
                                : RUNTIME_CLASS(CKivPMiniFrameWnd);
    auto* pMiniFrame = static_cast<CKivPMiniFrameWnd*>(pClass->CreateObject());
    if (pMiniFrame == nullptr) return nullptr;
    CWnd* pOwner = GetDockSiteFrame();
    if (pOwner == nullptr) pOwner = GetTopLevelParent();
    CString strTitle;
    GetWindowText(strTitle);
    if (!pMiniFrame->CreateEx(0, strTitle, WS_POPUP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | 0x100, rectInitial,
                              pOwner)) {
        delete pMiniFrame;  // no window: nothing deletes it otherwise
        return nullptr;
    }
    return pMiniFrame;
}

BOOL CKivPControlBar::FloatControlBar(CRect rectFloat, int nDockMethod, bool bShow) {
    if (!IsDocked() && !IsTabbed()) return TRUE;
    if (!CanFloat()) return TRUE;
    CPoint ptCursor;
    ::GetCursorPos(&ptCursor);
    CPoint ptHot = m_ptClientHotSpot;
    ClientToScreen(&ptHot);
    if (!OnBeforeFloat(rectFloat, nDockMethod)) return TRUE;
    // A bar that never floated has no floating place of its own yet (a tool
    // bar is made with a null rectangle): it floats where it lies, rather
    // than at the screen's corner, half beyond its edge. A place given
    // without a size (a new bar, still empty, at the screen's middle) stays.
    if (rectFloat.IsRectNull()) GetWindowRect(rectFloat);
    const CRect margins(16, 16, 16, 16);
    CKivPDockUtils().AdjustRectToWorkArea(rectFloat, margins);
    CWnd* pMiniFrame = CreateDefaultMiniFrame(rectFloat);
    if (pMiniFrame == nullptr) return FALSE;  // no mini frame: the bar stays where it is
    if (nDockMethod != KIVP_DM_MOUSE && !KivPBarGlobals::bRestoringDockState) StoreRecentDockInfo();
    m_recentDockInfo.m_rectRecentFloatingRect = rectFloat;
    if (nDockMethod == KIVP_DM_MOUSE) SendMessage(WM_LBUTTONUP, 0xFFFF, MAKELPARAM(ptCursor.x, ptCursor.y));
    CWnd* pOldParent = GetParent();
    if (m_pParentDockBar != nullptr) {
        m_pParentDockBar->RemoveControlBar(this);
        m_pParentDockBar = nullptr;
    }
    ChangeParent(pMiniFrame, nDockMethod);
    if (IsDockingBar()) {
        // A pane fills its frame, which floats at the rectangle asked for:
        // the frame sizes itself to its pane, which would otherwise keep
        // its docked size (as wide as the frame's edge).
        CRect rectClient;
        pMiniFrame->GetClientRect(rectClient);
        if (!rectClient.IsRectEmpty())
            SetWindowPos(nullptr, 0, 0, rectClient.Width(), rectClient.Height(),
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    PrepareFloating();
    m_dwBarStyle |= CBRS_FLOATING;
    UpdateStoredRect();
    if (nDockMethod == KIVP_DM_MOUSE) {
        // The frame moves so that the grab point lies under the cursor.
        CRect rectFrame;
        pMiniFrame->GetWindowRect(rectFrame);
        if (ptHot.x < rectFrame.left || ptHot.x > rectFrame.right) ptHot.x = rectFrame.CenterPoint().x;
        if (ptHot.y < rectFrame.top || ptHot.y > rectFrame.bottom) ptHot.y = rectFrame.top + GetCaptionHeight() / 2;
        rectFrame.OffsetRect(ptCursor - ptHot);
        pMiniFrame->SetWindowPos(nullptr, rectFrame.left, rectFrame.top, 0, 0,
                                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (pMiniFrame->IsKindOf(RUNTIME_CLASS(CKivPMiniFrameWnd))) {
        // The frame lies where the cursor was when the bar came off: the
        // drag holds it there, and catches up with the cursor from there.
        if (nDockMethod == KIVP_DM_MOUSE) {
            CRect rectFrame;
            pMiniFrame->GetWindowRect(rectFrame);
            CPoint ptHold = ptCursor;
            if (!rectFrame.PtInRect(ptHold)) ptHold = CPoint(rectFrame.CenterPoint().x, rectFrame.top + 5);
            static_cast<CKivPMiniFrameWnd*>(pMiniFrame)->SetDragHold(ptHold);
        }
        static_cast<CKivPMiniFrameWnd*>(pMiniFrame)->OnBarFloated(nDockMethod);
    }
    if (bShow) {
        pMiniFrame->ShowWindow(SW_SHOWNA);
        if (pOldParent != nullptr && ::IsWindow(pOldParent->m_hWnd))
            pOldParent->RedrawWindow(nullptr, nullptr,
                                     RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
        if (CFrameWnd* pSite = GetDockSiteFrame()) pSite->RecalcLayout(FALSE);
        if (CanTakeFocus()) pMiniFrame->SetFocus();
    }
    return TRUE;
}
