// The simulation list's rules without a window: the order of two
// simulations under every sort key, and the text of every cell.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "SimListColumns.h"
#include "SimListSort.h"
#include "SimRun.h"
#include "Simulation.h"

namespace {

struct Sim {
    CSimulation sim{0, 0, 0, false};
    Sim(const char* name, BYTE state, const char* host, const char* version, __time64_t start, __time64_t end,
        double base) {
        sim.m_strName = name;
        sim.m_pRun->m_nState = state;
        sim.m_pRun->m_bLocal = host == nullptr;
        if (host != nullptr) std::strncpy(sim.m_pRun->m_ConnParams.hostName, host, 49);
        sim.m_pRun->m_Version.m_strName = version;
        sim.m_pRun->m_tStart = start;
        sim.m_pRun->m_tEnd = end;
        sim.m_dWinA = base;
        sim.m_dWinB = base + 1;
        sim.m_dImplantationArea = base + 2;
        sim.m_dCutTha = base + 3;
        sim.m_dCutPhi = base + 4;
    }
};

}  // namespace

// The first simulation comes before the second under every column; the key
// plus 100 turns each answer round. Names and hosts ignore letter case,
// versions do not ("Zeta" sorts before "alfa" byte by byte).
TEST(SimListSort, EveryColumnOrdersAscendingAndItsKeyPlusHundredDescending) {
    Sim a("alfa", CSimRun::stateRunning, "Alpha.example", "Zeta", 1000, 1100, 1.5);
    Sim b("Beta", CSimRun::stateFinished, "beta.example", "alfa", 2000, 2500, 2.5);
    for (int key = 0; key <= 10; ++key) {
        EXPECT_LT(ZorCompareSimulations(&a.sim, &b.sim, key), 0) << "key " << key;
        EXPECT_GT(ZorCompareSimulations(&b.sim, &a.sim, key), 0) << "key " << key;
        EXPECT_GT(ZorCompareSimulations(&a.sim, &b.sim, key + 100), 0) << "key " << key + 100;
        EXPECT_EQ(ZorCompareSimulations(&a.sim, &a.sim, key), 0) << "key " << key;
    }
    for (LPARAM key : {-1, 11, 99, 111, 200})
        EXPECT_EQ(ZorCompareSimulations(&a.sim, &b.sim, key), 0) << "key " << key;
}

TEST(SimListSort, CaseDecidesOnlyForVersions) {
    Sim a("Implante", 0, nullptr, "v1", 0, 0, 1);
    Sim b("IMPLANTE", 0, nullptr, "V1", 0, 0, 1);
    EXPECT_EQ(ZorCompareSimulations(&a.sim, &b.sim, 0), 0);
    EXPECT_EQ(ZorCompareSimulations(&a.sim, &b.sim, 2), 0);  // both "Local"
    EXPECT_GT(ZorCompareSimulations(&a.sim, &b.sim, 3), 0);
    // A name with an accented capital folds like its small letter.
    a.sim.m_strName = "\xC1rea";
    b.sim.m_strName = "\xE1REA";
    EXPECT_EQ(ZorCompareSimulations(&a.sim, &b.sim, 0), 0);
}

// Run states sort by their number: none, running, stopped, finished; a
// simulation without a run sorts as one that never ran.
TEST(SimListSort, StatesSortByNumberAndARunlessSimulationAsNeverRun) {
    Sim none("a", 0, nullptr, "", 0, 0, 0), running("b", CSimRun::stateRunning, nullptr, "", 0, 0, 0),
        stopped("c", CSimRun::stateStopped, nullptr, "", 0, 0, 0),
        finished("d", CSimRun::stateFinished, nullptr, "", 0, 0, 0);
    EXPECT_LT(ZorCompareSimulations(&none.sim, &running.sim, 1), 0);
    EXPECT_LT(ZorCompareSimulations(&running.sim, &stopped.sim, 1), 0);
    EXPECT_LT(ZorCompareSimulations(&stopped.sim, &finished.sim, 1), 0);
    CSimRun* pRun = running.sim.m_pRun;
    running.sim.m_pRun = nullptr;
    EXPECT_EQ(ZorCompareSimulations(&running.sim, &none.sim, 1), 0);
    EXPECT_EQ(ZorCompareSimulations(&running.sim, &none.sim, 4), 0);
    running.sim.m_pRun = pRun;
}

TEST(SimListColumns, CellTextsFollowTheRun) {
    Sim s("Boro 5keV", CSimRun::stateFinished, "cluster.example", "zorsim 1.2", 1000, 1000 + 3909, 12.5);
    s.sim.m_dImplantationArea = 1e-14;
    struct Case {
        int column;
        const char* text;
    } cases[] = {
        {0, "Boro 5keV"},          {1, "Finalizada"},       {2, "cluster.example"},
        {3, "zorsim 1.2"},         {5, "0d01h05m09s"},      {6, "12.5 \xC5"},
        {7, "13.5 \xC5"},          {8, "1e-14 \xC5^2 "},    {9, "15.5 \xBA"},
        {10, "16.5 \xBA"},         {11, ""},                {-1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(ZorSimListCellText(s.sim, c.column)), c.text) << "column " << c.column;
    EXPECT_FALSE(ZorSimListCellText(s.sim, 4).IsEmpty());

    s.sim.m_pRun->m_bLocal = true;
    EXPECT_EQ(std::string(ZorSimListCellText(s.sim, 2)), "Local");
    s.sim.m_pRun->m_nState = CSimRun::stateRunning;
    EXPECT_EQ(std::string(ZorSimListCellText(s.sim, 1)), "Simulando");
    s.sim.m_pRun->m_nState = CSimRun::stateStopped;
    EXPECT_EQ(std::string(ZorSimListCellText(s.sim, 1)), "Parada");
}

// A run that started but has not ended shows its start and no end; one
// that never started shows neither.
TEST(SimListColumns, StartAndDurationAreEmptyUntilTheyHappen) {
    Sim s("x", CSimRun::stateRunning, nullptr, "", 86400 * 400, 0, 0);
    EXPECT_FALSE(ZorSimListCellText(s.sim, 4).IsEmpty());
    EXPECT_LE(ZorSimListCellText(s.sim, 4).GetLength(), 127);
    EXPECT_TRUE(ZorSimListCellText(s.sim, 5).IsEmpty());
    s.sim.m_pRun->m_tStart = 0;
    EXPECT_TRUE(ZorSimListCellText(s.sim, 4).IsEmpty());

    struct Case {
        __time64_t start, end;
        const char* text;
    } cases[] = {
        {100, 105, "0d00h00m05s"},
        {100, 100, "0d00h00m00s"},
        {0, 86400 * 2 + 3600 * 23 + 60 * 59 + 59, "2d23h59m59s"},
        {5, 0, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(std::string(ZorFormatRunDuration(c.start, c.end)), c.text);
}

TEST(SimListColumns, RowImageShowsRunningAndStopped) {
    Sim s("x", 0, nullptr, "", 0, 0, 0);
    const struct {
        BYTE state;
        int image;
    } cases[] = {{0, kSimImageIdle},
                 {CSimRun::stateRunning, kSimImageRunning},
                 {CSimRun::stateStopped, kSimImageStopped},
                 {CSimRun::stateFinished, kSimImageIdle}};
    for (const auto& c : cases) {
        s.sim.m_pRun->m_nState = c.state;
        EXPECT_EQ(ZorSimListRowImage(s.sim), c.image) << int(c.state);
    }
}
