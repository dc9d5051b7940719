// The bar on an auto-hide strip that holds the button(s) of one auto-hidden
// pane: it paints them, slides the pane out when the mouse rests on a
// button for 400 ms, and gives the pane the focus on a click.
#pragma once

#include "afxcoll.h"

#include "KivPControlBar.h"

class CKivPAutoHideButton;
class CKivPAutoHideDockBar;
class CKivPDockingControlBar;

class CKivPAutoHideToolBar : public CKivPControlBar {
    DECLARE_DYNCREATE(CKivPAutoHideToolBar)
public:
    CKivPAutoHideToolBar();
    ~CKivPAutoHideToolBar() override;

    // A button for pBar on the dwAlignment edge; NULL when pBar is no
    // docking pane or the library's button class makes no button.
    CKivPAutoHideButton* AddAutoHideWindow(CKivPDockingControlBar* pBar, DWORD dwAlignment);
    void RemoveAutoHideWindow(CKivPDockingControlBar* pBar);
    virtual void SetActiveInGroup(BOOL bActive);
    BOOL IsActiveInGroup() const { return m_bActiveInGroup; }
    void SetGroupLeader(CKivPDockingControlBar* pLeader);
    int GetVisibleButtonCount() const;
    int GetButtonCount() const { return static_cast<int>(m_lstAutoHideButtons.GetCount()); }
    CKivPAutoHideButton* ButtonFromPoint(CPoint ptClient) const;
    CKivPAutoHideButton* FindButtonOf(const CKivPDockingControlBar* pBar) const;
    CKivPDockingControlBar* GetFirstAutoHideWindow() const;
    BOOL ShowAutoHideWindow(CKivPDockingControlBar* pBar, BOOL bShow, BOOL bDelay);
    void UpdateVisibility();
    CKivPAutoHideDockBar* GetParentAutoHideDockBar() const;
    const CObList& GetButtons() const { return m_lstAutoHideButtons; }
    BOOL IsReadyToDisplay() const { return m_bReadyToDisplay; }
    UINT_PTR GetDisplayTimer() const { return m_nDisplayTimerID; }

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void DoPaint(CDC* pDC) override;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnNcDestroy();
    // Tool bars are made with new and go with their window.
    void PostNcDestroy() override;

    CObList m_lstAutoHideButtons;  // owned CKivPAutoHideButton*
    CKivPAutoHideButton* m_pHighlightedButton = nullptr;
    BOOL m_bReadyToDisplay = FALSE;
    UINT_PTR m_nDisplayTimerID = 0;
    BOOL m_bActiveInGroup = FALSE;
    // The pane of this tool bar was the tab in front of its tabbed bar when
    // the group went to the strip (the active button follows the pane slid
    // out last): in front again when the group comes back, and what the
    // saved layout keeps as the group's active one.
    BOOL m_bGroupFront = FALSE;

    // How long the mouse rests on a button before its pane slides out.
    static const UINT m_nShowAHWndDelay = 400;
    static const UINT_PTR kDisplayTimer = 1;

protected:
    void DeleteButtons();
    DECLARE_MESSAGE_MAP()
};
