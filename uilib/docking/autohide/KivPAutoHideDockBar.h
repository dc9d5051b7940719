// The strip along one edge of a frame that holds the buttons of its
// auto-hidden panes: a dock bar with one row of auto-hide tool bars (one
// per pinned pane, or per group of panes that were tabs together), 2
// pixels thicker than its buttons so that a gap separates them from the
// client area.
#pragma once

#include "KivPDockBar.h"

class CKivPAutoHideToolBar;
class CKivPDockingControlBar;

class CKivPAutoHideDockBar : public CKivPDockBar {
    DECLARE_DYNCREATE(CKivPAutoHideDockBar)
public:
    CKivPAutoHideDockBar();
    ~CKivPAutoHideDockBar() override;

    // Only auto-hide tool bars dock here.
    BOOL CanAcceptBar(const CKivPBaseControlBar* pBar) const override;
    void DockControlBar(CKivPControlBar* pBar, int nDockMethod, LPCRECT lpRect = nullptr) override;
    // Lines the tool bars up from the start of the row.
    void AdjustLayout(LPCRECT lpRectNew) override;
    // A tool bar that leaves hands its group's first and last marks on to
    // its neighbours in the group: the rest of the group stays one group,
    // apart from the groups beside it.
    void RemoveControlBar(CKivPControlBar* pBar) override;
    // Makes the group marks of the row agree: a tool bar after the last of
    // a group starts one, and one that starts a group ends the one before
    // (after a layout that named panes this build lacks).
    void NormaliseGroupMarks();

    // Takes the group that pToolBar starts out of auto-hide (every group
    // when NULL): the first pane of the group leads the others back.
    virtual void UnSetAutoHideGroup(CKivPAutoHideToolBar* pToolBar);
    // Takes one pane (every pane when NULL) out of auto-hide.
    virtual void UnSetAutoHideMode(CKivPDockingControlBar* pBar);
    // Takes pBar out of auto-hide with the panes it was pinned with as the
    // tabs of one pane (its group on the strip): they come back as those
    // tabs, in their order, the active one active. A pane pinned alone
    // leaves alone.
    void UnSetAutoHideGroupOf(CKivPDockingControlBar* pBar);
    // The tool bar that starts the group of pToolBar on the strip (pToolBar
    // when it starts one, NULL when it is not on the strip).
    CKivPAutoHideToolBar* GroupHeadOf(CKivPAutoHideToolBar* pToolBar) const;
    // The tool bars of the group of pToolBar, in their order on the strip.
    void CollectGroupOf(CKivPAutoHideToolBar* pToolBar, CObList& lstGroup) const;
    // The tool bar whose button stands for pBar (NULL when none).
    CKivPAutoHideToolBar* FindToolBarOf(const CKivPDockingControlBar* pBar) const;

    // The corner offsets against the strips of the other orientation, set
    // by the dock manager's layout pass.
    void SetOffsetStart(int n) { m_nOffsetStart = n; }
    void SetOffsetEnd(int n) { m_nOffsetEnd = n; }
    int GetOffsetStart() const { return m_nOffsetStart; }
    int GetOffsetEnd() const { return m_nOffsetEnd; }

    afx_msg void OnPaint();

    int m_nOffsetStart = 0;
    int m_nOffsetEnd = 0;
    // Between the strip's buttons and the client area.
    static const int m_nExtraSpace = 2;

protected:
    DECLARE_MESSAGE_MAP()
};

// The frame's auto-hide strip on one edge (CBRS_ALIGN_*), or NULL: the
// frame offers auto-hide on that edge only when it has one.
CKivPAutoHideDockBar* KivPFindAutoHideDockBar(CWnd* pFrame, DWORD dwAlignment);
