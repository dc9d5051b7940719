// The "Menu" page of the customisation sheet: which frame menu the menu
// bar shows while customising (the default menu or a document type's) and
// its reset, a registered context menu opened as a pop-up the user edits
// by drag and drop and its reset, the menu animation and menu shadows.
#pragma once

#include "afxdlgs.h"
#include "afxstdctrl.h"

class CKivPMenuBar;
class CKivPPopupMenu;
class CKivPToolbarCustomize;
class CMultiDocTemplate;

class CKivPMenuPage : public CPropertyPage {
    DECLARE_DYNAMIC(CKivPMenuPage)
public:
    explicit CKivPMenuPage(CFrameWnd* pParentFrame = nullptr, BOOL bAutoSet = FALSE);
    void SetOwnerSheet(CKivPToolbarCustomize* pSheet) { m_pOwnerSheet = pSheet; }

    CComboBox& FrameMenus() { return m_wndMenuesList; }
    CComboBox& ContextMenus() { return m_wndContextMenus; }
    CKivPMenuBar* GetMenuBar() const { return m_pMenuBar; }
    // The context pop-up while it is open (NULL otherwise).
    CKivPPopupMenu* GetContextPopup() const;
    const CString& GetDescription() const { return m_strMenuDescr; }

    BOOL OnInitDialog() override;

    afx_msg void OnSelchangeMenuList();
    afx_msg void OnResetFrameMenu();
    // The menu bar's reset replaced the menus: the page takes the new ones.
    void OnMenuBarReset();
    afx_msg void OnSelchangeContextMenu();
    afx_msg void OnResetContextMenu();
    afx_msg void OnDestroy();

    // The screen position of the last context pop-up: it reopens there.
    static int m_xLastContextMenu;
    static int m_yLastContextMenu;

    int m_iMenuAnimationType;
    BOOL m_bMenuShadows;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // Saves the pop-up's place and items and closes it.
    void CloseContextPopup();
    // The menu bar's hot item cleared and its items kept for the shown menu.
    void SaveBarState();
    void SetIcon(HICON hIcon);
    UINT SheetFlags() const;
    DECLARE_MESSAGE_MAP()

    CComboBox m_wndMenuesList;
    CComboBox m_wndContextMenus;
    CComboBox m_wndMenuAnimations;
    CStatic m_wndIcon;
    CString m_strMenuDescr;
    CString m_strContextMenuName;
    CString m_strMenuName;
    CKivPMenuBar* m_pMenuBar = nullptr;
    HMENU m_hmenuCurr = nullptr;
    HMENU m_hmenuSelected = nullptr;
    CKivPPopupMenu* m_pContextMenu = nullptr;
    HWND m_hContextMenuWnd = nullptr;
    UINT m_uiContextMenuResId = 0;
    BOOL m_bIsDefaultMenuLoaded = FALSE;
    BOOL m_bAutoSet;
    CFrameWnd* m_pParentFrame;
    CKivPToolbarCustomize* m_pOwnerSheet = nullptr;
};
