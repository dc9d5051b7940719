// The preferences' engine versions page: the versions a run can use, added,
// replaced and removed at once in the preferences' list.
#pragma once

#include "HScrollListBox.h"
#include "KivPCalcEdit.h"
#include "KivPPropertyPage.h"
#include "PrefsSheetRules.h"

class CPrefs;
class CVersion;

class CPrefsPPg2 : public CKivPPropertyPage {
    DECLARE_DYNAMIC(CPrefsPPg2)
public:
    CPrefsPPg2();

    BOOL OnInitDialog() override;

    CPrefs* m_pPrefs;
    CHScrollListBox m_lbVersions;
    CKivPCalcEdit m_edExecutable;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    VersionEdits ReadEdits();
    void ShowVersion(const CVersion* pVersion);
    // The list box entry of a version (selected), after an addition.
    int ListVersion(CVersion* pVersion);

    afx_msg void OnSelChange();
    afx_msg void OnAdd();
    afx_msg void OnUpdate();
    afx_msg void OnRemove();
    DECLARE_MESSAGE_MAP()
};
