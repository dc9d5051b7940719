/*
 * Shows the collision and limit rows of the simulation and writes them back on a store; the open
 * edit must end before the check, so that the check sees the values that are then written.
 */
#include "SimPPg9.h"

#include "Advanced2PageRows.h"
#include "SimSheetRules.h"
#include "Simulation.h"
#include "simsheet_ids.h"

IMPLEMENT_DYNAMIC(CSimPPg9, CSimPPgX)

CSimPPg9::CSimPPg9() : CSimPPgX(IDD_SIMPPG9, IDS_PAGE_ADVANCED2) {}

CSimPPg9::~CSimPPg9() = default;

void CSimPPg9::FillProperties() {
    if (m_pSim == nullptr) return;
    m_wndPropList.AddProperty(Advanced2PageBuildRows(*m_pSim, SimLoadString(IDS_PAGE_ADVANCED2, "Avanzado 2")), TRUE);
}

bool CSimPPg9::Validate() {
    SimFault fault = Advanced2PageValidate(m_wndPropList);
    return fault.IsFault() ? ReportInvalid(fault) : true;
}

bool CSimPPg9::StoreProperties() {
    if (!EndEditing()) return false;
    if (!Validate()) return false;
    if (m_pSim != nullptr) Advanced2PageStore(m_wndPropList, *m_pSim);
    return true;
}
