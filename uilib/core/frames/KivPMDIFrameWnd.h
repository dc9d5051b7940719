// The library's MDI main frame: docking through its dock manager, the menu
// bar, user tool bars, keys and pop-up menus through its frame core, MDI
// tabs through its subclassed MDI client, the window list of the Window
// menu, full screen and print preview. The handlers stay thin and forward.
#pragma once

#include "afxwin.h"

#include "KivPMainFrameBase.h"
#include "KivPMainClientAreaWnd.h"

class CKivPMenuBar;
class CKivPPopupMenu;
class CKivPToolBar;
class CKivPBaseControlBar;
class CKivPControlBar;
class CKivPMiniFrameWnd;
class CKivPMDIChildWnd;

class CKivPMDIFrameWnd;

class CKivPMDIFrameWnd : public CKivPMainFrameBase<CMDIFrameWnd> {
    DECLARE_DYNCREATE(CKivPMDIFrameWnd)
public:
    CKivPMDIFrameWnd();
    ~CKivPMDIFrameWnd() override;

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

    BOOL OnShowPopupMenu(CKivPPopupMenu* pMenuPopup);

    // ---- The library's own virtual operations
    virtual BOOL OnSetMenu(HMENU hmenu);
    virtual BOOL OnEraseMDIClientBkgnd(CDC*) { return FALSE; }
    void AdjustClientArea() override;

    // ---- MFC overrides
    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    void RecalcLayout(BOOL bNotify = TRUE) override;
    HMENU GetWindowMenuPopup(HMENU hMenuBar) override;
    void OnSetPreviewMode(BOOL bPreview, CPrintPreviewState* pState) override;
    void OnUpdateFrameMenu(HMENU hMenuAlt) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CKivPMainClientAreaWnd m_wndClientArea;
    HMENU m_hmenuWindow = nullptr;
    BOOL m_bDoSubclass = TRUE;
    UINT m_uiWindowsDlgMenuId = 0;
    CString m_strWindowsDlgMenuText;
    BOOL m_bShowWindowsDlgAlways = FALSE;
    BOOL m_bShowWindowsDlgHelpButton = FALSE;

protected:
    afx_msg LRESULT OnMenuChar(UINT nChar, UINT nFlags, CMenu* pMenu);
    afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
    afx_msg void OnDestroy();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnChangeActiveTab(WPARAM wParam, LPARAM lParam);
    afx_msg void OnWindowNew();
    // The child entries of the Window menu (the system's) go into the
    // pop-up; the windows item replaces the system's "More Windows".
    void AddWindowList(CKivPPopupMenu* pMenuPopup);

    DECLARE_MESSAGE_MAP()
};
