// What the simulation sheet keeps to undo a Cancel, and its check that
// every sub-implant can run.
#include <gtest/gtest.h>

#include "Elem.h"
#include "Layer.h"
#include "PairPotential.h"
#include "SimSheetRules.h"
#include "SimRun.h"
#include "SimSnapshot.h"
#include "Simulation.h"
#include "SubImp.h"
#include "afxarch.h"
#include "afxfile.h"

namespace {

// The edited parts of a simulation as archive bytes, to compare two states.
std::vector<BYTE> EditedBytes(CSimulation& sim) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        CSimSnapshot::SerializeEdited(ar, sim);
        ar.Close();
    }
    std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    if (!bytes.empty()) file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

}  // namespace

// Every edited part goes back as it was: lists replaced by copies, values
// restored; the run and results are left alone.
TEST(SimSnapshot, RestoreUndoesEveryEdit) {
    CSimulation sim(1, 1, 1, false);
    CElem* pSi = new CElem(14, "Si");
    pSi->m_dDebyeTemp = 645;
    sim.m_Elements.AddTail(pSi);
    sim.m_strName = "Antes";
    const std::vector<BYTE> before = EditedBytes(sim);

    CSimSnapshot snapshot;
    EXPECT_FALSE(snapshot.IsTaken());
    EXPECT_FALSE(snapshot.Restore(sim));
    snapshot.Take(sim);
    ASSERT_TRUE(snapshot.IsTaken());

    sim.m_strName = "Después";
    sim.m_dWinA = -1;
    sim.m_ABC[1] = 9;
    sim.m_dMaxDepth = 1e6;
    sim.m_bASCII = !sim.m_bASCII;
    sim.m_strGPPlot = "plot";
    sim.DeleteElements();
    sim.m_Elements.AddTail(new CElem(5, "B"));
    sim.m_Elements.AddTail(new CElem(33, "As"));
    sim.DeleteLayers();
    static_cast<CSubImp*>(sim.m_SubImps.GetHead())->m_Projectiles = {2, 1};
    sim.m_SpecPots.AddTail(new CSpecPot);
    sim.m_pRun->m_strRunDir = "/data/run";
    ASSERT_NE(EditedBytes(sim), before);

    ASSERT_TRUE(snapshot.Restore(sim));
    EXPECT_EQ(EditedBytes(sim), before);
    EXPECT_EQ(sim.m_strName, "Antes");
    ASSERT_EQ(sim.m_Elements.GetCount(), 1);
    EXPECT_EQ(static_cast<CElem*>(sim.m_Elements.GetHead())->m_strSymbol, "Si");
    EXPECT_EQ(sim.m_Layers.GetCount(), 1);
    EXPECT_EQ(sim.m_SpecPots.GetCount(), 1);
    EXPECT_EQ(sim.m_pRun->m_strRunDir, "/data/run") << "the run is not the sheet's";
    // A second Cancel in the same sheet finds the same snapshot.
    sim.m_strName = "Otra vez";
    ASSERT_TRUE(snapshot.Restore(sim));
    EXPECT_EQ(sim.m_strName, "Antes");
}

TEST(SimSheetRules, FirstSubImplantWithoutProjectile) {
    struct Case {
        std::vector<std::vector<int>> projectiles;
        int expected;
    };
    const Case cases[] = {
        {{}, -1},
        {{{1}}, -1},
        {{{1}, {2, 1}}, -1},
        {{{0}}, 0},
        {{{1}, {}}, 1},
        {{{0, 0}}, 0},
        {{{1}, {0, 2}, {}}, 2},  // one projectile that names an element will do
    };
    for (const Case& c : cases) {
        CSimulation sim(0, 0, 0, false);
        for (const auto& list : c.projectiles) {
            CSubImp* p = new CSubImp(0, 0, 0);
            p->m_Projectiles = list;
            sim.m_SubImps.AddTail(p);
        }
        EXPECT_EQ(SimFirstIncompleteSubImplant(sim), c.expected) << c.projectiles.size();
    }
}

// A specific potential with one element chosen is kept but never reaches
// the engine: the sheet names the first such one when it is accepted.
TEST(SimSheetRules, FirstPotentialWithOneElement) {
    struct Case {
        std::vector<std::pair<int, int>> pots;
        int expected;
    };
    const Case cases[] = {
        {{}, 0},
        {{{1, 2}}, 0},
        {{{0, 0}}, 0},  // neither: not a potential at all
        {{{1, 0}}, 1},
        {{{1, 2}, {0, 2}}, 2},
        {{{1, 2}, {2, 0}, {0, 1}}, 2},
    };
    for (const Case& c : cases) {
        CSimulation sim(0, 0, 0, false);
        for (const auto& pair : c.pots) {
            CSpecPot* p = new CSpecPot();
            p->m_nFirst = pair.first;
            p->m_nSecond = pair.second;
            sim.m_SpecPots.AddTail(p);
        }
        EXPECT_EQ(SimFirstOneElementPotential(sim), c.expected) << c.pots.size();
    }
}
