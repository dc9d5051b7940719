/*
 * Builds and owns lists of prototype buttons, one list for each category plus one for all
 * commands. AddButton filters a button and settles its text, then AddOne puts a separate copy into
 * the category and another into the list of all commands. ListOf creates a list on first use and
 * records the category order, which Categories follows. The hooks have to be set before buttons
 * are added, since an unset hook is simply skipped.
 */
#include "KivPCommandCatalog.h"

#include "KivPCustomizeRules.h"
#include "KivPToolbarButton.h"

CKivPCommandCatalog::CKivPCommandCatalog(const CString& strAllCommands, bool bKeepAmpersands)
    : m_strAll(strAllCommands), m_bKeepAmpersands(bKeepAmpersands) {}

// CObList does not delete its elements, so each button goes before its list. Pointers handed out
// by GetList and Categories end here too.
CKivPCommandCatalog::~CKivPCommandCatalog() {
    for (auto& entry : m_lists) {
        while (!entry.second->IsEmpty()) delete entry.second->RemoveHead();
        delete entry.second;
    }
}

CObList* CKivPCommandCatalog::ListOf(const CString& strCategory, bool bCreate) {
    for (auto& entry : m_lists)
        if (entry.first == strCategory) return entry.second;
    if (!bCreate) return nullptr;
    auto* pList = new CObList(10);
    m_lists.emplace_back(strCategory, pList);
    // The all-commands list stays out of m_order, which lets Categories append it last without
    // listing it twice.
    if (strCategory != m_strAll) m_order.AddTail(strCategory);
    return pList;
}

CObList* CKivPCommandCatalog::GetList(const CString& strCategory) const {
    for (const auto& entry : m_lists)
        if (entry.first == strCategory) return entry.second;
    return nullptr;
}

// The text is chosen in this order: the tool's label, the button's own text, the command's short
// name. A button left without text is refused before any list is created.
bool CKivPCommandCatalog::AddButton(const CString& strCategory, const CKivPToolbarButton& button, int iIndex) {
    if (m_hooks.permitted && !m_hooks.permitted(button)) return false;
    CString strText = button.m_strText;
    CString strToolLabel;
    const bool bUserTool = m_hooks.userTool && m_hooks.userTool(button.m_nID, strToolLabel);
    if (bUserTool) {
        // A tool command stands for the tool bound to it, or for nothing.
        if (strToolLabel.IsEmpty()) return false;
        strText = strToolLabel;
    }
    if (strText.IsEmpty()) {
        if (m_hooks.commandString) strText = KivPCommandShortName(m_hooks.commandString(button.m_nID));
    } else {
        strText = KivPCatalogText(strText, m_bKeepAmpersands);
    }
    if (strText.IsEmpty()) return false;
    const bool bAdded = AddOne(strCategory, button, strText, bUserTool, iIndex);
    // The result is ignored on purpose of the return value, which speaks for the category alone:
    // the command may well be in all commands already through another category.
    if (strCategory != m_strAll) AddOne(m_strAll, button, strText, bUserTool, -1);
    return bAdded;
}

bool CKivPCommandCatalog::AddOne(const CString& strCategory, const CKivPToolbarButton& button, const CString& strText,
                                 bool bUserTool, int iIndex) {
    CObList* pList = ListOf(strCategory, true);
    for (POSITION pos = pList->GetHeadPosition(); pos != nullptr;) {
        auto* pOld = static_cast<CKivPToolbarButton*>(pList->GetNext(pos));
        // All submenus share the id -1, so they count as the same only when their texts match too;
        // any other id is enough by itself.
        const bool bSame = button.m_nID != 0xFFFFFFFFu ? pOld->m_nID == button.m_nID
                                                        : pOld->m_nID == 0xFFFFFFFFu && pOld->m_strText == strText;
        if (!bSame) continue;
        if (pOld->m_strText.IsEmpty()) pOld->m_strText = strText;
        return false;
    }
    // Creates an object of the button's own runtime class, so a derived button stays what it is
    // and its CopyFrom override runs.
    CObject* pObj = button.GetRuntimeClass()->CreateObject();
    auto* pNew = pObj != nullptr && pObj->IsKindOf(RUNTIME_CLASS(CKivPToolbarButton))
                     ? static_cast<CKivPToolbarButton*>(pObj)
                     : nullptr;
    if (pNew == nullptr) {
        delete pObj;
        return false;
    }
    pNew->CopyFrom(button);
    // Set after CopyFrom so that the text settled in AddButton replaces the one of the source
    // button.
    pNew->m_strText = strText;
    if (bUserTool) pNew->SetImage(0);
    // In a list of 3, index 1 inserts before the second button, while -1 and 3 append. The check
    // also keeps FindIndex from returning NULL.
    if (iIndex < 0 || iIndex >= pList->GetCount()) pList->AddTail(pNew);
    else pList->InsertBefore(pList->FindIndex(iIndex), pNew);
    // One AddButton call can run this twice, once for the category's copy and once for the copy in
    // all commands.
    if (m_hooks.added) m_hooks.added(pNew);
    return true;
}

std::vector<std::pair<CString, CObList*>> CKivPCommandCatalog::Categories(bool bWithEmpty) const {
    std::vector<std::pair<CString, CObList*>> result;
    for (POSITION pos = m_order.GetHeadPosition(); pos != nullptr;) {
        const CString strName = m_order.GetNext(pos);
        CObList* pList = GetList(strName);
        if (pList == nullptr) continue;
        if (!bWithEmpty) {
            bool bReal = false;
            for (POSITION p = pList->GetHeadPosition(); p != nullptr && !bReal;)
                bReal = KivPIsRealCommand(static_cast<CKivPToolbarButton*>(pList->GetNext(p))->m_nID);
            if (!bReal) continue;
        }
        result.emplace_back(strName, pList);
    }
    // Added even without a real command in it, whatever bWithEmpty says.
    if (CObList* pAll = GetList(m_strAll)) result.emplace_back(m_strAll, pAll);
    return result;
}

CString CKivPCommandCatalog::GetCommandName(UINT uiCmd) const {
    CObList* pAll = GetList(m_strAll);
    if (pAll == nullptr) return CString();
    // The first match wins, so for -1 this is the text of the first submenu catalogued.
    for (POSITION pos = pAll->GetHeadPosition(); pos != nullptr;) {
        auto* pButton = static_cast<CKivPToolbarButton*>(pAll->GetNext(pos));
        if (pButton->m_nID == uiCmd) return pButton->m_strText;
    }
    return CString();
}
