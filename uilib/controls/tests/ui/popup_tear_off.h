// Tearing a colour or calendar pop-up off from a case: the drag off its
// strip as the user makes it, and the floating bars it leaves.
#pragma once

#include "uiharness.h"

#include "KivPPopupMenu.h"
#include "KivPToolBar.h"

#include <vector>

// Presses on the pop-up's tear-off strip and moves the mouse off the pop-up
// to its right with the button held; the pop-up's window rectangle before
// the drag (the pop-up is gone after it when it tore off).
inline CRect CtlDragOffTearOffStrip(CKivPPopupMenu* pPopup) {
    const CPoint ptStrip = pPopup->GetTearOffRect().CenterPoint();
    pPopup->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(ptStrip.x, ptStrip.y));
    CRect rectPopup;
    pPopup->GetWindowRect(rectPopup);
    ::SetCursorPos(rectPopup.right + 60, rectPopup.top + 40);
    pPopup->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(rectPopup.Width() + 60, 40));
    UiPumpFor(50);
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
