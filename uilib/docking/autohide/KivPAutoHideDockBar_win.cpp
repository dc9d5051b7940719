// The auto-hide strip: one row of auto-hide tool bars, lined up from the
// row's start, and taking panes (or groups of panes) out of auto-hide.
#include "KivPAutoHideDockBar.h"

#include "KivPBarPaintLock.h"

#include "KivPAutoHideButton.h"
#include "KivPAutoHideToolBar.h"
#include "KivPDockBarRow.h"
#include "KivPDockingControlBar.h"
#include "KivPSystemData.h"
#include "KivPVisualManager.h"

#include <vector>

IMPLEMENT_DYNCREATE(CKivPAutoHideDockBar, CKivPDockBar)

BEGIN_MESSAGE_MAP(CKivPAutoHideDockBar, CKivPDockBar)
ON_WM_PAINT()
END_MESSAGE_MAP()

CKivPAutoHideDockBar::CKivPAutoHideDockBar() = default;
CKivPAutoHideDockBar::~CKivPAutoHideDockBar() = default;

CKivPAutoHideDockBar* KivPFindAutoHideDockBar(CWnd* pFrame, DWORD dwAlignment) {
    if (pFrame == nullptr || pFrame->GetSafeHwnd() == nullptr) return nullptr;
    dwAlignment &= CBRS_ALIGN_ANY;
    for (CWnd* p = pFrame->GetWindow(GW_CHILD); p != nullptr; p = p->GetNextWindow()) {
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
    m_lstControlBars.AddTail(pBar);
    AdjustDockingLayout();
    CRect rectClient;
    GetClientRect(rectClient);
    AdjustLayout(rectClient);
}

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
        const CPoint pt = bHorz ? CPoint(rect.left, pRow->GetRowOffset() + pRow->m_nExtraThickness)
                                : CPoint(pRow->GetRowOffset() + pRow->m_nExtraThickness, rect.top);
        pBar->SetWindowPos(nullptr, pt.x, pt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE, nullptr);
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
    // Out of auto-hide, leader first so that the others find it docked.
    std::vector<CKivPDockingControlBar*> bars;
    for (POSITION pos = lstGroup.GetHeadPosition(); pos != nullptr;) {
        auto* p = static_cast<CKivPAutoHideToolBar*>(lstGroup.GetNext(pos));
        if (CKivPDockingControlBar* pBar = p->GetFirstAutoHideWindow()) bars.push_back(pBar);
    }
    for (CKivPDockingControlBar* pBar : bars) {
        if (!::IsWindow(pBar->GetSafeHwnd()) || !pBar->IsAutoHideMode()) continue;
        CKivPDockingControlBar* pTarget = pBar->GetAutoHideGroupLeader();
        pBar->SetAutoHideGroupLeader(nullptr);
        pBar->UnSetAutoHideMode(pTarget != nullptr && ::IsWindow(pTarget->GetSafeHwnd()) ? pTarget : nullptr);
    }
}

void CKivPAutoHideDockBar::UnSetAutoHideMode(CKivPDockingControlBar* pBar) {
    if (pBar == nullptr) {
        UnSetAutoHideGroup(nullptr);
        return;
    }
    if (FindToolBarOf(pBar) != nullptr) pBar->UnSetAutoHideMode(nullptr);
}

void CKivPAutoHideDockBar::OnPaint() {
    CKivPBarPaintLock paintLock;
    CPaintDC dc(this);
    CRect rect;
    GetClientRect(rect);
    dc.FillRect(rect, &KivGlobalData().barFaceBrush);
}
