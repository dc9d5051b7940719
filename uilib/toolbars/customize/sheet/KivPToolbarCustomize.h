// The modeless "Customize" sheet. While it exists every tool bar and menu is
// in customise mode, the frame's other child windows are disabled and the
// frame hears "KIVTOOLBAR_CUSTOMIZE". It owns the catalogue of commands its
// pages show: named categories of prototype buttons and "All Commands".
#pragma once

#include "afxdlgs.h"
#include "afxwin.h"

#include <memory>

#include "KivPCommandCatalog.h"
#include "KivPCustomizeHooks.h"

class CKivPCustomizePage;
class CKivPToolbarsPage;
class CKivPToolBar;
class CKivPToolbarButton;
class CListBox;
class CComboBox;

// Constructor flags.
enum : UINT {
    KIVP_CUSTOMIZE_MENU_SHADOWS = 0x01,
    KIVP_CUSTOMIZE_TEXT_LABELS = 0x02,
    KIVP_CUSTOMIZE_LOOK2000 = 0x04,
    KIVP_CUSTOMIZE_MENU_ANIMATIONS = 0x08,
    KIVP_CUSTOMIZE_NOHELP = 0x10,
    KIVP_CUSTOMIZE_CONTEXT_HELP = 0x20,
    KIVP_CUSTOMIZE_NOTOOLS = 0x80,
    KIVP_CUSTOMIZE_NO_LOCALIZATION = 0x100,
};

class CKivPToolbarCustomize : public CPropertySheet, public CKivPCustomizeHooks {
    DECLARE_DYNAMIC(CKivPToolbarCustomize)
public:
    // Extra pages come as run-time classes of CPropertyPage descendants.
    CKivPToolbarCustomize(CFrameWnd* pWndParentFrame, BOOL bAutoSetFromMenus = FALSE,
                          UINT uiFlags = KIVP_CUSTOMIZE_MENU_SHADOWS | KIVP_CUSTOMIZE_TEXT_LABELS |
                                         KIVP_CUSTOMIZE_LOOK2000 | KIVP_CUSTOMIZE_MENU_ANIMATIONS,
                          CList<CRuntimeClass*, CRuntimeClass*>* pCustomPages = nullptr);
    ~CKivPToolbarCustomize() override;

    // ---- The catalogue
    void AddButton(LPCTSTR lpszCategory, const CKivPToolbarButton& button, int iInsertAfter = -1);
    BOOL AddMenuCommands(const CMenu* pMenu, BOOL bPopup, LPCTSTR lpszCategory = nullptr,
                         LPCTSTR lpszMenuPath = nullptr);
    void SetupFromMenus();
    void AddToolsCommands(LPCTSTR lpszCategory);
    void FillCategoriesComboBox(CComboBox& wndCategory, BOOL bAddEmpty = TRUE) const;
    void FillCategoriesListBox(CListBox& wndCategory, BOOL bAddEmpty = TRUE) const;
    virtual void FillAllCommandsList(CListBox& wndListOfCommands) const;
    CString GetCommandName(UINT uiCmd) const;
    CKivPCommandCatalog& Catalog() { return m_catalog; }
    const CString& GetAllCommandsName() const { return m_strAllCommands; }

    // ---- Pages and the sheet
    void ShowToolBar(CKivPToolBar* pToolBar, BOOL bShow);
    void EnableUserDefinedToolbars(BOOL bEnable = TRUE);
    CFrameWnd* GetParentFrame() const { return m_pParentFrame; }
    UINT GetFlags() const { return m_uiFlags; }
    CKivPCustomizePage* GetCommandsPage() const { return m_pCustomizePage; }
    CKivPToolbarsPage* GetToolbarsPage() const { return m_pToolbarsPage; }
    // Creates the modeless sheet over the frame and switches customise mode
    // on; FALSE (and the mode left off) when the window cannot be made.
    virtual BOOL Create();
    using CPropertySheet::Create;

    // The hooks of the user-tools page come from CKivPCustomizeHooks; the
    // sheet registers itself as the active one while its window exists.

    // The sheet whose window exists (NULL: none).
    static CKivPToolbarCustomize* GetActiveSheet();

    BOOL OnInitDialog() override;
    // The sheet's (control id, help id) pairs for "What's This?" help,
    // ended by a pair of zeros: every control of the library's pages, help
    // id = control id + 0x41000.
    static const DWORD* GetContextHelpIds();

protected:
    // Disables or re-enables the frame's ordinary child windows, switches
    // the tool bars' customise mode and tells the frame.
    void EnableCustomizeMode(BOOL bEnable);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;
    afx_msg void OnDestroy();
    afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    DECLARE_MESSAGE_MAP()

    CFrameWnd* m_pParentFrame;
    BOOL m_bAutoSetFromMenus;
    UINT m_uiFlags;
    CString m_strAllCommands;
    CKivPCommandCatalog m_catalog;
    CObList m_listCustomPages;
    // Pages, owned here. The keyboard, menu, mouse, options and user-tools
    // pages take their places in the add order once they exist.
    CKivPCustomizePage* m_pCustomizePage = nullptr;
    CKivPToolbarsPage* m_pToolbarsPage = nullptr;
    CPropertyPage* m_pToolsPage = nullptr;
    CPropertyPage* m_pKeyboardPage = nullptr;
    CPropertyPage* m_pMenuPage = nullptr;
    CPropertyPage* m_pMousePage = nullptr;
    CPropertyPage* m_pOptionsPage = nullptr;
    BOOL m_bCustomizeModeOn = FALSE;
    // The window-list commands seen while a menu is catalogued.
    BOOL m_bWindowsListSeen = FALSE;
};

// A bar was shown or hidden while customising: the sheet's check mark.
void KivPCustomizeSheetBarShown(CKivPToolBar* pBar, BOOL bShow);
