/*
 * Finds the first sub-implant or specific potential the engine could not use, and answers
 * preference and text lookups with defaults when nothing else is set.
 */
#include "SimSheetRules.h"

#include "ModelServices.h"
#include "Prefs.h"
#include "Simulation.h"
#include "PairPotential.h"
#include "SubImp.h"

namespace {
// Borrowed, not owned: nothing here deletes it, so its owner must pass null before destroying the
// object.
CPrefs* g_pSimSheetPrefs = nullptr;
}

int SimFirstIncompleteSubImplant(const CSimulation& sim) {
    int i = 0;
    for (POSITION pos = sim.m_SubImps.GetHeadPosition(); pos != nullptr; ++i) {
        const CSubImp* p = static_cast<const CSubImp*>(sim.m_SubImps.GetNext(pos));
        bool bNamed = false;
        // An empty list leaves bNamed false, so no projectiles at all counts as incomplete, just
        // like {0, 0}; {0, 3} passes.
        for (int n : p->m_Projectiles) bNamed = bNamed || n != 0;
        if (!bNamed) return i;
    }
    return -1;
}

int SimFirstOneElementPotential(const CSimulation& sim) {
    int n = 1;
    for (POSITION pos = sim.m_SpecPots.GetHeadPosition(); pos != nullptr; ++n) {
        const CSpecPot* p = static_cast<const CSpecPot*>(sim.m_SpecPots.GetNext(pos));
        // True only when exactly one number is 0: (2, 0) is reported, (0, 0) and (2, 1) are not.
        if ((p->m_nFirst == 0) != (p->m_nSecond == 0)) return n;
    }
    return 0;
}

void SimSheetSetPrefs(CPrefs* pPrefs) { g_pSimSheetPrefs = pPrefs; }
CPrefs* SimSheetGetPrefs() { return g_pSimSheetPrefs; }
bool SimPrefOneNoteTabs() { return g_pSimSheetPrefs == nullptr || g_pSimSheetPrefs->OneNoteTabsProp; }
bool SimPrefAutocolor() { return g_pSimSheetPrefs == nullptr || g_pSimSheetPrefs->AutocolorProp; }
bool SimPrefCheckDupeAtoms() { return g_pSimSheetPrefs == nullptr || g_pSimSheetPrefs->CheckDupeAtoms; }

CString SimLoadString(UINT nID, LPCTSTR lpszFallback) {
    CString s = ZorLoadString(nID);
    if (s.IsEmpty()) s.LoadString(nID);
    if (s.IsEmpty() && lpszFallback != nullptr) s = lpszFallback;
    return s;
}
