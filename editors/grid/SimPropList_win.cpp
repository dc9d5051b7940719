#include "SimPropList.h"

IMPLEMENT_DYNAMIC(CSimPropList, CKivPPropList)

BEGIN_MESSAGE_MAP(CSimPropList, CKivPPropList)
    ON_CBN_SELENDOK(KIVP_PROPLIST_ID_INPLACE, OnComboChosen)
    ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

CSimPropList::CSimPropList() = default;

CSimPropList::~CSimPropList() = default;

BOOL CSimPropList::PreTranslateMessage(MSG* pMsg) {
    // Enter ends the edit (the base does that below) and the selection then
    // steps to the next row, as in a spreadsheet. Text the row refuses keeps
    // the editor open where it is: moving on would drop what was typed.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN && m_pSel != nullptr && m_pSel->IsInPlaceEditing() &&
        m_pSel->IsEnabled()) {
        CSimProp* pRow = DYNAMIC_DOWNCAST(CSimProp, m_pSel);
        if (pRow == nullptr || pRow->AcceptsText(pRow->GetEditText())) PostMessage(WM_KEYDOWN, VK_DOWN, 0);
    }
    return CKivPPropList::PreTranslateMessage(pMsg);
}

void CSimPropList::OnChangeSelection(CKivPProp* pNewSel, CKivPProp* pOldSel) {
    CWnd* pParent = GetParent();
    if (pParent != nullptr)
        pParent->PostMessage(WM_PROP_SELCHANGE, reinterpret_cast<WPARAM>(pNewSel), reinterpret_cast<LPARAM>(pOldSel));
}

void CSimPropList::OnComboChosen() {
    CKivPProp* pSel = m_pSel;
    CComboBox* pCombo = pSel != nullptr ? pSel->GetComboWnd() : nullptr;
    const int nChosen = pCombo != nullptr ? pCombo->GetCurSel() : -1;
    OnSelectCombo();
    if (pSel == nullptr || pCombo == nullptr) return;
    CSimProp* pRow = DYNAMIC_DOWNCAST(CSimProp, pSel);
    if (pRow != nullptr && nChosen >= 0) pRow->StoreOptionIndex(nChosen);
    CWnd* pParent = GetParent();
    if (pParent != nullptr)
        pParent->PostMessage(WM_PROP_COMBOSEL, reinterpret_cast<WPARAM>(pSel), static_cast<LPARAM>(nChosen));
}

void CSimPropList::OnContextMenu(CWnd*, CPoint) {
    CWnd* pParent = GetParent();
    if (pParent != nullptr) pParent->PostMessage(WM_PROP_MENU, reinterpret_cast<WPARAM>(m_pSel), 0);
}
