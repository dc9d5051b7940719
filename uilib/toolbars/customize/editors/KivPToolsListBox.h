// The list of the user-tools page: its items are the user-tools manager's
// tools, and adding, renaming, deleting and moving items act on them.
#pragma once

#include "KivPEditListBox.h"

class CKivPToolsPage;

class CKivPToolsListBox : public CKivPEditListBox {
public:
    explicit CKivPToolsListBox(CKivPToolsPage* pParent = nullptr) : m_pParent(pParent) {}
    void SetPage(CKivPToolsPage* pParent) { m_pParent = pParent; }

    void OnSelectionChanged() override;
    BOOL OnBeforeRemoveItem(int iItem) override;
    void OnAfterAddItem(int iItem) override;
    void OnAfterRenameItem(int iItem) override;
    void OnAfterMoveItemUp(int iItem) override;
    void OnAfterMoveItemDown(int iItem) override;

private:
    CKivPToolsPage* m_pParent;
};
