// CWnd: creation through the CBT hook, the window procedure, message-map
// dispatch, command and notification routing, reflection, subclassing and
// the modal loop.
#include "threadstate.h"

#include <exception>

// Ties C++ window objects to system windows and carries messages from the system to the objects'
// handlers. A CBT hook attaches the object while CreateWindowEx is still running, so even the
// first messages arrive through AfxWndProc and AfxCallWndProc at WindowProc, which tries OnWndMsg
// and falls back to the previous window procedure. Commands, notifications and control messages
// are offered to the child control's object first, then to the parent. The message in progress is
// kept in the thread state, where Default and reflection read it; objects handed over for deletion
// wait there until the outermost handler returns.
IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

CWnd::CWnd() : m_hWnd(nullptr), m_hWndOwner(nullptr), m_nFlags(0), m_pfnSuper(nullptr), m_nModalResult(-1) {}

CWnd::~CWnd() {
    // A permanent object that still has its window destroys it: nothing
    // may remain that refers to a deleted object.
    if (m_hWnd != nullptr && FromHandlePermanent(m_hWnd) == this) {
        HWND hWnd = m_hWnd;
        Detach();
        if (::IsWindow(hWnd)) {
            // The window lives on as a plain window until it is destroyed;
            // give it back its original procedure so no message reaches us.
            if (m_pfnSuper != nullptr) ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
            ::DestroyWindow(hWnd);
        }
    }
}

// ---- Window procedure

WNDPROC AFXAPI AfxGetAfxWndProc() { return &AfxWndProc; }

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (pWnd == nullptr || pWnd->m_hWnd != hWnd) return ::DefWindowProcA(hWnd, nMsg, wParam, lParam);
    return AfxCallWndProc(pWnd, hWnd, nMsg, wParam, lParam);
}

namespace {

void ReportException(CException* e, const MSG* pMsg) {
    if (CWinThread* pThread = AfxGetThread()) {
        pThread->ProcessWndProcException(e, pMsg);
        return;
    }
    CString text = e->GetErrorMessage();
    if (text.IsEmpty()) text = "An unexpected error occurred.";
    ::MessageBoxA(nullptr, text, nullptr, MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
}

// The failure answer of a message whose handler threw.
LRESULT FailureResult(UINT nMsg) {
    switch (nMsg) {
        case WM_CREATE:
            return -1;  // the window is not created
        case WM_NCCREATE:
            return FALSE;
        default:
            return 0;
    }
}

}  // namespace

// ---- Objects deleted once the handlers on the stack have returned

AFX_HANDLER_SCOPE::AFX_HANDLER_SCOPE() { AfxGetThreadWndState()->nHandlerDepth++; }

// For a handler that sends a message to another window the depth goes 1, 2, 1, 0, and only the
// step to 0 deletes the waiting objects. While that runs, scopes ended by the destructors return
// early because bDeletingUnwound is set, so the deletion is not entered a second time.
AFX_HANDLER_SCOPE::~AFX_HANDLER_SCOPE() {
    AFX_THREAD_WND_STATE* pState = AfxGetThreadWndState();
    if (--pState->nHandlerDepth > 0 || pState->bDeletingUnwound) return;
    // The outermost handler has returned. A destructor may destroy windows
    // whose objects join the list (and whose own handlers end here again):
    // the loop takes them after the object that destroyed them.
    pState->bDeletingUnwound = TRUE;
    while (!pState->deletesWhenUnwound.empty()) {
        std::vector<CObject*> batch;
        // Swapping empties the shared list first, so destructors can append to it without
        // disturbing the iteration over batch.
        batch.swap(pState->deletesWhenUnwound);
        for (CObject* pObject : batch) delete pObject;
    }
    pState->bDeletingUnwound = FALSE;
}

// Deletes at once when no handler is running, else queues the object. A window object can so ask
// for its own deletion from inside its handler: the calls still on the stack finish with a live
// object.
void AFXAPI AfxDeleteWhenUnwound(CObject* pObject) {
    if (pObject == nullptr) return;
    AFX_THREAD_WND_STATE* pState = AfxGetThreadWndState();
    if (pState->nHandlerDepth == 0 && !pState->bDeletingUnwound) {
        delete pObject;
        return;
    }
    for (CObject* p : pState->deletesWhenUnwound)
        if (p == pObject) return;  // asked twice: deleted once
    pState->deletesWhenUnwound.push_back(pObject);
}

int AFXAPI AfxGetHandlerDepth() { return AfxGetThreadWndState()->nHandlerDepth; }

// Runs one message through the object's WindowProc with the handler scope open. Exceptions end
// here, because they must not travel through the system code that called the window procedure.
// After WindowProc returns, pWnd is not touched again, as the handling of WM_NCDESTROY may have
// deleted the object.
LRESULT AFXAPI AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
    AFX_HANDLER_SCOPE scope;
    AFX_THREAD_WND_STATE* pState = AfxGetThreadWndState();
    // Handlers nest: a WM_SIZE handler that sends WM_SETTEXT causes a second call that overwrites
    // the record, and that call's copy puts WM_SIZE back, so a later Default() still forwards the
    // right message.
    MSG oldState = pState->lastSentMsg;
    pState->lastSentMsg.hwnd = hWnd;
    pState->lastSentMsg.message = nMsg;
    pState->lastSentMsg.wParam = wParam;
    pState->lastSentMsg.lParam = lParam;
    LRESULT lResult = 0;
    try {
        lResult = pWnd->WindowProc(nMsg, wParam, lParam);
    } catch (CException* e) {
        lResult = FailureResult(nMsg);
        ReportException(e, &pState->lastSentMsg);
        e->Delete();
    } catch (const std::exception& ex) {
        lResult = FailureResult(nMsg);
        ::MessageBoxA(nullptr, ex.what(), nullptr, MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
    } catch (...) {
        lResult = FailureResult(nMsg);
        ::MessageBoxA(nullptr, "An unexpected error occurred.", nullptr, MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
    }
    pState->lastSentMsg = oldState;
    return lResult;
}

const MSG* PASCAL CWnd::GetCurrentMessage() {
    AFX_THREAD_WND_STATE* pState = AfxGetThreadWndState();
    pState->lastSentMsg.time = ::GetMessageTime();
    DWORD pos = ::GetMessagePos();
    // The cast to short keeps the sign: a low word of 0xFFF6 is x = -10, on a monitor left of the
    // primary one, where plain widening would give 65526.
    pState->lastSentMsg.pt.x = static_cast<short>(LOWORD(pos));
    pState->lastSentMsg.pt.y = static_cast<short>(HIWORD(pos));
    return &pState->lastSentMsg;
}

LRESULT CWnd::Default() {
    const MSG* pMsg = &AfxGetThreadWndState()->lastSentMsg;
    return DefWindowProc(pMsg->message, pMsg->wParam, pMsg->lParam);
}

WNDPROC* CWnd::GetSuperWndProcAddr() { return &m_pfnSuper; }

LRESULT CWnd::DefWindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam) {
    if (m_pfnSuper != nullptr) return ::CallWindowProcA(m_pfnSuper, m_hWnd, nMsg, wParam, lParam);
    WNDPROC* ppSuper = GetSuperWndProcAddr();
    if (ppSuper != nullptr && *ppSuper != nullptr) return ::CallWindowProcA(*ppSuper, m_hWnd, nMsg, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, nMsg, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT lResult = 0;
    if (!OnWndMsg(message, wParam, lParam, &lResult)) lResult = DefWindowProc(message, wParam, lParam);
    return lResult;
}

// Searches the most derived map first and then each base map, and the first matching entry
// decides. If its thunk returns FALSE the message counts as unhandled and the base maps are not
// tried.
BOOL CWnd::DispatchToMap(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // Numbers from RegisterWindowMessage lie in this range and are known only at run time, so such
    // an entry holds in nSig a pointer to the variable with the number.
    const bool bRegistered = message >= 0xC000 && message <= 0xFFFF;
    AFX_MSGARGS args{message, wParam, lParam, 0, 0, nullptr, 0};
    if (message == WM_CTLCOLOR || message == WM_REFLECT_BASE + WM_CTLCOLOR) {
        // The packed form made by OnWndMsg: the control type travels in nCode.
        auto* pCtl = reinterpret_cast<const MSG*>(lParam);
        args.wParam = pCtl->wParam;
        args.lParam = pCtl->lParam;
        args.nCode = static_cast<int>(pCtl->message);
    }
    for (const AFX_MSGMAP* pMap = GetMessageMap(); pMap != nullptr;
         pMap = pMap->pfnGetBaseMap != nullptr ? pMap->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = pMap->lpEntries; e->nSig != AfxSig_end; ++e) {
            bool match;
            if (bRegistered)
                match = e->nMessage == AFX_REGISTERED_MESSAGE_ENTRY && *reinterpret_cast<const UINT*>(e->nSig) == message;
            else
                match = e->nMessage == message && e->nSig == AfxSig_msg;
            if (!match) continue;
            if (!e->pfnThunk(this, e->pfn, args)) return FALSE;
            *pResult = args.lResult;
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CWnd::DispatchCtlColor(UINT nMapMessage, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // The handler gets the control type (CTLCOLOR_xxx) with the DC and the control.
    MSG ctl{};
    // The messages are numbered in the order of the CTLCOLOR_ constants: WM_CTLCOLORSTATIC (0x138)
    // minus WM_CTLCOLORMSGBOX (0x132) is 6, CTLCOLOR_STATIC. The MSG is only a carrier on the
    // stack, unpacked before DispatchToMap returns.
    ctl.message = message - WM_CTLCOLORMSGBOX;
    ctl.wParam = wParam;
    ctl.lParam = lParam;
    return DispatchToMap(nMapMessage, 0, reinterpret_cast<LPARAM>(&ctl), pResult);
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    LRESULT lResult = 0;
    switch (message) {
        case WM_COMMAND:
            if (OnCommand(wParam, lParam)) {
                *pResult = 1;
                return TRUE;
            }
            return FALSE;
        case WM_NOTIFY: {
            auto* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
            if (pNMHDR != nullptr && pNMHDR->hwndFrom != nullptr && OnNotify(wParam, lParam, &lResult)) {
                *pResult = lResult;
                return TRUE;
            }
            return FALSE;
        }
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
            // The control's own CtlColor first, then this window's OnCtlColor.
            if (ReflectLastMsg(reinterpret_cast<HWND>(lParam), pResult)) return TRUE;
            return DispatchCtlColor(WM_CTLCOLOR, message, wParam, lParam, pResult);
        case WM_DRAWITEM:
        case WM_MEASUREITEM:
        case WM_DELETEITEM:
        case WM_COMPAREITEM: {
            // Owner-drawn controls draw themselves when their class says how.
            HWND hCtl = nullptr;
            // WM_MEASUREITEM carries no window handle, so the control is looked up by the id in
            // wParam; 0 there means a menu. For a menu, WM_DRAWITEM has a menu handle in hwndItem,
            // which is why ODT_MENU is kept from reflection.
            if (message == WM_DRAWITEM) hCtl = reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)->hwndItem;
            else if (message == WM_DELETEITEM) hCtl = reinterpret_cast<LPDELETEITEMSTRUCT>(lParam)->hwndItem;
            else if (message == WM_COMPAREITEM) hCtl = reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam)->hwndItem;
            else if (wParam != 0) hCtl = ::GetDlgItem(m_hWnd, static_cast<int>(wParam));
            if (hCtl != nullptr && (message != WM_DRAWITEM ||
                                    reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)->CtlType != ODT_MENU) &&
                ReflectLastMsg(hCtl, pResult))
                return TRUE;
            break;
        }
        case WM_HSCROLL:
        case WM_VSCROLL:
        case WM_VKEYTOITEM:
        case WM_CHARTOITEM:
            // lParam is null when the window's own scroll bar moved, and then there is no control
            // to ask.
            if (lParam != 0 && ReflectLastMsg(reinterpret_cast<HWND>(lParam), pResult)) return TRUE;
            break;
        case WM_PARENTNOTIFY:
            // For these two events lParam is a child handle; for mouse clicks it holds
            // coordinates.
            if (LOWORD(wParam) == WM_CREATE || LOWORD(wParam) == WM_DESTROY) {
                if (ReflectLastMsg(reinterpret_cast<HWND>(lParam), pResult)) return TRUE;
            }
            break;
        default:
            break;
    }
    return DispatchToMap(message, wParam, lParam, pResult);
}

namespace {

// Asks the route whether a command may run now: a disabled menu item or
// button whose accelerator is pressed must not run its command.
class CTestCmdUI : public CCmdUI {
public:
    BOOL m_bEnabled = TRUE;
    void Enable(BOOL bOn) override {
        m_bEnabled = bOn;
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int) override {}
    void SetRadio(BOOL) override {}
    void SetText(LPCTSTR) override {}
};

}  // namespace

// wParam holds the id in its low word and the code in its high word: 0x00010065 is an accelerator
// for command 101. Menu (0) and accelerator (1) are both turned into CN_COMMAND, so one handler
// serves both, while a control's message keeps its own notification code.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    UINT nID = LOWORD(wParam);
    HWND hWndCtrl = reinterpret_cast<HWND>(lParam);
    int nCode = HIWORD(wParam);
    if (hWndCtrl == nullptr) {
        // A menu command or an accelerator: only when the route enables it.
        if (nID == 0) return FALSE;
        CTestCmdUI state;
        state.m_nID = nID;
        OnCmdMsg(nID, static_cast<int>(CN_UPDATE_COMMAND_UI), &state, nullptr);
        // TRUE swallows the message, so a disabled command does not go on to the default
        // procedure.
        if (!state.m_bEnabled) return TRUE;
        nCode = CN_COMMAND;
    } else {
        if (::GetFocus() == hWndCtrl || ::IsChild(hWndCtrl, ::GetFocus())) {
            // nothing special: focus changes are the control's business
        }
        if (ReflectLastMsg(hWndCtrl)) return TRUE;
        if (nID == 0) return FALSE;
    }
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) {
    auto* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
    HWND hWndCtrl = pNMHDR->hwndFrom;
    UINT nID = static_cast<UINT>(pNMHDR->idFrom);
    int nCode = static_cast<int>(pNMHDR->code);
    if (ReflectLastMsg(hWndCtrl, pResult)) return TRUE;
    AFX_NOTIFY notify{pResult, pNMHDR};
    // Code and message are packed into one number: NM_CLICK is -2, its low 16 bits are 0xFFFE, and
    // with WM_NOTIFY (0x4E) above them the result is 0x004EFFFE. Only the low word of the code
    // survives, so whatever compares against it must use the same packing.
    return OnCmdMsg(nID, static_cast<int>(MAKELONG(nCode, WM_NOTIFY)), &notify, nullptr);
}

// Works on the message recorded by AfxCallWndProc, not on parameters, so it is meaningful only
// while the parent is handling that message. Without a permanent object for the child it returns
// FALSE and the parent goes on.
BOOL PASCAL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult) {
    CWnd* pWnd = FromHandlePermanent(hWndChild);
    if (pWnd == nullptr) return FALSE;
    return pWnd->SendChildNotifyLastMsg(pResult);
}

BOOL CWnd::SendChildNotifyLastMsg(LRESULT* pResult) {
    const MSG& msg = AfxGetThreadWndState()->lastSentMsg;
    return OnChildNotify(msg.message, msg.wParam, msg.lParam, pResult);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

// Runs in the child's object and turns the parent's message into its WM_REFLECT_BASE form, so that
// a control's map can tell reflected messages from those sent to it directly. Results are
// optional: pResult may be null.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    switch (message) {
        case WM_COMMAND: {
            int nCode = HIWORD(wParam);
            // The qualified call bypasses overrides of OnCmdMsg, so a reflected notification does
            // not follow a derived class's command route.
            return CWnd::OnCmdMsg(0, static_cast<int>(MAKELONG(nCode, WM_REFLECT_BASE + WM_COMMAND)), nullptr,
                                  nullptr);
        }
        case WM_NOTIFY: {
            auto* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
            LRESULT lDummy = 0;
            AFX_NOTIFY notify{pResult != nullptr ? pResult : &lDummy, pNMHDR};
            return CWnd::OnCmdMsg(0, static_cast<int>(MAKELONG(pNMHDR->code, WM_REFLECT_BASE + WM_NOTIFY)), &notify,
                                  nullptr);
        }
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC: {
            LRESULT lResult = 0;
            if (!DispatchCtlColor(WM_REFLECT_BASE + WM_CTLCOLOR, message, wParam, lParam, &lResult)) return FALSE;
            if (pResult != nullptr) *pResult = lResult;
            return TRUE;
        }
        case WM_HSCROLL:
        case WM_VSCROLL:
        case WM_DRAWITEM:
        case WM_MEASUREITEM:
        case WM_DELETEITEM:
        case WM_COMPAREITEM:
        case WM_VKEYTOITEM:
        case WM_CHARTOITEM:
        case WM_PARENTNOTIFY: {
            LRESULT lResult = 0;
            if (!OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, &lResult)) return FALSE;
            if (pResult != nullptr) *pResult = lResult;
            return TRUE;
        }
        default:
            return FALSE;
    }
}

// ---- Creation

namespace {

// The system may create an input-method window while ours is being created, and the hook must not
// attach the waiting object to it. If the class name cannot be read, the zeroed buffer compares as
// different.
bool IsImeWindow(HWND hWnd) {
    char szClass[32] = {};
    ::GetClassNameA(hWnd, szClass, sizeof szClass);
    return lstrcmpiA(szClass, "ime") == 0 || lstrcmpiA(szClass, "MSCTFIME UI") == 0;
}

}  // namespace

// HCBT_CREATEWND comes before the window has received its first message, so attaching and
// replacing the procedure here lets the object see WM_NCCREATE and WM_CREATE.
LRESULT CALLBACK AfxCbtFilterHook(int code, WPARAM wParam, LPARAM lParam) {
    AFX_THREAD_WND_STATE* pState = AfxGetThreadWndState();
    if (code == HCBT_CREATEWND && pState->pWndInit != nullptr) {
        HWND hWnd = reinterpret_cast<HWND>(wParam);
        if (!IsImeWindow(hWnd)) {
            CWnd* pWndInit = pState->pWndInit;
            // Cleared at once, so child windows created by this window's handlers are not taken
            // for it, and so AfxUnhookWindowCreate can tell that the object was attached.
            pState->pWndInit = nullptr;
            pWndInit->Attach(hWnd);
            pWndInit->PreSubclassWindow();
            WNDPROC pfnOld = reinterpret_cast<WNDPROC>(
                ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
            // When the window class already uses AfxWndProc there is nothing older to keep;
            // storing it would make DefWindowProc call back into AfxWndProc without end.
            if (pfnOld != &AfxWndProc) *pWndInit->GetSuperWndProcAddr() = pfnOld;
        }
    }
    return ::CallNextHookEx(pState->hHookOldCbtFilter, code, wParam, lParam);
}

// A creation nested in a WM_CREATE handler finds the hook already set and reuses it. The inner
// AfxUnhookWindowCreate then removes it, which does not disturb the outer creation, because its
// window was attached before its handlers ran.
void AFXAPI AfxHookWindowCreate(CWnd* pWnd) {
    AFX_THREAD_WND_STATE* pState = AfxGetThreadWndState();
    if (pState->pWndInit == pWnd) return;
    if (pState->hHookOldCbtFilter == nullptr) {
        pState->hHookOldCbtFilter = ::SetWindowsHookExA(WH_CBT, &AfxCbtFilterHook, nullptr, ::GetCurrentThreadId());
        if (pState->hHookOldCbtFilter == nullptr) AfxThrowMemoryException();
    }
    pState->pWndInit = pWnd;
}

// Returns FALSE when the object is still waiting, which means no window was attached to it.
// Without this call after a failed creation, the waiting object would be attached to the thread's
// next window.
BOOL AFXAPI AfxUnhookWindowCreate() {
    AFX_THREAD_WND_STATE* pState = AfxGetThreadWndState();
    if (pState->hHookOldCbtFilter != nullptr) {
        ::UnhookWindowsHookEx(pState->hHookOldCbtFilter);
        pState->hHookOldCbtFilter = nullptr;
    }
    if (pState->pWndInit != nullptr) {
        pState->pWndInit = nullptr;
        return FALSE;
    }
    return TRUE;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs) {
    if (cs.lpszClass == nullptr) {
        AfxRegisterLayerClasses();
        cs.lpszClass = s_szWndClass;
    }
    return TRUE;
}

void CWnd::PreSubclassWindow() {}

// A failed creation still leads to PostNcDestroy, where an object may delete itself. It is called
// here if PreCreateWindow refuses or no window was attached; if the window was attached and
// creation then failed, its WM_NCDESTROY leads there through OnNcDestroy. After that only the
// local hWnd is used.
BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam) {
    CREATESTRUCT cs{};
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = dwStyle;
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = lpParam;
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y, cs.cx, cs.cy,
                                  cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    if (!AfxUnhookWindowCreate()) PostNcDestroy();  // the window was never attached: clean up as if destroyed
    if (hWnd == nullptr) return FALSE;
    return TRUE;
}

// Turns corners into a size: {10, 20, 110, 70} becomes position 10, 20 with width 100 and height
// 50. A child's id travels in the menu argument, as CreateWindowEx expects.
BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, AfxSafeHwnd(pParentWnd),
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), lpParam);
}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, CCreateContext* pContext) {
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID,
                    static_cast<LPVOID>(pContext));
}

BOOL CWnd::DestroyWindow() {
    if (m_hWnd == nullptr) return FALSE;
    // The object may be deleted by PostNcDestroy while the window goes.
    return ::DestroyWindow(m_hWnd);
}

void CWnd::PostNcDestroy() {}

// Grows a client rectangle to the window size for the current styles, without room for a menu bar;
// type 0 also leaves out the sunken client edge.
void CWnd::CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType) {
    DWORD dwExStyle = GetExStyle();
    if (nAdjustType == 0) dwExStyle &= ~WS_EX_CLIENTEDGE;
    ::AdjustWindowRectEx(lpClientRect, GetStyle(), FALSE, dwExStyle);
}

// Attach comes first because AfxWndProc must find the object from the moment the procedure is
// replaced; if it fails, the window keeps its procedure.
BOOL CWnd::SubclassWindow(HWND hWnd) {
    if (!Attach(hWnd)) return FALSE;
    PreSubclassWindow();
    WNDPROC* ppSuper = GetSuperWndProcAddr();
    WNDPROC pfnOld =
        reinterpret_cast<WNDPROC>(::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    if (pfnOld != &AfxWndProc) *ppSuper = pfnOld;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
    HWND hWndControl = ::GetDlgItem(pParent->GetSafeHwnd(), static_cast<int>(nID));
    if (hWndControl == nullptr) return FALSE;
    return SubclassWindow(hWndControl);
}

// The old procedure goes back while m_hWnd is still valid, and clearing the saved one keeps a
// later use of the object from calling it.
HWND CWnd::UnsubclassWindow() {
    WNDPROC* ppSuper = GetSuperWndProcAddr();
    if (*ppSuper != nullptr) {
        ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(*ppSuper));
        *ppSuper = nullptr;
    }
    return Detach();
}

// ---- Pre-translation and modal loops

BOOL CWnd::PreTranslateMessage(MSG* pMsg) {
    if (m_nFlags & (WF_TOOLTIPS | WF_TRACKINGTOOLTIPS)) FilterToolTipMessage(pMsg);
    return FALSE;
}

// Offers a message to the window it is for and then to each parent, up to and including hWndStop;
// a null stop lets the walk run to the top. TRUE means the message was consumed and must not be
// dispatched.
BOOL PASCAL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg) {
    for (HWND hWnd = pMsg->hwnd; hWnd != nullptr; hWnd = ::GetParent(hWnd)) {
        CWnd* pWnd = FromHandlePermanent(hWnd);
        if (pWnd != nullptr && pWnd->PreTranslateMessage(pMsg)) return TRUE;
        if (hWnd == hWndStop) break;
    }
    return FALSE;
}

namespace {

BOOL PumpOneMessage() {
    if (CWinThread* pThread = AfxGetThread()) return pThread->PumpMessage();
    MSG msg;
    BOOL r = ::GetMessageA(&msg, nullptr, 0, 0);
    if (r == 0 || r == -1) return FALSE;
    // Opened before the pre-translation, so an object queued for deletion there stays alive until
    // the message has been dispatched too.
    AFX_HANDLER_SCOPE scope;
    if (!CWnd::WalkPreTranslateTree(nullptr, &msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    return TRUE;
}

BOOL IsIdle(const MSG& msg) {
    if (CWinThread* pThread = AfxGetThread()) return pThread->IsIdleMessage(const_cast<MSG*>(&msg));
    return msg.message != WM_TIMER && msg.message != WM_PAINT;
}

}  // namespace

// Alternates between two phases: idle work while the queue is empty, then pumping until it is
// empty again. bIdle starts TRUE so that a hidden window can be shown before the first blocking
// wait. Returns the value given to EndModalLoop, or -1 if the pump stops.
int CWnd::RunModalLoop(DWORD dwFlags) {
    BOOL bIdle = TRUE;
    LONG lIdleCount = 0;
    BOOL bShowIdle = (dwFlags & MLF_SHOWONIDLE) && !(GetStyle() & WS_VISIBLE);
    HWND hWndParent = ::GetParent(m_hWnd);
    m_nFlags |= (WF_MODALLOOP | WF_CONTINUEMODAL);
    MSG msg;
    for (;;) {
        while (bIdle && !::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (bShowIdle) {
                ShowWindow(SW_SHOWNORMAL);
                UpdateWindow();
                bShowIdle = FALSE;
            }
            if (!(dwFlags & MLF_NOIDLEMSG) && hWndParent != nullptr && lIdleCount == 0)
                ::SendMessageA(hWndParent, WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(m_hWnd));
            // The counter rises with each WM_KICKIDLE (0, 1, 2 and so on); a zero answer ends idle
            // work until a later message turns it on again.
            if ((dwFlags & MLF_NOKICKIDLE) || !SendMessage(WM_KICKIDLE, MSGF_DIALOGBOX, lIdleCount++)) bIdle = FALSE;
        }
        do {
            // WM_QUIT has been taken from the queue by now, so it is posted again for the loops
            // outside this one.
            if (!PumpOneMessage()) {
                ::PostQuitMessage(0);
                m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
                return -1;
            }
            if (bShowIdle && (msg.message == 0x118 || msg.message == WM_SYSKEYDOWN)) {
                ShowWindow(SW_SHOWNORMAL);
                UpdateWindow();
                bShowIdle = FALSE;
            }
            // Tested after each message, so the loop ends once the handler that called
            // EndModalLoop has returned, even if more messages are waiting.
            if (!ContinueModal()) {
                m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
                return m_nModalResult;
            }
            if (CWinThread* pThread = AfxGetThread()) {
                if (IsIdle(pThread->m_msgCur)) {
                    bIdle = TRUE;
                    lIdleCount = 0;
                }
            } else {
                bIdle = TRUE;
                lIdleCount = 0;
            }
        } while (::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    }
}

BOOL CWnd::ContinueModal() { return (m_nFlags & WF_CONTINUEMODAL) != 0; }

void CWnd::EndModalLoop(int nResult) {
    m_nModalResult = nResult;
    if (m_nFlags & WF_CONTINUEMODAL) {
        m_nFlags &= ~WF_CONTINUEMODAL;
        // GetMessage does not return for messages sent from elsewhere, so the posted empty message
        // wakes the loop to test ContinueModal.
        PostMessage(WM_NULL);
    }
}

// ---- Messages to families of windows

void PASCAL CWnd::SendMessageToDescendants(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep,
                                           BOOL bOnlyPerm) {
    for (HWND hChild = ::GetTopWindow(hWnd); hChild != nullptr; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
        if (bOnlyPerm) {
            CWnd* pWnd = FromHandlePermanent(hChild);
            if (pWnd != nullptr) AfxCallWndProc(pWnd, pWnd->m_hWnd, message, wParam, lParam);
        } else {
            ::SendMessageA(hChild, message, wParam, lParam);
        }
        // Descends even when the child itself has no permanent object, since its own children may
        // have one.
        if (bDeep && ::GetTopWindow(hChild) != nullptr)
            SendMessageToDescendants(hChild, message, wParam, lParam, bDeep, bOnlyPerm);
    }
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm) {
    SendMessageToDescendants(m_hWnd, message, wParam, lParam, bDeep, bOnlyPerm);
}
