// The second advanced page's rows: interaction radius, threshold energy,
// the GHI limit, the two distances of simultaneous collisions, the
// iteration limit and the maximum depth, in one group.
#pragma once

#include "SimValues.h"

class CKivPPropListCore;
class CSimulation;

enum : DWORD_PTR {
    ADV2_ROW_GROUP = 0,
    ADV2_ROW_INTERACTION_RADIUS = 1,
    ADV2_ROW_THRESHOLD_ENERGY = 2,
    ADV2_ROW_GHI_LIMIT = 3,
    ADV2_ROW_SIMULTANEOUS = 4,
    ADV2_ROW_SIMULTANEOUS2 = 5,
    ADV2_ROW_MAX_ITERATIONS = 6,
    ADV2_ROW_MAX_DEPTH = 7,
};

CSimProp* Advanced2PageBuildRows(const CSimulation& sim, LPCTSTR lpszGroupName);

// The first fault in row order: the interaction radius and the GHI limit
// must be above 0, the others 0 or above.
SimFault Advanced2PageValidate(const CKivPPropListCore& grid);

// Copies every row that exists into its field.
void Advanced2PageStore(const CKivPPropListCore& grid, CSimulation& sim);
