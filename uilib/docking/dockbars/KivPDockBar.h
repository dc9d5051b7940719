// The thin child window along one edge of a frame's client area that holds
// the docked control bars (tool bars, the menu bar) in rows. It grows and
// shrinks toward the client area as rows come and go and asks the frame to
// lay itself out again after each change. Its control id tells its edge:
// top 0xE81B, left 0xE81C, right 0xE81D, bottom 0xE81E.
#pragma once

#include "KivPBaseControlBar.h"

class CKivPControlBar;
class CKivPDockBarRow;

class CKivPDockBar : public CKivPBaseControlBar {
    DECLARE_DYNCREATE(CKivPDockBar)
public:
    CKivPDockBar();
    ~CKivPDockBar() override;

    // ---- Bars and rows
    // TRUE while one of the docked bars is being dragged.
    virtual BOOL IsAnyBarFlagged() const;
    virtual CKivPDockBarRow* CreateRow(CKivPDockBar* pParent, int nOffset, int nHeight);
    // Dock methods: 1 at the mouse, 2 at the bar's recent place, 4 at a
    // rectangle (this dock bar's client coordinates; the bar is placed at
    // its recent docked rectangle, which the caller sets).
    virtual void DockControlBar(CKivPControlBar* pBar, int nDockMethod, LPCRECT lpRect = nullptr);
    // Docks the bar just before pLeftOf (above it in a vertical dock bar),
    // 10 pixels away. FALSE when pLeftOf is in no row here.
    virtual BOOL DockControlBarLeftOf(CKivPControlBar* pBar, CKivPControlBar* pLeftOf);
    virtual void RemoveControlBar(CKivPControlBar* pBar);
    // A drag step of a docked bar; TRUE when the bar left by floating.
    virtual BOOL MoveControlBar(CKivPControlBar* pBar, UINT nFlags, int dx, int dy);
    virtual void OnInsertRow(POSITION pos);
    virtual void OnRemoveRow(POSITION pos, BOOL bByShow = FALSE);
    virtual int OnResizeRow(CKivPDockBarRow* pRow, int nDelta);
    virtual void OnShowRow(POSITION pos, BOOL bShow);
    virtual void OnBarAdded(CKivPControlBar*, int, int, int) {}
    // The frame resized the dock bar (lpRectNew: its new rectangle).
    virtual void AdjustLayout(LPCRECT lpRectNew);
    virtual void RepositionBars();
    virtual BOOL ShowControlBar(CKivPBaseControlBar* pBar, BOOL bShow, BOOL bDelay, BOOL bActivate);
    using CKivPBaseControlBar::ShowControlBar;
    virtual CKivPControlBar* ControlBarFromPoint(CPoint ptScreen);
    void AdjustDockingLayout() override;
    virtual UINT GetDockBarID() const { return m_nDockBarID; }
    virtual BOOL SetWindowPosRect(const CWnd* pInsertAfter, LPCRECT lpRect, UINT nFlags);
    virtual BOOL Create(DWORD dwAlignment, const RECT& rect, CWnd* pParentWnd, DWORD dwControlBarStyle = 0,
                        CCreateContext* pContext = nullptr);
    virtual BOOL CreateEx(DWORD dwStyleEx, DWORD dwAlignment, const RECT& rect, CWnd* pParentWnd,
                          DWORD dwControlBarStyle = 0, CCreateContext* pContext = nullptr);
    using CKivPBaseControlBar::CreateEx;
    using CWnd::Create;

    BOOL CanAcceptBar(const CKivPBaseControlBar* pBar) const override;
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

    // ---- Rows
    CKivPDockBarRow* AddRow(POSITION posBefore, int nHeight);
    void RemoveRow(CKivPDockBarRow* pRow);
    int ResizeRow(CKivPDockBarRow* pRow, int nNewHeight, BOOL bAdjustLayout = TRUE);
    void ShowRow(CKivPDockBarRow* pRow, BOOL bShow, BOOL bAdjustLayout);
    void ResizeDockBar(int nDelta, BOOL bAdjustLayout);
    CKivPDockBarRow* RowFromPoint(CPoint ptScreen, bool& bBefore);
    CKivPDockBarRow* RowFromClientRect(RECT rect);
    CKivPDockBarRow* RowFromControlBar(const CKivPControlBar* pBar) const;
    int GetRowIndex(const CKivPDockBarRow* pRow) const;
    CKivPControlBar* FindBarByID(UINT nID);
    void SwapRows(CKivPDockBarRow* pRowA, CKivPDockBarRow* pRowB);
    // The thickness across the edge: height of a horizontal dock bar,
    // width of a vertical one (the sum of the visible rows' heights).
    int GetThickness() const;
    const CObList& GetControlBarList() const { return m_lstControlBars; }
    const CObList& GetRows() const { return m_lstDockBarRows; }

    // ---- Handlers
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg void OnDestroy();
    afx_msg void OnNcDestroy();
    afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
    // Dock bars are made with new and delete themselves with their window.
    void PostNcDestroy() override;

    CObList m_lstControlBars;   // CKivPControlBar*, not owned, in docking order
    CObList m_lstDockBarRows;   // CKivPDockBarRow*, owned, first row at the top (left)
    UINT m_nDockBarID = 0;

protected:
    DECLARE_MESSAGE_MAP()
};
