/*
 * Carries out the catalogue's menu operations on a Win32 popup menu, addressing items by position;
 * a removal renumbers the items behind it.
 */
#include "MaterialsPopupMenu.h"

void CMaterialsPopupMenu::AppendItem(UINT nID, const CString& text) {
    m_menu.AppendMenu(MF_STRING, nID, text);
}

void CMaterialsPopupMenu::RemoveItem(int nPos) {
    // Removing position 2 of five moves old items 3 and 4 to positions 2 and 3, with ids kFirstId
    // + 2 and kFirstId + 3.
    if (!::DeleteMenu(m_menu.GetSafeHmenu(), static_cast<UINT>(nPos), MF_BYPOSITION)) return;
    // The items behind take the ids of their new positions.
    for (int i = nPos; i < GetItemCount(); ++i)
        m_menu.ModifyMenu(static_cast<UINT>(i), MF_BYPOSITION | MF_STRING, kFirstId + static_cast<UINT>(i),
                          GetItemText(i));
}

int CMaterialsPopupMenu::GetItemCount() const {
    return ::GetMenuItemCount(m_menu.GetSafeHmenu());
}

CString CMaterialsPopupMenu::GetItemText(int nPos) const {
    // Stays empty when there is no such item; at most 255 characters are read.
    char text[256] = "";
    ::GetMenuStringA(m_menu.GetSafeHmenu(), static_cast<UINT>(nPos), text, sizeof text, MF_BYPOSITION);
    return CString(text);
}
