/*
 * Turns key messages into a shortcut before the edit control sees them. The key state judges a
 * press or release, and ShowKey then copies its result to m_Accel and rewrites the text; mouse
 * presses and a new focus are reported to the same state.
 */
#include "KivPKeyAssignEdit.h"

BEGIN_MESSAGE_MAP(CKivPKeyAssignEdit, CEdit)
ON_WM_SETFOCUS()
END_MESSAGE_MAP()

CKivPKeyAssignEdit::CKivPKeyAssignEdit() : m_Accel(), m_Helper(&m_Accel) {}

void CKivPKeyAssignEdit::ResetKey() {
    m_state.Reset();
    ShowKey();
}

void CKivPKeyAssignEdit::ShowKey() {
    // m_Helper was given the address of m_Accel, so the fields are filled before it formats.
    m_Accel.fVirt = m_state.Accel().fVirt;
    m_Accel.key = m_state.Accel().key;
    m_Accel.cmd = 0;
    CString str;
    if (m_state.IsComplete()) m_Helper.Format(str);
    if (GetSafeHwnd() != nullptr) SetWindowText(str);
}

void CKivPKeyAssignEdit::OnSetFocus(CWnd* pOldWnd) {
    m_state.OnSetFocus();
    CEdit::OnSetFocus(pOldWnd);
}

BOOL CKivPKeyAssignEdit::PreTranslateMessage(MSG* pMsg) {
    switch (pMsg->message) {
    case WM_LBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_RBUTTONDOWN:
        // The focus first: getting it forgets earlier clicks.
        SetFocus();
        m_state.OnMouseDown();
        return TRUE;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
        const bool bDown = pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN;
        // Bit 30 of lParam is set when the key was already down, which marks an auto-repeat.
        const bool bRepeat = bDown && (pMsg->lParam & 0x40000000) != 0;
        const KivPKeyAssignState::Result r = m_state.OnKey(
            bDown ? KivPKeyAssignState::KeyDown : KivPKeyAssignState::KeyUp, static_cast<unsigned>(pMsg->wParam),
            bRepeat);
        ShowKey();
        return r == KivPKeyAssignState::Swallow;
    }
    default:
        return CEdit::PreTranslateMessage(pMsg);
    }
}
