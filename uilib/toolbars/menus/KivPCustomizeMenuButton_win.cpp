#include "KivPCustomizeMenuButton.h"

#include "KivPPopupMenu.h"
#include "KivPPopupMenuBar.h"
#include "KivPToolBar.h"
#include "KivPVisualManager.h"

IMPLEMENT_SERIAL(CKivPCustomizeMenuButton, CKivPToolbarMenuButton, 0xFFFF)

CKivPToolBar* CKivPCustomizeMenuButton::m_pWndToolBar = nullptr;

CKivPCustomizeMenuButton::CKivPCustomizeMenuButton(UINT uiID, HMENU hMenu, int iImage, LPCTSTR lpszText,
                                                   BOOL bUserButton)
    : CKivPToolbarMenuButton(uiID, hMenu, iImage, lpszText, bUserButton) {}

void CKivPCustomizeMenuButton::SetItem(int iIndex, BOOL bExistsOnBar, BOOL bAddSeparator) {
    m_iButtonIndex = iIndex;
    m_bExistsOnBar = bExistsOnBar;
    m_bAddSeparator = bAddSeparator;
    m_bIsButtonVisible = FALSE;
    if (iIndex != ResetEntry && !m_bIsSeparatorEntry && bExistsOnBar && m_pWndToolBar != nullptr)
        if (CKivPToolbarButton* pButton = m_pWndToolBar->GetButton(iIndex)) m_bIsButtonVisible = pButton->IsVisible();
    // The menu item draws the check mark of a visible button.
    if (m_bIsButtonVisible) m_nStyle |= TBBS_CHECKED_BIT;
    else m_nStyle &= ~TBBS_CHECKED_BIT;
}

void CKivPCustomizeMenuButton::CopyFrom(const CKivPToolbarButton& src) {
    CKivPToolbarMenuButton::CopyFrom(src);
    auto* pSrc = DYNAMIC_DOWNCAST(CKivPCustomizeMenuButton, const_cast<CKivPToolbarButton*>(&src));
    if (pSrc == nullptr) return;
    m_iButtonIndex = pSrc->m_iButtonIndex;
    m_bIsButtonVisible = pSrc->m_bIsButtonVisible;
    m_bIsSeparatorEntry = pSrc->m_bIsSeparatorEntry;
    m_bExistsOnBar = pSrc->m_bExistsOnBar;
    m_bAddSeparator = pSrc->m_bAddSeparator;
    m_bIsEnabled = pSrc->m_bIsEnabled;
    m_bIsRowToggle = pSrc->m_bIsRowToggle;
}

CSize CKivPCustomizeMenuButton::OnCalculateSize(CDC* pDC, const CSize& sizeDefault, BOOL bHorz) {
    if (m_bIsSeparatorEntry) return CSize(0, 4);
    return CKivPToolbarMenuButton::OnCalculateSize(pDC, sizeDefault, bHorz);
}

void CKivPCustomizeMenuButton::OnDraw(CDC* pDC, const CRect& rect, CKivPButtonImages* pImages, BOOL bHorz,
                                      BOOL bCustomizeMode, BOOL bHighlight, BOOL bDrawBorder,
                                      BOOL bGrayDisabledButtons) {
    if (m_bIsSeparatorEntry) {
        CRect rectLine = rect;
        rectLine.left += CKivPVisualManager::GetInstance()->GetMenuImageMargin() +
                         2 * CKivPToolBar::GetMenuImageSize().cx;
        CKivPVisualManager::GetInstance()->OnDrawSeparator(pDC, m_pWndParent, rectLine, FALSE);
        return;
    }
    const UINT nSavedStyle = m_nStyle;
    if (!m_bIsEnabled) {
        m_nStyle |= TBBS_DISABLED_BIT;
        bHighlight = FALSE;
    }
    CKivPToolbarMenuButton::OnDraw(pDC, rect, pImages, bHorz, bCustomizeMode, bHighlight, bDrawBorder,
                                   bGrayDisabledButtons);
    m_nStyle = nSavedStyle;
}

BOOL CKivPCustomizeMenuButton::OnClickMenuItem() {
    if (m_bIsSeparatorEntry || !m_bIsEnabled) return TRUE;
    auto* pPopupBar = DYNAMIC_DOWNCAST(CKivPPopupMenuBar, m_pWndParent);
    if (pPopupBar != nullptr) {
        const int i = pPopupBar->ButtonToIndex(this);
        if (i != pPopupBar->GetHighlightedIndex()) pPopupBar->SetHighlighted(i);
    }
    CKivPToolBar* pBar = m_pWndToolBar;
    if (pBar == nullptr || !::IsWindow(pBar->GetSafeHwnd())) return TRUE;
    if (m_iButtonIndex == ResetEntry) {
        // The bar asks the user and resets itself; the menu just closes.
        pBar->PostMessage(KIVTOOLBAR_RESETRPROMPT);
        return FALSE;
    }
    if (m_bIsRowToggle) {
        // The bar shares its linked bar's row or leaves it; the menu closes.
        if (pBar->IsSameRow()) pBar->SeparateLinkedBar();
        else pBar->JoinLinkedBar();
        return FALSE;
    }
    if (m_bExistsOnBar) {
        CKivPToolbarButton* pButton = pBar->GetButton(m_iButtonIndex);
        if (pButton == nullptr) return TRUE;
        m_bIsButtonVisible = !pButton->IsVisible();
        pButton->SetVisible(m_bIsButtonVisible);
        // The separator after a button comes and goes with it.
        CKivPToolbarButton* pNext = pBar->GetButton(m_iButtonIndex + 1);
        if (pNext != nullptr && pNext->IsSeparator()) pNext->SetVisible(m_bIsButtonVisible);
        if (m_bIsButtonVisible) m_nStyle |= TBBS_CHECKED_BIT;
        else m_nStyle &= ~TBBS_CHECKED_BIT;
    } else {
        // A button taken off the bar comes back from the bar's originals.
        const CObList& originals = pBar->GetOrigButtons();
        POSITION pos = originals.FindIndex(m_iButtonIndex);
        if (pos == nullptr) return TRUE;
        auto* pOriginal = static_cast<CKivPToolbarButton*>(originals.GetAt(pos));
        int iNew = pBar->InsertButtonCopy(*pOriginal, m_iButtonIndex);
        if (iNew < 0) iNew = pBar->InsertButtonCopy(*pOriginal);
        if (iNew < 0) return TRUE;
        if (pPopupBar != nullptr)
            for (int i = 0; i < pPopupBar->GetCount(); i++) {
                auto* pEntry = DYNAMIC_DOWNCAST(CKivPCustomizeMenuButton, static_cast<CObject*>(pPopupBar->GetButton(i)));
                if (pEntry != nullptr && pEntry != this && pEntry->m_bExistsOnBar &&
                    pEntry->m_iButtonIndex != ResetEntry && pEntry->m_iButtonIndex >= iNew)
                    pEntry->m_iButtonIndex++;
            }
        m_iButtonIndex = iNew;
        CKivPToolbarButton* pNext = pBar->GetButton(iNew + 1);
        if (m_bAddSeparator && (pNext == nullptr || !pNext->IsSeparator())) pBar->InsertSeparator(iNew + 1);
        m_bExistsOnBar = m_bIsButtonVisible = TRUE;
        m_nStyle |= TBBS_CHECKED_BIT;
    }
    pBar->AdjustLayout();
    pBar->AdjustDockingLayout();
    pBar->Invalidate();
    if (pPopupBar != nullptr) {
        pPopupBar->Invalidate();
        if (CKivPPopupMenu* pPopup = pPopupBar->GetPopup())
            pPopup->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
    return TRUE;
}
