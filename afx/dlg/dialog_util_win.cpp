#include "dlg/dialog_util.h"

void AfxReportDialogException(CException* e) {
    CString text = e ? e->GetErrorMessage() : CString();
    if (text.IsEmpty()) text = "An unexpected error occurred in a dialog.";
    AfxMessageBox(text, MB_ICONSTOP);
    if (e) e->Delete();
}

CString AfxTextOrResource(LPCTSTR lpsz) {
    CString text;
    if (lpsz == nullptr) return text;
    if (IS_INTRESOURCE(lpsz))
        text.LoadString(static_cast<UINT>(reinterpret_cast<UINT_PTR>(lpsz)));
    else
        text = lpsz;
    return text;
}
