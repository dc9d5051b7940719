// The advanced page's rows: energy spread and beam divergence, simulation
// level, random seeds, starting position and the statistical noise
// reduction, in one group (the position in a sub-group of its own).
#pragma once

#include "SimValues.h"

class CKivPPropListCore;
class CSimulation;

enum : DWORD_PTR {
    ADV_ROW_GROUP = 0,
    ADV_ROW_ENERGY_SPREAD = 1,
    ADV_ROW_ENERGY_SIGMA = 2,
    ADV_ROW_ENERGY_PERCENT = 3,
    ADV_ROW_DIV_TYPE = 4,
    ADV_ROW_TEMP_DEPENDENCE = 5,
    ADV_ROW_LEVEL = 6,
    ADV_ROW_RANDOMIZE = 7,
    ADV_ROW_SEED1 = 8,
    ADV_ROW_SEED2 = 9,
    ADV_ROW_POS_X = 10,
    ADV_ROW_POS_Y = 11,
    ADV_ROW_POS_Z = 12,
    ADV_ROW_RE_THRESHOLD = 13,
    ADV_ROW_RE_INTERVAL = 14,
    ADV_ROW_RE_TYPE = 15,
    ADV_ROW_SURFACE_ENERGY = 16,
    ADV_ROW_SURFACE_DEPTH = 17,
};

// The group (named after the page) with its rows; option rows show the
// simulation's choice.
CSimProp* AdvancedPageBuildRows(const CSimulation& sim, LPCTSTR lpszGroupName);

// The first fault: sigma, percentage, seeds, noise-reduction threshold and
// interval below 0, then the two surface fractions outside 0..1.
SimFault AdvancedPageValidate(const CKivPPropListCore& grid);

// Copies every row that exists into its field.
void AdvancedPageStore(const CKivPPropListCore& grid, CSimulation& sim);
