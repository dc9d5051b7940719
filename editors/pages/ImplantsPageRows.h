// The implants page's rows: one group per sub-implant (energy, projectiles,
// direction, divergence, ions, dose, temperature, noise level, dose
// splitting, RS0 values and dose distribution with the resulting dose).
// Built, checked and stored without a window; CSimPPg4 shows them.
#pragma once

#include <vector>

#include "SimValues.h"

class CKivPPropListCore;
class CSimulation;
class CSubImp;

// Data words of the implants page's rows.
enum : DWORD_PTR {
    IMPLANT_ROW_NONE = 0,  // the direction groups
    IMPLANT_ROW_GROUP = 1,
    IMPLANT_ROW_PROJECTILES = 2,
    IMPLANT_ROW_ENERGY = 3,
    IMPLANT_ROW_MILLER = 4,
    IMPLANT_ROW_DIR_X = 5,
    IMPLANT_ROW_DIR_Y = 6,
    IMPLANT_ROW_DIR_Z = 7,
    IMPLANT_ROW_POLAR = 8,
    IMPLANT_ROW_AZIMUTH = 9,
    IMPLANT_ROW_DIVERGENCE = 10,
    IMPLANT_ROW_IONS = 11,
    IMPLANT_ROW_DOSE = 12,
    IMPLANT_ROW_TEMPERATURE = 13,
    IMPLANT_ROW_NOISE = 14,
    IMPLANT_ROW_SPLITTING = 15,
    IMPLANT_ROW_DISTRIBUTION = 16,
    IMPLANT_ROW_DIST_DOSE = 17,
    IMPLANT_ROW_DIST_RESULT = 18,
    IMPLANT_ROW_PROJECTILE = 19,
    IMPLANT_ROW_RS0_GROUP = 20,
    IMPLANT_ROW_RS0 = 21,
};

// The sub-implant's group (named "Sub-Implante"; the caller numbers it).
CSimProp* ImplantsBuildGroup(const CSubImp& sub, const std::vector<CString>& symbols);
// The rows of the repeated lists, each numbered by the caller.
CSimProp* ImplantsProjectileRow(int nElement, const std::vector<CString>& symbols);
CSimProp* ImplantsDistributionRow(double dDose);
CSimProp* ImplantsRS0Row(double dValue);

// Renames the rows of the list group (projectiles, RS0 or distribution)
// "<name> <n>" in order.
void ImplantsNumberList(CKivPProp* pListGroup);

// The dose less the distribution's doses, written into the resulting-dose
// row of the row's sub-implant group.
double ImplantsUpdateResultingDose(CKivPProp* pRowInGroup);

// The first fault, sub-implant by sub-implant, in the page's order.
SimFault ImplantsValidate(const CKivPPropListCore& grid);

// Replaces the simulation's sub-implants with the grid's groups; of the
// projectile rows only those that name an element are kept, in order.
void ImplantsStore(const CKivPPropListCore& grid, CSimulation& sim);

std::vector<CKivPProp*> ImplantsGroups(const CKivPPropListCore& grid);
// The list group (by its data word) of the row's sub-implant: the one that
// holds the row, else the sub-implant's own.
CKivPProp* ImplantsListOf(const CKivPProp* pRow, DWORD_PTR dwListGroup);

CKivPProp* ImplantsFindElementRow(const CKivPPropListCore& grid, int nElement);
bool ImplantsSimUsesElement(const CSimulation& sim, int nElement);
void ImplantsSimElementRemoved(CSimulation& sim, int nRemoved);
void ImplantsGridElementsChanged(const CKivPPropListCore& grid, const std::vector<CString>& symbols, int nRemoved);
