/*
 * Keeps a prompt string beside the combo box button's own state and carries it through copying and
 * the archive; the base class's edit fetches it through GetPrompt when it paints.
 */
#include "KivPHelpComboBoxButton.h"

IMPLEMENT_SERIAL(CHelpComboBoxButton, CKivPToolbarComboBoxButton, VERSIONABLE_SCHEMA | 1)

CHelpComboBoxButton::CHelpComboBoxButton(UINT uiID, int iWidth, LPCTSTR lpszPrompt)
    : CKivPToolbarComboBoxButton(uiID, -1, CBS_DROPDOWN, iWidth) {
    SetPrompt(lpszPrompt);
}

void CHelpComboBoxButton::CopyFrom(const CKivPToolbarButton& src) {
    CKivPToolbarComboBoxButton::CopyFrom(src);
    // A source of another class leaves the prompt as it was.
    if (const auto* pSrc = DYNAMIC_DOWNCAST(CHelpComboBoxButton, const_cast<CKivPToolbarButton*>(&src)))
        m_strPrompt = pSrc->m_strPrompt;
}

void CHelpComboBoxButton::Serialize(CArchive& ar) {
    CKivPToolbarComboBoxButton::Serialize(ar);
    if (ar.IsStoring()) ar << m_strPrompt;
    else ar >> m_strPrompt;
}
