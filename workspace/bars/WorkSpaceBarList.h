// The main frame's manager of its workspace panes: the simulation list bar,
// and either one shared simulation tree bar or one tree bar per simulation
// (the preference MultipleSimTree). It keeps every pane in step with the
// open simulations and rebuilds the trees when the preferences change.
#pragma once

#include "afxcoll.h"
#include "afxwin.h"

#include <commctrl.h>

#include <memory>

class CKivPMDIFrameWnd;
class CKivPBaseControlBar;
class CKivPDockingControlBar;
class CSimulation;
class CSimListBar;
class CWorkSpaceBar2;
class CWorkSpaceBarX;

class CWorkSpaceBarList {
public:
    CWorkSpaceBarList();
    virtual ~CWorkSpaceBarList();
    CWorkSpaceBarList(const CWorkSpaceBarList&) = delete;
    CWorkSpaceBarList& operator=(const CWorkSpaceBarList&) = delete;

    // Makes the bars the flags ask for, and reopens the simulations of the
    // workspace file when asked and the preference LoadWsp says so. 0.
    int Create(CKivPMDIFrameWnd* pFrame, bool bListBar, bool bTreeBar, bool bLoadWorkspace);

    void AddSimulation(CSimulation* pSim, bool bSkipList = false);
    // 1 everything, 2 run state, 3 results, 4 graphs.
    void Update(CSimulation* pSim, int nCode);
    // With a tree per simulation: shows (or makes) the simulation's tree
    // bar; true when it was not visible before. False with a shared tree.
    bool ShowSimulationTree(CSimulation* pSim);
    void RemoveSimulation(CSimulation* pSim);
    // The saved layout gives each tab of a tab group the label it had when
    // it was saved, under its bar's id; the ids go to the simulations in
    // the order they are opened, so one closed and opened again meanwhile
    // leaves the next start's tabs with other simulations' names. Once the
    // layout is loaded each tree bar's tab is named after its simulation.
    void NameTreeTabs();
    // A per-simulation tree bar whose tab was closed: destroyed for good.
    void OnBarClose(CWnd* pBar);
    // After the preferences changed: bOutlookTabsOnly false when
    // MultipleSimTree changed, true when only OutlookTabs did.
    void Rebuild(bool bOutlookTabsOnly);
    void SortTree(PFNLVCOMPARE pfnCompare, LPARAM lSortKey);
    // Empties every pane (the main frame closes).
    void Clear();
    CSimulation* GetSelectedSimulation() const;
    // 1 the list bar, 2 the shared tree bar.
    void ToggleBar(int nKind);
    // 1 or 0 for the list bar (1) and the shared tree bar (2); -1 for the
    // tree with a tree per simulation, and for other kinds.
    int IsBarVisible(int nKind) const;
    // Whether the view menu shows a bar as on: a bar on the screen, or
    // one whose auto-hide button shows (it slides out when pointed at); a
    // page of a group that was closed as a whole (its floating frame's
    // close button) is off, whatever its own tab says.
    static bool IsBarOn(CKivPDockingControlBar* pBar);

    // The per-simulation bar of a simulation, or null.
    CWorkSpaceBarX* FindTreeBar(const CSimulation* pSim) const;
    int GetTreeBarCount() const { return static_cast<int>(m_TreeBars.GetCount()); }
    CWorkSpaceBarX* GetTreeBar(int nIndex) const;
    CSimListBar* GetListBar() const { return m_pListBar.get(); }
    CWorkSpaceBar2* GetSharedTreeBar() const { return m_pTreeBar.get(); }

protected:
    CWorkSpaceBarX* CreateTreeBar();
    CWorkSpaceBarX* FindTabTarget() const;
    static bool IsBarShown(CKivPBaseControlBar* pBar);
    void DestroyTreeBar(CWorkSpaceBarX* pBar);
    static void DeleteBarState(UINT nBarId);
    void FillPanes();
    CKivPMDIFrameWnd* Frame();

    CKivPMDIFrameWnd* m_pFrame;
    DWORD m_dwTabStyle;
    std::unique_ptr<CSimListBar> m_pListBar;
    std::unique_ptr<CWorkSpaceBar2> m_pTreeBar;
    CPtrList m_TreeBars;  // of owned CWorkSpaceBarX
};
