// A docking pane's two remembered places, each in a group of panes: where it
// lay in its group docked at a side of the frame, and where it lay in a
// floating frame of several panes. Storing one never touches the other, so
// that a double click takes the pane from either place back to the other.
#include "KivPDockingControlBar.h"

#include <algorithm>

#include "KivPBarContainerManager.h"
#include "KivPBaseTabWnd.h"
#include "KivPBaseTabbedBar.h"
#include "KivPDockManager.h"
#include "KivPMultiMiniFrameWnd.h"
#include "KivPSlider.h"

namespace {

// The tree of the group whose window is hGroup: a slider's group or a
// floating frame's (NULL when the window is gone).
CKivPBarContainerManager* GroupOf(HWND hGroup, bool bDocked) {
    if (hGroup == nullptr || !::IsWindow(hGroup)) return nullptr;
    CWnd* pWnd = CWnd::FromHandlePermanent(hGroup);
    if (bDocked) {
        auto* pSlider = DYNAMIC_DOWNCAST(CKivPSlider, pWnd);
        return pSlider != nullptr ? pSlider->GetContainerManager() : nullptr;
    }
    auto* pFrame = DYNAMIC_DOWNCAST(CKivPMultiMiniFrameWnd, pWnd);
    return pFrame != nullptr ? &pFrame->GetContainerManager() : nullptr;
}

// Whether the tree of the group whose window is hGroup still holds pNode.
bool GroupHolds(HWND hGroup, bool bDocked, const CKivPBarContainer* pNode) {
    CKivPBarContainerManager* pGroup = pNode != nullptr ? GroupOf(hGroup, bDocked) : nullptr;
    CKivPBarContainer* pRoot = pGroup != nullptr ? pGroup->GetRootContainer() : nullptr;
    return pRoot != nullptr && pRoot->FindSubContainer(pNode, CKivPBarContainer::findContainer) != nullptr;
}

// The side of rectOther that rectThis lies on.
DWORD SideOf(const CRect& rectThis, const CRect& rectOther) {
    if (rectThis.left >= rectOther.right) return CBRS_ALIGN_RIGHT;
    if (rectThis.right <= rectOther.left) return CBRS_ALIGN_LEFT;
    if (rectThis.top >= rectOther.bottom) return CBRS_ALIGN_BOTTOM;
    return CBRS_ALIGN_TOP;
}

}  // namespace

CKivPSlider* CKivPDockingControlBar::GetRecentSlider() const {
    const HWND hSlider = GetRecentDockInfo().m_docked.hGroup;
    return hSlider != nullptr && ::IsWindow(hSlider) ? DYNAMIC_DOWNCAST(CKivPSlider, CWnd::FromHandlePermanent(hSlider))
                                                     : nullptr;
}

CKivPMultiMiniFrameWnd* CKivPDockingControlBar::GetRecentMultiMiniFrame() const {
    const HWND hFrame = GetRecentDockInfo().m_floating.hGroup;
    return hFrame != nullptr && ::IsWindow(hFrame)
               ? DYNAMIC_DOWNCAST(CKivPMultiMiniFrameWnd, CWnd::FromHandlePermanent(hFrame))
               : nullptr;
}

CKivPBarContainer* CKivPDockingControlBar::GetRecentContainer(bool bDocked) const {
    // The node lives as long as its group's tree: it is trusted only while
    // that tree still holds it.
    const KivPRecentGroupPlace& place = GetRecentDockInfo().Half(bDocked);
    return GroupHolds(place.hGroup, bDocked, place.pos.pRecentContainer) ? place.pos.pRecentContainer : nullptr;
}

CKivPBarContainer* CKivPDockingControlBar::GetRecentTabbedBarContainer() const {
    const KivPRecentGroupPlace& place = GetRecentDockInfo().m_docked;
    return GroupHolds(place.hGroup, true, place.pos.pTabbedBarContainer) ? place.pos.pTabbedBarContainer : nullptr;
}

CKivPDockingControlBar* CKivPDockingControlBar::GetRecentTabbedBar() const {
    CKivPBarContainer* pNode = GetRecentTabbedBarContainer();
    if (pNode == nullptr) return nullptr;
    auto* pBar = dynamic_cast<CKivPDockingControlBar*>(
        GetRecentDockInfo().m_docked.pos.bIsLeft ? pNode->GetLeftBar() : pNode->GetRightBar());
    return pBar != nullptr && pBar != this && ::IsWindow(pBar->GetSafeHwnd()) ? pBar : nullptr;
}

void CKivPDockingControlBar::ReleaseRecentTabbedBarNode() {
    CKivPBarContainer* pNode = GetRecentTabbedBarContainer();
    GetRecentDockInfo().m_docked.pos.pTabbedBarContainer = nullptr;
    if (pNode != nullptr) pNode->Release();
}

void CKivPDockingControlBar::StoreTabbedBarPlace(const CKivPDockingControlBar* pTabbedBar) {
    // Only a tabbed bar docked in a group has a node to keep.
    CKivPSlider* pSlider = pTabbedBar != nullptr ? pTabbedBar->GetDefaultSlider() : nullptr;
    if (pSlider == nullptr || pTabbedBar->GetParentMiniFrame() != nullptr || pTabbedBar->IsAutoHideMode() ||
        pSlider->IsAutoHideMode() || pSlider->GetContainerManager() == nullptr)
        return;
    StoreGroupPlace(true, pSlider->GetContainerManager(), pSlider->m_hWnd, pTabbedBar);
}

void CKivPDockingControlBar::ForgetRecentPlace() {
    ReleaseRecentTabbedBarNode();
    CKivPBarContainer* pNode = GetRecentContainer(true);
    CKivPSlider* pSlider = GetRecentSlider();
    GetRecentDockInfo().m_docked.pos.pRecentContainer = nullptr;
    GetRecentDockInfo().m_docked.hGroup = nullptr;
    if (pNode != nullptr) pNode->Release();
    // The group it left empty was kept for it alone.
    if (pSlider != nullptr && pSlider != GetDefaultSlider() && pSlider->IsDefault() && !pSlider->IsAutoHideMode())
        pSlider->DestroyIfEmpty();
}

void CKivPDockingControlBar::ForgetRecentFloatingPlace() {
    CKivPBarContainer* pNode = GetRecentContainer(false);
    KivPRecentGroupPlace& place = GetRecentDockInfo().m_floating;
    place.pos.pRecentContainer = nullptr;
    place.hGroup = nullptr;
    place.hNeighbour = nullptr;
    if (pNode != nullptr) pNode->Release();
}

void CKivPDockingControlBar::ReleaseRecentNodes() {
    // A group kept empty for it alone goes with it, unless the frame is
    // going too (it takes its groups along; it hides first).
    CFrameWnd* pSite = GetDockSiteFrame();
    if (pSite != nullptr && pSite->IsWindowVisible()) {
        ForgetRecentPlace();
    } else {
        ReleaseRecentTabbedBarNode();
        CKivPBarContainer* pNode = GetRecentContainer(true);
        GetRecentDockInfo().m_docked.pos.pRecentContainer = nullptr;
        GetRecentDockInfo().m_docked.hGroup = nullptr;
        if (pNode != nullptr) pNode->Release();
    }
    // The floating frame it left tidies its tree (and goes when empty).
    CKivPMultiMiniFrameWnd* pFrame = GetRecentMultiMiniFrame();
    ForgetRecentFloatingPlace();
    if (pFrame != nullptr) pFrame->PostMessage(KivPCheckEmptyMiniFrameMessage());
}

void CKivPDockingControlBar::TakeRecentPlaceOf(const CKivPDockingControlBar* pOther, bool bDocked, bool bNode) {
    if (pOther == nullptr || pOther == this) return;
    // The other's node, while its tree holds it, is referenced for this
    // pane before its own is let go (it may be the same node).
    CKivPBarContainer* pNew = bNode ? pOther->GetRecentContainer(bDocked) : nullptr;
    CKivPBarContainer* pNewTabbed = bNode && bDocked ? pOther->GetRecentTabbedBarContainer() : nullptr;
    CKivPBarContainer* pOld = GetRecentContainer(bDocked);
    CKivPBarContainer* pOldTabbed = bDocked ? GetRecentTabbedBarContainer() : nullptr;
    if (pNew != nullptr) pNew->AddRef();
    if (pNewTabbed != nullptr) pNewTabbed->AddRef();
    KivPRecentGroupPlace& place = GetRecentDockInfo().Half(bDocked);
    place = pOther->GetRecentDockInfo().Half(bDocked);
    place.pos.pRecentContainer = pNew;
    place.pos.pTabbedBarContainer = pNewTabbed;
    if (pOld != nullptr) pOld->Release();
    if (pOldTabbed != nullptr) pOldTabbed->Release();
}

void CKivPDockingControlBar::TakeRecentPlacesOf(const CKivPDockingControlBar* pOther, bool bNodes) {
    if (pOther == nullptr || pOther == this) return;
    CKivPRecentDockInfo& info = GetRecentDockInfo();
    const KivPRecentGroupPlace docked = info.m_docked, floating = info.m_floating;
    info = pOther->GetRecentDockInfo();
    info.m_docked = docked;
    info.m_floating = floating;
    TakeRecentPlaceOf(pOther, true, bNodes);
    TakeRecentPlaceOf(pOther, false, bNodes);
}

void CKivPDockingControlBar::SetRecentSiblings(const std::vector<KivPContainerBar*>& siblings, bool bDocked) {
    std::vector<HWND>& handles = GetRecentDockInfo().Half(bDocked).siblings;
    handles.clear();
    for (KivPContainerBar* pBar : siblings)
        if (auto* pWnd = dynamic_cast<CWnd*>(pBar); pWnd != nullptr && pWnd->GetSafeHwnd() != nullptr)
            handles.push_back(pWnd->m_hWnd);
}

std::vector<KivPContainerBar*> CKivPDockingControlBar::GetRecentSiblings(bool bDocked) const {
    std::vector<KivPContainerBar*> bars;
    for (HWND h : GetRecentDockInfo().Half(bDocked).siblings)
        if (::IsWindow(h))
            if (auto* pBar = dynamic_cast<KivPContainerBar*>(CWnd::FromHandlePermanent(h))) bars.push_back(pBar);
    return bars;
}

bool CKivPDockingControlBar::RemembersSlider(const KivPContainerSlider* pSlider) const {
    const auto* pWnd = dynamic_cast<const CKivPSlider*>(pSlider);
    // Only the place the pane itself stored there keeps the group: a tabbed
    // bar that goes with its last tab took its slider from its first tab.
    return pWnd != nullptr && pWnd->GetSafeHwnd() != nullptr && pWnd->m_hWnd == GetRecentDockInfo().m_docked.hGroup &&
           !m_bDestroying && GetRecentContainer(true) != nullptr;
}

bool CKivPDockingControlBar::CheckRecentDockState(const CKivPBarContainer* pNode) const {
    return pNode != nullptr && (pNode == GetRecentContainer(true) || pNode == GetRecentContainer(false));
}

void CKivPDockingControlBar::StoreGroupPlace(bool bDocked, CKivPBarContainerManager* pGroup, HWND hGroup,
                                             const CKivPDockingControlBar* pTabbedBar) {
    KivPRecentGroupPlace& place = GetRecentDockInfo().Half(bDocked);
    // The floating frame it left before, which kept its node for it.
    const HWND hFrameBefore = !bDocked && place.hGroup != hGroup ? place.hGroup : nullptr;
    // The node of the group's tree that holds it, its side and share
    // there: where it goes back to. Given the tabbed bar the pane is a tab
    // of, the tabbed bar's (its way back among the tabs) in their place.
    const CKivPDockingControlBar* pStored = pTabbedBar != nullptr ? pTabbedBar : this;
    CKivPBarContainer* pOldNode = GetRecentContainer(bDocked);
    CKivPBarContainer* pOldTabbed = bDocked ? GetRecentTabbedBarContainer() : nullptr;
    BOOL bLeft = TRUE;
    CKivPBarContainer* pNode =
        pGroup != nullptr ? pGroup->FindContainer(const_cast<CKivPDockingControlBar*>(pStored), bLeft) : nullptr;
    if (pNode != nullptr) pNode->AddRef();
    if (pOldNode != nullptr) pOldNode->Release();
    if (pOldTabbed != nullptr) pOldTabbed->Release();
    place.pos.pRecentContainer = nullptr;
    place.pos.pTabbedBarContainer = nullptr;
    if (pNode != nullptr) {
        (pTabbedBar != nullptr ? place.pos.pTabbedBarContainer : place.pos.pRecentContainer) = pNode;
        KivPRc rcNode;
        pNode->GetWindowRect(rcNode, TRUE);
        const KivPRc rcBar = pStored->GetBarWindowRect();
        CKivPSlider* pSlider = bDocked ? pStored->GetDefaultSlider() : nullptr;
        const bool bHorz = pNode->GetSlider() != nullptr ? pNode->IsSliderHorz() != FALSE
                           : pSlider != nullptr      ? (pSlider->GetCurrentAlignment() & CBRS_ORIENT_HORZ) != 0
                                                     : rcNode.Width() > rcNode.Height();
        const int nNode = bHorz ? rcNode.Height() : rcNode.Width(), nBar = bHorz ? rcBar.Height() : rcBar.Width();
        place.pos.rect = rcBar;
        place.pos.bIsLeft = bLeft != FALSE;
        place.pos.nNodeLength = nNode;
        place.pos.nPercent = nNode > 0 ? std::clamp((nBar * 100 + nNode - 1) / nNode, 1, 99) : 50;
    }
    place.hGroup = hGroup;
    // That frame waits for it no more: it goes once it finds itself empty.
    if (hFrameBefore != nullptr && ::IsWindow(hFrameBefore))
        ::PostMessage(hFrameBefore, KivPCheckEmptyMiniFrameMessage(), 0, 0);
    // The neighbour it lies beside, and on which side of it.
    place.hNeighbour = nullptr;
    if (pGroup == nullptr) return;
    CRect rectThis;
    pStored->GetWindowRect(rectThis);
    for (KivPContainerBar* pBar : pGroup->GetBars()) {
        auto* pOther = dynamic_cast<CKivPDockingControlBar*>(pBar);
        if (pOther == nullptr || pOther == this || pOther == pStored || !::IsWindow(pOther->m_hWnd)) continue;
        CRect rectOther;
        pOther->GetWindowRect(rectOther);
        place.hNeighbour = pOther->m_hWnd;
        place.dwSide = SideOf(rectThis, rectOther);
        break;
    }
}

void CKivPDockingControlBar::StoreRecentDockInfo() {
    // An auto-hidden pane keeps the place it had when it was pinned: its
    // auto-hide slider is no place to go back to.
    if (m_bAutoHideMode) return;
    // In a floating frame of several panes the frame's place is stored: the
    // place where the pane was docked stays for its way back.
    if (auto* pFrame = DYNAMIC_DOWNCAST(CKivPMultiMiniFrameWnd, GetParentMiniFrame())) {
        pFrame->StoreRecentContainer(this);
        return;
    }
    CKivPControlBar::StoreRecentDockInfo();
    m_nRestoredGroupPlace = 0;
    m_nRestoredTabPeerID = 0;
    // A place stored while it is no tab replaces the group it left.
    if (GetParentTabbedBar() == nullptr) m_hRecentTabbedBar = nullptr;
    CKivPSlider* pSlider = GetDefaultSlider();
    if (pSlider == nullptr || GetParentMiniFrame() != nullptr) return;
    StoreGroupPlace(true, pSlider->GetContainerManager(), pSlider->m_hWnd);
    GetRecentDockInfo().m_dwRecentAlignmentToFrame = pSlider->GetCurrentAlignment();
    NoteSideExtent(pSlider->GetCurrentAlignment());
}

BOOL CKivPDockingControlBar::DockToRecentPos() {
    // Back among the tabs of the group it was torn off, when that group is
    // still there; else beside the neighbour it left when that one is
    // still docked, else at the frame edge it was docked at.
    // The bar that lies where its tabbed bar lay in its docked group comes
    // first: the tabbed bar's node is kept for it however the group moved.
    CKivPDockingControlBar* pAtTabbedPlace = GetRecentTabbedBar();
    const HWND hGroup = pAtTabbedPlace != nullptr      ? pAtTabbedPlace->m_hWnd
                        : m_hRecentTabbedBar != nullptr ? m_hRecentTabbedBar
                                                        : RestoredTabbedBar();
    m_hRecentTabbedBar = nullptr;
    m_nRestoredTabPeerID = 0;
    auto* pGroup = hGroup != nullptr && ::IsWindow(hGroup)
                       ? dynamic_cast<CKivPDockingControlBar*>(CWnd::FromHandlePermanent(hGroup))
                       : nullptr;
    if (pGroup != nullptr && pGroup != this && pGroup->IsWindowVisible() && !pGroup->IsAutoHideMode() &&
        AttachToTabWnd(pGroup, KIVP_DM_DBL_CLICK, TRUE) != nullptr) {
        // Its tab where it was among the others.
        if (CKivPBaseTabbedBar* pTabbed = GetParentTabbedBar()) {
            CKivPBaseTabWnd* pTabs = pTabbed->GetUnderlyingTabWnd();
            const int iTab = pTabbed->FindTabOf(this);
            if (pTabs != nullptr && iTab >= 0 && m_nRecentTab >= 0 && m_nRecentTab < iTab) {
                pTabs->MoveTab(iTab, m_nRecentTab);
                pTabs->SetActiveTab(m_nRecentTab);
            }
        }
        m_nRecentTab = -1;
        ReleaseRecentTabbedBarNode();
        ShowWindow(SW_SHOWNOACTIVATE);
        return TRUE;
    }
    KivPRecentGroupPlace& place = GetRecentDockInfo().m_docked;
    // Back into the node of its group it left, at its side and share there,
    // while that group still lies at the frame's side.
    CKivPSlider* pGroupSlider = GetRecentSlider();
    CKivPBarContainer* pNode = GetRecentContainer(true);
    // A tab whose tabbed bar went, nothing else taking its side of the
    // node that held it: there, at the tabbed bar's side and share (the
    // group's other tabs that come back join it there).
    CKivPBarContainer* pTabbedNode = GetRecentTabbedBarContainer();
    const bool bTabbedNode = pNode == nullptr && pTabbedNode != nullptr &&
                             (place.pos.bIsLeft ? pTabbedNode->GetLeftBar() : pTabbedNode->GetRightBar()) == nullptr &&
                             (place.pos.bIsLeft ? pTabbedNode->GetLeftContainer() : pTabbedNode->GetRightContainer()) == nullptr;
    if (bTabbedNode) pNode = pTabbedNode;
    if (pNode != nullptr && pGroupSlider->IsDefault() && !pGroupSlider->IsAutoHideMode() &&
        pGroupSlider->GetContainerManager() != nullptr && !pGroupSlider->GetContainerManager()->HasBar(this)) {
        CWnd* pSite = pGroupSlider->GetParent();
        if (pSite != nullptr && GetParent() != pSite) ChangeParent(pSite, KIVP_DM_RECT);
        m_dwBarStyle &= ~CBRS_FLOATING;
        SetDefaultSlider(pGroupSlider);
        SetBarAlignment(pGroupSlider->GetCurrentAlignment());
        EnableGripper(TRUE);
        pGroupSlider->AddRecentControlBar(this, pNode);
        if (pGroupSlider->GetContainerManager()->HasBar(this)) {
            (bTabbedNode ? place.pos.pTabbedBarContainer : place.pos.pRecentContainer) = nullptr;
            pNode->Release();
            ShowWindow(SW_SHOWNOACTIVATE);
            pGroupSlider->CheckVisibility();
            AdjustDockingLayout();
            return TRUE;
        }
        SetDefaultSlider(nullptr);
    }
    ReleaseRecentTabbedBarNode();
    // Its node is gone or taken by others, and the neighbour it left is no
    // longer beside it there, while its group still holds panes at the
    // frame's side: back into that group, beside a pane it left there, on
    // the side where it lay, at its size then as far as the group allows.
    CWnd* pRecentNeighbour = place.hNeighbour != nullptr && ::IsWindow(place.hNeighbour)
                                 ? CWnd::FromHandlePermanent(place.hNeighbour)
                                 : nullptr;
    auto* pLeftBeside = dynamic_cast<CKivPDockingControlBar*>(pRecentNeighbour);
    if (pLeftBeside != nullptr && pLeftBeside->GetParentTabbedBar() != nullptr)
        pLeftBeside = pLeftBeside->GetParentTabbedBar();
    const bool bNeighbourInGroup = pLeftBeside != nullptr && pGroupSlider != nullptr &&
                                   pLeftBeside->GetDefaultSlider() == pGroupSlider &&
                                   pLeftBeside->GetParentMiniFrame() == nullptr;
    if (!bNeighbourInGroup && pGroupSlider != nullptr && pGroupSlider->IsDefault() && !pGroupSlider->IsAutoHideMode() &&
        pGroupSlider->GetContainerManager() != nullptr && !pGroupSlider->GetContainerManager()->IsEmpty() &&
        !pGroupSlider->GetContainerManager()->HasBar(this)) {
        CWnd* pSite = pGroupSlider->GetParent();
        if (pSite != nullptr && GetParent() != pSite) ChangeParent(pSite, KIVP_DM_RECT);
        if (!place.pos.rect.IsEmpty())
            SetWindowPos(nullptr, 0, 0, place.pos.rect.Width(), place.pos.rect.Height(),
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        m_dwBarStyle &= ~CBRS_FLOATING;
        SetDefaultSlider(pGroupSlider);
        SetBarAlignment(pGroupSlider->GetCurrentAlignment());
        EnableGripper(TRUE);
        if (pGroupSlider->AddControlBarByRecentInfo(this, place.pos)) {
            ShowWindow(SW_SHOWNOACTIVATE);
            AdjustDockingLayout();
            return TRUE;
        }
        SetDefaultSlider(nullptr);
    }
    auto* pTarget = dynamic_cast<CKivPDockingControlBar*>(pRecentNeighbour);
    // A neighbour that became a tab stands in its tabbed bar.
    if (pTarget != nullptr && pTarget->GetParentTabbedBar() != nullptr) pTarget = pTarget->GetParentTabbedBar();
    if (pTarget != nullptr && pTarget->GetDefaultSlider() != nullptr && pTarget->GetParentMiniFrame() == nullptr &&
        !pTarget->IsAutoHideMode()) {
        if (DockToBarSide(pTarget, place.dwSide)) return TRUE;
    }
    // A group of its own, at the place among the frame's groups that the
    // one it left had when the layout was saved.
    const int nPlace = m_nRestoredGroupPlace;
    m_nRestoredGroupPlace = 0;
    if (!DockToFrameEdge(GetRecentDockInfo().m_dwRecentAlignmentToFrame)) return FALSE;
    CKivPDockManager* pManager = CKivPDockManager::FromFrame(GetDockSiteFrame());
    if (nPlace > 0 && pManager != nullptr && GetDefaultSlider() != nullptr) {
        pManager->PlaceGroupAt(GetDefaultSlider(), nPlace - 1);
        AdjustDockingLayout();
    }
    return TRUE;
}

void CKivPDockingControlBar::OnLButtonDblClk(UINT nFlags, CPoint point) {
    if (!CanFloat() || m_bAutoHideMode) {
        CKivPControlBar::OnLButtonDblClk(nFlags, point);
        return;
    }
    // A pane among others in a floating frame goes back to where it was
    // docked (a pane alone there is the frame's: its caption is the frame's).
    if (auto* pFrame = DYNAMIC_DOWNCAST(CKivPMultiMiniFrameWnd, GetParentMiniFrame())) {
        if (pFrame->GetControlBarCount() > 1) {
            pFrame->DockPaneBack(this);
            return;
        }
    } else if (GetParentMiniFrame() == nullptr && GetParentTabbedBar() == nullptr &&
               (GetBarStyle() & CBRS_FLOAT_MULTI) != 0) {
        // A docked pane that left a floating frame of several panes goes
        // back into it, at its place there, while that frame holds panes.
        CKivPMultiMiniFrameWnd* pFrame = GetRecentMultiMiniFrame();
        if (pFrame != nullptr && pFrame->GetControlBarCount() > 0 && pFrame->CanAcceptBar(this)) {
            OnBeforeDockRequest();
            // Out of its group first, which closes up behind it.
            UndockControlBar(FALSE);
            pFrame->DockBarToRecentPlace(this);
            if (GetParentMiniFrame() == pFrame) return;
        }
    }
    CKivPControlBar::OnLButtonDblClk(nFlags, point);
}
