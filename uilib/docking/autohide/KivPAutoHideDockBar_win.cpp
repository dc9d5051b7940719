// The auto-hide strip: one row of auto-hide tool bars, lined up from the
// row's start, and taking panes (or groups of panes) out of auto-hide.
#include "KivPAutoHideDockBar.h"

#include "KivPBarPaintLock.h"

#include "KivPAutoHideButton.h"
#include "KivPAutoHideToolBar.h"
#include "KivPBaseTabWnd.h"
#include "KivPBaseTabbedBar.h"
#include "KivPDockBarRow.h"
#include "KivPDockingControlBar.h"
#include "KivPSystemData.h"
#include "KivPVisualManager.h"

#include <vector>

// Keeps a strip's tool bars in one row and brings their panes back from auto-hide. A bar enters
// through DockControlBar, which makes the row on first use, and AdjustLayout then lines the row
// up. A group is held as first and last marks on neighbouring bars, so whatever changes the row
// must keep the marks in step: GroupHeadOf walks back along them and RemoveControlBar repairs
// them. UnSetAutoHideGroup records what the strip showed before the first pane leaves.
IMPLEMENT_DYNCREATE(CKivPAutoHideDockBar, CKivPDockBar)

BEGIN_MESSAGE_MAP(CKivPAutoHideDockBar, CKivPDockBar)
ON_WM_PAINT()
END_MESSAGE_MAP()

CKivPAutoHideDockBar::CKivPAutoHideDockBar() = default;
CKivPAutoHideDockBar::~CKivPAutoHideDockBar() = default;

// Looks through the frame's direct children and returns the first strip that shares an alignment
// bit with dwAlignment. Bits outside CBRS_ALIGN_ANY are dropped first; with no alignment bit left
// the result is NULL.
CKivPAutoHideDockBar* KivPFindAutoHideDockBar(CWnd* pFrame, DWORD dwAlignment) {
    if (pFrame == nullptr || pFrame->GetSafeHwnd() == nullptr) return nullptr;
    dwAlignment &= CBRS_ALIGN_ANY;
    for (CWnd* p = pFrame->GetWindow(GW_CHILD); p != nullptr; p = p->GetNextWindow()) {
        // GetWindow may hand back a temporary CWnd, which would fail the class test; the permanent
        // map gives the real object, or NULL when there is none.
        CWnd* pWnd = CWnd::FromHandlePermanent(p->m_hWnd);
        if (pWnd == nullptr || !pWnd->IsKindOf(RUNTIME_CLASS(CKivPAutoHideDockBar))) continue;
        auto* pDockBar = static_cast<CKivPAutoHideDockBar*>(pWnd);
        if ((pDockBar->GetCurrentAlignment() & dwAlignment) != 0) return pDockBar;
    }
    return nullptr;
}

BOOL CKivPAutoHideDockBar::CanAcceptBar(const CKivPBaseControlBar* pBar) const {
    return pBar != nullptr && pBar->IsKindOf(RUNTIME_CLASS(CKivPAutoHideToolBar));
}

// A bar already on the strip is left alone, and the docking method is ignored. The computed
// thickness is used only when the row is made: a first bar 22 pixels high on a top strip gives a
// row of 22 + 2 = 24. Later bars join that row.
void CKivPAutoHideDockBar::DockControlBar(CKivPControlBar* pBar, int, LPCRECT lpRect) {
    if (pBar == nullptr || m_lstControlBars.Find(pBar) != nullptr) return;
    const BOOL bHorz = IsHorizontal();
    const CSize size = pBar->CalcFixedLayout(FALSE, bHorz);
    const int nThickness = (bHorz ? size.cy : size.cx) + m_nExtraSpace;
    CKivPDockBarRow* pRow = nullptr;
    if (!m_lstDockBarRows.IsEmpty()) {
        pRow = static_cast<CKivPDockBarRow*>(m_lstDockBarRows.GetHead());
    } else {
        pRow = AddRow(nullptr, nThickness);
        if (pRow == nullptr) return;
        pRow->m_nExtraThickness = m_nExtraSpace;
        // The gap lies on the client side: after the buttons on the left
        // and top strips, before them on the right and bottom ones.
        const DWORD dwAlign = GetCurrentAlignment();
        pRow->m_nExtraAlignment = (dwAlign & (CBRS_ALIGN_RIGHT | CBRS_ALIGN_BOTTOM)) != 0 ? 1 : 0;
    }
    if (pBar->GetParent() != this) pBar->OnDockedIntoBar(this, KIVP_DM_RECT);
    pRow->AddControlBar(pBar, KIVP_DM_RECT, lpRect, TRUE);
    ShowWindow(SW_SHOWNOACTIVATE);
    // Listed before the layout, because AdjustLayout walks m_lstControlBars to move the bars past
    // the gap on right and bottom strips.
    m_lstControlBars.AddTail(pBar);
    AdjustDockingLayout();
    CRect rectClient;
    GetClientRect(rectClient);
    AdjustLayout(rectClient);
}

// Runs the base layout, then arranges the row along the strip, then shifts the bars across it on
// right and bottom strips. The shift comes last because it reads the window positions the earlier
// steps left.
void CKivPAutoHideDockBar::AdjustLayout(LPCRECT lpRectNew) {
    // No rectangle: the buttons are re-arranged where the strip is.
    CRect rectClient;
    GetClientRect(rectClient);
    CKivPDockBar::AdjustLayout(lpRectNew != nullptr ? lpRectNew : &rectClient);
    if (m_lstDockBarRows.IsEmpty()) return;
    const CKivPSystemData& g = KivGlobalData();
    auto* pRow = static_cast<CKivPDockBarRow*>(m_lstDockBarRows.GetHead());
    pRow->ArrangeAutoHideBars(m_nOffsetStart + g.autoHideToolBarMargin, g.autoHideToolBarSpacing);
    if (pRow->m_nExtraAlignment != 1 || pRow->m_nExtraThickness == 0) return;
    // On the right and bottom strips the gap lies before the buttons.
    const BOOL bHorz = IsHorizontal();
    for (POSITION pos = m_lstControlBars.GetHeadPosition(); pos != nullptr;) {
        auto* pBar = static_cast<CKivPControlBar*>(m_lstControlBars.GetNext(pos));
        CRect rect;
        pBar->GetWindowRect(rect);
        ScreenToClient(rect);
        // Only the coordinate across the strip changes: with row offset 0 and a gap of 2, a bar at
        // x = 30 on a bottom strip goes to (30, 2). The position is set, not added to, so repeated
        // layouts do not push the bar further.
        const CPoint pt = bHorz ? CPoint(rect.left, pRow->GetRowOffset() + pRow->m_nExtraThickness)
                                : CPoint(pRow->GetRowOffset() + pRow->m_nExtraThickness, rect.top);
        pBar->SetWindowPos(nullptr, pt.x, pt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE, nullptr);
    }
}

// Repairs the group marks before the base class takes the bar out, while its neighbours can still
// be found in the row. In a group A, B, C, removing A makes B the first, removing C makes B the
// last, and removing B changes no mark.
void CKivPAutoHideDockBar::RemoveControlBar(CKivPControlBar* pBar) {
    if (CKivPDockBarRow* pRow = pBar != nullptr ? RowFromControlBar(pBar) : nullptr) {
        const CObList& lst = pRow->GetControlBarList();
        if (POSITION pos = lst.Find(pBar)) {
            POSITION posPrev = pos, posNext = pos;
            lst.GetPrev(posPrev);
            lst.GetNext(posNext);
            auto* pPrev = posPrev != nullptr ? static_cast<CKivPControlBar*>(lst.GetAt(posPrev)) : nullptr;
            auto* pNext = posNext != nullptr ? static_cast<CKivPControlBar*>(lst.GetAt(posNext)) : nullptr;
            // Without this, removing C from the groups A B and C D would leave D with no first
            // mark, and GroupHeadOf would walk from D back to A.
            if (pBar->m_bFirstInGroup && pNext != nullptr && !pNext->m_bFirstInGroup) pNext->m_bFirstInGroup = TRUE;
            if (pBar->m_bLastInGroup && pPrev != nullptr && !pPrev->m_bLastInGroup) pPrev->m_bLastInGroup = TRUE;
        }
    }
    CKivPDockBar::RemoveControlBar(pBar);
}

// One pass over each row that only adds marks and never clears one. Of three bars where only the
// third is marked as first, the first bar gets the first mark, the second gets the last mark when
// the third is reached, and the third gets the last mark after the loop: two groups.
void CKivPAutoHideDockBar::NormaliseGroupMarks() {
    for (POSITION posRow = m_lstDockBarRows.GetHeadPosition(); posRow != nullptr;) {
        auto* pRow = static_cast<CKivPDockBarRow*>(m_lstDockBarRows.GetNext(posRow));
        CKivPControlBar* pPrev = nullptr;
        const CObList& lst = pRow->GetControlBarList();
        for (POSITION pos = lst.GetHeadPosition(); pos != nullptr;) {
            auto* pBar = static_cast<CKivPControlBar*>(lst.GetNext(pos));
            if (pPrev == nullptr || pPrev->m_bLastInGroup) pBar->m_bFirstInGroup = TRUE;
            else if (pBar->m_bFirstInGroup) pPrev->m_bLastInGroup = TRUE;
            pPrev = pBar;
        }
        if (pPrev != nullptr) pPrev->m_bLastInGroup = TRUE;
    }
}

CKivPAutoHideToolBar* CKivPAutoHideDockBar::FindToolBarOf(const CKivPDockingControlBar* pBar) const {
    for (POSITION pos = m_lstControlBars.GetHeadPosition(); pos != nullptr;) {
        CObject* p = m_lstControlBars.GetNext(pos);
        if (!p->IsKindOf(RUNTIME_CLASS(CKivPAutoHideToolBar))) continue;
        auto* pToolBar = static_cast<CKivPAutoHideToolBar*>(p);
        if (pToolBar->FindButtonOf(pBar) != nullptr) return pToolBar;
    }
    return nullptr;
}

// Works in four stages: names the group's first pane as leader of the others, records what the
// strip showed, takes the panes out in strip order, then restores the front tab and the closed
// panes. Pass the bar that starts the group, as UnSetAutoHideGroupOf does; NULL repeats the call
// for each group head found.
void CKivPAutoHideDockBar::UnSetAutoHideGroup(CKivPAutoHideToolBar* pToolBar) {
    if (pToolBar == nullptr) {
        // Every group; the list shrinks as tool bars go.
        CObList lstHeads;
        for (POSITION pos = m_lstControlBars.GetHeadPosition(); pos != nullptr;) {
            auto* p = static_cast<CKivPControlBar*>(m_lstControlBars.GetNext(pos));
            if (p->IsKindOf(RUNTIME_CLASS(CKivPAutoHideToolBar)) && p->m_bFirstInGroup) lstHeads.AddTail(p);
        }
        for (POSITION pos = lstHeads.GetHeadPosition(); pos != nullptr;) {
            auto* p = static_cast<CKivPAutoHideToolBar*>(lstHeads.GetNext(pos));
            // Taking out one group may have removed a later head, so the pointer is looked up in
            // the list before it is followed.
            if (m_lstControlBars.Find(p) != nullptr) UnSetAutoHideGroup(p);
        }
        return;
    }
    CObList lstGroup;
    if (CKivPDockBarRow* pRow = RowFromControlBar(pToolBar)) pRow->CollectGroup(pToolBar, lstGroup);
    if (lstGroup.IsEmpty()) lstGroup.AddTail(pToolBar);
    // The group's first pane leads: the others come back as its tabs.
    auto* pFirst = static_cast<CKivPAutoHideToolBar*>(lstGroup.GetHead());
    pFirst->SetGroupLeader(nullptr);
    CKivPDockingControlBar* pLeader = pFirst->GetFirstAutoHideWindow();
    for (POSITION pos = lstGroup.GetHeadPosition(); pos != nullptr;) {
        auto* p = static_cast<CKivPAutoHideToolBar*>(lstGroup.GetNext(pos));
        if (p != pFirst) p->SetGroupLeader(pLeader);
    }
    pToolBar->SetGroupLeader(nullptr);
    // What the group showed on the strip: the pane of its active button,
    // and the panes closed while pinned (their buttons hidden). Windows
    // are named by handle: a pane may go while the others come back.
    struct Member {
        CKivPDockingControlBar* pBar;
        HWND hWnd;
        bool bShown;
    };
    std::vector<Member> members;
    // The tab in front when the group went, else the active button's.
    HWND hFront = nullptr, hActive = nullptr;
    for (POSITION pos = lstGroup.GetHeadPosition(); pos != nullptr;) {
        auto* p = static_cast<CKivPAutoHideToolBar*>(lstGroup.GetNext(pos));
        CKivPDockingControlBar* pBar = p->GetFirstAutoHideWindow();
        if (pBar == nullptr) continue;
        const CKivPAutoHideButton* pButton = p->FindButtonOf(pBar);
        // Read now, because the buttons can go once the panes leave. A pane without a button
        // counts as shown, so it is not closed at the end.
        members.push_back({pBar, pBar->GetSafeHwnd(), pButton == nullptr || pButton->IsVisible() != FALSE});
        if (p->m_bGroupFront) hFront = pBar->GetSafeHwnd();
        if (p->IsActiveInGroup()) hActive = pBar->GetSafeHwnd();
    }
    if (hFront != nullptr) hActive = hFront;
    auto alive = [](const Member& m) {
        // A live handle is not enough, since Windows can reuse it; the permanent map must still
        // lead to the same object. The stored pointer is compared here, not followed.
        return ::IsWindow(m.hWnd) && CWnd::FromHandlePermanent(m.hWnd) == m.pBar;
    };
    // Out of auto-hide, leader first so that the others find it docked.
    for (const Member& m : members) {
        if (!alive(m) || !m.pBar->IsAutoHideMode()) continue;
        // Fetched before the next line clears it. If the target's window no longer exists, the
        // pane comes back with no target.
        CKivPDockingControlBar* pTarget = m.pBar->GetAutoHideGroupLeader();
        m.pBar->SetAutoHideGroupLeader(nullptr);
        m.pBar->UnSetAutoHideMode(pTarget != nullptr && ::IsWindow(pTarget->GetSafeHwnd()) ? pTarget : nullptr);
    }
    if (members.size() < 2) return;
    // The tab that was in front is in front again; the panes closed while
    // pinned come back closed, as tabs of the group.
    for (const Member& m : members) {
        // A pane closed while pinned is not brought to the front, even if its button was the
        // active one.
        if (!alive(m) || m.hWnd != hActive || !m.bShown) continue;
        if (CKivPBaseTabbedBar* pTabbed = m.pBar->GetParentTabbedBar()) {
            CKivPBaseTabWnd* pTabs = pTabbed->GetUnderlyingTabWnd();
            const int iTab = pTabbed->FindTabOf(m.pBar);
            if (pTabs != nullptr && iTab >= 0 && pTabs->GetActiveTab() != iTab) pTabs->SetActiveTab(iTab);
        }
    }
    for (const Member& m : members)
        if (alive(m) && !m.bShown && m.pBar->GetParentTabbedBar() != nullptr) m.pBar->ShowControlBar(FALSE, FALSE, FALSE);
}

// Hands over the group's head, because UnSetAutoHideGroup collects from the bar it is given. A
// pane with no button on this strip is ignored; one that is alone in its group goes out directly,
// with no target.
void CKivPAutoHideDockBar::UnSetAutoHideGroupOf(CKivPDockingControlBar* pBar) {
    CKivPAutoHideToolBar* pToolBar = FindToolBarOf(pBar);
    if (pToolBar == nullptr) return;
    CObList lstGroup;
    CollectGroupOf(pToolBar, lstGroup);
    if (lstGroup.GetCount() > 1 && lstGroup.Find(pToolBar) != nullptr)
        UnSetAutoHideGroup(static_cast<CKivPAutoHideToolBar*>(lstGroup.GetHead()));
    else
        pBar->UnSetAutoHideMode(nullptr);
}

void CKivPAutoHideDockBar::CollectGroupOf(CKivPAutoHideToolBar* pToolBar, CObList& lstGroup) const {
    CKivPAutoHideToolBar* pHead = GroupHeadOf(pToolBar);
    if (CKivPDockBarRow* pRow = pHead != nullptr ? RowFromControlBar(pHead) : nullptr) pRow->CollectGroup(pHead, lstGroup);
}

CKivPAutoHideToolBar* CKivPAutoHideDockBar::GroupHeadOf(CKivPAutoHideToolBar* pToolBar) const {
    CKivPDockBarRow* pRow = RowFromControlBar(pToolBar);
    if (pRow == nullptr) return nullptr;
    const CObList& lst = pRow->GetControlBarList();
    POSITION pos = lst.Find(pToolBar);
    CKivPControlBar* pHead = pToolBar;
    // Back to the bar that starts the group (the row's first at the latest).
    while (pos != nullptr && !pHead->m_bFirstInGroup) {
        // GetPrev returns the bar at pos and then steps back, so its result is the bar already
        // looked at; GetAt reads the one before it.
        lst.GetPrev(pos);
        if (pos == nullptr) break;
        pHead = static_cast<CKivPControlBar*>(lst.GetAt(pos));
    }
    return pHead->IsKindOf(RUNTIME_CLASS(CKivPAutoHideToolBar)) ? static_cast<CKivPAutoHideToolBar*>(pHead) : pToolBar;
}

// Takes out this pane alone, where UnSetAutoHideGroupOf takes its whole group.
void CKivPAutoHideDockBar::UnSetAutoHideMode(CKivPDockingControlBar* pBar) {
    if (pBar == nullptr) {
        UnSetAutoHideGroup(nullptr);
        return;
    }
    if (FindToolBarOf(pBar) != nullptr) pBar->UnSetAutoHideMode(nullptr);
}

// Paints only the background; the tool bars are child windows and draw their own buttons. The lock
// is declared before the CPaintDC, so it is released after it.
void CKivPAutoHideDockBar::OnPaint() {
    CKivPBarPaintLock paintLock;
    CPaintDC dc(this);
    CRect rect;
    GetClientRect(rect);
    dc.FillRect(rect, &KivGlobalData().barFaceBrush);
}
