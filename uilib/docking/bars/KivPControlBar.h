// The bar that can be dragged, docked in a dock-bar row and brought back to
// its recent place: its window class, the mouse drag, the sizes that rows
// and dock bars ask for, where it was last docked and floated, and its
// registry state ("%sKivPControlBar-%d"). Tool bars, status bars and
// docking panes derive from it. A floating bar sits in a mini frame that
// CreateDefaultMiniFrame makes.
#pragma once

#include "KivPBaseControlBar.h"
#include "KivPDragFrame.h"
#include "KivPRecentDockInfo.h"

// Dock methods: at the mouse, at the recent place (double click), at a
// rectangle, and an outline drag dropped.
enum : int {
    KIVP_DM_MOUSE = 1,
    KIVP_DM_DBL_CLICK = 2,
    KIVP_DM_RECT = 4,
    KIVP_DM_OUTLINE = 5,
};

// The layout modes of CalcLayout.
#ifndef LM_STRETCH
#define LM_STRETCH 0x01
#define LM_HORZ 0x02
#define LM_MRUWIDTH 0x04
#define LM_HORZDOCK 0x08
#define LM_VERTDOCK 0x10
#define LM_LENGTHY 0x20
#define LM_COMMIT 0x40
#endif

class CKivPControlBar : public CKivPBaseControlBar {
    DECLARE_DYNCREATE(CKivPControlBar)
public:
    // Whether its loaded state says it floated when it was saved.
    BOOL WasFloatingWhenSaved() const { return m_bWasFloatingBeforeMove; }
    CKivPControlBar();
    ~CKivPControlBar() override;

    // ---- Creation
    virtual BOOL Create(LPCTSTR lpszClassName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                        DWORD dwLibraryStyle = KIVP_CBRS_FLOAT);
    BOOL CreateEx(DWORD dwStyleEx, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                  const RECT& rect, CWnd* pParentWnd, UINT nID, DWORD dwLibraryStyle = KIVP_CBRS_FLOAT,
                  CCreateContext* pContext = nullptr) override;
    using CWnd::Create;

    // ---- Element array, borders and painting
    // (Re)allocates nElements elements of cbElement bytes, zeroed; the old
    // array is freed only once the new one exists. FALSE (the old array
    // kept) when the size overflows or memory runs out.
    BOOL AllocElements(int nElements, int cbElement);
    void SetBorders(int cxLeft = 0, int cyTop = 0, int cxRight = 0, int cyBottom = 0);
    void SetBordersFromRect(LPCRECT lpRect);
    CRect GetBorders() const { return CRect(m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder); }
    // The rectangle less the borders present in the bar style and the
    // gripper, when the bar is docked and not tabbed.
    virtual void CalcInsideRect(CRect& rect, BOOL bHorz) const;
    // The width of the gripper strip (0 without CBRS_GRIPPER).
    virtual int GetGripperWidth() const;
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    // The bar laid out for a length (LM_* bits; a tool bar wraps its
    // buttons to nLength). A plain bar keeps its fixed size.
    virtual CSize CalcLayout(DWORD dwMode, int nLength = -1) {
        (void)nLength;
        return CalcFixedLayout((dwMode & LM_STRETCH) != 0, (dwMode & LM_HORZ) != 0);
    }
    void DoPaint(CDC* pDC) override;

    // ---- Sizes used by the rows
    // While any bar of a dock bar is dragged, the dock bar offers no context menu.
    virtual BOOL IsDragging() const { return m_bDragging; }
    virtual CSize GetMinSize() const { return m_sizeMin; }
    // 0 when the bar is as long as its stored rectangle, else the missing length.
    virtual int IsShrunk() const;
    // How much the bar may still give up along its orientation.
    virtual int GetAvailableShrink() const;
    // How much it may grow back (the IsShrunk length).
    virtual int GetAvailableExpand() const { return IsShrunk(); }
    // A bar that may not share its row takes one of its own (FALSE: alone).
    virtual BOOL MayShareRow() const { return !m_bExclusiveRow; }
    void SetExclusiveRowMode(BOOL bExclusive = TRUE) { m_bExclusiveRow = bExclusive; }
    virtual void OnDockedIntoBar(CKivPDockBar* pDockBar, int nDockMethod);
    virtual BOOL DockToRecentPos();
    // Rows call it while arranging: moves the bar along (never below its
    // minimum size) in its parent's coordinates.
    virtual HDWP MoveInRow(CRect rect, int nOffset, HDWP hdwp);
    // Grows (positive) or shrinks (negative) the bar along its
    // orientation; 65535 restores everything hidden. The length applied.
    virtual int StretchBar(int nLength, HDWP* pHdwp = nullptr);
    // An outline drag released over nowhere: a plain control bar stays
    // where it is (it answers itself, never floats).
    virtual CKivPBaseControlBar* MoveByMouse(BOOL& bDocked);
    // TRUE when the cursor left the dock bar far enough for the bar to
    // float; the dock bar under the cursor goes to ppDockBar.
    virtual BOOL IsLeavingDockBar(int nSensitivity, CKivPDockBar** ppDockBar);
    virtual BOOL DockToRestoredPlace();
    virtual void OnBeforeDockRequest();
    virtual BOOL OnBeforeFloat(CRect& rectFloat, int nDockMethod) { return TRUE; }
    // What its floating frame last told it: it floats there (TRUE) or left
    // it (FALSE).
    void SetFloatingInFrame(BOOL bFloating) { m_bFlag = bFloating; }
    // Where a double click or a tear-off floats the bar: where it last
    // floated; empty for a docking pane that never floated (its creation
    // gave it no place of its own), which then floats where it lies.
    CRect GetFloatRectToUse() const;
    BOOL IsFloatingInFrame() const { return m_bFlag; }
    virtual void PrepareFloating() { SetBarAlignment(CBRS_ALIGN_TOP); }
    virtual void RecalcSize();
    // Enlarges a proposed window rectangle to the bar's least size; the
    // change from the window's present size goes to sizeDiff.
    virtual void CalcSizingRect(CRect& rect, CSize& sizeDiff);
    virtual void ResumeDrag() { EnterDragMode(FALSE); }
    // The outline of an outline drag (screen; NULL erases the last one).
    // Nothing here: a plain bar's outline is the drag frame's own.
    virtual void DrawDragOutline(LPCRECT /*lpRect*/, BOOL /*bFirst*/, int /*nWidth*/, int /*nWidthLast*/) {}
    virtual BOOL TakeMiniFrameState() { return TRUE; }
    virtual void OnAfterDock() {}
    virtual void ChangeParent(CWnd* pNewParent, int nDockMethod);
    virtual void SetDragging(BOOL bDragging) { m_bDragging = bDragging; }
    virtual BOOL Dock(CKivPDockBar* pDockBar, LPCRECT lpRect, int nDockMethod);
    virtual void EnterDragMode(BOOL bChangeHotPoint);
    virtual void StoreRecentDockInfo();
    // A dock bar tells the bar that it is being docked there.
    virtual void OnDockNotify(CKivPDockBar* /*pDockBar*/, int /*nDockMethod*/, DWORD_PTR /*dwExtra*/) {}
    // Called by the row when its thickness changed.
    virtual void OnRowResized() {}
    // Moves the bar across its row by an offset (rows moving in the dock bar).
    virtual void MoveAcrossRow(int nOffset);

    // ---- Overrides of the base
    BOOL DockToBar(CKivPDockBar* pDockBar, LPCRECT lpRect, int nDockMethod) override;
    BOOL FloatControlBar(CRect rectFloat, int nDockMethod, bool bShow = true) override;
    void UpdateStoredRect() override { StoreDefaultSizeRect(); }
    // A floating frame (m_pMiniFrameRTC, else CKivPMiniFrameWnd) at
    // rectInitial (screen), owned by the dock site; NULL when it cannot be made.
    CWnd* CreateDefaultMiniFrame(CRect rectInitial) override;
    void OnBeforeChangeParent(CWnd* pWndNewParent, BOOL bDelay = FALSE) override;
    void OnAfterChangeParent(CWnd* pWndOldParent) override;
    void UndockControlBar(BOOL bDelay = FALSE) override;
    BOOL CanAcceptAlignmentOf(const CKivPBaseControlBar* pBar) const override;
    BOOL CanBeResized() const override { return FALSE; }
    // A tab of a tabbed bar's or a tabbed tool bar's tab window (itself or
    // through its docking wrapper); a bar in any other tab window is not.
    BOOL IsTabbed() const override;
    BOOL LoadState(LPCTSTR lpszProfileName = nullptr, int nIndex = -1, UINT uiID = (UINT)-1) override;
    BOOL SaveState(LPCTSTR lpszProfileName = nullptr, int nIndex = -1, UINT uiID = (UINT)-1) override;
    void Serialize(CArchive& ar) override;

    // ---- Row geometry
    // The rectangle stored for row layout (parent client coordinates).
    void StoreDefaultSizeRect();
    void StoreSizedRect(int cx, int cy);
    // The virtual rectangle: where the user last put the bar (kept in the
    // parent's client coordinates, reported in screen coordinates).
    void GetVirtualRect(CRect& rectVirtual) const;
    void SetVirtualRect(const CRect& rect, BOOL bMapToParent = TRUE);
    void UpdateVirtualRect();
    void UpdateVirtualRect(CPoint ptOffset);
    // TRUE when the rectangle's left (top in a vertical dock bar) is before
    // the bar's, and when the bar has no dock bar.
    BOOL IsLastBarAfter(CRect rect, BOOL bScreen = TRUE) const;
    CPoint GetDragOffset() const { return m_ptClientHotSpot; }

    // ---- Recent places
    CKivPRecentDockInfo& GetRecentDockInfo() { return m_recentDockInfo; }
    const CKivPRecentDockInfo& GetRecentDockInfo() const { return m_recentDockInfo; }
    int GetMRUWidth() const { return m_nMRUWidth; }
    void SetMRUWidth(int n) { m_nMRUWidth = n; }

    // ---- Handlers
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnNcDestroy();
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg void OnCancelMode();
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnDestroy();
    afx_msg void OnCaptureChanged(CWnd* pWnd);
    afx_msg void OnWindowPosChanging(WINDOWPOS* lpWndPos);

    // ---- Fields
    BYTE m_bStateByte = 0;
    BOOL m_bFlagA = TRUE, m_bFlagB = TRUE, m_bFlagC = TRUE;
    int m_nCount = 0;       // elements in m_pData
    void* m_pData = nullptr;
    int m_cxLeftBorder = 6, m_cxRightBorder = 6, m_cyTopBorder = 2, m_cyBottomBorder = 2;
    int m_cxDefaultGap = 2;
    int m_nMRUWidth = 32767;
    CRect m_rectSavedDockedRect;  // stored rectangle for row layout (parent client coordinates)
    CRect m_rectVirtual;          // where the user last put it (parent client coordinates)
    CRect m_rectDragImmediate;
    BOOL m_bCaptured = FALSE;     // in drag mode
    UINT m_nID = 0;
    CPoint m_ptClientHotSpot;
    BOOL m_bDockRequestPending = FALSE;
    BOOL m_bDragging = FALSE;
    BOOL m_bMovedToAnotherRow = FALSE;  // set by the dock bar during a drag
    CRuntimeClass* m_pMiniFrameRTC = nullptr;
    CKivPDragFrame m_dragFrameImpl;
    HWND m_hwndMiniFrameToBeClosed = nullptr;
    BOOL m_bFlag = FALSE;         // it floats in a frame, as the frame last told it
    int m_nPinState = 0;
    CSize m_sizeMin{1, 1};
    CKivPRecentDockInfo m_recentDockInfo;
    CRect m_rectCreationFloat;    // the recent floating rectangle creation gave (screen)
    CRect m_rectRestored;         // "RectRecentDocked" as loaded
    BOOL m_bWasFloatingBeforeMove = FALSE;  // "IsFloating" as loaded
    BOOL m_bMouseForwarded = FALSE;
    BOOL m_bExclusiveRow = FALSE;
    // Group marks of the bars on an auto-hide edge: a bar that does not
    // start a group sits right against the one before it.
    BOOL m_bFirstInGroup = TRUE;
    BOOL m_bLastInGroup = TRUE;
    CPoint m_ptLastCursor;        // the cursor at the last drag step (screen)
    CPoint m_ptDragPress;         // the cursor where the drag began (screen)
    CRect m_rectLayout;           // written and applied by the row's stored-rectangle batch

    static const char m_szCtrlBarRegEntry[];

protected:
    DECLARE_MESSAGE_MAP()
};
