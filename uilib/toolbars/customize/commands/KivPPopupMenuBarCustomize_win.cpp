// A command dropped into a menu while customising becomes a menu item with
// its command, image and text (the button names the item: a combo box by
// its command); an item left without text has nothing to show in a menu
// and is discarded.
#include "KivPPopupMenuBar.h"

CKivPToolbarButton* CKivPPopupMenuBar::CreateDroppedButton(COleDataObject* pDataObject) {
    CKivPToolbarButton* pButton = CKivPToolBar::CreateDroppedButton(pDataObject);
    if (pButton == nullptr || pButton->IsKindOf(RUNTIME_CLASS(CKivPToolbarMenuButton))) return pButton;
    auto* pItem = new CKivPToolbarMenuButton(pButton->m_nID, nullptr, pButton->GetImage(), pButton->m_strText,
                                             pButton->m_bUserButton);
    pItem->m_bText = TRUE;
    const BOOL bExported = pButton->ExportToMenuButton(*pItem);
    delete pButton;
    if (!bExported || pItem->m_strText.IsEmpty()) {
        delete pItem;
        return nullptr;
    }
    return pItem;
}
