// The grid of the simulation pages: the library's property list that moves
// on to the next row when Enter ends an edit, and tells its page (its
// parent) of selection changes, option choices and context-menu requests.
#pragma once

#include "KivPPropList.h"
#include "SimGridMessages.h"
#include "SimProp.h"

class CSimPropList : public CKivPPropList {
    DECLARE_DYNAMIC(CSimPropList)
public:
    CSimPropList();
    ~CSimPropList() override;

    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnChangeSelection(CKivPProp* pNewSel, CKivPProp* pOldSel) override;

    // See SimNumberRows.
    int NumberRows(DWORD_PTR dwData, LPCTSTR lpszBaseName, int nDepthLimit, CKivPProp* pStart) {
        return SimNumberRows(*this, dwData, lpszBaseName, nDepthLimit, pStart);
    }

protected:
    afx_msg void OnComboChosen();
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    DECLARE_MESSAGE_MAP()
};
