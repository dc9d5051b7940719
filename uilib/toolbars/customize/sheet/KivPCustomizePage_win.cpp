/*
 * Shows the commands of a category and lets one be dragged out. The sheet fills the category list,
 * where the item data of an entry is a list of buttons; choosing a category puts those buttons
 * into the command list as item data. The same pointers then serve drawing, the description and
 * the drag, so the buttons must outlive the rows. Drawing swaps a button's text for a moment, and
 * preparing a drag marks the button briefly.
 */
#include "KivPCustomizePage.h"

#include <vector>

#include "KivPCommandManager.h"
#include "KivPCustomizeRes.h"
#include "KivPCustomizeRules.h"
#include "KivPSystemData.h"
#include "KivPToolBar.h"
#include "KivPToolbarButton.h"
#include "KivPToolbarClipboard.h"
#include "KivPToolbarCustomize.h"
#include "KivPToolbarDropSource.h"
#include "KivPVisualManager.h"

IMPLEMENT_DYNAMIC(CKivPCustomizePage, CPropertyPage)

BEGIN_MESSAGE_MAP(CKivPCustomizeCommandsList, CListBox)
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CKivPCustomizePage, CPropertyPage)
ON_LBN_SELCHANGE(KIVP_IDC_CATEGORIES, OnSelchangeCategory)
ON_LBN_SELCHANGE(KIVP_IDC_COMMANDS, OnSelchangeCommands)
END_MESSAGE_MAP()

// ---- A button as an entry of the command list ------------------------------------------------

int CKivPToolbarButton::OnDrawOnCustomizeList(CDC* pDC, const CRect& rect, BOOL bSelected) {
    // The entry's background comes from the look.
    const COLORREF clrText = CKivPVisualManager::GetInstance()->OnDrawCommandsListItem(pDC, this, rect, bSelected);
    const CSize sizeMenuImage = CKivPToolBar::GetMenuImageSize();
    // With images 16 wide the image column is 22 wide, and the text starts 10 pixels after it, at
    // 32.
    const int cxImage = sizeMenuImage.cx + 6;
    CRect rectImage(rect.left, rect.top, rect.left + cxImage, rect.bottom);
    CRect rectText(rectImage.right + 10, rect.top, rect.right, rect.bottom);
    const int iImage = GetImage();
    CKivPButtonImages* pImages = nullptr;
    // A user button's image index counts in a different image set from that of other buttons; for
    // those, the normal set steps in when the menu set is empty.
    if (m_bUserButton) {
        pImages = CKivPToolBar::UserImages();
    } else {
        CKivPButtonImages& menu = CKivPToolBar::SharedImages(CKivPToolBar::ImgMenu);
        pImages = menu.GetCount() > 0 ? &menu : &CKivPToolBar::SharedImages(CKivPToolBar::ImgNormal);
    }
    // Without a matching image the text still keeps its place, so the entries stay aligned.
    if (pImages != nullptr && iImage >= 0 && iImage < pImages->GetCount()) {
        CKivPButtonImagesDrawState ds;
        if (pImages->PrepareDraw(ds, sizeMenuImage)) {
            const CSize size = pImages->GetDrawImageSize();
            pImages->Draw(pDC, rectImage.left + (rectImage.Width() - size.cx) / 2,
                          rectImage.top + (rectImage.Height() - size.cy) / 2, iImage);
            pImages->EndDraw(ds);
        }
    }
    CString strText = m_strText;
    // Text after a tab, by convention the shortcut of a menu item, is not shown.
    const int iTab = strText.Find('\t');
    if (iTab >= 0) strText = strText.Left(iTab);
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF clrOld = pDC->SetTextColor(clrText);
    pDC->DrawText(strText, &rectText, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    // Measured apart from the drawing, because rectText is the space available while the result is
    // the width needed: text 50 wide starting at 32 gives 82.
    CRect rectNeeded(0, 0, 0, 0);
    pDC->DrawText(strText, &rectNeeded, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
    pDC->SetTextColor(clrOld);
    pDC->SetBkMode(nOldMode);
    return rectText.left - rect.left + rectNeeded.Width();
}

// ---- The command list ------------------------------------------------------------------------

CKivPCustomizeCommandsList::CKivPCustomizeCommandsList() {
    const CSize size = CKivPToolBar::GetMenuImageSize();
    m_nItemWidth = size.cx + 6;
    m_nItemHeight = size.cy + 6;
}

void CKivPCustomizeCommandsList::MeasureItem(LPMEASUREITEMSTRUCT lpMIS) {
    lpMIS->itemWidth = static_cast<UINT>(m_nItemWidth);
    lpMIS->itemHeight = static_cast<UINT>(m_nItemHeight);
}

void CKivPCustomizeCommandsList::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    CRect rect = lpDIS->rcItem;
    if (rect.Height() < m_nItemHeight) rect.bottom = rect.top + m_nItemHeight;
    const BOOL bSelected = (lpDIS->itemState & ODS_SELECTED) && (lpDIS->itemState & ODS_FOCUS);
    const BOOL bMarked = (lpDIS->itemState & ODS_SELECTED) != 0;
    // Windows passes item -1 when an empty list has the focus; there is no button then, and plain
    // background is painted.
    auto* pButton = static_cast<int>(lpDIS->itemID) < 0 ? nullptr
                                                        : reinterpret_cast<CKivPToolbarButton*>(lpDIS->itemData);
    if (pButton == nullptr) {
        pDC->FillSolidRect(&lpDIS->rcItem, ::GetSysColor(COLOR_WINDOW));
        return;
    }
    // The entry draws with the text the list shows for it.
    CString strShown;
    GetText(static_cast<int>(lpDIS->itemID), strShown);
    // The button is shared with its category, so its own text is put back after drawing.
    const CString strOld = pButton->m_strText;
    pButton->m_strText = strShown;
    pButton->OnDrawOnCustomizeList(pDC, rect, bSelected);
    pButton->m_strText = strOld;
    // Selected while the list is not focused: framed only.
    if (bMarked && !bSelected) {
        CBrush brush(::GetSysColor(COLOR_HIGHLIGHT));
        pDC->FrameRect(&rect, &brush);
    }
}

DROPEFFECT CKivPCustomizeCommandsList::DragSelected(CPoint point) {
    const int iSel = GetCurSel();
    CRect rectItem;
    // GetCurSel may name a row although the press fell on the empty space below it, so the point
    // is tested against the row.
    if (iSel < 0 || GetItemRect(iSel, &rectItem) == LB_ERR || !rectItem.PtInRect(point)) return DROPEFFECT_NONE;
    auto* pButton = static_cast<CKivPToolbarButton*>(GetItemDataPtr(iSel));
    if (pButton == nullptr) return DROPEFFECT_NONE;
    COleDataSource* pSource = new COleDataSource;
    // The user value tells the bar that the command comes from this list.
    pButton->m_dwdItemData = 1;
    // The mark is needed only while the drag data is prepared; it is cleared at once, on failure
    // too.
    const BOOL bPrepared = KivPPrepareButtonDrag(*pButton, *pSource);
    pButton->m_dwdItemData = 0;
    if (!bPrepared) {
        // The data source is reference-counted, so it is let go by a release and not by delete.
        pSource->InternalRelease();
        return DROPEFFECT_NONE;
    }
    HCURSOR hCursor = ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(KIVP_IDC_DRAG_COMMAND));
    if (hCursor != nullptr) ::SetCursor(hCursor);
    ClientToScreen(&rectItem);
    CKivPToolbarDropSource& dropSource = KivPToolbarDropSource();
    dropSource.Reset(nullptr);
    SetCapture();
    const DROPEFFECT effect = pSource->DoDragDrop(DROPEFFECT_COPY, &rectItem, &dropSource);
    // The capture may have gone elsewhere during the drag, and must not be taken from its new
    // holder.
    if (GetCapture() == this) ::ReleaseCapture();
    pSource->InternalRelease();
    return effect;
}

void CKivPCustomizeCommandsList::OnLButtonDown(UINT nFlags, CPoint point) {
    // The base handler runs first because it moves the selection to the pressed row, which the
    // drag then uses.
    CListBox::OnLButtonDown(nFlags, point);
    const int iSel = GetCurSel();
    CRect rectItem;
    if (iSel < 0 || GetItemRect(iSel, &rectItem) == LB_ERR || !rectItem.PtInRect(point)) return;
    // The list's own button tracking ends here: the drag takes the mouse.
    SendMessage(WM_LBUTTONUP, nFlags, MAKELPARAM(point.x, point.y));
    DragSelected(point);
}

// ---- The page --------------------------------------------------------------------------------

CKivPCustomizePage::CKivPCustomizePage() : CPropertyPage(KIVP_IDD_COMMANDS_PAGE) {}

// The parent sheet is the fallback; the result is null when that is not a CKivPToolbarCustomize,
// so callers test it.
CKivPToolbarCustomize* CKivPCustomizePage::Sheet() const {
    return m_pOwnerSheet != nullptr ? m_pOwnerSheet : DYNAMIC_DOWNCAST(CKivPToolbarCustomize, GetParentSheet());
}

BOOL CKivPCustomizePage::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    // Both lists are bound to their controls before filling, as SelectCategory does nothing
    // without the command list's window.
    m_wndCategories.SubclassDlgItem(KIVP_IDC_CATEGORIES, this);
    m_wndCommands.SubclassDlgItem(KIVP_IDC_COMMANDS, this);
    if (CKivPToolbarCustomize* pSheet = Sheet()) pSheet->FillCategoriesListBox(m_wndCategories, TRUE);
    m_wndCategories.SetCurSel(0);
    SelectCategory(0);
    return TRUE;
}

void CKivPCustomizePage::SelectCategory(int iCategory) {
    if (m_wndCommands.GetSafeHwnd() == nullptr) return;
    // Redraw stays off while the rows are replaced, and both branches below reach the call that
    // turns it on again.
    m_wndCommands.SetRedraw(FALSE);
    m_wndCommands.ResetContent();
    // ResetContent sends no selection change, so the description and the selected button are
    // cleared here by hand.
    m_strDescription.Empty();
    m_pSelButton = nullptr;
    SetDlgItemText(KIVP_IDC_DESCRIPTION, m_strDescription);
    auto* pList = iCategory >= 0 ? static_cast<CObList*>(m_wndCategories.GetItemDataPtr(iCategory)) : nullptr;
    // GetItemDataPtr reports a bad index as LB_ERR cast to a pointer, which a null test alone
    // would not catch.
    if (pList != nullptr && reinterpret_cast<INT_PTR>(pList) != LB_ERR) {
        CString strCategory;
        m_wndCategories.GetText(iCategory, strCategory);
        const bool bAll = strCategory == m_strAllCommands;
        std::vector<KivPCatalogEntryText> entries;
        std::vector<CKivPToolbarButton*> buttons;
        CKivPCommandManager* pCommands = GetCommandManager();
        for (POSITION pos = pList->GetHeadPosition(); pos != nullptr;) {
            auto* pButton = static_cast<CKivPToolbarButton*>(pList->GetNext(pos));
            if (pButton->m_nID != 0 && pButton->m_nID != static_cast<UINT>(-1) && pCommands != nullptr) {
                // A command without an image of its own draws from the user images.
                pButton->m_bUserButton = pCommands->GetCmdImage(pButton->m_nID, FALSE) < 0;
            }
            entries.push_back({pButton->m_strText, pButton->m_strTextCustom});
            buttons.push_back(pButton);
        }
        // The texts come back in the order of entries, so index i means the same command in shown
        // and in buttons.
        const std::vector<CString> shown = KivPCommandListTexts(entries, bAll);
        std::vector<CString> listed;
        for (size_t i = 0; i < buttons.size(); i++) {
            int iAt;
            if (bAll) {
                // listed mirrors the rows of the list box so that one index fits both;
                // InsertString puts the row exactly there, without sorting.
                iAt = KivPSortedInsertIndex(listed, shown[i]);
                listed.insert(listed.begin() + iAt, shown[i]);
                iAt = m_wndCommands.InsertString(iAt, shown[i]);
            } else {
                iAt = m_wndCommands.AddString(shown[i]);
            }
            // A failed insertion returns a negative value, and there is then no row to attach the
            // button to.
            if (iAt >= 0) m_wndCommands.SetItemDataPtr(iAt, buttons[i]);
        }
    }
    m_wndCommands.SetRedraw(TRUE);
    m_wndCommands.Invalidate();
}

void CKivPCustomizePage::OnSelchangeCategory() { SelectCategory(m_wndCategories.GetCurSel()); }

void CKivPCustomizePage::OnSelchangeCommands() {
    const int iSel = m_wndCommands.GetCurSel();
    m_pSelButton = iSel >= 0 ? static_cast<CKivPToolbarButton*>(m_wndCommands.GetItemDataPtr(iSel)) : nullptr;
    m_strDescription.Empty();
    if (m_pSelButton != nullptr) {
        // A button with id 0 has no command to describe, so its own text stands in; for other ids
        // the description stays empty without a frame window.
        if (m_pSelButton->m_nID == 0) {
            m_strDescription = m_pSelButton->m_strText;
        } else if (CKivPToolbarCustomize* pSheet = Sheet(); pSheet != nullptr && pSheet->GetParentFrame() != nullptr) {
            pSheet->GetParentFrame()->GetMessageString(m_pSelButton->m_nID, m_strDescription);
        }
    }
    SetDlgItemText(KIVP_IDC_DESCRIPTION, m_strDescription);
}
