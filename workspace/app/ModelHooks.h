// What the simulation model asks of the window layer (texts in the
// interface language, message boxes, messages to the main frame, the file
// dialogs of ".sim" files, the output views' scrolling preference),
// installed at start-up and removed at the end.
#pragma once

#include "afx.h"

void ZorInstallModelHooks();
void ZorRemoveModelHooks();

// While one lives, the save dialog refuses the ".sim" file of a simulation
// that is open in the workspace (a new or duplicated simulation must not
// overwrite it) and asks again.
class CRefuseOpenSimPaths {
public:
    CRefuseOpenSimPaths();
    ~CRefuseOpenSimPaths();
    CRefuseOpenSimPaths(const CRefuseOpenSimPaths&) = delete;
    CRefuseOpenSimPaths& operator=(const CRefuseOpenSimPaths&) = delete;

    static bool IsActive();
};

// Whether the path is the ".sim" file of an open simulation.
bool ZorIsOpenSimPath(LPCTSTR lpszPath);
