// The main page's rows: the simulation's name, its implantation window and
// the two axes that orient the target. Built, checked and stored without a
// window; the page (CSimPPg1) only shows them.
#pragma once

#include <vector>

#include "SimValues.h"

class CKivPPropListCore;
class CSimulation;

// Data words of the main page's rows.
enum : DWORD_PTR {
    MAIN_ROW_GROUP = 0,
    MAIN_ROW_NAME = 1,
    MAIN_ROW_DEPTH_X = 2,
    MAIN_ROW_DEPTH_Y = 3,
    MAIN_ROW_DEPTH_Z = 4,
    MAIN_ROW_VERT_X = 5,
    MAIN_ROW_VERT_Y = 6,
    MAIN_ROW_VERT_Z = 7,
    MAIN_ROW_WIN_A = 8,
    MAIN_ROW_WIN_B = 9,
    MAIN_ROW_AREA = 10,
    MAIN_ROW_CUT_THA = 11,
    MAIN_ROW_CUT_PHI = 12,
};

// The three top-level groups, in order, with the simulation's values.
std::vector<CSimProp*> MainPageBuildRows(const CSimulation& sim);

// The first fault, in the page's order: an empty name; a name that cannot
// be a file name (it names the simulation's files and output folder); a
// window width, height or area not above 0; axes the engine refuses.
// Missing rows pass.
SimFault MainPageValidate(const CKivPPropListCore& grid);

// The engine's rules for the depth axis (ABC) and the vertical one (FLAT):
// the depth axis is not null; a null vertical axis stands for (0, 1, 0)
// under (1, 0, 0) and for (0, 0, 1) under (1, 1, 0), and is refused under
// any other; the two are perpendicular.
enum class SimAxes { Valid, DepthZero, VerticalZero, NotPerpendicular };
SimAxes SimCheckAxes(const double depth[3], const double vertical[3]);

// Copies every row that exists into its field.
void MainPageStore(const CKivPPropListCore& grid, CSimulation& sim);

// Whether the text can name the simulation's files: none of \ / : * ? " < > |
// nor a control character, and no dot at either end.
bool SimNameIsFileName(const CString& strName);
