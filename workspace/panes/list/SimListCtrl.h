// The list of the simulation list pane: one row per open simulation (the
// row's item data is the simulation, which the list does not own), eleven
// columns of run and target data, sorted by any column with the key kept in
// the preferences, a context menu and a double-click action. Every action
// is a message to the main frame; the list never changes a simulation.
#pragma once

#include "GUIListCtrl.h"
#include "afxcmn.h"

class CPrefs;
class CSimulation;

class CSimListCtrl : public CGUIListCtrl {
    DECLARE_DYNAMIC(CSimListCtrl)
public:
    CSimListCtrl();
    ~CSimListCtrl() override;

    // The application's preferences, which keep the sort key and the column
    // layout; set once at start-up. Without them the list sorts by name and
    // keeps its layout to itself.
    static void SetPrefs(CPrefs* pPrefs);
    static CPrefs* GetPrefs();

    // Once the window exists: styles, columns, images, the saved layout and
    // the current order.
    void InitColumns();

    void AddSimulation(CSimulation* pSim);
    // Rewrites the simulation's row and tells the main frame the order;
    // nothing when it has no row.
    void UpdateSimulation(CSimulation* pSim);
    void RemoveSimulation(CSimulation* pSim);
    // When the workspace is cleared: the column layout goes to the
    // preferences, then every row.
    void RemoveAll();

    CSimulation* GetSelectedSimulation() const;
    int FindSimulation(const CSimulation* pSim) const;

    // Row order: the item data of two rows and the sort key.
    static int CALLBACK CompareSimulations(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);
    // The comparison function and the key from the preferences.
    static void GetSortKey(PFNLVCOMPARE& pfnCompare, LPARAM& lKey);

    // Sorts by column nColumn as a click on its header does.
    void SortByColumn(int nColumn);
    // The context menu at a screen point ((-1, -1): beside the selected row).
    void ShowContextMenu(CPoint ptScreen);

protected:
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void PostSortToMainFrame();
    void ApplySortKey();

    afx_msg void OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnDoubleClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg void OnNewSimulation();
    afx_msg void OnProperties();
    afx_msg void OnRemove();
    afx_msg void OnDuplicate();
    afx_msg void OnStart();
    afx_msg void OnStop();
    afx_msg void OnSaveAs();
    afx_msg void OnReplicate();
    afx_msg void OnUpdateSelected(CCmdUI* pCmdUI);
    afx_msg void OnUpdateStart(CCmdUI* pCmdUI);
    afx_msg void OnUpdateStop(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()

    CImageList m_imageList;
};
