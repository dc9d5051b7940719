/*
 * Routes a dialog's messages through m_Impl before CDialog sees them. Keys, clicks and commands
 * that m_Impl takes stop there, while activation messages go on to the base.
 */
#include "KivPDialog.h"

IMPLEMENT_DYNAMIC(CKivPDialog, CDialog)

CKivPDialog::CKivPDialog() : m_Impl(*this) {}

CKivPDialog::CKivPDialog(UINT nIDTemplate, CWnd* pParentWnd) : CDialog(nIDTemplate, pParentWnd), m_Impl(*this) {}

CKivPDialog::CKivPDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
    : CDialog(lpszTemplateName, pParentWnd), m_Impl(*this) {}

CKivPDialog::~CKivPDialog() = default;

BOOL CKivPDialog::PreTranslateMessage(MSG* pMsg) {
    if (m_Impl.PreTranslateMessage(pMsg)) return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

BOOL CKivPDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (m_Impl.OnCommand(wParam, lParam)) return TRUE;
    return CDialog::OnCommand(wParam, lParam);
}

LRESULT CKivPDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // OnActivate only records state, but OnNcActivate replaces the flag with which the base then
    // draws the caption.
    if (message == WM_ACTIVATE) {
        m_Impl.OnActivate(LOWORD(wParam), reinterpret_cast<HWND>(lParam));
    } else if (message == WM_NCACTIVATE) {
        wParam = m_Impl.OnNcActivate(static_cast<BOOL>(wParam));
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
