// The user tools of the application, bound to a reserved range of command
// identifiers and kept in the registry as one serialised list.
#pragma once

#include "afxwin.h"
#include "afxcoll.h"

class CKivPUserTool;

class CKivPUserToolsManager : public CObject {
public:
    CKivPUserToolsManager(UINT uiCmdFirst, UINT uiCmdLast, CRuntimeClass* pToolRTC = nullptr);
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

    static CKivPUserToolsManager* Instance() { return m_pInstance; }

protected:
    void DeleteAllTools();

    CObList m_lstUserTools;
    UINT m_uiCmdToolsFirst, m_uiCmdToolsLast;
    CRuntimeClass* m_pToolRTC;
    static CKivPUserToolsManager* m_pInstance;
};
