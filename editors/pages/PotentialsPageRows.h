// The stopping and potentials page's rows: the electronic stopping model,
// the ionisation curve and one group per specific potential (its two
// elements, chosen by their position in the simulation's element list, and
// its screening type). Built, renumbered, checked for element references
// and stored without a window; CSimPPg6 shows them.
#pragma once

#include "SimValues.h"

class CKivPPropListCore;
class CSimulation;
class CSpecPot;

enum : DWORD_PTR {
    POT_ROW_GROUP = 0,
    POT_ROW_STOPPING = 1,
    POT_ROW_IONIZATION = 2,
    POT_ROW_SCREENING_GROUP = 3,
    POT_ROW_POTENTIAL_GROUP = 4,
    POT_ROW_Z1 = 5,
    POT_ROW_Z2 = 6,
    POT_ROW_TYPE = 7,
};

// The top group (named after the page): the two model rows and the
// screening group with one potential group per potential of the simulation.
CSimProp* PotentialsPageBuildRows(const CSimulation& sim, LPCTSTR lpszGroupName);

// Appends a potential group built from the potential as the last group of
// the screening group (shown at once when that is in a grid), then
// renumbers the potential groups.
CSimProp* PotentialsAddGroup(CSimProp* pScreening, const CSpecPot& pot, const CSimulation& sim);
// Names the potential groups "Potencial Específico 1", 2... in row order;
// the count.
int PotentialsNumberGroups(CKivPProp* pScreening);

// Rebuilds an element row's options ("Undefined" and the simulation's
// symbols in list order). When nRemoved is 0 or more, a chosen position
// above it goes one down, as the element list has lost that element.
void PotentialsRefreshElementOptions(CSimProp* pRow, const CSimulation& sim, int nRemoved);

// What removing the potential of the selected row gives.
enum class PotentialRemoval { NotInPotential, OnlyOne, Removed };
PotentialRemoval PotentialsRemoveGroupOf(CKivPProp* pSelected);

// The first element row, in row order, that names the element; null when
// none does.
CSimProp* PotentialsFindReference(const CKivPPropListCore& grid, int nElement);
// The same on the simulation's own potentials.
bool PotentialsSimReferences(const CSimulation& sim, int nElement);
// The simulation's potentials after the element nRemoved is gone: every
// element number above it goes one down.
void PotentialsShiftSim(CSimulation& sim, int nRemoved);

// Replaces the simulation's models and potentials with the grid's; a
// potential whose two elements are both undefined is dropped.
void PotentialsStore(const CKivPPropListCore& grid, CSimulation& sim);
