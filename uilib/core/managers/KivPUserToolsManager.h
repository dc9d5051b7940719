// The user tools of the application, bound to a reserved range of command
// identifiers and kept in the registry as one serialised list.
#pragma once

#include "afxwin.h"
#include "afxcoll.h"

class CKivPUserTool;

class CKivPUserToolsManager : public CObject {
public:
    // uiArgMenuID, uiInitDirMenuID: menu resources whose first pop-up lists
    // the macros the tools page types into the arguments and folder fields
    // (0: no such menu); lpszFilter, lpszDefExt: the page's file dialog.
    CKivPUserToolsManager(UINT uiCmdFirst, UINT uiCmdLast, CRuntimeClass* pToolRTC = nullptr, UINT uiArgMenuID = 0,
                          UINT uiInitDirMenuID = 0, LPCTSTR lpszFilter = nullptr, LPCTSTR lpszDefExt = nullptr);
    ~CKivPUserToolsManager() override;

    CKivPUserTool* CreateNewTool();
    BOOL RemoveTool(CKivPUserTool* pTool);
    BOOL MoveToolUp(CKivPUserTool* pTool);
    BOOL MoveToolDown(CKivPUserTool* pTool);
    CKivPUserTool* FindTool(UINT uiCmdId) const;
    BOOL InvokeTool(UINT uiCmdId);
    BOOL LoadState(LPCTSTR lpszProfileName = nullptr);
    BOOL SaveState(LPCTSTR lpszProfileName = nullptr);
    const CObList& GetUserTools() const { return m_lstUserTools; }
    // The command range of the tools (inclusive).
    UINT GetFirstCmd() const { return m_uiCmdToolsFirst; }
    UINT GetLastCmd() const { return m_uiCmdToolsLast; }
    // The most tools the command range holds.
    int GetMaxTools() const {
        return m_uiCmdToolsLast < m_uiCmdToolsFirst ? 0 : static_cast<int>(m_uiCmdToolsLast - m_uiCmdToolsFirst + 1);
    }
    // The command of the menu item that stands for the tools: menus show
    // the tools in its place, the customisation sheet catalogues them there
    // (0: none).
    void SetPlaceholderCmd(UINT uiCmd) { m_uiCmdPlaceholder = uiCmd; }
    UINT GetPlaceholderCmd() const { return m_uiCmdPlaceholder; }
    UINT GetArgumentsMenuID() const { return m_uiArgumentsMenuID; }
    UINT GetInitialDirMenuID() const { return m_uiInitialDirMenuID; }
    const CString& GetFilter() const { return m_strFilter; }
    const CString& GetDefExt() const { return m_strDefExt; }

    static CKivPUserToolsManager* Instance() { return m_pInstance; }

protected:
    void DeleteAllTools();
    BOOL LoadTools(const BYTE* pData, UINT nBytes);

    CObList m_lstUserTools;
    UINT m_uiCmdToolsFirst, m_uiCmdToolsLast;
    CRuntimeClass* m_pToolRTC;
    UINT m_uiCmdPlaceholder = 0;
    UINT m_uiArgumentsMenuID = 0;
    UINT m_uiInitialDirMenuID = 0;
    CString m_strFilter;
    CString m_strDefExt;
    static CKivPUserToolsManager* m_pInstance;
};
