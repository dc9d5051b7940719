/*
 * Shows the damage rows of the simulation and writes them back when the page is stored: the open
 * edit is ended first, then the rows are checked, and a failure of either step returns before the
 * write.
 */
#include "SimPPg5.h"

#include "DamagePageRows.h"
#include "SimSheetRules.h"
#include "Simulation.h"
#include "simsheet_ids.h"

IMPLEMENT_DYNAMIC(CSimPPg5, CSimPPgX)

CSimPPg5::CSimPPg5() : CSimPPgX(IDD_SIMPPG5, IDS_PAGE_DAMAGE) {}

CSimPPg5::~CSimPPg5() = default;

void CSimPPg5::FillProperties() {
    if (m_pSim == nullptr) return;
    m_wndPropList.AddProperty(DamagePageBuildRows(*m_pSim, SimLoadString(IDS_PAGE_DAMAGE, "Dañado")), TRUE);
}

bool CSimPPg5::Validate() {
    SimFault fault = DamagePageValidate(m_wndPropList);
    return fault.IsFault() ? ReportInvalid(fault) : true;
}

bool CSimPPg5::StoreProperties() {
    if (!EndEditing()) return false;
    if (!Validate()) return false;
    if (m_pSim != nullptr) DamagePageStore(m_wndPropList, *m_pSim);
    return true;
}
