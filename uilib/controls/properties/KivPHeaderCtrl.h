// A column header that draws itself through the library's drawing theme:
// hot tracking of the column under the mouse, a pressed look, sort arrows,
// images, bitmaps and captions that end in an ellipsis when too long.
#pragma once

#include "afxwin.h"
#include "afxcmn.h"
#include "afxtempl.h"

class CKivPHeaderCtrl : public CHeaderCtrl {
    DECLARE_DYNAMIC(CKivPHeaderCtrl)
public:
    CKivPHeaderCtrl();
    ~CKivPHeaderCtrl() override;

    // Sort state of a column: positive ascending, negative descending, 0 not
    // sorted. The header is redrawn when it exists.
    void SetSortColumn(int nColumn, int nState);
    int GetSortColumn(int nColumn) const;
    void RemoveSortColumns();

    int GetHighlightedColumn() const { return m_nHighlighted; }
    BOOL IsPressed() const { return m_bPressed; }
    BOOL IsInDialog() const { return m_bIsDlgControl; }

    // nColumn -1 is the area after the last column.
    virtual void OnDrawItem(CDC* pDC, int nColumn, CRect rect, BOOL bIsPressed, BOOL bIsHighlighted);
    virtual void OnFillBackground(CDC* pDC);
    virtual void OnDrawSortArrow(CDC* pDC, CRect rectArrow);

protected:
    void PreSubclassWindow() override;
    void FindDialogAncestor();

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnCancelMode();
    afx_msg LRESULT OnSetFont(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

protected:
    // Column index to its sort state.
    CMap<int, int, int, int> m_mapColumnsStatus;
    BOOL m_bAscending = TRUE;
    BOOL m_bPressed = FALSE;
    int m_nHighlighted = -1;
    BOOL m_bTracked = FALSE;
    BOOL m_bIsDlgControl = FALSE;
    HFONT m_hFont = nullptr;
};
