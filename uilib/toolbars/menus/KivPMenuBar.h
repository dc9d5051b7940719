// The frame's menu shown as a dockable tool bar: built from the frame's
// Win32 menu (the frame keeps no Win32 menu of its own then), one
// top-level menu button per title that drops a pop-up menu, Alt and F10
// activation with keyboard navigation between the titles, hover expansion
// while a menu is open, a stretched row across its side, and a saved
// state per menu: the frame's own menu and each document type's shared
// menu keep their own titles.
#pragma once

#include "KivPToolBar.h"

#include <vector>

class CHelpComboBoxButton;
class CKivPMenuPage;
class CKivPToolbarMenuButton;
class CMultiDocTemplate;

#ifndef AFX_IDW_MENUBAR
#define AFX_IDW_MENUBAR 0xE81B
#endif

class CKivPMenuBar : public CKivPToolBar {
    DECLARE_SERIAL(CKivPMenuBar)

public:
    CKivPMenuBar();
    ~CKivPMenuBar() override;

    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP,
                UINT nID = AFX_IDW_MENUBAR) override;
    BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT,
                  DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect rcBorders = CRect(1, 1, 1, 1),
                  UINT nID = AFX_IDW_MENUBAR) override;

    // Shows hMenu's titles; the menu is the bar's from now on (destroyed
    // with it). The same menu again only re-lays out. The titles of the
    // menu shown before are kept, and a menu shown before comes back as
    // it was left, unless bForceUpdate rebuilds it from hMenu.
    virtual void CreateFromMenu(HMENU hMenu, BOOL bDefaultMenu = FALSE, BOOL bForceUpdate = FALSE);
    virtual void OnDefaultMenuLoaded(HMENU) {}
    HMENU GetHMenu() const { return m_hMenu; }
    HMENU GetDefaultMenu() const { return m_hDefaultMenu; }
    void SetDefaultMenuId(UINT uiID) { m_uiDefMenuResId = uiID; }
    // Takes the frame's Win32 menu away and shows it here.
    BOOL TakeFrameMenu(CFrameWnd* pFrame, UINT uiMenuResId = 0);

    // The keys that put the bar in menu mode, as the library's frames hand
    // them over: Alt pressed and released alone, or F10, highlights the
    // first title and takes the keyboard (Alt alone again leaves it); any
    // other key or a click between Alt's press and release makes Alt no key
    // of its own. TRUE when the key was the bar's.
    BOOL TranslateMenuModeKeys(MSG* pMsg);
    // The same for a frame that has no other way to Alt+letter (its
    // PreTranslateMessage calls this first): Alt+letter also opens that
    // title's menu.
    BOOL TranslateFrameMessage(MSG* pMsg);
    // Highlights the first title and takes the keyboard focus.
    void ActivateKeyboard();

    // A help combo box (command uiID) at the row's far end, before a
    // maximised child's window buttons; its grey prompt shows while it is
    // empty. It is added to every menu the bar shows from now on.
    void EnableHelpCombobox(UINT uiID, LPCTSTR lpszPrompt = nullptr, int nComboBoxWidth = 150);
    CHelpComboBoxButton* GetHelpCombobox() const;

    // Closes the open menu unless it is pExcept's.
    void CloseDroppedMenu(CKivPToolbarMenuButton* pExcept);
    // A title's menu opened: it becomes the highlighted one.
    void OnMenuDropped(CKivPToolbarMenuButton* pButton);
    // Opens the previous or next title's menu (keys in an open menu).
    void DropNeighbour(int nStep);
    BOOL PrevMenu() override;
    BOOL NextMenu() override;

    // A maximised MDI child's icon (its system menu) at the left end and
    // its window buttons at the right end; only on a change.
    void SetMaximizeMode(BOOL bMaximize, CWnd* pChild = nullptr, BOOL bRecalc = TRUE);
    BOOL IsMaximizeMode() const { return m_bMaximizeMode; }
    // Follows the MDI frame's active child: maximised or not (its window
    // buttons come back after they were taken away); bRecalc re-lays out.
    void RestoreMaximizeMode(BOOL bRecalc = TRUE);
    void SyncMaximizeMode();

    // The menu's default titles (what the saved state is compared with):
    // one button per item of the menu resource or menu; FALSE when there
    // is no such menu.
    BOOL LoadDefaultItems(UINT uiResId);
    BOOL LoadDefaultItemsFromMenu(HMENU hMenu);

    // Saved state per menu: "<profile>KivToolBar-<bar id><menu id hex>",
    // the frame's own menu with the id 0 and each document type's shared
    // menu with its resource id. A state that cannot be read, or whose
    // menu resource changed since, rebuilds that menu from its resource
    // and tells the frame with KIVTOOLBAR_RESETMENU (wParam: the id).
    BOOL SaveState(LPCTSTR lpszProfileName = nullptr, int nIndex = -1, UINT uiID = (UINT)-1) override;
    BOOL LoadState(LPCTSTR lpszProfileName = nullptr, int nIndex = -1, UINT uiID = (UINT)-1) override;

    // Reset: a document type's shared menu, or the frame's own menu
    // (pTemplate NULL), loaded again from its resource and shown as it was
    // made; the type's child frames, or the frame, take the new handle and
    // the frame hears KIVTOOLBAR_RESETMENU. Returns the replaced menu, which
    // the caller hands to DiscardMenu once nothing shows it; NULL when there
    // is no resource to load.
    HMENU ReloadMenuFromResource(CMultiDocTemplate* pTemplate);
    // Forgets a replaced menu's titles and destroys it.
    void DiscardMenu(HMENU hMenu);
    // Every menu (each document type's and the frame's own) back as its
    // resource made it.
    BOOL CanBeRestored() const override;
    BOOL RestoreOriginalState() override;
    // The text of a command in a menu or its submenus; FALSE when absent.
    static BOOL FindMenuItemText(HMENU hMenu, UINT uiCmd, CString& strText);
    // A button's text from the menu shown, else the command's string.
    BOOL SetDefaultText(CKivPToolbarButton* pButton) override;

    // ---- Tool-bar overrides
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    // Docked and stretched, the bar takes any length its row gives it: it
    // answers 65535 (shrunk by any length), and a request to show all it
    // has grows it only to the length of its side.
    int IsShrunk() const override;
    int StretchBar(int nLength, HDWP* pHdwp = nullptr) override;
    int GetRowHeight() const override;
    int GetColumnWidth() const override;
    // Finds whether a title shows a picture; answers the row height.
    int CalcMaxButtonHeight() override;
    void SetHot(int iHot) override;
    BOOL AllowChangeTextLabels() const override { return FALSE; }
    BOOL IsButtonExtraSizeAvailable() const override { return FALSE; }
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnSendCommand(const CKivPToolbarButton* pButton) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    INT_PTR OnToolHitTest(CPoint, TOOLINFOA*) const override { return -1; }
    void AdjustLocations() override;
    // Nothing goes before a maximised child's system menu, among its window
    // buttons at the end, or after the help combo.
    int FindDropIndex(CPoint point, CRect& rectDrag) const override;

    BOOL m_bStretched = TRUE;
    // Some title shows a picture: rows and columns take the tool bars'
    // button size.
    BOOL m_bHasImages = FALSE;
    // A maximised child's window button (measured at creation and when the
    // system's metrics change).
    CSize m_sizeWindowButton{16, 14};
    // The document types' shared menus are saved and loaded too.
    BOOL m_bPerTemplateMenus = TRUE;
    // The menus whose titles this bar keeps in the library's menu-state
    // cache (dropped from it when the bar goes: a menu handle may be
    // reused for another menu later).
    std::vector<HMENU> m_cachedMenus;
    CFrameWnd* m_pParentFrame = nullptr;
    HMENU m_hMenu = nullptr;
    HMENU m_hDefaultMenu = nullptr;
    UINT m_uiDefMenuResId = 0;
    int m_nSystemButtonsNum = 0;  // window buttons at the end of the row
    BOOL m_bMaximizeMode = FALSE;
    HMENU m_hSysMenu = nullptr;  // the maximised child's, not owned
    HICON m_hSysIcon = nullptr;
    HWND m_hMaximizedChild = nullptr;

    // The help combo: its command (0: none), width and prompt.
    UINT m_uiHelpComboID = 0;
    int m_nHelpComboWidth = 150;
    CString m_strHelpComboPrompt;

    // The Menu page while it customises this bar: told when a reset
    // replaced the menus it lists.
    CKivPMenuPage* m_pCustomizeMenuPage = nullptr;

    // Menu titles get the drop arrow too.
    static BOOL m_bMenuArrows;

protected:
    // Moves the highlight among the titles (keys while none is open).
    BOOL OnMenuKey(UINT nChar);
    BOOL m_bAltAlone = FALSE;  // Alt went down with no other key yet

    // The current titles into the cache as hMenu's (window buttons left
    // out), and back.
    void SaveToCache(HMENU hMenu);
    void SaveCurrentToCache() { SaveToCache(m_hMenu); }
    BOOL LoadFromCache(HMENU hMenu);
    BOOL IsCached(HMENU hMenu) const;
    void SetDefaultItemsOf(UINT uiResId);
    // Rebuilds the titles from hMenu's items.
    void BuildFromMenu(HMENU hMenu);
    // Appends the help combo when one is enabled and the bar has none.
    void AddHelpCombobox();
    // Places the maximised child's window buttons from nAt towards the
    // row's start; nAt ends where they begin.
    void PlaceWindowButtons(const CRect& rectClient, int& nAt);
    // The multi-document templates with a shared menu, when those count.
    std::vector<CMultiDocTemplate*> GetTemplates() const;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnSettingChange(UINT uFlags, LPCTSTR lpszSection);
    void MeasureWindowButtons();
    DECLARE_MESSAGE_MAP()
};
