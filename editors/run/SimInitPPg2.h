// The run sheet's files and paths page: the tables uploaded before a
// remote run, the tables downloaded after it, the result files not
// downloaded, the run's remote folders and the interval at which results
// are downloaded.
#pragma once

#include "HScrollListBox.h"
#include "KivPPropertyPage.h"

class CFileNameList;
class CSimRun;

class CSimInitPPg2 : public CKivPPropertyPage {
    DECLARE_DYNAMIC(CSimInitPPg2)
public:
    explicit CSimInitPPg2(CSimRun* pRun);
    ~CSimInitPPg2() override;

    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;
    // A run through a Unix shell shows its folders with Unix separators.
    BOOL OnSetActive() override;

    void FillFromRun();
    void FillList();
    void StoreList();
    void SetTexts();
    // The run's list the radio button shows.
    CFileNameList& ShownList();

    CSimRun* m_pRun;
    CHScrollListBox m_lbFiles;
    int m_nShown;  // the checked radio button
    CString m_strTablesEnding;
    CString m_strResultsEnding;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

    afx_msg void OnListChanged();
    afx_msg void OnAdd();
    afx_msg void OnRemove();
    afx_msg void OnLock();
    afx_msg void OnRunDirChanged();
    DECLARE_MESSAGE_MAP()
};
