/*
 * Shows the stopping and potentials rows, lets potentials be added or removed, and keeps their
 * element references in step with the element list. The buttons and the context menu send the same
 * command ids, so both end in AddPotential or RemoveSelectedPotential. StoreProperties writes the
 * rows to the simulation. The two element methods also work while the page has no window, using
 * the simulation instead of the rows.
 */
#include "SimPPg6.h"

#include "PairPotential.h"
#include "PotentialsPageRows.h"
#include "SimSheetRules.h"
#include "Simulation.h"
#include "advpages_ids.h"
#include "afxdd_.h"
#include "simsheet_ids.h"

IMPLEMENT_DYNAMIC(CSimPPg6, CSimPPgX)

BEGIN_MESSAGE_MAP(CSimPPg6, CSimPPgX)
    ON_COMMAND(IDC_ADD_POTENTIAL, OnAddPotential)
    ON_COMMAND(IDC_REMOVE_POTENTIAL, OnRemovePotential)
    ON_MESSAGE(WM_PROP_MENU, OnGridMenu)
END_MESSAGE_MAP()

CSimPPg6::CSimPPg6() : CSimPPgX(IDD_SIMPPG6, IDS_PAGE_STOPPING) {}

CSimPPg6::~CSimPPg6() = default;

void CSimPPg6::DoDataExchange(CDataExchange* pDX) {
    CSimPPgX::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ADD_POTENTIAL, m_btnAdd);
    DDX_Control(pDX, IDC_REMOVE_POTENTIAL, m_btnRemove);
}

// The button texts are set before the null test, so the buttons are labelled even when there is no
// simulation to show.
void CSimPPg6::FillProperties() {
    m_btnAdd.SetWindowText(SimLoadString(IDS_ADD_POTENTIAL, "Añadir Potencial"));
    m_btnAdd.SetTooltip(SimLoadString(IDS_ADD_POTENTIAL_TIP, "Añade un potencial"));
    m_btnRemove.SetWindowText(SimLoadString(IDS_REMOVE_POTENTIAL, "Eliminar Potencial"));
    m_btnRemove.SetTooltip(SimLoadString(IDS_REMOVE_POTENTIAL_TIP, "Elimina un potencial"));
    if (m_pSim == nullptr) return;
    m_wndPropList.AddProperty(
        PotentialsPageBuildRows(*m_pSim, SimLoadString(IDS_PAGE_STOPPING, "Frenado y Potenciales")), TRUE);
}

bool CSimPPg6::StoreProperties() {
    if (!EndEditing()) return false;
    if (m_pSim != nullptr) PotentialsStore(m_wndPropList, *m_pSim);
    return true;
}

void CSimPPg6::AddPotential() {
    CSimProp* pScreening = SimFindRow(m_wndPropList, POT_ROW_SCREENING_GROUP);
    if (pScreening == nullptr || m_pSim == nullptr) return;
    CSpecPot pot;
    PotentialsAddGroup(pScreening, pot, *m_pSim);
    SetModified(TRUE);
}

// Works on the grid's current selection. Only a real removal marks the page modified; the last
// remaining potential is kept and the user is told why.
void CSimPPg6::RemoveSelectedPotential() {
    switch (PotentialsRemoveGroupOf(m_wndPropList.GetCurSel())) {
    case PotentialRemoval::NotInPotential: return;
    case PotentialRemoval::OnlyOne:
        AfxMessageBox(SimLoadString(IDS_MSG_ONE_POTENTIAL, "Al menos debe existir una especificación"),
                      MB_ICONASTERISK);
        return;
    case PotentialRemoval::Removed: SetModified(TRUE); return;
    }
}

void CSimPPg6::OnAddPotential() { AddPotential(); }

void CSimPPg6::OnRemovePotential() { RemoveSelectedPotential(); }

bool CSimPPg6::IsElementFree(int nElement) {
    if (m_pSim == nullptr) return true;
    // Without a window there are no rows to search, so the stored potentials decide. With one, the
    // rows decide, since they may hold changes not yet stored.
    if (GetSafeHwnd() == nullptr) return !PotentialsSimReferences(*m_pSim, nElement);
    CSimProp* pRow = PotentialsFindReference(m_wndPropList, nElement);
    if (pRow == nullptr) return true;
    return ReportInvalid(
        SimLoadString(IDS_MSG_POTENTIAL_REFERENCE, "Imposible borrar: elemento referenciado en este potencial"), pRow,
        MB_ICONASTERISK);
}

void CSimPPg6::OnElementRemoved(int nElement) {
    if (m_pSim == nullptr) return;
    // The simulation holds what the page stored when it was last left, and
    // OK stores only the page then active: its potentials must follow the
    // element list as well as the rows do, or they would name the wrong
    // elements (or none) once saved.
    if (!IsReadOnly()) PotentialsShiftSim(*m_pSim, nElement);
    // A page without a window has no rows to refresh; the shift of the simulation above was all it
    // needed.
    if (GetSafeHwnd() == nullptr) return;
    CKivPProp* pScreening = m_wndPropList.FindItemByData(POT_ROW_SCREENING_GROUP, TRUE);
    // Each child of the screening group is one potential, and both of its element rows have to
    // follow the removal.
    for (int i = 0; pScreening != nullptr && i < pScreening->GetSubItemsCount(); ++i) {
        CKivPProp* pGroup = pScreening->GetSubItem(i);
        for (DWORD_PTR id : {POT_ROW_Z1, POT_ROW_Z2})
            PotentialsRefreshElementOptions(static_cast<CSimProp*>(pGroup->FindSubItemByData(id)), *m_pSim, nElement);
    }
    m_wndPropList.Invalidate();
}

LRESULT CSimPPg6::OnGridMenu(WPARAM wParam, LPARAM) {
    CSimProp* pRow = reinterpret_cast<CSimProp*>(wParam);
    // Posted: the row may be gone by now.
    if (pRow != nullptr && !m_wndPropList.HasRow(pRow)) pRow = nullptr;
    CMenu menu;
    if (!menu.CreatePopupMenu()) return 0;
    // Removal is offered only for a row inside a potential; adding is offered everywhere, even
    // when the row has gone.
    if (pRow != nullptr && pRow->FindParentGroup(POT_ROW_POTENTIAL_GROUP) != nullptr) {
        menu.AppendMenu(MF_STRING, IDC_REMOVE_POTENTIAL, SimLoadString(IDS_REMOVE_POTENTIAL, "Eliminar Potencial"));
        menu.AppendMenu(MF_SEPARATOR);
    }
    menu.AppendMenu(MF_STRING, IDC_ADD_POTENTIAL, SimLoadString(IDS_ADD_POTENTIAL, "Añadir Potencial"));
    CPoint pt;
    ::GetCursorPos(&pt);
    // The choice comes back to this page as a WM_COMMAND, so the message map runs the same
    // handlers as for the buttons.
    menu.TrackPopupMenu(TPM_RIGHTBUTTON, pt.x, pt.y, this);
    menu.DestroyMenu();
    return 0;
}
