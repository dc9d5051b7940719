#include "SimSheetRules.h"

#include "ModelServices.h"
#include "Prefs.h"
#include "Simulation.h"
#include "SubImp.h"

namespace {
CPrefs* g_pSimSheetPrefs = nullptr;
}

int SimFirstIncompleteSubImplant(const CSimulation& sim) {
    int i = 0;
    for (POSITION pos = sim.m_SubImps.GetHeadPosition(); pos != nullptr; ++i) {
        const CSubImp* p = static_cast<const CSubImp*>(sim.m_SubImps.GetNext(pos));
        if (p->m_Projectiles.empty() || p->m_Projectiles.front() == 0) return i;
    }
    return -1;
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
