// The docking layout of one frame: everything laid out along the frame's
// edges (dock bars, auto-hide strips, groups of docking panes on their
// default sliders, fixed bars) in one ordered list, the auto-hidden panes,
// the frame's mini frames. One layout pass places them all in a single
// deferred window-position batch and leaves the rest of the client area
// for the view or MDI client (GetClientAreaBounds). It answers which bar or
// edge lies under a dragged bar, and saves and restores the whole layout
// in the registry value "DockingCBAndSliders".
//
// Library frames hold one as a member, bind it with Create in WM_CREATE and
// forward their docking calls and RecalcLayout to it. A plain frame gets
// one through KivPEnableFrameDocking (KivPFrameDocking.h), which also lays
// it out from the frame's own RecalcLayout. Bars reach their frame's dock
// manager through CKivPDockManager::FromFrame (or
// CKivPDockUtils::GetDockManager).
#pragma once

#include <memory>
#include <vector>

#include "afxwin.h"
#include "afxframe.h"

#include "KivPLayoutRepaint.h"

class CKivPBaseControlBar;
class CKivPDockBar;
class CKivPDockingControlBar;
class CKivPMiniFrameWnd;
class CKivPSlider;
class CKivPAutoHideToolBar;
struct KivPDockLayout;
struct KivPManagerRecord;
class CKivPBarContainerManager;

// One remembered auto-hidden pane, as the saved layout holds it.
struct AutoHideBarRecord {
    int m_nBarID = -1;
    DWORD m_dwBarAlignment = 0;
    BOOL m_bIsVisible = FALSE;
    CRect m_rectBar;
    std::vector<int> m_lstSameTabBars;
    BOOL m_bFirstInGroup = TRUE;
    BOOL m_bLastInGroup = TRUE;
    BOOL m_bActiveInGroup = TRUE;
    CKivPDockingControlBar* m_pAutoHideBar = nullptr;  // not stored: the pane once restored
};

class CKivPDockManager : public CObject {
    DECLARE_DYNCREATE(CKivPDockManager)
public:
    CKivPDockManager();
    ~CKivPDockManager() override;
    CKivPDockManager(const CKivPDockManager&) = delete;
    CKivPDockManager& operator=(const CKivPDockManager&) = delete;

    // The dock manager bound to a frame (NULL for any other window).
    static CKivPDockManager* FromFrame(const CWnd* pFrame);

    // ---- Binding and sides
    // Binds the manager to its frame (NULL: the frame is going away).
    BOOL Create(CFrameWnd* pFrame);
    CFrameWnd* GetDockSite() const { return m_pParentWnd; }
    // Creates one dock bar per requested side (top, bottom, left, right),
    // each once. FALSE when one could not be made (sides made stay).
    BOOL EnableDocking(DWORD dwDockStyle);
    // The auto-hide strips of the sides, inside their dock bars.
    BOOL EnableAutoHideBars(DWORD dwDockStyle);
    DWORD GetEnabledAlignment() const { return m_dwEnabledDockBars; }
    DWORD GetEnabledAutoHideAlignment() const { return m_dwEnabledSlideBars; }

    // ---- The bar list
    BOOL AddControlBar(CKivPBaseControlBar* pWnd, BOOL bTail = TRUE, BOOL bAutoHide = FALSE,
                       BOOL bInsertForOuterEdge = FALSE);
    BOOL InsertControlBar(CKivPBaseControlBar* pControlBar, CKivPBaseControlBar* pTarget, BOOL bAfter = TRUE);
    // A group slider made for a pane that docks at a frame edge goes right
    // after the dock bars and the groups already there: the newest group
    // is the innermost, and bars made later (a status bar) stay inside
    // every group, as a restored layout puts them.
    void PlaceNewGroup(CKivPBaseControlBar* pSlider);
    // The groups that hold panes before a group slider in the bar list (the
    // groups a saved layout keeps), and a group slider put back after that
    // many of them (after all of them when there are fewer).
    int GroupPlaceOf(const CKivPBaseControlBar* pSlider) const;
    void PlaceGroupAt(CKivPBaseControlBar* pSlider, int nGroupsBefore);
    void RemoveControlBarFromDockManager(CKivPBaseControlBar* pWnd, BOOL bDestroy = FALSE,
                                         BOOL bAdjustLayout = FALSE, BOOL bAutoHide = FALSE);
    // Docks a bar at the frame's edge: dock bar 0xE81B top, 0xE81C left,
    // 0xE81D right, 0xE81E bottom, 0 any (a docking pane: its alignment).
    void DockControlBar(CKivPBaseControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = nullptr);
    BOOL IsPointNearDockBar(CPoint point, DWORD& dwBarAlignment, BOOL& bOuterEdge) const;
    void GetControlBarList(CObList& lstBars, BOOL bIncludeAutohide = FALSE, CRuntimeClass* pRTCFilter = nullptr);
    const CObList& GetBarList() const { return m_lstControlBars; }
    const CObList& GetAutoHideBars() const { return m_lstAutoHideBars; }
    const CObList& GetMiniFrames() const { return m_lstMiniFrames; }

    // ---- Auto-hide
    CKivPAutoHideToolBar* AutoHideBar(CKivPDockingControlBar* pBar, CKivPAutoHideToolBar* pCurrAutoHideToolBar = nullptr);
    void AlignAutoHideBar(CKivPSlider* pDefaultSlider, BOOL bIsVisible = TRUE);
    void BringBarsToTop(DWORD dwAlignment = 0, BOOL bExcludeDockedBars = TRUE);

    // ---- Frame state
    void SetPrintPreviewMode(BOOL bPreview, void* pState = nullptr);
    BOOL IsPrintPreviewValid() const { return m_bIsPrintPreviewMode; }
    BOOL SendMessageToMiniFrames(UINT uMessage, WPARAM wParam = 0, LPARAM lParam = 0);
    void LockUpdate(BOOL bLock);
    // The frame was activated or deactivated (an MDI child shows its
    // floating panes only while it is active) or the application was.
    void OnActivateFrame(BOOL bActivate);
    void OnActivateApp(BOOL bActivate);
    // While cleared, the layout pass does nothing (the frame is being made
    // or torn down).
    void EnableLayout(BOOL bEnable) { m_bEnableAdjustLayout = bEnable; }
    BOOL IsLayoutEnabled() const { return m_bEnableAdjustLayout; }
    void DisableRecalcLayout(BOOL bDisable) { m_bDisableRecalcLayout = bDisable; }
    BOOL IsInAdjustLayout() const { return m_bAdjustingBarLayout; }
    // The frame's layout pass (the bars' and the client area's): what it
    // moves is repainted whole when the outermost pass ends.
    CKivPLayoutRepaint& GetLayoutRepaint() { return m_layoutRepaint; }
    BOOL IsLoadFailed() const { return m_bDisableSetDockState; }

    // ---- What the layout pass leaves (frame client coordinates)
    CRect GetClientAreaBounds() const { return m_rectClientAreaBounds; }
    CRect GetOuterEdgeBounds() const { return m_rectOuterEdgeBounds; }
    // Screen coordinates.
    void GetClientAreaBounds(CRect& rect) const;
    void GetOuterEdgeBounds(CRect& rect) const;
    // How wide and high the last layout pass kept the documents at least
    // (what a group's slider may not take from them either); none before
    // the first pass.
    BOOL HasDocumentsLeastSize() const { return m_bDocumentsLeastSize; }
    CSize GetDocumentsLeastSize() const { return m_sizeDocumentsLeast; }

    // ---- Virtual operations
    void Serialize(CArchive& ar) override;
    virtual CKivPBaseControlBar* ControlBarFromPointOfClass(CPoint point, int nSensitivity, DWORD& dwAlignment,
                                                            CRuntimeClass* pRTCBarType,
                                                            const CKivPBaseControlBar* pBarToIgnore = nullptr);
    virtual CKivPBaseControlBar* ControlBarFromPoint(CPoint point, int nSensitivity, BOOL bExactBar = FALSE,
                                                     CRuntimeClass* pRTCBarType = nullptr,
                                                     BOOL bCheckVisibility = FALSE,
                                                     const CKivPBaseControlBar* pBarToIgnore = nullptr) const;
    virtual CWnd* MiniFrameFromPoint(CPoint point, CWnd* pFrameToIgnore = nullptr,
                                     BOOL bMultiMiniFrameOnly = FALSE) const;
    // 0 none, 2 the frame's edge, 3 a tab of the target, else the target's
    // own docking status at the point.
    virtual int DetermineBarAndStatus(CPoint pt, int nSensitivity, DWORD dwEnabledAlignment,
                                      CKivPBaseControlBar** ppTargetBar, const CKivPBaseControlBar* pBarToIgnore,
                                      const CKivPBaseControlBar* pBarToDock);
    virtual BOOL AddMiniFrame(CWnd* pWnd);
    virtual BOOL RemoveMiniFrame(CWnd* pWnd);
    virtual CKivPBaseControlBar* FindBarByID(UINT uBarID, BOOL bSearchMiniFrames = FALSE);
    virtual CKivPDockBar* FindDockBar(DWORD dwAlignment, BOOL bOuter);
    virtual CKivPDockBar* FindDockBarByControlBar(CKivPBaseControlBar* pBar);
    virtual void ResizeDockBars();
    virtual BOOL RecalcLayout(BOOL bNotify = TRUE);
    // The layout pass (hdwp: a batch the caller ends; NULL: its own).
    virtual void AdjustDockingLayout(HDWP hdwp = nullptr);
    // A mini frame is being dragged: docks it after the delay over a
    // target. FALSE when it docked (and may be gone).
    virtual BOOL OnMoveMiniFrame(CWnd* pFrame);
    // What a mini frame dragged with its cursor at pt would dock to: 0
    // nothing, else a KIVP_DOCK_STATUS_* and the target (a dock bar for a
    // tool bar; a pane, or none at the frame's edge, for a pane).
    int DragTargetAt(CKivPMiniFrameWnd* pMiniFrame, CPoint pt, CKivPBaseControlBar*& pTarget);
    // The drag of a mini frame ended or left its target: the delay starts
    // again and its timer stops.
    void ForgetDragTarget(CKivPMiniFrameWnd* pMiniFrame);
    // The mini frame's dock timer fired: the mouse rested on the target.
    void OnDockTimer(CKivPMiniFrameWnd* pMiniFrame);
    virtual BOOL SaveState(LPCTSTR lpszProfileName = nullptr, UINT uiID = (UINT)-1);
    virtual BOOL LoadState(LPCTSTR lpszProfileName = nullptr, UINT uiID = (UINT)-1);
    virtual void SetDockState();
    virtual BOOL ShowControlBars(BOOL bShow);
    virtual void ShowMiniFrames(BOOL bShow);
    virtual BOOL AdjustRectToClientArea(CRect& rectResult, DWORD dwAlignment);

    // Class-wide settings.
    static int m_nDockSensitivity;                 // 15
    static UINT m_nTimeOutBeforeDockingBarDock;    // 220 ms
    static UINT m_nTimeOutBeforeToolBarDock;       // 200 ms
    // Set while a saved layout is applied (SetDockState).
    static BOOL m_bRestoringDockState;
    // Set by the workspace while it loads or saves: no layout meanwhile.
    static BOOL m_bSavingState;

    // ---- Fields (the frame's classes and the demo read them)
    BOOL m_bEnableAdjustLayout = TRUE;
    BOOL m_bLockUpdate = FALSE;
    BOOL m_bDisableRecalcLayout = FALSE;
    CObList m_lstControlBars{10};
    CObList m_lstAutoHideBars{10};
    CObList m_lstLoadedBars{10};
    CObList m_lstLoadedTabbedBars{10};
    CObList m_lstLoadedMiniFrames{10};
    std::vector<AutoHideBarRecord> m_lstLoadedAutoHideBarIDs;
    CObList m_lstMiniFrames{10};
    CFrameWnd* m_pParentWnd = nullptr;
    CRect m_rectClientAreaBounds;
    CRect m_rectOuterEdgeBounds;
    CSize m_sizeDocumentsLeast;
    BOOL m_bDocumentsLeastSize = FALSE;
    DWORD m_dwEnabledDockBars = 0;
    DWORD m_dwEnabledSlideBars = 0;
    CKivPBaseControlBar* m_pLastTargetBar = nullptr;
    CWnd* m_pLastMultiMiniFrame = nullptr;
    DWORD m_clkLastTime = 0;
    int m_statusLast = 0;
    HWND m_hDraggedMiniFrame = nullptr;  // whose target is remembered
    BOOL m_bIsPrintPreviewMode = FALSE;
    CObList m_lstBarsHiddenInPreview{10};
    BOOL m_bHiddenForOLE = FALSE;
    BOOL m_bAdjustingBarLayout = FALSE;
    BOOL m_bRecalcLayout = FALSE;
    BOOL m_bDisableSetDockState = FALSE;
    std::vector<HWND> m_lstHiddenMiniFrames;
    // What the last LoadState read and checked, until SetDockState.
    std::unique_ptr<KivPDockLayout> m_pLoadedLayout;
    CKivPLayoutRepaint m_layoutRepaint;

protected:
    // The saved layout, read and checked whole, applied to the frame; every
    // failure goes through one clean-up (DiscardLoaded).
    void ApplyLoadedLayout(KivPDockLayout& layout);
    BOOL LoadGroup(CKivPBarContainerManager& group, KivPManagerRecord& rec);
    void RestoreTabs(CKivPBarContainerManager& group);
    void DiscardLoaded();
    // Lays the list out over rectStart (frame client coordinates): moves
    // the windows through hdwp unless bQueryOnly.
    CRect LayoutBars(CRect rectStart, HDWP& hdwp, BOOL bQueryOnly);
public:
    // The pass over rectStart (frame client coordinates); answers the
    // client area it leaves. Plain frames run it from their RecalcLayout.
    CRect RunLayout(CRect rectStart, HDWP hdwpGiven, BOOL bQueryOnly);
    // Set for a plain frame whose RecalcLayout runs the pass (its layout
    // anchor window, KivPFrameDocking.h).
    HWND m_hLayoutAnchor = nullptr;

protected:
    void AdjustAutoHideCorners();
    BOOL IsListed(const CObList& lst, const CObject* p) const { return lst.Find(const_cast<CObject*>(p)) != nullptr; }
    void HideForPreview(CObList& lstHidden);

    friend class CKivPDockLayoutAnchor;
};
