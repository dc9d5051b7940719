/*
 * Small helpers for windows that sit on a tool bar as children and act for a button. They take the
 * hosted window or its handle and find the bar as its parent, so the window must be a direct child
 * of the bar. They keep no state of their own; the caller holds the tracking flag.
 */
#include "KivPHostedControl.h"

#include "KivPContextMenuManager.h"
#include "KivPMouseLeave.h"
#include "KivPSystemData.h"
#include "KivPToolBar.h"
#include "KivPWorkspace.h"

void KivPRequestMouseLeave(HWND hWnd, BOOL& bTracked) {
    if (bTracked) return;
    bTracked = TRUE;
    TRACKMOUSEEVENT tme = {sizeof tme, TME_LEAVE, hWnd, HOVER_DEFAULT};
    // A failed request leaves the flag FALSE, so the next mouse move asks again.
    bTracked = TrackMouseLeave(&tme);
}

void KivPShowHostedContextMenu(CWnd* pWnd, UINT uiMenuResID, CPoint ptScreen) {
    if (uiMenuResID == 0) return;
    CMenu menu;
    if (!menu.LoadMenu(uiMenuResID)) return;
    HMENU hPopup = ::GetSubMenu(menu.GetSafeHmenu(), 0);
    if (hPopup == nullptr) return;
    if (CKivPContextMenuManager* pManager = KivContextMenuManager())
        pManager->TrackPopupMenu(hPopup, ptScreen.x, ptScreen.y, pWnd);
    else
        ::TrackPopupMenu(hPopup, TPM_LEFTALIGN | TPM_RIGHTBUTTON, ptScreen.x, ptScreen.y, 0, pWnd->m_hWnd, nullptr);
}

void KivPFocusNextTabItem(CWnd* pControl) {
    CWnd* pBar = pControl->GetParent();
    CWnd* pTop = pBar != nullptr ? pBar->GetParent() : nullptr;
    if (pTop == nullptr) return;
    // With Shift held the search runs backwards, starting from the bar itself.
    HWND hNext = ::GetNextDlgTabItem(pTop->m_hWnd, pBar->m_hWnd, ::GetKeyState(VK_SHIFT) < 0);
    if (hNext != nullptr) ::SetFocus(hNext);
}

CKivPToolbarButton* KivPFindLikeButton(const CKivPToolbarButton& button) {
    CObList listButtons;
    CKivPToolBar::GetCommandButtons(button.m_nID, listButtons);
    for (POSITION pos = listButtons.GetHeadPosition(); pos != nullptr;) {
        auto* pOther = static_cast<CKivPToolbarButton*>(listButtons.GetNext(pos));
        // The classes must be identical: a button of a derived class does not count as alike.
        if (pOther != &button && pOther->GetRuntimeClass() == button.GetRuntimeClass()) return pOther;
    }
    return nullptr;
}

BOOL KivPIsHostHorizontal(CWnd* pHosted) {
    auto* pBar = DYNAMIC_DOWNCAST(CKivPControlBar, pHosted != nullptr ? pHosted->GetParent() : nullptr);
    // A window without a control bar as parent counts as lying horizontally.
    return pBar == nullptr || pBar->IsHorizontal();
}

void KivPAddHostedToolTip(CToolTipCtrl& wndToolTip, CWnd* pWndParent, HWND hWnd, const CString& strText) {
    if (wndToolTip.GetSafeHwnd() == nullptr || pWndParent == nullptr || hWnd == nullptr || strText.IsEmpty()) return;
    TOOLINFOA ti = {};
    ti.cbSize = sizeof(ti);
    ti.uFlags = TTF_IDISHWND;
    ti.hwnd = pWndParent->GetSafeHwnd();
    // With TTF_IDISHWND the tool is identified by its window handle, not by a rectangle.
    ti.uId = reinterpret_cast<UINT_PTR>(hWnd);
    ti.lpszText = const_cast<LPSTR>(static_cast<LPCSTR>(strText));
    wndToolTip.SendMessage(TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
}

HBRUSH KivPHostedCtlColor(CDC* pDC) {
    CKivPSystemData& g = KivGlobalData();
    pDC->SetTextColor(g.windowTextColor);
    pDC->SetBkColor(g.windowColor);
    return g.windowBrushHandle;
}
