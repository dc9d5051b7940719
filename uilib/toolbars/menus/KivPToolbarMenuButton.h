// The button that owns a menu as a list of further menu buttons (command -1
// opens a submenu, 0 is a separator). The menu tree and its archive form
// build everywhere; the window side (KivPToolbarMenuButton_win.cpp)
// converts from and to Win32 menus, opens the pop-up beside the button and
// draws the button on a bar or as a menu item.
#pragma once

#include "KivPToolbarButton.h"

#ifdef _WIN32
class CKivPPopupMenu;
#endif

// The library's column-break bit of a menu item's style.
enum : UINT { KIVP_TBBS_BREAK = 0x20000000 };

class CKivPToolbarMenuButton : public CKivPToolbarButton {
    DECLARE_SERIAL(CKivPToolbarMenuButton)

public:
    CKivPToolbarMenuButton();
    CKivPToolbarMenuButton(UINT uiID, int iImage, LPCTSTR lpszText = nullptr, BOOL bUserButton = FALSE);
    ~CKivPToolbarMenuButton() override;

    void Serialize(CArchive& ar) override;
    void CopyFrom(const CKivPToolbarButton& src) override;

    // Moves this button's use in the tear-off id table (when tear-off menus
    // are on) from the old id to the new one.
    void SetTearOff(UINT uiBarID);
    UINT GetTearOffBarID() const { return m_uiTearOffBarID; }
    const CObList& GetCommands() const { return m_listCommands; }
    // Takes ownership of pItem.
    void AddCommand(CKivPToolbarMenuButton* pItem) { m_listCommands.AddTail(pItem); }
    void RemoveAllCommands();

    BOOL m_bDefault = FALSE;
    BOOL m_bMenuOnly = FALSE;
    BOOL m_bIsRadio = FALSE;
    BOOL m_bMenuPaletteMode = FALSE;
    int m_nPaletteRows = 1;
    BOOL m_bArrowDown = FALSE;
    BOOL m_bDropRight = FALSE;

    static constexpr int kMaxMenuDepth = 32;

#ifdef _WIN32
    CKivPToolbarMenuButton(UINT uiID, HMENU hMenu, int iImage, LPCTSTR lpszText = nullptr, BOOL bUserButton = FALSE);
    // Replaces the items with those of a Win32 menu (submenus recursively).
    virtual void CreateFromMenu(HMENU hMenu);
    // A new Win32 pop-up menu of the items, owned by the caller; NULL for a
    // plain command or when the menu cannot be built.
    virtual HMENU CreateMenu() const;
    // The pop-up window object (not shown yet); derived buttons make their own.
    virtual CKivPPopupMenu* CreatePopupMenu();
    virtual BOOL OpenPopupMenu(CWnd* pWnd = nullptr);
    virtual BOOL IsEmptyMenuAllowed() const { return FALSE; }
    virtual BOOL OnClickMenuItem() { return FALSE; }
    BOOL IsTearOffMenu() const { return m_uiTearOffBarID != 0; }
    CKivPPopupMenu* GetPopupMenu() const { return m_pPopupMenu; }
    // The pop-up tells its button it is gone.
    void OnPopupGone(CKivPPopupMenu* pPopup);
    void SetRadio();
    void GetImageRect(CRect& rect) const;
    // The picture size of a menu item: its menu's (a locked bar's own in
    // that bar's chevron), else the menus' own.
    CSize MenuImageSize() const;
    static void GetSeparatorInsets(int& left, int& right);

    BOOL IsDroppedDown() const override { return m_pPopupMenu != nullptr; }
    BOOL OnClick(CWnd* pWnd, BOOL bDelay = TRUE) override;
    // In context-help mode a click opens the menu at once.
    BOOL OnContextHelp(CWnd* pWnd) override { return OnClick(pWnd, FALSE); }
    void OnChangeParentWnd(CWnd* pWndParent) override;
    void OnCancelMode() override;
    CSize OnCalculateSize(CDC* pDC, const CSize& sizeDefault, BOOL bHorz) override;
    void OnDraw(CDC* pDC, const CRect& rect, CKivPButtonImages* pImages, BOOL bHorz = TRUE,
                BOOL bCustomizeMode = FALSE, BOOL bHighlight = FALSE, BOOL bDrawBorder = TRUE,
                BOOL bGrayDisabledButtons = TRUE) override;
    BOOL CompareWith(const CKivPToolbarButton& other) const override;
    // An open pop-up lets its items go before the button is dragged.
    BOOL OnBeforeDrag() const override;
    // The items of the outermost pop-up round this button's bar are saved:
    // an Alt+drag runs outside customise mode, whose end saves them.
    void OnAfterAltDrop() override;
    void ResetImageToDefault() override;

    BOOL m_bDrawDownArrow = FALSE;
    BOOL m_bMenuMode = FALSE;
    CWnd* m_pWndParent = nullptr;
    BOOL m_bClickedOnMenu = FALSE;
    BOOL m_bKeepHighlight = FALSE;
    CWnd* m_pWndMessage = nullptr;

protected:
    void DrawMenuItem(CDC* pDC, const CRect& rect, CKivPButtonImages* pImages, BOOL bHighlight);
    // The text shown for the item with its shortcut after a tab.
    CString MenuItemText() const;
    // The button dies before its pop-up: the pop-up forgets it.
    void ReleasePopup();
    // Closes the button's open menu, or opens it (on a menu bar, in place of
    // the one dropped; on a pop-up bar that delays it, later). FALSE when the
    // menu could not open; bChanged: the button is drawn otherwise now.
    BOOL ToggleMenu(CWnd* pWnd, BOOL bDelay, BOOL& bChanged);
    CKivPPopupMenu* m_pPopupMenu = nullptr;
#endif

protected:
    CObList m_listCommands;  // owned CKivPToolbarMenuButton*
    UINT m_uiTearOffBarID = 0;
};
