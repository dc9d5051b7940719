#include "KivPPropertySheetCtrl.h"

#include "afxcmn.h"

#ifndef ID_APPLY_NOW
#define ID_APPLY_NOW 0x3021
#endif

IMPLEMENT_DYNAMIC(CPropertySheetCtrl, CPropertySheet)

CPropertySheetCtrl::CPropertySheetCtrl() {
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
}

CPropertySheetCtrl::~CPropertySheetCtrl() = default;

BOOL CPropertySheetCtrl::OnInitDialog() {
    BOOL bResult = CPropertySheet::OnInitDialog();
    ModifyStyle(0, WS_TABSTOP);
    // The sheet's own OK, Cancel, Apply and Help would end or apply the
    // sheet alone: the dialog around it decides.
    for (int id : {IDOK, IDCANCEL, ID_APPLY_NOW, IDHELP}) {
        if (CWnd* pButton = GetDlgItem(id)) {
            pButton->ShowWindow(SW_HIDE);
            pButton->EnableWindow(FALSE);
        }
    }
    LayoutControls();
    return bResult;
}

void CPropertySheetCtrl::LayoutControls() {
    CTabCtrl* pTab = GetTabControl();
    if (pTab == nullptr || pTab->GetSafeHwnd() == nullptr) return;
    CRect rect;
    GetClientRect(rect);
    pTab->MoveWindow(rect);
    pTab->AdjustRect(FALSE, rect);
    rect.DeflateRect(3 * ::GetSystemMetrics(SM_CXBORDER), 3 * ::GetSystemMetrics(SM_CYBORDER));
    for (int i = 0; i < GetPageCount(); ++i) {
        CPropertyPage* pPage = GetPage(i);
        if (pPage != nullptr && pPage->GetSafeHwnd() != nullptr) pPage->MoveWindow(rect);
    }
}

BOOL CPropertySheetCtrl::PreTranslateMessage(MSG* pMsg) {
    if (m_hAccel != nullptr && m_hWnd != nullptr && ::TranslateAcceleratorA(m_hWnd, m_hAccel, pMsg)) return TRUE;
    // Keys go on to the dialog around the sheet (Enter, Escape and Tab are
    // its own); only page switching with Ctrl is the sheet's.
    if (pMsg->message == WM_KEYDOWN && (::GetKeyState(VK_CONTROL) & 0x8000) &&
        (pMsg->wParam == VK_TAB || pMsg->wParam == VK_PRIOR || pMsg->wParam == VK_NEXT))
        return CPropertySheet::PreTranslateMessage(pMsg);
    return CWnd::PreTranslateMessage(pMsg);
}

LRESULT CPropertySheetCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = CPropertySheet::WindowProc(message, wParam, lParam);
    // The system places a page it has just made where its own layout puts
    // it; ours follows, whether the user chose the tab or code did.
    if (message == WM_SIZE || message == PSM_SETCURSEL || message == PSM_SETCURSELID ||
        (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == static_cast<UINT>(TCN_SELCHANGE)))
        LayoutControls();
    return result;
}
