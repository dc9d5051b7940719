/*
 * Builds the rows for the two models and the specific potentials, keeps them in step as potentials
 * and elements come and go, and stores them. An element is known by its place in the simulation's
 * element list, counted from 1, with 0 for undefined; that number is also its option index in the
 * Z1 and Z2 rows. When an element is removed, the numbers above it therefore have to drop in two
 * places: PotentialsShiftSim does it for the simulation and PotentialsRefreshElementOptions for
 * each row.
 */
#include "PotentialsPageRows.h"

#include <vector>

#include "Elem.h"
#include "ElementChoiceRows.h"
#include "KivPPropListCore.h"
#include "SimPageTexts.h"
#include "PairPotential.h"
#include "SimOptionRows.h"
#include "Simulation.h"

namespace {
// A text's position in these three arrays is the number kept in m_nStopping, m_nIonization or
// m_nType, so reordering them changes what stored values mean.
const char* const kStoppingOptions[] = {"Ninguno", "Modelo Brandt-Kittagawa", "Nuestro Modelo"};
const char* const kIonizationOptions[] = {"ZBL ionización", "BK ionización", "CGJ ionización", "MP ionización"};
const char* const kScreeningOptions[] = {"ZBL",         "Específico", "Thomas-Fermi",          "Molière",
                                         "Lenz-Jensen", "Borh",       "Específico sin derivada"};

CSimProp* PotElementRow(LPCTSTR lpszName, LPCTSTR lpszDescr, DWORD_PTR dwData, const CSimulation& sim, int nChosen) {
    CSimProp* pRow = SimTextRow(lpszName, SimUndefinedText(), lpszDescr, dwData);
    pRow->AllowEdit(FALSE);
    PotentialsRefreshElementOptions(pRow, sim, -1);
    // The options must be filled before one is chosen. A number outside the list shows as
    // undefined: three elements give indices 0 to 3, so 4 falls back to 0.
    pRow->SetOptionIndex(nChosen >= 0 && nChosen < pRow->GetOptionCount() ? nChosen : 0);
    return pRow;
}

// The element number a row names: its option's position, 0 for none.
int PotElementOf(const CKivPProp* pRow) {
    // A negative result, meaning no option, is folded into 0 so that callers have one value for
    // undefined.
    const int n = SimRowOption(pRow);
    return n > 0 ? n : 0;
}

// Appends the groups in row order, passing over other children; without a screening group the
// vector is left as it came.
void PotPotentialGroups(const CKivPPropListCore& grid, std::vector<CKivPProp*>& groups) {
    CKivPProp* pScreening = grid.FindItemByData(POT_ROW_SCREENING_GROUP, TRUE);
    if (pScreening == nullptr) return;
    for (int i = 0; i < pScreening->GetSubItemsCount(); ++i)
        if (pScreening->GetSubItem(i)->GetData() == POT_ROW_POTENTIAL_GROUP) groups.push_back(pScreening->GetSubItem(i));
}

// N is deduced from the array, so the count passed on follows the list of texts.
template <size_t N>
CSimProp* PotOptions(LPCTSTR lpszName, LPCTSTR lpszDescr, DWORD_PTR dwData, const char* const (&options)[N],
                     int nChosen) {
    return SimOptionRow(lpszName, lpszDescr, dwData, options, static_cast<int>(N), nChosen);
}
}  // namespace

void PotentialsRefreshElementOptions(CSimProp* pRow, const CSimulation& sim, int nRemoved) {
    if (pRow == nullptr) return;
    // The position before the list changes: afterwards the text may name
    // another element (or none).
    int nChosen = SimRowOption(pRow);
    pRow->RemoveAllOptions();
    pRow->AppendOption(SimUndefinedText(), FALSE);
    for (POSITION pos = sim.m_Elements.GetHeadPosition(); pos != nullptr;)
        pRow->AppendOption(static_cast<const CElem*>(sim.m_Elements.GetNext(pos))->m_strSymbol, FALSE);
    // With no option chosen before, the row gets its new list and no choice is made for it.
    if (nChosen < 0) return;
    // With element 2 removed, a choice of 3 becomes 2, while 1 stays. A choice of 2 also stays and
    // would then name the element that moved into its place, so no row should still name the
    // removed element; PotentialsFindReference tells.
    if (nRemoved >= 0 && nChosen > nRemoved) --nChosen;
    // A position past the end names no element any more.
    pRow->SetOptionIndex(nChosen < pRow->GetOptionCount() ? nChosen : 0);
}

CSimProp* PotentialsPageBuildRows(const CSimulation& sim, LPCTSTR lpszGroupName) {
    CSimProp* pGroup = new CSimProp(lpszGroupName, POT_ROW_GROUP);
    pGroup->AddSubItem(
        PotOptions("Modelo de Frenado", "Modelo de frenado", POT_ROW_STOPPING, kStoppingOptions, sim.m_nStopping));
    pGroup->AddSubItem(PotOptions("Curva de Ionización", "Curva de ionización", POT_ROW_IONIZATION, kIonizationOptions,
                                  sim.m_nIonization));
    CSimProp* pScreening = new CSimProp("Apantallamientos", POT_ROW_SCREENING_GROUP);
    pGroup->AddSubItem(pScreening);
    for (POSITION pos = sim.m_SpecPots.GetHeadPosition(); pos != nullptr;)
        PotentialsAddGroup(pScreening, *static_cast<const CSpecPot*>(sim.m_SpecPots.GetNext(pos)), sim);
    return pGroup;
}

// The three rows are put in before the group is attached, so it is complete when it appears in a
// grid. A null screening group gives null and allocates nothing.
CSimProp* PotentialsAddGroup(CSimProp* pScreening, const CSpecPot& pot, const CSimulation& sim) {
    if (pScreening == nullptr) return nullptr;
    CSimProp* pGroup = new CSimProp("Potencial Específico", POT_ROW_POTENTIAL_GROUP);
    pGroup->AddSubItem(PotElementRow("Z1", "Átomo 1", POT_ROW_Z1, sim, pot.m_nFirst));
    pGroup->AddSubItem(PotElementRow("Z2", "Átomo 2", POT_ROW_Z2, sim, pot.m_nSecond));
    pGroup->AddSubItem(PotOptions("Tipo", "Tipo de apantallamiento", POT_ROW_TYPE, kScreeningOptions, pot.m_nType));
    pScreening->AddSubItemAndShow(pGroup);
    PotentialsNumberGroups(pScreening);
    return pGroup;
}

// Children with another data word are neither renamed nor counted, and a null group gives 0.
// PotentialsRemoveGroupOf relies on the count.
int PotentialsNumberGroups(CKivPProp* pScreening) {
    int n = 0;
    for (int i = 0; pScreening != nullptr && i < pScreening->GetSubItemsCount(); ++i) {
        CKivPProp* p = pScreening->GetSubItem(i);
        if (p->GetData() != POT_ROW_POTENTIAL_GROUP) continue;
        CString strName;
        strName.Format("%s %i", static_cast<LPCTSTR>(SimPageText("Potencial Específico")), ++n);
        p->SetName(strName, TRUE);
    }
    return n;
}

PotentialRemoval PotentialsRemoveGroupOf(CKivPProp* pSelected) {
    CSimProp* pGroup =
        pSelected != nullptr ? static_cast<CSimProp*>(pSelected)->FindParentGroup(POT_ROW_POTENTIAL_GROUP) : nullptr;
    CKivPProp* pScreening = pGroup != nullptr ? pGroup->GetParent() : nullptr;
    if (pScreening == nullptr) return PotentialRemoval::NotInPotential;
    // The call is made for its count; the last potential group is kept.
    if (PotentialsNumberGroups(pScreening) == 1) return PotentialRemoval::OnlyOne;
    // The parent was fetched beforehand because pGroup must not be used after this. Renumbering
    // then closes the gap: with 2 of 3 removed, the old 3 becomes 2.
    pGroup->Delete();
    PotentialsNumberGroups(pScreening);
    return PotentialRemoval::Removed;
}

// Within a group Z1 is looked at before Z2. Element numbers start at 1; passing 0 would find the
// first undefined row.
CSimProp* PotentialsFindReference(const CKivPPropListCore& grid, int nElement) {
    std::vector<CKivPProp*> groups;
    PotPotentialGroups(grid, groups);
    for (CKivPProp* pGroup : groups) {
        for (DWORD_PTR id : {POT_ROW_Z1, POT_ROW_Z2}) {
            CKivPProp* pRow = pGroup->FindSubItemByData(id);
            if (pRow != nullptr && PotElementOf(pRow) == nElement) return static_cast<CSimProp*>(pRow);
        }
    }
    return nullptr;
}

bool PotentialsSimReferences(const CSimulation& sim, int nElement) {
    for (POSITION pos = sim.m_SpecPots.GetHeadPosition(); pos != nullptr;) {
        const CSpecPot* p = static_cast<const CSpecPot*>(sim.m_SpecPots.GetNext(pos));
        if (p->m_nFirst == nElement || p->m_nSecond == nElement) return true;
    }
    return false;
}

// For nRemoved = 2 the pair (1, 3) becomes (1, 2). A number equal to nRemoved is left alone, so
// PotentialsSimReferences should be false for it beforehand. A negative nRemoved changes nothing.
void PotentialsShiftSim(CSimulation& sim, int nRemoved) {
    if (nRemoved < 0) return;
    for (POSITION pos = sim.m_SpecPots.GetHeadPosition(); pos != nullptr;) {
        CSpecPot* p = static_cast<CSpecPot*>(sim.m_SpecPots.GetNext(pos));
        if (p->m_nFirst > nRemoved) --p->m_nFirst;
        if (p->m_nSecond > nRemoved) --p->m_nSecond;
    }
}

void PotentialsStore(const CKivPPropListCore& grid, CSimulation& sim) {
    // The old potentials go first, even when the grid has no screening group, so the list ends up
    // holding the grid's potentials alone.
    sim.DeleteSpecPots();
    const int nStopping = SimRowOption(grid.FindItemByData(POT_ROW_STOPPING, TRUE));
    // A missing choice keeps the simulation's present model.
    if (nStopping >= 0) sim.m_nStopping = nStopping;
    const int nIonization = SimRowOption(grid.FindItemByData(POT_ROW_IONIZATION, TRUE));
    if (nIonization >= 0) sim.m_nIonization = nIonization;
    std::vector<CKivPProp*> groups;
    PotPotentialGroups(grid, groups);
    for (CKivPProp* pGroup : groups) {
        const int nFirst = PotElementOf(pGroup->FindSubItemByData(POT_ROW_Z1));
        // A potential with a single element is kept, its other number stored as 0.
        const int nSecond = PotElementOf(pGroup->FindSubItemByData(POT_ROW_Z2));
        // An added potential left without elements is no potential.
        if (nFirst == 0 && nSecond == 0) continue;
        CSpecPot* pPot = new CSpecPot;
        pPot->m_nFirst = nFirst;
        pPot->m_nSecond = nSecond;
        const int nType = SimRowOption(pGroup->FindSubItemByData(POT_ROW_TYPE));
        // Without a chosen type the first screening option, 0, is stored.
        pPot->m_nType = nType >= 0 ? nType : 0;
        sim.m_SpecPots.AddTail(pPot);
    }
}
