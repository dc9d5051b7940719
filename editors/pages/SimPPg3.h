// The sheet's third page: the target's layers, each with its material
// (lattice, angles and the crystal's cells), taken from the materials
// catalogue and saved into it; beside the grid, the selected layer's unit
// cell in the browser (rows in TargetPageRows.h).
#pragma once

#include "Explorer.h"
#include "KivPButton.h"
#include "KivPMenuButton.h"
#include "SimPPgX.h"
#include "afxgdi.h"

class CCell;
class CLayer;

class CSimPPg3 : public CSimPPgX {
    DECLARE_DYNAMIC(CSimPPg3)
public:
    CSimPPg3();
    ~CSimPPg3() override;

    BOOL OnInitDialog() override;
    void FillProperties() override;
    bool StoreProperties() override;
    bool Validate();
    bool IsElementFree(int nElement) override;
    void OnElementRemoved(int nElement) override;

    // Appends a group for the layer (its cells' atoms added to the atoms
    // page when the simulation lacks them), renumbered.
    void AddLayerGroup(const CLayer& layer);
    // Adds the cell to the crystal group (null: the selected row's layer).
    void AddCellGroup(CCell& cell, CKivPProp* pCrystal);
    // Fills the layer from a layer group.
    void BuildLayer(CKivPProp* pLayerGroup, CLayer& layer) const;
    // Rebuilds an atom row's element options (see SimSetElementOptions).
    void SetAtomOptions(CSimProp* pRow, int nRemoved);
    // Writes the crystal page of the row's layer and shows it.
    void RefreshCrystal(CKivPProp* pRow);

    // The commands, callable without the buttons.
    void RemoveLayer();
    void AddCell();
    void RemoveCell();
    void SaveMaterial();
    void AddMaterialLayer(UINT nCommand);

    // The grid's context menu for the row (false: none there), and its
    // end, which leaves the materials menu to the page.
    bool BuildGridMenu(CSimProp* pRow, CMenu& menu);
    void DestroyGridMenu(CMenu& menu);

    CKivPMenuButton m_btnAddLayer;
    CKivPButton m_btnRemoveLayer;
    CKivPButton m_btnAddCell;
    CKivPButton m_btnRemoveCell;
    CKivPButton m_btnViewMaterials;
    CExplorer m_wndBrowser;
    // The catalogue's materials as a menu (command ids as the catalogue's).
    CMenu m_menuMaterials;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void CreateBrowser();
    void RebuildMaterialsMenu();
    CKivPProp* SelectedRow() const;

    afx_msg void OnAddLayer();
    afx_msg void OnRemoveLayer();
    afx_msg void OnAddCell();
    afx_msg void OnRemoveCell();
    afx_msg void OnViewMaterials();
    afx_msg void OnSaveMaterial();
    afx_msg LRESULT OnGridMenu(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSelChange(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPropertyChanged(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
