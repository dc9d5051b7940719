// The resizable pane with a caption: it docks at a side of its frame on a
// default slider (a group of panes split by sliders), beside another pane,
// or floats in a mini frame; dropped on another pane's caption it becomes a
// tab of a tabbed bar; pinned, it collapses to a button on the frame's
// auto-hide strip and slides out over the frame while the mouse is on it.
// Its caption shows its text, drawn active while the focus is inside it,
// and its caption buttons (close; the pin where the frame offers
// auto-hide). The frame's panes are laid out by the dock manager once
// frames hold one; until then KivPLayoutDockingGroups does it.
#pragma once

#include <vector>

#include "afxcmn.h"

#include "KivPCaptionButton.h"
#include "KivPContainerParts.h"
#include "KivPControlBar.h"

class CKivPSlider;
class CKivPBaseTabbedBar;
class CKivPAutoHideToolBar;
class CKivPAutoHideButton;
class CKivPAutoHideDockBar;
class CKivPBarContainerManager;
class CKivPMultiMiniFrameWnd;

// What a pane dragged over another pane (or the frame's edge) would do.
enum : int {
    KIVP_DOCK_STATUS_NONE = 0,    // nothing docks
    KIVP_DOCK_STATUS_TARGET = 1,  // the target docks the bar itself
    KIVP_DOCK_STATUS_BESIDE = 2,  // beside the target (or at the frame's edge)
    KIVP_DOCK_STATUS_TAB = 3,     // as a tab of the target
};

// The timers of auto-hide: sliding in, sliding out, and the check that the
// mouse left a slid-out pane.
enum : UINT_PTR {
    KIVP_TIMER_SLIDE_IN = 1,
    KIVP_TIMER_SLIDE_OUT = 2,
    KIVP_TIMER_AUTOHIDE_CHECK = 3,
};

// The tabbed styles of CreateEx: the class of the tabbed bar a pane forms
// when another is dropped on it.
enum : DWORD {
    KIVP_TABBED_STYLE_TABS = 0x20,     // CKivPTabbedControlBar
    KIVP_TABBED_STYLE_OUTLOOK = 0x40,  // CKivPOutlookBar
};

class CKivPDockingControlBar : public CKivPControlBar, public KivPContainerBar {
    DECLARE_SERIAL(CKivPDockingControlBar)
public:
    CKivPDockingControlBar();
    ~CKivPDockingControlBar() override;

    // ---- Creation
    // Creation at a default size: the pane's rectangle is (0, 0, size).
    virtual BOOL CreateSized(LPCTSTR lpszCaption, CWnd* pParentWnd, CSize sizeDefault, BOOL bHasGripper, UINT nID,
                             DWORD dwStyle, DWORD dwTabbedStyle = 0x20,
                             DWORD dwLibraryStyle = KIVP_CBRS_FLOAT | KIVP_CBRS_RESIZE | KIVP_CBRS_CLOSE);
    // A WS_CAPTION bit in dwStyle, or bHasGripper, gives the pane a caption.
    virtual BOOL Create(LPCTSTR lpszCaption, CWnd* pParentWnd, const RECT& rect, BOOL bHasGripper, UINT nID,
                        DWORD dwStyle, DWORD dwTabbedStyle = 0x20,
                        DWORD dwLibraryStyle = KIVP_CBRS_FLOAT | KIVP_CBRS_RESIZE | KIVP_CBRS_CLOSE);
    virtual BOOL CreateEx(DWORD dwStyleEx, LPCTSTR lpszCaption, CWnd* pParentWnd, const RECT& rect,
                          BOOL bHasGripper, UINT nID, DWORD dwStyle, DWORD dwTabbedStyle = 0x20,
                          DWORD dwLibraryStyle = KIVP_CBRS_FLOAT | KIVP_CBRS_RESIZE | KIVP_CBRS_CLOSE,
                          CCreateContext* pContext = nullptr);
    using CKivPControlBar::Create;
    using CKivPControlBar::CreateEx;

    // ---- Caption
    int GetCaptionHeight() const override;
    void EnableGripper(BOOL bEnable) override;
    // 0 outside, a caption button's hit code, 1 client, 2 caption (with
    // bDetectCaption, else 1); -2: the default answer.
    virtual int HitTest(CPoint ptScreen, BOOL bDetectCaption = FALSE) const;
    // The caption band in window coordinates (empty without a caption).
    CRect GetCaptionRect() const;
    virtual void SetCaptionButtons();
    CKivPCaptionButton* FindCaptionButton(UINT nHit) const;
    void EnableCaptionButton(UINT nHit, BOOL bEnable);
    const std::vector<CKivPCaptionButton*>& GetCaptionButtonList() const { return m_lstCaptionButtons; }
    virtual void OnTrackCaptionButtons(CPoint ptScreen);
    virtual void StopCaptionButtonsTracking();
    virtual void OnPressCloseButton();
    virtual void OnPressButtons(UINT /*nHit*/) {}
    virtual void DrawCaption(CDC* pDC, CRect rectCaption);
    BOOL IsActive() const { return m_bActive; }
    // Between WM_DESTROY and the window's end.
    BOOL IsBeingDestroyed() const { return m_bDestroying; }
    // Re-applies which caption buttons apply (the pin where the frame has
    // an auto-hide strip on the pane's edge) and lays them out.
    void UpdateCaptionButtonsState();

    // ---- Tabs
    // The tab strip's rectangles (screen): empty here, tabbed bars give theirs.
    virtual void GetTabArea(CRect& rectTabAreaTop, CRect& rectTabAreaBottom) const {
        rectTabAreaTop.SetRectEmpty();
        rectTabAreaBottom.SetRectEmpty();
    }
    virtual BOOL IsTabLocationBottom() const { return TRUE; }
    virtual BOOL CanBeTabbed() const { return TRUE; }
    // KIVP_DOCK_STATUS_*: what a pane dragged to ptScreen over this one does.
    virtual int GetDockingStatus(CPoint ptScreen, int nSensitivity);
    // The side of the dock site's frame whose edge ptScreen is near (within
    // the docking sensitivity, inside its dock bars and auto-hide strips)
    // and that the pane may dock to; 0 when none.
    DWORD FrameEdgeAt(CPoint ptScreen) const;
    // Where this pane, dragged to ptScreen, would dock (nothing changes):
    // KIVP_DOCK_STATUS_BESIDE with no target at the frame's edge, beside
    // *ppTarget, KIVP_DOCK_STATUS_TAB as its tab; NONE with Ctrl held.
    int QueryDockStatus(CPoint ptScreen, CKivPDockingControlBar** ppTarget);
    // Makes this pane a tab of pTarget's tabbed bar (made when pTarget is no
    // tab yet). The pane (added to an existing tabbed bar) or the new
    // tabbed bar; NULL on failure. *ppTabbedBar: the tabbed bar.
    virtual CKivPDockingControlBar* AttachToTabWnd(CKivPDockingControlBar* pTarget, int nDockMethod,
                                                   BOOL bSetActive = TRUE,
                                                   CKivPBaseTabbedBar** ppTabbedBar = nullptr);
    // A bar of another group (a floating frame merged into this one)
    // becomes a tab of pTarget, activated.
    bool AttachAsTabTo(KivPContainerBar* pTarget) override;
    virtual CKivPBaseTabbedBar* CreateTabbedControlBar();
    // For a pane just taken out of a tabbed bar's tabs: it takes the tabbed
    // bar's place in its slider or mini frame when that has no tab left.
    virtual BOOL ReplaceTabbedBar(CKivPBaseTabbedBar* pTabbedBar);
    void SetTabbedControlBarRTC(CRuntimeClass* pRTC) { m_pTabbedControlBarRTC = pRTC; }
    CRuntimeClass* GetTabbedControlBarRTC() const { return m_pTabbedControlBarRTC; }

    // ---- Auto-hide
    virtual BOOL IsAutoHideMode() const { return m_bAutoHideMode; }
    virtual BOOL IsAutoHideAllAllowed() const { return m_bAutoHideAllAllowed; }
    // Pins (bMode) the pane on the frame's dwAlignment edge or unpins it.
    // The auto-hide tool bar that holds its button; NULL when none.
    virtual CKivPAutoHideToolBar* SetAutoHideMode(BOOL bMode, DWORD dwAlignment,
                                                  CKivPAutoHideToolBar* pCurrAutoHideBar = nullptr,
                                                  BOOL bUseTimer = TRUE);
    virtual BOOL HasNoAutoHideButton() const { return m_pAutoHideButton == nullptr || m_pAutoHideBar == nullptr; }
    // The pin pressed: on or off on the edge of the pane's slider.
    virtual void ToggleAutoHide();
    // Leaves auto-hide from the button: back to its recent place, or as a
    // tab of pTarget.
    virtual void UnSetAutoHideMode(CKivPDockingControlBar* pTarget);
    // Drops the pane's button from its strip and its auto-hide slider,
    // leaving the pane where it is (the caller places it).
    void LeaveAutoHideStrip();
    virtual BOOL CheckAutoHideCondition();
    virtual BOOL CheckStopSlideCondition(BOOL bSlideOut);
    virtual void OnSlide(BOOL bSlideOut);
    virtual void Slide(BOOL bSlideOut, BOOL bUseTimer = TRUE);
    // Puts the auto-hidden pane and its slider along its edge of the
    // frame's docking area: slid out, or hidden under the strip.
    void AlignAutoHideBar(BOOL bSlidOut);
    // The auto-hide tool bar sets them when it takes the pane.
    void SetAutoHideParents(CKivPAutoHideToolBar* pToolBar, CKivPAutoHideButton* pButton) {
        m_pAutoHideBar = pToolBar;
        m_pAutoHideButton = pButton;
    }
    CKivPAutoHideToolBar* GetAutoHideToolBar() const { return m_pAutoHideBar; }
    CKivPAutoHideButton* GetAutoHideButton() const { return m_pAutoHideButton; }
    // The auto-hide strip that holds the pane's tool bar (NULL when none).
    CKivPAutoHideDockBar* GetAutoHideDockBar() const;
    // The pane that a group of auto-hidden panes goes back to as tabs.
    void SetAutoHideGroupLeader(CKivPDockingControlBar* pLeader) { m_pAutoHideGroupLeader = pLeader; }
    CKivPDockingControlBar* GetAutoHideGroupLeader() const { return m_pAutoHideGroupLeader; }
    BOOL IsSliding() const { return m_bIsSliding; }
    BOOL IsSlidingIn() const { return m_bIsSlidingIn; }
    UINT_PTR GetSlideTimer() const { return m_nSlideTimer; }
    UINT_PTR GetAutoHideCheckTimer() const { return m_nAutoHideConditionTimerID; }
    int GetSlideStepSize() const { return m_nSlideDelta; }
    int GetSlideStepCount() const { return m_nSlideStep; }

    // ---- Docking
    // Docks at that side of the frame in a group of its own; with lpRect
    // (screen) the pane takes that rectangle there, else its recent extent
    // at the side when it comes from floating.
    BOOL DockToFrameEdge(DWORD dwAlignment, LPCRECT lpRect = nullptr) override;
    // Draws the outline on the desktop (XOR: the same rectangle again
    // erases it).
    void DrawDragOutline(LPCRECT lpRect, BOOL bFirst, int nWidth, int nWidthLast) override;
    // Docks beside pTarget on the dwAlignment side of it (in its group).
    virtual BOOL DockToBarSide(CKivPDockingControlBar* pTarget, DWORD dwAlignment);
    CKivPSlider* GetDefaultSlider() const;
    // The group it was torn off, where a double click on its floating
    // frame brings it back.
    void SetRecentTabbedBar(CWnd* pTabbedBar, int nTab = -1) {
        m_hRecentTabbedBar = pTabbedBar->GetSafeHwnd();
        m_nRecentTab = nTab;
    }
    // The group slider the pane was last docked in (NULL when it is gone).
    CKivPSlider* GetRecentSlider() const;
    // The tabbed bar that holds the pane the last LoadState named as
    // another tab of its group (NULL when none is there).
    HWND RestoredTabbedBar() const;
    // Another pane of the group it was torn off, by id, to save (0: none).
    int RecentTabPeerID() const;
    // The node of that slider's tree the pane left (NULL when it is gone).
    CKivPBarContainer* GetRecentContainer() const { return GetRecentContainer(true); }
    // The node the pane left in its docked group (bDocked) or in its
    // floating frame of several panes: NULL when that group's tree no
    // longer holds it.
    CKivPBarContainer* GetRecentContainer(bool bDocked) const;
    // The floating frame of several panes the pane last left (NULL when it
    // is gone).
    CKivPMultiMiniFrameWnd* GetRecentMultiMiniFrame() const;
    // Remembers the node that holds the pane in its group's tree (its
    // docked group or its floating frame), its side, share and rectangle
    // there, and a pane it lies beside; given the tabbed bar the pane is a
    // tab of, the same of that tabbed bar, its node kept as the tabbed
    // bar's node.
    void StoreGroupPlace(bool bDocked, CKivPBarContainerManager* pGroup, HWND hGroup,
                         const CKivPDockingControlBar* pTabbedBar = nullptr);
    // A tab leaving pTabbedBar docked in its group keeps the node that holds
    // the tabbed bar there, the way back among its tabs.
    void StoreTabbedBarPlace(const CKivPDockingControlBar* pTabbedBar);
    // The node that held its tabbed bar when it was torn off (NULL when it
    // is gone), and the bar that lies there now on the tabbed bar's side.
    CKivPBarContainer* GetRecentTabbedBarContainer() const;
    CKivPDockingControlBar* GetRecentTabbedBar() const;
    // The pane goes elsewhere than its recent place: the node and the
    // group it left no longer wait for it (an emptied group goes).
    void ForgetRecentPlace();
    // The same for its place in a floating frame of several panes.
    void ForgetRecentFloatingPlace();
    // Takes the places another pane remembers (a tabbed bar that takes its
    // first tab's place, the tabs of a tabbed bar): with bNodes the nodes
    // too, each referenced for this pane; without, the groups, sides and
    // neighbours only (the node a pane stored keeps a group for it alone).
    // The first form takes one of the two places only.
    void TakeRecentPlaceOf(const CKivPDockingControlBar* pOther, bool bDocked, bool bNode);
    void TakeRecentPlacesOf(const CKivPDockingControlBar* pOther, bool bNodes);
    void SetDefaultSlider(CKivPSlider* pSlider);
    BOOL DockToRecentPos() override;
    void UndockControlBar(BOOL bDelay = FALSE) override;
    void OnBeforeChangeParent(CWnd* pWndNewParent, BOOL bDelay = FALSE) override;
    BOOL CanAcceptBar(const CKivPBaseControlBar* pBar) const override;
    BOOL CanBeAttached() const override { return TRUE; }
    BOOL ShowControlBar(BOOL bShow, BOOL bDelay, BOOL bActivate) override;
    void AdjustDockingLayout() override;
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void StoreRecentDockInfo() override;
    // A pane floats at its last floating size (else a share of its docked
    // size), wholly on the work area.
    BOOL OnBeforeFloat(CRect& rectFloat, int nDockMethod) override;
    // Its extent (width or height) when it last left that side of the
    // frame; 0 when it never did.
    int GetRecentSideExtent(DWORD dwAlignment) const;
    // Sizes the pane across that side as it docks there by the user's
    // hand: its recent extent there, the documents keeping their share.
    void TakeSideExtent(DWORD dwAlignment);
    BOOL IsResizable() const { return TRUE; }
    void Serialize(CArchive& ar) override;
    // The registry state of the bar, its docked rectangle taken from the
    // window while it lies in a group (a restored group is laid out by it).
    // A pane that floats out of a group it was alone in stores that group's
    // place among the frame's groups ("RecentRowIndex", 1 the outermost, 0
    // none): the emptied group is not saved, and a double click after a
    // restart makes it again at that place.
    BOOL SaveState(LPCTSTR lpszProfileName = nullptr, int nIndex = -1, UINT uiID = (UINT)-1) override;
    BOOL LoadState(LPCTSTR lpszProfileName = nullptr, int nIndex = -1, UINT uiID = (UINT)-1) override;
    // The docked rectangle the last LoadState read (empty when none).
    const CRect& GetRestoredRect() const { return m_rectRestored; }
    BOOL IsVisible() const override;
    CKivPBaseControlBar* MoveByMouse(BOOL& bDocked) override;
    BOOL IsLeavingDockBar(int nSensitivity, CKivPDockBar** ppDockBar) override;
    BOOL Dock(CKivPDockBar* pDockBar, LPCRECT lpRect, int nDockMethod) override;
    void EnterDragMode(BOOL bChangeHotPoint) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // ---- What the group's tree needs of a pane
    int GetContainerBarID() const override { return GetDlgCtrlID(); }
    bool IsBarVisible() const override { return (GetStyle() & WS_VISIBLE) != 0; }
    KivPRc GetBarWindowRect() const override;
    KivPSz GetBarMinSize() const override;
    KivPDefer PlaceBar(const KivPRc& rcClient, bool bRepaint, KivPDefer hdwp) override;
    void ShowBar(bool bShow) override;
    int GetRecentPercent() const override { return m_nRecentPercent; }
    void SetRecentPercent(int nPercent) override { m_nRecentPercent = nPercent; }
    bool HitTestCaption(KivPPt ptScreen) const override;
    int GetBarCaptionHeight() const override { return GetCaptionHeight(); }
    void EnableBarGripper(bool bEnable) override { EnableGripper(bEnable); }
    void SetGroupAlignment(unsigned dwAlignment) override { SetBarAlignment(dwAlignment); }
    bool CanBarFloat() const override { return CanFloat() != FALSE; }
    RecentDockPosition GetRecentDock(bool bDocked) const override { return GetRecentDockInfo().Half(bDocked).pos; }
    void SetRecentSiblings(const std::vector<KivPContainerBar*>& siblings, bool bDocked) override;
    std::vector<KivPContainerBar*> GetRecentSiblings(bool bDocked) const override;
    bool RemembersSlider(const KivPContainerSlider* pSlider) const override;
    bool CheckRecentDockState(const CKivPBarContainer* pNode) const override;

    // ---- Handlers
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg void OnNcPaint();
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnNcMouseMove(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonDblClk(UINT nHitTest, CPoint point);
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    // A double click moves the pane between its two places: out of a
    // floating frame of several panes to where it was docked, and from
    // there back into that frame while it is still there.
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnCancelMode();
    afx_msg void OnClose();
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnSettingChange(UINT uFlags, LPCTSTR lpszSection);
    afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg BOOL OnToolTipText(UINT nID, NMHDR* pNMHDR, LRESULT* pResult);

    // ---- Fields
    BOOL m_bCaptionDrag = FALSE;
    int m_nCaptionHeight = 0;
    BOOL m_bHasGripper = FALSE;
    int m_nCaptionButtonOffset = 0;
    BOOL m_bActive = FALSE;
    CRect m_rectRedraw;  // window coordinates; empty: the whole frame
    int m_nShowCount = 100;
    BOOL m_bAutoHideAllAllowed = TRUE;
    BOOL m_bAutoHideMode = FALSE;
    CRect m_rectFull;
    std::vector<CKivPCaptionButton*> m_lstCaptionButtons;  // owned
    HWND m_hDefaultSlider = nullptr;
    UINT m_nHotButton = 0, m_nPressedButton = 0;
    int m_nRecentPercent = 50;
    // The tabbed bar it was a tab of when it last left one for a floating
    // frame: the place a double click brings it back to.
    HWND m_hRecentTabbedBar = nullptr;
    int m_nRecentTab = -1;  // its tab's place there, -1 the end
    // That group as the last LoadState read it, named by a pane that was
    // another of its tabs (0 none): the group is made anew at each start,
    // its window is no name to keep.
    int m_nRestoredTabPeerID = 0;
    // The place among the frame's groups of the group it floated out of,
    // as the last LoadState read it (1 the outermost, 0 none).
    int m_nRestoredGroupPlace = 0;
    // Its extent at each side of the frame when it last left it (left,
    // top, right, bottom).
    int m_anRecentSideExtent[4] = {0, 0, 0, 0};

    // Auto-hide: the running timers, the slide's steps, and its state.
    UINT_PTR m_nAutoHideConditionTimerID = 0;
    UINT_PTR m_nSlideTimer = 0;
    int m_nSlideStep = 0;
    int m_nSlideDelta = 0;
    BOOL m_bIsSliding = FALSE;
    // Set by the bar containers while they work on the pane: it does not
    // slide in meanwhile.
    BOOL m_bDisableSlideIn = FALSE;
    BOOL m_bIsSlidingIn = FALSE;
    int m_nAnimationMode = m_nDefaultAnimationMode;
    CKivPAutoHideButton* m_pAutoHideButton = nullptr;
    CKivPAutoHideToolBar* m_pAutoHideBar = nullptr;
    CKivPDockingControlBar* m_pAutoHideGroupLeader = nullptr;
    CRuntimeClass* m_pTabbedControlBarRTC = nullptr;  // NULL: CKivPTabbedControlBar
    CToolTipCtrl m_ToolTip;
    BOOL m_bDestroying = FALSE;

    // Hides buttons that do not apply (the pin without auto-hide).
    static BOOL m_bHideInapplicableButtons;
    // Auto-hide: 1 slides (0 shows and hides at once); the steps of a
    // slide and the interval of its timer; how long the mouse may be away
    // from a slid-out pane before it slides back.
    static int m_nDefaultAnimationMode;
    static int m_nSlideSteps;
    static UINT m_nSlideDefaultTimeOut;
    static UINT m_nTimeOutBeforeAutoHide;

protected:
    // Releases the node references both remembered places hold.
    void ReleaseRecentNodes();
    // Lets go of the node of the tabbed bar it was torn off.
    void ReleaseRecentTabbedBarNode();
    // Notes its extent across that side of the frame, where it lies docked.
    void NoteSideExtent(DWORD dwAlignment);
    void RedrawCaptionButton(CKivPCaptionButton* pButton);
    static void RedrawButtonOf(CWnd* pOwner, CKivPCaptionButton* pButton);
    void ArrangeCaptionButtons();
    void KillAutoHideTimers();
    // The pane's edge for auto-hide: its slider's alignment, else its own.
    DWORD GetAutoHideAlignment() const;
    // Docks the pane to the bar under the cursor while it is dragged;
    // KIVP_DOCK_STATUS_* of the docking, and the target.
public:
    int DockByStatus(CPoint ptScreen, BOOL& bDocked);
    // QueryDockStatus that also answers the floating group under the point
    // (a tabbed group a drop there joins) or the floating pane that would
    // gather this one into a new group; the status is then none.
    int QueryDockStatus(CPoint ptScreen, CKivPDockingControlBar** ppTarget, CKivPBaseTabbedBar** ppGroup,
                        CKivPDockingControlBar** ppGatherer);
    // The group of a floating frame under the cursor that takes this pane
    // when it is dropped there, else nullptr.
    CKivPBaseTabbedBar* FloatingGroupAt(CPoint ptScreen);
    // The pane floating alone under the cursor that takes this pane as a
    // tab when it is dropped there, else nullptr: one that gathers the
    // panes dropped anywhere on it (GathersDroppedPanes), or any pane (a
    // tabbed bar too) when the cursor is on its frame's caption. Asking
    // forms nothing.
    CKivPDockingControlBar* FloatingGathererAt(CPoint ptScreen);
    // The frame that the floating frames of this pane's frame belong to.
    CWnd* FloatingFramesOwner() const;
    // A floating pane that takes the panes dropped onto it: the first drop
    // forms a group of its tabbed-bar class in its place (FormFloatingGroup),
    // itself the first tab.
    virtual BOOL GathersDroppedPanes() const { return FALSE; }
    virtual CKivPBaseTabbedBar* FormFloatingGroup() { return nullptr; }

protected:
    // Caption drag in immediate mode: floats the pane (or tears the tab
    // off) once the cursor left it; TRUE when the move was handled.
    BOOL TearOffByCaption();
    // Ctrl+pin: every pane of the slider that allows it goes to auto-hide
    // on the slider's edge, or the whole edge leaves auto-hide.
    void AutoHideWholeSlider();
    DECLARE_MESSAGE_MAP()
};

// Lays out the frame's groups of docking panes inside its client area less
// its dock bars, one side after the other in the order the groups were
// made. The dock manager does this once frames hold one.
void KivPLayoutDockingGroups(CWnd* pDockSite);

// The docking pane whose window holds ptScreen among the children of
// pFrame (pIgnore excepted), or nullptr.
CKivPDockingControlBar* KivPDockingBarFromPoint(CWnd* pFrame, CPoint ptScreen, const CKivPDockingControlBar* pIgnore);
