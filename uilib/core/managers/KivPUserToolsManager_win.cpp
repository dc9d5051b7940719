/*
 * Owns a list of user tools, each found by a command from one inclusive range. CreateNewTool hands
 * out free commands, FindTool maps a command back to its tool, and InvokeTool runs it. List order
 * is the tools' order and is what SaveState stores. LoadState discards the present tools first and
 * then accepts the stored list entirely or not at all.
 */
#include "KivPUserToolsManager.h"

#include "KivPGlobalStrings.h"
#include "KivPRegistry.h"
#include "KivPRegistryPath.h"
#include "KivPUserTool.h"
#include "afxarch.h"
#include "afxfile.h"

#include <cstdlib>

CKivPUserToolsManager* CKivPUserToolsManager::m_pInstance = nullptr;

// The runtime class decides both what CreateNewTool makes and what LoadTools accepts. It must
// derive from CKivPUserTool, because its objects are cast to that type unchecked.
CKivPUserToolsManager::CKivPUserToolsManager(UINT uiCmdFirst, UINT uiCmdLast, CRuntimeClass* pToolRTC,
                                             UINT uiArgMenuID, UINT uiInitDirMenuID, LPCTSTR lpszFilter,
                                             LPCTSTR lpszDefExt)
    : m_uiCmdToolsFirst(uiCmdFirst), m_uiCmdToolsLast(uiCmdLast),
      m_pToolRTC(pToolRTC != nullptr ? pToolRTC : RUNTIME_CLASS(CKivPUserTool)), m_uiArgumentsMenuID(uiArgMenuID),
      m_uiInitialDirMenuID(uiInitDirMenuID), m_strFilter(lpszFilter != nullptr ? lpszFilter : ""),
      m_strDefExt(lpszDefExt != nullptr ? lpszDefExt : "") {
    m_pInstance = this;
}

CKivPUserToolsManager::~CKivPUserToolsManager() {
    DeleteAllTools();
    if (m_pInstance == this) m_pInstance = nullptr;
}

// The list owns its tools, so pointers obtained earlier from FindTool or GetUserTools dangle after
// this.
void CKivPUserToolsManager::DeleteAllTools() {
    while (!m_lstUserTools.IsEmpty()) delete m_lstUserTools.RemoveHead();
}

CKivPUserTool* CKivPUserToolsManager::CreateNewTool() {
    // Tested before the unsigned subtraction: a range from 10 to 8 would otherwise wrap to a huge
    // size.
    if (m_uiCmdToolsLast < m_uiCmdToolsFirst) return nullptr;
    const UINT nRange = m_uiCmdToolsLast - m_uiCmdToolsFirst + 1;
    if (static_cast<UINT>(m_lstUserTools.GetCount()) >= nRange) return nullptr;
    // The lowest free command wins: with 100 to 102 reserved and 100 and 102 taken, the new tool
    // gets 101.
    for (UINT uiCmd = m_uiCmdToolsFirst; uiCmd <= m_uiCmdToolsLast; uiCmd++) {
        if (FindTool(uiCmd) != nullptr) continue;
        CKivPUserTool* pTool = static_cast<CKivPUserTool*>(m_pToolRTC->CreateObject());
        // CreateObject yields null for a class that does not support dynamic creation.
        if (pTool == nullptr) return nullptr;
        pTool->m_uiCmdId = uiCmd;
        m_lstUserTools.AddTail(pTool);
        return pTool;
    }
    return nullptr;
}

BOOL CKivPUserToolsManager::RemoveTool(CKivPUserTool* pTool) {
    // The search compares pointers, so a tool that is not in this list is neither removed nor
    // deleted.
    POSITION pos = m_lstUserTools.Find(pTool);
    if (pos == nullptr) return FALSE;
    m_lstUserTools.RemoveAt(pos);
    // Tool-bar buttons bound to the tool's command go with it once tool
    // bars exist.
    delete pTool;
    return TRUE;
}

BOOL CKivPUserToolsManager::MoveToolUp(CKivPUserTool* pTool) {
    POSITION pos = m_lstUserTools.Find(pTool);
    if (pos == nullptr) return FALSE;
    POSITION posPrev = pos;
    // GetPrev steps posPrev back by one; it becomes null when the tool is already first.
    m_lstUserTools.GetPrev(posPrev);
    if (posPrev == nullptr) return FALSE;
    m_lstUserTools.RemoveAt(pos);
    // Removing one node leaves the positions of the others valid, so posPrev can still be used.
    // Moving C up in A, B, C gives A, C, B.
    m_lstUserTools.InsertBefore(posPrev, pTool);
    return TRUE;
}

BOOL CKivPUserToolsManager::MoveToolDown(CKivPUserTool* pTool) {
    POSITION pos = m_lstUserTools.Find(pTool);
    if (pos == nullptr) return FALSE;
    POSITION posNext = pos;
    m_lstUserTools.GetNext(posNext);
    if (posNext == nullptr) return FALSE;
    m_lstUserTools.RemoveAt(pos);
    // The mirror of MoveToolUp: moving A down in A, B, C gives B, A, C.
    m_lstUserTools.InsertAfter(posNext, pTool);
    return TRUE;
}

CKivPUserTool* CKivPUserToolsManager::FindTool(UINT uiCmdId) const {
    if (uiCmdId < m_uiCmdToolsFirst || uiCmdId > m_uiCmdToolsLast) return nullptr;
    for (POSITION pos = m_lstUserTools.GetHeadPosition(); pos != nullptr;) {
        CKivPUserTool* pTool = static_cast<CKivPUserTool*>(m_lstUserTools.GetNext(pos));
        if (pTool->m_uiCmdId == uiCmdId) return pTool;
    }
    return nullptr;
}

BOOL CKivPUserToolsManager::InvokeTool(UINT uiCmdId) {
    CKivPUserTool* pTool = FindTool(uiCmdId);
    // FALSE stands both for a command without a tool and for a program that did not start.
    return pTool != nullptr && pTool->Invoke();
}

BOOL CKivPUserToolsManager::LoadState(LPCTSTR lpszProfileName) {
    // Done before the registry is opened, so a missing key or value leaves an empty list, not the
    // earlier tools.
    DeleteAllTools();
    CKivPRegistryPtr holder;
    CKivPRegistry& reg = holder.Create(false, true);
    if (!reg.Open(BuildRegistryPath(kivUserToolsSection, lpszProfileName))) return FALSE;
    BYTE* pData = nullptr;
    UINT nBytes = 0;
    if (!reg.Read(kivToolsValue, &pData, &nBytes)) return FALSE;
    const BOOL bLoaded = LoadTools(pData, nBytes);
    free(pData);
    // LoadTools may have appended some tools before it met a bad record; they are dropped here.
    if (!bLoaded) DeleteAllTools();
    return bLoaded;
}

// The stored list is a count, then one object record per tool. Every record
// must be a tool of this manager's class, not null, not a reference to one
// already read, with a command of the tools' range not taken yet: a value
// damaged or written by something else is refused as a whole and no tool is
// kept, since a tool is later invoked through its command.
BOOL CKivPUserToolsManager::LoadTools(const BYTE* pData, UINT nBytes) {
    const UINT nRange = m_uiCmdToolsLast >= m_uiCmdToolsFirst ? m_uiCmdToolsLast - m_uiCmdToolsFirst + 1 : 0;
    try {
        // The file is only a view on the caller's buffer and does not free it; LoadState does that
        // afterwards.
        CMemFile file(const_cast<BYTE*>(pData), nBytes);
        CArchive ar(&file, CArchive::load, 4096);
        ar.SetBackReferencesAllowed(FALSE);
        const DWORD_PTR nCount = ar.ReadCount();
        // Refused before any object is made, as more tools than commands could not all have
        // distinct ones.
        if (nCount > nRange) return FALSE;
        for (DWORD_PTR i = 0; i < nCount; i++) {
            CObject* pObject = ar.ReadObject(m_pToolRTC);
            if (pObject == nullptr) return FALSE;
            // The list already owns this object, so it is not deleted here, unlike the rejected
            // objects below.
            if (m_lstUserTools.Find(pObject) != nullptr) return FALSE;
            if (!pObject->IsKindOf(m_pToolRTC)) {
                delete pObject;
                return FALSE;
            }
            CKivPUserTool* pTool = static_cast<CKivPUserTool*>(pObject);
            const UINT uiCmd = pTool->m_uiCmdId;
            // FindTool sees the tools accepted so far, which exposes a command used twice.
            if (uiCmd < m_uiCmdToolsFirst || uiCmd > m_uiCmdToolsLast || FindTool(uiCmd) != nullptr) {
                delete pTool;
                return FALSE;
            }
            m_lstUserTools.AddTail(pTool);
        }
    } catch (CException* e) {
        // MFC throws exceptions by pointer, and Delete releases them. Truncated or malformed data
        // ends up here.
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

BOOL CKivPUserToolsManager::SaveState(LPCTSTR lpszProfileName) {
    CKivPRegistryPtr holder;
    CKivPRegistry& reg = holder.Create(false, false);
    // The list writes its count and then its objects, the layout LoadTools reads back.
    return reg.CreateKey(BuildRegistryPath(kivUserToolsSection, lpszProfileName)) &&
           reg.Write(kivToolsValue, m_lstUserTools);
}
