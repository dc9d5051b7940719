/*
 * Floats a pop-up's content as a tool bar, taking a live one with the same id in the same frame
 * before asking make() for another, and closes the menus from the topmost one.
 */
#include "KivPPopupTearOff.h"

CKivPToolBar* KivPFloatTearOffBar(CFrameWnd* pFrame, UINT uiID, CPoint ptScreen,
                                  const std::function<CKivPToolBar*()>& make) {
    if (pFrame == nullptr || uiID == 0) return nullptr;
    CKivPToolBar* pBar = nullptr;
    for (POSITION pos = CKivPToolBar::GetAllToolbars().GetHeadPosition(); pos != nullptr;) {
        auto* p = static_cast<CKivPToolBar*>(CKivPToolBar::GetAllToolbars().GetNext(pos));
        if (p->GetSafeHwnd() != nullptr && static_cast<UINT>(p->GetDlgCtrlID()) == uiID &&
            p->GetTopLevelFrame() == pFrame)
            pBar = p;
    }
    if (pBar == nullptr) pBar = make();
    if (pBar == nullptr) return nullptr;
    const CSize size = pBar->CalcFixedLayout(FALSE, TRUE);
    // The frame gets extra room: a 100 x 50 layout makes a 108 x 74 rectangle.
    pBar->FloatControlBar(CRect(ptScreen, CSize(size.cx + 8, size.cy + 24)), 1);
    pBar->ShowWindow(SW_SHOWNA);
    return pBar;
}

void KivPCloseMenuChain(CKivPPopupMenu* pPopup) {
    while (pPopup != nullptr && pPopup->GetParentPopupMenu() != nullptr) pPopup = pPopup->GetParentPopupMenu();
    // Posted, not sent, so the caller's handler returns before the menu closes.
    if (pPopup != nullptr && pPopup->GetSafeHwnd() != nullptr) pPopup->PostMessage(WM_CLOSE);
}
