// The pop-up menu window: a drop-down menu, a submenu or a context menu.
// It is a small frame without caption that holds one pop-up menu bar (the
// items as tool-bar buttons) and handles what concerns the whole menu:
// placement on the monitor's work area with flipping at the edges, the
// chain of parent and child pop-ups, the keys that move between menus,
// closing, the scroll buttons of a menu taller than the screen and the
// recent-file items. It never takes activation. The object deletes itself
// after its window is destroyed.
#pragma once

#include "afxcmn.h"
#include "afxwin.h"

#include <functional>

#include "KivPMenuLogic.h"
#include "KivPPopupMenuBar.h"

class CKivPToolbarMenuButton;
class CKivPToolBar;

class CKivPPopupMenu : public CMiniFrameWnd {
    DECLARE_SERIAL(CKivPPopupMenu)

public:
    CKivPPopupMenu();
    ~CKivPPopupMenu() override;

    virtual CKivPPopupMenuBar* GetMenuBar() { return &m_wndMenuBar; }
    virtual BOOL GetKeepOpen() const { return m_wndMenuBar.m_bKeepOpen; }
    virtual BOOL InitMenuBar();
    virtual BOOL Create(CWnd* pWndParent, int x, int y, HMENU hMenu, BOOL bLocked = FALSE, BOOL bOwnMessage = FALSE);
    void RecalcLayout(BOOL bNotify = TRUE) override;

    CKivPPopupMenu* GetParentPopupMenu() const;
    CKivPToolBar* GetParentToolBar() const;
    CKivPToolbarMenuButton* GetParentButton() const { return m_pParentBtn; }
    CKivPToolbarMenuButton* GetSelItem();
    int GetMenuItemCount() const { return m_wndMenuBar.GetCount(); }
    CKivPToolbarButton* GetMenuItem(int i) const { return m_wndMenuBar.GetButton(i); }
    // The items of the menu, through its bar (-1: at the end).
    int InsertItem(const CKivPToolbarMenuButton& button, int iInsertAt = -1) {
        return m_wndMenuBar.InsertButton(button, iInsertAt);
    }
    int InsertSeparator(int iInsertAt = -1) { return m_wndMenuBar.InsertSeparator(iInsertAt); }
    BOOL RemoveItem(int iIndex) { return m_wndMenuBar.RemoveButton(iIndex); }
    void RemoveAllItems() { m_wndMenuBar.RemoveAllButtons(); }
    HMENU GetHMenu() const { return m_hMenu; }
    int GetDropDirection() const { return m_iDropDirection; }
    BOOL IsScrollable() const { return m_bScrollable; }
    CRect GetScrollUpRect() const { return m_rectScrollUp; }
    CRect GetScrollDownRect() const { return m_rectScrollDn; }

    // Closes this pop-up (and, for a submenu, hands the focus of the chain
    // back to its parent); bSetFocusToBar: the bar it was dropped from gets
    // the keyboard focus back.
    void CloseMenu(BOOL bSetFocusToBar = FALSE);
    // While customising: the items as edited become the menu of the button
    // this pop-up hangs from, and so on up the chain of pop-ups (a palette
    // keeps its own).
    void SaveCustomizedItems();
    // Expands a menu that hides its rarely used items to all of them (only
    // for a menu opened from a button); the other menus opened from now on
    // show all theirs too, until the menu mode ends.
    void ShowAllCommands();
    // The same, posted: for the show-all item, which goes with the items.
    void PostShowAllCommands();
    // Whether rarely used items are left out of menus opened from buttons
    // (FALSE while the user asked for every item).
    static BOOL m_bForceShowAllCommands;
    // Turns personalised menus off until this pop-up goes, so that it and
    // the menus opened from it list every item (the chevron's pop-up, whose
    // hidden buttons are not the user's menu commands).
    void SuspendPersonalizedMenus();
    // Posts WM_COMMAND (id, 0) to the message window; FALSE without one.
    BOOL SendCommand(UINT uiCmd);
    void ResetItems();
    // What the context-menu manager's callers use: choose a command as if
    // the user had clicked it.
    void ChooseCommand(UINT uiCmd) { m_wndMenuBar.ExecuteItem(uiCmd, nullptr); }
    CWnd* GetMessageWnd() const { return m_pMessageWnd; }
    // Where commands go without a message window: the frame of the bar the
    // menu hangs from, else the window given to Create.
    CWnd* GetCommandTarget() const;
    void SetMessageWnd(CWnd* pWnd) { m_pMessageWnd = pWnd; }

    // A submenu with a tear-off id shows a strip at its top; dragging it
    // out makes the menu a floating tool bar (or shows the one made before).
    CRect GetTearOffRect() const { return m_rectTearOff; }
    // The strip's tip ("Drag to make this menu float"), made with the
    // strip; while it shows, the strip is lit.
    CToolTipCtrl* GetTearOffTip() { return m_wndTearOffTip.GetSafeHwnd() != nullptr ? &m_wndTearOffTip : nullptr; }
    BOOL IsTearOffLit() const { return m_bTearOffLit; }
    BOOL TearOff(CPoint ptScreen);
    // The tool bar of a torn-off menu: its items as buttons (submenus as
    // menu buttons), window text name, control id uiID.
    CKivPToolBar* CreateTearOffBar(CFrameWnd* pFrame, UINT uiID, LPCTSTR lpszName);

    // A band along one edge (0 left, 1 right, 2 top, 3 bottom), nWidth
    // wide, that the owner frame paints (its OnFrameHook3); set before
    // the menu is placed, e.g. when the frame is told the menu opens.
    void SetLogo(int nWidth, int nLocation = 0);
    int GetLogoWidth() const { return m_nLogoWidth; }
    int GetLogoLocation() const { return m_nLogoLocation; }
    // The band in client coordinates (empty without one).
    CRect GetLogoRect() const;

    // A window beneath the shadow changed (rectScreen: where, in screen
    // coordinates): the parts of the shadow strips over it are darkened
    // afresh from what lies below now.
    void RepaintShadow(const CRect& rectScreen);
    // The same for the active pop-up and each parent pop-up up its chain.
    static void RepaintAllShadows(const CRect& rectScreen);
    // For a bar or control that has just painted itself: the shadows of
    // the open pop-ups over it are made again (nothing for windows inside
    // a pop-up, or while no pop-up is open).
    static void RepaintShadowsOver(CWnd* pWnd);

    // Client-point areas: 4 outside, 1 right shadow, 2 bottom shadow,
    // 3 logo band, 5 tear-off strip, 0 else.
    int HitTest(CPoint point) const;
    // TRUE for the recent files, system commands, ids from 0xFF00, the OLE
    // verbs and the tools' placeholder: never rarely used.
    static BOOL IsSystemCommand(UINT uiCmd);
    // Records the pop-up with its owner; FALSE when refused.
    static BOOL ActivateInOwner(CWnd* pFrame, CKivPPopupMenu* pPopup);
    static CSize GetMenuImageSize();

    // Accepted by the frame: the one active chain's innermost pop-up.
    static CKivPPopupMenu* m_pActivePopupMenu;

    BOOL m_bCloseParentOnDestroy = TRUE;
    BOOL m_bRestorePersonalizedMenus = FALSE;
    BOOL m_bSavedPersonalizedMenus = FALSE;
    CWnd* m_pMessageWnd = nullptr;
    CKivPToolbarMenuButton* m_pParentBtn = nullptr;
    int m_iDropDirection = 0;
    BOOL m_bAutoDestroyMenu = TRUE;  // the menu handle goes with the pop-up
    BOOL m_bTrackMode = FALSE;
    BOOL m_bRightAlign = FALSE;
    BOOL m_bOwnMessage = FALSE;
    int m_iMaxWidth = -1;
    CPoint m_ptLocation, m_ptLocationInitial;
    CSize m_FinalSize;
    BOOL m_bScrollable = FALSE;
    CRect m_rectScrollUp, m_rectScrollDn;
    int m_iScrollDirection = 0;
    int m_iScrollBtnHeight = 0;
    int m_iShadowSize = 0;
    int m_nLogoWidth = 0;
    int m_nLogoLocation = 0;
    BOOL m_bClosing = FALSE;
    // The opening animation (unfold, slide or fade), done when none runs.
    KivPAnimation m_animation;
    DWORD m_dwLastAnimTick = 0;
    BOOL m_bGrowFromLeft = TRUE, m_bGrowFromTop = TRUE;
    BOOL IsAnimationDone() const { return m_animation.done; }
    static int m_nAnimationSpeed;  // milliseconds per step
    // The menu handle was given for this pop-up alone (not a button's).
    BOOL m_bOwnedMenu = TRUE;

protected:
    void RestorePersonalizedMenus();
    CKivPPopupMenuBar m_wndMenuBar;
    HMENU m_hMenu = nullptr;
    CWnd* m_pOwnerWnd = nullptr;  // the window given to Create
    BOOL m_bInPlacement = FALSE;

public:
    // The frame that owns the chain (the first frame up the owners).
    CWnd* GetTopLevelFrameOfOwner() const;

protected:
    // What TearOff does for any content: floats at ptScreen the tool bar
    // with the parent button's tear-off id in the owner's frame (the one torn
    // off before is shown again, else make builds it, named after the
    // button), then its frame follows the mouse until the button is
    // released, which closes the whole chain (TRUE). Esc or the right button
    // destroy the bar and show this pop-up again (FALSE); FALSE also when
    // there is no bar. Runs a message loop: this pop-up may be gone after.
    BOOL TearOffWith(CPoint ptScreen, const std::function<CKivPToolBar*(CFrameWnd*, UINT, LPCTSTR)>& make);

    // Lays the bar out inside the frame, the scroll buttons above and below
    // a menu that scrolls.
    void UpdateScrollButtons(BOOL bForce);
    void StartAnimation();
    // The shadow needs room inside the window that owns the menu; without
    // it the menu goes without shadow. Captures the screen beneath it.
    void CheckShadow();
    // The user tools in place of the first tools placeholder (the others go).
    void ExpandUserTools();
    // The screen under the window (at m_ptLocation, full size with shadow),
    // which the shadow darkens.
    CBitmap m_bmpUnder;
    void DrawShadow(CDC* pDC, const CRect& rectMenu);
    // Shows the animation's current size (or, fading, its opacity).
    void ApplyAnimationFrame();
    void ScrollToSelection();
    void DrawScrollButton(CDC* pDC, const CRect& rect, BOOL bUp);
    void PostNcDestroy() override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg void OnDestroy();
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    CRect m_rectTearOff;
    BOOL m_bTearOffPressed = FALSE, m_bTearOffTracking = FALSE, m_bTearOffLit = FALSE;
    CToolTipCtrl m_wndTearOffTip;
    // Makes the strip's tip once and keeps its tool on the strip.
    void UpdateTearOffTip();
    BOOL HasTearOffStrip() const;
    afx_msg void OnActivateApp(BOOL bActive, DWORD dwThreadID);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()
};
