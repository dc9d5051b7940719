// A command dropped into a menu while customising becomes a menu item with
// its command, image and text; a button without text has nothing to show
// in a menu and is discarded.
#include "KivPPopupMenuBar.h"

CKivPToolbarButton* CKivPPopupMenuBar::CreateDroppedButton(COleDataObject* pDataObject) {
    CKivPToolbarButton* pButton = CKivPToolBar::CreateDroppedButton(pDataObject);
    if (pButton == nullptr || pButton->IsKindOf(RUNTIME_CLASS(CKivPToolbarMenuButton))) return pButton;
    if (pButton->m_strText.IsEmpty()) {
        delete pButton;
        return nullptr;
    }
    auto* pItem = new CKivPToolbarMenuButton(pButton->m_nID, nullptr, pButton->GetImage(), pButton->m_strText,
                                             pButton->m_bUserButton);
    pItem->m_bText = TRUE;
    delete pButton;
    return pItem;
}
