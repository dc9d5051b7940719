// The docking pane "Lista de simulaciones": a pane of the UI library that
// holds the simulation list and frames it with a one-pixel line.
#pragma once

#include "KivPDockingControlBar.h"
#include "SimListCtrl.h"

class CSimulation;

class CSimListBar : public CKivPDockingControlBar {
public:
    CSimListBar();
    ~CSimListBar() override;

    void AddSimulation(CSimulation* pSim) { m_wndList.AddSimulation(pSim); }
    void UpdateSimulation(CSimulation* pSim) { m_wndList.UpdateSimulation(pSim); }
    void RemoveSimulation(CSimulation* pSim) { m_wndList.RemoveSimulation(pSim); }
    void RemoveAll() { m_wndList.RemoveAll(); }
    CSimulation* GetSelectedSimulation() const { return m_wndList.GetSelectedSimulation(); }
    CSimListCtrl& GetList() { return m_wndList; }

    // The list's control identifier inside the pane.
    static constexpr UINT kListID = 1;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

    CSimListCtrl m_wndList;
};
