// The library's MDI child frame: a dock manager of its own (panes may dock
// inside a child), its tab in the main frame's MDI tabs kept in step with
// its title and icon, full-screen sizing and a maximised child that fills
// the MDI client exactly.
#pragma once

#include "afxwin.h"

#include "KivPDockManager.h"

class CKivPMDIFrameWnd;
class CKivPBaseControlBar;

class CKivPMDIChildWnd : public CMDIChildWnd {
    DECLARE_DYNCREATE(CKivPMDIChildWnd)
public:
    CKivPMDIChildWnd();
    ~CKivPMDIChildWnd() override;

    // ---- Docking inside the child
    BOOL EnableDocking(DWORD dwDockStyle);
    BOOL EnableAutoHideBars(DWORD dwDockStyle);
    BOOL AddControlBar(CKivPBaseControlBar* pBar, BOOL bTail = TRUE);
    BOOL InsertControlBar(CKivPBaseControlBar* pBar, CKivPBaseControlBar* pTarget, BOOL bAfter = TRUE);
    void RemoveControlBarFromDockManager(CKivPBaseControlBar* pBar, BOOL bDestroy = TRUE, BOOL bAdjustLayout = FALSE,
                                         BOOL bAutoHide = FALSE);
    void DockControlBar(CKivPBaseControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = nullptr);
    void AddDockedControlBar(CKivPBaseControlBar* pBar);
    CKivPBaseControlBar* FindControlBarById(UINT uiID) const;
    CKivPDockManager* GetDockManager() { return &m_dockManager; }
    CKivPMDIFrameWnd* GetMainFrame() const { return m_pMDIFrame; }
    BOOL IsBeingDestroyed() const { return m_bToBeDestroyed; }

    // ---- The library's own virtual operations
    virtual void AdjustDockingLayout(HDWP hdwp = nullptr);
    virtual BOOL OnMoveMiniFrame(CWnd* pFrame);
    virtual BOOL OnChildHook1(CObject*, UINT) { return FALSE; }
    virtual CString GetFrameText() const;
    virtual HICON GetFrameIcon() const;
    // TRUE: the child has a tab among the MDI tabs.
    virtual BOOL CanShowOnMDITabs() { return TRUE; }

    virtual void AdjustClientArea();

    // ---- MFC overrides
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void RecalcLayout(BOOL bNotify = TRUE) override;
    void ActivateFrame(int nCmdShow = -1) override;
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CKivPMDIFrameWnd* m_pMDIFrame = nullptr;
    BOOL m_bToBeDestroyed = FALSE;
    CKivPDockManager m_dockManager;
    BOOL m_bWasMaximized = FALSE;
    BOOL m_bIsMinimized = FALSE;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSizing(UINT fwSide, LPRECT pRect);
    afx_msg void OnDestroy();
    afx_msg void OnWindowPosChanging(WINDOWPOS* lpwndpos);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    void UpdateMainTabs();
    // Asks the main client area to set its scroll bars again.
    void UpdateClientScrollBars();
    DECLARE_MESSAGE_MAP()
};
