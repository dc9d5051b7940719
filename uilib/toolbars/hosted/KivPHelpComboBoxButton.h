// The combo box at the end of the menu bar where the user types a question
// for help: an editable combo box button that shows a grey prompt while it
// is empty and has no focus.
#pragma once

#include "KivPToolbarComboBoxButton.h"

class CHelpComboBoxButton : public CKivPToolbarComboBoxButton {
    DECLARE_SERIAL(CHelpComboBoxButton)
public:
    CHelpComboBoxButton() = default;
    CHelpComboBoxButton(UINT uiID, int iWidth, LPCTSTR lpszPrompt = nullptr);

    CString GetPrompt() const override { return m_strPrompt; }
    void SetPrompt(LPCTSTR lpszPrompt) { m_strPrompt = lpszPrompt != nullptr ? lpszPrompt : ""; }

    void CopyFrom(const CKivPToolbarButton& src) override;
    // The combo box button's archive, then the prompt.
    void Serialize(CArchive& ar) override;

protected:
    CString m_strPrompt;
};
