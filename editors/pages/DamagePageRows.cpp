/*
 * Presents the damage model's parameters as grid rows, checks them and copies them back to the
 * simulation. The five real rows are handled in loops over their data words, with a table of
 * member pointers leading from word to field, while the file name is text and is treated apart.
 * Only the kind of the file row depends on the platform; its data word is the same in both, so the
 * store needs no such distinction.
 */
#include "DamagePageRows.h"

#include "KivPPropListCore.h"
#include "SimPageTexts.h"
#include "SimSheetRules.h"
#include "Simulation.h"
#include "simsheet_ids.h"

#ifdef _WIN32
#include <commdlg.h>

#include "KivPFileProp.h"
#endif

namespace {
// The real rows in data-word order, with the field each one edits.
double CSimulation::*const kDamageReals[] = {&CSimulation::m_dRecombination, &CSimulation::m_dKinchinPease,
                                              &CSimulation::m_dAmorphization, &CSimulation::m_dDisplacement,
                                              &CSimulation::m_dCutOff};

// Returns the common base class so that either kind of row fits. The caller must be able to read
// the value as text in both cases.
CKivPProp* DamageFileRow(const CString& strFile) {
#ifdef _WIN32
    return new CKivPFileProp(SimPageText("Dañado Previo"), TRUE, strFile, "dam", OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                             "Damage Files (*.dam)|*.dam|All Files (*.*)|*.*||",
                             SimPageText("Fichero de dañado previo"), DAMAGE_ROW_PREVIOUS_FILE);
#else
    return SimTextRow("Dañado Previo", strFile, "Fichero de dañado previo", DAMAGE_ROW_PREVIOUS_FILE);
#endif
}
}  // namespace

CKivPProp* DamagePageBuildRows(const CSimulation& sim, LPCTSTR lpszGroupName) {
    CSimProp* pGroup = new CSimProp(lpszGroupName, DAMAGE_ROW_GROUP);
    pGroup->AddSubItem(SimDoubleRow("Recombinación", sim.m_dRecombination, "Factor de recombinación",
                                    DAMAGE_ROW_RECOMBINATION));
    pGroup->AddSubItem(SimDoubleRow("Kinchin-Pease", sim.m_dKinchinPease, "Constante de Kinchin-Pease",
                                    DAMAGE_ROW_KINCHIN_PEASE));
    // Densities are of the order of 1e22: read in any notation, shown short.
    pGroup->AddSubItem(SimDoubleRow("Densidad Crítica", sim.m_dAmorphization, "Densidad crítica de amorfización",
                                    DAMAGE_ROW_AMORPHIZATION, "%le", "%g"));
    pGroup->AddSubItem(SimDoubleRow("Energ. Desplazamiento", sim.m_dDisplacement, "Energía de desplazamiento",
                                    DAMAGE_ROW_DISPLACEMENT));
    pGroup->AddSubItem(SimDoubleRow("Energ. Corte", sim.m_dCutOff, "Energía de corte", DAMAGE_ROW_CUTOFF));
    pGroup->AddSubItem(DamageFileRow(sim.m_strPrevDamageFile));
    return pGroup;
}

SimFault DamagePageValidate(const CKivPPropListCore& grid) {
    SimFault fault;
    // The range stops at the cut-off row because the next word, 6, holds a file name and not a
    // number. A value of 0 passes.
    for (DWORD_PTR id = DAMAGE_ROW_RECOMBINATION; id <= DAMAGE_ROW_CUTOFF; ++id) {
        CKivPProp* pRow = grid.FindItemByData(id, TRUE);
        if (pRow != nullptr && SimVarDouble(pRow->GetValue()) < 0.0) {
            return SimPositiveFault(pRow);
        }
    }
    return fault;
}

void DamagePageStore(const CKivPPropListCore& grid, CSimulation& sim) {
    // The word less one is the slot in the table: the critical density, word 3, uses slot 2,
    // m_dAmorphization. A new real row must extend the enum, the table and both loops together, or
    // a value lands in the wrong field or the index runs past the table.
    for (DWORD_PTR id = DAMAGE_ROW_RECOMBINATION; id <= DAMAGE_ROW_CUTOFF; ++id)
        if (CKivPProp* p = grid.FindItemByData(id, TRUE)) sim.*kDamageReals[id - 1] = SimVarDouble(p->GetValue());
    if (CKivPProp* p = grid.FindItemByData(DAMAGE_ROW_PREVIOUS_FILE, TRUE))
        sim.m_strPrevDamageFile = SimVarText(p->GetValue());
}
