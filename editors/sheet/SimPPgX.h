// The base of the simulation sheet's pages: a grid over the page's
// placeholder control, filled from the simulation when the page is first
// shown, checked and written back into the simulation when the page is left.
#pragma once

#include "KivPPropertyPage.h"
#include "SimPropList.h"
#include "SimValues.h"
#include "afxstdctrl.h"

class CSimulation;
class CSimPSht;

class CSimPPgX : public CKivPPropertyPage {
    DECLARE_DYNAMIC(CSimPPgX)
public:
    CSimPPgX(UINT nIDTemplate, UINT nIDCaption);
    ~CSimPPgX() override;

    // Builds the grid's rows from the simulation (once per page window).
    virtual void FillProperties() {}
    // Checks the grid and, when it passes, writes it into the simulation;
    // false keeps the page.
    virtual bool StoreProperties() = 0;
    // The pages whose rows name elements answer these (through the sheet's
    // element listeners): whether nothing refers to the element, and the
    // element list's change (the removed number, or -1 after an addition).
    virtual bool IsElementFree(int nElement) { return true; }
    virtual void OnElementRemoved(int nElement) {}

    // Makes this page the active one, selects the row (if any), shows the
    // text in a message box of the style and answers false.
    bool ReportInvalid(const CString& strText, CKivPProp* pRow, UINT nStyle = MB_ICONASTERISK);
    bool ReportInvalid(const SimFault& fault) { return ReportInvalid(fault.strText, fault.pRow); }
    // Ends the grid's in-place edit, keeping what was typed. Text the row
    // refuses (a number not typed whole) keeps the editor open on it and is
    // reported naming the row: false, the page is not to be stored.
    bool EndEditing();

    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;
    // Selects the row once the current edit has ended (a fault found while
    // a value is being stored cannot move the selection at once).
    void SelectRowLater(CKivPProp* pRow);

    CSimPropList m_wndPropList;
    CSimulation* m_pSim = nullptr;
    CSimPSht* m_pSheet = nullptr;  // set by the sheet with the simulation

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void LayoutGrid();
    // The sheet was opened on a running simulation: nothing is stored.
    bool IsReadOnly() const;

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnPropertyChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSelectRow(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    CStatic m_wndPlaceholder;
};
