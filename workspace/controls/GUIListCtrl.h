// A report list that keeps its rows sorted by a comparison function while
// rows are inserted and edited, lets the user hide, show and reorder its
// columns from the header, colours its rows from blends of the window and
// highlight colours, and keeps its column layout in the preferences. The
// simulation list derives from it.
#pragma once

#include <vector>

#include "ColumnLayout.h"
#include "ListColours.h"
#include "afxcmn.h"

class CPrefs;

class CGUIListCtrl : public CListCtrl {
    DECLARE_DYNAMIC(CGUIListCtrl)
public:
    // The command a row posts itself when its text changed (lParam the row),
    // and the first command of the header menu (one per column).
    static constexpr UINT kRepositionCommand = 0x130A;
    static constexpr UINT kFirstColumnCommand = 0x130B;
    // Item data of a row not fetched from the list yet.
    static constexpr DWORD_PTR kNotFetched = 0xFEEBDEEF;

    explicit CGUIListCtrl(PFNLVCOMPARE pfnCompare = nullptr, LPARAM lParamSort = 0);

    PFNLVCOMPARE GetCompareFunction() const { return m_pfnCompare; }
    LPARAM GetSortParam() const { return m_lParamSort; }

    // Column 0 is never hidden.
    void HideColumn(int nCol);
    void ShowColumn(int nCol);
    BOOL IsColumnHidden(int nCol) const { return m_layout.IsHidden(nCol); }
    std::vector<int> GetColumnOrder() const;

    // At most the first eleven columns: widths (the saved one of a hidden
    // column), hidden flags and places in the order the columns have when
    // all show.
    void SaveColumnState(CPrefs& prefs);
    // Widths of 2 and more, the order when it is a permutation, then the
    // hidden columns.
    void LoadColumnState(const CPrefs& prefs);

    // Moves the sort bitmap (a 14 x 14 resource, magenta transparent) to the
    // column's header; -1 removes it.
    void SetSortIndicator(int nCol, UINT nBitmapID);
    int GetSortIndicatorColumn() const { return m_nSortColumn; }

    // The header's right-click menu: one item per column but the first,
    // checked while visible. Choosing an item toggles its column.
    HMENU BuildColumnMenu();
    void OnColumnMenuCommand(UINT nID);

    // Redraw stays off from the first lock to the last unlock.
    void LockRedraw();
    void UnlockRedraw();

    COLORREF GetRowBackground(int nRow, UINT nState, bool bFocused) const;

    // Moves the row to its sorted place after its data changed; true when
    // it moved.
    bool RepositionRow(int nRow);

protected:
    void PreSubclassWindow() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    void Initialise();
    void ComputeColours();
    void ShowAllColumns();
    void ApplyOrder(const std::vector<int>& order);
    int GetColumnCount() const;
    DWORD_PTR DataAt(int nRow);
    int SortedPosition(int nRequested, DWORD_PTR dwData);
    LRESULT InsertSorted(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT SetItemAndUpdate(UINT message, WPARAM wParam, LPARAM lParam);
    HBITMAP LoadSortBitmap(UINT nBitmapID);

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg LRESULT OnInsertItemA(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnInsertItemW(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetItemA(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetItemW(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetItemText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDeleteItem(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDeleteAllItems(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSortItems(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnInsertColumn(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDeleteColumn(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnUpdateRow(WPARAM wParam, LPARAM lParam);
    afx_msg BOOL OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    // One row into a memory bitmap, then onto the list at once.
    void DrawRow(HDC hDC, int nRow);
    // The list's background: its own colour, else the window's.
    COLORREF BackgroundColour() const;
    afx_msg void OnSysColorChange();
    DECLARE_MESSAGE_MAP()

    PFNLVCOMPARE m_pfnCompare;
    LPARAM m_lParamSort;
    std::vector<DWORD_PTR> m_cache;  // one per row, in row order
    CColumnLayout m_layout;
    int m_nSortColumn;
    UINT m_nSortBitmapID;
    HBITMAP m_hSortBitmap;
    int m_nRedrawLocks;
    COLORREF m_crWindow, m_crWindowText, m_crListBack, m_crHighlight;
    COLORREF m_crEighth, m_crQuarter, m_crThird, m_crHalf;

public:
    ~CGUIListCtrl() override;
};
