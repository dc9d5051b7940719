// A check-list box whose horizontal scroll range always equals its widest
// entry, check box included: the graph view's list of curves, whose names
// are long paths.
#pragma once

#include "afxchecklistbox.h"

class CHScrollCheckListBox : public CCheckListBox {
    DECLARE_DYNAMIC(CHScrollCheckListBox)
public:
    CHScrollCheckListBox();

    // The text in the box's font with its margin, plus the check box.
    virtual int GetTextWidth(LPCTSTR lpszText);
    // Replaces an entry's text and keeps its selection, item data and check
    // state; false for an index out of range.
    BOOL ReplaceString(int nIndex, LPCTSTR lpszText);

    CRect OnGetCheckPosition(CRect rectItem, CRect rectCheckBox) override;

protected:
    void ResetHExtent();
    void GrowHExtent(LPCTSTR lpszText);

    afx_msg LRESULT OnAddString(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnInsertString(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDeleteString(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDir(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnResetContent(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    int m_nCheckWidth;  // as the box last placed a check box
};
