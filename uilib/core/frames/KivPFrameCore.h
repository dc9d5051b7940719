// What every library main frame shares, held as a member and reached by the
// frame's handlers: the menu bar in place of the window menu, the user's own
// tool bars, the bars torn off menus, the keys and clicks that open pop-up
// menus and tool bars see first, the hook run when a pop-up menu opens, the
// window placement kept in the workspace, and the full-screen mode.
#pragma once

#include "afxwin.h"

#include "KivPToolBar.h"
#include "KivPFullScreenMode.h"

class CKivPMenuBar;
class CKivPToolBar;
class CKivPPopupMenu;
class CKivPBaseControlBar;
class CKivPDockManager;

// The style of a user tool bar when it is created; after creation it gets
// CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC and docks on every side.
const DWORD kKivUserToolbarStyle = WS_CHILD | WS_VISIBLE | CBRS_GRIPPER | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM |
                                   CBRS_HIDE_INPLACE;

class CKivPFrameCore {
public:
    explicit CKivPFrameCore(CFrameWnd* pFrame);
    virtual ~CKivPFrameCore();
    CKivPFrameCore(const CKivPFrameCore&) = delete;
    CKivPFrameCore& operator=(const CKivPFrameCore&) = delete;

    // ---- Menu bar: the frame's menu moves into the bar.
    void SetMenuBar(CKivPMenuBar* pMenuBar);
    CKivPMenuBar* GetMenuBar() const { return m_pMenuBar; }
    HMENU GetDefaultMenu() const { return m_hDefaultMenu; }
    void SetDefaultMenu(HMENU hMenu) { m_hDefaultMenu = hMenu; }

    // ---- User tool bars (ids uiFirst..uiLast; -1 leaves them off).
    BOOL InitUserToolbars(LPCTSTR lpszRegEntry, UINT uiFirst, UINT uiLast);
    CKivPToolBar* GetUserToolbarByIndex(int iIndex) const;
    BOOL IsUserDefinedToolbar(const CKivPBaseControlBar* pBar) const;
    // Answers "KIVTOOLBAR_CREATE": the new bar, or NULL (a message box says
    // why when the range is full).
    CKivPToolBar* CreateNewUserToolbar(LPCTSTR lpszName);
    // Answers "KIVTOOLBAR_DELETE": FALSE when the bar is not one of ours.
    BOOL DeleteUserToolbar(CKivPToolBar* pBar);
    BOOL LoadUserToolbars();
    BOOL SaveUserToolbars(BOOL bFrameBarsOnly = FALSE);
    // Retitles the menu's items firstCommand..lastCommand with the user tool
    // bars' names (item n: bar n) and deletes the items with no bar.
    void FillUserToolbarsMenu(HMENU hMenu, UINT uiFirstCommand, UINT uiLastCommand);
    const CString& GetUserToolbarsRegPath() const { return m_strUserToolbarsRegPath; }
    int GetUserToolbarCount() const { return static_cast<int>(m_listUserToolbars.GetCount()); }

    // ---- Bars torn off menus
    void AddTearOffBar(CKivPBaseControlBar* pBar);
    void RemoveTearOffBar(CKivPBaseControlBar* pBar);
    BOOL SaveTearOffBars(BOOL bFrameBarsOnly = FALSE);
    // Makes again, as tool bars of this frame, the bars the last save left
    // under "ControlBars-TearOff-n" (a bar whose id the frame already has is
    // skipped, and so is a damaged or foreign entry). The bars' places come
    // with the docking layout, which loads after them.
    int LoadTearOffBars();
    // The torn-off bar of this frame with that control id, or NULL.
    CKivPBaseControlBar* FindTearOffBar(UINT uiID) const;
    const CObList& GetTearOffBars() const { return m_listTearOffBars; }

    // ---- Docking state, through the frame's dock manager
    void SetDockManager(CKivPDockManager* pDockManager) { m_pDockManager = pDockManager; }
    CKivPDockManager* GetDockManager() const { return m_pDockManager; }
    void SaveDockState(LPCTSTR lpszSectionName = nullptr);
    // FALSE when no layout was loaded (none saved, or refused as damaged).
    BOOL LoadDockState(LPCTSTR lpszSectionName = nullptr);
    void SetDockState();

    // ---- Frame life: before and after LoadFrame, PreCreateWindow, WM_CLOSE
    void LoadToolbarOptions();
    void OnLoadFrame();
    void RestorePosition(CREATESTRUCT& cs);
    void OnCloseFrame();

    // ---- Input
    // WM_KEYDOWN / WM_SYSKEYDOWN before the frame translates them; TRUE when
    // consumed. *pbProcessAccel, when given, says whether accelerators may
    // still see the key.
    BOOL ProcessKeyboard(int nKey, BOOL* pbProcessAccel = nullptr);
    // Button clicks (screen point) before the target window sees them.
    BOOL ProcessMouseClick(UINT uiMsg, POINT pt, HWND hwnd);
    // An Alt+letter for the menu bar or a tool bar of this frame.
    BOOL OnMenuChar(UINT nChar);
    static BOOL IsHelpKey(const MSG* pMsg);
    void OnActivateFrame(BOOL bActive);
    // Every pop-up menu shown (NULL: the open one closed).
    BOOL OnShowPopupMenu(CKivPPopupMenu* pMenuPopup);
    // A pop-up menu's window goes: the bar that took the keyboard for the
    // menu chain gives it back once the chain is closed.
    void OnClosePopupMenu(CKivPPopupMenu* pMenuPopup);
    // The tool bar whose buttons a "Toolbar Options" submenu lists, or NULL
    // when the pop-up is no such submenu.
    static CKivPToolBar* GetToolbarOptionsBar(CKivPPopupMenu* pMenuPopup);
    // The "Toolbar Options" submenu's entries for the bar's default buttons
    // that are no longer on it (the frames' options hook calls this).
    void AddDefaultButtonsToMenu(CKivPPopupMenu* pMenuPopup, CKivPToolBar* pToolBar);

    CFrameWnd* GetFrame() const { return m_pFrame; }
    CKivPFullScreenMode& FullScreen() { return m_FullScreenMgr; }
    BOOL IsFullScreen() const { return m_FullScreenMgr.IsFullScreen(); }

    UINT m_uiUserToolbarFirst = (UINT)-1;
    UINT m_uiUserToolbarLast = (UINT)-1;
    CObList m_listUserToolbars{10};
    CObList m_listTearOffBars{10};
    // The window of each torn-off bar when it joined the list, and whether
    // this object made the bar (and so deletes it). A bar made by a pop-up
    // menu goes with its window: once that window is gone the entry is only
    // forgotten, never touched.
    struct TearOffEntry {
        HWND hWnd;
        BOOL bOwned;
    };
    CMap<void*, void*, TearOffEntry, const TearOffEntry&> m_mapTearOffBars;
    CString m_strUserToolbarsRegPath;
    CKivPMenuBar* m_pMenuBar = nullptr;
    HMENU m_hDefaultMenu = nullptr;
    CFrameWnd* m_pFrame;
    CKivPDockManager* m_pDockManager = nullptr;
    UINT m_nIDDefaultResource = 0;
    CKivPFullScreenMode m_FullScreenMgr;
    BOOL m_bLoadDockState = TRUE;
    // The docked bar that was given the focus when a menu opened from it.
    HWND m_hWndMenuFocusBar = nullptr;
    // A docked bar takes the focus when a menu opens from it.
    static BOOL m_bMenuTakesFocus;

protected:
    // The bar's object still stands behind the window it joined with.
    BOOL IsTearOffBarAlive(CKivPBaseControlBar* pBar) const;
    UINT FindFreeUserToolbarId() const;
    CKivPToolBar* FindUserToolbar(UINT uiID) const;
    // The workspace's registry path for the frame's bars ("" without one).
    static CString WorkspacePath();
};

// The frame core of a library main frame (MDI, SDI or in-place), or NULL.
CKivPFrameCore* KivPGetFrameCore(CWnd* pFrame);
// The top-level frame a window belongs to (the main frame whose frame
// core keeps its lists); the window itself when it has none.
CWnd* GetTopLevelFrameOf(CWnd* pWnd);
// Tells a library main frame that a pop-up menu opens (its OnShowPopupMenu);
// FALSE when the frame refuses the pop-up. Other windows accept every one.
BOOL KivPFrameOnShowPopupMenu(CWnd* pFrame, CKivPPopupMenu* pMenuPopup);
// Asks a library main frame to paint a pop-up menu's logo band (its
// OnFrameHook3); nothing for other windows.
void KivPFrameDrawMenuLogo(CWnd* pFrame, CDC* pDC, CKivPPopupMenu* pMenuPopup, const CRect& rectLogo);
// The button hook of a library MDI frame, OLE in-place frame or frame (its
// OnToolbarButtonHook); 0 for other windows.
BOOL KivPFrameButtonHook(CWnd* pFrame, CObject* pButton, UINT_PTR nValue);
// Tells a library main frame that a pop-up menu's window goes (its
// OnClosePopupMenu); nothing for other windows.
void KivPFrameOnClosePopupMenu(CWnd* pFrame, CKivPPopupMenu* pMenuPopup);
