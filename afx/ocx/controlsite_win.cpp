// COleControlSite: the container side of one windowed ActiveX control.
// The control is created, given its site, sized and activated in place in
// its parent; its own window then carries the control id, so the dialog
// manager, GetDlgItem and CWnd wrappers all see the control itself. The
// site follows the window: when the window is destroyed (by its parent or
// by anyone) the control is closed and released.
#include "afxdisp.h"
#include "ocx/occ_strings.h"

#include <map>
#include <mutex>

namespace {

// Guards the map returned by Sites(). FromHandle, CreateControl and Release take it just around
// their map access, so it is not held while a control is called; a control's callback that looks
// up a site would otherwise block on its own thread's lock.
std::mutex g_sitesLock;
// Window handle to site, built on first use. Callers must hold g_sitesLock. An entry exists from
// the end of CreateControl until Release, and its presence is what tells ControlSubclassProc that
// a site is still alive.
std::map<HWND, COleControlSite*>& Sites() {
    static std::map<HWND, COleControlSite*> sites;
    return sites;
}

// Windows identifies a subclass by procedure and id together, so SetWindowSubclass and
// RemoveWindowSubclass must be given this same value.
const UINT_PTR kSubclassId = 0x4F434358;  // "OCCX"

// Without a screen DC the caps query yields 0; 96 then stands in, which keeps PixelsToHimetric
// from dividing by zero.
int PixelsPerInch(bool bX) {
    HDC dc = ::GetDC(nullptr);
    int n = ::GetDeviceCaps(dc, bX ? LOGPIXELSX : LOGPIXELSY);
    ::ReleaseDC(nullptr, dc);
    return n > 0 ? n : 96;
}

// Sizes in 0.01 mm (what the control's extent is measured in).
LONG PixelsToHimetric(LONG n, bool bX) { return ::MulDiv(n, 2540, PixelsPerInch(bX)); }
// MulDiv rounds to the nearest unit, so a pixel size survives the round trip. At 96 per inch, 100
// pixels become 2646 (2645.83 rounded), and 2646 comes back as 100.
LONG HimetricToPixels(LONG n, bool bX) { return ::MulDiv(n, PixelsPerInch(bX), 2540); }

}  // namespace

// ---- The COM side of the site

class COleControlSite::XSite final : public IOleClientSite, public IOleInPlaceSite, public IOleControlSite, public IDispatch {
public:
    // The site starts with one reference, which belongs to the owner and is given back in
    // ~COleControlSite. The frame only stores the pointer here, so it may be passed before
    // construction is complete.
    explicit XSite(COleControlSite* pOwner) : m_pOwner(pOwner), m_frame(this) {}

    COleControlSite* m_pOwner;  // NULL once the site is gone (a control may hold us longer)

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (ppv == nullptr) return E_POINTER;
        *ppv = nullptr;
        // Each interface has its own base subobject, so the cast must name the right one before
        // the pointer becomes void*. IUnknown is answered with the IOleClientSite base each time,
        // because COM compares that pointer to establish identity.
        if (riid == IID_IUnknown || riid == IID_IOleClientSite)
            *ppv = static_cast<IOleClientSite*>(this);
        else if (riid == IID_IOleWindow || riid == IID_IOleInPlaceSite)
            *ppv = static_cast<IOleInPlaceSite*>(this);
        else if (riid == IID_IOleControlSite)
            *ppv = static_cast<IOleControlSite*>(this);
        else if (riid == IID_IDispatch)
            *ppv = static_cast<IDispatch*>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(::InterlockedIncrement(&m_cRef)); }
    // The count is kept in a local because the object, m_cRef included, may be gone by the return.
    // The private destructor keeps outside code from deleting the site past its count.
    STDMETHODIMP_(ULONG) Release() override {
        LONG n = ::InterlockedDecrement(&m_cRef);
        if (n == 0) delete this;
        return static_cast<ULONG>(n);
    }

    // IOleClientSite
    STDMETHODIMP SaveObject() override { return S_OK; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** ppmk) override {
        if (ppmk) *ppmk = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP GetContainer(IOleContainer** ppContainer) override {
        if (ppContainer) *ppContainer = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP ShowObject() override { return S_OK; }
    STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
    STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }

    // IOleWindow, IOleInPlaceSite
    STDMETHODIMP GetWindow(HWND* phwnd) override {
        // The control's window is created as a child of the window given here. Once the owner is
        // gone the answer is NULL with E_FAIL, not a stale parent handle.
        if (phwnd == nullptr) return E_POINTER;
        *phwnd = m_pOwner ? m_pOwner->m_hWndParent : nullptr;
        return *phwnd ? S_OK : E_FAIL;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP CanInPlaceActivate() override { return m_pOwner ? S_OK : S_FALSE; }
    STDMETHODIMP OnInPlaceActivate() override { return S_OK; }
    STDMETHODIMP OnUIActivate() override { return S_OK; }
    // Called by the control while it activates, normally from inside DoVerb in CreateControl. It
    // supplies the frame, the position in the parent's client coordinates and the clip area. The
    // frame pointer is returned with a reference that the control must release.
    STDMETHODIMP GetWindowContext(IOleInPlaceFrame** ppFrame, IOleInPlaceUIWindow** ppDoc, LPRECT lprcPosRect,
                                  LPRECT lprcClipRect, LPOLEINPLACEFRAMEINFO lpFrameInfo) override {
        if (ppFrame == nullptr || ppDoc == nullptr || lprcPosRect == nullptr || lprcClipRect == nullptr)
            return E_POINTER;
        if (m_pOwner == nullptr) return E_UNEXPECTED;
        *ppFrame = &m_frame;
        // The frame has no count of its own: this raises the count of the whole site, which
        // therefore outlives a control that still holds the frame.
        m_frame.AddRef();
        *ppDoc = nullptr;  // no document window between the frame and the control
        *lprcPosRect = m_pOwner->m_rect;
        // The control may draw anywhere in the parent's client area.
        ::GetClientRect(m_pOwner->m_hWndParent, lprcClipRect);
        // The frame information is treated as optional. No accelerator table is offered, hence the
        // null handle together with a count of 0.
        if (lpFrameInfo != nullptr) {
            lpFrameInfo->fMDIApp = FALSE;
            lpFrameInfo->hwndFrame = ::GetAncestor(m_pOwner->m_hWndParent, GA_ROOT);
            lpFrameInfo->haccel = nullptr;
            lpFrameInfo->cAccelEntries = 0;
        }
        return S_OK;
    }
    STDMETHODIMP Scroll(SIZE) override { return E_NOTIMPL; }
    STDMETHODIMP OnUIDeactivate(BOOL) override { return S_OK; }
    STDMETHODIMP OnInPlaceDeactivate() override { return S_OK; }
    STDMETHODIMP DiscardUndoState() override { return S_OK; }
    STDMETHODIMP DeactivateAndUndo() override { return E_NOTIMPL; }
    STDMETHODIMP OnPosRectChange(LPCRECT lprcPosRect) override {
        // The control asks for another place: granted as asked.
        if (lprcPosRect == nullptr) return E_POINTER;
        if (m_pOwner == nullptr) return E_UNEXPECTED;
        // The new place is stored first, so a later GetWindowContext reports the same rectangle.
        // During the activation in CreateControl m_pInPlaceObject is still null; the request is
        // then only recorded. Position and clip are the same rectangle here, so the control is not
        // cut off.
        m_pOwner->m_rect = *lprcPosRect;
        if (m_pOwner->m_pInPlaceObject) m_pOwner->m_pInPlaceObject->SetObjectRects(lprcPosRect, lprcPosRect);
        return S_OK;
    }

    // IOleControlSite
    STDMETHODIMP OnControlInfoChanged() override { return S_OK; }
    STDMETHODIMP LockInPlaceActive(BOOL) override { return S_OK; }
    STDMETHODIMP GetExtendedControl(IDispatch** ppDisp) override {
        if (ppDisp) *ppDisp = nullptr;
        return E_NOTIMPL;
    }
    // Converts in whichever direction the flags ask, with the horizontal and vertical resolution
    // applied separately. Positions and sizes are treated alike. If both direction bits are set,
    // himetric to container wins; with neither the call is rejected and both points stay
    // untouched.
    STDMETHODIMP TransformCoords(POINTL* pPtlHimetric, POINTF* pPtfContainer, DWORD dwFlags) override {
        if (pPtlHimetric == nullptr || pPtfContainer == nullptr) return E_POINTER;
        if (dwFlags & XFORMCOORDS_HIMETRICTOCONTAINER) {
            pPtfContainer->x = static_cast<float>(HimetricToPixels(pPtlHimetric->x, true));
            pPtfContainer->y = static_cast<float>(HimetricToPixels(pPtlHimetric->y, false));
        } else if (dwFlags & XFORMCOORDS_CONTAINERTOHIMETRIC) {
            // The cast drops the fraction before the conversion: 100.7 pixels count as 100, which
            // is 2646 at 96 per inch.
            pPtlHimetric->x = PixelsToHimetric(static_cast<LONG>(pPtfContainer->x), true);
            pPtlHimetric->y = PixelsToHimetric(static_cast<LONG>(pPtfContainer->y), false);
        } else {
            return E_INVALIDARG;
        }
        return S_OK;
    }
    // S_FALSE tells the control that the key was not handled here, so it goes on with its own
    // processing.
    STDMETHODIMP TranslateAccelerator(MSG*, DWORD) override { return S_FALSE; }
    STDMETHODIMP OnFocus(BOOL) override { return S_OK; }
    STDMETHODIMP ShowPropertyFrame() override { return E_NOTIMPL; }

    // IDispatch: the ambient properties.
    STDMETHODIMP GetTypeInfoCount(UINT* pctinfo) override {
        if (pctinfo == nullptr) return E_POINTER;
        *pctinfo = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) override {
        if (ppTInfo) *ppTInfo = nullptr;
        return DISP_E_BADINDEX;
    }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    // Ambient properties are read-only and take no arguments. The flag is tested as a bit, so a
    // caller that combines property get with method call is served too. The value itself comes
    // from GetAmbientProperty, and an unknown id or a departed owner both look like a missing
    // member.
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD wFlags, DISPPARAMS* p, VARIANT* pResult, EXCEPINFO*,
                        UINT*) override {
        if (!(wFlags & DISPATCH_PROPERTYGET)) return DISP_E_MEMBERNOTFOUND;
        if (p != nullptr && p->cArgs != 0) return DISP_E_BADPARAMCOUNT;
        VARIANT v;
        ::VariantInit(&v);
        if (m_pOwner == nullptr || !m_pOwner->GetAmbientProperty(id, &v)) return DISP_E_MEMBERNOTFOUND;
        // A caller that wants no result still had the value built, and a string or font in it must
        // be freed. Otherwise the plain copy below hands ownership to the caller, so v must not be
        // cleared after it.
        if (pResult == nullptr) {
            ::VariantClear(&v);
            return S_OK;
        }
        *pResult = v;
        return S_OK;
    }

private:
    // The in-place frame: the top-level window that holds the parent. It
    // has no menus, tool space or status bar to lend to a control.
    class XFrame : public IOleInPlaceFrame {
    public:
        explicit XFrame(XSite* pOuter) : m_pOuter(pOuter) {}
        STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
            if (ppv == nullptr) return E_POINTER;
            *ppv = nullptr;
            // The frame is a COM object with its own identity: it answers IUnknown with itself and
            // does not lead back to the site's interfaces, although both share one lifetime
            // through AddRef and Release.
            if (riid == IID_IUnknown || riid == IID_IOleWindow || riid == IID_IOleInPlaceUIWindow ||
                riid == IID_IOleInPlaceFrame) {
                *ppv = static_cast<IOleInPlaceFrame*>(this);
                AddRef();
                return S_OK;
            }
            return E_NOINTERFACE;
        }
        STDMETHODIMP_(ULONG) AddRef() override { return m_pOuter->AddRef(); }
        STDMETHODIMP_(ULONG) Release() override { return m_pOuter->Release(); }
        STDMETHODIMP GetWindow(HWND* phwnd) override {
            if (phwnd == nullptr) return E_POINTER;
            // Read through the site on each call, so a control that keeps the frame after the
            // owner is destroyed gets E_FAIL.
            COleControlSite* pSite = m_pOuter->m_pOwner;
            *phwnd = pSite ? ::GetAncestor(pSite->m_hWndParent, GA_ROOT) : nullptr;
            return *phwnd ? S_OK : E_FAIL;
        }
        STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
        STDMETHODIMP GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
        STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
        STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
        STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) override { return S_OK; }
        STDMETHODIMP InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return E_NOTIMPL; }
        STDMETHODIMP SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
        STDMETHODIMP RemoveMenus(HMENU) override { return E_NOTIMPL; }
        STDMETHODIMP SetStatusText(LPCOLESTR) override { return S_OK; }
        STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }
        STDMETHODIMP TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

    private:
        XSite* m_pOuter;
    };

    ~XSite() = default;
    LONG m_cRef = 1;
    XFrame m_frame;
};

// ---- COleControlSite

COleControlSite::COleControlSite()
    : m_hWnd(nullptr),
      m_hWndParent(nullptr),
      m_nID(0),
      m_clsid(CLSID_NULL),
      m_pObject(nullptr),
      m_pInPlaceObject(nullptr),
      m_pDispatch(nullptr),
      m_dwMiscStatus(0),
      m_hrCreate(S_OK),
      m_xSite(new XSite(this)) {}

// Release comes first because a closing control may still call back and needs a live owner.
// Clearing m_pOwner then makes later calls on a reference the control kept fail cleanly, and the
// last step gives up the owner's own reference.
COleControlSite::~COleControlSite() {
    Release();
    m_xSite->m_pOwner = nullptr;
    m_xSite->Release();
}

// Returns null for a window that is not a hosted control. The lock covers the lookup only; the
// pointer is borrowed and is valid only until the site is destroyed.
COleControlSite* PASCAL COleControlSite::FromHandle(HWND hWnd) {
    std::lock_guard<std::mutex> lock(g_sitesLock);
    auto it = Sites().find(hWnd);
    return it == Sites().end() ? nullptr : it->second;
}

// Runs create, initialise, set site, size, activate and fetch the window as one chain: hr carries
// the first failure past the remaining steps to a single cleanup. On FALSE the control is already
// released, m_hrCreate holds the reason, and the caller still has to delete the site.
BOOL COleControlSite::CreateControl(CWnd* pWndCtrl, REFCLSID clsid, LPCTSTR lpszWindowName, DWORD dwStyle,
                                    const RECT& rect, HWND hWndParent, UINT nID) {
    m_clsid = clsid;
    m_strWindowName = lpszWindowName ? lpszWindowName : "";
    m_rect = rect;
    m_hWndParent = hWndParent;
    m_nID = nID;
    IOleClientSite* pClientSite = static_cast<IOleClientSite*>(m_xSite);

    HRESULT hr = ::CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER, IID_IOleObject,
                                    reinterpret_cast<void**>(&m_pObject));
    if (SUCCEEDED(hr)) {
        m_pObject->GetMiscStatus(DVASPECT_CONTENT, &m_dwMiscStatus);
        // Some controls read ambient properties while they initialise.
        if (m_dwMiscStatus & OLEMISC_SETCLIENTSITEFIRST) hr = m_pObject->SetClientSite(pClientSite);
    }
    if (SUCCEEDED(hr)) {
        IPersistStreamInit* pInit = nullptr;
        // A control without this interface has no fresh state to set up and is accepted as it is;
        // a failing InitNew, however, ends the creation.
        if (SUCCEEDED(m_pObject->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&pInit)))) {
            hr = pInit->InitNew();
            pInit->Release();
        }
    }
    // The usual order, with the site set after initialisation. The flag test mirrors the one
    // above, so the site is set exactly once on either path.
    if (SUCCEEDED(hr) && !(m_dwMiscStatus & OLEMISC_SETCLIENTSITEFIRST)) hr = m_pObject->SetClientSite(pClientSite);
    if (SUCCEEDED(hr)) {
        // At 96 per inch a 200 by 100 pixel rectangle is passed as 5292 by 2646.
        SIZEL size = {PixelsToHimetric(m_rect.Width(), true), PixelsToHimetric(m_rect.Height(), false)};
        m_pObject->SetExtent(DVASPECT_CONTENT, &size);  // a control with a fixed size may refuse
        // DoVerb gets a copy because the control may call OnPosRectChange while it activates, and
        // that rewrites m_rect.
        RECT rc = m_rect;
        hr = m_pObject->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, pClientSite, 0, hWndParent, &rc);
    }
    if (SUCCEEDED(hr))
        hr = m_pObject->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&m_pInPlaceObject));
    if (SUCCEEDED(hr)) {
        hr = m_pInPlaceObject->GetWindow(&m_hWnd);
        // A windowless control has nothing to put the id on.
        if (SUCCEEDED(hr) && !::IsWindow(m_hWnd)) hr = E_NOTIMPL;
    }
    // Nothing is registered or subclassed yet at this point. Release copes with that, whichever of
    // the pointers have been filled in.
    if (FAILED(hr)) {
        m_hrCreate = hr;
        Release();
        return FALSE;
    }
    // Optional: a control without IDispatch is still hosted, with m_pDispatch left null.
    m_pObject->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&m_pDispatch));

    // The window as the dialog manager expects a control: its id, and the
    // caller's visibility, tab stop and group bits.
    ::SetWindowLongPtrA(m_hWnd, GWLP_ID, static_cast<LONG_PTR>(nID));
    // These four bits come from the caller and the rest of the control's own style is kept.
    // WS_VISIBLE is left out of the written style and applied through ShowWindow instead, so that
    // Windows really shows the window; SW_SHOWNA does so without activating it.
    const DWORD kPassed = WS_VISIBLE | WS_DISABLED | WS_TABSTOP | WS_GROUP;
    DWORD style = static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_STYLE));
    ::SetWindowLongPtrA(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>((style & ~kPassed) | (dwStyle & kPassed & ~WS_VISIBLE)));
    ::ShowWindow(m_hWnd, (dwStyle & WS_VISIBLE) ? SW_SHOWNA : SW_HIDE);
    {
        std::lock_guard<std::mutex> lock(g_sitesLock);
        // Registered before the subclass is installed, so that ControlSubclassProc finds the entry
        // whenever WM_NCDESTROY arrives.
        Sites()[m_hWnd] = this;
    }
    ::SetWindowSubclass(m_hWnd, &COleControlSite::ControlSubclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
    if (pWndCtrl != nullptr && !pWndCtrl->SubclassWindow(m_hWnd)) {
        // Release clears m_hWnd, hence the copy. It also removes the subclass before the window is
        // destroyed; with the subclass still in place WM_NCDESTROY would delete this site, and
        // CWnd::CreateControl would then delete it a second time.
        HWND hWnd = m_hWnd;
        m_hrCreate = E_FAIL;
        Release();
        if (::IsWindow(hWnd)) ::DestroyWindow(hWnd);
        return FALSE;
    }
    return TRUE;
}

// Detaches from the window first, then lets go of the control. Each member is cleared as it is
// dropped, so a second call does nothing; the destructor relies on that after DestroyControl or a
// failed creation.
void COleControlSite::Release() {
    if (m_hWnd != nullptr) {
        ::RemoveWindowSubclass(m_hWnd, &COleControlSite::ControlSubclassProc, kSubclassId);
        // The lock ends with this block, before Close below runs the control's code. Removing
        // subclass and entry this early also means that a window destroyed by Close no longer
        // reaches ControlSubclassProc.
        std::lock_guard<std::mutex> lock(g_sitesLock);
        Sites().erase(m_hWnd);
        m_hWnd = nullptr;
    }
    if (m_pInPlaceObject) {
        m_pInPlaceObject->Release();
        m_pInPlaceObject = nullptr;
    }
    if (m_pDispatch) {
        m_pDispatch->Release();
        m_pDispatch = nullptr;
    }
    if (m_pObject) {
        // The member is cleared before Close, so a nested call to Release finds nothing left to
        // close. SetClientSite(nullptr) makes the control drop its reference to the site while the
        // object is still held here.
        LPOLEOBJECT pObject = m_pObject;
        m_pObject = nullptr;
        pObject->Close(OLECLOSE_NOSAVE);
        pObject->SetClientSite(nullptr);
        pObject->Release();
    }
}

// The site must have been created with new and must not be used after this call. The handle is
// copied because Release clears m_hWnd.
void COleControlSite::DestroyControl() {
    HWND hWnd = m_hWnd;
    Release();
    // Closing deactivates the control, which destroys its window; one that
    // stays is destroyed here.
    if (hWnd != nullptr && ::IsWindow(hWnd)) ::DestroyWindow(hWnd);
    delete this;
}

// Ties the site's life to the window. WM_NCDESTROY is the last message a window receives, so
// nothing needs the site after it; other messages pass straight through.
LRESULT CALLBACK COleControlSite::ControlSubclassProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                                      DWORD_PTR dwRefData) {
    if (msg != WM_NCDESTROY) return ::DefSubclassProc(hWnd, msg, wParam, lParam);
    // The window goes first (its parent is being destroyed, or someone
    // destroyed it): the control handles that, then it is closed and
    // released with its site.
    LRESULT result = ::DefSubclassProc(hWnd, msg, wParam, lParam);
    auto* pSite = reinterpret_cast<COleControlSite*>(dwRefData);
    // The control's handling of the message may already have led to the site being released.
    // dwRefData could then point to a deleted object, so the pointer is only compared with the map
    // entry and not followed until they match.
    if (FromHandle(hWnd) == pSite) {
        delete pSite;  // its destructor closes and releases the control
    }
    return result;
}

// Fills pvar and returns TRUE, or returns FALSE when there is no value, which Invoke reports as a
// missing member. On TRUE the caller owns the content and must clear it, which matters for the
// name and the font.
BOOL COleControlSite::GetAmbientProperty(DISPID dwDispID, VARIANT* pvar) {
    ::VariantInit(pvar);
    switch (dwDispID) {
        // User mode tells the control that it is running, not being laid out in a designer.
        case DISPID_AMBIENT_USERMODE:
        case DISPID_AMBIENT_AUTOCLIP:
            pvar->vt = VT_BOOL;
            pvar->boolVal = VARIANT_TRUE;
            return TRUE;
        case DISPID_AMBIENT_UIDEAD:
        case DISPID_AMBIENT_SHOWGRABHANDLES:
        case DISPID_AMBIENT_SHOWHATCHING:
        case DISPID_AMBIENT_DISPLAYASDEFAULT:
        case DISPID_AMBIENT_MESSAGEREFLECT:  // notifications go to the parent as they are
        case DISPID_AMBIENT_SUPPORTSMNEMONICS:
            pvar->vt = VT_BOOL;
            pvar->boolVal = VARIANT_FALSE;
            return TRUE;
        case DISPID_AMBIENT_BACKCOLOR:
            pvar->vt = VT_I4;
            // System colours are read at the time of the call and passed as plain RGB values, so a
            // control that caches one does not follow later changes.
            pvar->lVal = static_cast<LONG>(::GetSysColor(COLOR_BTNFACE));
            return TRUE;
        case DISPID_AMBIENT_FORECOLOR:
            pvar->vt = VT_I4;
            pvar->lVal = static_cast<LONG>(::GetSysColor(COLOR_BTNTEXT));
            return TRUE;
        case DISPID_AMBIENT_LOCALEID:
            pvar->vt = VT_I4;
            pvar->lVal = static_cast<LONG>(::GetUserDefaultLCID());
            return TRUE;
        case DISPID_AMBIENT_APPEARANCE:  // 3-D
            pvar->vt = VT_I2;
            pvar->iVal = 1;
            return TRUE;
        case DISPID_AMBIENT_TEXTALIGN:  // general: numbers right, text left
            pvar->vt = VT_I2;
            pvar->iVal = 0;
            return TRUE;
        case DISPID_AMBIENT_DISPLAYNAME:
            pvar->vt = VT_BSTR;
            // A new string for each request, owned by the caller; if none could be made, the
            // property counts as unavailable.
            pvar->bstrVal = AfxAnsiToBstr(m_strWindowName);
            return pvar->bstrVal != nullptr;
        case DISPID_AMBIENT_FONT: {
            // The parent's font (a dialog's template font), else the GUI font.
            HFONT hFont = reinterpret_cast<HFONT>(::SendMessageA(m_hWndParent, WM_GETFONT, 0, 0));
            if (hFont == nullptr) hFont = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
            LOGFONTW lf{};
            if (!::GetObjectW(hFont, sizeof lf, &lf)) return FALSE;
            FONTDESC fd{};
            fd.cbSizeofstruct = sizeof fd;
            // Points into lf, which must therefore stay in scope until OleCreateFontIndirect has
            // read it.
            fd.lpstrName = lf.lfFaceName;
            // A LOGFONT height may be negative, so the sign is dropped before the conversion to
            // points. A height of -12 at 96 per inch gives 12 * 72 / 96 = 9 points, stored as
            // 90000; -11 gives 8.25, rounded to 8 and stored as 80000.
            LONG height = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
            // Points in units of 1/10000.
            fd.cySize.int64 = static_cast<LONGLONG>(::MulDiv(height, 72, PixelsPerInch(false))) * 10000;
            fd.sWeight = static_cast<SHORT>(lf.lfWeight);
            fd.sCharset = lf.lfCharSet;
            fd.fItalic = lf.lfItalic != 0;
            fd.fUnderline = lf.lfUnderline != 0;
            fd.fStrikethrough = lf.lfStrikeOut != 0;
            IFontDisp* pFont = nullptr;
            if (FAILED(::OleCreateFontIndirect(&fd, IID_IFontDisp, reinterpret_cast<void**>(&pFont)))) return FALSE;
            pvar->vt = VT_DISPATCH;
            // The reference made by OleCreateFontIndirect moves into the variant, so there is no
            // Release here.
            pvar->pdispVal = pFont;
            return TRUE;
        }
        default: return FALSE;
    }
}

// ---- Creation through CWnd

BOOL CWnd::CreateControl(REFCLSID clsid, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                         UINT nID) {
    // A CWnd can carry one window only, and the control needs an existing parent window to
    // activate in.
    if (m_hWnd != nullptr || pParentWnd == nullptr || pParentWnd->GetSafeHwnd() == nullptr) return FALSE;
    // On success the site is not stored in the CWnd: it belongs to the control's window, is found
    // again through FromHandle, and is deleted by ControlSubclassProc or DestroyControl. Only a
    // failed creation leaves it to be deleted here.
    COleControlSite* pSite = new COleControlSite;
    if (!pSite->CreateControl(this, clsid, lpszWindowName, dwStyle, rect, pParentWnd->GetSafeHwnd(), nID)) {
        delete pSite;
        return FALSE;
    }
    return TRUE;
}

BOOL CWnd::CreateControl(LPCTSTR pszClass, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                         CWnd* pParentWnd, UINT nID) {
    if (pszClass == nullptr) return FALSE;
    BSTR name = AfxAnsiToBstr(pszClass);
    if (name == nullptr) return FALSE;
    CLSID clsid;
    // A leading brace selects the textual CLSID form; other text is looked up in the registry as a
    // ProgID, such as "Vendor.Control.1".
    HRESULT hr = name[0] == L'{' ? ::CLSIDFromString(name, &clsid) : ::CLSIDFromProgID(name, &clsid);
    ::SysFreeString(name);
    if (FAILED(hr)) return FALSE;
    return CreateControl(clsid, lpszWindowName, dwStyle, rect, pParentWnd, nID);
}

COleControlSite* CWnd::GetControlSite() const { return m_hWnd ? COleControlSite::FromHandle(m_hWnd) : nullptr; }

// The pointer is borrowed, with no reference added: a caller that keeps it beyond the control's
// life must call AddRef. Null means that the window hosts no control.
LPUNKNOWN CWnd::GetControlUnknown() {
    COleControlSite* pSite = GetControlSite();
    return pSite ? static_cast<LPUNKNOWN>(pSite->m_pObject) : nullptr;
}
