// The damage page's rows: the damage model's five real parameters and the
// file of previous damage, in one group. Built, checked and stored without
// a window; the page (CSimPPg5) only shows them.
#pragma once

#include "SimValues.h"

class CKivPPropListCore;
class CSimulation;

enum : DWORD_PTR {
    DAMAGE_ROW_GROUP = 0,
    DAMAGE_ROW_RECOMBINATION = 1,
    DAMAGE_ROW_KINCHIN_PEASE = 2,
    DAMAGE_ROW_AMORPHIZATION = 3,
    DAMAGE_ROW_DISPLACEMENT = 4,
    DAMAGE_ROW_CUTOFF = 5,
    DAMAGE_ROW_PREVIOUS_FILE = 6,
};

// The group (named after the page) with its six rows. The previous-damage
// row is a file row whose button opens the file dialog where there is one,
// else a text row.
CKivPProp* DamagePageBuildRows(const CSimulation& sim, LPCTSTR lpszGroupName);

// The first of the five real rows, in order, that holds a value below 0.
SimFault DamagePageValidate(const CKivPPropListCore& grid);

// Copies every row that exists into its field.
void DamagePageStore(const CKivPPropListCore& grid, CSimulation& sim);
