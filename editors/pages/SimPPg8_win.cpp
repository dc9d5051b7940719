/*
 * Shows the advanced rows of the simulation and writes them back on a store, which goes through
 * ending the edit, checking the rows and writing them, and returns false at the first step that
 * fails, before any write.
 */
#include "SimPPg8.h"

#include "AdvancedPageRows.h"
#include "SimSheetRules.h"
#include "Simulation.h"
#include "simsheet_ids.h"

IMPLEMENT_DYNAMIC(CSimPPg8, CSimPPgX)

CSimPPg8::CSimPPg8() : CSimPPgX(IDD_SIMPPG8, IDS_PAGE_ADVANCED) {}

CSimPPg8::~CSimPPg8() = default;

void CSimPPg8::FillProperties() {
    if (m_pSim == nullptr) return;
    m_wndPropList.AddProperty(AdvancedPageBuildRows(*m_pSim, SimLoadString(IDS_PAGE_ADVANCED, "Avanzado")), TRUE);
}

bool CSimPPg8::Validate() {
    SimFault fault = AdvancedPageValidate(m_wndPropList);
    return fault.IsFault() ? ReportInvalid(fault) : true;
}

bool CSimPPg8::StoreProperties() {
    if (!EndEditing()) return false;
    if (!Validate()) return false;
    if (m_pSim != nullptr) AdvancedPageStore(m_wndPropList, *m_pSim);
    return true;
}
