// The owner-draw messages (WM_DRAWITEM, WM_MEASUREITEM, WM_COMPAREITEM,
// WM_DELETEITEM) that a control's parent reflects to it, handed to the
// control's members of those names where the class has them.
#pragma once

#include "afxwin.h"

namespace {

template <class T>
BOOL OwnerDrawNotify(T* pCtl, UINT message, LPARAM lParam, LRESULT* pResult) {
    switch (message) {
    case WM_DRAWITEM: pCtl->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)); break;
    case WM_MEASUREITEM:
        if constexpr (requires { pCtl->MeasureItem(nullptr); })
            pCtl->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        else
            return FALSE;
        break;
    case WM_COMPAREITEM:
        if constexpr (requires { pCtl->CompareItem(nullptr); }) {
            LRESULT r = pCtl->CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam));
            if (pResult != nullptr)
                *pResult = r;
            return TRUE;
        }
        return FALSE;
    case WM_DELETEITEM:
        if constexpr (requires { pCtl->DeleteItem(nullptr); })
            pCtl->DeleteItem(reinterpret_cast<LPDELETEITEMSTRUCT>(lParam));
        else
            return FALSE;
        break;
    default: return FALSE;
    }
    if (pResult != nullptr)
        *pResult = TRUE;
    return TRUE;
}

}  // namespace
