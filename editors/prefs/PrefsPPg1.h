// The preferences' general page: interface language, start and exit,
// duplicate elements, and the workspace panes.
#pragma once

#include "KivPPropertyPage.h"

class CPrefs;

class CPrefsPPg1 : public CKivPPropertyPage {
    DECLARE_DYNAMIC(CPrefsPPg1)
public:
    CPrefsPPg1();

    BOOL OnInitDialog() override;
    BOOL OnApply() override;

    int m_nLang;  // 0 English, 1 Spanish
    CPrefs* m_pPrefs;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnChanged();
    DECLARE_MESSAGE_MAP()
};
