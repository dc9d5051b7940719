/*
 * Lists the registered views by name, keeps the id of the chosen one in m_iCurrViewId, and stores
 * each choice in the mouse manager the moment it is made. A selection in the view list reaches
 * SelectView through OnNotify, which reads the stored command and sets the two choice buttons, the
 * command list and the description from it. The button and list handlers go the other way and
 * write to the manager, where command 0 means that a double click does nothing. The command list
 * is filled by the sheet, so its item data are pointers to buttons of the sheet's catalogue.
 */
#include "KivPMousePage.h"

#include "KivPCustomizeRules.h"
#include "KivPMouseManager.h"
#include "KivPPagesRes.h"
#include "KivPSystemData.h"
#include "KivPToolbarButton.h"
#include "KivPToolbarCustomize.h"

#include <vector>

IMPLEMENT_DYNAMIC(CKivPMousePage, CPropertyPage)

BEGIN_MESSAGE_MAP(CKivPMousePage, CPropertyPage)
ON_BN_CLICKED(KIVP_IDC_MOUSE_NO_DBLCLK, OnNoDblClick)
ON_BN_CLICKED(KIVP_IDC_MOUSE_USE_DBLCLK, OnUseDblClick)
ON_LBN_SELCHANGE(KIVP_IDC_MOUSE_COMMANDS, OnSelchangeListOfCommands)
END_MESSAGE_MAP()

CKivPMousePage::CKivPMousePage() : CPropertyPage(KIVP_IDD_MOUSE_PAGE) {}

// Tries the sheet given to SetOwnerSheet, then the window parent, then the sheet whose window
// exists. The result can still be null, so callers test it.
CKivPToolbarCustomize* CKivPMousePage::Sheet() const {
    CKivPToolbarCustomize* pSheet = m_pOwnerSheet;
    if (pSheet == nullptr) pSheet = DYNAMIC_DOWNCAST(CKivPToolbarCustomize, GetParent());
    if (pSheet == nullptr) pSheet = CKivPToolbarCustomize::GetActiveSheet();
    return pSheet;
}

BOOL CKivPMousePage::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    m_wndListOfViews.SubclassDlgItem(KIVP_IDC_MOUSE_VIEWS, this);
    m_wndListOfCommands.SubclassDlgItem(KIVP_IDC_MOUSE_COMMANDS, this);
    m_wndCommandDescription.SubclassDlgItem(KIVP_IDC_PAGE_DESCRIPTION, this);

    CKivPMouseManager* pManager = CKivPMouseManager::Instance();
    CStringList names;
    if (pManager != nullptr) pManager->GetViewNames(names);

    CKivPSystemData& data = KivGlobalData();
    m_ViewsImages.Create(data.smallIconWidth, data.smallIconHeight, ILC_MASK, static_cast<int>(names.GetCount()), 1);
    m_wndListOfViews.SetImageList(&m_ViewsImages, LVSIL_SMALL);
    CRect rectClient;
    m_wndListOfViews.GetClientRect(&rectClient);
    m_wndListOfViews.InsertColumn(0, "", LVCFMT_LEFT, rectClient.Width() - 1);

    // Alphabetical, whatever the order the application registered them in.
    std::vector<CString> listed;
    int cxMax = 0;
    for (POSITION pos = names.GetHeadPosition(); pos != nullptr;) {
        const CString strName = names.GetNext(pos);
        const int iViewId = pManager->GetViewIdByName(strName);
        const UINT uiIconId = pManager->GetViewIconId(iViewId);
        HICON hIcon = uiIconId != 0 && AfxGetApp() != nullptr ? AfxGetApp()->LoadIcon(uiIconId) : nullptr;
        const int iImage = hIcon != nullptr ? m_ViewsImages.Add(hIcon) : -1;
        // Inserting at the same place in the vector and in the control keeps the two parallel, so
        // iAt is valid as a row number too. With "Draw" and "Text" listed, "Edit" gets 1 and
        // "Text" moves to row 2.
        const int iAt = KivPSortedInsertIndex(listed, strName);
        listed.insert(listed.begin() + iAt, strName);
        LVITEMA item = {};
        item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
        item.iItem = iAt;
        item.pszText = const_cast<LPSTR>(strName.GetString());
        item.iImage = iImage;
        // The id travels with the row, because sorting leaves the row number unrelated to the
        // view; SelectView reads it back with GetItemData.
        item.lParam = iViewId;
        m_wndListOfViews.InsertItem(&item);
        const int cx = m_wndListOfViews.GetStringWidth(strName);
        if (cx > cxMax) cxMax = cx;
    }
    // Room for the widest name, the icon and a margin: 120 pixels of text and a 16 pixel icon give
    // a column of 146.
    m_wndListOfViews.SetColumnWidth(0, cxMax + data.smallIconWidth + 10);

    if (CKivPToolbarCustomize* pSheet = Sheet()) pSheet->FillAllCommandsList(m_wndListOfCommands);

    if (m_wndListOfViews.GetItemCount() > 0) {
        m_wndListOfViews.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_wndListOfViews.EnsureVisible(0, FALSE);
    }
    // Called for an empty list as well: -1 leaves no current view and puts the controls in their
    // no-action state.
    SelectView(m_wndListOfViews.GetItemCount() > 0 ? 0 : -1);
    return TRUE;
}

BOOL CKivPMousePage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const auto* pHdr = reinterpret_cast<const NMHDR*>(lParam);
    if (pHdr != nullptr && pHdr->idFrom == KIVP_IDC_MOUSE_VIEWS && pHdr->code == LVN_ITEMCHANGED) {
        const auto* pView = reinterpret_cast<const NMLISTVIEW*>(lParam);
        // Reacts only to the change that turns a selection on. Deselecting a row or moving the
        // focus is ignored, so the last chosen view stays current when no row is selected.
        if ((pView->uChanged & LVIF_STATE) && (pView->uNewState & LVIS_SELECTED) &&
            !(pView->uOldState & LVIS_SELECTED))
            SelectView(pView->iItem);
        *pResult = 0;
        return TRUE;
    }
    return CPropertyPage::OnNotify(wParam, lParam, pResult);
}

void CKivPMousePage::EnableCommands(BOOL bEnable) {
    m_wndListOfCommands.EnableWindow(bEnable);
    m_wndCommandDescription.EnableWindow(bEnable);
    if (!bEnable) {
        m_wndListOfCommands.SetCurSel(-1);
        m_strCommandDescription.Empty();
        m_wndCommandDescription.SetWindowText(m_strCommandDescription);
    }
}

// The text comes from the frame's GetMessageString, which also supplies status bar prompts. With
// no sheet or no frame the description ends up empty.
void CKivPMousePage::UpdateDescription(UINT uiCmd) {
    m_strCommandDescription.Empty();
    if (CKivPToolbarCustomize* pSheet = Sheet())
        if (CFrameWnd* pFrame = pSheet->GetParentFrame()) pFrame->GetMessageString(uiCmd, m_strCommandDescription);
    m_wndCommandDescription.SetWindowText(m_strCommandDescription);
}

void CKivPMousePage::SelectView(int iItem) {
    m_iCurrViewId = iItem >= 0 ? static_cast<int>(m_wndListOfViews.GetItemData(iItem)) : -1;
    CKivPMouseManager* pManager = CKivPMouseManager::Instance();
    // Command 0 covers three cases alike: no row, no manager, and a view that has no double-click
    // command.
    const UINT uiCmd = m_iCurrViewId >= 0 && pManager != nullptr ? pManager->GetViewDblClickCommand(m_iCurrViewId) : 0;
    if (uiCmd != 0) {
        CheckDlgButton(KIVP_IDC_MOUSE_USE_DBLCLK, BST_CHECKED);
        CheckDlgButton(KIVP_IDC_MOUSE_NO_DBLCLK, BST_UNCHECKED);
        EnableCommands(TRUE);
        for (int i = 0; i < m_wndListOfCommands.GetCount(); i++) {
            auto* pButton = static_cast<CKivPToolbarButton*>(m_wndListOfCommands.GetItemDataPtr(i));
            if (pButton != nullptr && pButton->m_nID == uiCmd) {
                m_wndListOfCommands.SetCurSel(i);
                m_wndListOfCommands.SetTopIndex(i);
                break;
            }
        }
        UpdateDescription(uiCmd);
    } else {
        CheckDlgButton(KIVP_IDC_MOUSE_NO_DBLCLK, BST_CHECKED);
        CheckDlgButton(KIVP_IDC_MOUSE_USE_DBLCLK, BST_UNCHECKED);
        EnableCommands(FALSE);
    }
}

void CKivPMousePage::OnNoDblClick() {
    if (m_iCurrViewId >= 0)
        if (CKivPMouseManager* pManager = CKivPMouseManager::Instance())
            pManager->SetCommandForDblClick(m_iCurrViewId, 0);
    EnableCommands(FALSE);
}

void CKivPMousePage::OnUseDblClick() {
    EnableCommands(TRUE);
    if (m_iCurrViewId < 0) {
        ::MessageBeep(static_cast<UINT>(-1));
        return;
    }
    // No command until one is picked: leaving now keeps none.
    if (CKivPMouseManager* pManager = CKivPMouseManager::Instance())
        pManager->SetCommandForDblClick(m_iCurrViewId, 0);
}

void CKivPMousePage::OnSelchangeListOfCommands() {
    if (m_iCurrViewId < 0) {
        ::MessageBeep(static_cast<UINT>(-1));
        return;
    }
    const int iSel = m_wndListOfCommands.GetCurSel();
    if (iSel == LB_ERR) return;
    auto* pButton = static_cast<CKivPToolbarButton*>(m_wndListOfCommands.GetItemDataPtr(iSel));
    // GetItemDataPtr reports failure as LB_ERR cast to a pointer, so a null test alone would let
    // -1 through to be dereferenced below.
    if (pButton == nullptr || reinterpret_cast<INT_PTR>(pButton) == LB_ERR) return;
    // The list holds every catalogued button, the "New Menu" prototype too:
    // one without a command of its own cannot be run by a double click.
    if (pButton->m_nID == 0 || pButton->m_nID == 0xFFFFFFFFu) {
        ::MessageBeep(static_cast<UINT>(-1));
        return;
    }
    if (CKivPMouseManager* pManager = CKivPMouseManager::Instance())
        pManager->SetCommandForDblClick(m_iCurrViewId, pButton->m_nID);
    UpdateDescription(pButton->m_nID);
}
