// The docking pane dragged over other panes: its docking status, docking
// beside a pane or at the frame's edge, becoming a tab, and tearing off by
// its caption.
#include "KivPDockingControlBar.h"

#include "KivPAutoHideDockBar.h"
#include "KivPBarGlobals.h"
#include "KivPBaseTabWnd.h"
#include "KivPBaseTabbedBar.h"
#include "KivPDockBar.h"
#include "KivPDockManager.h"
#include "KivPDockUtils.h"
#include "KivPLibrary.h"
#include "KivPMiniFrameWnd.h"
#include "KivPSlider.h"
#include "KivPTabbedControlBar.h"

#include <algorithm>

namespace {

BOOL CtrlDown() { return (::GetKeyState(VK_CONTROL) & 0x8000) != 0; }

// A string of the program's resources, or its English text when the
// program has none.
CString LibraryString(UINT nID, LPCTSTR lpszDefault) {
    CString str;
    if (!str.LoadString(nID) || str.IsEmpty()) str = lpszDefault;
    return str;
}

struct PaneAt {
    CPoint pt;
    const CKivPDockingControlBar* pIgnore;
    CKivPDockingControlBar* pFound;
};

// The visible pane whose window holds the point: a tab answers as its
// tabbed bar (the tab window is what the user sees).
BOOL CALLBACK FindPaneAt(HWND hWnd, LPARAM lParam) {
    auto* s = reinterpret_cast<PaneAt*>(lParam);
    if (!::IsWindowVisible(hWnd)) return TRUE;
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (pWnd == nullptr || !pWnd->IsKindOf(RUNTIME_CLASS(CKivPDockingControlBar))) return TRUE;
    auto* pBar = static_cast<CKivPDockingControlBar*>(pWnd);
    if (pBar == s->pIgnore || pBar->IsTabbed() || pBar->IsAutoHideMode()) return TRUE;
    RECT rect;
    ::GetWindowRect(hWnd, &rect);
    if (!::PtInRect(&rect, s->pt)) return TRUE;
    s->pFound = pBar;
    return FALSE;
}

struct FloatingAt {
    CPoint pt;
    HWND hSkip;   // the dragged pane's own floating frame
    HWND hOwner;  // the frame its floating frames belong to
    CKivPMiniFrameWnd* pFound;
};

// The topmost visible window of the thread under the point, when it is a
// floating frame (a window above it hides it from the drop). The frame
// the floating frames belong to hides none of them: they lie in front of
// it, even while the window order has it in front for a moment (a press
// on one of its panes activates it).
BOOL CALLBACK FindFloatingAt(HWND hWnd, LPARAM lParam) {
    auto* s = reinterpret_cast<FloatingAt*>(lParam);
    RECT rect;
    if (hWnd == s->hSkip || hWnd == s->hOwner || !::IsWindowVisible(hWnd) || !::GetWindowRect(hWnd, &rect) ||
        !::PtInRect(&rect, s->pt))
        return TRUE;
    s->pFound = DYNAMIC_DOWNCAST(CKivPMiniFrameWnd, CWnd::FromHandlePermanent(hWnd));
    return FALSE;
}

CKivPMiniFrameWnd* FloatingFrameAt(CPoint ptScreen, CWnd* pSkip, CWnd* pOwner) {
    FloatingAt search{ptScreen, pSkip != nullptr ? pSkip->GetSafeHwnd() : nullptr,
                      pOwner != nullptr ? pOwner->GetSafeHwnd() : nullptr, nullptr};
    ::EnumThreadWindows(::GetCurrentThreadId(), FindFloatingAt, reinterpret_cast<LPARAM>(&search));
    return search.pFound;
}

}  // namespace

// ---- Where a dragged pane would go

CWnd* CKivPDockingControlBar::FloatingFramesOwner() const {
    CFrameWnd* pSite = GetDockSiteFrame();
    if (pSite == nullptr) return nullptr;
    CFrameWnd* pTop = pSite->GetTopLevelFrame();
    return pTop != nullptr ? pTop : pSite;
}

int CKivPDockingControlBar::GetDockingStatus(CPoint ptScreen, int nSensitivity) {
    CRect rectTop, rectBottom;
    GetTabArea(rectTop, rectBottom);
    if (HitTest(ptScreen, TRUE) == HTCAPTION || rectTop.PtInRect(ptScreen) || rectBottom.PtInRect(ptScreen))
        return KIVP_DOCK_STATUS_TAB;
    CRect rect;
    GetWindowRect(rect);
    rect.top += GetCaptionHeight() + rectTop.Height();
    rect.bottom -= rectBottom.Height();
    rect.DeflateRect(nSensitivity, nSensitivity);
    return rect.PtInRect(ptScreen) ? KIVP_DOCK_STATUS_NONE : KIVP_DOCK_STATUS_BESIDE;
}

CKivPDockingControlBar* KivPDockingBarFromPoint(CWnd* pFrame, CPoint ptScreen, const CKivPDockingControlBar* pIgnore) {
    if (pFrame == nullptr || pFrame->GetSafeHwnd() == nullptr) return nullptr;
    PaneAt search{ptScreen, pIgnore, nullptr};
    ::EnumChildWindows(pFrame->m_hWnd, FindPaneAt, reinterpret_cast<LPARAM>(&search));
    return search.pFound;
}

DWORD CKivPDockingControlBar::FrameEdgeAt(CPoint ptScreen) const {
    CFrameWnd* pFrame = GetDockSiteFrame();
    if (pFrame == nullptr) return 0;
    // Near the frame's edge (inside its dock bars and strips).
    CRect rectArea;
    pFrame->GetClientRect(rectArea);
    pFrame->ClientToScreen(rectArea);
    CKivPDockManager* pManager = CKivPDockManager::FromFrame(pFrame);
    if (pManager != nullptr) pManager->GetOuterEdgeBounds(rectArea);
    for (DWORD dwAlign : {CBRS_ALIGN_LEFT, CBRS_ALIGN_TOP, CBRS_ALIGN_RIGHT, CBRS_ALIGN_BOTTOM}) {
        if (pManager != nullptr) break;
        CKivPAutoHideDockBar* pStrip = KivPFindAutoHideDockBar(pFrame, dwAlign);
        CRect rectStrip;
        if (pStrip == nullptr || !pStrip->IsWindowVisible()) continue;
        pStrip->GetWindowRect(rectStrip);
        if (dwAlign == CBRS_ALIGN_LEFT) rectArea.left = std::max(rectArea.left, rectStrip.right);
        if (dwAlign == CBRS_ALIGN_TOP) rectArea.top = std::max(rectArea.top, rectStrip.bottom);
        if (dwAlign == CBRS_ALIGN_RIGHT) rectArea.right = std::min(rectArea.right, rectStrip.left);
        if (dwAlign == CBRS_ALIGN_BOTTOM) rectArea.bottom = std::min(rectArea.bottom, rectStrip.top);
    }
    DWORD dwAlign = 0;
    if (!CKivPDockUtils::CheckAlignment(ptScreen, nullptr, KivPBarGlobals::nDockSensitivity, FALSE, &dwAlign,
                                        GetEnabledAlignment(), rectArea))
        return 0;
    return dwAlign;
}

CKivPBaseTabbedBar* CKivPDockingControlBar::FloatingGroupAt(CPoint ptScreen) {
    if (!CanBeAttached()) return nullptr;
    CKivPMiniFrameWnd* pFloating = FloatingFrameAt(ptScreen, GetParentMiniFrame(), FloatingFramesOwner());
    return pFloating != nullptr ? pFloating->GroupForDroppedPane(this, ptScreen) : nullptr;
}

CKivPDockingControlBar* CKivPDockingControlBar::FloatingGathererAt(CPoint ptScreen) {
    if (!CanBeAttached()) return nullptr;
    CKivPMiniFrameWnd* pFloating = FloatingFrameAt(ptScreen, GetParentMiniFrame(), FloatingFramesOwner());
    if (pFloating == nullptr || pFloating->GetControlBarCount() != 1) return nullptr;
    auto* pPane = DYNAMIC_DOWNCAST(CKivPDockingControlBar, pFloating->GetControlBar());
    if (pPane == nullptr || pPane == this || !pPane->IsWindowVisible() || !pPane->CanAcceptBar(this)) return nullptr;
    const BOOL bTabbed = pPane->IsKindOf(RUNTIME_CLASS(CKivPBaseTabbedBar));
    if (!bTabbed && pPane->GathersDroppedPanes()) return pPane;
    // On the frame's caption the pane it holds alone takes this one among
    // its tabs, as a docked pane does on its own caption.
    if (pFloating->HitTest(ptScreen, TRUE) == HTCAPTION && pPane->CanBeAttached()) return pPane;
    return nullptr;
}

int CKivPDockingControlBar::QueryDockStatus(CPoint ptScreen, CKivPDockingControlBar** ppTarget) {
    CKivPBaseTabbedBar* pGroup = nullptr;
    CKivPDockingControlBar* pGatherer = nullptr;
    return QueryDockStatus(ptScreen, ppTarget, &pGroup, &pGatherer);
}

int CKivPDockingControlBar::QueryDockStatus(CPoint ptScreen, CKivPDockingControlBar** ppTarget,
                                            CKivPBaseTabbedBar** ppGroup, CKivPDockingControlBar** ppGatherer) {
    *ppTarget = nullptr;
    *ppGroup = nullptr;
    *ppGatherer = nullptr;
    CFrameWnd* pFrame = GetDockSiteFrame();
    if (pFrame == nullptr || CtrlDown()) return KIVP_DOCK_STATUS_NONE;
    // Over a floating frame that groups the panes dropped onto it (or a
    // floating pane that gathers them): it lies above the frame's panes,
    // and only a drop joins it.
    *ppGroup = FloatingGroupAt(ptScreen);
    if (*ppGroup != nullptr) return KIVP_DOCK_STATUS_NONE;
    *ppGatherer = FloatingGathererAt(ptScreen);
    if (*ppGatherer != nullptr) return KIVP_DOCK_STATUS_NONE;
    CKivPDockingControlBar* pTarget = KivPDockingBarFromPoint(pFrame, ptScreen, this);
    if (pTarget != nullptr && (pTarget == this || pTarget->GetParentMiniFrame() != nullptr)) pTarget = nullptr;
    if (pTarget == nullptr) return FrameEdgeAt(ptScreen) != 0 ? KIVP_DOCK_STATUS_BESIDE : KIVP_DOCK_STATUS_NONE;
    if (pTarget->GetDefaultSlider() != nullptr && (pTarget->GetCurrentAlignment() & GetEnabledAlignment()) == 0)
        return KIVP_DOCK_STATUS_NONE;
    const int nStatus = pTarget->GetDockingStatus(ptScreen, KivPBarGlobals::nDockSensitivity);
    if (nStatus == KIVP_DOCK_STATUS_BESIDE) {
        DWORD dwSide = 0;
        if (!CKivPDockUtils::CheckAlignment(ptScreen, pTarget, KivPBarGlobals::nDockSensitivity, FALSE, &dwSide))
            return KIVP_DOCK_STATUS_NONE;
    } else if (nStatus == KIVP_DOCK_STATUS_TAB) {
        if (!pTarget->CanAcceptBar(this) || !CanBeAttached()) return KIVP_DOCK_STATUS_NONE;
    } else {
        return KIVP_DOCK_STATUS_NONE;
    }
    *ppTarget = pTarget;
    return nStatus;
}

int CKivPDockingControlBar::DockByStatus(CPoint ptScreen, BOOL& bDocked) {
    bDocked = FALSE;
    CFrameWnd* pFrame = GetDockSiteFrame();
    CKivPDockingControlBar* pTarget = nullptr;
    CKivPBaseTabbedBar* pGroup = nullptr;
    CKivPDockingControlBar* pGatherer = nullptr;
    const int nStatus = QueryDockStatus(ptScreen, &pTarget, &pGroup, &pGatherer);
    // A docked pane that goes to a floating frame's tabs gives the room it
    // took back to the frame's other panes and the documents.
    CFrameWnd* pSiteLeft = GetDefaultSlider() != nullptr && GetParentMiniFrame() == nullptr ? pFrame : nullptr;
    if (pGroup != nullptr) {
        UndockControlBar(TRUE);
        bDocked = AttachToTabWnd(pGroup, KIVP_DM_OUTLINE, TRUE) != nullptr;
        if (bDocked && pSiteLeft != nullptr) pSiteLeft->RecalcLayout(FALSE);
        return KIVP_DOCK_STATUS_TAB;
    }
    if (pGatherer != nullptr) {
        CKivPDockingControlBar* pTabTarget = pGatherer;
        if (!pGatherer->IsKindOf(RUNTIME_CLASS(CKivPBaseTabbedBar)) && pGatherer->GathersDroppedPanes()) {
            pGroup = pGatherer->FormFloatingGroup();
            if (pGroup == nullptr) return KIVP_DOCK_STATUS_NONE;
            pTabTarget = pGroup;
        }
        // Otherwise a pane alone in its frame makes way for a new tabbed
        // bar there, itself the first tab.
        UndockControlBar(TRUE);
        bDocked = AttachToTabWnd(pTabTarget, KIVP_DM_OUTLINE, TRUE) != nullptr;
        if (bDocked && pSiteLeft != nullptr) pSiteLeft->RecalcLayout(FALSE);
        return KIVP_DOCK_STATUS_TAB;
    }
    if (nStatus == KIVP_DOCK_STATUS_NONE) return nStatus;
    if (pTarget == nullptr) {
        const DWORD dwAlign = FrameEdgeAt(ptScreen);
        // A docked pane moved to an edge leaves its group first (else two
        // groups would hold it) and takes its size for that edge.
        if (GetDefaultSlider() != nullptr && GetParentMiniFrame() == nullptr) {
            StoreRecentDockInfo();
            UndockControlBar(TRUE);
            TakeSideExtent(dwAlign);
        }
        bDocked = DockToFrameEdge(dwAlign);
        return KIVP_DOCK_STATUS_BESIDE;
    }
    if (nStatus == KIVP_DOCK_STATUS_BESIDE) {
        DWORD dwSide = 0;
        CKivPDockUtils::CheckAlignment(ptScreen, pTarget, KivPBarGlobals::nDockSensitivity, FALSE, &dwSide);
        if (GetParentMiniFrame() != nullptr) ChangeParent(pFrame, KIVP_DM_OUTLINE);
        else if (GetDefaultSlider() != nullptr) {
            StoreRecentDockInfo();
            UndockControlBar(TRUE);
        }
        bDocked = DockToBarSide(pTarget, dwSide);
    } else {
        UndockControlBar(TRUE);
        bDocked = AttachToTabWnd(pTarget, KIVP_DM_OUTLINE, TRUE) != nullptr;
    }
    return nStatus;
}

CKivPBaseControlBar* CKivPDockingControlBar::MoveByMouse(BOOL& bDocked) {
    CPoint pt;
    ::GetCursorPos(&pt);
    DockByStatus(pt, bDocked);
    return bDocked ? this : nullptr;
}

BOOL CKivPDockingControlBar::IsLeavingDockBar(int nSensitivity, CKivPDockBar** ppDockBar) {
    return CKivPControlBar::IsLeavingDockBar(nSensitivity, ppDockBar);
}

BOOL CKivPDockingControlBar::Dock(CKivPDockBar*, LPCRECT, int nDockMethod) {
    if (nDockMethod == KIVP_DM_DBL_CLICK || nDockMethod == 3) return DockToRecentPos();
    CPoint pt;
    ::GetCursorPos(&pt);
    BOOL bDocked = FALSE;
    DockByStatus(pt, bDocked);
    return bDocked;
}

void CKivPDockingControlBar::EnterDragMode(BOOL bChangeHotPoint) {
    m_bCaptionDrag = TRUE;
    CKivPControlBar::EnterDragMode(bChangeHotPoint);
}

// ---- Tabs

CKivPBaseTabbedBar* CKivPDockingControlBar::CreateTabbedControlBar() {
    CRuntimeClass* pRTC = m_pTabbedControlBarRTC != nullptr ? m_pTabbedControlBarRTC
                                                            : RUNTIME_CLASS(CKivPTabbedControlBar);
    if (!pRTC->IsDerivedFrom(RUNTIME_CLASS(CKivPBaseTabbedBar))) return nullptr;
    CObject* pObject = pRTC->CreateObject();
    if (pObject == nullptr) return nullptr;
    auto* pTabbedBar = static_cast<CKivPBaseTabbedBar*>(pObject);
    // Made by the library: it deletes itself with its window.
    pTabbedBar->m_bAutoDestroy = TRUE;
    CRect rect;
    GetWindowRect(rect);
    CWnd* pParent = GetParent();
    if (pParent != nullptr) pParent->ScreenToClient(rect);
    CString strText;
    GetWindowText(strText);
    const DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | GetCurrentAlignment();
    if (!pTabbedBar->Create(strText, pParent, rect, TRUE, static_cast<UINT>(-1), dwStyle, 0x20,
                            m_dwLibraryStyle)) {
        delete pTabbedBar;  // no window: nothing else deletes it
        return nullptr;
    }
    pTabbedBar->m_pDockSite = m_pDockSite != nullptr ? m_pDockSite : GetDockSiteFrame();
    return pTabbedBar;
}

CKivPDockingControlBar* CKivPDockingControlBar::AttachToTabWnd(CKivPDockingControlBar* pTarget, int nDockMethod,
                                                               BOOL bSetActive, CKivPBaseTabbedBar** ppTabbedBar) {
    if (ppTabbedBar != nullptr) *ppTabbedBar = nullptr;
    if (pTarget == nullptr || pTarget == this || !CanBeAttached() || !pTarget->CanBeAttached()) return nullptr;
    // A pane that leaves a group docked in the main frame for tabs in a
    // floating frame gives the documents back the room it took.
    CFrameWnd* pSiteLeft = GetDefaultSlider() != nullptr && GetParentMiniFrame() == nullptr ? GetDockSiteFrame() : nullptr;
    CKivPBaseTabbedBar* pTabbedBar = nullptr;
    BOOL bNew = FALSE;
    if (pTarget->IsKindOf(RUNTIME_CLASS(CKivPBaseTabbedBar))) {
        pTabbedBar = static_cast<CKivPBaseTabbedBar*>(pTarget);
    } else if (CKivPBaseTabbedBar* pHolder = pTarget->GetParentTabbedBar()) {
        pTabbedBar = pHolder;
    } else {
        // A new tabbed bar takes the target's place, the target its first tab.
        pTarget->StoreRecentDockInfo();
        pTabbedBar = pTarget->CreateTabbedControlBar();
        if (pTabbedBar == nullptr) return nullptr;
        BOOL bPlaced = FALSE;
        if (CKivPSlider* pSlider = pTarget->GetDefaultSlider()) {
            bPlaced = pSlider->ReplaceControlBar(pTarget, pTabbedBar);
            if (bPlaced) {
                pTarget->m_hDefaultSlider = nullptr;
                pTabbedBar->SetDefaultSlider(pSlider);
            }
        } else if (CWnd* pMiniFrame = pTarget->GetParentMiniFrame()) {
            if (pMiniFrame->IsKindOf(RUNTIME_CLASS(CKivPMiniFrameWnd))) {
                static_cast<CKivPMiniFrameWnd*>(pMiniFrame)->ReplaceControlBar(pTarget, pTabbedBar);
                pTabbedBar->m_dwBarStyle |= CBRS_FLOATING;
                bPlaced = TRUE;
            }
        }
        if (!bPlaced) {
            pTabbedBar->DestroyWindow();  // deletes itself
            return nullptr;
        }
        pTabbedBar->EnableDocking(pTarget->GetEnabledAlignment());
        pTabbedBar->SetBarAlignment(pTarget->GetCurrentAlignment());
        pTabbedBar->TakeRecentPlacesOf(pTarget, false);
        pTabbedBar->AddTab(pTarget, TRUE, TRUE, TRUE);
        // Its frame was measured while the target still lay beside it (in a
        // floating frame, two bars there are docked in it and show their
        // captions): alone in a floating frame it shows none of its own.
        pTabbedBar->SetWindowPos(nullptr, 0, 0, 0, 0,
                                 SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        pTarget->ForgetRecentPlace();
        pTarget->ShowWindow(SW_SHOW);
        bNew = TRUE;
    }
    // This pane leaves its place (its slider or its mini frame) for the tabs.
    StoreRecentDockInfo();
    EnableGripper(FALSE);
    if (!TakeMiniFrameState()) return nullptr;
    const HWND hWndSelf = m_hWnd;
    const BOOL bAdded = pTabbedBar->AddTab(this, TRUE, bSetActive, TRUE);
    if (!::IsWindow(hWndSelf)) {
        // A tabbed bar handed all its tabs over and went with its window
        // (its object lives on, without a window, until the handlers on the
        // stack have returned): the drop succeeded, and nothing of this bar
        // is touched any more.
        pTabbedBar->ShowWindow(SW_SHOWNOACTIVATE);
        pTabbedBar->UpdateStoredRect();
        pTabbedBar->AdjustDockingLayout();
        if (pSiteLeft != nullptr && pTabbedBar->GetParentMiniFrame() != nullptr) pSiteLeft->RecalcLayout(FALSE);
        if (ppTabbedBar != nullptr) *ppTabbedBar = pTabbedBar;
        return pTabbedBar;
    }
    if (!bAdded) return nullptr;
    // Its place is now among these tabs: the group it left waits no more.
    ForgetRecentPlace();
    m_dwBarStyle &= ~CBRS_FLOATING;
    // A tab lies where its tabbed bar lies, wherever the pane came from (a
    // floating pane would keep the top alignment of floating).
    if (pTabbedBar->GetCurrentAlignment() & CBRS_ALIGN_ANY) SetBarAlignment(pTabbedBar->GetCurrentAlignment());
    m_pDockSite = pTabbedBar->GetDockSiteFrame();
    OnAfterDock();
    pTabbedBar->ShowWindow(SW_SHOWNOACTIVATE);
    pTabbedBar->UpdateStoredRect();
    pTabbedBar->AdjustDockingLayout();
    if (pSiteLeft != nullptr && pTabbedBar->GetParentMiniFrame() != nullptr) pSiteLeft->RecalcLayout(FALSE);
    if (ppTabbedBar != nullptr) *ppTabbedBar = pTabbedBar;
    return bNew ? pTabbedBar : this;
}

bool CKivPDockingControlBar::AttachAsTabTo(KivPContainerBar* pTarget) {
    auto* pTargetBar = dynamic_cast<CKivPDockingControlBar*>(pTarget);
    return pTargetBar != nullptr && AttachToTabWnd(pTargetBar, KIVP_DM_OUTLINE, TRUE) != nullptr;
}

BOOL CKivPDockingControlBar::ReplaceTabbedBar(CKivPBaseTabbedBar* pTabbedBar) {
    if (pTabbedBar == nullptr || !::IsWindow(pTabbedBar->GetSafeHwnd())) return FALSE;
    CWnd* pPlace = pTabbedBar->GetParent();
    if (pPlace == nullptr) return FALSE;
    // Out of the tab window, into the tabbed bar's own parent.
    if (GetParent() != pPlace) {
        ShowWindow(SW_HIDE);
        SetParent(pPlace);
    }
    m_pDockSite = pTabbedBar->GetDockSiteFrame();
    if (pTabbedBar->GetTabsNum() > 0) return TRUE;
    // The last pane takes the empty tabbed bar's place.
    if (CKivPSlider* pSlider = pTabbedBar->GetDefaultSlider()) {
        CRect rect;
        pTabbedBar->GetWindowRect(rect);
        pPlace->ScreenToClient(rect);
        MoveWindow(rect, FALSE);
        if (!pSlider->ReplaceControlBar(pTabbedBar, this)) return FALSE;
        pTabbedBar->SetDefaultSlider(nullptr);
        SetDefaultSlider(pSlider);
        SetBarAlignment(pSlider->GetCurrentAlignment());
        m_dwBarStyle &= ~CBRS_FLOATING;
        return TRUE;
    }
    if (pPlace->IsKindOf(RUNTIME_CLASS(CKivPMiniFrameWnd))) {
        static_cast<CKivPMiniFrameWnd*>(pPlace)->ReplaceControlBar(pTabbedBar, this);
        m_dwBarStyle |= CBRS_FLOATING;
        return TRUE;
    }
    return FALSE;
}

// ---- Caption drag, tool tips and keys

void CKivPDockingControlBar::UpdateCaptionButtonsState() {
    if (!m_bHideInapplicableButtons) return;
    CKivPCaptionButton* pPin = FindCaptionButton(CKivPCaptionButton::HitPin);
    CKivPCaptionButton* pClose = FindCaptionButton(CKivPCaptionButton::HitCloseDocking);
    if (pClose != nullptr) pClose->m_bHidden = !CanBeClosed();
    if (pPin != nullptr) {
        // The pin only where the frame has an auto-hide strip on the edge
        // of the pane's slider, for a pane that may auto-hide.
        CFrameWnd* pFrame = GetDockSiteFrame();
        pPin->m_bHidden = !(CanAutoHide() && pFrame != nullptr &&
                            KivPFindAutoHideDockBar(pFrame, GetAutoHideAlignment()) != nullptr);
    }
    ArrangeCaptionButtons();
}

BOOL CKivPDockingControlBar::PreTranslateMessage(MSG* pMsg) {
    const UINT msg = pMsg->message;
    // The caption buttons' tips see the mouse and the keys.
    const BOOL bRelay = (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) ||
                        (msg >= WM_NCMOUSEMOVE && msg <= WM_NCMBUTTONDBLCLK) || msg == WM_KEYDOWN ||
                        msg == WM_SYSKEYDOWN;
    if (bRelay && m_ToolTip.GetSafeHwnd() != nullptr) {
        if (msg == WM_NCMOUSEMOVE && pMsg->hwnd == m_hWnd) {
            // The buttons lie in the caption, outside the client area: the
            // tip is told of the move in client coordinates.
            MSG msgClient = *pMsg;
            CPoint pt(static_cast<short>(LOWORD(pMsg->lParam)), static_cast<short>(HIWORD(pMsg->lParam)));
            ScreenToClient(&pt);
            msgClient.message = WM_MOUSEMOVE;
            msgClient.wParam = 0;
            msgClient.lParam = MAKELPARAM(pt.x, pt.y);
            m_ToolTip.RelayEvent(&msgClient);
        } else {
            m_ToolTip.RelayEvent(pMsg);
        }
    }
    if (msg == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) {
        // Esc ends a caption drag (of the pane, or of its tabbed bar).
        if (m_bCaptionDrag && GetDockMode() == 2) {
            PostMessage(WM_CANCELMODE);
            return TRUE;
        }
        CKivPBaseTabbedBar* pTabbedBar = GetParentTabbedBar();
        if (pTabbedBar != nullptr && pTabbedBar->m_bCaptionDrag) {
            pTabbedBar->PostMessage(WM_CANCELMODE);
            return TRUE;
        }
    }
    return CKivPControlBar::PreTranslateMessage(pMsg);
}

void CKivPDockingControlBar::OnRButtonDown(UINT nFlags, CPoint point) {
    SetFocus();
    CKivPControlBar::OnRButtonDown(nFlags, point);
}

void CKivPDockingControlBar::OnContextMenu(CWnd* pWnd, CPoint point) {
    if (m_bCaptionDrag) return;
    CKivPControlBar::OnContextMenu(pWnd, point);
}

BOOL CKivPDockingControlBar::OnToolTipText(UINT, NMHDR* pNMHDR, LRESULT* pResult) {
    auto* pTTT = reinterpret_cast<NMTTDISPINFOA*>(pNMHDR);
    static CString strTip;
    const UINT_PTR nTool = pNMHDR->idFrom;
    if (nTool == 1) {
        strTip = LibraryString(16032, "Close");
    } else {
        const BOOL bAll = CtrlDown() && IsAutoHideAllAllowed();
        strTip = bAll ? LibraryString(16036, "Auto Hide All") : LibraryString(16033, "Auto Hide");
    }
    pTTT->lpszText = const_cast<LPSTR>(static_cast<LPCSTR>(strTip));
    if (pResult != nullptr) *pResult = 0;
    return TRUE;
}
