// A tool bar's linked bar: the two share a row or each has a row of its
// own on the same dock bar; the chevron's row toggle switches between them.
#include "KivPToolBar.h"

#include "KivPDockBar.h"
#include "KivPDockBarRow.h"

void CKivPToolBar::SetLinkedBar(CKivPToolBar* pBar, BOOL bLinkedFirst) {
    // Both ends know of the link, so that the bar that goes first unlinks the other.
    if (m_pLinkedBar != nullptr && m_pLinkedBar != pBar && m_pLinkedBar->m_pLinkedBar == this) {
        m_pLinkedBar->m_pLinkedBar = nullptr;
        m_pLinkedBar->m_bLinked = FALSE;
    }
    m_pLinkedBar = pBar != this ? pBar : nullptr;
    m_bLinked = m_pLinkedBar != nullptr;
    m_bLinkedFirst = m_bLinked && bLinkedFirst;
    if (m_pLinkedBar != nullptr) {
        m_pLinkedBar->m_pLinkedBar = this;
        m_pLinkedBar->m_bLinked = TRUE;
        m_pLinkedBar->m_bLinkedFirst = !m_bLinkedFirst;
    }
}

BOOL CKivPToolBar::IsSameDockBar() const {
    const CKivPToolBar* pOther = GetLinkedBar();
    return pOther != nullptr && GetParentDockBar() != nullptr && GetParentDockBar() == pOther->GetParentDockBar();
}

BOOL CKivPToolBar::IsSameRow() const {
    const CKivPToolBar* pOther = GetLinkedBar();
    return pOther != nullptr && GetDockBarRow() != nullptr && GetDockBarRow() == pOther->GetDockBarRow();
}

void CKivPToolBar::JoinLinkedBar() {
    CKivPToolBar* pOther = GetLinkedBar();
    if (pOther == nullptr || !IsSameDockBar() || IsSameRow()) return;
    CKivPToolBar* pMover = m_bLinkedFirst ? pOther : this;
    CKivPToolBar* pStay = pMover == this ? pOther : this;
    CKivPDockBarRow* pFrom = pMover->GetDockBarRow();
    CKivPDockBarRow* pTo = pStay->GetDockBarRow();
    if (pFrom == nullptr || pTo == nullptr) return;
    // The row it leaves goes when it empties; the other row takes it at its end.
    pFrom->RemoveControlBar(pMover);
    pTo->AddControlBar(pMover, 4, nullptr, TRUE);
    pStay->GetParentDockBar()->AdjustDockingLayout();
    RedrawBoth();
}

void CKivPToolBar::SeparateLinkedBar() {
    CKivPToolBar* pOther = GetLinkedBar();
    if (pOther == nullptr || !IsSameRow()) return;
    CKivPToolBar* pMover = m_bLinkedFirst ? pOther : this;
    CKivPDockBar* pDockBar = pMover->GetParentDockBar();
    CKivPDockBarRow* pRow = pMover->GetDockBarRow();
    if (pDockBar == nullptr || pRow == nullptr) return;
    pRow->RemoveControlBar(pMover);
    // A new row just after the shared one.
    POSITION pos = pDockBar->m_lstDockBarRows.Find(pRow);
    if (pos != nullptr) pDockBar->m_lstDockBarRows.GetNext(pos);
    const BOOL bHorz = pDockBar->IsHorizontal();
    const CSize size = pMover->CalcFixedLayout(FALSE, bHorz);
    CKivPDockBarRow* pNew = pDockBar->AddRow(pos, bHorz ? size.cy : size.cx);
    if (pNew == nullptr) {
        pRow->AddControlBar(pMover, 4, nullptr, TRUE);
        return;
    }
    pNew->AddControlBar(pMover, 4, nullptr, FALSE);
    pDockBar->AdjustDockingLayout();
    RedrawBoth();
}

// Both bars moved within the dock bar: what they showed before is stale.
void CKivPToolBar::RedrawBoth() {
    for (CKivPToolBar* pBar : {this, GetLinkedBar()})
        if (pBar != nullptr && pBar->GetSafeHwnd() != nullptr)
            pBar->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
}
