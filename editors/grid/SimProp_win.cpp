// The in-place editing of the simulation rows.
#include "KivPPropList.h"
#include "KivPPropOptions.h"
#include "SimGridMessages.h"
#include "SimProp.h"

CString CSimProp::GetEditText() const { return m_pWndInPlace != nullptr ? GetEditorText() : CString(); }

BOOL CSimProp::OnUpdateValue() {
    if (m_pWndInPlace == nullptr) return CKivPProp::OnUpdateValue();
    // A number that is not typed whole is refused: the editor stays open on
    // the text, so that the user mends it (the page names the row when it
    // is left), instead of closing on the old value or half the text.
    return CommitText(GetEditorText());
}

void CSimProp::OnClickButton(CPoint point) {
    if (m_pWndCombo == nullptr) {
        CKivPProp::OnClickButton(point);
        return;
    }
    m_bButtonIsDown = TRUE;
    Redraw();
    const CString strText = GetEditorText();
    int nSel = m_nOptionIndex >= 0 && m_nOptionIndex < GetOptionCount() ? m_nOptionIndex
                                                                          : m_pWndCombo->FindStringExact(-1, strText);
    m_pWndCombo->SetCurSel(nSel);
    m_pWndCombo->SetFocus();
    m_pWndCombo->ShowDropDown(TRUE);
}

BOOL CSimProp::OnDblClick(CPoint point) {
    if (m_pWndInPlace == nullptr) return FALSE;
    const int nCount = GetOptionCount();
    if (nCount < 2) {
        if (!HasButton()) return FALSE;
        RunButton();
        return TRUE;
    }
    int nCurrent = m_nOptionIndex >= 0 && m_nOptionIndex < nCount ? m_nOptionIndex
                                                                   : KivPFindOption(m_lstOptions, GetEditorText());
    const int nNext = nCurrent < 0 || nCurrent + 1 >= nCount ? 0 : nCurrent + 1;
    SetEditorText(GetOption(nNext));
    CKivPProp::OnUpdateValue();
    m_nOptionIndex = nNext;
    CKivPPropList* pList = GetListWnd();
    CWnd* pPage = pList != nullptr ? pList->GetParent() : nullptr;
    if (pPage != nullptr)
        pPage->PostMessage(WM_PROP_COMBOSEL, reinterpret_cast<WPARAM>(this), static_cast<LPARAM>(GetOptionIndex(TRUE)));
    return TRUE;
}
