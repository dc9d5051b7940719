// What the library's SDI and MDI main frames share: the dock manager and the
// frame core they forward to, the docking and full-screen calls, the menu
// bar's and pop-up menus' hooks, and the handlers that do the same in both.
// Each frame derives from it over its MFC base (CFrameWnd or CMDIFrameWnd)
// and keeps what differs: creation, layout, commands, closing. Built for
// those two bases only (KivPMainFrameBase_win.cpp).
#pragma once

#include "afxwin.h"

#include "KivPDockManager.h"
#include "KivPDockSiteHooks.h"
#include "KivPFrameCore.h"

class CKivPMenuBar;
class CKivPPopupMenu;
class CKivPToolBar;
class CKivPBaseControlBar;
class CKivPMiniFrameWnd;

template <class TFrame>
class CKivPMainFrameBase : public TFrame, public CKivPDockSiteHooks {
public:
    CKivPMainFrameBase();
    ~CKivPMainFrameBase() override;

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

    // ---- The library's own virtual operations
    virtual void AdjustDockingLayout(HDWP hdwp = nullptr);
    virtual BOOL OnMoveMiniFrame(CWnd* pFrame);
    // Places what the dock manager leaves of the client area: the view, or
    // the MDI client and its tabs.
    virtual void AdjustClientArea() = 0;
    virtual CObject* GetInPlaceActiveItem() { return nullptr; }
    virtual BOOL OnPopupMenuShown(CKivPPopupMenu*) { return TRUE; }
    virtual BOOL OnFillToolbarOptionsMenu(CKivPPopupMenu* pPopup, CKivPToolBar* pBar);
    virtual void OnClosePopupMenu(CKivPPopupMenu* pMenuPopup);
    virtual BOOL OnFrameHook1(CKivPPopupMenu*, CObject*, UINT) { return FALSE; }
    virtual BOOL OnToolbarButtonHook(CObject*, UINT) { return FALSE; }
    virtual BOOL OnFrameHook2(CObject*, UINT) { return FALSE; }
    // Paints the logo band of a pop-up menu that has one (nothing by default).
    virtual void OnFrameHook3(CDC*, CKivPPopupMenu*, const CRect&) {}
    virtual BOOL OnFrameHook4(CObject*, UINT) { return TRUE; }
    virtual BOOL ShowAllBars(BOOL bShow = TRUE);
    // OnCloseMiniFrame and OnCloseDockingBar (CKivPDockSiteHooks): a
    // program's frame may keep a floating frame or a pane from closing.
    virtual BOOL OnFrameHook5(CObject*) { return TRUE; }

    // ---- MFC overrides
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL NegotiateBorderSpace(UINT nBorderCmd, LPRECT lpRectBorder) override;
    void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT) override;

    CKivPFrameCore m_Impl;
    CKivPDockManager m_dockManager;
    BOOL m_bWasMaximized = FALSE;
    BOOL m_bIsMinimized = FALSE;
    BOOL m_bClosing = FALSE;
    BOOL m_bContextHelp = FALSE;
    BOOL m_bReenterHelpMode = FALSE;

protected:
    // Message handlers: each frame's map names them.
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg void OnClose();
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSizing(UINT fwSide, LPRECT pRect);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    afx_msg void OnActivateApp(BOOL bActive, DWORD dwThreadID);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnToolbarCreateNew(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnToolbarDelete(WPARAM wParam, LPARAM lParam);
    afx_msg void OnExitSizeMove();
    afx_msg void OnUpdateControlBarMenu(CCmdUI* pCmdUI) override;
    afx_msg BOOL OnBarCheck(UINT nID) override;
    afx_msg void OnContextHelp() override;
};
