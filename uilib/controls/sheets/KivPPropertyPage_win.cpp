/*
 * Reports a page's activation to its sheet, if that is a CKivPPropertySheet, before the base
 * handles it.
 */
#include "KivPPropertyPage.h"

#include "KivPPropertySheet.h"

IMPLEMENT_DYNAMIC(CKivPPropertyPage, CPropertyPage)

CKivPPropertyPage::~CKivPPropertyPage() = default;

BOOL CKivPPropertyPage::OnSetActive() {
    if (auto* pSheet = DYNAMIC_DOWNCAST(CKivPPropertySheet, GetParent())) pSheet->OnActivatePage(this);
    return CPropertyPage::OnSetActive();
}
