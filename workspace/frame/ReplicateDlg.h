// Asks how many replicas of a simulation to make: a whole number from 1 to
// kMaxReplicas, refused with a message in the interface's language.
#pragma once

#include "afxdlgs.h"

class CReplicateDlg : public CDialog {
public:
    static constexpr int kMaxReplicas = 100;

    explicit CReplicateDlg(CWnd* pParent = nullptr);
    int GetCount() const { return m_nCount; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    int m_nCount = 1;
};
