/*
 * Builds property rows from a simulation's name, window and axes, checks the edited rows and
 * copies them back. Rows and fields are tied together by data word alone, and several loops reach
 * a row by adding an index to the first id of a run, so the order of those ids matters. Validation
 * stops at the first fault and changes nothing. Storing does no checks, so a caller who wants only
 * accepted values validates the same grid first.
 */
#include "MainPageRows.h"

#include <cmath>
#include <cstring>

#include "KivPPropListCore.h"
#include "SimSheetRules.h"
#include "Simulation.h"
#include "simsheet_ids.h"

namespace {
CSimProp* MainGroup(LPCTSTR lpszName) { return new CSimProp(lpszName, MAIN_ROW_GROUP); }

// The Y and Z rows take the two data words after dwFirst; MainPageValidate and MainPageStore find
// them by the same arithmetic.
void MainAddAxis(CSimProp* pGroup, const int axis[3], DWORD_PTR dwFirst) {
    pGroup->AddSubItem(SimLongRow("X", axis[0], "Coordenada X", dwFirst));
    pGroup->AddSubItem(SimLongRow("Y", axis[1], "Coordenada Y", dwFirst + 1));
    pGroup->AddSubItem(SimLongRow("Z", axis[2], "Coordenada Z", dwFirst + 2));
}
}  // namespace

// The groups come from new and are in no grid yet, so the caller takes them over.
std::vector<CSimProp*> MainPageBuildRows(const CSimulation& sim) {
    CSimProp* pGeneral = MainGroup("Generales");
    pGeneral->AddSubItem(SimTextRow("Nombre", sim.m_strName, "Especifica el nombre de la simulación", MAIN_ROW_NAME));
    pGeneral->AddSubItem(
        SimDoubleRow("Anchura Ventana", sim.m_dWinA, "Anchura de la ventana de implantación", MAIN_ROW_WIN_A));
    pGeneral->AddSubItem(
        SimDoubleRow("Altura Ventana", sim.m_dWinB, "Altura de la ventana de implantación", MAIN_ROW_WIN_B));
    pGeneral->AddSubItem(
        SimDoubleRow("Área Implantación", sim.m_dImplantationArea, "Área de implantación", MAIN_ROW_AREA));
    pGeneral->AddSubItem(SimDoubleRow("Error Tha", sim.m_dCutTha, "Error de corte Tha", MAIN_ROW_CUT_THA));
    pGeneral->AddSubItem(SimDoubleRow("Error Phi", sim.m_dCutPhi, "Error de corte Phi", MAIN_ROW_CUT_PHI));
    CSimProp* pDepth = MainGroup("Eje de Profundidad");
    MainAddAxis(pDepth, sim.m_ABC, MAIN_ROW_DEPTH_X);
    CSimProp* pVertical = MainGroup("Eje Vertical");
    MainAddAxis(pVertical, sim.m_FLAT, MAIN_ROW_VERT_X);
    return {pGeneral, pDepth, pVertical};
}

// An empty text passes here; MainPageValidate refuses it before calling.
bool SimNameIsFileName(const CString& strName) {
    const int n = strName.GetLength();
    if (n > 0 && (strName[0] == '.' || strName[n - 1] == '.')) return false;
    for (int i = 0; i < n; ++i) {
        // Where char is signed, an accented letter such as 0xE9 would be negative and fail the
        // control character test; as unsigned it is 233 and passes.
        const unsigned char c = static_cast<unsigned char>(strName[i]);
        if (c < 0x20 || std::strchr("\\/:*?\"<>|", c) != nullptr) return false;
    }
    return true;
}

SimFault MainPageValidate(const CKivPPropListCore& grid) {
    SimFault fault;
    if (CSimProp* pName = SimFindRow(grid, MAIN_ROW_NAME)) {
        const CString strName = SimVarText(pName->GetValue());
        if (strName.IsEmpty()) {
            fault.pRow = pName;
            fault.strText = SimLoadString(IDS_MSG_NAME_EMPTY, "Debe escribir un nombre para la simulación");
            return fault;
        }
        if (!SimNameIsFileName(strName)) {
            fault.pRow = pName;
            fault.strText = SimLoadString(IDS_MSG_NAME_CHARS,
                                          "El nombre de la simulación no puede contener \\ / : * ? \" < > | ni "
                                          "empezar o terminar en punto");
            return fault;
        }
    }
    for (DWORD_PTR id : {MAIN_ROW_WIN_A, MAIN_ROW_WIN_B, MAIN_ROW_AREA}) {
        CSimProp* pRow = SimFindRow(grid, id);
        // The negated comparison refuses a NaN along with 0 and negative values; a plain <= 0.0
        // would let the NaN through.
        if (pRow != nullptr && !(SimVarDouble(pRow->GetValue()) > 0.0)) {
            return SimPositiveFault(pRow);
        }
    }
    // The axes as the engine takes them; it would refuse them only once the
    // run had started.
    double depth[3] = {0, 0, 0}, vertical[3] = {0, 0, 0};
    // A coordinate without a row stays 0 and is checked as 0.
    for (int i = 0; i < 3; ++i) {
        if (CSimProp* p = SimFindRow(grid, MAIN_ROW_DEPTH_X + i)) depth[i] = SimVarLong(p->GetValue());
        if (CSimProp* p = SimFindRow(grid, MAIN_ROW_VERT_X + i)) vertical[i] = SimVarLong(p->GetValue());
    }
    // An axis fault is placed on that axis's X row; for axes that are not perpendicular, the
    // vertical one is marked.
    switch (SimCheckAxes(depth, vertical)) {
    case SimAxes::Valid: return fault;
    case SimAxes::DepthZero:
        return SimMakeFault(SimFindRow(grid, MAIN_ROW_DEPTH_X), IDS_MSG_DEPTH_AXIS_ZERO,
                            "El eje de profundidad no puede ser (0, 0, 0)");
    case SimAxes::VerticalZero:
        return SimMakeFault(SimFindRow(grid, MAIN_ROW_VERT_X), IDS_MSG_VERTICAL_AXIS_ZERO,
                            "El eje vertical no puede ser (0, 0, 0) salvo con el eje de profundidad (1, 0, 0) o (1, 1, 0)");
    case SimAxes::NotPerpendicular:
        return SimMakeFault(SimFindRow(grid, MAIN_ROW_VERT_X), IDS_MSG_AXES_NOT_PERPENDICULAR,
                            "Los ejes de profundidad y vertical han de ser perpendiculares");
    }
    return fault;
}

SimAxes SimCheckAxes(const double depth[3], const double vertical[3]) {
    auto norm = [](const double v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); };
    double flat[3] = {vertical[0], vertical[1], vertical[2]};
    // The engine completes a missing vertical axis for the two depth axes
    // it knows.
    if (norm(flat) == 0.0) {
        // The components are compared exactly, not by direction: (1, 0, 0) is completed with (0,
        // 1, 0), but (2, 0, 0) gives VerticalZero. When both axes are null nothing is filled in,
        // and the test below answers DepthZero.
        if (depth[0] == 1 && depth[1] == 0 && depth[2] == 0)
            flat[1] = 1;
        else if (depth[0] == 1 && depth[1] == 1 && depth[2] == 0)
            flat[2] = 1;
        else if (norm(depth) != 0.0)
            return SimAxes::VerticalZero;
    }
    const double depthNorm = norm(depth), flatNorm = norm(flat);
    // This has to precede the dot product test: a null depth axis gives 0 > 0, which is false, and
    // would pass as perpendicular.
    if (depthNorm == 0.0) return SimAxes::DepthZero;
    const double dot = depth[0] * flat[0] + depth[1] * flat[1] + depth[2] * flat[2];
    // Scaling by both lengths makes this a limit of 1e-6 on the cosine, whatever the size of the
    // axes. For (1, 0, 0) and (1, 1, 0) the dot is 1 against about 1.41e-6, so they are refused.
    if (std::fabs(dot) > 1e-6 * depthNorm * flatNorm) return SimAxes::NotPerpendicular;
    return SimAxes::Valid;
}

// A null vertical axis is stored as null; the axis that SimCheckAxes fills in stays in its local
// copy.
void MainPageStore(const CKivPPropListCore& grid, CSimulation& sim) {
    if (CSimProp* p = SimFindRow(grid, MAIN_ROW_NAME)) sim.m_strName = SimVarText(p->GetValue());
    // Must follow the data words from MAIN_ROW_DEPTH_X on: i = 3 gives 5, MAIN_ROW_VERT_X, which
    // goes to m_FLAT[0].
    int* const axes[] = {&sim.m_ABC[0], &sim.m_ABC[1], &sim.m_ABC[2], &sim.m_FLAT[0], &sim.m_FLAT[1], &sim.m_FLAT[2]};
    for (int i = 0; i < 6; ++i)
        if (CSimProp* p = SimFindRow(grid, MAIN_ROW_DEPTH_X + i)) *axes[i] = static_cast<int>(SimVarLong(p->GetValue()));
    // The same rule from MAIN_ROW_WIN_A: i = 3 gives 11, MAIN_ROW_CUT_THA, which goes to
    // m_dCutTha.
    double* const reals[] = {&sim.m_dWinA, &sim.m_dWinB, &sim.m_dImplantationArea, &sim.m_dCutTha, &sim.m_dCutPhi};
    for (int i = 0; i < 5; ++i)
        if (CSimProp* p = SimFindRow(grid, MAIN_ROW_WIN_A + i)) *reals[i] = SimVarDouble(p->GetValue());
}
