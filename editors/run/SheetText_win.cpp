#include "SheetText.h"

#include "ModelServices.h"

void ZorSetSheetLabels(CWnd& wnd, const SheetLabel* pLabels, size_t nCount) {
    for (size_t i = 0; i < nCount; ++i) {
        CString text = ZorSheetString(pLabels[i].nString);
        if (!text.IsEmpty()) wnd.SetDlgItemText(pLabels[i].nControl, text);
    }
}

void ZorSheetPostToMainFrame(UINT message, WPARAM wParam, LPARAM lParam) {
    if (ZorPostToMainFrame(message, wParam, lParam)) return;
    if (CWnd* pMain = AfxGetMainWnd()) pMain->PostMessage(message, wParam, lParam);
}
