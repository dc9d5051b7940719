// The small floating top-level window that holds one bar while it is not
// docked: its own caption with caption buttons, borders to resize it, a
// move by the caption (an outline follows the mouse, or the frame itself),
// roll-up to its caption while the mouse is away, and the way back to the
// dock site by a double click or a cancelled move. Every floating frame is
// kept in one library-wide list, and every floating bar in a map by id.
// The frame deletes itself after its window is destroyed.
#pragma once

#include <map>
#include <vector>

#include "afxcmn.h"
#include "afxwin.h"

#include "KivPCaptionButton.h"
#include "KivPDragFrame.h"
#include "KivPMiniFrameRecord.h"

class CKivPBaseControlBar;
class CKivPBaseTabbedBar;
class CKivPDockBar;
class CKivPDockingControlBar;

// The library style bit of a bar whose floating frame rolls up to its
// caption while the mouse is away.
#define KIVP_CBRS_ROLLUP 0x10
class CKivPDockManager;
class CKivPPopupMenu;

// The registered "KIVPMSG_CHECKEMPTYMINIFRAME": an empty frame hides (when
// it is kept for re-use) or destroys itself.
UINT KivPCheckEmptyMiniFrameMessage();

// The style flags of a floating frame (GetMiniFrameStyle).
enum : DWORD {
    KIVP_MINIFRAME_ROLLING_UP = 0x02,  // the roll-up timer runs
};

class CKivPMiniFrameWnd : public CWnd {
    DECLARE_SERIAL(CKivPMiniFrameWnd)
public:
    CKivPMiniFrameWnd();
    ~CKivPMiniFrameWnd() override;

    // ---- Creation
    virtual BOOL Create(LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd = nullptr);
    virtual BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                          CWnd* pParentWnd = nullptr);
    using CWnd::Create;
    using CWnd::CreateEx;

    // ---- The bar it holds
    virtual void AddControlBar(CKivPBaseControlBar* pBar);
    virtual void RemoveControlBar(CKivPBaseControlBar* pBar, BOOL bDestroy = FALSE, BOOL bHideWhenEmpty = FALSE);
    virtual void ReplaceControlBar(CKivPBaseControlBar* pOld, CKivPBaseControlBar* pNew);
    virtual CKivPBaseControlBar* GetControlBar() const;
    virtual int GetControlBarCount() const { return GetControlBar() != nullptr ? 1 : 0; }
    virtual BOOL IsBarVisible() const;
    // The bar when it is visible, else NULL.
    virtual CKivPBaseControlBar* GetFirstVisibleBar() const;
    // Told when a bar of the frame is shown or hidden.
    virtual void OnShowControlBar(CKivPBaseControlBar* /*pBar*/, BOOL /*bShow*/) {}
    // Whether pTarget takes this frame's bar.
    virtual BOOL IsAcceptedBy(const CKivPBaseControlBar* pTarget) const;
    virtual BOOL CanBeAttached() const;
    // The cursor is inside the frame and the window under it is the frame.
    virtual BOOL IsCursorInFrame() const;
    virtual CKivPBaseControlBar* BarFromPoint(CPoint ptScreen, BOOL bVisibleOnly = TRUE) const;
    virtual void ValidateBar();
    virtual CString GetCaptionText() const;
    // Told by the bar once it floats here: the frame fits its client area
    // to the bar, and a bar floated by the mouse goes on being dragged as
    // the frame.
    virtual void OnBarFloated(int nDockMethod);
    // Told when its bar starts (TRUE) or stops (FALSE) floating here: the
    // bar keeps the value (CKivPControlBar::IsFloatingInFrame); when it
    // stops, the window made for the bar (SetBarWindow) goes.
    virtual void OnBarFloatingChanged(BOOL bFloating);
    // A window the frame keeps for its bar, destroyed when the bar stops
    // floating here or with the frame.
    void SetBarWindow(HWND hWnd) { m_hBarWindow = hWnd; }
    HWND GetBarWindow() const { return m_hBarWindow; }

    // ---- Geometry
    // Borders: the system sizing frame, 3 pixels for a tool bar.
    virtual CRect GetBorderSize() const;
    virtual void GetCaptionRect(CRect& rect) const;  // screen
    int GetCaptionHeight() const { return m_nCaptionHeight; }
    virtual void SizeToContent();
    virtual void AdjustBarWindowToContainer();
    virtual void RecalcLayout();
    virtual void CalcMinSize(CSize sizeBar, MINMAXINFO* pMMI);
    virtual void OffsetFrame(int dx, int dy);
    // Moves the frame so that the cursor holds it where the drag took it.
    void FollowCursor();
    // HTCLIENT for the client area and (without caption detection) the
    // caption; sizing codes on the borders.
    virtual LRESULT HitTest(CPoint ptScreen, BOOL bDetectCaption) const;

    // ---- Look: the border's kind (0 the face, 1 dark red, 2 dark blue
    // outer line), and whether the frame holds a tool bar.
    int GetBorderKind() const { return m_nBorderKind; }
    // The frame the floating frame belongs to (its dock site), or NULL.
    CWnd* GetDockSite() const { return m_hDockSite != nullptr ? CWnd::FromHandle(m_hDockSite) : nullptr; }
    void SetBorderKind(int nKind) { m_nBorderKind = nKind; }
    BOOL IsToolBarFrame() const;

    // ---- Caption buttons
    virtual void SetCaptionButtons(DWORD dwButtons);
    virtual CKivPCaptionButton* AddCaptionButton(UINT nHit);
    CKivPCaptionButton* FindCaptionButton(UINT nHit) const;
    void RemoveCaptionButtons();
    virtual void ArrangeCaptionButtons();
    virtual void OnTrackCaptionButtons(CPoint ptScreen);
    virtual void StopCaptionButtonsTracking();
    virtual void OnPressButton(UINT nHit);
    DWORD GetCaptionButtons() const { return m_dwCaptionButtons; }
    const std::vector<CKivPCaptionButton*>& GetCaptionButtonList() const { return m_lstCaptionButtons; }
    // The tip of a caption button ("Auto Hide", "Close", "Toolbar
    // Options"; empty for others).
    virtual CString GetButtonTip(UINT nHit) const;
    // Repaints every caption button (the whole caption band).
    virtual void RedrawCaptionButtons();
    // Draws the visible caption buttons on the caption band just painted
    // (window coordinates), glyphs in the band's text colour.
    virtual void DrawCaptionButtons(CDC* pDC);
    // No extra area in this class: an empty rectangle and 0.
    virtual void GetExtraRect(CRect& rect, int& nValue) const;
    // The bar as a docking pane for the dock manager (shown first when an
    // outline drag hid it), NULL for a tool bar.
    virtual CKivPDockingControlBar* GetDockingBar();
    CToolTipCtrl& GetToolTip() { return m_ToolTip; }

    // ---- Moving and docking back
    // 1 immediate, 2 outline; the bar's mode (2 without a bar).
    virtual int GetDockMode() const;
    virtual void EnterDragMode(BOOL bStart = TRUE);
    virtual void LeaveDragMode();
    // The hold of the drag that starts next: the cursor holds the frame at
    // ptHold (screen, the frame where it lies now), even when the cursor
    // has gone on since the frame was placed for it.
    void SetDragHold(CPoint ptHold);
    BOOL IsMoving() const { return m_bCaptured; }
    // Docks the frame's bar back to its recent place (double click,
    // cancelled immediate move). FALSE when it could not dock.
    virtual BOOL DockBarBack();
    // Docks the frame's bar (nDockMode 1 mouse, 2 double click; 0 does
    // nothing), beside or into pTarget when given. FALSE when nothing docked.
    virtual BOOL DockFrame(int nDockMode, CKivPBaseControlBar* pTarget = nullptr);
    // Before a move: the frame's rectangle, and the bar's recent floating
    // place (with the cursor's offset in the bar) to come back to.
    virtual void StoreRecentRect();
    // After a move or a resize of a tool bar's frame the focus goes back to
    // the window that had it before.
    void RestoreFocus();
    // Called when the user's move of the frame ends (button released):
    // TRUE when the frame was docked or merged there (it may be gone). A
    // docking pane docks where it would dock if dragged there (beside or
    // as a tab of the pane under the cursor, or at the main frame's edge).
    virtual BOOL OnMoveEnd();
    // A docking pane's move ended over this floating frame at ptScreen:
    // the tab group the pane joins there, or null to leave the drop to the
    // main frame's panes and edges. By default a tabbed bar under the point
    // that takes panes while it floats; a frame may make a group now.
    virtual CKivPBaseTabbedBar* GroupForDroppedPane(CKivPDockingControlBar* pPane, CPoint ptScreen);
    virtual BOOL CheckDockingTarget() const;
    // While the frame itself follows the mouse: docks its bar where the
    // cursor is, and the user's drag goes on with the bar there. TRUE when
    // it docked (the emptied frame goes); FALSE: the move goes on.
    virtual BOOL DockWhileMoving();
    // Whether the move that the frame's own press started has not yet left
    // the drag distance around the press (it stays a click).
    bool IsStillAClick();
    // Places the frame of a bar just torn off pMenu (which may be null):
    // the pop-up hides, the frame follows the mouse, centred under the
    // cursor, until the button is released (TRUE: the pop-up closes) or Esc
    // or the right button cancels (FALSE: the pop-up shows again and the bar
    // is destroyed). FALSE at once when another window holds the mouse.
    BOOL StartTearOff(CKivPPopupMenu* pMenu);

    // ---- Roll-up
    // The roll-up timer (5, every 250 ms) started or stopped, with the
    // style flag KIVP_MINIFRAME_ROLLING_UP.
    void SetRollUpTimer();
    void KillRollUpTimer();
    virtual DWORD GetMiniFrameStyle() const { return m_dwMiniFrameStyle; }
    // Whether a bar of the frame asks for roll-up (KIVP_CBRS_ROLLUP).
    virtual BOOL WantsRollUp() const;
    virtual void StartRollUpIfAllowed();
    virtual void StopRollUpIfNotAllowed();
    virtual BOOL CanRollUp() const;
    // Shrinks the frame to its caption when it may roll up, restores it
    // when the cursor is back or it is pinned.
    virtual void RecalcRollUp();
    BOOL IsRolledUp() const { return m_bRolledUp; }
    BOOL IsPinned() const { return m_bPinned; }
    void SetPinned(BOOL b) { m_bPinned = b; }

    // ---- Closing
    // Asks the top-level frame of the dock site (OnCloseMiniFrame); TRUE
    // when it has no say.
    virtual BOOL OnBeforeClose();
    virtual void CloseMiniFrame();

    // ---- Saved state
    void Serialize(CArchive& ar) override;
    // Re-creates the frame window from a checked record (parent: the dock
    // site being loaded). FALSE when the window cannot be made.
    BOOL CreateFromRecord(const KivPMiniFrameRecord& rec, CWnd* pDockSite);
    KivPMiniFrameRecord GetRecord() const;
    // After the layout is loaded: takes the bar with the stored id or
    // destroys itself; FALSE when destroyed.
    virtual BOOL RestoreBarFromState(CKivPDockManager* pDockManager);
    virtual BOOL SaveState(LPCTSTR lpszProfileName = nullptr, UINT uiID = (UINT)-1);
    virtual BOOL LoadState(LPCTSTR lpszProfileName = nullptr, UINT uiID = (UINT)-1);
    UINT GetRestoredBarID() const { return m_nRestoredBarID; }

    // ---- Dock timer of the dock manager
    void SetDockTimer(UINT nElapse);
    void KillDockTimer();
    // An emptied frame hides (kept for re-use) instead of going.
    void SetHideWhenEmpty(BOOL b) { m_bHideWhenEmpty = b; }

    // ---- Library-wide
    static void RedrawAll();
    static void GetFloatingBars(CObList& lst, CRuntimeClass* pClass = nullptr);
    static CWnd* FindFloatingBarByID(UINT nID);
    static void RegisterFloatingBar(CWnd* pBar, BOOL bAdd);
    static const std::vector<HWND>& GetFrames() { return m_lstFrames; }
    // The frame whose docking layout is loaded (parent of frames made from
    // the saved layout).
    static CWnd* m_pLoadingDockSite;
    static BOOL m_bSaveBits;

    // ---- Fields
    BOOL m_bActive = FALSE;
    int m_nCaptionHeight = 0;
    DWORD m_dwMiniFrameStyle = 0;  // KIVP_MINIFRAME_ROLLING_UP
    std::vector<CKivPCaptionButton*> m_lstCaptionButtons;  // owned, in order added
    DWORD m_dwCaptionButtons = 0;
    CWnd* m_pDockTargetBar = nullptr;
    HWND m_hEmbeddedBar = nullptr;
    BOOL m_bCaptured = FALSE;
    int m_nDragMode = 0;
    CSize m_sizeMinTrack;
    UINT m_nPressedButton = 0, m_nHotButton = 0;
    CRect m_rectRedraw;  // screen
    COLORREF m_clrCaptionText = 0;  // of the caption band last painted
    UINT_PTR m_nDockTimer = 0, m_nRollUpTimer = 0;
    BOOL m_bRolledUp = FALSE;
    int m_nHeightBeforeRollUp = 0;
    BOOL m_bPinned = FALSE;
    CKivPDragFrame m_DragFrame;
    BOOL m_bHideWhenEmpty = FALSE;
    HWND m_hDockSite = nullptr;
    HWND m_hBarWindow = nullptr;  // made for its bar, destroyed with it
    HWND m_hWndLastFocus = nullptr;
    UINT m_nRestoredBarID = 0;
    int m_nRestoredTabID = 0;  // with a bar id of -1: its first tab's
    // Whether the frame was on the screen when its layout was saved.
    BOOL m_bRestoredVisible = TRUE;
    CRect m_rectRecentFloat;
    CPoint m_ptLastMove;       // the cursor at the last move step (screen)
    // Where the press on the frame that started the move was (screen); a
    // move the frame's own press started docks nothing until the cursor
    // leaves the system's drag distance around it (a click, the first of a
    // double click, is no drag onto a dock target).
    CPoint m_ptMovePress;
    BOOL m_bMovePressed = FALSE;
    CSize m_sizeHold;          // the held point, from the frame's top left
    BOOL m_bHoldGiven = FALSE;
    CToolTipCtrl m_ToolTip;    // tips of the caption buttons
    CString m_strTipText;      // the text last handed to the tip

    static const UINT_PTR kDockTimerID = 4;
    static const UINT_PTR kClickFocusTimerID = 6;  // a click's focus given back
    static const UINT_PTR kRollUpTimerID = 5;
    static const UINT kRollUpInterval = 250;

    // ---- Handlers
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    afx_msg void OnNcDestroy();
    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnNcPaint();
    afx_msg BOOL OnNcActivate(BOOL bActive);
    afx_msg BOOL OnNcCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg LRESULT OnFloatStatus(WPARAM wParam, LPARAM lParam);
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg void OnNcMouseMove(UINT nHitTest, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSizing(UINT fwSide, LPRECT pRect);
    afx_msg void OnExitSizeMove();
    afx_msg void OnCancelMode();
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnClose();
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg LRESULT OnBringForward(WPARAM, LPARAM);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    afx_msg void OnWindowPosChanging(WINDOWPOS* lpwndpos);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg LRESULT OnCheckEmptyMiniFrame(WPARAM, LPARAM);
    afx_msg void OnSettingChange(UINT uFlags, LPCTSTR lpszSection);
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg BOOL OnNeedTipText(UINT nID, NMHDR* pNMHDR, LRESULT* pResult);
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void PostNcDestroy() override;

protected:
    void RecalcCaptionHeight();
    // One tool per caption button (ids 1..n in list order) over the
    // button's rectangle; hidden buttons get an empty one.
    void UpdateToolTips();
    void RedrawCaptionButton(CKivPCaptionButton* pButton);
    static void RedrawButtonOf(CWnd* pOwner, CKivPCaptionButton* pButton);
    void DrawFrame(CDC* pDC, const CRect& rectWindow);

    int m_nBorderKind = 0;

    static std::vector<HWND> m_lstFrames;
    // Floating bars by control id (window handles, so that a bar destroyed
    // meanwhile is never touched). A tabbed bar made at run time has no id
    // of its own: the bars in its tabs stand for it by theirs.
    static std::map<UINT, HWND> m_mapFloatingBars;
    DECLARE_MESSAGE_MAP()
};
