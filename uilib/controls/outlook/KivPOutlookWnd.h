// The tab window of the outlook bar: every tab is a full-width page button;
// the buttons up to the active tab stand at the top, the active page fills
// the space below them, and the later tabs' buttons stand at the bottom.
// Clicking a button makes its page active.
#pragma once

#include "KivPBaseTabWnd.h"

class CKivPOutlookWnd : public CKivPBaseTabWnd {
    DECLARE_DYNCREATE(CKivPOutlookWnd)
public:
    CKivPOutlookWnd();
    ~CKivPOutlookWnd() override;

    virtual BOOL Create(const CRect& rect, CWnd* pParentWnd, UINT nID);

    // ---- The tab window's operations
    BOOL IsPointInTabArea(CPoint point) const override;
    void GetTabArea(CRect& rectTabAreaTop, CRect& rectTabAreaBottom) const override;
    void RecalcLayout() override;
    void EnableTabRename(BOOL) override {}
    void AdjustEditRect(CRect&) override {}
    BOOL SetActiveTab(int iTab) override;
    // An outlook page torn off (when its tab may be detached and the bar
    // may float) floats in a docking pane of the torn-off page wrapper's
    // class made around it; other windows go the tab window's way. By the
    // mouse, nothing happens while the cursor is still over the bar.
    BOOL DetachTab(int nDockMethod, int nTabNum = -1, BOOL bHide = FALSE) override;
    // The class (a CKivPOutlookBarDockingPane) of the pane a torn-off page
    // floats in; none: pages are not torn off.
    void SetTornOffPageWrapper(CRuntimeClass* pClass) { m_pTornOffPageWrapper = pClass; }
    CRuntimeClass* GetTornOffPageWrapper() const { return m_pTornOffPageWrapper; }
    // Takes the tab of pWnd out without destroying the window.
    BOOL RemoveTabOf(CWnd* pWnd);
    // A restored layout may name pages that another outlook bar of the
    // frame holds (a bar formed around a torn-off page): they move here
    // before the stored order and labels are applied.
    void ApplyRestoredTabInfo(BOOL bUseTabIndexes = FALSE) override;
    CWnd* GetDblClickTarget(CPoint) override { return nullptr; }
    // None when the point lies on a visible page button (the click is the
    // button's), else the parent: the bar is dragged.
    virtual CWnd* FindTargetWnd(const CPoint& point);
    DROPEFFECT OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    DROPEFFECT OnDragEnter(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override {
        return OnDragOver(pDataObject, dwKeyState, point);
    }

    // How many page buttons the user chose to see (-1: all); kept in the
    // bar's record.
    int GetVisiblePageButtons() const { return m_nVisiblePageButtons; }
    void SetVisiblePageButtons(int n) { m_nVisiblePageButtons = n; }
    // 0 left, 2 right, anything else centred.
    void SetPageButtonTextAlign(int nAlign) { m_nPageButtonTextAlign = nAlign; }
    int GetPageButtonTextAlign() const { return m_nPageButtonTextAlign; }
    void SetBorderSize(int nSize);
    int GetBorderSize() const { return m_nBorderSize; }
    const CRect& GetPageRect() const { return m_rectPage; }
    void HideSingleTab(BOOL bHide = TRUE) { m_bHideSingleTab = bHide; }

protected:
    void DrawTabButton(CDC& dc, int iTab);

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

    CRect m_rectPage;
    int m_nBorderSize = 0;
    int m_nVisiblePageButtons = -1;
    CRuntimeClass* m_pTornOffPageWrapper = nullptr;
    int m_nPageButtonTextAlign = 6;
};
