// The target and implants pages in the simulation sheet on a real
// simulation: the crystal view written and shown in the browser as layers
// are selected, materials from and into the catalogue, cells and layers
// added and removed, the implants page's dose, noise and projectile checks,
// element references across the pages, and what OK stores and saves.
#include <windows.h>

#include <gtest/gtest.h>
#include <ole2.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../../tests/SimSheetFixture.h"
#include "AtomsPageRows.h"
#include "BrowserStandIn.h"
#include "Cell.h"
#include "ImplantsPageRows.h"
#include "KivPButton.h"
#include "KivPSystemData.h"
#include "KivPVisualManager2003.h"
#include "Layer.h"
#include "MaterialsCatalog.h"
#include "SimMaterials.h"
#include "SimPPg3.h"
#include "SimPPg4.h"
#include "TargetPageRows.h"
#include "simsheet_ids.h"
#include "targetimplant_ids.h"

using namespace simsheet_test;

namespace {

CWinApp theApp("editors_target_implant_win_test");

std::vector<std::string> g_modelBoxes;  // the model's own message boxes

int RecordModelBox(const CString& text, UINT) {
    g_modelBoxes.push_back(static_cast<LPCTSTR>(text));
    return IDOK;
}

bool NameMaterial(CString& name, CMaterialsCatalog&) {
    name = "Mi material";
    return true;
}

// The stand-in browser registered for the crystal view, the model's
// message boxes recorded and the name of a saved material answered.
class PagesEnvironment : public SheetEnvironment {
public:
    PagesEnvironment() : SheetEnvironment("targetimplant", nullptr) {}
    void SetUp() override {
        SheetEnvironment::SetUp();
        ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
        ASSERT_TRUE(browser_standin::Register());
        ZorSetMessageBoxHook(&RecordModelBox);
        CMaterialsCatalog::SetNameDialogHook(&NameMaterial);
    }
    void TearDown() override {
        browser_standin::Revoke();
        SheetEnvironment::TearDown();
    }
};
::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new PagesEnvironment);

// The sheet as the simulation's properties, on the given page.
class Sheet : public SteppedSheet<Sheet> {
public:
    Sheet(CSimulation* pSim, UINT iSelectPage) : SteppedSheet(pSim, 0, iSelectPage, IDS_SIM_PROPERTIES) {}
};

// The n-th row with the data word, depth first in grid order.
CSimProp* Row(CSimPropList& grid, DWORD_PTR id, int n = 0) {
    std::vector<CKivPProp*> found;
    std::function<void(CKivPProp*)> collect = [&](CKivPProp* p) {
        if (p->GetData() == id) found.push_back(p);
        for (int i = 0; i < p->GetSubItemsCount(); ++i) collect(p->GetSubItem(i));
    };
    for (int i = 0; i < grid.GetPropertyCount(); ++i) collect(grid.GetProperty(i));
    return n < static_cast<int>(found.size()) ? static_cast<CSimProp*>(found[static_cast<size_t>(n)]) : nullptr;
}

std::string Text(const CKivPProp* p) { return p != nullptr ? std::string(SimVarText(p->GetValue())) : "(none)"; }

const CLayer& LayerOf(const CSimulation& sim, int i) {
    return *static_cast<const CLayer*>(sim.m_Layers.GetAt(sim.m_Layers.FindIndex(i)));
}
const CCell& CellOf(const CLayer& layer, int i) {
    return *static_cast<const CCell*>(layer.m_Cells.GetAt(layer.m_Cells.FindIndex(i)));
}

// The application's catalogue, with its eight built-in materials.
struct Catalog {
    Catalog() {
        catalog.LoadMaterials();
        SimSheetSetMaterials(&catalog);
    }
    ~Catalog() { SimSheetSetMaterials(nullptr); }
    CMaterialsCatalog catalog;
};

}  // namespace

// A new simulation's silicon layer names silicon, which the simulation
// lacks: the atoms page adds it and the cells choose it. Selecting a row of
// the layer writes the crystal (64 atoms of silicon) and its pages and
// shows them; a displacement energy does not redraw, a lattice parameter
// does. OK stores the layer, and the token file carries it.
TEST(TargetPage, CrystalFollowsTheSelectedLayer) {
    Catalog catalog;
    auto sim = NewSimulation({});
    browser_standin::ClearNavigations();
    std::filesystem::remove(g_base / "data" / "cristal.xyz");
    Sheet sheet(sim.get(), 2);
    UiMessageBoxReader boxes(IDOK);
    std::vector<std::string> symbolsShown;
    size_t navAfterSelect = 0, navAfterEnergy = 0, navAfterLattice = 0, navAfterCentring = 0;
    std::string xyzFirstLine, xyzAfterCentring;
    sheet.m_step = [&](Sheet& s) {
        CSimPPg3& page = s.m_Page3;
        CSimPropList& grid = page.m_wndPropList;
        ASSERT_NE(grid.GetSafeHwnd(), nullptr);
        ASSERT_NE(page.m_wndBrowser.GetSafeHwnd(), nullptr) << "the stand-in browser is in place";
        EXPECT_EQ(page.m_wndBrowser.GetDlgCtrlID(), IDC_CRYSTAL_VIEW);
        EXPECT_EQ(UiWindowText(page.m_btnViewMaterials.m_hWnd), "Ver Materiales...");
        EXPECT_EQ(UiWindowText(page.m_btnRemoveLayer.m_hWnd), "Eliminar Capa");
        EXPECT_EQ(::GetMenuItemCount(page.m_btnAddLayer.m_hMenu), 8);
        ASSERT_EQ(grid.GetPropertyCount(), 1);
        EXPECT_EQ(grid.GetProperty(0)->GetName(), "Capa 1");
        symbolsShown = {Text(Row(grid, TARGET_ROW_ATOM1, 0)), Text(Row(grid, TARGET_ROW_ATOM1, 1)),
                        Text(Row(grid, TARGET_ROW_ATOM2, 0))};
        EXPECT_EQ(SimElementOf(Row(grid, TARGET_ROW_ATOM1)), 1);
        EXPECT_TRUE(browser_standin::Navigations().empty()) << "nothing shown before a row is selected";

        grid.SetCurSel(Row(grid, TARGET_ROW_XMAX));
        UiPump();
        navAfterSelect = browser_standin::Navigations().size();
        {
            std::ifstream xyz(g_base / "data" / "cristal.xyz");
            std::getline(xyz, xyzFirstLine);
        }
        Shot(s, "simsheet_target");
        // Within the same layer the selection does not redraw.
        grid.SetCurSel(Row(grid, TARGET_ROW_RATIO));
        UiPump();
        Enter(grid, Row(grid, TARGET_ROW_ED1, 1), "21");
        navAfterEnergy = browser_standin::Navigations().size();
        Enter(grid, Row(grid, TARGET_ROW_LATTICE_X), "5.5");
        navAfterLattice = browser_standin::Navigations().size();
        // An angle that admits no lattice leaves the view as it was.
        Enter(grid, Row(grid, TARGET_ROW_GAMMA), "180");
        EXPECT_EQ(browser_standin::Navigations().size(), navAfterLattice);
        Enter(grid, Row(grid, TARGET_ROW_GAMMA), "90");
        EXPECT_EQ(browser_standin::Navigations().size(), navAfterLattice + 1);
        navAfterLattice = browser_standin::Navigations().size();

        // The first cell becomes primitive, chosen in the drop-down list.
        Choose(grid, Row(grid, TARGET_ROW_CENTRING, 0), 0);
        navAfterCentring = browser_standin::Navigations().size();
        {
            std::ifstream xyz(g_base / "data" / "cristal.xyz");
            std::getline(xyz, xyzAfterCentring);
        }

        // Silicon from the add-layer button's menu.
        page.m_btnAddLayer.m_nMenuResult = static_cast<int>(CMaterialsMenu::kFirstId);
        page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ADD_LAYER, BN_CLICKED),
                         reinterpret_cast<LPARAM>(page.m_btnAddLayer.m_hWnd));
        EXPECT_EQ(grid.GetPropertyCount(), 2);
        Click(s, IDOK);
    };
    EXPECT_EQ(sheet.DoModal(), IDOK);
    ASSERT_TRUE(sheet.m_bStepRan);
    EXPECT_EQ(boxes.Count(), 0) << (boxes.Count() ? boxes.Text(0) : "");
    EXPECT_EQ(symbolsShown, (std::vector<std::string>{"Si", "Si", "Indefinido"}));
    EXPECT_EQ(Symbols(*sim), (std::vector<CString>{"Si"}));
    EXPECT_EQ(navAfterSelect, 1u);
    ASSERT_FALSE(browser_standin::Navigations().empty());
    EXPECT_EQ(browser_standin::Navigations().front(), (g_base / "data").string() + "\\index.html");
    EXPECT_EQ(xyzFirstLine, "64");
    EXPECT_TRUE(std::filesystem::exists(g_base / "data" / "cristal.html"));
    EXPECT_TRUE(std::filesystem::exists(g_base / "data" / "index.html"));
    EXPECT_NE(ReadFile(g_base / "data" / "cristal.html").find("SRC=cristal.xyz"), std::string::npos);
    EXPECT_EQ(navAfterEnergy, navAfterSelect) << "a displacement energy does not show in the crystal";
    EXPECT_EQ(navAfterLattice, navAfterSelect + 2);
    EXPECT_EQ(navAfterCentring, navAfterLattice + 1);
    EXPECT_EQ(xyzAfterCentring, "40") << "8 atoms of the primitive site and 32 of the face-centred one";
    EXPECT_EQ(sim->m_Layers.GetCount(), 2);
    EXPECT_EQ(LayerOf(*sim, 0).m_nState, 0);
    EXPECT_EQ(CellOf(LayerOf(*sim, 0), 0).m_nType, 0);

    const CLayer& layer = LayerOf(*sim, 0);
    EXPECT_DOUBLE_EQ(layer.m_dA, 5.5);
    EXPECT_EQ(CellOf(layer, 0).m_nFirst, 1);
    EXPECT_DOUBLE_EQ(CellOf(layer, 1).m_dEd1, 21.0);
    const std::filesystem::path simPath = g_base / "sims" / "Cristal.sim";
    ASSERT_TRUE(sim->Save(simPath.string().c_str(), false, false));
    const std::string in = ReadFile(g_base / "sims" / "Cristal.in");
    EXPECT_NE(in.find("\tLatticeParameter\t5.5\t5.431\t5.431\r\n"), std::string::npos) << in;
    EXPECT_NE(in.find("\tXTal\t1\t6\t0.25\t0.25\t0.25\t21\r\n"), std::string::npos) << in;
    sim->m_strPath.Empty();
}

// Layers from the catalogue (their elements added on the atoms page), cells
// added and removed, the only layer kept, a ratio above 1 refused, a layer
// saved into the catalogue under the name asked for, and an element that a
// cell names kept on the atoms page.
TEST(TargetPage, LayersCellsMaterialsAndChecks) {
    Catalog catalog;
    auto sim = NewSimulation({"Si"});
    static_cast<CCell*>(static_cast<CLayer*>(sim->m_Layers.GetHead())->m_Cells.GetHead())->m_nFirst = 1;
    Sheet sheet(sim.get(), 2);
    UiMessageBoxReader boxes(IDOK);
    g_modelBoxes.clear();
    bool bLeftWithBadRatio = true;
    DWORD_PTR selectedOnFault = 0;
    std::string gaShown, asShown, cellName, materialName;
    int nCellsAfterAdd = 0, nCellsAfterRemove = 0, nLayersAfterRefusal = 0;
    sheet.m_step = [&](Sheet& s) {
        CSimPPg3& page = s.m_Page3;
        CSimPropList& grid = page.m_wndPropList;
        // The only layer stays.
        grid.SetCurSel(Row(grid, TARGET_ROW_XMIN));
        page.RemoveLayer();
        nLayersAfterRefusal = grid.GetPropertyCount();

        // Gallium arsenide, the third material of the menu.
        page.SendMessage(WM_COMMAND, CMaterialsMenu::kFirstId + 2, 0);
        ASSERT_EQ(grid.GetPropertyCount(), 2);
        EXPECT_EQ(grid.GetProperty(1)->GetName(), "Capa 2");
        gaShown = Text(Row(grid, TARGET_ROW_ATOM1, 2));
        asShown = Text(Row(grid, TARGET_ROW_ATOM1, 3));
        EXPECT_EQ(SimElementOf(Row(grid, TARGET_ROW_ATOM1, 3)), 3);

        // A cell more in the second layer, and then the first cell less.
        grid.SetCurSel(Row(grid, TARGET_ROW_STATE, 1));
        page.AddCell();
        nCellsAfterAdd = grid.GetProperty(1)->FindSubItemByData(TARGET_ROW_CRYSTAL)->GetSubItemsCount();
        grid.SetCurSel(Row(grid, TARGET_ROW_POS_X, 2));
        page.RemoveCell();
        CKivPProp* pCrystal = grid.GetProperty(1)->FindSubItemByData(TARGET_ROW_CRYSTAL);
        nCellsAfterRemove = pCrystal->GetSubItemsCount();
        cellName = pCrystal->GetSubItem(1)->GetName();
        EXPECT_EQ(grid.GetCurSel(), grid.GetProperty(1));

        // A ratio just above 1 keeps the page.
        TypeInto(grid, Row(grid, TARGET_ROW_RATIO, 0), "1.0001");
        bLeftWithBadRatio = s.SetActivePage(0) != FALSE;
        selectedOnFault = grid.GetCurSel() != nullptr ? grid.GetCurSel()->GetData() : 0;
        Enter(grid, Row(grid, TARGET_ROW_RATIO, 0), "1.0");

        // The second layer into the catalogue.
        grid.SetCurSel(Row(grid, TARGET_ROW_ALPHA, 1));
        page.SaveMaterial();
        materialName = Row(grid, TARGET_ROW_MATERIAL, 1)->GetName();
        EXPECT_EQ(::GetMenuItemCount(page.m_btnAddLayer.m_hMenu), 9);
        EXPECT_EQ(catalog.catalog.GetCount(), 9);
        EXPECT_EQ(catalog.catalog.GetMaterial(8)->m_strName, "Mi material");

        // The grid's menu: saving a material inside the material, removing
        // a cell inside a cell, and the materials as a submenu that stays
        // the page's when the menu goes.
        const struct {
            CSimProp* row;
            std::vector<UINT> ids;
        } menus[] = {
            {Row(grid, TARGET_ROW_RATIO, 0), {ID_SAVE_MATERIAL, 0, IDC_REMOVE_CELL, IDC_ADD_CELL, 0, IDC_REMOVE_LAYER, UINT(-1)}},
            {Row(grid, TARGET_ROW_LATTICE_Y, 1), {ID_SAVE_MATERIAL, 0, IDC_ADD_CELL, 0, IDC_REMOVE_LAYER, UINT(-1)}},
            {Row(grid, TARGET_ROW_XMIN, 0), {IDC_ADD_CELL, 0, IDC_REMOVE_LAYER, UINT(-1)}},
        };
        for (const auto& m : menus) {
            CMenu menu;
            ASSERT_TRUE(page.BuildGridMenu(m.row, menu));
            std::vector<UINT> ids;
            for (UINT i = 0; i < menu.GetMenuItemCount(); ++i) ids.push_back(menu.GetMenuItemID(static_cast<int>(i)));
            EXPECT_EQ(ids, m.ids) << static_cast<LPCTSTR>(m.row->GetName());
            page.DestroyGridMenu(menu);
            EXPECT_TRUE(::IsMenu(page.m_menuMaterials.GetSafeHmenu()));
        }
        CMenu none;
        EXPECT_FALSE(page.BuildGridMenu(nullptr, none));

        // The materials list, where the user deletes his own material.
        CMaterialsCatalog::SetListDialogHook([](CMaterialsCatalog& c) { c.DeleteUserMaterial(8); });
        page.SendMessage(WM_COMMAND, IDC_VIEW_MATERIALS, 0);
        CMaterialsCatalog::SetListDialogHook(nullptr);
        EXPECT_EQ(::GetMenuItemCount(page.m_btnAddLayer.m_hMenu), 8);
        EXPECT_EQ(grid.GetCurSel(), Row(grid, TARGET_ROW_ALPHA, 1));
        grid.EnsureVisible(Row(grid, TARGET_ROW_ALPHA, 1));
        Shot(s, "simsheet_target_layers");

        // Silicon is named by a cell: the atoms page keeps it.
        ASSERT_TRUE(s.SetActivePage(1));
        CSimPropList& atoms = s.m_Page2.m_wndPropList;
        ASSERT_EQ(atoms.GetPropertyCount(), 3);
        RemoveElement(s.m_Page2, 0, ATOM_ROW_SYMBOL);
        EXPECT_EQ(s.GetActiveIndex(), 2) << "the target page says why";
        Click(s, IDOK);
    };
    EXPECT_EQ(sheet.DoModal(), IDOK);
    ASSERT_TRUE(sheet.m_bStepRan);
    ASSERT_EQ(boxes.Count(), 3);
    EXPECT_EQ(boxes.Text(0), "Al menos debe existir una capa");
    EXPECT_EQ(boxes.Text(1), "El Ratio ha de estar entre 0.0 y 1.0");
    EXPECT_EQ(boxes.Text(2), "Imposible borrar: elemento referenciado en esta celda");
    EXPECT_TRUE(g_modelBoxes.empty());
    EXPECT_EQ(nLayersAfterRefusal, 1);
    EXPECT_FALSE(bLeftWithBadRatio);
    EXPECT_EQ(selectedOnFault, static_cast<DWORD_PTR>(TARGET_ROW_RATIO));
    EXPECT_EQ(gaShown, "Ga");
    EXPECT_EQ(asShown, "As");
    EXPECT_EQ(nCellsAfterAdd, 3);
    EXPECT_EQ(nCellsAfterRemove, 2);
    EXPECT_EQ(cellName, "Celda 2");
    EXPECT_EQ(materialName, "Material: Mi material");
    EXPECT_EQ(catalog.catalog.GetCount(), 8);

    EXPECT_EQ(Symbols(*sim), (std::vector<CString>{"Si", "Ga", "As"}));
    ASSERT_EQ(sim->m_Layers.GetCount(), 2);
    const CLayer& gaas = LayerOf(*sim, 1);
    EXPECT_EQ(gaas.m_strName, "Mi material");
    ASSERT_EQ(gaas.m_Cells.GetCount(), 2);
    EXPECT_EQ(CellOf(gaas, 0).m_nFirst, 3) << "the first cell went: arsenic is left, then the new cell";
    EXPECT_EQ(CellOf(gaas, 1).m_nFirst, 0);
}

// A catalogue material added below the surface layer, then the surface
// layer removed with "Eliminar Capa": the material's layer moves up to the
// surface, keeping its thickness. A gap typed between two layers keeps the
// sheet open on OK, naming the layer's "X Mínimo" row; mended, OK stores
// layers that follow each other from 0.
TEST(TargetPage, LayersStayContiguousFromTheSurface) {
    Catalog catalog;
    auto sim = NewSimulation({"Si"});
    static_cast<CCell*>(static_cast<CLayer*>(sim->m_Layers.GetHead())->m_Cells.GetHead())->m_nFirst = 1;
    Sheet sheet(sim.get(), 2);
    UiMessageBoxReader boxes(IDOK);
    std::vector<std::pair<double, double>> added, afterRemoval;
    int nActiveOnGap = -1;
    DWORD_PTR selectedOnGap = 0;
    CKivPProp* pGapRow = nullptr;
    bool gapRowSelected = false;
    auto depths = [](CSimPropList& grid) {
        std::vector<std::pair<double, double>> d;
        for (CKivPProp* pLayer : TargetLayerGroups(grid))
            d.emplace_back(SimGroupDouble(pLayer, TARGET_ROW_XMIN), SimGroupDouble(pLayer, TARGET_ROW_XMAX));
        return d;
    };
    sheet.m_step = [&](Sheet& s) {
        CSimPPg3& page = s.m_Page3;
        CSimPropList& grid = page.m_wndPropList;
        page.SendMessage(WM_COMMAND, CMaterialsMenu::kFirstId + 2, 0);  // "Añadir Capa" > the third material
        added = depths(grid);
        // "Eliminar Capa" on a row of "Capa 1".
        grid.SetCurSel(Row(grid, TARGET_ROW_STATE, 0));
        Click(page, IDC_REMOVE_LAYER);
        afterRemoval = depths(grid);
        ASSERT_EQ(grid.GetPropertyCount(), 1);
        EXPECT_EQ(grid.GetProperty(0)->GetName(), "Capa 1");

        // A second layer again, and a gap typed before it.
        page.SendMessage(WM_COMMAND, CMaterialsMenu::kFirstId + 0, 0);
        pGapRow = Row(grid, TARGET_ROW_XMIN, 1);
        TypeInto(grid, pGapRow, "1.5e10");
        Click(s, IDOK);
        UiPump();  // the Apply the sheet posts to itself
        nActiveOnGap = s.GetActiveIndex();
        selectedOnGap = grid.GetCurSel() != nullptr ? grid.GetCurSel()->GetData() : 0;
        gapRowSelected = grid.GetCurSel() == pGapRow;
        Enter(grid, pGapRow, "1e10");
        Click(s, IDOK);
    };
    EXPECT_EQ(sheet.DoModal(), IDOK);
    ASSERT_TRUE(sheet.m_bStepRan);
    using D = std::vector<std::pair<double, double>>;
    EXPECT_EQ(added, (D{{0, 1e10}, {1e10, 2e10}}));
    EXPECT_EQ(afterRemoval, (D{{0, 1e10}}));
    ASSERT_GE(boxes.Count(), 1);
    EXPECT_EQ(boxes.Text(0), "La capa ha de empezar donde acaba la anterior (su X Máximo)");
    EXPECT_EQ(nActiveOnGap, 2);
    EXPECT_EQ(selectedOnGap, static_cast<DWORD_PTR>(TARGET_ROW_XMIN));
    EXPECT_TRUE(gapRowSelected);
    ASSERT_EQ(sim->m_Layers.GetCount(), 2);
    EXPECT_EQ(LayerOf(*sim, 0).m_dXMin, 0.0);
    EXPECT_EQ(LayerOf(*sim, 0).m_dXMax, 1e10);
    EXPECT_EQ(LayerOf(*sim, 1).m_dXMin, 1e10);
    EXPECT_EQ(LayerOf(*sim, 1).m_dXMax, 2e10);
}

// The implants page: a distribution larger than the dose is reported at
// once and keeps the page; noise 10 is refused; the last projectile and
// the only sub-implant stay; OK stores every sub-implant.
TEST(ImplantsPage, DoseNoiseAndListsThenStore) {
    auto sim = NewSimulation({"B", "Si"});
    static_cast<CSubImp*>(sim->m_SubImps.GetHead())->m_Projectiles = {1};
    Sheet sheet(sim.get(), 3);
    UiMessageBoxReader boxes(IDOK);
    std::string resultShown;
    bool bLeftWithNegative = true, bLeftWithNoise = true;
    DWORD_PTR selectedOnNoise = 0, selectedOnNegative = 0;
    sheet.m_step = [&](Sheet& s) {
        CSimPPg4& page = s.m_Page4;
        CSimPropList& grid = page.m_wndPropList;
        ASSERT_EQ(grid.GetPropertyCount(), 1);
        EXPECT_EQ(grid.GetProperty(0)->GetName(), "Sub-Implante 1");
        EXPECT_EQ(UiWindowText(page.m_btnRemoveDistribution.m_hWnd), "Eliminar Distribución");
        // The only sub-implant and its only projectile stay.
        grid.SetCurSel(Row(grid, IMPLANT_ROW_PROJECTILE));
        page.RemoveProjectile();
        page.RemoveSubImplant();

        Enter(grid, Row(grid, IMPLANT_ROW_DOSE), "1e15");
        grid.SetCurSel(Row(grid, IMPLANT_ROW_DOSE));
        page.SendMessage(WM_COMMAND, IDC_ADD_DISTRIBUTION, 0);
        page.SendMessage(WM_COMMAND, IDC_ADD_DISTRIBUTION, 0);
        EXPECT_EQ(Row(grid, IMPLANT_ROW_DIST_DOSE, 1)->GetName(), "Distribución Dosis 2");
        Enter(grid, Row(grid, IMPLANT_ROW_DIST_DOSE, 0), "4e14");
        Enter(grid, Row(grid, IMPLANT_ROW_DIST_DOSE, 1), "7e14");
        resultShown = Row(grid, IMPLANT_ROW_DIST_RESULT)->FormatProperty();
        selectedOnNegative = grid.GetCurSel() != nullptr ? grid.GetCurSel()->GetData() : 0;
        bLeftWithNegative = s.SetActivePage(0) != FALSE;
        Enter(grid, Row(grid, IMPLANT_ROW_DIST_DOSE, 1), "5e14");

        Enter(grid, Row(grid, IMPLANT_ROW_NOISE), "10");
        bLeftWithNoise = s.SetActivePage(0) != FALSE;
        selectedOnNoise = grid.GetCurSel() != nullptr ? grid.GetCurSel()->GetData() : 0;
        Enter(grid, Row(grid, IMPLANT_ROW_NOISE), "9");

        // A second sub-implant of arsenic-free defaults, with silicon.
        page.SendMessage(WM_COMMAND, IDC_ADD_SUBIMPLANT, 0);
        ASSERT_EQ(grid.GetPropertyCount(), 2);
        static_cast<CSimProp*>(Row(grid, IMPLANT_ROW_PROJECTILE, 1))->SetOptionIndex(2);
        grid.SetCurSel(Row(grid, IMPLANT_ROW_ENERGY, 1));
        page.SendMessage(WM_COMMAND, IDC_ADD_RS0, 0);
        page.SendMessage(WM_COMMAND, IDC_ADD_PROJECTILE, 0);
        EXPECT_EQ(Row(grid, IMPLANT_ROW_PROJECTILE, 2)->GetName(), "Proyectil 2");
        grid.SetCurSel(Row(grid, IMPLANT_ROW_RS0, 1));
        page.RemoveRS0();
        // The only distribution row may go.
        page.SendMessage(WM_COMMAND, IDC_ADD_DISTRIBUTION, 0);
        grid.SetCurSel(Row(grid, IMPLANT_ROW_DIST_DOSE, 2));
        page.RemoveDistribution();
        EXPECT_EQ(Row(grid, IMPLANT_ROW_DIST_DOSE, 2), nullptr);

        const struct {
            CSimProp* row;
            std::vector<UINT> ids;
        } menus[] = {
            {Row(grid, IMPLANT_ROW_PROJECTILE, 0),
             {IDC_REMOVE_PROJECTILE, IDC_ADD_PROJECTILE, 0, IDC_ADD_DISTRIBUTION, 0, IDC_ADD_RS0, 0,
              IDC_REMOVE_SUBIMPLANT, IDC_ADD_SUBIMPLANT}},
            {Row(grid, IMPLANT_ROW_DIST_DOSE, 0),
             {IDC_ADD_PROJECTILE, 0, IDC_REMOVE_DISTRIBUTION, IDC_ADD_DISTRIBUTION, 0, IDC_ADD_RS0, 0,
              IDC_REMOVE_SUBIMPLANT, IDC_ADD_SUBIMPLANT}},
            {Row(grid, IMPLANT_ROW_RS0, 0),
             {IDC_ADD_PROJECTILE, 0, IDC_ADD_DISTRIBUTION, 0, IDC_REMOVE_RS0, IDC_ADD_RS0, 0, IDC_REMOVE_SUBIMPLANT,
              IDC_ADD_SUBIMPLANT}},
            {nullptr, {IDC_ADD_SUBIMPLANT}},
        };
        for (const auto& m : menus) {
            CMenu menu;
            ASSERT_TRUE(page.BuildGridMenu(m.row, menu));
            std::vector<UINT> ids;
            for (UINT i = 0; i < menu.GetMenuItemCount(); ++i) ids.push_back(menu.GetMenuItemID(static_cast<int>(i)));
            EXPECT_EQ(ids, m.ids);
            menu.DestroyMenu();
        }
        Shot(s, "simsheet_implants");
        Click(s, IDOK);
    };
    EXPECT_EQ(sheet.DoModal(), IDOK);
    ASSERT_TRUE(sheet.m_bStepRan);
    std::vector<std::string> texts;
    for (int i = 0; i < boxes.Count(); ++i) texts.push_back(Refusal(boxes.Text(i)));
    // The negative result is reported when it appears and again when the
    // page is left.
    EXPECT_EQ(texts, (std::vector<std::string>{"Al menos debe haber un proyectil definido",
                                               "Al menos debe existir un sub-implante", kPositive, kPositive,
                                               "El parámetro ha de ser < 10"}));
    EXPECT_EQ(resultShown, "-1.000000e+14");
    // The row at fault is selected once the edit has ended.
    EXPECT_EQ(selectedOnNegative, static_cast<DWORD_PTR>(IMPLANT_ROW_DIST_RESULT));
    EXPECT_FALSE(bLeftWithNegative);
    EXPECT_FALSE(bLeftWithNoise);
    EXPECT_EQ(selectedOnNoise, static_cast<DWORD_PTR>(IMPLANT_ROW_NOISE));

    ASSERT_EQ(sim->m_SubImps.GetCount(), 2);
    const CSubImp* a = static_cast<const CSubImp*>(sim->m_SubImps.GetHead());
    const CSubImp* b = static_cast<const CSubImp*>(sim->m_SubImps.GetTail());
    EXPECT_EQ(a->m_DoseDist, (std::vector<double>{4e14, 5e14}));
    EXPECT_DOUBLE_EQ(a->m_dDoseDistResult, 1e14);
    EXPECT_EQ(a->m_nRareEvent, 9);
    // The projectile row added and left "Undefined" is not stored.
    EXPECT_EQ(b->m_Projectiles, (std::vector<int>{2}));
    EXPECT_EQ(b->m_RS0.size(), 1u);
    const std::filesystem::path simPath = g_base / "sims" / "Implantes.sim";
    ASSERT_TRUE(sim->Save(simPath.string().c_str(), false, false));
    const std::string in = ReadFile(g_base / "sims" / "Implantes.in");
    EXPECT_NE(in.find("\tRareEvent\t9\r\n"), std::string::npos) << in;
    EXPECT_NE(in.find("\tProjectiles\t\t2\t0"), std::string::npos) << in;
    sim->m_strPath.Empty();
}

// OK on a new simulation whose implants page was never shown and whose
// projectile names no element: the implants page is shown and says so.
TEST(ImplantsPage, OKShowsAnIncompleteSubImplant) {
    auto sim = NewSimulation({"Si"});
    static_cast<CSubImp*>(sim->m_SubImps.GetHead())->m_Projectiles = {0};
    Sheet sheet(sim.get(), 0);
    UiMessageBoxReader boxes(IDOK);
    int nActive = -1;
    DWORD_PTR selected = 0;
    sheet.m_step = [&](Sheet& s) {
        Click(s, IDOK);
        UiPump();  // the Apply the sheet posts to itself
        nActive = s.GetActiveIndex();
        CKivPProp* pSel = s.m_Page4.m_wndPropList.GetCurSel();
        selected = pSel != nullptr ? pSel->GetData() : 0;
        static_cast<CSimProp*>(Row(s.m_Page4.m_wndPropList, IMPLANT_ROW_PROJECTILE))->SetOptionIndex(1);
        Click(s, IDOK);
    };
    EXPECT_EQ(sheet.DoModal(), IDOK);
    ASSERT_GE(boxes.Count(), 1);
    EXPECT_EQ(boxes.Text(0), "Al menos debe haber un proyectil definido");
    EXPECT_EQ(nActive, 3);
    EXPECT_EQ(selected, static_cast<DWORD_PTR>(IMPLANT_ROW_PROJECTILES));
    EXPECT_EQ(static_cast<const CSubImp*>(sim->m_SubImps.GetHead())->m_Projectiles, (std::vector<int>{1}));
}

// Removing element 1 while cells and projectiles name elements 2 and 3:
// whether the pages were shown or not, their references go down by one; a
// projectile of the removed element refuses the removal.
TEST(SimSheet, ElementRemovalRenumbersTargetAndImplants) {
    for (bool bShowPages : {true, false}) {
        SCOPED_TRACE(bShowPages ? "pages shown" : "pages never shown");
        auto sim = NewSimulation({"B", "Si", "As"});
        CLayer* pLayer = static_cast<CLayer*>(sim->m_Layers.GetHead());
        static_cast<CCell*>(pLayer->m_Cells.GetHead())->m_nFirst = 2;
        CCell* pArsenic = static_cast<CCell*>(pLayer->m_Cells.GetTail());
        pArsenic->m_nFirst = 3;
        pArsenic->m_strFirst = "As";
        static_cast<CSubImp*>(sim->m_SubImps.GetHead())->m_Projectiles = {3, 1};
        Sheet sheet(sim.get(), 1);
        UiMessageBoxReader boxes(IDOK);
        std::vector<std::string> shown;
        int nActiveAfterRefusal = -1;
        sheet.m_step = [&](Sheet& s) {
            if (bShowPages) {
                ASSERT_TRUE(s.SetActivePage(2));
                ASSERT_TRUE(s.SetActivePage(3));
                ASSERT_TRUE(s.SetActivePage(1));
            }
            RemoveElement(s.m_Page2, 0, ATOM_ROW_Z);  // boron: a projectile
            nActiveAfterRefusal = s.GetActiveIndex();
            // The projectile becomes silicon; boron may go then.
            ASSERT_NE(s.m_Page4.GetSafeHwnd(), nullptr);
            static_cast<CSimProp*>(Row(s.m_Page4.m_wndPropList, IMPLANT_ROW_PROJECTILE, 1))->SetOptionIndex(2);
            ASSERT_TRUE(s.SetActivePage(1));
            RemoveElement(s.m_Page2, 0, ATOM_ROW_Z);
            if (bShowPages) {
                CSimPropList& target = s.m_Page3.m_wndPropList;
                shown = {Text(Row(target, TARGET_ROW_ATOM1, 0)), Text(Row(target, TARGET_ROW_ATOM1, 1))};
            }
            Click(s, IDOK);
        };
        EXPECT_EQ(sheet.DoModal(), IDOK);
        ASSERT_GE(boxes.Count(), 1);
        EXPECT_EQ(boxes.Text(0), "Imposible borrar: elemento referenciado en este sub-implante");
        EXPECT_EQ(nActiveAfterRefusal, 3);
        EXPECT_EQ(Symbols(*sim), (std::vector<CString>{"Si", "As"}));
        if (bShowPages) {
            EXPECT_EQ(shown, (std::vector<std::string>{"Si", "As"}));
        }
        const CLayer& layer = LayerOf(*sim, 0);
        EXPECT_EQ(CellOf(layer, 0).m_nFirst, 1);
        EXPECT_EQ(CellOf(layer, 1).m_nFirst, 2);
        EXPECT_EQ(static_cast<const CSubImp*>(sim->m_SubImps.GetHead())->m_Projectiles, (std::vector<int>{2, 1}));
    }
}

// The program's 2003 look with themed buttons: the visual style paints each
// page button's whole face, and the buttons of the atoms, target, implants
// and potentials pages still show their texts on it (they were empty boxes).
TEST(PageButtons, TextsShowUnderThe2003Look) {
    struct LookRestorer {
        ~LookRestorer() {
            CKivPButton::EnableThemedLook(FALSE);
            CKivPVisualManager::SelectVisualTheme(nullptr);
        }
    } restore;
    CKivPVisualManager::SelectVisualTheme(RUNTIME_CLASS(CKivPVisualManager2003));
    CKivPButton::EnableThemedLook(TRUE);
    auto* p2003 = dynamic_cast<CKivPVisualManager2003*>(CKivPVisualManager::GetInstance());
    ASSERT_NE(p2003, nullptr);
    if (p2003->themes[CKivPThemeLibrary::Button] == nullptr)
        std::printf("note: no visual style for buttons here; they are drawn classically\n");

    Catalog catalog;
    auto sim = NewSimulation({"Si"});
    Sheet sheet(sim.get(), 0);
    UiMessageBoxReader boxes(IDOK);
    std::vector<std::string> seen, empty;
    sheet.m_step = [&](Sheet& s) {
        for (int iPage : {1, 2, 3, 5}) {
            ASSERT_TRUE(s.SetActivePage(iPage));
            CWnd* pPage = s.GetActivePage();
            Shot(s, ("simsheet_2003_page" + std::to_string(iPage + 1)).c_str());
            for (HWND h = ::GetWindow(pPage->m_hWnd, GW_CHILD); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT)) {
                auto* pButton = dynamic_cast<CKivPButton*>(CWnd::FromHandlePermanent(h));
                const std::string text = UiWindowText(h);
                if (pButton == nullptr || !::IsWindowVisible(h) || text.empty()) continue;
                seen.push_back(text);
                const COLORREF clrText =
                    ::IsWindowEnabled(h) ? KivGlobalData().buttonTextColor : KivGlobalData().grayTextColor;
                UiCapture shot(h);
                // Inside the frame only the text (and a menu button's
                // arrow) can have the text colour.
                int n = 0;
                for (int y = 4; y < shot.Height() - 4; ++y)
                    for (int x = 4; x < shot.Width() - 4; ++x) n += shot.Pixel(x, y) == clrText;
                if (n < 20) empty.push_back(text + " (" + std::to_string(n) + " pixels)");
            }
        }
        Click(s, IDCANCEL);
    };
    sheet.DoModal();
    ASSERT_TRUE(sheet.m_bStepRan);
    EXPECT_GE(seen.size(), 2u + 5u + 8u + 2u) << "the atoms, target, implants and potentials pages' buttons";
    EXPECT_TRUE(empty.empty()) << "buttons drawn without their text: " << ::testing::PrintToString(empty);
}
