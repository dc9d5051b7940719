// What the windows hosted by tool-bar buttons (combo box and edit box
// buttons) share: mouse-leave requests, their context menu, Tab to the next
// control, the library font, and finding a like button on the live bars.
#pragma once

#include "afxcmn.h"
#include "afxwin.h"

class CKivPToolbarButton;

// Asks once for WM_MOUSELEAVE (bTracked remembers that it was asked).
void KivPRequestMouseLeave(HWND hWnd, BOOL& bTracked);
// Shows the first submenu of the menu resource at the screen point, through
// the context menu manager when there is one.
void KivPShowHostedContextMenu(CWnd* pWnd, UINT uiMenuResID, CPoint ptScreen);
// Moves the focus from the control to the next tab item of its bar's parent.
void KivPFocusNextTabItem(CWnd* pControl);
// Destroys and deletes a hosted window object, and clears the pointer.
template <class T>
void KivPDestroyHosted(T*& pWnd) {
    if (pWnd == nullptr) return;
    if (pWnd->GetSafeHwnd() != nullptr) pWnd->DestroyWindow();
    delete pWnd;
    pWnd = nullptr;
}
// Registers the tip shown while the mouse rests on a hosted window (the
// bar relays the window's mouse messages to its tool tip).
void KivPAddHostedToolTip(CToolTipCtrl& wndToolTip, CWnd* pWndParent, HWND hWnd, const CString& strText);
// The colours of a hosted window: window text on the window colour.
HBRUSH KivPHostedCtlColor(CDC* pDC);
// TRUE when the bar that holds the hosted window lies horizontally.
BOOL KivPIsHostHorizontal(CWnd* pHosted);
// Another button of the same class and command on a live tool bar, NULL
// when there is none.
CKivPToolbarButton* KivPFindLikeButton(const CKivPToolbarButton& button);
