// The sheets are built in the editors' and the UI library's folders; until
// they are part of the program nothing opens and their commands are greyed.
#include "SimSheets.h"

bool ZorSimulationSheetAvailable() { return false; }
bool ZorEditSimulation(CSimulation*, LPCTSTR, int) { return false; }

bool ZorPreferencesSheetAvailable() { return false; }
bool ZorEditPreferences(CMainFrame*) { return false; }

bool ZorCustomizeAvailable() { return false; }
void ZorCustomize(CMainFrame*) {}
