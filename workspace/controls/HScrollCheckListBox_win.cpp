/*
 * Keeps the horizontal scroll extent of a check-list box in step with its entries, check box
 * included. The message handlers let the base class act first and adjust the extent only
 * afterwards: an added text can only widen it, while a deletion or a directory fill has it fitted
 * anew through CHScrollListBox. ReplaceString is a deletion followed by an insertion, so it has to
 * carry the entry's state across by hand.
 */
#include "HScrollCheckListBox.h"

#include "HScrollListBox.h"

IMPLEMENT_DYNAMIC(CHScrollCheckListBox, CCheckListBox)

BEGIN_MESSAGE_MAP(CHScrollCheckListBox, CCheckListBox)
    ON_MESSAGE(LB_ADDSTRING, OnAddString)
    ON_MESSAGE(LB_INSERTSTRING, OnInsertString)
    ON_MESSAGE(LB_DELETESTRING, OnDeleteString)
    ON_MESSAGE(LB_DIR, OnDir)
    ON_MESSAGE(LB_RESETCONTENT, OnResetContent)
END_MESSAGE_MAP()

CHScrollCheckListBox::CHScrollCheckListBox() : m_nCheckWidth(14) {}

// The base class decides the rectangle; its width is kept because GetTextWidth needs it. Until the
// first call the constructor's 14 counts.
CRect CHScrollCheckListBox::OnGetCheckPosition(CRect rectItem, CRect rectCheckBox) {
    CRect rect = CCheckListBox::OnGetCheckPosition(rectItem, rectCheckBox);
    m_nCheckWidth = rect.Width();
    return rect;
}

int CHScrollCheckListBox::GetTextWidth(LPCTSTR lpszText) {
    // With a check box 14 wide, a text of 100 pixels needs 115.
    return CHScrollListBox::MeasureText(*this, lpszText) + m_nCheckWidth + 1;
}

void CHScrollCheckListBox::GrowHExtent(LPCTSTR lpszText) {
    int nWidth = GetTextWidth(lpszText);
    if (nWidth > GetHorizontalExtent()) SetHorizontalExtent(nWidth);
}

void CHScrollCheckListBox::ResetHExtent() {
    CHScrollListBox::FitExtent(*this, [this](LPCTSTR lpszText) { return GetTextWidth(lpszText); });
}

LRESULT CHScrollCheckListBox::OnAddString(WPARAM wParam, LPARAM lParam) {
    LRESULT lResult = CCheckListBox::OnAddString(wParam, lParam);
    // A negative result means nothing was added. In an owner-drawn box without strings lParam is
    // item data, which must not be read as text.
    if (lResult >= 0 && CHScrollListBox::HoldsStrings(GetStyle())) GrowHExtent(reinterpret_cast<LPCTSTR>(lParam));
    return lResult;
}

LRESULT CHScrollCheckListBox::OnInsertString(WPARAM wParam, LPARAM lParam) {
    LRESULT lResult = CCheckListBox::OnInsertString(wParam, lParam);
    if (lResult >= 0 && CHScrollListBox::HoldsStrings(GetStyle())) GrowHExtent(reinterpret_cast<LPCTSTR>(lParam));
    return lResult;
}

LRESULT CHScrollCheckListBox::OnDeleteString(WPARAM wParam, LPARAM lParam) {
    LRESULT lResult = CCheckListBox::OnDeleteString(wParam, lParam);
    // The entry that went may have been the widest, so growing alone is not enough.
    if (lResult != LB_ERR) ResetHExtent();
    return lResult;
}

LRESULT CHScrollCheckListBox::OnDir(WPARAM wParam, LPARAM lParam) {
    LRESULT lResult = CCheckListBox::OnDir(wParam, lParam);
    if (lResult != LB_ERR) ResetHExtent();
    return lResult;
}

LRESULT CHScrollCheckListBox::OnResetContent(WPARAM wParam, LPARAM lParam) {
    LRESULT lResult = CCheckListBox::OnResetContent(wParam, lParam);
    SetHorizontalExtent(0);
    return lResult;
}

BOOL CHScrollCheckListBox::ReplaceString(int nIndex, LPCTSTR lpszText) {
    if (nIndex < 0 || nIndex >= GetCount()) return FALSE;
    DWORD dwStyle = GetStyle();
    bool bMulti = (dwStyle & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
    // GetSel answers LB_ERR, which is -1, on failure, hence the comparison with zero.
    bool bSelected = bMulti ? GetSel(nIndex) > 0 : GetCurSel() == nIndex;
    // The state belongs to the entry and is lost with it, so it is read before the deletion.
    DWORD_PTR dwData = GetItemData(nIndex);
    int nCheck = GetCheck(nIndex);
    BOOL bEnabled = IsEnabled(nIndex);

    SetRedraw(FALSE);
    DeleteString(static_cast<UINT>(nIndex));
    int nNew = InsertString(nIndex, lpszText);
    if (nNew >= 0) {
        SetItemData(nNew, dwData);
        SetCheck(nNew, nCheck);
        Enable(nNew, bEnabled);
        if (bSelected) {
            if (bMulti)
                SetSel(nNew, TRUE);
            else
                SetCurSel(nNew);
        }
    }
    SetRedraw(TRUE);
    // Turning redraw on again does not repaint what changed meanwhile.
    Invalidate();
    return nNew >= 0;
}
