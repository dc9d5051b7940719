// Frame windows: CFrameWnd (the window with a menu, accelerators, control
// bars and an active view), the MDI frame and child, and the mini frame.
// Windows builds only; include afxwin.h.
#pragma once

#include <vector>

#include "afxwnd.h"
#include "afxres.h"

#ifdef _WIN32

class CView;
class CDocument;
class CDocTemplate;
class CMDIFrameWnd;
class CMDIChildWnd;
class CDockState;
struct CPrintPreviewState;

// Frame styles kept in the style bits the system leaves to the class.
#define FWS_ADDTOTITLE 0x00008000L   // the document's title goes into the caption
#define FWS_PREFIXTITLE 0x00004000L  // "doc - app" rather than "app - doc"
#define FWS_SNAPTOBARS 0x00002000L

// What needs doing at the next idle time.
enum : UINT {
    idleMenu = 1,
    idleTitle = 2,
    idleNotify = 4,
    idleLayout = 8,
};

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
public:
    static const CRect rectDefault;

    CFrameWnd();
    ~CFrameWnd() override;

    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
                const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr, LPCTSTR lpszMenuName = nullptr,
                DWORD dwExStyle = 0, CCreateContext* pContext = nullptr);
    // Creates the frame with the menu, icon, accelerators and title (the
    // first substring of the string) that share the resource id.
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
    BOOL LoadAccelTable(LPCTSTR lpszResourceName);

    // ---- Views and documents
    CView* GetActiveView() const;
    void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
    virtual CDocument* GetActiveDocument();
    // The active MDI child of an MDI frame; the frame itself otherwise.
    virtual CFrameWnd* GetActiveFrame();
    CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);
    void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
    virtual void ActivateFrame(int nCmdShow = -1);
    // Tells every floating window owned by the top-level frame (FS_*
    // flags of WM_FLOATSTATUS); activation flags also set the top-level
    // frame's caption.
    void NotifyFloatingWindows(DWORD dwFlags);
    // pActive took the activation (NULL: a window of another program):
    // the top-level frame's caption and its floating windows follow. The
    // frame calls it on WM_ACTIVATE; a floating window that is no frame
    // calls it on its own WM_ACTIVATE.
    void SyncFloatingActivation(CWnd* pActive);
    // Places the windows this frame owns in front of it again, in their
    // order: the shown ones and those that lie behind it. On a window
    // system with its own order of screen windows (X under wine) that is a
    // real raise of each. The frame does it whenever it moves in the
    // window order, when a modal dialog disables it, and on idle after the
    // focus came into it or when one of them lies behind it; a floating
    // window it owns asks for it when it is shown.
    void BringOwnedWindowsForward();

    // ---- Layout: control bars take their room from the client area
    // (through WM_SIZEPARENT), the view gets the rest; m_rectBorder is the
    // border space that bars negotiated around the view.
    virtual void RecalcLayout(BOOL bNotify = TRUE);
    void DelayRecalcLayout(BOOL bNotify = TRUE);
    virtual BOOL NegotiateBorderSpace(UINT nBorderCmd, LPRECT lpRectBorder);
    enum BorderCmd { borderGet = 1, borderRequest = 2, borderSet = 3 };

    // ---- Title
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
    void UpdateFrameTitleForDocument(LPCTSTR lpszDocName);
    CString GetTitle() const { return m_strTitle; }
    void SetTitle(LPCTSTR lpszTitle) { m_strTitle = lpszTitle; }
    virtual void OnUpdateFrameMenu(HMENU hMenuAlt);
    virtual HMENU GetWindowMenuPopup(HMENU hMenuBar);

    // ---- Status texts (the message bar is the child AFX_IDW_STATUS_BAR)
    virtual void GetMessageString(UINT nID, CString& rMessage) const;
    void SetMessageText(LPCTSTR lpszText);
    void SetMessageText(UINT nID);
    virtual CWnd* GetMessageBar();
    BOOL IsTracking() const;

    // ---- Accelerators, help, modal state, preview
    virtual HACCEL GetDefaultAccelerator();
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    virtual void OnSetPreviewMode(BOOL bPreview, CPrintPreviewState* pState);
    virtual BOOL IsFrameWnd() const { return TRUE; }
    BOOL CanEnterHelpMode();
    virtual void ExitHelpMode();
    virtual void BeginModalState();
    virtual void EndModalState();
    BOOL InModalState() const { return m_cModalStack != 0; }
    void ShowOwnedWindows(BOOL bShow);
    virtual void OnUpdateControlBarMenu(CCmdUI* pCmdUI);
    virtual BOOL OnBarCheck(UINT nID);
    void EnableDocking(DWORD dwDockStyle);
    // The frame's own control bars (m_listControlBars) and which of them
    // are shown, kept under a profile name (afxdockstate.h). A bar leaves
    // the list before its object is deleted.
    void RegisterControlBar(CWnd* pBar);
    void UnregisterControlBar(CWnd* pBar);
    void GetDockState(CDockState& state) const;
    void SetDockState(const CDockState& state);
    void SaveBarState(LPCTSTR lpszProfileName) const;
    BOOL LoadBarState(LPCTSTR lpszProfileName);

    // ---- Routing
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void PostNcDestroy() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    virtual void OnContextHelp();
    void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT) override;

    HMENU m_hMenuDefault;  // the menu when no document is active
    HACCEL m_hAccelTable;
    CRect m_rectBorder;
    UINT m_nWindow;        // number of this document's window (":2"), or 0
    UINT m_nIDHelp;
    UINT m_nIDTracking;
    UINT m_nIDLastMessage;
    CView* m_pViewActive;
    BOOL m_bHelpMode;
    BOOL m_bAutoMenuEnable;  // commands without a handler are greyed
    BOOL m_bInRecalcLayout;
    CString m_strTitle;
    UINT m_nIdleFlags;
    CFrameWnd* m_pNotifyHook;
    CPtrList m_listControlBars;
    int m_nShowDelay;
    DWORD m_dwPromptContext;
    CRuntimeClass* m_pFloatingFrameClass;
    UINT m_cModalStack;
    HWND* m_phWndDisable;
    HWND m_hWndFocusSeen;  // the focus at the last idle

    // The top-level windows this frame owns, in the window order, and those
    // of them that lie behind it.
    std::vector<HWND> OwnedWindows() const;
    std::vector<HWND> OwnedBehind(const std::vector<HWND>& owned) const;
    void RestackOwnedWindows(const std::vector<HWND>& owned, const std::vector<HWND>& behind);

    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnDestroy();
    afx_msg void OnClose();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg BOOL OnNcActivate(BOOL bActive);
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
    afx_msg void OnInitMenuPopup(CMenu* pMenu, UINT nIndex, BOOL bSysMenu);
    afx_msg void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);
    afx_msg void OnEnterIdle(UINT nWhy, CWnd* pWho);
    afx_msg void OnDropFiles(HDROP hDropInfo);
    afx_msg BOOL OnQueryEndSession();
    afx_msg void OnEndSession(BOOL bEnding);
    afx_msg LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPopMessageString(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnHelpPromptAddr(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnActivateTopLevel(WPARAM wParam, LPARAM lParam);
    afx_msg void OnHelp();
    afx_msg void OnUpdateContextHelp(CCmdUI* pCmdUI);
    // The status bar's CAP, NUM and SCRL panes: enabled while the key is
    // toggled on.
    afx_msg void OnUpdateKeyIndicator(CCmdUI* pCmdUI);

protected:
    // Menu items of a popup get their state through the route (what the
    // system's WM_INITMENUPOPUP does for a real menu).
    void UpdateMenuPopup(HMENU hMenu, UINT nIndex, BOOL bSysMenu);
    LPCTSTR GetIconWndClass(DWORD dwDefaultStyle, UINT nIDResource);
    UINT m_nIDMenuResource;

    DECLARE_MESSAGE_MAP()
};

class CMDIFrameWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIFrameWnd)
public:
    CMDIFrameWnd();

    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;
    // Creates the MDICLIENT window; the Window menu is the popup given (or
    // the one GetWindowMenuPopup finds in the frame's menu).
    virtual BOOL CreateClient(LPCREATESTRUCT lpCreateStruct, CMenu* pWindowMenu);
    BOOL CreateClientWithMenu(LPCREATESTRUCT lpCreateStruct, HMENU hWindowMenu);
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    HMENU GetWindowMenuPopup(HMENU hMenuBar) override;

    void MDIActivate(CWnd* pWndActivate);
    CMDIChildWnd* MDIGetActive(BOOL* pbMaximized = nullptr) const;
    void MDIIconArrange();
    void MDIMaximize(CWnd* pWnd);
    void MDINext();
    void MDIPrev();
    void MDIRestore(CWnd* pWnd);
    CMenu* MDISetMenu(CMenu* pFrameMenu, CMenu* pWindowMenu);
    HMENU MDISetMenu(HMENU hFrameMenu, HMENU hWindowMenu);
    void MDITile();
    void MDITile(int nType);
    void MDICascade();
    void MDICascade(int nType);
    CMDIChildWnd* CreateNewChild(CRuntimeClass* pClass, UINT nResource, HMENU hMenu = nullptr,
                                 HACCEL hAccel = nullptr);

    CFrameWnd* GetActiveFrame() override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    void OnUpdateFrameMenu(HMENU hMenuAlt) override;
    void DelayUpdateFrameMenu(HMENU hMenuAlt);
    HACCEL GetDefaultAccelerator() override;
    void RecalcLayout(BOOL bNotify = TRUE) override;

    HWND m_hWndMDIClient;
    HMENU m_hMenuWindow;  // the Window popup the MDI client lists children in

    afx_msg void OnDestroy();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnMDIWindowCmd(UINT nID);
    afx_msg void OnUpdateMDIWindowCmd(CCmdUI* pCmdUI);
    afx_msg void OnWindowNew();
    afx_msg LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMenuChar(UINT nChar, UINT nFlags, CMenu* pMenu);

protected:
    DECLARE_MESSAGE_MAP()
};

class CMDIChildWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIChildWnd)
public:
    CMDIChildWnd();

    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName,
                        DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, const RECT& rect = rectDefault,
                        CMDIFrameWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                   CCreateContext* pContext = nullptr) override;
    CMDIFrameWnd* GetMDIFrame() const;
    void MDIDestroy();
    void MDIActivate();
    void MDIMaximize();
    void MDIRestore();
    void SetHandles(HMENU hMenu, HACCEL hAccel);

    BOOL DestroyWindow() override;
    // The child's own accelerators first, then the MDI frame's.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void ActivateFrame(int nCmdShow = -1) override;
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    virtual void OnUpdateFrameMenu(BOOL bActive, CWnd* pActivateWnd, HMENU hMenuAlt);
    CWnd* GetMessageBar() override;
    BOOL UpdateClientEdge(LPRECT lpRect = nullptr);

    HMENU m_hMenuShared;  // the menu while this child is active

    afx_msg void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnWindowPosChanging(WINDOWPOS* lpWndPos);
    afx_msg BOOL OnNcActivate(BOOL bActive);
    afx_msg void OnDestroy();
    afx_msg void OnSize(UINT nType, int cx, int cy);

protected:
    DECLARE_MESSAGE_MAP()
};

// A small-caption floating frame (tool windows, floating bars).
#define MFS_SYNCACTIVE 0x00000100L
#define MFS_4THICKFRAME 0x00000200L
#define MFS_THICKFRAME 0x00000400L
#define MFS_MOVEFRAME 0x00000800L
#define MFS_BLOCKSYSMENU 0x00001000L

class CMiniFrameWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMiniFrameWnd)
public:
    CMiniFrameWnd();
    BOOL Create(LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd = nullptr, UINT nID = 0);
    BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd = nullptr, UINT nID = 0);
    using CWnd::CreateEx;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

protected:
    DECLARE_MESSAGE_MAP()
};

#endif  // _WIN32
