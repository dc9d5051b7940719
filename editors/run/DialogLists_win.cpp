/*
 * Looks up the list resource filed under the template's own name, has ZorParseDialogLists decode
 * it and sends each text to its control. The dialog's window and its boxes must exist by then,
 * since entries whose control is not found are skipped.
 */
#include "DialogLists.h"

#include "runsheet_ids.h"

namespace {

constexpr unsigned kListAdd16 = 0x401;
constexpr unsigned kComboAdd16 = 0x403;

}  // namespace

int ZorFillDialogLists(CWnd& dlg, LPCTSTR lpszTemplateName) {
    HINSTANCE hInst = AfxFindResourceHandle(lpszTemplateName, MAKEINTRESOURCE(ZOR_RT_DLGINIT));
    HRSRC hRes = hInst != nullptr ? ::FindResourceA(hInst, lpszTemplateName, MAKEINTRESOURCE(ZOR_RT_DLGINIT)) : nullptr;
    if (hRes == nullptr) return 0;
    HGLOBAL hData = ::LoadResource(hInst, hRes);
    const void* pData = hData != nullptr ? ::LockResource(hData) : nullptr;
    if (pData == nullptr) return 0;
    int nAdded = 0;
    for (const DialogListEntry& e :
         ZorParseDialogLists(static_cast<const unsigned char*>(pData), ::SizeofResource(hInst, hRes))) {
        HWND hCtl = ::GetDlgItem(dlg.GetSafeHwnd(), static_cast<int>(e.nControl));
        if (hCtl == nullptr) continue;
        // The stored codes are not the Win32 message numbers, so each is translated: 0x403 becomes
        // CB_ADDSTRING.
        if (e.nMessage == kComboAdd16)
            ::SendMessageA(hCtl, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.text.c_str()));
        else if (e.nMessage == kListAdd16)
            ::SendMessageA(hCtl, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.text.c_str()));
        else
            continue;
        // Counts the entries sent, whatever the box answered.
        ++nAdded;
    }
    return nAdded;
}
