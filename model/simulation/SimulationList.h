// The simulations open in the workspace, and "workspace.dat", which lets
// the next start reopen them.
#pragma once

#include <functional>

#include "afx.h"
#include "afxcoll.h"

class CSimulation;

// Sends one message to the window that opens simulations and answers when
// it has been handled.
using ZorSendMessageFn = std::function<LRESULT(UINT message, WPARAM wParam, LPARAM lParam)>;

class CSimulationList : public CPtrList {
public:
    CSimulationList();
    ~CSimulationList() override;

    // Takes the simulation and answers true, unless one with the same file
    // path (as the file system compares names) is open: message 465, false,
    // and the caller keeps it.
    bool Add(CSimulation* pSim);
    // Takes the simulation out of the list and deletes it (a saved one
    // writes its files first); a simulation not listed is left alone.
    void Remove(CSimulation* pSim);
    // Removes and deletes every simulation, from the head; one whose run is
    // still stopping is only removed (its threads still use it).
    void DeleteAll();
    // CSimulation::SaveInPlace for a listed simulation whose file no other
    // open simulation has: two that share one file (one saved over the
    // other's) never overwrite each other unasked. True when nothing had to
    // be written or the write succeeded.
    bool SaveInPlace(CSimulation* pSim);

    // Writes the file path of every open simulation that has one, in list
    // order; false (message 415, old file kept) on failure.
    bool SaveWorkspace();
    bool SaveWorkspace(LPCTSTR lpszPath);

    // Sends WM_SIM_OPENFILE (the line's text as wParam, 0 as lParam) for
    // every line of "workspace.dat" that is not blank, each handled before
    // the next line is read. A file that cannot be opened opens nothing
    // and shows nothing. Without a sender, the messages go to the main
    // frame.
    static void LoadWorkspace(const ZorSendMessageFn& send = nullptr);
    static void LoadWorkspace(LPCTSTR lpszPath, const ZorSendMessageFn& send);

    static CString GetWorkspacePath();
};

inline void LoadWorkspace(const ZorSendMessageFn& send = nullptr) { CSimulationList::LoadWorkspace(send); }

// Whether two paths name the same file as far as letter case goes: equal
// when letters are compared the way the Windows file system compares names.
bool ZorSamePath(LPCTSTR a, LPCTSTR b);
