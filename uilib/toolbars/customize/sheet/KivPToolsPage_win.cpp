/*
 * Property page that edits the command, arguments and initial directory of the user tool selected
 * in its list. Three strings sit between the tool and the edits: OnSelectTool copies a tool into
 * them and out to the controls, and OnUpdateTool reads the controls back and stores the text in
 * the selected tool as the user types. m_bFilling is set while the page itself writes the edits,
 * so that their notifications are not taken for typing. The parent sheet, if it implements the
 * hooks, is told of selection changes and can refuse to let the page go.
 */
#include "KivPToolsPage.h"

#include "afxdd_.h"

#include "KivPCustomize2Res.h"
#include "KivPCustomizeHooks.h"
#include "KivPUserTool.h"
#include "KivPUserToolsManager.h"

IMPLEMENT_DYNCREATE(CKivPToolsPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CKivPToolsPage, CPropertyPage)
    ON_BN_CLICKED(KIVP_IDC_TOOL_BROWSE, OnBrowseCommand)
    ON_EN_UPDATE(KIVP_IDC_TOOL_COMMAND, OnUpdateTool)
    ON_EN_UPDATE(KIVP_IDC_TOOL_ARGUMENTS, OnUpdateTool)
    ON_EN_UPDATE(KIVP_IDC_TOOL_INITDIR, OnUpdateTool)
    ON_BN_CLICKED(KIVP_IDC_TOOL_ARGS_MENU, OnArgumentsOptions)
    ON_BN_CLICKED(KIVP_IDC_TOOL_INITDIR_MENU, OnInitialDirectoryOptions)
END_MESSAGE_MAP()

CKivPToolsPage::CKivPToolsPage() : CPropertyPage(KIVP_IDD_TOOLS_PAGE) { m_wndToolsList.SetPage(this); }

CKivPToolsPage::~CKivPToolsPage() = default;

// The cast is made at run time, so a parent that does not implement the hooks gives null, and
// callers have to test for it.
CKivPCustomizeHooks* CKivPToolsPage::GetHooks() const { return dynamic_cast<CKivPCustomizeHooks*>(GetParent()); }

void CKivPToolsPage::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, KIVP_IDC_TOOL_INITDIR_MENU, m_wndInitialDirBtn);
    DDX_Control(pDX, KIVP_IDC_TOOL_ARGS_MENU, m_wndArgumentsMenuBtn);
    DDX_Control(pDX, KIVP_IDC_TOOL_ARGUMENTS, m_wndArgumentsEdit);
    DDX_Control(pDX, KIVP_IDC_TOOL_INITDIR, m_wndInitialDirEdit);
    DDX_Control(pDX, KIVP_IDC_TOOL_COMMAND, m_wndCommandEdit);
    DDX_Control(pDX, KIVP_IDC_TOOL_BROWSE, m_wndBrowseBtn);
    DDX_Text(pDX, KIVP_IDC_TOOL_COMMAND, m_strCommand);
    DDX_Text(pDX, KIVP_IDC_TOOL_ARGUMENTS, m_strArguments);
    DDX_Text(pDX, KIVP_IDC_TOOL_INITDIR, m_strInitialDirectory);
}

BOOL CKivPToolsPage::OnInitDialog() {
    // The list takes the place of its placeholder before the controls are
    // bound, so that the edits' first EN_UPDATE finds it.
    m_wndToolsList.CreateOnPlaceHolder(this, KIVP_IDC_TOOLS_LIST);
    CPropertyPage::OnInitDialog();

    m_wndToolsList.SetStandardButtons();
    // The hook runs once the standard buttons are set but before the manager's tools are listed.
    if (CKivPCustomizeHooks* pHooks = GetHooks()) pHooks->OnInitToolsPage();

    CKivPUserToolsManager* pManager = CKivPUserToolsManager::Instance();
    if (pManager != nullptr) {
        const CObList& lst = pManager->GetUserTools();
        for (POSITION pos = lst.GetHeadPosition(); pos != nullptr;) {
            auto* pTool = static_cast<CKivPUserTool*>(lst.GetNext(pos));
            // The tool's address travels as item data and OnUpdateTool casts it back, so it must
            // stay valid for as long as the item is listed.
            m_wndToolsList.AddItem(pTool->m_strLabel, reinterpret_cast<DWORD_PTR>(pTool));
        }
        struct MenuButton {
            UINT uiMenuId;
            CMenu& menu;
            CKivPMenuButton& button;
        } buttons[] = {{pManager->GetInitialDirMenuID(), m_menuInitialDir, m_wndInitialDirBtn},
                       {pManager->GetArgumentsMenuID(), m_menuArguments, m_wndArgumentsMenuBtn}};
        for (MenuButton& b : buttons) {
            // A button is shown only once its menu has loaded. The popup handle belongs to the
            // loaded menu, which is therefore kept in a member and not in a local that would
            // destroy it on return.
            if (b.uiMenuId == 0 || !b.menu.LoadMenu(b.uiMenuId)) continue;
            b.button.ShowWindow(SW_SHOW);
            b.button.m_bRightArrow = TRUE;
            b.button.m_hMenu = ::GetSubMenu(b.menu.GetSafeHmenu(), 0);
        }
    }
    EnableControls();
    return TRUE;
}

void CKivPToolsPage::EnableControls() {
    const BOOL bEnable = m_wndToolsList.GetSelItem() >= 0;
    CWnd* controls[] = {&m_wndCommandEdit, &m_wndArgumentsEdit, &m_wndInitialDirEdit,
                        &m_wndBrowseBtn,   &m_wndInitialDirBtn, &m_wndArgumentsMenuBtn};
    // The handle test skips controls that DoDataExchange has not bound yet.
    for (CWnd* p : controls)
        if (p->GetSafeHwnd() != nullptr) p->EnableWindow(bEnable);
}

void CKivPToolsPage::OnSelectTool(CKivPUserTool* pSelTool) {
    if (pSelTool != nullptr) {
        m_strCommand = pSelTool->GetCommand();
        m_strArguments = pSelTool->m_strArguments;
        m_strInitialDirectory = pSelTool->m_strInitialDirectory;
    } else {
        m_strCommand.Empty();
        m_strArguments.Empty();
        m_strInitialDirectory.Empty();
    }
    CKivPCustomizeHooks* pHooks = GetHooks();
    // The hook still finds the outgoing tool in m_pSelTool and its values in the edits, although
    // the three strings already hold the new tool's.
    if (pHooks != nullptr) pHooks->OnBeforeChangeTool(m_pSelTool);
    m_pSelTool = pSelTool;
    // Filling the fields sends EN_UPDATE per field: half filled, they would
    // give the new tool the previous one's arguments or folder.
    m_bFilling = TRUE;
    UpdateData(FALSE);
    m_bFilling = FALSE;
    EnableControls();
    if (pHooks != nullptr) pHooks->OnAfterChangeTool(m_pSelTool);
}

void CKivPToolsPage::OnUpdateTool() {
    if (m_wndCommandEdit.GetSafeHwnd() == nullptr || m_bFilling) return;
    UpdateData(TRUE);
    const int iSel = m_wndToolsList.GetSelItem();
    CKivPUserTool* pSelTool = iSel >= 0 ? reinterpret_cast<CKivPUserTool*>(m_wndToolsList.GetItemData(iSel)) : nullptr;
    if (pSelTool == nullptr) {
        m_strCommand.Empty();
        m_strArguments.Empty();
        m_strInitialDirectory.Empty();
        return;
    }
    // An edit of any of the three fields lands here, so SetCommand is called only when the command
    // text itself differs.
    if (pSelTool->GetCommand() != m_strCommand) pSelTool->SetCommand(m_strCommand);
    pSelTool->m_strArguments = m_strArguments;
    pSelTool->m_strInitialDirectory = m_strInitialDirectory;
}

CKivPUserTool* CKivPToolsPage::CreateNewTool() {
    CKivPUserToolsManager* pManager = CKivPUserToolsManager::Instance();
    return pManager != nullptr ? pManager->CreateNewTool() : nullptr;
}

void CKivPToolsPage::OnBrowseCommand() {
    CKivPUserToolsManager* pManager = CKivPUserToolsManager::Instance();
    if (pManager == nullptr) return;
    CFileDialog dlg(TRUE, pManager->GetDefExt().IsEmpty() ? nullptr : static_cast<LPCTSTR>(pManager->GetDefExt()),
                    nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                    pManager->GetFilter().IsEmpty() ? nullptr : static_cast<LPCTSTR>(pManager->GetFilter()), this);
    if (dlg.DoModal() != IDOK) return;
    m_strCommand = dlg.GetPathName();
    // The path goes out with notifications ignored, then one explicit OnUpdateTool stores it in
    // the tool. The other two fields are rewritten too, from strings that OnUpdateTool keeps
    // current.
    m_bFilling = TRUE;
    UpdateData(FALSE);
    m_bFilling = FALSE;
    OnUpdateTool();
}

// The chosen menu command's ID doubles as the ID of the string to insert. Sending it as typed
// characters puts it at the caret, replaces a selection and makes the edit notify OnUpdateTool as
// for real typing.
void CKivPToolsPage::TypeText(CEdit& wndEdit, UINT uiStringId) {
    if (uiStringId == 0) return;
    CString strText;
    if (!strText.LoadString(uiStringId)) return;
    wndEdit.SetFocus();
    // A character above 0x7F is negative where char is signed; without the cast to unsigned char,
    // 0xE9 would be sign-extended into a huge WPARAM.
    for (int i = 0; i < strText.GetLength(); i++)
        wndEdit.SendMessage(WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(strText[i])));
}

void CKivPToolsPage::OnArgumentsOptions() {
    TypeText(m_wndArgumentsEdit, static_cast<UINT>(m_wndArgumentsMenuBtn.m_nMenuResult));
}

void CKivPToolsPage::OnInitialDirectoryOptions() {
    TypeText(m_wndInitialDirEdit, static_cast<UINT>(m_wndInitialDirBtn.m_nMenuResult));
}

BOOL CKivPToolsPage::OnKillActive() {
    CKivPUserToolsManager* pManager = CKivPUserToolsManager::Instance();
    CKivPCustomizeHooks* pHooks = GetHooks();
    // Returning FALSE keeps this page active. Without a manager or hooks there is nothing to ask,
    // and the base class decides.
    if (pManager != nullptr && pHooks != nullptr && !pHooks->CheckToolsValidity(pManager->GetUserTools())) return FALSE;
    return CPropertyPage::OnKillActive();
}

void CKivPToolsPage::OnOK() {
    OnUpdateTool();
    CPropertyPage::OnOK();
}
