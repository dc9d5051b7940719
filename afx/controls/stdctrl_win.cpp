// The standard controls: creation, the members that need more than one
// message, and the owner-draw calls that reach them reflected from their
// parent.
#include "afxstdctrl.h"

#include "ownerdraw.h"

// Creates the standard Windows controls and wraps messages whose use takes more than one step.
// List and combo box texts are both read through ReadItemText, which asks for the length before
// the text. For buttons, static controls, list boxes and combo boxes, OnChildNotify offers each
// reflected message to OwnerDrawNotify, which calls members such as DrawItem; the ones here are
// defaults for derived classes to replace. What is not an owner-draw message goes on to CWnd.
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

namespace {

// An item's text in a list or combo box; empty for an index out of range
// (both answer -1 for the length then).
void ReadItemText(const CWnd* pBox, UINT nLenMsg, UINT nTextMsg, int nIndex, CString& rString) {
    int n = (int)pBox->SendMessage(nLenMsg, (WPARAM)nIndex);
    // LB_ERR and CB_ERR are both -1, so one test serves both kinds of box.
    if (n < 0) {
        rString.Empty();
        return;
    }
    // The length leaves out the terminating null, hence n + 1. It may also be larger than the
    // text, so the count from the second message is the one kept.
    n = (int)pBox->SendMessage(nTextMsg, (WPARAM)nIndex, (LPARAM)rString.GetBuffer(n + 1));
    rString.ReleaseBuffer(n < 0 ? 0 : n);
}

}  // namespace


// ---- CButton

BOOL CButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("BUTTON", lpszCaption, dwStyle, rect, pParentWnd, nID);
}

// An owner-drawn button stays blank unless a derived class draws it.
void CButton::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // A handled owner-draw message stops here; the base class gets the others.
    return OwnerDrawNotify(this, message, lParam, pResult) || CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

// ---- CEdit

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("EDIT", nullptr, dwStyle, rect, pParentWnd, nID);
}

// Returns the number of characters copied. The control adds no terminating null, so the caller
// must go by the count.
int CEdit::GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const {
    // EM_GETLINE takes the buffer's size in its first word.
    if (nMaxLength < (int)sizeof(WORD)) {
        if (nMaxLength <= 0)
            return 0;
        // Too small to carry the size: read into a larger buffer and cut.
        char tmp[sizeof(WORD)] = {};
        *(WORD*)tmp = (WORD)sizeof tmp;
        // With nMaxLength 1 and a line abc, the control copies 2 characters into tmp; n is cut to
        // 1 and only the a reaches the caller.
        int n = (int)SendMessage(EM_GETLINE, (WPARAM)nIndex, (LPARAM)tmp);
        if (n > nMaxLength)
            n = nMaxLength;
        memcpy(lpszBuffer, tmp, (size_t)n);
        return n;
    }
    *(LPWORD)lpszBuffer = (WORD)(nMaxLength > 0xffff ? 0xffff : nMaxLength);
    return (int)SendMessage(EM_GETLINE, (WPARAM)nIndex, (LPARAM)lpszBuffer);
}

// Here the caller must have put the buffer's size into its first word, since no length is passed.
int CEdit::GetLine(int nIndex, LPTSTR lpszBuffer) const {
    return (int)SendMessage(EM_GETLINE, (WPARAM)nIndex, (LPARAM)lpszBuffer);
}

// ---- CStatic

BOOL CStatic::Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("STATIC", lpszText, dwStyle, rect, pParentWnd, nID);
}

void CStatic::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CStatic::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    return OwnerDrawNotify(this, message, lParam, pResult) || CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

// ---- CListBox

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("LISTBOX", nullptr, dwStyle, rect, pParentWnd, nID);
}

void CListBox::GetText(int nIndex, CString& rString) const {
    ReadItemText(this, LB_GETTEXTLEN, LB_GETTEXT, nIndex, rString);
}

// The message has no flag for the direction: first before last selects, the reverse order
// deselects. Deselecting 2 to 5 therefore sends 5 and 2.
int CListBox::SelItemRange(BOOL bSelect, int nFirstItem, int nLastItem) {
    return bSelect ? (int)SendMessage(LB_SELITEMRANGEEX, (WPARAM)nFirstItem, (LPARAM)nLastItem)
                   : (int)SendMessage(LB_SELITEMRANGEEX, (WPARAM)nLastItem, (LPARAM)nFirstItem);
}

UINT CListBox::ItemFromPoint(CPoint pt, BOOL& bOutside) const {
    DWORD dw = (DWORD)SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(pt.x, pt.y));
    // The low word is the nearest item, the high word is nonzero when the point lies outside the
    // client area.
    bOutside = (BOOL)HIWORD(dw);
    return LOWORD(dw);
}

void CListBox::DrawItem(LPDRAWITEMSTRUCT) {}
// Leaves the height that the system filled in before sending the message.
void CListBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
// Without an override items compare equal, so that a sorted owner-drawn
// box keeps the order they were added in.
int CListBox::CompareItem(LPCOMPAREITEMSTRUCT) { return 0; }
void CListBox::DeleteItem(LPDELETEITEMSTRUCT) {}

BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    return OwnerDrawNotify(this, message, lParam, pResult) || CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

// ---- CComboBox

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("COMBOBOX", nullptr, dwStyle, rect, pParentWnd, nID);
}

void CComboBox::GetLBText(int nIndex, CString& rString) const {
    ReadItemText(this, CB_GETLBTEXTLEN, CB_GETLBTEXT, nIndex, rString);
}

void CComboBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CComboBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
// Equal for any pair, as in the list box.
int CComboBox::CompareItem(LPCOMPAREITEMSTRUCT) { return 0; }
void CComboBox::DeleteItem(LPDELETEITEMSTRUCT) {}

BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    return OwnerDrawNotify(this, message, lParam, pResult) || CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

// ---- CScrollBar

BOOL CScrollBar::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create("SCROLLBAR", nullptr, dwStyle, rect, pParentWnd, nID);
}

// Gives the highest position the user can scroll to. The last page ends at nMax, so a range of 0
// to 99 with a page of 10 stops at 99 - 9 = 90.
int CScrollBar::GetScrollLimit() {
    SCROLLINFO info = {};
    if (!GetScrollInfo(&info, SIF_RANGE | SIF_PAGE))
        return 0;
    int limit = info.nMax;
    // A page of 0 or 1 takes nothing off the limit.
    if (info.nPage > 1)
        limit -= (int)info.nPage - 1;
    // A page larger than the range would fall below the minimum: with 0 to 99 and a page of 200,
    // 99 - 199 is -100, and 0 is returned.
    return limit < info.nMin ? info.nMin : limit;
}
