/*
 * Shows the simulation's spread, level, seed, position and noise-reduction settings as grid rows,
 * checks the edited numbers and copies them back. Small helpers build the option and switch rows,
 * and a matching set of store helpers reads each kind of row into a field passed by reference.
 * Rows are found again by data word, so a row's place in the tree does not matter to the check or
 * the store. The check leaves the grid and the simulation untouched, and the store trusts that it
 * has already passed.
 */
#include "AdvancedPageRows.h"

#include "KivPPropListCore.h"
#include "SimOptionRows.h"
#include "SimSheetRules.h"
#include "Simulation.h"
#include "simsheet_ids.h"

namespace {
// Shared by the energy spread and the beam divergence. The simulation's number is handed over as
// the chosen option, so the order of the texts is part of the meaning of the stored value: 1
// stands for the second text. Add new texts at the end.
const char* const kSpreadOptions[] = {"Sin Dispersión", "Distribución Uniforme", "Distribución Gausiana"};
const char* const kLevelOptions[] = {"Seguir todas las cascadas", "Seguir solo la trayectoria principal"};
const char* const kNoiseTypeOptions[] = {"Profundidad", "Distancia recorrida"};

// The number of options is deduced from the array, so it cannot drift from the table when a text
// is added. It needs a real array: a plain pointer would not compile.
template <size_t N>
CSimProp* AdvOptions(LPCTSTR lpszName, LPCTSTR lpszDescr, DWORD_PTR dwData, const char* const (&options)[N],
                     int nChosen) {
    return SimOptionRow(lpszName, lpszDescr, dwData, options, static_cast<int>(N), nChosen);
}

CSimProp* AdvSwitch(LPCTSTR lpszName, bool bValue, LPCTSTR lpszDescr, DWORD_PTR dwData) {
    return new CSimProp(lpszName, KivPBoolValue(bValue ? TRUE : FALSE), lpszDescr, dwData);
}

// A negative answer means no option could be read, and the field then keeps its earlier value
// instead of taking an index that names nothing.
void AdvStoreOption(const CKivPPropListCore& grid, DWORD_PTR id, int& nField) {
    const int n = SimRowOption(grid.FindItemByData(id, TRUE));
    if (n >= 0) nField = n;
}
// An absent row leaves the field as it was; the same holds for the real and the switch helpers
// below.
void AdvStoreLong(const CKivPPropListCore& grid, DWORD_PTR id, int& nField) {
    if (CKivPProp* p = grid.FindItemByData(id, TRUE)) nField = static_cast<int>(SimVarLong(p->GetValue()));
}
void AdvStoreDouble(const CKivPPropListCore& grid, DWORD_PTR id, double& dField) {
    if (CKivPProp* p = grid.FindItemByData(id, TRUE)) dField = SimVarDouble(p->GetValue());
}
// Compared with 0 and not with 1, so that it does not matter which non-zero number the grid uses
// for true.
void AdvStoreBool(const CKivPPropListCore& grid, DWORD_PTR id, bool& bField) {
    if (CKivPProp* p = grid.FindItemByData(id, TRUE)) bField = SimVarLong(p->GetValue()) != 0;
}
}  // namespace

CSimProp* AdvancedPageBuildRows(const CSimulation& sim, LPCTSTR lpszGroupName) {
    CSimProp* pGroup = new CSimProp(lpszGroupName, ADV_ROW_GROUP);
    pGroup->AddSubItem(AdvOptions("Dispersión Energía", "Dispersión de la energía", ADV_ROW_ENERGY_SPREAD,
                                  kSpreadOptions, sim.m_nEnergySpread));
    pGroup->AddSubItem(SimDoubleRow("Sigma", sim.m_dEnergySigma, "Sigma", ADV_ROW_ENERGY_SIGMA));
    pGroup->AddSubItem(SimDoubleRow("Porcentage", sim.m_dEnergyPercentage, "Porcentage", ADV_ROW_ENERGY_PERCENT));
    pGroup->AddSubItem(
        AdvOptions("Divergencia Haz", "Divergencia del Haz", ADV_ROW_DIV_TYPE, kSpreadOptions, sim.m_nDivType));
    pGroup->AddSubItem(AdvSwitch("Dependencia Temperatura", sim.m_bTempDependence, "Dependencia con la temperatura",
                                 ADV_ROW_TEMP_DEPENDENCE));
    pGroup->AddSubItem(
        AdvOptions("Nivel Simulación", "Nivel de simulación", ADV_ROW_LEVEL, kLevelOptions, sim.m_nLevelOfSimulation));
    pGroup->AddSubItem(AdvSwitch("Aleatoriza", sim.m_bRandomize, "Aleatoriza", ADV_ROW_RANDOMIZE));
    pGroup->AddSubItem(SimLongRow("Semilla", sim.m_nSeed1, "Semilla", ADV_ROW_SEED1));
    pGroup->AddSubItem(SimLongRow("Semilla", sim.m_nSeed2, "Semilla", ADV_ROW_SEED2));
    // The sub-group carries the same data word as the outer group, so a search for that word
    // cannot tell the two apart. The coordinate rows inside have words of their own, and the store
    // finds them with the same deep search as the rows one level up.
    CSimProp* pPosition = new CSimProp("Posición de Partida", ADV_ROW_GROUP);
    pPosition->AddSubItem(SimDoubleRow("X", sim.m_POS[0], "Coordenada X", ADV_ROW_POS_X));
    pPosition->AddSubItem(SimDoubleRow("Y", sim.m_POS[1], "Coordenada Y", ADV_ROW_POS_Y));
    pPosition->AddSubItem(SimDoubleRow("Z", sim.m_POS[2], "Coordenada Z", ADV_ROW_POS_Z));
    pGroup->AddSubItem(pPosition);
    pGroup->AddSubItem(SimLongRow("Umbral Reducción Ruido", sim.m_nREThreshold, "Umbral de reducción de ruido",
                                  ADV_ROW_RE_THRESHOLD));
    pGroup->AddSubItem(SimLongRow("Intervalo Reducción Ruido", sim.m_nREInterval, "Intervalo de reducción de ruido",
                                  ADV_ROW_RE_INTERVAL));
    pGroup->AddSubItem(AdvOptions("Tipo Reducción Ruido", "Tipo de reducción de ruido en profundidad", ADV_ROW_RE_TYPE,
                                  kNoiseTypeOptions, sim.m_nREType));
    pGroup->AddSubItem(SimDoubleRow("Umbral Energía RR en Superficie", sim.m_dpE,
                                    "Umbral de energía reducción ruido en superficie", ADV_ROW_SURFACE_ENERGY));
    pGroup->AddSubItem(SimDoubleRow("Porcentaje Profundidad RR en Superficie", sim.m_dpX,
                                    "Porcentaje de profundidad reducción ruido en superficie", ADV_ROW_SURFACE_DEPTH));
    return pGroup;
}

SimFault AdvancedPageValidate(const CKivPPropListCore& grid) {
    SimFault fault;
    // The whole-number rows are read as reals too, so one comparison serves both kinds: a seed of
    // -1 becomes -1.0 and is a fault, a seed of 0 passes. The coordinates are left out because a
    // starting position may be negative.
    for (DWORD_PTR id : {ADV_ROW_ENERGY_SIGMA, ADV_ROW_ENERGY_PERCENT, ADV_ROW_SEED1, ADV_ROW_SEED2,
                         ADV_ROW_RE_THRESHOLD, ADV_ROW_RE_INTERVAL}) {
        CKivPProp* pRow = grid.FindItemByData(id, TRUE);
        if (pRow != nullptr && SimVarDouble(pRow->GetValue()) < 0.0) {
            return SimPositiveFault(pRow);
        }
    }
    // Runs only after the rows above have passed, so a negative sigma is reported before a bad
    // fraction. Both ends belong to the range: 0 and 1 pass, 1.5 does not.
    for (DWORD_PTR id : {ADV_ROW_SURFACE_ENERGY, ADV_ROW_SURFACE_DEPTH}) {
        CKivPProp* pRow = grid.FindItemByData(id, TRUE);
        if (pRow == nullptr) continue;
        const double d = SimVarDouble(pRow->GetValue());
        if (d < 0.0 || d > 1.0) {
            // Filled in by hand because the message differs from the one SimPositiveFault gives.
            fault.pRow = pRow;
            fault.strText = SimLoadString(IDS_MSG_FRACTION, "El valor ha de ser entre 0 y 1");
            return fault;
        }
    }
    return fault;
}

// Each line pairs a data word with the field the builder read for it; a new row needs its line in
// both places. The helper must suit the kind of row, since it decides how the value is converted.
void AdvancedPageStore(const CKivPPropListCore& grid, CSimulation& sim) {
    AdvStoreOption(grid, ADV_ROW_ENERGY_SPREAD, sim.m_nEnergySpread);
    AdvStoreDouble(grid, ADV_ROW_ENERGY_SIGMA, sim.m_dEnergySigma);
    AdvStoreDouble(grid, ADV_ROW_ENERGY_PERCENT, sim.m_dEnergyPercentage);
    AdvStoreOption(grid, ADV_ROW_DIV_TYPE, sim.m_nDivType);
    AdvStoreBool(grid, ADV_ROW_TEMP_DEPENDENCE, sim.m_bTempDependence);
    AdvStoreOption(grid, ADV_ROW_LEVEL, sim.m_nLevelOfSimulation);
    AdvStoreBool(grid, ADV_ROW_RANDOMIZE, sim.m_bRandomize);
    AdvStoreLong(grid, ADV_ROW_SEED1, sim.m_nSeed1);
    AdvStoreLong(grid, ADV_ROW_SEED2, sim.m_nSeed2);
    AdvStoreDouble(grid, ADV_ROW_POS_X, sim.m_POS[0]);
    AdvStoreDouble(grid, ADV_ROW_POS_Y, sim.m_POS[1]);
    AdvStoreDouble(grid, ADV_ROW_POS_Z, sim.m_POS[2]);
    AdvStoreLong(grid, ADV_ROW_RE_THRESHOLD, sim.m_nREThreshold);
    AdvStoreLong(grid, ADV_ROW_RE_INTERVAL, sim.m_nREInterval);
    AdvStoreOption(grid, ADV_ROW_RE_TYPE, sim.m_nREType);
    AdvStoreDouble(grid, ADV_ROW_SURFACE_ENERGY, sim.m_dpE);
    AdvStoreDouble(grid, ADV_ROW_SURFACE_DEPTH, sim.m_dpX);
}
