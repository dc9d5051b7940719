/*
 * Builds and reads the rows whose value is a position in a fixed option list, the texts being
 * translated when the row is built.
 */
#include "SimOptionRows.h"

#include "SimPageTexts.h"

int SimRowOption(const CKivPProp* pRow) {
    if (pRow == nullptr) return -1;
    const int n = static_cast<const CSimProp*>(pRow)->GetOptionIndex(TRUE);
    // The remembered position must still fit the options: 3 in a row of three gives -1.
    return n >= 0 && n < pRow->GetOptionCount() ? n : -1;
}

CSimProp* SimOptionRow(LPCTSTR lpszName, LPCTSTR lpszDescr, DWORD_PTR dwData, const char* const* ppszOptions,
                       int nOptions, int nChosen) {
    CSimProp* pRow = SimTextRow(lpszName, nOptions > 0 ? SimPageText(ppszOptions[0]) : CString(), lpszDescr, dwData);
    for (int i = 0; i < nOptions; ++i) pRow->AppendOption(SimPageText(ppszOptions[i]), FALSE);
    pRow->AllowEdit(FALSE);
    pRow->SetOptionIndex(nChosen >= 0 && nChosen < nOptions ? nChosen : 0);
    return pRow;
}
