/*
 * Puts string-table texts on a window's controls, reports empty fields and posts messages to the
 * main frame.
 */
#include "SheetText.h"

#include "ModelServices.h"
#include "runsheet_ids.h"

void ZorSetSheetLabels(CWnd& wnd, const SheetLabel* pLabels, size_t nCount) {
    for (size_t i = 0; i < nCount; ++i) {
        CString text = ZorSheetString(pLabels[i].nString);
        // An empty text leaves the control's present caption alone.
        if (!text.IsEmpty()) wnd.SetDlgItemText(pLabels[i].nControl, text);
    }
}

void ZorSheetPostToMainFrame(UINT message, WPARAM wParam, LPARAM lParam) {
    // The direct post is only for when the hook answers false; doing both would deliver the
    // message twice.
    if (ZorPostToMainFrame(message, wParam, lParam)) return;
    if (CWnd* pMain = AfxGetMainWnd()) pMain->PostMessage(message, wParam, lParam);
}

void ZorReportMissingField(CWnd& page, int nControl, int nLabel) {
    CString label;
    page.GetDlgItemText(nLabel, label);
    // "&Host:" becomes "Host" in the message.
    label.Remove('&');
    label.TrimRight(" :");
    CString text;
    text.Format(ZorSheetString(IDS_RUN_FIELD_MISSING), static_cast<LPCTSTR>(label));
    AfxMessageBox(text, MB_ICONASTERISK);
    if (CWnd* pWnd = page.GetDlgItem(nControl))
        if (auto* pDlg = dynamic_cast<CDialog*>(&page)) pDlg->GotoDlgCtrl(pWnd);
}
