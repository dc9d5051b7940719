// The edit list on a report-style list view of one column without header.
#pragma once

#include "afxcmn.h"

#include "KivPEditListBase.h"

class CKivPEditListBox;

// The list view of an edit list: a click on the label of the item that is
// already selected starts editing when the button is released on it.
class CKivPEditListCtrl : public CListCtrl {
public:
    CKivPEditListBox* m_pOwner = nullptr;

protected:
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    // Alt+Up and Alt+Down arrive as system keys, which the list view does
    // not report: the owner's keys are matched here.
    afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    // Where the double click was, for the owner's NM_DBLCLK.
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()
};

class CKivPEditListBox : public CKivPEditListBase {
    DECLARE_DYNAMIC(CKivPEditListBox)
    friend class CKivPEditListCtrl;
public:
    CKivPEditListBox();
    ~CKivPEditListBox() override;

    int AddItem(const CString& strText, DWORD_PTR dwData = 0, int iIndex = -1) override;
    BOOL RemoveItem(int iIndex) override;
    int GetCount() const override;
    int GetSelItem() const override;
    BOOL SelectItem(int iItem) override;
    CString GetItemText(int iIndex) const override;
    BOOL SetItemText(int iIndex, const CString& strText) override;
    DWORD_PTR GetItemData(int iIndex) const override;
    void SetItemData(int iIndex, DWORD_PTR dwData) override;
    BOOL EditItem(int iIndex) override;
    CWnd* GetListWnd() const override { return const_cast<CKivPEditListCtrl*>(&m_wndList); }
    CListCtrl& GetList() { return m_wndList; }
    // The in-place label edit while one is open, else null.
    HWND GetEditWnd() const;

protected:
    BOOL CreateList() override;
    void OnSizeList() override;

    // Ends a label edit: the text (null when cancelled) is handled after the
    // list view has closed its edit (a removal inside its notification would
    // pull the item from under it).
    afx_msg LRESULT OnEndEditPosted(WPARAM wParam, LPARAM lParam);
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    DECLARE_MESSAGE_MAP()

    CKivPEditListCtrl m_wndList;
    CPoint m_ptClick{-1, -1};
    CPoint m_ptDblClk{-1, -1};
    int m_iClickItem = -1;
    BOOL m_bEditing = FALSE;
    CString m_strPendingLabel;
};
