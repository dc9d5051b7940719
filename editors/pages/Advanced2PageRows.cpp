/*
 * Turns seven simulation fields into grid rows, checks the edited values and writes them back. The
 * row's data word links the three steps: the builder tags the rows with 1 to 7, and the check and
 * the store walk that range and look each row up, passing over one that is absent. Storing checks
 * nothing itself, so validation has to run first.
 */
#include "Advanced2PageRows.h"

#include "KivPPropListCore.h"
#include "SimSheetRules.h"
#include "Simulation.h"
#include "simsheet_ids.h"

namespace {
// The real rows in data-word order (the iteration limit, row 6, is the
// whole number between them).
double CSimulation::*const kAdv2Reals[] = {&CSimulation::m_dInteractionRadius, &CSimulation::m_dThresholdEnergy,
                                            &CSimulation::m_dGhiLimit, &CSimulation::m_dSimultaneousDistance,
                                            &CSimulation::m_dSD2, nullptr, &CSimulation::m_dMaxDepth};
}  // namespace

CSimProp* Advanced2PageBuildRows(const CSimulation& sim, LPCTSTR lpszGroupName) {
    CSimProp* pGroup = new CSimProp(lpszGroupName, ADV2_ROW_GROUP);
    pGroup->AddSubItem(SimDoubleRow("Radio Interacción", sim.m_dInteractionRadius, "Radio de interacción",
                                    ADV2_ROW_INTERACTION_RADIUS));
    pGroup->AddSubItem(
        SimDoubleRow("Energía Umbral", sim.m_dThresholdEnergy, "Energía umbral", ADV2_ROW_THRESHOLD_ENERGY));
    pGroup->AddSubItem(SimDoubleRow("Límite GHI", sim.m_dGhiLimit, "Límite de GHI", ADV2_ROW_GHI_LIMIT));
    pGroup->AddSubItem(SimDoubleRow("Distancia Simultáneos", sim.m_dSimultaneousDistance, "Distancia de simultáneos",
                                    ADV2_ROW_SIMULTANEOUS));
    // Caption and description are the same as in the row before; the data word alone tells which
    // of the two fields is being edited.
    pGroup->AddSubItem(
        SimDoubleRow("Distancia Simultáneos", sim.m_dSD2, "Distancia de simultáneos", ADV2_ROW_SIMULTANEOUS2));
    pGroup->AddSubItem(SimLongRow("Máximas Iteraciones", sim.m_nMaxIterations,
                                  "Máximo número de iteraciones por implante", ADV2_ROW_MAX_ITERATIONS));
    // Depth limits span many orders of magnitude.
    pGroup->AddSubItem(SimDoubleRow("Máxima Profundidad", sim.m_dMaxDepth, "Máxima profundidad permitida",
                                    ADV2_ROW_MAX_DEPTH, "%le", "%le"));
    return pGroup;
}

SimFault Advanced2PageValidate(const CKivPPropListCore& grid) {
    SimFault fault;
    for (DWORD_PTR id = ADV2_ROW_INTERACTION_RADIUS; id <= ADV2_ROW_MAX_DEPTH; ++id) {
        CKivPProp* pRow = grid.FindItemByData(id, TRUE);
        if (pRow == nullptr) continue;
        const double d = SimVarDouble(pRow->GetValue());
        const bool bStrict = id == ADV2_ROW_INTERACTION_RADIUS || id == ADV2_ROW_GHI_LIMIT;
        // An interaction radius of 0 is a fault, while a threshold energy of 0 passes.
        if (bStrict ? !(d > 0.0) : d < 0.0) {
            return SimPositiveFault(pRow);
        }
    }
    return fault;
}

void Advanced2PageStore(const CKivPPropListCore& grid, CSimulation& sim) {
    for (DWORD_PTR id = ADV2_ROW_INTERACTION_RADIUS; id <= ADV2_ROW_MAX_DEPTH; ++id) {
        CKivPProp* p = grid.FindItemByData(id, TRUE);
        if (p == nullptr) continue;
        // The iteration row has to be picked out first: its slot in the table, 6 - 1 = 5, is null
        // and must not be used to reach a field. The null keeps the later entry aligned, so that
        // the depth row, 7, lands on slot 6.
        if (id == ADV2_ROW_MAX_ITERATIONS)
            sim.m_nMaxIterations = static_cast<int>(SimVarLong(p->GetValue()));
        else
            sim.*kAdv2Reals[id - 1] = SimVarDouble(p->GetValue());
    }
}
