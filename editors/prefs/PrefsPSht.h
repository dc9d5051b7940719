// The preferences sheet: general settings, engine versions and advanced
// settings. The caller saves the preferences when it ends with OK.
#pragma once

#include "KivPPropertySheet.h"
#include "PrefsPPg1.h"
#include "PrefsPPg2.h"
#include "PrefsPPg3.h"

class CPrefsPSht : public CKivPPropertySheet {
    DECLARE_DYNAMIC(CPrefsPSht)
public:
    CPrefsPSht(int nLook = 0, UINT iSelectPage = 0, UINT nIconsID = 0, int nIconWidth = 16,
               CWnd* pParentWnd = nullptr);
    ~CPrefsPSht() override;

    CPrefsPPg1 m_Page1;
    CPrefsPPg2 m_Page2;
    CPrefsPPg3 m_Page3;
};
