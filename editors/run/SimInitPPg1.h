// The run sheet's connection page: where the engine runs (this machine or
// a remote Unix host over SSH), with which account, shell, proxy, engine
// version, environment script and session logs. It edits the run and its
// connection record when it is left.
#pragma once

#include "HistoryCombo.h"
#include "KivPCalcEdit.h"
#include "KivPPropertyPage.h"
#include "afxstdctrl.h"

class CSimRun;

class CSimInitPPg1 : public CKivPPropertyPage {
    DECLARE_DYNAMIC(CSimInitPPg1)
public:
    explicit CSimInitPPg1(CSimRun* pRun);
    ~CSimInitPPg1() override;

    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;

    // The controls from the run.
    void FillFromRun();
    void SetTexts();

    CSimRun* m_pRun;
    CComboBox m_cbVersion;
    int m_nShellType;
    int m_nProxyType;
    int m_nProxyDNS;
    CKivPCalcEdit m_edScript;
    CKivPCalcEdit m_edShellLog;
    CKivPCalcEdit m_edTransferLog;
    CHistoryCombo m_cbHost;
    CHistoryCombo m_cbUser;
    CHistoryCombo m_cbProxyHost;
    CHistoryCombo m_cbProxyUser;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

    afx_msg void OnLocalClicked();
    afx_msg void OnLogClicked();
    afx_msg void OnProxyTypeChanged();
    afx_msg void OnVersionChanged();
    afx_msg void OnShellChanged();
    DECLARE_MESSAGE_MAP()

private:
    void Enable(int nID, BOOL bEnable);
    void ShowVersionText();
    // The versions that can run where the page says the run goes; the
    // chosen one stays chosen while it is among them.
    void FillVersions();
};
