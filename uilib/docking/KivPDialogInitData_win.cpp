/*
 * Fills a dialog's list and combo boxes from the data stored beside its template. The resource is
 * located and locked, split into records by KivPParseDlgInit, and each string is then sent to its
 * control, so the controls must already exist.
 */
#include "KivPDialogInitData.h"

#include "afxapp.h"

BOOL KivPExecuteDlgInit(CWnd* pWnd, LPCTSTR lpszTemplateName) {
    if (pWnd->GetSafeHwnd() == nullptr || lpszTemplateName == nullptr) return FALSE;
    LPCTSTR lpszType = MAKEINTRESOURCEA(kKivPDlgInitResourceType);
    HINSTANCE hInst = AfxFindResourceHandle(lpszTemplateName, lpszType);
    HRSRC hRes = hInst != nullptr ? ::FindResourceA(hInst, lpszTemplateName, lpszType) : nullptr;
    if (hRes == nullptr) return TRUE;
    HGLOBAL hData = ::LoadResource(hInst, hRes);
    const void* pData = hData != nullptr ? ::LockResource(hData) : nullptr;
    if (pData == nullptr) return FALSE;
    std::vector<KivPDlgInitRecord> records;
    // A damaged tail does not cancel the work: the records parsed before it are still applied, and
    // only the result turns FALSE.
    BOOL bSound = KivPParseDlgInit(static_cast<const unsigned char*>(pData), ::SizeofResource(hInst, hRes), records)
                      ? TRUE
                      : FALSE;
    for (const KivPDlgInitRecord& r : records) {
        HWND hCtl = ::GetDlgItem(pWnd->m_hWnd, static_cast<int>(r.nControl));
        if (hCtl == nullptr) {
            // A missing control is remembered as a failure, but the remaining records still go in.
            bSound = FALSE;
            continue;
        }
        // The stored bytes may lack their terminator: the string is copied.
        const std::string text(r.data.c_str());
        if (r.nMessage == kKivPDlgInitComboAdd)
            ::SendMessageA(hCtl, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        else if (r.nMessage == kKivPDlgInitListAdd)
            ::SendMessageA(hCtl, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    return bSound;
}
