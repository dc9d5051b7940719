// A row's window side: how it draws its parts and runs its in-place
// editors (edit field, drop-down list, spin control) inside the list.
#include "KivPProp.h"

#include "KivPMaskEdit.h"
#include "KivPPropList.h"
#include "KivPPropOptions.h"
#include "KivPPropValue.h"
#include "KivPSystemData.h"
#include "KivPThemedSpinButton.h"
#include "KivPToolbarComboBoxButton.h"
#include "KivPVisualManager.h"

#include <algorithm>

namespace {

CRect ToRect(const KivPRc& rc) { return CRect(rc.left, rc.top, rc.right, rc.bottom); }

// DT_NOPREFIX keeps an ampersand in a name or value as a plain character instead of underlining
// the next one.
const UINT kTextFormat = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;

}  // namespace

// Gives nullptr while the row belongs to no list, so callers test the result before using it.
CKivPPropList* CKivPProp::GetListWnd() const {
    return m_pWndList != nullptr ? m_pWndList->GetListWindow() : nullptr;
}

CString CKivPProp::GetEditorText() const {
    CString strText;
    if (m_pWndInPlace != nullptr) m_pWndInPlace->GetWindowText(strText);
    return strText;
}

void CKivPProp::SetEditorText(const CString& strText) {
    if (m_pWndInPlace != nullptr) m_pWndInPlace->SetWindowText(strText);
}

// ---- Drawing

void CKivPProp::OnDrawName(CDC* pDC, CRect rect) {
    CKivPPropList* pList = GetListWnd();
    if (pList == nullptr) return;
    const BOOL bAlternate = pList->IsAlternateLook();
    COLORREF clrOld = pDC->GetTextColor();
    // A selected row gets a filled background, in the highlight colours while the list has the
    // focus and in the face colour otherwise. A plain group in the alternate look is left out here
    // and gets a frame round its text further down.
    if (IsSelected() && !(IsPlainGroup() && bAlternate)) {
        CRect rectFill = rect;
        rectFill.top++;
        if (pList->HasFocus()) {
            pDC->FillRect(rectFill, &KivGlobalData().highlightBrush);
            pDC->SetTextColor(KivGlobalData().highlightTextColor);
        } else {
            pDC->FillRect(rectFill, &pList->GetFaceBrush());
            pDC->SetTextColor(pList->GetTextColor());
        }
    }
    if (IsPlainGroup() && bAlternate) pDC->SetTextColor(pList->GetShadowColor());

    CRect rectText = rect;
    rectText.DeflateRect(4, 0);
    // Sub-items of a value list are indented by one row height.
    if (m_pParent != nullptr && m_pParent->m_bIsValueList) rectText.left += pList->GetRowHeight();
    pDC->DrawText(m_strName, rectText, kTextFormat);
    CSize sizeText = pDC->GetTextExtent(m_strName);
    // The full text is measured, not the shortened one DrawText may have drawn, so the flag tells
    // whether the name was cut.
    m_bNameIsTruncated = sizeText.cx > rectText.Width();

    if (IsSelected() && IsPlainGroup() && bAlternate) {
        // The frame follows the text but stops at the column's width when the name is cut.
        // Vertically it is centred like the text: a height of 13 in a row from 10 to 28 gives 12
        // to 25.
        int cx = std::min(static_cast<int>(sizeText.cx), rectText.Width());
        int yTop = rectText.top + (rectText.Height() - sizeText.cy) / 2;
        CRect rectFocus(rectText.left - 2, yTop, rectText.left + cx + 2, yTop + sizeText.cy);
        pDC->Draw3dRect(rectFocus, pList->GetShadowColor(), pList->GetShadowColor());
    }
    pDC->SetTextColor(clrOld);
}

void CKivPProp::OnDrawValue(CDC* pDC, CRect rect) {
    if (IsPlainGroup() || !HasValuePart()) return;
    CString strText = FormatProperty();
    CRect rectText = rect;
    rectText.DeflateRect(4, 0);
    pDC->DrawText(strText, rectText, kTextFormat);
    m_bValueIsTruncated = pDC->GetTextExtent(strText).cx > rectText.Width();
}

void CKivPProp::OnDrawExpandBox(CDC* pDC, CRect rectExpand) {
    CKivPPropList* pList = GetListWnd();
    if (pList == nullptr) return;
    CPoint center = rectExpand.CenterPoint();
    // The box has an odd side, so the centre pixel has equal space around it: a width of 16 gives
    // nHalf 4 and a box of 9 pixels.
    int nHalf = std::min(rectExpand.Width(), 9) / 2;
    CRect rectBox(center.x - nHalf, center.y - nHalf, center.x + nHalf + 1, center.y + nHalf + 1);
    if (m_bIsValueList) pDC->FillRect(rectBox, &KivGlobalData().windowBrush);
    COLORREF clrBox = pList->IsAlternateLook() ? KivGlobalData().buttonTextColor : pList->GetShadowColor();
    // An expanded row without sub-items is drawn as closed.
    CKivPVisualManager::GetInstance()->OnDrawExpandingBox(pDC, rectBox, m_bExpanded && !m_lstSubItems.IsEmpty(),
                                                          clrBox);
}

void CKivPProp::OnDrawButton(CDC* pDC, CRect rectButton) {
    DrawButtonThroughLook(pDC, rectButton, (m_dwFlags & KIVP_PROP_HAS_LIST) != 0);
}

// Draws the face, then the look's interior, then either the drop arrow or "..." with a border. The
// order matters, because each step paints over the one before it.
void CKivPProp::DrawButtonThroughLook(CDC* pDC, CRect rectButton, BOOL bDropButton) {
    CKivPPropList* pList = GetListWnd();
    if (pList == nullptr) return;
    CKivPVisualManager* pTheme = CKivPVisualManager::GetInstance();
    // The looks draw buttons of the tool bars: a combo box button of none
    // stands for this one, pressed while the row's button is held down.
    CKivPToolbarComboBoxButton button;
    button.SetRect(rectButton);
    if (m_bButtonIsDown) button.m_nStyle |= TBBS_PRESSED_BIT;
    if (!m_bEnabled) button.m_nStyle |= TBBS_DISABLED_BIT;
    // The face first: the look's fill of a pressed button lies on it.
    pDC->FillRect(rectButton, &pList->GetFaceBrush());
    pTheme->OnFillButtonInterior(pDC, &button, rectButton, m_bButtonIsDown ? 1 : 0);
    if (bDropButton) {
        pTheme->OnDrawComboDropButton(pDC, rectButton, !m_bEnabled, m_bButtonIsDown, FALSE, pList);
        return;
    }
    COLORREF clrOld = pDC->SetTextColor(m_bEnabled ? pList->GetTextColor() : KivGlobalData().grayTextColor);
    CRect rectText = rectButton;
    // Looks that shift pressed buttons get the dots moved by one pixel right and down.
    if (m_bButtonIsDown && pTheme->IsOffsetPressedButton()) rectText.OffsetRect(1, 1);
    pDC->DrawText(CString("..."), rectText, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
    pDC->SetTextColor(clrOld);
    // Raised while up, sunk while held down.
    pTheme->OnDrawButtonBorder(pDC, &button, rectButton, m_bButtonIsDown ? 1 : 2);
}

// ---- Editors

BOOL CKivPProp::OnEdit(LPPOINT) {
    // Places and creates the row's editors in the list: the edit field always comes first, then
    // the combo box and the spin control where the flags ask for them. Only a missing edit field
    // makes the edit fail; the row goes on without a combo box or spin control that could not be
    // created.
    CKivPPropList* pList = GetListWnd();
    if (pList == nullptr || !HasValueColumn()) return FALSE;

    // The pointers are only reset here, not destroyed, so an earlier edit has to be closed through
    // OnEndEdit before a new one starts.
    m_pWndInPlace = nullptr;
    m_pWndCombo = nullptr;
    m_pWndSpin = nullptr;

    CRect rectEdit = ToRect(m_Rect);
    rectEdit.DeflateRect(0, 2);
    rectEdit.left = pList->GetColumnDividerX() + 5;
    if (HasButton()) {
        m_rectButton = pList->CalcButtonRect(this);
        rectEdit.right = m_rectButton.left;
    }
    CRect rectSpin;
    if (m_dwFlags & KIVP_PROP_HAS_SPIN) {
        int nRow = pList->GetRowHeight();
        // The spin control is as wide as the row is high and is cut from the right end of the
        // field. With a button starting at 180 and a row height of 18, it takes 162 to 180 and the
        // field ends at 162.
        rectSpin = CRect(rectEdit.right - nRow, m_Rect.top + 1, rectEdit.right, m_Rect.bottom);
        rectEdit.right = rectSpin.left;
    }

    BOOL bDefaultFormat = FALSE;
    m_pWndInPlace = CreateInPlaceEdit(rectEdit, bDefaultFormat);
    if (m_pWndInPlace == nullptr) return FALSE;
    // The flag is set by CreateInPlaceEdit when the new field still needs the formatted value as
    // its text.
    if (bDefaultFormat) SetEditorText(FormatProperty());

    if (m_dwFlags & KIVP_PROP_HAS_LIST) {
        CRect rectCombo(rectEdit.left - 4, m_Rect.top, m_Rect.right, m_Rect.bottom);
        m_pWndCombo = CreateCombo(pList, rectCombo);
        if (m_pWndCombo != nullptr) {
            m_pWndCombo->SetFont(CFont::FromHandle(pList->GetListFont()));
            // The closed box ends one pixel below the row, so that the list
            // drops right under it.
            CRect rectWnd;
            // Measured after SetFont, because the font decides the height of the closed box. For a
            // row ending at 40 and a box from 20 to 44, the box moves up by 3 and ends at 41.
            m_pWndCombo->GetWindowRect(rectWnd);
            pList->ScreenToClient(rectWnd);
            m_pWndCombo->SetWindowPos(nullptr, rectWnd.left, rectWnd.top + (m_Rect.bottom + 1 - rectWnd.bottom), 0,
                                      0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            // A switch's options are its two texts, true first. With both in the list, a double
            // click toggles the value through KivPNextOption.
            if (m_varValue.vt == VT_BOOL) {
                m_lstOptions.RemoveAll();
                m_lstOptions.AddTail(GetTrueText());
                m_lstOptions.AddTail(GetFalseText());
            }
            for (POSITION pos = m_lstOptions.GetHeadPosition(); pos != nullptr;)
                m_pWndCombo->AddString(m_lstOptions.GetNext(pos));
        }
    }
    if (m_dwFlags & KIVP_PROP_HAS_SPIN) m_pWndSpin = CreateSpinControl(rectSpin);

    m_pWndInPlace->SetFont(CFont::FromHandle(pList->GetListFont()));
    m_pWndInPlace->SetFocus();
    // Has to follow SetFocus, since an edit control creates its caret when it receives the focus.
    if (!m_bAllowEdit) ::HideCaret(m_pWndInPlace->GetSafeHwnd());
    m_bInPlaceEdit = TRUE;
    return TRUE;
}

// Makes a plain edit field unless the row has a mask, a template or a set of valid characters. A
// mask takes effect only together with a template, while valid characters also work alone. The row
// owns the returned object, and OnDestroyWindow deletes it.
CWnd* CKivPProp::CreateInPlaceEdit(CRect rectEdit, BOOL& bDefaultFormat) {
    if (!IsEditableType()) return nullptr;
    CKivPPropList* pList = GetListWnd();
    if (pList == nullptr) return nullptr;
    CEdit* pEdit = nullptr;
    if (m_strEditMask.IsEmpty() && m_strEditTempl.IsEmpty() && m_strValidChars.IsEmpty()) {
        pEdit = new CEdit;
    } else {
        auto* pMaskEdit = new CKivPMaskEdit;
        if (!m_strEditMask.IsEmpty() && !m_strEditTempl.IsEmpty())
            pMaskEdit->SetMask(m_strEditMask, m_strEditTempl, ' ');
        if (!m_strValidChars.IsEmpty()) pMaskEdit->SetAllowedChars(m_strValidChars);
        pEdit = pMaskEdit;
    }
    DWORD dwStyle = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL;
    // Read-only rather than disabled, so the field can still hold the focus and receive keys.
    if (!m_bEnabled || !m_bAllowEdit) dwStyle |= ES_READONLY;
    if (!pEdit->Create(dwStyle, rectEdit, pList, KIVP_PROPLIST_ID_INPLACE)) {
        delete pEdit;
        return nullptr;
    }
    bDefaultFormat = TRUE;
    return pEdit;
}

CSpinButtonCtrl* CKivPProp::CreateSpinControl(CRect rectSpin) {
    CKivPPropList* pList = GetListWnd();
    if (pList == nullptr) return nullptr;
    auto* pSpin = new CKivPThemedSpinButton;
    if (!pSpin->Create(WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT | UDS_ARROWKEYS | UDS_NOTHOUSANDS, rectSpin, pList,
                       KIVP_PROPLIST_ID_INPLACE)) {
        delete pSpin;
        return nullptr;
    }
    // The buddy is the edit field, so OnEdit must have created it before calling this.
    pSpin->SetBuddy(m_pWndInPlace);
    // Limits that are both 0 mean that no range was given, and the control keeps its default one.
    if (m_nMinValue != 0 || m_nMaxValue != 0) pSpin->SetRange32(m_nMinValue, m_nMaxValue);
    return pSpin;
}

CComboBox* CKivPProp::CreateCombo(CWnd* pWndParent, CRect rect) {
    // For a drop-down combo box the height includes the opened list, so this leaves room for the
    // list and does not enlarge the closed box.
    rect.bottom = rect.top + 400;
    auto* pCombo = new CComboBox;
    if (!pCombo->Create(WS_CHILD | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_NOINTEGRALHEIGHT, rect, pWndParent,
                        KIVP_PROPLIST_ID_INPLACE)) {
        delete pCombo;
        return nullptr;
    }
    return pCombo;
}

BOOL CKivPProp::OnEndEdit() {
    m_bInPlaceEdit = FALSE;
    OnDestroyWindow();
    return TRUE;
}

void CKivPProp::OnDestroyWindow() {
    for (CWnd** ppWnd : {reinterpret_cast<CWnd**>(&m_pWndCombo), &m_pWndInPlace,
                         reinterpret_cast<CWnd**>(&m_pWndSpin)}) {
        // The member is cleared before the window is destroyed, so a handler that runs during
        // DestroyWindow, for example on a focus change, finds nullptr and cannot use or delete the
        // window again.
        CWnd* pWnd = *ppWnd;
        *ppWnd = nullptr;
        if (pWnd == nullptr) continue;
        if (pWnd->GetSafeHwnd() != nullptr) pWnd->DestroyWindow();
        delete pWnd;
    }
    // A switch's two texts are the list's, taken afresh at every edit.
    if (m_varValue.vt == VT_BOOL) m_lstOptions.RemoveAll();
}

BOOL CKivPProp::OnUpdateValue() {
    // Without an editor there is nothing to commit, which counts as success.
    if (m_pWndInPlace == nullptr) return TRUE;
    return CommitText(GetEditorText());
}

void CKivPProp::OnClickButton(CPoint) {
    if (m_pWndCombo == nullptr) return;
    m_bButtonIsDown = TRUE;
    Redraw();
    // An index of -1 searches from the first entry. When the text is no entry the search fails and
    // SetCurSel clears the selection.
    m_pWndCombo->SetCurSel(m_pWndCombo->FindStringExact(-1, GetEditorText()));
    m_pWndCombo->SetFocus();
    m_pWndCombo->ShowDropDown();
}

void CKivPProp::RunButton() {
    HCURSOR hOld = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
    // The texts before and after the click are compared, so the list is notified only when the
    // shown value changed during the call.
    CString strOld = FormatProperty();
    OnClickButton(CPoint(-1, -1));
    ::SetCursor(hOld);
    if (FormatProperty() != strOld && m_pWndList != nullptr) m_pWndList->OnPropertyChanged(this);
}

BOOL CKivPProp::OnDblClick(CPoint) {
    if (m_pWndInPlace == nullptr) return FALSE;
    if (m_lstOptions.GetCount() < 2) {
        if (m_dwFlags & KIVP_PROP_HAS_BUTTON) {
            RunButton();
            return TRUE;
        }
        return FALSE;
    }
    // For two options with the second shown, (1 + 1) % 2 gives 0, so the first comes next. Text
    // that equals no option gives -1 and the double click is left unhandled.
    int nNext = KivPNextOption(m_lstOptions, GetEditorText());
    if (nNext < 0) return FALSE;
    SetEditorText(GetOption(nNext));
    OnUpdateValue();
    return TRUE;
}

void CKivPProp::OnSelectCombo() {
    if (m_pWndCombo == nullptr) return;
    int nSel = m_pWndCombo->GetCurSel();
    if (nSel < 0) return;
    CString strText;
    m_pWndCombo->GetLBText(nSel, strText);
    // The choice goes through the edit field, so it is committed in the same way as typed text.
    SetEditorText(strText);
    OnUpdateValue();
}

void CKivPProp::OnCloseCombo() {
    // Releases the button that OnClickButton left pressed while the list was open, and returns the
    // focus to the field.
    m_bButtonIsDown = FALSE;
    Redraw();
    if (m_pWndInPlace != nullptr) m_pWndInPlace->SetFocus();
}

BOOL CKivPProp::OnSetCursor() const {
    if (m_bInPlaceEdit || !IsEditableType()) return FALSE;
    ::SetCursor(::LoadCursor(nullptr, IDC_IBEAM));
    return TRUE;
}

BOOL CKivPProp::PushChar(UINT nChar) {
    if (m_pWndInPlace != nullptr && m_bEnabled && m_bAllowEdit) {
        // A value list takes characters other than '+' and '-'; other rows take them when their
        // type is a shown one and not a switch.
        BOOL bTypes = m_bIsValueList ? (nChar != '+' && nChar != '-')
                                     : (KivPIsPropValueType(m_varValue.vt) && m_varValue.vt != VT_BOOL);
        if (bTypes) {
            SetEditorText(CString());
            // The field is emptied first, so typing replaces the old value. Sending the character
            // as a message lets the field apply its own mask or character filter.
            m_pWndInPlace->SendMessage(WM_CHAR, static_cast<WPARAM>(nChar));
            return TRUE;
        }
    }
    if (m_pWndInPlace != nullptr && !m_bAllowEdit) {
        if (nChar == ' ') {
            OnDblClick(CPoint(-1, -1));
        } else {
            // Repeating a letter steps through the options that start with it, because each search
            // begins after the text now in the field.
            int nFound = KivPFindOptionByFirstChar(m_lstOptions, GetEditorText(), static_cast<TCHAR>(nChar));
            if (nFound >= 0) {
                SetEditorText(GetOption(nFound));
                OnUpdateValue();
            }
        }
    }
    // Must come after the choice above: it deletes the field that holds the text and empties a
    // switch's options.
    OnEndEdit();
    CKivPPropList* pList = GetListWnd();
    if (pList != nullptr && ::GetCapture() == pList->GetSafeHwnd()) ::ReleaseCapture();
    return FALSE;
}

HBRUSH CKivPProp::OnCtlColor(CDC* pDC, UINT) {
    if (IsEditableType() && (!m_bEnabled || !m_bAllowEdit)) {
        // A read-only edit field would otherwise get the system's grey background. The brush
        // belongs to the global data, so the receiver must not delete it.
        pDC->SetBkColor(KivGlobalData().windowColor);
        return static_cast<HBRUSH>(KivGlobalData().windowBrush.GetSafeHandle());
    }
    return nullptr;
}
