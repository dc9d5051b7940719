// Rules of the simulation sheet that need no window.
#pragma once

#include "afx.h"

class CSimulation;

// The 0-based position of the first sub-implant that cannot run: none of
// its projectiles names an element. -1 when every sub-implant is complete.
// (Projectiles that name none are left out of the engine's input.)
int SimFirstIncompleteSubImplant(const CSimulation& sim);

// The 1-based number of the first specific potential with one element
// chosen and the other not (the engine's input leaves it out), or 0.
int SimFirstOneElementPotential(const CSimulation& sim);

// The preferences the sheet and its pages read. Until the program hands
// over its own (at start-up), the defaults of a new installation apply.
class CPrefs;
void SimSheetSetPrefs(CPrefs* pPrefs);
CPrefs* SimSheetGetPrefs();
bool SimPrefOneNoteTabs();
bool SimPrefAutocolor();
bool SimPrefCheckDupeAtoms();

// A text of the string table in the interface language: the program's
// string hook first, then the module's own table, else the fallback.
CString SimLoadString(UINT nID, LPCTSTR lpszFallback = nullptr);
