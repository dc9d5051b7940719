// List-only rows of the simulation pages: a row that offers fixed options,
// shown by their text and stored as the chosen option's position.
#pragma once

#include "SimValues.h"

// The chosen position of a list-only row: the remembered one, else the
// position of its text among the options; -1 when it names none.
int SimRowOption(const CKivPProp* pRow);
// A list-only row of the options (given in Spanish, shown in the interface
// language), showing the one at nChosen (the first when nChosen names none).
CSimProp* SimOptionRow(LPCTSTR lpszName, LPCTSTR lpszDescr, DWORD_PTR dwData, const char* const* ppszOptions,
                       int nOptions, int nChosen);
