#include "CustomGraphCtrl.h"

#include "KivPMDIFrameWnd.h"
#include "KivPPopupMenu.h"
#include "SimMessages.h"
#include "afxdlgs.h"

IMPLEMENT_DYNCREATE(CCustomGraphCtrl, CNtgraphctrl1)

BEGIN_MESSAGE_MAP(CCustomGraphCtrl, CNtgraphctrl1)
    ON_WM_LBUTTONDBLCLK()
    ON_WM_CONTEXTMENU()
    ON_COMMAND(ID_GRAPH_COPY, OnCopy)
    ON_COMMAND(ID_GRAPH_SAVEBITMAP, OnSaveAsBitmap)
    ON_COMMAND(ID_GRAPH_PRINT, OnPrint)
END_MESSAGE_MAP()

void CCustomGraphCtrl::OnLButtonDblClk(UINT, CPoint) {
    Default();
    if (CWnd* pParent = GetParent()) pParent->PostMessage(WM_GRAPH_DBLCLK, 0, 0);
}

void CCustomGraphCtrl::OnContextMenu(CWnd*, CPoint pos) {
    // The menu is the library's: it needs the library's frame around it.
    CWnd* pMain = AfxGetMainWnd();
    if (pMain == nullptr || !pMain->IsKindOf(RUNTIME_CLASS(CKivPMDIFrameWnd))) return;
    // From the language module when it has the menu, else the program's own.
    HMENU hMenu = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_GRAPH_MENU));
    if (hMenu == nullptr) hMenu = ::LoadMenuA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_GRAPH_MENU));
    if (hMenu == nullptr) return;
    // The pop-up owns the submenu and destroys it when it closes.
    HMENU hPopup = ::GetSubMenu(hMenu, 0);
    ::RemoveMenu(hMenu, 0, MF_BYPOSITION);
    ::DestroyMenu(hMenu);
    if (hPopup == nullptr) return;
    if (pos.x == -1 && pos.y == -1) {  // from the keyboard: the control's corner
        pos = CPoint(0, 0);
        ClientToScreen(&pos);
    }
    auto* pPopup = new CKivPPopupMenu;
    // The chosen command comes back here as WM_COMMAND.
    pPopup->Create(this, pos.x, pos.y, hPopup, FALSE, TRUE);
}

void CCustomGraphCtrl::RunMenuCommand(UINT nID) {
    switch (nID) {
        case ID_GRAPH_COPY: OnCopy(); break;
        case ID_GRAPH_SAVEBITMAP: OnSaveAsBitmap(); break;
        case ID_GRAPH_PRINT: OnPrint(); break;
        default: break;
    }
}

void CCustomGraphCtrl::OnCopy() { CopyToClipboard(); }

void CCustomGraphCtrl::OnPrint() { PrintGraph(); }

void CCustomGraphCtrl::OnSaveAsBitmap() {
    CFileDialog dlg(FALSE, "bmp", nullptr, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY,
                    "Bitmaps (*.bmp)|*.bmp|All Files (*.*)|*.*||", this);
    if (dlg.DoModal() != IDOK) return;
    SaveBitmap(dlg.GetPathName());
}
