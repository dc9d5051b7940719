// The floating frame that holds several docking panes at once. Its panes
// are laid out by a group manager of its own (a tree of nodes and sliders,
// as on a side of the main frame): a pane dropped on the frame splits its
// area beside the pane under the cursor, another such frame dropped on it
// merges its whole group, and a double click on the caption (or a drop on
// a dock edge of the main frame) docks every pane back. The caption names
// the pane while exactly one is visible and is empty otherwise.
#pragma once

#include <vector>

#include "KivPBarContainerManager.h"
#include "KivPMiniFrameWnd.h"
#include "KivPWndContainerSite.h"

class CKivPDockingControlBar;

class CKivPMultiMiniFrameWnd : public CKivPMiniFrameWnd {
    DECLARE_SERIAL(CKivPMultiMiniFrameWnd)
public:
    CKivPMultiMiniFrameWnd();
    ~CKivPMultiMiniFrameWnd() override;

    // ---- The panes it holds (forwarded to the group manager)
    BOOL IsBarVisible() const override;
    int GetControlBarCount() const override;
    CKivPBaseControlBar* GetFirstVisibleBar() const override;
    virtual BOOL AllBarsPassDockingTest() const;
    // Only the first pane enters this way; later ones come through DockBar
    // or DockFrameInto.
    void AddControlBar(CKivPBaseControlBar* pBar) override;
    // bHideWhenEmpty is not used: an emptied frame checks itself.
    void RemoveControlBar(CKivPBaseControlBar* pBar, BOOL bDestroy = FALSE, BOOL bHideWhenEmpty = FALSE) override;
    void ReplaceControlBar(CKivPBaseControlBar* pOld, CKivPBaseControlBar* pNew) override;
    // The embedded pane; else the first visible one; else the first one.
    CKivPBaseControlBar* GetControlBar() const override;
    CKivPBaseControlBar* BarFromPoint(CPoint ptScreen, BOOL bVisibleOnly = TRUE) const override;
    void ValidateBar() override;
    // The only visible pane's text; empty with several visible panes.
    CString GetCaptionText() const override;
    void OnBarFloated(int nDockMethod) override;

    // ---- Layout
    void RecalcLayout() override;
    void AdjustBarWindowToContainer() override;
    // Grippers off for a lone visible pane (the caption names it), on for
    // all panes otherwise.
    virtual void UpdateBarGrippers();
    // A pane of the frame was shown or hidden: the frame hides with its
    // last visible pane and shows again with the first.
    void OnShowControlBar(CKivPBaseControlBar* pBar, BOOL bShow) override;
    // Where a pane dragged over the frame would land (screen); FALSE and an
    // empty rectangle while rolled up or when nothing is under the point.
    virtual BOOL CalcDockTarget(CKivPBaseControlBar* pBar, CPoint ptScreen, CRect& rectTarget,
                                DWORD& dwAlignment);

    // ---- Docking into and out of the frame
    // Both directions of acceptance between one of the frame's panes and pBar.
    virtual BOOL CanAcceptBar(const CKivPBaseControlBar* pBar) const;
    // Drops a dragged pane into the frame beside the pane under the cursor.
    // FALSE when docked, TRUE when refused (nothing under the cursor).
    virtual BOOL DockBar(CKivPDockingControlBar* pBar);
    // Merges another multi mini frame (nMode 1 mouse, 5 drop): its panes
    // become tabs of the pane under the cursor, or its group docks beside
    // it. FALSE when merged, TRUE when nothing happened.
    virtual BOOL DockFrameInto(CKivPMultiMiniFrameWnd* pOther, int nMode);
    // Another visible frame of this kind, of the same dock site, under the
    // screen point (the one a move ending there merges into). With
    // ppPane: the pane of that frame a merge would join (NULL when none is
    // near the point), and in *pbTabs whether the panes would become its
    // tabs (the point on its caption or tab area).
    CKivPMultiMiniFrameWnd* MergeTargetAt(CPoint ptScreen, CKivPDockingControlBar** ppPane = nullptr,
                                          BOOL* pbTabs = nullptr);
    // Docks every pane of the frame into the main frame (at the dock edge
    // under the cursor without a target, beside or into pTarget with one).
    BOOL DockFrame(int nDockMode, CKivPBaseControlBar* pTarget = nullptr) override;
    // Docks the frame's visible panes as one block, their tree kept: beside
    // pTarget on its dwSide, or (pTarget NULL) as a new group at that side
    // of pSite. FALSE when nothing docked.
    BOOL DockTree(CFrameWnd* pSite, CKivPDockingControlBar* pTarget, DWORD dwSide);
    // A pane comes back to the place it last had in the frame: into the
    // node of the frame's tree it left, else beside the pane it lay
    // beside, else below the first pane.
    virtual void DockBarToRecentPlace(CKivPDockingControlBar* pBar);
    // The pane remembers its place in this frame (the node that holds it,
    // its side and share there, a pane it lies beside) to come back to it,
    // as its floating place; bDocked stores it as its docked place instead.
    // The pane's other place stays as it is.
    virtual void StoreRecentContainer(CKivPDockingControlBar* pBar) { StoreRecentContainerEx(pBar, FALSE); }
    virtual void StoreRecentContainerEx(CKivPDockingControlBar* pBar, BOOL bDocked);
    // One pane of several leaves the frame for where it was docked (a
    // double click on its caption); the frame keeps its place for it.
    BOOL DockPaneBack(CKivPDockingControlBar* pBar);
    // Every pane docks back to its recent place; the frame then goes.
    BOOL DockBarBack() override;
    // One pane of the frame leaves the floating list and docks back to its
    // recent place; TRUE when it docked (DockBarBack runs it for each).
    BOOL CheckEmpty(CKivPDockingControlBar* pBar);
    // One pane of the frame enters the floating list (a restored layout).
    void RegisterBarCallback(CKivPDockingControlBar* pBar);
    // Before a move: the frame's rectangle, given to every pane as its
    // recent floating place.
    void SaveRecentRect();
    void StoreRecentRect() override { SaveRecentRect(); }
    // A move that ends over another such frame merges this one into it;
    // over a pane docked in the main frame or near the main frame's edge
    // every pane docks there (DockFrame).
    BOOL OnMoveEnd() override;
    // Docking while the frame itself follows the mouse: every pane docks
    // where a release would dock them (a frame of one pane over another
    // such frame merges into it as a release would).
    BOOL DockWhileMoving() override;

    // ---- Closing, roll-up, saved state
    void CloseMiniFrame() override;
    // Roll-up runs while any pane asks for it.
    BOOL WantsRollUp() const override;
    BOOL SaveState(LPCTSTR lpszProfileName = nullptr, UINT uiID = (UINT)-1) override;
    BOOL LoadState(LPCTSTR lpszProfileName = nullptr, UINT uiID = (UINT)-1) override;
    BOOL RestoreBarFromState(CKivPDockManager* pDockManager) override;
    // The frame's record, then its group's tree.
    void Serialize(CArchive& ar) override;

    CKivPBarContainerManager& GetContainerManager() { return m_barContainerManager; }
    const CKivPBarContainerManager& GetContainerManager() const { return m_barContainerManager; }
    HWND GetLastActiveBar() const { return m_hLastActiveBar; }
    void SetLastActiveBar(HWND hBar) { m_hLastActiveBar = hBar; }

    // ---- Handlers
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSizing(UINT fwSide, LPRECT pRect);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg LRESULT OnCheckEmptyMiniFrame(WPARAM, LPARAM);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);

    afx_msg void OnDestroy();

protected:
    CKivPDockingControlBar* FirstBar() const;
    // The docked pane (or tabbed bar) of the main frame under the point that
    // this frame's panes and it both accept; nullptr when none.
    CKivPDockingControlBar* DockedPaneAt(CPoint ptScreen) const;
    // Every visible pane becomes a tab of pTarget; TRUE when any did.
    BOOL DockFrameAsTabs(CKivPDockingControlBar* pTarget);
    std::vector<CKivPDockingControlBar*> Panes() const;
    void SetEmbeddedFromManager();
    void AfterGroupChange();
    // The frame whose docked group pBar lies in (nullptr when it floats, is
    // a tab or lies in no group): taken before the pane comes in, for
    // CloseUpGroupLeft once it is here.
    static CFrameWnd* DockedSiteOf(CKivPDockingControlBar* pBar);
    // The frame the pane left lays out its docking again: the rest of its
    // group takes the pane's room, or the documents' area when the group
    // went with it.
    static void CloseUpGroupLeft(CFrameWnd* pSite);

    // The group's window as its manager sees it (constructed before the
    // manager, which keeps a pointer to it).
    CKivPWndContainerSite m_site;
    CKivPBarContainerManager m_barContainerManager;
    HWND m_hLastActiveBar = nullptr;
    BOOL m_bDestroying = FALSE;
    DECLARE_MESSAGE_MAP()
};
