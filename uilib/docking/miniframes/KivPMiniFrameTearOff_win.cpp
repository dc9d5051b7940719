// The frame of a bar torn off a pop-up menu follows the mouse until the
// user drops it or gives up.
#include "KivPMiniFrameWnd.h"

#include <windowsx.h>

#include "KivPBaseControlBar.h"
#include "KivPFrameCore.h"
#include "KivPPopupMenu.h"
#include "KivPToolBar.h"
#include "KivPToolbarMenuButton.h"

namespace {

enum class TearOffEnd { Accept, Cancel };

}  // namespace

BOOL CKivPMiniFrameWnd::StartTearOff(CKivPPopupMenu* pMenu) {
    CKivPBaseControlBar* pBar = GetControlBar();
    if (pBar == nullptr || !::IsWindow(pBar->GetSafeHwnd())) return FALSE;
    const HWND hMenu = pMenu != nullptr ? pMenu->GetSafeHwnd() : nullptr;
    if (hMenu != nullptr) {
        pMenu->ShowWindow(SW_HIDE);
        // The menu button the pop-up hung from is drawn again without it.
        CKivPToolBar* pParentBar = pMenu->GetParentToolBar();
        CKivPToolbarMenuButton* pButton = pMenu->GetParentButton();
        if (pParentBar != nullptr && pButton != nullptr && ::IsWindow(pParentBar->GetSafeHwnd())) {
            CRect rect = pButton->Rect();
            rect.InflateRect(4, 4);
            pParentBar->InvalidateRect(rect);
            pParentBar->UpdateWindow();
        }
    }
    // Pending paints first. PeekMessage hands out a waiting WM_QUIT whatever
    // the filter: it must not be dispatched and lost.
    MSG msg;
    bool bQuit = false;
    while (::PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            bQuit = true;
            break;
        }
        ::DispatchMessageA(&msg);
    }
    if (!bQuit && ::GetCapture() != nullptr) return FALSE;

    // The cursor goes to the middle of the frame, just below its top; the
    // frame then keeps that offset to it.
    const HWND hBar = pBar->m_hWnd;
    if (!bQuit) pBar->SetCapture();
    CRect rectFrame;
    GetWindowRect(rectFrame);
    const CPoint ptGrip(rectFrame.CenterPoint().x, rectFrame.top + 5);
    ::SetCursorPos(ptGrip.x, ptGrip.y);
    const CSize offset = ptGrip - rectFrame.TopLeft();

    // The hidden pop-up chain takes no keys or clicks meanwhile: Esc and
    // the right button are this loop's.
    CKivPPopupMenu* const pWasActive = CKivPPopupMenu::m_pActivePopupMenu;
    const HWND hWasActive = pWasActive != nullptr ? pWasActive->GetSafeHwnd() : nullptr;
    CKivPPopupMenu::m_pActivePopupMenu = nullptr;

    TearOffEnd end = bQuit ? TearOffEnd::Cancel : TearOffEnd::Accept;
    if (bQuit) ::PostQuitMessage(static_cast<int>(msg.wParam));
    while (!bQuit && ::GetCapture() == hBar) {
        if (!::GetMessageA(&msg, nullptr, 0, 0)) {
            // The application is quitting: give up, and let the quit reach
            // the loop that waits for it.
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            end = TearOffEnd::Cancel;
            break;
        }
        if (msg.message == WM_MOUSEMOVE) {
            CPoint pt(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam));
            ::ClientToScreen(msg.hwnd, &pt);
            SetWindowPos(nullptr, pt.x - offset.cx, pt.y - offset.cy, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            continue;
        }
        if (msg.message == WM_LBUTTONUP) break;
        if ((msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) || msg.message == WM_RBUTTONDOWN) {
            end = TearOffEnd::Cancel;
            break;
        }
        if (msg.message == WM_KEYDOWN) continue;  // no other key acts while the frame is placed
        ::DispatchMessageA(&msg);
    }
    if (::GetCapture() == hBar) ::ReleaseCapture();
    if (CKivPPopupMenu::m_pActivePopupMenu == nullptr && hWasActive != nullptr && ::IsWindow(hWasActive))
        CKivPPopupMenu::m_pActivePopupMenu = pWasActive;

    // The frame that keeps the list of torn-off bars: the top-level frame of
    // the dock site (or of this frame without one).
    CWnd* pOwner = GetTopLevelFrameOf(m_hDockSite != nullptr ? CWnd::FromHandle(m_hDockSite) : this);
    if (end == TearOffEnd::Accept) {
        if (hMenu != nullptr && ::IsWindow(hMenu)) ::SendMessageA(hMenu, WM_CLOSE, 0, 0);
        if (pOwner != nullptr && ::IsWindow(pOwner->GetSafeHwnd())) pOwner->SetFocus();
        return TRUE;
    }
    if (hMenu != nullptr && ::IsWindow(hMenu)) ::ShowWindow(hMenu, SW_SHOWNOACTIVATE);
    if (CKivPFrameCore* pCore = KivPGetFrameCore(pOwner)) pCore->RemoveTearOffBar(pBar);
    // The bar leaves the frame, which goes once it finds itself empty, and
    // goes with its window (torn-off bars delete themselves then).
    if (::IsWindow(hBar)) {
        RemoveControlBar(pBar, FALSE, FALSE);
        ::DestroyWindow(hBar);
    }
    return FALSE;
}
