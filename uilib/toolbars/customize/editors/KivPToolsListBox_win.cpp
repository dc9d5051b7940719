/*
 * Keeps the user-tools manager in step with the rows of the list. The item data of a row holds its
 * tool's pointer, which the handlers read to find what to rename, move or delete, and the page is
 * told which tool is selected. Adding works the other way round: the row exists first, and either
 * a tool is created for it or the row is removed again.
 */
#include "KivPToolsListBox.h"

#include "KivPCustomize2Strings.h"
#include "KivPToolsPage.h"
#include "KivPUserTool.h"
#include "KivPUserToolsManager.h"

namespace {
CKivPUserTool* ToolOf(const CKivPEditListBase& list, int iItem) {
    return reinterpret_cast<CKivPUserTool*>(list.GetItemData(iItem));
}
}  // namespace

void CKivPToolsListBox::OnSelectionChanged() {
    if (m_pParent == nullptr) return;
    // With no row selected the page gets a null tool.
    const int iSel = GetSelItem();
    m_pParent->OnSelectTool(iSel >= 0 ? ToolOf(*this, iSel) : nullptr);
}

BOOL CKivPToolsListBox::OnBeforeRemoveItem(int iItem) {
    CKivPUserTool* pTool = ToolOf(*this, iItem);
    CKivPUserToolsManager* pManager = CKivPUserToolsManager::Instance();
    if (pTool != nullptr && pManager != nullptr) {
        // The fields and the page must not keep the deleted tool.
        if (m_pParent != nullptr && m_pParent->m_pSelTool == pTool) m_pParent->m_pSelTool = nullptr;
        // Cleared before the tool goes, so that the row has no pointer left to a removed tool.
        SetItemData(iItem, 0);
        pManager->RemoveTool(pTool);
    }
    return TRUE;
}

void CKivPToolsListBox::OnAfterAddItem(int iItem) {
    CKivPUserToolsManager* pManager = CKivPUserToolsManager::Instance();
    CKivPUserTool* pTool = nullptr;
    // At the limit no tool is created, and pTool stays null just as it does without a manager.
    if (pManager != nullptr && static_cast<int>(pManager->GetUserTools().GetCount()) < pManager->GetMaxTools())
        pTool = pManager->CreateNewTool();
    if (pTool == nullptr) {
        CString strMessage;
        strMessage.Format(KivPCustomize2String(KIVP_IDS_TOO_MANY_TOOLS),
                          pManager != nullptr ? pManager->GetMaxTools() : 0);
        AfxMessageBox(strMessage);
        RemoveItem(iItem);
        return;
    }
    // The label and the item data are set before the selection is reported, since
    // OnSelectionChanged reads the tool from the row.
    pTool->m_strLabel = GetItemText(iItem);
    SetItemData(iItem, reinterpret_cast<DWORD_PTR>(pTool));
    // The fields now belong to the new tool.
    OnSelectionChanged();
}

void CKivPToolsListBox::OnAfterRenameItem(int iItem) {
    if (CKivPUserTool* pTool = ToolOf(*this, iItem)) pTool->m_strLabel = GetItemText(iItem);
}

// Only the manager's order changes here; the row itself is not touched.
void CKivPToolsListBox::OnAfterMoveItemUp(int iItem) {
    CKivPUserToolsManager* pManager = CKivPUserToolsManager::Instance();
    if (CKivPUserTool* pTool = ToolOf(*this, iItem); pTool != nullptr && pManager != nullptr) pManager->MoveToolUp(pTool);
}

void CKivPToolsListBox::OnAfterMoveItemDown(int iItem) {
    CKivPUserToolsManager* pManager = CKivPUserToolsManager::Instance();
    if (CKivPUserTool* pTool = ToolOf(*this, iItem); pTool != nullptr && pManager != nullptr)
        pManager->MoveToolDown(pTool);
}
