#include "dlg/dialog_util.h"

#include "afxdisp.h"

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

HWND AfxModalOwner(CWnd* pParent) {
    HWND hWnd = pParent ? pParent->GetSafeHwnd() : nullptr;
    if (hWnd == nullptr) {
        CWnd* pMain = AfxGetMainWnd();
        hWnd = pMain ? pMain->GetSafeHwnd() : nullptr;
    }
    while (hWnd != nullptr && (::GetWindowLongPtrA(hWnd, GWL_STYLE) & WS_CHILD)) hWnd = ::GetParent(hWnd);
    return hWnd;
}

namespace {

// The template's position is relative to the owner's client corner (less the
// dialog's frame), which for a maximised frame is the screen's corner: a
// modal dialog (its owner disabled) or an unowned one that its own
// initialisation neither placed nor showed opens over the middle of its
// owner instead.
void CentreOverOwner(CDialog* pDlg, HWND hWnd, const RECT& rcBefore) {
    if (!::IsWindow(hWnd) || CWnd::FromHandlePermanent(hWnd) != pDlg) return;
    if (::GetWindowLongPtrA(hWnd, GWL_STYLE) & (WS_VISIBLE | WS_CHILD)) return;
    RECT rc{};
    ::GetWindowRect(hWnd, &rc);
    if (rc.left != rcBefore.left || rc.top != rcBefore.top) return;
    HWND hOwner = ::GetWindow(hWnd, GW_OWNER);
    if (hOwner != nullptr && ::IsWindowEnabled(hOwner)) return;
    if (pDlg->CheckAutoCenter()) pDlg->CenterWindow();
}

}  // namespace

INT_PTR AfxInitDialogObject(CDialog* pDlg, HWND hWnd) {
    if (pDlg == nullptr) return TRUE;
    try {
        if (CWnd::FromHandlePermanent(hWnd) != pDlg && !pDlg->SubclassWindow(hWnd)) return TRUE;
        // The template's ActiveX controls exist before the dialog's own
        // initialisation looks at its controls.
        if (!AfxOccCreateDialogControls(hWnd)) return FALSE;
        RECT rcBefore{};
        ::GetWindowRect(hWnd, &rcBefore);
        const INT_PTR result = pDlg->OnInitDialog();
        CentreOverOwner(pDlg, hWnd, rcBefore);
        return result;
    } catch (CException* e) {
        AfxReportDialogException(e);
    } catch (...) {
        AfxReportDialogException(nullptr);
    }
    return TRUE;
}

BOOL AfxHiddenInside(HWND hDlg, HWND hWnd) {
    if (hDlg == nullptr || hWnd == nullptr || hWnd == hDlg || !::IsChild(hDlg, hWnd)) return FALSE;
    // The window itself may be hidden: the search passes it among its
    // siblings. A hidden window between it and the dialog hides it for good.
    for (HWND h = ::GetParent(hWnd); h != nullptr && h != hDlg; h = ::GetParent(h))
        if ((::GetWindowLongPtrA(h, GWL_STYLE) & WS_VISIBLE) == 0) return TRUE;
    return FALSE;
}

HWND AfxBringFocusOutOfHiding(HWND hDlg, HWND hFirstChoice, HWND hFallback) {
    if (!AfxHiddenInside(hDlg, ::GetFocus())) return nullptr;
    HWND hTo = nullptr;
    if (hFirstChoice != nullptr && ::IsWindowVisible(hFirstChoice)) {
        hTo = ::GetNextDlgTabItem(hFirstChoice, nullptr, FALSE);
        if (hTo != nullptr && (!::IsWindowVisible(hTo) || !::IsWindowEnabled(hTo))) hTo = nullptr;
    }
    if (hTo == nullptr && hFallback != nullptr && ::IsWindowVisible(hFallback) && ::IsWindowEnabled(hFallback))
        hTo = hFallback;
    if (hTo == nullptr) hTo = hDlg;
    ::SetFocus(hTo);
    return hTo;
}

void AfxKeepKeyInSight(HWND hDlg, MSG* pMsg, HWND hFirstChoice, HWND hFallback) {
    if (!AfxHiddenInside(hDlg, pMsg->hwnd)) return;
    AfxBringFocusOutOfHiding(hDlg, hFirstChoice, hFallback);
    HWND hFocus = ::GetFocus();
    pMsg->hwnd = (hFocus == hDlg || ::IsChild(hDlg, hFocus)) ? hFocus : hDlg;
}
