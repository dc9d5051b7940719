// The docking pane that holds a simulation tree: the shared tree pane
// "Árbol de simulaciones" with every open simulation, and the base of the
// per-simulation tree panes.
#pragma once

#include "KivPDockingControlBar.h"
#include "SimTreeCtrl.h"

class CWorkSpaceBar2 : public CKivPDockingControlBar {
    DECLARE_DYNCREATE(CWorkSpaceBar2)
public:
    CWorkSpaceBar2();
    ~CWorkSpaceBar2() override;

    CSimTreeCtrl& GetTree() { return m_wndTree; }
    const CSimTreeCtrl& GetTree() const { return m_wndTree; }

protected:
    CSimTreeCtrl m_wndTree;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()
};
