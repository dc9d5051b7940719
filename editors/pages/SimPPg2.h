// The sheet's second page: the simulation's elements, taken from the
// periodic table. Other pages name elements by their position in this list,
// so adding and removing go through the sheet's element listeners (rows in
// AtomsPageRows.h).
#pragma once

#include "ElemTable.h"
#include "KivPButton.h"
#include "SimElementListeners.h"
#include "SimPPgX.h"

class CElem;

class CSimPPg2 : public CSimPPgX {
    DECLARE_DYNAMIC(CSimPPg2)
public:
    CSimPPg2();
    ~CSimPPg2() override;

    void FillProperties() override;
    bool StoreProperties() override;
    bool Validate();

    // Appends the element's group, renumbered.
    void AddElementGroup(const CElem& elem);
    // What follows the periodic table's choice: the group is added, the page
    // stored and, when that passed, the other pages told (-1).
    void AddElement(const CElem& elem);
    // The target page's request for the element of a cell atom: added when
    // the simulation lacks it and the periodic table knows it.
    void AddElementBySymbol(const CString& strSymbol);
    // Removes the element of the selected row's group, when the page as it
    // would be without it passes its check and no other page refers to it.
    void RemoveSelectedElement();

    CKivPButton m_btnAdd;
    CKivPButton m_btnRemove;
    CElemTable m_ElemTable;
    CSimElementListeners m_ChangedListeners;
    CSimElementListeners m_RemoveListeners;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // Stores the page as leaving it does; false when it does not pass.
    bool StoreNow();

    afx_msg void OnAddElement();
    afx_msg void OnRemoveElement();
    afx_msg LRESULT OnIsotopeChosen(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGridMenu(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
