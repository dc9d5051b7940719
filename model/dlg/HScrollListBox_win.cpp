/*
 * Keeps a list box's horizontal extent in step with its entries by intercepting the messages that
 * change them. Each handler first lets the list box act through Default, then adjusts the extent
 * according to the result. An added text can only widen the range, so it is measured alone, while
 * a deletion or a directory listing has the entries measured again. The static helpers take the
 * box as an argument, so they also serve list boxes of other classes.
 */
#include "HScrollListBox.h"

#include <vector>

IMPLEMENT_DYNAMIC(CHScrollListBox, CListBox)

BEGIN_MESSAGE_MAP(CHScrollListBox, CListBox)
    ON_MESSAGE(LB_ADDSTRING, OnAddString)
    ON_MESSAGE(LB_INSERTSTRING, OnInsertString)
    ON_MESSAGE(LB_DELETESTRING, OnDeleteString)
    ON_MESSAGE(LB_DIR, OnDir)
    ON_MESSAGE(LB_RESETCONTENT, OnResetContent)
END_MESSAGE_MAP()

int CHScrollListBox::GetTextWidth(LPCTSTR lpszText) { return MeasureText(*this, lpszText); }

int CHScrollListBox::MeasureText(CListBox& box, LPCTSTR lpszText) {
    if (lpszText == nullptr || box.m_hWnd == nullptr) return 0;
    HDC hDC = ::GetDC(box.m_hWnd);
    if (hDC == nullptr) return 0;
    // WM_GETFONT answers null when the box uses the system font; selecting null changes nothing,
    // and the DC starts out with that font.
    HGDIOBJ hOldFont = ::SelectObject(hDC, reinterpret_cast<HFONT>(box.SendMessage(WM_GETFONT)));
    int nLength = lstrlen(lpszText), nWidth;
    if (box.GetStyle() & LBS_USETABSTOPS) {
        // With the default tab stops, as a list box without LB_SETTABSTOPS.
        nWidth = LOWORD(::GetTabbedTextExtent(hDC, lpszText, nLength, 0, nullptr)) + 2;
    } else {
        SIZE size{};
        ::GetTextExtentPoint32(hDC, lpszText, nLength, &size);
        nWidth = size.cx + 3;
    }
    ::SelectObject(hDC, hOldFont);
    ::ReleaseDC(box.m_hWnd, hDC);
    return nWidth;
}

void CHScrollListBox::GrowHExtent(LPCTSTR lpszText) {
    int nWidth = GetTextWidth(lpszText);
    // Only ever widens: at an extent of 120, a text of 90 changes nothing and one of 150 raises it
    // to 150.
    if (nWidth > GetHorizontalExtent()) SetHorizontalExtent(nWidth);
}

void CHScrollListBox::ResetHExtent() {
    // The measuring goes through the virtual GetTextWidth, so a derived class's own margins count
    // here too.
    FitExtent(*this, [this](LPCTSTR lpszText) { return GetTextWidth(lpszText); });
}

void CHScrollListBox::FitExtent(CListBox& box, const std::function<int(LPCTSTR)>& width) {
    int nCount = box.GetCount();
    // An error from GetCount (LB_ERR, -1) ends here as well as an empty box.
    if (nCount <= 0) {
        box.SetHorizontalExtent(0);
        return;
    }
    CWaitCursor wait;
    int nWidest = 0;
    for (int i = 0; i < nCount; ++i) {
        int nLength = box.GetTextLen(i);
        if (nLength == LB_ERR) continue;
        // The length reported leaves out the terminating null, hence the extra character.
        std::vector<TCHAR> text(static_cast<size_t>(nLength) + 1);
        // A list box without strings (owner data) answers LB_ERR here.
        if (box.SendMessage(LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data())) == LB_ERR)
            continue;
        int nWidth = width(text.data());
        if (nWidth > nWidest) nWidest = nWidth;
    }
    box.SetHorizontalExtent(nWidest);
}

// An owner-drawn list box without strings is given item data, not text:
// there is nothing to measure.
bool CHScrollListBox::HoldsStrings(DWORD dwStyle) {
    return (dwStyle & LBS_HASSTRINGS) || !(dwStyle & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE));
}

LRESULT CHScrollListBox::OnAddString(WPARAM, LPARAM lParam) {
    LRESULT lResult = Default();
    // A negative result means nothing was added. In a box without strings lParam is item data, and
    // reading it as text would follow an arbitrary pointer.
    if (lResult >= 0 && HoldsStrings(GetStyle())) GrowHExtent(reinterpret_cast<LPCTSTR>(lParam));
    return lResult;
}

LRESULT CHScrollListBox::OnInsertString(WPARAM, LPARAM lParam) {
    LRESULT lResult = Default();
    if (lResult >= 0 && HoldsStrings(GetStyle())) GrowHExtent(reinterpret_cast<LPCTSTR>(lParam));
    return lResult;
}

LRESULT CHScrollListBox::OnDeleteString(WPARAM, LPARAM) {
    LRESULT lResult = Default();
    if (lResult != LB_ERR) ResetHExtent();
    return lResult;
}

LRESULT CHScrollListBox::OnDir(WPARAM, LPARAM) {
    LRESULT lResult = Default();
    // lParam holds only the search pattern, not the names it added, so they have to be read back
    // from the box.
    if (lResult != LB_ERR) ResetHExtent();
    return lResult;
}

LRESULT CHScrollListBox::OnResetContent(WPARAM, LPARAM) {
    LRESULT lResult = Default();
    SetHorizontalExtent(0);
    return lResult;
}
