// A command dropped into a menu while customising becomes a menu item with
// its command, image and text (the button names the item: a combo box by
// its command); an item left without text has nothing to show in a menu
// and is discarded. Nobody is asked for a picture or a name here, as a
// tool bar asks for a button that has neither: the command names the item
// or it stays out.
#include "KivPPopupMenuBar.h"

#include "KivPToolbarClipboard.h"

CKivPToolbarButton* CKivPPopupMenuBar::CreateDroppedButton(COleDataObject* pDataObject) {
    CKivPToolbarButton* pButton = KivPButtonFromOleData(pDataObject);
    if (pButton == nullptr) return nullptr;
    if (pButton->IsKindOf(RUNTIME_CLASS(CKivPToolbarMenuButton))) {
        delete pButton;
        return CKivPToolBar::CreateDroppedButton(pDataObject);
    }
    const int iTab = pButton->m_strText.Find('\t');
    if (iTab >= 0) pButton->m_strText = pButton->m_strText.Left(iTab);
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
