// CWnd::ExecuteDlgInit: the list and combo entries kept beside a dialog
// template, added to the window's boxes.
#include "afxdlginit.h"

#include "afxapp.h"
#include "afxwin.h"

BOOL CWnd::ExecuteDlgInit(LPCTSTR lpszResourceName) {
    if (m_hWnd == nullptr || lpszResourceName == nullptr) return FALSE;
    LPCTSTR lpszType = MAKEINTRESOURCEA(kAfxDlgInitResourceType);
    HINSTANCE hInst = AfxFindResourceHandle(lpszResourceName, lpszType);
    HRSRC hRes = hInst != nullptr ? ::FindResourceA(hInst, lpszResourceName, lpszType) : nullptr;
    if (hRes == nullptr) return TRUE;  // a template without entries
    HGLOBAL hData = ::LoadResource(hInst, hRes);
    const void* pData = hData != nullptr ? ::LockResource(hData) : nullptr;
    if (pData == nullptr) return FALSE;
    std::vector<AfxDlgInitRecord> records;
    BOOL bSound =
        AfxParseDlgInit(static_cast<const unsigned char*>(pData), ::SizeofResource(hInst, hRes), records) ? TRUE
                                                                                                           : FALSE;
    for (const AfxDlgInitRecord& r : records) {
        HWND hCtl = ::GetDlgItem(m_hWnd, static_cast<int>(r.nControl));
        if (hCtl == nullptr) {
            bSound = FALSE;
            continue;
        }
        // The stored bytes may lack their terminator: the string is copied.
        const std::string text(r.data.c_str());
        if (r.nMessage == kAfxDlgInitComboAdd)
            ::SendMessageA(hCtl, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        else if (r.nMessage == kAfxDlgInitListAdd)
            ::SendMessageA(hCtl, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    return bSound;
}
