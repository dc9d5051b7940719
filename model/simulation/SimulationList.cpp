#include "SimulationList.h"

#include "ModelServices.h"
#include "SimMessages.h"
#include "SimRun.h"
#include "Simulation.h"
#include "TextFile.h"

CSimulationList::CSimulationList() : CPtrList(10) {}

// The simulations are gone by now: the main frame deleted them when it
// closed.
CSimulationList::~CSimulationList() = default;

bool CSimulationList::Add(CSimulation* pSim) {
    if (pSim == nullptr) return false;
    CString path = pSim->GetPathName();
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
        if (ZorSamePath(static_cast<CSimulation*>(GetNext(pos))->GetPathName(), path)) {
            ZorMessageBox(ZorLoadString(IDS_SIMULATION_TWICE), ZOR_MB_ICONEXCLAMATION);
            return false;
        }
    }
    AddTail(pSim);
    return true;
}

void CSimulationList::Remove(CSimulation* pSim) {
    POSITION pos = Find(pSim);
    if (pos == nullptr) return;
    RemoveAt(pos);
    delete pSim;
}

void CSimulationList::DeleteAll() {
    while (!IsEmpty()) {
        auto* pSim = static_cast<CSimulation*>(RemoveHead());
#ifdef _WIN32
        // A run still stopping (the user quit all the same) has threads
        // that use every part of its simulation: it is left to them, never
        // waited for here nor freed under them; the process ends with them.
        if (pSim->m_pRun != nullptr && pSim->m_pRun->IsStopPending()) continue;
#endif
        delete pSim;
    }
}

bool CSimulationList::SaveInPlace(CSimulation* pSim) {
    if (pSim == nullptr || Find(pSim) == nullptr) return true;
    const CString path = pSim->GetPathName();
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
        auto* pOther = static_cast<CSimulation*>(GetNext(pos));
        if (pOther != pSim && !path.IsEmpty() && ZorSamePath(pOther->GetPathName(), path)) return true;
    }
    return pSim->SaveInPlace();
}

CString CSimulationList::GetWorkspacePath() { return ZorDataPath("workspace.dat"); }

bool CSimulationList::SaveWorkspace() { return SaveWorkspace(GetWorkspacePath()); }

bool CSimulationList::SaveWorkspace(LPCTSTR lpszPath) {
    CString text;
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
        // An unsaved simulation has no file to reopen.
        CString path = static_cast<CSimulation*>(GetNext(pos))->GetPathName();
        if (!path.IsEmpty()) text += path + "\n";
    }
    return ZorWriteTextFile(lpszPath, text);
}

void CSimulationList::LoadWorkspace(const ZorSendMessageFn& send) { LoadWorkspace(GetWorkspacePath(), send); }

void CSimulationList::LoadWorkspace(LPCTSTR lpszPath, const ZorSendMessageFn& send) {
    ZorReadTextLines(lpszPath, false, [&](const CString& line) {
        // A blank line would ask the main frame to open an empty path.
        CString trimmed = line;
        if (trimmed.Trim().IsEmpty()) return;
        WPARAM wParam = reinterpret_cast<WPARAM>(static_cast<LPCTSTR>(line));
        if (send)
            send(WM_SIM_OPENFILE, wParam, 0);
        else
            ZorSendToMainFrame(WM_SIM_OPENFILE, wParam, 0);
    });
}
