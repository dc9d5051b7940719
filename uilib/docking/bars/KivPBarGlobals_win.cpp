#include "KivPBarGlobals.h"

#include "KivPRegistryPath.h"

#include <cstring>

BOOL KivPBarGlobals::bSuppressContextMenus = FALSE;
HWND KivPBarGlobals::hWndMenuTarget = nullptr;
BOOL KivPBarGlobals::bCustomizeMode = FALSE;
BOOL KivPBarGlobals::bRestoringDockState = FALSE;
int KivPBarGlobals::nDefaultDockMode = 2;

UINT KivPPopupMenuMessage() {
    // The same value wherever it is registered: the tool bars register it
    // too, by the same name.
    static const UINT msg = ::RegisterWindowMessageA("KIVTOOLBAR_POPUPMENU");
    return msg;
}

BOOL KivPIsKindOfName(const CObject* pObject, LPCSTR lpszClassName) {
    if (pObject == nullptr) return FALSE;
    for (const CRuntimeClass* p = pObject->GetRuntimeClass(); p != nullptr; p = p->m_pBaseClass)
        if (std::strcmp(p->m_lpszClassName, lpszClassName) == 0) return TRUE;
    return FALSE;
}

CString KivPRegisterBarClass(LPCTSTR lpszPrefix, UINT nExtraClassStyle) {
    HINSTANCE hInst = AfxGetInstanceHandle();
    HCURSOR hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    const UINT nClassStyle = CS_DBLCLKS | nExtraClassStyle;
    const UINT nBrush = COLOR_BTNFACE + 1;
    CString name;
    name.Format("%s:%x:%x:%x:%x", lpszPrefix, static_cast<UINT>(reinterpret_cast<UINT_PTR>(hInst)), nClassStyle,
                static_cast<UINT>(reinterpret_cast<UINT_PTR>(hCursor)), nBrush);
    WNDCLASSA wc{};
    if (::GetClassInfoA(hInst, name, &wc)) return name;
    wc.style = nClassStyle;
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = hInst;
    wc.hCursor = hCursor;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<UINT_PTR>(nBrush));
    wc.lpszClassName = name;
    if (!::RegisterClassA(&wc)) AfxThrowResourceException();
    return name;
}

CRect KivPClampStoredRect(const CRect& rect) {
    auto clamp = [](LONG v) { return v < -32768 ? -32768 : (v > 32767 ? 32767 : v); };
    CRect r(clamp(rect.left), clamp(rect.top), clamp(rect.right), clamp(rect.bottom));
    r.NormalizeRect();
    return r;
}

CString KivPBarStateKey(LPCTSTR lpszSection, LPCTSTR lpszProfileName, LPCTSTR lpszName, int nID, int nIndex) {
    const CString path = BuildRegistryPath(lpszSection, lpszProfileName);
    CString key;
    if (nIndex == -1) key.Format("%s%s-%d", static_cast<LPCTSTR>(path), lpszName, nID);
    // The id in decimal runs straight into the index in hexadecimal, so two
    // bars can share a key (id 1 index 0x23 and id 12 index 3 both give
    // "-123"). Settings stored under these keys must keep being found, so
    // the form stays as it is.
    else key.Format("%s%s-%d%x", static_cast<LPCTSTR>(path), lpszName, nID, nIndex);
    return key;
}
