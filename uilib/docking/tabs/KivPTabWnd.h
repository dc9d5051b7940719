// The library's tab control: a child window with one tab per attached
// window, in one of five styles (3-D; flat with go-to and scroll buttons;
// flat with a horizontal scroll bar shared with the page; 3-D with scroll
// buttons; 3-D with overlapping tabs that scroll tab by tab), an optional
// close button, Ctrl+PgUp/PgDn switching, and a parent that may veto a
// change of tab ("KIVM_ON_CHANGING_ACTIVE_TAB") and hears of every change
// ("KIVM_ONCHANGE_ACTIVE_TAB") and of the shared bar ("KIVM_ON_HSCROLL").
#pragma once

#include "KivPBaseTabWnd.h"
#include "KivPTabButton.h"
#include "KivPTabGeometry.h"

#include <vector>

class CKivPTabWnd : public CKivPBaseTabWnd {
    DECLARE_DYNCREATE(CKivPTabWnd)
public:
    enum Style {
        STYLE_3D = KIVP_TAB_3D,
        STYLE_FLAT = KIVP_TAB_FLAT,
        STYLE_FLAT_SHARED_HORZ_SCROLL = KIVP_TAB_FLAT_SCROLLBAR,
        STYLE_3D_SCROLLED = KIVP_TAB_3D_SCROLLED,
        STYLE_3D_ONENOTE = KIVP_TAB_3D_ONENOTE,
    };

    CKivPTabWnd();
    ~CKivPTabWnd() override;

    virtual BOOL Create(Style style, const RECT& rect, CWnd* pParentWnd, UINT nID,
                        Location location = LOCATION_BOTTOM, BOOL bCloseBtn = FALSE);
    // Switches a 3-D window with scroll buttons between styles 3 and 4;
    // FALSE for any other window.
    BOOL ModifyTabStyle(Style style);
    void HideNoTabs(BOOL bHide = TRUE);
    // The active tab (every tab in style 4) in the bold font; flat windows
    // refuse it.
    void SetTabOptionB(BOOL bSet = TRUE);
    void HideSingleTab(BOOL bHide = TRUE);
    BOOL EnsureVisible(int iTab);
    void SetResizeOnActivate(BOOL bResize) { m_bResizeOnActivate = bResize; }
    void SetTransparent(BOOL bTransparent) { m_bTransparent = bTransparent; }

    // ---- The base's operations
    BOOL SetActiveTab(int iTab) override;
    int GetTabFromPoint(CPoint& pt) const override;
    void SwapTabs(int nFisrtTabID, int nSecondTabID) override;
    void MoveTab(int nSource, int nDest) override;
    BOOL SetImageList(UINT uiID, int cx = 15, COLORREF clrTransp = RGB(255, 0, 255)) override;
    BOOL SetImageList(HIMAGELIST hImageList) override;
    BOOL IsPointInTabArea(CPoint point) const override { return m_rectTabsArea.PtInRect(point); }
    // The same test under the tab window's own name (callers holding a
    // CKivPTabWnd use either).
    BOOL IsPtInTabArea(CPoint point) const { return IsPointInTabArea(point); }
    void GetTabArea(CRect& rectTabAreaTop, CRect& rectTabAreaBottom) const override;
    void GetTabAreaRect(CRect& rect) const override { rect = m_rectTabsArea; }
    void RecalcLayout() override;
    void EnableTabRename(BOOL bEnable) override { m_bRenameAllowed = bEnable; }
    void AdjustEditRect(CRect& rect) override;
    CWnd* GetDblClickTarget(CPoint point) override;
    void SetTabsHeight() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // Draws one tab through the theme (style 4 skips a tab that starts
    // left of the tabs area: it lies under the scroll-left button).
    virtual void DrawTab(CDC* pDC, CKivPTabInfo* pTab, BOOL bActive);

    // ---- Accessors
    BOOL IsFirstOption() const { return m_bFirstOption; }
    BOOL IsFlatTab() const { return m_bFlat; }
    BOOL IsOneNoteStyle() const { return m_bIsOneNoteStyle; }
    BOOL HasCloseButton() const { return m_bCloseBtn; }
    BOOL IsTabOptionB() const { return m_bTabOptionB; }
    int GetFirstVisibleTabNum() const { return m_scroll.firstVisible; }
    Style GetTabStyle() const { return m_style; }
    const CRect& GetTabsRect() const { return m_rectTabsArea; }
    const CRect& GetWndArea() const { return m_rectWndArea; }
    const CRect& GetSplitterRect() const { return m_rectTabSplitter; }
    int GetScrollOffset() const { return m_scroll.offset; }
    int GetMaxScrollOffset() const { return m_scroll.maxOffset; }
    int GetTabsTotalWidth() const { return m_nTabsTotalWidth; }
    int GetSharedScrollWidth() const { return m_nHorzScrollWidth; }
    CScrollBar& GetSharedScrollBar() { return m_wndScrollWnd; }
    // The button of a kind (KivPTabButtonId), or NULL when the style has none.
    CKivPTabButton* GetTabButton(int nButton);
    CFont* GetTabFont(BOOL bBold);

protected:
    void AdjustTabs();
    void AdjustTabsScroll();
    void UpdateScrollButtonsState();
    void PlaceButtons(const std::vector<KivPRc>& rects);
    void SynchronizeScrollBar(SCROLLINFO* pScrollInfo = nullptr);
    void RecalcSharedScrollBar();
    // After an option changed: the layout, then the shared scroll bar.
    void RelayoutWithScrollBar();
    void CreateTabFonts();
    std::vector<int> TabWidths() const;
    BOOL TabsHidden() const;
    void OnTabButton(int nButton);
    CKivPTabButton* ButtonOf(int nButton);
    void SetButtonImages();

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnSysColorChange();
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnCancelMode();
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnSettingChange(UINT uFlags, LPCTSTR lpszSection);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    DECLARE_MESSAGE_MAP()
protected:

    CScrollBar m_wndScrollWnd;
    CKivPTabButton m_btnScrollLeft, m_btnScrollRight, m_btnScrollFirst, m_btnScrollLast, m_btnClose;
    // The buttons created, in creation order (KivPTabButtonId each).
    std::vector<int> m_lstButtons;
    KivPTabScroll m_scroll;
    int m_nTabsTotalWidth = 0;
    int m_nHorzScrollWidth = 0;
    CRect m_rectTabSplitter;
    BOOL m_bTrackSplitter = FALSE;
    BOOL m_bFlat = FALSE;
    BOOL m_bIsOneNoteStyle = FALSE;
    BOOL m_bSharedScroll = FALSE;
    BOOL m_bScroll = FALSE;
    BOOL m_bCloseBtn = FALSE;
    BOOL m_bFirstOption = TRUE;
    BOOL m_bResizeOnActivate = TRUE;
    BOOL m_bTransparent = FALSE;
    BOOL m_bHideNoTabs = FALSE;
    BOOL m_bTabOptionB = FALSE;
    Style m_style = STYLE_3D;
    CRect m_rectTabsArea;
    CRect m_rectTabsAreaFull;  // before the shared scroll bar took its part
    CRect m_rectWndArea;
    CFont m_fntTabs, m_fntTabsBold;  // flat styles
    CBrush m_brFlatBack;             // flat styles: the tabs' background

    // Scrolling the shared bar scrolls the page, which scrolls the bar...
    static BOOL m_bInScroll;
};
