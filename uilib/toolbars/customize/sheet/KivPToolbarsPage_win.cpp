/*
 * Works on a frame's live tool bars through a check list whose rows carry the bar pointers as item
 * data. A click goes from the list, which keeps a lock byte beside each row, to the page as a list
 * box notification; the page then reads the row's check and shows or hides the bar. A selection
 * change refreshes the remembered bar that the reset, rename, delete and text label buttons act
 * on. Creating and deleting are messages to the parent frame, after which the rows are brought in
 * line. The page's flags must be set before its window is created, because unwanted buttons are
 * hidden then.
 */
#include "KivPToolbarsPage.h"

#include "KivPBarGlobals.h"
#include "KivPCommandManager.h"
#include "KivPCustomizeRes.h"
#include "KivPCustomizeRules.h"
#include "KivPCustomizeStrings.h"
#include "KivPFrameCore.h"
#include "KivPToolBar.h"
#include "KivPToolbarCustomize.h"

IMPLEMENT_DYNAMIC(CKivPToolbarsPage, CPropertyPage)

// ---- The check list --------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CKivPToolbarsCheckList, CCheckListBox)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_KEYDOWN()
ON_MESSAGE(LB_ADDSTRING, OnAddString)
ON_MESSAGE(LB_INSERTSTRING, OnInsertString)
ON_MESSAGE(LB_DELETESTRING, OnDeleteString)
ON_MESSAGE(LB_RESETCONTENT, OnResetContent)
END_MESSAGE_MAP()

void CKivPToolbarsCheckList::SetCheckEnabled(int iIndex, BOOL bEnabled) {
    // An index without a row is ignored, so a failed AddString result of -1 does no harm here.
    if (iIndex < 0 || static_cast<size_t>(iIndex) >= m_checkEnabled.size()) return;
    m_checkEnabled[static_cast<size_t>(iIndex)] = bEnabled ? 1 : 0;
    Enable(iIndex, bEnabled);
}

// An index out of range counts as locked, so callers may pass a raw GetCurSel or GetCaretIndex
// result.
BOOL CKivPToolbarsCheckList::IsCheckEnabled(int iIndex) const {
    return iIndex >= 0 && static_cast<size_t>(iIndex) < m_checkEnabled.size() &&
           m_checkEnabled[static_cast<size_t>(iIndex)] != 0;
}

// A locked row never reaches the base handler, which would toggle its check. It can still be
// selected, so that its bar can be reset or renamed.
void CKivPToolbarsCheckList::OnLButtonDown(UINT nFlags, CPoint point) {
    BOOL bOutside = TRUE;
    const int iIndex = static_cast<int>(ItemFromPoint(point, bOutside));
    if (!bOutside && !IsCheckEnabled(iIndex)) {
        ::MessageBeep(static_cast<UINT>(-1));
        SetCurSel(iIndex);
        // SetCurSel sends no notification, so the parent is told by hand; otherwise the page would
        // keep acting on the previously selected bar.
        if (CWnd* pParent = GetParent())
            pParent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), LBN_SELCHANGE), reinterpret_cast<LPARAM>(m_hWnd));
        return;
    }
    CCheckListBox::OnLButtonDown(nFlags, point);
    // Sent after the base handler, so the parent reads the new check state. It goes out even when
    // the click changed no check, so the receiver has to tolerate a repeated state, as
    // SetBarVisible does.
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), CLBN_CHKCHANGE), reinterpret_cast<LPARAM>(m_hWnd));
}

void CKivPToolbarsCheckList::OnLButtonDblClk(UINT nFlags, CPoint point) {
    BOOL bOutside = TRUE;
    const int iIndex = static_cast<int>(ItemFromPoint(point, bOutside));
    // Returning before the base call keeps the double click from the list box, so a locked row
    // does not send LBN_DBLCLK.
    if (!bOutside && !IsCheckEnabled(iIndex)) {
        ::MessageBeep(static_cast<UINT>(-1));
        return;
    }
    CCheckListBox::OnLButtonDblClk(nFlags, point);
}

void CKivPToolbarsCheckList::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    // The space bar acts on the row with the caret, hence GetCaretIndex. In an empty list no index
    // is in range, so space just beeps.
    if (nChar == VK_SPACE && !IsCheckEnabled(GetCaretIndex())) {
        ::MessageBeep(static_cast<UINT>(-1));
        return;
    }
    CCheckListBox::OnKeyDown(nChar, nRepCnt, nFlags);
}

// The base call comes first because it decides the row's index, which in a sorted list may lie in
// the middle. The new byte goes in at that index so later locks move with their rows: with bytes
// 1,0,1 and a row added at index 1, the result is 1,1,0,1. Error results are negative and add no
// byte.
LRESULT CKivPToolbarsCheckList::OnAddString(WPARAM wParam, LPARAM lParam) {
    const LRESULT lResult = CCheckListBox::OnAddString(wParam, lParam);
    if (lResult >= 0 && static_cast<size_t>(lResult) <= m_checkEnabled.size())
        m_checkEnabled.insert(m_checkEnabled.begin() + lResult, 1);
    return lResult;
}

LRESULT CKivPToolbarsCheckList::OnInsertString(WPARAM wParam, LPARAM lParam) {
    const LRESULT lResult = CCheckListBox::OnInsertString(wParam, lParam);
    if (lResult >= 0 && static_cast<size_t>(lResult) <= m_checkEnabled.size())
        m_checkEnabled.insert(m_checkEnabled.begin() + lResult, 1);
    return lResult;
}

LRESULT CKivPToolbarsCheckList::OnDeleteString(WPARAM wParam, LPARAM lParam) {
    const LRESULT lResult = CCheckListBox::OnDeleteString(wParam, lParam);
    // LB_DELETESTRING returns the number of rows left, so 0 is a success when the last row goes;
    // only LB_ERR means nothing was deleted. Without the erase, the locks of all following rows
    // would be off by one.
    if (lResult != LB_ERR && wParam < m_checkEnabled.size()) m_checkEnabled.erase(m_checkEnabled.begin() + wParam);
    return lResult;
}

LRESULT CKivPToolbarsCheckList::OnResetContent(WPARAM wParam, LPARAM lParam) {
    m_checkEnabled.clear();
    return CCheckListBox::OnResetContent(wParam, lParam);
}

// ---- The Toolbar Name dialog -----------------------------------------------------------------

BEGIN_MESSAGE_MAP(CKivPToolbarNameDlg, CDialog)
ON_EN_CHANGE(KIVP_IDC_TOOLBAR_NAME, OnChangeName)
END_MESSAGE_MAP()

CKivPToolbarNameDlg::CKivPToolbarNameDlg(CWnd* pParent) : CDialog(KIVP_IDD_TOOLBAR_NAME, pParent) {}

BOOL CKivPToolbarNameDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemText(KIVP_IDC_TOOLBAR_NAME, m_strToolbarName);
    // Sets the state of OK once for the initial text, before the user has typed anything.
    OnChangeName();
    return TRUE;
}

void CKivPToolbarNameDlg::OnChangeName() {
    CString strName;
    GetDlgItemText(KIVP_IDC_TOOLBAR_NAME, strName);
    if (CWnd* pOK = GetDlgItem(IDOK)) pOK->EnableWindow(KivPToolbarNameAcceptable(strName));
}

// The member is written only when the name is accepted, so a caller may read it after IDOK and
// finds the starting text otherwise.
void CKivPToolbarNameDlg::OnOK() {
    CString strName;
    GetDlgItemText(KIVP_IDC_TOOLBAR_NAME, strName);
    // Enter reaches here even while OK is greyed: an empty name stays.
    if (!KivPToolbarNameAcceptable(strName)) {
        ::MessageBeep(static_cast<UINT>(-1));
        return;
    }
    m_strToolbarName = strName;
    CDialog::OnOK();
}

// ---- The page --------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CKivPToolbarsPage, CPropertyPage)
ON_LBN_SELCHANGE(KIVP_IDC_TOOLBARS_LIST, OnSelchangeToolbarList)
ON_LBN_DBLCLK(KIVP_IDC_TOOLBARS_LIST, OnDblclkToolbarList)
ON_CONTROL(CLBN_CHKCHANGE, KIVP_IDC_TOOLBARS_LIST, OnCheckChange)
ON_BN_CLICKED(KIVP_IDC_RESET_BAR, OnResetToolbar)
ON_BN_CLICKED(KIVP_IDC_RESET_ALL, OnResetAllToolbars)
ON_BN_CLICKED(KIVP_IDC_NEW_BAR, OnNewToolbar)
ON_BN_CLICKED(KIVP_IDC_RENAME_BAR, OnRenameToolbar)
ON_BN_CLICKED(KIVP_IDC_DELETE_BAR, OnDeleteToolbar)
ON_BN_CLICKED(KIVP_IDC_TEXT_LABELS, OnTextLabels)
END_MESSAGE_MAP()

namespace {

// The placeholder is for display only: OnRenameToolbar reads the window text directly, so an
// unnamed bar starts the dialog with an empty field.
CString BarName(CKivPToolBar* pBar) {
    CString strName;
    pBar->GetWindowText(strName);
    if (strName.IsEmpty()) strName = KivPCustomizeString(KIVP_IDS_UNTITLED);
    return strName;
}

// Without a frame core no bar counts as user-defined, which leaves Rename and Delete greyed.
bool IsUserDefined(CFrameWnd* pFrame, CKivPToolBar* pBar) {
    CKivPFrameCore* pCore = KivPGetFrameCore(pFrame);
    return pCore != nullptr && pCore->IsUserDefinedToolbar(pBar);
}

void EnableItem(CWnd* pPage, int nID, BOOL bEnable) {
    if (CWnd* p = pPage->GetDlgItem(nID)) p->EnableWindow(bEnable);
}

}  // namespace

// With a null frame the list takes bars from all frames, and creating or deleting a bar only
// beeps.
CKivPToolbarsPage::CKivPToolbarsPage(CFrameWnd* pParentFrame)
    : CPropertyPage(KIVP_IDD_TOOLBARS_PAGE), m_pParentFrame(pParentFrame) {}

BOOL CKivPToolbarsPage::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    // Must come before the first AddString: the lock bytes are kept by the subclass's message
    // handlers, and rows added earlier would have none.
    m_wndToolbarList.SubclassDlgItem(KIVP_IDC_TOOLBARS_LIST, this);
    if (!m_bUserDefinedToolbars) {
        for (int nID : {KIVP_IDC_NEW_BAR, KIVP_IDC_RENAME_BAR, KIVP_IDC_DELETE_BAR}) {
            if (CWnd* p = GetDlgItem(nID)) {
                p->ShowWindow(SW_HIDE);
                // Hiding is not enough, since a hidden but enabled button still answers to its
                // mnemonic key.
                p->EnableWindow(FALSE);
            }
        }
    }
    for (POSITION pos = CKivPToolBar::GetAllToolbars().GetHeadPosition(); pos != nullptr;) {
        // GetNext moves pos on before the tests below, so each continue goes to the next bar.
        auto* pBar = static_cast<CKivPToolBar*>(CKivPToolBar::GetAllToolbars().GetNext(pos));
        if (pBar->GetSafeHwnd() == nullptr || KivPIsKindOfName(pBar, "CKivPDropDownToolBar")) continue;
        if (m_pParentFrame != nullptr && pBar->GetTopLevelFrame() != m_pParentFrame) continue;
        // Menus, outlook panes and the print preview's bar are no tool bars
        // the user shows or hides.
        if (KivPIsKindOfName(pBar, "CKivPPopupMenuBar") || KivPIsKindOfName(pBar, "CKivPOutlookBarPane") ||
            KivPIsKindOfName(pBar, "CKivPPrintPreviewToolBar"))
            continue;
        // The returned index is used for the data, check and lock, as a sorted list need not
        // append the row.
        const int i = m_wndToolbarList.AddString(BarName(pBar));
        if (i < 0) continue;
        m_wndToolbarList.SetItemDataPtr(i, pBar);
        // Reads the bar's own style bit, which stays set while a parent window is hidden;
        // IsWindowVisible would then report the bar as hidden.
        m_wndToolbarList.SetCheck(i, (pBar->GetStyle() & WS_VISIBLE) ? 1 : 0);
        m_wndToolbarList.SetCheckEnabled(i, pBar->CanBeClosed());
    }
    if (!(m_uiSheetFlags & KIVP_CUSTOMIZE_TEXT_LABELS)) {
        if (CWnd* p = GetDlgItem(KIVP_IDC_TEXT_LABELS)) p->ShowWindow(SW_HIDE);
    }
    // No row is selected yet, so this greys the buttons that need a bar.
    OnSelchangeToolbarList();
    return TRUE;
}

// SetCurSel does not notify the parent, so the handler is called directly. An index of -1 clears
// the selection and greys the buttons.
void CKivPToolbarsPage::SelectItem(int iIndex) {
    m_wndToolbarList.SetCurSel(iIndex);
    OnSelchangeToolbarList();
}

// Keeps m_pSelectedToolbar equal to the bar of the current row, or null without one. The button
// handlers rely on it, so code that changes the rows or the selection must end up here.
void CKivPToolbarsPage::OnSelchangeToolbarList() {
    const int iSel = m_wndToolbarList.GetCurSel();
    m_pSelectedToolbar = iSel >= 0 ? static_cast<CKivPToolBar*>(m_wndToolbarList.GetItemDataPtr(iSel)) : nullptr;
    if (m_pSelectedToolbar == nullptr) {
        for (int nID : {KIVP_IDC_RESET_BAR, KIVP_IDC_RENAME_BAR, KIVP_IDC_DELETE_BAR, KIVP_IDC_TEXT_LABELS})
            EnableItem(this, nID, FALSE);
        return;
    }
    const bool bUser = IsUserDefined(m_pParentFrame, m_pSelectedToolbar);
    EnableItem(this, KIVP_IDC_RESET_BAR, m_pSelectedToolbar->CanBeRestored());
    EnableItem(this, KIVP_IDC_RENAME_BAR, m_bUserDefinedToolbars && bUser);
    EnableItem(this, KIVP_IDC_DELETE_BAR, m_bUserDefinedToolbars && bUser);
    EnableItem(this, KIVP_IDC_TEXT_LABELS, m_pSelectedToolbar->AllowChangeTextLabels());
    m_bTextLabels = m_pSelectedToolbar->AreTextLabels();
    CheckDlgButton(KIVP_IDC_TEXT_LABELS, m_bTextLabels ? BST_CHECKED : BST_UNCHECKED);
}

// Asks the bar itself again instead of trusting the lock byte, which was stored when the row was
// filled. If the bar may not be closed, the check is set back to match it.
void CKivPToolbarsPage::SetBarVisible(int iIndex, BOOL bShow) {
    auto* pBar = static_cast<CKivPToolBar*>(m_wndToolbarList.GetItemDataPtr(iIndex));
    if (pBar == nullptr) return;
    if (!pBar->CanBeClosed()) {
        m_wndToolbarList.SetCheck(iIndex, 1);
        ::MessageBeep(static_cast<UINT>(-1));
        return;
    }
    // Both sides are reduced to true or false first, because the masked style is 0x10000000 and
    // would never equal TRUE. A bar already in the wanted state is left alone, which absorbs
    // repeated check notifications.
    if (((pBar->GetStyle() & WS_VISIBLE) != 0) != (bShow != FALSE)) pBar->ShowControlBar(bShow, FALSE, TRUE);
}

void CKivPToolbarsPage::OnCheckChange() {
    const int iSel = m_wndToolbarList.GetCurSel();
    if (iSel < 0) return;
    SetBarVisible(iSel, m_wndToolbarList.GetCheck(iSel) == 1);
}

void CKivPToolbarsPage::OnDblclkToolbarList() {
    const int iSel = m_wndToolbarList.GetCurSel();
    if (iSel < 0 || !m_wndToolbarList.IsCheckEnabled(iSel)) return;
    // Any state other than 1 turns into checked.
    const int nCheck = m_wndToolbarList.GetCheck(iSel) == 1 ? 0 : 1;
    m_wndToolbarList.SetCheck(iSel, nCheck);
    // SetCheck sends no CLBN_CHKCHANGE, so the bar is switched here.
    SetBarVisible(iSel, nCheck == 1);
}

// Only updates the check of the bar's row; the bar itself is not touched. Does nothing before the
// list window exists or when the bar has no row.
void CKivPToolbarsPage::ShowToolBar(CKivPToolBar* pToolBar, BOOL bShow) {
    if (m_wndToolbarList.GetSafeHwnd() == nullptr) return;
    for (int i = 0; i < m_wndToolbarList.GetCount(); i++) {
        if (m_wndToolbarList.GetItemDataPtr(i) == pToolBar) {
            m_wndToolbarList.SetCheck(i, bShow ? 1 : 0);
            return;
        }
    }
}

void CKivPToolbarsPage::OnResetToolbar() {
    if (m_pSelectedToolbar == nullptr) return;
    CString strPrompt;
    strPrompt.Format(KivPCustomizeString(KIVP_IDS_RESET_BAR_PROMPT), BarName(m_pSelectedToolbar).GetString());
    if (AfxMessageBox(strPrompt, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    m_pSelectedToolbar->RestoreOriginalState();
}

void CKivPToolbarsPage::OnResetAllToolbars() {
    if (AfxMessageBox(KivPCustomizeString(KIVP_IDS_RESET_ALL_PROMPT), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    if (CKivPCommandManager* pCommands = GetCommandManager()) {
        pCommands->ClearAllCmdImages();
        // The images the tool bars' resources gave their commands come back.
        CMap<UINT, UINT, int, int>& images = CKivPToolBar::DefaultImages();
        for (POSITION pos = images.GetStartPosition(); pos != nullptr;) {
            UINT uiCmd = 0;
            int iImage = -1;
            images.GetNextAssoc(pos, uiCmd, iImage);
            // GetNextAssoc has already advanced pos, and sets it to null after the last pair,
            // which ends the loop.
            pCommands->SetCmdImage(uiCmd, iImage, FALSE);
        }
    }
    for (int i = 0; i < m_wndToolbarList.GetCount(); i++) {
        auto* pBar = static_cast<CKivPToolBar*>(m_wndToolbarList.GetItemDataPtr(i));
        if (pBar != nullptr && pBar->CanBeRestored()) pBar->RestoreOriginalState();
    }
}

// strName goes in as the starting text and comes back as the accepted name; on cancel it is
// unchanged.
BOOL CKivPToolbarsPage::AskName(CString& strName) {
    CKivPToolbarNameDlg dlg(this);
    dlg.m_strToolbarName = strName;
    if (dlg.DoModal() != IDOK) return FALSE;
    strName = dlg.m_strToolbarName;
    return TRUE;
}

void CKivPToolbarsPage::ShowClearOfSheet(CKivPToolBar* pBar) {
    // A docked bar has no frame of its own to move, so it is left where it is.
    CWnd* pFloating = pBar->IsFloating() ? pBar->GetParentMiniFrame() : nullptr;
    CWnd* pSheet = GetParent();
    if (pFloating == nullptr || pSheet == nullptr) return;
    CRect rectFloating, rectSheet;
    pFloating->GetWindowRect(rectFloating);
    pSheet->GetWindowRect(rectSheet);
    MONITORINFO mi{};
    // GetMonitorInfo fails unless the size is filled in. The work area is that of the sheet's
    // monitor, with the primary monitor's as a fallback.
    mi.cbSize = sizeof mi;
    CRect rectWork;
    if (::GetMonitorInfoA(::MonitorFromRect(rectSheet, MONITOR_DEFAULTTONEAREST), &mi))
        rectWork = mi.rcWork;
    else
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rectWork, 0);
    const auto rc = [](const CRect& r) { return KivPRc{r.left, r.top, r.right, r.bottom}; };
    const KivPRc place = KivPPlaceClearOf(rc(rectFloating), rc(rectSheet), rc(rectWork), 8);
    // Only the corner is applied: SWP_NOSIZE makes the zero width and height ignored, and
    // SWP_NOACTIVATE leaves the activation with the sheet.
    if (place.left != rectFloating.left || place.top != rectFloating.top)
        pFloating->SetWindowPos(nullptr, place.left, place.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CKivPToolbarsPage::OnNewToolbar() {
    CString strName;
    if (!AskName(strName)) return;
    if (m_pParentFrame == nullptr) {
        ::MessageBeep(MB_ICONASTERISK);
        return;
    }
    // The frame answers with the new bar's pointer, or 0 if it made none. SendMessage returns only
    // after handling, so the name's buffer outlives its use.
    auto* pNewBar = reinterpret_cast<CKivPToolBar*>(
        m_pParentFrame->SendMessage(KIVTOOLBAR_CREATE, 0, reinterpret_cast<LPARAM>(strName.GetString())));
    if (pNewBar == nullptr) return;
    ShowClearOfSheet(pNewBar);
    const int i = m_wndToolbarList.AddString(BarName(pNewBar));
    if (i < 0) return;
    m_wndToolbarList.SetItemDataPtr(i, pNewBar);
    m_wndToolbarList.SetCheck(i, 1);
    m_wndToolbarList.SetCheckEnabled(i, pNewBar->CanBeClosed());
    SelectItem(i);
    // Scrolls the list so that the new row can be seen.
    m_wndToolbarList.SetTopIndex(i);
}

void CKivPToolbarsPage::OnRenameToolbar() {
    if (m_pSelectedToolbar == nullptr) return;
    CString strName;
    m_pSelectedToolbar->GetWindowText(strName);
    if (!AskName(strName)) return;
    m_pSelectedToolbar->SetWindowText(strName);
    if (m_pSelectedToolbar->IsFloating()) {
        // A floating bar's title is shown by its mini frame, so the parents are climbed to the
        // nearest one and its non-client area is redrawn.
        for (CWnd* p = m_pSelectedToolbar->GetParent(); p != nullptr; p = p->GetParent()) {
            if (KivPIsKindOfName(p, "CKivPMiniFrameWnd")) {
                p->SetWindowText(strName);
                p->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
                break;
            }
        }
    }
    const int iSel = m_wndToolbarList.GetCurSel();
    if (iSel < 0) return;
    // A list box cannot change a row's text, so the row is deleted and inserted again. That loses
    // its data, check and lock, so the pointer and lock are saved first and the check is read from
    // the bar. InsertString does not sort, so row 2 stays row 2.
    CKivPToolBar* pBar = m_pSelectedToolbar;
    const BOOL bEnabled = m_wndToolbarList.IsCheckEnabled(iSel);
    m_wndToolbarList.DeleteString(static_cast<UINT>(iSel));
    const int i = m_wndToolbarList.InsertString(iSel, strName);
    m_wndToolbarList.SetItemDataPtr(i, pBar);
    m_wndToolbarList.SetCheck(i, (pBar->GetStyle() & WS_VISIBLE) ? 1 : 0);
    m_wndToolbarList.SetCheckEnabled(i, bEnabled);
    SelectItem(i);
}

void CKivPToolbarsPage::OnDeleteToolbar() {
    if (m_pSelectedToolbar == nullptr) return;
    CString strPrompt;
    strPrompt.Format(KivPCustomizeString(KIVP_IDS_DELETE_BAR_PROMPT), BarName(m_pSelectedToolbar).GetString());
    if (AfxMessageBox(strPrompt, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    // The frame does the deleting; an answer of 0 means the bar remains, so its row is kept too.
    if (m_pParentFrame == nullptr ||
        m_pParentFrame->SendMessage(KIVTOOLBAR_DELETE, 0, reinterpret_cast<LPARAM>(m_pSelectedToolbar)) == 0) {
        ::MessageBeep(MB_ICONASTERISK);
        return;
    }
    // The row and the member still hold the deleted bar's pointer, so both are dropped before
    // SelectItem reads a row again. The first row is selected next, or none if the list is now
    // empty.
    const int iSel = m_wndToolbarList.GetCurSel();
    if (iSel >= 0) m_wndToolbarList.DeleteString(static_cast<UINT>(iSel));
    m_pSelectedToolbar = nullptr;
    SelectItem(m_wndToolbarList.GetCount() > 0 ? 0 : -1);
}

// Takes effect on the selected bar at once, without waiting for the sheet to close.
void CKivPToolbarsPage::OnTextLabels() {
    m_bTextLabels = IsDlgButtonChecked(KIVP_IDC_TEXT_LABELS) == BST_CHECKED;
    if (m_pSelectedToolbar != nullptr) m_pSelectedToolbar->EnableTextLabels(m_bTextLabels);
}
