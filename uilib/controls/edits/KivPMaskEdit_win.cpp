/*
 * Carries out in the edit window what the text rules decide. The handlers ask m_rules for an
 * action and pass it to Apply; key and character messages go on to CEdit instead when the action
 * says useDefault. The text lives twice, in the window and in m_rules: Apply brings the window in
 * line with the rules, while text changed by the plain edit or the owner comes back through
 * EN_UPDATE and OnOutsideText. m_bApplying tells the two directions apart.
 */
#include "KivPMaskEdit.h"

IMPLEMENT_DYNCREATE(CKivPMaskEdit, CEdit)

BEGIN_MESSAGE_MAP(CKivPMaskEdit, CEdit)
    ON_WM_CREATE()
    ON_WM_KEYDOWN()
    ON_WM_CHAR()
    ON_WM_LBUTTONUP()
    ON_CONTROL_REFLECT_EX(EN_SETFOCUS, OnSetFocusReflect)
    ON_CONTROL_REFLECT_EX(EN_UPDATE, OnUpdateReflect)
END_MESSAGE_MAP()

bool CKivPMaskEdit::Rules::MatchesMaskChar(char ch, char chMask) const {
    // Goes through the control's virtual method, so an override in a derived control changes the
    // classes the rules use.
    return m_pOwner->MatchesMaskChar(ch, chMask) != FALSE;
}

CKivPMaskEdit::CKivPMaskEdit() : m_rules(this) {}

CKivPMaskEdit::~CKivPMaskEdit() { DestroyWindow(); }

void CKivPMaskEdit::SetMask(LPCTSTR lpszMask, LPCTSTR lpszTemplate, TCHAR chFill, LPCTSTR lpszValid) {
    m_rules.SetMask(lpszMask ? lpszMask : "", lpszTemplate ? lpszTemplate : "", chFill, lpszValid ? lpszValid : "");
}

void CKivPMaskEdit::SetAllowedChars(LPCTSTR lpszValid) { m_rules.SetAllowedChars(lpszValid ? lpszValid : ""); }

BOOL CKivPMaskEdit::MatchesMaskChar(TCHAR chChar, TCHAR chMaskChar) {
    // Must call the base table directly: the virtual call on m_rules would come back here without
    // end.
    return m_rules.BaseMatches(chChar, chMaskChar) ? TRUE : FALSE;
}

int CKivPMaskEdit::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CEdit::OnCreate(lpCreateStruct) == -1) return -1;
    m_bApplying = TRUE;
    SetWindowText(CString(m_rules.Text()));
    m_bApplying = FALSE;
    return 0;
}

void CKivPMaskEdit::Apply(const KivPMaskAction& a) {
    // Changes made under the flag are not taken for outside text. The selection is set last
    // because SetWindowText and ReplaceSel both move the caret.
    m_bApplying = TRUE;
    if (a.setText) SetWindowText(CString(a.text));
    if (a.replace) {
        SetSel(a.replStart, a.replEnd, TRUE);
        ReplaceSel(CString(a.replText), TRUE);
    }
    m_bApplying = FALSE;
    if (a.setSel) SetSel(a.selStart, a.selEnd);
    if (a.beep) ::MessageBeep(static_cast<UINT>(-1));
}

void CKivPMaskEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    const bool bShift = ::GetKeyState(VK_SHIFT) < 0;
    const bool bCtrl = ::GetKeyState(VK_CONTROL) < 0;
    int s = 0, e = 0;
    GetSel(s, e);
    KivPMaskAction a;
    if (nChar == VK_SHIFT || nChar == VK_CONTROL || nChar == VK_MENU) a.useDefault = true;
    else if (nChar == VK_BACK) a = m_rules.OnDeleteKey(false, s, e);
    else if (nChar == VK_DELETE && !bShift) a = m_rules.OnDeleteKey(true, s, e);
    else if (nChar == VK_DELETE) a.useDefault = true;  // Shift+Delete cuts
    else a = m_rules.OnKey(nChar, bShift, bCtrl, s, e);
    if (a.useDefault) {
        CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    Apply(a);
}

void CKivPMaskEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
    const unsigned char ch = static_cast<unsigned char>(nChar);
    const bool bPrintable = nChar >= 0x20 && nChar <= 0xFF && nChar != 0x7F;
    if (!bPrintable || ::GetKeyState(VK_CONTROL) < 0) {
        // Backspace was handled as a key while a mask is set.
        if (nChar == VK_BACK && m_rules.HasMask()) return;
        CEdit::OnChar(nChar, nRepCnt, nFlags);
        return;
    }
    char c = static_cast<char>(ch);
    // With a zero high word, CharUpperA and CharLowerA take the pointer argument as one character
    // and return it the same way. The unsigned ch keeps codes above 0x7F from being sign-extended
    // into what would look like an address.
    if (GetStyle() & ES_UPPERCASE) c = static_cast<char>(reinterpret_cast<UINT_PTR>(::CharUpperA(reinterpret_cast<LPSTR>(static_cast<UINT_PTR>(ch)))));
    else if (GetStyle() & ES_LOWERCASE) c = static_cast<char>(reinterpret_cast<UINT_PTR>(::CharLowerA(reinterpret_cast<LPSTR>(static_cast<UINT_PTR>(ch)))));
    int s = 0, e = 0;
    GetSel(s, e);
    const KivPMaskAction a = m_rules.OnChar(c, s, e);
    if (a.useDefault) {
        CEdit::OnChar(static_cast<unsigned char>(c), nRepCnt, nFlags);
        return;
    }
    Apply(a);
}

void CKivPMaskEdit::OnLButtonUp(UINT nFlags, CPoint point) {
    int s = 0, e = 0;
    GetSel(s, e);
    Apply(m_rules.OnMouseUp(s, e));
    CEdit::OnLButtonUp(nFlags, point);
}

BOOL CKivPMaskEdit::OnSetFocusReflect() {
    Apply(m_rules.OnFocus());
    // TRUE ends the reflection here, so the parent gets no EN_SETFOCUS.
    return TRUE;
}

BOOL CKivPMaskEdit::OnUpdateReflect() {
    if (!m_bApplying) {
        CString strText;
        GetWindowText(strText);
        Apply(m_rules.OnOutsideText(strText.str()));
    }
    return FALSE;  // the parent hears of the change too
}
