#include "SimulationList.h"

// Windows-1252 letters fold as the Windows file system folds them.
bool ZorSamePath(LPCTSTR a, LPCTSTR b) { return CString(a).CompareNoCase(b) == 0; }
