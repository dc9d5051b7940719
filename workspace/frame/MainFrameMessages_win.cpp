// The private messages of the main frame. Every handler first makes sure
// the simulation (and the result or graph) it is given is still open: run
// threads post their messages, and a pane may name a simulation that was
// closed in the meantime.
#include "MainFrame.h"

#include <algorithm>


#include "GraphDoc.h"
#include "Graph.h"
#include "GraphsList.h"
#include "GuiApp.h"
#include "LangStrings.h"
#include "ModelHooks.h"
#include "PlainTextDoc.h"
#include "ReplicateDlg.h"
#include "ResultsList.h"
#include "SimMessages.h"
#include "SimResult.h"
#include "SimRun.h"
#include "SimSheets.h"
#include "Simulation.h"
#include "zorgui_ids.h"

namespace {

// Carries out what panes, menu commands and run threads ask of the frame by message. The
// parameters carry raw pointers, which are looked up in the lists of open simulations, results and
// graphs before anything is read through them. After a change a handler calls Refresh, with a
// number telling the panes what changed, and where the simulation's file must follow, SaveInPlace.
// Starting a run ties several helpers together: long output windows are closed, the run starts,
// the windows return and the graphs are marked as earlier until a finished state arrives. Handlers
// return 1 whatever happened, so a sender learns nothing from the result.
CSimulation* Sim(WPARAM wParam) { return reinterpret_cast<CSimulation*>(wParam); }
// WPARAM is unsigned and LPARAM signed, so the overload follows from the parameter a handler
// passes.
CSimulation* Sim(LPARAM lParam) { return reinterpret_cast<CSimulation*>(lParam); }

// True for a folder as well; false also when the path cannot be reached.
bool FileExists(LPCTSTR lpszPath) { return ::GetFileAttributesA(lpszPath) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

// ---- What is still open

bool CMainFrame::IsOpenSimulation(const CSimulation* pSim) {
    // Only the pointer's value is looked up, so the test can be made on a simulation that is
    // already gone. The cast is there because the list takes a non-const pointer.
    return pSim != nullptr && GuiApp().m_Simulations.Find(const_cast<CSimulation*>(pSim)) != nullptr;
}

// The simulation is tested first, since its result list is read through it.
bool CMainFrame::HasResult(const CSimulation* pSim, const CSimResult* pResult) {
    return IsOpenSimulation(pSim) && pResult != nullptr &&
           pSim->m_pResults->m_Results.Find(const_cast<CSimResult*>(pResult)) != nullptr;
}

bool CMainFrame::HasGraph(const CSimulation* pSim, const CGraph* pGraph) {
    return IsOpenSimulation(pSim) && pGraph != nullptr &&
           pSim->m_pGraphs->m_Graphs.Find(const_cast<CGraph*>(pGraph)) != nullptr;
}

// ---- Simulations in the workspace

void CMainFrame::Refresh(CSimulation* pSim, int nKind) { m_wndBars.Update(pSim, nKind); }

// Takes over the simulation in either case: if the list refuses it, it is deleted here, and a
// caller must not touch it after false.
bool CMainFrame::AddSimulation(CSimulation* pSim) {
    if (!GuiApp().m_Simulations.Add(pSim)) {
        delete pSim;
        return false;
    }
    m_wndBars.AddSimulation(pSim);
    return true;
}

// Every running simulation is told to stop before the first wait, so they wind down side by side
// and share one time limit. The names of those still stopping are added to pStopping, separated by
// commas, and the result is then false.
bool CMainFrame::StopRunsAndWait(const std::vector<CSimulation*>& sims, CString* pStopping) {
    for (CSimulation* pSim : sims)
        if (pSim->m_pRun->m_nState == CSimRun::stateRunning) pSim->m_pRun->Stop(false);
    const DWORD start = ::GetTickCount();
    bool bAll = true;
    for (CSimulation* pSim : sims) {
        // Each wait gets what is left of the limit: were it 5000 ms with 3000 spent, the next run
        // would get 2000. Once it is used up the wait is 0, as the unsigned subtraction would
        // otherwise wrap to a huge value. The tick difference stays right when the counter itself
        // wraps.
        const DWORD spent = ::GetTickCount() - start;
        if (pSim->m_pRun->WaitStopped(spent >= kRunsStopWaitMs ? 0 : kRunsStopWaitMs - spent)) continue;
        if (pStopping != nullptr) {
            if (!pStopping->IsEmpty()) *pStopping += ", ";
            *pStopping += pSim->m_strName;
        }
        bAll = false;
    }
    return bAll;
}

// Returns false and leaves the simulation open, windows and all, while its run is still stopping.
bool CMainFrame::CloseSimulation(CSimulation* pSim) {
    CString stopping;
    if (!StopRunsAndWait({pSim}, &stopping)) {
        CString text;
        text.Format(LoadStringLang(IDS_RUN_STILL_STOPPING), static_cast<LPCTSTR>(stopping));
        AfxMessageBox(text, MB_OK | MB_ICONINFORMATION);
        return false;
    }
    // Documents and panes let go of the simulation before it leaves the list, as both still refer
    // to it.
    CloseSimulationDocuments(pSim);
    m_wndBars.RemoveSimulation(pSim);
    GuiApp().m_Simulations.Remove(pSim);
    return true;
}

// True means the caller may go on closing. A save that reports failure holds up the close just as
// Cancel does.
bool CMainFrame::AskToSaveSimulation(CSimulation* pSim) {
    if (!pSim->m_bUnsaved) return true;
    CString prompt;
    AfxFormatString1(prompt, AFX_IDP_ASK_TO_SAVE, pSim->m_strName);
    const int answer = AfxMessageBox(prompt, MB_YESNOCANCEL | MB_ICONQUESTION);
    // Each answer replaces the one before: a No followed by a cancelled close
    // is asked again next time.
    pSim->m_bDiscardChanges = answer == IDNO;
    switch (answer) {
        case IDYES:
            return pSim->Save(CString(), false, false);
        case IDNO:
            return true;
        default:
            return false;
    }
}

LRESULT CMainFrame::OnSimEdit(WPARAM wParam, LPARAM lParam) {
    CSimulation* pSim = Sim(lParam);
    if (!IsOpenSimulation(pSim)) return 1;
    // With a tree for each simulation, showing that tree takes the place of the property sheet if
    // it succeeds.
    if (GuiApp().m_Prefs.MultipleSimTree && m_wndBars.ShowSimulationTree(pSim)) return 1;
    // Copied before the sheet can change it: the open windows' titles still begin with this name.
    const CString oldName = pSim->m_strName;
    if (!ZorEditSimulation(pSim, IDS_SIM_PROPERTIES, static_cast<int>(wParam))) return 1;
    Refresh(pSim, 1);
    pSim->Save(CString(), false, false);
    if (pSim->m_strName != oldName) RenameSimulationDocuments(pSim, oldName, pSim->m_strName);
    return 1;
}

LRESULT CMainFrame::OnSimClose(WPARAM, LPARAM lParam) {
    if (CSimulation* pSim = Sim(lParam); IsOpenSimulation(pSim) && AskToSaveSimulation(pSim)) CloseSimulation(pSim);
    return 1;
}

// wParam is the address of a comparison function and lParam its data, so the message makes sense
// only within this process.
LRESULT CMainFrame::OnSimSort(WPARAM wParam, LPARAM lParam) {
    if (!GuiApp().m_Prefs.MultipleSimTree) m_wndBars.SortTree(reinterpret_cast<PFNLVCOMPARE>(wParam), lParam);
    return 1;
}

// wParam is a pointer to the path, or 0 when OnFileOpen sends the message. The text must stay
// valid until the handler has returned.
LRESULT CMainFrame::OnSimOpenFile(WPARAM wParam, LPARAM) {
    auto* pSim = new CSimulation(0, 0, 0, false);
    if (pSim->Load(wParam != 0 ? reinterpret_cast<LPCTSTR>(wParam) : "")) AddSimulation(pSim);
    else delete pSim;
    return 1;
}

// A source without a path, one never saved, is not copied.
LRESULT CMainFrame::OnSimCopy(WPARAM wParam, LPARAM) {
    CSimulation* pSource = Sim(wParam);
    if (!IsOpenSimulation(pSource) || pSource->GetPathName().IsEmpty()) return 1;
    auto* pCopy = new CSimulation(*pSource);
    // Declared before Save and alive until the return, so it covers the whole save.
    CRefuseOpenSimPaths refuse;
    if (pCopy->Save(CString(), false, true)) AddSimulation(pCopy);
    else delete pCopy;
    return 1;
}

// Replicas of a simulation: as many as the user asks for, each saved
// beside the source's file as "<name>_<n>.sim" (the first numbers that name
// no file there), with random seeds of its own so that their runs add up
// to independent samples.
LRESULT CMainFrame::OnSimReplicate(WPARAM wParam, LPARAM) {
    CSimulation* pSource = Sim(wParam);
    if (!IsOpenSimulation(pSource) || pSource->GetPathName().IsEmpty()) return 1;
    CReplicateDlg dlg(this);
    if (dlg.DoModal() != IDOK) return 1;
    const CString source = pSource->GetPathName();
    // Either separator may come last. For "C:\sims\a.sim" the position is 7 and the folder
    // "C:\sims\"; with neither found it is -1 and the folder comes out empty.
    const int slash = std::max(source.ReverseFind('\\'), source.ReverseFind('/'));
    const CString folder = source.Left(slash + 1);
    // Runs on from one replica to the next and never goes back. If a_1.sim exists and two replicas
    // of "a" are wanted, they become a_2 and a_3, with seeds raised by 2 and 3.
    int number = 0;
    for (int made = 0; made < dlg.GetCount(); ++made) {
        CString name, path;
        // A name is passed over if a file has it or if an open simulation uses that path, even
        // with no file on the disk.
        do {
            name.Format("%s_%d", static_cast<LPCTSTR>(pSource->m_strName), ++number);
            path = folder + name + ".sim";
        } while (::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES || ZorIsOpenSimPath(path));
        auto* pCopy = new CSimulation(*pSource);
        // Must come before the new name is set, as it looks for the old one. Replace changes every
        // occurrence in the folder's path.
        pCopy->m_pRun->m_strResultsDir.Replace(pCopy->m_strName, name);
        pCopy->m_strName = name;
        // The results copied along belong to the source's run.
        pCopy->m_pResults->RemoveAll();
        // The number is at least 1 and different for each replica, so no pair of seeds equals the
        // source's or another replica's.
        pCopy->m_nSeed1 += number;
        pCopy->m_nSeed2 += number;
        // A failed save ends the series; replicas already made stay open.
        if (!pCopy->Save(path, false, false)) {
            delete pCopy;
            break;
        }
        // No delete here: AddSimulation has already deleted a copy it refused.
        if (!AddSimulation(pCopy)) break;
    }
    return 1;
}

LRESULT CMainFrame::OnSimRunMessage(WPARAM wParam, LPARAM) {
    CSimulation* pSim = Sim(wParam);
    if (!IsOpenSimulation(pSim) || pSim->m_pRun->m_nState == CSimRun::stateRunning) return 1;
    // The last run of the simulation may still be stopping (its host does
    // not answer): the start waits only moments for it, then leaves the
    // start to the user, whose window answers all the while.
    if (!pSim->m_pRun->WaitStopped(CSimRun::kStartWaitMs)) {
        CString text;
        text.Format(LoadStringLang(IDS_RUN_STILL_STOPPING), static_cast<LPCTSTR>(pSim->m_strName));
        AfxMessageBox(text, MB_OK | MB_ICONINFORMATION);
        return 1;
    }
    // The start empties the output windows: long ones are new windows.
    const std::vector<ClosedOutput> closed = CloseLongOutputWindows(pSim);
    const bool bStarted = pSim->m_pRun->Start();
    // Done even if the start failed, so the user gets the closed windows back.
    ReopenOutputWindows(pSim, closed);
    if (bStarted) {
        // Only a run that really started changes the place of the error output and makes the
        // graphs out of date.
        ReplaceErrorWindowOfOtherPlace(pSim);
        MarkGraphsOfEarlierRun(pSim, true);
        Refresh(pSim, 2);
    }
    return 1;
}

// The panes are refreshed only if Stop reports success.
LRESULT CMainFrame::OnSimStopMessage(WPARAM wParam, LPARAM) {
    CSimulation* pSim = Sim(wParam);
    if (IsOpenSimulation(pSim) && pSim->m_pRun->m_nState == CSimRun::stateRunning && pSim->m_pRun->Stop(false))
        Refresh(pSim, 2);
    return 1;
}

LRESULT CMainFrame::OnSimState(WPARAM wParam, LPARAM) {
    CSimulation* pSim = Sim(wParam);
    if (!IsOpenSimulation(pSim)) return 1;
    Refresh(pSim, 2);
    // Only a finished run clears the mark; after any other state the graphs still count as those
    // of an earlier run.
    if (pSim->m_pRun->m_nState == CSimRun::stateFinished) MarkGraphsOfEarlierRun(pSim, false);
    // The run has ended and collected its result files: its simulation's
    // file lists them from now on, whatever becomes of the program.
    GuiApp().m_Simulations.SaveInPlace(pSim);
    return 1;
}

LRESULT CMainFrame::OnSimResults(WPARAM wParam, LPARAM) {
    if (CSimulation* pSim = Sim(wParam); IsOpenSimulation(pSim)) {
        Refresh(pSim, 3);
        RefreshGraphsOfEarlierRun(pSim);
    }
    return 1;
}

LRESULT CMainFrame::OnSimResultRemoved(WPARAM wParam, LPARAM) {
    if (CSimulation* pSim = Sim(wParam); IsOpenSimulation(pSim)) Refresh(pSim, 3);
    return 1;
}

LRESULT CMainFrame::OnSimDeleteResult(WPARAM wParam, LPARAM lParam) {
    CSimulation* pSim = Sim(wParam);
    auto* pResult = reinterpret_cast<CSimResult*>(lParam);
    if (!HasResult(pSim, pResult)) return 1;
    // Built first, because the result may not outlive RemoveResult.
    const CString path = pSim->m_pResults->m_strFolder + pResult->m_strFileName;
    while (CPlainTextDoc* pDoc = FindTextDocument(path)) CloseDocument(pDoc);
    pSim->m_pResults->RemoveResult(pResult, true);
    return 1;
}

LRESULT CMainFrame::OnSimOpenResult(WPARAM wParam, LPARAM lParam) {
    CSimulation* pSim = Sim(wParam);
    auto* pResult = reinterpret_cast<CSimResult*>(lParam);
    if (!HasResult(pSim, pResult)) return 1;
    const CString path = pSim->m_pResults->m_strFolder + pResult->m_strFileName;
    const CString title = pSim->m_strName + " - " + pResult->m_strFileName;
    // The entry is dropped only if opening failed and the file is missing. A file that exists but
    // could not be opened keeps its entry.
    if (OpenOrShowDocument(path, title, pSim, nullptr, nullptr, true) == nullptr && !FileExists(path))
        pSim->m_pResults->RemoveResult(pResult, false);
    return 1;
}

// The path is offered to the documents of all simulations, not just this one's, and each document
// decides whether the file concerns it.
LRESULT CMainFrame::OnSimResultChanged(WPARAM wParam, LPARAM lParam) {
    CSimulation* pSim = Sim(wParam);
    auto* pResult = reinterpret_cast<CSimResult*>(lParam);
    if (!HasResult(pSim, pResult)) return 1;
    const CString path = pSim->m_pResults->m_strFolder + pResult->m_strFileName;
    for (CMultiDocTemplate* pTemplate : {GuiApp().m_pTextTemplate, GuiApp().m_pGraphTemplate}) {
        if (pTemplate == nullptr) continue;
        for (POSITION pos = pTemplate->GetFirstDocPosition(); pos != nullptr;) {
            CDocument* pDoc = pTemplate->GetNextDoc(pos);
            if (auto* pText = DYNAMIC_DOWNCAST(CPlainTextDoc, pDoc)) pText->FileChanged(path);
            else if (auto* pGraph = DYNAMIC_DOWNCAST(CGraphDoc, pDoc)) pGraph->FileChanged(path);
        }
    }
    return 1;
}

// ---- Output views

LRESULT CMainFrame::OnSimShowOutput(WPARAM wParam, LPARAM lParam) {
    CSimulation* pSim = Sim(wParam);
    if (!IsOpenSimulation(pSim)) return 1;
    CSimRun* pRun = pSim->m_pRun;
    if (lParam == 1) {
        // The path and title follow a fixed pattern that OutputPath and ReloadOutput repeat; a
        // change here must be made there too.
        OpenOrShowDocument(pSim->GetPathName() + " - StdOut", pSim->m_strName + " - StdOut", pSim, &pRun->m_StdOut,
                           nullptr, true);
    } else if (pRun->m_bLocal) {
        OpenOrShowDocument(pSim->GetPathName() + " - StdErr", pSim->m_strName + " - StdErr", pSim, &pRun->m_StdErr,
                           nullptr, true);
    } else {
        // The file the run mirrors, named after the simulation's file (its
        // name may differ).
        const CString file = pRun->GetStderrPath();
        if (file.IsEmpty()) return 1;  // never saved, never run
        const CString folder = file.Left(file.ReverseFind('\\'));
        // FollowFile is given a file that exists, if need be an empty one, so the window can open
        // before the run has written anything.
        if (!FileExists(file)) {
            ::CreateDirectoryA(folder, nullptr);
            // CREATE_NEW fails if the file has appeared since the test, so output already written
            // is never cut off. The handle is closed at once, as it shares the file with nobody.
            HANDLE h = ::CreateFileA(file, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
        }
        // The last argument selects following the file instead of reading it once.
        OpenOrShowDocument(file, pSim->m_strName + " - StdErr", pSim, nullptr, nullptr, true, true);
    }
    return 1;
}

// Refreshes windows that are open and opens none. Local output is loaded again from the run's
// buffer; a remote run's error window is told that its file has changed.
void CMainFrame::ReloadOutput(CSimulation* pSim, bool bStdErr) {
    CSimRun* pRun = pSim->m_pRun;
    if (!bStdErr) {
        if (CPlainTextDoc* pDoc = FindTextDocument(pSim->GetPathName() + " - StdOut")) pDoc->LoadBuffer(&pRun->m_StdOut, pSim);
    } else if (pRun->m_bLocal) {
        if (CPlainTextDoc* pDoc = FindTextDocument(pSim->GetPathName() + " - StdErr")) pDoc->LoadBuffer(&pRun->m_StdErr, pSim);
    } else {
        const CString file = pRun->GetStderrPath();
        if (CPlainTextDoc* pDoc = FindTextDocument(file)) pDoc->FileChanged(file);
    }
}

LRESULT CMainFrame::OnSimOutput(WPARAM wParam, LPARAM lParam) {
    CSimulation* pSim = Sim(wParam);
    if (!IsOpenSimulation(pSim)) return 1;
    // lParam works as two bits: 1 is standard output, 2 standard error, and 3 both.
    if (lParam == 1 || lParam == 3) ReloadOutput(pSim, false);
    if (lParam == 2 || lParam == 3) ReloadOutput(pSim, true);
    return 1;
}

// ---- Graphs

LRESULT CMainFrame::OnSimDeleteGraph(WPARAM wParam, LPARAM lParam) {
    CSimulation* pSim = Sim(wParam);
    auto* pGraph = reinterpret_cast<CGraph*>(lParam);
    if (!HasGraph(pSim, pGraph)) return 1;
    // The document holds the graph's pointer, so it is closed before the graph goes. With no
    // window open the search gives null, which CloseDocument ignores.
    CloseDocument(FindGraphDocument(pGraph));
    // If the removal is refused, neither panes nor file are touched, though the graph's window is
    // already closed.
    if (!pSim->m_pGraphs->RemoveGraph(pGraph)) return 1;
    Refresh(pSim, 4);
    GuiApp().m_Simulations.SaveInPlace(pSim);
    return 1;
}

// The graph's name serves as the document path, but an open window is found by the graph's
// pointer.
LRESULT CMainFrame::OnSimOpenGraph(WPARAM wParam, LPARAM lParam) {
    CSimulation* pSim = Sim(wParam);
    auto* pGraph = reinterpret_cast<CGraph*>(lParam);
    if (HasGraph(pSim, pGraph))
        OpenOrShowDocument(pGraph->m_strName, pSim->m_strName + " - " + pGraph->m_strName, pSim, nullptr, pGraph,
                           false);
    return 1;
}

LRESULT CMainFrame::OnSimGraphs(WPARAM wParam, LPARAM) {
    CSimulation* pSim = Sim(wParam);
    if (!IsOpenSimulation(pSim)) return 1;
    Refresh(pSim, 4);
    // A graph was made or changed: it is kept in the simulation's file at
    // once, as the graphs are nowhere else.
    GuiApp().m_Simulations.SaveInPlace(pSim);
    return 1;
}

// Reaches the graphs of all simulations; whether wParam is zero is passed on to each of them.
LRESULT CMainFrame::OnGraphsRefresh(WPARAM wParam, LPARAM) {
    if (CMultiDocTemplate* pTemplate = GuiApp().m_pGraphTemplate) {
        for (POSITION pos = pTemplate->GetFirstDocPosition(); pos != nullptr;)
            if (auto* pDoc = DYNAMIC_DOWNCAST(CGraphDoc, pTemplate->GetNextDoc(pos))) pDoc->Refresh(wParam != 0);
    }
    return 1;
}

// ---- Bars and look

LRESULT CMainFrame::OnBarClose(WPARAM wParam, LPARAM) {
    m_wndBars.OnBarClose(reinterpret_cast<CWnd*>(wParam));
    return 1;
}

LRESULT CMainFrame::OnBarsConfig(WPARAM wParam, LPARAM) {
    m_wndBars.Rebuild(wParam != 0);
    return 1;
}

LRESULT CMainFrame::OnApplyLook(WPARAM, LPARAM) {
    ApplyLook();
    return 1;
}
