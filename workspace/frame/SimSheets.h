// The sheets the main frame opens: the simulation sheet (new simulation and
// properties), the preferences sheet and the library's customisation sheet.
// Each answers whether it is part of the program; a command whose sheet is
// not stays greyed.
#pragma once

#include "afx.h"

class CSimulation;
class CMainFrame;

bool ZorSimulationSheetAvailable();
// True when the user confirmed the sheet.
// nIDCaption: the sheet's caption string.
bool ZorEditSimulation(CSimulation* pSim, UINT nIDCaption, int nStartPage);

bool ZorPreferencesSheetAvailable();
bool ZorEditPreferences(CMainFrame* pFrame);

bool ZorCustomizeAvailable();
void ZorCustomize(CMainFrame* pFrame);
