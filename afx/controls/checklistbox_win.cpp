// The check-list box: check boxes drawn with the system's frame controls,
// their states kept in step with the entries through the list box's own
// add, insert, delete and reset messages.
#include "afxchecklistbox.h"

#include <algorithm>

// Draws a check box beside each list box entry and lets the mouse and the space bar change it.
// m_states holds one state per entry, at the same index: the handlers for added, inserted, deleted
// and cleared entries first let the list box act through Default, then change m_states to match.
// Clicks and the space bar end in ToggleCheck, which stores the new state with SetCheck and then
// tells the parent; SetCheck alone repaints but sends nothing. Painting reads the states back, so
// an index without one is drawn unchecked and grey.
IMPLEMENT_DYNAMIC(CCheckListBox, CListBox)

BEGIN_MESSAGE_MAP(CCheckListBox, CListBox)
    ON_MESSAGE(LB_ADDSTRING, OnAddString)
    ON_MESSAGE(LB_INSERTSTRING, OnInsertString)
    ON_MESSAGE(LB_DELETESTRING, OnDeleteString)
    ON_MESSAGE(LB_RESETCONTENT, OnResetContent)
    ON_MESSAGE(LB_DIR, OnDir)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

namespace {
constexpr int kCheckSize = 13;
}

CCheckListBox::CCheckListBox() : m_nStyle(BS_AUTOCHECKBOX) {}

// The box must be owner-drawn, or DrawItem is not called; a caller's own choice of fixed or
// variable height is kept. LBS_HASSTRINGS makes the list box store the strings, which DrawItem
// reads back with GetText.
BOOL CCheckListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    if (!(dwStyle & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE))) dwStyle |= LBS_OWNERDRAWFIXED;
    return CListBox::Create(dwStyle | LBS_HASSTRINGS, rect, pParentWnd, nID);
}

void CCheckListBox::SetCheck(int nIndex, int nCheck) {
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_states.size()) return;
    m_states[static_cast<size_t>(nIndex)].nCheck = nCheck;
    CRect rect;
    // No erase is needed, since DrawItem fills the whole entry.
    if (m_hWnd != nullptr && GetItemRect(nIndex, &rect) != LB_ERR) InvalidateRect(&rect, FALSE);
}

int CCheckListBox::GetCheck(int nIndex) const {
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_states.size()) return 0;
    return m_states[static_cast<size_t>(nIndex)].nCheck;
}

void CCheckListBox::Enable(int nIndex, BOOL bEnabled) {
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_states.size()) return;
    m_states[static_cast<size_t>(nIndex)].bEnabled = bEnabled != FALSE;
    CRect rect;
    if (m_hWnd != nullptr && GetItemRect(nIndex, &rect) != LB_ERR) InvalidateRect(&rect, FALSE);
}

BOOL CCheckListBox::IsEnabled(int nIndex) const {
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_states.size()) return FALSE;
    return m_states[static_cast<size_t>(nIndex)].bEnabled;
}

// DrawItem and GetCheckRect both pass their box through here, so drawing and hit testing use the
// same position.
CRect CCheckListBox::OnGetCheckPosition(CRect, CRect rectCheckBox) { return rectCheckBox; }

CRect CCheckListBox::GetCheckRect(int nIndex) {
    CRect rectItem;
    // An empty rectangle contains no point, so a click test against a bad index fails.
    if (GetItemRect(nIndex, &rectItem) == LB_ERR) return CRect(0, 0, 0, 0);
    // Centres the box: an entry 16 high at top 32 puts it at 32 + (16 - 13) / 2 = 33.
    int top = rectItem.top + (rectItem.Height() - kCheckSize) / 2;
    CRect rectCheck(rectItem.left + 1, top, rectItem.left + 1 + kCheckSize, top + kCheckSize);
    return OnGetCheckPosition(rectItem, rectCheck);
}

void CCheckListBox::ToggleCheck(int nIndex) {
    if (!IsEnabled(nIndex)) return;
    int nCheck = GetCheck(nIndex);
    bool b3State = m_nStyle == BS_3STATE || m_nStyle == BS_AUTO3STATE;
    // Three states go 0, 1, 2 and back to 0, as (2 + 1) % 3 is 0; with two states 0 becomes 1 and
    // any other value 0.
    nCheck = b3State ? (nCheck + 1) % 3 : (nCheck == 0 ? 1 : 0);
    SetCheck(nIndex, nCheck);
    // Sent after the state is stored, so a parent that calls GetCheck in its handler sees the new
    // value.
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), CLBN_CHKCHANGE), reinterpret_cast<LPARAM>(m_hWnd));
}

void CCheckListBox::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
    // An empty list box sends -1 when only the focus is to be shown.
    if (lpDIS->itemID == static_cast<UINT>(-1)) return;
    int nIndex = static_cast<int>(lpDIS->itemID);
    HDC hDC = lpDIS->hDC;
    CRect rectItem(lpDIS->rcItem);
    CRect rectCheck = OnGetCheckPosition(
        rectItem, CRect(rectItem.left + 1, rectItem.top + (rectItem.Height() - kCheckSize) / 2,
                        rectItem.left + 1 + kCheckSize, rectItem.top + (rectItem.Height() - kCheckSize) / 2 + kCheckSize));
    bool bSelected = (lpDIS->itemState & ODS_SELECTED) != 0;
    bool bEnabled = IsEnabled(nIndex) && IsWindowEnabled();

    // The check box stands on the window colour; the text part shows the
    // selection.
    CRect rectText(rectCheck.right + 2, rectItem.top, rectItem.right, rectItem.bottom);
    ::FillRect(hDC, CRect(rectItem.left, rectItem.top, rectText.left, rectItem.bottom), ::GetSysColorBrush(COLOR_WINDOW));
    ::FillRect(hDC, &rectText, ::GetSysColorBrush(bSelected ? COLOR_HIGHLIGHT : COLOR_WINDOW));

    UINT nState = DFCS_BUTTONCHECK | DFCS_FLAT;
    int nCheck = GetCheck(nIndex);
    if (nCheck == 1) nState |= DFCS_CHECKED;
    // Replaces the flags instead of adding to them, because the three-state box is another kind of
    // button.
    if (nCheck == 2) nState = DFCS_BUTTON3STATE | DFCS_CHECKED | DFCS_FLAT;
    if (!bEnabled) nState |= DFCS_INACTIVE;
    CRect rectBox = rectCheck;
    ::DrawFrameControl(hDC, &rectBox, DFC_BUTTON, nState);

    CString text;
    GetText(nIndex, text);
    int nOldMode = ::SetBkMode(hDC, TRANSPARENT);
    COLORREF crText = !bEnabled ? ::GetSysColor(COLOR_GRAYTEXT)
                                : ::GetSysColor(bSelected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    COLORREF crOld = ::SetTextColor(hDC, crText);
    CRect rectDraw = rectText;
    rectDraw.left += 1;
    UINT nFormat = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    if (GetStyle() & LBS_USETABSTOPS) nFormat |= DT_EXPANDTABS;
    ::DrawTextA(hDC, text, text.GetLength(), &rectDraw, nFormat);
    ::SetTextColor(hDC, crOld);
    ::SetBkMode(hDC, nOldMode);
    // DrawFocusRect inverts pixels; the fills above have just repainted the text area, so no older
    // rectangle is there to be cancelled out.
    if (lpDIS->itemState & ODS_FOCUS) ::DrawFocusRect(hDC, &rectText);
}

void CCheckListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMIS) {
    lpMIS->itemHeight = kCheckSize + 3;
}

LRESULT CCheckListBox::OnAddString(WPARAM, LPARAM) {
    LRESULT lResult = Default();
    // In a sorted box the new entry may land in the middle: adding b to a and c returns 1, and the
    // state of c moves from 1 to 2. LB_ERR and LB_ERRSPACE are negative and leave the states
    // alone.
    if (lResult >= 0 && static_cast<size_t>(lResult) <= m_states.size())
        m_states.insert(m_states.begin() + lResult, ItemState());
    return lResult;
}

LRESULT CCheckListBox::OnInsertString(WPARAM, LPARAM) {
    LRESULT lResult = Default();
    if (lResult >= 0 && static_cast<size_t>(lResult) <= m_states.size())
        m_states.insert(m_states.begin() + lResult, ItemState());
    return lResult;
}

LRESULT CCheckListBox::OnDeleteString(WPARAM wParam, LPARAM) {
    LRESULT lResult = Default();
    // The index comes from wParam, because the result is the number of entries left.
    if (lResult != LB_ERR && wParam < m_states.size()) m_states.erase(m_states.begin() + static_cast<ptrdiff_t>(wParam));
    return lResult;
}

LRESULT CCheckListBox::OnResetContent(WPARAM, LPARAM) {
    LRESULT lResult = Default();
    m_states.clear();
    return lResult;
}

LRESULT CCheckListBox::OnDir(WPARAM, LPARAM) {
    // The entries a directory listing adds land anywhere in a sorted box:
    // their states start unchecked, the others' are kept by count only.
    LRESULT lResult = Default();
    // GetCount gives LB_ERR (-1) on failure, which must not reach the cast to size_t.
    m_states.resize(static_cast<size_t>(std::max(GetCount(), 0)));
    return lResult;
}

void CCheckListBox::OnLButtonDown(UINT, CPoint point) {
    BOOL bOutside = TRUE;
    int nIndex = static_cast<int>(ItemFromPoint(point, bOutside));
    // ItemFromPoint answers with the nearest entry, so the box's own rectangle must be tested as
    // well.
    if (!bOutside && GetCheckRect(nIndex).PtInRect(point)) {
        SetFocus();
        ToggleCheck(nIndex);
    }
    // Passed on even after a toggle, so that the list box still selects the entry.
    Default();
}

void CCheckListBox::OnLButtonDblClk(UINT nFlags, CPoint point) {
    // A quick second click on the box is a second toggle, not a double click.
    BOOL bOutside = TRUE;
    int nIndex = static_cast<int>(ItemFromPoint(point, bOutside));
    if (!bOutside && GetCheckRect(nIndex).PtInRect(point)) {
        ToggleCheck(nIndex);
        return;
    }
    Default();
}

void CCheckListBox::OnKeyDown(UINT nChar, UINT, UINT) {
    if (nChar == VK_SPACE) {
        int nIndex = GetCaretIndex();
        if (nIndex != LB_ERR && nIndex >= 0) ToggleCheck(nIndex);
        // Not passed on, so the list box does not also use the space bar for selection.
        return;
    }
    Default();
}
