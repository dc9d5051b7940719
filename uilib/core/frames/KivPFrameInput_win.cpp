/*
 * Sorts a frame's messages before they are dispatched: the menu bar is asked first, then the frame
 * core gets keys and clicks according to the message type. TRUE ends the message there, FALSE lets
 * it travel on to its window. The open pop-up menu is shared state, read from a static pointer of
 * CKivPPopupMenu. The remaining functions place the frame's view and keep the commands that show
 * or hide bars in step with their check marks.
 */
#include "KivPFrameInput.h"

#include "KivPControlBar.h"
#include "KivPDockBar.h"
#include "KivPDockManager.h"
#include "KivPFrameCore.h"
#include "KivPMenuBar.h"
#include "KivPMiniFrameWnd.h"
#include "KivPPopupMenu.h"
#include "KivPToolBar.h"

#include <algorithm>
#include <cstring>

namespace {

// A menu object whose window is gone counts as closed, so callers may use the pointer without
// further tests once this returns TRUE.
BOOL IsPopupOpen() {
    CKivPPopupMenu* pPopup = CKivPPopupMenu::m_pActivePopupMenu;
    return pPopup != nullptr && ::IsWindow(pPopup->GetSafeHwnd());
}

// Escape goes to the window with the focus; while a floating frame or a
// pane is dragged with the mouse (it holds the capture), it is the dragged
// window's: it ends the drag.
BOOL PassEscapeToDrag(const MSG* pMsg) {
    const HWND hCapture = ::GetCapture();
    // If the window that gets the key also holds the capture, it receives Escape in the normal
    // way.
    if (hCapture == nullptr || hCapture == pMsg->hwnd) return FALSE;
    CWnd* pCapture = CWnd::FromHandlePermanent(hCapture);
    if (pCapture == nullptr || (!pCapture->IsKindOf(RUNTIME_CLASS(CKivPMiniFrameWnd)) &&
                                !pCapture->IsKindOf(RUNTIME_CLASS(CKivPControlBar))))
        return FALSE;
    // Sent as WM_CHAR because the TRUE below consumes the WM_KEYDOWN, and so no character message
    // would be made from it.
    pCapture->SendMessage(WM_CHAR, VK_ESCAPE, pMsg->lParam);
    return TRUE;
}

}  // namespace

BOOL KivPFramePreTranslate(CKivPFrameCore& core, MSG* pMsg, BOOL bFullScreenEscape) {
    CFrameWnd* pFrame = core.GetFrame();
    // Alt alone and F10 put the menu bar in its keyboard mode (not over an
    // open pop-up menu, which Alt closes, nor on a minimised frame).
    CKivPMenuBar* pMenuBar = core.GetMenuBar();
    if (pMenuBar != nullptr && pMenuBar->GetSafeHwnd() != nullptr && !IsPopupOpen() &&
        !CKivPToolBar::IsCustomizeMode() && (pFrame == nullptr || !pFrame->IsIconic()) &&
        pMenuBar->TranslateMenuModeKeys(pMsg))
        return TRUE;
    switch (pMsg->message) {
    case WM_SYSKEYDOWN:
    case WM_CONTEXTMENU:
        if (IsPopupOpen() && pMsg->wParam == VK_MENU) {
            CKivPPopupMenu::m_pActivePopupMenu->SendMessage(WM_CLOSE);
            return TRUE;
        }
        // Alt+F4 closes a minimised frame too: the system gets the key.
        if (pMsg->message == WM_SYSKEYDOWN && pMsg->wParam == VK_F4 && pFrame != nullptr && pFrame->IsIconic())
            return FALSE;
        // WM_CONTEXTMENU shares this case, but its wParam is a window handle, so the message is
        // checked before wParam is read as a key.
        if (pMsg->message == WM_SYSKEYDOWN && core.ProcessKeyboard(static_cast<int>(pMsg->wParam))) return TRUE;
        return FALSE;
    case WM_KEYDOWN:
        if (pMsg->wParam == VK_ESCAPE && PassEscapeToDrag(pMsg)) return TRUE;
        // Plain F1 is held back from the core so that it can go on as the help key.
        if (!CKivPFrameCore::IsHelpKey(pMsg) && core.ProcessKeyboard(static_cast<int>(pMsg->wParam))) return TRUE;
        // Reached when neither a drag nor the core took Escape, so one press does not do two of
        // these jobs. The key still travels on to the focused window.
        if (bFullScreenEscape && pMsg->wParam == VK_ESCAPE && core.IsFullScreen()) core.FullScreen().RestoreState(pFrame);
        return FALSE;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONUP:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONUP:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONUP:
        // Non-client messages are passed with pMsg->pt, which is already in screen coordinates;
        // the client messages below have to be converted.
        return core.ProcessMouseClick(pMsg->message, pMsg->pt, pMsg->hwnd);
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP: {
        // The cast through short keeps negative coordinates: a low word of 65526 means -10, as
        // happens when the mouse is captured and left of the window.
        CPoint pt(static_cast<short>(LOWORD(pMsg->lParam)), static_cast<short>(HIWORD(pMsg->lParam)));
        ::ClientToScreen(pMsg->hwnd, &pt);
        if (core.ProcessMouseClick(pMsg->message, pt, pMsg->hwnd)) return TRUE;
        // Handling the click may have destroyed the window it was meant for, so the message must
        // not be dispatched any more.
        if (!::IsWindow(pMsg->hwnd)) return TRUE;
        if (pMsg->message == WM_RBUTTONUP && !CKivPToolBar::IsCustomizeMode() && pFrame != nullptr) {
            CWnd* pWnd = CWnd::FromHandlePermanent(pMsg->hwnd);
            // A right click on the bare dock bar, outside customize mode, asks the frame for its
            // tool bar menu.
            if (pWnd != nullptr && pWnd->IsKindOf(RUNTIME_CLASS(CKivPDockBar))) {
                pFrame->SendMessage(KIVTOOLBAR_POPUPMENU, reinterpret_cast<WPARAM>(pFrame->GetSafeHwnd()),
                                    MAKELPARAM(pt.x, pt.y));
            }
        }
        return FALSE;
    }
    case WM_SYSKEYUP:
        if (core.GetMenuBar() != nullptr && pMsg->wParam == VK_MENU) {
            if (HWND hFocus = ::GetFocus()) ::SetFocus(hFocus);
            // Consumed so that the system does not start its own menu mode when Alt is released.
            return TRUE;
        }
        return IsPopupOpen();
    case WM_MOUSEMOVE:
        if (IsPopupOpen()) {
            CRect rect;
            CKivPPopupMenu::m_pActivePopupMenu->GetWindowRect(rect);
            CPoint pt(static_cast<short>(LOWORD(pMsg->lParam)), static_cast<short>(HIWORD(pMsg->lParam)));
            ::ClientToScreen(pMsg->hwnd, &pt);
            // While a menu is open, moves outside it are swallowed, so windows beneath do not
            // react to the mouse.
            if (!rect.PtInRect(pt)) return TRUE;
        }
        return FALSE;
    default: return FALSE;
    }
}

void KivPShowMaximizedChildButtons(CKivPMenuBar*, CMDIChildWnd*) {
    // The menu bar draws a maximised child's buttons itself once it can.
}

BOOL KivPIsSplitterWindow(const CWnd* pWnd) {
    if (pWnd == nullptr) return FALSE;
    // Walks up the runtime classes by name, so classes derived from CSplitterWnd match too.
    for (CRuntimeClass* p = pWnd->GetRuntimeClass(); p != nullptr; p = p->m_pBaseClass)
        if (std::strcmp(p->m_lpszClassName, "CSplitterWnd") == 0) return TRUE;
    return FALSE;
}

void KivPPlaceFrameView(CFrameWnd* pFrame, const CKivPDockManager& dockManager, const CRect& rectBorder) {
    CWnd* pView = pFrame->GetDlgItem(AFX_IDW_PANE_FIRST);
    if (pView == nullptr) return;
    const DWORD dwClip = KivPIsSplitterWindow(pView) ? WS_CLIPSIBLINGS : (WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    pView->ModifyStyle(0, dwClip);
    CRect rect = dockManager.GetClientAreaBounds();
    // rectBorder holds four border widths, not a position. Bounds of (0, 50, 800, 600) with
    // borders of 2 give (2, 52, 798, 598). In a very small frame the size could turn negative,
    // hence the limit at 0 below.
    rect.left += rectBorder.left;
    rect.top += rectBorder.top;
    rect.right -= rectBorder.right;
    rect.bottom -= rectBorder.bottom;
    ::SetWindowPos(pView->GetSafeHwnd(), HWND_BOTTOM, rect.left, rect.top, std::max(0, rect.Width()),
                   std::max(0, rect.Height()), SWP_NOACTIVATE);
}

void KivPUpdateBarMenu(CCmdUI* pCmdUI, CKivPBaseControlBar* pBar) {
    if (pBar == nullptr) {
        pCmdUI->ContinueRouting();
        return;
    }
    // Reads the bar's own style bit, not IsWindowVisible, so the check mark stays while a parent
    // window is hidden. KivPToggleBar uses the same test.
    pCmdUI->SetCheck((pBar->GetStyle() & WS_VISIBLE) != 0);
}

BOOL KivPToggleBar(CKivPBaseControlBar* pBar) {
    if (pBar == nullptr) return FALSE;
    pBar->ShowControlBar((pBar->GetStyle() & WS_VISIBLE) == 0, FALSE, FALSE);
    return TRUE;
}
