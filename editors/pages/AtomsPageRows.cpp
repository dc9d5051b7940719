/*
 * Builds a group of rows for a chemical element, checks the groups in a grid and turns them back
 * into the simulation's element list. The periodic table supplies the isotope choices, and a
 * choice made later is applied by looking the mass up again with the group's atomic number. Rows
 * are found inside their group by data word, since each group repeats the same words. Storing
 * replaces the whole list, so the check belongs before it.
 */
#include "AtomsPageRows.h"

#include "Elem.h"
#include "ElemTableBase.h"
#include "Isotop.h"
#include "KivPPropListCore.h"
#include "ModelServices.h"
#include "SimSheetRules.h"
#include "Simulation.h"
#include "simsheet_ids.h"

namespace {
// Accepts a null group and answers null, so callers can pass on the result of a parent search and
// test only the row. The cast relies on the groups' rows having been built as CSimProp.
CSimProp* AtomsGroupRow(const CKivPProp* pGroup, DWORD_PTR id) {
    return pGroup != nullptr ? static_cast<CSimProp*>(pGroup->FindSubItemByData(id)) : nullptr;
}

double AtomsMassOf(const CKivPProp* pGroup) { return SimRowDouble(AtomsGroupRow(pGroup, ATOM_ROW_MASS)); }
double AtomsDebyeOf(const CKivPProp* pGroup) { return SimRowDouble(AtomsGroupRow(pGroup, ATOM_ROW_DEBYE)); }
}  // namespace

CSimProp* AtomsBuildElementGroup(const CElem& elem, const CElemTableBase& table) {
    CSimProp* pGroup = new CSimProp("Elemento", ATOM_ROW_GROUP);
    CSimProp* pSymbol = SimTextRow("Símbolo Químico", elem.m_strSymbol, "Símbolo químico del elemento", ATOM_ROW_SYMBOL);
    pSymbol->AllowEdit(FALSE);
    pGroup->AddSubItem(pSymbol);
    CSimProp* pZ = SimLongRow("Número Atómico", elem.m_nZ, "Número atómico del elemento", ATOM_ROW_Z);
    pZ->AllowEdit(FALSE);
    pGroup->AddSubItem(pZ);
    pGroup->AddSubItem(SimDoubleRow("Debye Temp", elem.m_dDebyeTemp, "Temperatura de debye", ATOM_ROW_DEBYE));
    if (elem.m_Isotopes.GetSize() > 0) {
        // Just the first isotope is shown, and it alone supplies the mass and the name.
        const CIsotop* pIsotope = static_cast<const CIsotop*>(elem.m_Isotopes[0]);
        CSimProp* pMass = new CSimProp("Masa Atómica", SimFloatValue(pIsotope->m_fMass), "Masa atómica del elemento",
                                       ATOM_ROW_MASS);
        pMass->AllowEdit(FALSE);
        pGroup->AddSubItem(pMass);
        CKivPTextValue name(ZorShownIsotope(pIsotope->m_strName));
        CSimProp* pName = new CSimProp("Isótopo", name, "Seleccione un isótopo", ATOM_ROW_ISOTOPE);
        pName->AllowEdit(FALSE);
        // Stored names are compared, not the shown ones, and the first match wins. Options are
        // appended in table order, so an option's index is also the isotope's index in the table,
        // which AtomsApplyIsotope counts on.
        int nChosen = -1;
        if (const CElem* pTableElem = table.GetElement(elem.m_nZ)) {
            for (INT_PTR i = 0; i < pTableElem->m_Isotopes.GetSize(); ++i) {
                const CIsotop* p = static_cast<const CIsotop*>(pTableElem->m_Isotopes[i]);
                pName->AppendOption(ZorShownIsotope(p->m_strName), FALSE);
                if (nChosen < 0 && p->m_strName == pIsotope->m_strName) nChosen = static_cast<int>(i);
            }
        }
        // When the table lacks the element or the isotope, the row keeps the element's own isotope
        // name and -1 records that no option is chosen.
        if (nChosen >= 0) pName->SetOptionIndex(nChosen);
        else pName->StoreOptionIndex(-1);
        pGroup->AddSubItem(pName);
    }
    return pGroup;
}

SimFault AtomsValidate(const CKivPPropListCore& grid, bool bCheckDuplicates, const CKivPProp* pSkip) {
    SimFault fault;
    std::vector<CKivPProp*> groups;
    for (int i = 0; i < grid.GetPropertyCount(); ++i) {
        CKivPProp* p = grid.GetProperty(i);
        if (p != pSkip && p->GetData() == ATOM_ROW_GROUP) groups.push_back(p);
    }
    // Each group is finished before the next one starts. With three groups where the first and
    // third are alike and the second has a negative Debye temperature, the duplicate is reported,
    // because it is found while the first group is handled.
    for (size_t i = 0; i < groups.size(); ++i) {
        CSimProp* pDebye = AtomsGroupRow(groups[i], ATOM_ROW_DEBYE);
        if (pDebye != nullptr && SimVarDouble(pDebye->GetValue()) < 0.0) {
            return SimPositiveFault(pDebye);
        }
        if (!bCheckDuplicates) continue;
        for (size_t j = i + 1; j < groups.size(); ++j) {
            // Exact equality works for the mass because equal isotopes take it from the same table
            // entry. The symbol plays no part in the comparison.
            if (AtomsMassOf(groups[j]) == AtomsMassOf(groups[i]) && AtomsDebyeOf(groups[j]) == AtomsDebyeOf(groups[i])) {
                // The group itself is marked when it has no Debye row to point at.
                fault.pRow = pDebye != nullptr ? static_cast<CKivPProp*>(pDebye) : groups[i];
                fault.strText = SimLoadString(IDS_MSG_ELEMENT_TWICE, "Elemento ya definido");
                return fault;
            }
        }
    }
    return fault;
}

void AtomsStore(const CKivPPropListCore& grid, CSimulation& sim) {
    // The old elements go before the grid is read, so nothing of them survives except what the
    // rows hold.
    sim.DeleteElements();
    for (int i = 0; i < grid.GetPropertyCount(); ++i) {
        CKivPProp* pGroup = grid.GetProperty(i);
        if (pGroup->GetData() != ATOM_ROW_GROUP) continue;
        CElem* pElem = new CElem;
        if (CSimProp* p = AtomsGroupRow(pGroup, ATOM_ROW_SYMBOL)) pElem->m_strSymbol = SimVarText(p->GetValue());
        if (CSimProp* p = AtomsGroupRow(pGroup, ATOM_ROW_Z)) pElem->m_nZ = static_cast<int>(SimVarLong(p->GetValue()));
        if (CSimProp* p = AtomsGroupRow(pGroup, ATOM_ROW_DEBYE)) pElem->m_dDebyeTemp = SimVarDouble(p->GetValue());
        CSimProp* pName = AtomsGroupRow(pGroup, ATOM_ROW_ISOTOPE);
        CSimProp* pMass = AtomsGroupRow(pGroup, ATOM_ROW_MASS);
        // Both rows are needed to make an isotope; an element shown without them is stored with an
        // empty isotope list.
        if (pName != nullptr && pMass != nullptr)
            pElem->m_Isotopes.Add(new CIsotop(ZorStoredIsotope(SimVarText(pName->GetValue())),
                                              static_cast<float>(SimVarDouble(pMass->GetValue()))));
        sim.m_Elements.AddTail(pElem);
    }
}

int AtomsElementNumber(const CKivPPropListCore& grid, const CKivPProp* pRow) {
    const CSimProp* pSimRow = static_cast<const CSimProp*>(pRow);
    const CKivPProp* pGroup = pSimRow != nullptr ? pSimRow->FindParentGroup(ATOM_ROW_GROUP) : nullptr;
    if (pGroup == nullptr) return 0;
    // Counts top-level rows of any kind, so the result equals the element's number only while the
    // element groups come first in the grid.
    for (int i = 0; i < grid.GetPropertyCount(); ++i)
        if (grid.GetProperty(i) == pGroup) return i + 1;
    return 0;
}

bool AtomsApplyIsotope(const CKivPProp* pRowInGroup, int nIndex, const CElemTableBase& table) {
    const CSimProp* pRow = static_cast<const CSimProp*>(pRowInGroup);
    const CKivPProp* pGroup = pRow != nullptr ? pRow->FindParentGroup(ATOM_ROW_GROUP) : nullptr;
    CSimProp* pZ = AtomsGroupRow(pGroup, ATOM_ROW_Z);
    CSimProp* pMass = AtomsGroupRow(pGroup, ATOM_ROW_MASS);
    // All checks come before the one change below, so a refusal leaves the mass as it was. An
    // index of -1, meaning no option chosen, is refused as well.
    if (pZ == nullptr || pMass == nullptr) return false;
    const CElem* pElem = table.GetElement(static_cast<int>(SimVarLong(pZ->GetValue())));
    if (pElem == nullptr || nIndex < 0 || nIndex >= pElem->m_Isotopes.GetSize()) return false;
    pMass->SetValue(SimFloatValue(static_cast<const CIsotop*>(pElem->m_Isotopes[nIndex])->m_fMass));
    return true;
}
