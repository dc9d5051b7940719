// The sheet's fourth page: the sub-implants, each with its projectiles
// (elements of the atoms page by number), beam, dose, RS0 values and dose
// distribution (rows in ImplantsPageRows.h).
#pragma once

#include "KivPButton.h"
#include "SimPPgX.h"
#include "afxgdi.h"

class CSubImp;

class CSimPPg4 : public CSimPPgX {
    DECLARE_DYNAMIC(CSimPPg4)
public:
    CSimPPg4();
    ~CSimPPg4() override;

    void FillProperties() override;
    bool StoreProperties() override;
    bool Validate();
    bool IsElementFree(int nElement) override;
    void OnElementRemoved(int nElement) override;

    // Appends a group for the sub-implant, renumbered.
    void AddSubImplantGroup(const CSubImp& sub);
    // The rows of the lists; a null group: the selected row's.
    void AddProjectileRow(int nElement, CKivPProp* pGroup);
    void AddDistributionRow(double dDose, CKivPProp* pGroup);
    void AddRS0Row(double dValue, CKivPProp* pGroup);
    // Rebuilds a projectile row's element options (see SimSetElementOptions).
    void SetProjectileOptions(CSimProp* pRow, int nRemoved);
    // The dose less the distribution of the row's sub-implant, shown in
    // its resulting-dose row; a negative result is reported at once.
    double UpdateResultingDose(CKivPProp* pRowInGroup);

    // The commands, callable without the buttons.
    void AddSubImplant();
    void RemoveSubImplant();
    void RemoveProjectile();
    void RemoveDistribution();
    void RemoveRS0();

    // The grid's context menu for the row (null or outside sub-implants:
    // only "Añadir Sub-Implante").
    bool BuildGridMenu(CSimProp* pRow, CMenu& menu);

    CKivPButton m_btnAddSubImplant;
    CKivPButton m_btnRemoveSubImplant;
    CKivPButton m_btnAddProjectile;
    CKivPButton m_btnRemoveProjectile;
    CKivPButton m_btnAddDistribution;
    CKivPButton m_btnRemoveDistribution;
    CKivPButton m_btnAddRS0;
    CKivPButton m_btnRemoveRS0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    CKivPProp* SelectedRow() const;
    // The selected row's list group of that kind, or null.
    CKivPProp* SelectedList(DWORD_PTR dwListGroup) const;
    void AddListRow(CSimProp* pRow, CKivPProp* pList);

    afx_msg void OnAddSubImplant();
    afx_msg void OnRemoveSubImplant();
    afx_msg void OnAddProjectile();
    afx_msg void OnRemoveProjectile();
    afx_msg void OnAddDistribution();
    afx_msg void OnRemoveDistribution();
    afx_msg void OnAddRS0();
    afx_msg void OnRemoveRS0();
    afx_msg LRESULT OnGridMenu(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPropertyChanged(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
