// The sheet's stopping and potentials page: the stopping model, the
// ionisation curve and the specific potentials, whose element rows name
// elements of the atoms page by position (rows in PotentialsPageRows.h).
// It never refuses to be left.
#pragma once

#include "KivPButton.h"
#include "SimPPgX.h"

class CSimPPg6 : public CSimPPgX {
    DECLARE_DYNAMIC(CSimPPg6)
public:
    CSimPPg6();
    ~CSimPPg6() override;

    void FillProperties() override;
    bool StoreProperties() override;
    bool IsElementFree(int nElement) override;
    void OnElementRemoved(int nElement) override;

    // Appends a potential with both elements undefined.
    void AddPotential();
    // Removes the potential of the selected row, unless it is the only one.
    void RemoveSelectedPotential();

    CKivPButton m_btnAdd;
    CKivPButton m_btnRemove;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

    afx_msg void OnAddPotential();
    afx_msg void OnRemovePotential();
    afx_msg LRESULT OnGridMenu(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
