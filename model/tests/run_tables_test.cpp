// The density tables a simulation's run needs, from its layers' cells.
#include <gtest/gtest.h>

#include <vector>

#include "Cell.h"
#include "Elem.h"
#include "Layer.h"
#include "RunTables.h"
#include "Simulation.h"

namespace {

CLayer* AddLayer(CSimulation& sim, int state, std::vector<std::pair<int, int>> cells) {
    auto* layer = new CLayer(5.431, 5.431, 5.431, 90.0, 90.0, 90.0);
    layer->m_nState = state;
    for (auto [first, second] : cells) {
        auto* cell = new CCell(0, 0, 0, 1.0, "", "", 5);
        cell->m_nFirst = first;
        cell->m_nSecond = second;
        layer->m_Cells.AddTail(cell);
    }
    sim.m_Layers.AddTail(layer);
    return layer;
}

TEST(RunTables, DensityTablesOfTheElementsInCrystalCells) {
    CSimulation sim(0, 0, 0, false);
    // B (the ion, in no cell), Si, Ga, As, O.
    for (auto [z, symbol] : std::vector<std::pair<int, const char*>>{{5, "B"}, {14, "Si"}, {31, "Ga"}, {33, "As"},
                                                                    {8, "O"}})
        sim.m_Elements.AddTail(new CElem(z, symbol));
    AddLayer(sim, 2, {{5, 0}});                   // amorphous oxide: no table
    AddLayer(sim, 0, {{3, 4}, {4, 0}, {2, 99}});  // GaAs, and Si; 99 and 0 name no element
    AddLayer(sim, 1, {{2, 2}});                   // polycrystalline Si again
    auto nothing = [](const CString&) { return false; };
    EXPECT_EQ(ZorElementTableNames(sim, nothing), (std::vector<CString>{"N31.den", "N33.den", "N14.den"}));

    CSimulation empty(0, 0, 0, false);
    EXPECT_TRUE(ZorElementTableNames(empty, nothing).empty());
}

// A layer's own crystal table, when it is at hand, stands for its atoms'
// densities; one to be made afresh, or missing, does not.
TEST(RunTables, ALayersOwnCrystalTableStandsForItsAtoms) {
    CSimulation sim(0, 0, 0, false);
    sim.m_Elements.AddTail(new CElem(14, "Si"));
    sim.m_Elements.AddTail(new CElem(32, "Ge"));
    CLayer* si = AddLayer(sim, 0, {{1, 0}});
    CLayer* ge = AddLayer(sim, 0, {{2, 0}});
    si->m_strEDTFile = "BSi.edt";
    ge->m_strEDTFile = "Ge.edt";
    ge->m_bEDTCreate = true;
    auto onlyBSi = [](const CString& name) { return name == "BSi.edt"; };
    EXPECT_EQ(ZorElementTableNames(sim, onlyBSi), (std::vector<CString>{"N32.den"}));
    EXPECT_EQ(ZorElementTableNames(sim, [](const CString&) { return false; }),
              (std::vector<CString>{"N14.den", "N32.den"}));
}

}  // namespace
