// The simulation sheet: every parameter of one simulation on its pages,
// edited straight into the simulation. Opened modally by the main frame for
// a new simulation and for an edit request; the caller saves the simulation
// when it ends with OK. On a running simulation it only shows (its one
// closing button reads "Cerrar") and stores nothing. Cancel leaves the
// simulation as it was when the sheet opened.
#pragma once

#include <vector>

#include "KivPPropertySheet.h"
#include "SimPPg1.h"
#include "SimPPg2.h"
#include "SimPPg3.h"
#include "SimPPg4.h"
#include "SimPPg5.h"
#include "SimPPg6.h"
#include "SimPPg7.h"
#include "SimPPg8.h"
#include "SimPPg9.h"
#include "SimSnapshot.h"

class CSimulation;

class CSimPSht : public CKivPPropertySheet {
    DECLARE_DYNAMIC(CSimPSht)
public:
    // nLook applies when the preferences ask for the library's tab looks;
    // nIconsBitmap 0: no page icons.
    CSimPSht(CSimulation* pSim, int nLook, UINT iSelectPage, UINT nIDCaption, UINT nIconsBitmap = 0,
             int nIconWidth = 16, CWnd* pParentWnd = nullptr);
    ~CSimPSht() override;

    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;

    bool IsReadOnly() const { return m_bReadOnly; }
    CSimulation* GetSimulation() const { return m_pSim; }

    // OK: whether the sheet may close (see the .cpp).
    bool CanClose();

    // The atoms page's listeners: the element list changed (the removed
    // number or -1), and may the element be removed (1 yes, 2 no).
    int OnElementRemoved(int nElement);
    int CanRemoveElement(int nElement);

    CSimPPg1 m_Page1;
    CSimPPg2 m_Page2;
    CSimPPg3 m_Page3;
    CSimPPg4 m_Page4;
    CSimPPg5 m_Page5;
    CSimPPg6 m_Page6;
    CSimPPg7 m_Page7;
    CSimPPg8 m_Page8;
    CSimPPg9 m_Page9;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnPageActivate(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPageAddAtom(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

protected:
    // The pages in sheet order.
    std::vector<CSimPPgX*> m_Pages;
    // The pages whose rows name elements, in the order they are asked: the
    // target, implants, and stopping and potentials pages.
    std::vector<CSimPPgX*> m_ElementPages;
    // The implants page (it checks that every sub-implant has a projectile).
    CSimPPgX* m_pImplantsPage = nullptr;

    bool m_bReadOnly;
    CSimulation* m_pSim;
    CSimSnapshot m_Snapshot;
};
