/*
 * Prepares, sizes and draws the rows of a tool bar's customisation menu and carries out clicks on
 * them. SetItem ties a row to a button index and reads the check state from the bar; OnDraw splits
 * the row into a check column (DrawCheck) and a picture and text part (DrawEntry), which both read
 * m_nStyle. A click changes the bar first, then the row's own flags, then redraws bar and menu.
 * The static m_pWndToolBar has to be set before any of this can reach a bar.
 */
#include "KivPCustomizeMenuButton.h"

#include "KivPPopupMenu.h"
#include "KivPPopupMenuBar.h"
#include "KivPToolBar.h"
#include "KivPVisualManager.h"
#include "KivPButtonImages.h"
#include "KivPMenuImages.h"
#include "KivPSystemData.h"

IMPLEMENT_SERIAL(CKivPCustomizeMenuButton, CKivPToolbarMenuButton, 0xFFFF)

CKivPToolBar* CKivPCustomizeMenuButton::m_pWndToolBar = nullptr;

CKivPCustomizeMenuButton::CKivPCustomizeMenuButton(UINT uiID, HMENU hMenu, int iImage, LPCTSTR lpszText,
                                                   BOOL bUserButton)
    : CKivPToolbarMenuButton(uiID, hMenu, iImage, lpszText, bUserButton) {}

// Reads m_bIsSeparatorEntry and m_pWndToolBar, so both must be set before the call; without a bar,
// or with no button at iIndex, the row comes out unchecked.
void CKivPCustomizeMenuButton::SetItem(int iIndex, BOOL bExistsOnBar, BOOL bAddSeparator) {
    m_iButtonIndex = iIndex;
    m_bExistsOnBar = bExistsOnBar;
    m_bAddSeparator = bAddSeparator;
    m_bIsButtonVisible = FALSE;
    // ResetEntry is a marker, not a position, so it must not reach GetButton.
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
    CKivPVisualManager* pTheme = CKivPVisualManager::GetInstance();
    if (m_bIsSeparatorEntry) {
        CRect rectLine = rect;
        // With a margin of 2 and images 16 wide the line starts 34 pixels in, clear of the check
        // column, which ends at 18.
        rectLine.left += pTheme->GetMenuImageMargin() + 2 * CKivPToolBar::GetMenuImageSize().cx;
        pTheme->OnDrawSeparator(pDC, m_pWndParent, rectLine, FALSE);
        return;
    }
    if (m_bIsRowToggle) {
        CKivPToolbarMenuButton::OnDraw(pDC, rect, pImages, bHorz, bCustomizeMode, bHighlight, bDrawBorder,
                                       bGrayDisabledButtons);
        return;
    }
    // The bits set below serve this one drawing. There is no return between here and the restore
    // at the end; a new one would leave the row disabled or checked for good.
    const UINT nSavedStyle = m_nStyle;
    if (!m_bIsEnabled) {
        m_nStyle |= TBBS_DISABLED_BIT;
        bHighlight = FALSE;
    } else if (bHighlight && m_bIsButtonVisible) {
        m_nStyle |= TBBS_CHECKED_BIT;
    }
    const CKivPSystemData& g = KivGlobalData();
    COLORREF clrText = (m_nStyle & TBBS_DISABLED_BIT) ? g.grayTextColor : g.buttonTextColor;
    if (bHighlight) {
        pTheme->OnHighlightMenuItem(pDC, this, rect, clrText);
        // Dark on a light highlight, light on a dark one, as the text of
        // the bars reads on the face.
        const COLORREF t = g.buttonTextColor;
        // All three channels must exceed 128 to count as light: white button text gives black
        // here, black or pure yellow text gives white. This replaces whatever colour was chosen
        // before.
        clrText = GetRValue(t) > 0x80 && GetGValue(t) > 0x80 && GetBValue(t) > 0x80 ? RGB(0, 0, 0)
                                                                                   : RGB(255, 255, 255);
    }
    CRect rectCheck = rect;
    rectCheck.right = rect.left + pTheme->GetMenuImageMargin() + CKivPToolBar::GetMenuImageSize().cx;
    DrawCheck(pDC, rectCheck);
    CRect rectEntry = rect;
    rectEntry.left = rectCheck.right;
    // Two pixels less height lift the centred picture and text by one: in a row 22 high they
    // centre on 10, not 11.
    rectEntry.bottom -= 2;
    DrawEntry(pDC, rectEntry, pImages, clrText);
    m_nStyle = nSavedStyle;
}

// Goes by m_bIsButtonVisible, not by the checked bit; a hidden button gets at most a border, when
// the bit is set regardless.
void CKivPCustomizeMenuButton::DrawCheck(CDC* pDC, const CRect& rectCheck) {
    CKivPVisualManager* pTheme = CKivPVisualManager::GetInstance();
    if (!m_bIsButtonVisible) {
        if (m_nStyle & TBBS_CHECKED_BIT) pTheme->OnDrawButtonBorder(pDC, this, rectCheck, 1);
        return;
    }
    const UINT nSavedStyle = m_nStyle;
    if (!(m_nStyle & TBBS_DISABLED_BIT)) {
        m_nStyle |= TBBS_CHECKED_BIT;
        DrawButtonInterior(pDC, rectCheck, FALSE, FALSE);
        CRect rectGlyph = rectCheck;
        rectGlyph.DeflateRect(1, 1);
        const CPoint ptCentre = rectGlyph.CenterPoint();
        CKivPMenuImages::Draw(pDC, CKivPMenuImages::IdCheck, CPoint(ptCentre.x - 5, ptCentre.y - 5));
    } else {
        CRect rectFill = rectCheck;
        rectFill.DeflateRect(0, 1);
        DrawButtonInterior(pDC, rectFill, FALSE, TRUE);
        CKivPMenuImages::Draw(pDC, CKivPMenuImages::IdCheck,
                              CPoint(rectCheck.left + rectCheck.Width() / 4, rectCheck.top + rectCheck.Height() / 4),
                              CKivPMenuImages::ImageGray);
    }
    pTheme->OnDrawButtonBorder(pDC, this, rectCheck, 1);
    m_nStyle = nSavedStyle;
}

void CKivPCustomizeMenuButton::DrawEntry(CDC* pDC, const CRect& rectEntry, CKivPButtonImages* pImages,
                                         COLORREF clrText) {
    CKivPVisualManager* pTheme = CKivPVisualManager::GetInstance();
    const CKivPSystemData& g = KivGlobalData();
    const BOOL bDisabled = (m_nStyle & TBBS_DISABLED_BIT) != 0;
    const int nMargin = pTheme->GetMenuImageMargin();
    // The button's picture in an image column of its own, as menu items
    // show theirs.
    CRect rectImage = rectEntry;
    rectImage.left += nMargin;
    rectImage.right = rectImage.left + CKivPToolBar::GetMenuImageSize().cx;
    // A row without a picture leaves the column blank, so its text still lines up with the other
    // rows.
    if (GetImage() >= 0 && pImages != nullptr) {
        const CSize sizeImage = pImages->GetDrawImageSize();
        pImages->Draw(pDC, rectImage.left + (rectImage.Width() - sizeImage.cx) / 2,
                      rectImage.top + (rectImage.Height() - sizeImage.cy) / 2, GetImage(), FALSE, bDisabled);
    }
    CRect rectText = rectEntry;
    // With margin 2 and images 16 wide, an entry starting at 18 has its picture column at 20 to 36
    // and its text at 43.
    rectText.left = rectImage.right + nMargin + 5;
    CString strLabel = m_strText;
    // Menu text may carry a shortcut after a tab, which is cut off here: "&Open\tCtrl+O" is drawn
    // as "&Open".
    const int iTab = strLabel.Find('\t');
    if (iTab >= 0) strLabel = strLabel.Left(iTab);
    if (strLabel.IsEmpty()) return;
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    const UINT uiFormat = DT_SINGLELINE | DT_VCENTER;
    if (bDisabled && pTheme->IsEmbossDisabledImage()) {
        CRect rectEtched = rectText;
        rectEtched.OffsetRect(1, 1);
        pDC->SetTextColor(g.buttonHighlightColor);
        ::DrawTextA(pDC->GetSafeHdc(), strLabel, strLabel.GetLength(), &rectEtched, uiFormat);
    }
    const COLORREF clrOld = pDC->SetTextColor(clrText);
    ::DrawTextA(pDC->GetSafeHdc(), strLabel, strLabel.GetLength(), &rectText, uiFormat);
    pDC->SetTextColor(clrOld);
    pDC->SetBkMode(nOldMode);
}

// The reset and row toggle rows hand the request to the bar and return FALSE; a button row changes
// the bar itself and returns TRUE, as do clicks that can do nothing.
BOOL CKivPCustomizeMenuButton::OnClickMenuItem() {
    if (m_bIsSeparatorEntry || !m_bIsEnabled) return TRUE;
    auto* pPopupBar = DYNAMIC_DOWNCAST(CKivPPopupMenuBar, m_pWndParent);
    if (pPopupBar != nullptr) {
        const int i = pPopupBar->ButtonToIndex(this);
        if (i != pPopupBar->GetHighlightedIndex()) pPopupBar->SetHighlighted(i);
    }
    CKivPToolBar* pBar = m_pWndToolBar;
    // Covers a bar object whose window is gone; m_pWndToolBar itself must be null or point to a
    // live object, as it is used to get the handle.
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
        // Toggles from the bar's current state, not from the row's flag, which may be out of date
        // if the bar changed while the menu was open.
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
        // While m_bExistsOnBar is FALSE, m_iButtonIndex counts in the bar's originals, not in its
        // present buttons; past the end FindIndex gives null and nothing changes.
        POSITION pos = originals.FindIndex(m_iButtonIndex);
        if (pos == nullptr) return TRUE;
        auto* pOriginal = static_cast<CKivPToolbarButton*>(originals.GetAt(pos));
        int iNew = pBar->InsertButtonCopy(*pOriginal, m_iButtonIndex);
        if (iNew < 0) iNew = pBar->InsertButtonCopy(*pOriginal);
        if (iNew < 0) return TRUE;
        if (pPopupBar != nullptr)
            for (int i = 0; i < pPopupBar->GetCount(); i++) {
                auto* pEntry = DYNAMIC_DOWNCAST(CKivPCustomizeMenuButton, static_cast<CObject*>(pPopupBar->GetButton(i)));
                // An insertion at 3 turns the rows for buttons 3, 4 and 5 into 4, 5 and 6 and
                // leaves 2 alone. Rows not on the bar count in the originals and keep their index;
                // ResetEntry must stay too, since 17017 would no longer match it.
                if (pEntry != nullptr && pEntry != this && pEntry->m_bExistsOnBar &&
                    pEntry->m_iButtonIndex != ResetEntry && pEntry->m_iButtonIndex >= iNew)
                    pEntry->m_iButtonIndex++;
            }
        // From here the index counts in the bar's own buttons, as the hide and show branch above
        // expects once m_bExistsOnBar is TRUE.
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
        // RDW_UPDATENOW repaints the menu before this returns, as it stays open and must show the
        // new check mark.
        if (CKivPPopupMenu* pPopup = pPopupBar->GetPopup())
            pPopup->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
    return TRUE;
}
