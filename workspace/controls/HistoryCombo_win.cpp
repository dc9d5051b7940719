/*
 * Keeps the history in the combo box itself between loading and saving. LoadHistory has to come
 * first, since it stores the section and prefix: without a section SaveHistory writes nothing, and
 * without either one InsertItem is the plain insertion. A new entry is pushed onto a copy of the
 * entries, and the box is then refilled from that copy.
 */
#include "HistoryCombo.h"

#include <algorithm>

#include "HistoryList.h"
#include "afxwin.h"

IMPLEMENT_DYNAMIC(CHistoryCombo, CComboBoxEx)

CHistoryCombo::CHistoryCombo() : m_bSaveRestoreLastCurrent(TRUE), m_nMaxHistoryItems(10) {}

std::vector<CString> CHistoryCombo::GetEntries() {
    std::vector<CString> entries;
    int n = GetCount();
    for (int i = 0; i < n; ++i) entries.push_back(GetItemText(i));
    return entries;
}

// Empties the box first, which also drops the selection, so callers select again afterwards.
void CHistoryCombo::SetEntries(const std::vector<CString>& entries) {
    SendMessage(CB_RESETCONTENT);
    for (size_t i = 0; i < entries.size(); ++i) {
        COMBOBOXEXITEMA item = {};
        item.mask = CBEIF_TEXT;
        item.iItem = static_cast<INT_PTR>(i);
        // The structure wants a writable pointer, though an insertion only reads the text.
        item.pszText = const_cast<LPSTR>(static_cast<LPCSTR>(entries[i]));
        SendMessage(CBEM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
}

CString CHistoryCombo::CurrentValueName() const { return m_strKeyCurItem.IsEmpty() ? m_strKeyPrefix : m_strKeyCurItem; }

CString CHistoryCombo::GetCurrentText() {
    CString text;
    // A drop-down list has no edit control, so there the selected entry counts.
    if (CEdit* pEdit = GetEditCtrl()) {
        pEdit->GetWindowText(text);
        return text;
    }
    int nSel = GetCurSel();
    return nSel >= 0 ? GetItemText(nSel) : CString();
}

CString CHistoryCombo::LoadHistory(LPCTSTR lpszSection, LPCTSTR lpszKeyPrefix, BOOL bSaveRestoreLastCurrent,
                                   LPCTSTR lpszKeyCurItem) {
    m_strSection = lpszSection != nullptr ? lpszSection : "";
    m_strKeyPrefix = lpszKeyPrefix != nullptr ? lpszKeyPrefix : "";
    m_strKeyCurItem = lpszKeyCurItem != nullptr ? lpszKeyCurItem : "";
    m_bSaveRestoreLastCurrent = bSaveRestoreLastCurrent;
    CWinApp* pApp = AfxGetApp();
    if (m_strSection.IsEmpty() || m_strKeyPrefix.IsEmpty() || pApp == nullptr) return CString();

    std::vector<CString> entries;
    // The first missing or empty value ends the history: with values 0, 1 and 3 present, only 0
    // and 1 are loaded.
    for (int n = 0;; ++n) {
        CString value = pApp->GetProfileString(m_strSection, ZorHistoryValueName(m_strKeyPrefix, n), "");
        if (value.IsEmpty()) break;
        entries.push_back(value);
    }
    SetEntries(entries);

    CString current;
    if (m_bSaveRestoreLastCurrent) {
        current = pApp->GetProfileString(m_strSection, CurrentValueName(), "");
        if (!current.IsEmpty()) {
            // The comparison is exact, so "Alpha" does not select an entry "alpha".
            auto it = std::find_if(entries.begin(), entries.end(),
                                   [&](const CString& e) { return e.Compare(current) == 0; });
            if (it != entries.end())
                SetCurSel(static_cast<int>(it - entries.begin()));
            else if (CEdit* pEdit = GetEditCtrl())
                pEdit->SetWindowText(current);
        }
    }
    return current;
}

void CHistoryCombo::SaveHistory(BOOL bAddCurrentItemToHistory) {
    CWinApp* pApp = AfxGetApp();
    if (m_strSection.IsEmpty() || pApp == nullptr) return;
    // Taken before the push, because refilling the box can change what it shows; the same text is
    // written as the current one below.
    CString current = GetCurrentText();
    current.Trim(" \t");
    // A blank text is refused by the push and leaves the entries as they are.
    if (bAddCurrentItemToHistory) AddHistoryItem(current);
    std::vector<CString> entries = GetEntries();
    int nSave = ZorHistorySaveCount(static_cast<int>(entries.size()), m_nMaxHistoryItems);
    for (int n = 0; n < nSave; ++n)
        pApp->WriteProfileString(m_strSection, ZorHistoryValueName(m_strKeyPrefix, n), entries[static_cast<size_t>(n)]);
    if (m_bSaveRestoreLastCurrent) {
        pApp->WriteProfileString(m_strSection, CurrentValueName(), current);
    }
}

int CHistoryCombo::AddHistoryItem(LPCTSTR lpszText) {
    COMBOBOXEXITEMA item = {};
    item.mask = CBEIF_TEXT;
    item.iItem = 0;
    item.pszText = const_cast<LPSTR>(lpszText != nullptr ? lpszText : "");
    return InsertItem(&item);
}

int CHistoryCombo::InsertItem(const COMBOBOXEXITEM* pCBItem) {
    // A callback text is a marker and not a pointer to characters, so it cannot be compared with
    // the entries.
    if (m_strSection.IsEmpty() || m_strKeyPrefix.IsEmpty() || !(pCBItem->mask & CBEIF_TEXT) ||
        pCBItem->pszText == LPSTR_TEXTCALLBACKA)
        return CComboBoxEx::InsertItem(pCBItem);
    std::vector<CString> entries = GetEntries();
    // A blank text gives -1, and the box is not touched.
    if (!ZorHistoryPush(entries, pCBItem->pszText)) return -1;
    SetEntries(entries);
    SetCurSel(0);
    return 0;
}
