/*
 * Lets an open popup menu take a dialog's input and decides how the dialog's caption is drawn. The
 * menu, the mouse hook and the owning companion are static, so one menu at a time is tracked for
 * all dialogs. Messages reach the menu through PreTranslateMessage, and clicks outside the dialog
 * through the hook; both end in ProcessMouseClick.
 */
#include "KivPDlgImpl.h"

#include "KivPKeyboardManager.h"
#include "KivPToolBar.h"
#include "KivPUserToolsManager.h"

#ifndef FS_SYNCACTIVE
#define FS_SYNCACTIVE 0x0040L
#endif

CWnd* CKivPDlgImpl::m_pActiveMenu = nullptr;
HHOOK CKivPDlgImpl::m_hookMouse = nullptr;
CKivPDlgImpl* CKivPDlgImpl::m_pMenuDlgImpl = nullptr;

CKivPDlgImpl::~CKivPDlgImpl() {
    // Only the owner of the open menu resets the shared state; otherwise the hook would go on
    // using a destroyed object.
    if (m_pMenuDlgImpl == this) SetActiveMenu(nullptr);
}

void CKivPDlgImpl::SetActiveMenu(CWnd* pMenu) {
    m_pActiveMenu = pMenu;
    if (pMenu != nullptr) {
        // A second menu reuses the installed hook; only the owner changes.
        if (m_hookMouse == nullptr)
            m_hookMouse = ::SetWindowsHookEx(WH_MOUSE, MouseHook, nullptr, ::GetCurrentThreadId());
        m_pMenuDlgImpl = this;
    } else {
        if (m_hookMouse != nullptr) ::UnhookWindowsHookEx(m_hookMouse);
        m_hookMouse = nullptr;
        m_pMenuDlgImpl = nullptr;
    }
}

LRESULT CALLBACK CKivPDlgImpl::MouseHook(int nCode, WPARAM wParam, LPARAM lParam) {
    if (nCode == HC_ACTION && m_pMenuDlgImpl != nullptr) {
        switch (wParam) {
            case WM_LBUTTONDOWN:
            case WM_RBUTTONDOWN:
            case WM_MBUTTONDOWN:
            case WM_NCLBUTTONDOWN:
            case WM_NCRBUTTONDOWN:
            case WM_NCMBUTTONDOWN: {
                const POINT pt = reinterpret_cast<MOUSEHOOKSTRUCT*>(lParam)->pt;
                CRect rect;
                m_pMenuDlgImpl->m_Dlg.GetWindowRect(rect);
                // Clicks inside the dialog's rectangle are left to PreTranslateMessage.
                if (!rect.PtInRect(pt)) m_pMenuDlgImpl->ProcessMouseClick(pt);
                break;
            }
            default:
                break;
        }
    }
    return ::CallNextHookEx(nullptr, nCode, wParam, lParam);
}

BOOL CKivPDlgImpl::ProcessMouseClick(POINT pt) {
    if (CKivPToolBar::IsCustomizeMode() || m_pActiveMenu == nullptr || !::IsWindow(m_pActiveMenu->GetSafeHwnd()))
        return FALSE;
    CRect rectMenu;
    m_pActiveMenu->GetWindowRect(rectMenu);
    if (rectMenu.PtInRect(pt)) return FALSE;
    // The handle is taken first because closing the menu may run code that destroys the dialog.
    HWND hWndDlg = m_Dlg.GetSafeHwnd();
    m_pActiveMenu->SendMessage(WM_CLOSE);
    if (::IsWindow(hWndDlg)) ::SetFocus(hWndDlg);
    return TRUE;
}

BOOL CKivPDlgImpl::PreTranslateMessage(MSG* pMsg) {
    if (m_pActiveMenu == nullptr || !::IsWindow(m_pActiveMenu->GetSafeHwnd())) return FALSE;
    switch (pMsg->message) {
        case WM_KEYDOWN:
            // The menu gets the key instead of the focused control.
            m_pActiveMenu->SendMessage(WM_KEYDOWN, pMsg->wParam, pMsg->lParam);
            return TRUE;
        case WM_SYSKEYDOWN:
            if (pMsg->wParam == VK_MENU) {
                m_pActiveMenu->SendMessage(WM_CLOSE);
                return TRUE;
            }
            break;
        case WM_SYSKEYUP:
            if (pMsg->wParam == VK_MENU) return TRUE;
            break;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN: {
            // The coordinates are signed: a low word of 0xFFF6 means -10, not 65526.
            CPoint pt(static_cast<short>(LOWORD(pMsg->lParam)), static_cast<short>(HIWORD(pMsg->lParam)));
            ::ClientToScreen(pMsg->hwnd, &pt);
            return ProcessMouseClick(pt);
        }
        case WM_MOUSEMOVE: {
            CPoint pt(static_cast<short>(LOWORD(pMsg->lParam)), static_cast<short>(HIWORD(pMsg->lParam)));
            ::ClientToScreen(pMsg->hwnd, &pt);
            CRect rectMenu;
            m_pActiveMenu->GetWindowRect(rectMenu);
            // Moves outside the menu are swallowed, so the dialog's controls do not react under an
            // open menu.
            return !rectMenu.PtInRect(pt);
        }
        default:
            break;
    }
    return FALSE;
}

BOOL CKivPDlgImpl::OnCommand(WPARAM wParam, LPARAM lParam) {
    // A high word of 1 with no control handle marks an accelerator; menu commands carry 0, and
    // controls pass their handle.
    if (HIWORD(wParam) != 1 || lParam != 0) return FALSE;
    // The keyboard manager sees the command first, as it does the frames'
    // accelerators: its copy of the main frame's table follows the table in
    // use (its answer changes nothing here).
    if (CKivPKeyboardManager::Instance() != nullptr) {
        CString strKey;
        CKivPKeyboardManager::FindAcceleratorForCommand(LOWORD(wParam), strKey, nullptr, TRUE);
    }
    // An accelerator while a menu is open closes it, as Escape.
    if (m_pActiveMenu != nullptr && ::IsWindow(m_pActiveMenu->GetSafeHwnd())) {
        m_pActiveMenu->SendMessage(WM_KEYDOWN, VK_ESCAPE);
        return TRUE;
    }
    // The shortcut of a user tool runs the tool from a dialog as it does
    // from a frame.
    CKivPUserToolsManager* pTools = CKivPUserToolsManager::Instance();
    return pTools != nullptr && pTools->InvokeTool(LOWORD(wParam));
}

void CKivPDlgImpl::OnActivate(UINT nState, HWND hWndOther) {
    m_bStayActive = FALSE;
    if (nState != WA_INACTIVE) {
        m_bStayActive = TRUE;
    } else if (hWndOther != nullptr && ::SendMessage(hWndOther, WM_FLOATSTATUS, FS_SYNCACTIVE, 0) != 0) {
        m_bStayActive = TRUE;
    }
    // This comes back through the dialog's WindowProc to OnNcActivate, with m_bStayActive already
    // FALSE.
    if (nState == WA_INACTIVE && hWndOther == nullptr) m_Dlg.SendMessage(WM_NCACTIVATE, TRUE);
}

BOOL CKivPDlgImpl::OnNcActivate(BOOL bActive) {
    // Overrides even a request to draw the caption inactive.
    if (m_bStayActive) return TRUE;
    if (!m_Dlg.IsWindowEnabled()) return FALSE;
    return bActive;
}
