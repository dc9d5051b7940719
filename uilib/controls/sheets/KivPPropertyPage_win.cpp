#include "KivPPropertyPage.h"

#include "KivPPropertySheet.h"

IMPLEMENT_DYNAMIC(CKivPPropertyPage, CPropertyPage)

CKivPPropertyPage::CKivPPropertyPage() : m_Impl(*this) {}

CKivPPropertyPage::CKivPPropertyPage(UINT nIDTemplate, UINT nIDCaption)
    : CPropertyPage(nIDTemplate, nIDCaption), m_Impl(*this) {}

CKivPPropertyPage::~CKivPPropertyPage() = default;

BOOL CKivPPropertyPage::OnSetActive() {
    if (auto* pSheet = DYNAMIC_DOWNCAST(CKivPPropertySheet, GetParent())) pSheet->OnActivatePage(this);
    return CPropertyPage::OnSetActive();
}

BOOL CKivPPropertyPage::PreTranslateMessage(MSG* pMsg) {
    if (m_Impl.PreTranslateMessage(pMsg)) return TRUE;
    return CPropertyPage::PreTranslateMessage(pMsg);
}

BOOL CKivPPropertyPage::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (m_Impl.OnCommand(wParam, lParam)) return TRUE;
    return CPropertyPage::OnCommand(wParam, lParam);
}

LRESULT CKivPPropertyPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ACTIVATE) {
        m_Impl.OnActivate(LOWORD(wParam), reinterpret_cast<HWND>(lParam));
    } else if (message == WM_NCACTIVATE) {
        wParam = m_Impl.OnNcActivate(static_cast<BOOL>(wParam));
    }
    return CPropertyPage::WindowProc(message, wParam, lParam);
}
