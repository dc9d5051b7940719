// The tool bar inside every pop-up menu: the menu's items as buttons
// (commands and submenus as menu buttons, separators), converted from and
// back to a Win32 menu, laid out in one or more columns, highlighted by
// mouse and keys, submenus opened and closed after the system's menu show
// delay, and the chosen command posted to the pop-up's message window.
#pragma once

#include "KivPToolBar.h"

class CKivPToolbarMenuButton;
class CKivPPopupMenu;

class CKivPPopupMenuBar : public CKivPToolBar {
    DECLARE_SERIAL(CKivPPopupMenuBar)

public:
    CKivPPopupMenuBar();
    ~CKivPPopupMenuBar() override;

    // FALSE when hMenu is not a menu.
    virtual BOOL ImportFromMenu(HMENU hMenu, BOOL bShowAllCommands = FALSE);
    // A new Win32 pop-up menu of the items; the caller owns it.
    HMENU BuildMenuHandle();
    // Runs the item: the command is posted (or, in track mode, recorded)
    // and the pop-up chain closes. The bar and its pop-up are gone after
    // this call: callers return at once.
    void ExecuteItem(UINT uiCmd, CKivPToolbarMenuButton* pButton);
    void ScheduleSubMenu(CKivPToolbarMenuButton* pButton, int nFactor = 1);
    void CancelDelayedSubMenu();
    void RestoreDelayedSubMenu();
    void SetFlagOnParentChain(BOOL bValue);
    // The bar of a parent pop-up (or the tool bar the chain hangs from)
    // under a screen point; NULL otherwise.
    CKivPToolBar* FindParentBarAtPoint(CPoint ptScreen) const;
    CKivPPopupMenu* GetPopup() const;
    // Keyboard: Enter, Home, End, Up, Down, Tab and mnemonics.
    virtual BOOL OnKey(UINT nChar);
    // A bar that takes the keyboard focus in its pop-up and reads its own
    // keys and characters (the calculator): the menus' keyboard routing
    // leaves the messages addressed to it alone.
    virtual BOOL HandlesOwnKeys() const { return FALSE; }
    // The size of the items' area (column layout).
    CSize CalcMenuSize();
    int GetMenuRowHeight() const;
    // The picture size of the items: that of the locked bar whose buttons
    // they show, else the menus' own.
    CSize GetMenuImageSize() const;
    void SetFirstVisibleRow(int iRow) { m_iFirstVisibleRow = iRow < 0 ? 0 : iRow; }
    int GetFirstVisibleRow() const { return m_iFirstVisibleRow; }
    int GetOffset() const { return m_iFirstVisibleRow; }
    // The index of the highlighted item, -1.
    int GetHighlightedIndex() const { return m_iHighlighted; }
    void SetHighlighted(int i);
    // TRUE for an item that personalised menus would have left out, shown
    // now that the whole menu is: it stands on the rarely-used highlight.
    BOOL IsRarelyUsedItem(const CKivPToolbarButton* pButton) const;

    // ---- Tool-bar overrides
    CSize CalcLayout(DWORD dwMode, int nLength = -1) override;
    CSize CalcFixedLayout(BOOL, BOOL) override { return CalcMenuSize(); }
    void AdjustLocations() override;
    void AdjustLayout() override;
    void SetHot(int iHot) override;
    BOOL OnSendCommand(const CKivPToolbarButton* pButton) override;
    // A command's text as the bar the pop-up hangs from names it (a menu
    // bar's item text), else the command's own string.
    BOOL SetDefaultText(CKivPToolbarButton* pButton) override;
    CWnd* GetParentFrameWnd() const override;
    BOOL TranslateChar(UINT) override { return FALSE; }
    BOOL IsButtonExtraSizeAvailable() const override { return FALSE; }
    void DrawSeparator(CDC* pDC, const CRect& rect, BOOL bHorz) override;
    // Each run of rarely used items gets the look's rarely-used highlight.
    void OnFillBackground(CDC* pDC) override;
    CRect* GetSeparatorRect(CKivPToolbarButton* pButton, CRect* rectSeparator, BOOL bHorz) const override;
    BOOL IsDisabledButtonHot() const override { return TRUE; }
    // Items with a tip of their own (the show-all item) give it.
    BOOL OnUserToolTip(CKivPToolbarButton* pButton, CString& strText) const override {
        return pButton != nullptr && pButton->OnGetCustomToolTipText(strText);
    }
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    // The customise context menu of an item: "&Image" never applies; "&Text"
    // and "Image &and Text" apply to an item that has an image and say
    // whether its command shows it in menus.
    BOOL ApplyButtonStateToMenu(CKivPToolbarButton* pButton, CMenu* pPopup) override;
    // "&Text" (bImage FALSE) or "Image &and Text" chosen for the item
    // selected while customising: its command shows its image in menus or
    // not, and the items are laid out again.
    void ShowSelectedItemImage(BOOL bImage);

    CKivPToolBar* m_pRelatedToolbar = nullptr;
    UINT m_uiDefaultMenuCmdId = 0;
    CKivPToolbarMenuButton* m_pDelayedPopupMenuButton = nullptr;
    CKivPToolbarMenuButton* m_pDelayedClosePopupMenuButton = nullptr;
    BOOL m_bFirstClick = TRUE;
    BOOL m_bFirstMove = TRUE;
    int m_iFirstVisibleRow = 0;
    int m_xSeparatorOffsetLeft = 0, m_xSeparatorOffsetRight = 0;
    BOOL m_bAreAllCommandsShown = TRUE;
    int m_iMaxWidth = -1;
    CArray<UINT, UINT> m_arColumns;
    CMap<UINT, UINT, UINT, UINT> m_HiddenItemsAccel;
    BOOL m_bKeepOpen = FALSE;
    BOOL m_bTrackMode = FALSE;
    BOOL m_bBtnWentDown = TRUE;
    BOOL m_bPaletteMode = FALSE;
    int m_iPaletteRows = 1;
    // How long the hovered-away submenu still waits before it closes (the
    // delay its timer was armed with), 0 when none waits.
    int m_nPendingCloseDelay = 0;
    // The items are a chevron's customise entries: they show the bar's
    // buttons, not command states.
    BOOL m_bCustomizeEntries = FALSE;

    // Shared by all menus.
    static int m_nMenuShowDelay;  // -1 until read
    static int m_iLastExecutedIndex;
    // Reads "MenuShowDelay" of "Control Panel\Desktop" again (500 ms when
    // missing, within 0..5000 ms).
    static void ReadMenuShowDelay();

protected:
    std::vector<bool> SelectableItems() const;
    void MoveHighlightTo(int iNew);
    // A mouse message outside the items goes to the bar of a parent menu
    // under it: -1 the point is inside (not forwarded), 0 no bar there,
    // 1 handed on.
    int ForwardOutsidePoint(UINT message, UINT nFlags, CPoint point);
    // Customise mode (customize/commands/KivPPopupMenuBarCustomize_win.cpp): a
    // command dropped into a menu becomes a menu item; Alt+drag stays off.
    CKivPToolbarButton* CreateDroppedButton(COleDataObject* pDataObject) override;
    BOOL AllowAltCustomization() const override { return FALSE; }
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()
};
