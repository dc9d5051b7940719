/*
 * Fills the outputs grid from the simulation and writes it back once the open edit has ended; the
 * rows are not checked, so only an edit that cannot be ended stops the store.
 */
#include "SimPPg7.h"

#include "OutputsPageRows.h"
#include "SimSheetRules.h"
#include "Simulation.h"
#include "simsheet_ids.h"

IMPLEMENT_DYNAMIC(CSimPPg7, CSimPPgX)

CSimPPg7::CSimPPg7() : CSimPPgX(IDD_SIMPPG7, IDS_PAGE_OUTPUTS) {}

CSimPPg7::~CSimPPg7() = default;

void CSimPPg7::FillProperties() {
    if (m_pSim == nullptr) return;
    m_wndPropList.AddProperty(OutputsPageBuildRows(*m_pSim, SimLoadString(IDS_PAGE_OUTPUTS, "Salidas")), TRUE);
}

bool CSimPPg7::StoreProperties() {
    if (!EndEditing()) return false;
    if (m_pSim != nullptr) OutputsPageStore(m_wndPropList, *m_pSim);
    return true;
}
