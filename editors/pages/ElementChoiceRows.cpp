/*
 * Keeps rows that choose an element in step with the simulation's element list. Option 0 is the
 * undefined entry, so element numbers start at 1 and match option indexes. When the list changes,
 * the choice is read from the old options, the options are rebuilt and the choice is shifted.
 */
#include "ElementChoiceRows.h"

#include "Elem.h"
#include "ModelServices.h"
#include "SimSheetRules.h"
#include "Simulation.h"

std::vector<CString> SimElementSymbols(const CSimulation& sim) {
    std::vector<CString> symbols;
    for (POSITION pos = sim.m_Elements.GetHeadPosition(); pos != nullptr;)
        symbols.push_back(static_cast<const CElem*>(sim.m_Elements.GetNext(pos))->m_strSymbol);
    return symbols;
}

CString SimUndefinedText() { return SimLoadString(IDS_UNDEFINED, "Undefined"); }

CSimProp* SimElementRow(LPCTSTR lpszName, LPCTSTR lpszDescr, DWORD_PTR dwData, int nElement,
                        const std::vector<CString>& symbols) {
    CSimProp* pRow = SimTextRow(lpszName, SimUndefinedText(), lpszDescr, dwData);
    pRow->AllowEdit(FALSE);
    SimSetElementOptions(pRow, symbols, -1);
    // With two symbols there are three options, 0 to 2, so an element number of 5 falls back to 0.
    pRow->SetOptionIndex(nElement);
    if (nElement < 0 || nElement >= pRow->GetOptionCount()) pRow->SetOptionIndex(0);
    return pRow;
}

void SimSetElementOptions(CSimProp* pRow, const std::vector<CString>& symbols, int nRemoved) {
    if (pRow == nullptr) return;
    // Must be read before the options are removed, since the choice is found by comparing texts
    // with them. A new row has none yet and starts at 0.
    int nChosen = pRow->GetOptionCount() > 0 ? SimChosenOption(pRow) : 0;
    if (nChosen >= pRow->GetOptionCount()) nChosen = 0;
    pRow->RemoveAllOptions();
    pRow->AppendOption(SimUndefinedText(), FALSE);
    for (const CString& s : symbols) pRow->AppendOption(s, FALSE);
    nChosen = SimShiftElement(nChosen, nRemoved);
    // An element that is gone leaves the row naming none.
    if (nChosen >= pRow->GetOptionCount()) nChosen = 0;
    pRow->SetOptionIndex(nChosen);
}

int SimChosenOption(const CKivPProp* pRow) {
    const CSimProp* p = static_cast<const CSimProp*>(pRow);
    if (p == nullptr) return 0;
    const int nCount = p->GetOptionCount();
    const CString strText = SimVarText(p->GetValue());
    const int n = p->GetOptionIndex(FALSE);
    // With the options Undefined, B, B and index 2 remembered, this answers 2; the text search
    // below would stop at 1.
    if (n >= 0 && n < nCount && p->GetOption(n) == strText) return n;
    for (int i = 0; i < nCount; ++i)
        if (p->GetOption(i) == strText) return i;
    return nCount;
}

int SimElementOf(const CKivPProp* pRow) {
    if (pRow == nullptr || pRow->GetOptionCount() == 0) return 0;
    const int n = SimChosenOption(pRow);
    return n < pRow->GetOptionCount() ? n : 0;
}
