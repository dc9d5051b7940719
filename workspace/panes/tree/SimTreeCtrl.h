// The simulation tree: per simulation a bold top-level node with a read-only
// summary of its settings ("Propiedades"), its two output streams
// ("Salida"), its result files ("Ficheros") and its graphs ("Gráficas").
// It changes nothing itself: double-clicks and its context menu's commands
// become private messages to the main frame.
#pragma once

#include "afxcmn.h"

class CSimulation;

class CSimTreeCtrl : public CTreeCtrl {
    DECLARE_DYNAMIC(CSimTreeCtrl)
public:
    CSimTreeCtrl();
    ~CSimTreeCtrl() override;

    // The window styles and control identifier of the tree in its bar.
    static constexpr DWORD kStyle = WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT;
    static constexpr UINT kID = 1;

    // Appends the simulation's branch after the other simulations and
    // fills it.
    void AddSimulation(CSimulation* pSim);
    // Brings the branch up to date: 1 everything, 2 run state, 3 results,
    // 4 graphs; other codes and simulations without a branch: nothing.
    void UpdateSimulation(CSimulation* pSim, int nUpdate);
    void RemoveSimulation(CSimulation* pSim);
    // Orders the simulations as the simulation list does (its comparison
    // function gets the simulations and the key).
    void SortSimulations(PFNTVCOMPARE pfnCompare, LPARAM lSortKey);

    // The simulation's top-level node, or null.
    HTREEITEM FindSimulation(const CSimulation* pSim) const;
    // The first node of the branch under hTop (in pre-order) whose item data
    // is the code, or null.
    HTREEITEM FindCode(HTREEITEM hTop, DWORD_PTR dwCode) const;
    // Whether an ancestor of the node (not the node itself) carries the code.
    bool HasAncestorCode(HTREEITEM hItem, DWORD_PTR dwCode) const;
    // The simulation whose branch holds the node (null for none).
    CSimulation* GetSimulationOf(HTREEITEM hItem) const;
    CSimulation* GetSelectedSimulation() const;

    // A text of the string table in the interface language.
    static CString LoadText(UINT nID);

protected:
    HTREEITEM InsertNode(LPCTSTR lpszText, DWORD_PTR dwData, HTREEITEM hParent);
    void UpdateResults(CSimulation* pSim, HTREEITEM hTop);
    void UpdateGraphs(CSimulation* pSim, HTREEITEM hTop);
    void OnDoubleClick(HTREEITEM hItem);
    void SendToMainFrame(UINT message, WPARAM wParam, LPARAM lParam);
    void PostToMainFrame(UINT message, WPARAM wParam, LPARAM lParam);

    afx_msg void OnRClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg void OnDblClk(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnNewSimulation();
    afx_msg void OnProperties();
    afx_msg void OnRemove();
    afx_msg void OnDuplicate();
    afx_msg void OnStart();
    afx_msg void OnStop();
    afx_msg void OnSaveAs();
    afx_msg void OnReplicate();
    afx_msg void OnDeleteGraph();
    afx_msg void OnDeleteResult();
    afx_msg void OnUpdateSelection(CCmdUI* pCmdUI);
    afx_msg void OnUpdateStart(CCmdUI* pCmdUI);
    afx_msg void OnUpdateStop(CCmdUI* pCmdUI);
    afx_msg void OnUpdateDeleteGraph(CCmdUI* pCmdUI);
    afx_msg void OnUpdateDeleteResult(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()
};
