/*
 * Associates view names with ids, and view ids with an icon and a double-click command. Names and
 * icons are registered through AddView, commands through SetCommandForDblClick. LoadState and
 * SaveState hand the whole object to the registry, but Serialize covers the commands alone, so
 * names and icons have to be registered anew in each run.
 */
#include "KivPMouseManager.h"

#include "KivPGlobalStrings.h"
#include "KivPRegistry.h"
#include "KivPRegistryPath.h"

#include "afxarch.h"

IMPLEMENT_SERIAL(CKivPMouseManager, CObject, 1)

CKivPMouseManager* CKivPMouseManager::m_pInstance = nullptr;

CKivPMouseManager::CKivPMouseManager() {
    m_viewIdsByName.InitHashTable(17);
    m_commandsByViewId.InitHashTable(17);
    m_iconsByViewId.InitHashTable(17);
    // The manager constructed last becomes the current one; the destructor clears the pointer only
    // if it still refers to the object being destroyed.
    m_pInstance = this;
}

CKivPMouseManager::~CKivPMouseManager() {
    if (m_pInstance == this) m_pInstance = nullptr;
}

void CKivPMouseManager::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<int>(m_commandsByViewId.GetCount());
        for (POSITION pos = m_commandsByViewId.GetStartPosition(); pos != nullptr;) {
            UINT uiView, uiCmd;
            m_commandsByViewId.GetNextAssoc(pos, uiView, uiCmd);
            ar << static_cast<int>(uiView) << uiCmd;
        }
    } else {
        // Loading replaces the present assignments rather than merging with them.
        m_commandsByViewId.RemoveAll();
        int nCount = 0;
        ar >> nCount;
        for (int i = 0; i < nCount; i++) {
            int iView;
            UINT uiCmd;
            ar >> iView >> uiCmd;
            m_commandsByViewId[static_cast<UINT>(iView)] = uiCmd;
        }
    }
}

BOOL CKivPMouseManager::AddView(int iViewId, LPCTSTR lpszViewName, UINT uiIconId) {
    int iExisting;
    // A name can be registered once; a duplicate is refused before either map is touched, so the
    // first id and icon stay.
    if (m_viewIdsByName.Lookup(lpszViewName, iExisting)) return FALSE;
    m_viewIdsByName[lpszViewName] = iViewId;
    if (uiIconId != 0) m_iconsByViewId[static_cast<UINT>(iViewId)] = uiIconId;
    return TRUE;
}

int CKivPMouseManager::GetViewIdByName(LPCTSTR lpszName) const {
    int iId;
    return m_viewIdsByName.Lookup(lpszName, iId) ? iId : -1;
}

void CKivPMouseManager::GetViewNames(CStringList& listOfNames) const {
    listOfNames.RemoveAll();
    // Names come out in hash order, not in the order of registration.
    for (POSITION pos = m_viewIdsByName.GetStartPosition(); pos != nullptr;) {
        CString name;
        int iId;
        m_viewIdsByName.GetNextAssoc(pos, name, iId);
        listOfNames.AddTail(name);
    }
}

UINT CKivPMouseManager::GetViewIconId(int iViewId) const {
    UINT uiIcon = 0;
    return m_iconsByViewId.Lookup(static_cast<UINT>(iViewId), uiIcon) ? uiIcon : 0;
}

UINT CKivPMouseManager::GetViewDblClickCommand(int iId) const {
    UINT uiCmd = 0;
    return m_commandsByViewId.Lookup(static_cast<UINT>(iId), uiCmd) ? uiCmd : 0;
}

void CKivPMouseManager::SetCommandForDblClick(int iViewId, UINT uiCmd) {
    // Zero means no command. Removing the key gives the same lookup result as storing 0 and keeps
    // the entry out of the saved count.
    if (uiCmd == 0) m_commandsByViewId.RemoveKey(static_cast<UINT>(iViewId));
    else m_commandsByViewId[static_cast<UINT>(iViewId)] = uiCmd;
}

BOOL CKivPMouseManager::LoadState(LPCTSTR lpszProfileName) {
    CString path = BuildRegistryPath(kivMouseSection, lpszProfileName);
    CKivPRegistryPtr holder;
    CKivPRegistry& reg = holder.Create(false, true);
    // When the key cannot be opened, Read is not reached and the current commands stay.
    return reg.Open(path) && reg.Read(kivMouseValue, static_cast<CObject&>(*this));
}

BOOL CKivPMouseManager::SaveState(LPCTSTR lpszProfileName) {
    CString path = BuildRegistryPath(kivMouseSection, lpszProfileName);
    CKivPRegistryPtr holder;
    CKivPRegistry& reg = holder.Create(false, false);
    return reg.CreateKey(path) && reg.Write(kivMouseValue, static_cast<CObject&>(*this));
}
