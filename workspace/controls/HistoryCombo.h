// An extended combo box whose entries are a history kept in the registry
// (the application's profile), most recent first: the run sheet's host and
// user names. Values "<prefix>0", "<prefix>1", ... hold the entries, and
// the current text is kept under its own name.
#pragma once

#include <vector>

#include "afxcomboex.h"

class CHistoryCombo : public CComboBoxEx {
    DECLARE_DYNAMIC(CHistoryCombo)
public:
    CHistoryCombo();

    // Fills the box from the section and answers the current text (empty
    // without a section or prefix). The current text is read from
    // lpszKeyCurItem, or from the prefix itself when it is null, and
    // selected, or put into the edit field when no entry has it.
    CString LoadHistory(LPCTSTR lpszSection, LPCTSTR lpszKeyPrefix, BOOL bSaveRestoreLastCurrent = TRUE,
                        LPCTSTR lpszKeyCurItem = nullptr);
    // Writes the entries (one more than the maximum at most) and, when the
    // box keeps it, the current text; with bAddCurrentItemToHistory the
    // edited text first becomes the newest entry.
    void SaveHistory(BOOL bAddCurrentItemToHistory = TRUE);
    // With a section and prefix set: the text, trimmed, becomes the top
    // entry, an older equal entry goes, and the top entry is selected.
    // Without them a plain insertion at the given place.
    int InsertItem(const COMBOBOXEXITEM* pCBItem);
    int AddHistoryItem(LPCTSTR lpszText);

    void SetMaxHistoryItems(int nMaxItems) { m_nMaxHistoryItems = nMaxItems; }
    int GetMaxHistoryItems() const { return m_nMaxHistoryItems; }
    std::vector<CString> GetEntries();
    // The edit field's text, or the selected entry's in a drop-down list.
    CString GetCurrentText();

protected:
    void SetEntries(const std::vector<CString>& entries);
    CString CurrentValueName() const;

    CString m_strSection;
    CString m_strKeyPrefix;
    CString m_strKeyCurItem;
    BOOL m_bSaveRestoreLastCurrent;
    int m_nMaxHistoryItems;
};
