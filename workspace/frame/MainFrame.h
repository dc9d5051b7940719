// The main window of the desktop program: the library's MDI frame with its
// menu bar, the "Standard" tool bar, a status bar and the workspace panes.
// It is the hub of the workspace: the panes, the sheets and the run threads
// tell it what happened through the private messages of SimMessages.h, and
// it opens, saves, copies, runs, stops and closes simulations and opens
// their output, result and graph windows.
#pragma once

#include <vector>

#include "KivPMDIFrameWnd.h"
#include "KivPMenuBar.h"
#include "KivPStatusBar.h"
#include "KivPToolBar.h"
#include "WorkSpaceBarList.h"

class CDocument;
class CPlainTextDoc;
class CSafeMemFile;
class CSimulation;
class CSimResult;
class CGraph;

class CMainFrame : public CKivPMDIFrameWnd {
    DECLARE_DYNAMIC(CMainFrame)
public:
    CMainFrame();
    ~CMainFrame() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL OnPopupMenuShown(CKivPPopupMenu* pMenuPopup) override;

    CWorkSpaceBarList& GetBars() { return m_wndBars; }
    CKivPToolBar& GetToolBar() { return m_wndToolBar; }
    CKivPStatusBar& GetStatusBar() { return m_wndStatusBar; }

    // Whether the pointers still name an open simulation, one of its
    // results and one of its graphs: a message posted by a run thread or a
    // pane may arrive after its simulation was closed.
    static bool IsOpenSimulation(const CSimulation* pSim);
    static bool HasResult(const CSimulation* pSim, const CSimResult* pResult);
    static bool HasGraph(const CSimulation* pSim, const CGraph* pGraph);

    // ---- Documents of the simulations (MainFrameDocs_win.cpp)
    CPlainTextDoc* FindTextDocument(LPCTSTR lpszPath) const;
    CDocument* FindGraphDocument(const CGraph* pGraph) const;
    // The next document of the simulation after pAfter (null: the first),
    // text documents first, then graph documents.
    CDocument* FindNextDocument(const CSimulation* pSim, const CDocument* pAfter) const;
    // Finds the document showing the path (text) or the graph, or opens a
    // new one; null when it cannot be made or loaded. bFollowFile: the text
    // file is a run's output that keeps growing (a remote run's standard
    // error), shown as the output buffers are.
    CDocument* OpenOrShowDocument(LPCTSTR lpszPath, LPCTSTR lpszTitle, CSimulation* pSim, CSafeMemFile* pBuffer,
                                  CGraph* pGraph, bool bText, bool bFollowFile = false);
    void CloseDocument(CDocument* pDoc);
    void CloseSimulationDocuments(const CSimulation* pSim);
    void RenameSimulationDocuments(const CSimulation* pSim, const CString& oldName, const CString& newName);
    // A run of the simulation has started (bEarlier) or finished: its open
    // graphs show an earlier run's files meanwhile, and say so.
    void MarkGraphsOfEarlierRun(const CSimulation* pSim, bool bEarlier);
    // The simulation's results list has grown: its graphs still marked
    // replot the files that are listed again.
    void RefreshGraphsOfEarlierRun(const CSimulation* pSim);
    // The simulation's output windows whose text is long, closed (emptying
    // a long text in a rich edit control costs far more than a new control:
    // each line taken away renumbers the ones after it); for each, which
    // output it showed (as WM_SIM_SHOWOUTPUT names it) and where its frame
    // stood. ReopenOutputWindows opens them again there.
    struct ClosedOutput {
        int nKind;
        WINDOWPLACEMENT place;
    };
    std::vector<ClosedOutput> CloseLongOutputWindows(CSimulation* pSim);
    void ReopenOutputWindows(CSimulation* pSim, const std::vector<ClosedOutput>& closed);
    ClosedOutput CloseOutputWindow(CDocument* pDoc, int nKind);
    // A local run keeps its standard error in the program, a remote one in
    // the file fetched from the host: when a run goes where the last one did
    // not, the error window that shows the last one's is replaced, at its
    // place, by one that follows this run's.
    void ReplaceErrorWindowOfOtherPlace(CSimulation* pSim);

    // Stops the simulation's run and waits a moment for its threads (see
    // StopRunsAndWait), closes its windows, drops it from the panes and
    // deletes it. A run still stopping then is told, and the simulation
    // stays open: false.
    bool CloseSimulation(CSimulation* pSim);
    // Asks the runs of these simulations to stop and waits for them, and
    // for runs of theirs still stopping, at most kRunsStopWaitMs in all,
    // answering the messages sent to this thread: the window's thread
    // never waits longer for a host that does not answer. True when no
    // thread of theirs is left; otherwise the names of the simulations
    // still stopping, separated by commas, in pStopping.
    bool StopRunsAndWait(const std::vector<CSimulation*>& sims, CString* pStopping);
    static constexpr DWORD kRunsStopWaitMs = 5000;
    // Before a simulation whose last save failed is closed: asks whether to
    // save it (a failed save or Cancel keeps it open, No drops the changes).
    bool AskToSaveSimulation(CSimulation* pSim);
    // Adds a simulation the user made or opened to the list and the panes;
    // deletes it when the list refuses it.
    bool AddSimulation(CSimulation* pSim);
    // Refreshes the panes for one simulation (1 name and properties, 2 run
    // state, 3 results, 4 graphs).
    void Refresh(CSimulation* pSim, int nKind);
    void ApplyLook();

protected:
    CKivPMenuBar m_wndMenuBar;
    CKivPToolBar m_wndToolBar;
    CKivPStatusBar m_wndStatusBar;
    CWorkSpaceBarList m_wndBars;

    // ---- Window messages
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnClose();
    afx_msg LRESULT OnToolbarContextMenu(WPARAM wParam, LPARAM lParam);

    // ---- Commands
    afx_msg void OnFileNew();
    afx_msg void OnFileOpen();
    afx_msg void OnSimSaveAs();
    afx_msg void OnUpdateSimSaveAs(CCmdUI* pCmdUI);
    afx_msg void OnSimRun();
    afx_msg void OnUpdateSimRun(CCmdUI* pCmdUI);
    afx_msg void OnSimStop();
    afx_msg void OnUpdateSimStop(CCmdUI* pCmdUI);
    afx_msg void OnUpdateFileNew(CCmdUI* pCmdUI);
    afx_msg void OnToolsOptions();
    afx_msg void OnUpdateToolsOptions(CCmdUI* pCmdUI);
    afx_msg void OnViewCustomize();
    afx_msg void OnUpdateViewCustomize(CCmdUI* pCmdUI);
    afx_msg void OnViewFullScreen();
    afx_msg void OnUpdateViewFullScreen(CCmdUI* pCmdUI);
    afx_msg void OnViewSimList();
    afx_msg void OnUpdateViewSimList(CCmdUI* pCmdUI);
    afx_msg void OnViewSimTree();
    afx_msg void OnUpdateViewSimTree(CCmdUI* pCmdUI);
    afx_msg BOOL OnViewUserToolbar(UINT nID);
    afx_msg void OnUpdateViewUserToolbar(CCmdUI* pCmdUI);
    afx_msg void OnUpdateWindowArrange(CCmdUI* pCmdUI);

    // ---- Private messages (MainFrameMessages_win.cpp)
    afx_msg LRESULT OnSimEdit(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSimClose(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSimSort(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSimOpenFile(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSimCopy(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSimReplicate(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSimRunMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSimStopMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSimState(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSimResults(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSimResultRemoved(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSimDeleteResult(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSimOpenResult(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSimResultChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSimShowOutput(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSimOutput(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSimDeleteGraph(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSimOpenGraph(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSimGraphs(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnBarClose(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnBarsConfig(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnApplyLook(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGraphsRefresh(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    BOOL CreateBars();
    void ShowToolbarMenu(CPoint point);
    HMENU BuildToolbarMenu();
    CSimulation* SelectedSimulation();
    void ReloadOutput(CSimulation* pSim, bool bStdErr);
};
