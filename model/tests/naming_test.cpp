// The name counter of a fresh process: every construction of a simulation
// takes the next number, an opened file included.
#include "ModelTestSupport.h"
#include "ModelServices.h"
#include "Simulation.h"

using zortest::ModelTest;

class Naming : public ModelTest {};

TEST_F(Naming, FreshProcessCountsFromOne) {
    ASSERT_EQ(CSimulation::GetNameCounter(), 1);
    CSimulation first(1, 1, 1, false);
    CSimulation second(1, 1, 1, false);
    EXPECT_EQ(first.m_strName, "Simulacion0001");
    EXPECT_EQ(second.m_strName, "Simulacion0002");
    ASSERT_TRUE(first.Save(Path("sims/first.sim").c_str(), false, false));

    CSimulation opened(0, 0, 0, false);
    ASSERT_TRUE(opened.Load(Path("sims/first.sim").c_str()));
    EXPECT_EQ(opened.m_strName, "Simulacion0001");
    CSimulation fourth(1, 1, 1, false);
    EXPECT_EQ(fourth.m_strName, "Simulacion0004");
    opened.m_strPath.Empty();
    first.m_strPath.Empty();
}

// The names come from the program's strings: in English from its English
// library.
TEST_F(Naming, NamesInTheInterfaceLanguage) {
    ZOR_STRING_HOOK old = ZorSetStringHook([](UINT nID) -> CString {
        return nID == IDS_NEW_SIMULATION_NAME ? CString("Simulation%04i") : CString();
    });
    const int n = CSimulation::GetNameCounter();
    CSimulation english(1, 1, 1, false);
    ZorSetStringHook(old);
    CString expected;
    expected.Format("Simulation%04i", n);
    EXPECT_EQ(english.m_strName, expected);
}
