// The application's materials menu as the catalogue keeps it: a popup menu
// whose items stand for the materials, by position.
#pragma once

#include "afxgdi.h"

#include "MaterialsCatalog.h"

class CMaterialsPopupMenu : public CMaterialsMenu {
public:
    // The menu stays the caller's.
    explicit CMaterialsPopupMenu(CMenu& menu) : m_menu(menu) {}
    void AppendItem(UINT nID, const CString& text) override;
    void RemoveItem(int nPos) override;
    int GetItemCount() const override;
    CString GetItemText(int nPos) const override;

private:
    CMenu& m_menu;
};
