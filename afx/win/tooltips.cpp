// Tool tips of windows that call EnableToolTips: one tip control per
// thread, fed from OnToolHitTest as the mouse moves.
#include "threadstate.h"

namespace {

// Shows tool tips for windows that opted in, using one tip control per thread that is created on
// first need and created again if its window has gone. FilterToolTipMessage asks OnToolHitTest
// what lies under the mouse, swaps the registered tool when the answer changes, and then relays
// the mouse message so the control can time and show the tip. The tool shown last is remembered in
// the thread state, shared by the windows of the thread, so moving from one window to another
// replaces it too.
HWND ToolTipWindow(AFX_THREAD_WND_STATE* pState) {
    if (pState->hWndToolTip == nullptr || !::IsWindow(pState->hWndToolTip)) {
        pState->hWndToolTip = ::CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr,
                                                nullptr, ::GetModuleHandleA(nullptr), nullptr);
        if (pState->hWndToolTip != nullptr) ::SendMessageA(pState->hWndToolTip, TTM_ACTIVATE, FALSE, 0);
    }
    return pState->hWndToolTip;
}

void RelayMouse(HWND hWndTip, MSG* pMsg) {
    MSG msg = *pMsg;
    ::SendMessageA(hWndTip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
}

}  // namespace

// The control is created before the flag is set, so a failed creation returns FALSE and leaves
// m_nFlags as it was.
BOOL CWnd::EnableToolTips(BOOL bEnable) {
    if (bEnable) {
        if (ToolTipWindow(AfxGetThreadWndState()) == nullptr) return FALSE;
        m_nFlags |= WF_TOOLTIPS;
    } else {
        m_nFlags &= ~WF_TOOLTIPS;
        CancelToolTips();
    }
    return TRUE;
}

// Turning tracking off goes through EnableToolTips(FALSE) as well, so it also clears WF_TOOLTIPS
// and takes down a visible tip.
BOOL CWnd::EnableTrackingToolTips(BOOL bEnable) {
    if (bEnable) m_nFlags |= WF_TRACKINGTOOLTIPS;
    else m_nFlags &= ~WF_TRACKINGTOOLTIPS;
    return EnableToolTips(bEnable);
}

void PASCAL CWnd::CancelToolTips(BOOL bKeys) {
    AFX_THREAD_WND_STATE* pState = AfxGetThreadWndState();
    if (pState->hWndToolTip != nullptr && ::IsWindow(pState->hWndToolTip)) {
        ::SendMessageA(pState->hWndToolTip, TTM_ACTIVATE, FALSE, 0);
        ::SendMessageA(pState->hWndToolTip, TTM_POP, 0, 0);
    }
    if (bKeys) {
        // Leaves a menu-key mode as well, so that the next key goes to the window.
        if (::GetKeyState(VK_LBUTTON) >= 0) ::ReleaseCapture();
    }
}

INT_PTR CWnd::OnToolHitTest(CPoint point, TOOLINFOA* pTI) const {
    // The child control under the point, with its text asked for later.
    HWND hWndChild = ::ChildWindowFromPointEx(m_hWnd, point, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
    if (hWndChild == nullptr || hWndChild == m_hWnd) return -1;
    INT_PTR nHit = ::GetDlgCtrlID(hWndChild);
    if (pTI != nullptr && pTI->cbSize >= sizeof(TTTOOLINFOA) - sizeof(void*)) {
        pTI->hwnd = m_hWnd;
        // The window handle serves as the tool's id, so two children that share a control id still
        // compare as different tools in FilterToolTipMessage.
        pTI->uId = reinterpret_cast<UINT_PTR>(hWndChild);
        pTI->uFlags |= TTF_IDISHWND;
        pTI->lpszText = LPSTR_TEXTCALLBACKA;
        pTI->uFlags |= TTF_CENTERTIP;
    }
    return nHit;
}

void CWnd::FilterToolTipMessage(MSG* pMsg) {
    UINT message = pMsg->message;
    if ((message == WM_MOUSEMOVE || message == WM_NCMOUSEMOVE || message == WM_LBUTTONUP ||
         message == WM_RBUTTONUP || message == WM_MBUTTONUP) &&
        (::GetKeyState(VK_LBUTTON) >= 0 && ::GetKeyState(VK_RBUTTON) >= 0 && ::GetKeyState(VK_MBUTTON) >= 0)) {
        AFX_THREAD_WND_STATE* pState = AfxGetThreadWndState();
        HWND hWndTip = ToolTipWindow(pState);
        if (hWndTip == nullptr) return;
        // Which of this window's tools is under the mouse.
        CPoint point = pMsg->pt;
        ::ScreenToClient(m_hWnd, &point);
        TOOLINFOA ti{};
        ti.cbSize = sizeof ti;
        INT_PTR nHit = OnToolHitTest(point, &ti);
        // A hit of -1 never counts as the same tool, so leaving a tool reaches the block that
        // unregisters it.
        bool bSame = pState->pLastHit == this && pState->nLastHit == nHit && nHit != -1 &&
                     pState->lastInfo.hwnd == ti.hwnd && pState->lastInfo.uId == ti.uId;
        if (!bSame) {
            if (pState->nLastHit != -1) {
                ::SendMessageA(hWndTip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&pState->lastInfo));
                ::SendMessageA(hWndTip, TTM_ACTIVATE, FALSE, 0);
            }
            if (nHit != -1) {
                // A tool given by rectangle belongs to this window; an empty rectangle stands for
                // the whole client area.
                if (!(ti.uFlags & TTF_IDISHWND)) {
                    ti.hwnd = m_hWnd;
                    if (::IsRectEmpty(&ti.rect)) ::GetClientRect(m_hWnd, &ti.rect);
                }
                ti.uFlags |= TTF_TRANSPARENT;
                ::SendMessageA(hWndTip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
                ::SendMessageA(hWndTip, TTM_ACTIVATE, TRUE, 0);
                pState->lastInfo = ti;
                // The text may be freed below, and deleting the tool later needs only hwnd and
                // uId, so no stale pointer is kept.
                pState->lastInfo.lpszText = nullptr;
                pState->pLastHit = this;
            } else {
                pState->pLastHit = nullptr;
            }
            pState->nLastHit = nHit;
        }
        // The tip was given its own copy of any text; ours may go.
        if (nHit != -1 && ti.lpszText != nullptr && ti.lpszText != LPSTR_TEXTCALLBACKA) ::free(ti.lpszText);
        if (nHit != -1) RelayMouse(hWndTip, pMsg);
    } else if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN || message == WM_LBUTTONDOWN ||
               message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN) {
        // Only the control is switched off; the remembered tool stays. Moving on within the same
        // tool therefore finds bSame true and does not bring the tip back until another tool is
        // hit.
        CancelToolTips(FALSE);
    }
}
