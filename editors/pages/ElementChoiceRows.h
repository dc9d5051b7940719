// Rows that choose one of the simulation's elements (cell atoms,
// projectiles): the options are "Undefined" and the element symbols in list
// order, so that the chosen option's index is the element's number (0 none).
// Symbols may repeat (two isotopes of one element): the index, not the text,
// names the element.
#pragma once

#include <vector>

#include "SimValues.h"

class CSimulation;

// The symbols of the simulation's elements, in list order.
std::vector<CString> SimElementSymbols(const CSimulation& sim);
// "Undefined" in the interface language.
CString SimUndefinedText();

// A choose-from-list row with the element options and the number chosen (a
// number the list does not hold shows "Undefined").
CSimProp* SimElementRow(LPCTSTR lpszName, LPCTSTR lpszDescr, DWORD_PTR dwData, int nElement,
                        const std::vector<CString>& symbols);
// Rebuilds the row's options from the symbols; when nRemoved is not
// negative and the row names an element above it, the row names the one
// below instead (the list closed up).
void SimSetElementOptions(CSimProp* pRow, const std::vector<CString>& symbols, int nRemoved);
// The option a row shows: the remembered index while its option is the
// row's text (symbols may repeat), else the first option with the text
// (the row's value may have changed before the index was remembered); the
// option count when none matches.
int SimChosenOption(const CKivPProp* pRow);
// The element number the row names: its chosen option, 0 when none.
int SimElementOf(const CKivPProp* pRow);
// The number after the removal of element nRemoved: numbers above it go
// down by one.
inline int SimShiftElement(int nElement, int nRemoved) {
    return nRemoved >= 0 && nElement > nRemoved ? nElement - 1 : nElement;
}
