// The library's MDI main frame: docking through its dock manager, the menu
// bar, user tool bars, keys and pop-up menus through its frame core, MDI
// tabs through its subclassed MDI client, the window list of the Window
// menu, full screen and print preview. The handlers stay thin and forward.
#pragma once

#include "afxwin.h"

#include "KivPDockManager.h"
#include "KivPFrameCore.h"
#include "KivPMainClientAreaWnd.h"

class CKivPMenuBar;
class CKivPPopupMenu;
class CKivPToolBar;
class CKivPBaseControlBar;
class CKivPControlBar;
class CKivPMiniFrameWnd;
class CKivPMDIChildWnd;

class CKivPMDIFrameWnd;

class CKivPMDIFrameWnd : public CMDIFrameWnd {
    DECLARE_DYNCREATE(CKivPMDIFrameWnd)
public:
    CKivPMDIFrameWnd();
    ~CKivPMDIFrameWnd() override;

    // ---- Docking, forwarded to the dock manager
    BOOL EnableDocking(DWORD dwDockStyle);
    BOOL EnableAutoHideBars(DWORD dwDockStyle);
    BOOL AddControlBar(CKivPBaseControlBar* pBar, BOOL bTail = TRUE);
    BOOL InsertControlBar(CKivPBaseControlBar* pBar, CKivPBaseControlBar* pTarget, BOOL bAfter = TRUE);
    void RemoveControlBarFromDockManager(CKivPBaseControlBar* pBar, BOOL bDestroy = TRUE, BOOL bAdjustLayout = FALSE,
                                         BOOL bAutoHide = FALSE);
    void DockControlBar(CKivPBaseControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = nullptr);
    CKivPBaseControlBar* ControlBarFromPoint(CPoint point, int nSensitivity, bool bExactBar,
                                             CRuntimeClass* pRTCBarType) const;
    BOOL IsPointNearDockBar(CPoint point, DWORD& dwBarAlignment, BOOL& bOuterEdge) const;
    CKivPBaseControlBar* FindControlBarById(UINT uiID) const;
    static void ShowControlBar(CKivPBaseControlBar* pBar, BOOL bShow, BOOL bDelay, BOOL bActivate);
    CKivPDockManager* GetDockManager() { return &m_dockManager; }

    // ---- MDI tabs and the windows dialog
    void EnableMDITabs(BOOL bEnable = TRUE, BOOL bIcons = TRUE,
                       CKivPTabWnd::Location tabLocation = CKivPTabWnd::LOCATION_TOP, BOOL bHideNoTabs = FALSE,
                       CKivPTabWnd::Style style = CKivPTabWnd::STYLE_3D_SCROLLED);
    BOOL AreMDITabs() const { return m_wndClientArea.AreMDITabs(); }
    CKivPMainClientAreaWnd& GetClientArea() { return m_wndClientArea; }
    BOOL EnableWindowsDialog(UINT uiMenuId, LPCTSTR lpszMenuText, BOOL bShowAllways = FALSE, BOOL bShowHelpButton = FALSE);
    BOOL EnableWindowsDialog(UINT uiMenuId, UINT uiMenuTextResId, BOOL bShowAllways = FALSE,
                             BOOL bShowHelpButton = FALSE);
    void ShowWindowsDialog();
    UINT GetWindowsDialogCommand() const { return m_uiWindowsDlgMenuId; }

    // ---- Full screen
    void EnableFullScreenMode(UINT uiFullScreenCmd) { m_Impl.FullScreen().EnableFullScreen(uiFullScreenCmd); }
    void EnableFullScreenMainMenu(BOOL bEnableMenu) { m_Impl.FullScreen().EnableMenuBar(bEnableMenu); }
    void ShowFullScreen() { m_Impl.FullScreen().ShowFullScreen(this); }
    BOOL IsFullScreen() const { return m_Impl.IsFullScreen(); }

    // ---- Menu bar and user tool bars, through the frame core
    BOOL InitUserToolbars(LPCTSTR lpszRegEntry, UINT uiUserToolbarFirst, UINT uiUserToolbarLast) {
        return m_Impl.InitUserToolbars(lpszRegEntry, uiUserToolbarFirst, uiUserToolbarLast);
    }
    void SetMenuBar(CKivPMenuBar* pMenuBar) { m_Impl.SetMenuBar(pMenuBar); }
    CKivPMenuBar* GetMenuBar() const { return m_Impl.GetMenuBar(); }
    HMENU GetDefaultMenu() const { return m_Impl.GetDefaultMenu(); }
    CKivPFrameCore& GetFrameCore() { return m_Impl; }
    BOOL OnShowPopupMenu(CKivPPopupMenu* pMenuPopup);

    // ---- The library's own virtual operations
    virtual void AdjustDockingLayout(HDWP hdwp = nullptr);
    virtual BOOL OnMoveMiniFrame(CWnd* pFrame);
    virtual BOOL OnSetMenu(HMENU hmenu);
    virtual BOOL OnPopupMenuShown(CKivPPopupMenu*) { return TRUE; }
    virtual BOOL OnFillToolbarOptionsMenu(CKivPPopupMenu* pPopup, CKivPToolBar* pBar);
    virtual void OnClosePopupMenu(CKivPPopupMenu* pMenuPopup);
    virtual BOOL OnFrameHook1(CKivPPopupMenu*, CObject*, UINT) { return FALSE; }
    virtual BOOL OnToolbarButtonHook(CObject*, UINT) { return FALSE; }
    virtual BOOL OnFrameHook2(CObject*, UINT) { return FALSE; }
    virtual BOOL OnEraseMDIClientBkgnd(CDC*) { return FALSE; }
    // Paints the logo band of a pop-up menu that has one (nothing by default).
    virtual void OnDrawMenuLogo(CDC*, CKivPPopupMenu*, const CRect&) {}
    virtual BOOL OnFrameHook4(CObject*, UINT) { return TRUE; }
    virtual BOOL ShowAllBars(BOOL bShow = TRUE);
    virtual void AdjustClientArea();
    virtual BOOL OnCloseMiniFrame(CKivPMiniFrameWnd*) { return TRUE; }
    virtual BOOL OnFrameHook5(CObject*) { return TRUE; }
    virtual CObject* GetInPlaceActiveItem() { return nullptr; }

    // ---- MFC overrides
    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    void RecalcLayout(BOOL bNotify = TRUE) override;
    HMENU GetWindowMenuPopup(HMENU hMenuBar) override;
    BOOL NegotiateBorderSpace(UINT nBorderCmd, LPRECT lpRectBorder) override;
    void OnSetPreviewMode(BOOL bPreview, CPrintPreviewState* pState) override;
    void OnUpdateFrameMenu(HMENU hMenuAlt) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CKivPMainClientAreaWnd m_wndClientArea;
    HMENU m_hmenuWindow = nullptr;
    void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT) override;

    CKivPFrameCore m_Impl;
    CKivPDockManager m_dockManager;
    BOOL m_bContextHelp = FALSE;
    BOOL m_bReenterHelpMode = FALSE;
    BOOL m_bDoSubclass = TRUE;
    UINT m_uiWindowsDlgMenuId = 0;
    CString m_strWindowsDlgMenuText;
    BOOL m_bShowWindowsDlgAlways = FALSE;
    BOOL m_bShowWindowsDlgHelpButton = FALSE;
    BOOL m_bWasMaximized = FALSE;
    BOOL m_bIsMinimized = FALSE;
    BOOL m_bClosing = FALSE;

protected:
    afx_msg LRESULT OnMenuChar(UINT nChar, UINT nFlags, CMenu* pMenu);
    afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg void OnClose();
    afx_msg void OnDestroy();
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSizing(UINT fwSide, LPRECT pRect);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    afx_msg void OnActivateApp(BOOL bActive, DWORD dwThreadID);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnToolbarCreateNew(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnToolbarDelete(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnChangeActiveTab(WPARAM wParam, LPARAM lParam);
    afx_msg void OnContextHelp() override;
    afx_msg void OnExitSizeMove();
    afx_msg void OnUpdateControlBarMenu(CCmdUI* pCmdUI) override;
    afx_msg BOOL OnBarCheck(UINT nID) override;
    afx_msg void OnWindowNew();
    // The child entries of the Window menu (the system's) go into the
    // pop-up; the windows item replaces the system's "More Windows".
    void AddWindowList(CKivPPopupMenu* pMenuPopup);

    DECLARE_MESSAGE_MAP()
};
