// The edit of the Keyboard page in which the user presses a new shortcut:
// it shows the combination pressed, not the characters typed.
#pragma once

#include "afxstdctrl.h"

#include "KivPKeyHelper.h"
#include "KivPKeyRules.h"

class CKivPKeyAssignEdit : public CEdit {
public:
    CKivPKeyAssignEdit();

    BOOL IsKeyDefined() const { return m_state.IsComplete(); }
    // The combination pressed (command 0).
    ACCEL const* GetAccel() const { return &m_Accel; }
    // Empties the combination and the text.
    void ResetKey();

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    DECLARE_MESSAGE_MAP()
    // The text from the combination (a change the page hears of).
    void ShowKey();

    KivPKeyAssignState m_state;
    ACCEL m_Accel;
    CKivPKeyHelper m_Helper;
};
