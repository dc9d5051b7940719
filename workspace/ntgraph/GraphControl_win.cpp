/*
 * Carries a plot's state and shows it in a child window that an OLE container activates in place.
 * Invoke receives numbered calls, converts their arguments and passes them to m_state; a
 * successful change then goes through Changed, which asks for a repaint and may write a text dump.
 * The window procedure, the bitmap file, the clipboard and the printer all draw from that same
 * m_state, so the plot can be rendered even when no window exists. A site must be set, or passed
 * to DoVerb, before activation, and InPlaceDeactivate undoes what DoVerb set up. The object lives
 * by its reference count, and the window may be destroyed before it.
 */
#include "GraphControl.h"

#include <cstring>
#include <string>

#include "GraphPainter.h"
#include "RangeDialog.h"

namespace ntgraph {

const CLSID CLSID_GraphControl = {0xC9FE01C2, 0x2746, 0x479B, {0x96, 0xAB, 0xE0, 0xBE, 0x99, 0x31, 0xB0, 0x18}};
LONG g_cLocks = 0;
HINSTANCE g_hInstance = nullptr;

namespace {

const wchar_t kWindowClass[] = L"NTGraphStandInWnd";

// One row ties a method's identifier to the name a caller may look it up by. Invoke uses the table
// to tell methods from properties, and GetIDsOfNames to resolve names, so a new method needs a row
// here as well as its own handling.
struct MethodInfo {
    long id;
    const char* name;
};
const MethodInfo kMethods[] = {
    {kSetRange, "SetRange"},     {kCopyToClipboard, "CopyToClipboard"}, {kPrintGraph, "PrintGraph"},
    {kAddElement, "AddElement"}, {kDeleteElement, "DeleteElement"},     {kPlotXY, "PlotXY"},
    {kPlotY, "PlotY"},           {kSaveBitmap, "SaveBitmap"},           {kGetRange, "GetRange"},
};

bool IsMethod(long id) {
    for (const MethodInfo& m : kMethods)
        if (m.id == id) return true;
    return false;
}

// Returns an empty string for null or empty input. The input must end in a null character, because
// the length is passed as -1.
std::string ToUtf8(const wchar_t* w) {
    if (w == nullptr || *w == 0) return std::string();
    int n = ::WideCharToMultiByte(CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr);
    // With length -1 the count includes the terminator, so one is taken off: a single character
    // that needs two bytes in UTF-8 gives n = 3 and a string of size 2. A failed conversion gives
    // n = 0 and an empty string.
    std::string s(static_cast<size_t>(n > 0 ? n - 1 : 0), '\0');
    if (n > 1) ::WideCharToMultiByte(CP_UTF8, 0, w, -1, &s[0], n, nullptr, nullptr);
    return s;
}

// The caller owns the returned BSTR. The explicit size keeps the terminator out of the count, and
// SysAllocStringLen adds its own. Empty text gives n = 0 and so an allocated BSTR of length zero,
// not a null pointer.
BSTR ToBstr(const std::string& s) {
    int n = ::MultiByteToWideChar(CP_UTF8, 0, s.c_str(), static_cast<int>(s.size()), nullptr, 0);
    BSTR b = ::SysAllocStringLen(nullptr, static_cast<UINT>(n));
    if (b != nullptr && n > 0) ::MultiByteToWideChar(CP_UTF8, 0, s.c_str(), static_cast<int>(s.size()), b, n);
    return b;
}

// Argument i (0 = the first one the caller wrote) converted to vt; the
// dispatch interface passes them last first.
HRESULT Arg(DISPPARAMS* p, UINT i, VARTYPE vt, VARIANT& out, UINT* puArgErr) {
    // With four arguments, i = 0 reads rgvarg[3] and i = 3 reads rgvarg[0]. The subtraction is
    // unsigned, so the caller must have checked cArgs first.
    UINT phys = p->cArgs - 1 - i;
    ::VariantInit(&out);
    HRESULT hr = ::VariantChangeType(&out, &p->rgvarg[phys], 0, vt);
    // The position reported is the one in rgvarg, which is what IDispatch callers expect, not the
    // written order i. After a failure out holds nothing to clear.
    if (FAILED(hr) && puArgErr) *puArgErr = phys;
    return FAILED(hr) ? DISP_E_TYPEMISMATCH : S_OK;
}

// Fills in the details that go with a DISP_E_EXCEPTION result; the two strings then belong to the
// caller of Invoke, who frees them. A caller that passed no structure gets just the result code.
void Fail(EXCEPINFO* pExcepInfo, HRESULT scode, const wchar_t* text) {
    if (pExcepInfo == nullptr) return;
    *pExcepInfo = EXCEPINFO{};
    pExcepInfo->bstrSource = ::SysAllocString(L"NTGraph");
    pExcepInfo->bstrDescription = ::SysAllocString(text);
    pExcepInfo->scode = scode;
}

}  // namespace

// The object counts itself in g_cLocks for as long as it lives, which keeps the module from being
// reported as unloadable. Its own reference count starts at 1, so the creator already holds a
// reference and must release it.
GraphControl::GraphControl() { ::InterlockedIncrement(&g_cLocks); }

GraphControl::~GraphControl() {
    // DestroyWindow sends WM_NCDESTROY to WndProc before it returns, and that handler still uses
    // this object, so the window goes first while the members are intact.
    if (m_hWnd != nullptr) ::DestroyWindow(m_hWnd);
    if (m_pInPlaceSite) m_pInPlaceSite->Release();
    if (m_pClientSite) m_pClientSite->Release();
    ::InterlockedDecrement(&g_cLocks);
}

// ---- IUnknown

STDMETHODIMP GraphControl::QueryInterface(REFIID riid, void** ppv) {
    if (ppv == nullptr) return E_POINTER;
    *ppv = nullptr;
    // Each interface is a separate base with its own table pointer, so the cast must name the base
    // that matches riid. IUnknown is always answered through IDispatch, because COM compares
    // IUnknown pointers to decide whether two interfaces are the same object.
    if (riid == IID_IUnknown || riid == IID_IDispatch)
        *ppv = static_cast<IDispatch*>(this);
    else if (riid == IID_IOleObject)
        *ppv = static_cast<IOleObject*>(this);
    else if (riid == IID_IOleWindow || riid == IID_IOleInPlaceObject)
        *ppv = static_cast<IOleInPlaceObject*>(this);
    else if (riid == IID_IOleInPlaceActiveObject)
        *ppv = static_cast<IOleInPlaceActiveObject*>(this);
    else if (riid == IID_IPersist || riid == IID_IPersistStreamInit)
        *ppv = static_cast<IPersistStreamInit*>(this);
    else if (riid == IID_IOleControl)
        *ppv = static_cast<IOleControl*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) GraphControl::AddRef() { return static_cast<ULONG>(::InterlockedIncrement(&m_cRef)); }

STDMETHODIMP_(ULONG) GraphControl::Release() {
    // The count is kept in a local because the object, m_cRef included, is gone after delete.
    LONG n = ::InterlockedDecrement(&m_cRef);
    if (n == 0) delete this;
    return static_cast<ULONG>(n);
}

// ---- IDispatch

STDMETHODIMP GraphControl::GetTypeInfoCount(UINT* pctinfo) {
    // A count of zero tells callers that there is no type information to ask for, which agrees
    // with GetTypeInfo refusing any index.
    if (pctinfo == nullptr) return E_POINTER;
    *pctinfo = 0;
    return S_OK;
}

STDMETHODIMP GraphControl::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) {
    if (ppTInfo) *ppTInfo = nullptr;
    return DISP_E_BADINDEX;
}

// Resolves the first name alone, against properties and then methods, ignoring case. Further names
// would be argument names, which get DISPID_UNKNOWN. The loop still fills every entry of rgDispId,
// and one unknown name makes the whole call return DISP_E_UNKNOWNNAME.
STDMETHODIMP GraphControl::GetIDsOfNames(REFIID, LPOLESTR* rgszNames, UINT cNames, LCID, DISPID* rgDispId) {
    if (cNames == 0 || rgszNames == nullptr || rgDispId == nullptr) return E_INVALIDARG;
    HRESULT hr = S_OK;
    for (UINT i = 0; i < cNames; i++) {
        std::string name = ToUtf8(rgszNames[i]);
        rgDispId[i] = DISPID_UNKNOWN;
        if (i > 0) {  // named arguments: none
            hr = DISP_E_UNKNOWNNAME;
            continue;
        }
        for (const PropertyInfo& p : Properties())
            if (::lstrcmpiA(p.name, name.c_str()) == 0) rgDispId[i] = p.id;
        for (const MethodInfo& m : kMethods)
            if (::lstrcmpiA(m.name, name.c_str()) == 0) rgDispId[i] = m.id;
        if (rgDispId[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
}

// Sorts a call by its identifier: methods first, then properties, with anything else refused as
// DISP_E_MEMBERNOTFOUND.
STDMETHODIMP GraphControl::Invoke(DISPID id, REFIID, LCID, WORD wFlags, DISPPARAMS* p, VARIANT* pResult,
                                  EXCEPINFO* pExcepInfo, UINT* puArgErr) {
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    // A null parameter block is read as a call with no arguments, so the code below can use
    // p->cArgs without testing p.
    if (p == nullptr) p = &none;
    if (IsMethod(id)) {
        if (!(wFlags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
        // SaveBitmap is handled apart from the other methods because it takes text, which has to
        // be freed, and because it reports failures through pExcepInfo, which InvokeMethod does
        // not receive.
        if (id == kSaveBitmap) {
            if (p->cArgs != 1) return DISP_E_BADPARAMCOUNT;
            VARIANT path;
            HRESULT hr = Arg(p, 0, VT_BSTR, path, puArgErr);
            if (FAILED(hr)) return hr;
            // SaveBitmap uses the path without keeping it, so the converted string can be cleared
            // as soon as the call returns, whether or not the file was written.
            hr = SaveBitmap(path.bstrVal, pExcepInfo);
            ::VariantClear(&path);
            return hr;
        }
        return InvokeMethod(id, p, pResult, puArgErr);
    }
    if (FindProperty(id) == nullptr) return DISP_E_MEMBERNOTFOUND;
    return InvokeProperty(id, wFlags, p, pResult, puArgErr);
}

// Checks the argument count, converts the arguments and calls m_state. Cases that change the plot
// break out of the switch and reach Changed at the end; GetRange, the clipboard and printing
// return directly, since they leave the state as it was.
HRESULT GraphControl::InvokeMethod(DISPID id, DISPPARAMS* p, VARIANT* pResult, UINT* puArgErr) {
    // The exact count is checked before any conversion, since Arg would index outside rgvarg
    // otherwise: PlotXY with two arguments is refused here with DISP_E_BADPARAMCOUNT. SaveBitmap
    // has no row because Invoke deals with it.
    static const struct {
        long id;
        UINT args;
    } kArgCounts[] = {{kSetRange, 4}, {kCopyToClipboard, 0}, {kPrintGraph, 0}, {kAddElement, 0}, {kDeleteElement, 1},
                      {kPlotXY, 3},   {kPlotY, 2},           {kGetRange, 4}};
    for (const auto& a : kArgCounts)
        if (a.id == id && a.args != p->cArgs) return DISP_E_BADPARAMCOUNT;
    if (p->cNamedArgs != 0) return DISP_E_NONAMEDARGS;
    // No method here returns a value, so the result is left as VT_EMPTY.
    if (pResult) ::VariantInit(pResult);

    // Holds nothing but doubles and short integers, which own no memory, so none of the returns
    // below has to clear it.
    VARIANT v[4];
    // Converts the first n arguments to double, in the order the caller wrote them, and stops at
    // the first that cannot be converted. The state is then still untouched.
    auto doubles = [&](UINT n) -> HRESULT {
        for (UINT i = 0; i < n; i++) {
            HRESULT hr = Arg(p, i, VT_R8, v[i], puArgErr);
            if (FAILED(hr)) return hr;
        }
        return S_OK;
    };
    HRESULT hr = S_OK;
    switch (id) {
        case kSetRange:
            if (FAILED(hr = doubles(4))) return hr;
            m_state.SetRange(v[0].dblVal, v[1].dblVal, v[2].dblVal, v[3].dblVal);
            break;
        case kGetRange: {
            double r[4];
            m_state.GetRange(r[0], r[1], r[2], r[3]);
            // The four outputs must be references to doubles, since the results are written
            // through them. They are all checked before the first is written, so a wrong type in
            // the last one does not leave the caller with a partly updated range.
            for (UINT i = 0; i < 4; i++) {
                VARIANT& out = p->rgvarg[p->cArgs - 1 - i];
                if (out.vt != (VT_BYREF | VT_R8) || out.pdblVal == nullptr) {
                    if (puArgErr) *puArgErr = p->cArgs - 1 - i;
                    return DISP_E_TYPEMISMATCH;
                }
            }
            for (UINT i = 0; i < 4; i++) *p->rgvarg[p->cArgs - 1 - i].pdblVal = r[i];
            return S_OK;  // nothing changed
        }
        case kCopyToClipboard: return CopyToClipboard();
        case kPrintGraph: return Print();
        case kAddElement: m_state.AddElement(); break;
        case kDeleteElement:
            if (FAILED(hr = Arg(p, 0, VT_I2, v[0], puArgErr))) return hr;
            // m_state decides whether the index exists; a refusal returns before Changed, so it
            // causes neither a repaint nor a dump.
            if (!m_state.DeleteElement(v[0].iVal)) return DISP_E_BADINDEX;
            break;
        case kPlotXY:
            // The two coordinates come first and the element index last. The conditions run left
            // to right, so v[2] is converted after both doubles have succeeded.
            if (FAILED(hr = doubles(2)) || FAILED(hr = Arg(p, 2, VT_I2, v[2], puArgErr))) return hr;
            if (!m_state.PlotXY(v[0].dblVal, v[1].dblVal, v[2].iVal)) return DISP_E_BADINDEX;
            break;
        case kPlotY:
            if (FAILED(hr = doubles(1)) || FAILED(hr = Arg(p, 1, VT_I2, v[1], puArgErr))) return hr;
            if (!m_state.PlotY(v[0].dblVal, v[1].iVal)) return DISP_E_BADINDEX;
            break;
        default: return DISP_E_MEMBERNOTFOUND;
    }
    Changed();
    return S_OK;
}

// Writes or reads one property, choosing the VARIANT type by the property's kind. Invoke has
// already found the identifier, so info is not null here. A write flag wins if the caller also set
// the read flag.
HRESULT GraphControl::InvokeProperty(DISPID id, WORD wFlags, DISPPARAMS* p, VARIANT* pResult, UINT* puArgErr) {
    const PropertyInfo* info = FindProperty(id);
    if (wFlags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
        if (p->cArgs != 1) return DISP_E_BADPARAMCOUNT;
        VARIANT v;
        HRESULT hr;
        bool ok;
        switch (info->kind) {
            case Kind::Text:
                if (FAILED(hr = Arg(p, 0, VT_BSTR, v, puArgErr))) return hr;
                // SetText receives its own UTF-8 copy, so the BSTR in v can be cleared after the
                // switch. For the numeric kinds that same clear has nothing to free.
                ok = m_state.SetText(id, ToUtf8(v.bstrVal));
                break;
            case Kind::Color:
                // OLE colours are unsigned (system colours have the top bit set).
                if (FAILED(hr = Arg(p, 0, VT_UI4, v, puArgErr)) && FAILED(hr = Arg(p, 0, VT_I4, v, puArgErr)))
                    return hr;
                // ulVal and lVal share storage in a VARIANT, so this line serves whichever of the
                // two conversions succeeded. The bits are kept: 0x8000000F is stored as
                // -2147483633.
                ok = m_state.SetNumber(id, static_cast<int32_t>(v.ulVal));
                break;
            case Kind::Bool:
                if (FAILED(hr = Arg(p, 0, VT_BOOL, v, puArgErr))) return hr;
                // Any value other than VARIANT_FALSE is stored as 1, so the -1 of VARIANT_TRUE
                // does not reach m_state.
                ok = m_state.SetNumber(id, v.boolVal != VARIANT_FALSE);
                break;
            case Kind::Short:
                if (FAILED(hr = Arg(p, 0, VT_I2, v, puArgErr))) return hr;
                ok = m_state.SetNumber(id, v.iVal);
                break;
            default:
                if (FAILED(hr = Arg(p, 0, VT_I4, v, puArgErr))) return hr;
                ok = m_state.SetNumber(id, v.lVal);
                break;
        }
        ::VariantClear(&v);
        // An element property with no element (or an index that does not
        // exist) is refused rather than dropped silently.
        if (!ok) return DISP_E_BADINDEX;
        Changed();
        return S_OK;
    }
    // Callers that set both DISPATCH_METHOD and DISPATCH_PROPERTYGET, as some script hosts do,
    // pass this test; DISPATCH_METHOD alone does not.
    if (!(wFlags & DISPATCH_PROPERTYGET)) return DISP_E_MEMBERNOTFOUND;
    if (p->cArgs != 0) return DISP_E_BADPARAMCOUNT;
    if (pResult == nullptr) return S_OK;
    ::VariantInit(pResult);
    if (info->kind == Kind::Text) {
        std::string t;
        m_state.GetText(id, t);
        pResult->vt = VT_BSTR;
        // The caller takes ownership of the new BSTR and frees it with the result.
        pResult->bstrVal = ToBstr(t);
        return S_OK;
    }
    int32_t n = 0;
    // A number that m_state cannot supply is reported as a bad index, with pResult left empty.
    if (!m_state.GetNumber(id, n)) return DISP_E_BADINDEX;
    switch (info->kind) {
        case Kind::Bool:
            pResult->vt = VT_BOOL;
            pResult->boolVal = n ? VARIANT_TRUE : VARIANT_FALSE;
            break;
        case Kind::Short:
            pResult->vt = VT_I2;
            pResult->iVal = static_cast<SHORT>(n);
            break;
        // Colours come back here too, as a signed VT_I4 with the same bits that were stored.
        default:
            pResult->vt = VT_I4;
            pResult->lVal = n;
            break;
    }
    return S_OK;
}

// Has to follow each successful change to m_state, whether it came through Invoke or from the
// range dialog. The window is marked for repainting without an erase, since the paint covers it
// whole.
void GraphControl::Changed() {
    if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, FALSE);
    wchar_t path[MAX_PATH];
    DWORD n = ::GetEnvironmentVariableW(L"NTGRAPH_STUB_DUMP", path, MAX_PATH);
    // Zero means that the variable is not set or is empty. A value of MAX_PATH or more means that
    // the path did not fit in the buffer, whose contents cannot then be used.
    if (n == 0 || n >= MAX_PATH) return;
    std::string text = m_state.Dump();
    // CREATE_ALWAYS replaces the previous dump, so the file describes the latest state and not a
    // history. Readers may open it during the write; if it cannot be opened here, the dump is
    // skipped and the change to the plot still stands.
    HANDLE h = ::CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    ::WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    ::CloseHandle(h);
}

// Gives the size in pixels for pictures made outside the paint handler. A live window with a
// non-empty client area decides; without one, or when it has shrunk to nothing, the stored extent
// is used.
void GraphControl::ClientSize(int& cx, int& cy) const {
    RECT rc;
    if (m_hWnd && ::GetClientRect(m_hWnd, &rc) && rc.right > 0 && rc.bottom > 0) {
        cx = rc.right;
        cy = rc.bottom;
        return;
    }
    // Not in place: the extent the container gave, at 96 pixels per inch.
    cx = ::MulDiv(m_extent.cx, 96, 2540);
    // An inch is 2540 units of 0.01 mm. The default extent gives 10583 * 96 / 2540 = 399.99 and
    // 7938 * 96 / 2540 = 300.02, which MulDiv rounds to 400 by 300.
    cy = ::MulDiv(m_extent.cy, 96, 2540);
}

// Renders the plot to memory before touching the disk, so a failed rendering leaves an existing
// file of that name as it was. Failures return DISP_E_EXCEPTION, with the cause and a readable
// text in pExcepInfo.
HRESULT GraphControl::SaveBitmap(const wchar_t* path, EXCEPINFO* pExcepInfo) {
    if (path == nullptr || *path == 0) {
        Fail(pExcepInfo, E_INVALIDARG, L"No file name was given for the bitmap.");
        return DISP_E_EXCEPTION;
    }
    int cx, cy;
    ClientSize(cx, cy);
    std::string dib = RenderDib(m_state, cx, cy);
    if (dib.empty()) {
        Fail(pExcepInfo, E_OUTOFMEMORY, L"The plot could not be drawn into a bitmap.");
        return DISP_E_EXCEPTION;
    }
    BITMAPFILEHEADER bfh{};
    bfh.bfType = 0x4D42;  // "BM"
    // The rendered block is a BITMAPINFOHEADER followed directly by the pixels, with no colour
    // table, so the pixels start at byte 14 + 40 = 54 of the file.
    bfh.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    bfh.bfSize = static_cast<DWORD>(sizeof bfh + dib.size());
    HANDLE h = ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD err = ERROR_SUCCESS;
    if (h == INVALID_HANDLE_VALUE) {
        err = ::GetLastError();
    } else {
        DWORD a = 0, b = 0;
        if (!::WriteFile(h, &bfh, sizeof bfh, &a, nullptr) ||
            !::WriteFile(h, dib.data(), static_cast<DWORD>(dib.size()), &b, nullptr) || b != dib.size())
            err = ::GetLastError() ? ::GetLastError() : ERROR_WRITE_FAULT;
        ::CloseHandle(h);
        // No half-written picture is left behind.
        if (err != ERROR_SUCCESS) ::DeleteFileW(path);
    }
    if (err == ERROR_SUCCESS) return S_OK;
    // The path is part of the message so that the user can see which file failed; Fail copies the
    // text, so this local string may go.
    std::wstring text = L"The bitmap file could not be written: ";
    text += path;
    Fail(pExcepInfo, HRESULT_FROM_WIN32(err), text.c_str());
    return DISP_E_EXCEPTION;
}

// Puts the picture on the clipboard as CF_DIB, which is the rendered block as it stands, without
// the file header that SaveBitmap adds.
HRESULT GraphControl::CopyToClipboard() {
    int cx, cy;
    ClientSize(cx, cy);
    std::string dib = RenderDib(m_state, cx, cy);
    if (dib.empty()) return E_OUTOFMEMORY;
    // The clipboard requires movable memory. The block is filled before the clipboard is opened,
    // so running out of memory leaves the clipboard's old contents in place.
    HGLOBAL mem = ::GlobalAlloc(GMEM_MOVEABLE, dib.size());
    if (mem == nullptr) return E_OUTOFMEMORY;
    std::memcpy(::GlobalLock(mem), dib.data(), dib.size());
    ::GlobalUnlock(mem);
    if (!::OpenClipboard(m_hWnd)) {
        ::GlobalFree(mem);
        return HRESULT_FROM_WIN32(::GetLastError());
    }
    ::EmptyClipboard();
    HRESULT hr = ::SetClipboardData(CF_DIB, mem) ? S_OK : E_FAIL;
    ::CloseClipboard();
    // Once SetClipboardData succeeds the system owns the block, and freeing it here would corrupt
    // the clipboard. It remains ours, and must be freed, just when the call failed.
    if (FAILED(hr)) ::GlobalFree(mem);
    return hr;
}

// Asks the user for a printer, then stretches the rendered picture onto one page. The device
// context and the two memory blocks that the dialog hands back belong to this method and are
// released at the end, also when nothing could be printed.
HRESULT GraphControl::Print() {
    PRINTDLGW pd{};
    pd.lStructSize = sizeof pd;
    pd.hwndOwner = m_hWnd;
    pd.Flags = PD_RETURNDC | PD_NOSELECTION | PD_NOPAGENUMS;
    if (!::PrintDlgW(&pd)) return S_OK;  // cancelled
    HDC dc = pd.hDC;
    int cx, cy;
    ClientSize(cx, cy);
    std::string dib = RenderDib(m_state, cx, cy);
    DOCINFOW di{};
    di.cbSize = sizeof di;
    di.lpszDocName = L"Graph";
    HRESULT hr = E_FAIL;
    if (!dib.empty() && ::StartDocW(dc, &di) > 0) {
        ::StartPage(dc);
        // The plot as large as the page allows, keeping its proportions.
        int pw = ::GetDeviceCaps(dc, HORZRES), ph = ::GetDeviceCaps(dc, VERTRES);
        int w = pw, h = ::MulDiv(pw, cy, cx);
        // The full page width is tried first. A 400 by 300 plot on a page of 4800 by 6600 becomes
        // 4800 by 3600. On a page of 6600 by 3000 the height would be 4950, so the height is set
        // to 3000 and the width to 4000.
        if (h > ph) {
            h = ph;
            w = ::MulDiv(ph, cx, cy);
        }
        const auto* bih = reinterpret_cast<const BITMAPINFO*>(dib.data());
        ::StretchDIBits(dc, 0, 0, w, h, 0, 0, cx, cy, dib.data() + sizeof(BITMAPINFOHEADER), bih, DIB_RGB_COLORS,
                        SRCCOPY);
        ::EndPage(dc);
        ::EndDoc(dc);
        hr = S_OK;
    }
    ::DeleteDC(dc);
    if (pd.hDevMode) ::GlobalFree(pd.hDevMode);
    if (pd.hDevNames) ::GlobalFree(pd.hDevNames);
    return hr;
}

// ---- IOleObject

STDMETHODIMP GraphControl::SetClientSite(IOleClientSite* pClientSite) {
    // The new site is referenced before the old one is released, so setting the same site again
    // cannot drop its last reference in between. Null is accepted and detaches the control from
    // its site.
    if (pClientSite) pClientSite->AddRef();
    if (m_pClientSite) m_pClientSite->Release();
    m_pClientSite = pClientSite;
    return S_OK;
}

STDMETHODIMP GraphControl::GetClientSite(IOleClientSite** ppClientSite) {
    if (ppClientSite == nullptr) return E_POINTER;
    *ppClientSite = m_pClientSite;
    // The reference handed out is the caller's to release. With no site set, the call still
    // succeeds and gives null.
    if (m_pClientSite) m_pClientSite->AddRef();
    return S_OK;
}

STDMETHODIMP GraphControl::Close(DWORD) { return InPlaceDeactivate(); }

// Activation verbs share one path: create the window if there is none, show it, and for
// OLEIVERB_UIACTIVATE also take the focus. Repeating a verb on an active control therefore creates
// no second window.
STDMETHODIMP GraphControl::DoVerb(LONG iVerb, LPMSG, IOleClientSite* pActiveSite, LONG, HWND, LPCRECT lprcPosRect) {
    switch (iVerb) {
        case OLEIVERB_PRIMARY:
        case OLEIVERB_SHOW:
        case OLEIVERB_INPLACEACTIVATE:
        case OLEIVERB_UIACTIVATE: break;
        case OLEIVERB_HIDE:
            if (m_hWnd) ::ShowWindow(m_hWnd, SW_HIDE);
            return S_OK;
        // Negative numbers are verbs defined by OLE and get an error when not handled. Other
        // unknown numbers get OLEOBJ_S_INVALIDVERB, which is a success code, so a caller testing
        // with FAILED does not see it.
        default: return iVerb < 0 ? E_NOTIMPL : OLEOBJ_S_INVALIDVERB;
    }
    if (m_hWnd == nullptr) {
        // The site passed with the verb takes precedence over the one stored by SetClientSite.
        IOleClientSite* site = pActiveSite ? pActiveSite : m_pClientSite;
        if (site == nullptr) return E_UNEXPECTED;
        IOleInPlaceSite* ips = nullptr;
        if (FAILED(site->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&ips)))) return E_NOINTERFACE;
        if (ips->CanInPlaceActivate() != S_OK) {
            ips->Release();
            return E_FAIL;
        }
        // The site is told before the window is made, so a failure further down has to be matched
        // with OnInPlaceDeactivate.
        ips->OnInPlaceActivate();
        HWND hWndParent = nullptr;
        IOleInPlaceFrame* frame = nullptr;
        IOleInPlaceUIWindow* doc = nullptr;
        RECT pos{}, clip{};
        OLEINPLACEFRAMEINFO fi{};
        fi.cb = sizeof fi;
        HRESULT hr = ips->GetWindow(&hWndParent);
        if (SUCCEEDED(hr)) hr = ips->GetWindowContext(&frame, &doc, &pos, &clip, &fi);
        // The frame and document windows are not used here, but GetWindowContext hands them out
        // with references that must be given back. They start as null because the call may fail or
        // supply no document window.
        if (frame) frame->Release();
        if (doc) doc->Release();
        if (SUCCEEDED(hr)) hr = CreateControlWindow(hWndParent, lprcPosRect ? *lprcPosRect : pos);
        if (FAILED(hr)) {
            ips->OnInPlaceDeactivate();
            ips->Release();
            return hr;
        }
        // The reference from QueryInterface passes to the member and is released by
        // InPlaceDeactivate or by the destructor.
        m_pInPlaceSite = ips;
    }
    ::ShowWindow(m_hWnd, SW_SHOWNA);
    // m_bUIActive makes sure that the site hears OnUIActivate once per activation; UIDeactivate
    // clears it and sends the matching notice.
    if (iVerb == OLEIVERB_UIACTIVATE && !m_bUIActive) {
        m_bUIActive = true;
        m_pInPlaceSite->OnUIActivate();
        ::SetFocus(m_hWnd);
    }
    return S_OK;
}

STDMETHODIMP GraphControl::GetUserClassID(CLSID* pClsid) { return GetClassID(pClsid); }

STDMETHODIMP GraphControl::SetExtent(DWORD dwDrawAspect, SIZEL* psizel) {
    if (dwDrawAspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    if (psizel == nullptr) return E_POINTER;
    // The extent is in units of 0.01 mm and serves ClientSize when there is no usable window. It
    // does not resize a window that exists; SetObjectRects does that.
    m_extent = *psizel;
    return S_OK;
}

STDMETHODIMP GraphControl::GetExtent(DWORD dwDrawAspect, SIZEL* psizel) {
    if (dwDrawAspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    if (psizel == nullptr) return E_POINTER;
    *psizel = m_extent;
    return S_OK;
}

STDMETHODIMP GraphControl::GetMiscStatus(DWORD, DWORD* pdwStatus) {
    if (pdwStatus == nullptr) return E_POINTER;
    *pdwStatus = OLEMISC_RECOMPOSEONRESIZE | OLEMISC_CANTLINKINSIDE | OLEMISC_INSIDEOUT |
                 OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_SETCLIENTSITEFIRST;
    return S_OK;
}

// ---- In place

HRESULT GraphControl::CreateControlWindow(HWND hWndParent, const RECT& rc) {
    WNDCLASSW wc{};
    // The class is registered on first use and then shared by later controls of this module.
    // Registering the same name a second time would fail, hence the query first.
    if (!::GetClassInfoW(g_hInstance, kWindowClass, &wc)) {
        wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = &GraphControl::WndProc;
        wc.hInstance = g_hInstance;
        wc.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        wc.lpszClassName = kWindowClass;
        if (!::RegisterClassW(&wc)) return HRESULT_FROM_WIN32(::GetLastError());
    }
    // The last argument carries this object to WM_NCCREATE, where WndProc stores it with the
    // window.
    m_hWnd = ::CreateWindowExW(0, kWindowClass, L"", WS_CHILD | WS_CLIPSIBLINGS, rc.left, rc.top, rc.right - rc.left,
                               rc.bottom - rc.top, hWndParent, nullptr, g_hInstance, this);
    return m_hWnd ? S_OK : HRESULT_FROM_WIN32(::GetLastError());
}

LRESULT CALLBACK GraphControl::WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
        ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    }
    // Null for messages that arrive before WM_NCCREATE has stored the object and after
    // WM_NCDESTROY has cleared it, which is why the handlers test self before using it.
    auto* self = reinterpret_cast<GraphControl*>(::GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    switch (msg) {
        case WM_ERASEBKGND: return 1;  // the paint covers everything
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = ::BeginPaint(hWnd, &ps);
            RECT rc;
            ::GetClientRect(hWnd, &rc);
            if (self && rc.right > 0 && rc.bottom > 0) {
                // Drawn off screen and copied in one go: no flicker.
                HDC mem = ::CreateCompatibleDC(dc);
                HBITMAP bmp = ::CreateCompatibleBitmap(dc, rc.right, rc.bottom);
                HGDIOBJ old = ::SelectObject(mem, bmp);
                // PaintGraph reads m_state directly, so the picture shows the state at the moment
                // of painting, and several changes made before it cost one repaint.
                PaintGraph(mem, rc, self->m_state);
                ::BitBlt(dc, 0, 0, rc.right, rc.bottom, mem, 0, 0, SRCCOPY);
                ::SelectObject(mem, old);
                ::DeleteObject(bmp);
                ::DeleteDC(mem);
            }
            ::EndPaint(hWnd, &ps);
            return 0;
        }
        case WM_PRINTCLIENT: {
            // Into the caller's DC, as it stands (the container's print
            // preview asks this of a control that is hidden meanwhile).
            RECT rc;
            ::GetClientRect(hWnd, &rc);
            if (self && rc.right > 0 && rc.bottom > 0)
                PaintGraph(reinterpret_cast<HDC>(wParam), rc, self->m_state);
            return 0;
        }
        case WM_LBUTTONDBLCLK:
            // The control's own property dialog: the plotted range. The
            // container hears of the double click afterwards and reads the
            // range back.
            if (self != nullptr) {
                double range[4];
                self->m_state.GetRange(range[0], range[1], range[2], range[3]);
                // The dialog edits a copy of the range, and the state is changed just when
                // EditRange returns true.
                if (EditRange(hWnd, range)) {
                    self->m_state.SetRange(range[0], range[1], range[2], range[3]);
                    self->Changed();
                }
            }
            return 0;
        case WM_NCDESTROY:
            // The window may go before the object (its parent was destroyed):
            // the object then knows it has none.
            if (self && self->m_hWnd == hWnd) self->m_hWnd = nullptr;
            ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, 0);
            break;
        default: break;
    }
    return ::DefWindowProcW(hWnd, msg, wParam, lParam);
}

STDMETHODIMP GraphControl::GetWindow(HWND* phwnd) {
    if (phwnd == nullptr) return E_POINTER;
    *phwnd = m_hWnd;
    return m_hWnd ? S_OK : E_FAIL;
}

STDMETHODIMP GraphControl::InPlaceDeactivate() {
    // The user interface is deactivated first, while the window and the in-place site are still
    // there to be used.
    UIDeactivate();
    if (m_hWnd) {
        HWND h = m_hWnd;
        // The members are cleared before the calls that may lead back into this object, here and
        // for the site below. A nested call then finds nothing left to deactivate, so the window
        // is not destroyed twice and the site is not released twice.
        m_hWnd = nullptr;
        ::DestroyWindow(h);
    }
    if (m_pInPlaceSite) {
        IOleInPlaceSite* site = m_pInPlaceSite;
        m_pInPlaceSite = nullptr;
        site->OnInPlaceDeactivate();
        site->Release();
    }
    return S_OK;
}

// The flag is cleared before the site is called, so a nested call does nothing. FALSE tells the
// site that the object may not be kept in a state for undo.
STDMETHODIMP GraphControl::UIDeactivate() {
    if (m_bUIActive) {
        m_bUIActive = false;
        if (m_pInPlaceSite) m_pInPlaceSite->OnUIDeactivate(FALSE);
    }
    return S_OK;
}

// Moves the window to the container's new rectangle, in the coordinates of the parent window; the
// clipping rectangle is ignored. Without a window the call succeeds and the rectangle is not
// stored.
STDMETHODIMP GraphControl::SetObjectRects(LPCRECT lprcPosRect, LPCRECT) {
    if (lprcPosRect == nullptr) return E_POINTER;
    if (m_hWnd)
        ::MoveWindow(m_hWnd, lprcPosRect->left, lprcPosRect->top, lprcPosRect->right - lprcPosRect->left,
                     lprcPosRect->bottom - lprcPosRect->top, TRUE);
    return S_OK;
}

// ---- IPersistStreamInit, IOleControl

STDMETHODIMP GraphControl::GetClassID(CLSID* pClassID) {
    if (pClassID == nullptr) return E_POINTER;
    *pClassID = CLSID_GraphControl;
    return S_OK;
}

STDMETHODIMP GraphControl::GetSizeMax(ULARGE_INTEGER* pcbSize) {
    if (pcbSize == nullptr) return E_POINTER;
    // Zero bytes agrees with Save, which writes nothing to the stream.
    pcbSize->QuadPart = 0;
    return S_OK;
}

STDMETHODIMP GraphControl::GetControlInfo(CONTROLINFO* pCI) {
    if (pCI == nullptr) return E_POINTER;
    // No accelerator table is offered, so the container has no keys to match against this control.
    pCI->hAccel = nullptr;
    pCI->cAccel = 0;
    pCI->dwFlags = 0;
    return S_OK;
}

STDMETHODIMP GraphControl::OnAmbientPropertyChange(DISPID) {
    // The repaint is asked for whichever ambient property changed, as the identifier is not looked
    // at; m_state stays the same, so no dump is written.
    if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, FALSE);
    return S_OK;
}

}  // namespace ntgraph
