/*
 * Adds a double-click notice and a context menu to the graph control. The menu's choice comes back
 * as a command number, which RunMenuCommand turns into a call on the control; saving asks for a
 * file name first.
 */
#include "CustomGraphCtrl.h"

#include "KivPContextMenuManager.h"
#include "SimMessages.h"
#include "afxdlgs.h"

IMPLEMENT_DYNCREATE(CCustomGraphCtrl, CNtgraphctrl1)

BEGIN_MESSAGE_MAP(CCustomGraphCtrl, CNtgraphctrl1)
    ON_WM_LBUTTONDBLCLK()
    ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

void CCustomGraphCtrl::OnLButtonDblClk(UINT, CPoint) {
    // The control handles the double click first; the parent's message is posted, so it is dealt
    // with after this handler returns.
    Default();
    if (CWnd* pParent = GetParent()) pParent->PostMessage(WM_GRAPH_DBLCLK, 0, 0);
}

void CCustomGraphCtrl::OnContextMenu(CWnd*, CPoint pos) {
    CKivPContextMenuManager* pManager = CKivPContextMenuManager::Instance();
    if (pManager == nullptr) return;
    // From the language module when it has the menu, else the program's own.
    HMENU hMenu = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_GRAPH_MENU));
    if (hMenu == nullptr) hMenu = ::LoadMenuA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_GRAPH_MENU));
    if (hMenu == nullptr) return;
    if (pos.x == -1 && pos.y == -1) {  // from the keyboard: the control's corner
        pos = CPoint(0, 0);
        ClientToScreen(&pos);
    }
    // The popup belongs to hMenu, so the menu is destroyed only after tracking ends. 0 means
    // nothing was chosen.
    UINT nID = pManager->TrackPopupMenu(::GetSubMenu(hMenu, 0), pos.x, pos.y, this);
    ::DestroyMenu(hMenu);
    if (nID != 0) RunMenuCommand(nID);
}

void CCustomGraphCtrl::RunMenuCommand(UINT nID) {
    switch (nID) {
        case ID_GRAPH_COPY: CopyToClipboard(); break;
        case ID_GRAPH_SAVEBITMAP: OnSaveAsBitmap(); break;
        case ID_GRAPH_PRINT: PrintGraph(); break;
        default: break;
    }
}

void CCustomGraphCtrl::OnSaveAsBitmap() {
    CFileDialog dlg(FALSE, "bmp", nullptr, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY,
                    "Bitmaps (*.bmp)|*.bmp|All Files (*.*)|*.*||", this);
    // Cancelling leaves without writing; overwriting was already confirmed in the dialog.
    if (dlg.DoModal() != IDOK) return;
    SaveBitmap(dlg.GetPathName());
}
