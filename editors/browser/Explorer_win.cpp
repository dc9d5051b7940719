#include "Explorer.h"

#include "afxdisp.h"

IMPLEMENT_DYNCREATE(CExplorer, CWnd)

namespace {
enum : DISPID { kDispNavigate = 104, kDispWidth = 208, kDispHeight = 209 };

// The program's texts are in the ANSI code page.
BSTR AnsiToBstr(LPCTSTR lpsz) {
    const int n = ::MultiByteToWideChar(CP_ACP, 0, lpsz, -1, nullptr, 0);
    BSTR bstr = ::SysAllocStringLen(nullptr, n > 0 ? static_cast<UINT>(n - 1) : 0);
    if (bstr != nullptr && n > 0) ::MultiByteToWideChar(CP_ACP, 0, lpsz, -1, bstr, n);
    return bstr;
}
}  // namespace

const CLSID& CExplorer::GetClsid() {
    static const CLSID clsid = {0x8856F961, 0x340A, 0x11D0, {0xA9, 0x6B, 0x00, 0xC0, 0x4F, 0xD7, 0x05, 0xA2}};
    return clsid;
}

BOOL CExplorer::Create(LPCTSTR, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                       CCreateContext*) {
    return CreateControl(GetClsid(), lpszWindowName, dwStyle, rect, pParentWnd, nID);
}

long CExplorer::GetWidth() {
    long n = 0;
    GetProperty(kDispWidth, VT_I4, &n);
    return n;
}

long CExplorer::GetHeight() {
    long n = 0;
    GetProperty(kDispHeight, VT_I4, &n);
    return n;
}

void CExplorer::Navigate(LPCTSTR lpszURL) {
    // The four optional arguments go by reference to empty variants, which
    // the layer's InvokeHelper has no parameter type for: the call is made
    // on the control's dispatch interface directly.
    COleControlSite* pSite = GetControlSite();
    if (pSite == nullptr || pSite->m_pDispatch == nullptr) AfxThrowOleException(E_NOINTERFACE);
    VARIANT empty[4];
    VARIANT args[5];
    for (int i = 0; i < 4; ++i) {
        ::VariantInit(&empty[i]);
        ::VariantInit(&args[i]);
        args[i].vt = VT_VARIANT | VT_BYREF;
        args[i].pvarVal = &empty[3 - i];
    }
    // Arguments travel last first: the address is the last of the array.
    ::VariantInit(&args[4]);
    args[4].vt = VT_BSTR;
    args[4].bstrVal = AnsiToBstr(lpszURL != nullptr ? lpszURL : "");
    DISPPARAMS params = {args, nullptr, 5, 0};
    EXCEPINFO excep{};
    UINT argErr = 0;
    HRESULT hr = pSite->m_pDispatch->Invoke(kDispNavigate, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params,
                                            nullptr, &excep, &argErr);
    ::VariantClear(&args[4]);
    ::SysFreeString(excep.bstrDescription);
    ::SysFreeString(excep.bstrSource);
    ::SysFreeString(excep.bstrHelpFile);
    if (FAILED(hr)) AfxThrowOleException(hr);
}
