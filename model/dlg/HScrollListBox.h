// A list box whose horizontal scroll range always equals its widest entry,
// so that long names can be scrolled into view instead of being cut off
// (the list box itself never measures its entries).
#pragma once

#include <functional>

#include "afxwin.h"
#include "afxstdctrl.h"

class CHScrollListBox : public CListBox {
    DECLARE_DYNAMIC(CHScrollListBox)
public:
    // The width an entry needs: its text in the list box's font, plus the
    // margin the list box draws around it.
    virtual int GetTextWidth(LPCTSTR lpszText);

    // What the wide boxes share (the check-list variant too): the width of
    // a text in a box's font, with its margin; the extent set to the widest
    // entry as measured; whether the box holds texts at all.
    static int MeasureText(CListBox& box, LPCTSTR lpszText);
    static void FitExtent(CListBox& box, const std::function<int(LPCTSTR)>& width);
    static bool HoldsStrings(DWORD dwStyle);

protected:
    // Measures every entry again (after deletions).
    void ResetHExtent();
    void GrowHExtent(LPCTSTR lpszText);

    afx_msg LRESULT OnAddString(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnInsertString(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDeleteString(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDir(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnResetContent(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
