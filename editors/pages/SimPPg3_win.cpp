/*
 * Edits the target's layers as grid groups, which StoreProperties writes to the simulation once
 * the open edit is ended and the grid passes its check. Layers from the simulation and from the
 * materials catalogue both enter through AddLayerGroup, which hands each cell to AddCellGroup so
 * that missing elements reach the atoms page. RefreshCrystal works from the grid too: it rebuilds
 * the layer of a row, writes its crystal page and sends the browser there. When an element is to
 * be removed, IsElementFree is the question and OnElementRemoved the follow-up that adjusts the
 * grid and the stored cells.
 */
#include "SimPPg3.h"

#include "Cell.h"
#include "Elem.h"
#include "CrystalPage.h"
#include "ElementChoiceRows.h"
#include "KivPLibrary.h"
#include "Layer.h"
#include "MaterialsCatalog.h"
#include "ModelServices.h"
#include "Prefs.h"
#include "SimMaterials.h"
#include "SimPSht.h"
#include "SimSheetRules.h"
#include "Simulation.h"
#include "TargetPageRows.h"
#include "afxdd_.h"
#include "afxdisp.h"
#include "simsheet_ids.h"
#include "targetimplant_ids.h"

IMPLEMENT_DYNAMIC(CSimPPg3, CSimPPgX)

BEGIN_MESSAGE_MAP(CSimPPg3, CSimPPgX)
    ON_COMMAND(IDC_ADD_LAYER, OnAddLayer)
    ON_COMMAND(IDC_REMOVE_LAYER, OnRemoveLayer)
    ON_COMMAND(IDC_ADD_CELL, OnAddCell)
    ON_COMMAND(IDC_REMOVE_CELL, OnRemoveCell)
    ON_COMMAND(IDC_VIEW_MATERIALS, OnViewMaterials)
    ON_COMMAND(ID_SAVE_MATERIAL, OnSaveMaterial)
    ON_MESSAGE(WM_PROP_MENU, OnGridMenu)
    ON_MESSAGE(WM_PROP_SELCHANGE, OnSelChange)
    ON_REGISTERED_MESSAGE(KIVM_PROPERTYCHANGED, OnPropertyChanged)
END_MESSAGE_MAP()

namespace {

void SetUpButton(CKivPButton& button, UINT nText, const char* text, UINT nTip, const char* tip, COLORREF hover) {
    button.SetWindowText(SimLoadString(nText, text));
    button.SetTooltip(SimLoadString(nTip, tip));
    button.m_nAlignStyle = CKivPButton::ALIGN_CENTER;
    button.SetTextHotColor(hover);
}


}  // namespace

CSimPPg3::CSimPPg3() : CSimPPgX(IDD_SIMPPG3, IDS_PAGE_TARGET) {}

CSimPPg3::~CSimPPg3() = default;

void CSimPPg3::DoDataExchange(CDataExchange* pDX) {
    // Attaching the controls has to come before FillProperties, which sets texts and colours
    // through these members.
    CSimPPgX::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ADD_LAYER, m_btnAddLayer);
    DDX_Control(pDX, IDC_REMOVE_LAYER, m_btnRemoveLayer);
    DDX_Control(pDX, IDC_ADD_CELL, m_btnAddCell);
    DDX_Control(pDX, IDC_REMOVE_CELL, m_btnRemoveCell);
    DDX_Control(pDX, IDC_VIEW_MATERIALS, m_btnViewMaterials);
}

BOOL CSimPPg3::OnInitDialog() {
    CSimPPgX::OnInitDialog();
    CreateBrowser();
    return TRUE;
}

void CSimPPg3::CreateBrowser() {
    // The browser takes the place of the frame that the template reserves
    // for it. Without a browser on the system the frame stays: the page
    // works, and the crystal files are still written.
    CWnd* pFrame = GetDlgItem(IDC_CRYSTAL_VIEW);
    if (pFrame == nullptr) return;
    CRect rect;
    pFrame->GetWindowRect(rect);
    // GetWindowRect gives screen coordinates, while a child window is created in its parent's
    // client coordinates.
    ScreenToClient(rect);
    pFrame->ShowWindow(SW_HIDE);
    // The frame gives up its id before the browser is created with the same one, so that two
    // children never share it. On failure the id is given back, because RefreshCrystal finds the
    // area by it.
    pFrame->SetDlgCtrlID(0);
    if (m_wndBrowser.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rect, this, IDC_CRYSTAL_VIEW)) {
        pFrame->DestroyWindow();
    } else {
        pFrame->SetDlgCtrlID(IDC_CRYSTAL_VIEW);
        pFrame->ShowWindow(SW_SHOW);
    }
}

void CSimPPg3::FillProperties() {
    // A COLORREF is laid out as 0x00BBGGRR, so 0xC00000 is a blue of 192 for the adding buttons
    // and 0x0000C0 a red of 192 for the removing ones.
    SetUpButton(m_btnAddLayer, IDS_ADD_LAYER, "Añadir Capa", IDS_ADD_LAYER_TIP, "Añade una capa", 0xC00000);
    SetUpButton(m_btnRemoveLayer, IDS_REMOVE_LAYER, "Eliminar Capa", IDS_REMOVE_LAYER_TIP, "Elimina una capa",
                0x0000C0);
    SetUpButton(m_btnAddCell, IDS_ADD_CELL, "Añadir Celda", IDS_ADD_CELL_TIP, "Añade una celda", 0xC00000);
    SetUpButton(m_btnRemoveCell, IDS_REMOVE_CELL, "Eliminar Celda", IDS_REMOVE_CELL_TIP, "Elimina una celda",
                0x0000C0);
    SetUpButton(m_btnViewMaterials, IDS_VIEW_MATERIALS, "Ver Materiales...", IDS_VIEW_MATERIALS_TIP,
                "Muestra la lista de materiales", 0x505000);
    RebuildMaterialsMenu();
    if (m_pSim == nullptr) return;
    // Copies: the page works on the grid only until it is stored.
    std::vector<const CLayer*> layers;
    // The list is walked to its end before any group is added, since adding a layer's cells can
    // send the sheet a request for new elements.
    for (POSITION pos = m_pSim->m_Layers.GetHeadPosition(); pos != nullptr;)
        layers.push_back(static_cast<const CLayer*>(m_pSim->m_Layers.GetNext(pos)));
    for (const CLayer* pLayer : layers) AddLayerGroup(CLayer(*pLayer));
}

void CSimPPg3::RebuildMaterialsMenu() {
    // The popup is created once and afterwards emptied and refilled, so the handle lent to the
    // button stays the same through every rebuild.
    if (m_menuMaterials.GetSafeHmenu() == nullptr) m_menuMaterials.CreatePopupMenu();
    while (m_menuMaterials.GetMenuItemCount() > 0) m_menuMaterials.DeleteMenu(0, MF_BYPOSITION);
    if (CMaterialsCatalog* pCatalog = SimSheetGetMaterials()) {
        const CMaterialsMenu& items = pCatalog->GetMenu();
        // An item's command is kFirstId plus its position, so the third item gets kFirstId + 2.
        // AddMaterialLayer passes that id back to the catalogue, so the menu has to be rebuilt
        // whenever the catalogue's list changes.
        for (int i = 0; i < items.GetItemCount(); ++i)
            m_menuMaterials.AppendMenu(MF_STRING, CMaterialsMenu::kFirstId + static_cast<UINT>(i), items.GetItemText(i));
    }
    m_btnAddLayer.m_hMenu = m_menuMaterials.GetSafeHmenu();
}

void CSimPPg3::AddLayerGroup(const CLayer& layer) {
    const std::vector<CString> symbols = m_pSim != nullptr ? SimElementSymbols(*m_pSim) : std::vector<CString>();
    // The group is built from a copy without cells. The cells follow one at a time below, so that
    // each goes through the element handling of AddCellGroup.
    CLayer empty(layer);
    empty.DeleteCells();
    CSimProp* pGroup = TargetBuildLayerGroup(empty, symbols);
    m_wndPropList.AddProperty(pGroup, TRUE);
    m_wndPropList.NumberRows(TARGET_ROW_LAYER, "Capa", 0, nullptr);
    CKivPProp* pCrystal = pGroup->FindSubItemByData(TARGET_ROW_CRYSTAL);
    for (POSITION pos = layer.m_Cells.GetHeadPosition(); pos != nullptr;) {
        // A copy, because AddCellGroup may correct the atoms' element numbers in the cell it is
        // given.
        CCell cell(*static_cast<const CCell*>(layer.m_Cells.GetNext(pos)));
        AddCellGroup(cell, pCrystal);
    }
}

void CSimPPg3::AddCellGroup(CCell& cell, CKivPProp* pCrystal) {
    if (pCrystal == nullptr) pCrystal = TargetCrystalOf(SelectedRow());
    if (pCrystal == nullptr) return;
    // The members are references: a number corrected in the loop is corrected in the cell itself,
    // which the new group is then built from.
    struct Atom {
        CString& symbol;
        int& number;
    } atoms[] = {{cell.m_strFirst, cell.m_nFirst}, {cell.m_strSecond, cell.m_nSecond}};
    for (Atom& atom : atoms) {
        // An atom without a symbol, or with the one that stands for no element, keeps its number
        // and asks nothing of the atoms page.
        if (atom.symbol.IsEmpty() || ZorStoredSymbol(atom.symbol) == kZorNoElementSymbol || m_pSim == nullptr) continue;
        // The atoms page adds the element when the simulation lacks it.
        if (m_pSheet != nullptr && m_pSheet->GetSafeHwnd() != nullptr)
            m_pSheet->SendMessage(WM_PAGE_ADDATOM, reinterpret_cast<WPARAM>(static_cast<LPCTSTR>(atom.symbol)), 0);
        // A number that names an element of that symbol stands: with two
        // isotopes of one element the symbol alone would name the first.
        const CElem* pNamed = m_pSim->GetElement(atom.number);
        // For an atom marked Si with number 2, the 2 stays if element 2 is Si; if element 2 is O,
        // the number becomes that of the Si found by symbol.
        if (pNamed == nullptr || pNamed->m_strSymbol != atom.symbol) atom.number = m_pSim->FindElement(atom.symbol);
    }
    // Read only after the loop, because the requests above may have added elements: the new rows
    // must offer those as well.
    const std::vector<CString> symbols = m_pSim != nullptr ? SimElementSymbols(*m_pSim) : std::vector<CString>();
    AsSimProp(pCrystal)->AddSubItemAndShow(TargetBuildCellGroup(cell, symbols));
    m_wndPropList.NumberRows(TARGET_ROW_CELL, "Celda", 3, pCrystal);
}

CKivPProp* CSimPPg3::SelectedRow() const {
    // The commands can be called on a page that has no window yet; there is then no selection, and
    // callers must expect null.
    return m_wndPropList.GetSafeHwnd() != nullptr ? m_wndPropList.GetCurSel() : nullptr;
}

bool CSimPPg3::Validate() {
    SimFault fault = TargetValidate(m_wndPropList);
    return fault.IsFault() ? ReportInvalid(fault) : true;
}

bool CSimPPg3::StoreProperties() {
    if (!EndEditing()) return false;
    if (!Validate()) return false;
    if (m_pSim != nullptr) TargetStore(m_wndPropList, *m_pSim);
    return true;
}

bool CSimPPg3::IsElementFree(int nElement) {
    // Without a window there is no grid, so the simulation's own cells decide. Once the grid
    // exists it decides alone, since it may hold cells that are not stored yet.
    if (GetSafeHwnd() == nullptr) return m_pSim == nullptr || !TargetSimUsesElement(*m_pSim, nElement);
    CKivPProp* pRow = TargetFindElementRow(m_wndPropList, nElement);
    if (pRow == nullptr) return true;
    // The row that still uses the element is reported, and the result of the report serves as the
    // refusal, as it does in Validate.
    return ReportInvalid(SimLoadString(IDS_MSG_CELL_REFERENCE, "Imposible borrar: elemento referenciado en esta celda"),
                         pRow);
}

// A negative number means that elements were added. The grid then only needs the new symbols:
// additions go to the end of the list, so the numbers already stored in the cells keep their
// meaning.
void CSimPPg3::OnElementRemoved(int nElement) {
    if (m_pSim == nullptr) return;
    if (GetSafeHwnd() != nullptr) {
        TargetGridElementsChanged(m_wndPropList, SimElementSymbols(*m_pSim), nElement);
        m_wndPropList.Invalidate();
    }
    // A page that was shown stored its cells when it was left, and OK only
    // stores the active page: the simulation's cells must follow as well as
    // the grid's, or they would name the wrong elements.
    if (nElement >= 0 && !IsReadOnly()) TargetSimElementRemoved(*m_pSim, nElement);
}

void CSimPPg3::BuildLayer(CKivPProp* pLayerGroup, CLayer& layer) const { TargetBuildLayer(pLayerGroup, layer); }

void CSimPPg3::SetAtomOptions(CSimProp* pRow, int nRemoved) {
    if (m_pSim != nullptr) SimSetElementOptions(pRow, SimElementSymbols(*m_pSim), nRemoved);
}

void CSimPPg3::RefreshCrystal(CKivPProp* pRow) {
    CSimProp* pSimRow = AsSimProp(pRow);
    CKivPProp* pLayerGroup = pSimRow != nullptr ? pSimRow->FindParentGroup(TARGET_ROW_LAYER) : nullptr;
    if (pLayerGroup == nullptr) return;
    long nWidth = 0, nHeight = 0;
    const bool bBrowser = m_wndBrowser.GetSafeHwnd() != nullptr;
    if (bBrowser) {
        // The control may throw on either call. If the height is read and the width then fails,
        // the width is still 0, and both sizes are taken from the window area below.
        try {
            nHeight = m_wndBrowser.GetHeight();
            nWidth = m_wndBrowser.GetWidth();
        } catch (CException* e) {
            e->Delete();
        }
    }
    if (nWidth <= 0 || nHeight <= 0) {
        // The size of the area the browser has (or would have).
        CWnd* pArea = bBrowser ? static_cast<CWnd*>(&m_wndBrowser) : GetDlgItem(IDC_CRYSTAL_VIEW);
        CRect rect(0, 0, 0, 0);
        if (pArea != nullptr) pArea->GetClientRect(rect);
        nWidth = rect.Width();
        nHeight = rect.Height();
    }
    // A temporary layer filled from the grid, so the view shows the values on screen even before
    // the page is stored.
    CLayer layer(0);
    BuildLayer(pLayerGroup, layer);
    // A cell that admits no lattice (an angle of 0 or 180 degrees, an edge
    // of no length) has no atoms to show: the view keeps the last crystal
    // until the values are mended (leaving the page refuses them).
    if (!TargetLayerHasLattice(layer)) return;
    CCrystalPage page(nWidth, nHeight);
    page.SetLayer(layer);
    if (!bBrowser) return;
    CPrefs* pPrefs = SimSheetGetPrefs();
    // The folder is joined without a separator, so either path has to end in a backslash already.
    const CString strPage = (pPrefs != nullptr ? pPrefs->GetPath() : ZorGetBasePath()) + "data\\index.html";
    try {
        m_wndBrowser.Navigate(strPage);
    } catch (CException* e) {
        // The view stays as it was; the page itself is unaffected.
        e->Delete();
    }
}

BOOL CSimPPg3::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT nID = LOWORD(wParam);
    // Both bounds are exclusive, which leaves the 1000 ids from 0x8021 to 0x8408 for the
    // materials. They are taken here, ahead of the message map, because the menu's length varies;
    // a command of this page with an id in that range would not reach its handler.
    if (nID > 0x8020 && nID < 0x8409) {
        AddMaterialLayer(nID);
        return TRUE;
    }
    return CSimPPgX::OnCommand(wParam, lParam);
}

void CSimPPg3::AddMaterialLayer(UINT nCommand) {
    CMaterialsCatalog* pCatalog = SimSheetGetMaterials();
    const CLayer* pMaterial = pCatalog != nullptr ? pCatalog->GetMaterialForCommand(nCommand) : nullptr;
    // Covers a missing catalogue as well as an id that names no material; the page is then not
    // marked as modified.
    if (pMaterial == nullptr) return;
    // The catalogue's material is only read. The layer added is the one that TargetNextLayer makes
    // from it and from the layers already in the grid.
    AddLayerGroup(TargetNextLayer(m_wndPropList, *pMaterial));
    SetModified(TRUE);
}

// The button leaves the chosen command in m_nMenuResult. It is an id of the same menu that the
// grid's context menu shows, so both ways end in the same method.
void CSimPPg3::OnAddLayer() { AddMaterialLayer(static_cast<UINT>(m_btnAddLayer.m_nMenuResult)); }

void CSimPPg3::OnRemoveLayer() { RemoveLayer(); }

void CSimPPg3::RemoveLayer() {
    CSimProp* pSel = AsSimProp(SelectedRow());
    if (pSel == nullptr) return;
    CSimProp* pLayer = pSel->FindParentGroup(TARGET_ROW_LAYER);
    if (pLayer == nullptr) return;
    // Called without a name, NumberRows serves only for the count it returns. The last layer is
    // refused before anything has changed.
    if (m_wndPropList.NumberRows(TARGET_ROW_LAYER, nullptr, 0, nullptr) == 1) {
        AfxMessageBox(SimLoadString(IDS_MSG_ONE_LAYER, "Al menos debe existir una capa"), MB_ICONINFORMATION);
        return;
    }
    // Must run before Delete, as it takes the layer's row as its reference and the pointer is of
    // no use afterwards.
    TargetCloseUpBehind(m_wndPropList, pLayer);
    pLayer->Delete();
    m_wndPropList.NumberRows(TARGET_ROW_LAYER, "Capa", 0, nullptr);
    SetModified(TRUE);
}

void CSimPPg3::OnAddCell() { AddCell(); }

void CSimPPg3::AddCell() {
    CKivPProp* pCrystal = TargetCrystalOf(SelectedRow());
    if (pCrystal == nullptr) return;
    CCell cell;
    AddCellGroup(cell, pCrystal);
    SetModified(TRUE);
    // The cell has to be in the grid by now, because RefreshCrystal reads the layer back from
    // there.
    RefreshCrystal(pCrystal);
}

void CSimPPg3::OnRemoveCell() { RemoveCell(); }

void CSimPPg3::RemoveCell() {
    CSimProp* pSel = AsSimProp(SelectedRow());
    CSimProp* pCell = pSel != nullptr ? pSel->FindParentGroup(TARGET_ROW_CELL) : nullptr;
    if (pCell == nullptr) return;
    // Both parents are looked up while the cell exists; after Delete they can no longer be reached
    // through it.
    CSimProp* pCrystal = pCell->FindParentGroup(TARGET_ROW_CRYSTAL);
    CSimProp* pLayer = pCell->FindParentGroup(TARGET_ROW_LAYER);
    pCell->Delete();
    if (pCrystal != nullptr) m_wndPropList.NumberRows(TARGET_ROW_CELL, "Celda", 3, pCrystal);
    SetModified(TRUE);
    RefreshCrystal(pLayer);
    // The selected row went with the cell, so the selection moves to the layer and the next
    // command still finds one.
    if (pLayer != nullptr) m_wndPropList.SetCurSel(pLayer, FALSE);
}

void CSimPPg3::OnViewMaterials() {
    if (CMaterialsCatalog* pCatalog = SimSheetGetMaterials()) {
        pCatalog->ShowMaterialList();
        // The user may have deleted materials of his own.
        RebuildMaterialsMenu();
    }
}

void CSimPPg3::OnSaveMaterial() { SaveMaterial(); }

void CSimPPg3::SaveMaterial() {
    CSimProp* pSel = AsSimProp(SelectedRow());
    CKivPProp* pLayerGroup = pSel != nullptr ? pSel->FindParentGroup(TARGET_ROW_LAYER) : nullptr;
    if (pLayerGroup == nullptr) return;
    // A value typed but refused is named first: the material would
    // otherwise keep the old one.
    if (!EndEditing()) return;
    CLayer* pLayer = new CLayer(0);
    BuildLayer(pLayerGroup, *pLayer);
    CMaterialsCatalog* pCatalog = SimSheetGetMaterials();
    // The catalogue takes the layer over only when AddMaterial returns true; in the other cases it
    // is still owned here and is deleted.
    if (pCatalog == nullptr || !pCatalog->AddMaterial(pLayer, false, true)) {
        delete pLayer;
        return;
    }
    if (CKivPProp* pMaterial = pLayerGroup->FindSubItemByData(TARGET_ROW_MATERIAL))
        pMaterial->SetName(TargetMaterialGroupName(pLayer->m_strName), TRUE);
    // The menu is refilled so that its items and command ids match the catalogue with the saved
    // material in it.
    RebuildMaterialsMenu();
}

bool CSimPPg3::BuildGridMenu(CSimProp* pRow, CMenu& menu) {
    // HasRow comes before the parent is looked up: the pointer may belong to a deleted row and
    // must not be followed until it is found in the grid.
    if (pRow == nullptr || !m_wndPropList.HasRow(pRow) || pRow->FindParentGroup(TARGET_ROW_LAYER) == nullptr)
        return false;
    if (!menu.CreatePopupMenu()) return false;
    if (pRow->FindParentGroup(TARGET_ROW_MATERIAL) != nullptr) {
        menu.AppendMenu(MF_STRING, ID_SAVE_MATERIAL, SimLoadString(IDS_SAVE_MATERIAL, "Guardar Material"));
        menu.AppendMenu(MF_SEPARATOR);
    }
    if (pRow->FindParentGroup(TARGET_ROW_CELL) != nullptr)
        menu.AppendMenu(MF_STRING, IDC_REMOVE_CELL, SimLoadString(IDS_REMOVE_CELL, "Eliminar Celda"));
    menu.AppendMenu(MF_STRING, IDC_ADD_CELL, SimLoadString(IDS_ADD_CELL, "Añadir Celda"));
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, IDC_REMOVE_LAYER, SimLoadString(IDS_REMOVE_LAYER, "Eliminar Capa"));
    // Refilled before its handle is taken, so the popup exists and lists the current materials.
    RebuildMaterialsMenu();
    // This has to stay the last item, because DestroyGridMenu detaches it by position. For a
    // material row outside the cells the menu has six items, and the one at position 5 is removed.
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(m_menuMaterials.GetSafeHmenu()),
                    SimLoadString(IDS_ADD_LAYER, "Añadir Capa"));
    return true;
}

// Call it only for a menu that BuildGridMenu completed. DestroyMenu also destroys the submenus
// still attached, which would leave the add button with a dead handle.
void CSimPPg3::DestroyGridMenu(CMenu& menu) {
    // The materials menu is the page's: it must outlive the grid's menu.
    menu.RemoveMenu(menu.GetMenuItemCount() - 1, MF_BYPOSITION);
    menu.DestroyMenu();
}

LRESULT CSimPPg3::OnGridMenu(WPARAM wParam, LPARAM) {
    // Posted: the row may be gone by now (BuildGridMenu checks).
    CMenu menu;
    if (!BuildGridMenu(reinterpret_cast<CSimProp*>(wParam), menu)) return 0;
    CPoint pt;
    ::GetCursorPos(&pt);
    // The choice comes back to this page as a command: materials are picked up in OnCommand, the
    // other items through the message map.
    menu.TrackPopupMenu(TPM_RIGHTBUTTON, pt.x, pt.y, this);
    DestroyGridMenu(menu);
    return 0;
}

LRESULT CSimPPg3::OnSelChange(WPARAM wParam, LPARAM lParam) {
    CSimProp* pNew = reinterpret_cast<CSimProp*>(wParam);
    CSimProp* pOld = reinterpret_cast<CSimProp*>(lParam);
    // Posted: either row may be gone by now.
    if (pNew == nullptr || !m_wndPropList.HasRow(pNew)) return 0;
    CSimProp* pLayer = pNew->FindParentGroup(TARGET_ROW_LAYER);
    if (pLayer == nullptr) return 0;
    // A previous row that has left the grid counts as another layer, so the crystal is drawn
    // again. Moving within one layer skips the work, since edits refresh the view through
    // OnPropertyChanged.
    const bool bSameLayer = pOld != nullptr && m_wndPropList.HasRow(pOld) && pOld->FindParentGroup(TARGET_ROW_LAYER) == pLayer;
    if (!bSameLayer) RefreshCrystal(pNew);
    return 0;
}

LRESULT CSimPPg3::OnPropertyChanged(WPARAM, LPARAM lParam) {
    SetModified(TRUE);
    CKivPProp* pRow = reinterpret_cast<CKivPProp*>(lParam);
    // Only rows that the crystal depends on cause a new page; for the rest, marking the page as
    // modified is enough.
    if (pRow != nullptr && m_wndPropList.HasRow(pRow) && TargetRowShowsInCrystal(pRow->GetData())) RefreshCrystal(pRow);
    return 0;
}
