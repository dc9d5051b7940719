/*
 * Implements a small COM control under the web browser's class identifier, with a static class
 * factory that creates it. A container creates a Control through the factory, gives it a site and
 * calls DoVerb, which makes the child window; navigation and size requests then arrive through
 * Invoke. Each navigation goes into a list shared by the module's controls and, if a log file is
 * named, into that file. The class object is reached either through Register, for the running
 * process, or through ClassFactory, for a DLL's entry point. SetModule has to come before the
 * first window, as the window class is registered under that module.
 */
#include "BrowserStandIn.h"

#include <ole2.h>
#include <olectl.h>

#include <fstream>

namespace browser_standin {

namespace {

// The same identifier that CExplorer::GetClsid returns, so the wrapper creates this control
// without knowing the difference.
const CLSID kClsid = {0x8856F961, 0x340A, 0x11D0, {0xA9, 0x6B, 0x00, 0xC0, 0x4F, 0xD7, 0x05, 0xA2}};
// The first three must stay equal to the identifiers in CExplorer, because calls are matched by
// number alone: GetIDsOfNames resolves no name.
enum : DISPID { kNavigate = 104, kWidth = 208, kHeight = 209, kLocationURL = 211 };
const char kWindowClass[] = "ZorBrowserStandIn";

std::vector<std::string> g_navigations;
std::string g_logFile;
// Zero means that the class object is not registered; Register and Revoke both rely on it.
DWORD g_cookie = 0;
// While null, the window class belongs to the module of the process's executable.
HINSTANCE g_hInstance = nullptr;

// The log file: the one set, else the one the environment names.
std::string LogFile() {
    if (!g_logFile.empty()) return g_logFile;
    char path[MAX_PATH] = {};
    DWORD n = ::GetEnvironmentVariableA("ZOR_BROWSER_LOG", path, MAX_PATH);
    // For a value that does not fit, the call returns the size needed, which is at least MAX_PATH,
    // and the log is then left off. The variable is read anew for each navigation, so it can be
    // set after the module was loaded.
    return n > 0 && n < MAX_PATH ? std::string(path) : std::string();
}

// Declared ahead because the window class needs its address before Control, whose WndProc it
// calls, is defined.
LRESULT CALLBACK ControlWndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

void EnsureWindowClass() {
    HINSTANCE hInstance = g_hInstance != nullptr ? g_hInstance : ::GetModuleHandleA(nullptr);
    WNDCLASSA existing;
    // DoVerb calls this for each new window; a class already registered for the module is left as
    // it is.
    if (::GetClassInfoA(hInstance, kWindowClass, &existing)) return;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = &ControlWndProc;
    wc.hInstance = hInstance;
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kWindowClass;
    ::RegisterClassA(&wc);
}

std::string Narrow(const wchar_t* w) {
    if (w == nullptr) return std::string();
    // With a length of -1 the count includes the terminating zero: "abc" gives 4, so the string
    // gets 3 characters. A count of 1 is an empty text and needs no second call.
    int n = ::WideCharToMultiByte(CP_ACP, 0, w, -1, nullptr, 0, nullptr, nullptr);
    std::string s(n > 0 ? static_cast<size_t>(n - 1) : 0, '\0');
    if (n > 1) ::WideCharToMultiByte(CP_ACP, 0, w, -1, &s[0], n, nullptr, nullptr);
    return s;
}

// One object behind three interfaces, counted by a single reference count. It lives on the heap
// and deletes itself in Release; its window may go earlier, through Close or with the parent
// window.
class Control final : public IDispatch, public IOleObject, public IOleInPlaceObject {
public:
    // IUnknown
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (ppv == nullptr) return E_POINTER;
        // IUnknown is answered through the IDispatch base each time, since COM compares objects by
        // that pointer and it must not vary.
        if (riid == IID_IUnknown || riid == IID_IDispatch) *ppv = static_cast<IDispatch*>(this);
        else if (riid == IID_IOleObject) *ppv = static_cast<IOleObject*>(this);
        else if (riid == IID_IOleWindow || riid == IID_IOleInPlaceObject) *ppv = static_cast<IOleInPlaceObject*>(this);
        else {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(::InterlockedIncrement(&m_cRef)); }
    STDMETHODIMP_(ULONG) Release() override {
        LONG n = ::InterlockedDecrement(&m_cRef);
        if (n == 0) {
            // The window goes first: its messages still reach WndProc, which uses this object
            // through the window's user data. The count is held in a local, so it can be returned
            // after the delete.
            DestroyWin();
            if (m_pSite != nullptr) m_pSite->Release();
            delete this;
        }
        return static_cast<ULONG>(n);
    }

    // IDispatch: by identifier only.
    STDMETHODIMP GetTypeInfoCount(UINT* p) override {
        if (p != nullptr) *p = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD wFlags, DISPPARAMS* p, VARIANT* pResult, EXCEPINFO*,
                        UINT*) override {
        if (id == kNavigate && (wFlags & DISPATCH_METHOD)) {
            if (p == nullptr || p->cArgs < 1) return DISP_E_BADPARAMCOUNT;
            // Arguments travel last first, so the address is the last of the array: index 4 for
            // the five that CExplorer::Navigate passes.
            const VARIANT& first = p->rgvarg[p->cArgs - 1];
            BSTR url = nullptr;
            // The address may come as a string, as a reference to a string, or as a reference to a
            // variant holding a string. Anything else is a type mismatch, and nothing is recorded.
            if (first.vt == VT_BSTR) url = first.bstrVal;
            else if (first.vt == (VT_BSTR | VT_BYREF) && first.pbstrVal != nullptr) url = *first.pbstrVal;
            else if (first.vt == (VT_VARIANT | VT_BYREF) && first.pvarVal != nullptr && first.pvarVal->vt == VT_BSTR)
                url = first.pvarVal->bstrVal;
            else return DISP_E_TYPEMISMATCH;
            m_url = Narrow(url);
            g_navigations.push_back(m_url);
            const std::string log = LogFile();
            // The stream is a temporary that closes at the end of the statement, so the line can
            // be read from the file as soon as the call returns.
            if (!log.empty()) std::ofstream(log, std::ios::app) << "Navigate " << m_url << "\n";
            if (m_hWnd != nullptr) ::InvalidateRect(m_hWnd, nullptr, TRUE);
            return S_OK;
        }
        if ((id == kWidth || id == kHeight || id == kLocationURL) && (wFlags & DISPATCH_PROPERTYGET)) {
            if (pResult == nullptr) return E_POINTER;
            ::VariantInit(pResult);
            if (id == kLocationURL) {
                std::wstring w(m_url.begin(), m_url.end());
                pResult->vt = VT_BSTR;
                pResult->bstrVal = ::SysAllocString(w.c_str());
                return S_OK;
            }
            // The size is that of the client area, without the border: a window 260 pixels wide
            // with 1 pixel of border on each side reports 258. Before DoVerb has made a window,
            // both values are 0.
            RECT rc = {0, 0, 0, 0};
            if (m_hWnd != nullptr) ::GetClientRect(m_hWnd, &rc);
            pResult->vt = VT_I4;
            pResult->lVal = id == kWidth ? rc.right - rc.left : rc.bottom - rc.top;
            return S_OK;
        }
        // Setting the size succeeds but changes nothing; SetObjectRects is what resizes the
        // window.
        if ((id == kWidth || id == kHeight) && (wFlags & DISPATCH_PROPERTYPUT)) return S_OK;
        return DISP_E_MEMBERNOTFOUND;
    }

    // IOleObject
    STDMETHODIMP SetClientSite(IOleClientSite* pSite) override {
        if (m_pSite != nullptr) m_pSite->Release();
        m_pSite = pSite;
        if (m_pSite != nullptr) m_pSite->AddRef();
        return S_OK;
    }
    // The site handed out carries a reference of its own, which the caller releases. Without a
    // site the result is null and still S_OK.
    STDMETHODIMP GetClientSite(IOleClientSite** pp) override {
        if (pp == nullptr) return E_POINTER;
        *pp = m_pSite;
        if (m_pSite != nullptr) m_pSite->AddRef();
        return S_OK;
    }
    STDMETHODIMP SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
    STDMETHODIMP Close(DWORD) override {
        DestroyWin();
        return S_OK;
    }
    STDMETHODIMP SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    STDMETHODIMP InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
    // Whatever the verb, the first call creates the window and later ones leave it alone. The
    // object goes along as the creation parameter, from which WndProc learns whose window it is.
    STDMETHODIMP DoVerb(LONG, LPMSG, IOleClientSite*, LONG, HWND hwndParent, LPCRECT lprc) override {
        if (m_hWnd != nullptr) return S_OK;
        if (hwndParent == nullptr || lprc == nullptr) return E_INVALIDARG;
        EnsureWindowClass();
        m_hWnd = ::CreateWindowExA(0, kWindowClass, "", WS_CHILD | WS_VISIBLE | WS_BORDER, lprc->left, lprc->top,
                                   lprc->right - lprc->left, lprc->bottom - lprc->top, hwndParent, nullptr,
                                   g_hInstance != nullptr ? g_hInstance : ::GetModuleHandleA(nullptr), this);
        return m_hWnd != nullptr ? S_OK : E_FAIL;
    }
    STDMETHODIMP EnumVerbs(IEnumOLEVERB**) override { return OLEOBJ_E_NOVERBS; }
    STDMETHODIMP Update() override { return S_OK; }
    STDMETHODIMP IsUpToDate() override { return S_OK; }
    STDMETHODIMP GetUserClassID(CLSID* p) override {
        if (p == nullptr) return E_POINTER;
        *p = kClsid;
        return S_OK;
    }
    STDMETHODIMP GetUserType(DWORD, LPOLESTR*) override { return OLE_S_USEREG; }
    STDMETHODIMP SetExtent(DWORD, SIZEL*) override { return S_OK; }
    STDMETHODIMP GetExtent(DWORD, SIZEL*) override { return E_NOTIMPL; }
    STDMETHODIMP Advise(IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
    STDMETHODIMP Unadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    STDMETHODIMP EnumAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }
    STDMETHODIMP GetMiscStatus(DWORD, DWORD* p) override {
        if (p == nullptr) return E_POINTER;
        *p = OLEMISC_SETCLIENTSITEFIRST | OLEMISC_INSIDEOUT | OLEMISC_ACTIVATEWHENVISIBLE;
        return S_OK;
    }
    STDMETHODIMP SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

    // IOleWindow, IOleInPlaceObject
    STDMETHODIMP GetWindow(HWND* p) override {
        if (p == nullptr) return E_POINTER;
        *p = m_hWnd;
        return m_hWnd != nullptr ? S_OK : E_FAIL;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    // The window survives deactivation; Close or the last Release destroys it.
    STDMETHODIMP InPlaceDeactivate() override { return S_OK; }
    STDMETHODIMP UIDeactivate() override { return S_OK; }
    STDMETHODIMP SetObjectRects(LPCRECT lprc, LPCRECT) override {
        if (m_hWnd != nullptr && lprc != nullptr)
            ::MoveWindow(m_hWnd, lprc->left, lprc->top, lprc->right - lprc->left, lprc->bottom - lprc->top, TRUE);
        return S_OK;
    }
    STDMETHODIMP ReactivateAndUndo() override { return E_NOTIMPL; }

    static LRESULT CALLBACK WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        if (msg == WM_NCCREATE) {
            // WM_NCCREATE brings the object's pointer, kept in the window's user data from then
            // on. Messages that arrive before it find null there, hence the checks on self below.
            auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
            ::SetWindowLongPtrA(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
        }
        auto* self = reinterpret_cast<Control*>(::GetWindowLongPtrA(hWnd, GWLP_USERDATA));
        if (msg == WM_PAINT && self != nullptr) {
            PAINTSTRUCT ps;
            HDC dc = ::BeginPaint(hWnd, &ps);
            RECT rc;
            ::GetClientRect(hWnd, &rc);
            // The viewer page's background colour, and the address shown.
            HBRUSH brush = ::CreateSolidBrush(RGB(0, 0, 0xA0));
            ::FillRect(dc, &rc, brush);
            ::DeleteObject(brush);
            ::SetBkMode(dc, TRANSPARENT);
            ::SetTextColor(dc, RGB(255, 255, 255));
            std::string text = self->m_url.empty() ? std::string("(browser)") : self->m_url;
            ::InflateRect(&rc, -4, -4);
            ::DrawTextA(dc, text.c_str(), -1, &rc, DT_WORDBREAK | DT_NOPREFIX);
            ::EndPaint(hWnd, &ps);
            return 0;
        }
        if (msg == WM_NCDESTROY && self != nullptr) {
            ::SetWindowLongPtrA(hWnd, GWLP_USERDATA, 0);
            // A parent that is destroyed takes this window with it. Clearing both links keeps a
            // late message from reaching the object and the object from using a dead handle.
            if (self->m_hWnd == hWnd) self->m_hWnd = nullptr;
        }
        return ::DefWindowProcA(hWnd, msg, wParam, lParam);
    }

private:
    void DestroyWin() {
        if (m_hWnd != nullptr && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
        m_hWnd = nullptr;
    }

    // Starts at 1 for the creator, which is Factory::CreateInstance.
    LONG m_cRef = 1;
    IOleClientSite* m_pSite = nullptr;
    HWND m_hWnd = nullptr;
    std::string m_url;
};

// The only instance is static and never deleted, so AddRef and Release return fixed numbers and
// QueryInterface counts nothing.
class Factory : public IClassFactory {
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (ppv == nullptr) return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IClassFactory) {
            *ppv = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP CreateInstance(IUnknown* pOuter, REFIID riid, void** ppv) override {
        if (ppv == nullptr) return E_POINTER;
        *ppv = nullptr;
        if (pOuter != nullptr) return CLASS_E_NOAGGREGATION;
        Control* p = new Control;
        HRESULT hr = p->QueryInterface(riid, ppv);
        // Gives up the creator's reference. After a successful query the count goes from 2 to 1,
        // the caller's; after a failed one it drops to 0 and the control deletes itself.
        p->Release();
        return hr;
    }
    STDMETHODIMP LockServer(BOOL) override { return S_OK; }
};

Factory g_factory;

LRESULT CALLBACK ControlWndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return Control::WndProc(hWnd, msg, wParam, lParam);
}

}  // namespace

IClassFactory* ClassFactory() { return &g_factory; }
const CLSID& Clsid() { return kClsid; }
void SetModule(HINSTANCE hInstance) { g_hInstance = hInstance; }

bool Register() {
    // A second call keeps the first registration, so one Revoke undoes any number of calls. COM
    // must be initialized on the calling thread beforehand.
    if (g_cookie != 0) return true;
    return SUCCEEDED(::CoRegisterClassObject(kClsid, &g_factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &g_cookie));
}

void Revoke() {
    if (g_cookie != 0) ::CoRevokeClassObject(g_cookie);
    // Back to zero, so that Register can register the class object again.
    g_cookie = 0;
}

const std::vector<std::string>& Navigations() { return g_navigations; }
void ClearNavigations() { g_navigations.clear(); }
void SetLogFile(const std::string& path) { g_logFile = path; }

}  // namespace browser_standin
