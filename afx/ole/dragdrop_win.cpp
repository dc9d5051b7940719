// OLE drag and drop: the drop source, the drop target and the drag itself.
#include "afxole.h"

IMPLEMENT_DYNAMIC(COleDropSource, CObject)
IMPLEMENT_DYNAMIC(COleDropTarget, CObject)

BOOL AFXAPI AfxOleInit() {
    // Each successful call, S_FALSE included, has to be matched by one AfxOleTerm on the same
    // thread.
    HRESULT hr = ::OleInitialize(nullptr);
    return hr == S_OK || hr == S_FALSE;  // S_FALSE: already initialised here
}

void AFXAPI AfxOleTerm() { ::OleUninitialize(); }

// Zero means not read yet: the first COleDropSource built fills in the system's drag width, and a
// value set before that is kept.
UINT COleDropSource::nDragMinDist = 0;
// Milliseconds, compared with GetTickCount differences in OnBeginDrag.
UINT COleDropSource::nDragDelay = 200;

namespace {

// The drop source and drop target are not reference counted objects of
// their own: their owner (usually a member of a window class) lives at
// least as long as the drag or the registration.
template <class I>
class CFixedUnknown : public I {
public:
    virtual ~CFixedUnknown() = default;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (riid == IID_IUnknown || riid == __uuidof(I)) {
            *ppv = static_cast<I*>(this);
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // Constant counts: no Release ever reaches zero, so COM never destroys the object and its
    // owner deletes it.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
};

}  // namespace

// ---- Drop source

class COleDropSource::XDropSource : public CFixedUnknown<IDropSource> {
public:
    explicit XDropSource(COleDropSource* pOwner) : m_pOwner(pOwner) {}
    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL fEscapePressed, DWORD grfKeyState) override {
        return m_pOwner->QueryContinueDrag(fEscapePressed, grfKeyState);
    }
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD dwEffect) override { return m_pOwner->GiveFeedback(dwEffect); }

private:
    COleDropSource* m_pOwner;
};

COleDropSource::COleDropSource() : m_xDropSource(new XDropSource(this)) {
    if (nDragMinDist == 0)
        nDragMinDist = (UINT)::GetSystemMetrics(SM_CXDRAG);
}

COleDropSource::~COleDropSource() { delete m_xDropSource; }

// The pointer is borrowed: no reference is added, and it dies with this COleDropSource. Any other
// IID gives null.
LPUNKNOWN COleDropSource::GetInterface(const void* piid) {
    const IID& iid = *static_cast<const IID*>(piid);
    return iid == IID_IUnknown || iid == IID_IDropSource ? m_xDropSource : nullptr;
}

// Cancel is tested before drop. In a left-button drag, a state of MK_LBUTTON goes on, MK_LBUTTON |
// MK_RBUTTON cancels, and 0 drops. Without m_bDragStarted, a release cancels instead of dropping.
SCODE COleDropSource::QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState) {
    if (bEscapePressed || (dwKeyState & m_dwButtonCancel) != 0)
        return DRAGDROP_S_CANCEL;
    if ((dwKeyState & m_dwButtonDrop) == 0)
        return m_bDragStarted ? DRAGDROP_S_DROP : DRAGDROP_S_CANCEL;
    return S_OK;
}

SCODE COleDropSource::GiveFeedback(DROPEFFECT) { return DRAGDROP_S_USEDEFAULTCURSORS; }

// Runs its own message loop under mouse capture and returns TRUE once the drag has really begun.
// Losing the capture to another window ends the loop with m_bDragStarted still FALSE, so that
// counts as no drag.
BOOL COleDropSource::OnBeginDrag(CWnd* pWnd) {
    m_bDragStarted = FALSE;
    HWND hWnd = AfxSafeHwnd(pWnd);
    if (hWnd == nullptr)
        return FALSE;
    // Watch the mouse until it leaves the start rectangle or the delay
    // passes; the drag button's release or Escape cancels.
    const DWORD start = ::GetTickCount();
    ::SetCapture(hWnd);
    while (::GetCapture() == hWnd) {
        MSG msg;
        // The null window filter takes messages for the whole thread, so those not used here are
        // dispatched below to keep other windows alive.
        if (!::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // The delay is checked only when the queue is empty. Unsigned subtraction survives the
            // tick counter's wrap: from 0xFFFFFFF0 to 0xB8 is 200.
            if (::GetTickCount() - start >= nDragDelay) {
                m_bDragStarted = TRUE;
                break;
            }
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
            continue;
        }
        // The quit message has been removed from the queue, so it is posted again for the outer
        // message loop to end on.
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage((int)msg.wParam);
            break;
        }
        if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONUP || msg.message == WM_MBUTTONUP ||
            (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE))
            break;
        if (msg.message == WM_MOUSEMOVE) {
            // Under capture the mouse can be left of or above the client area, so the words are
            // read as signed: 0xFFFB is -5, not 65531. The start rectangle is in screen
            // coordinates, hence the conversion.
            POINT pt = {(short)LOWORD(msg.lParam), (short)HIWORD(msg.lParam)};
            ::ClientToScreen(msg.hwnd, &pt);
            if (!m_rectStartDrag.PtInRect(pt)) {
                m_bDragStarted = TRUE;
                break;
            }
            continue;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
    // Released only if this window still holds it; otherwise another window's capture would be
    // taken away.
    if (::GetCapture() == hWnd)
        ::ReleaseCapture();
    return m_bDragStarted;
}

// Sets up the source's start rectangle and buttons, waits in OnBeginDrag, and only then enters the
// system's modal drag loop. Returns the effect of a completed drop, or DROPEFFECT_NONE.
DROPEFFECT COleDataSource::DoDragDrop(DWORD dwEffects, LPCRECT lpRectStartDrag, COleDropSource* pDropSource) {
    // Lives on the stack until the modal drag has returned, so it outlasts every call made to it.
    COleDropSource defaultSource;
    if (pDropSource == nullptr)
        pDropSource = &defaultSource;

    POINT ptCursor = {};
    ::GetCursorPos(&ptCursor);
    if (lpRectStartDrag != nullptr) {
        pDropSource->m_rectStartDrag = *lpRectStartDrag;
    } else {
        pDropSource->m_rectStartDrag.SetRect(ptCursor.x, ptCursor.y, ptCursor.x, ptCursor.y);
    }
    // An empty rectangle is replaced by one around the cursor. With d = 4 and the cursor at (100,
    // 50) it is (96, 46, 104, 54); PtInRect leaves out the right and bottom edges, so x = 104
    // starts the drag and x = 96 does not.
    if (pDropSource->m_rectStartDrag.IsRectNull() || pDropSource->m_rectStartDrag.IsRectEmpty()) {
        const int d = (int)COleDropSource::nDragMinDist;
        pDropSource->m_rectStartDrag.SetRect(ptCursor.x - d, ptCursor.y - d, ptCursor.x + d, ptCursor.y + d);
    }
    // The button held now drags; the other one cancels.
    if (::GetKeyState(VK_RBUTTON) < 0 && ::GetKeyState(VK_LBUTTON) >= 0) {
        pDropSource->m_dwButtonDrop = MK_RBUTTON;
        pDropSource->m_dwButtonCancel = MK_LBUTTON;
    } else {
        pDropSource->m_dwButtonDrop = MK_LBUTTON;
        pDropSource->m_dwButtonCancel = MK_RBUTTON;
    }

    // OnBeginDrag needs a window to capture the mouse; if none of the three is found it returns
    // FALSE and nothing is dragged.
    HWND hWnd = ::GetCapture();
    if (hWnd == nullptr)
        hWnd = ::GetFocus();
    if (hWnd == nullptr)
        hWnd = ::GetActiveWindow();
    if (!pDropSource->OnBeginDrag(CWnd::FromHandle(hWnd)))
        return DROPEFFECT_NONE;

    DWORD dwResult = DROPEFFECT_NONE;
    HRESULT hr = ::DoDragDrop(static_cast<LPDATAOBJECT>(GetInterface(&IID_IDataObject)),
                              static_cast<LPDROPSOURCE>(pDropSource->GetInterface(&IID_IDropSource)), dwEffects,
                              &dwResult);
    // dwResult counts only after a real drop; a cancelled or failed drag reports none.
    return hr == DRAGDROP_S_DROP ? dwResult : DROPEFFECT_NONE;
}

// ---- Drop target

class COleDropTarget::XDropTarget : public CFixedUnknown<IDropTarget> {
public:
    explicit XDropTarget(COleDropTarget* pOwner) : m_pOwner(pOwner) {}

    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt,
                                        DWORD* pdwEffect) override {
        return Guard(pdwEffect, [&] {
            // This reference belongs to m_dataObject, which gives it back when released in
            // DragLeave or Drop.
            pDataObj->AddRef();
            m_dataObject.Attach(pDataObj, TRUE);
            // *pdwEffect comes in as the effects the source allows and goes out as the one chosen,
            // so it is saved first.
            DROPEFFECT allowed = *pdwEffect;
            m_effect = Filter(m_pOwner->OnDragEnter(Window(), &m_dataObject, grfKeyState, Client(pt)), allowed);
            *pdwEffect = m_effect;
        });
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override {
        return Guard(pdwEffect, [&] {
            DROPEFFECT allowed = *pdwEffect;
            // Scrolling is asked about first; while it is reported, OnDragOver is not called.
            DROPEFFECT scroll = m_pOwner->OnDragScroll(Window(), grfKeyState, Client(pt));
            if (scroll & DROPEFFECT_SCROLL) {
                m_effect = scroll & (allowed | DROPEFFECT_SCROLL);
            } else {
                m_effect = Filter(m_pOwner->OnDragOver(Window(), &m_dataObject, grfKeyState, Client(pt)), allowed);
            }
            *pdwEffect = m_effect;
        });
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override {
        DWORD unused = 0;
        HRESULT hr = Guard(&unused, [&] { m_pOwner->OnDragLeave(Window()); });
        // Outside Guard, so the data object is let go even when the handler threw.
        m_dataObject.Release();
        return hr;
    }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override {
        HRESULT hr = Guard(pdwEffect, [&] {
            // The object from DragEnter is kept if it is the same one; a different one replaces
            // it.
            if (m_dataObject.GetIDataObject(FALSE) != pDataObj) {
                pDataObj->AddRef();
                m_dataObject.Attach(pDataObj, TRUE);
            }
            const DROPEFFECT dropList = *pdwEffect;
            CWnd* pWnd = Window();
            const CPoint point = Client(pt);
            // The effect the target announced last is the default.
            (void)grfKeyState;
            // With m_effect MOVE | SCROLL and a list of COPY | MOVE, the default is MOVE.
            DROPEFFECT dropDefault = m_effect & dropList & ~DROPEFFECT_SCROLL;
            DROPEFFECT effect = m_pOwner->OnDropEx(pWnd, &m_dataObject, dropDefault, dropList, point);
            // -1 means OnDropEx did not handle the drop, so OnDrop gets it, but only when there is
            // a default effect to perform.
            if (effect == (DROPEFFECT)-1) {
                effect = DROPEFFECT_NONE;
                if (dropDefault != DROPEFFECT_NONE && m_pOwner->OnDrop(pWnd, &m_dataObject, dropDefault, point))
                    effect = dropDefault;
            }
            *pdwEffect = effect & dropList;
        });
        m_dataObject.Release();
        // The next drag must not inherit this one's effect.
        m_effect = DROPEFFECT_NONE;
        return hr;
    }

private:
    CWnd* Window() const { return CWnd::FromHandle(m_pOwner->m_hWnd); }
    CPoint Client(POINTL pt) const {
        POINT p = {pt.x, pt.y};
        ::ScreenToClient(m_pOwner->m_hWnd, &p);
        return p;
    }
    // One effect out of what the handler said, among those the source
    // allows: move before copy before link, as the system prefers.
    static DROPEFFECT Filter(DROPEFFECT effect, DROPEFFECT allowed) {
        DROPEFFECT scroll = effect & DROPEFFECT_SCROLL;
        effect &= ~DROPEFFECT_SCROLL;
        // A move the source does not allow is offered as a copy, and the
        // other way round, as the framework's targets expect.
        if (effect == DROPEFFECT_MOVE && !(allowed & DROPEFFECT_MOVE) && (allowed & DROPEFFECT_COPY))
            effect = DROPEFFECT_COPY;
        else if (effect == DROPEFFECT_COPY && !(allowed & DROPEFFECT_COPY) && (allowed & DROPEFFECT_MOVE))
            effect = DROPEFFECT_MOVE;
        effect &= allowed;
        if (effect & DROPEFFECT_MOVE)
            effect = DROPEFFECT_MOVE;
        else if (effect & DROPEFFECT_COPY)
            effect = DROPEFFECT_COPY;
        else if (effect & DROPEFFECT_LINK)
            effect = DROPEFFECT_LINK;
        return effect | scroll;
    }
    // A handler's exception must not unwind through the system's drag
    // loop: the drop is refused instead.
    template <class F>
    HRESULT Guard(DWORD* pdwEffect, F body) {
        try {
            body();
            return S_OK;
        } catch (CException* e) {
            // MFC exceptions caught by pointer are freed through Delete.
            e->Delete();
        } catch (...) {
        }
        *pdwEffect = DROPEFFECT_NONE;
        return E_UNEXPECTED;
    }

    COleDropTarget* m_pOwner;
    COleDataObject m_dataObject;
    DROPEFFECT m_effect = DROPEFFECT_NONE;
};

COleDropTarget::COleDropTarget() : m_xDropTarget(new XDropTarget(this)) {}

COleDropTarget::~COleDropTarget() {
    // Must come before the delete: the system holds m_xDropTarget for as long as the window is
    // registered.
    Revoke();
    delete m_xDropTarget;
}

LPUNKNOWN COleDropTarget::GetInterface(const void* piid) {
    const IID& iid = *static_cast<const IID*>(piid);
    return iid == IID_IUnknown || iid == IID_IDropTarget ? m_xDropTarget : nullptr;
}

// One target serves one window at a time; a second call fails until Revoke. m_hWnd is set only
// after success, so Revoke undoes only a real registration. OLE must be initialised on this thread
// first.
BOOL COleDropTarget::Register(CWnd* pWnd) {
    HWND hWnd = AfxSafeHwnd(pWnd);
    if (hWnd == nullptr || m_hWnd != nullptr)
        return FALSE;
    if (FAILED(::RegisterDragDrop(hWnd, m_xDropTarget)))
        return FALSE;
    m_hWnd = hWnd;
    return TRUE;
}

void COleDropTarget::Revoke() {
    if (m_hWnd == nullptr)
        return;
    ::RevokeDragDrop(m_hWnd);
    m_hWnd = nullptr;
}

// The defaults refuse everything; a derived target overrides those it needs.
DROPEFFECT COleDropTarget::OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
DROPEFFECT COleDropTarget::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
DROPEFFECT COleDropTarget::OnDropEx(CWnd*, COleDataObject*, DROPEFFECT, DROPEFFECT, CPoint) {
    return (DROPEFFECT)-1;
}
BOOL COleDropTarget::OnDrop(CWnd*, COleDataObject*, DROPEFFECT, CPoint) { return FALSE; }
void COleDropTarget::OnDragLeave(CWnd*) {}
DROPEFFECT COleDropTarget::OnDragScroll(CWnd*, DWORD, CPoint) { return DROPEFFECT_NONE; }
