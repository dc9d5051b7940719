// The target and implants pages' rows without a window: built from a
// simulation, checked with the pages' messages, stored back, and kept in
// step with the element list.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Cell.h"
#include "ElementChoiceRows.h"
#include "ImplantsPageRows.h"
#include "KivPPropListCore.h"
#include "PageRefusals.h"
#include "Layer.h"
#include "Simulation.h"
#include "SubImp.h"
#include "TargetPageRows.h"

namespace {

const char* const kPositive = kPositiveText;

// A grid holding the rows that a page built; Row finds the n-th row with a
// data word, depth first in grid order.
struct Grid : CKivPPropListCore {
    CSimProp* Row(DWORD_PTR id, int n = 0) {
        std::vector<CKivPProp*> found;
        for (int i = 0; i < GetPropertyCount(); ++i) Collect(GetProperty(i), id, found);
        return n < static_cast<int>(found.size()) ? static_cast<CSimProp*>(found[static_cast<size_t>(n)]) : nullptr;
    }
    static void Collect(CKivPProp* p, DWORD_PTR id, std::vector<CKivPProp*>& found) {
        if (p->GetData() == id) found.push_back(p);
        for (int i = 0; i < p->GetSubItemsCount(); ++i) Collect(p->GetSubItem(i), id, found);
    }
};

const std::vector<CString> kSymbols = {"B", "Si", "As"};

// A silicon layer whose second cell holds boron and arsenic.
CLayer SiliconLayer() {
    CLayer layer(5.431, 5.431, 5.431, 90, 90, 90);
    layer.m_strName = "Silicio";
    CCell* a = new CCell(0, 0, 0, 1.0, "Si", "", 5);
    a->m_nFirst = 2;
    CCell* b = new CCell(0.25, 0.25, 0.25, 0.3, "B", "As", 5);
    b->m_nFirst = 1;
    b->m_nSecond = 3;
    layer.m_Cells.AddTail(a);
    layer.m_Cells.AddTail(b);
    return layer;
}

std::string Text(const CKivPProp* p) { return static_cast<LPCTSTR>(SimVarText(p->GetValue())); }

}  // namespace

// Each check of the target page on its own row, in the page's order, with
// the edges that matter: depths of 0 pass, lattice parameters of 0 do not,
// a ratio of exactly 1 passes; angles must leave a lattice (0 < a < 180).
TEST(TargetPage, ChecksEachRowWithItsMessage) {
    struct Case {
        DWORD_PTR row;
        int nth;  // which of the rows with that id (cells: 0 first, 1 second)
        const char* text;
        const char* message;  // null: passes
    };
    const char kRatio[] = "El Ratio ha de estar entre 0.0 y 1.0";
    const char kAngle[] = "El ángulo ha de estar entre 0 y 180";
    const Case cases[] = {
        {TARGET_ROW_XMIN, 0, "0", nullptr},
        {TARGET_ROW_XMIN, 0, "-1e-9", kPositive},
        {TARGET_ROW_XMAX, 0, "-1", kPositive},
        {TARGET_ROW_LATTICE_X, 0, "0", kPositive},
        {TARGET_ROW_LATTICE_Z, 0, "-5", kPositive},
        {TARGET_ROW_ALPHA, 0, "-1", kPositive},
        {TARGET_ROW_BETA, 0, "0", kAngle},
        {TARGET_ROW_GAMMA, 0, "180", kAngle},
        {TARGET_ROW_GAMMA, 0, "179.9", nullptr},
        {TARGET_ROW_RATIO, 1, "1.0", nullptr},
        {TARGET_ROW_RATIO, 1, "0", nullptr},
        {TARGET_ROW_RATIO, 1, "1.0001", kRatio},
        {TARGET_ROW_RATIO, 0, "-0.1", kRatio},
        {TARGET_ROW_ED1, 1, "0", kPositive},
        {TARGET_ROW_ED2, 0, "-2", kPositive},
    };
    for (const Case& c : cases) {
        Grid grid;
        grid.AddRow(TargetBuildLayerGroup(SiliconLayer(), kSymbols));
        ASSERT_FALSE(TargetValidate(grid).IsFault());
        CKivPProp* pRow = grid.Row(c.row, c.nth);
        ASSERT_NE(pRow, nullptr) << c.row;
        ASSERT_TRUE(pRow->CommitText(c.text)) << c.text;
        SimFault fault = TargetValidate(grid);
        if (c.message == nullptr) {
            EXPECT_FALSE(fault.IsFault()) << c.row << " " << c.text << ": " << static_cast<LPCTSTR>(fault.strText);
            continue;
        }
        EXPECT_EQ(fault.strText, c.message == kPositive ? PositiveRefusal(fault.pRow).c_str() : c.message)
            << c.row << " " << c.text;
        EXPECT_EQ(fault.pRow, pRow) << c.row << " " << c.text;
    }
    // The first of several faults is named.
    Grid grid;
    CLayer top = SiliconLayer();
    top.m_dXMax = 100;
    CLayer below = SiliconLayer();
    below.m_dXMin = 100;
    grid.AddRow(TargetBuildLayerGroup(top, kSymbols));
    grid.AddRow(TargetBuildLayerGroup(below, kSymbols));
    EXPECT_FALSE(TargetValidate(grid).IsFault());
    ASSERT_TRUE(grid.Row(TARGET_ROW_ED1, 3)->CommitText("0"));
    ASSERT_TRUE(grid.Row(TARGET_ROW_LATTICE_Y, 1)->CommitText("0"));
    EXPECT_EQ(TargetValidate(grid).pRow, grid.Row(TARGET_ROW_LATTICE_Y, 1));
}

// The layers' depths as typed into a stack of layers [0, 100], [100, 300],
// [300, 1e10]: the first must begin at the surface, each later one where
// the one before it ends (no gap, no overlap), and each must end below its
// beginning; the fault names the row to mend.
TEST(TargetPage, LayersBeginWhereTheOneBeforeEnds) {
    const char kSurface[] = "La primera capa ha de empezar en la superficie (X Mínimo 0)";
    const char kGap[] = "La capa ha de empezar donde acaba la anterior (su X Máximo)";
    const char kDepths[] = "X Máximo ha de ser mayor que X Mínimo";
    struct Edit {
        DWORD_PTR row;
        int layer;
        const char* text;
    };
    struct Case {
        std::vector<Edit> edits;
        DWORD_PTR faultRow;  // 0: passes
        int faultLayer;
        const char* message;
    };
    const Case cases[] = {
        {{}, 0, 0, nullptr},
        {{{TARGET_ROW_XMIN, 0, "1e10"}}, TARGET_ROW_XMIN, 0, kSurface},
        {{{TARGET_ROW_XMIN, 0, "1e-300"}}, TARGET_ROW_XMIN, 0, kSurface},
        {{{TARGET_ROW_XMIN, 1, "140"}}, TARGET_ROW_XMIN, 1, kGap},
        {{{TARGET_ROW_XMIN, 1, "50"}}, TARGET_ROW_XMIN, 1, kGap},
        {{{TARGET_ROW_XMAX, 0, "100.0000001"}}, TARGET_ROW_XMIN, 1, kGap},
        {{{TARGET_ROW_XMAX, 0, "140"}, {TARGET_ROW_XMIN, 1, "140"}}, 0, 0, nullptr},
        {{{TARGET_ROW_XMAX, 2, "300"}}, TARGET_ROW_XMAX, 2, kDepths},
        {{{TARGET_ROW_XMAX, 2, "200"}}, TARGET_ROW_XMAX, 2, kDepths},
        {{{TARGET_ROW_XMAX, 0, "0"}, {TARGET_ROW_XMIN, 1, "0"}}, TARGET_ROW_XMAX, 0, kDepths},
        {{{TARGET_ROW_XMIN, 0, "-1"}}, TARGET_ROW_XMIN, 0, kPositive},
    };
    int n = 0;
    for (const Case& c : cases) {
        ++n;
        Grid grid;
        const double depths[][2] = {{0, 100}, {100, 300}, {300, 1e10}};
        for (const auto& d : depths) {
            CLayer layer = SiliconLayer();
            layer.m_dXMin = d[0];
            layer.m_dXMax = d[1];
            grid.AddRow(TargetBuildLayerGroup(layer, kSymbols));
        }
        for (const Edit& e : c.edits) ASSERT_TRUE(grid.Row(e.row, e.layer)->CommitText(e.text)) << n;
        const SimFault fault = TargetValidate(grid);
        if (c.message == nullptr) {
            EXPECT_FALSE(fault.IsFault()) << "case " << n << ": " << static_cast<LPCTSTR>(fault.strText);
            continue;
        }
        EXPECT_EQ(fault.pRow, grid.Row(c.faultRow, c.faultLayer)) << "case " << n;
        EXPECT_EQ(fault.strText, c.message == kPositive ? PositiveRefusal(fault.pRow).c_str() : c.message)
            << "case " << n;
    }
}

// A layer removed from a stack: the layers behind it move up into its
// place, each keeping its thickness, and the stack passes the checks; the
// layers before it stay.
TEST(TargetPage, RemovingALayerKeepsTheStackWhole) {
    using Depths = std::vector<std::pair<double, double>>;
    const struct {
        Depths before;
        int removed;
        Depths after;
    } cases[] = {
        // A catalogue material added below "Material Blanco", which then goes.
        {{{0, 1e10}, {1e10, 2e10}}, 0, {{0, 1e10}}},
        {{{0, 100}, {100, 300}, {300, 1e10}}, 0, {{0, 200}, {200, 1e10 - 100}}},
        {{{0, 100}, {100, 300}, {300, 1e10}}, 1, {{0, 100}, {100, 1e10 - 200}}},
        {{{0, 100}, {100, 300}, {300, 1e10}}, 2, {{0, 100}, {100, 300}}},
        {{{0, 0.1}, {0.1, 0.3}, {0.3, 0.7}, {0.7, 1.9}}, 1, {{0, 0.1}, {0.1, 0.5}, {0.5, 1.7}}},
    };
    for (const auto& c : cases) {
        Grid grid;
        for (const auto& d : c.before) {
            CLayer layer = SiliconLayer();
            layer.m_dXMin = d.first;
            layer.m_dXMax = d.second;
            grid.AddRow(TargetBuildLayerGroup(layer, kSymbols));
        }
        CKivPProp* pRemoved = grid.GetProperty(c.removed);
        TargetCloseUpBehind(grid, pRemoved);
        static_cast<CSimProp*>(pRemoved)->Delete();
        Depths after;
        for (CKivPProp* pLayer : TargetLayerGroups(grid))
            after.emplace_back(SimGroupDouble(pLayer, TARGET_ROW_XMIN), SimGroupDouble(pLayer, TARGET_ROW_XMAX));
        ASSERT_EQ(after.size(), c.after.size());
        for (size_t i = 0; i < after.size(); ++i) {
            EXPECT_DOUBLE_EQ(after[i].first, c.after[i].first) << "layer " << i + 1 << " after removing " << c.removed + 1;
            EXPECT_DOUBLE_EQ(after[i].second, c.after[i].second) << "layer " << i + 1 << " after removing " << c.removed + 1;
        }
        EXPECT_FALSE(TargetValidate(grid).IsFault()) << static_cast<LPCTSTR>(TargetValidate(grid).strText);
    }
}

// The rows carry the layer (state and centring by option index, element
// numbers by option index even where a symbol repeats) and a store gives
// the same layers back, names without the "Material: " of the group.
// A material added from the catalogue keeps its state and goes below the
// last layer, with its own thickness.
TEST(TargetPage, ACatalogueMaterialFollowsTheLastLayer) {
    CLayer material = SiliconLayer();
    material.m_nState = 2;
    material.m_dXMin = 0;
    material.m_dXMax = 1e10;
    Grid grid;
    CLayer alone = TargetNextLayer(grid, material);
    EXPECT_EQ(alone.m_dXMin, 0.0);
    EXPECT_EQ(alone.m_dXMax, 1e10);
    CLayer top = SiliconLayer();
    top.m_dXMin = 0;
    top.m_dXMax = 100;
    grid.AddRow(TargetBuildLayerGroup(top, {"Si"}));
    const CLayer next = TargetNextLayer(grid, material);
    EXPECT_EQ(next.m_nState, 2);
    EXPECT_EQ(next.m_dXMin, 100.0);
    EXPECT_EQ(next.m_dXMax, 100.0 + 1e10);
    grid.AddRow(TargetBuildLayerGroup(next, {"Si"}));
    EXPECT_EQ(TargetNextLayer(grid, material).m_dXMin, 100.0 + 1e10);
    EXPECT_FALSE(TargetValidate(grid).IsFault());
}

TEST(TargetPage, LayersRoundTripThroughTheRows) {
    CLayer layer = SiliconLayer();
    layer.m_nState = 2;
    layer.m_dXMin = 10;
    layer.m_dXMax = 2e3;
    layer.m_bEDTCreate = true;
    layer.m_strEDTFile = "si.dat";
    const std::vector<CString> symbols = {"B", "Si", "As", "Si"};
    static_cast<CCell*>(layer.m_Cells.GetHead())->m_nFirst = 4;  // the second silicon
    Grid grid;
    CSimProp* pGroup = TargetBuildLayerGroup(layer, symbols);
    grid.AddRow(pGroup);
    EXPECT_EQ(grid.Row(TARGET_ROW_MATERIAL)->GetName(), "Material: Silicio");
    EXPECT_EQ(Text(grid.Row(TARGET_ROW_STATE)), "Amorfo");
    EXPECT_EQ(Text(grid.Row(TARGET_ROW_CENTRING)), "Centrado de cara");
    EXPECT_EQ(grid.Row(TARGET_ROW_XMIN)->FormatProperty(), "1.000000e+01");
    EXPECT_EQ(grid.Row(TARGET_ROW_ATOM1)->GetOptionCount(), 5);
    EXPECT_EQ(Text(grid.Row(TARGET_ROW_ATOM2)), "Indefinido");
    EXPECT_EQ(Text(grid.Row(TARGET_ROW_ATOM2, 1)), "As");
    EXPECT_EQ(grid.Row(TARGET_ROW_CELL, 1)->GetName(), "Celda 2");
    EXPECT_FALSE(grid.Row(TARGET_ROW_ATOM1)->IsAllowEdit());

    static_cast<CSimProp*>(grid.Row(TARGET_ROW_CENTRING, 1))->SetOptionIndex(1);
    ASSERT_TRUE(grid.Row(TARGET_ROW_POS_Z, 1)->CommitText("0.75"));
    CSimulation sim(1, 0, 0, false);
    TargetStore(grid, sim);
    ASSERT_EQ(sim.m_Layers.GetCount(), 1);
    const CLayer* pStored = static_cast<const CLayer*>(sim.m_Layers.GetHead());
    EXPECT_EQ(pStored->m_strName, "Silicio");
    EXPECT_EQ(pStored->m_nState, 2);
    EXPECT_DOUBLE_EQ(pStored->m_dXMax, 2e3);
    EXPECT_TRUE(pStored->m_bEDTCreate);
    EXPECT_EQ(pStored->m_strEDTFile, "si.dat");
    ASSERT_EQ(pStored->m_Cells.GetCount(), 2);
    const CCell* a = static_cast<const CCell*>(pStored->m_Cells.GetHead());
    const CCell* b = static_cast<const CCell*>(pStored->m_Cells.GetTail());
    EXPECT_EQ(a->m_nFirst, 4);
    EXPECT_EQ(a->m_strFirst, "Si");
    EXPECT_EQ(a->m_nSecond, 0);
    // Shown in the interface's language, kept in the fixed form.
    EXPECT_EQ(a->m_strSecond, "Undefined");
    EXPECT_EQ(b->m_nFirst, 1);
    EXPECT_EQ(b->m_nSecond, 3);
    EXPECT_EQ(b->m_strSecond, "As");
    EXPECT_DOUBLE_EQ(b->m_dRatio, 0.3);
    EXPECT_EQ(b->m_nType, 1);
    EXPECT_DOUBLE_EQ(b->m_dZ, 0.75);

    // The crystal of any row of a layer, and which rows redraw it.
    EXPECT_EQ(TargetCrystalOf(grid.Row(TARGET_ROW_RATIO, 1)), grid.Row(TARGET_ROW_CRYSTAL));
    EXPECT_EQ(TargetCrystalOf(grid.Row(TARGET_ROW_XMIN)), grid.Row(TARGET_ROW_CRYSTAL));
    EXPECT_TRUE(TargetLayerHasLattice(*pStored));
    for (double gamma : {0.0, 180.0, -30.0}) {
        CLayer flat(*pStored);
        flat.m_dGamma = gamma;
        EXPECT_FALSE(TargetLayerHasLattice(flat)) << gamma;
    }
    CLayer noEdge(*pStored);
    noEdge.m_dB = 0;
    EXPECT_FALSE(TargetLayerHasLattice(noEdge));
    EXPECT_TRUE(TargetRowShowsInCrystal(TARGET_ROW_CENTRING));
    EXPECT_FALSE(TargetRowShowsInCrystal(TARGET_ROW_ED1));
    EXPECT_FALSE(TargetRowShowsInCrystal(TARGET_ROW_XMAX));
}

// Element 1 removed: a cell naming element 2 names 1 afterwards, in the
// grid and (for a page never shown) in the simulation; references are
// found in both.
TEST(TargetPage, ElementRemovalRenumbersCells) {
    Grid grid;
    grid.AddRow(TargetBuildLayerGroup(SiliconLayer(), kSymbols));
    EXPECT_EQ(TargetFindElementRow(grid, 3), grid.Row(TARGET_ROW_ATOM2, 1));
    EXPECT_EQ(TargetFindElementRow(grid, 4), nullptr);
    // Boron is used by the second cell: a page would refuse; here the
    // renumbering itself is checked after its (hypothetical) removal of B.
    TargetGridElementsChanged(grid, {"Si", "As"}, 1);
    EXPECT_EQ(SimElementOf(grid.Row(TARGET_ROW_ATOM1)), 1);
    EXPECT_EQ(Text(grid.Row(TARGET_ROW_ATOM1)), "Si");
    EXPECT_EQ(SimElementOf(grid.Row(TARGET_ROW_ATOM2, 1)), 2);
    EXPECT_EQ(Text(grid.Row(TARGET_ROW_ATOM2, 1)), "As");
    EXPECT_EQ(grid.Row(TARGET_ROW_ATOM1)->GetOptionCount(), 3);
    // An addition (-1) only lists the new element.
    TargetGridElementsChanged(grid, {"Si", "As", "Ga"}, -1);
    EXPECT_EQ(SimElementOf(grid.Row(TARGET_ROW_ATOM2, 1)), 2);
    EXPECT_EQ(grid.Row(TARGET_ROW_ATOM1)->GetOptionCount(), 4);

    CSimulation sim(0, 0, 0, false);
    sim.m_Layers.AddTail(new CLayer(SiliconLayer()));
    EXPECT_TRUE(TargetSimUsesElement(sim, 1));
    EXPECT_FALSE(TargetSimUsesElement(sim, 4));
    TargetSimElementRemoved(sim, 2);
    const CLayer* pLayer = static_cast<const CLayer*>(sim.m_Layers.GetHead());
    const CCell* b = static_cast<const CCell*>(pLayer->m_Cells.GetTail());
    EXPECT_EQ(b->m_nFirst, 1);
    EXPECT_EQ(b->m_nSecond, 2);
    TargetSimElementRemoved(sim, -1);
    EXPECT_EQ(b->m_nSecond, 2);
}

namespace {

CSubImp Implant(std::vector<int> projectiles, std::vector<double> dist) {
    CSubImp sub(0, 1, 0);
    sub.m_Projectiles = std::move(projectiles);
    sub.m_DoseDist = std::move(dist);
    return sub;
}

}  // namespace

// Each check of the implants page on its own row, in the page's order.
TEST(ImplantsPage, ChecksEachRowWithItsMessage) {
    struct Case {
        DWORD_PTR row;
        const char* text;
        const char* message;  // null: passes
    };
    const Case cases[] = {
        {IMPLANT_ROW_ENERGY, "0", kPositive},
        {IMPLANT_ROW_DIVERGENCE, "0", nullptr},
        {IMPLANT_ROW_DIVERGENCE, "-0.5", kPositive},
        {IMPLANT_ROW_IONS, "-1", kPositive},
        {IMPLANT_ROW_IONS, "0", kPositive},  // the engine runs no ion at all
        {IMPLANT_ROW_IONS, "1", nullptr},
        {IMPLANT_ROW_DOSE, "0", kPositive},
        {IMPLANT_ROW_TEMPERATURE, "0", nullptr},
        {IMPLANT_ROW_TEMPERATURE, "-1", kPositive},
        {IMPLANT_ROW_NOISE, "-1", kPositive},
        {IMPLANT_ROW_NOISE, "9", nullptr},
        {IMPLANT_ROW_NOISE, "10", "El parámetro ha de ser < 10"},
        {IMPLANT_ROW_RS0, "0", nullptr},
        {IMPLANT_ROW_RS0, "-1.85", kPositive},
        {IMPLANT_ROW_DIST_DOSE, "0", kPositive},
        {IMPLANT_ROW_DIST_DOSE, "2e14", nullptr},
    };
    for (const Case& c : cases) {
        Grid grid;
        grid.AddRow(ImplantsBuildGroup(Implant({2}, {1e14}), kSymbols));
        ASSERT_FALSE(ImplantsValidate(grid).IsFault()) << static_cast<LPCTSTR>(ImplantsValidate(grid).strText);
        CKivPProp* pRow = grid.Row(c.row);
        ASSERT_NE(pRow, nullptr) << c.row;
        ASSERT_TRUE(pRow->CommitText(c.text)) << c.text;
        ImplantsUpdateResultingDose(pRow);
        SimFault fault = ImplantsValidate(grid);
        if (c.message == nullptr) {
            EXPECT_FALSE(fault.IsFault()) << c.row << " " << c.text << ": " << static_cast<LPCTSTR>(fault.strText);
            continue;
        }
        EXPECT_EQ(fault.strText, c.message == kPositive ? PositiveRefusal(fault.pRow).c_str() : c.message)
            << c.row << " " << c.text;
        EXPECT_EQ(fault.pRow, pRow) << c.row << " " << c.text;
        // The refusal names the field the user must mend.
        if (c.row == IMPLANT_ROW_IONS)
            EXPECT_NE(fault.strText.Find("Número Iones: El par"), -1) << static_cast<LPCTSTR>(fault.strText);
    }
}

// A sub-implant needs a projectile that names an element; the fault is
// shown on its projectiles group.
TEST(ImplantsPage, ProjectileMustNameAnElement) {
    for (std::vector<int> projectiles : {std::vector<int>{}, std::vector<int>{0}, std::vector<int>{0, 0}}) {
        Grid grid;
        grid.AddRow(ImplantsBuildGroup(Implant(projectiles, {}), kSymbols));
        SimFault fault = ImplantsValidate(grid);
        EXPECT_EQ(fault.strText, "Al menos debe haber un proyectil definido") << projectiles.size();
        EXPECT_EQ(fault.pRow, grid.Row(IMPLANT_ROW_PROJECTILES));
    }
    // An "Undefined" row beside chosen ones passes, and only the chosen
    // ones are stored, in order: the engine would stop at the 0.
    Grid grid;
    grid.AddRow(ImplantsBuildGroup(Implant({0, 3, 0, 1}, {}), kSymbols));
    EXPECT_FALSE(ImplantsValidate(grid).IsFault());
    CSimulation sim(0, 3, 0, false);
    ImplantsStore(grid, sim);
    ASSERT_EQ(sim.m_SubImps.GetCount(), 1);
    EXPECT_EQ(static_cast<const CSubImp*>(sim.m_SubImps.GetHead())->m_Projectiles, (std::vector<int>{3, 1}));
}

// The resulting dose follows the dose and the distribution: 1e15 less 4e14
// and 7e14 leaves -1e14, which is refused on the resulting-dose row; the
// store writes every field and the resulting dose computed again.
TEST(ImplantsPage, ResultingDoseAndStore) {
    Grid grid;
    grid.AddRow(ImplantsBuildGroup(Implant({1, 3}, {4e14}), kSymbols));
    EXPECT_DOUBLE_EQ(SimRowDouble(grid.Row(IMPLANT_ROW_DIST_RESULT)), 6e14);
    EXPECT_FALSE(grid.Row(IMPLANT_ROW_DIST_RESULT)->IsAllowEdit());
    EXPECT_EQ(grid.Row(IMPLANT_ROW_PROJECTILE, 1)->GetName(), "Proyectil 2");
    EXPECT_EQ(Text(grid.Row(IMPLANT_ROW_PROJECTILE, 1)), "As");
    EXPECT_EQ(grid.Row(IMPLANT_ROW_DOSE)->FormatProperty(), "1.000000e+15");

    CKivPProp* pDist = grid.Row(IMPLANT_ROW_DISTRIBUTION);
    static_cast<CSimProp*>(pDist)->AddSubItem(ImplantsDistributionRow(7e14));
    ImplantsNumberList(pDist);
    EXPECT_EQ(grid.Row(IMPLANT_ROW_DIST_DOSE, 1)->GetName(), "Distribución Dosis 2");
    EXPECT_DOUBLE_EQ(ImplantsUpdateResultingDose(grid.Row(IMPLANT_ROW_DIST_DOSE, 1)), -1e14);
    SimFault fault = ImplantsValidate(grid);
    EXPECT_EQ(fault.strText, PositiveRefusal(grid.Row(IMPLANT_ROW_DIST_RESULT)).c_str());
    EXPECT_EQ(fault.pRow, grid.Row(IMPLANT_ROW_DIST_RESULT));

    ASSERT_TRUE(grid.Row(IMPLANT_ROW_DOSE)->CommitText("2e15"));
    EXPECT_DOUBLE_EQ(ImplantsUpdateResultingDose(grid.Row(IMPLANT_ROW_DOSE)), 9e14);
    ASSERT_TRUE(grid.Row(IMPLANT_ROW_ENERGY)->CommitText("5000"));
    ASSERT_TRUE(grid.Row(IMPLANT_ROW_NOISE)->CommitText("3"));
    ASSERT_TRUE(grid.Row(IMPLANT_ROW_IONS)->CommitText("1000"));
    ASSERT_TRUE(grid.Row(IMPLANT_ROW_RS0)->CommitText("1.5"));
    ASSERT_TRUE(grid.Row(IMPLANT_ROW_POLAR)->CommitText("7"));
    ASSERT_FALSE(ImplantsValidate(grid).IsFault());
    CSimulation sim(0, 2, 0, false);
    ImplantsStore(grid, sim);
    ASSERT_EQ(sim.m_SubImps.GetCount(), 1);
    const CSubImp* p = static_cast<const CSubImp*>(sim.m_SubImps.GetHead());
    EXPECT_EQ(p->m_Projectiles, (std::vector<int>{1, 3}));
    EXPECT_DOUBLE_EQ(p->m_dEnergy, 5000);
    EXPECT_DOUBLE_EQ(p->m_dDose, 2e15);
    EXPECT_EQ(p->m_nRareEvent, 3);
    EXPECT_EQ(p->m_nImplants, 1000);
    EXPECT_DOUBLE_EQ(p->m_dTha, 7);
    EXPECT_EQ(p->m_RS0, (std::vector<double>{1.5}));
    EXPECT_EQ(p->m_DoseDist, (std::vector<double>{4e14, 7e14}));
    EXPECT_DOUBLE_EQ(p->m_dDoseDistResult, 9e14);
}

// Projectiles follow the element list as the cells do.
TEST(ImplantsPage, ElementRemovalRenumbersProjectiles) {
    Grid grid;
    grid.AddRow(ImplantsBuildGroup(Implant({1, 3}, {}), kSymbols));
    EXPECT_EQ(ImplantsFindElementRow(grid, 3), grid.Row(IMPLANT_ROW_PROJECTILE, 1));
    EXPECT_EQ(ImplantsFindElementRow(grid, 2), nullptr);
    ImplantsGridElementsChanged(grid, {"B", "As"}, 2);
    EXPECT_EQ(SimElementOf(grid.Row(IMPLANT_ROW_PROJECTILE, 1)), 2);
    EXPECT_EQ(SimElementOf(grid.Row(IMPLANT_ROW_PROJECTILE, 0)), 1);

    CSimulation sim(0, 0, 0, false);
    CSubImp* pSub = new CSubImp(Implant({1, 3}, {}));
    sim.m_SubImps.AddTail(pSub);
    EXPECT_TRUE(ImplantsSimUsesElement(sim, 3));
    EXPECT_FALSE(ImplantsSimUsesElement(sim, 2));
    ImplantsSimElementRemoved(sim, 2);
    EXPECT_EQ(pSub->m_Projectiles, (std::vector<int>{1, 2}));
}

// The option a row names: the remembered index while it is the row's text
// (a repeated symbol keeps naming the later element), else the text, as
// when the grid announces a choice before the index is remembered.
TEST(ElementChoice, ChosenOptionFollowsIndexThenText) {
    std::unique_ptr<CSimProp> row(SimElementRow("Átomo 1", "Átomo 1", TARGET_ROW_ATOM1, 3, {"Si", "As", "Si"}));
    EXPECT_EQ(Text(row.get()), "Si");
    EXPECT_EQ(SimElementOf(row.get()), 3);
    ASSERT_TRUE(row->CommitText("As"));  // the value changed, the index not yet
    EXPECT_EQ(SimElementOf(row.get()), 2);
    ASSERT_TRUE(row->CommitText("Ga"));
    EXPECT_EQ(SimChosenOption(row.get()), 4);
    EXPECT_EQ(SimElementOf(row.get()), 0) << "a text of no option names no element";
    std::unique_ptr<CSimProp> beyond(SimElementRow("Proyectil", "Proyectil", IMPLANT_ROW_PROJECTILE, 7, {"Si"}));
    EXPECT_EQ(Text(beyond.get()), "Indefinido");
    EXPECT_EQ(SimElementOf(beyond.get()), 0);
}
