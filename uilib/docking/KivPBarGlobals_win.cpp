#include "KivPBarGlobals.h"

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
