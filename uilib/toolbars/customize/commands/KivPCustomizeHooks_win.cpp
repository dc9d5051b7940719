/*
 * Holds the pointer to the active sheet's hooks and supplies the default image editing, a modal
 * dialog.
 */
#include "KivPCustomizeHooks.h"

#include "KivPImageEditDlg.h"

CKivPCustomizeHooks* CKivPCustomizeHooks::m_pActive = nullptr;

CKivPCustomizeHooks::~CKivPCustomizeHooks() {
    // Another sheet may have registered since; its entry must stay.
    if (m_pActive == this) m_pActive = nullptr;
}

BOOL CKivPCustomizeHooks::OnEditToolbarMenuImage(CWnd* pWndParent, CBitmap& bitmap, int nBitsPerPixel) {
    CKivPImageEditDlg dlg(bitmap, pWndParent, nBitsPerPixel);
    return dlg.DoModal() == IDOK;
}
