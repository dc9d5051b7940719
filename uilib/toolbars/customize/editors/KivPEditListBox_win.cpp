/*
 * Implements the edit list on a Windows list view and turns its mouse, key and label notifications
 * into calls to the base class. The list view subclass leaves click positions in its owner, where
 * the button release and the double click notification pick them up. An edit begins in EditItem or
 * in the list view itself; its end is posted as a message, and OnEndEditPosted then passes the
 * text to OnEndEditLabel. m_bEditing spans that time and keeps a click from starting a second
 * edit.
 */
#include "KivPEditListBox.h"

#include "KivPButton.h"

namespace {
// Posted to itself when the list view has closed a label edit.
const UINT kWmEndEdit = WM_APP + 0x3A1;
}  // namespace

BEGIN_MESSAGE_MAP(CKivPEditListCtrl, CListCtrl)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_SYSKEYDOWN()
    ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

void CKivPEditListCtrl::OnLButtonDblClk(UINT nFlags, CPoint point) {
    // Stored before the base class handles the message, because that is when NM_DBLCLK reaches the
    // owner.
    if (m_pOwner != nullptr) m_pOwner->m_ptDblClk = point;
    CListCtrl::OnLButtonDblClk(nFlags, point);
}

void CKivPEditListCtrl::OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    // A key taken by a button stops here; others, such as Alt+F4, must go on to the default
    // handling.
    if (m_pOwner != nullptr && m_pOwner->HandleListKey(static_cast<WORD>(nChar), TRUE)) return;
    CListCtrl::OnSysKeyDown(nChar, nRepCnt, nFlags);
}

void CKivPEditListCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
    if (m_pOwner != nullptr) {
        // Each press first forgets the previous one, so a release can't be matched with an older
        // click.
        m_pOwner->m_ptClick = CPoint(-1, -1);
        m_pOwner->m_iClickItem = -1;
        UINT uiFlags = 0;
        const int iItem = HitTest(point, &uiFlags);
        // A click on the label of the item that is already selected and
        // focused waits for the release, which then starts editing.
        if (iItem >= 0 && (uiFlags & LVHT_ONITEMLABEL) != 0 && ::GetFocus() == m_hWnd && !m_pOwner->m_bEditing &&
            GetItemState(iItem, LVIS_SELECTED | LVIS_FOCUSED) == (LVIS_SELECTED | LVIS_FOCUSED)) {
            m_pOwner->m_ptClick = point;
            m_pOwner->m_iClickItem = iItem;
            // The list view doesn't see this press, so its own click handling doesn't start. A
            // click that only brings the focus to the list fails the focus test and is handled
            // normally.
            return;
        }
    }
    CListCtrl::OnLButtonDown(nFlags, point);
}

void CKivPEditListCtrl::OnLButtonUp(UINT nFlags, CPoint point) {
    if (m_pOwner != nullptr && m_pOwner->m_iClickItem >= 0) {
        const int iPressed = m_pOwner->m_iClickItem;
        const CPoint ptPressed = m_pOwner->m_ptClick;
        // The pending click is cleared before EditItem is called, so it is used once whether or
        // not an edit follows.
        m_pOwner->m_iClickItem = -1;
        m_pOwner->m_ptClick = CPoint(-1, -1);
        // The release must be on the same item and within the system's drag distance: with a
        // distance of 4, a press at x = 20 still counts at 24 but not at 25.
        if (HitTest(point) == iPressed && abs(point.x - ptPressed.x) <= ::GetSystemMetrics(SM_CXDRAG) &&
            abs(point.y - ptPressed.y) <= ::GetSystemMetrics(SM_CYDRAG)) {
            m_pOwner->EditItem(iPressed);
            return;
        }
    }
    CListCtrl::OnLButtonUp(nFlags, point);
}

IMPLEMENT_DYNAMIC(CKivPEditListBox, CKivPEditListBase)

BEGIN_MESSAGE_MAP(CKivPEditListBox, CKivPEditListBase)
    ON_WM_SETFOCUS()
    ON_MESSAGE(kWmEndEdit, OnEndEditPosted)
END_MESSAGE_MAP()

CKivPEditListBox::CKivPEditListBox() { m_wndList.m_pOwner = this; }

CKivPEditListBox::~CKivPEditListBox() = default;

// Single selection is what lets GetSelItem stand for the item being edited, and LVS_EDITLABELS is
// required for LVM_EDITLABEL. A report view shows items only when it has a column, hence the
// untitled one.
BOOL CKivPEditListBox::CreateList() {
    CRect rect(0, 0, 0, 0);
    if (!m_wndList.CreateEx(WS_EX_CLIENTEDGE, "SysListView32", "",
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS |
                                LVS_EDITLABELS | LVS_NOCOLUMNHEADER,
                            rect, this, 1))
        return FALSE;
    m_wndList.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    m_wndList.InsertColumn(0, "");
    return TRUE;
}

void CKivPEditListBox::OnSizeList() {
    CRect rectClient;
    GetClientRect(rectClient);
    // Leaves room for the borders and a vertical scroll bar, so that no horizontal one appears:
    // 200 wide with edges of 2 and a bar of 17 gives 179. A very narrow window gives 0 and not a
    // negative width.
    m_wndList.SetColumnWidth(0, std::max<int>(rectClient.Width() - 2 * ::GetSystemMetrics(SM_CXEDGE) -
                                                  ::GetSystemMetrics(SM_CXVSCROLL),
                                              0));
}

void CKivPEditListBox::OnSetFocus(CWnd* pOldWnd) {
    CKivPEditListBase::OnSetFocus(pOldWnd);
    // The control itself takes no keys, so the focus is handed on to the list.
    m_wndList.SetFocus();
}

// A negative index appends. Returns the index of the new item, or -1 when there is no list window
// or the insertion fails.
int CKivPEditListBox::AddItem(const CString& strText, DWORD_PTR dwData, int iIndex) {
    if (m_wndList.GetSafeHwnd() == nullptr) return -1;
    if (iIndex < 0) iIndex = m_wndList.GetItemCount();
    LVITEM item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = iIndex;
    item.pszText = const_cast<LPSTR>(static_cast<LPCSTR>(strText));
    item.lParam = static_cast<LPARAM>(dwData);
    // Asked before the item exists, with the index it is about to get; a negative answer leaves
    // the image out.
    const int iImage = GetItemImage(iIndex);
    if (iImage >= 0) {
        item.mask |= LVIF_IMAGE;
        item.iImage = iImage;
    }
    return m_wndList.InsertItem(&item);
}

BOOL CKivPEditListBox::RemoveItem(int iIndex) {
    if (iIndex < 0 || iIndex >= GetCount()) return FALSE;
    return m_wndList.DeleteItem(iIndex);
}

int CKivPEditListBox::GetCount() const {
    return m_wndList.GetSafeHwnd() != nullptr ? m_wndList.GetItemCount() : 0;
}

int CKivPEditListBox::GetSelItem() const {
    return m_wndList.GetSafeHwnd() != nullptr ? m_wndList.GetNextItem(-1, LVNI_SELECTED) : -1;
}

BOOL CKivPEditListBox::SelectItem(int iItem) {
    if (iItem < 0 || iItem >= GetCount()) return FALSE;
    // Both states are set because OnLButtonDown starts a click edit only on an item that is
    // selected and focused.
    m_wndList.SetItemState(iItem, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_wndList.EnsureVisible(iItem, FALSE);
    return TRUE;
}

CString CKivPEditListBox::GetItemText(int iIndex) const {
    return iIndex >= 0 && iIndex < GetCount() ? m_wndList.GetItemText(iIndex, 0) : CString();
}

BOOL CKivPEditListBox::SetItemText(int iIndex, const CString& strText) {
    return iIndex >= 0 && iIndex < GetCount() && m_wndList.SetItemText(iIndex, 0, strText);
}

DWORD_PTR CKivPEditListBox::GetItemData(int iIndex) const {
    return iIndex >= 0 && iIndex < GetCount() ? m_wndList.GetItemData(iIndex) : 0;
}

void CKivPEditListBox::SetItemData(int iIndex, DWORD_PTR dwData) {
    if (iIndex >= 0 && iIndex < GetCount()) m_wndList.SetItemData(iIndex, dwData);
}

BOOL CKivPEditListBox::EditItem(int iIndex) {
    if (iIndex < 0 || iIndex >= GetCount()) return FALSE;
    // The item is selected first because OnEndEditLabel applies the text to the selection. The
    // list view also needs the focus before it accepts LVM_EDITLABEL.
    SelectItem(iIndex);
    m_wndList.SetFocus();
    EnableButtons(FALSE);
    m_bEditing = TRUE;
    // A result of 0 means that no edit was opened and no end notification will follow, so the
    // state and the buttons are restored here.
    if (m_wndList.SendMessage(LVM_EDITLABEL, static_cast<WPARAM>(iIndex)) == 0) {
        m_bEditing = FALSE;
        EnableButtons(TRUE);
        return FALSE;
    }
    return TRUE;
}

HWND CKivPEditListBox::GetEditWnd() const {
    return m_wndList.GetSafeHwnd() != nullptr ? reinterpret_cast<HWND>(m_wndList.SendMessage(LVM_GETEDITCONTROL))
                                              : nullptr;
}

BOOL CKivPEditListBox::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    const NMHDR* pHdr = reinterpret_cast<const NMHDR*>(lParam);
    if (pHdr == nullptr || pHdr->hwndFrom != m_wndList.GetSafeHwnd()) return CKivPEditListBase::OnNotify(wParam, lParam, pResult);
    switch (pHdr->code) {
    case LVN_KEYDOWN:
        HandleListKey(reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey);
        *pResult = 0;
        return TRUE;
    case LVN_BEGINLABELEDIT:
        // Repeats what EditItem does, for edits that the list view starts by itself.
        m_bEditing = TRUE;
        EnableButtons(FALSE);
        *pResult = 0;
        return TRUE;
    case LVN_ENDLABELEDIT: {
        const NMLVDISPINFO* pInfo = reinterpret_cast<const NMLVDISPINFO*>(lParam);
        // The text belongs to the notification and is copied, since it is read only when the
        // posted message arrives. wParam tells a cancelled edit from an entered text.
        m_strPendingLabel = pInfo->item.pszText != nullptr ? pInfo->item.pszText : "";
        PostMessage(kWmEndEdit, pInfo->item.pszText != nullptr ? 1 : 0);
        *pResult = FALSE;  // the text is stored by OnEndEditLabel
        return TRUE;
    }
    case NM_DBLCLK: {
        CPoint pt = m_ptDblClk;
        // A negative x means that no position was stored, and the current cursor position is used
        // instead.
        if (pt.x < 0) {
            ::GetCursorPos(&pt);
            m_wndList.ScreenToClient(&pt);
        }
        m_ptDblClk = CPoint(-1, -1);
        // A double click outside the items creates a new one, but only if the list has the
        // standard New button; otherwise the selected item is edited.
        if ((m_uiStandardBtns & KIVP_EDITLIST_NEW) != 0 && m_wndList.HitTest(pt) < 0)
            CreateNewItem();
        else if (GetSelItem() >= 0)
            EditItem(GetSelItem());
        *pResult = 0;
        return TRUE;
    }
    case LVN_ITEMCHANGED: {
        const NMLISTVIEW* pNm = reinterpret_cast<const NMLISTVIEW*>(lParam);
        // The exclusive or leaves the selected bit set only when it has changed, so mere focus
        // changes are not reported. Moving the selection from one item to another gives two
        // notices, one for each item.
        if ((pNm->uChanged & LVIF_STATE) != 0 && ((pNm->uOldState ^ pNm->uNewState) & LVIS_SELECTED) != 0 &&
            m_bNotify)
            OnSelectionChanged();
        *pResult = 0;
        return TRUE;
    }
    default:
        break;
    }
    return CKivPEditListBase::OnNotify(wParam, lParam, pResult);
}

LRESULT CKivPEditListBox::OnEndEditPosted(WPARAM wParam, LPARAM) {
    m_bEditing = FALSE;
    // The text is moved to a local and the member emptied before the events run. A cancelled edit
    // is passed on as empty text, so a new item is removed and an existing one stays unchanged.
    const CString strLabel = wParam != 0 ? m_strPendingLabel : CString();
    m_strPendingLabel.Empty();
    OnEndEditLabel(strLabel);
    return 0;
}
