// The customisation page of the user tools ("Tools"): the list of tools
// the user-tools manager turns into menu commands, with each tool's
// command, arguments and initial folder. Edits are stored as they are
// typed; the arguments and folder fields take macros from menu buttons.
#pragma once

#include "afxdlgs.h"
#include "afxwin.h"

#include "KivPMenuButton.h"
#include "KivPToolsListBox.h"

class CKivPUserTool;
class CKivPCustomizeHooks;

class CKivPToolsPage : public CPropertyPage {
    DECLARE_DYNCREATE(CKivPToolsPage)
    friend class CKivPToolsListBox;
public:
    CKivPToolsPage();
    ~CKivPToolsPage() override;

    CKivPUserTool* GetSelTool() const { return m_pSelTool; }
    CKivPToolsListBox& GetToolsList() { return m_wndToolsList; }

    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;
    void OnOK() override;

    // The page's hooks: the sheet that holds it, when it offers them.
    CKivPCustomizeHooks* GetHooks() const;

protected:
    CKivPUserTool* CreateNewTool();
    void EnableControls();
    // Types a macro text into an edit at its caret, one WM_CHAR a character.
    void TypeText(CEdit& wndEdit, UINT uiStringId);

    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnBrowseCommand();
    afx_msg void OnUpdateTool();
    afx_msg void OnArgumentsOptions();
    afx_msg void OnInitialDirectoryOptions();
    DECLARE_MESSAGE_MAP()

    void OnSelectTool(CKivPUserTool* pSelTool);

    CKivPMenuButton m_wndInitialDirBtn;
    CKivPMenuButton m_wndArgumentsMenuBtn;
    CEdit m_wndArgumentsEdit;
    CEdit m_wndInitialDirEdit;
    CEdit m_wndCommandEdit;
    CButton m_wndBrowseBtn;
    CKivPToolsListBox m_wndToolsList;
    CString m_strCommand;
    CString m_strArguments;
    CString m_strInitialDirectory;

    CKivPUserTool* m_pSelTool = nullptr;
    // Set while the fields are filled from a tool: their EN_UPDATE stores nothing.
    BOOL m_bFilling = FALSE;
    CMenu m_menuArguments;
    CMenu m_menuInitialDir;
};
