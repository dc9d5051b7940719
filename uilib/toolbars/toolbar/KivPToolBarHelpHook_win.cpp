// Context-help mode: the frame holds the mouse capture while the user
// chooses what to ask about, so the tool bars see no mouse moves; a thread
// mouse hook lights the button under the pointer meanwhile.
#include "KivPToolBar.h"

namespace {

HHOOK g_hHelpHook = nullptr;
HWND g_hLitBar = nullptr;

CKivPToolBar* BarOf(HWND hWnd) {
    if (hWnd == nullptr || !::IsWindow(hWnd)) return nullptr;
    return DYNAMIC_DOWNCAST(CKivPToolBar, CWnd::FromHandlePermanent(hWnd));
}

// Lights the button and puts its prompt in the status bar (the idle
// prompt when the pointer leaves the buttons).
void LightButton(CKivPToolBar* pBar, int iButton) {
    if (pBar == nullptr || pBar->GetHotIndex() == iButton) return;
    pBar->SetHot(iButton);
    CKivPToolbarButton* pButton = pBar->GetButton(iButton);
    pBar->SendCommandPrompt(pButton != nullptr ? pButton->m_nID : static_cast<UINT>(-1));
}

void DarkenLitBar() {
    if (CKivPToolBar* pOld = BarOf(g_hLitBar)) LightButton(pOld, -1);
    g_hLitBar = nullptr;
}

LRESULT CALLBACK HelpModeMouse(int nCode, WPARAM wParam, LPARAM lParam) {
    if (nCode == HC_ACTION && (wParam == WM_MOUSEMOVE || wParam == WM_NCMOUSEMOVE)) {
        const auto* pInfo = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
        CKivPToolBar* pBar = BarOf(::WindowFromPoint(pInfo->pt));
        if (pBar == nullptr || pBar->GetSafeHwnd() != g_hLitBar) DarkenLitBar();
        if (pBar != nullptr) {
            CPoint pt = pInfo->pt;
            pBar->ScreenToClient(&pt);
            const int iButton = pBar->HitTest(pt);
            CKivPToolbarButton* pButton = pBar->GetButton(iButton);
            LightButton(pBar, pButton != nullptr && !pButton->IsSeparator() ? iButton : -1);
            g_hLitBar = pBar->GetSafeHwnd();
        }
    }
    return ::CallNextHookEx(g_hHelpHook, nCode, wParam, lParam);
}

}  // namespace

BOOL CKivPToolBar::SetHelpModeHook(BOOL bInstall) {
    if (bInstall) {
        if (g_hHelpHook != nullptr) return TRUE;
        g_hHelpHook = ::SetWindowsHookExA(WH_MOUSE, HelpModeMouse, nullptr, ::GetCurrentThreadId());
        return g_hHelpHook != nullptr;
    }
    if (g_hHelpHook == nullptr) return FALSE;
    ::UnhookWindowsHookEx(g_hHelpHook);
    g_hHelpHook = nullptr;
    DarkenLitBar();
    // Every shown bar leaves what help mode lit or pressed.
    CObList& bars = CKivPToolBar::GetAllToolbars();
    for (POSITION pos = bars.GetHeadPosition(); pos != nullptr;) {
        auto* pBar = static_cast<CKivPToolBar*>(bars.GetNext(pos));
        if (pBar->GetSafeHwnd() != nullptr && pBar->IsWindowVisible()) pBar->SendMessage(WM_CANCELMODE);
    }
    return TRUE;
}

BOOL CKivPToolBar::IsHelpModeHookInstalled() { return g_hHelpHook != nullptr; }
