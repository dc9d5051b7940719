// The page base of the library's property sheets: it tells its sheet when
// it becomes active (so that the navigation follows) and carries its icons
// and tree item; the library's popup menus opened from a page behave as in
// a frame.
#pragma once

#include "afxdlgs.h"
#include "afxcmn.h"

#include "KivPDlgBase.h"

class CKivPPropSheetCategory;

class CKivPPropertyPage : public CKivPDlgBase<CPropertyPage> {
    DECLARE_DYNAMIC(CKivPPropertyPage)
public:
    using CKivPDlgBase<CPropertyPage>::CKivPDlgBase;
    ~CKivPPropertyPage() override;

    BOOL OnSetActive() override;

    CKivPPropSheetCategory* m_pCategory = nullptr;
    int m_nIcon = -1;
    int m_nSelIconNum = -1;
    HTREEITEM m_hTreeNode = nullptr;
};
