// Tearing a colour or calendar pop-up off from a case: the drag off its
// strip as the user makes it, and the floating bars it leaves.
#pragma once

#include "uiharness.h"

#include "KivPPopupMenu.h"
#include "KivPToolBar.h"

#include <vector>

// The release that ends the placement of a torn-off bar's frame (which
// follows the mouse until then): waiting in the queue, the placing loop
// takes it as the user letting the button go where the frame is.
inline void CtlQueueRelease(CWnd* pWnd) { ::PostMessageA(pWnd->GetSafeHwnd(), WM_LBUTTONUP, 0, 0); }

// Presses on the pop-up's tear-off strip, moves the mouse off the pop-up
// to its right with the button held and lets it go there; the pop-up's
// window rectangle before the drag (the pop-up is gone after it when it
// tore off).
inline CRect CtlDragOffTearOffStrip(CKivPPopupMenu* pPopup) {
    const CPoint ptStrip = pPopup->GetTearOffRect().CenterPoint();
    pPopup->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(ptStrip.x, ptStrip.y));
    CRect rectPopup;
    pPopup->GetWindowRect(rectPopup);
    ::SetCursorPos(rectPopup.right + 60, rectPopup.top + 40);
    CtlQueueRelease(pPopup);
    pPopup->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(rectPopup.Width() + 60, 40));
    UiPump();  // the release queued above
    return rectPopup;
}

// The tool bars with a window and that control id, in the order they were
// made.
inline std::vector<CKivPToolBar*> CtlToolBarsWithId(UINT uiID) {
    std::vector<CKivPToolBar*> bars;
    for (POSITION pos = CKivPToolBar::GetAllToolbars().GetHeadPosition(); pos != nullptr;) {
        auto* p = static_cast<CKivPToolBar*>(CKivPToolBar::GetAllToolbars().GetNext(pos));
        if (p->GetSafeHwnd() != nullptr && static_cast<UINT>(p->GetDlgCtrlID()) == uiID) bars.push_back(p);
    }
    return bars;
}
