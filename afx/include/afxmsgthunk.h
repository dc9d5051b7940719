// The thunks of message-map entries (see afxmsgmap.h): one template per
// handler signature, made for the class whose map holds the entry. Each
// unpacks the message the way the system packs it and calls the handler.
#pragma once

#include "afxwnd.h"

#ifdef _WIN32


// The handler as a member pointer of the map's class, recovered from the
// entry (it was stored from exactly this type).
template <class T, class F>
inline F AfxHandlerOf(AFX_PMSG pfn) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wcast-function-type"
    // The cast back is only valid because F is exactly the type the handler had when it was
    // stored. Another signature would still compile here, but calling through it is undefined
    // behaviour, so each thunk's signature must match what its map entry accepted.
    return reinterpret_cast<F>(pfn);
#pragma GCC diagnostic pop
}
// Works only inside an AFX_THUNK body, since it uses T, pTarget and pfn by name. The downcast is
// unchecked: pTarget must really be a T. The argument list follows the macro in its own
// parentheses.
#define AFX_THUNK_CALL(Sig) (static_cast<T*>(pTarget)->*AfxHandlerOf<T, Sig>(pfn))
// The BOOL a thunk returns says whether the message was handled; the answer for the sender travels
// separately in a.lResult. A thunk that doesn't assign a.lResult leaves the caller's value in
// place.
#define AFX_THUNK(name) \
    template <class T>  \
    BOOL name(CCmdTarget* pTarget, AFX_PMSG pfn, AFX_MSGARGS& a)

// A window of a message parameter, as the object the handler expects.
inline CWnd* AfxWndParam(WPARAM w) { return CWnd::FromHandle(reinterpret_cast<HWND>(w)); }
inline CWnd* AfxWndParamL(LPARAM l) { return CWnd::FromHandle(reinterpret_cast<HWND>(l)); }
inline CPoint AfxPointParam(LPARAM l) {
    // The casts to short keep the sign, because coordinates can be negative, for example on a
    // monitor left of the primary one. A low word of 0xFFF6 gives -10; without the cast it would
    // be 65526.
    return CPoint(static_cast<short>(LOWORD(l)), static_cast<short>(HIWORD(l)));
}

// ---- Commands
AFX_THUNK(AfxThunk_cmd_v) {
    // A void handler has no way to decline, so the command counts as handled once it has run.
    AFX_THUNK_CALL(void (T::*)())();
    return TRUE;
}
// The handler's own result is passed on, so a handler that returns FALSE leaves the command
// unhandled.
AFX_THUNK(AfxThunk_cmd_b) { return AFX_THUNK_CALL(BOOL (T::*)())(); }
AFX_THUNK(AfxThunk_cmd_vw) {
    AFX_THUNK_CALL(void (T::*)(UINT))(a.nID);
    return TRUE;
}
AFX_THUNK(AfxThunk_cmd_bw) { return AFX_THUNK_CALL(BOOL (T::*)(UINT))(a.nID); }
AFX_THUNK(AfxThunk_cmdui) {
    auto* pCmdUI = static_cast<CCmdUI*>(a.pExtra);
    // Cleared before the call so that a flag left by an earlier handler can't count. If this
    // handler sets it to TRUE, the thunk returns FALSE and routing goes on; if it leaves it alone,
    // the thunk returns TRUE.
    pCmdUI->m_bContinueRouting = FALSE;
    AFX_THUNK_CALL(void (T::*)(CCmdUI*))(pCmdUI);
    return !pCmdUI->m_bContinueRouting;
}
AFX_THUNK(AfxThunk_notify) {
    auto* pNotify = static_cast<AFX_NOTIFY*>(a.pExtra);
    // The handler writes its answer through pResult, so a.lResult isn't touched here.
    AFX_THUNK_CALL(void (T::*)(NMHDR*, LRESULT*))(pNotify->pNMHDR, pNotify->pResult);
    return TRUE;
}
AFX_THUNK(AfxThunk_notify_range) {
    auto* pNotify = static_cast<AFX_NOTIFY*>(a.pExtra);
    AFX_THUNK_CALL(void (T::*)(UINT, NMHDR*, LRESULT*))(a.nID, pNotify->pNMHDR, pNotify->pResult);
    return TRUE;
}
AFX_THUNK(AfxThunk_notify_ex) {
    auto* pNotify = static_cast<AFX_NOTIFY*>(a.pExtra);
    return AFX_THUNK_CALL(BOOL (T::*)(UINT, NMHDR*, LRESULT*))(a.nID, pNotify->pNMHDR, pNotify->pResult);
}
AFX_THUNK(AfxThunk_notify_reflect_ex) {
    auto* pNotify = static_cast<AFX_NOTIFY*>(a.pExtra);
    return AFX_THUNK_CALL(BOOL (T::*)(NMHDR*, LRESULT*))(pNotify->pNMHDR, pNotify->pResult);
}

// ---- Window messages
AFX_THUNK(AfxThunk_lwl) {
    a.lResult = AFX_THUNK_CALL(LRESULT (T::*)(WPARAM, LPARAM))(a.wParam, a.lParam);
    return TRUE;
}
AFX_THUNK(AfxThunk_vwl) {
    AFX_THUNK_CALL(void (T::*)(WPARAM, LPARAM))(a.wParam, a.lParam);
    return TRUE;
}
AFX_THUNK(AfxThunk_v) {
    AFX_THUNK_CALL(void (T::*)())();
    return TRUE;
}
AFX_THUNK(AfxThunk_bv) {
    // A FALSE from the handler becomes a 0 answer to the sender, but the message still counts as
    // handled.
    a.lResult = AFX_THUNK_CALL(BOOL (T::*)())();
    return TRUE;
}
AFX_THUNK(AfxThunk_u) {
    a.lResult = AFX_THUNK_CALL(UINT (T::*)())();
    return TRUE;
}
AFX_THUNK(AfxThunk_b) {
    AFX_THUNK_CALL(void (T::*)(BOOL))(static_cast<BOOL>(a.wParam));
    return TRUE;
}
AFX_THUNK(AfxThunk_create) {
    // The int keeps its sign when widened, so a handler's -1 reaches the system as -1, which makes
    // it abandon the window's creation.
    a.lResult = AFX_THUNK_CALL(int (T::*)(LPCREATESTRUCT))(reinterpret_cast<LPCREATESTRUCT>(a.lParam));
    return TRUE;
}
AFX_THUNK(AfxThunk_ncCreate) {
    a.lResult = AFX_THUNK_CALL(BOOL (T::*)(LPCREATESTRUCT))(reinterpret_cast<LPCREATESTRUCT>(a.lParam));
    return TRUE;
}
AFX_THUNK(AfxThunk_size) {
    AFX_THUNK_CALL(void (T::*)(UINT, int, int))(static_cast<UINT>(a.wParam), static_cast<short>(LOWORD(a.lParam)),
                                                 static_cast<short>(HIWORD(a.lParam)));
    return TRUE;
}
AFX_THUNK(AfxThunk_move) {
    AFX_THUNK_CALL(void (T::*)(int, int))(static_cast<short>(LOWORD(a.lParam)), static_cast<short>(HIWORD(a.lParam)));
    return TRUE;
}
AFX_THUNK(AfxThunk_wRect) {
    AFX_THUNK_CALL(void (T::*)(UINT, LPRECT))(static_cast<UINT>(a.wParam), reinterpret_cast<LPRECT>(a.lParam));
    // The handler changes the rectangle in place through the pointer; TRUE then tells the system
    // that the message was processed.
    a.lResult = TRUE;
    return TRUE;
}
AFX_THUNK(AfxThunk_eraseBkgnd) {
    // A nonzero answer tells the system that the background has been erased; with 0 it stays
    // marked for erasing.
    a.lResult = AFX_THUNK_CALL(BOOL (T::*)(CDC*))(AfxDCFromHandle(reinterpret_cast<HDC>(a.wParam)));
    return TRUE;
}
AFX_THUNK(AfxThunk_timer) {
    AFX_THUNK_CALL(void (T::*)(UINT_PTR))(static_cast<UINT_PTR>(a.wParam));
    return TRUE;
}
AFX_THUNK(AfxThunk_wp) {
    AFX_THUNK_CALL(void (T::*)(UINT, CPoint))(static_cast<UINT>(a.wParam), AfxPointParam(a.lParam));
    return TRUE;
}
AFX_THUNK(AfxThunk_mouseWheel) {
    // The high word is the signed wheel movement: 0xFF88 becomes -120, one notch towards the user.
    // The low word holds the key and button flags, and the point is in screen coordinates.
    a.lResult = AFX_THUNK_CALL(BOOL (T::*)(UINT, short, CPoint))(
        LOWORD(a.wParam), static_cast<short>(HIWORD(a.wParam)), AfxPointParam(a.lParam));
    return TRUE;
}
AFX_THUNK(AfxThunk_mouseActivate) {
    a.lResult = AFX_THUNK_CALL(int (T::*)(CWnd*, UINT, UINT))(AfxWndParam(a.wParam), LOWORD(a.lParam),
                                                              HIWORD(a.lParam));
    return TRUE;
}
AFX_THUNK(AfxThunk_setCursor) {
    a.lResult = AFX_THUNK_CALL(BOOL (T::*)(CWnd*, UINT, UINT))(AfxWndParam(a.wParam), LOWORD(a.lParam),
                                                               HIWORD(a.lParam));
    return TRUE;
}
AFX_THUNK(AfxThunk_wnd) {
    AFX_THUNK_CALL(void (T::*)(CWnd*))(AfxWndParam(a.wParam));
    return TRUE;
}
AFX_THUNK(AfxThunk_wndL) {
    // Unlike AfxThunk_wnd, this one takes the window from lParam.
    AFX_THUNK_CALL(void (T::*)(CWnd*))(AfxWndParamL(a.lParam));
    return TRUE;
}
AFX_THUNK(AfxThunk_key) {
    // The low word is the repeat count, the high word the scan code with its flag bits: an lParam
    // of 0x001E0001 gives 1 and 0x1E.
    AFX_THUNK_CALL(void (T::*)(UINT, UINT, UINT))(static_cast<UINT>(a.wParam), LOWORD(a.lParam), HIWORD(a.lParam));
    return TRUE;
}
AFX_THUNK(AfxThunk_wl) {
    AFX_THUNK_CALL(void (T::*)(UINT, LPARAM))(static_cast<UINT>(a.wParam), a.lParam);
    return TRUE;
}
AFX_THUNK(AfxThunk_ww) {
    AFX_THUNK_CALL(void (T::*)(UINT, UINT))(LOWORD(a.wParam), HIWORD(a.wParam));
    return TRUE;
}
AFX_THUNK(AfxThunk_contextMenu) {
    // A menu asked for by keyboard comes with an lParam of -1, which the signed unpacking turns
    // into the point (-1, -1), so a handler can test for it.
    AFX_THUNK_CALL(void (T::*)(CWnd*, CPoint))(AfxWndParam(a.wParam), AfxPointParam(a.lParam));
    return TRUE;
}
AFX_THUNK(AfxThunk_ncHitTest) {
    a.lResult = AFX_THUNK_CALL(LRESULT (T::*)(CPoint))(AfxPointParam(a.lParam));
    return TRUE;
}
AFX_THUNK(AfxThunk_ncCalcSize) {
    // When wParam is FALSE, lParam points to a single RECT. That matches the first member,
    // rgrc[0], so the handler may then use nothing beyond it.
    AFX_THUNK_CALL(void (T::*)(BOOL, NCCALCSIZE_PARAMS*))(static_cast<BOOL>(a.wParam),
                                                           reinterpret_cast<NCCALCSIZE_PARAMS*>(a.lParam));
    return TRUE;
}
AFX_THUNK(AfxThunk_ncActivate) {
    // The answer matters when wParam is FALSE: returning FALSE then refuses the deactivation.
    a.lResult = AFX_THUNK_CALL(BOOL (T::*)(BOOL))(static_cast<BOOL>(a.wParam));
    return TRUE;
}
// Handlers that take the structure lParam points to.
#define AFX_PTR_THUNK(name, Ptr)                                          \
    AFX_THUNK(name) {                                                     \
        AFX_THUNK_CALL(void (T::*)(Ptr))(reinterpret_cast<Ptr>(a.lParam)); \
        return TRUE;                                                      \
    }
AFX_PTR_THUNK(AfxThunk_minMaxInfo, MINMAXINFO*)
AFX_PTR_THUNK(AfxThunk_windowPos, WINDOWPOS*)
AFX_PTR_THUNK(AfxThunk_drawItemReflect, LPDRAWITEMSTRUCT)
AFX_PTR_THUNK(AfxThunk_measureItemReflect, LPMEASUREITEMSTRUCT)
AFX_THUNK(AfxThunk_showWindow) {
    AFX_THUNK_CALL(void (T::*)(BOOL, UINT))(static_cast<BOOL>(a.wParam), static_cast<UINT>(a.lParam));
    return TRUE;
}
AFX_THUNK(AfxThunk_activate) {
    // The high word is nonzero when the window is minimised and need not equal TRUE, so handlers
    // should test it for nonzero.
    AFX_THUNK_CALL(void (T::*)(UINT, CWnd*, BOOL))(LOWORD(a.wParam), AfxWndParamL(a.lParam),
                                                    static_cast<BOOL>(HIWORD(a.wParam)));
    return TRUE;
}
AFX_THUNK(AfxThunk_activateApp) {
    AFX_THUNK_CALL(void (T::*)(BOOL, DWORD))(static_cast<BOOL>(a.wParam), static_cast<DWORD>(a.lParam));
    return TRUE;
}
AFX_THUNK(AfxThunk_scroll) {
    // The position has only 16 bits here: a thumb at 70000 arrives as 4464. Handlers with larger
    // ranges must ask the scroll bar for its full position.
    AFX_THUNK_CALL(void (T::*)(UINT, UINT, CScrollBar*))(
        LOWORD(a.wParam), HIWORD(a.wParam), reinterpret_cast<CScrollBar*>(AfxWndParamL(a.lParam)));
    return TRUE;
}
// WM_CTLCOLORxxx reach the handler as WM_CTLCOLOR with the control type in nCode.
AFX_THUNK(AfxThunk_ctlColor) {
    // Returns TRUE even for a NULL brush, unlike the reflected form below.
    a.lResult = reinterpret_cast<LRESULT>(AFX_THUNK_CALL(HBRUSH (T::*)(CDC*, CWnd*, UINT))(
        AfxDCFromHandle(reinterpret_cast<HDC>(a.wParam)), AfxWndParamL(a.lParam), static_cast<UINT>(a.nCode)));
    return TRUE;
}
AFX_THUNK(AfxThunk_ctlColorReflect) {
    HBRUSH h = AFX_THUNK_CALL(HBRUSH (T::*)(CDC*, UINT))(AfxDCFromHandle(reinterpret_cast<HDC>(a.wParam)),
                                                          static_cast<UINT>(a.nCode));
    a.lResult = reinterpret_cast<LRESULT>(h);
    // A reflected handler that returns NULL leaves the colour to the parent.
    return h != nullptr;
}
AFX_THUNK(AfxThunk_drawItem) {
    AFX_THUNK_CALL(void (T::*)(int, LPDRAWITEMSTRUCT))(static_cast<int>(a.wParam),
                                                        reinterpret_cast<LPDRAWITEMSTRUCT>(a.lParam));
    a.lResult = TRUE;
    return TRUE;
}
AFX_THUNK(AfxThunk_measureItem) {
    AFX_THUNK_CALL(void (T::*)(int, LPMEASUREITEMSTRUCT))(static_cast<int>(a.wParam),
                                                           reinterpret_cast<LPMEASUREITEMSTRUCT>(a.lParam));
    a.lResult = TRUE;
    return TRUE;
}
AFX_THUNK(AfxThunk_deleteItem) {
    AFX_THUNK_CALL(void (T::*)(int, LPDELETEITEMSTRUCT))(static_cast<int>(a.wParam),
                                                          reinterpret_cast<LPDELETEITEMSTRUCT>(a.lParam));
    a.lResult = TRUE;
    return TRUE;
}
AFX_THUNK(AfxThunk_compareItem) {
    // The sign of the int carries the sort order and survives the widening to LRESULT.
    a.lResult = AFX_THUNK_CALL(int (T::*)(int, LPCOMPAREITEMSTRUCT))(static_cast<int>(a.wParam),
                                                                     reinterpret_cast<LPCOMPAREITEMSTRUCT>(a.lParam));
    return TRUE;
}
AFX_THUNK(AfxThunk_keyToItem) {
    // Negative answers have their own meaning, -1 for the default action and -2 for none further,
    // so the result must stay signed.
    a.lResult = AFX_THUNK_CALL(int (T::*)(UINT, CListBox*, UINT))(
        LOWORD(a.wParam), reinterpret_cast<CListBox*>(AfxWndParamL(a.lParam)), HIWORD(a.wParam));
    return TRUE;
}
AFX_THUNK(AfxThunk_initMenuPopup) {
    AFX_THUNK_CALL(void (T::*)(CMenu*, UINT, BOOL))(AfxMenuFromHandle(reinterpret_cast<HMENU>(a.wParam)),
                                                     LOWORD(a.lParam), static_cast<BOOL>(HIWORD(a.lParam)));
    return TRUE;
}
AFX_THUNK(AfxThunk_initMenu) {
    AFX_THUNK_CALL(void (T::*)(CMenu*))(AfxMenuFromHandle(reinterpret_cast<HMENU>(a.wParam)));
    return TRUE;
}
AFX_THUNK(AfxThunk_menuChar) {
    // The menu is in lParam here, not in wParam as in the two thunks above. The handler's LRESULT
    // is passed whole because its high word holds the action and its low word the item.
    a.lResult = AFX_THUNK_CALL(LRESULT (T::*)(UINT, UINT, CMenu*))(
        LOWORD(a.wParam), HIWORD(a.wParam), AfxMenuFromHandle(reinterpret_cast<HMENU>(a.lParam)));
    return TRUE;
}
AFX_THUNK(AfxThunk_menuSelect) {
    // The menu goes on as a bare handle. When a menu closes, the flags are 0xFFFF and the handle
    // is NULL.
    AFX_THUNK_CALL(void (T::*)(UINT, UINT, HMENU))(LOWORD(a.wParam), HIWORD(a.wParam),
                                                    reinterpret_cast<HMENU>(a.lParam));
    return TRUE;
}
AFX_THUNK(AfxThunk_enterIdle) {
    AFX_THUNK_CALL(void (T::*)(UINT, CWnd*))(static_cast<UINT>(a.wParam), AfxWndParamL(a.lParam));
    return TRUE;
}
AFX_THUNK(AfxThunk_settingChange) {
    // The string pointer is passed on unchecked and may be NULL, so the handler must test it.
    AFX_THUNK_CALL(void (T::*)(UINT, LPCTSTR))(static_cast<UINT>(a.wParam), reinterpret_cast<LPCTSTR>(a.lParam));
    return TRUE;
}
AFX_THUNK(AfxThunk_style) {
    // wParam is read as a signed int because the style indexes are negative: GWL_STYLE is -16 and
    // GWL_EXSTYLE is -20.
    AFX_THUNK_CALL(void (T::*)(int, LPSTYLESTRUCT))(static_cast<int>(a.wParam),
                                                     reinterpret_cast<LPSTYLESTRUCT>(a.lParam));
    return TRUE;
}
AFX_THUNK(AfxThunk_mdiActivate) {
    // The child's own WM_MDIACTIVATE: lParam is the window being activated.
    HWND hSelf = reinterpret_cast<HWND>(a.lParam);
    // Both children get the same pair of windows, so comparing with the own handle tells them
    // apart. When A takes over from B, A's handler gets TRUE and B's FALSE, each followed by A,
    // then B. T must derive from CWnd for m_hWnd to be reached.
    AFX_THUNK_CALL(void (T::*)(BOOL, CWnd*, CWnd*))(
        static_cast<CWnd*>(static_cast<T*>(pTarget))->m_hWnd == hSelf, AfxWndParamL(a.lParam),
        AfxWndParam(a.wParam));
    return TRUE;
}
AFX_THUNK(AfxThunk_helpInfo) {
    a.lResult = AFX_THUNK_CALL(BOOL (T::*)(HELPINFO*))(reinterpret_cast<HELPINFO*>(a.lParam));
    return TRUE;
}
AFX_THUNK(AfxThunk_copyData) {
    // The data belongs to the sender and is valid only during the call, so a handler that needs it
    // later must copy it.
    a.lResult = AFX_THUNK_CALL(BOOL (T::*)(CWnd*, COPYDATASTRUCT*))(AfxWndParam(a.wParam),
                                                                    reinterpret_cast<COPYDATASTRUCT*>(a.lParam));
    return TRUE;
}
AFX_THUNK(AfxThunk_dropFiles) {
    // The thunk doesn't release the drop handle; that is left to the handler, through DragFinish.
    AFX_THUNK_CALL(void (T::*)(HDROP))(reinterpret_cast<HDROP>(a.wParam));
    return TRUE;
}
AFX_THUNK(AfxThunk_setText) {
    a.lResult = AFX_THUNK_CALL(int (T::*)(LPCTSTR))(reinterpret_cast<LPCTSTR>(a.lParam));
    return TRUE;
}

#endif  // _WIN32
