/*
 * Maps the simulation's sub-implants to groups of grid rows and back, and keeps the projectile
 * choices right when elements are removed. Each group holds three lists of varying length, for
 * projectiles, RS0 values and dose parts, whose rows share one data word per list and are told
 * apart by position. The dose left after the parts is derived, so it has to be updated after an
 * edit and before validation. Storing rebuilds the sub-implants from the grid. Element removal has
 * two halves, one for the stored simulation and one for the open grid.
 */
#include "ImplantsPageRows.h"

#include "ElementChoiceRows.h"
#include "KivPPropListCore.h"
#include "SimPageTexts.h"
#include "SimSheetRules.h"
#include "Simulation.h"
#include "SubImp.h"
#include "simsheet_ids.h"
#include "targetimplant_ids.h"

namespace {

// The default covers a missing row only; a row that exists supplies its value even when that is 0.
long Long(const CKivPProp* pGroup, DWORD_PTR id, long nDefault = 0) {
    const CKivPProp* p = SimGroupRow(pGroup, id);
    return p != nullptr ? SimVarLong(p->GetValue()) : nDefault;
}

// The rows of a list group with the data word, in order.
std::vector<CKivPProp*> Items(const CKivPProp* pList, DWORD_PTR id) {
    // Looks at direct children only. A null list gives an empty result, so callers can loop over
    // the rows of a list that was not found without testing for it.
    std::vector<CKivPProp*> items;
    if (pList == nullptr) return items;
    for (int i = 0; i < pList->GetSubItemsCount(); ++i)
        if (pList->GetSubItem(i)->GetData() == id) items.push_back(pList->GetSubItem(i));
    return items;
}


CSimProp* Group(LPCTSTR lpszName, DWORD_PTR id) { return new CSimProp(lpszName, id); }

// Every projectile row of the grid, in order; f answers false to stop.
template <class F>
void ForEachProjectile(const CKivPPropListCore& grid, F f) {
    // Leaves both loops at once when f answers false, so a search does not go on into the next
    // sub-implant.
    for (CKivPProp* pGroup : ImplantsGroups(grid))
        for (CKivPProp* p : Items(SimGroupRow(pGroup, IMPLANT_ROW_PROJECTILES), IMPLANT_ROW_PROJECTILE))
            if (!f(static_cast<CSimProp*>(p))) return;
}

}  // namespace

CSimProp* ImplantsProjectileRow(int nElement, const std::vector<CString>& symbols) {
    return SimElementRow("Proyectil", "Proyectil", IMPLANT_ROW_PROJECTILE, nElement, symbols);
}

CSimProp* ImplantsDistributionRow(double dDose) {
    return SimDoubleRow("Distribución Dosis", dDose, "Distribución de dosis", IMPLANT_ROW_DIST_DOSE, "%le", "%le");
}

CSimProp* ImplantsRS0Row(double dValue) {
    return SimDoubleRow("RS0", dValue, "Radio de un electrón. Parámetro de ajuste del frenado electrónico",
                        IMPLANT_ROW_RS0, "%le", "%le");
}

void ImplantsNumberList(CKivPProp* pList) {
    if (pList == nullptr) return;
    const char* pszBase = nullptr;
    DWORD_PTR id = 0;
    // The list's own data word selects the base name and the kind of row to count; any other group
    // is left alone.
    switch (pList->GetData()) {
    case IMPLANT_ROW_PROJECTILES: pszBase = "Proyectil", id = IMPLANT_ROW_PROJECTILE; break;
    case IMPLANT_ROW_RS0_GROUP: pszBase = "RS0", id = IMPLANT_ROW_RS0; break;
    case IMPLANT_ROW_DISTRIBUTION: pszBase = "Distribución Dosis", id = IMPLANT_ROW_DIST_DOSE; break;
    default: return;
    }
    // Numbers run from 1 in the present order, giving names such as "RS0 1" and "RS0 2". Call this
    // again after a row is added or removed, or the captions show gaps or repeats. The data words
    // stay as they are, so lookups do not depend on the numbering.
    int n = 0;
    for (CKivPProp* p : Items(pList, id)) {
        CString strName;
        strName.Format("%s %i", static_cast<LPCTSTR>(SimPageText(pszBase)), ++n);
        p->SetName(strName, TRUE);
    }
}

CSimProp* ImplantsBuildGroup(const CSubImp& sub, const std::vector<CString>& symbols) {
    CSimProp* pGroup = Group("Sub-Implante", IMPLANT_ROW_GROUP);
    pGroup->AddSubItem(SimDoubleRow("Energía", sub.m_dEnergy, "Energía", IMPLANT_ROW_ENERGY));
    pGroup->AddSubItem(
        new CSimProp("Usar Miller", KivPBoolValue(sub.m_bMiller), "Usar índices de Miller", IMPLANT_ROW_MILLER));
    CSimProp* pProjectiles = Group("Proyectiles", IMPLANT_ROW_PROJECTILES);
    for (int n : sub.m_Projectiles) pProjectiles->AddSubItem(ImplantsProjectileRow(n, symbols));
    ImplantsNumberList(pProjectiles);
    pGroup->AddSubItem(pProjectiles);
    // The two direction groups serve only to arrange the rows; their word is not used for any
    // lookup here. The store asks the sub-implant group directly for the rows inside them.
    CSimProp* pMiller = Group("Dirección (Indices Miller)", IMPLANT_ROW_NONE);
    pMiller->AddSubItem(SimDoubleRow("X", sub.m_dDirX, "Coordenada X", IMPLANT_ROW_DIR_X));
    pMiller->AddSubItem(SimDoubleRow("Y", sub.m_dDirY, "Coordenada Y", IMPLANT_ROW_DIR_Y));
    pMiller->AddSubItem(SimDoubleRow("Z", sub.m_dDirZ, "Coordenada Z", IMPLANT_ROW_DIR_Z));
    pGroup->AddSubItem(pMiller);
    CSimProp* pAngles = Group("Dirección (Ángulos)", IMPLANT_ROW_NONE);
    pAngles->AddSubItem(SimDoubleRow("Polar", sub.m_dTha, "Ángulo Polar (Tha)", IMPLANT_ROW_POLAR));
    pAngles->AddSubItem(SimDoubleRow("Azimutal", sub.m_dPhi, "Ángulo Azimutal (Phi)", IMPLANT_ROW_AZIMUTH));
    pGroup->AddSubItem(pAngles);
    pGroup->AddSubItem(
        SimDoubleRow("Divergencia", sub.m_dDivergence, "Divergencia del haz de iones", IMPLANT_ROW_DIVERGENCE));
    pGroup->AddSubItem(SimLongRow("Número Iones", sub.m_nImplants, "Número de Iones", IMPLANT_ROW_IONS));
    pGroup->AddSubItem(SimDoubleRow("Dosis", sub.m_dDose, "Dosis", IMPLANT_ROW_DOSE, "%le", "%le"));
    pGroup->AddSubItem(SimDoubleRow("Temperatura", sub.m_dTemperature, "Temperatura", IMPLANT_ROW_TEMPERATURE));
    pGroup->AddSubItem(
        SimLongRow("Ruido", sub.m_nRareEvent, "Nivel de reducción de ruido estadístico", IMPLANT_ROW_NOISE));
    pGroup->AddSubItem(new CSimProp("División Dosis", KivPBoolValue(sub.m_bDoseSplitting), "Usar división de dosis",
                                    IMPLANT_ROW_SPLITTING));
    CSimProp* pRS0 = Group("RS0", IMPLANT_ROW_RS0_GROUP);
    for (double d : sub.m_RS0) pRS0->AddSubItem(ImplantsRS0Row(d));
    ImplantsNumberList(pRS0);
    pGroup->AddSubItem(pRS0);
    CSimProp* pDist = Group("Distribución Dosis", IMPLANT_ROW_DISTRIBUTION);
    for (double d : sub.m_DoseDist) pDist->AddSubItem(ImplantsDistributionRow(d));
    ImplantsNumberList(pDist);
    CSimProp* pResult = SimDoubleRow("Distrib.Dosis Res.", sub.m_dDoseDistResult, "Distribución de dosis resultante",
                                     IMPLANT_ROW_DIST_RESULT, "%le", "%le");
    // Derived from the dose and its parts, so it is not open to typing.
    pResult->AllowEdit(FALSE);
    pGroup->AddSubItem(pDist);
    pGroup->AddSubItem(pResult);
    // Has to come after both the list and the result row are in the group: the update climbs from
    // the list to the sub-implant and searches down from there. The value held in the simulation
    // is thereby replaced with a newly computed one.
    ImplantsUpdateResultingDose(pDist);
    return pGroup;
}

// Climbs from the given row to its sub-implant, so an edit anywhere in the group can trigger it. A
// dose of 1e15 with parts of 4e14 and 3e14 leaves 3e14. The result may fall below 0 here;
// ImplantsValidate is where that becomes a fault. A row outside a sub-implant gives 0.0 and
// changes nothing.
double ImplantsUpdateResultingDose(CKivPProp* pRowInGroup) {
    CSimProp* pGroup = static_cast<CSimProp*>(pRowInGroup);
    pGroup = pGroup != nullptr ? pGroup->FindParentGroup(IMPLANT_ROW_GROUP) : nullptr;
    if (pGroup == nullptr) return 0.0;
    double d = SimGroupDouble(pGroup, IMPLANT_ROW_DOSE);
    CKivPProp* pDist = SimGroupRow(pGroup, IMPLANT_ROW_DISTRIBUTION);
    for (CKivPProp* p : Items(pDist, IMPLANT_ROW_DIST_DOSE)) d -= SimRowDouble(p);
    if (CKivPProp* pResult = SimGroupRow(pGroup, IMPLANT_ROW_DIST_RESULT)) pResult->SetValue(SimDoubleValue(d));
    return d;
}

SimFault ImplantsValidate(const CKivPPropListCore& grid) {
    for (CKivPProp* pGroup : ImplantsGroups(grid)) {
        struct Check {
            DWORD_PTR id;
            bool zeroAllowed;
        };
        // The order of the entries decides which fault is reported first. A temperature of 0
        // passes, an energy of 0 does not.
        const Check checks[] = {{IMPLANT_ROW_ENERGY, false}, {IMPLANT_ROW_DIVERGENCE, true},
                                {IMPLANT_ROW_IONS, false},   {IMPLANT_ROW_DOSE, false},
                                {IMPLANT_ROW_TEMPERATURE, true}, {IMPLANT_ROW_NOISE, true}};
        for (const Check& c : checks) {
            CKivPProp* p = SimGroupRow(pGroup, c.id);
            if (p == nullptr) continue;
            const double d = SimRowDouble(p);
            // Written as negated comparisons so that a value that is not a number fails too; d <
            // 0.0 would let it through.
            if (c.zeroAllowed ? !(d >= 0.0) : !(d > 0.0)) return SimPositiveFault(p);
        }
        // Together with the check above this allows 0 to 9.
        if (CKivPProp* p = SimGroupRow(pGroup, IMPLANT_ROW_NOISE))
            if (SimVarLong(p->GetValue()) >= 10) return SimMakeFault(p, IDS_MSG_NOISE, "El parámetro ha de ser < 10");
        CKivPProp* pProjectiles = SimGroupRow(pGroup, IMPLANT_ROW_PROJECTILES);
        // One row that names an element is enough. Rows left undefined are accepted beside it,
        // because the store drops them.
        bool bNamed = false;
        for (CKivPProp* p : Items(pProjectiles, IMPLANT_ROW_PROJECTILE)) bNamed = bNamed || SimElementOf(p) != 0;
        // Points at the list of projectiles, or at the whole group when there is no such list.
        if (!bNamed)
            return SimMakeFault(pProjectiles != nullptr ? pProjectiles : pGroup, IDS_MSG_ONE_PROJECTILE,
                         "Al menos debe haber un proyectil definido");
        for (CKivPProp* p : Items(SimGroupRow(pGroup, IMPLANT_ROW_RS0_GROUP), IMPLANT_ROW_RS0))
            if (!(SimRowDouble(p) >= 0.0)) return SimPositiveFault(p);
        // Stricter than for RS0: a dose part of 0 is refused.
        for (CKivPProp* p : Items(SimGroupRow(pGroup, IMPLANT_ROW_DISTRIBUTION), IMPLANT_ROW_DIST_DOSE))
            if (!(SimRowDouble(p) > 0.0)) return SimPositiveFault(p);
        // Parts that add up to more than the dose show as a negative rest: 1e15 less 6e14 and 5e14
        // is -1e14. The rest may be exactly 0. The row is read as it stands, so it must have been
        // updated since the last edit.
        if (CKivPProp* p = SimGroupRow(pGroup, IMPLANT_ROW_DIST_RESULT))
            if (SimRowDouble(p) < 0.0) return SimPositiveFault(p);
    }
    return SimFault();
}

void ImplantsStore(const CKivPPropListCore& grid, CSimulation& sim) {
    // The old sub-implants are dropped first and the new ones appended in grid order, so the call
    // replaces the list and does not merge with it.
    sim.DeleteSubImplants();
    for (CKivPProp* pGroup : ImplantsGroups(grid)) {
        CSubImp* pSub = new CSubImp(0, 0, 0);
        // Only the rows that name an element: the engine ends its list at
        // the first 0, so an "Undefined" row before a chosen one would
        // leave it with no projectile at all.
        for (CKivPProp* p : Items(SimGroupRow(pGroup, IMPLANT_ROW_PROJECTILES), IMPLANT_ROW_PROJECTILE))
            if (SimElementOf(p) != 0) pSub->m_Projectiles.push_back(SimElementOf(p));
        // Each field is passed as its own default, so a missing row keeps the value the
        // constructor gave.
        pSub->m_dEnergy = SimGroupDouble(pGroup, IMPLANT_ROW_ENERGY, pSub->m_dEnergy);
        pSub->m_bMiller = Long(pGroup, IMPLANT_ROW_MILLER, pSub->m_bMiller) != 0;
        pSub->m_dDirX = SimGroupDouble(pGroup, IMPLANT_ROW_DIR_X, pSub->m_dDirX);
        pSub->m_dDirY = SimGroupDouble(pGroup, IMPLANT_ROW_DIR_Y, pSub->m_dDirY);
        pSub->m_dDirZ = SimGroupDouble(pGroup, IMPLANT_ROW_DIR_Z, pSub->m_dDirZ);
        pSub->m_dTha = SimGroupDouble(pGroup, IMPLANT_ROW_POLAR, pSub->m_dTha);
        pSub->m_dPhi = SimGroupDouble(pGroup, IMPLANT_ROW_AZIMUTH, pSub->m_dPhi);
        pSub->m_dDivergence = SimGroupDouble(pGroup, IMPLANT_ROW_DIVERGENCE, pSub->m_dDivergence);
        pSub->m_nImplants = static_cast<int>(Long(pGroup, IMPLANT_ROW_IONS, pSub->m_nImplants));
        pSub->m_dDose = SimGroupDouble(pGroup, IMPLANT_ROW_DOSE, pSub->m_dDose);
        pSub->m_dTemperature = SimGroupDouble(pGroup, IMPLANT_ROW_TEMPERATURE, pSub->m_dTemperature);
        pSub->m_nRareEvent = static_cast<int>(Long(pGroup, IMPLANT_ROW_NOISE, pSub->m_nRareEvent));
        pSub->m_bDoseSplitting = Long(pGroup, IMPLANT_ROW_SPLITTING, pSub->m_bDoseSplitting) != 0;
        for (CKivPProp* p : Items(SimGroupRow(pGroup, IMPLANT_ROW_RS0_GROUP), IMPLANT_ROW_RS0))
            pSub->m_RS0.push_back(SimRowDouble(p));
        // Computed again from the numbers being stored instead of being read from the result row,
        // so the three stored values agree even if that row was not updated.
        double dResult = pSub->m_dDose;
        for (CKivPProp* p : Items(SimGroupRow(pGroup, IMPLANT_ROW_DISTRIBUTION), IMPLANT_ROW_DIST_DOSE)) {
            pSub->m_DoseDist.push_back(SimRowDouble(p));
            dResult -= SimRowDouble(p);
        }
        pSub->m_dDoseDistResult = dResult;
        sim.m_SubImps.AddTail(pSub);
    }
}

std::vector<CKivPProp*> ImplantsGroups(const CKivPPropListCore& grid) {
    std::vector<CKivPProp*> groups;
    for (int i = 0; i < grid.GetPropertyCount(); ++i)
        if (grid.GetProperty(i)->GetData() == IMPLANT_ROW_GROUP) groups.push_back(grid.GetProperty(i));
    return groups;
}

// Serves two starting points. A row inside the wanted list finds it by climbing; from elsewhere,
// such as the dose row, the first search fails and the way leads up to the sub-implant and down to
// its list. The sub-implant group bounds the search, so a neighbour's list is not returned.
CKivPProp* ImplantsListOf(const CKivPProp* pRow, DWORD_PTR dwListGroup) {
    const CSimProp* p = static_cast<const CSimProp*>(pRow);
    if (p == nullptr) return nullptr;
    if (CSimProp* pList = p->FindParentGroup(dwListGroup)) return pList;
    return SimGroupRow(p->FindParentGroup(IMPLANT_ROW_GROUP), dwListGroup);
}

CKivPProp* ImplantsFindElementRow(const CKivPPropListCore& grid, int nElement) {
    CKivPProp* pFound = nullptr;
    ForEachProjectile(grid, [&](CSimProp* p) {
        // True means go on to the next row. Asking for element 0 finds the first undefined row,
        // since SimElementOf answers 0 for it.
        if (SimElementOf(p) != nElement) return true;
        pFound = p;
        return false;
    });
    return pFound;
}

// Asks the stored simulation, whereas ImplantsFindElementRow asks the grid; the two can differ
// while edits have not been stored.
bool ImplantsSimUsesElement(const CSimulation& sim, int nElement) {
    for (POSITION pos = sim.m_SubImps.GetHeadPosition(); pos != nullptr;) {
        const CSubImp* pSub = static_cast<const CSubImp*>(sim.m_SubImps.GetNext(pos));
        for (int n : pSub->m_Projectiles)
            if (n == nElement) return true;
    }
    return false;
}

// No sub-implant should still use the element when this is called, because a number equal to
// nRemoved is not changed and would then name the element that moved into its place. With element
// 2 removed, projectiles 1 and 3 become 1 and 2. A negative number means nothing was removed.
void ImplantsSimElementRemoved(CSimulation& sim, int nRemoved) {
    if (nRemoved < 0) return;
    for (POSITION pos = sim.m_SubImps.GetHeadPosition(); pos != nullptr;) {
        CSubImp* pSub = static_cast<CSubImp*>(sim.m_SubImps.GetNext(pos));
        for (int& n : pSub->m_Projectiles) n = SimShiftElement(n, nRemoved);
    }
}

// Pass the symbols as they are after the removal, but the removed element's number as it was
// before. A negative number only refreshes the options, for instance after an element was added at
// the end.
void ImplantsGridElementsChanged(const CKivPPropListCore& grid, const std::vector<CString>& symbols, int nRemoved) {
    ForEachProjectile(grid, [&](CSimProp* p) {
        SimSetElementOptions(p, symbols, nRemoved);
        return true;
    });
}
