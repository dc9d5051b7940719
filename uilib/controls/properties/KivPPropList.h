// The property list window: a two-column grid of named, typed values in
// collapsible groups, edited in place (edit field, drop-down list, browse
// button, spin control), with a column header, tool tips for cut texts and
// an optional description area under the rows. Every committed change is
// sent at once to the owner (or the parent) as the registered message
// KIVM_PROPERTYCHANGED: wParam the list's control id, lParam the row.
#pragma once

#include "afxwin.h"
#include "afxcmn.h"
#include "afxgdi.h"
#include "afxstdctrl.h"

#include "KivPHeaderCtrl.h"
#include "KivPPropListCore.h"

// The in-place windows' control ids.
enum : UINT {
    KIVP_PROPLIST_ID_HEADER = 1,
    KIVP_PROPLIST_ID_SCROLLBAR = 2,
    KIVP_PROPLIST_ID_INPLACE = 3,
};

class CKivPPropList : public CWnd, public CKivPPropListCore {
    DECLARE_DYNAMIC(CKivPPropList)
    friend class CKivPProp;

public:
    CKivPPropList();
    ~CKivPPropList() override;
    // The list's rows, not a hosted control's dispatch property of CWnd.
    using CKivPPropListCore::GetProperty;

    // ---- Rows and selection
    // -1 when the row stands in the list already; otherwise its top-level
    // index (the list owns the row from then on).
    int AddProperty(CKivPProp* pProp, BOOL bRedraw = TRUE);
    void SetCurSel(CKivPProp* pProp, BOOL bRedraw = TRUE);
    // Scrolls the row into view.
    void EnsureVisible(CKivPProp* pProp);

    // ---- Look
    void EnableHeaderCtrl(BOOL bEnable = TRUE, LPCTSTR lpszLeftColumn = "Property",
                          LPCTSTR lpszRightColumn = "Value");
    BOOL IsHeaderCtrl() const { return m_bHeaderCtrl; }
    void EnableDescriptionArea(BOOL bEnable = TRUE);
    BOOL IsDescriptionArea() const { return m_bDescriptionArea; }
    int GetDescriptionHeight() const { return m_nDescrHeight; }
    void SetAlternateLook(BOOL bSet = TRUE);
    BOOL IsAlternateLook() const { return m_bAlternateLook; }
    void SetBoolLabels(LPCTSTR lpszTrue, LPCTSTR lpszFalse);
    int GetLeftColumnWidth() const { return m_nLeftColumnWidth; }
    int GetRowHeight() const { return m_nRowHeight; }
    CRect GetListRect() const;
    CScrollBar& GetVertScrollBar() { return m_wndScrollVert; }
    CToolTipCtrl& GetToolTipCtrl() { return m_ToolTip; }
    // The font rows are drawn with (the stock GUI font unless one was set).
    HFONT GetListFont() const;

    // ---- Overridables
    virtual CKivPHeaderCtrl& GetHeaderCtrl() { return m_wndHeader; }
    virtual void CloseColorPopup();
    virtual void UpdateColor(COLORREF color);
    void OnPropertyChanged(CKivPProp* pProp) const override;
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    virtual void OnChangeSelection(CKivPProp* pNewSel, CKivPProp* pOldSel) {}
    // Closes any other editor (with its text taken) and opens the row's.
    virtual BOOL EditItem(CKivPProp* pProp, LPPOINT lptClick = nullptr);
    virtual void OnClickButton(CPoint point);
    // Closes the open editor; with bUpdateData its text must be accepted
    // first (FALSE, the editor staying open, when it is refused).
    virtual BOOL EndEditItem(BOOL bUpdateData = TRUE);
    virtual BOOL ValidateItemData(CKivPProp* pProp) { return TRUE; }
    virtual BOOL OnDrawProperty(CDC* pDC, CKivPProp* pProp) const;
    virtual void CreateHeader();
    virtual void Init();
    virtual void AdjustLayout();
    virtual void OnFillBackground(CDC* pDC, CRect rectClient);
    virtual void OnDrawHook() {}
    virtual void OnDrawList(CDC* pDC);
    virtual void OnDrawDescription(CDC* pDC, CRect rect);
    virtual BOOL ProcessClipboardAccelerators(UINT nChar);

    BOOL PreTranslateMessage(MSG* pMsg) override;
    CScrollBar* GetScrollBarCtrl(int nBar) const override;

    // ---- Row notices (from CKivPPropListCore)
    CKivPPropList* GetListWindow() override { return this; }
    void OnRedrawRow(CKivPProp* pProp) override;
    void OnRowExpanded(CKivPProp* pProp) override;
    BOOL OnEndRowEdit(CKivPProp* pProp) override;
    void OnReopenRowEdit(CKivPProp* pProp) override;

    // The drop-down list of the in-place combo box made a choice / closed.
    afx_msg void OnSelectCombo();
    afx_msg void OnCloseCombo();

    // The colours of the list: the button-face set on a dialog, the bar set
    // elsewhere.
    COLORREF GetFaceColor() const;
    COLORREF GetShadowColor() const;
    COLORREF GetTextColor() const;
    CBrush& GetFaceBrush() const;
    BOOL HasFocus() const { return m_bFocused; }
    BOOL IsTrackingDivider() const { return m_bTracking; }
    BOOL IsTrackingDescription() const { return m_bTrackingDescr; }

protected:
    void PreSubclassWindow() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg void OnNcPaint();
    afx_msg UINT OnGetDlgCode();
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnCancelMode();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg LRESULT OnSetFont(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetFont(WPARAM wParam, LPARAM lParam);
    afx_msg void OnStyleChanged(int nStyleType, LPSTYLESTRUCT lpStyleStruct);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    // The row's editor is open on an enabled row.
    BOOL IsEditing() const;
    // Scrolls so that nFirst is the first visible row (moving the pixels).
    void SetScrollPos(int nFirst);
    // Sets the name column width, the header's items following.
    void SetNameWidth(int nWidth, BOOL bRedraw = TRUE);
    // Runs the selected row's button with the change notice.
    void RunSelectedButton(CPoint point);
    // Selects the row under a list point and scrolls it into view (null
    // when there is none); the part hit and whether the selection moved.
    CKivPProp* SelectRowAt(CPoint point, KivPPropHit& hit, BOOL& bSelChanged);
    // Sends a mouse message at a list point to the row's editor.
    void SendMouseToEditor(CKivPProp* pProp, UINT nMsg, WPARAM wParam, CPoint point);
    // Relays a mouse message of the list to the editor window under it.
    BOOL ForwardMouseToEditor(MSG* pMsg, CWnd* pWndTarget);
    // Keyboard navigation: selects the row, closes the editor and scrolls
    // it into view.
    void SelectAndShow(CKivPProp* pProp);
    // Up and Down: the row above or below (the first row without a selection).
    void StepSelection(BOOL bDown);
    // The header's items follow the name column width.
    void UpdateHeaderWidths();
    void RebuildBoldFont();
    void RebuildToolTips();
    void DrawDescriptionTracker(int y);
    CRect ToRect(const KivPRc& rc) const { return CRect(rc.left, rc.top, rc.right, rc.bottom); }

    CKivPHeaderCtrl m_wndHeader;
    CToolTipCtrl m_ToolTip;
    CScrollBar m_wndScrollVert;
    HFONT m_hFont = nullptr;
    CFont m_fontBold;
    BOOL m_bTracking = FALSE;
    BOOL m_bTrackingDescr = FALSE;
    CRect m_rectTrackDescr;
    BOOL m_bFocused = FALSE;
    COLORREF m_clrGray = 0;  // the margin colour of the alternate look
    BOOL m_bControlBarColors = TRUE;
    int m_nTooltipsCount = 0;
    BOOL m_bFirstNcPaint = TRUE;
    BOOL m_bCreating = FALSE;  // inside Create: WM_CREATE runs Init
    CString m_strHeaderLeft = "Property";
    CString m_strHeaderRight = "Value";

    static HCURSOR s_hcurStretch;
    static HCURSOR s_hcurStretchVert;
};
