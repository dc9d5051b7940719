// The atoms page's rows: one group per element of the simulation, with its
// symbol, atomic number, Debye temperature and, when it has one, its isotope
// (mass and name chosen from the periodic table's isotopes of that element).
// Built, checked and stored without a window; CSimPPg2 shows them.
#pragma once

#include "SimValues.h"

class CElem;
class CElemTableBase;
class CKivPPropListCore;
class CSimulation;

enum : DWORD_PTR {
    ATOM_ROW_GROUP = 1,
    ATOM_ROW_SYMBOL = 2,
    ATOM_ROW_Z = 3,
    ATOM_ROW_MASS = 4,
    ATOM_ROW_ISOTOPE = 5,
    ATOM_ROW_DEBYE = 6,
};

// The element's group (named "Elemento"; the caller numbers it). The
// isotope options are the table's isotopes of the element's Z.
CSimProp* AtomsBuildElementGroup(const CElem& elem, const CElemTableBase& table);

// The first fault, group by group: a Debye temperature below 0, or (when
// duplicates are checked) a later group with the same mass and Debye
// temperature, reported on this group's Debye-temperature row. The group
// pSkip (if any) is left out, as if it were already removed.
SimFault AtomsValidate(const CKivPPropListCore& grid, bool bCheckDuplicates, const CKivPProp* pSkip = nullptr);

// Replaces the simulation's elements with the grid's groups, in order.
void AtomsStore(const CKivPPropListCore& grid, CSimulation& sim);

// The 1-based position among the top-level rows of the element group that
// holds the row; 0 when it is in none.
int AtomsElementNumber(const CKivPPropListCore& grid, const CKivPProp* pRow);

// Sets the group's mass row to the table's mass of the isotope at the
// index; false (nothing changed) when the group lacks a row or the table
// has no such isotope.
bool AtomsApplyIsotope(const CKivPProp* pRowInGroup, int nIndex, const CElemTableBase& table);
