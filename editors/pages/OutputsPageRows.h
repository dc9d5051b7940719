// The outputs page's rows: which files the engine writes and the commands
// of its gnuplot scripts, in one group. There is nothing to check.
#pragma once

#include "SimValues.h"

class CKivPPropListCore;
class CSimulation;

enum : DWORD_PTR {
    OUTPUT_ROW_GROUP = 0,
    OUTPUT_ROW_VERBOSE = 1,
    OUTPUT_ROW_PEARSON = 2,
    OUTPUT_ROW_HISTO1D = 3,
    OUTPUT_ROW_HISTO2D = 4,
    OUTPUT_ROW_HST_FILE = 5,
    OUTPUT_ROW_GP_INIT = 6,
    OUTPUT_ROW_GP_PLOT = 7,
    OUTPUT_ROW_FULL_DOSE = 8,
    OUTPUT_ROW_RE_SHOW = 9,
    OUTPUT_ROW_SHOW_DAMAGE = 10,
    OUTPUT_ROW_GP_INIT_DAMAGE = 11,
    OUTPUT_ROW_GP_PLOT_DAMAGE = 12,
    OUTPUT_ROW_ASCII = 13,
};

// The group (named after the page) with its thirteen rows.
CSimProp* OutputsPageBuildRows(const CSimulation& sim, LPCTSTR lpszGroupName);

// Copies every row that exists into its field: switches as booleans, the
// rest as text.
void OutputsPageStore(const CKivPPropListCore& grid, CSimulation& sim);
