// Double-click commands per kind of view: the application registers its
// views by name; the user binds a command to each; only the bindings are
// stored.
#pragma once

#include "afxwin.h"
#include "afxtempl.h"

class CKivPMouseManager : public CObject {
    DECLARE_SERIAL(CKivPMouseManager)
public:
    CKivPMouseManager();
    ~CKivPMouseManager() override;

    void Serialize(CArchive& ar) override;

    BOOL AddView(int iViewId, LPCTSTR lpszViewName, UINT uiIconId = 0);
    int GetViewIdByName(LPCTSTR lpszName) const;
    void GetViewNames(CStringList& listOfNames) const;
    UINT GetViewIconId(int iViewId) const;
    UINT GetViewDblClickCommand(int iId) const;
    void SetCommandForDblClick(int iViewId, UINT uiCmd);
    BOOL LoadState(LPCTSTR lpszProfileName = nullptr);
    BOOL SaveState(LPCTSTR lpszProfileName = nullptr);

    static CKivPMouseManager* Instance() { return m_pInstance; }

protected:
    CMap<CString, LPCTSTR, int, int> m_viewIdsByName;
    CMap<UINT, UINT, UINT, UINT> m_commandsByViewId;
    CMap<UINT, UINT, UINT, UINT> m_iconsByViewId;
    static CKivPMouseManager* m_pInstance;
};
