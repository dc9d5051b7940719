// The root of every bar of the docking library (control bars and tool bars,
// docking panes, dock bars, sliders): a child window that knows its style
// and alignment bits, the dock bar and row that hold it, the frame that is
// its dock site, and its floating or tabbed parent. A bar may also live in
// a dialog; then every request that needs a frame is skipped and succeeds.
#pragma once

#include "afxwin.h"
#include "afxframe.h"
#include "KivPBarStyles.h"

class CDataExchange;
class CKivPBaseTabWnd;
class CKivPBaseTabbedBar;
class CKivPDockBar;
class CKivPDockBarRow;

// Library style bits (the second style word given at creation).
#define KIVP_CBRS_FLOAT 0x1
#define KIVP_CBRS_AUTOHIDE 0x2
#define KIVP_CBRS_RESIZE 0x4
#define KIVP_CBRS_CLOSE 0x8

#ifndef CBRS_FLOATING
#define CBRS_FLOATING 0x0001L
#define CBRS_FLOAT_MULTI 0x0040L
#define CBRS_BORDER_ANY 0x0F00L
#define CBRS_GRIPPER 0x00400000L
#define CBRS_ORIENT_HORZ (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)
#define CBRS_ORIENT_VERT (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)
#endif

class CKivPBaseControlBar : public CWnd {
    DECLARE_DYNAMIC(CKivPBaseControlBar)
public:
    CKivPBaseControlBar();
    ~CKivPBaseControlBar() override;

    // ---- What every bar answers
    virtual BOOL IsHorizontal() const { return (m_dwBarStyle & CBRS_ORIENT_HORZ) != 0; }
    // TRUE when not in a mini frame, or in one that holds several bars.
    virtual BOOL IsDocked() const;
    virtual BOOL IsTabbed() const;
    virtual BOOL IsFloating() const { return !IsDocked(); }
    virtual BOOL CanBeResized() const { return TRUE; }
    // While a saved layout loads: the saved visibility; else WS_VISIBLE.
    virtual BOOL IsVisible() const;
    virtual BOOL IsFloatable() const { return CanFloat(); }
    virtual BOOL CanAcceptBar(const CKivPBaseControlBar*) const { return FALSE; }
    virtual BOOL CanAcceptAlignmentOf(const CKivPBaseControlBar*) const { return FALSE; }
    virtual BOOL CanBeAttached() const { return FALSE; }
    // TRUE for docking panes (which dock through the dock manager, never
    // into dock-bar rows).
    virtual BOOL IsDockingBar() const;
    virtual DWORD GetCurrentAlignment() const { return m_dwBarStyle & CBRS_ALIGN_ANY; }
    virtual DWORD GetEnabledAlignment() const { return m_dwEnabledAlignment; }
    virtual CFrameWnd* GetDockSiteFrame() const;
    virtual CKivPDockBar* GetParentDockBar() const { return m_pParentDockBar; }
    CKivPDockBarRow* GetDockBarRow() const { return m_pDockBarRow; }
    virtual int GetCaptionHeight() const { return 0; }
    virtual BOOL IsInMultiMiniFrame() const { return FALSE; }
    virtual BOOL GetRecentVisibleState() const { return m_bRecentVisibleState; }
    virtual BOOL IsVisibilityLoaded() const { return m_bIsVisibilityLoaded; }
    virtual void SetVisibilityLoaded(BOOL b) { m_bIsVisibilityLoaded = b; }
    // 1 immediate, 2 outline (the library-wide default when none is set).
    virtual int GetDockMode() const;
    virtual HICON GetBarIcon(BOOL bBig);
    virtual DWORD GetBarStyle() const { return m_dwBarStyle; }
    virtual DWORD GetLibraryStyle() const { return m_dwLibraryStyle; }
    virtual BOOL CanBeClosed() const { return (m_dwLibraryStyle & KIVP_CBRS_CLOSE) != 0; }
    // Tool bars: whether the bar has a chevron, whether that offers
    // customising, and the quick-customise menu the options button of the
    // bar's floating frame drops (the caller destroys it).
    virtual BOOL HasChevronButton() const { return FALSE; }
    virtual BOOL IsChevronCustomizable() const { return FALSE; }
    virtual HMENU CreateQuickCustomizeMenu() { return nullptr; }
    virtual BOOL CanFloat() const;
    virtual BOOL CanBeResizedByUser() const { return (m_dwLibraryStyle & KIVP_CBRS_RESIZE) != 0; }
    virtual BOOL CanAutoHide() const { return (m_dwLibraryStyle & KIVP_CBRS_AUTOHIDE) != 0; }
    virtual BOOL CanTakeFocus() const { return TRUE; }
    virtual void SetBarAlignment(DWORD dwAlignment) {
        m_dwBarStyle = (m_dwBarStyle & ~CBRS_ALIGN_ANY) | (dwAlignment & CBRS_ALIGN_ANY);
    }
    void SetAlignment(DWORD dwAlignment) { SetBarAlignment(dwAlignment); }
    virtual void SetBarStyle(DWORD dwStyle) { m_dwBarStyle = dwStyle; }
    virtual void EnableDocking(DWORD dwAlignment) { m_dwEnabledAlignment = dwAlignment & CBRS_ALIGN_ANY; }
    virtual void EnableGripper(BOOL) {}
    virtual BOOL DockToBar(CKivPDockBar* /*pDockBar*/, LPCRECT /*lpRect*/, int /*nDockMethod*/) { return FALSE; }
    // Floating comes with the mini frame; the base cannot float.
    virtual BOOL FloatControlBar(CRect /*rectFloat*/, int /*nDockMethod*/, bool /*bShow*/ = true) { return FALSE; }
    // Docking panes dock to a side of their frame; other bars go into the
    // frame's dock bars and refuse.
    virtual BOOL DockToFrameEdge(DWORD /*dwAlignment*/, LPCRECT /*lpRect*/ = nullptr) { return FALSE; }
    virtual void UpdateStoredRect() {}
    virtual CWnd* CreateDefaultMiniFrame(CRect /*rectInitial*/) { return nullptr; }
    virtual void OnBeforeChangeParent(CWnd* /*pWndNewParent*/, BOOL /*bDelay*/ = FALSE) {}
    virtual void OnAfterChangeParent(CWnd* /*pWndOldParent*/) {}
    virtual BOOL ShowControlBar(BOOL bShow, BOOL bDelay, BOOL bActivate);
    // The nearest ancestor window that is a mini frame, or NULL.
    virtual CWnd* GetParentMiniFrame(BOOL bNoAssert = FALSE) const;
    virtual BOOL LoadState(LPCTSTR lpszProfileName = nullptr, int nIndex = -1, UINT uiID = (UINT)-1);
    virtual BOOL SaveState(LPCTSTR lpszProfileName = nullptr, int nIndex = -1, UINT uiID = (UINT)-1);
    // Moves the bar (parent coordinates); with a deferral handle it joins
    // the batch; answers the next handle (NULL when moved at once).
    virtual HDWP MoveBar(CRect rectNew, BOOL bRepaint = TRUE, HDWP hdwp = nullptr);
    virtual HDWP SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags,
                              HDWP hdwp);
    using CWnd::SetWindowPos;
    virtual void UndockControlBar(BOOL /*bDelay*/ = FALSE) {}
    virtual void OnUpdateCmdUI(CFrameWnd* /*pTarget*/, BOOL /*bDisableIfNoHndler*/) {}
    virtual BOOL CreateEx(DWORD dwStyleEx, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                          const RECT& rect, CWnd* pParentWnd, UINT nID, DWORD dwLibraryStyle = 0,
                          CCreateContext* pContext = nullptr);
    using CWnd::CreateEx;
    // (32767, 0) stretched horizontally, (0, 32767) stretched vertically,
    // else (0, 0); 32767 means the whole edge.
    virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);
    virtual void DoPaint(CDC* pDC);
    // Re-lays out the mini frame or the dock site around the bar.
    virtual void AdjustDockingLayout();
    // The owner that receives the bar's commands (its parent when it has
    // no owner of its own).
    CWnd* GetCommandTarget() const;

    // ---- Bars made from a dialog template (the template's name set in
    // m_lpszBarTemplateName before creation): their controls exchange data
    // with the bar's members as a dialog's do (CWnd::UpdateData).

    // ---- Tabs
    // The tab window that holds the bar, or NULL. hWndTab: the window that
    // is the tab (the bar, or the docking wrapper that holds it). A bar of
    // a tabbed bar's tab window nested one level deeper answers that tabbed
    // bar's tab window.
    CKivPBaseTabWnd* GetParentTabWnd(HWND& hWndTab) const;
    // The tabbed bar whose tab the bar is (NULL when it is none).
    CKivPBaseTabbedBar* GetParentTabbedBar() const;

    // ---- Dock-site requests, through the dock manager of the dock-site
    // frame (skipped, with success, in a dialog)
    BOOL IsInDialog() const;
    BOOL AddControlBar(CKivPBaseControlBar* pBar);
    void RemoveControlBarFromDockManager(CKivPBaseControlBar* pBar, BOOL bDestroy = TRUE,
                                         BOOL bAdjustLayout = FALSE, BOOL bAutoHide = FALSE);
    BOOL IsPointNearDockBar(CPoint point, DWORD& dwBarAlignment, BOOL& bOuterEdge) const;
    CKivPBaseControlBar* ControlBarFromPoint(CPoint point, int nSensitivity, BOOL bExactBar,
                                             CRuntimeClass* pRTCBarType) const;
    // A bar in a floating frame of several bars is placed there instead.
    BOOL InsertControlBar(CKivPBaseControlBar* pBar, CKivPBaseControlBar* pTarget, BOOL bAfter = TRUE);
    // Docks the bar to the stored dock site (else the frame that owns its
    // window) at its current alignment.
    void DockToFrame(BOOL bUseDockSite = TRUE);
    // TRUE when the window is a docking pane or sits directly in one.
    static BOOL IsInDockingBar(const CWnd* pWnd);

    // ---- Handlers
    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Serialize(CArchive& ar) override;
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnHelpHitTest(WPARAM wParam, LPARAM lParam);
    // Fills the controls of a bar made from a dialog template.
    afx_msg LRESULT OnInitDialog(WPARAM wParam, LPARAM lParam);

    // ---- Fields
    DWORD m_dwStyle = 0;             // creation style mask (only WS_VISIBLE survives)
    DWORD m_dwEnabledAlignment = 0;  // edges the bar may dock to
    DWORD m_dwBarStyle = 0;          // alignment, borders, floating
    DWORD m_dwLibraryStyle = 0;      // KIVP_CBRS_*
    BOOL m_bRecentVisibleState = FALSE;
    BOOL m_bIsVisibilityLoaded = FALSE;
    CKivPDockBar* m_pParentDockBar = nullptr;  // set and cleared by the dock bars
    CKivPDockBarRow* m_pDockBarRow = nullptr;  // set and cleared by the rows
    CFrameWnd* m_pDockSite = nullptr;
    int m_nDockMode = 0;  // 0: the library-wide default
    CRect m_rectBar;
    BOOL m_bIsDlgControl = FALSE;
    LPCTSTR m_lpszBarTemplateName = nullptr;  // a resource name or MAKEINTRESOURCE id
    CSize m_sizeDialog;                       // the window's size as the template made it

    // The registry entry name of the class's section.
    static const char m_szRegEntry[];

protected:
    DECLARE_MESSAGE_MAP()

    // Shows or hides the bar's tab (and its tabbed bar with its last tab).
    void ShowTabbed(BOOL bShow, BOOL bDelay, BOOL bActivate);

private:
    // The window from the template: a child of the parent, placed at the
    // rectangle's corner, sized by the template.
    BOOL CreateFromTemplate(DWORD dwStyleEx, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                            const RECT& rect, CWnd* pParentWnd, UINT nID);
};
