/*
 * Fills the first page's grid from the simulation and, on leaving, checks the grid before writing
 * it back.
 */
#include "SimPPg1.h"

#include "MainPageRows.h"
#include "Simulation.h"
#include "simsheet_ids.h"

IMPLEMENT_DYNAMIC(CSimPPg1, CSimPPgX)

CSimPPg1::CSimPPg1() : CSimPPgX(IDD_SIMPPG1, IDS_PAGE_MAIN) {}

CSimPPg1::~CSimPPg1() = default;

void CSimPPg1::FillProperties() {
    if (m_pSim == nullptr) return;
    for (CSimProp* pGroup : MainPageBuildRows(*m_pSim)) m_wndPropList.AddProperty(pGroup, TRUE);
}

bool CSimPPg1::Validate() {
    SimFault fault = MainPageValidate(m_wndPropList);
    return fault.IsFault() ? ReportInvalid(fault) : true;
}

bool CSimPPg1::StoreProperties() {
    // Ending the edit comes first, so that the check and the store both see the value being typed.
    if (!EndEditing()) return false;
    if (!Validate()) return false;
    if (m_pSim != nullptr) MainPageStore(m_wndPropList, *m_pSim);
    return true;
}
